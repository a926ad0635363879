/*
 * Exercises pools that come into being through their type's static accessor and not through a
 * scene or an explicit set-up call. One pool type loads its template from content written for the
 * test, is stocked at once and grows when drained; the other has no template and shows what a
 * caller gets then. Each test builds its world and template file before touching the accessor,
 * because the first touch already creates and fills the pool.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"

#include "foundation/pools/OnDemandPrefabPool.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/scene/TempContent.h"

namespace {

class DemandMarker final : public kiln::Behaviour {
    KILN_COMPONENT(DemandMarker, kiln::Behaviour);
};

class MarkerPool final : public PelkoEngine::OnDemandPrefabPool<MarkerPool, DemandMarker> {
    KILN_COMPONENT(MarkerPool, PelkoEngine::OnDemandPrefabPool<MarkerPool, DemandMarker>);

protected:
    kiln::Object* _pPrefab() override { return kiln::Resources::Load<kiln::Prefab>("DemandMarker"); }
};

class OrphanPool final : public PelkoEngine::OnDemandPrefabPool<OrphanPool, DemandMarker> {
    KILN_COMPONENT(OrphanPool, PelkoEngine::OnDemandPrefabPool<OrphanPool, DemandMarker>);

protected:
    // A null template does not keep the accessor from making the pool; the failure shows when a
    // copy is requested.
    kiln::Object* _pPrefab() override { return nullptr; }
};

struct OnDemandWorld {
    OnDemandWorld() {
        kiln::SceneManager::Initialise();
        content.WritePrefab("DemandMarker", R"({"objects": [{"id": 1, "name": "DemandMarker", "components": [{"type": "DemandMarker"}]}]})");
    }
    // Declared before the world, so it is destroyed after it and outlives the objects made from
    // the template.
    kiln::test::TempContent content;
    kiln::test::World world;
};

TEST(OnDemandPrefabPoolTest, FirstAccessMakesAKeptPoolOfSixteenCopies) {
    OnDemandWorld w;
    MarkerPool* pool = MarkerPool::_pInstance();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(MarkerPool::_pInstance(), pool);
    EXPECT_EQ(pool->gameObject().name(), "MarkerPool");
    EXPECT_EQ(pool->gameObject().scene().name(), "DontDestroyOnLoad");
    EXPECT_TRUE(pool->_pIsInitialised());
    kiln::Transform& container = pool->transform();
    ASSERT_EQ(container.childCount(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(container.GetChild(i)->gameObject().name(), "DemandMarker (Clone)");
        EXPECT_FALSE(container.GetChild(i)->gameObject().activeSelf());
    }
}

TEST(OnDemandPrefabPoolTest, RunningOutDoublesThePool) {
    OnDemandWorld w;
    kiln::test::LogCapture log;
    MarkerPool* pool = MarkerPool::_pInstance();
    std::vector<DemandMarker*> out;
    // The first sixteen calls drain the initial stock. The seventeenth finds nothing free, so the
    // pool doubles once, from 16 to 32, and still returns a copy.
    for (int i = 0; i < 17; ++i) out.push_back(pool->InstantiateTyped());
    EXPECT_NE(out.back(), nullptr);
    EXPECT_EQ(pool->_pPoolSize(), 32);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "Pool size increased: MarkerPool"), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Warning), 0) << "growth is expected: no statistics warning";

    pool->Destroy(out.front());
    EXPECT_FALSE(out.front()->gameObject().activeSelf());
    // 17 copies handed out less the one returned leaves 16.
    EXPECT_EQ(pool->_pActiveCount(), 16);
}

TEST(OnDemandPrefabPoolTest, WithoutATemplateNothingIsHandedOut) {
    OnDemandWorld w;
    kiln::test::LogCapture log;
    OrphanPool* pool = OrphanPool::_pInstance();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->InstantiateTyped(), nullptr);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[PrefabPool:OrphanPool] Not initialized"), 1);
}

}  // namespace
