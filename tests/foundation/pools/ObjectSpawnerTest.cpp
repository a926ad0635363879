/*
 * Checks a spawner that gets objects from an instantiator, places them, records them and tells an
 * owner and the objects themselves. SpawnWorld supplies the surroundings: a Crate prefab carrying
 * SpawnProbe, an owner, a container, and builders for pools and spawners. A spawn runs from the
 * spawner through the instantiator, here a PrefabPool or a BasicPrefabInstantiator, to the
 * notices, and a despawn hands the object back to its source. Probe and owner write to one
 * journal, which SpawnWorld empties, so the order of notices between them can be compared.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"

#include "foundation/pools/BasicPrefabInstantiator.h"
#include "foundation/pools/ObjectSpawner.h"
#include "foundation/pools/PrefabPool.h"
#include "foundation/pools/SpawnObjectUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/scene/TempContent.h"

namespace {

using PelkoEngine::ObjectSpawner;

inline std::vector<std::string> journal;

// The object's side of spawning. The spawner stores itself here when it spawns the object and the
// slot is emptied on despawn, which is how an object can later ask to be removed and how a
// repeated request is recognised.
class SpawnProbe final : public kiln::Behaviour, public ObjectSpawner::ISpawnObject {
    KILN_COMPONENT(SpawnProbe, kiln::Behaviour);

public:
    kiln::GameObject& _pGameObject() override { return gameObject(); }
    kiln::Ref<ObjectSpawner> _pSpawner() const override { return spawner; }
    void _pSpawner(kiln::Ref<ObjectSpawner> value) override { spawner = value; }
    void OnSpawned() override { journal.push_back(gameObject().name() + ".spawned"); }
    void OnDespawn() override { journal.push_back(gameObject().name() + ".despawn"); }

    kiln::Ref<ObjectSpawner> spawner;
};

class SpawnOwner final : public kiln::Behaviour, public ObjectSpawner::IOwner {
    KILN_COMPONENT(SpawnOwner, kiln::Behaviour);

public:
    void OnSpawned(kiln::GameObject& object) override { journal.push_back("owner.spawned:" + object.name()); }
    void OnDespawn(kiln::GameObject& object) override { journal.push_back("owner.despawn:" + object.name()); }
};

// Refuses every choice after the first `allowed`.
class LimitedPoints final : public ObjectSpawner::ISpawnPoints {
public:
    explicit LimitedPoints(int allowed) : _allowed(allowed) {}
    bool ChooseSpawnPoint(kiln::Vector3& position) override {
        // Compares first and decrements after: with 1 allowed, the first call sees 1 and succeeds,
        // the second sees 0 and refuses. A refusal leaves the position untouched.
        if (_allowed-- <= 0) return false;
        position = {5, 0, 0};
        return true;
    }

private:
    int _allowed;
};

class PointsComponent final : public kiln::Behaviour, public ObjectSpawner::ISpawnPoints {
    KILN_COMPONENT(PointsComponent, kiln::Behaviour);

public:
    bool ChooseSpawnPoint(kiln::Vector3& position) override {
        position = {0, 7, 0};
        return true;
    }
};

struct SpawnWorld {
    SpawnWorld() {
        journal.clear();
        kiln::SceneManager::Initialise();
        content.WritePrefab("Crate", R"({"objects": [{"id": 1, "name": "Crate", "components": [{"type": "SpawnProbe"}]}]})");
        owner = world.CreateObject("Owner").AddComponent<SpawnOwner>();
        container = &world.CreateObject("Container");
    }
    // The policy decides what a request gets once all `count` objects are out: nothing with FAIL,
    // the longest active one with USE_OLDEST.
    PrefabPool* MakePool(int count, PrefabPool::EInstantiateFailedPolicy policy) {
        auto* pool = world.CreateObject("Pool").AddComponent<PrefabPool>();
        pool->_prefabs.push_back({kiln::Resources::Load<kiln::Prefab>("Crate"), count});
        pool->_onInstantiateFailed = policy;
        pool->_instanceName = "Crate";
        pool->Initialize();
        return pool;
    }
    // The spawner's fields are set before its Awake, as a scene file does.
    ObjectSpawner* MakeSpawner(kiln::GameObject* instantiator, kiln::GameObject* points = nullptr) {
        kiln::GameObject& object = world.CreateObject("Spawner");
        // Keeps AddComponent from waking the spawner before its fields are filled in.
        object.SetActive(false);
        auto* spawner = object.AddComponent<ObjectSpawner>();
        // Owner, instantiator and points are given as objects, not as interfaces. The spawner
        // looks for a fitting component on them during its set-up and logs an error if an object
        // has none.
        spawner->_owner = &owner->gameObject();
        spawner->_objectInstantiator = instantiator;
        spawner->_objectContainer = container;
        spawner->_defaultSpawnPoints = points;
        spawner->_isFailedSpawnError = true;
        object.SetActive(true);
        return spawner;
    }

    kiln::test::TempContent content;
    kiln::test::World world;
    SpawnOwner* owner = nullptr;
    kiln::GameObject* container = nullptr;
};

TEST(ObjectSpawnerTest, SpawnsPlacesAndTellsOwnerAndObject) {
    SpawnWorld w;
    PrefabPool* pool = w.MakePool(2, PrefabPool::EInstantiateFailedPolicy::FAIL);
    ObjectSpawner* spawner = w.MakeSpawner(&pool->gameObject());
    std::vector<std::string> seen;
    spawner->SpawnObjects(1, kiln::Vector3{1, 2, 3}, [&](kiln::GameObject& o) { seen.push_back(o.name()); });
    kiln::GameObject* crate = spawner->_pObjects().at(0)._object.Get();
    ASSERT_NE(crate, nullptr);
    EXPECT_TRUE(crate->activeSelf());
    // The object comes from a pool on another object, so the spawner has to move it under the
    // container.
    EXPECT_EQ(crate->transform().parent(), &w.container->transform());
    EXPECT_EQ(crate->transform().position().y, 2.0f);
    EXPECT_TRUE(crate->GetComponent<SpawnProbe>()->spawner.IsSame(kiln::Ref<ObjectSpawner>(spawner)));
    // The owner hears of a spawn before the object does. On despawn the object is told first and
    // the owner after it, as the next test shows.
    EXPECT_EQ(journal, (std::vector<std::string>{"owner.spawned:Crate", "Crate.spawned"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"Crate"}));
}

TEST(ObjectSpawnerTest, AReusedLiveObjectIsDespawnedBeforeItSpawnsAgain) {
    SpawnWorld w;
    PrefabPool* pool = w.MakePool(2, PrefabPool::EInstantiateFailedPolicy::USE_OLDEST);
    ObjectSpawner* spawner = w.MakeSpawner(&pool->gameObject());
    kiln::GameObject* first = spawner->SpawnObject({0, 0, 0});
    // Uses up the pool's second object, so the next request has to take back the oldest one, which
    // is first.
    spawner->SpawnObject({0, 0, 0});
    journal.clear();
    EXPECT_EQ(spawner->SpawnObject({9, 0, 0}), first);
    // An object still in use is fully despawned before it is spawned again, so owner and object
    // both see matching pairs of notices.
    EXPECT_EQ(journal, (std::vector<std::string>{"Crate.despawn", "owner.despawn:Crate", "owner.spawned:Crate", "Crate.spawned"}));
    // Two live objects, two records: reusing first must not add a third.
    EXPECT_EQ(spawner->_pObjects().size(), 2u) << "the old record stays";
    EXPECT_EQ(first->transform().position().x, 9.0f);
}

TEST(ObjectSpawnerTest, DespawningTwiceWarnsAndChangesNothing) {
    SpawnWorld w;
    kiln::test::LogCapture log;
    PrefabPool* pool = w.MakePool(2, PrefabPool::EInstantiateFailedPolicy::FAIL);
    ObjectSpawner* spawner = w.MakeSpawner(&pool->gameObject());
    kiln::GameObject* crate = spawner->SpawnObject({0, 0, 0});
    spawner->SpawnObject({0, 0, 0});
    spawner->DespawnObject(crate);
    EXPECT_FALSE(crate->activeSelf()) << "back in the pool";
    EXPECT_FALSE(crate->GetComponent<SpawnProbe>()->spawner.IsSet());
    journal.clear();
    // The pointer is still good, since the pool deactivated the crate and did not destroy it. With
    // no record left for it, the spawner must neither send notices again nor disturb the crate
    // that is still out.
    spawner->DespawnObject(crate);
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "[ObjectSpawner] Cannot despawn object"), 1);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(spawner->_pObjects().size(), 1u);
    EXPECT_EQ(pool->_pActiveCount(), 1);
}

TEST(ObjectSpawnerTest, ARefusedSpawnPointStopsTheRun) {
    SpawnWorld w;
    kiln::test::LogCapture log;
    PrefabPool* pool = w.MakePool(3, PrefabPool::EInstantiateFailedPolicy::FAIL);
    ObjectSpawner* spawner = w.MakeSpawner(&pool->gameObject());
    LimitedPoints points(1);
    // Asks for three objects with one point on offer. The second choice is refused and ends the
    // run, so there is one warning and not two.
    spawner->SpawnObjects(3, &points, {});
    ASSERT_EQ(spawner->_pObjects().size(), 1u);
    EXPECT_EQ(spawner->_pObjects()[0]._object->transform().position().x, 5.0f);
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "[ObjectSpawner] Failed to choose spawn point"), 1);
}

TEST(ObjectSpawnerTest, WithoutPointsTheDefaultsOrTheSpawnersPositionServe) {
    SpawnWorld w;
    PrefabPool* pool = w.MakePool(2, PrefabPool::EInstantiateFailedPolicy::FAIL);
    kiln::GameObject& pointsObject = w.world.CreateObject("Points");
    pointsObject.AddComponent<PointsComponent>();
    ObjectSpawner* withDefaults = w.MakeSpawner(&pool->gameObject(), &pointsObject);
    // Null points select the spawner's default points. Without those, as for the plain spawner
    // below, its own position is used.
    withDefaults->SpawnObjects(1, nullptr, {});
    EXPECT_EQ(withDefaults->_pObjects()[0]._object->transform().position().y, 7.0f);

    ObjectSpawner* plain = w.MakeSpawner(&pool->gameObject());
    plain->transform().SetPosition({0, 0, 4});
    plain->SpawnObjects(1, nullptr, {});
    EXPECT_EQ(plain->_pObjects()[0]._object->transform().position().z, 4.0f);
}

TEST(ObjectSpawnerTest, ObjectsDestroyedElsewhereLoseTheirRecordNextFrame) {
    SpawnWorld w;
    kiln::GameObject& source = w.world.CreateObject("Source");
    source.SetActive(false);
    auto* basic = w.world.CreateObject("Basic").AddComponent<PelkoEngine::BasicPrefabInstantiator>();
    basic->_prefab = &source;
    ObjectSpawner* spawner = w.MakeSpawner(&basic->gameObject());
    kiln::GameObject* a = spawner->SpawnObject({0, 0, 0});
    spawner->SpawnObject({0, 0, 0});
    // Bypasses the spawner, which drops the record when the next frame runs. Until then the record
    // of the dead object still counts in the size.
    kiln::DestroyImmediate(a);
    journal.clear();
    EXPECT_EQ(spawner->_pObjects().size(), 2u);
    w.world.Step(1);
    EXPECT_EQ(spawner->_pObjects().size(), 1u);
    // The copies carry no SpawnProbe, but the owner would have been told of a regular despawn.
    EXPECT_TRUE(journal.empty()) << "no notices for an object that is gone";
}

TEST(ObjectSpawnerTest, BasicInstantiatorMakesAndDestroysCopies) {
    SpawnWorld w;
    auto* basic = w.world.CreateObject("Basic").AddComponent<PelkoEngine::BasicPrefabInstantiator>();
    EXPECT_EQ(basic->CreateInstance(), nullptr);
    basic->_prefab = kiln::Resources::Load<kiln::Prefab>("Crate");
    ObjectSpawner* spawner = w.MakeSpawner(&basic->gameObject());
    // Held by Refs because the copies are destroyed after DespawnAll, and the last checks ask
    // whether they are gone.
    kiln::Ref<kiln::GameObject> a = spawner->SpawnObject({0, 0, 0});
    kiln::Ref<kiln::GameObject> b = spawner->SpawnObject({0, 0, 0});
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a.IsSame(b));
    EXPECT_EQ(a->name(), "Crate(Clone)");
    journal.clear();
    spawner->DespawnAll();
    EXPECT_EQ(journal, (std::vector<std::string>{"Crate(Clone).despawn", "owner.despawn:Crate(Clone)", "Crate(Clone).despawn",
                                                 "owner.despawn:Crate(Clone)"}));
    EXPECT_TRUE(spawner->_pObjects().empty());
    w.world.Step(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

TEST(ObjectSpawnerTest, AnObjectCanDespawnItselfOnce) {
    SpawnWorld w;
    kiln::test::LogCapture log;
    PrefabPool* pool = w.MakePool(1, PrefabPool::EInstantiateFailedPolicy::FAIL);
    ObjectSpawner* spawner = w.MakeSpawner(&pool->gameObject());
    SpawnProbe* probe = spawner->SpawnObject({0, 0, 0})->GetComponent<SpawnProbe>();
    PelkoEngine::SpawnObjectUtils::Despawn(*probe);
    // The probe outlives the first call because the pool keeps its object, and its spawner
    // reference is empty by now.
    PelkoEngine::SpawnObjectUtils::Despawn(*probe);
    EXPECT_TRUE(spawner->_pObjects().empty());
    EXPECT_EQ(log.Count(kiln::LogType::Warning), 0) << "the second call finds no spawner and does nothing";
}

TEST(ObjectSpawnerTest, SetUpFaultsAreReportedAndLeaveTheSpawnerInert) {
    struct Case {
        const char* name;
        // Each flag swaps one reference for an unsuitable or missing one, and valid tells whether
        // spawning still works. A bad owner or bad points are reported and then done without,
        // whereas a spawner lacking an instantiator has nothing to spawn from and answers each
        // request with null and a warning.
        bool ownerWithoutInterface, instantiatorWithoutInterface, noInstantiator, pointsWithoutInterface;
        const char* error;
        bool valid;
    };
    const Case cases[] = {
        {"bad owner", true, false, false, false, "[ObjectSpawner] Bad owner", true},
        {"bad instantiator", false, true, false, false, "[ObjectSpawner] Bad object instantiator", false},
        {"no instantiator", false, false, true, false, "[ObjectSpawner] No object instantiator", false},
        {"bad points", false, false, false, true, "[ObjectSpawner] Bad spawn points", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnWorld w;
        kiln::test::LogCapture log;
        PrefabPool* pool = w.MakePool(1, PrefabPool::EInstantiateFailedPolicy::FAIL);
        kiln::GameObject& plain = w.world.CreateObject("Plain");
        kiln::GameObject& object = w.world.CreateObject("Spawner");
        object.SetActive(false);
        auto* spawner = object.AddComponent<ObjectSpawner>();
        spawner->_owner = c.ownerWithoutInterface ? &plain : &w.owner->gameObject();
        spawner->_objectInstantiator = c.noInstantiator ? nullptr : c.instantiatorWithoutInterface ? &plain : &pool->gameObject();
        spawner->_defaultSpawnPoints = c.pointsWithoutInterface ? &plain : nullptr;
        spawner->_isFailedSpawnError = true;
        object.SetActive(true);
        EXPECT_EQ(log.Count(kiln::LogType::Error, c.error), 1);
        EXPECT_EQ(spawner->SpawnObject({0, 0, 0}) != nullptr, c.valid);
        EXPECT_EQ(log.Count(kiln::LogType::Warning, "[ObjectSpawner] Cannot spawn objects"), c.valid ? 0 : 1);
    }
}

TEST(ObjectSpawnerTest, AnExhaustedSourceWarnsOnlyWhenAsked) {
    for (bool warn : {false, true}) {
        SCOPED_TRACE(warn);
        SpawnWorld w;
        kiln::test::LogCapture log;
        PrefabPool* pool = w.MakePool(1, PrefabPool::EInstantiateFailedPolicy::FAIL);
        ObjectSpawner* spawner = w.MakeSpawner(&pool->gameObject());
        spawner->_isFailedSpawnError = warn;
        // Unlike a refused spawn point, a failed instantiation does not end the run: of three
        // requests one succeeds and two fail, each with its own warning if warnings are on.
        spawner->SpawnObjects(3, kiln::Vector3{}, {});
        EXPECT_EQ(spawner->_pObjects().size(), 1u);
        EXPECT_EQ(log.Count(kiln::LogType::Warning, "[ObjectSpawner] Failed to instantiate object"), warn ? 2 : 0);
    }
}

}  // namespace
