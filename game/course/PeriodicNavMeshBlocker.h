#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Routine.h"

namespace kiln {
class GameObject;
class Renderer;
}  // namespace kiln

/// Switches a navigation-blocking object on and off on a timetable (game
/// time), so bots route around a stretch of course while it is blocked. A
/// routine started at creation hides _renderer, waits _delay seconds, then
/// for ever flips _blocker's active state and waits _timeOn when it is now
/// active, else _timeOff. Without a _blocker it warns and does nothing.
class PeriodicNavMeshBlocker final : public kiln::Behaviour {
    KILN_COMPONENT(PeriodicNavMeshBlocker, kiln::Behaviour);  // fields: _delay, _timeOn, _timeOff, _blocker, _renderer

public:
    static void Reflect(kiln::TypeBuilder<PeriodicNavMeshBlocker>& type);

protected:
    void Start() override;

private:
    kiln::Routine Run();

    float _delay = 0.0f;
    float _timeOn = 5.0f;
    float _timeOff = 5.0f;
    kiln::Ref<kiln::GameObject> _blocker;
    kiln::Ref<kiln::Renderer> _renderer;
};
