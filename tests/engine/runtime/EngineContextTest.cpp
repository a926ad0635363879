/*
 * Checks that all engine state lives and dies with its world, and that hooks run in a fixed order.
 * The first test fills one world with state of several kinds, lets it end, and looks for leftovers
 * both between worlds and inside the next. The other two read the hook names of a fresh world and
 * record what really runs in a fixed step. Handles, slot and counters that must outlive a world
 * are declared outside it.
 */
#include "engine/runtime/EngineContext.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/StaticRef.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/detail/RoutineScheduler.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiln::Engine;
using kiln::EngineContext;

// Counts its own values, so a test sees when the context made and destroyed them.
struct SlotProbe {
    // Constructions minus destructions over the whole process, so 0 means that no context still
    // holds a value.
    static inline int alive = 0;
    int value = 0;
    SlotProbe() { ++alive; }
    ~SlotProbe() { --alive; }
};
// The slot is global but its value belongs to the current context: 7 written in one world reads as
// 0 in the next.
kiln::ContextSlot<SlotProbe> gProbe;

struct ContextTestWaiter final : kiln::Behaviour {
    KILN_COMPONENT(ContextTestWaiter, kiln::Behaviour);

public:
    // 1000 seconds is far beyond the two frames the test steps, so the routine is still waiting
    // when its world ends.
    kiln::Routine WaitLong() { co_await kiln::WaitSeconds{1000.0f}; }

protected:
    void Start() override { StartRoutine(WaitLong()); }
};

kiln::StaticRef<kiln::GameObject> gRemembered;

// What an engine world leaves after itself: a world with objects, a body, a
// routine, a hook, a slot and a class-wide handle, gone; the next starts clean.
TEST(EngineContextTest, TwoWorldsInARowLeaveNothingBehind) {
    // The names a world has by itself, read in a world that ends with this lambda. They are the
    // baseline for showing that test-extra did not carry over.
    const std::vector<std::string> engineBeforeUpdate = [] {
        kiln::test::World world;
        return Engine::PhaseHookNames(Engine::Phase::BeforeUpdate);
    }();
    // Declared outside the block so that it outlives the world and can be asked about an object
    // that is gone.
    kiln::Ref<kiln::GameObject> kept;
    {
        kiln::test::World world;
        kiln::GameObject& box = world.CreateObject("Box");
        box.AddComponent<kiln::BoxCollider>();
        box.AddComponent<ContextTestWaiter>();
        kept = &box;
        gRemembered = &box;
        gProbe->value = 7;
        int extraRuns = 0;
        Engine::AddPhaseHook(Engine::Phase::BeforeUpdate, "test-extra", [&extraRuns] { ++extraRuns; });
        world.Step(2);
        // These asserts prove that each kind of state really existed. Without them the checks
        // after the block could pass simply because nothing had been set up.
        ASSERT_EQ(extraRuns, 2);
        // The ray runs from y = 10 down to y = -10, through the box. The same ray in the second
        // world must hit nothing.
        ASSERT_TRUE(kiln::Physics::Raycast({0, 10, 0}, kiln::Vector3::down(), 20.0f));
        ASSERT_EQ(kiln::detail::RoutineScheduler::Count(), 1u);
        ASSERT_EQ(SlotProbe::alive, 1);
    }
    // Has to be asked before the next world is made, while no context should exist.
    EXPECT_FALSE(EngineContext::Exists());
    EXPECT_EQ(EngineContext::LiveCount(), 0);
    EXPECT_EQ(SlotProbe::alive, 0) << "the slot's value went with its context";

    kiln::test::World world;
    EXPECT_EQ(kiln::detail::LiveObjectCount(), 0u);
    EXPECT_EQ(kiln::detail::RoutineScheduler::Count(), 0u);
    EXPECT_FALSE(kept) << "a handle of the first world finds nothing in the second";
    EXPECT_FALSE(gRemembered);
    EXPECT_FALSE(kiln::Physics::Raycast({0, 10, 0}, kiln::Vector3::down(), 20.0f));
    EXPECT_EQ(Engine::PhaseHookNames(Engine::Phase::BeforeUpdate), engineBeforeUpdate);
    EXPECT_EQ(gProbe->value, 0);
    EXPECT_EQ(kiln::Time::frameCount(), 0);
}

// The modules' hooks in the order Engine.h gives, whatever the link order.
TEST(EngineContextTest, TheEngineInstallsItsHooksInTheWrittenOrder) {
    kiln::test::World world;
    using Phase = Engine::Phase;
    using Names = std::vector<std::string>;
    EXPECT_EQ(Engine::PhaseHookNames(Phase::FixedStep), (Names{"kiln.anim.physics", "kiln.physics"}));
    EXPECT_EQ(Engine::PhaseHookNames(Phase::BeforeUpdate),
              (Names{"kiln.anim.frame", "kiln.nav", "kiln.net", "kiln.platform.android", "kiln.platform.ads",
                     "kiln.platform.attribution", "kiln.platform.notifications", "kiln.platform.social",
                     "kiln.platform.webpage"}));
    EXPECT_EQ(Engine::PhaseHookNames(Phase::Render), (Names{"kiln.ui.canvases", "kiln.render"}));
    EXPECT_EQ(Engine::PhaseHookNames(Phase::GUI), (Names{"kiln.gui"}));
    EXPECT_EQ(Engine::PhaseHookNames(Phase::Audio), (Names{"kiln.audio"}));
    EXPECT_EQ(Engine::PhaseHookNames(Phase::SceneLoads), (Names{"kiln.platform.notifications.write", "kiln.scene"}));
}

struct ContextTestJournal final : kiln::Behaviour {
    KILN_COMPONENT(ContextTestJournal, kiln::Behaviour);

public:
    // Set this before the first step: FixedUpdate writes through it without a null check.
    static inline std::vector<std::string>* journal = nullptr;

protected:
    void FixedUpdate() override { journal->push_back("FixedUpdate"); }
};

// One fixed step: FixedUpdate of all, the engine's FixedStep hooks (animation
// in physics mode, then the physics step), then hooks added by the program.
TEST(EngineContextTest, AFixedStepRunsFixedUpdateThenTheEnginesHooksThenTheProgramsHooks) {
    kiln::test::World world;
    std::vector<std::string> journal;
    ContextTestJournal::journal = &journal;
    world.CreateObject("Probe").AddComponent<ContextTestJournal>();
    Engine::AddPhaseHook(Engine::Phase::FixedStep, "test-after-physics", [&journal] { journal.push_back("program"); });
    // Each frame lasts exactly one default fixed step of 0.02 s, so two frames give two rounds of
    // entries in the journal.
    world.StepFrame(0.02f);
    world.StepFrame(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"FixedUpdate", "program", "FixedUpdate", "program"}));
    const std::vector<std::string> names = Engine::PhaseHookNames(Engine::Phase::FixedStep);
    EXPECT_EQ(names, (std::vector<std::string>{"kiln.anim.physics", "kiln.physics", "test-after-physics"}));
    // The static pointer outlives this test's vector, so it is cleared here.
    ContextTestJournal::journal = nullptr;
}

}  // namespace
