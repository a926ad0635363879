/*
 * Forwards enable changes to ObjectAccess and routines or delayed calls to Routines, passing this
 * behaviour's instance ID as the owner so they can be found again and stopped.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/detail/ObjectAccess.h"
#include "engine/runtime/Debug.h"

namespace kiln {

void Behaviour::SetEnabled(bool enabled) { ObjectAccess::SetEnabled(*this, enabled); }

bool Behaviour::isActiveAndEnabled() const { return _enabled && gameObject().activeInHierarchy(); }

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // The enabled flag is not tested here: a disabled behaviour on an active object can still
    // start routines.
    if (!gameObject().activeInHierarchy() || _destroying) {
        Debug::LogError("Routine couldn't be started because the game object '" + name() + "' is inactive!", this);
        return {};
    }
    return Routines::Start(std::move(routine), GetInstanceID(), name().c_str());
}

void Behaviour::StopRoutine(RoutineHandle handle) { Routines::Stop(handle); }

void Behaviour::StopAllRoutines() { Routines::StopAllOwnedBy(GetInstanceID()); }

void Behaviour::Invoke(const std::string& key, std::function<void()> fn, float delaySeconds) {
    Routines::Invoke(GetInstanceID(), key, std::move(fn), delaySeconds);
}

void Behaviour::InvokeRepeating(const std::string& key, std::function<void()> fn, float delaySeconds, float rateSeconds) {
    // Same Routines call as Invoke plus a rate, so CancelInvoke and IsInvoking address both kinds
    // by owner and key alike.
    Routines::Invoke(GetInstanceID(), key, std::move(fn), delaySeconds, rateSeconds);
}

void Behaviour::CancelInvoke(const std::string& key) {
    // An empty key does nothing; cancelling without a key is left to the other overload.
    if (!key.empty()) Routines::CancelInvoke(GetInstanceID(), key);
}

void Behaviour::CancelInvoke() { Routines::CancelInvoke(GetInstanceID(), ""); }

bool Behaviour::IsInvoking(const std::string& key) const { return Routines::IsInvoking(GetInstanceID(), key); }

}  // namespace kiln
