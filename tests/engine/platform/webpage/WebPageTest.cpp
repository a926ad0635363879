/*
 * Tests the bridge between the game and a web page, with C++ functions installed in place of the
 * page's own. A call runs the installed function at once and is noted in a log, but a message the
 * page sends back is queued and reaches the named object on a later frame. The receiving object is
 * looked up at that later moment, so it can be gone by then.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Transform.h"
#include "engine/platform/webpage/WebPage.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiln::Json;
using kiln::LogType;
using kiln::platform::WebPage;

// Records the texts the page sends to its "Answer" method.
class PageListener final : public kiln::Behaviour {
    KILN_COMPONENT(PageListener, kiln::Behaviour);

public:
    std::vector<std::string> received;

protected:
    void Awake() override {
        // Registered in Awake, so the listener can receive messages as soon as it has been added
        // to an active object.
        kiln::Messages::Register(*this, "Answer", [this](const kiln::MessageArg& arg) { received.push_back(arg.stringParameter); });
    }
};

TEST(WebPageTest, PageAnswersReachTheNamedObjectOnALaterFrameInOrder) {
    kiln::test::World world;
    kiln::GameObject& root = world.CreateObject("Root");
    kiln::GameObject& child = world.CreateObject("Bridge");
    child.transform().SetParent(&root.transform(), false);
    PageListener* listener = child.AddComponent<PageListener>();

    // The page echoes its second argument back to the object and method it was given.
    WebPage::InstallFunction("Echo", [](const std::vector<Json>& args) {
        // Argument 2 is the receiver's path and argument 1 the text. dump() writes the text as
        // JSON, so it arrives with its outer quotes and escaped inner ones, unlike the plain
        // "second".
        WebPage::SendMessageToGame(args[2].get<std::string>(), "Answer", args[1].dump());
        WebPage::SendMessageToGame(args[2].get<std::string>(), "Answer", "second");
    });
    WebPage::Call("Echo", {Json(7), Json("hi \"there\""), Json("/Root/Bridge")});
    EXPECT_TRUE(listener->received.empty());  // never inside the call
    world.Step();
    EXPECT_EQ(listener->received, (std::vector<std::string>{R"("hi \"there\"")", "second"}));
    // Arguments are logged as JSON too, separated by commas without spaces, and the number 7 stays
    // unquoted.
    EXPECT_EQ(WebPage::callLog(), (std::vector<std::string>{R"(Echo(7,"hi \"there\"","/Root/Bridge"))"}));
}

TEST(WebPageTest, MissingFunctionsAndStructuredArgumentsAreReported) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    WebPage::Call("MissingFunction", {Json(nullptr)});
    EXPECT_EQ(log.Count(LogType::Warning, "[WebPage] No page function 'MissingFunction'"), 1);
    // The call is logged even though no function of that name exists.
    EXPECT_EQ(WebPage::callLog(), (std::vector<std::string>{"MissingFunction(null)"}));

    int runs = 0;
    WebPage::InstallFunction("Count", [&](const std::vector<Json>&) { ++runs; });
    // An object is not accepted as a page argument: the function is skipped altogether and the
    // call ends in an error.
    WebPage::Call("Count", {Json::object({{"a", 1}})});
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(log.Count(LogType::Error, "[WebPage] Count: page arguments must be"), 1);
    // Installing a null function removes the name again.
    WebPage::InstallFunction("Count", nullptr);
    EXPECT_FALSE(WebPage::HasFunction("Count"));
}

TEST(WebPageTest, AnAnswerForAnObjectThatIsGoneIsAnError) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::GameObject& bridge = world.CreateObject("Bridge");
    bridge.AddComponent<PageListener>();
    // The object still exists when the message is sent. It is destroyed before the step that
    // delivers the message, and that is where the error must appear.
    WebPage::SendMessageToGame("Bridge", "Answer", "late");
    kiln::DestroyImmediate(&bridge);
    world.Step();
    EXPECT_EQ(log.Count(LogType::Error, "SendMessage: no object named 'Bridge' for Answer"), 1);
}

}  // namespace
