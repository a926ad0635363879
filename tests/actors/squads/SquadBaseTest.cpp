/*
 * Checks how a squad shares enemies out among its members and keeps its records straight as actors
 * join, die, are returned or get pushed off a target. SquadFixture spawns a red squad and some
 * blue enemies, and its Choose hands the squad a made-up perception list for one member, so the
 * tests decide every threat value themselves. The squad answers with an enemy id, or -1 for none,
 * and records the claim; later choices are judged against the claims already held. Many tests end
 * with ExpectConsistent, which gets the squad together with all actors of the fixture.
 */
#include "actors/squads/SquadBase.h"

#include "engine/core/GameObject.h"
#include "engine/test/World.h"
#include "tests/actors/squads/SquadTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace squad_base_test {

using namespace squad_test;
using PelkoActor::SquadBase;

/// Takes in a waiting actor whenever its last target leaves: a project hook
/// that changes the members in the middle of a removal.
class WelcomingSquad final : public SquadBase {
    KILN_COMPONENT(squad_base_test::WelcomingSquad, SquadBase);

public:
    bool CanMemberBeAddedToThisSquad(const ActorLogicBase&) override { return true; }
    bool CanTargetBeAddedToThisSquad(const ActorLogicBase&) override { return true; }
    bool IsValidTarget(std::int32_t targetIdActor) override {
        ActorLogicBase* target = nullptr;
        return ActorDataBase::FindActor(targetIdActor, target) && target->_pIsAlive();
    }
    void OnNumTargetsChanged() override {
        // Only the change to zero targets matters; adding the first target also changes the number
        // and must not bring anyone in.
        if (_pNumTargets() != 0) return;
        if (ActorLogicBase* actor = waiting.Get()) AddMember(*actor);
    }

    kiln::Ref<ActorLogicBase> waiting;
};

/// A red squad of brained actors without perception (the test hands the
/// squad their lists) and blue enemies outside any squad.
struct SquadFixture {
    SquadFixture(int memberCount, int enemyCount) {
        UseSoldierBlueprints();
        // The squad has to exist before the members, because each one is given it at spawn and
        // joins from there.
        squad = w.world.CreateObject("Red").AddComponent<AnySquad>();
        for (int i = 0; i < memberCount; ++i)
            members.push_back(&SpawnSoldier(w.world, "Red" + std::to_string(i), squad, eAllegiance::PLAYER,
                                            {2.0f * static_cast<float>(i), 0.0f, 0.0f}, "Grunt"));
        for (int i = 0; i < enemyCount; ++i)
            enemies.push_back(&SpawnSoldier(w.world, "Blue" + std::to_string(i), nullptr, eAllegiance::ENEMY,
                                            {2.0f * static_cast<float>(i), 0.0f, 10.0f}, "Grunt"));
    }

    std::int32_t Id(ActorLogicBase* actor) const { return actor->_pIdActor(); }
    std::int32_t Member(int i) const { return members[static_cast<std::size_t>(i)]->_pIdActor(); }
    std::int32_t Enemy(int i) const { return enemies[static_cast<std::size_t>(i)]->_pIdActor(); }

    /// Member `i` chooses from entries (enemy index, threat), best first.
    std::int32_t Choose(int i, const std::vector<std::pair<int, float>>& entries) {
        // The entries belong to this function and the list only points at them, so they last no
        // longer than the call. Their ids count up from 0 in the order given.
        std::vector<std::unique_ptr<Knowledge>> owned;
        SquadBase::KnowledgeList list;
        for (auto [enemy, threat] : entries) {
            owned.push_back(Entry(static_cast<std::int32_t>(owned.size()), *enemies[static_cast<std::size_t>(enemy)], threat));
            list.push_back(owned.back().get());
        }
        return squad->IssueBestTargetFromCollection(&list, Member(i));
    }
    // Gives 0 both for an enemy without a record and for a record nobody holds; use
    // IsTargetOfSquad where the difference matters.
    int Targeters(int enemy) const {
        const PelkoActor::SquadTarget* record = squad->GetSquadTarget(Enemy(enemy));
        return record ? record->_numTargeters : 0;
    }
    void ExpectConsistent() const { squad_test::ExpectConsistent(*squad, members, enemies); }

    ActorWorld w;
    AnySquad* squad = nullptr;
    std::vector<ActorLogicBase*> members;
    std::vector<ActorLogicBase*> enemies;
};

TEST(SquadBaseTest, ActorsJoinTheirInitialSquadAndLeaveItWhenTheyDie) {
    SquadFixture f(3, 1);
    EXPECT_EQ(f.squad->_pNumMembers(), 3);
    EXPECT_TRUE(f.members[0]->_pSquad().IsSame(kiln::Ref<kiln::Behaviour>(f.squad)));
    ASSERT_EQ(f.Choose(0, {{0, 100.0f}}), f.Enemy(0));

    // The default health is used up by this one blow and no frame follows, so leaving the squad
    // and releasing the target both have to happen inside the call.
    f.members[0]->TakeDamage(100.0f, {}, {}, -1, true, 0);
    EXPECT_FALSE(f.squad->IsMemberOfSquad(f.Member(0)));
    EXPECT_FALSE(f.members[0]->_pIsMemberOfSquad());
    EXPECT_EQ(f.squad->_pNumMembers(), 2);
    EXPECT_FALSE(f.squad->IsTargetOfSquad(f.Enemy(0))) << "its only targeter died: the target leaves at once";
}

TEST(SquadBaseTest, AMemberLeavesEvenWhenGivingUpItsTargetBringsInAnother) {
    ActorWorld w;
    UseSoldierBlueprints();
    auto* squad = w.world.CreateObject("Red").AddComponent<WelcomingSquad>();
    // The newcomer has the lowest id, so it joins ahead of the leaving member.
    Soldier& newcomer = SpawnSoldier(w.world, "Newcomer", nullptr, eAllegiance::PLAYER, {}, "Grunt");
    Soldier& leaving = SpawnSoldier(w.world, "Leaving", squad, eAllegiance::PLAYER, {2.0f, 0.0f, 0.0f}, "Grunt");
    Soldier& staying = SpawnSoldier(w.world, "Staying", squad, eAllegiance::PLAYER, {4.0f, 0.0f, 0.0f}, "Grunt");
    const Soldier& enemy = SpawnSoldier(w.world, "Blue", nullptr, eAllegiance::ENEMY, {0.0f, 0.0f, 10.0f}, "Grunt");
    squad->waiting = &newcomer;
    // Makes the enemy the squad's only target, held by the leaving member alone; without that, the
    // removal would not bring the number of targets to zero and the hook would not run.
    ASSERT_TRUE(squad->AddTargeter(leaving._pIdActor(), enemy._pIdActor(), 100.0f));

    // The removal gives up the target, the hook adds the newcomer, and the newcomer lands ahead of
    // the leaving member. A position found before that would now point at someone else, so the
    // right member must still be the one taken out.
    squad->RemoveMember(leaving._pIdActor(), false);
    EXPECT_FALSE(squad->IsMemberOfSquad(leaving._pIdActor()));
    EXPECT_FALSE(leaving._pIsMemberOfSquad());
    EXPECT_TRUE(squad->IsMemberOfSquad(newcomer._pIdActor()));
    EXPECT_TRUE(squad->IsMemberOfSquad(staying._pIdActor()));
    // Two members before and two after: one left and one came in during the same call.
    EXPECT_EQ(squad->_pNumMembers(), 2);
    squad_test::ExpectConsistent(*squad, {&newcomer, &leaving, &staying}, {const_cast<Soldier*>(&enemy)});
}

TEST(SquadBaseTest, AFullTargetGoesToTheNextEntryUnlessTheClaimBeatsTheHolderByTheThreshold) {
    struct Case {
        const char* name;
        float secondThreat;
        bool kicks;
    };
    // The holder claims with 100, so the second member needs at least 105; 104.9 is only 4.9
    // better and is refused.
    const Case cases[] = {
        {"4.9 better: no kick", 104.9f, false},
        {"exactly 5 better: kick", 105.0f, true},
        {"much better: kick", 150.0f, true},
        {"weaker: no kick", 60.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SquadFixture f(2, 2);
        // With a limit of 1, the first claim already fills the target.
        f.squad->_pMaxTargetersPerTarget(1);
        ASSERT_EQ(f.Choose(0, {{0, 100.0f}, {1, 90.0f}}), f.Enemy(0));
        // The second entry, at 80, gives the refused member somewhere to go, so a refusal shows as
        // the other enemy and not as -1.
        const std::int32_t second = f.Choose(1, {{0, c.secondThreat}, {1, 80.0f}});
        if (c.kicks) {
            EXPECT_EQ(second, f.Enemy(0));
            EXPECT_EQ(f.squad->IsMemberTargeting(f.Member(0)), -1) << "the weaker holder was pushed out";
            // Pushed out, it chooses again at once (no keep time without a target).
            EXPECT_EQ(f.Choose(0, {{0, 100.0f}, {1, 90.0f}}), f.Enemy(1));
        } else {
            EXPECT_EQ(second, f.Enemy(1));
            EXPECT_EQ(f.squad->IsMemberTargeting(f.Member(0)), f.Enemy(0));
        }
        // A successful claim replaces the holder and does not add to it, so the limit of 1 holds
        // whichever way the case went.
        EXPECT_EQ(f.Targeters(0), 1);
        f.ExpectConsistent();
    }
}

TEST(SquadBaseTest, TheWeakestOfSeveralTargetersIsTheOnePushedOut) {
    SquadFixture f(4, 2);
    f.squad->_pMaxTargetersPerTarget(2);
    ASSERT_EQ(f.Choose(0, {{0, 110.0f}}), f.Enemy(0));
    ASSERT_EQ(f.Choose(1, {{0, 100.0f}}), f.Enemy(0));
    // The target is full with claims of 110 and 100. A claim of 120 beats either of them by more
    // than the threshold of 5, so the test turns on which one is pushed out.
    ASSERT_EQ(f.Choose(2, {{0, 120.0f}, {1, 50.0f}}), f.Enemy(0));
    EXPECT_EQ(f.squad->IsMemberTargeting(f.Member(0)), f.Enemy(0));
    EXPECT_EQ(f.squad->IsMemberTargeting(f.Member(1)), -1) << "100 was the weakest claim";
    // On equal scores the first member in id order goes.
    ASSERT_EQ(f.Choose(1, {{1, 80.0f}}), f.Enemy(1));
    ASSERT_EQ(f.Choose(3, {{1, 80.0f}}), f.Enemy(1));
    // Called directly, as a rival claim of equal strength would not push anyone out.
    ASSERT_TRUE(f.squad->KickLowestPriorityTargeter(f.Enemy(1)));
    EXPECT_EQ(f.squad->IsMemberTargeting(f.Member(1)), -1);
    EXPECT_EQ(f.squad->IsMemberTargeting(f.Member(3)), f.Enemy(1));
    f.ExpectConsistent();
}

TEST(SquadBaseTest, AMemberKeepsItsTargetForTheMinimumTimeThenTakesTheBetterOne) {
    SquadFixture f(1, 2);
    // Only the weaker enemy is offered at first, so the member starts out on the target it should
    // later want to leave.
    ASSERT_EQ(f.Choose(0, {{1, 90.0f}}), f.Enemy(1));
    f.w.world.Step(50);   // 1.0 s
    // The better enemy leads by 110, far above the threshold for pushing others out, yet the keep
    // time wins: 1.0 s is still short of 1.5 s.
    EXPECT_EQ(f.Choose(0, {{0, 200.0f}, {1, 90.0f}}), f.Enemy(1)) << "kept within 1.5 s";
    f.w.world.Step(30);   // 1.6 s
    EXPECT_EQ(f.Choose(0, {{0, 200.0f}, {1, 90.0f}}), f.Enemy(0));
    EXPECT_FALSE(f.squad->IsTargetOfSquad(f.Enemy(1))) << "nobody targets it any more";
    // The new target was taken now: it is kept again for the minimum time.
    EXPECT_EQ(f.Choose(0, {{1, 300.0f}}), f.Enemy(0));
    f.ExpectConsistent();
}

TEST(SquadBaseTest, TheTargeterLimitFollowsTheSettingOrTheMemberCount) {
    struct Case {
        const char* name;
        std::int32_t limit;
        int expectedTargeters;
    };
    const Case cases[] = {{"-1 with 4 members: 4", -1, 4}, {"2: the other two get nothing", 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SquadFixture f(4, 1);
        f.squad->_pMaxTargetersPerTarget(c.limit);
        int holding = 0;
        // All claims are equal, so none can push out another. The limit alone decides how many get
        // the enemy, and a refused member has no second entry to fall back on.
        for (int i = 0; i < 4; ++i) holding += f.Choose(i, {{0, 100.0f}}) == f.Enemy(0) ? 1 : 0;
        EXPECT_EQ(holding, c.expectedTargeters);
        EXPECT_EQ(f.Targeters(0), c.expectedTargeters);
        f.ExpectConsistent();
    }
}

TEST(SquadBaseTest, TargetsLeaveWhenNobodyTargetsThemOrTheyDie) {
    SquadFixture f(2, 2);
    ASSERT_EQ(f.Choose(0, {{0, 100.0f}}), f.Enemy(0));
    ASSERT_EQ(f.Choose(1, {{1, 100.0f}}), f.Enemy(1));

    // Nothing to choose from overrides the keep time: the target was taken in this same frame and
    // is still released at once.
    EXPECT_EQ(f.Choose(0, {}), -1) << "an empty list gives the target up";
    EXPECT_FALSE(f.squad->IsTargetOfSquad(f.Enemy(0)));

    f.enemies[1]->TakeDamage(100.0f, {}, {}, -1, true, 0);
    EXPECT_TRUE(f.squad->IsTargetOfSquad(f.Enemy(1))) << "a dead target waits for the physics step";
    // The record of the dead enemy is cleared during this frame, and the member that held it must
    // be freed along with it, or it would go on naming a target the squad no longer has.
    f.w.world.Step();
    EXPECT_FALSE(f.squad->IsTargetOfSquad(f.Enemy(1)));
    EXPECT_EQ(f.squad->IsMemberTargeting(f.Member(1)), -1);
    EXPECT_EQ(f.squad->_pNumTargets(), 0);
}

TEST(SquadBaseTest, ARemovedTargetTakesItsTargetersWithIt) {
    // A member left naming a removed target would later lower the count of
    // a fresh claim on the same actor by someone else.
    SquadFixture f(3, 1);
    ASSERT_EQ(f.Choose(0, {{0, 100.0f}}), f.Enemy(0));
    ASSERT_EQ(f.Choose(1, {{0, 100.0f}}), f.Enemy(0));
    f.squad->RemoveTarget(f.Enemy(0));
    EXPECT_EQ(f.squad->IsMemberTargeting(f.Member(0)), -1);
    // A new claim on the same enemy starts a fresh record with a count of 1, which the two former
    // holders must not be able to touch.
    ASSERT_EQ(f.Choose(2, {{0, 100.0f}}), f.Enemy(0));
    // The former holders give up once without naming a target and once naming the removed one.
    // Neither holds anything now, so the count of the third member's claim must stay at 1.
    f.squad->RemoveTargeter(f.Member(0), -1);
    f.squad->RemoveTargeter(f.Member(1), f.Enemy(0));
    EXPECT_TRUE(f.squad->IsTargetOfSquad(f.Enemy(0)));
    EXPECT_EQ(f.Targeters(0), 1);
    f.ExpectConsistent();
}

TEST(SquadBaseTest, GivingUpATargetTheMemberDoesNotHoldChangesNothing) {
    SquadFixture f(2, 2);
    ASSERT_EQ(f.Choose(0, {{0, 100.0f}}), f.Enemy(0));
    ASSERT_EQ(f.Choose(1, {{1, 100.0f}}), f.Enemy(1));
    // Member 0 holds enemy 0 but names enemy 1, which member 1 holds. Lowering that count would
    // drop a target that is still in use.
    f.squad->RemoveTargeter(f.Member(0), f.Enemy(1));
    EXPECT_EQ(f.squad->IsMemberTargeting(f.Member(0)), f.Enemy(0));
    EXPECT_EQ(f.Targeters(1), 1);
    EXPECT_FALSE(f.squad->AddTargeter(f.Member(0), 999999, 1.0f)) << "not a registered actor";
    // An enemy's id is a registered actor, so this refusal comes from the membership check and not
    // from the lookup that refuses the id above.
    EXPECT_FALSE(f.squad->AddTargeter(f.Enemy(0), f.Enemy(1), 1.0f)) << "not a member";
    f.ExpectConsistent();
}

TEST(SquadBaseTest, OnlyAsManyMembersAttackATargetAsAllowed) {
    SquadFixture f(2, 1);
    // Lets both members hold the enemy, so that only the separate limit on attackers can say no
    // below.
    f.squad->_pMaxTargetersPerTarget(-1);
    ASSERT_EQ(f.Choose(0, {{0, 100.0f}}), f.Enemy(0));
    ASSERT_EQ(f.Choose(1, {{0, 100.0f}}), f.Enemy(0));
    EXPECT_TRUE(f.squad->CanBeAttacked(f.Enemy(0), f.Member(1)));
    // Holding a target is not attacking it: only this report counts the member as an attacker, and
    // one attacker is enough to fill the limit in force so far.
    f.squad->UpdateAttackStatus(f.Member(0), true);
    EXPECT_FALSE(f.squad->CanBeAttacked(f.Enemy(0), f.Member(1)));
    f.squad->SetMaxAttackers(2);
    EXPECT_TRUE(f.squad->CanBeAttacked(f.Enemy(0), f.Member(1)));
    EXPECT_FALSE(f.squad->CanBeAttacked(f.Enemy(0), f.Enemy(0))) << "not a member";

    // The attacker leaves; a newcomer gets its recycled record but has not attacked.
    f.squad->RemoveMember(f.Member(0), false);
    // The limit has to go back to 1 for the last check to mean anything; with 2, a single attack
    // mark left over in the recycled record would still leave room.
    f.squad->SetMaxAttackers(1);
    Soldier& newcomer = SpawnSoldier(f.w.world, "Newcomer", f.squad, eAllegiance::PLAYER, {}, "Grunt");
    // The list is built by hand because Choose finds its member by index in the fixture, and the
    // newcomer is not there.
    std::vector<std::unique_ptr<Knowledge>> owned;
    owned.push_back(Entry(0, *f.enemies[0], 100.0f));
    SquadBase::KnowledgeList list{owned.back().get()};
    ASSERT_EQ(f.squad->IssueBestTargetFromCollection(&list, newcomer._pIdActor()), f.Enemy(0));
    EXPECT_TRUE(f.squad->CanBeAttacked(f.Enemy(0), f.Member(1)));
}

TEST(SquadBaseTest, VisibilityFlagsFollowTheMembersOnScreen) {
    struct Case {
        const char* name;
        std::vector<float> memberX;   // screen half-width 10
        bool anyPart, anyFull, allPart, allFull;
    };
    // The part flags accept an actor that is partly on screen, the full flags do not. An actor at
    // x = 10 sits on the edge, so it counts for the first kind only. With no members, the "all"
    // flags are true because nothing contradicts them, and the "any" flags are false.
    const Case cases[] = {
        {"no members", {}, false, false, true, true},
        {"all on screen", {0.0f, 5.0f}, true, true, true, true},
        {"one at the edge", {0.0f, 10.0f}, true, true, true, false},
        {"one off screen", {0.0f, 30.0f}, true, true, false, false},
        {"all off screen", {30.0f, -30.0f}, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenWidth screen(10.0f);
        SquadFixture f(0, 0);
        for (float x : c.memberX) SpawnSoldier(f.w.world, "Red", f.squad, eAllegiance::PLAYER, {x, 0.0f, 0.0f}, "Grunt");
        f.w.world.Step(2);
        EXPECT_EQ(f.squad->_pAnyMembersVisiblePart(), c.anyPart);
        EXPECT_EQ(f.squad->_pAnyMembersVisibleFull(), c.anyFull);
        EXPECT_EQ(f.squad->_pAllMembersVisiblePart(), c.allPart);
        EXPECT_EQ(f.squad->_pAllMembersVisibleFull(), c.allFull);
    }
}

TEST(SquadBaseTest, TheNearestMemberSkipsTheIgnoredAndChildActors) {
    SquadFixture f(3, 0);   // members at x = 0, 2, 4
    // Halfway between members 1 and 2, each 1 unit away, which sets up the tie.
    const Vector3 probe(3.0f, 0.0f, 0.0f);
    EXPECT_EQ(f.squad->GetNearestSquadMember(probe, -1), f.Member(1)) << "x 2 and 4 tie: the first in id order";
    EXPECT_EQ(f.squad->GetNearestSquadMember(probe, f.Member(1)), f.Member(2));
    // A start value other than -1, the answer for no member, so the check below shows that the
    // call itself filled it in.
    std::int32_t nearest = -7;
    EXPECT_FLOAT_EQ(f.squad->GetDistanceToNearestSquadMember(probe, nearest, f.Member(1)), 1.0f);
    EXPECT_EQ(nearest, f.Member(2));
    // The vector runs from the probe to the member: member 0 stands at the origin, so a probe at z
    // = 3 gets -3.
    EXPECT_EQ(f.squad->GetVectorToNearestSquadMember({0.0f, 0.0f, 3.0f}, nearest, -1), Vector3(0.0f, 0.0f, -3.0f));

    f.members[0]->_isChildActor = true;
    f.members[2]->_isChildActor = true;
    // The flags were set straight on the actors, which does not tell the squad, so the counts must
    // be refreshed by hand.
    f.squad->UpdateMemberNumbers();
    EXPECT_EQ(f.squad->_pNumMembers(), 1);
    EXPECT_EQ(f.squad->_pNumMembersTotal(), 3);
    EXPECT_EQ(f.squad->GetNearestSquadMember(probe, f.Member(1)), -1) << "every member ignored or a child";
    // The zero vector is also a real position, so a caller who needs to tell "nobody" apart has to
    // ask for the id and compare it with -1.
    EXPECT_EQ(f.squad->GetNearestSquadMemberPosition(probe, f.Member(1)), Vector3::zero());
    ActorLogicBase* byIndex = nullptr;
    // Only one individual member is left, so index 0 is the last valid one, although the squad
    // still holds three actors in total.
    f.squad->GetMemberActorByIndex(1, byIndex);
    EXPECT_EQ(byIndex, nullptr) << "past the individual members";
}

TEST(SquadBaseTest, DamageThatKillsMembersLeavesASoundSquad) {
    SquadFixture f(3, 1);
    // Gives one of the doomed members a target, so that its death in the middle of the walk also
    // has to clear a target record.
    ASSERT_EQ(f.Choose(1, {{0, 100.0f}}), f.Enemy(0));
    // Takes 40 from a health of 100. Nobody dies in this first round, so it shows that every
    // member is reached before removals come into play.
    f.squad->DamageAllMembers(40.0f, 0);
    EXPECT_FLOAT_EQ(f.members[2]->_pHealth(), 60.0f);
    f.squad->RestoreAllMemberHealth();
    EXPECT_FLOAT_EQ(f.members[2]->_pHealth(), 100.0f);
    f.squad->DamageAllMembers(100.0f, 0);   // each death removes a member while the squad walks them
    EXPECT_EQ(f.squad->_pNumMembersTotal(), 0);
    EXPECT_EQ(f.squad->_pNumTargets(), 0);
    for (ActorLogicBase* member : f.members) EXPECT_TRUE(member->_pIsDead());
}

TEST(SquadBaseTest, ReturnedMembersLeaveAndADestroyedSquadHandsItsMembersBack) {
    SquadFixture f(3, 0);
    // Saved beforehand: after the return, only the id can still be asked about, in the squad and
    // among the registered actors.
    const std::int32_t returned = f.Member(0);
    f.members[0]->ReturnActor();
    f.w.world.Step();
    EXPECT_FALSE(f.squad->IsMemberOfSquad(returned));
    EXPECT_FALSE(ActorDataBase::ActorExists(returned));

    // The ids are kept for the same reason; the members are expected to be gone together with
    // their squad.
    const std::int32_t a = f.Member(1);
    const std::int32_t b = f.Member(2);
    kiln::Destroy(&f.squad->gameObject());
    f.w.world.Step(2);
    EXPECT_FALSE(ActorDataBase::ActorExists(a));
    EXPECT_FALSE(ActorDataBase::ActorExists(b));
}

}  // namespace squad_base_test
