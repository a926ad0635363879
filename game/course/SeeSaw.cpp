/*
 * Prepares a plank once in Awake and does no work per step. OnValidate runs first because the
 * material pass after it skips inactive colliders, so those under a model it has just hidden are
 * left alone. The body is looked up last, so the materials are in place even when no body is
 * found.
 */
#include "game/course/SeeSaw.h"

#include "game/course/detail/ActiveBelow.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Debug.h"

namespace {
// The registration is a side effect of initialising this constant. The numbers repeat the values
// of EColor and must change together with them.
const bool kColorRegistered = kiln::RegisterEnum<SeeSaw::EColor>("SeeSaw.EColor", {{"Pink", 0}, {"Yellow", 1}});
}

void SeeSaw::Reflect(kiln::TypeBuilder<SeeSaw>& type) {
    (void)kColorRegistered;
    type.Field("_color", &SeeSaw::_color)
        .Field("_modelPink", &SeeSaw::_modelPink)
        .Field("_modelYellow", &SeeSaw::_modelYellow)
        .Field("_seeSawRigidbody", &SeeSaw::_seeSawRigidbody);
}

void SeeSaw::OnValidate() {
    if (kiln::GameObject* pink = _modelPink.Get()) pink->SetActive(_color == EColor::Pink);
    if (kiln::GameObject* yellow = _modelYellow.Get()) yellow->SetActive(_color == EColor::Yellow);
}

void SeeSaw::Awake() {
    OnValidate();
    GiveCollidersOwnMaterial();
    if (!_seeSawRigidbody) _seeSawRigidbody = gameObject().GetComponentInChildren<kiln::Rigidbody>(true);
    kiln::Rigidbody* body = _seeSawRigidbody.Get();
    if (!body) {
        kiln::Debug::LogWarning("[SeeSaw] Awake: no Rigidbody on or below " + gameObject().name(), this);
        return;
    }
    body->Sleep();
    body->SetCenterOfMass(kiln::Vector3::down() * CENTRE_OF_MASS_DEPTH);
}

void SeeSaw::GiveCollidersOwnMaterial() {
    for (kiln::Collider* collider : gameObject().GetComponentsInChildren<kiln::Collider>(true)) {
        if (!collider->enabled() || !course_detail::IsActiveBelow(collider->transform(), transform())) continue;
        // One new instance per collider keeps these settings off any material the collider shared
        // with other objects. Minimum takes the lower bounciness of the two in contact: 0 against
        // 0.6 gives 0.
        auto* material = kiln::ScriptableObject::CreateInstance<kiln::PhysicMaterial>();
        material->SetBounciness(0.0f);
        material->SetBounceCombine(kiln::PhysicMaterialCombine::Minimum);
        collider->SetSharedMaterial(material);
    }
}
