/*
 * Checks that the wheel of both loading screens turns with real time, first on screens assembled
 * in code and then on the shipped templates. The assembled ones are run with and without a spinner
 * set, under a time scale of 0. Each test shows a screen, steps a fixed number of frames and
 * compares the wheel with a computed rotation, so extra frames in between would shift the result.
 */
#include "game/screens/ScreenLoadingGeneric.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Quaternion.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/test/World.h"

#include "game/screens/ScreenLoadingInitial.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/presentation/screens/ScreenTestSupport.h"

namespace {

using screentest::ScreenWorld;

// Both loading screens turn their wheel the same way.
template <class T>
kiln::Transform* ShowLoadingScreen(ScreenWorld& w, bool withSpinner) {
    T& screen = w.AddScreen<T>("Loading");
    kiln::GameObject& wheel = w.world.CreateObject("Wheel");
    wheel.transform().SetParent(&screen.transform(), false);
    // The field is filled through reflection with an object id, and before the world begins. When
    // it is left unset the wheel still exists, so the test can see that it stays still.
    if (withSpinner) {
        EXPECT_TRUE(kiln::Reflection::SetField(screen, "_spinner", kiln::Json{{"instance", wheel.GetInstanceID()}}));
    }
    w.Begin();
    w.Facade().ShowScreen(&screen, false, true);
    // The transform belongs to the world, so the result is valid only while the caller's world
    // lives.
    return &wheel.transform();
}

TEST(ScreenLoadingGenericTest, WheelTurnsAt270DegreesPerRealSecondAlsoWhilePaused) {
    struct Case {
        const char* name;
        // Both template instances share this signature, so one loop can cover two unrelated screen
        // types.
        std::function<kiln::Transform*(ScreenWorld&, bool)> show;
    };
    const Case cases[] = {{"generic", ShowLoadingScreen<ScreenLoadingGeneric>}, {"initial", ShowLoadingScreen<ScreenLoadingInitial>}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool withSpinner : {true, false}) {
            SCOPED_TRACE(withSpinner ? "with spinner" : "without spinner");
            ScreenWorld w;
            kiln::Transform* wheel = c.show(w, withSpinner);
            const kiln::Quaternion start = wheel->rotation();
            // With game time stopped, any turn must come from real time.
            w.world.SetTimeScale(0.0f);
            w.world.Step(10);  // 0.2 s of real time
            // 270 degrees a second for 0.2 s makes 54, negative about z. The turn is applied to
            // the starting rotation; without a spinner the start itself is expected.
            const kiln::Quaternion expected = withSpinner ? kiln::Quaternion::Euler(0.0f, 0.0f, -54.0f) * start : start;
            EXPECT_LT(kiln::Quaternion::Angle(wheel->rotation(), expected), 0.05f);
        }
    }
}

TEST(ScreenLoadingGenericTest, TheShippedTemplatesTurnTheirWheel) {
    for (const char* name : {"ScreenLoadingGeneric", "ScreenLoadingInitial"}) {
        SCOPED_TRACE(name);
        ScreenWorld w;
        kiln::test::LogCapture log;  // any load error fails the test
        const kiln::Prefab* shipped = kiln::Resources::Load<kiln::Prefab>(std::string("Screens/") + name);
        ASSERT_NE(shipped, nullptr);
        ScreenBase* screen = w.Facade().LoadScreenPrefab(*shipped);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->_pScreenName(), name);
        w.Begin();
        w.Facade().ShowScreen(name, false, true);
        kiln::Transform* wheel = screen->transform().Find("SafeArea/Spinner");
        ASSERT_NE(wheel, nullptr);
        w.world.Step(10);
        // Measured from no rotation at all, so the template's wheel must start unturned and all
        // ten steps after showing must count.
        EXPECT_LT(kiln::Quaternion::Angle(wheel->rotation(), kiln::Quaternion::Euler(0.0f, 0.0f, -54.0f)), 0.05f);
    }
}

}  // namespace
