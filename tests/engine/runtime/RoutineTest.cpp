/*
 * Checks how routines start, wait, nest, stop and fail, and how Invoke calls are timed. Runner's
 * routines write to its log at each stage; a test starts them, advances the world by whole frames
 * and compares the log or the handle with what should have happened by then. A routine runs up to
 * its first wait inside StartRoutine, and later parts run only while the world steps. Frame
 * lengths are given wherever a timed wait matters.
 */
#include "engine/core/Behaviour.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Time.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Runner final : public kiln::Behaviour {
    KILN_COMPONENT(Runner, kiln::Behaviour);

public:
    std::vector<std::string> log;

    // The tag is taken by value because the coroutine keeps its own copy across the wait. A
    // reference to the caller's temporary would dangle by the time the end is logged.
    kiln::Routine Timed(float seconds, std::string tag) {
        log.push_back(tag + ":begin");
        co_await kiln::WaitSeconds{seconds};
        log.push_back(tag + ":end");
    }
    kiln::Routine RealTimed(float seconds) {
        co_await kiln::WaitRealSeconds{seconds};
        log.push_back("real:end");
    }
    kiln::Routine Child() {
        log.push_back("child:begin");
        co_await kiln::NextFrame{};
        log.push_back("child:end");
    }
    kiln::Routine Parent() {
        log.push_back("parent:begin");
        co_await Child();
        log.push_back("parent:end");
    }
    // Never finishes by itself, so whenever its handle stops running, something outside ended it.
    kiln::Routine Forever() {
        for (;;) {
            co_await kiln::NextFrame{};
            log.push_back("tick");
        }
    }
    // Waits a frame first, so the exception leaves the routine during a world step and not inside
    // StartRoutine.
    kiln::Routine Throwing() {
        co_await kiln::NextFrame{};
        throw std::runtime_error("routine failed");
    }
    // Takes a pointer so that the condition sees later changes; the flag must outlive the routine.
    kiln::Routine WaitsForFlag(const bool* flag) {
        co_await kiln::WaitUntil{[flag] { return *flag; }};
        log.push_back("flag");
    }
};

TEST(RoutineTest, FirstStepRunsInsideStartAndTimedWaitsUseGameTime) {
    kiln::test::World world;
    auto* r = world.CreateObject("R").AddComponent<Runner>();
    auto handle = r->StartRoutine(r->Timed(0.1f, "t"));
    EXPECT_EQ(r->log, (std::vector<std::string>{"t:begin"}));
    EXPECT_TRUE(handle.IsRunning());
    // Four frames make 0.08 s, short of the 0.1 s wait; two more make 0.12 s, past it. No check
    // falls on 0.1 s itself, where rounding could decide.
    world.Step(4, 0.02f);
    EXPECT_EQ(r->log.size(), 1u);
    world.Step(2, 0.02f);
    EXPECT_EQ(r->log.back(), "t:end");
    EXPECT_FALSE(handle.IsRunning());
}

TEST(RoutineTest, AtTimeScaleZeroTimedWaitsStopAndRealTimeWaitsGoOn) {
    kiln::test::World world;
    auto* r = world.CreateObject("R").AddComponent<Runner>();
    world.SetTimeScale(0.0f);
    r->StartRoutine(r->Timed(0.1f, "game"));
    r->StartRoutine(r->RealTimed(0.1f));
    // Ten frames are 0.2 s of real time but no game time, so only the real-time wait of 0.1 s
    // ends. At scale 1 the next ten add 0.2 s of game time and end the other.
    world.Step(10, 0.02f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"game:begin", "real:end"}));
    world.SetTimeScale(1.0f);
    world.Step(10, 0.02f);
    EXPECT_EQ(r->log.back(), "game:end");
}

TEST(RoutineTest, AwaitingAnotherRoutineRunsItToTheEnd) {
    kiln::test::World world;
    auto* r = world.CreateObject("R").AddComponent<Runner>();
    r->StartRoutine(r->Parent());
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent:begin", "child:begin"}));
    world.Step(1);
    // The parent goes on in the same frame in which the child ends; awaiting a routine costs no
    // extra frame.
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent:begin", "child:begin", "child:end", "parent:end"}));
}

TEST(RoutineTest, RoutinesStopWithTheirObjectButNotWhenOnlyDisabled) {
    struct Case {
        const char* name;
        int action;   // 0 disable behaviour, 1 deactivate object, 2 destroy object
        bool keepsRunning;
    };
    const Case cases[] = {{"disabled behaviour", 0, true}, {"deactivated object", 1, false}, {"destroyed object", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        auto& go = world.CreateObject("R");
        auto* r = go.AddComponent<Runner>();
        auto handle = r->StartRoutine(r->Forever());
        world.Step(1);
        if (c.action == 0) r->SetEnabled(false);
        if (c.action == 1) go.SetActive(false);
        if (c.action == 2) kiln::DestroyImmediate(&go);
        world.Step(2);
        // After the destroy case r points to a component that is gone, so the result is read
        // through the handle, which can still be asked.
        EXPECT_EQ(handle.IsRunning(), c.keepsRunning);
    }
}

TEST(RoutineTest, StartOnAnInactiveObjectIsRefused) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    auto& go = world.CreateObject("R");
    auto* r = go.AddComponent<Runner>();
    go.SetActive(false);
    auto handle = r->StartRoutine(r->Forever());
    // A refused start still returns a handle, one that reports it is not running, and logs a
    // single error.
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(log.Count(kiln::LogType::Error, "inactive"), 1);
}

TEST(RoutineTest, StopByHandleAndExceptionsEndOnlyThatRoutine) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    auto* r = world.CreateObject("R").AddComponent<Runner>();
    auto ticking = r->StartRoutine(r->Forever());
    auto failing = r->StartRoutine(r->Throwing());
    // The first frame resumes both routines and one throws; the second shows that the exception is
    // logged once and the other keeps ticking.
    world.Step(2);
    EXPECT_FALSE(failing.IsRunning());
    EXPECT_EQ(log.Count(kiln::LogType::Exception, "routine failed"), 1);
    EXPECT_TRUE(ticking.IsRunning());
    r->StopRoutine(ticking);
    // Taken after the stop, so a single further tick in the next two frames would change the size.
    const auto ticks = r->log.size();
    world.Step(2);
    EXPECT_FALSE(ticking.IsRunning());
    EXPECT_EQ(r->log.size(), ticks);
}

TEST(RoutineTest, WaitUntilChecksOncePerFrame) {
    kiln::test::World world;
    auto* r = world.CreateObject("R").AddComponent<Runner>();
    bool flag = false;
    r->StartRoutine(r->WaitsForFlag(&flag));
    world.Step(3);
    EXPECT_TRUE(r->log.empty());
    flag = true;
    world.Step(1);
    EXPECT_EQ(r->log, (std::vector<std::string>{"flag"}));
}

TEST(RoutineTest, InvokeAndInvokeRepeatingRunOnGameTime) {
    kiln::test::World world;
    auto* r = world.CreateObject("R").AddComponent<Runner>();
    int once = 0, repeated = 0;
    r->Invoke("once", [&] { ++once; }, 0.1f);
    r->InvokeRepeating("rep", [&] { ++repeated; }, 0.0f, 0.1f);
    world.Step(1, 0.02f);
    EXPECT_EQ(repeated, 1);   // the first call comes at once
    // Repeated calls fall at 0, 0.1, 0.2 and 0.3 s, which makes four by 0.32 s; the single call
    // came at 0.1 s.
    world.Step(15, 0.02f);     // 0.32 s in all
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 4);
    r->CancelInvoke("rep");
    EXPECT_FALSE(r->IsInvoking("rep"));
    // Runs on to 0.52 s, past the calls that would have come at 0.4 and 0.5 s, so an unchanged
    // count proves the cancel.
    world.Step(10, 0.02f);
    EXPECT_EQ(repeated, 4);
}

}  // namespace
