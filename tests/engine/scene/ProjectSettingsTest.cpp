/*
 * Checks how project settings are read from JSON and what they drive: layer names and masks, which
 * layers collide, the scene list, tags and the fixed time step. Settings are static state, so the
 * tests write a file and then ask the static getters of ProjectSettings, LayerMask and Time. One
 * test reads a full file, one feeds faulty files and expects the defaults to stay, and the last
 * reads the project's own file.
 */
#include "engine/scene/ProjectSettings.h"

#include "engine/runtime/Application.h"
#include "engine/runtime/Time.h"
#include "engine/scene/LayerMask.h"
#include "engine/test/World.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <string>

namespace kiln::test {
namespace {

TEST(ProjectSettingsTest, ReadsLayersCollisionsScenesAndTheFixedStep) {
    TempContent content;
    World world;
    LogCapture log;
    // A layer's number is its position in the list, so Water is 4, UI 5, Player 8 and Ball 9, and
    // the empty strings hold the places between.
    content.WriteSettings({"Boot", "Race"}, R"("fixedDeltaTime": 0.01,
        "layers": ["Default", "", "", "", "Water", "UI", "", "", "Player", "Ball"],
        "collisionMatrix": {"ignore": [["Player", "Ball"], ["Water", "Water"]]},
        "tags": ["Untagged", "Finish"])");

    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
    EXPECT_EQ(LayerMask::NameToLayer("Ball"), 9);
    EXPECT_EQ(LayerMask::NameToLayer("TransparentFX"), -1);   // the file renamed layer 1 to nothing
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(8), "Player");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    // An unknown name adds no bit, so the mask is 16 + 32 = 48.
    EXPECT_EQ(LayerMask::GetMask("Water", "UI", "Nope"), (1 << 4) | (1 << 5));

    EXPECT_FALSE(ProjectSettings::LayersCollide(8, 9));
    // The file lists the pair once, as Player and Ball, yet it must hold in both directions.
    EXPECT_FALSE(ProjectSettings::LayersCollide(9, 8));
    EXPECT_FALSE(ProjectSettings::LayersCollide(4, 4));
    EXPECT_TRUE(ProjectSettings::LayersCollide(8, 8));
    EXPECT_TRUE(ProjectSettings::LayersCollide(0, 9));
    // Index 32 is out of range and collides with nothing, although no ignore entry mentions it.
    EXPECT_FALSE(ProjectSettings::LayersCollide(0, 32));
    EXPECT_EQ(ProjectSettings::CollisionMask(9) & (1u << 8), 0u);

    EXPECT_EQ(ProjectSettings::SceneCount(), 2);
    EXPECT_EQ(ProjectSettings::ScenePathByBuildIndex(1), "Scenes/Race.scene.json");
    // Two scenes take indices 0 and 1, so 2 is the first index past the end and gives an empty
    // path.
    EXPECT_EQ(ProjectSettings::ScenePathByBuildIndex(2), "");
    EXPECT_EQ(ProjectSettings::BuildIndexOf("Scenes/Race.scene.json"), 1);
    EXPECT_EQ(ProjectSettings::BuildIndexOf("Race"), 1);
    EXPECT_EQ(ProjectSettings::BuildIndexOf("Other"), -1);
    EXPECT_TRUE(ProjectSettings::IsTagDefined("Finish"));
    EXPECT_FALSE(ProjectSettings::IsTagDefined("Player"));
}

TEST(ProjectSettingsTest, BadSettingsLogOneErrorAndKeepTheDefaults) {
    struct Case {
        const char* what;
        std::string text;
        const char* error;
    };
    // That is 20000 nested arrays, far beyond the limit of 512 levels that the expected message
    // names.
    const std::string deep = std::string(20000, '[') + std::string(20000, ']');
    const Case cases[] = {
        {"malformed JSON", R"({"scenes": ["A")", "ProjectSettings.json: malformed JSON"},
        {"layers not strings", R"({"layers": [1, 2], "scenes": ["A"]})", "ProjectSettings.json: 'layers'"},
        {"ignore pair naming no layer", R"({"collisionMatrix": {"ignore": [["Water", "Lava"]]}, "scenes": ["A"]})",
         "'collisionMatrix.ignore': entry [\"Water\",\"Lava\"]"},
        {"fixed step of zero", R"({"fixedDeltaTime": 0, "scenes": ["A"]})", "'fixedDeltaTime'"},
        // Each of these would hang the first frame, stop physics or trip the clock's assertion.
        {"fixed step too small to end a frame", R"({"fixedDeltaTime": 1e-7, "scenes": ["A"]})", "'fixedDeltaTime'"},
        {"fixed step that is 0 as a float", R"({"fixedDeltaTime": 1e-50, "scenes": ["A"]})", "'fixedDeltaTime'"},
        {"fixed step that is infinite as a float", R"({"fixedDeltaTime": 1e39, "scenes": ["A"]})", "'fixedDeltaTime'"},
        {"fixed step longer than a second", R"({"fixedDeltaTime": 2, "scenes": ["A"]})", "'fixedDeltaTime'"},
        {"fixed step as text", R"({"fixedDeltaTime": "0.02", "scenes": ["A"]})", "'fixedDeltaTime'"},
        {"no scene list", R"({"fixedDeltaTime": 0.02})", "ProjectSettings.json: 'scenes': missing"},
        {"a scene outside the Scenes folder", R"({"scenes": ["A", "../../secret"]})", "ProjectSettings.json: 'scenes': the name '../../secret'"},
        {"nesting deeper than any reader takes", R"({"scenes": ["A"], "tags": )" + deep + "}",
         "ProjectSettings.json: malformed JSON (nesting deeper than 512 levels)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempContent content;
        World world;
        // Written as raw text, because the cases include files that are not valid JSON or lack the
        // scene list.
        content.Write("ProjectSettings.json", c.text);
        LogCapture log;
        ProjectSettings::Load();
        EXPECT_EQ(log.Count(LogType::Error, c.error), 1) << log.Dump();
        EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
        // A partly applied file would show up here: the case with the Water and Lava pair must not
        // leave Water ignoring anything.
        EXPECT_TRUE(ProjectSettings::LayersCollide(4, 4));
        EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
        log.ExpectErrors();
    }
}

TEST(ProjectSettingsTest, TheProjectsOwnSettingsFileReadsCleanly) {
    World world;
    LogCapture log;
    // This reads the real content directory, so changing the project's first scene or the name of
    // layer 5 means changing this test.
    ProjectSettings::LoadFromFile(std::string(kiln::Application::DefaultContentDirectory()) + "/ProjectSettings.json");
    ASSERT_GE(ProjectSettings::SceneCount(), 1);
    EXPECT_EQ(ProjectSettings::SceneNameByBuildIndex(0), "Boot");
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
    // Drops the project's values from the static settings so that they do not linger after this
    // test.
    ProjectSettings::Reset();
}

}  // namespace
}  // namespace kiln::test
