/*
 * Checks that CharacterFace expresses its state through which of six child objects is active.
 * Setting an expression must leave only its own object active, and reading one goes through the
 * active flags in a fixed order. MakeFace wires the objects by field name, and both tests address
 * them by the numeric value of eExpression.
 */
#include "game/character/CharacterFace.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eExpression = CharacterFace::eExpression;

// The order must follow the values of eExpression, because an index here is cast to the enum: 0 is
// Angry, 4 is SuperSurprised and 5 is Surprised.
const char* const kFields[] = {"_expressionAngry", "_expressionBlank", "_expressionHappy",
                               "_expressionSad", "_expressionSuperSurprised", "_expressionSurprised"};

struct Face {
    CharacterFace* face = nullptr;
    std::vector<kiln::GameObject*> objects;
};

Face MakeFace(kiln::test::World& world) {
    Face f;
    kiln::GameObject& go = world.CreateObject("Face");
    f.face = go.AddComponent<CharacterFace>();
    for (const char* field : kFields) {
        kiln::GameObject& e = world.CreateObject(field);
        e.transform().SetParent(&go.transform(), false);
        std::string error;
        EXPECT_TRUE(kiln::Reflection::SetField(*f.face, field, kiln::Json{{"instance", e.GetInstanceID()}}, &error))
            << error;
        f.objects.push_back(&e);
    }
    return f;
}

TEST(CharacterFaceTest, SettingAnExpressionShowsOnlyItsObject) {
    kiln::test::World world;
    Face f = MakeFace(world);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(kFields[i]);
        f.face->_pExpression(static_cast<eExpression>(i));
        for (int j = 0; j < 6; ++j) EXPECT_EQ(f.objects[j]->activeSelf(), i == j) << kFields[j];
        EXPECT_EQ(f.face->_pExpression(), static_cast<eExpression>(i));
    }
}

TEST(CharacterFaceTest, GetterReadsTheFirstActiveInOrderElseBlank) {
    struct Case {
        const char* name;
        std::vector<int> active;
        eExpression expected;
    };
    const Case cases[] = {
        {"none active", {}, eExpression::Blank},
        {"sad and angry", {3, 0}, eExpression::Angry},
        {"surprised and super surprised", {5, 4}, eExpression::SuperSurprised},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        Face f = MakeFace(world);
        // Starts from nothing active, so the row alone decides what the getter sees.
        for (kiln::GameObject* go : f.objects) go->SetActive(false);
        // Rows list the later expression first: {3, 0} activates Sad before Angry, yet Angry is
        // expected, so the order of activation does not count.
        for (int i : c.active) f.objects[i]->SetActive(true);
        EXPECT_EQ(f.face->_pExpression(), c.expected);
    }
}

}  // namespace
