/*
 * Drives the prefab pool through its whole life: filling, handing out, running dry, taking back,
 * reporting usage and being built offline or from a scene file. Most tests share a fixture that
 * writes two templates and attaches counting listeners, then set the pool's options, initialise it
 * and allocate. A probe component on the copies records callbacks in a static journal, and its
 * label tells which template a copy came from, so a run of allocations can be compared as a short
 * string. Options are normally set before initialisation, since that is when the copies are made.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"

#include "foundation/pools/PrefabPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/scene/TempContent.h"

namespace {

using Policy = PrefabPool::EInstantiateFailedPolicy;

// Sits on every copy: counts its hooks and the pool's callbacks, in one
// journal shared by all probes.
class PoolProbe final : public kiln::Behaviour, public PrefabPool::IPoolCallbacks {
    KILN_COMPONENT(PoolProbe, kiln::Behaviour);

public:
    // Registers the label under the name used in the template's "fields" object, which is how a
    // copy learns which template it belongs to.
    static void Reflect(kiln::TypeBuilder<PoolProbe>& type) { type.Field("label", &PoolProbe::label); }
    // Static, so it outlives a single test; PoolWorld empties it on construction to keep entries
    // of an earlier test out of the comparisons.
    inline static std::vector<std::string> journal;

    void OnInstantiated(PrefabPool& pool) override {
        // Runs for each probe the pool reports as created, so tests with no check of their own on
        // activity still verify this rule.
        EXPECT_FALSE(gameObject().activeSelf()) << "copies are made inactive";
        journal.push_back(label + ".instantiated:" + pool.gameObject().name());
    }
    void OnAllocatedFromPool() override { journal.push_back(label + ".allocated"); }

    std::string label;
    int awakeCount = 0;

protected:
    void Awake() override { ++awakeCount; }
};

// Both placeholders receive the same name, so object name and label agree. The scale of 2 differs
// from the neutral 1, which makes a lost or recomputed local scale visible.
constexpr const char* kTemplate = R"({"objects": [{"id": 1, "name": "%s", "transform": {"scale": [2, 2, 2]},
    "components": [{"type": "PoolProbe", "fields": {"label": "%s"}}]}]})";

std::string TemplateText(const std::string& name) {
    std::string text = kTemplate;
    // The search restarts at the beginning after each replacement, so the name must not itself
    // contain the placeholder or the loop would never end.
    for (std::size_t at; (at = text.find("%s")) != std::string::npos;) text.replace(at, 2, name);
    return text;
}

// A world with templates "A" and "B" and a pool object "Pool".
struct PoolWorld {
    // The listeners are attached before any initialisation, so the events raised while the pool
    // fills are counted too. They capture this, so a PoolWorld must stay where it was built and
    // not be copied or moved.
    PoolWorld() {
        PoolProbe::journal.clear();
        kiln::SceneManager::Initialise();
        content.WritePrefab("A", TemplateText("A"));
        content.WritePrefab("B", TemplateText("B"));
        pool = world.CreateObject("Pool").AddComponent<PrefabPool>();
        pool->_OnSetInstanceStateFree.Add([this](kiln::GameObject&) { ++freeEvents; });
        pool->_OnSetInstanceStateAllocated.Add([this](kiln::GameObject&) { ++allocatedEvents; });
        pool->_OnInstanceCreated.Add([this](kiln::GameObject&) { ++createdEvents; });
    }
    // Appends the templates and sets the policy before initialising, because the copies are made
    // from that list. Call it once per world: a second call would add to the list already there.
    void Use(std::vector<std::pair<const char*, int>> templates, Policy policy = Policy::FAIL) {
        for (auto [name, count] : templates)
            pool->_prefabs.push_back({kiln::Resources::Load<kiln::Prefab>(name), count});
        pool->_onInstantiateFailed = policy;
        pool->Initialize();
    }
    // Gives "-" for a refused allocation and "?" for a copy without a probe, so each call to
    // Instantiate leaves a visible mark. Two copies of A followed by a refusal read as "AA-".
    static std::string Label(const kiln::GameObject* copy) {
        if (!copy) return "-";
        const PoolProbe* probe = copy->GetComponent<PoolProbe>();
        return probe ? probe->label : "?";
    }
    std::string AllocateAll(int count) {
        std::string labels;
        for (int i = 0; i < count; ++i) labels += Label(pool->Instantiate());
        return labels;
    }

    // Declared before the world and therefore destroyed after it.
    kiln::test::TempContent content;
    kiln::test::World world;
    PrefabPool* pool = nullptr;
    int freeEvents = 0;
    int allocatedEvents = 0;
    int createdEvents = 0;
};

TEST(PrefabPoolTest, MakesEveryCopyUpFrontInTemplateOrder) {
    PoolWorld w;
    w.Use({{"A", 2}, {"B", 3}});
    // Two copies of A and three of B make 5, and each one raises one created event and one free
    // event.
    EXPECT_EQ(w.pool->_pPoolSize(), 5);
    EXPECT_EQ(w.createdEvents, 5);
    EXPECT_EQ(w.freeEvents, 5);
    kiln::Transform& container = w.pool->transform();
    ASSERT_EQ(container.childCount(), 5) << "parked under the pool's object, nothing else left there";
    for (int i = 0; i < 5; ++i) {
        const kiln::GameObject& copy = container.GetChild(i)->gameObject();
        EXPECT_FALSE(copy.activeSelf());
        EXPECT_EQ(copy.GetComponent<PoolProbe>()->awakeCount, 0) << "creation hooks wait for the first activation";
        EXPECT_EQ(copy.transform().localScale().x, 2.0f) << "the template's local scale is kept";
    }
    EXPECT_EQ(PoolProbe::journal.front(), "A.instantiated:Pool");
    // Copies are handed out in the order they were made, so both A copies come before the three B
    // copies.
    EXPECT_EQ(w.AllocateAll(5), "AABBB");
    EXPECT_EQ(w.pool->_pActiveCount(), 5);
}

TEST(PrefabPoolTest, AllocationActivatesPlacesAndTellsTheCopy) {
    PoolWorld w;
    w.Use({{"A", 1}});
    kiln::GameObject& holder = w.world.CreateObject("Holder");
    // The offset and scale tell world space from local space. For a world x of 1 under a parent at
    // 10 with scale 4, the local x has to be (1 - 10) / 4 = -2.25; a position taken as local would
    // end up at 14.
    holder.transform().SetPosition({10, 0, 0});
    holder.transform().SetLocalScale({4, 4, 4});
    // Drops the entry written while the pool filled, leaving just what the allocation itself
    // reports.
    PoolProbe::journal.clear();
    kiln::GameObject* copy = w.pool->AllocateFromPool(kiln::Vector3{1, 2, 3}, kiln::Quaternion::identity(), &holder.transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->GetComponent<PoolProbe>()->awakeCount, 1);
    EXPECT_EQ(copy->transform().parent(), &holder.transform());
    const kiln::Vector3 at = copy->transform().position();
    // Compared with a tolerance because the position passes through the parent's transform and may
    // pick up rounding.
    EXPECT_NEAR(at.x, 1.0f, 1e-5f);
    EXPECT_NEAR(at.z, 3.0f, 1e-5f);
    EXPECT_EQ(copy->transform().localScale().x, 2.0f) << "the local scale survives the new parent";
    EXPECT_EQ(PoolProbe::journal, (std::vector<std::string>{"A.allocated"}));

    w.pool->ReturnToPool(copy);
    EXPECT_FALSE(copy->activeSelf());
    // Returning undoes the placement: the copy leaves the holder, goes back under the pool's
    // object and gets its local position reset.
    EXPECT_EQ(copy->transform().parent(), &w.pool->transform());
    EXPECT_EQ(copy->transform().localPosition().x, 0.0f);
}

TEST(PrefabPoolTest, ExhaustionFollowsThePolicy) {
    // One row per policy. The handedOut string holds one character per allocation, and growLogs is
    // the number of separate growth steps, not of added copies.
    struct Case {
        Policy policy;
        std::vector<std::pair<const char*, int>> templates;
        int allocations;
        const char* handedOut;
        int poolSize;
        int growLogs;
    };
    // Where the numbers come from: with one A and one B, growing by one adds a copy at the third
    // and again at the fourth call, 2 to 3 to 4. Growing by the original size goes from 2 to 4 at
    // the third call, which also covers the fourth, and from 4 to 6 at the fifth. Doubling 5
    // copies at the sixth call gives 10 in a single step. Reusing the oldest keeps the size at 2
    // and cycles through A and B.
    const Case cases[] = {
        {Policy::FAIL, {{"A", 2}}, 3, "AA-", 2, 0},
        {Policy::USE_OLDEST, {{"A", 1}, {"B", 1}}, 4, "ABAB", 2, 0},
        {Policy::GROW_BY_ONE, {{"A", 1}, {"B", 1}}, 4, "ABAB", 4, 2},
        {Policy::GROW_BY_ORIG, {{"A", 1}, {"B", 1}}, 5, "ABABA", 6, 2},
        {Policy::GROW_DOUBLE, {{"A", 2}, {"B", 3}}, 6, "AABBBA", 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.policy));
        PoolWorld w;
        kiln::test::LogCapture log;
        w.Use(c.templates, c.policy);
        EXPECT_EQ(w.AllocateAll(c.allocations), c.handedOut);
        EXPECT_EQ(w.pool->_pPoolSize(), c.poolSize);
        EXPECT_EQ(log.Count(kiln::LogType::Error, "Pool size increased: Pool"), c.growLogs);
        // Each growing row draws enough copies to force at least one growth, so a nonzero log
        // count also marks the policies that can grow.
        EXPECT_EQ(w.pool->_pCanGrow(), c.growLogs > 0);
    }
}

TEST(PrefabPoolTest, ReusingTheOldestSkipsTheFreeState) {
    PoolWorld w;
    w.Use({{"A", 2}}, Policy::USE_OLDEST);
    kiln::GameObject* first = w.pool->Instantiate();
    // Takes the last free copy, so the next call has to reuse one that is still out.
    w.pool->Instantiate();
    const int freeBefore = w.freeEvents;
    EXPECT_EQ(w.pool->Instantiate(), first);
    // The reused copy passes straight from one allocation to the next. Listeners see a third
    // allocated event with no free event before it, so code that cleans up on the free event does
    // not run for a reused copy.
    EXPECT_EQ(w.freeEvents, freeBefore);
    EXPECT_EQ(w.allocatedEvents, 3);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_TRUE(w.pool->_pCanReuseInstances());
}

TEST(PrefabPoolTest, GrowthClonesTheInitialRecordsInTurn) {
    PoolWorld w;
    kiln::test::LogCapture log;
    w.Use({{"A", 1}, {"B", 1}}, Policy::GROW_BY_ONE);
    // Set after the first two copies exist, so a copy with this name can only come from growth.
    w.pool->_instanceName = "Copy";
    w.AllocateAll(2);
    // Both originals are out by now. Each further call grows the pool by one, cloning record A
    // first and record B next, so growth keeps the original mix of templates.
    kiln::GameObject* third = w.pool->Instantiate();
    kiln::GameObject* fourth = w.pool->Instantiate();
    EXPECT_EQ(PoolWorld::Label(third), "A");
    EXPECT_EQ(PoolWorld::Label(fourth), "B");
    EXPECT_EQ(third->name(), "Copy") << "grown copies get the instance name too";
    log.Count(kiln::LogType::Error, "Pool size increased");
}

TEST(PrefabPoolTest, GrowthStatisticsWarnUnlessGrowthIsExpected) {
    for (bool growOk : {false, true}) {
        SCOPED_TRACE(growOk);
        PoolWorld w;
        kiln::test::LogCapture log;
        // Usage tracking and the expected-growth flag are both set before the pool fills and
        // grows.
        w.pool->_isTrackUsage = true;
        w.pool->_isGrowOk = growOk;
        w.Use({{"A", 2}}, Policy::GROW_DOUBLE);
        // The third allocation finds both copies out and doubles the pool from 2 to 4, which gives
        // the sizes quoted in the messages.
        w.AllocateAll(3);
        EXPECT_EQ(log.Count(kiln::LogType::Warning, "[PrefabPool:Pool] - Has grown 1 times; currSize=4, origSize=2"), growOk ? 0 : 1);
        // The expected-growth flag silences just the statistics warning; the error logged at the
        // growth itself appears in both runs.
        EXPECT_EQ(log.Count(kiln::LogType::Error, "Pool size increased: Pool"), 1);
        w.pool->ReportUsage();
        // An explicit report repeats the same text at plain log level, whatever the flag says.
        EXPECT_EQ(log.Count(kiln::LogType::Log, "[PrefabPool:Pool] - Has grown 1 times; currSize=4, origSize=2"), 1);
    }
}

TEST(PrefabPoolTest, UsageReportTellsHowFarThePoolWasDrawn) {
    struct Case {
        int mostOut;
        const char* report;
    };
    // With five copies and at most three out at once, 5 - 3 = 2 were never needed. Drawing all
    // five gives the advice to raise the count.
    const Case cases[] = {{3, "[PrefabPool:Pool] - Has NOT Used Some Allocations: 2"},
                          {5, "[PrefabPool:Pool] - Has Used ALL Allocations, Consider Raising"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        PoolWorld w;
        kiln::test::LogCapture log;
        w.pool->_isTrackUsage = true;
        w.Use({{"A", 5}});
        std::vector<kiln::GameObject*> out;
        for (int i = 0; i < c.mostOut; ++i) out.push_back(w.pool->Instantiate());
        // Everything is returned and a single copy drawn again, so one is out when the report is
        // made. The report must rest on the peak: judged by the current count, the first case
        // would speak of 4 unused copies and not 2.
        w.pool->ReturnAllToPool();
        w.pool->Instantiate();
        w.pool->ReportUsage();
        EXPECT_EQ(log.Count(kiln::LogType::Log, c.report), 1);
    }
}

TEST(PrefabPoolTest, ReturningWhatIsNotAnAllocatedCopy) {
    PoolWorld w;
    kiln::test::LogCapture log;
    w.Use({{"A", 2}});
    kiln::GameObject& stranger = w.world.CreateObject("Stranger");
    // An object the pool did not make is refused with an error that names it.
    w.pool->ReturnToPool(&stranger);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[PrefabPool] ReturnToPool: Unexpected instance: Stranger (GameObject)"), 1);

    kiln::GameObject* copy = w.pool->Instantiate();
    w.pool->ReturnToPool(copy);
    const int freeBefore = w.freeEvents;
    // The second return of the same copy raises the free event again but must not enter it in the
    // free list twice. Otherwise the three allocations below would give "AAA", with one object
    // handed to two callers.
    w.pool->ReturnToPool(copy);
    EXPECT_EQ(w.freeEvents, freeBefore + 1) << "a free copy goes through the free state again";
    EXPECT_EQ(w.pool->_pActiveCount(), 0);
    EXPECT_EQ(w.AllocateAll(3), "AA-") << "the lists are unchanged: two copies, each once";
}

TEST(PrefabPoolTest, NothingIsHandedOutBeforeInitialisation) {
    PoolWorld w;
    kiln::test::LogCapture log;
    w.pool->_prefabs.push_back({kiln::Resources::Load<kiln::Prefab>("A"), 1});
    // A growing policy and a filled template list are both in place, so the null result shows that
    // exhaustion handling does not stand in for initialisation.
    w.pool->_onInstantiateFailed = Policy::GROW_DOUBLE;
    EXPECT_EQ(w.pool->Instantiate(), nullptr);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[PrefabPool:Pool] Not initialized"), 1);
    kiln::GameObject& stranger = w.world.CreateObject("Stranger");
    // This one return logs two errors: the lookup finds no table of instances, and the object is
    // then reported as unexpected.
    w.pool->ReturnToPool(&stranger);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[PrefabPool] GetInstanceData: No instance data dict"), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "Unexpected instance"), 1);
}

TEST(PrefabPoolTest, WithoutDefaultStateHandlingOnlyTheEventsRun) {
    PoolWorld w;
    // With the default handling off, activating and deactivating copies is left to the listeners.
    // The one added below only activates, so a returned copy stays active.
    w.pool->_isEnableDefaultInstanceStateSetting = false;
    w.pool->_OnSetInstanceStateAllocated.Add([](kiln::GameObject& copy) { copy.SetActive(true); });
    w.Use({{"A", 1}});
    kiln::GameObject* copy = w.pool->Instantiate();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeSelf()) << "activated by the listener";
    w.pool->ReturnToPool(copy);
    EXPECT_TRUE(copy->activeSelf()) << "no default deactivation";
    EXPECT_EQ(w.allocatedEvents, 1);
}

TEST(PrefabPoolTest, ASceneObjectServesAsTemplateWithoutBeingTouched) {
    PoolWorld w;
    kiln::GameObject& source = w.world.CreateObject("Source");
    PoolProbe* sourceProbe = source.AddComponent<PoolProbe>();
    // Set on the live component after it was added, and it still reaches the copies: cloning takes
    // the object's current field values.
    sourceProbe->label = "S";
    w.pool->_prefabs.push_back({&source, 2});
    w.pool->Initialize();
    EXPECT_TRUE(source.activeSelf());
    // The source was active and had its Awake before the pool saw it. A count still at 1 shows
    // that making inactive copies did not run the hook on it again.
    EXPECT_EQ(sourceProbe->awakeCount, 1);
    EXPECT_EQ(w.AllocateAll(3), "SS-");
}

TEST(PrefabPoolTest, InitialisesAtCreationFromASceneFile) {
    kiln::test::TempContent content;
    content.WritePrefab("A", TemplateText("A"));
    // The enum fields are given by name and the template by asset reference. Initialize is never
    // called here: AWAKE makes the pool fill itself while the scene loads.
    content.WriteScene("Pools", R"({"objects": [{"id": 1, "name": "Pool", "components": [{"type": "PrefabPool", "fields": {
        "_initType": "AWAKE", "_instanceName": "Pooled", "_onInstantiateFailed": "USE_OLDEST",
        "_prefabs": [{"_prefab": {"asset": "A"}, "_count": 3}]}}]}]})");
    content.WriteSettings({"Pools"});
    kiln::test::World world;
    kiln::SceneManager::Initialise();
    ASSERT_TRUE(kiln::SceneManager::LoadScene("Pools"));
    PrefabPool* pool = kiln::GameObject::Find("Pool")->GetComponent<PrefabPool>();
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(pool->_pIsInitialised());
    EXPECT_EQ(pool->_pPoolSize(), 3);
    EXPECT_EQ(pool->Instantiate()->name(), "Pooled");
    EXPECT_TRUE(pool->_pCanReuseInstances());
}

TEST(PrefabPoolTest, StartInitialisesBeforeTheFirstFrame) {
    PoolWorld w;
    kiln::GameObject& other = w.world.CreateObject("Later");
    PrefabPool* pool = other.AddComponent<PrefabPool>();
    // Set after the component was added but before the first step, which is early enough for a
    // pool that initialises at start. This is a second pool; the fixture's own stays unused.
    pool->_initType = PelkoEngine::EInitializeType::START;
    pool->_prefabs.push_back({kiln::Resources::Load<kiln::Prefab>("A"), 1});
    pool->SafeInitialize();
    EXPECT_FALSE(pool->_pIsInitialised()) << "SafeInitialize is for manual pools only";
    w.world.Step(1);
    EXPECT_TRUE(pool->_pIsInitialised());
}

// Walks through the conditions one at a time: refused while playing, refused again outside play
// because the setting is off, and allowed once both conditions are met.
TEST(PrefabPoolTest, OfflineCopiesAreMadeOnlyOutsideTheGameAndThenReused) {
    PoolWorld w;
    kiln::test::LogCapture log;
    w.pool->_prefabs.push_back({kiln::Resources::Load<kiln::Prefab>("A"), 2});
    EXPECT_FALSE(w.pool->OfflineCreateInstances());
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[PrefabPool:Pool] Offline create not allowed when playing"), 1);

    kiln::Application::SetPlaying(false);
    EXPECT_FALSE(w.pool->OfflineCreateInstances());
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[PrefabPool:Pool] Offline create not allowed by settings"), 1);
    w.pool->_isCreateOffline = true;
    EXPECT_TRUE(w.pool->OfflineCreateInstances());
    // The playing flag is global, so it is switched back before the pool is used as the game would
    // use it.
    kiln::Application::SetPlaying(true);
    EXPECT_EQ(w.createdEvents, 2);

    w.pool->Initialize();
    EXPECT_EQ(w.createdEvents, 2) << "the stored copies are used, none made";
    // The offline copies are a complete stock: two can be drawn, and the third request fails as it
    // would with copies made at initialisation.
    EXPECT_EQ(w.AllocateAll(3), "AA-");
    EXPECT_FALSE(w.pool->OfflineDestroyInstances());
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[PrefabPool:Pool] Offline destroy not allowed when playing"), 1);
}

TEST(PrefabPoolTest, CallbackComponentsAreToldLastFirst) {
    PoolWorld w;
    kiln::GameObject& source = w.world.CreateObject("Source");
    // Two probes on one object tell the order of the calls apart by label; the journal shows the
    // component added last being told first, for creation and for allocation alike.
    source.AddComponent<PoolProbe>()->label = "first";
    source.AddComponent<PoolProbe>()->label = "second";
    source.SetActive(false);
    w.pool->_prefabs.push_back({&source, 1});
    w.pool->Initialize();
    w.pool->Instantiate();
    EXPECT_EQ(PoolProbe::journal, (std::vector<std::string>{"second.instantiated:Pool", "first.instantiated:Pool",
                                                            "second.allocated", "first.allocated"}));
}

TEST(PrefabPoolTest, NonCallbackComponentsInTheCacheAreReported) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::GameObject& object = world.CreateObject("Copy");
    PrefabPool::InstanceData record;
    // The setter checks each component for the callback interface. One that lacks it leaves an
    // empty entry in its place, so the callbacks keep the same indices as the components and the
    // logged index 0 points at the transform.
    record._pCallbackComponents({&object.transform(), object.AddComponent<PoolProbe>()});
    ASSERT_EQ(record._pCallbacks().size(), 2u);
    EXPECT_FALSE(record._pCallbacks()[0]);
    EXPECT_TRUE(record._pCallbacks()[1]);
    EXPECT_EQ(log.Count(kiln::LogType::Error,
                        "[PrefabPool] InstanceData.CheckCacheCallbacks: Component[0]: 'Copy (Transform)' does not inherit "
                        "IPoolComponents interface"),
              1);
}

}  // namespace
