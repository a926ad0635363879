/*
 * Builds a ready racer for tests that need one on a course. The object is put together while
 * inactive: capsule, body, input and face first, then the character, whose fields refer to them,
 * and activation last. Tests steer through the returned input component, which the character reads
 * by way of its interface.
 */
#pragma once

// A racer as the character templates build it, for the course tests that act
// on racers: a capsule torso turning only about y, a stick input and a face;
// the foot comes at creation.

#include "game/character/Character.h"
#include "game/character/CharacterFace.h"
#include "game/character/CharacterFoot.h"
#include "game/character/ICharacterInput.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace course_test {

// Stands in for a player's controls: a test writes the public members and the character reads them
// through the interface.
class CourseRacerInput final : public kiln::Behaviour, public ICharacterInput {
    KILN_COMPONENT(course_test::CourseRacerInput, kiln::Behaviour);

public:
    kiln::Vector2 stick;
    // Reading does not clear it, so the jump counts as pressed until the test sets it back to
    // false.
    bool jump = false;
    kiln::Vector2 _pJoystick() const override { return stick; }
    bool _pJumpPressed() const override { return jump; }
};

// Object fields are set from JSON by instance id, so the object must already exist.
inline kiln::Json RefTo(const kiln::Object& object) { return kiln::Json{{"instance", object.GetInstanceID()}}; }

struct Racer {
    Character* character = nullptr;
    CourseRacerInput* input = nullptr;
    kiln::Rigidbody* torso = nullptr;
    kiln::CapsuleCollider* capsule = nullptr;
    // Asked of the character each time and not stored; the character pointer must be set.
    CharacterFoot* foot() const { return character->_pFoot(); }
};

/// A racer with speed 5 and jump height 1, its foot 0.4 above `position`.
inline Racer MakeRacer(kiln::test::World& world, kiln::Vector3 position, const char* name = "Racer") {
    kiln::GameObject& go = world.CreateObject(name);
    go.SetActive(false);
    go.transform().SetPosition(position);
    auto* capsule = go.AddComponent<kiln::CapsuleCollider>();
    capsule->SetCenter({0, 1.0f, 0});
    capsule->SetRadius(0.35f);
    // Centred at 1.0 and 1.2 tall, the capsule spans 0.4 to 1.6 above the object's origin, which
    // leaves the gap for the foot.
    capsule->SetHeight(1.2f);
    auto* torso = go.AddComponent<kiln::Rigidbody>();
    // Without this the capsule would topple; turning about y stays free for steering.
    torso->SetConstraints(kiln::RigidbodyConstraints::FreezeRotationX | kiln::RigidbodyConstraints::FreezeRotationZ);
    auto* input = go.AddComponent<CourseRacerInput>();

    kiln::GameObject& faceObject = world.CreateObject("Face");
    // Passing false keeps the local pose, so the face moves to the racer's place instead of
    // staying at the world origin.
    faceObject.transform().SetParent(&go.transform(), false);
    auto* face = faceObject.AddComponent<CharacterFace>();
    const char* expressions[] = {"_expressionAngry", "_expressionBlank", "_expressionHappy",
                                 "_expressionSad", "_expressionSuperSurprised", "_expressionSurprised"};
    for (const char* field : expressions) {
        kiln::GameObject& e = world.CreateObject(field);
        e.transform().SetParent(&faceObject.transform(), false);
        std::string error;
        // A misspelt or rejected field fails the calling test with its error text, not later as a
        // racer that behaves oddly.
        EXPECT_TRUE(kiln::Reflection::SetField(*face, field, RefTo(e), &error)) << error;
    }

    auto* character = go.AddComponent<Character>();
    const std::vector<std::pair<std::string, kiln::Json>> fields = {
        {"_speed", 5.0f},         {"_jumpHeight", 1.0f},             {"_angularSpeed", 720.0f},
        {"_acceleration", 10.0f}, {"_torsoRigidbody", RefTo(*torso)}, {"_input", RefTo(*input)},
        {"_face", RefTo(*face)},
    };
    for (const auto& [field, value] : fields) {
        std::string error;
        EXPECT_TRUE(kiln::Reflection::SetField(*character, field, value, &error)) << field << ": " << error;
    }
    // Last, so that the character wakes with every field set.
    go.SetActive(true);
    return {character, input, torso, capsule};
}

}  // namespace course_test
