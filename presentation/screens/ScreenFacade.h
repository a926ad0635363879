#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

#include "foundation/events/JobCounter.h"
#include "foundation/pools/ObjectPool.h"
#include "presentation/screens/ScreenBase.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace kiln {
class Camera;
class Canvas;
class Object;
class Prefab;
}  // namespace kiln

class ScreenFlow;

/// The screen manager: registers every screen, finds screens by name or
/// class, and shows them through screen flows. It owns a fixed pool of flows
/// (`_screenFlowCountMax`, 4 by default): the first is the main flow, which
/// holds the full-screen interface and is never returned; the others carry
/// popup overlays, each in a flow of its own that goes back to the pool when
/// the overlay's flow ends. Game code reaches it through
/// Facades<ScreenFacade>::Instance().
///
/// After every completed change in any flow the facade orders the active
/// flows by the depth of their current screens (ascending; flows without a
/// screen last) and works out:
///  1. the current screen: the current screen of the last flow whose screen
///     is not a layer; on a change (also to none) _pOnCurrentScreenChanged is
///     raised, synchronously, after the field was updated, before the
///     location refresh and before the completion of the request;
///  2. the location: the current screens' names joined by '.'; on a change
///     _pOnCurrentLocationChanged is raised.
/// The device back button goes to the current screen only.
///
/// Created in Awake (registered in Facades, flows made, kept across scene
/// loads when it is a root object); the screens below its object are
/// registered before its first frame (Start). Main thread only.
///
/// Editor-set fields: `_kguiMainCanvas` (parent of loaded screens),
/// `_kguiUICamera`, `_secondaryCanvas`, `_screenFlowCountMax`.
class ScreenFacade final : public kiln::Behaviour {
    KILN_COMPONENT(ScreenFacade, kiln::Behaviour);

public:
    using DCallback = std::function<void()>;

    static void Reflect(kiln::TypeBuilder<ScreenFacade>& type);

    ScreenFacade();
    ~ScreenFacade() override;

    /// Raised with each screen registered.
    static kiln::Event<ScreenBase&>& _pOnRegisterScreen();
    static kiln::Event<>& _pOnCurrentScreenChanged();
    static kiln::Event<>& _pOnCurrentLocationChanged();

    // ---- Showing ---------------------------------------------------------------

    /// By object name: "" does nothing; an unknown name logs "ScreenFacade:
    /// Failed to find screen: <name>" and changes nothing.
    void ShowScreen(std::string_view screenName, bool doClearHistory, bool doAddCurrentScreenToHistory,
                    std::function<void()> onComplete = {});
    /// In the main flow (see ScreenFlow::ShowScreen).
    void ShowScreen(ScreenBase* screen, bool doClearHistory, bool doAddCurrentScreenToHistory, DCallback onComplete = {});
    void ShowPreviousScreen(DCallback onComplete = {});
    void ShowNoScreen(bool doClearHistory, bool doAddCurrentScreenToHistory, DCallback onComplete = {});
    /// Shows `screen` in a new flow of the pool. `onShowComplete` runs once it
    /// has shown (after the facade's refresh); `onFlowEnd` runs when that flow
    /// ends (normally by the overlay's EndFlow), before the flow goes back to
    /// the pool. No free flow: the error "ScreenFacade: ShowScreenInNewFlow:
    /// Failed to create new flow" and neither callback runs.
    void ShowPopupOverlay(ScreenBase* screen, DCallback onShowComplete = {}, DCallback onFlowEnd = {});

    // ---- Finding ---------------------------------------------------------------

    /// The first registered screen whose object has exactly this name. A loan.
    ScreenBase* FindScreen(std::string_view screenName) const;
    /// The first screen registered of class T (exactly T; screens of the plain
    /// ScreenBase class are not kept by class). A loan.
    template <class T>
    T* GetScreenInstance() const {
        return dynamic_cast<T*>(FindSingleton(typeid(T)));
    }
    /// Over the active flows in order: the first match of FindLayer(true, pred)
    /// on each flow's current screen; no predicate: nullptr.
    ScreenBase* FindActiveScreen(const ScreenBase::DScreenPredicate& pred) const;
    template <class T>
    T* FindActiveScreenOfType() const {
        return dynamic_cast<T*>(FindActiveScreen([](const ScreenBase& s) { return dynamic_cast<const T*>(&s) != nullptr; }));
    }
    /// ForEachLayer(true, action) on every active flow's current screen.
    void ForEachActiveScreen(const ScreenBase::DScreenAction& action) const;
    /// The screen's flow is the last of the active flows.
    bool IsScreenOnTop(const ScreenBase& screen) const;

    // ---- Registration ----------------------------------------------------------

    /// Adds the screen once (null: nothing), maps its class to it unless
    /// another live screen of that class is mapped (the error "[ScreenFacade]
    /// Different <class> singleton already registered!"; plain ScreenBase
    /// screens are not mapped), runs its
    /// OnRegisterScreen and raises _pOnRegisterScreen. Inside a batch; a call
    /// outside one is a batch of its own. When the last open batch ends, the
    /// screens are ordered by depth (sibling index) and each gets
    /// OnNewScreensRegistered.
    void RegisterScreen(ScreenBase* screen);
    /// A copy of a screen template (a kiln::Prefab, or a scene object or
    /// ScreenBase used as one) under the main canvas (else the facade), or under
    /// the secondary canvas when the screen asks for it; named as the template,
    /// registered and left inactive. nullptr (and an error) when the template
    /// holds no ScreenBase on its root.
    ScreenBase* LoadScreenPrefab(const kiln::Object& screenTemplate);
    void BeginScreenRegistrationJob();
    void EndScreenRegistrationJob();
    void BeginRegisteringScreens() { BeginScreenRegistrationJob(); }
    void EndRegisteringScreens() { EndScreenRegistrationJob(); }

    // ---- Flows -----------------------------------------------------------------

    /// A free flow of the pool, reset and made active; `onFlowEnd` runs when it
    /// ends, then the flow goes back. nullptr when none is free. A loan.
    ScreenFlow* CreateScreenFlow(DCallback onFlowEnd);
    /// Takes it out of the active list and back to the pool (null: nothing).
    void DestroyScreenFlow(ScreenFlow* flow);

    // ---- Canvas points -------------------------------------------------------------

    /// ScreenToCanvasWorldPoint with the main canvas.
    bool ScreenToCanvasWorldPoint(kiln::Vector2 screenPoint, kiln::Vector3& worldPoint) const;
    /// The point where the screen point meets the plane of the canvas'
    /// rectangle, seen through the UI camera; false (worldPoint zero) without
    /// a canvas or UI camera, or when the ray misses the plane.
    bool ScreenToCanvasWorldPoint(kiln::Vector2 screenPoint, const kiln::Canvas* screenCanvas, kiln::Vector3& worldPoint) const;

    // ---- Properties ------------------------------------------------------------

    /// The UI camera; nullptr when unset. A loan.
    kiln::Camera* _pMainUICamera() const;
    ScreenBase* _pCurrentScreen() const { return _currentScreen.Get(); }
    const std::string& _pCurrentLocation() const { return _currentLocation; }
    const std::string& _pPreviousLocation() const { return _previousLocation; }
    ScreenFlow* _pMainScreenFlow() const { return _mainScreenFlow.get(); }
    bool _pMoreThanOneFlowActive() const { return _activeScreenFlows.size() > 1; }
    int _pActiveScreenFlowCount() const { return static_cast<int>(_activeScreenFlows.size()); }
    /// Some active flow's transition is running.
    bool _pIsAnyScreenTweening() const;

    /// The device back button: the current screen's
    /// NotifyDeviceBackButtonPressed while it is unhandled.
    void OnDeviceBackButtonPressed(bool& isHandled);

    /// Debug drawing of the active flows, one column of boxes each (180 wide,
    /// lines 25 high, from (25, 25)): see ScreenFlow::DebugRender. Only inside
    /// OnGUI; nothing in the game calls it.
    void DebugRender() const;

protected:
    void Awake() override;
    void Start() override;

private:
    using FlowPool = PelkoEngine::ObjectPool<std::shared_ptr<ScreenFlow>>;

    ScreenBase* FindSingleton(std::type_index type) const;
    std::shared_ptr<ScreenFlow> MakeScreenFlow();
    void OnEndScreenRegistrationJobs();
    void CheckRefreshScreenOrder();
    static void RefreshScreenOrder(const std::vector<kiln::Ref<ScreenBase>>& screens);
    void OnScreenChanged();
    void RefreshCurrentScreen();
    void RefreshLocation();
    kiln::Transform* ScreenParentFor(bool wantsSecondaryCanvas) const;

    std::vector<kiln::Ref<ScreenBase>> _screens;
    std::map<std::type_index, kiln::Ref<ScreenBase>> _screenSingletons;  // looked up only, never walked
    kiln::Ref<kiln::Canvas> _kguiMainCanvas;
    kiln::Ref<kiln::Camera> _kguiUICamera;
    kiln::Ref<kiln::Canvas> _secondaryCanvas;
    std::unique_ptr<PelkoEngine::JobCounter> _screenRegistrationJobs;
    std::int32_t _screenFlowCountMax = 4;
    std::unique_ptr<FlowPool> _screenFlowPool;
    std::shared_ptr<ScreenFlow> _mainScreenFlow;
    std::vector<std::shared_ptr<ScreenFlow>> _activeScreenFlows;
    kiln::Ref<ScreenBase> _currentScreen;
    std::string _currentLocation;
    std::string _previousLocation;
    kiln::Subscription _depthChangedSubscription;
    kiln::Subscription _backButtonSubscription;
};
