/*
 * Checks how a singleton component is found, created, initialised and given up. _pInstance returns
 * the registered instance, takes up one in the scene that has not woken yet, copies a template
 * from the content folder, or creates a bare object as the last resort. A second instance leads to
 * a question to the first, and destroying the registered one blocks later creation unless that is
 * allowed. MonoProbe counts these events in static fields, which ProbeWorld must reset before each
 * scenario.
 */
#include "foundation/singletons/PelkoMonoSingleton.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MonoProbe final : public PelkoMonoSingleton<MonoProbe> {
    KILN_COMPONENT(MonoProbe, PelkoMonoSingleton<MonoProbe>);

public:
    // Static because the counts span several instances and are read after some of them are
    // destroyed.
    inline static int initialiseCount = 0;
    inline static int conflictCount = 0;
    inline static bool keepNewcomer = false;

protected:
    void OnInitialise() override { ++initialiseCount; }
    // Runs on the registered instance with the newcomer as argument; returning true lets the
    // newcomer stay, false has it destroyed.
    bool OnResolveSingletonConflict(MonoProbe* newInstance) override {
        EXPECT_NE(newInstance, this);
        ++conflictCount;
        return keepNewcomer;
    }
};

// Asks for the singleton in its own Awake, before later objects of the same
// file have woken.
class EarlyCaller final : public kiln::Behaviour {
    KILN_COMPONENT(EarlyCaller, kiln::Behaviour);

public:
    kiln::Ref<MonoProbe> seen;
    // -1 means that Awake never ran, as distinct from 0, an instance seen before it was
    // initialised.
    int initialisedWhenSeen = -1;

protected:
    void Awake() override {
        // The instance is fetched before the counter is read, so a 1 shows that _pInstance itself
        // did the initialising.
        seen = MonoProbe::_pInstance();
        initialisedWhenSeen = MonoProbe::initialiseCount;
    }
};

// One world with its own content folder; the probe's counters start at 0.
struct ProbeWorld {
    ProbeWorld() {
        MonoProbe::initialiseCount = 0;
        MonoProbe::conflictCount = 0;
        MonoProbe::keepNewcomer = false;
        // Members are constructed before this body runs, so the content folder and the world
        // already exist here.
        kiln::SceneManager::Initialise();
    }
    MonoProbe* AddProbe(const char* objectName) { return world.CreateObject(objectName).AddComponent<MonoProbe>(); }

    // Declared before the world so that it is destroyed after it.
    kiln::test::TempContent content;
    kiln::test::World world;
};

TEST(PelkoMonoSingletonTest, SecondInstanceAsksTheFirstWhetherItMayStay) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "destroyed");
        ProbeWorld w;
        MonoProbe::keepNewcomer = keep;
        kiln::Ref<MonoProbe> first = w.AddProbe("First");
        // Held in a Ref and not a raw pointer, because the rejected newcomer is gone after the
        // step and the handle then tests false.
        kiln::Ref<MonoProbe> second = w.AddProbe("Second");
        EXPECT_EQ(second->gameObject().scene().name(), "DontDestroyOnLoad") << "marked before the conflict is settled";
        EXPECT_EQ(first->gameObject().scene().name(), "DontDestroyOnLoad");
        // The rejected object is still usable above this step; its destruction takes effect here.
        w.world.Step(1);
        EXPECT_TRUE(MonoProbe::_pInstance() == first.Get());
        EXPECT_EQ(static_cast<bool>(second), keep);
        EXPECT_EQ(MonoProbe::initialiseCount, 1) << "a kept newcomer stays uninitialised";
    }
}

TEST(PelkoMonoSingletonTest, InstanceFoundBeforeItsAwakeIsRegisteredAndInitialisedOnce) {
    ProbeWorld w;
    // The caller is the parent and wakes first, so its request meets a probe whose own Awake has
    // not run.
    kiln::Prefab* pair = kiln::Prefab::CreateFromText(R"({"objects": [
        {"id": 1, "name": "Caller", "components": [{"type": "EarlyCaller"}]},
        {"id": 2, "name": "Single", "parent": 1,
         "components": [{"type": "MonoProbe", "fields": {"_dontDestroyOnLoad": false}}]}]})",
                                                      "Resources/Pair.prefab.json", "Pair");
    ASSERT_NE(pair, nullptr);
    kiln::GameObject* copy = kiln::Instantiate(*pair);
    ASSERT_NE(copy, nullptr);
    auto* caller = copy->GetComponent<EarlyCaller>();
    auto* single = copy->GetComponentInChildren<MonoProbe>();
    EXPECT_TRUE(caller->seen.IsSame(single));
    EXPECT_EQ(caller->initialisedWhenSeen, 1);
    w.world.Step(1);
    EXPECT_EQ(MonoProbe::initialiseCount, 1);
    // When the probe wakes later it finds itself registered and must not treat itself as a rival.
    EXPECT_EQ(MonoProbe::conflictCount, 0);
    EXPECT_TRUE(MonoProbe::_pInstance() == single);
}

TEST(PelkoMonoSingletonTest, WithNothingAnywhereABareInstanceIsCreatedAndInitialised) {
    ProbeWorld w;
    // Has to be asked before _pInstance, which would create the instance.
    EXPECT_FALSE(MonoProbe::_pExists());
    MonoProbe* made = MonoProbe::_pInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), MonoProbe::StaticType().fullName());
    EXPECT_TRUE(MonoProbe::_pExists());
    EXPECT_TRUE(MonoProbe::_pIsInitialised());
    EXPECT_EQ(MonoProbe::initialiseCount, 1);
    EXPECT_TRUE(MonoProbe::_pInstance() == made);
    EXPECT_EQ(MonoProbe::initialiseCount, 1);
}

TEST(PelkoMonoSingletonTest, TemplateNamedAfterTheTypeIsCopiedWhenNoneIsInTheScene) {
    ProbeWorld w;
    // The template is looked up by the type's name, while the object inside has another one, so
    // the copy's name proves where it came from.
    w.content.WritePrefab("MonoProbe", R"({"objects": [{"id": 1, "name": "FromTemplate", "components": [{"type": "MonoProbe"}]}]})");
    MonoProbe* copy = MonoProbe::_pInstance();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "FromTemplate(Clone)");
    EXPECT_EQ(MonoProbe::initialiseCount, 1);
}

TEST(PelkoMonoSingletonTest, InstanceWithoutAutoInitialiseIsReportedWhenTakenUpAndStillReturned) {
    ProbeWorld w;
    kiln::test::LogCapture log;
    w.content.WritePrefab("MonoProbe",
                        R"({"objects": [{"id": 1, "name": "Manual", "components": [{"type": "MonoProbe", "fields": {"_isAutoInitialise": false}}]}]})");
    MonoProbe* manual = MonoProbe::_pInstance();
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(log.Count(kiln::LogType::Error, MonoProbe::StaticType().fullName() +
                                                  " was not initialised before it's instance was accessed!"),
              1);
    EXPECT_FALSE(MonoProbe::_pIsInitialised());
    EXPECT_TRUE(MonoProbe::_pInstance() == manual) << "the registered instance is returned without a second report";
    // Counts errors of every text, so the second access added none.
    EXPECT_EQ(log.Count(kiln::LogType::Error), 1);
    EXPECT_EQ(MonoProbe::initialiseCount, 0);
}

TEST(PelkoMonoSingletonTest, DestroyingTheInstanceIsFinalUnlessItIsAllowed) {
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed" : "final");
        ProbeWorld w;
        MonoProbe* first = w.AddProbe("First");
        // Set after the probe has woken, so the flag must take effect when the object is destroyed
        // and not be fixed in Awake.
        ASSERT_TRUE(kiln::Reflection::SetField(*first, "_allowBeingDestroyed", allowed));
        kiln::DestroyImmediate(&first->gameObject());
        EXPECT_FALSE(MonoProbe::_pExists());

        MonoProbe* again = MonoProbe::_pInstance();
        EXPECT_EQ(again != nullptr, allowed);
        // When allowed, the access above created a second probe and initialised it, hence 2;
        // otherwise only the first one counts.
        EXPECT_EQ(MonoProbe::initialiseCount, allowed ? 2 : 1);

        kiln::Ref<MonoProbe> late = w.AddProbe("Late");
        w.world.Step(1);
        // After final destruction nobody is asked and the newcomer stays, unregistered.
        EXPECT_EQ(static_cast<bool>(late), !allowed);
        // When allowed, the probe made above is registered and turns the late one away, since
        // keepNewcomer is false.
        EXPECT_EQ(MonoProbe::conflictCount, allowed ? 1 : 0);
        EXPECT_EQ(MonoProbe::_pExists(), allowed);
    }
}

}  // namespace
