/*
 * Checks that a component with a base class of its own can take part in start-up through a proxy
 * that passes start and update calls on to it. A helper sets the target while the proxy's object
 * is inactive and then activates it. No test creates a facade, since one appears when a proxy
 * joins the queue. The cases are a proper target, one without the interface, and none.
 */
#include "foundation/init/InitialisationProxy.h"

#include "foundation/init/InitialisationFacade.h"

#include "engine/core/Behaviour.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

namespace {

// A component with another base that takes part through a proxy; finishes
// after `updatesToFinish` updates.
class ProxiedWorker final : public kiln::Behaviour, public InitialisationProxy::ITarget {
    KILN_COMPONENT(ProxiedWorker, kiln::Behaviour);

public:
    InitialisationState _pInitialisationState() const override { return state; }
    void _pInitialisationState(InitialisationState value) override { state = value; }
    void OnStartInitialising() override {
        ++starts;
        state = InitialisationState::INITIALISING;
    }
    InitialisationState OnUpdateInitialising() override {
        // With updatesToFinish = 2 the first call returns INITIALISING and the second FINISHED.
        if (++updates >= updatesToFinish) state = InitialisationState::FINISHED;
        return state;
    }

    // Begins as INITIALISING so that a test can see the proxy set it to WAITING_TO_START on
    // waking.
    InitialisationState state = InitialisationState::INITIALISING;
    int updatesToFinish = 2;
    int starts = 0;
    int updates = 0;
};

class NotATarget final : public kiln::Behaviour {
    KILN_COMPONENT(NotATarget, kiln::Behaviour);
};

// The proxy wakes after its target is set, as when a scene file is loaded.
InitialisationProxy& AddProxy(kiln::test::World& world, const char* name, kiln::Component* target) {
    kiln::GameObject& go = world.CreateObject(name);
    go.SetActive(false);
    auto* proxy = go.AddComponent<InitialisationProxy>();
    proxy->_targetScript = target;
    // The proxy wakes here, not at AddComponent, and looks at its target then, so this has to
    // follow the assignment.
    go.SetActive(true);
    return *proxy;
}

TEST(InitialisationProxyTest, DrivesItsTargetToTheEndAndHandsItFinishedWhenDestroyed) {
    kiln::test::World world;
    auto* worker = world.CreateObject("Worker").AddComponent<ProxiedWorker>();
    InitialisationProxy& proxy = AddProxy(world, "WorkerJob", worker);
    EXPECT_EQ(worker->state, InitialisationState::WAITING_TO_START);
    InitialisationFacade* facade = InitialisationFacade::_pInstance();
    ASSERT_NE(facade, nullptr);

    world.Step(1);   // start, then the first update in the same frame
    EXPECT_EQ(worker->starts, 1);
    EXPECT_EQ(worker->updates, 1);
    EXPECT_EQ(proxy._pInitialisationState(), InitialisationState::INITIALISING);
    world.Step(1);
    EXPECT_EQ(proxy._pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_TRUE(facade->_pHasFinished());

    // Puts the finished worker back to a busy state, so the FINISHED seen below can only come from
    // destroying the proxy.
    worker->state = InitialisationState::INITIALISING;
    kiln::DestroyImmediate(&proxy.gameObject());
    EXPECT_EQ(worker->state, InitialisationState::FINISHED);
}

TEST(InitialisationProxyTest, TargetWithoutTheInterfaceIsReportedAndDoesNotBlockCompletion) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    auto* wrong = world.CreateObject("Plain").AddComponent<NotATarget>();
    InitialisationProxy& proxy = AddProxy(world, "BadJob", wrong);
    EXPECT_EQ(log.Count(kiln::LogType::Error,
                        "[InitialisationProxy] Target script 'Plain (NotATarget)' does not implement ITarget interface"),
              1)
        << log.Dump();

    auto* worker = world.CreateObject("Worker").AddComponent<ProxiedWorker>();
    AddProxy(world, "GoodJob", worker);
    InitialisationFacade* facade = InitialisationFacade::_pInstance();
    int finished = 0;
    facade->_pOnFinished().Add([&] { ++finished; });
    // The good worker needs 2 frames, so 3 are enough. If the bad proxy were in the queue, it
    // would wait for ever and the event would not be raised.
    world.Step(3);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(facade->_pJobManager()->IsRegistered(&proxy));
}

TEST(InitialisationProxyTest, ProxyWithoutTargetJoinsTheQueueButNeverStarts) {
    kiln::test::World world;
    InitialisationProxy& proxy = AddProxy(world, "Idle", nullptr);
    world.Step(3);
    InitialisationFacade* facade = InitialisationFacade::_pInstance();
    // Unlike a target of the wrong type, a null one leaves the proxy registered. It goes on
    // waiting and so keeps the facade unfinished.
    EXPECT_EQ(facade->_pJobManager()->GetJobState(&proxy), JobManager::EJobState::WAITING_TO_START);
    EXPECT_FALSE(facade->_pHasFinished());
}

}  // namespace
