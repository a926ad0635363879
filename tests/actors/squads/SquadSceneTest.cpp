// Two squads of soldiers patrolling path-node triangles face each other;
// each soldier's sight memory feeds its squad, which shares out the enemies.
#include "actors/behaviours/eBType.h"
#include "actors/squads/SquadBase.h"

#include "engine/test/World.h"
#include "tests/actors/squads/SquadTestKit.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace squad_scene_test {

using namespace squad_test;

/// Three reds patrolling around z = -4 and three blues around z = +4, at
/// x = -4, 0, 4: every enemy is within sight of every soldier.
struct BattleScene {
    explicit BattleScene(std::int32_t redMaxTargeters = 1, std::int32_t blueMaxTargeters = 1) {
        UseSoldierBlueprints();
        red = w.world.CreateObject("RedSquad").AddComponent<AnySquad>();
        blue = w.world.CreateObject("BlueSquad").AddComponent<AnySquad>();
        red->_pMaxTargetersPerTarget(redMaxTargeters);
        blue->_pMaxTargetersPerTarget(blueMaxTargeters);
        for (int i = 0; i < 3; ++i) {
            const float x = -4.0f + 4.0f * static_cast<float>(i);
            Soldier& r = SpawnSoldier(w.world, "Red" + std::to_string(i), red, eAllegiance::PLAYER, {x, 0.0f, -4.0f});
            Soldier& b = SpawnSoldier(w.world, "Blue" + std::to_string(i), blue, eAllegiance::ENEMY, {x, 0.0f, 4.0f});
            PatrolAround(w.world, r, r._pPosition());
            PatrolAround(w.world, b, b._pPosition());
            reds.push_back(&r);
            blues.push_back(&b);
        }
    }

    /// Stops `soldier`'s patrol and puts it at `position`.
    static void Park(Soldier& soldier, Vector3 position) {
        BrainOf(soldier).RemoveBehaviour(eBType::NUM_BTYPE);
        soldier.Teleport(position, {0.0f, 0.0f, 1.0f});
    }
    static std::int32_t BestTarget(const ActorLogicBase& soldier) { return BrainOf(soldier)._pIdActorBestTarget(); }

    /// Every member's brain follows the squad's choice (a member pushed out
    /// this frame hears of it at its next update); no enemy has more
    /// targeters than the limit; the records agree with the members.
    void ExpectSquadsSound(std::int32_t redLimit, std::int32_t blueLimit) const {
        struct Side {
            const AnySquad* squad;
            const std::vector<ActorLogicBase*>* members;
            const std::vector<ActorLogicBase*>* enemies;
            std::int32_t limit;
        };
        for (const Side& side : {Side{red, &reds, &blues, redLimit}, Side{blue, &blues, &reds, blueLimit}}) {
            ExpectConsistent(*side.squad, *side.members, *side.enemies);
            for (const ActorLogicBase* enemy : *side.enemies) {
                const PelkoActor::SquadTarget* record = side.squad->GetSquadTarget(enemy->_pIdActor());
                EXPECT_LE(record ? record->_numTargeters : 0, side.limit);
            }
            for (const ActorLogicBase* member : *side.members) {
                const std::int32_t chosen = side.squad->IsMemberTargeting(member->_pIdActor());
                if (chosen != -1) {
                    EXPECT_EQ(BestTarget(*member), chosen);
                }
            }
        }
    }
    bool AnyRedTargets(const ActorLogicBase& enemy) const {
        for (const ActorLogicBase* r : reds)
            if (red->IsMemberTargeting(r->_pIdActor()) == enemy._pIdActor() || BestTarget(*r) == enemy._pIdActor()) return true;
        return false;
    }

    ActorWorld w;
    AnySquad* red = nullptr;
    AnySquad* blue = nullptr;
    std::vector<ActorLogicBase*> reds;
    std::vector<ActorLogicBase*> blues;
};

TEST(SquadSceneTest, TwoSquadsShareOutTheirEnemiesOneEachAndStaySoundOnPatrol) {
    BattleScene scene;
    scene.w.world.Step(100);   // 2 s: every memory has scanned
    for (const auto* squad : {scene.red, scene.blue}) {
        EXPECT_EQ(squad->_pNumMembers(), 3);
        EXPECT_EQ(squad->_pNumTargets(), 3) << "three members, one targeter per enemy";
    }
    std::set<std::int32_t> redChoices;
    for (const ActorLogicBase* r : scene.reds) redChoices.insert(scene.red->IsMemberTargeting(r->_pIdActor()));
    EXPECT_EQ(redChoices.size(), 3u);
    EXPECT_EQ(redChoices.count(-1), 0u);
    for (int frame = 0; frame < 250; ++frame) {   // 5 s of patrolling and re-choosing
        scene.w.world.Step();
        if (frame % 10 == 0) scene.ExpectSquadsSound(1, 1);
    }
}

TEST(SquadSceneTest, ANearEnemyIsTakenFromTheWeakerTargeterAfterTheKeepTime) {
    BattleScene scene;
    scene.w.world.Step(100);
    // The enemy red 0 holds walks up to red 2 and waits there.
    const std::int32_t held = BattleScene::BestTarget(*scene.reds[0]);
    Soldier* enemy = nullptr;
    for (ActorLogicBase* b : scene.blues)
        if (b->_pIdActor() == held) enemy = dynamic_cast<Soldier*>(b);
    ASSERT_NE(enemy, nullptr);
    BattleScene::Park(*enemy, scene.reds[2]->_pPosition() + Vector3(0.0f, 0.0f, 1.0f));
    scene.w.world.Step(120);   // past a refresh and every keep time
    EXPECT_EQ(scene.red->IsMemberTargeting(scene.reds[2]->_pIdActor()), held)
        << "a claim 5 or more better pushes the holder out";
    const std::int32_t pushedOut = scene.red->IsMemberTargeting(scene.reds[0]->_pIdActor());
    EXPECT_NE(pushedOut, held);
    EXPECT_NE(pushedOut, -1) << "the pushed-out member took another enemy";
    scene.ExpectSquadsSound(1, 1);
}

TEST(SquadSceneTest, DeadEnemiesAndEnemiesOffScreenAreDroppedAndTheirTargetersSwap) {
    const ScreenWidth screen(12.0f);
    BattleScene scene(2, 1);
    scene.w.world.Step(100);
    ActorLogicBase& dead = *scene.blues[0];
    dead.TakeDamage(100.0f, {}, {}, -1, true, 0);
    scene.w.world.Step(2);
    EXPECT_FALSE(scene.red->IsTargetOfSquad(dead._pIdActor()));
    EXPECT_FALSE(scene.AnyRedTargets(dead));
    EXPECT_EQ(scene.blue->_pNumMembers(), 2) << "a dead member leaves its squad";

    auto& departed = dynamic_cast<Soldier&>(*scene.blues[1]);
    BattleScene::Park(departed, {14.0f, 0.0f, 4.0f});   // off screen, still within sight
    scene.w.world.Step(2);
    for (const ActorLogicBase* r : scene.reds)
        EXPECT_EQ(MemoryOf(*r)->GetKnowledgeFromTargetId(departed._pIdActor()), nullptr) << "forgotten at once";
    scene.w.world.Step(76);   // a member may keep a target it has held for less than 1.5 s
    EXPECT_FALSE(scene.red->IsTargetOfSquad(departed._pIdActor()));
    EXPECT_FALSE(scene.AnyRedTargets(departed));
    scene.w.world.Step(50);
    const ActorLogicBase& last = *scene.blues[2];
    int onLast = 0;
    for (const ActorLogicBase* r : scene.reds) {
        const std::int32_t target = scene.red->IsMemberTargeting(r->_pIdActor());
        EXPECT_TRUE(target == last._pIdActor() || target == -1);
        onLast += target == last._pIdActor() ? 1 : 0;
    }
    EXPECT_EQ(onLast, 2) << "two targeters allowed on the one enemy left";
    scene.ExpectSquadsSound(2, 1);

    // A red that walks off screen clears the all-visible flags; once handed
    // back it leaves its squad and the blues' targets.
    BattleScene::Park(dynamic_cast<Soldier&>(*scene.reds[0]), {-20.0f, 0.0f, -4.0f});
    scene.w.world.Step(2);
    EXPECT_FALSE(scene.red->_pAllMembersVisiblePart());
    EXPECT_TRUE(scene.red->_pAnyMembersVisibleFull());
    const std::int32_t returned = scene.reds[0]->_pIdActor();
    scene.reds[0]->ReturnActor();
    scene.reds.erase(scene.reds.begin());
    scene.w.world.Step(3);
    EXPECT_FALSE(scene.red->IsMemberOfSquad(returned));
    EXPECT_FALSE(scene.blue->IsTargetOfSquad(returned));
    EXPECT_TRUE(scene.red->_pAllMembersVisiblePart());
    scene.ExpectSquadsSound(2, 1);
}

TEST(SquadSceneTest, AnEnemyOutOfSightIsForgottenOnceItsMemoryAgesOut) {
    BattleScene scene;
    for (ActorLogicBase* r : scene.reds) MemoryOf(*r)->SetMemoryTime(3.0f);
    scene.w.world.Step(100);
    ActorLogicBase& gone = *scene.blues[1];
    BattleScene::Park(dynamic_cast<Soldier&>(gone), {0.0f, 0.0f, 40.0f});   // on screen, out of sight
    // Each memory last saw it at most 1.5 s (one scan period) before it left.
    scene.w.world.Step(50);   // 1 s: not sensed since, not yet forgotten
    for (const ActorLogicBase* r : scene.reds) EXPECT_NE(MemoryOf(*r)->GetKnowledgeFromTargetId(gone._pIdActor()), nullptr);
    scene.w.world.Step(180);   // 4.6 s: past 3 s after the last sighting of any memory
    for (const ActorLogicBase* r : scene.reds) EXPECT_EQ(MemoryOf(*r)->GetKnowledgeFromTargetId(gone._pIdActor()), nullptr);
    EXPECT_FALSE(scene.red->IsTargetOfSquad(gone._pIdActor()));
    scene.ExpectSquadsSound(1, 1);
}

}  // namespace squad_scene_test
