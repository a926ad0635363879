/*
 * Checks the marker above a racer's head: its place indicators, distance fade, facing, name and
 * colour, and the fade-in at the race start. MakeMarker builds a racer with a marker and fills the
 * marker's private references by field name; the tests then step the world or call the marker
 * directly and read the UI components back. Several tests create no camera, so the marker must
 * also run without one.
 */
#include "game/character/OverHeadMarker.h"

#include "game/character/Character.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/test/SceneFields.h"
#include "engine/test/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kiln::Json;
using kiln::Vector3;

using kiln::test::RefTo;

using kiln::test::SetField;

// Plain pointers to objects that belong to the world, so a Marker must not be used after its world
// is gone.
struct Marker {
    Character* character = nullptr;
    OverHeadMarker* marker = nullptr;
    kiln::Text* name = nullptr;
    kiln::Text* position = nullptr;
    kiln::Image* arrow = nullptr;
    kiln::Image* crown = nullptr;
    kiln::Image* skull = nullptr;
    kiln::CanvasGroup* group = nullptr;
    kiln::GameObject* indicators = nullptr;
    kiln::CanvasGroup* indicatorGroup = nullptr;
};

template <class T>
T* Child(kiln::test::World& world, kiln::GameObject& parent, const char* name) {
    // Parents the new object before adding the component, so the component starts out already
    // inside the canvas hierarchy.
    kiln::GameObject& go = world.CreateObject(name);
    go.transform().SetParent(&parent.transform(), false);
    return go.AddComponent<T>();
}

// A racer whose marker is laid out as the template lays it out (a world-space
// canvas over the head), with no race controller in the scene.
Marker MakeMarker(kiln::test::World& world, eCharacterType type, Vector3 at = {}) {
    Marker m;
    kiln::GameObject& racer = world.CreateObject("Racer");
    racer.transform().SetPosition(at);
    m.character = racer.AddComponent<Character>();
    m.character->_pType(type);
    // Set before the marker exists, so the marker cannot learn this name from a change event and
    // has to read it from the character when it starts.
    m.character->_pName("Pip");

    kiln::GameObject& markerObject = world.CreateObject("Marker");
    // Kept inactive until the references below are filled in; activating it earlier would start
    // the marker with empty fields.
    markerObject.SetActive(false);
    markerObject.transform().SetParent(&racer.transform(), false);
    markerObject.AddComponent<kiln::Canvas>()->SetRenderMode(kiln::Canvas::RenderMode::WorldSpace);
    // Puts the marker 2.5 above the racer's origin. The fade test sets its camera at the same
    // height, so that the distance lies along z alone.
    markerObject.transform().SetLocalPosition({0, 2.5f, 0});
    m.group = markerObject.AddComponent<kiln::CanvasGroup>();
    m.name = Child<kiln::Text>(world, markerObject, "Name");
    m.arrow = Child<kiln::Image>(world, markerObject, "Arrow");
    m.indicatorGroup = Child<kiln::CanvasGroup>(world, markerObject, "Indicators");
    m.indicators = &m.indicatorGroup->gameObject();
    m.crown = Child<kiln::Image>(world, *m.indicators, "Crown");
    m.skull = Child<kiln::Image>(world, *m.indicators, "Skull");
    m.position = Child<kiln::Text>(world, *m.indicators, "Position");
    m.marker = markerObject.AddComponent<OverHeadMarker>();
    SetField(*m.marker, "_character", RefTo(*m.character));
    SetField(*m.marker, "_txtName", RefTo(*m.name));
    SetField(*m.marker, "_txtPosition", RefTo(*m.position));
    SetField(*m.marker, "_imgArrow", RefTo(*m.arrow));
    SetField(*m.marker, "_imgCrown", RefTo(*m.crown));
    SetField(*m.marker, "_imgSkull", RefTo(*m.skull));
    SetField(*m.marker, "_canvasGroup", RefTo(*m.group));
    SetField(*m.marker, "_transPositionIndicators", RefTo(m.indicators->transform()));
    SetField(*m.marker, "_canvasGroupPositionIndicators", RefTo(*m.indicatorGroup));
    markerObject.SetActive(true);
    return m;
}

kiln::Camera& MakeCamera(kiln::test::World& world, Vector3 at) {
    kiln::GameObject& go = world.CreateObject("Main Camera");
    // The tests never pass this camera to a marker, so the marker has to find it on its own.
    go.SetTag("MainCamera");
    go.transform().SetPosition(at);
    return *go.AddComponent<kiln::Camera>();
}

TEST(OverHeadMarkerTest, ShowsCrownNumberOrSkullByPlace) {
    struct Case {
        int qualifying;
        // Counts from zero, so place 1 is shown as "#2". Place 0 gets the crown, and a place equal
        // to the qualifying count gets the skull: with 3 qualifying, place 3 is the first one out.
        // With 0 qualifying, place 0 meets both conditions and shows both. A place of -1 shows
        // nothing.
        int place;
        bool crown;
        bool skull;
        const char* number;   // nullptr: no number shown
    };
    const Case cases[] = {
        {3, 0, true, false, nullptr}, {3, 1, false, false, "#2"}, {3, 2, false, false, "#3"},
        {3, 3, false, true, nullptr},  {0, 0, true, true, nullptr},  {3, -1, false, false, nullptr},
    };
    kiln::test::World world;
    // One marker serves all the cases, so each call must also switch off whatever the previous one
    // showed.
    Marker m = MakeMarker(world, eCharacterType::AI);
    world.Step(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.qualifying) + " places, place " + std::to_string(c.place));
        m.marker->ShowPosition(c.place, c.qualifying);
        EXPECT_EQ(m.crown->enabled(), c.crown);
        EXPECT_EQ(m.skull->enabled(), c.skull);
        EXPECT_EQ(m.position->enabled(), c.number != nullptr);
        if (c.number) {
            EXPECT_EQ(m.position->text(), c.number);
        }
    }
}

TEST(OverHeadMarkerTest, OnlyBotMarkersFadeWithDistance) {
    struct Case {
        eCharacterType type;
        float distance;
        float alpha;
    };
    // A bot's marker is opaque at 38, exactly half faded at 42.5 and gone at 46. A player's marker
    // stays opaque even at 80.
    const Case cases[] = {
        {eCharacterType::AI, 38.0f, 1.0f},     {eCharacterType::AI, 42.5f, 0.5f},
        {eCharacterType::AI, 46.0f, 0.0f},     {eCharacterType::Player, 42.5f, 1.0f},
        {eCharacterType::Player, 80.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " at " + std::to_string(c.distance));
        kiln::test::World world;
        MakeCamera(world, {0, 2.5f, -c.distance});
        Marker m = MakeMarker(world, c.type);
        world.Step(1);
        EXPECT_NEAR(m.group->alpha(), c.alpha, 1e-4f);
    }
}

TEST(OverHeadMarkerTest, FacesTheViewPlane) {
    kiln::test::World world;
    kiln::Camera& camera = MakeCamera(world, {5, 8, -10});
    // The camera does not look straight at the marker, so turning the marker towards the camera's
    // position would miss the 0.9999 limit; it has to copy the camera's direction instead.
    camera.transform().SetRotation(kiln::Quaternion::Euler(30, -20, 0));
    Marker m = MakeMarker(world, eCharacterType::AI);
    // Turns the parent as well, to prove that the marker sets its world rotation and does not
    // inherit the racer's heading.
    m.character->transform().SetRotation(kiln::Quaternion::Euler(0, 135, 0));
    world.Step(1);
    EXPECT_GT(Vector3::Dot(m.marker->transform().forward(), camera.transform().forward()), 0.9999f);
}

TEST(OverHeadMarkerTest, NameColourAndArrowFollowTheCharacter) {
    kiln::test::World world;
    Marker bot = MakeMarker(world, eCharacterType::AI);
    Marker player = MakeMarker(world, eCharacterType::Player);
    world.Step(1);
    EXPECT_EQ(bot.name->text(), "Pip");
    EXPECT_FALSE(bot.arrow->enabled());
    EXPECT_TRUE(player.arrow->enabled());

    bot.character->_pName("Zed");
    // The shown colour lies a quarter of the way from the racer's colour to white: red 0.2 becomes
    // 0.2 * 0.75 + 0.25 = 0.4 and green 0.6 becomes 0.7. Alpha is left out of the blend and stays
    // 0.5. No step runs before the checks, so the change must arrive through the events.
    bot.character->_pColor({0.2f, 0.6f, 1.0f, 0.5f});
    EXPECT_EQ(bot.name->text(), "Zed");
    const kiln::Color shown = bot.name->color();
    EXPECT_FLOAT_EQ(shown.r, 0.4f);
    EXPECT_FLOAT_EQ(shown.g, 0.7f);
    EXPECT_FLOAT_EQ(shown.b, 1.0f);
    EXPECT_FLOAT_EQ(shown.a, 0.5f);
    EXPECT_EQ(player.name->text(), "Pip") << "each marker follows its own racer";
}

TEST(OverHeadMarkerTest, IndicatorsWaitForTheStartThenFadeInOverASecond) {
    kiln::test::World world;
    Marker m = MakeMarker(world, eCharacterType::AI);
    world.Step(1);
    EXPECT_FALSE(m.indicators->activeSelf());
    // Called directly, as no race controller is there to raise the event. The indicators become
    // active at once but fully transparent, so they do not flash before the fade.
    m.marker->GameController_OnStartRace();
    EXPECT_TRUE(m.indicators->activeSelf());
    EXPECT_EQ(m.indicatorGroup->alpha(), 0.0f);
    // At 0.02 s a step, 25 steps are 0.5 s, half of the fade. The 30 that follow bring it to 1.1
    // s, past the end, where alpha must rest at exactly 1.
    world.Step(25);
    EXPECT_NEAR(m.indicatorGroup->alpha(), 0.5f, 0.03f);
    world.Step(30);
    EXPECT_EQ(m.indicatorGroup->alpha(), 1.0f);
}

TEST(OverHeadMarkerTest, AHiddenRacersMarkerShowsItsIndicatorsWithoutAFade) {
    kiln::test::World world;
    Marker m = MakeMarker(world, eCharacterType::AI);
    world.Step(1);
    // An inactive marker cannot run the fade, so the start of the race must set the final state
    // directly. Otherwise the indicators would still be transparent when the marker is shown
    // again.
    m.marker->gameObject().SetActive(false);
    m.marker->GameController_OnStartRace();   // no routine on an inactive object, and no error
    m.marker->gameObject().SetActive(true);
    EXPECT_TRUE(m.indicators->activeSelf());
    EXPECT_EQ(m.indicatorGroup->alpha(), 1.0f);
}

}  // namespace
