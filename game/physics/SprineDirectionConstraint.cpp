/*
 * Hands the held section id, direction, spring and damping to the chain for one time step.
 */
#include "game/physics/SprineDirectionConstraint.h"

#include "game/physics/Sprine.h"

namespace PelkoEngine::Physics {

void SprineDirectionConstraint::ApplyForces(float dt) {
    _sprine->ConstrainSectionAngle(_nodePairId, _dir, _spring, _damping, dt);
}

}  // namespace PelkoEngine::Physics
