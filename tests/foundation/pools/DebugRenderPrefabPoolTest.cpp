/*
 * Checks a pool whose copies live for one frame: whatever is handed out during updates is taken
 * back at the end of the frame. A small behaviour requests copies while the world steps, and the
 * tests read the active count during the update and again after the step. The pool loads its
 * prefab from temporary content that the fixture writes beforehand.
 */
#include "engine/core/Behaviour.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"

#include "foundation/pools/DebugRenderPrefabPool.h"

#include <gtest/gtest.h>

#include "tests/engine/scene/TempContent.h"

namespace {

class DrawnMarker final : public kiln::Behaviour {
    KILN_COMPONENT(DrawnMarker, kiln::Behaviour);
};

// The pool passes itself to its base as a template argument, so the shared instance comes back as
// this type without a cast.
class MarkerDrawPool final : public PelkoEngine::DebugRenderPrefabPool<MarkerDrawPool, DrawnMarker> {
    KILN_COMPONENT(MarkerDrawPool, PelkoEngine::DebugRenderPrefabPool<MarkerDrawPool, DrawnMarker>);

protected:
    kiln::Object* _pPrefab() override { return kiln::Resources::Load<kiln::Prefab>("DrawnMarker"); }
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
        // Counting inside the update sees the copies before they are taken back; after the step
        // the count is already 0.
        outDuringLastUpdate = MarkerDrawPool::_pInstance()->_pActiveCount();
    }
};

struct DrawWorld {
    DrawWorld() {
        kiln::SceneManager::Initialise();
        content.WritePrefab("DrawnMarker", R"({"objects": [{"id": 1, "name": "DrawnMarker", "components": [{"type": "DrawnMarker"}]}]})");
    }
    // Members are destroyed in reverse order, so the world goes before the content its prefabs
    // came from.
    kiln::test::TempContent content;
    kiln::test::World world;
};

TEST(DebugRenderPrefabPoolTest, TakesEveryCopyBackAtTheEndOfTheFrame) {
    DrawWorld w;
    FrameDrawer* drawer = w.world.CreateObject("Drawer").AddComponent<FrameDrawer>();
    w.world.Step(1);
    EXPECT_EQ(drawer->outDuringLastUpdate, 3);
    EXPECT_EQ(MarkerDrawPool::_pInstance()->_pActiveCount(), 0);
    w.world.Step(1);
    EXPECT_EQ(drawer->outDuringLastUpdate, 3) << "copies do not pile up across frames";
    // The size includes idle copies, so it stays above zero although none is active.
    EXPECT_EQ(MarkerDrawPool::_pInstance()->_pPoolSize(), 16);
}

TEST(DebugRenderPrefabPoolTest, ADisabledPoolKeepsItsCopiesUntilEnabledAgain) {
    DrawWorld w;
    MarkerDrawPool* pool = MarkerDrawPool::_pInstance();
    pool->SetEnabled(false);
    w.world.Step(1);   // the wait already under way ends the routine
    // Asking only after that first step matters: the wait still pending when the pool was disabled
    // could otherwise take this copy back.
    pool->InstantiateTyped();
    w.world.Step(2);
    EXPECT_EQ(pool->_pActiveCount(), 1);
    // Enabling starts the reclaiming again, and it also collects the copy handed out while the
    // pool was disabled.
    pool->SetEnabled(true);
    w.world.Step(1);
    EXPECT_EQ(pool->_pActiveCount(), 0);
}

}  // namespace
