/*
 * Checks what the behaviour base class does around its hooks, using a probe whose brain keeps a
 * journal. The fixture pushes one probe on the MOVE stack, and the tests call the brain and the
 * probe by hand instead of stepping a world. That lets them see which call moves the position
 * copies, which conditions block the updates and what is left of the owner after finishing.
 */
#include "actors/behaviours/BehaveBase.h"

#include "actors/brain/BrainActorBase.h"
#include "actors/components/ActorLogicBase.h"

#include "engine/test/World.h"
#include "tests/actors/brain/BrainTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace behave_base_test {

using namespace actor_test;
using namespace blueprint_test;
using namespace brain_test;
using kiln::Vector3;
using PelkoActor::ActorLogicBase;

/// An actor whose brain is the probe brain, and one probe on its MOVE stack.
struct BehaveFixture {
    BehaveFixture() {
        DataBlueprintProperty health = Float("Health", {100.0f});
        health._objectMemberName = "_healthMaxBase";
        ManagerWith({
            Blueprint("Grunt", "", {health, Text("BrainBlueprint", ValueType::Blueprint, {"Brain"})}),
            Blueprint("Brain", "", {Text("BrainClassName", ValueType::String, {"brain_test.ProbeBrain"})}),
        });
        actor = &MakeActor(w.world, "Grunt");
        brain = dynamic_cast<ProbeBrain*>(actor->_pBrain());
        probe = static_cast<ProbeBehave*>(brain->PushBehaviour(kProbeKindFirst, eBType::MOVE, false, nullptr));
        // Whatever the push wrote is dropped, so tests start from an empty journal.
        brain->journal.clear();
    }
    ActorWorld w;
    ActorLogicBase* actor = nullptr;
    ProbeBrain* brain = nullptr;
    ProbeBehave* probe = nullptr;
};

// Each Update moves the current position into the last one and then takes the new one. After the
// first round current is x = 1; after the second, last is 1 and current is 2.
TEST(BehaveBaseTest, UpdatesShiftThePositionCopies) {
    BehaveFixture f;
    f.actor->_pPosition(Vector3(1.0f, 0.0f, 0.0f));
    f.brain->FixedUpdate();
    f.probe->Update();
    f.actor->_pPosition(Vector3(2.0f, 0.0f, 0.0f));
    f.brain->FixedUpdate();
    f.probe->Update();
    EXPECT_EQ(f.probe->PosLast(), Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(f.probe->PosCurrent(), Vector3(2.0f, 0.0f, 0.0f));
}

TEST(BehaveBaseTest, PausedOwnerlessOrDeadBehavioursDoNothing) {
    struct Case {
        const char* name;
        void (*make)(BehaveFixture&);
    };
    const Case cases[] = {
        {"paused", [](BehaveFixture& f) { f.probe->Pause(); }},
        {"no owner brain", [](BehaveFixture& f) { f.probe->_pOwnerBrain(kiln::Ref<BrainActorBase>()); }},
        {"owner actor not alive", [](BehaveFixture& f) { f.actor->_pIsAlive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BehaveFixture f;
        // An update that slipped through would leave x = 4 in the position copy, so the zero
        // expected at the end proves that none ran.
        f.actor->_pPosition(Vector3(4.0f, 0.0f, 0.0f));
        f.brain->FixedUpdate();
        c.make(f);
        // Cleared after the case is set up, so entries caused by the set-up itself do not count as
        // updates.
        f.brain->journal.clear();
        EXPECT_FALSE(f.probe->_pShouldUpdate());
        f.probe->Update();
        f.probe->FixedUpdate();
        f.probe->LateUpdate();
        EXPECT_EQ(f.brain->journal, (std::vector<std::string>{}));
        EXPECT_EQ(f.probe->PosCurrent(), Vector3());
    }
}

TEST(BehaveBaseTest, FinishPopsItselfOnlyWithAnOwnerBrain) {
    BehaveFixture f;
    EXPECT_EQ(f.probe->_pAllegiance(), PelkoActor::eAllegiance::NEUTRAL);
    f.brain->_pAllegiance(PelkoActor::eAllegiance::ENEMY);
    EXPECT_EQ(f.probe->_pAllegiance(), PelkoActor::eAllegiance::ENEMY);
    EXPECT_EQ(f.probe->_pOwnerActor().Get(), f.actor);

    // Finishing goes through the brain, which takes the probe off its stack and cuts the owner
    // link. The allegiance then falls back to NEUTRAL although the brain is still ENEMY, because
    // it is read through the owner.
    f.probe->Finish();
    EXPECT_EQ(f.brain->GetBehaviourStackSizeOfType(eBType::MOVE), 0);
    EXPECT_FALSE(f.probe->_pHasOwner());
    EXPECT_EQ(f.probe->_pAllegiance(), PelkoActor::eAllegiance::NEUTRAL);
    f.brain->journal.clear();
    f.probe->Finish();   // free in the pool: nothing
    EXPECT_TRUE(f.brain->journal.empty());
}

}  // namespace behave_base_test
