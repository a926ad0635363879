/*
 * Launches a character when the collider that enters carries a CharacterFoot, and draws the launch
 * height as a gizmo line.
 */
#include "game/course/Spring.h"

#include "game/character/Character.h"
#include "game/character/CharacterFoot.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Gizmos.h"

void Spring::Reflect(kiln::TypeBuilder<Spring>& type) { type.Field("_height", &Spring::_height); }

void Spring::OnTriggerEnter(kiln::Collider& other) {
    // Looks only on the entering collider's own object, so the foot component must sit beside its
    // collider.
    CharacterFoot* foot = other.gameObject().GetComponent<CharacterFoot>();
    if (!foot) return;
    if (Character* character = foot->_pCharacter()) character->Spring(_height);
}

void Spring::OnDrawGizmos() {
    const kiln::Collider* collider = gameObject().GetComponent<kiln::Collider>();
    kiln::Vector3 base = transform().position();
    // The line starts at the top of the world bounds: a centre at y 1 with a half height of 0.5
    // gives 1.5. Without a collider it starts at the object's position.
    if (collider) {
        const kiln::Bounds bounds = collider->bounds();
        base = bounds.center + kiln::Vector3::up() * bounds.extents.y;
    }
    kiln::Gizmos::DrawLine(base, base + kiln::Vector3::up() * _height);
}
