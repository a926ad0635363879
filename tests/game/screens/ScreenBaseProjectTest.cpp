/*
 * Tests the behaviour the game's screens share: the fade-in after a show, fitting a panel to the
 * device's safe area, and playing a GUI sound by name. ScreenRig builds a ScreenEmpty with a fade
 * group and a panel, wires them by reflection and then begins the world; a test shows the screen
 * and steps frames of 0.02 s to watch the values move. The last test does the same safe-area check
 * on the shipped screen prefabs.
 */
#include "game/screens/ScreenBaseProject.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/test/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include "game/screens/ScreenEmpty.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/presentation/screens/ScreenTestSupport.h"
#include "tests/presentation/sound/SoundTestRig.h"

namespace {

using screentest::ScreenWorld;

// Object fields are set through reflection by instance ID, so the object must exist before its
// reference is made.
kiln::Json InstanceRef(const kiln::Object& object) { return kiln::Json{{"instance", object.GetInstanceID()}}; }

// A game screen below a facade, with a fade group and a safe-area panel on
// children of its own; either may be left unassigned.
struct ScreenRig {
    // Sets the serialized fields first and begins the world last, so the screen starts with its
    // final values. The group and the panel are created even when they are not assigned, which
    // lets a test prove that an unassigned one is left alone.
    ScreenEmpty& MakeScreen(float fadeInSpeed, bool assignGroup, bool assignPanel) {
        ScreenEmpty& screen = w.AddScreen<ScreenEmpty>("ScreenEmpty");
        kiln::GameObject& groupObject = w.world.CreateObject("Fade");
        groupObject.transform().SetParent(&screen.transform(), false);
        group = groupObject.AddComponent<kiln::CanvasGroup>();
        kiln::GameObject& panelObject = w.world.CreateObject("Safe");
        panelObject.transform().SetParent(&screen.transform(), false);
        panel = &kiln::RectTransform::Ensure(panelObject);
        std::string error;
        EXPECT_TRUE(kiln::Reflection::SetField(screen, "_fadeInSpeed", fadeInSpeed, &error)) << error;
        if (assignGroup) {
            EXPECT_TRUE(kiln::Reflection::SetField(screen, "_screenFadeCanvasGroup", InstanceRef(*group), &error)) << error;
        }
        if (assignPanel) {
            EXPECT_TRUE(kiln::Reflection::SetField(screen, "_screenSafeRect", InstanceRef(*panel), &error)) << error;
        }
        w.Begin();
        return screen;
    }
    void Show(ScreenBase& screen) { w.Facade().ShowScreen(&screen, false, true); }

    ScreenWorld w;
    // Both pointers refer to components of objects in the world above, and are null until
    // MakeScreen has run.
    kiln::CanvasGroup* group = nullptr;
    kiln::RectTransform* panel = nullptr;
};

class ScreenBaseProjectTest : public ::testing::Test, protected ScreenRig {};

// Each case gets a rig of its own, so no alpha or elapsed time carries over from the case before.
TEST(ScreenBaseProjectFadeTest, FadeReachesOneAfterTheFadeTimeOrAtOnceWithoutOne) {
    struct Case {
        float speed;
        int frames;  // of 0.02 s after the show
        float alpha;
    };
    // The field named speed acts as a duration in seconds. With 2.0, 50 frames are 1 s and give
    // 0.5, 100 frames give 1.0, and 150 frames stay at 1.0 because the alpha is capped. Zero and
    // negative values have no fade time to divide by and reach 1.0 on the first frame.
    const Case cases[] = {{2.0f, 50, 0.5f}, {2.0f, 100, 1.0f}, {2.0f, 150, 1.0f}, {0.0f, 1, 1.0f}, {-1.0f, 1, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + ", frames " + std::to_string(c.frames));
        ScreenRig fixture;
        ScreenEmpty& screen = fixture.MakeScreen(c.speed, true, false);
        // Starts from an alpha that is neither end of the fade, so the 0 after the show can come
        // only from the show itself.
        fixture.group->SetAlpha(0.7f);
        fixture.Show(screen);
        EXPECT_FLOAT_EQ(fixture.group->alpha(), 0.0f);
        fixture.w.world.Step(c.frames);
        EXPECT_NEAR(fixture.group->alpha(), c.alpha, 1e-4f);
        EXPECT_NEAR(screen._pScreenAlpha(), c.alpha, 1e-4f);
    }
}

TEST_F(ScreenBaseProjectTest, FadeHoldsAtTimeScaleZeroAndShowingAgainResetsIt) {
    ScreenEmpty& screen = MakeScreen(2.0f, true, false);
    Show(screen);
    w.world.Step(25);
    const float halfWay = group->alpha();
    // 25 frames are 0.5 s, a quarter of the 2 s fade.
    EXPECT_NEAR(halfWay, 0.25f, 1e-4f);
    w.world.SetTimeScale(0.0f);
    w.world.Step(25);
    // The fade runs on scaled time, so it stands still while the game is paused. The comparison is
    // with the value read before the pause, not with a fresh 0.25, so rounding plays no part.
    EXPECT_FLOAT_EQ(group->alpha(), halfWay);
    w.world.SetTimeScale(1.0f);

    Show(screen);  // already showing: the show hook still runs
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(screen._pScreenAlpha(), 0.0f);
}

// The screen keeps its own alpha count apart from the group. After 1 s of a 2 s fade the count is
// 0.5, while the unassigned group still has its 0.3.
TEST_F(ScreenBaseProjectTest, FadeWithoutAGroupStillCountsAndTouchesNoGroup) {
    ScreenEmpty& screen = MakeScreen(2.0f, false, false);
    group->SetAlpha(0.3f);
    Show(screen);
    w.world.Step(50);
    EXPECT_FLOAT_EQ(group->alpha(), 0.3f);
    EXPECT_NEAR(screen._pScreenAlpha(), 0.5f, 1e-4f);
}

TEST_F(ScreenBaseProjectTest, SafeAreaPanelFollowsTheDeviceWithinAFrame) {
    kiln::Screen::SetResolution(1000, 500);
    // Anchors are the safe area as a fraction of the resolution: left 50 / 1000 = 0.05, right (50
    // + 900) / 1000 = 0.95, and the full height gives 0 and 1.
    kiln::Screen::SetSafeArea(kiln::Rect(50, 0, 900, 500));
    ScreenEmpty& screen = MakeScreen(0.0f, false, true);
    Show(screen);
    EXPECT_FLOAT_EQ(panel->anchorMin().x, 0.05f);
    EXPECT_FLOAT_EQ(panel->anchorMin().y, 0.0f);
    EXPECT_FLOAT_EQ(panel->anchorMax().x, 0.95f);
    EXPECT_FLOAT_EQ(panel->anchorMax().y, 1.0f);

    // A rotation to a notch at the bottom.
    kiln::Screen::SetSafeArea(kiln::Rect(0, 25, 1000, 450));
    // One frame is enough for the screen to notice the changed area. Now 25 / 500 = 0.05 and (25 +
    // 450) / 500 = 0.95 on the vertical axis, and the horizontal anchors return to 0 and 1.
    w.world.Step(1);
    EXPECT_FLOAT_EQ(panel->anchorMin().x, 0.0f);
    EXPECT_FLOAT_EQ(panel->anchorMin().y, 0.05f);
    EXPECT_FLOAT_EQ(panel->anchorMax().x, 1.0f);
    EXPECT_FLOAT_EQ(panel->anchorMax().y, 0.95f);
    EXPECT_FLOAT_EQ(screen._pLastSafeArea().y, 25.0f);
}

TEST_F(ScreenBaseProjectTest, WithoutASafeAreaPanelTheAnchorsStay) {
    kiln::Screen::SetSafeArea(kiln::Rect(100, 40, 1000, 600));
    ScreenEmpty& screen = MakeScreen(0.0f, false, false);
    // Four different values that no safe area here would produce, so a stray write to the anchors
    // would show.
    panel->SetAnchorMin(kiln::Vector2(0.2f, 0.3f));
    panel->SetAnchorMax(kiln::Vector2(0.4f, 0.6f));
    Show(screen);
    w.world.Step(2);
    // A direct call must do nothing as well. The remembered area keeps width 0 below, so without a
    // panel an area is not even recorded.
    screen.ApplySafeArea(kiln::Rect(0, 0, 10, 10));
    EXPECT_FALSE(screen._pUseSafeArea());
    EXPECT_FLOAT_EQ(panel->anchorMin().x, 0.2f);
    EXPECT_FLOAT_EQ(panel->anchorMax().y, 0.6f);
    EXPECT_FLOAT_EQ(screen._pLastSafeArea().width, 0.0f);
}

TEST(ScreenBaseProjectSoundTest, GuiSoundPlaysTheGroupOfItsNameAfterTheDelay) {
    kiln::test::World world;
    // With no sound facade running the call returns null, and callers have to allow for that.
    EXPECT_EQ(ScreenBaseProject::PlayGuiSound(ScreenBaseProject::eGuiSounds::GUI_TADA, 0.0f), nullptr);

    kiln::AudioMixer* mixer = soundtest::MakeMixer();
    kiln::AudioClip* tada = soundtest::MakeClip("tada", 2.0f);
    kiln::AudioClip* accept = soundtest::MakeClip("accept", 2.0f);
    // The wanted group is second in the list, so taking the first entry instead of matching the
    // name would play the wrong clip.
    ASSERT_NE(soundtest::StartFacade(world, mixer, [&](SoundFacade& f) {
        f._soundEffectGroups = {soundtest::Effect("GUI_ACCEPT", accept), soundtest::Effect("GUI_TADA", tada)};
    }), nullptr);

    kiln::AudioSource* source = ScreenBaseProject::PlayGuiSound(ScreenBaseProject::eGuiSounds::GUI_TADA, 0.5f);
    ASSERT_NE(source, nullptr);
    const kiln::Ref<kiln::AudioSource> handle = source;
    world.Step(20);  // 0.4 s
    EXPECT_FALSE(handle->isPlaying());
    // 30 frames in total are 0.6 s, past the 0.5 s delay and well inside the 2 s clip, so the
    // source must be playing now.
    world.Step(10);
    EXPECT_TRUE(handle->isPlaying());
    EXPECT_EQ(handle->clip(), tada);
}

TEST(ScreenBaseProjectTemplateTest, ShippedPlaceholderScreensLoadAndFitTheirSafeArea) {
    for (const char* name : {"ScreenEmpty", "ScreenFindingPlayers", "ScreenPrototype"}) {
        SCOPED_TRACE(name);
        ScreenWorld w;
        kiln::test::LogCapture log;  // any load error fails the test
        // On a screen 1280 wide the left anchor becomes 64 / 1280 = 0.05, the value checked at the
        // end of the loop.
        kiln::Screen::SetSafeArea(kiln::Rect(64, 0, 1152, 720));
        const kiln::Prefab* shipped = kiln::Resources::Load<kiln::Prefab>(std::string("Screens/") + name);
        ASSERT_NE(shipped, nullptr);
        // The cast gives null if the prefab's screen does not derive from ScreenBaseProject. The
        // prefab is loaded into the facade before the world begins, and is then shown by the same
        // name it was loaded under.
        auto* screen = dynamic_cast<ScreenBaseProject*>(w.Facade().LoadScreenPrefab(*shipped));
        ASSERT_NE(screen, nullptr);
        w.Begin();
        w.Facade().ShowScreen(name, false, true);
        EXPECT_TRUE(screen->_pUseSafeArea());
        // Relies on each of these prefabs having a direct child named "SafeArea"; the result of
        // Find is dereferenced without a check.
        EXPECT_FLOAT_EQ(kiln::RectTransform::Of(*screen->transform().Find("SafeArea"))->anchorMin().x, 0.05f);
    }
}

}  // namespace
