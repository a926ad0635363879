/*
 * Toggles an object's active state from one endless routine launched in Start. The object's own
 * flag is the only record of the phase: each pass reads it, inverts it and picks the next wait
 * from the new value.
 */
#include "game/course/PeriodicNavMeshBlocker.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Debug.h"

void PeriodicNavMeshBlocker::Reflect(kiln::TypeBuilder<PeriodicNavMeshBlocker>& type) {
    type.Field("_delay", &PeriodicNavMeshBlocker::_delay)
        .Field("_timeOn", &PeriodicNavMeshBlocker::_timeOn)
        .Field("_timeOff", &PeriodicNavMeshBlocker::_timeOff)
        .Field("_blocker", &PeriodicNavMeshBlocker::_blocker)
        .Field("_renderer", &PeriodicNavMeshBlocker::_renderer);
}

void PeriodicNavMeshBlocker::Start() { StartRoutine(Run()); }

kiln::Routine PeriodicNavMeshBlocker::Run() {
    if (kiln::Renderer* renderer = _renderer.Get()) renderer->SetEnabled(false);
    if (!_blocker) {
        kiln::Debug::LogWarning("[PeriodicNavMeshBlocker] no _blocker on " + gameObject().name(), this);
        co_return;
    }
    co_await kiln::WaitSeconds{_delay};
    for (;;) {
        // Resolved again on each pass, because the object can be destroyed while the routine is
        // waiting.
        kiln::GameObject* blocker = _blocker.Get();
        if (!blocker) co_return;   // destroyed with its stretch of course
        // The placed state decides the first flip: a blocker placed inactive turns on after
        // _delay, one placed active turns off.
        const bool nowActive = !blocker->activeSelf();
        blocker->SetActive(nowActive);
        co_await kiln::WaitSeconds{nowActive ? _timeOn : _timeOff};
    }
}
