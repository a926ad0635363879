#pragma once

// A racer as the character templates build it, for the tests that act on
// racers: a capsule torso turning only about y, a stick input and a face; the
// foot comes at creation.

#include "game/character/Character.h"
#include "game/character/CharacterFace.h"
#include "game/character/CharacterFoot.h"
#include "game/character/ICharacterInput.h"
#include "tests/game/character/ScriptedRacerInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/test/SceneFields.h"
#include "engine/test/World.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace racer_test {

using kiln::test::RefTo;

struct Racer {
    Character* character = nullptr;
    ScriptedRacerInput* input = nullptr;
    kiln::Rigidbody* torso = nullptr;
    kiln::CapsuleCollider* capsule = nullptr;
    CharacterFoot* foot() const { return character->_pFoot(); }
};

/// A capsule torso that may only turn about y, as the racer templates give it.
inline kiln::Rigidbody* AddTorso(kiln::GameObject& go) {
    auto* capsule = go.AddComponent<kiln::CapsuleCollider>();
    capsule->SetCenter({0, 1.0f, 0});
    capsule->SetRadius(0.35f);
    capsule->SetHeight(1.2f);
    auto* torso = go.AddComponent<kiln::Rigidbody>();
    torso->SetConstraints(kiln::RigidbodyConstraints::FreezeRotationX | kiln::RigidbodyConstraints::FreezeRotationZ);
    return torso;
}

/// A face child with its six expressions.
inline CharacterFace* AddFace(kiln::test::World& world, kiln::GameObject& go) {
    kiln::GameObject& faceObject = world.CreateObject("Face");
    faceObject.transform().SetParent(&go.transform(), false);
    auto* face = faceObject.AddComponent<CharacterFace>();
    for (const char* field : {"_expressionAngry", "_expressionBlank", "_expressionHappy", "_expressionSad",
                              "_expressionSuperSurprised", "_expressionSurprised"}) {
        kiln::GameObject& e = world.CreateObject(field);
        e.transform().SetParent(&faceObject.transform(), false);
        kiln::test::SetField(*face, field, RefTo(e));
    }
    return face;
}

/// The Character itself: speed 5, jump height 1, steered by `input`.
inline Character* AddCharacter(kiln::GameObject& go, kiln::Rigidbody& torso, kiln::Behaviour& input,
                               CharacterFace& face) {
    auto* character = go.AddComponent<Character>();
    kiln::test::SetFields(*character, {
        {"_speed", 5.0f},         {"_jumpHeight", 1.0f},            {"_angularSpeed", 720.0f},
        {"_acceleration", 10.0f}, {"_torsoRigidbody", RefTo(torso)}, {"_input", RefTo(input)},
        {"_face", RefTo(face)},
    });
    return character;
}

/// A racer the test steers, its foot 0.4 above `position`; `beforeActivation`
/// may add to it while it is still inactive.
inline Racer MakeRacer(kiln::test::World& world, kiln::Vector3 position, const char* name = "Racer",
                       const std::function<void(kiln::GameObject&)>& beforeActivation = {}) {
    kiln::GameObject& go = world.CreateObject(name);
    go.SetActive(false);
    go.transform().SetPosition(position);
    kiln::Rigidbody* torso = AddTorso(go);
    auto* input = go.AddComponent<ScriptedRacerInput>();
    Character* character = AddCharacter(go, *torso, *input, *AddFace(world, go));
    if (beforeActivation) beforeActivation(go);
    go.SetActive(true);
    return {character, input, torso, go.GetComponent<kiln::CapsuleCollider>()};
}

}  // namespace racer_test
