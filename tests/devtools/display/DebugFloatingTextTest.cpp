/*
 * Draws debug labels into a test world and inspects the label objects that result: their text, how
 * long they stay, and where they sit and face with and without a camera. The fixture switches the
 * engine to a content folder with the label template before the world is built. One test leaves
 * the fixture out to see what a draw does when there is no template.
 */
#include "devtools/display/DebugFloatingText.h"

#include "devtools/display/DebugFloatingTextPool.h"

#include "engine/core/FindObjectsOfTypeAll.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Quaternion.h"
#include "engine/runtime/Application.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/test/World.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using kiln::Vector3;

// Points the engine at tests/devtools/data, which holds the label template.
class LabelContent {
public:
    // The old path is stored by the initializer, before the body replaces it. The settings are
    // reset after each switch of folder, here and in the destructor, so that none carry over from
    // the other one.
    LabelContent() : _previous(kiln::Application::dataPath()) {
        kiln::Application::SetContentDirectory((std::filesystem::path(HATDASH_TESTS_DIR) / "devtools" / "data").string());
        kiln::ProjectSettings::Reset();
    }
    ~LabelContent() {
        kiln::Application::SetContentDirectory(_previous);
        kiln::ProjectSettings::Reset();
    }
    // A copy would restore the old folder when it was destroyed, while the first object was still
    // in use.
    LabelContent(const LabelContent&) = delete;
    LabelContent& operator=(const LabelContent&) = delete;

private:
    std::string _previous;
};

// The search also returns hidden labels, and those that are not in the scene named here, so both
// are filtered out.
std::vector<DebugFloatingText*> ShownLabels() {
    std::vector<DebugFloatingText*> shown;
    for (DebugFloatingText* label : kiln::FindObjectsOfTypeAll<DebugFloatingText>())
        if (label->gameObject().activeInHierarchy() && label->gameObject().scene().name() == "DontDestroyOnLoad") shown.push_back(label);
    return shown;
}

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class DebugFloatingTextTest : public ::testing::Test {
protected:
    // The order of these members matters: the folder is set before the world is built, and
    // restored only after the world is destroyed.
    LabelContent content;
    kiln::test::World world;
};

TEST_F(DebugFloatingTextTest, LabelsLastForTheFrameTheyAreDrawnIn) {
    DebugFloatingText::Draw(Vector3(1.0f, 2.0f, 3.0f), Vector3(), "one", kiln::Color::red(), nullptr);
    DebugFloatingText::Draw(Vector3(), Vector3(), "two", kiln::Color::white(), nullptr);
    std::vector<DebugFloatingText*> shown = ShownLabels();
    ASSERT_EQ(shown.size(), 2u);
    std::vector<std::string> texts;
    for (DebugFloatingText* label : shown) texts.push_back(label->GetComponent<kiln::Text>()->text());
    // Sorted because the order in which the search returns labels is no part of the test.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "two"}));
    world.Step();
    EXPECT_TRUE(ShownLabels().empty());
}

TEST_F(DebugFloatingTextTest, WithoutACameraTheLabelSitsAtThePointAndKeepsItsRotation) {
    DebugFloatingText::Draw(Vector3(), Vector3(), "warm-up", kiln::Color::white(), nullptr);   // fills the pool
    world.Step();
    const kiln::Quaternion turned = kiln::Quaternion::Euler(0.0f, 45.0f, 0.0f);
    // Turns the hidden labels too, so whichever one the next draw reuses starts with this
    // rotation. Finding it unchanged afterwards shows that a draw without a camera leaves rotation
    // alone.
    for (DebugFloatingText* label : kiln::FindObjectsOfTypeAll<DebugFloatingText>()) label->transform().SetRotation(turned);
    // The large offset would show in the position if it were applied; without a camera it is
    // ignored.
    DebugFloatingText::Draw(Vector3(4.0f, 5.0f, 6.0f), Vector3(9.0f, 9.0f, 9.0f), "plain", kiln::Color::white(), nullptr);
    ASSERT_EQ(ShownLabels().size(), 1u);
    const DebugFloatingText& label = *ShownLabels()[0];
    ExpectNear(label.transform().position(), Vector3(4.0f, 5.0f, 6.0f));
    EXPECT_NEAR(kiln::Quaternion::Angle(label.transform().rotation(), turned), 0.0f, 1e-3f);
}

TEST_F(DebugFloatingTextTest, WithACameraTheOffsetTurnsWithItAndTheLabelFacesIt) {
    kiln::Transform& camera = world.CreateObject("Camera").transform();
    camera.SetPosition(Vector3(100.0f, 0.0f, 0.0f));   // the camera's position does not move the label
    camera.SetRotation(kiln::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    // The scale stretches the offset as well: one unit forward becomes two, so the label lands two
    // units from its point along the camera's forward axis.
    camera.SetLocalScale(Vector3(2.0f, 2.0f, 2.0f));
    DebugFloatingText::Draw(Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f), "faced", kiln::Color::white(), &camera);
    DebugFloatingText* label = ShownLabels().at(0);
    ExpectNear(label->transform().position(), Vector3(1.0f, 0.0f, 0.0f) + camera.forward() * 2.0f);
    ExpectNear(label->transform().forward(), camera.forward());
    // Forward alone would leave the roll around that axis open, so up is compared as well.
    ExpectNear(label->transform().up(), camera.up());
}

TEST(DebugFloatingTextNoTemplateTest, WithoutTheTemplateDrawDoesNothing) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    DebugFloatingText::Draw(Vector3(), Vector3(), "lost", kiln::Color::white(), nullptr);
    log.Count(kiln::LogType::Error, "Not initialized");
    EXPECT_TRUE(ShownLabels().empty());
}

}  // namespace
