#pragma once

#include "engine/core/math/Vector3.h"

namespace PelkoEngine::Physics {

class Sprine;

/// Holds one section's wanted direction and spring, and files the matching
/// section-angle torque on its chain when asked. Does not own the chain,
/// which must outlive it.
class SprineDirectionConstraint final {
public:
    SprineDirectionConstraint(Sprine& sprine, int nodePairId) : _sprine(&sprine), _nodePairId(nodePairId) {}

    void SetDirection(kiln::Vector3 dir) { _dir = dir; }
    void SetSpring(float spring, float damping) {
        _spring = spring;
        _damping = damping;
    }
    /// Sprine::ConstrainSectionAngle with the held values; an id that names
    /// no section does nothing. The torque acts in the chain's next step.
    void ApplyForces(float dt);

private:
    Sprine* _sprine;
    int _nodePairId;
    kiln::Vector3 _dir;
    float _spring = 0.0f;
    float _damping = 0.0f;
};

}  // namespace PelkoEngine::Physics
