/*
 * Forwards the job hooks to another component through ITarget and mirrors the state it reports
 * into _currentState, which the scheduler reads. Awake has to resolve _target before the base
 * class queues the proxy.
 */
#include "foundation/init/InitialisationProxy.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Debug.h"

void InitialisationProxy::Reflect(kiln::TypeBuilder<InitialisationProxy>& type) {
    type.Field("_targetScript", &InitialisationProxy::_targetScript);
}

void InitialisationProxy::Awake() {
    if (kiln::Component* script = _targetScript.Get()) {
        // A cross-cast: Component and ITarget are unrelated types, so the script's class must
        // derive from both.
        auto* target = dynamic_cast<ITarget*>(script);
        if (!target) {
            kiln::Debug::LogError(std::string(LOG_TAG) + "Target script '" + script->ToString() +
                                      "' does not implement ITarget interface",
                                  this);
            return;
        }
        // The handle is built from the component's instance id, so a destroyed target later reads
        // as null.
        _target = kiln::Ref<ITarget>::FromInstanceID(script->GetInstanceID());
        target->_pInitialisationState(InitialisationState::WAITING_TO_START);
    } else if (ITarget* target = _target.Get()) {
        target->_pInitialisationState(InitialisationState::WAITING_TO_START);
    }
    InitialisationObject::Awake();
}

void InitialisationProxy::OnDestroy() {
    if (ITarget* target = _target.Get()) target->_pInitialisationState(InitialisationState::FINISHED);
    InitialisationObject::OnDestroy();
}

void InitialisationProxy::startInitialising() {
    ITarget* target = _target.Get();
    // The state stays WAITING_TO_START, so StartJob returns false and the start is tried again
    // next pass.
    if (!target) return;
    target->OnStartInitialising();
    // The start may have destroyed the target: read it again.
    if ((target = _target.Get())) _currentState = target->_pInitialisationState();
}

InitialisationState InitialisationProxy::updateInitialisation() {
    ITarget* target = _target.Get();
    if (!target) return _currentState;
    _currentState = target->OnUpdateInitialising();
    return _currentState;
}
