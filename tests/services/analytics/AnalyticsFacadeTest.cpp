/*
 * Tests the analytics facade, which starts a set of back-ends as one start-up job, hands them
 * global data and passes events on to them. Most tests build an inactive facade with ProbeSystem
 * children that record each call, then use Launch to activate it and add the proxy that runs the
 * job when frames are stepped. Settings, back-ends and early global data must therefore be in
 * place before Launch. Events sent before the facade is ready wait in a queue shared by the class,
 * which drains at a set spacing and must be empty before the job ends. The last tests load the
 * arrangement from prefab text and check that the queue doesn't outlive its world.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/attribution/Attribution.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/test/World.h"

#include "foundation/init/InitialisationProxy.h"
#include "services/analytics/AnalyticsFacade.h"
#include "services/analytics/AnalyticsSystem_Amplitude.h"
#include "services/analytics/AnalyticsSystem_AppsFlyer.h"
#include "services/analytics/AnalyticsSystem_Firebase.h"
#include "services/analytics/AnalyticsSystem_Flurry.h"
#include "services/analytics/AnalyticsSystem_GameAnalytics.h"
#include "services/analytics/AnalyticsSystem_Singular.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using kiln::LogType;
using PelkoEngine::Analytics::AnalyticsDictionary;
using PelkoEngine::Analytics::AnalyticsFacade;
using PelkoEngine::Analytics::AnalyticsValue;
using PelkoEngine::Analytics::EGlobalDataHandling;
using PelkoEngine::Analytics::IAnalyticsSystem;

// Prints a missing dictionary as "null" and an empty one as "{}", so a test can tell which of the
// two a back-end was given. A null value inside shows as nothing after the equals sign, as in
// "Missing=".
std::string Text(const AnalyticsDictionary* data) {
    if (!data) return "null";
    std::string text = "{";
    for (const auto& [key, value] : *data) {
        // A length above 1 means that an entry already follows the opening brace, so the comma
        // goes only between entries.
        if (text.size() > 1) text += ",";
        text += key + "=" + PelkoEngine::Analytics::TextForm(value);
    }
    return text + "}";
}

// A back-end that writes every call it gets into `calls`.
class ProbeSystem final : public kiln::Behaviour, public IAnalyticsSystem {
    KILN_COMPONENT(ProbeSystem, kiln::Behaviour);

public:
    // The ways a back-end can answer Initialise. True asks the facade to wait for the callback and
    // false says there is nothing to wait for; the last two break that agreement by reporting
    // twice, or by reporting and then answering false.
    enum class Start { AT_ONCE, LATER, NO_WAIT, TWICE_AT_ONCE, NO_WAIT_BUT_REPORTS };

    EGlobalDataHandling _pGlobalDataHandling() const override { return handling; }
    bool Initialise(DOnComplete onComplete) override {
        calls.push_back("Initialise");
        switch (start) {
            case Start::AT_ONCE:
                onComplete();
                return true;
            case Start::LATER:
                // The test calls this later to report the start-up, possibly long after the facade
                // has stopped waiting.
                pending = std::move(onComplete);
                return true;
            case Start::NO_WAIT:
                return false;
            case Start::TWICE_AT_ONCE:
                onComplete();
                onComplete();
                return true;
            case Start::NO_WAIT_BUT_REPORTS:
                onComplete();
                return false;
        }
        return false;
    }
    void SetGlobalData(const std::string& key, const AnalyticsValue& value) override {
        // Null is spelled out because its text form is empty. Otherwise removing a key would look
        // the same as setting it to an empty string.
        calls.push_back("Set " + key + "=" + (value.IsNull() ? "null" : PelkoEngine::Analytics::TextForm(value)));
    }
    void SetAllGlobalData(const AnalyticsDictionary& dict) override { calls.push_back("SetAll " + Text(&dict)); }
    bool CustomEvent(const std::string& eventId, const AnalyticsDictionary* eventData) override {
        calls.push_back("Event " + eventId + " " + Text(eventData));
        // Kept to compare addresses, which shows whether back-ends share a dictionary or get the
        // caller's own. The tests don't read through it after the call.
        lastEventData = eventData;
        // False makes the facade count this back-end among those that did not process the event.
        return processes;
    }

    EGlobalDataHandling handling = EGlobalDataHandling::NONE;
    Start start = Start::AT_ONCE;
    bool processes = true;
    DOnComplete pending;
    std::vector<std::string> calls;
    const AnalyticsDictionary* lastEventData = nullptr;
};

// A component that isn't an analytics system, for an object wrongly entered in the main list.
class NotASystem final : public kiln::Behaviour {
    KILN_COMPONENT(NotASystem, kiln::Behaviour);
};

class AnalyticsFacadeTest : public ::testing::Test {
protected:
    // The facade's object, inactive until Launch so fields are set first, as
    // when the boot scene is loaded.
    AnalyticsFacadeTest() {
        _root = &world.CreateObject("Analytics");
        _root->SetActive(false);
        facade = _root->AddComponent<AnalyticsFacade>();
    }

    // Adds a recording back-end below the facade. With isMain false it is still a child but isn't
    // entered in the list of main event systems. The world owns the object, so the returned
    // pointer is good only while the world lives.
    ProbeSystem* AddSystem(const char* name, EGlobalDataHandling handling, bool isMain = true) {
        kiln::GameObject& object = world.CreateObject(name);
        // The parent is still inactive, so the child stays inactive too until Launch, and a test
        // can set its fields first.
        object.transform().SetParent(&_root->transform(), false);
        auto* system = object.AddComponent<ProbeSystem>();
        system->handling = handling;
        if (isMain) facade->_mainEventSystems.push_back(&object);
        return system;
    }

    // Activates the facade and adds its start-up job; the job starts on the next step.
    void Launch() {
        _root->SetActive(true);
        kiln::GameObject& job = world.CreateObject("AnalyticsJob");
        // The proxy is added to an inactive object so that its target is set before it wakes.
        job.SetActive(false);
        proxy = job.AddComponent<InitialisationProxy>();
        proxy->_targetScript = facade;
        job.SetActive(true);
    }

    // Adds one of the real back-ends in the same place as AddSystem does. It returns nothing,
    // because those tests judge the back-ends by what is logged.
    template <class T>
    void AddBackEnd(const char* name) {
        kiln::GameObject& object = world.CreateObject(name);
        object.transform().SetParent(&_root->transform(), false);
        object.AddComponent<T>();
        facade->_mainEventSystems.push_back(&object);
    }

    kiln::test::World world;
    kiln::test::LogCapture log;
    // Both pointers refer to components owned by the world, so they must not be used after a test
    // destroys the objects.
    AnalyticsFacade* facade = nullptr;
    InitialisationProxy* proxy = nullptr;

private:
    kiln::GameObject* _root = nullptr;
};

TEST_F(AnalyticsFacadeTest, StartUpStartsActiveBackEndsPushesGlobalDataAndEndsInTheFirstStep) {
    ProbeSystem* none = AddSystem("None", EGlobalDataHandling::NONE);
    ProbeSystem* one = AddSystem("One", EGlobalDataHandling::SET_ONE);
    ProbeSystem* all = AddSystem("All", EGlobalDataHandling::SET_ALL);
    ProbeSystem* idle = AddSystem("Idle", EGlobalDataHandling::SET_ALL);
    idle->start = ProbeSystem::Start::NO_WAIT;
    // Inactive and not in the main list, so it should get no call at all, not even Initialise.
    ProbeSystem* off = AddSystem("Off", EGlobalDataHandling::SET_ALL, false);
    off->gameObject().SetActive(false);
    // Global data may be set before start-up. It is stored and reaches the back-ends only after
    // their Initialise.
    facade->SetGlobalData("user", "u1");
    facade->SetGlobalData("build", 7);
    Launch();
    // Launch only arranges the job. Nothing is started until the first frame is stepped.
    EXPECT_EQ(facade->_pInitialisationState(), InitialisationState::WAITING_TO_START);
    EXPECT_FALSE(facade->_pIsInitialized());

    world.Step(1);
    EXPECT_EQ(proxy->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_TRUE(facade->_pIsInitialized());
    // A back-end with NONE is sent no global data of its own; it gets the values merged into each
    // event instead.
    EXPECT_EQ(none->calls, (std::vector<std::string>{"Initialise"}));
    // SET_ONE gets one call per key, in the order the keys were set, where SET_ALL gets a single
    // call with the whole dictionary.
    EXPECT_EQ(one->calls, (std::vector<std::string>{"Initialise", "Set user=u1", "Set build=7"}));
    EXPECT_EQ(all->calls, (std::vector<std::string>{"Initialise", "SetAll {user=u1,build=7}"}));
    // Answering false to Initialise only means there is no wait. The back-end is still in use and
    // gets the global data like the others.
    EXPECT_EQ(idle->calls, (std::vector<std::string>{"Initialise", "SetAll {user=u1,build=7}"}));
    EXPECT_TRUE(off->calls.empty());
}

TEST_F(AnalyticsFacadeTest, WithNothingToWaitForTheStartCallItselfFinishes) {
    AddSystem("AtOnce", EGlobalDataHandling::NONE);
    AddSystem("Idle", EGlobalDataHandling::NONE)->start = ProbeSystem::Start::NO_WAIT;
    Launch();
    facade->OnStartInitialising();  // as the proxy does, before any update
    // No frame has been stepped, so the job must have ended inside the call, without an update to
    // notice that nothing is pending.
    EXPECT_EQ(facade->_pInitialisationState(), InitialisationState::FINISHED);
}

TEST_F(AnalyticsFacadeTest, FinishesOnlyOnceTheLastBackEndReports) {
    ProbeSystem* slow = AddSystem("Slow", EGlobalDataHandling::NONE);
    slow->start = ProbeSystem::Start::LATER;
    // Reporting twice, or reporting after answering false, must not end the
    // job the facade holds for the slow one.
    AddSystem("Twice", EGlobalDataHandling::NONE)->start = ProbeSystem::Start::TWICE_AT_ONCE;
    AddSystem("Eager", EGlobalDataHandling::NONE)->start = ProbeSystem::Start::NO_WAIT_BUT_REPORTS;
    Launch();
    // Three frames pass while only the slow back-end is outstanding. If the extra reports of the
    // other two were counted, the facade would already have finished.
    world.Step(3);
    EXPECT_EQ(facade->_pInitialisationState(), InitialisationState::INITIALISING);
    EXPECT_EQ(log.Count(LogType::Warning, "Twice (ProbeSystem) reported its start-up more than once"), 1) << log.Dump();

    // CustomEvent needs an initialised facade and logs an error before that.
    // SendOrQueueCustomEvent is the call that may come early.
    facade->CustomEvent("Early", nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "[AnalyticsFacade] CustomEvent: AnalyticsFacade is not initialized: Early"), 1);
    slow->pending();
    // The last report ends the job inside the callback itself, while the proxy notices only at its
    // next update, hence the step that follows.
    EXPECT_EQ(facade->_pInitialisationState(), InitialisationState::FINISHED);
    world.Step(1);
    EXPECT_EQ(proxy->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_EQ(slow->calls, (std::vector<std::string>{"Initialise"}));  // the early event was dropped, not queued
}

TEST_F(AnalyticsFacadeTest, ABackEndThatNeverReportsIsGivenUpOnAfterTheTimeOut) {
    facade->_initTimeoutSecs = 1.0f;
    ProbeSystem* silent = AddSystem("Silent", EGlobalDataHandling::NONE);
    silent->start = ProbeSystem::Start::LATER;
    AddSystem("Fine", EGlobalDataHandling::NONE);
    Launch();
    // 40 frames of 0.02 s are 0.8 s, still inside the 1 s limit. The 15 frames further down bring
    // the total to 1.1 s and pass it.
    world.Step(40, 0.02f);
    EXPECT_EQ(facade->_pInitialisationState(), InitialisationState::INITIALISING);
    EXPECT_EQ(log.Count(LogType::Warning), 0);
    world.Step(15, 0.02f);
    EXPECT_EQ(proxy->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_EQ(log.Count(LogType::Warning, "[AnalyticsFacade] Init: Silent (ProbeSystem) has not reported its start-up"), 1)
        << log.Dump();

    silent->pending();  // too late: ignored without a word
    // Giving up ends only the wait. The facade is initialised and the silent back-end still
    // receives events.
    facade->CustomEvent("After", nullptr);
    EXPECT_EQ(silent->calls.back(), "Event After {}");  // still a back-end
    // The single warning is the one for the time-out, so the late report added none.
    EXPECT_EQ(log.Count(LogType::Warning), 1);
}

TEST_F(AnalyticsFacadeTest, EachBackEndGetsTheDataItsHandlingAsksFor) {
    ProbeSystem* none = AddSystem("None", EGlobalDataHandling::NONE);
    ProbeSystem* none2 = AddSystem("None2", EGlobalDataHandling::NONE);
    ProbeSystem* one = AddSystem("One", EGlobalDataHandling::SET_ONE);
    ProbeSystem* all = AddSystem("All", EGlobalDataHandling::SET_ALL);
    facade->SetGlobalData("user", "u1");
    facade->SetGlobalData("Level", 99);
    Launch();
    world.Step(1);
    // Drops the start-up calls, so the comparisons below see only what the event causes.
    for (ProbeSystem* system : {none, none2, one, all}) system->calls.clear();

    const AnalyticsDictionary data{{"Level", 3}, {"DidQualify", true}, {"Missing", nullptr}};
    // For a NONE back-end the two dictionaries are merged: Level stays first, where the event put
    // it, but takes the global 99 instead of 3, and user is added at the end.
    facade->CustomEvent("LevelComplete", &data);
    // Global values win on a shared key; the event's order comes first.
    EXPECT_EQ(none->calls, (std::vector<std::string>{"Event LevelComplete {Level=99,DidQualify=True,Missing=,user=u1}"}));
    EXPECT_EQ(none->lastEventData, none2->lastEventData);  // one merged dictionary per event
    EXPECT_EQ(one->calls, (std::vector<std::string>{"Event LevelComplete {Level=3,DidQualify=True,Missing=}"}));
    // SET_ONE already holds the global data, so it gets the caller's own dictionary with Level
    // still 3, and no copy is made.
    EXPECT_EQ(one->lastEventData, &data);
    // SET_ALL is sent the whole global data again just before each event, even when nothing has
    // changed since the last push.
    EXPECT_EQ(all->calls,
              (std::vector<std::string>{"SetAll {user=u1,Level=99}", "Event LevelComplete {Level=3,DidQualify=True,Missing=}"}));
    EXPECT_EQ(data, (AnalyticsDictionary{{"Level", 3}, {"DidQualify", true}, {"Missing", nullptr}}));  // the caller's stays

    for (ProbeSystem* system : {none, one, all}) system->calls.clear();
    // Without event data a NONE back-end gets the global values alone, while the other two are
    // passed the null pointer and must cope with it.
    facade->CustomEvent("GoToCloset", nullptr);
    EXPECT_EQ(none->calls, (std::vector<std::string>{"Event GoToCloset {user=u1,Level=99}"}));
    EXPECT_EQ(one->calls, (std::vector<std::string>{"Event GoToCloset null"}));
    EXPECT_EQ(all->calls, (std::vector<std::string>{"SetAll {user=u1,Level=99}", "Event GoToCloset null"}));
    EXPECT_EQ(log.Count(LogType::Warning), 0);
}

TEST_F(AnalyticsFacadeTest, UnprocessedEventsAreCountedAndBadMainEntriesSkipped) {
    AddSystem("Stub1", EGlobalDataHandling::NONE)->processes = false;
    AddSystem("Stub2", EGlobalDataHandling::SET_ALL)->processes = false;
    ProbeSystem* live = AddSystem("Live", EGlobalDataHandling::NONE);
    // This object and the null entry after it are both unusable in the main list. Start-up must
    // skip them and still reach the good back-ends.
    kiln::GameObject& plain = world.CreateObject("Plain");
    plain.AddComponent<NotASystem>();
    facade->_mainEventSystems.push_back(&plain);
    facade->_mainEventSystems.push_back(nullptr);
    Launch();
    world.Step(1);
    EXPECT_EQ(log.Count(LogType::Error,
                        "[AnalyticsFacade] FindMainEventSystems: Failed to find IAnalyticsSystem script on GameObject: Plain"),
              1)
        << log.Dump();

    facade->CustomEvent("LeveledUp", nullptr);
    facade->CustomEvent("LeveledUp", nullptr);
    // The warning is given for each event, not once per back-end or per run: two events with the
    // same two stubs give two warnings.
    EXPECT_EQ(log.Count(LogType::Warning, "[AnalyticsFacade] 2 analytics systems did not process the event: LeveledUp"), 2);
    EXPECT_EQ(live->calls.size(), 3u);  // Initialise and both events
}

TEST_F(AnalyticsFacadeTest, InertBackEndsNeverHoldStartUpAndNeverProcessAnEvent) {
    using namespace PelkoEngine::Analytics;
    AddBackEnd<AnalyticsSystem_Amplitude>("Amplitude");
    AddBackEnd<AnalyticsSystem_AppsFlyer>("AppsFlyer");
    AddBackEnd<AnalyticsSystem_Firebase>("Firebase");
    AddBackEnd<AnalyticsSystem_Flurry>("Flurry");
    AddBackEnd<AnalyticsSystem_GameAnalytics>("GameAnalytics");
    AddBackEnd<AnalyticsSystem_Singular>("Singular");
    facade->SetGlobalData("user", "u1");
    Launch();
    // One step is enough for the job to finish, so none of these back-ends makes the facade wait
    // for a report.
    world.Step(1);
    EXPECT_EQ(proxy->_pInitialisationState(), InitialisationState::FINISHED);

    const AnalyticsDictionary data{{"Level", 2}};
    facade->CustomEvent("LeveledUp", &data);
    EXPECT_EQ(log.Count(LogType::Warning, "[AnalyticsSystem_GameAnalytics] CustomEvent is not supported"), 1);
    // The count covers all six back-ends added above, gathered in one warning. The back-end that
    // logs its own message is included in it.
    EXPECT_EQ(log.Count(LogType::Warning, "[AnalyticsFacade] 6 analytics systems did not process the event: LeveledUp"), 1)
        << log.Dump();
}

TEST_F(AnalyticsFacadeTest, GlobalDataFollowsTheUpdateRuleAndReachesSetOneBackEnds) {
    ProbeSystem* one = AddSystem("One", EGlobalDataHandling::SET_ONE);
    ProbeSystem* all = AddSystem("All", EGlobalDataHandling::SET_ALL);
    facade->SetGlobalData("a", 1);
    Launch();
    world.Step(1);
    one->calls.clear();

    // The cases run in order on one facade, so each starts from the dictionary that the previous
    // case lists under "after".
    const struct {
        const char* name;
        const char* key;
        AnalyticsValue value;
        std::vector<std::string> pushed;
        AnalyticsDictionary after;
    } cases[] = {
        {"same value changes nothing", "a", 1, {}, {{"a", 1}}},
        {"null for an absent key changes nothing", "b", nullptr, {}, {{"a", 1}}},
        {"new key is added", "b", "x", {"Set b=x"}, {{"a", 1}, {"b", "x"}}},
        {"other kind of value replaces", "a", std::string("1"), {"Set a=1"}, {{"a", "1"}, {"b", "x"}}},
        {"null removes", "a", nullptr, {"Set a=null"}, {{"b", "x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the calls made by this one change remain, so an empty list proves that a change
        // without effect isn't pushed.
        one->calls.clear();
        facade->SetGlobalData(c.key, c.value);
        EXPECT_EQ(one->calls, c.pushed);
        // Compares order too: when "a" changes from the number 1 to the text "1" it keeps its
        // place before "b".
        EXPECT_EQ(facade->_pGlobalData(), c.after);
    }
    // A single change isn't pushed to SET_ALL back-ends. They get it with the full push before the
    // next event.
    EXPECT_EQ(all->calls.size(), 2u);  // Initialise and the start-up push only
}

TEST_F(AnalyticsFacadeTest, QueuedEventsDrainOnePerSpacingAndTheLastEndsTheJob) {
    facade->_queuedEventSpacingSecs = 1.0f;
    ProbeSystem* system = AddSystem("Main", EGlobalDataHandling::NONE);
    const AnalyticsDictionary data{{"n", 1}};
    // The queue belongs to the class, so events can be sent before the facade has been activated.
    AnalyticsFacade::SendOrQueueCustomEvent("A", &data);
    AnalyticsFacade::SendOrQueueCustomEvent("B", nullptr);
    AnalyticsFacade::SendOrQueueCustomEvent("C", nullptr);
    EXPECT_EQ(AnalyticsFacade::_pQueuedEventCount(), 3);
    Launch();

    std::vector<std::string> sent;  // "frame: event"
    // Ends with the job, or after 60 frames at the latest, so a queue that never drains fails the
    // test instead of hanging it. The drain should need 21.
    for (int frame = 1; frame <= 60 && facade->_pInitialisationState() != InitialisationState::FINISHED; ++frame) {
        // Only the calls added during this frame are labelled with its number, which turns the
        // record into a timeline.
        const std::size_t before = system->calls.size();
        world.Step(1, 0.1f);
        for (std::size_t i = before; i < system->calls.size(); ++i)
            sent.push_back(std::to_string(frame) + ": " + system->calls[i]);
    }
    // The job's first update follows its start in frame 1 and sends A; then
    // one event per 10 frames of 0.1 s.
    EXPECT_EQ(sent, (std::vector<std::string>{"1: Initialise", "1: Event A {n=1}", "11: Event B {}", "21: Event C {}"}));
    // The back-end was ready in frame 1, so it was the queue alone that held the job open until
    // the last event was sent.
    EXPECT_EQ(facade->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_EQ(AnalyticsFacade::_pQueuedEventCount(), 0);

    AnalyticsFacade::SendOrQueueCustomEvent("D", nullptr);  // initialised: sent at once
    EXPECT_EQ(system->calls.back(), "Event D {}");
    EXPECT_EQ(AnalyticsFacade::_pQueuedEventCount(), 0);
}

TEST_F(AnalyticsFacadeTest, DisabledFacadeStartsNothingAndDropsEveryEventSilently) {
    facade->_disableAnalytics = true;
    ProbeSystem* system = AddSystem("Main", EGlobalDataHandling::SET_ALL);
    // Parked before the facade wakes, so it gets into the queue although analytics is disabled. It
    // must be drained as well, or the job would never end.
    AnalyticsFacade::SendOrQueueCustomEvent("Parked", nullptr);
    Launch();
    world.Step(1);  // start-up; the parked event then drains with the next update
    world.Step(1);
    EXPECT_EQ(proxy->_pInitialisationState(), InitialisationState::FINISHED);
    // The job finishes so that the rest of start-up isn't held up, but the facade doesn't claim to
    // be initialised. Code that needs to know must ask both properties.
    EXPECT_FALSE(facade->_pIsInitialized());
    EXPECT_TRUE(facade->_pIsDisabled());
    // Neither way of sending may queue or log anything now. A disabled facade would otherwise fill
    // the queue or flood the log.
    AnalyticsFacade::SendOrQueueCustomEvent("Dropped", nullptr);
    facade->CustomEvent("Dropped", nullptr);
    EXPECT_EQ(AnalyticsFacade::_pQueuedEventCount(), 0);
    EXPECT_TRUE(system->calls.empty());
    // Covers every log level, so even the error that CustomEvent logs before initialisation is
    // left out when analytics is disabled.
    EXPECT_TRUE(log.entries().empty()) << log.Dump();
}

TEST_F(AnalyticsFacadeTest, ASecondFacadeDestroysItsOwnObjectAndTheFirstStays) {
    Launch();
    ASSERT_EQ(AnalyticsFacade::_pInstance(), facade);
    kiln::GameObject& other = world.CreateObject("Analytics2");
    // This object is active, so the component wakes at once, finds the first facade in place and
    // logs the error before AddComponent returns.
    other.AddComponent<AnalyticsFacade>();
    EXPECT_EQ(log.Count(LogType::Error, "[AnalyticsFacade] Instance already exists"), 1);
    // The duplicate is gone only after a frame, and its removal must not clear the instance that
    // belongs to the first facade.
    world.Step(1);
    EXPECT_EQ(kiln::GameObject::Find("Analytics2"), nullptr);
    EXPECT_EQ(AnalyticsFacade::_pInstance(), facade);
    // Destroying the real instance clears the pointer at once, with no step needed, so a later
    // facade can take its place.
    kiln::DestroyImmediate(&facade->gameObject());
    EXPECT_EQ(AnalyticsFacade::_pInstance(), nullptr);
}

// The arrangement the boot scene holds: the facade with its back-ends below
// it, and a proxy job aimed at the facade.
TEST(AnalyticsFacadeWorldTest, ASceneFileArrangementStartsAsAJob) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    // The main list names objects 2 and 3 only. Object 4 is a child back-end outside the list, so
    // it takes part in start-up but gets no events, which is why the warning below counts 1 system
    // and not 2.
    kiln::Prefab* boot = kiln::Prefab::CreateFromText(R"({"objects": [
        {"id": 1, "name": "Analytics", "components": [
            {"type": "PelkoEngine.Analytics.AnalyticsFacade", "fields": {
                "_mainEventSystems": [{"ref": 2}, {"ref": 3}],
                "_queuedEventSpacingSecs": 0.5, "_initTimeoutSecs": 10}},
            {"type": "InitialisationProxy", "fields": {
                "_targetScript": {"ref": 1, "component": "PelkoEngine.Analytics.AnalyticsFacade"}}}]},
        {"id": 2, "name": "Adjust backend", "parent": 1, "components": [
            {"type": "PelkoEngine.Analytics.AnalyticsSystem_Adjust", "fields": {
                "_appToken_Android": "tok", "_envSubmission": "SANDBOX"}}]},
        {"id": 3, "name": "Engine analytics", "parent": 1, "components": [
            {"type": "PelkoEngine.Analytics.AnalyticsSystem_KilnAnalytics"}]},
        {"id": 4, "name": "GameAnalytics", "parent": 1, "components": [
            {"type": "PelkoEngine.Analytics.AnalyticsSystem_GameAnalytics"}]}]})",
                                                      "Resources/AnalyticsBoot.prefab.json", "AnalyticsBoot");
    ASSERT_NE(boot, nullptr) << log.Dump();
    // Queued before any facade exists, as game code running ahead of the boot scene might do.
    AnalyticsFacade::SendOrQueueCustomEvent("GoToCloset", nullptr);
    kiln::Instantiate(*boot);
    // The instance is registered while the prefab is being instantiated, so it is available before
    // the first step.
    AnalyticsFacade* facade = AnalyticsFacade::_pInstance();
    ASSERT_NE(facade, nullptr);
    EXPECT_EQ(facade->_queuedEventSpacingSecs, 0.5f);
    // Waiting for initialisation is enough to see the parked event below, because the queue has to
    // drain first. The limit of 5 keeps a stuck start-up from hanging the test.
    ASSERT_TRUE(world.StepUntil([&] { return facade->_pIsInitialized(); }, 5));
    ASSERT_NE(kiln::platform::Attribution::startedConfig(), nullptr);
    // The environment is written as text in the prefab, so this checks that "SANDBOX" is turned
    // into the matching enum value.
    EXPECT_EQ(kiln::platform::Attribution::startedConfig()->environment, kiln::platform::AttributionEnvironment::Sandbox);
    ASSERT_EQ(kiln::platform::Attribution::trackedEvents().size(), 1u);  // the parked event
    // This back-end tracks the event under its id, with no separate token table in the prefab.
    EXPECT_EQ(kiln::platform::Attribution::trackedEvents()[0].eventToken(), "GoToCloset");
    // The engine analytics back-end never processes events.
    EXPECT_EQ(log.Count(LogType::Warning, "[AnalyticsFacade] 1 analytics systems did not process the event: GoToCloset"), 1);
    EXPECT_EQ(log.Count(LogType::Error), 0) << log.Dump();
}

TEST(AnalyticsFacadeWorldTest, TheQueueIsEmptyInEachNewWorld) {
    {
        kiln::test::World world;
        // There is no facade in this world, so nothing ever drains the event and it is still
        // queued when the world is destroyed.
        AnalyticsFacade::SendOrQueueCustomEvent("Left", nullptr);
        EXPECT_EQ(AnalyticsFacade::_pQueuedEventCount(), 1);
    }
    kiln::test::World world;
    // The queue is static and would survive by itself. Unless it is reset with the world, events
    // from one test would be sent in the next.
    EXPECT_EQ(AnalyticsFacade::_pQueuedEventCount(), 0);
}

}  // namespace
