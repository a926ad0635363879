/*
 * Tests a component that switches another object on and off on a timetable and hides its own
 * renderer. For each starting state the world is stepped from one sample time to the next, and the
 * blocker's active flag is compared at each.
 */
#include "game/course/PeriodicNavMeshBlocker.h"

#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/course/CourseScene.h"

namespace {

using course_test::AddConfigured;

TEST(PeriodicNavMeshBlockerTest, FlipsTheBlockerAfterTheDelayOnItsTimetable) {
    struct Sample {
        float atSeconds;
        bool active;
    };
    struct Case {
        const char* name;
        bool startsActive;
        // Starting inactive, the blocker switches on at 1 s, off at 1 + 2 = 3 and on at 3 + 3 = 6.
        // Starting active, it goes off at 1, on at 1 + 3 = 4 and off at 4 + 2 = 6.
        std::vector<Sample> samples;
    };
    // _delay 1, _timeOn 2, _timeOff 3; samples mid-way between switches.
    const Case cases[] = {
        {"starts inactive", false, {{0.5f, false}, {1.5f, true}, {2.5f, true}, {3.5f, false}, {5.5f, false}, {6.5f, true}}},
        {"starts active", true, {{0.5f, true}, {1.5f, false}, {3.5f, false}, {4.5f, true}, {5.5f, true}, {6.5f, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        // An object apart from the component's own, so switching it off does not deactivate the
        // component that must switch it on again.
        kiln::GameObject& blocker = world.CreateObject("Blocker");
        blocker.SetActive(c.startsActive);
        kiln::GameObject& go = world.CreateObject("PeriodicBlocker");
        go.SetActive(false);
        auto* renderer = go.AddComponent<kiln::MeshRenderer>();
        AddConfigured<PeriodicNavMeshBlocker>(go, {{"_delay", 1.0f},
                                                   {"_timeOn", 2.0f},
                                                   {"_timeOff", 3.0f},
                                                   {"_blocker", kiln::Json{{"instance", blocker.GetInstanceID()}}},
                                                   {"_renderer", kiln::Json{{"instance", renderer->GetInstanceID()}}}});
        go.SetActive(true);
        world.Step();
        EXPECT_FALSE(renderer->enabled());
        // The step above has already used one frame, so the first sample at 0.5 s needs 0.48 s
        // more, or 24 frames.
        float now = 0.02f;
        for (const Sample& s : c.samples) {
            course_test::StepSeconds(world, s.atSeconds - now);
            now = s.atSeconds;
            EXPECT_EQ(blocker.activeSelf(), s.active) << "at " << s.atSeconds << " s";
        }
    }
}

}  // namespace
