/*
 * Checks a manager that takes its instances from a prefab pool, keeps them in a linked list and
 * tells both sides about creation and removal. ManagedWidget supplies the list node and the
 * destroyer slot that the manager fills, WidgetManager exposes the calls under test, and both
 * write to one journal so that tests can compare the order of hooks across them. ManagerWorld has
 * to be built first in a test, since it empties the journal, starts the scene manager and prepares
 * a pool that it leaves for the manager to initialise.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"

#include "foundation/init/InitialisationFacade.h"
#include "foundation/init/InitialisationProxy.h"
#include "foundation/pools/InstanceManager.h"
#include "foundation/pools/PrefabPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/scene/TempContent.h"

namespace {

// Shared by widgets and managers, so the order of its entries is the order of calls between them.
// It outlives a single test; without the clearing in ManagerWorld a test would see the entries of
// the one before.
inline std::vector<std::string> journal;

class ManagedWidget final : public kiln::Behaviour, public PelkoEngine::InstanceManager<ManagedWidget>::IInstance {
    KILN_COMPONENT(ManagedWidget, kiln::Behaviour);

public:
    using Manager = PelkoEngine::InstanceManager<ManagedWidget>;
    Manager::InstanceListNode& _pInstanceListNode() override { return node; }
    // The manager passes itself in when it creates the widget, and the slot is empty again after
    // removal. DestroySelf therefore needs a widget that is currently created.
    void _pInstanceDestroyer(kiln::Ref<PelkoEngine::IObjectDestroyer<ManagedWidget>> value) override { destroyer = value; }
    void OnInstanceCreated() override { journal.push_back("widget.created"); }
    void OnDestroyInstance() override { journal.push_back("widget.destroy"); }

    // What an instance does to remove itself.
    void DestroySelf() { destroyer->DestroyObject(this); }

    Manager::InstanceListNode node;
    kiln::Ref<PelkoEngine::IObjectDestroyer<ManagedWidget>> destroyer;
};

class WidgetManager final : public PelkoEngine::InstanceManager<WidgetManager, ManagedWidget> {
    KILN_COMPONENT(WidgetManager, PelkoEngine::InstanceManager<WidgetManager, ManagedWidget>);

public:
    using InstanceManager<ManagedWidget>::CreateInstance;
    using InstanceManager<ManagedWidget>::DestroyAllInstances;
    int managerInitialised = 0;
    int count() const { return _pInstances().Count(); }

protected:
    void OnInitializeManager() override { journal.push_back("manager.initialising"); }
    void OnManagerInitialized() override {
        ++managerInitialised;
        journal.push_back("manager.initialised");
    }
    void OnInstanceCreated(ManagedWidget*) override { journal.push_back("manager.created"); }
    void OnDestroyInstance(ManagedWidget*) override { journal.push_back("manager.destroy"); }
};

// A pool of widgets under "Pool", without default state handling so that
// the manager's own activation hooks show.
struct ManagerWorld {
    ManagerWorld() {
        journal.clear();
        kiln::SceneManager::Initialise();
        content.WritePrefab("ManagedWidget", R"({"objects": [{"id": 1, "name": "ManagedWidget", "components": [{"type": "ManagedWidget"}]}]})");
        pool = world.CreateObject("Pool").AddComponent<PrefabPool>();
        // The pool can hand out three widgets. Its Initialize is not called here, so that a test
        // can see the manager do it.
        pool->_prefabs.push_back({kiln::Resources::Load<kiln::Prefab>("ManagedWidget"), 3});
        pool->_isEnableDefaultInstanceStateSetting = false;
    }
    // A manager whose fields are set before its Awake, as a scene file does.
    WidgetManager* AddManager(PelkoEngine::EInitializeType type, const char* name = "Manager") {
        kiln::GameObject& object = world.CreateObject(name);
        // On an active object AddComponent would run Awake at once, with the default init type and
        // no pool. While the object is inactive Awake waits, and the SetActive(true) below
        // triggers it with both fields in place.
        object.SetActive(false);
        auto* manager = object.AddComponent<WidgetManager>();
        manager->_initType = type;
        manager->_prefabPool = pool;
        object.SetActive(true);
        return manager;
    }
    std::vector<std::string> Names(const WidgetManager& manager) const {
        std::vector<std::string> names;
        for (ManagedWidget* w : manager._pInstances()) names.push_back(w->gameObject().name());
        return names;
    }

    // Members are destroyed in reverse order, so the temporary content outlasts the world whose
    // objects were loaded from it.
    kiln::test::TempContent content;
    kiln::test::World world;
    PrefabPool* pool = nullptr;
};

TEST(InstanceManagerTest, CreatesListsAndTellsInstances) {
    ManagerWorld w;
    WidgetManager* manager = w.AddManager(PelkoEngine::EInitializeType::AWAKE);
    EXPECT_TRUE(w.pool->_pIsInitialised()) << "the manager initialises a manual pool";
    EXPECT_EQ(journal, (std::vector<std::string>{"manager.initialising", "manager.initialised"}));
    journal.clear();

    ManagedWidget* a = manager->CreateInstance();
    ManagedWidget* b = manager->CreateInstance();
    ASSERT_TRUE(a && b);
    a->gameObject().SetName("a");
    b->gameObject().SetName("b");
    EXPECT_TRUE(a->gameObject().activeSelf()) << "the manager's allocated hook activates";
    EXPECT_TRUE(a->destroyer.IsSame(kiln::Ref<kiln::Object>(manager)));
    // On creation the manager's hook runs before the widget's. Removal goes the other way round,
    // as the next test shows.
    EXPECT_EQ(journal, (std::vector<std::string>{"manager.created", "widget.created", "manager.created", "widget.created"}));
    EXPECT_EQ(w.Names(*manager), (std::vector<std::string>{"a", "b"}));
}

TEST(InstanceManagerTest, AnInstanceRemovesItselfThroughItsDestroyer) {
    ManagerWorld w;
    WidgetManager* manager = w.AddManager(PelkoEngine::EInitializeType::AWAKE);
    ManagedWidget* a = manager->CreateInstance();
    ManagedWidget* b = manager->CreateInstance();
    b->gameObject().SetName("b");
    journal.clear();
    a->DestroySelf();
    EXPECT_EQ(journal, (std::vector<std::string>{"widget.destroy", "manager.destroy"}));
    EXPECT_FALSE(a->destroyer);
    // A reference can also test false because its target is gone, so IsSet checks that the slot
    // itself was emptied.
    EXPECT_FALSE(a->destroyer.IsSet());
    EXPECT_FALSE(a->gameObject().activeSelf()) << "back in the pool, deactivated by the manager's free hook";
    EXPECT_EQ(w.Names(*manager), (std::vector<std::string>{"b"}));
    EXPECT_EQ(w.pool->_pActiveCount(), 1);

    // Takes back the remaining b. The manager's list and the pool's active count are checked
    // separately, since one could reach zero without the other.
    manager->DestroyAllInstances();
    EXPECT_EQ(manager->count(), 0);
    EXPECT_EQ(w.pool->_pActiveCount(), 0);
}

TEST(InstanceManagerTest, InitialisesByItsInitType) {
    // The counts are running totals at three moments, not increments. START, for example, gives 0
    // after activation, 1 after the first frame and still 1 after the refused Initialize.
    struct Case {
        PelkoEngine::EInitializeType type;
        int afterCreation;
        int afterFirstFrame;
        int afterInitialize;
        const char* error;
    };
    const Case cases[] = {
        {PelkoEngine::EInitializeType::AWAKE, 1, 1, 1, "[InstanceManager] Initialize: Unexpected init type: AWAKE"},
        {PelkoEngine::EInitializeType::START, 0, 1, 1, "[InstanceManager] Initialize: Unexpected init type: START"},
        {PelkoEngine::EInitializeType::MANUAL, 0, 0, 1, nullptr},
        {PelkoEngine::EInitializeType::INIT_FACADE, 0, 0, 0, "[InstanceManager] Initialize: Unexpected init type: INIT_FACADE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        ManagerWorld w;
        kiln::test::LogCapture log;
        WidgetManager* manager = w.AddManager(c.type);
        EXPECT_EQ(manager->managerInitialised, c.afterCreation);
        w.world.Step(1);
        EXPECT_EQ(manager->managerInitialised, c.afterFirstFrame);
        // Called for every type on purpose: MANUAL accepts it, while the other three log an error
        // and leave the count as it was. For INIT_FACADE that means 0, because no start-up job
        // drives the manager in this test.
        manager->Initialize();
        EXPECT_EQ(manager->managerInitialised, c.afterInitialize);
        if (c.error) {
            EXPECT_EQ(log.Count(kiln::LogType::Error, c.error), 1);
        }
    }
}

TEST(InstanceManagerTest, AsAStartUpJobItStartsAndFinishesInOneFrame) {
    ManagerWorld w;
    WidgetManager* manager = w.AddManager(PelkoEngine::EInitializeType::INIT_FACADE);
    kiln::GameObject& jobObject = w.world.CreateObject("ManagerJob");
    jobObject.SetActive(false);
    auto* proxy = jobObject.AddComponent<InitialisationProxy>();
    // The proxy links the facade to the manager. Its target is set while its object is inactive,
    // so it is already known when the proxy wakes.
    proxy->_targetScript = manager;
    jobObject.SetActive(true);
    // The test creates no facade itself; one must exist once the proxy has been activated.
    InitialisationFacade* facade = InitialisationFacade::_pInstance();
    ASSERT_NE(facade, nullptr);
    EXPECT_EQ(manager->managerInitialised, 0);

    w.world.Step(1);
    EXPECT_EQ(manager->managerInitialised, 1);
    EXPECT_EQ(proxy->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_TRUE(facade->_pHasFinished());
}

TEST(InstanceManagerTest, ASecondSingletonManagerRemovesItself) {
    ManagerWorld w;
    WidgetManager* first = w.AddManager(PelkoEngine::EInitializeType::AWAKE, "First");
    // Held by a Ref because the object is destroyed during the test. The Ref can still be tested
    // afterwards, where a plain pointer would dangle. Until the frame step the manager is
    // readable, which the check of its count relies on.
    kiln::Ref<WidgetManager> second = w.AddManager(PelkoEngine::EInitializeType::AWAKE, "Second");
    EXPECT_EQ(WidgetManager::_pInstance(), first);
    EXPECT_EQ(second->managerInitialised, 0) << "the base set-up does not run";
    w.world.Step(1);
    EXPECT_FALSE(second);
    // Destroying the holder must empty the singleton slot rather than leave a dead manager in it.
    kiln::DestroyImmediate(&first->gameObject());
    EXPECT_EQ(WidgetManager::_pInstance(), nullptr);
}

TEST(InstanceManagerTest, SwitchingPoolsAfterSetUpFollowsTheNewPool) {
    ManagerWorld w;
    kiln::test::LogCapture log;
    WidgetManager* manager = w.AddManager(PelkoEngine::EInitializeType::AWAKE);
    // Left uninitialised like the first pool, so a manager that is already set up has to
    // initialise the replacement itself.
    PrefabPool* other = w.world.CreateObject("Other").AddComponent<PrefabPool>();
    other->_prefabs.push_back({kiln::Resources::Load<kiln::Prefab>("ManagedWidget"), 1});
    other->_isEnableDefaultInstanceStateSetting = false;
    manager->SetPrefabPool(other);
    // Repeating the call with the pool already in use must do nothing, hence one warning for two
    // calls.
    manager->SetPrefabPool(other);
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "[InstanceManager] SetPrefabPool: Reinitializing prefab pool"), 1);
    EXPECT_TRUE(other->_pIsInitialised());
    ManagedWidget* widget = manager->CreateInstance();
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->gameObject().activeSelf()) << "the new pool's allocations reach the manager";
    // A pooled widget is parented to its pool, so this parent proves that it came from the new
    // one.
    EXPECT_EQ(widget->gameObject().transform().parent(), &other->transform());
}

}  // namespace
