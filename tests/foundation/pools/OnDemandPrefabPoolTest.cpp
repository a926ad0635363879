#include "foundation/pools/OnDemandPrefabPool.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"
#include "foundation/pools/DebugRenderPrefabPool.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Marker final : public kiln::Behaviour {
    KILN_COMPONENT(Marker, kiln::Behaviour);
};

class MarkerPool final : public PelkoEngine::OnDemandPrefabPool<MarkerPool, Marker> {
    KILN_COMPONENT(MarkerPool, PelkoEngine::OnDemandPrefabPool<MarkerPool, Marker>);

protected:
    kiln::Object* _pPrefab() override { return kiln::Resources::Load<kiln::Prefab>("Marker"); }
};

class OrphanPool final : public PelkoEngine::OnDemandPrefabPool<OrphanPool, Marker> {
    KILN_COMPONENT(OrphanPool, PelkoEngine::OnDemandPrefabPool<OrphanPool, Marker>);

protected:
    kiln::Object* _pPrefab() override { return nullptr; }
};

class MarkerDrawPool final : public PelkoEngine::DebugRenderPrefabPool<MarkerDrawPool, Marker> {
    KILN_COMPONENT(MarkerDrawPool, PelkoEngine::DebugRenderPrefabPool<MarkerDrawPool, Marker>);

protected:
    kiln::Object* _pPrefab() override { return kiln::Resources::Load<kiln::Prefab>("Marker"); }
};

// Asks the draw pool for `perFrame` copies in each of its updates.
class FrameDrawer final : public kiln::Behaviour {
    KILN_COMPONENT(FrameDrawer, kiln::Behaviour);

public:
    int perFrame = 3;
    int outDuringLastUpdate = 0;

protected:
    void Update() override {
        for (int i = 0; i < perFrame; ++i) MarkerDrawPool::_pInstance()->InstantiateTyped();
        outDuringLastUpdate = MarkerDrawPool::_pInstance()->_pActiveCount();
    }
};

struct OnDemandWorld {
    OnDemandWorld() {
        kiln::SceneManager::Initialise();
        content.WritePrefab("Marker", R"({"objects": [{"id": 1, "name": "Marker", "components": [{"type": "Marker"}]}]})");
    }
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
        EXPECT_EQ(container.GetChild(i)->gameObject().name(), "Marker (Clone)");
        EXPECT_FALSE(container.GetChild(i)->gameObject().activeSelf());
    }
}

TEST(OnDemandPrefabPoolTest, RunningOutDoublesThePool) {
    OnDemandWorld w;
    kiln::test::LogCapture log;
    MarkerPool* pool = MarkerPool::_pInstance();
    std::vector<Marker*> out;
    for (int i = 0; i < 17; ++i) out.push_back(pool->InstantiateTyped());
    EXPECT_NE(out.back(), nullptr);
    EXPECT_EQ(pool->_pPoolSize(), 32);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "Pool size increased: MarkerPool"), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Warning), 0) << "growth is expected: no statistics warning";

    pool->Destroy(out.front());
    EXPECT_FALSE(out.front()->gameObject().activeSelf());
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

TEST(DebugRenderPrefabPoolTest, TakesEveryCopyBackAtTheEndOfTheFrame) {
    OnDemandWorld w;
    FrameDrawer* drawer = w.world.CreateObject("Drawer").AddComponent<FrameDrawer>();
    w.world.Step(1);
    EXPECT_EQ(drawer->outDuringLastUpdate, 3);
    EXPECT_EQ(MarkerDrawPool::_pInstance()->_pActiveCount(), 0);
    w.world.Step(1);
    EXPECT_EQ(drawer->outDuringLastUpdate, 3) << "copies do not pile up across frames";
    EXPECT_EQ(MarkerDrawPool::_pInstance()->_pPoolSize(), 16);
}

TEST(DebugRenderPrefabPoolTest, ADisabledPoolKeepsItsCopiesUntilEnabledAgain) {
    OnDemandWorld w;
    MarkerDrawPool* pool = MarkerDrawPool::_pInstance();
    pool->SetEnabled(false);
    w.world.Step(1);   // the wait already under way ends the routine
    pool->InstantiateTyped();
    w.world.Step(2);
    EXPECT_EQ(pool->_pActiveCount(), 1);
    pool->SetEnabled(true);
    w.world.Step(1);
    EXPECT_EQ(pool->_pActiveCount(), 0);
}

}  // namespace
