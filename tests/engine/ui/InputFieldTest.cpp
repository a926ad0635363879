#include "engine/ui/InputField.h"

#include "engine/ui/Text.h"

#include "engine/input/ScriptedInputSource.h"
#include "engine/test/World.h"

#include "tests/engine/ui/UiScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

// A name field at the screen's centre with a text child and a placeholder.
struct UiInputFieldTest : ::testing::Test {
    // First, so they outlive the world: a field still focused at teardown
    // ends its edit when its object goes.
    std::vector<std::string> changes;
    std::vector<std::string> ends;
    UiWorld world;
    Canvas& canvas = MakeCanvas(world);
    EventSystem& events = MakeEventSystem(world);
    Image& box = MakeImage(canvas.transform(), "NameField", {0, 0}, {300, 40});
    InputField& field = *box.gameObject().AddComponent<InputField>();
    Text& shown = *MakeRect(box.transform(), "Text", {0, 0}, {280, 30}).gameObject().AddComponent<Text>();
    Text& hint = *MakeRect(box.transform(), "Placeholder", {0, 0}, {280, 30}).gameObject().AddComponent<Text>();

    UiInputFieldTest() {
        hint.SetText("Your name");
        hint.SetRaycastTarget(false);
        shown.SetRaycastTarget(false);
        field.SetTextComponent(&shown);
        field.SetPlaceholder(&hint);
        field.onValueChanged().AddListener([this](std::string t) { changes.push_back(std::move(t)); });
        field.onEndEdit().AddListener([this](std::string t) { ends.push_back(std::move(t)); });
    }

    void Type(const std::string& text) {
        world.input().TypeText(text);
        world.Step();
    }
};

TEST_F(UiInputFieldTest, ClickFocusesThenTypingBackspaceAndReturnEdit) {
    Type("ignored");   // not focused yet
    EXPECT_EQ(field.text(), "");
    ClickAt(world, ScreenOf({0, 0}));
    EXPECT_TRUE(field.isFocused());
    EXPECT_EQ(events.currentSelectedGameObject(), &box.gameObject());

    Type("Bo");
    Type("b\b\bé");   // backspace takes whole code points
    EXPECT_EQ(field.text(), "Bé");
    EXPECT_EQ(changes, (std::vector<std::string>{"B", "Bo", "Bob", "Bo", "B", "Bé"}));
    EXPECT_EQ(shown.text(), "Bé");
    EXPECT_FALSE(hint.enabled());
    EXPECT_TRUE(ends.empty());

    Type("x\ny");   // return ends the edit; what follows it is not typed
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(field.text(), "Béx");
    EXPECT_EQ(ends, (std::vector<std::string>{"Béx"}));
    Type("z");
    EXPECT_EQ(field.text(), "Béx");
}

TEST_F(UiInputFieldTest, CharacterLimitCountsCodePoints) {
    field.SetCharacterLimit(4);
    field.ActivateInputField();
    Type("añb");
    Type("cdef");
    EXPECT_EQ(field.text(), "añbc");
    field.SetText("too long for it");
    EXPECT_EQ(field.text(), "too ");
    field.SetCharacterLimit(2);   // lowering the limit cuts the text at once
    EXPECT_EQ(field.text(), "to");
    EXPECT_EQ(changes.back(), "to");
}

TEST_F(UiInputFieldTest, ClickingElsewhereEndsTheEditAndPlaceholderShowsWhenEmpty) {
    ClickAt(world, ScreenOf({0, 0}));
    Type("Ann");
    ClickAt(world, ScreenOf({0, 200}));   // on nothing: deselects
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Ann"}));

    field.SetTextWithoutNotify("");
    EXPECT_EQ(changes.size(), 3u);   // only the typed ones
    EXPECT_TRUE(hint.enabled());
    field.DeactivateInputField();   // not focused: no second end
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(UiInputFieldTest, NotInteractableFieldTakesNoFocusOrText) {
    field.SetInteractable(false);
    ClickAt(world, ScreenOf({0, 0}));
    EXPECT_FALSE(field.isFocused());
    Type("abc");
    EXPECT_EQ(field.text(), "");
    EXPECT_TRUE(changes.empty());
}

}  // namespace
}  // namespace kiln::test
