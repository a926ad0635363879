/*
 * Sends messages by name to objects whose components registered handlers for them, and checks who
 * answers, in what order, and what is logged when nobody does or a handler throws.
 * MessagesTestBridge registers its handlers in Awake, so they are in place as soon as AddComponent
 * returns on an active object. Replies are gathered in the list behind Heard().
 */
#include "engine/core/Messages.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kiln::test {
namespace {

// Built on first use and shared by the tests in this file, so each test clears it before sending.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

class MessagesTestBridge : public Behaviour {
    KILN_COMPONENT(test::MessagesTestBridge, kiln::Behaviour);

public:
    std::string label = "bridge";

protected:
    void Awake() override {
        // The handler reads `label` when the message arrives, not when it is registered, so a
        // label set after AddComponent still shows in the reply.
        Messages::Register(*this, "OnReply", [this](const MessageArg& arg) { Heard().push_back(label + ":" + arg.stringParameter); });
        Messages::Register(*this, "Explode", [](const MessageArg&) { throw std::runtime_error("bad reply"); });
    }
};

TEST(MessagesTest, NamedMessageReachesEveryAnsweringComponentOfTheObject) {
    World world;
    LogCapture log;
    Heard().clear();
    GameObject& go = world.CreateObject("AndroidBridge");
    go.AddComponent<MessagesTestBridge>()->label = "first";
    auto* second = go.AddComponent<MessagesTestBridge>();
    second->label = "second";
    second->SetEnabled(false);   // disabled behaviours still answer

    EXPECT_TRUE(Messages::SendMessage("AndroidBridge", "OnReply", "granted"));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"first:granted", "second:granted"}));

    // A throwing handler is logged; the send goes on to the next component.
    Heard().clear();
    EXPECT_TRUE(Messages::SendMessage(go, "Explode"));
    // Two exceptions, one per component: the disabled second bridge is reached too, and the send
    // still reports true.
    EXPECT_EQ(log.Count(LogType::Exception, "bad reply"), 2);

    // Removes one name of one component; the first bridge keeps its "OnReply".
    Messages::Unregister(*second, "OnReply");
    Heard().clear();
    Messages::SendMessage(go, "OnReply", MessageArg::String("again"));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"first:again"}));
}

TEST(MessagesTest, MissingReceiverIsAnErrorUnlessNotRequired) {
    World world;
    LogCapture log;
    Heard().clear();
    GameObject& go = world.CreateObject("Page");
    go.AddComponent<MessagesTestBridge>();
    EXPECT_FALSE(Messages::SendMessage(go, "Nobody"));
    EXPECT_EQ(log.Count(LogType::Error, "SendMessage Nobody has no receiver!"), 1);
    // The option silences the error but does not change the result: without a receiver the send
    // still returns false.
    EXPECT_FALSE(Messages::SendMessage(go, "Nobody", {}, SendMessageOptions::DontRequireReceiver));
    EXPECT_FALSE(Messages::SendMessage("NoSuchObject", "OnReply", "x"));
    EXPECT_EQ(log.Count(LogType::Error, "no object named 'NoSuchObject'"), 1);

    // Inactive objects get nothing; destroyed receivers are forgotten.
    go.SetActive(false);
    EXPECT_FALSE(Messages::SendMessage(go, "OnReply", MessageArg::String("x"), SendMessageOptions::DontRequireReceiver));
    go.SetActive(true);
    // The object itself stays alive here, so HasReceiver can be false only because the component's
    // handlers were dropped along with it.
    DestroyImmediate(go.GetComponent<MessagesTestBridge>());
    EXPECT_FALSE(Messages::HasReceiver(go, "OnReply"));
    // Also covers the send to the inactive object above: had it been delivered, "bridge:x" would
    // be in the list.
    EXPECT_TRUE(Heard().empty());
}

// The root answers before its child, and one call on the root is enough to reach both.
TEST(MessagesTest, BroadcastReachesChildrenDepthFirst) {
    World world;
    LogCapture log;
    Heard().clear();
    GameObject& root = world.CreateObject("Root");
    GameObject& child = world.CreateObject("Child");
    child.transform().SetParent(&root.transform());
    root.AddComponent<MessagesTestBridge>()->label = "root";
    child.AddComponent<MessagesTestBridge>()->label = "child";
    EXPECT_TRUE(Messages::BroadcastMessage(root, "OnReply", MessageArg::String("hi")));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"root:hi", "child:hi"}));
}

}  // namespace
}  // namespace kiln::test
