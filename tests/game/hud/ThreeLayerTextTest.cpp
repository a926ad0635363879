/*
 * Checks that one text reaches up to three stacked labels, whether it is set by a call or in the
 * template's data. MakeText builds the template with layers linked or not, and Shown reads each
 * label back by its child name, whichever of the two label types it has.
 */
#include "game/hud/ThreeLayerText.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/test/World.h"
#include "engine/ui/SdfText.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace {

// A three-label text as the screens write it, with a layer left out where
// the case asks.
kiln::GameObject* MakeText(bool withUnderlay, bool withOutline, const char* dataText) {
    // The data text goes into the JSON as it is, so it must hold no quotes, backslashes or line
    // breaks.
    std::string json = R"({"objects": [
        {"id": 1, "name": "Big", "components": [
            {"type": "RectTransform"},
            {"type": "ThreeLayerText", "fields": {"_text": ")" + std::string(dataText) + R"(",)";
    // Leaving a layer out drops only its reference; the child label still exists, and its text
    // shows whether anything wrote to it.
    if (withUnderlay) json += R"("_txtUnderlay": {"ref": 2, "component": "Text"},)";
    if (withOutline) json += R"("_txtOutline": {"ref": 3, "component": "SdfText"},)";
    json += R"("_txtNormal": {"ref": 4, "component": "Text"}}}]},
        {"id": 2, "name": "Underlay", "parent": 1, "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"id": 3, "name": "Outline", "parent": 1, "components": [{"type": "RectTransform"}, {"type": "SdfText"}]},
        {"id": 4, "name": "Normal", "parent": 1, "components": [{"type": "RectTransform"}, {"type": "Text"}]}
    ]})";
    kiln::Prefab* prefab = kiln::Prefab::CreateFromText(json, "test ThreeLayerText", "Big");
    if (!prefab) return nullptr;
    return kiln::Instantiate(*prefab);
}

std::string Shown(kiln::GameObject& root, const char* child) {
    kiln::Transform* t = root.transform().Find(child);
    // A missing child or label gives a marker instead of an empty string, so it can't pass for a
    // label that was left empty.
    if (!t) return "<missing>";
    if (auto* text = t->gameObject().GetComponent<kiln::Text>()) return text->text();
    if (auto* sdf = t->gameObject().GetComponent<kiln::SdfText>()) return sdf->text();
    return "<no label>";
}

TEST(ThreeLayerTextTest, WritesEverySetLayerAndSkipsMissingOnes) {
    struct Case {
        const char* name;
        bool underlay, outline;
    };
    const Case cases[] = {{"all three layers", true, true}, {"only the normal layer", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::GameObject* root = MakeText(c.underlay, c.outline, "");
        ASSERT_NE(root, nullptr);
        auto* text = root->GetComponent<ThreeLayerText>();
        text->SetText("GO!");
        EXPECT_EQ(text->_pText(), "GO!");
        EXPECT_EQ(Shown(*root, "Normal"), "GO!");
        EXPECT_EQ(Shown(*root, "Underlay"), c.underlay ? "GO!" : "");
        EXPECT_EQ(Shown(*root, "Outline"), c.outline ? "GO!" : "");
        // An empty text must be written like any other; skipping it would leave GO! on the label.
        text->_pText("");
        EXPECT_EQ(Shown(*root, "Normal"), "");
    }
}

TEST(ThreeLayerTextTest, ATextSetInDataShowsWithoutAWrite) {
    kiln::test::World world;
    kiln::GameObject* root = MakeText(true, true, "2nd Place!");
    ASSERT_NE(root, nullptr);
    // Neither SetText nor a world step comes before these checks, so the labels must be filled by
    // the time Instantiate returns.
    EXPECT_EQ(Shown(*root, "Underlay"), "2nd Place!");
    EXPECT_EQ(Shown(*root, "Outline"), "2nd Place!");
    EXPECT_EQ(Shown(*root, "Normal"), "2nd Place!");
}

}  // namespace
