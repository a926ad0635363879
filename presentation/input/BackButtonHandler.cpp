/*
 * Polls the Escape key and raises one shared event, unless block requests have disabled it. The
 * first handler to wake takes the instance slot and creates the arbiter; static callers reach it
 * through that slot. The arbiter writes its result into a flag that the poll reads, and a handler
 * without an arbiter does nothing.
 */
#include "presentation/input/BackButtonHandler.h"

#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"

#include "foundation/state/BooleanStateRequests.h"

#include <string>

namespace {

kiln::Ref<BackButtonHandler>& InstanceSlot() {
    static kiln::ContextSlot<kiln::Ref<BackButtonHandler>> instance;
    return instance.Get();
}

}  // namespace

BackButtonHandler::BackButtonHandler() = default;
// Defined here, where BooleanStateRequests is a complete type, as the unique_ptr member needs to
// delete it.
BackButtonHandler::~BackButtonHandler() = default;

kiln::Event<bool&>& BackButtonHandler::_pOnDeviceBackButtonPressed() {
    static kiln::ContextSlot<kiln::Event<bool&>> event;   // listeners belong to the run
    return event.Get();
}

BackButtonHandler* BackButtonHandler::_pInstance() {
    return InstanceSlot().Get();
}

void BackButtonHandler::_pInstance(BackButtonHandler* value) {
    InstanceSlot() = value;
}

void BackButtonHandler::BlockBackButton(bool wantBlocked, const kiln::Object* source) {
    BackButtonHandler* handler = _pInstance();
    if (!handler) {
        kiln::Debug::LogWarning(std::string(LOG_TAG) + "BlockBackButton: No handler");
        return;
    }
    handler->BlockBackButtonInternal(wantBlocked, source);
}

void BackButtonHandler::BlockBackButtonInternal(bool wantBlocked, const kiln::Object* source) {
    // No arbiter means Awake has not run or this is a duplicate; the request is dropped without a
    // log.
    if (!_backButtonDisableRequests) return;
    kiln::Debug::Log(std::string(LOG_TAG) + "BlockBackButton: " + (wantBlocked ? "True" : "False") + ", " +
                     (source ? source->ToString() : std::string("null")));
    _backButtonDisableRequests->RequestState(wantBlocked, source, 0, true);
}

void BackButtonHandler::HandleDeviceBackButton() {
    if (_isBackButtonDisabled) return;
    if (kiln::Input::GetKeyDown(kiln::KeyCode::Escape)) OnDeviceBackButtonPressed();
}

void BackButtonHandler::OnDeviceBackButtonPressed() {
    // A fresh flag per press, passed by reference so that subscribers see what earlier ones set.
    bool isHandled = false;
    _pOnDeviceBackButtonPressed().Invoke(isHandled);
}

void BackButtonHandler::Awake() {
    if (_pInstance()) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Instance already exists", this);
        kiln::Destroy(this);
        // Leaves before the arbiter is made, which is what keeps a duplicate inactive.
        return;
    }
    _pInstance(this);
    // The callbacks capture this; the handler owns the arbiter, so they are destroyed with it.
    _backButtonDisableRequests = std::make_unique<BooleanStateRequests>(
        [this](bool value) { _isBackButtonDisabled = value; }, [this] { return _isBackButtonDisabled; }, false,
        BooleanStateRequests::ERequestField::SOURCE);
    _backButtonDisableRequests->ResetState();
}

void BackButtonHandler::Update() {
    // A duplicate waiting for its deferred destruction has no arbiter and stays silent.
    if (!_backButtonDisableRequests) return;
    HandleDeviceBackButton();
}

void BackButtonHandler::OnDestroy() {
    // A duplicate is destroyed too, and must not clear the slot of the live handler.
    if (InstanceSlot().IsSame(this)) InstanceSlot().Reset();
}
