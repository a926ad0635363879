/*
 * Exercises the two kinds of listener an event can hold: callbacks added in code, and persistent
 * calls that name a target and a method and arrive as messages. The first tests change the
 * listener list or throw in the middle of an Invoke and check who still runs. The later ones load
 * persistent calls from prefab text, fire them through a real click and a text edit, and write
 * them back. A small component records each message it hears, so both order and arguments can be
 * compared.
 */
#include "engine/ui/UIEvent.h"

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Messages.h"
#include "engine/core/Registration.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/test/World.h"

#include "tests/engine/ui/UiScene.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kiln::test {

// Answers "Play" and "Say" by name, as a screen bound from a scene file would.
class UiMessageTarget final : public Behaviour {
    KILN_COMPONENT(test::UiMessageTarget, Behaviour);

public:
    std::vector<std::string> heard;

protected:
    // The handlers must be registered before an event fires, since a persistent call finds its
    // method by these names. Play ignores its argument, and Say records the string it was given.
    void Awake() override {
        Messages::Register(*this, "Play", [this](const MessageArg&) { heard.push_back("Play"); });
        Messages::Register(*this, "Say", [this](const MessageArg& arg) { heard.push_back("Say:" + arg.stringParameter); });
    }
};

namespace {

TEST(UiEventTest, ListenersChangedDuringInvokeAreSafe) {
    World world;
    UIEvent<int> event;
    std::vector<std::string> calls;
    // Declared ahead of the first listener, which captures it by reference; the real id is known
    // only once the second listener has been added.
    UIEvent<int>::ListenerId second = 0;
    event.AddListener([&](int v) {
        calls.push_back("first" + std::to_string(v));
        event.RemoveListener(second);                                    // not called later in this Invoke
        event.AddListener([&](int w) { calls.push_back("late" + std::to_string(w)); });   // from the next one
    });
    second = event.AddListener([&](int v) { calls.push_back("second" + std::to_string(v)); });
    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1"}));
    calls.clear();
    event.Invoke(2);
    // On this round the first listener removes an id that is already gone, which must be harmless,
    // and adds another late listener that waits for the next Invoke.
    EXPECT_EQ(calls, (std::vector<std::string>{"first2", "late2"}));
    // The first listener plus one late listener from each of the two Invokes.
    EXPECT_EQ(event.listenerCount(), 3);
    event.RemoveAllListeners();
    event.Invoke(3);
    // Still the two entries from the second Invoke, so nothing ran after the clear.
    EXPECT_EQ(calls.size(), 2u);
}

TEST(UiEventTest, AThrowingListenerIsLoggedAndTheRestRun) {
    World world;
    UIEvent<> event;
    int after = 0;
    // Added first, so the counter below can rise only if the exception is caught around this one
    // listener and not around the whole Invoke.
    event.AddListener([] { throw std::runtime_error("listener broke"); });
    event.AddListener([&after] { ++after; });
    LogCapture log;
    event.Invoke();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(log.Count(LogType::Exception, "listener broke"), 1);
}

TEST(UiEventTest, PersistentCallsFromATemplateReachTheirTargetByMessage) {
    UiWorld world;
    Canvas& canvas = MakeCanvas(world);
    MakeEventSystem(world);
    // A button whose onClick calls Play with no argument and Say with one,
    // and a field whose onEndEdit passes its own text.
    const char* json = R"({"objects": [
        {"id": 1, "name": "Menu", "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": [200, 100]}},
            {"type": "UiMessageTarget"},
            {"type": "Image"},
            {"type": "Button", "fields": {"onClick": {"persistentCalls": [
                {"target": {"ref": 1, "component": "UiMessageTarget"}, "method": "Play", "argument": ""},
                {"target": {"ref": 1}, "method": "Say", "argument": "hello"}]}}},
            {"type": "InputField", "fields": {"onEndEdit": [{"target": {"ref": 1}, "method": "Say"}]}}
        ]}
    ]})";
    LogCapture log;
    Prefab* prefab = Prefab::CreateFromText(json, "test", "Menu");
    ASSERT_NE(prefab, nullptr);
    // Parented to the canvas so that the button is drawn and hit there; at 200 x 100 around the
    // centre it covers the point clicked below.
    GameObject* menu = Instantiate(*prefab, &canvas.transform());
    ASSERT_NE(menu, nullptr);
    Button& button = *menu->GetComponent<Button>();
    EXPECT_EQ(button.onClick().GetPersistentEventCount(), 2);
    EXPECT_EQ(button.onClick().GetPersistentMethodName(1), "Say");

    ClickAt(world, ScreenOf({0, 0}));
    UiMessageTarget& target = *menu->GetComponent<UiMessageTarget>();
    // The calls run in the order listed. The first target names a component and the second only
    // the object, yet both reach the same receiver.
    EXPECT_EQ(target.heard, (std::vector<std::string>{"Play", "Say:hello"}));

    InputField& field = *menu->GetComponent<InputField>();
    field.ActivateInputField();
    field.SetText("Zed");
    // Ending the edit is what fires onEndEdit. Its call was given as a bare array with no
    // argument, so the field's current text is passed instead.
    field.DeactivateInputField();
    EXPECT_EQ(target.heard.back(), "Say:Zed");

    // Written back out as it was read.
    const Json written = Reflection::GetField(button, "onClick");
    // Fatal, because the lookups below index into this key.
    ASSERT_TRUE(written.contains("persistentCalls"));
    EXPECT_EQ(written["persistentCalls"].size(), 2u);
    EXPECT_EQ(written["persistentCalls"][1]["argument"], "hello");
}

TEST(UiEventTest, PersistentCallWithoutATargetLogsAnErrorAndTheOthersRun) {
    World world;
    GameObject& object = world.CreateObject("Target");
    UiMessageTarget& target = *object.AddComponent<UiMessageTarget>();
    UIEvent<> event;
    {
        GameObject& gone = world.CreateObject("Gone");
        // Registered while the object is alive and destroyed right after, which leaves the event
        // holding a call whose target is gone.
        event.AddPersistentCall({&gone, "Play", ""});
        DestroyImmediate(&gone);
    }
    // Placed after the broken call to show that the error does not stop the ones behind it.
    event.AddPersistentCall({&target, "Play", ""});
    LogCapture log;
    event.Invoke();
    EXPECT_EQ(log.Count(LogType::Error, "'Play' has no target"), 1);
    EXPECT_EQ(target.heard, (std::vector<std::string>{"Play"}));
}

}  // namespace
}  // namespace kiln::test
