/*
 * Runs a small simulated world in which one PLAYER-side soldier remembers hostile actors, and
 * checks what that memory holds after a number of frames. MemoryFixture sets the blueprints,
 * spawns the owner at the origin and picks up the memory its brain created; a test then spawns
 * hostiles, steps the world and looks entries up by actor id. New entries come from a periodic
 * scan, so tests step kScanFrames before expecting one. Dropped entries are checked after single
 * frames, or with no frame at all by calling UpdateExistingKnowledge directly.
 */
#include "actors/perception/KnowledgeSystemBase.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/test/World.h"
#include "tests/actors/squads/SquadTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace knowledge_system_test {

using namespace squad_test;
using namespace blueprint_test;
using KnowledgeSystem::KnowledgeSystemBase;

// One Step() advances 0.02 s, so the other frame counts in these tests convert the same way: 35
// frames are 0.70 s, 150 are 3 s and 250 are 5 s.
constexpr int kScanFrames = 76;   // 1.52 s: every memory has scanned once

/// A hostile kind of actor whose targetability the test switches without
/// telling anyone (no setter of the framework runs).
class Decoy final : public ActorLogicBase {
    KILN_COMPONENT(knowledge_system_test::Decoy, ActorLogicBase);

public:
    bool _pIsTargetable() const override { return targetable; }
    bool targetable = true;
};

/// An owner (PLAYER side) at the origin with the memory class `memoryClass`.
struct MemoryFixture {
    explicit MemoryFixture(const std::string& memoryClass = "squad_test.TrustingMemory") {
        // Has to come before the spawn, because the brain finds its memory class by the name set
        // up here.
        UseSoldierBlueprints(memoryClass);
        owner = &SpawnSoldier(w.world, "Owner", nullptr, eAllegiance::PLAYER, Vector3::zero());
        // Null when the brain has no memory, which is the expected outcome for unusable class
        // names; tests that pass such a name must not use `memory`.
        memory = dynamic_cast<KnowledgeSystemBase*>(BrainOf(*owner)._pKnowledgeSys());
    }
    Soldier& Hostile(Vector3 position, const std::string& name = "Hostile") {
        return SpawnSoldier(w.world, name, nullptr, eAllegiance::ENEMY, position, "Grunt");
    }
    Decoy& HostileDecoy(Vector3 position) {
        kiln::GameObject& object = w.world.CreateObject("Decoy");
        // Kept inactive while it is put together, so that position, blueprint name and all
        // components are in place before the actor goes live.
        object.SetActive(false);
        object.transform().SetPosition(position);
        object.AddComponent<ActorDataBase>()->_blueprintName = "Grunt";
        auto* decoy = object.AddComponent<Decoy>();
        object.AddComponent<ScreenVisual>();
        object.AddComponent<PelkoActor::ActorMessagesBase>();
        object.SetActive(true);
        BrainOf(*decoy)._pAllegiance(eAllegiance::ENEMY);
        return *decoy;
    }
    // Returns null when no entry names the actor, so it serves both as a lookup and as the check
    // for being known.
    const Knowledge* About(const ActorLogicBase& actor) const {
        return memory->GetKnowledgeFromTargetId(actor._pIdActor());
    }
    // Keeps the order of the memory's own list, so comparing the result checks the ranking as well
    // as which actors are known.
    std::vector<std::int32_t> KnownIds() const {
        std::vector<std::int32_t> ids;
        for (const Knowledge* knowledge : memory->_pKnowledgeList()) ids.push_back(knowledge->_idActorTarget);
        return ids;
    }

    ActorWorld w;
    // Both pointers are borrowed and must not be used after the world that holds the actors is
    // gone.
    Soldier* owner = nullptr;
    KnowledgeSystemBase* memory = nullptr;
};

TEST(KnowledgeSystemBaseTest, ABlueprintNamingNoUsableMemoryClassWarnsOnceAndTheBrainRunsWithout) {
    // Three kinds of unusable name: one that matches no class, the memory base class itself, and a
    // class that is a brain and not a memory.
    const char* names[] = {"No.Such.Memory", "KnowledgeSystem.KnowledgeSystemBase", "BrainActorBase"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        MemoryFixture f(name);
        EXPECT_EQ(f.memory, nullptr);
        EXPECT_EQ(f.w.log.Count(kiln::LogType::Warning,
                                std::string("BrainActorBase - CreateAndInitialiseKnowledge - knowledge sys class type "
                                            "can not be found: ") + name),
                  1);
        // The warning was already counted after construction; these frames only show that a brain
        // without a memory still asks for updates.
        f.w.world.Step(3);
        EXPECT_TRUE(BrainOf(*f.owner)._pShouldUpdate());
    }
}

TEST(KnowledgeSystemBaseTest, ThreatFallsWithDistanceAndHeight) {
    struct Case {
        const char* name;
        Vector3 position;
        float threat;
    };
    // All three hostiles are 10 units away (6 * 6 + 8 * 8 = 100), so only the height term can
    // differ. The vertical share is 6 / 10 = 0.6, and 0.6 * 1.2 takes 0.72 off, leaving 289.28.
    // Standing below the owner costs as much as standing above.
    const Case cases[] = {
        {"10 units level", {10.0f, 0.0f, 0.0f}, 290.0f},
        {"10 units, rising 0.6 of the way", {0.0f, 6.0f, 8.0f}, 290.0f - 0.6f * 1.2f},
        {"10 units, falling 0.6 of the way", {0.0f, -6.0f, 8.0f}, 290.0f - 0.6f * 1.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFixture f;
        const Soldier& hostile = f.Hostile(c.position);
        f.w.world.Step(kScanFrames);
        const Knowledge* known = f.About(hostile);
        ASSERT_NE(known, nullptr);
        EXPECT_FLOAT_EQ(known->_threatValue, c.threat);
        EXPECT_EQ(known->_senseType, KnowledgeSystem::SENSE::VISION);
        EXPECT_FLOAT_EQ(known->_distanceSqrd, 100.0f);
        // With a single hostile in the world, the best entry and the brain's best target have to
        // be the same actor.
        EXPECT_EQ(BrainOf(*f.owner)._pIdActorBestTarget(), hostile._pIdActor());
    }
}

TEST(KnowledgeSystemBaseTest, TheScanFindsOnlyLivingTargetableHostileActorsWithBrains) {
    MemoryFixture f;
    // The friend, the neutral, the child actor and the dead one all stand nearer, at 3 units, so
    // distance cannot be what keeps them out of the list.
    const Soldier& hostile = f.Hostile({5.0f, 0.0f, 0.0f});
    SpawnSoldier(f.w.world, "Friend", nullptr, eAllegiance::PLAYER, {3.0f, 0.0f, 0.0f}, "Grunt");
    SpawnSoldier(f.w.world, "Neutral", nullptr, eAllegiance::NEUTRAL, {3.0f, 0.0f, 0.0f}, "Grunt");
    Soldier& child = f.Hostile({3.0f, 0.0f, 0.0f}, "Child");
    // Set before the first frame, so that no scan can meet this actor as an ordinary one.
    child._isChildActor = true;
    f.Hostile({3.0f, 0.0f, 0.0f}, "Dead").TakeDamage(500.0f, {}, {}, -1, true, 0);
    // A hostile brain on an actor kind that cannot be targeted.
    ActorLogicBase& untargetable = actor_test::MakeActor(f.w.world, "Grunt", "Untargetable");
    BrainOf(untargetable)._pAllegiance(eAllegiance::ENEMY);
    f.w.world.Step(kScanFrames);
    // Comparing the whole list, not just looking up the valid hostile, makes one wrongly admitted
    // actor enough to fail.
    EXPECT_EQ(f.KnownIds(), std::vector<std::int32_t>{hostile._pIdActor()});
}

TEST(KnowledgeSystemBaseTest, PlayersAreFoundOnlyWhileTheyAndTheOwnerAreOnScreen) {
    struct Case {
        const char* name;
        float playerX, ownerX;   // screen half-width 10
        bool found;
    };
    // Each refused case puts just one of the two beyond the half-width of 10 (the player at 15, or
    // the owner at 11), which tests the two conditions separately.
    const Case cases[] = {
        {"both on screen", 5.0f, 0.0f, true},
        {"player off screen", 15.0f, 0.0f, false},
        {"owner off screen", 5.0f, 11.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared ahead of the fixture, so it exists before any actor is spawned and outlives the
        // world.
        const ScreenWidth screen(10.0f);
        MemoryFixture f;
        f.owner->Teleport({c.ownerX, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Soldier& player = f.Hostile({c.playerX, 0.0f, 0.0f}, "Player");
        player._isPlayer = true;
        f.w.world.Step(kScanFrames);
        EXPECT_EQ(f.About(player) != nullptr, c.found);
        if (c.found) {
            EXPECT_TRUE(f.About(player)->_isPlayer);
            // At x = 30 a scan could not admit the player. The entry must still survive 150 frames
            // (3 s), because being on screen is a condition for being found, not for being
            // remembered.
            player.Teleport({30.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
            f.w.world.Step(150);
            EXPECT_NE(f.About(player), nullptr) << "a remembered player stays while valid";
        }
    }
}

TEST(KnowledgeSystemBaseTest, AnEntryUnsensedLongerThanTheMemoryTimeIsDropped) {
    struct Case {
        const char* name;
        float memoryTime;
    };
    const Case cases[] = {{"remembered until invalid", -1.0f}, {"remembered 2 s", 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFixture f("squad_test.SightMemory");
        // A negative time switches the age limit off, so such an entry goes only when its actor
        // stops being a valid target.
        MemoryOf<SightMemory>(*f.owner)->SetMemoryTime(c.memoryTime);
        Soldier& hostile = f.Hostile({10.0f, 0.0f, 0.0f});
        // Never moves and stays 10 units away, inside the sight range; it is the counterpart that
        // must not age out while the other one does.
        const Soldier& staying = f.Hostile({0.0f, 0.0f, 10.0f}, "Staying");
        f.w.world.Step(kScanFrames);
        ASSERT_NE(f.About(hostile), nullptr);
        hostile.Teleport({0.0f, 0.0f, 30.0f}, {0.0f, 0.0f, 1.0f});   // beyond the 20-unit sight
        float lastAge = f.About(hostile)->_age;
        int framesKnown = 0;
        // The age is read before each step, because the entry can no longer be asked once a step
        // has dropped it. `lastAge` therefore ends as the age on the last frame the entry existed.
        // The cap of 250 frames ends the loop for the case without a limit.
        for (; framesKnown < 250 && f.About(hostile); ++framesKnown) {
            lastAge = f.About(hostile)->_age;
            f.w.world.Step();
        }
        if (c.memoryTime < 0.0f) {
            EXPECT_NE(f.About(hostile), nullptr) << "still known after 5 s out of sight";
        } else {
            ASSERT_EQ(f.About(hostile), nullptr);
            // Together these two bounds pin the drop to one frame: the last age seen was still
            // allowed, and one more frame of 0.02 s would have passed the limit. An entry dropped
            // at 1.90 would fail the second check, since 1.92 is not above 2.
            EXPECT_LE(lastAge, 2.0f);
            EXPECT_GT(lastAge + 0.02f, 2.0f) << "dropped on the first pass past 2 s";
        }
        f.w.world.Step(150);
        ASSERT_NE(f.About(staying), nullptr) << "each scan that senses it again makes it young";
        // An entry can get no older than one scan period before it is sensed again; the extra 0.03
        // leaves room for a little more than one frame.
        EXPECT_LE(f.About(staying)->_age, KnowledgeSystemBase::ITERATION_TIME_FIND_KNOWLEDGE + 0.03f);
    }
}

TEST(KnowledgeSystemBaseTest, AnActorThatTurnsFriendlyIsDroppedOnTheNextFrame) {
    MemoryFixture f;
    const Soldier& hostile = f.Hostile({10.0f, 0.0f, 0.0f});
    f.w.world.Step(kScanFrames);
    ASSERT_NE(f.About(hostile), nullptr);
    BrainOf(hostile)._pAllegiance(eAllegiance::PLAYER);
    f.w.world.Step();
    EXPECT_EQ(f.About(hostile), nullptr);
    // Losing the only entry must also clear the brain's target in that same frame, or the owner
    // would go on aiming at an actor that is now a friend.
    EXPECT_EQ(BrainOf(*f.owner)._pIdActorBestTarget(), -1);
}

// Entries read each actor's state once a frame; a change through the
// framework's setters must still drop the entry within the same frame.
TEST(KnowledgeSystemBaseTest, ChangesThroughTheSettersCountAtOnceOthersFromTheNextFrame) {
    MemoryFixture f;
    Soldier& dying = f.Hostile({5.0f, 0.0f, 0.0f}, "Dying");
    const Soldier& turning = f.Hostile({6.0f, 0.0f, 0.0f}, "Turning");
    Soldier& returned = f.Hostile({7.0f, 0.0f, 0.0f}, "Returned");
    // Both decoys later change the same plain field. Only `announced` is followed by
    // PerceivedStateChanged(), so the pair shows that the call, not the change itself, is what
    // makes the memory look again within the frame.
    Decoy& quiet = f.HostileDecoy({8.0f, 0.0f, 0.0f});
    Decoy& announced = f.HostileDecoy({9.0f, 0.0f, 0.0f});
    const Soldier& gone = f.Hostile({10.0f, 0.0f, 0.0f}, "Gone");
    f.w.world.Step(kScanFrames);
    ASSERT_EQ(f.memory->_pKnowledgeList().size(), 6u);
    f.w.world.Step(3);   // passes with nothing changed keep everything

    kiln::DestroyImmediate(&gone.gameObject());
    // Called by hand so that no frame passes. Each change below gets its own call and check, which
    // ties every drop to the change just before it.
    f.memory->UpdateExistingKnowledge();
    EXPECT_EQ(f.memory->_pKnowledgeList().size(), 5u) << "an actor whose object went";

    // Within one frame: the frame's update has read every state already.
    dying.TakeDamage(500.0f, {}, {}, -1, true, 0);
    f.memory->UpdateExistingKnowledge();
    EXPECT_EQ(f.About(dying), nullptr) << "death";
    BrainOf(turning)._pAllegiance(eAllegiance::PLAYER);
    f.memory->UpdateExistingKnowledge();
    EXPECT_EQ(f.About(turning), nullptr) << "allegiance";
    returned._pIsInUse(false);
    f.memory->UpdateExistingKnowledge();
    EXPECT_EQ(f.About(returned), nullptr) << "out of use";
    announced.targetable = false;
    // A static call that names no actor: it says only that some perceived state changed somewhere,
    // not whose.
    ActorLogicBase::PerceivedStateChanged();
    f.memory->UpdateExistingKnowledge();
    EXPECT_EQ(f.About(announced), nullptr) << "a change announced by the actor's kind";

    // Left until last, because the frame it needs would read every actor afresh and hide whether
    // the changes above took effect at once.
    quiet.targetable = false;
    f.w.world.Step();
    EXPECT_EQ(f.About(quiet), nullptr) << "an unannounced change, by the next frame";
    EXPECT_TRUE(f.memory->_pKnowledgeList().empty());
}

TEST(KnowledgeSystemBaseTest, AnEmptyMemoryClearsTheBestTargetEveryFrame) {
    MemoryFixture f;
    const Soldier& friendly = SpawnSoldier(f.w.world, "Friend", nullptr, eAllegiance::PLAYER, {3.0f, 0.0f, 0.0f}, "Grunt");
    // The friend's id stands in for a leftover target. Planting it a second time shows that the
    // clearing is repeated while the memory is empty, and does not happen just once on becoming
    // empty.
    for (int frame = 0; frame < 2; ++frame) {
        BrainOf(*f.owner)._pIdActorBestTarget(friendly._pIdActor());
        f.w.world.Step();
        EXPECT_EQ(BrainOf(*f.owner)._pIdActorBestTarget(), -1);
    }
}

TEST(KnowledgeSystemBaseTest, EntriesStaySortedBestFirstAsActorsMove) {
    MemoryFixture f;
    // Spawned in the order 15, 5, 10, so the expected order cannot come about merely by keeping
    // the order of creation.
    const Soldier& far = f.Hostile({15.0f, 0.0f, 0.0f}, "Far");
    Soldier& near = f.Hostile({5.0f, 0.0f, 0.0f}, "Near");
    const Soldier& middle = f.Hostile({10.0f, 0.0f, 0.0f}, "Middle");
    f.w.world.Step(kScanFrames);
    EXPECT_EQ(f.KnownIds(), (std::vector<std::int32_t>{near._pIdActor(), middle._pIdActor(), far._pIdActor()}));
    // Moves the best entry from 5 to 18 units, behind the other two. No actor joins or leaves, so
    // only a new ranking of the existing entries can change the list.
    near.Teleport({18.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    f.w.world.Step(35);   // past one refresh period (0.65 s)
    EXPECT_EQ(f.KnownIds(), (std::vector<std::int32_t>{middle._pIdActor(), far._pIdActor(), near._pIdActor()}));
    EXPECT_EQ(BrainOf(*f.owner)._pIdActorBestTarget(), middle._pIdActor());
}

TEST(KnowledgeSystemBaseTest, ThePoolGrowsByOneAndKeepsDroppedEntries) {
    MemoryFixture f;
    // A copy of the pointers, taken while all entries are unused; the memory's own list is empty
    // once they are handed out.
    const std::vector<Knowledge*> initial = f.memory->_pKnowledgeUnused();
    ASSERT_EQ(initial.size(), 10u);
    std::vector<Soldier*> hostiles;
    // One hostile more than the pool has entries, at x = 1 to 11.
    for (int i = 0; i < 11; ++i) hostiles.push_back(&f.Hostile({static_cast<float>(i + 1), 0.0f, 0.0f}));
    f.w.world.Step(kScanFrames);
    ASSERT_EQ(f.memory->_pKnowledgeList().size(), 11u);
    EXPECT_TRUE(f.memory->_pKnowledgeUnused().empty());
    const Knowledge* eleventh = f.About(*hostiles[10]);
    ASSERT_NE(eleventh, nullptr);
    // The added entry needs an id of its own, because entries count as equal by id alone and a
    // repeated one would merge two actors.
    for (const Knowledge* first : initial) EXPECT_NE(first->_idKnowledge, eleventh->_idKnowledge);

    // Read before the actor dies, since afterwards the entry no longer names its target and could
    // not be found through it.
    const std::int32_t droppedId = f.About(*hostiles[3])->_idKnowledge;
    hostiles[3]->TakeDamage(500.0f, {}, {}, -1, true, 0);
    f.w.world.Step();
    ASSERT_EQ(f.memory->_pKnowledgeUnused().size(), 1u);
    EXPECT_EQ(f.memory->_pKnowledgeUnused()[0]->_idKnowledge, droppedId);
    EXPECT_EQ(f.memory->_pKnowledgeUnused()[0]->_idActorTarget, -1) << "reset when dropped";

    // No frame is stepped here: the death itself has to empty the memory.
    f.owner->TakeDamage(500.0f, {}, {}, -1, true, 0);
    EXPECT_FALSE(f.memory->_pHasKnowledge()) << "the owner's death forgets everything";
    // The 10 entries still in use join the one dropped earlier, so the entry added beyond the
    // first 10 is kept as well.
    EXPECT_EQ(f.memory->_pKnowledgeUnused().size(), 11u);
}

TEST(KnowledgeSystemBaseTest, AWallHidesAnActorUntilItIsGone) {
    MemoryFixture f("squad_test.SightMemory");
    const Soldier& hidden = f.Hostile({10.0f, 0.0f, 0.0f}, "Hidden");
    const Soldier& seen = f.Hostile({0.0f, 0.0f, 10.0f}, "Seen");
    kiln::GameObject& wall = f.w.world.CreateObject("Wall");
    // Stands halfway on the straight line to `hidden`. The line to `seen` runs along z at x = 0
    // and misses it, so the wall is the only difference between two hostiles at equal distance.
    wall.transform().SetPosition({5.0f, 0.0f, 0.0f});
    wall.AddComponent<kiln::BoxCollider>()->SetSize({1.0f, 4.0f, 4.0f});
    // Time for two scans, so that a hidden actor let in by a later scan would show up too.
    f.w.world.Step(2 * kScanFrames);
    EXPECT_EQ(f.KnownIds(), std::vector<std::int32_t>{seen._pIdActor()});
    kiln::Destroy(&wall);
    f.w.world.Step(kScanFrames);
    EXPECT_NE(f.About(hidden), nullptr);
}

}  // namespace knowledge_system_test
