/*
 * Tests that a colour changer tints a child renderer through its property block and leaves the
 * shared material as it was. Each test builds its piece inactive, fills in the fields, activates
 * it and reads "_Color" back from the block. Where the colour is drawn at random, the generator is
 * seeded before the piece is built, so each run repeats the same draws.
 */
#include "game/course/ColorChanger.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "tests/game/course/CourseScene.h"

namespace {

using course_test::AddConfigured;

// A scenery piece whose renderer sits on a child, as the models do.
ColorChanger& Piece(kiln::test::World& world, kiln::Material* shared, const course_test::Fields& fields,
                    kiln::MeshRenderer** rendererOut) {
    kiln::GameObject& go = world.CreateObject("Piece");
    // Kept inactive until the fields are set and the child renderer is attached, so the component
    // wakes with both in place.
    go.SetActive(false);
    kiln::GameObject& model = world.CreateObject("Model");
    model.transform().SetParent(&go.transform());
    auto* renderer = model.AddComponent<kiln::MeshRenderer>();
    renderer->SetSharedMaterial(shared);
    *rendererOut = renderer;
    ColorChanger& changer = AddConfigured<ColorChanger>(go, fields);
    go.SetActive(true);
    return changer;
}

// A tuple has the equality and ordering that EXPECT_EQ and std::set need. The match is exact, with
// no tolerance.
auto Key(kiln::Color c) { return std::make_tuple(c.r, c.g, c.b, c.a); }

TEST(ColorChangerTest, PiecesSharingAMaterialShowTheirOwnColourAndLeaveItAlone) {
    kiln::test::World world;
    kiln::Material* shared = kiln::Material::Create();
    shared->SetColor("_Color", kiln::Color::white());
    kiln::MeshRenderer* blue = nullptr;
    kiln::MeshRenderer* purple = nullptr;
    Piece(world, shared, {{"_color", "Blue"}}, &blue);
    Piece(world, shared, {{"_color", "Purple"}}, &purple);
    EXPECT_EQ(Key(blue->propertyBlock().GetColor("_Color")), Key(kiln::Color(0.0f, 0.831f, 0.984f, 1.0f)));
    EXPECT_EQ(Key(purple->propertyBlock().GetColor("_Color")), Key(kiln::Color(1.0f, 0.27f, 0.854f, 1.0f)));
    EXPECT_EQ(Key(shared->GetColor("_Color")), Key(kiln::Color::white()));
    EXPECT_EQ(blue->sharedMaterial(), shared);
}

TEST(ColorChangerTest, ARandomPieceGetsAPaletteColourNeverWhite) {
    std::set<std::tuple<float, float, float, float>> palette;
    for (const auto& [key, colour] : ColorChanger::colorLookup()) palette.insert(Key(colour));
    // Two keys with the same colour would collapse into one entry, so 5 here means five distinct
    // colours.
    ASSERT_EQ(palette.size(), 5u);
    std::set<std::tuple<float, float, float, float>> seen;
    // If the five colours are equally likely, 40 draws miss one of them with a chance of about 5 x
    // 0.8^40, below 0.1 %.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        kiln::test::World world;
        kiln::Random::InitState(seed);
        kiln::MeshRenderer* renderer = nullptr;
        // Red is set as well, so reaching all five colours shows that the random flag overrides
        // it.
        Piece(world, kiln::Material::Create(), {{"_color", "Red"}, {"_randomColor", true}}, &renderer);
        const auto shown = Key(renderer->propertyBlock().GetColor("_Color"));
        EXPECT_EQ(palette.count(shown), 1u);
        seen.insert(shown);
    }
    EXPECT_EQ(seen.size(), 5u) << "every palette colour turns up";
}

TEST(ColorChangerTest, EditorPreviewIsWhiteForARandomPiece) {
    kiln::test::World world;
    kiln::MeshRenderer* renderer = nullptr;
    ColorChanger& changer = Piece(world, kiln::Material::Create(), {{"_color", "Green"}, {"_randomColor", true}}, &renderer);
    // Activation has already put a colour in the block, so white can only show if OnValidate
    // writes over it.
    changer.OnValidate();
    EXPECT_EQ(Key(renderer->propertyBlock().GetColor("_Color")), Key(kiln::Color::white()));
}

}  // namespace
