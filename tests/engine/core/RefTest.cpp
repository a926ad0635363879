/*
 * Checks when a kiln::Ref stops resolving to its target: at the end of the frame after Destroy, at
 * once after DestroyImmediate, and after enough game time for a delayed Destroy. Objects live in a
 * World local to the test, and Step moves its time on, so a deferred destroy shows only after a
 * step. The last test follows the failing path, where a hook dereferences a ref that was never
 * set.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

namespace {

class Marker final : public kiln::Behaviour {
    KILN_COMPONENT(Marker, kiln::Behaviour);
};

class RefHolder final : public kiln::Behaviour {
    KILN_COMPONENT(RefHolder, kiln::Behaviour);

public:
    kiln::Ref<Marker> target;
    int seenAbsent = 0;

protected:
    void Update() override {
        target->enabled();   // absent: throws, and the hook boundary logs it
    }
};

TEST(RefTest, IsAbsentAfterDeferredDestroyAtTheEndOfTheFrame) {
    kiln::test::World world;
    auto& go = world.CreateObject("Target");
    kiln::Ref<kiln::GameObject> ref(&go);
    kiln::Ref<Marker> marker(go.AddComponent<Marker>());
    kiln::Destroy(&go);
    EXPECT_TRUE(ref);   // still there until the frame ends
    world.Step(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(marker);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST(RefTest, IsAbsentAtOnceAfterDestroyImmediateAndNeverFindsANewTenant) {
    kiln::test::World world;
    auto* first = world.CreateObject("First").AddComponent<Marker>();
    kiln::Ref<Marker> ref(first);
    // Read before the destroy, because first dangles afterwards and the id is still needed for the
    // lookup below.
    const kiln::InstanceID oldId = first->GetInstanceID();
    kiln::DestroyImmediate(&first->gameObject());
    EXPECT_FALSE(ref);
    // New objects may take the freed slot; the old handle must not see them.
    for (int i = 0; i < 10; ++i) world.CreateObject("Next").AddComponent<Marker>();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(kiln::Ref<Marker>::FromInstanceID(oldId));
    EXPECT_TRUE(ref.IsSame(kiln::Ref<Marker>::FromInstanceID(0)) == false);
}

TEST(RefTest, DestroyingAComponentLeavesItsObject) {
    kiln::test::World world;
    auto& go = world.CreateObject("Holder");
    kiln::Ref<Marker> marker(go.AddComponent<Marker>());
    kiln::Destroy(marker.Get());
    world.Step(1);
    EXPECT_FALSE(marker);
    EXPECT_EQ(go.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(go.components().size(), 1u);   // the Transform
}

TEST(RefTest, DelayedDestroyWaitsForGameTime) {
    kiln::test::World world;
    kiln::Ref<kiln::GameObject> ref(&world.CreateObject("Later"));
    kiln::Destroy(ref.Get(), 0.5f);
    world.Step(20, 0.02f);   // 0.4 s
    EXPECT_TRUE(ref);
    // 26 steps of 0.02 s make 0.52 s, one step past the 0.5 s delay, so float rounding at the
    // boundary cannot decide the result.
    world.Step(6, 0.02f);
    EXPECT_FALSE(ref);
}

TEST(RefTest, ArrowOnAnAbsentRefIsLoggedByTheHookBoundary) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    auto* holder = world.CreateObject("Holder").AddComponent<RefHolder>();
    world.Step(1);
    // One step runs Update once, so exactly one exception entry is expected.
    EXPECT_EQ(log.Count(kiln::LogType::Exception, "destroyed or was never set"), 1);
    EXPECT_FALSE(holder->target.IsSet());
}

}  // namespace
