#include "engine/runtime/Engine.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A hook that changes the hooks of its own phase: the run in progress keeps
// the hooks it began with, the next frame's run sees the change.
TEST(PhaseHookTest, HooksChangedDuringARunTakeEffectWithTheNext) {
    kiln::test::World world;
    std::vector<std::string> ran;
    using kiln::Engine;
    struct Cleanup {
        ~Cleanup() {
            for (const char* name : {"test-a", "test-b", "test-c", "test-render"}) kiln::Engine::RemovePhaseHook(name);
        }
    } cleanup;   // the hooks capture locals: none may outlive the test
    Engine::AddPhaseHook(Engine::Phase::BeforeUpdate, "test-a", [&] {
        ran.push_back("a");
        Engine::RemovePhaseHook("test-b");
        Engine::AddPhaseHook(Engine::Phase::BeforeUpdate, "test-c", [&] { ran.push_back("c"); });
    });
    Engine::AddPhaseHook(Engine::Phase::BeforeUpdate, "test-b", [&] { ran.push_back("b"); });
    Engine::AddPhaseHook(Engine::Phase::Render, "test-render", [&] { ran.push_back("render"); });

    world.Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "render"}));
    ran.clear();
    world.Step();   // b is gone; c was added again by a, behind it
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "c", "render"}));
    ran.clear();

    Engine::RemovePhaseHook("test-a");
    Engine::RemovePhaseHook("test-render");
    world.Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"c"}));
}

}  // namespace
