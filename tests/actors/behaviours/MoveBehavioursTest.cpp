/*
 * Tests the movement behaviours by the orders they give, not by motion: the test places the actor
 * or the target, steps the world, and reads the brain's destination and the behaviour's state. The
 * behaviours that follow a target need an allegiance and a best target on the brain, while the
 * others work from a point or the home position. Several tables are sequences in which each row
 * starts from the state the row before left, so their order is part of the test. Time limits are
 * reached by counting steps of 0.02 s.
 */
#include "actors/behaviours/BehaveMoveToPosition.h"
#include "actors/behaviours/BehaveMoveToTarget.h"
#include "actors/behaviours/BehaveMoveWithinRange.h"
#include "actors/behaviours/BehaveReturnHome.h"

#include "actors/brain/BrainActorBase.h"
#include "actors/brain/eBehaviourCore.h"
#include "actors/components/ActorLogicBase.h"

#include "engine/test/World.h"
#include "tests/actors/components/ActorTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace move_behaviours_test {

using namespace actor_test;
using namespace blueprint_test;
using kiln::Vector3;
using PelkoActor::ActorLogicBase;
using PelkoActor::eAllegiance;

/// "Grunt" has the real brain with `brainProperties`; "Dummy" has none.
/// Actors here never move by themselves: the brain's destination shows the
/// last order (a stop order makes it the actor's own position).
struct MoveFixture {
    // The list is taken by value because the class name is added to it and it is then moved into
    // the blueprint.
    explicit MoveFixture(std::vector<DataBlueprintProperty> brainProperties = {}) {
        brainProperties.push_back(Text("BrainClassName", ValueType::String, {"BrainActorBase"}));
        DataBlueprintProperty health = Float("Health", {100.0f});
        health._objectMemberName = "_healthMaxBase";
        ManagerWith({
            Blueprint("Grunt", "", {health, Text("BrainBlueprint", ValueType::Blueprint, {"Brain"})}),
            Blueprint("Brain", "", std::move(brainProperties)),
            Blueprint("Dummy", "", {health}),
        });
        actor = &MakeActor(w.world, "Grunt");
        brain = dynamic_cast<BrainActorBase*>(actor->_pBrain());
        target = &MakeActor(w.world, "Dummy", "Target");
    }
    void TargetAt(float z) {
        target->_pPosition(Vector3(0.0f, 0.0f, z));
        w.world.Step();   // physics step refreshes the target record, then the behaviours run
    }
    // Both settings are needed: with a best target but a NEUTRAL brain, the behaviours that follow
    // a target stay idle.
    void Aim() {
        brain->_pAllegiance(eAllegiance::ENEMY);
        brain->_pIdActorBestTarget(target->_pIdActor());
    }
    template <class T>
    T* Push(eBehaviourCore kind) {
        return dynamic_cast<T*>(brain->PushBehaviour(static_cast<std::int32_t>(kind), eBType::MOVE, false, nullptr));
    }
    Vector3 Destination() const { return brain->_pDestinationPos(); }

    ActorWorld w;
    ActorLogicBase* actor = nullptr;
    BrainActorBase* brain = nullptr;
    ActorLogicBase* target = nullptr;
};

TEST(MoveBehavioursTest, MoveToTargetStandsWithinHalfAUnitAndStopsOnlyBelowTwoThirdsOfIt) {
    MoveFixture f;
    f.Aim();
    auto* mtt = f.Push<BehaveMoveToTarget>(eBehaviourCore::MOVE_TO_TARGET);
    ASSERT_NE(mtt, nullptr);
    using S = BehaveMoveToTarget::eState;
    struct Step {
        float targetZ;
        S state;
        float destinationZ;
    };
    // Starting and stopping use different limits, so the actor does not flicker at the edge. It
    // moves off beyond 0.5, so 0.51 starts it, and halts below 0.5 * 2/3 = 0.333, so 0.34 still
    // walks and 0.33 stands. The destination stays at 0.51 in the fourth row because the target
    // shifted by just 0.17, too little for a new plan.
    const Step steps[] = {
        {0.5f, S::MTT_STANDING, 0.0f},         // first update leaves unset, second stands
        {0.5f, S::MTT_STANDING, 0.0f},
        {0.51f, S::MTT_MOVING_TOWARDS, 0.51f},
        {0.34f, S::MTT_MOVING_TOWARDS, 0.51f},  // still above 2/3 of the range
        {0.33f, S::MTT_STANDING, 0.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.targetZ);
        f.TargetAt(s.targetZ);
        EXPECT_EQ(mtt->_pState(), s.state);
        EXPECT_NEAR(f.Destination().z, s.destinationZ, 1e-5f);
    }
}

TEST(MoveBehavioursTest, MoveToTargetReplansWhenTheTargetDriftsOneUnit) {
    MoveFixture f;
    f.Aim();
    auto* mtt = f.Push<BehaveMoveToTarget>(eBehaviourCore::MOVE_TO_TARGET);
    f.TargetAt(5.0f);
    f.TargetAt(5.0f);
    ASSERT_EQ(mtt->_pState(), BehaveMoveToTarget::eState::MTT_MOVING_TOWARDS);
    // The shift is measured from the point last ordered, not from the last step: 0.9 from 5.0
    // keeps the old order, and 1.0 replaces it.
    f.TargetAt(5.9f);
    EXPECT_NEAR(f.Destination().z, 5.0f, 1e-5f);
    f.TargetAt(6.0f);
    EXPECT_NEAR(f.Destination().z, 6.0f, 1e-5f);

    // Standing still in the moving state for 1.5 s also re-plans.
    f.target->_pPosition(Vector3(0.0f, 0.0f, 6.5f));
    // 74 steps are 1.48 s, just short of the limit; two more make 1.52 s.
    f.w.world.Step(74);
    EXPECT_NEAR(f.Destination().z, 6.0f, 1e-5f);
    f.w.world.Step(2);
    EXPECT_NEAR(f.Destination().z, 6.5f, 1e-5f);
}

TEST(MoveBehavioursTest, MoveWithinRangeKeepsTheTargetInsideItsBand) {
    MoveFixture f;
    f.Aim();
    auto* mwr = f.Push<BehaveMoveWithinRange>(eBehaviourCore::MOVE_WITHIN_RANGE);
    using S = BehaveMoveWithinRange::STATE;
    struct Step {
        float targetZ;
        S state;
        float destinationZ;
    };
    // Whether the actor stands depends on where it came from. At 5 it is too close and heads for 5
    // - 30 = -25, keeps going at 20 and halts at 20.5. At 31 it is too far and closes in, keeps
    // going at the same 20.5 and halts at 19.5. Swapping rows would therefore change the expected
    // states.
    const Step steps[] = {
        {15.0f, S::MWR_STANDING, 0.0f},
        {5.0f, S::MWR_MOVING_AWAY, -25.0f},    // 30 beyond the target, on the actor's side
        {20.0f, S::MWR_MOVING_AWAY, -25.0f},
        {20.5f, S::MWR_STANDING, 0.0f},
        {31.0f, S::MWR_MOVING_TOWARDS, 31.0f},
        {20.5f, S::MWR_MOVING_TOWARDS, 31.0f},
        {19.5f, S::MWR_STANDING, 0.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.targetZ);
        f.TargetAt(s.targetZ);
        EXPECT_EQ(mwr->_pState(), s.state);
        EXPECT_NEAR(f.Destination().z, s.destinationZ, 1e-4f);
    }
}

TEST(MoveBehavioursTest, TargetRelativeBehavioursIdleForANeutralBrain) {
    for (eBehaviourCore kind : {eBehaviourCore::MOVE_TO_TARGET, eBehaviourCore::MOVE_WITHIN_RANGE}) {
        SCOPED_TRACE(static_cast<int>(kind));
        MoveFixture f;
        f.brain->_pIdActorBestTarget(f.target->_pIdActor());   // allegiance stays NEUTRAL
        BehaveBase* behave = f.brain->PushBehaviour(static_cast<std::int32_t>(kind), eBType::MOVE, false, nullptr);
        // At 40 the target is beyond the standing distance of both behaviours, so either would
        // have ordered a move if it were active.
        f.TargetAt(40.0f);
        f.TargetAt(40.0f);
        EXPECT_FALSE(behave->_pShouldUpdate());
        EXPECT_NEAR(f.Destination().z, 0.0f, 1e-5f);
    }
}

TEST(MoveBehavioursTest, MoveToPositionWaitsForAPointThenFinishesAtIt) {
    MoveFixture f({Float("RangeArrival", {1.0f})});
    auto* mtp = f.Push<BehaveMoveToPosition>(eBehaviourCore::MOVE_TO_POSIITON);
    f.w.world.Step(10);
    EXPECT_EQ(mtp->_pState(), BehaveMoveToPosition::STATE::MTP_UNSET) << "a zero point is not set";

    mtp->_pMoveToPos(Vector3(0.0f, 0.0f, 5.0f));
    f.w.world.Step();
    EXPECT_EQ(mtp->_pState(), BehaveMoveToPosition::STATE::MTP_MOVING);
    EXPECT_NEAR(f.Destination().z, 5.0f, 1e-5f);
    // Half a unit short of the point, inside the arrival range of 1 set above.
    f.actor->_pPosition(Vector3(0.0f, 0.0f, 4.5f));   // within the arrival range
    f.w.world.Step(2);
    EXPECT_EQ(f.brain->GetBehaviourStackSizeOfType(eBType::MOVE), 0) << "it popped itself";

    // Reused from the pool: the finished point is zero again, so it waits.
    auto* again = f.Push<BehaveMoveToPosition>(eBehaviourCore::MOVE_TO_POSIITON);
    // Getting the same instance is what gives the next check its meaning: had the old point
    // survived, the behaviour would set off for it at once.
    EXPECT_EQ(again, mtp);
    f.w.world.Step(3);
    EXPECT_EQ(again->_pState(), BehaveMoveToPosition::STATE::MTP_UNSET);
}

TEST(MoveBehavioursTest, MoveToPositionEndsEarlyOnThreatOrDamage) {
    for (bool onThreat : {true, false}) {
        SCOPED_TRACE(onThreat ? "threat" : "damage");
        MoveFixture f;
        auto* mtp = f.Push<BehaveMoveToPosition>(eBehaviourCore::MOVE_TO_POSIITON);
        // The actor is never placed near this point, so arrival cannot be what ends the behaviour.
        mtp->_pMoveToPos(Vector3(0.0f, 0.0f, 50.0f));
        (onThreat ? static_cast<void>(mtp->_pFiniahOnThreat(true)) : mtp->_pFiniahOnDamage(true));
        f.w.world.Step(3);
        // Having the flag set is not enough; the behaviour must stay until the threat or the
        // damage really comes.
        ASSERT_EQ(f.brain->GetBehaviourStackSizeOfType(eBType::MOVE), 1);
        if (onThreat) {
            // A best target alone counts as a threat here, as the allegiance is still NEUTRAL.
            f.brain->_pIdActorBestTarget(f.target->_pIdActor());
        } else {
            // One point against a maximum health of 100, so the behaviour ends by the damage and
            // not by the actor's death.
            f.actor->TakeDamage(1.0f, {}, {}, -1, true, 0);
        }
        f.w.world.Step();
        EXPECT_EQ(f.brain->GetBehaviourStackSizeOfType(eBType::MOVE), 0);
    }
}

TEST(MoveBehavioursTest, ReturnHomeRestoresTheDefaultOrReturnsTheActor) {
    for (bool destroyOnArrival : {false, true}) {
        SCOPED_TRACE(destroyOnArrival);
        // Behave_Move names the default that the brain falls back to once the way home is done.
        MoveFixture f({Float("RangeArrival", {1.0f}), Text("Behave_Move", ValueType::String, {"MOVE_TO_TARGET"})});
        f.brain->_pHomePosition(Vector3(3.0f, 0.0f, 0.0f));
        auto* home = dynamic_cast<BehaveReturnHome*>(
            f.brain->PushBehaviour(static_cast<std::int32_t>(eBehaviourCore::RETURN_HOME), eBType::MOVE, true, nullptr));
        ASSERT_NE(home, nullptr);
        home->_pDestroyOnArrival(destroyOnArrival);
        f.w.world.Step();
        EXPECT_NEAR(f.Destination().x, 3.0f, 1e-5f);
        // 0.5 away from home at x = 3, within the arrival range of 1.
        f.actor->_pPosition(Vector3(2.5f, 0.0f, 0.0f));
        // The actor may be destroyed on arrival: read it through a handle.
        const kiln::Ref<PelkoActor::ActorLogicBase> actor = f.actor;
        f.w.world.Step(2);
        if (destroyOnArrival) {
            // Either outcome counts: the object is gone, or it still exists but is marked as not
            // in use.
            EXPECT_TRUE(!actor || !actor->_pIsInUse());
        } else {
            EXPECT_TRUE(f.actor->_pIsInUse());
            // The default took the place of the return behaviour; one entry shows that nothing was
            // left beneath it.
            EXPECT_EQ(f.brain->GetBehaviourStackSizeOfType(eBType::MOVE), 1);
            EXPECT_EQ(f.brain->GetCurrentBehaviourIdFromType(eBType::MOVE),
                      static_cast<std::int32_t>(eBehaviourCore::MOVE_TO_TARGET));
        }
    }
}

TEST(MoveBehavioursTest, PausingStopsTheActorAndTheNextUpdateStartsOver) {
    MoveFixture f;
    auto* mtp = f.Push<BehaveMoveToPosition>(eBehaviourCore::MOVE_TO_POSIITON);
    mtp->_pMoveToPos(Vector3(0.0f, 0.0f, 9.0f));
    f.w.world.Step();
    ASSERT_NEAR(f.Destination().z, 9.0f, 1e-5f);
    // Pushing on top pauses the behaviour below. No step runs before the two checks, so the reset
    // state and the stop order come from the pause itself.
    f.brain->PushBehaviour(static_cast<std::int32_t>(eBehaviourCore::RETURN_HOME), eBType::MOVE, false, nullptr);
    EXPECT_EQ(mtp->_pState(), BehaveMoveToPosition::STATE::MTP_UNSET);
    EXPECT_NEAR(f.Destination().z, 0.0f, 1e-5f) << "stopped where it stands";
    f.brain->PopBehaviour(static_cast<std::int32_t>(eBehaviourCore::RETURN_HOME), eBType::MOVE);
    // Pausing resets the state but keeps the point, unlike finishing, so the behaviour can give
    // its order again without being told where to go.
    f.w.world.Step();
    EXPECT_NEAR(f.Destination().z, 9.0f, 1e-5f) << "the order resumes";
}

}  // namespace move_behaviours_test
