#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace kiln {
class GameObject;
class Rigidbody;
}  // namespace kiln

/// Sets up a see-saw plank at creation; the physics does the rest. The plank
/// is a dynamic body on a hinge (template data). Here it:
///  1. shows only the model of its colour (also on OnValidate);
///  2. gives every active, enabled collider on its object or below a physics
///     material of its own (bounciness 0, bounce combine Minimum, other
///     values the defaults), so racers land on it without bouncing;
///  3. puts the body to sleep and moves its centre of mass 10 units below
///     its origin along its local down axis, so the plank tips under a
///     racer's weight and swings back level when the weight leaves.
/// _seeSawRigidbody is set in the template; when unset, the first body on its
/// object or below is used, and without one it warns and skips step 3.
class SeeSaw final : public kiln::Behaviour {
    KILN_COMPONENT(SeeSaw, kiln::Behaviour);  // fields: _color, _modelPink, _modelYellow, _seeSawRigidbody

public:
    enum class EColor : int { Pink = 0, Yellow = 1 };

    static constexpr float CENTRE_OF_MASS_DEPTH = 10.0f;  // units below the origin

    void OnValidate();

    static void Reflect(kiln::TypeBuilder<SeeSaw>& type);

protected:
    void Awake() override;

private:
    void GiveCollidersOwnMaterial();

    EColor _color = EColor::Pink;
    kiln::Ref<kiln::GameObject> _modelPink;
    kiln::Ref<kiln::GameObject> _modelYellow;
    kiln::Ref<kiln::Rigidbody> _seeSawRigidbody;
};
