#pragma once

#include "engine/core/Behaviour.h"

namespace kiln {
class Collider;
}

/// A spring pad: when a character's foot enters its trigger, the character
/// is launched straight up to _height world units. Any other collider, the
/// torso included, does nothing; each new entry of the foot launches again.
class Spring final : public kiln::Behaviour {
    KILN_COMPONENT(Spring, kiln::Behaviour);  // fields: _height

public:
    static void Reflect(kiln::TypeBuilder<Spring>& type);

protected:
    void OnTriggerEnter(kiln::Collider& other) override;
    void OnDrawGizmos() override;

private:
    float _height = 0.0f;
};
