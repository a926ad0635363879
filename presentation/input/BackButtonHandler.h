#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

#include <functional>
#include <memory>

namespace kiln {
class Object;
}
class BooleanStateRequests;

/// Turns a press of the device back key (Escape) into the application-wide
/// event _pOnDeviceBackButtonPressed. One per application, on a scene object;
/// the screen facade subscribes. Parties suppress the key while they hold a
/// block request (BlockBackButton), arbitrated by BooleanStateRequests and
/// keyed by the source's instance id. Main thread only.
///
/// 1. Awake: with a live handler already registered, the error
///    "[BackButtonHandler] Instance already exists" is logged and this
///    component (not its object) is destroyed; it handles nothing meanwhile.
///    Otherwise it becomes _pInstance with the back key enabled.
/// 2. Update: when the key is not disabled and Escape went down this frame,
///    the event is raised once with a flag isHandled that starts false.
///    Subscribers run in subscription order and share the flag: a subscriber
///    does nothing when it is already set and sets it when it consumed the
///    press. The final value is not used.
/// 3. OnDestroy: _pInstance is cleared when it is this handler.
class BackButtonHandler final : public kiln::Behaviour {
    KILN_COMPONENT(BackButtonHandler, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[BackButtonHandler] ";

    using DOnDeviceBackButtonPressed = std::function<void(bool& isHandled)>;

    BackButtonHandler();
    ~BackButtonHandler() override;

    /// Raised once per accepted press. Subscribers keep the Subscription (or
    /// remove their id) so they leave when they die; the event's listeners
    /// are dropped between test worlds.
    static kiln::Event<bool&>& _pOnDeviceBackButtonPressed();

    /// The live handler, or nullptr. A loan for the current block.
    static BackButtonHandler* _pInstance();
    static void _pInstance(BackButtonHandler* value);

    /// Files (wantBlocked) or withdraws the block request of `source`.
    /// Without a live handler: the warning "[BackButtonHandler]
    /// BlockBackButton: No handler" and nothing else.
    static void BlockBackButton(bool wantBlocked, const kiln::Object* source);
    /// Logs "[BackButtonHandler] BlockBackButton: True|False, <source>" and
    /// passes the request to the arbiter; nothing before Awake made it.
    void BlockBackButtonInternal(bool wantBlocked, const kiln::Object* source);

    /// The arbitrated state: true while at least one block request stands.
    bool _pIsBackButtonDisabled() const { return _isBackButtonDisabled; }

    /// The per-frame poll (step 2 above).
    void HandleDeviceBackButton();
    /// Raises the event with a fresh isHandled flag.
    void OnDeviceBackButtonPressed();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::unique_ptr<BooleanStateRequests> _backButtonDisableRequests;
    bool _isBackButtonDisabled = false;
};
