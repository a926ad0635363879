/*
 * Sends messages by method name to the object that receives AppsFlyer callbacks, and checks that
 * each one is logged and republished through the matching static event. The handlers taking a text
 * argument share one table, which both fixture tests walk; the billing success message carries no
 * text and is checked separately. A further test covers a handler without subscribers and the
 * lifetime of listeners.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "services/analytics/PelkoAppsFlyerTrackerCallbacks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using kiln::LogType;
using PelkoEngine::Analytics::PelkoAppsFlyerTrackerCallbacks;
using Callbacks = PelkoAppsFlyerTrackerCallbacks;
using Text = Callbacks::Text;

// One row per handler with a text argument. The event is held as a function returning a reference,
// so it is looked up when a test calls it and not when the table is built.
struct HandlerCase {
    const char* method;
    Callbacks::TextEvent& (*event)();
    const char* logText;
    bool isRedacted;
};

// The log texts are compared as whole lines, spacing and spelling included, so they must match the
// handlers exactly. Error texts are logged in full, while conversion data, receipts, attribution
// data and invite links are redacted to their length.
const HandlerCase kHandlers[] = {
    {"didReceiveConversionData", &Callbacks::_pOnReceiveConversionData,
     "AppsFlyerTrackerCallbacks:: got conversion data = ", true},
    {"didReceiveConversionDataWithError", &Callbacks::_pOnReceiveConversionDataWithError,
     "AppsFlyerTrackerCallbacks:: got conversion data error = ", false},
    {"didFinishValidateReceipt", &Callbacks::_pOnFinishValidateReceipt,
     "AppsFlyerTrackerCallbacks:: got didFinishValidateReceipt  = ", true},
    {"didFinishValidateReceiptWithError", &Callbacks::_pOnFinishValidateReceiptWithError,
     "AppsFlyerTrackerCallbacks:: got idFinishValidateReceiptWithError error = ", false},
    {"onAppOpenAttribution", &Callbacks::_pOnAppOpenAttribution,
     "AppsFlyerTrackerCallbacks:: got onAppOpenAttribution  = ", true},
    {"onAppOpenAttributionFailure", &Callbacks::_pOnAppOpenAttributionFailure,
     "AppsFlyerTrackerCallbacks:: got onAppOpenAttributionFailure error = ", false},
    {"onInAppBillingFailure", &Callbacks::_pOnInAppBillingFailure,
     "AppsFlyerTrackerCallbacks:: got onInAppBillingFailure error = ", false},
    {"onInviteLinkGenerated", &Callbacks::_pOnInviteLinkGenerated, "AppsFlyerTrackerCallbacks:: generated userInviteLink ", true},
};

class PelkoAppsFlyerTrackerCallbacksTest : public ::testing::Test {
protected:
    PelkoAppsFlyerTrackerCallbacksTest() {
        // The object's name is the address used by SendMessage, so it must stay the same as in the
        // tests. The frame stepped afterwards lets the receiver write its start line, which the
        // first test looks for.
        world.CreateObject("AppsFlyerTrackerCallbacks").AddComponent<PelkoAppsFlyerTrackerCallbacks>();
        world.Step(1);
    }

    // The log lines written since `from`, messages only.
    std::vector<std::string> Lines(std::size_t from) const {
        std::vector<std::string> lines;
        for (std::size_t i = from; i < log.entries().size(); ++i)
            if (log.entries()[i].type == LogType::Log) lines.push_back(log.entries()[i].message);
        return lines;
    }

    kiln::test::World world;
    kiln::test::LogCapture log;
};

TEST_F(PelkoAppsFlyerTrackerCallbacksTest, EachMessageIsLoggedAndRepublishedWithItsArgument) {
    EXPECT_EQ(log.Count(LogType::Log, "AppsFlyerTrackerCallbacks on Start"), 1);
    const std::string payload = R"({"af_status":"Non-organic","campaign":"c1"})";
    for (const HandlerCase& c : kHandlers) {
        SCOPED_TRACE(c.method);
        std::vector<Text> heard;
        // Declared after the vector it captures by reference, so it is destroyed first at the end
        // of each pass.
        kiln::Subscription subscription = c.event().Subscribe([&](const Text& text) { heard.push_back(text); });
        // Taken just before sending, so Lines returns what this one message wrote; the comparison
        // then also fails on an extra line.
        const std::size_t before = log.entries().size();
        EXPECT_TRUE(kiln::Messages::SendMessage("AppsFlyerTrackerCallbacks", c.method, payload));
        EXPECT_EQ(heard, (std::vector<Text>{payload}));
        // The payload is 43 characters long, so changing it means changing this number too.
        const std::string tail = c.isRedacted ? "<redacted, 43 characters>" : payload;
        EXPECT_EQ(Lines(before), (std::vector<std::string>{c.logText + tail}));
    }
    int billed = 0;
    kiln::Subscription billing = Callbacks::_pOnInAppBillingSuccess().Subscribe([&] { ++billed; });
    EXPECT_TRUE(kiln::Messages::SendMessage("AppsFlyerTrackerCallbacks", "onInAppBillingSuccess", ""));
    EXPECT_EQ(billed, 1);
    EXPECT_EQ(log.Count(LogType::Log, "AppsFlyerTrackerCallbacks:: got onInAppBillingSuccess succcess"), 1);
}

TEST_F(PelkoAppsFlyerTrackerCallbacksTest, AMissingArgumentIsAnEmptyTailAndPassedOnAsMissing) {
    kiln::GameObject* receiver = kiln::GameObject::Find("AppsFlyerTrackerCallbacks");
    ASSERT_NE(receiver, nullptr);
    for (const HandlerCase& c : kHandlers) {
        SCOPED_TRACE(c.method);
        std::vector<Text> heard;
        kiln::Subscription subscription = c.event().Subscribe([&](const Text& text) { heard.push_back(text); });
        const std::size_t before = log.entries().size();
        // A default MessageArg stands for no argument, which subscribers must receive as nullopt
        // and not as an empty string. The log line is then the bare prefix, even for redacted
        // handlers, with no "0 characters" note.
        kiln::Messages::SendMessage(*receiver, c.method, kiln::MessageArg{});
        EXPECT_EQ(heard, (std::vector<Text>{std::nullopt}));
        EXPECT_EQ(Lines(before), (std::vector<std::string>{c.logText}));
    }
}

TEST(PelkoAppsFlyerTrackerCallbacksWorldTest, WithoutSubscribersAHandlerOnlyLogsAndListenersDoNotOutliveTheirWorld) {
    {
        kiln::test::World world;
        // Added without keeping a subscription, so nothing in this test removes it. The inner
        // block ends its world before the next one is created, and the handler call below would
        // trigger the failure if the listener were still registered.
        Callbacks::_pOnReceiveConversionData().Add([](const Text&) { ADD_FAILURE() << "a listener of an earlier world ran"; });
    }
    kiln::test::World world;
    kiln::test::LogCapture log;
    auto* receiver = world.CreateObject("AppsFlyerTrackerCallbacks").AddComponent<PelkoAppsFlyerTrackerCallbacks>();
    // Called directly and without stepping a frame, so the handler must work before the receiver
    // has had an update. The two characters of "{}" give the length in the expected line.
    receiver->didReceiveConversionData("{}");
    EXPECT_EQ(log.Count(LogType::Log, "AppsFlyerTrackerCallbacks:: got conversion data = <redacted, 2 characters>"), 1);
}

}  // namespace
