/*
 * Checks a set of small engine helpers, from vector and colour arithmetic to list edits, a build
 * list lookup and a routine that plays an animation on real time. The plain helpers are called
 * directly, while two fixtures prepare engine state for the rest. One writes a settings file and
 * loads it before names are looked up. The other builds an object whose x position shows how far
 * its clip has played, then steps the world frame by frame and counts completion callbacks.
 */
#include "foundation/extensions/ProjectExtensions.h"

#include "foundation/collections/ArgumentOutOfRange.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include "tests/support/TempDirectory.h"

namespace PE = ProjectExtensions;

namespace {

// The values have gaps on purpose of the random test: a draw that picked a number between 0 and 9
// instead of a listed member could return 2, and the map there would grow past four keys.
enum class eProbeHat : int { None = 0, Cap = 1, Crown = 5, Bucket = 9 };
// Initialising this constant performs the registration, so the member list is in place before a
// test body runs.
const bool kProbeHatRegistered = kiln::RegisterEnum<eProbeHat>(
    "ProjectExtensionsTest.eProbeHat", {{"None", 0}, {"Cap", 1}, {"Crown", 5}, {"Bucket", 9}});

TEST(ProjectExtensionsTest, GroundPlaneConversions) {
    const kiln::Vector3 ground = PE::XYtoXZ(kiln::Vector2(2, 3));
    EXPECT_EQ(ground.x, 2.0f);
    EXPECT_EQ(ground.y, 0.0f);
    EXPECT_EQ(ground.z, 3.0f);
    const kiln::Vector2 flat = PE::XZtoXY(kiln::Vector3(4, 5, 6));
    EXPECT_EQ(flat.x, 4.0f);
    EXPECT_EQ(flat.y, 6.0f);
    EXPECT_EQ(PE::SetY(kiln::Vector3(1, 2, 3), 9).y, 9.0f);
}

TEST(ProjectExtensionsTest, BrightenClampsItsAmount) {
    const kiln::Color base(0.2f, 0.4f, 0.0f, 0.5f);
    struct Case {
        float amount;
        kiln::Color expected;
    };
    // Each channel moves towards 1 by the given share of what is left: red 0.2 + 0.25 * 0.8 = 0.4,
    // green 0.4 + 0.25 * 0.6 = 0.55. Amounts below 0 act as 0 and above 1 as 1, and alpha stays at
    // 0.5.
    const Case cases[] = {
        {0.0f, base},
        {-1.0f, base},
        {0.25f, {0.4f, 0.55f, 0.25f, 0.5f}},
        {1.0f, {1.0f, 1.0f, 1.0f, 0.5f}},
        {2.0f, {1.0f, 1.0f, 1.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const kiln::Color result = PE::Brighten(base, c.amount);
        EXPECT_NEAR(result.r, c.expected.r, 1e-6f);
        EXPECT_NEAR(result.g, c.expected.g, 1e-6f);
        EXPECT_NEAR(result.b, c.expected.b, 1e-6f);
        EXPECT_EQ(result.a, 0.5f);
    }
}

TEST(ProjectExtensionsTest, GetRandomDrawsEveryMemberOfTheEnumeration) {
    kiln::test::World world(17);
    std::map<eProbeHat, int> seen;
    // With four equally likely members, 4000 draws give about 1000 apiece with a standard
    // deviation near 27, so the tolerance of 150 leaves ample room for chance yet still catches a
    // skewed draw.
    for (int i = 0; i < 4000; ++i) ++seen[PE::GetRandom<eProbeHat>()];
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& [hat, count] : seen) EXPECT_NEAR(count, 1000, 150) << static_cast<int>(hat);
}

TEST(ProjectExtensionsTest, SetLengthKeepsPrefixAndPadsWithDefaults) {
    const std::vector<int> source{1, 2, 3};
    EXPECT_EQ(PE::SetLength(source, 3), source);
    EXPECT_TRUE(PE::SetLength(source, 0).empty());
    EXPECT_EQ(PE::SetLength(source, 5), (std::vector<int>{1, 2, 3, 0, 0}));
    EXPECT_EQ(PE::SetLength(source, 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(source.size(), 3u);
    // A negative length is an error and is not treated as 0, which would give an empty list.
    EXPECT_THROW(PE::SetLength(source, -1), PelkoEngine::ArgumentOutOfRange);
}

TEST(ProjectExtensionsTest, AddExclusiveSkipsPresentItems) {
    std::vector<std::string> list{"a"};
    PE::AddExclusive(list, "a");
    PE::AddExclusive(list, "b");
    PE::AddExclusive(list, "b");
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
}

class SceneBuildListTest : public testing::Test {
protected:
    void UseBuildList(const std::string& scenesJson) {
        const testing_support::TempDirectory dir("project-settings");
        const std::filesystem::path file = dir / "ProjectSettings.json";
        // The stream is a temporary that is closed at the end of this statement, so the text is on
        // disk before the load below opens the file.
        std::ofstream(file) << "{\"scenes\": " << scenesJson << "}";
        kiln::ProjectSettings::LoadFromFile(file.string());
    }
    kiln::test::World world;
};

TEST_F(SceneBuildListTest, NameMustBeTheWholeFileName) {
    UseBuildList(R"(["FrontEnd", "Stages/Stage1"])");
    EXPECT_TRUE(PE::IsSceneInBuild("FrontEnd"));
    EXPECT_FALSE(PE::IsSceneInBuild("Front"));   // not followed directly by the extension
    EXPECT_FALSE(PE::IsSceneInBuild("End"));     // not directly after a folder separator
    EXPECT_TRUE(PE::IsSceneInBuild("Stage1"));
    EXPECT_FALSE(PE::IsSceneInBuild("Stage"));

    // Loading again replaces the earlier list: "Front" was refused above and is found now, because
    // it follows a folder separator directly.
    UseBuildList(R"(["Stages/Front"])");
    EXPECT_TRUE(PE::IsSceneInBuild("Front"));
}

TEST_F(SceneBuildListTest, PatternCharactersInTheNameAreLiteral) {
    // The raw string needs its own delimiter, since the )" inside "Odd(1)" would end a plain R"(
    // literal.
    UseBuildList(R"j(["Front", "A+B", "Odd(1)"])j");
    EXPECT_FALSE(PE::IsSceneInBuild("Fr.nt"));   // '.' is not a wildcard
    EXPECT_FALSE(PE::IsSceneInBuild(".*"));
    EXPECT_TRUE(PE::IsSceneInBuild("A+B"));
    EXPECT_TRUE(PE::IsSceneInBuild("Odd(1)"));
    EXPECT_FALSE(PE::IsSceneInBuild("Odd("));    // no pattern error either
    EXPECT_FALSE(PE::IsSceneInBuild(""));
}

class PlayUnscaledTimeTest : public testing::Test {
protected:
    // Builds an object whose local x runs from 0 to 10 over the clip, so x is ten times the
    // progress. Automatic play is switched off to leave the movement to the routine under test. It
    // also sets _object, which Start and X dereference, so it has to be called before them.
    kiln::Animation& MakePlayer(float length, kiln::WrapMode wrap) {
        kiln::GameObject& object = world.CreateObject("Panel");
        _object = &object;
        kiln::AnimationClip* clip = kiln::AnimationClip::Create("Intro");
        clip->SetLength(length);
        clip->SetWrapMode(wrap);
        // A clip of length 0 gets no curve, because both of its keys would fall on time 0.
        if (length > 0.0f) clip->SetCurve("", "localPosition.x", kiln::AnimationCurve::Linear(0, 0, length, 10));
        auto* animation = object.AddComponent<kiln::Animation>();
        animation->SetPlayAutomatically(false);
        animation->SetClip(clip);
        return *animation;
    }
    void Start(kiln::Animation& animation) {
        kiln::Routines::Start(PE::PlayUnscaledTime(kiln::Ref<kiln::Animation>(&animation), [this] { ++completions; }),
                              _object->GetInstanceID());
    }
    float X() const { return _object->transform().localPosition().x; }

    kiln::test::World world;
    int completions = 0;

private:
    kiln::GameObject* _object = nullptr;
};

TEST_F(PlayUnscaledTimeTest, RunsOnRealTimeWhileTheGameIsFrozenThenCompletesOnce) {
    kiln::Animation& animation = MakePlayer(1.0f, kiln::WrapMode::Once);
    world.SetTimeScale(0.0f);
    Start(animation);
    // The time scale is 0, so movement can come from real time alone: 0.25 of one second gives x =
    // 2.5, and two more steps give 7.5.
    world.Step(1, 0.25f);
    EXPECT_NEAR(X(), 2.5f, 1e-3f);
    world.Step(2, 0.25f);
    EXPECT_NEAR(X(), 7.5f, 1e-3f);
    world.Step(1, 0.25f);
    EXPECT_NEAR(X(), 10.0f, 1e-3f);
    // Reaching the last pose and completing are separate: the end is shown for this frame before
    // the callback runs in one of the following steps.
    EXPECT_EQ(completions, 0);
    world.Step(3, 0.25f);
    EXPECT_EQ(completions, 1);
    world.Step(5, 0.25f);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(X(), 10.0f, 1e-3f);
}

TEST_F(PlayUnscaledTimeTest, LoopingClipStartsOverAndNeverCompletes) {
    kiln::Animation& animation = MakePlayer(1.0f, kiln::WrapMode::Loop);
    world.SetTimeScale(0.0f);
    Start(animation);
    world.Step(4, 0.25f);   // progress reaches 1: starts over from 0
    world.Step(1, 0.25f);
    EXPECT_NEAR(X(), 2.5f, 1e-3f);
    world.Step(30, 0.25f);
    EXPECT_EQ(completions, 0);
}

TEST_F(PlayUnscaledTimeTest, EmptyClipStopsAtOnceAndCompletesAfterOneFrame) {
    kiln::Animation& animation = MakePlayer(0.0f, kiln::WrapMode::Once);
    Start(animation);
    EXPECT_EQ(completions, 0);
    world.Step(1, 0.25f);
    // The count is stored between the two steps to pin down the frame: still 0 after the first, 1
    // after the second.
    const int afterFirstFrame = completions;
    world.Step(1, 0.25f);
    EXPECT_EQ(afterFirstFrame, 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(PlayUnscaledTimeTest, MissingDefaultClipIsReportedAndCompletes) {
    kiln::test::LogCapture log;
    kiln::GameObject& object = world.CreateObject("Bare");
    auto* animation = object.AddComponent<kiln::Animation>();
    // Started without the fixture's Start, because MakePlayer did not run and _object is null. The
    // callback has already run when the start returns, without a world step, so a caller waiting
    // for completion is not left hanging.
    kiln::Routines::Start(PE::PlayUnscaledTime(kiln::Ref<kiln::Animation>(animation), [this] { ++completions; }),
                          object.GetInstanceID());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[ProjectExtensions] PlayUnscaledTime: no default clip on 'Bare'"), 1);
}

}  // namespace
