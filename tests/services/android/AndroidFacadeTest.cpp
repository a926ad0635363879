/*
 * Checks the permission and settings-page flows of the Android bridge on the desktop, where a
 * companion with scripted grants, answers and delays takes the place of Java. A permission flow
 * passes an optional pre-request callback, becomes a recorded companion request with an id, and
 * ends when an answer with that id comes back, either as a message on a later frame or as text a
 * test hands in directly. Tests create the World first, then the bridge component, and set grants
 * before they start a flow. Ids, grants and recorded requests begin afresh with a new World, so
 * tables build one for each case.
 */
#include "services/android/AndroidFacade.h"

#include "engine/platform/AndroidDesktop.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace Desktop = kiln::AndroidDesktop;
using kiln::LogType;

// What one permission flow reported, in order.
struct FlowProbe {
    // One entry for each ask, holding the number of earlier asks in that flow: 0 at first, 1 after
    // one retry.
    std::vector<std::int32_t> preRequestCounts;
    std::vector<std::int32_t> results;
    std::function<void()> retry;   // the last result's retry action
    // Kept apart from retry so that a test can check whether a retry was offered without calling
    // it.
    bool lastHadRetry = false;

    // The callback captures this, so the probe must stay in place and outlive the flow. It sends
    // the request at once by calling doRequest; the flow leaves that step to the callback when one
    // is given, and goes straight on when a test passes nullptr.
    AndroidFacade::DOnPrePermissionRequest Pre() {
        return [this](std::int32_t count, std::function<void()> doRequest) {
            preRequestCounts.push_back(count);
            doRequest();
        };
    }
    AndroidFacade::DOnPermissionResult Result() {
        return [this](std::int32_t result, std::function<void()> doRetry) {
            results.push_back(result);
            // Read before the move below, because a moved-from std::function is left in an
            // unspecified state.
            lastHadRetry = static_cast<bool>(doRetry);
            retry = std::move(doRetry);
        };
    }
};

// Asking for the instance brings the component into being in the current World, so tests call this
// even when they ignore the result. The check is an EXPECT because gtest's ASSERT macros return
// without a value and can't be used in a function that returns one.
AndroidFacade& Bridge() {
    AndroidFacade* facade = AndroidFacade::_pInstance();
    EXPECT_NE(facade, nullptr);
    return *facade;
}

// Bridge is deliberately not called here, so each call meets a missing Java object. The calls must
// still return or run their callback with a failure, and leave one error apiece.
TEST(AndroidFacadeTest, WithoutTheComponentEveryCallFailsSafelyAndSaysWhy) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    EXPECT_FALSE(AndroidFacade::IsPermissionGranted("CAMERA"));
    EXPECT_FALSE(AndroidFacade::_pIntentData());
    EXPECT_FALSE(AndroidFacade::AreNotificationsEnabled());
    FlowProbe flow;
    AndroidFacade::DoPermissionFlow("CAMERA", flow.Pre(), flow.Result());
    EXPECT_EQ(flow.results, std::vector<std::int32_t>{AndroidFacade::PERMISSION_ERROR});
    EXPECT_FALSE(flow.lastHadRetry);
    // The missing component is noticed before the pre-request step, so a game would not show its
    // explanation for a request that can't be made.
    EXPECT_TRUE(flow.preRequestCounts.empty());

    // An optional tells a callback that reported false from one that did not run, as an empty
    // optional does not equal false.
    std::optional<bool> settings;
    AndroidFacade::RequestSettingsApp_AppNotification("com.example.game", [&](bool ok) { settings = ok; });
    EXPECT_EQ(settings, false);
    EXPECT_FALSE(AndroidFacade::_pIsRequestingSettingsApp()) << "a request that never reached Java must not block the next";

    EXPECT_EQ(log.Count(LogType::Error, "[AndroidFacade] Can't check permission because _javaAndroidFacade is null"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "[AndroidFacade] Can't get deep link because _javaAndroidFacade is null"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "[AndroidFacade] Can't request permissions because _javaAndroidFacade is null"), 1);
    // Five errors match the five calls above: permission check, intent data, notifications,
    // permission flow and settings page. Reading _pIsRequestingSettingsApp adds none.
    EXPECT_EQ(log.Count(LogType::Error, "_javaAndroidFacade is null"), 5);
}

TEST(AndroidFacadeTest, ReachesTheCompanionOnceCreated) {
    kiln::test::World world;
    Bridge();
    EXPECT_EQ(AndroidFacade::_pJavaAndroidFacade().className(), Desktop::kCompanionClass);
    EXPECT_TRUE(AndroidFacade::AreNotificationsEnabled());
    Desktop::SetNotificationsEnabled(false);
    EXPECT_FALSE(AndroidFacade::AreNotificationsEnabled());
    EXPECT_FALSE(AndroidFacade::_pIntentData()) << "no launch intent data by default";
    Desktop::SetIntentData("hatdash://race/3");
    EXPECT_EQ(AndroidFacade::_pIntentData(), "hatdash://race/3");
    // An empty name counts as not granted when asked for directly, whereas an empty entry in a
    // flow's list does not hold the flow up.
    EXPECT_FALSE(AndroidFacade::IsPermissionGranted(""));
}

TEST(AndroidFacadeTest, ShortNamesGetThePrefixAndDottedNamesReachJavaUnchanged) {
    kiln::test::World world;
    Bridge();
    // The companion grants permissions by default, so both are withdrawn first; otherwise the flow
    // would report at once and send no request to inspect.
    Desktop::SetPermissionGranted("android.permission.CAMERA", false);
    Desktop::SetPermissionGranted("com.vendor.permission.X", false);
    Desktop::HoldCompanionAnswers(true);
    FlowProbe flow;
    // A name without a dot gets the prefix, so CAMERA becomes android.permission.CAMERA, while
    // com.vendor.permission.X already has dots and stays as it is. Both travel in one request and
    // in the order given.
    AndroidFacade::DoPermissionFlow(std::vector<std::string>{"CAMERA", "com.vendor.permission.X"}, nullptr, flow.Result());
    ASSERT_EQ(Desktop::companionPermissionRequests().size(), 1u);
    EXPECT_EQ(Desktop::companionPermissionRequests()[0].permissions,
              (std::vector<std::string>{"android.permission.CAMERA", "com.vendor.permission.X"}));
    // Ids start at 0 in a new World. Tests that write answers by hand rely on this when they say
    // request=0.
    EXPECT_EQ(Desktop::companionPermissionRequests()[0].requestId, 0);
    EXPECT_TRUE(flow.results.empty()) << "waits for the answer";
}

TEST(AndroidFacadeTest, AFlowWhosePermissionsAreAllGrantedReportsAtOnceWithoutARequest) {
    kiln::test::World world;
    Bridge();
    FlowProbe flow;
    // The empty entry neither forces a request nor turns the outcome into an error. No frame is
    // stepped before the checks, so the result must come from within this call.
    AndroidFacade::DoPermissionFlow(std::vector<std::string>{"CAMERA", "", "RECORD_AUDIO"}, flow.Pre(), flow.Result());
    EXPECT_EQ(flow.results, std::vector<std::int32_t>{AndroidFacade::PERMISSION_GRANTED});
    EXPECT_TRUE(flow.preRequestCounts.empty());
    EXPECT_TRUE(Desktop::companionPermissionRequests().empty());
}

// Follows one flow through a plain denial, a retry and a final denial, then starts a new flow that
// ends in a grant. With no answer scripted, the companion answers a missing permission with a
// plain denial.
TEST(AndroidFacadeTest, OnlyAPlainDenialOffersARetryThatAsksAgainUnderANewId) {
    kiln::test::World world;
    Bridge();
    Desktop::SetPermissionGranted("android.permission.CAMERA", false);
    FlowProbe flow;
    AndroidFacade::DoPermissionFlow("CAMERA", flow.Pre(), flow.Result());
    EXPECT_EQ(flow.preRequestCounts, std::vector<std::int32_t>{0});
    EXPECT_TRUE(flow.results.empty()) << "the answer comes on a later frame, as a message";
    // The request goes out inside DoPermissionFlow, but its answer is delivered as a message, so
    // frames must pass before the result can be seen.
    world.Step(2);
    ASSERT_EQ(flow.results, std::vector<std::int32_t>{AndroidFacade::PERMISSION_DENIED});
    // An ASSERT, because the test calls retry below and calling an empty std::function throws.
    ASSERT_TRUE(flow.lastHadRetry);

    Desktop::SetPermissionRequestAnswer("android.permission.CAMERA", AndroidFacade::PERMISSION_DENIED_FINAL);
    flow.retry();
    // The retry runs the pre-request callback again with the count raised from 0 to 1, so a game
    // can word its second explanation differently.
    EXPECT_EQ(flow.preRequestCounts, (std::vector<std::int32_t>{0, 1}));
    world.Step(2);
    // Two requests are on record, the first ask with id 0 and the retry with id 1. A late answer
    // to the first can therefore not be taken for an answer to the second.
    ASSERT_EQ(Desktop::companionPermissionRequests().size(), 2u);
    EXPECT_EQ(Desktop::companionPermissionRequests()[1].requestId, 1);
    EXPECT_EQ(flow.results.back(), AndroidFacade::PERMISSION_DENIED_FINAL);
    EXPECT_FALSE(flow.lastHadRetry);

    // A grant in the dialog is remembered: the next flow needs no request.
    Desktop::SetPermissionRequestAnswer("android.permission.CAMERA", std::nullopt);
    Desktop::SetPermissionGranted("android.permission.CAMERA", false);
    AndroidFacade::DoPermissionFlow("CAMERA", nullptr, flow.Result());
    // Set after the flow has started but before a frame passes, so this also shows that the
    // companion picks its answer on delivery and not when the request is made.
    Desktop::SetPermissionRequestAnswer("android.permission.CAMERA", 0);
    world.Step(2);
    EXPECT_EQ(flow.results.back(), AndroidFacade::PERMISSION_GRANTED);
    EXPECT_TRUE(AndroidFacade::IsPermissionGranted("CAMERA"));
}

// A request for several permissions yields one result. -2 outweighs -1 wherever it stands, and -1
// outweighs the rest, so {0, -1, 0} gives -1. Other codes do not count as a denial in this mix:
// {5, -1} gives -1 and {-3, 0} gives 0.
TEST(AndroidFacadeTest, ResultsCombineToTheWorstDenial) {
    struct Case {
        std::vector<std::int32_t> results;
        std::int32_t combined;
    };
    const Case cases[] = {
        {{-1, -2}, -2}, {{-2, -1}, -2}, {{-1, 0}, -1}, {{0, -1, 0}, -1}, {{-3, 0}, 0}, {{0, 0}, 0}, {{5, -1}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.results));
        kiln::test::World world;
        Bridge();
        // One missing permission is enough to make the flow send its request; B and C keep their
        // default grant.
        Desktop::SetPermissionGranted("android.permission.A", false);
        Desktop::HoldCompanionAnswers(true);
        FlowProbe flow;
        AndroidFacade::DoPermissionFlow(std::vector<std::string>{"A", "B", "C"}, nullptr, flow.Result());
        // Hands the results straight to the combining step, past the text parser. The names are
        // all "x" and there may be two results for three permissions, so the outcome must rest on
        // the request id and the codes alone.
        AndroidFacade::ProcessPermissionRequestResult(0, std::vector<std::string>(c.results.size(), "x"), c.results);
        EXPECT_EQ(flow.results, std::vector<std::int32_t>{c.combined});
        // A retry goes with a plain denial and no other outcome: {-1, 0} offers one, {-1, -2} does
        // not.
        EXPECT_EQ(flow.lastHadRetry, c.combined == AndroidFacade::PERMISSION_DENIED);
    }
}

// An answer is one line of text: '#' separates records, ';' separates pairs and '=' splits key
// from value. The first record is the header with the request id and the permission count, and
// each further record holds one permission and its result.
TEST(AndroidFacadeTest, ReadsPermissionAnswersAndTurnsMalformedOnesIntoAFailure) {
    struct Case {
        const char* name;
        const char* answer;
        std::optional<std::int32_t> reported;  // nullopt: the callback does not run
        const char* expectedLog;               // an error, unless it says Unexpected key
        // Second message for an id that can't be read: the parse error comes first, then the
        // complaint that no id was found.
        const char* alsoLogged = nullptr;
    };
    // The cases fall into three groups. A wrong count or an extra key is logged but the results
    // still stand; an unreadable result, a broken pair or a missing record turns the whole answer
    // into -3; without a known id no callback can be found, so none runs.
    const Case cases[] = {
        {"plain", "request=0;permissionCount=2#permission=a.A;result=0#permission=a.B;result=-1", -1, nullptr},
        {"keys in any case", "REQUEST=0;PermissionCount=1#Permission=a.A;RESULT=-2", -2, nullptr},
        {"null name still counts", "request=0;permissionCount=1#permission=null;result=-1", -1, nullptr},
        {"count mismatch is reported and processed", "request=0;permissionCount=3#permission=a.A;result=-1", -1,
         "Permission request permission count '3' does not match record count '1' in OnRequestPermissionResult"},
        {"unreadable count", "request=0;permissionCount=x#permission=a.A;result=0", 0,
         "Cannot parse permission request permission count 'x' in OnRequestPermissionResult"},
        {"unexpected key", "request=0;permissionCount=1;result=0#permission=a.A;result=0", 0,
         "Unexpected key 'result' and value '0' in OnRequestPermissionResult"},
        {"unreadable result fails", "request=0;permissionCount=1#permission=a.A;result=granted", -3,
         "Cannot parse permission request result 'granted' in OnRequestPermissionResult"},
        {"pair without = fails", "request=0;permissionCount=1#permission=a.A;result", -3,
         "Malformed answer in OnRequestPermissionResult"},
        {"header alone fails", "request=0;permissionCount=0", -3, "No permissions/results in OnRequestPermissionResult"},
        {"no id", "permissionCount=1#permission=a.A;result=0", std::nullopt,
         "No permission request ID in OnRequestPermissionResult"},
        {"unreadable id", "request=zero;permissionCount=1#permission=a.A;result=0", std::nullopt,
         "Cannot parse permission request ID 'zero' in OnRequestPermissionResult",
         "No permission request ID in OnRequestPermissionResult"},
        {"unknown id", "request=7;permissionCount=1#permission=a.A;result=0", std::nullopt,
         "Invalid permission request ID '7' in OnRequestPermissionResult"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        AndroidFacade& bridge = Bridge();
        // The name has a dot and so keeps its spelling, and it matches the permission used in the
        // answers.
        Desktop::SetPermissionGranted("a.A", false);
        // Holds back the companion's own answer, which could otherwise close request 0 on a later
        // frame.
        Desktop::HoldCompanionAnswers(true);
        FlowProbe flow;
        AndroidFacade::DoPermissionFlow("a.A", nullptr, flow.Result());
        bridge.OnRequestPermissionResult(c.answer);
        if (c.reported) {
            EXPECT_EQ(flow.results, std::vector<std::int32_t>{*c.reported});
        } else {
            // The flow stays open here, as nothing in the answer links it to the waiting request.
            EXPECT_TRUE(flow.results.empty());
        }
        // Any other error fails the test when the capture ends.
        for (const char* expected : {c.expectedLog, c.alsoLogged}) {
            if (expected) {
                EXPECT_EQ(log.CountAny(expected), 1) << log.Dump();
            }
        }
    }
}

// A request is closed by the first answer that carries its id. The answer with an empty id changes
// nothing, the next one reports 0, and the repeat with -1 finds no request 0 any more, so the
// result list keeps its single entry.
TEST(AndroidFacadeTest, AnAnswerWithAnUnreadableIdLeavesTheRequestWaitingAndARepeatIsRefused) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    AndroidFacade& bridge = Bridge();
    Desktop::SetPermissionGranted("a.A", false);
    Desktop::HoldCompanionAnswers(true);
    FlowProbe flow;
    AndroidFacade::DoPermissionFlow("a.A", nullptr, flow.Result());
    bridge.OnRequestPermissionResult("request=;permissionCount=1#permission=a.A;result=0");
    EXPECT_TRUE(flow.results.empty());
    bridge.OnRequestPermissionResult("request=0;permissionCount=1#permission=a.A;result=0");
    EXPECT_EQ(flow.results, std::vector<std::int32_t>{0});
    bridge.OnRequestPermissionResult("request=0;permissionCount=1#permission=a.A;result=-1");
    EXPECT_EQ(flow.results.size(), 1u);
    EXPECT_EQ(log.Count(LogType::Error, "Invalid permission request ID '0'"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "Cannot parse permission request ID ''"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "No permission request ID"), 1);
}

// One settings request may be open at a time. A later one is refused at once through its own
// callback, without touching the callback of the first.
TEST(AndroidFacadeTest, ASecondSettingsRequestIsRefusedWhileTheFirstStillGetsItsAnswer) {
    kiln::test::World world;
    Bridge();
    std::vector<std::string> calls;
    AndroidFacade::RequestSettingsApp_AppNotification("com.example.game", [&](bool ok) { calls.push_back(ok ? "first:true" : "first:false"); });
    AndroidFacade::RequestSettingsApp("android.settings.SETTINGS", [&](bool ok) { calls.push_back(ok ? "second:true" : "second:false"); });
    // A refusal must also cope with a null callback, which simply leaves nothing to report.
    AndroidFacade::RequestSettingsApp_ApplicationDetails("com.example.game", nullptr);
    EXPECT_EQ(calls, std::vector<std::string>{"second:false"});
    EXPECT_TRUE(AndroidFacade::_pIsRequestingSettingsApp());
    // Refused requests do not get as far as the companion, so the record holds the first one
    // alone.
    ASSERT_EQ(Desktop::settingsRequests().size(), 1u);
    EXPECT_EQ(Desktop::settingsRequests()[0].method, "RequestSettingsApp_AppNotification");
    EXPECT_EQ(Desktop::settingsRequests()[0].argument, "com.example.game");

    world.Step(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"second:false", "first:true"}));
    EXPECT_FALSE(AndroidFacade::_pIsRequestingSettingsApp());
    AndroidFacade::RequestSettingsApp("android.settings.SETTINGS", nullptr);
    EXPECT_EQ(Desktop::settingsRequests().size(), 2u) << "idle again after the answer";
}

// Success needs both wasLaunched=true and resultCode=0. Keys and the word true match in any case
// and extra pairs are ignored, but a missing, null or nonzero code, or another word such as yes,
// gives false.
TEST(AndroidFacadeTest, ASettingsPageCountsAsSuccessOnlyWhenLaunchedWithCodeZero) {
    struct Case {
        const char* answer;
        bool success;
        // Set when the text itself can't be read, which reports false and also logs an error; a
        // readable answer that means failure is not logged as one.
        bool malformed;
    };
    const Case cases[] = {
        {"wasLaunched=true;resultCode=0", true, false},
        {"WASLAUNCHED=True;resultcode=0;extra=1", true, false},
        {"wasLaunched=true", false, false},
        {"wasLaunched=true;resultCode=null", false, false},
        {"wasLaunched=true;resultCode=3", false, false},
        {"wasLaunched=false;resultCode=0", false, false},
        {"wasLaunched=yes;resultCode=0", false, false},
        {"wasLaunched=true;resultCode", false, true},
        {"", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        kiln::test::World world;
        kiln::test::LogCapture log;
        AndroidFacade& bridge = Bridge();
        Desktop::HoldCompanionAnswers(true);
        std::optional<bool> reported;
        AndroidFacade::RequestSettingsApp("android.settings.SETTINGS", [&](bool ok) { reported = ok; });
        bridge.OnRequestSettingsAppResult(c.answer);
        EXPECT_EQ(reported, c.success);
        // Even a malformed answer must close the request, or later settings requests would be
        // refused.
        EXPECT_FALSE(AndroidFacade::_pIsRequestingSettingsApp());
        EXPECT_EQ(log.Count(LogType::Error, "in OnRequestSettingsAppResult"), c.malformed ? 1 : 0);
    }
}

}  // namespace
