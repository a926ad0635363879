/*
 * Drives the melee and ranged attack behaviours through a real brain and judges them by the attack
 * ids they ask for. The fixture builds an enemy actor with a target straight ahead; each test
 * pushes one behaviour on the ATTACK stack, moves the target and advances the world. Requests are
 * decided in the physics step, which runs before the frame update that turns the actor, so facing
 * lags by one step. The tests rely on that order when they check angles.
 */
#include "actors/behaviours/BehaveAttackMeleeCore.h"
#include "actors/behaviours/BehaveAttackRangedCore.h"

#include "actors/brain/BrainActorBase.h"
#include "actors/brain/eBehaviourCore.h"
#include "actors/components/ActorLogicBase.h"

#include "engine/test/World.h"
#include "tests/actors/components/ActorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace attack_test {

using namespace actor_test;
using namespace blueprint_test;
using kiln::Vector3;
using PelkoActor::ActorLogicBase;
using PelkoActor::eAllegiance;

/// The real brain, keeping every attack request it gets.
class CountingBrain final : public BrainActorBase {
    KILN_COMPONENT(attack_test::CountingBrain, BrainActorBase);

public:
    void RequestAttack(std::int32_t attackId) override {
        // The id is noted before the base class sees it, so the list counts what was asked for,
        // whatever the base does with the request.
        requests.push_back(attackId);
        BrainActorBase::RequestAttack(attackId);
    }
    std::vector<std::int32_t> requests;
};

/// An ENEMY actor at the origin facing +z (arrival range 1, so standing
/// still counts as at the destination) and a target 5 ahead.
struct AttackFixture {
    AttackFixture() {
        DataBlueprintProperty health = Float("Health", {100.0f});
        health._objectMemberName = "_healthMaxBase";
        ManagerWith({
            Blueprint("Grunt", "", {health, Text("BrainBlueprint", ValueType::Blueprint, {"Brain"})}),
            Blueprint("Brain", "", {Text("BrainClassName", ValueType::String, {"attack_test.CountingBrain"}),
                                    Float("RangeArrival", {1.0f})}),
            Blueprint("Dummy", "", {health}),
        });
        actor = &MakeActor(w.world, "Grunt");
        brain = dynamic_cast<CountingBrain*>(actor->_pBrain());
        target = &MakeActor(w.world, "Dummy", "Target");
        target->_pPosition(Vector3(0.0f, 0.0f, 5.0f));
        brain->_pAllegiance(eAllegiance::ENEMY);
        brain->_pIdActorBestTarget(target->_pIdActor());
    }
    template <class T>
    T* Push(eBehaviourCore kind) {
        // The cast gives null when the kind does not produce a T, so the template argument and the
        // kind must name the same behaviour.
        return dynamic_cast<T*>(brain->PushBehaviour(static_cast<std::int32_t>(kind), eBType::ATTACK, false, nullptr));
    }

    // Members are built before the constructor body runs, so the world exists when the actors are
    // made in it. The pointers below own nothing.
    ActorWorld w;
    ActorLogicBase* actor = nullptr;
    CountingBrain* brain = nullptr;
    ActorLogicBase* target = nullptr;
};

TEST(AttackBehavioursTest, MeleeReachIsInclusiveAndNeedsAttacks) {
    struct Case {
        std::int32_t attacks;
        float targetZ;
        bool requests;
    };
    // The reach is 5 and includes its edge: 5.0 asks, 5.01 does not. The last case stands well in
    // reach at 1.0, so the lack of attacks alone keeps it silent.
    const Case cases[] = {{1, 5.0f, true}, {1, 5.01f, false}, {0, 1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetZ);
        AttackFixture f;
        auto* melee = f.Push<BehaveAttackMeleeCore>(eBehaviourCore::ATTACK_MELEE_CORE);
        melee->_pNumMeleeAttacks(c.attacks);
        EXPECT_EQ(melee->_pShouldUpdate(), c.attacks > 0);
        f.target->_pPosition(Vector3(0.0f, 0.0f, c.targetZ));
        f.w.world.Step(5);
        EXPECT_EQ(!f.brain->requests.empty(), c.requests);
    }
}

TEST(AttackBehavioursTest, MeleeAtItsDestinationStrikesEveryStepButTravellingOncePerDelay) {
    AttackFixture f;
    auto* melee = f.Push<BehaveAttackMeleeCore>(eBehaviourCore::ATTACK_MELEE_CORE);
    melee->_pNumMeleeAttacks(3);
    f.w.world.Step(50);
    // Two of the fifty steps may pass without a request.
    EXPECT_GE(f.brain->requests.size(), 48u) << "one request per physics step";
    const std::set<std::int32_t> ids(f.brain->requests.begin(), f.brain->requests.end());
    // Ids run from 1 up to and including the attack count, so a 0 or a 4 would fail here too. With
    // even draws, 48 requests miss a given id with chance (2/3)^48, about 4 in a billion.
    EXPECT_EQ(ids, (std::set<std::int32_t>{1, 2, 3})) << "the last attack can be drawn too";

    f.brain->requests.clear();
    f.brain->TryIssueMoveOrder(Vector3(0.0f, 0.0f, -100.0f), 1.0f);   // travelling now
    // 350 steps of 0.02 s make 7 s. The last request came just before, so the next ones fall near
    // 3 s and 6 s, and a third would need 9 s.
    f.w.world.Step(50 * 7);
    EXPECT_EQ(f.brain->requests.size(), 2u) << "at most once per 3 s";
}

TEST(AttackBehavioursTest, MeleeTurnsTheActorToItsTargetAndNeedsToFaceIt) {
    AttackFixture f;
    auto* melee = f.Push<BehaveAttackMeleeCore>(eBehaviourCore::ATTACK_MELEE_CORE);
    melee->_pNumMeleeAttacks(1);
    // At distance 3 the target is inside the reach of 5, so the facing alone can hold the attack
    // back.
    f.target->_pPosition(Vector3(3.0f, 0.0f, 0.0f));   // to the right, facing +z: not faced
    f.w.world.Step();
    EXPECT_TRUE(f.brain->requests.empty());
    EXPECT_NEAR(f.actor->_pForward().x, 1.0f, 1e-4f) << "turned during the frame update";
    f.w.world.Step();
    EXPECT_FALSE(f.brain->requests.empty()) << "faced at the next physics step";
}

TEST(AttackBehavioursTest, RangedFiresWithinTwentyFiveDegreesAndNeverForAPlayer) {
    struct Case {
        float degrees;
        bool player;
        bool requests;
    };
    const Case cases[] = {{24.9f, false, true}, {26.0f, false, false}, {10.0f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        AttackFixture f;
        f.actor->_pIsPlayer(c.player);
        f.Push<BehaveAttackRangedCore>(eBehaviourCore::ATTACK_RANGED_CORE);
        f.w.world.Step();   // the target is found; a non-player turns to it (straight ahead)
        // The target was straight ahead during that step, so requests from it must not count for
        // the angle under test.
        f.brain->requests.clear();
        const float radians = c.degrees * 3.14159265f / 180.0f;
        // The target moves on a circle of radius 5, which changes the angle but not the distance.
        // For 26 degrees it stands near x = 2.19, z = 4.49.
        f.target->_pPosition(Vector3(5.0f * std::sin(radians), 0.0f, 5.0f * std::cos(radians)));
        f.brain->FixedUpdate();   // aims before the next frame update turns the actor
        EXPECT_EQ(!f.brain->requests.empty(), c.requests);
        if (c.requests) {
            EXPECT_EQ(f.brain->requests.front(), 1);
        }
        f.w.world.Step(3);
        if (c.player) {
            EXPECT_TRUE(f.brain->requests.empty());
            EXPECT_NEAR(f.actor->_pForward().z, 1.0f, 1e-5f) << "a player is never turned";
        }
    }
}

}  // namespace attack_test
