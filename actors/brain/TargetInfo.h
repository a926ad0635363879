#pragma once

#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"

#include <cstdint>

namespace PelkoActor {
class ActorLogicBase;
}

/// Facts about a brain's current best target, refilled by the brain each
/// physics step. Positions are world space; distances world units; times
/// engine seconds. A value record: the brain hands out copies.
struct TargetInfo {
    std::int32_t _knowledgeProjectData = 0;     // project data of the perception entry; 0 when none
    bool _fullyOnScreen = false;
    bool _dummyTarget = false;                  // the target is a dummy target
    kiln::Ref<PelkoActor::ActorLogicBase> _actorTarget;   // not owned
    float _speed = 0.0f;                        // length of the target's velocity
    float _distToTarget = 0.0f;                 // owner's look origin to the target's aim point
    float _timeTargetAssigned = 0.0f;           // stamped when the best target changes away from a held one
    float _threatValue = 0.0f;                  // perception threat score; 0 when none
    kiln::Vector3 _positionFloor;
    kiln::Vector3 _positionTarget;              // aim point
    kiln::Vector3 _forward;
    kiln::Vector3 _moveDir;                     // velocity, normalised
    kiln::Vector3 _dirToTarget;                 // look origin to aim point, normalised
    kiln::Vector3 _dirToTargetFlat;             // the same without its vertical part, normalised

    /// Every field zero, false or none.
    void Reset() { *this = TargetInfo(); }
};
