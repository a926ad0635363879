/*
 * Tests the brain that runs an actor's behaviours on four stacks: move, attack, misc and root. A
 * fixture fills the blueprint manager, makes an actor from it and takes the actor's probe brain,
 * whose journal records what each behaviour is told to do. Tests clear the journal, push, pop or
 * update, and compare the exact sequence of calls. Further cases cover default behaviours read
 * from the blueprint, arrival at a destination, target tracking, attack requests, perception and
 * the behaviour factory.
 */
#include "actors/brain/BrainActorBase.h"

#include "actors/behaviours/BehavePool.h"
#include "actors/brain/eBehaviourCore.h"
#include "actors/components/ActorLogicBase.h"

#include "engine/runtime/Time.h"
#include "engine/test/World.h"
#include "tests/actors/brain/BrainTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brain_actor_test {

using namespace actor_test;
using namespace blueprint_test;
using namespace brain_test;
using kiln::LogType;
using PelkoActor::ActorLogicBase;

// The probe kinds lie above NUM_BEHAVIOURS, which is 12, so they cannot clash with a real kind.
constexpr std::int32_t kA = 20;   // probe kinds
constexpr std::int32_t kB = 21;
constexpr std::int32_t kC = 22;
// Must equal the number that the name MOVE_TO_TARGET resolves to, since tests use both forms for
// the same behaviour.
constexpr std::int32_t kMoveToTarget = 5;

/// "Grunt" (health 100) uses the brain blueprint "Brain" of the probe class
/// with `brainProperties`; "Dummy" has no brain.
void UseBrain(std::vector<DataBlueprintProperty> brainProperties) {
    // The list was taken by value, so adding the class name here does not alter the caller's
    // properties.
    brainProperties.push_back(Text("BrainClassName", ValueType::String, {"brain_test.ProbeBrain"}));
    DataBlueprintProperty health = Float("Health", {100.0f});
    // Lookups by member name match this text and not the key "Health", so a property without it
    // would not be found that way.
    health._objectMemberName = "_healthMaxBase";
    ManagerWith({
        Blueprint("Grunt", "", {health, Text("BrainBlueprint", ValueType::Blueprint, {"Brain"})}),
        Blueprint("Brain", "", std::move(brainProperties)),
        Blueprint("Dummy", "", {health}),
    });
}

ProbeBrain& BrainOf(ActorLogicBase& actor) {
    auto* brain = dynamic_cast<ProbeBrain*>(actor._pBrain());
    EXPECT_NE(brain, nullptr);
    return *brain;
}

// Leaves a space after every entry, including the last, which is why the expected texts end in
// one.
std::string Joined(const std::vector<std::string>& journal) {
    std::string text;
    for (const std::string& entry : journal) text += entry + " ";
    return text;
}

/// One actor with a probe brain and no default behaviours, already initialised.
struct BrainFixture {
    explicit BrainFixture(std::vector<DataBlueprintProperty> brainProperties = {}) {
        // The blueprints must be in place before the actor is made, because the actor's brain and
        // its defaults come from them. The world and log already exist, as members are built
        // before this body runs.
        UseBrain(std::move(brainProperties));
        actor = &MakeActor(w.world, "Grunt");
        brain = &BrainOf(*actor);
    }
    ActorWorld w;
    ActorLogicBase* actor = nullptr;
    ProbeBrain* brain = nullptr;
};

TEST(BrainActorBaseTest, DefaultBehavioursComeFromTheBrainBlueprint) {
    struct Case {
        const char* name;
        std::vector<DataBlueprintProperty> properties;
        std::int32_t move, attack, misc, root;
        int warnings;
    };
    // The four numbers of each case are the kinds expected on the move, attack, misc and root
    // stacks, with 0 for none. The last number is how many warnings about unknown names are
    // expected: a text that is not a known name costs one, an empty text costs nothing.
    const Case cases[] = {
        {"no keys: four empty stacks", {}, 0, 0, 0, 0, 0},
        {"every stack named",
         {Text("Behave_Move", ValueType::String, {"MOVE_TO_TARGET"}),
          Text("Behave_Attack", ValueType::String, {"ATTACK_MELEE_CORE"}),
          Text("Behave_Misc", ValueType::String, {"RETURN_HOME"}),
          Text("Behave_Root", ValueType::String, {"VCS_AT_NODE_DEFAULT"})},
         5, 6, 11, 8, 0},
        {"empty text is NONE, silently", {Text("Behave_Attack", ValueType::String, {""})}, 0, 0, 0, 0, 0},
        {"USE_DEFAULT is no class name", {Text("Behave_Attack", ValueType::String, {"USE_DEFAULT"})}, 0, 0, 0, 0, 1},
        {"names are case-sensitive", {Text("Behave_Move", ValueType::String, {"move_to_target"})}, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case gives it an empty log, so warnings do not add up across
        // cases.
        BrainFixture f(c.properties);
        // Must follow the numeric order of eBType, because the loop below casts its index to that
        // type.
        const std::int32_t expected[] = {c.move, c.attack, c.misc, c.root};
        for (int stack = 0; stack < 4; ++stack) {
            const auto type = static_cast<eBType>(stack);
            EXPECT_EQ(f.brain->GetDefaultBehaviourOfType(type), expected[stack]) << stack;
            EXPECT_EQ(f.brain->GetCurrentBehaviourIdFromType(type), expected[stack]) << stack;
            // A default of 0 leaves the stack empty instead of pushing a behaviour, so the size is
            // 0 there and 1 otherwise.
            EXPECT_EQ(f.brain->GetBehaviourStackSizeOfType(type), expected[stack] ? 1 : 0) << stack;
        }
        EXPECT_EQ(f.w.log.Count(LogType::Warning,
                                "BrainActorBase - GetBehaviourEnumFromNameString - enum entry not found: "),
                  c.warnings);
    }
}

TEST(BrainActorBaseTest, AKindRunningOnAnyTopIsRefusedButNotOneBelowATop) {
    BrainFixture f;
    ASSERT_NE(f.brain->PushBehaviour(kMoveToTarget, eBType::MOVE, false, nullptr), nullptr);
    // The refusal looks at the tops of all stacks: kind 5 is on top of MOVE, so it cannot go onto
    // ROOT either.
    EXPECT_EQ(f.brain->PushBehaviour(kMoveToTarget, eBType::ROOT, false, nullptr), nullptr);
    EXPECT_EQ(f.w.log.Count(LogType::Log,
                            "BrainActorBase - PushBehaviour - Behaviour not added because we already have one of that "
                            "kind running. Behaviour Requested: 5, Type Requested: ROOT, Type Already Running: MOVE"),
              1);

    ASSERT_NE(f.brain->PushBehaviour(kA, eBType::MOVE, false, nullptr), nullptr);   // MOVE_TO_TARGET now below
    // With kA covering it, kind 5 is no longer on any top, so the same request now succeeds. MOVE
    // keeps both of its entries.
    BehaveBase* second = f.brain->PushBehaviour(kMoveToTarget, eBType::ROOT, false, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->_pBType(), eBType::ROOT);
    EXPECT_EQ(f.brain->GetBehaviourStackSizeOfType(eBType::MOVE), 2);
}

TEST(BrainActorBaseTest, PushPausesTheTopAndPopResumesIt) {
    BrainFixture f;
    ProbeBehave* a = static_cast<ProbeBehave*>(f.brain->PushBehaviour(kA, eBType::MISC, false, nullptr));
    ASSERT_NE(a, nullptr);
    // Drops the entries from the first push, so the text below shows only what the second push
    // causes.
    f.brain->journal.clear();
    f.brain->PushBehaviour(kB, eBType::MISC, false, nullptr);
    // The old top is paused before the new behaviour is initialised.
    EXPECT_EQ(Joined(f.brain->journal), "20:pause 21:init ");
    EXPECT_TRUE(a->IsPaused());

    f.brain->journal.clear();
    f.brain->PopBehaviour(kA, eBType::MISC);   // not the top: nothing
    f.brain->PopBehaviour(kB, eBType::ATTACK);   // not that stack: nothing
    EXPECT_TRUE(f.brain->journal.empty());
    // For a pop, NUM_BTYPE does not limit the search to one stack, so kB is found on MISC. A push
    // with the same value is refused.
    f.brain->PopBehaviour(kB, eBType::NUM_BTYPE);
    // The pool shuts the behaviour down a second time when it frees it.
    EXPECT_EQ(Joined(f.brain->journal), "21:shutdown 21:shutdown 20:unpause ");
    EXPECT_FALSE(a->IsPaused());
    EXPECT_EQ(f.brain->GetCurrentBehaviourOfType(eBType::MISC), a);
}

TEST(BrainActorBaseTest, ReplacePopsTheTopAndPausesTheOneBelow) {
    BrainFixture f;
    f.brain->PushBehaviour(kC, eBType::MOVE, false, nullptr);
    f.brain->PushBehaviour(kA, eBType::MOVE, false, nullptr);
    f.brain->journal.clear();
    BehaveBase* b = f.brain->PushBehaviour(kB, eBType::MOVE, true, nullptr);
    // The pop and the push run one after the other: kA is shut down, kC below it is resumed for a
    // moment, then paused again before kB starts. The stack ends as kC and kB, so its size stays
    // 2.
    EXPECT_EQ(Joined(f.brain->journal), "20:shutdown 20:shutdown 22:unpause 22:pause 21:init ");
    EXPECT_EQ(f.brain->GetCurrentBehaviourOfType(eBType::MOVE), b);
    EXPECT_EQ(f.brain->GetBehaviourStackSizeOfType(eBType::MOVE), 2);
}

TEST(BrainActorBaseTest, APushThePoolCannotServeLeavesTheTopRunning) {
    BrainFixture f;
    ProbeBehave* a = static_cast<ProbeBehave*>(f.brain->PushBehaviour(kA, eBType::MOVE, false, nullptr));
    for (std::int32_t kind : {2, 12}) {   // NO_CHANGE, NUM_BEHAVIOURS
        SCOPED_TRACE(kind);
        f.brain->journal.clear();
        EXPECT_EQ(f.brain->PushBehaviour(kind, eBType::MOVE, false, nullptr), nullptr);
        // The top is paused before the new behaviour is requested, so a failed request has to
        // resume it. Without that step the stack would be left with a paused top and nothing
        // running.
        EXPECT_EQ(Joined(f.brain->journal), "20:pause 20:unpause ");
        EXPECT_FALSE(a->IsPaused());
        // The kind ends the message, so each pass counts only its own error: "type: 2" does not
        // occur in "type: 12".
        EXPECT_EQ(f.w.log.Count(LogType::Error,
                                "BrainActorBase - CreateBehaviour - ERROR, unknown Behaviour type: " + std::to_string(kind)),
                  1);
    }
    // One warning for each of the two kinds, counted after the loop because the log covers both
    // passes.
    EXPECT_EQ(f.w.log.Count(LogType::Warning, "BehavePool::GetBehaviour - SETUP ISSUE behave failed to be created"), 2);
    EXPECT_EQ(f.brain->GetBehaviourStackSizeOfType(eBType::MOVE), 1);
}

TEST(BrainActorBaseTest, SpecialKindsAndMissingStacks) {
    BrainFixture f;
    f.brain->PushBehaviour(kA, eBType::ATTACK, false, nullptr);
    f.brain->PushBehaviour(kB, eBType::ATTACK, false, nullptr);

    // A push needs a definite stack, so NUM_BTYPE is refused with a warning and nothing changes.
    EXPECT_EQ(f.brain->PushBehaviour(kC, eBType::NUM_BTYPE, false, nullptr), nullptr);
    EXPECT_EQ(f.w.log.Count(LogType::Warning,
                            "BrainActorBase - PushBehaviour - not type was specified so we dont know which list to add "
                            "the new behaviour to, nothing will be done. behaviour: 22"),
              1);

    f.brain->journal.clear();
    // The null result does not mean failure here: kind 0 creates nothing but does clear the stack.
    EXPECT_EQ(f.brain->PushBehaviour(0, eBType::ATTACK, false, nullptr), nullptr);   // NONE empties, bottom first
    // No unpause appears, although 20 was paused under 21: going from the bottom up, no covered
    // behaviour becomes the top on the way.
    EXPECT_EQ(Joined(f.brain->journal), "20:shutdown 20:shutdown 21:shutdown 21:shutdown ");
    EXPECT_EQ(f.brain->GetBehaviourStackSizeOfType(eBType::ATTACK), 0);

    // A brain that has not been given to an actor must still answer: pushes give null, sizes and
    // kinds are 0, and it asks for no updates.
    BrainActorBase unbound;   // no stacks yet
    EXPECT_EQ(unbound.PushBehaviour(kA, eBType::MOVE, false, nullptr), nullptr);
    EXPECT_EQ(unbound.GetBehaviourStackSizeOfType(eBType::MOVE), 0);
    EXPECT_EQ(unbound.GetCurrentBehaviourIdFromType(eBType::NUM_BTYPE), 0);
    EXPECT_FALSE(unbound._pShouldUpdate());
}

TEST(BrainActorBaseTest, RevertKeepsAStackWhoseTopIsItsDefault) {
    BrainFixture f({Text("Behave_Move", ValueType::String, {"MOVE_TO_TARGET"})});
    ASSERT_EQ(f.brain->GetCurrentBehaviourIdFromType(eBType::MOVE), kMoveToTarget);
    f.brain->PushBehaviour(kA, eBType::MOVE, false, nullptr);
    // The default kind lies below kA only, so a second one may go on top.
    ASSERT_NE(f.brain->PushBehaviour(kMoveToTarget, eBType::MOVE, false, nullptr), nullptr);
    // From the bottom the stack is now 5, 20, 5.
    ASSERT_EQ(f.brain->GetBehaviourStackSizeOfType(eBType::MOVE), 3);
    // Only the top is compared with the default. It is already kind 5, so nothing is removed, not
    // even the kA in the middle.
    f.brain->RevertToDefaultBehaviours(eBType::MOVE);
    EXPECT_EQ(f.brain->GetBehaviourStackSizeOfType(eBType::MOVE), 3) << "behaviours below the top stay";

    f.brain->PushBehaviour(kB, eBType::MOVE, false, nullptr);
    // Now kB is on top of four entries and differs from the default, so the whole stack is emptied
    // and a single default behaviour is pushed.
    f.brain->PushBehaviour(1, eBType::MOVE, false, nullptr);   // USE_DEFAULT
    EXPECT_EQ(f.brain->GetBehaviourStackSizeOfType(eBType::MOVE), 1);
    EXPECT_EQ(f.brain->GetCurrentBehaviourIdFromType(eBType::MOVE), kMoveToTarget);
}

TEST(BrainActorBaseTest, ArrivalIsInclusiveOnOrderButStrictEachFrame) {
    BrainFixture f({Float("RangeArrival", {2.0f})});
    EXPECT_EQ(f.brain->_pArrivalRange(), 2.0f);
    f.w.world.Step();   // the brain takes the owner's position
    const kiln::Vector3 here = f.brain->_pOurPos();
    // The target lies exactly at the arrival range of 2. Giving the order counts a distance equal
    // to the range as arrived, so the flag is set at once.
    EXPECT_TRUE(f.brain->TryIssueMoveOrder(here + kiln::Vector3(2.0f, 0.0f, 0.0f), 1.0f));
    EXPECT_TRUE(f.brain->_pIsAtCurrentDestination());
    // The frame update tests for a distance below the range, so the same 2 units no longer count
    // and the flag drops although nothing has moved.
    f.brain->Update();
    EXPECT_FALSE(f.brain->_pIsAtCurrentDestination());

    f.actor->_pIsAlive(false);
    EXPECT_FALSE(f.brain->TryIssueMoveOrder(here, 1.0f)) << "a dead owner takes no orders";
}

TEST(BrainActorBaseTest, ADeadBestTargetIsDroppedAndTheRecordStamped) {
    BrainFixture f;
    ActorLogicBase& target = MakeActor(f.w.world, "Dummy", "Target");
    target._pPosition(kiln::Vector3(0.0f, 0.0f, 10.0f));
    f.brain->_pIdActorBestTarget(target._pIdActor());
    f.w.world.Step();
    ASSERT_TRUE(f.brain->_pHasTargetValid());
    // The distance runs from the owner's look origin to the target's aim position, so it need not
    // be the 10 units between the two actors.
    EXPECT_NEAR(f.brain->_pTargetInfo()._distToTarget, (target._pTargetPos() - f.actor->_pLookOrigin()).magnitude(), 1e-4f);

    // Lets time move on from the moment the target was assigned, so the stamp checked below cannot
    // be the old one.
    f.w.world.Step(3);
    target._pIsAlive(false);
    // Called directly and not through a step, so the clock stands still. The new stamp therefore
    // equals the current time, and the time since assignment is exactly 0.
    f.brain->UpdateTarget();
    // An id of -1 stands for no target.
    EXPECT_EQ(f.brain->_pIdActorBestTarget(), -1);
    EXPECT_FALSE(f.brain->_pHasTarget());
    const TargetInfo info = f.brain->_pTargetInfo();
    EXPECT_EQ(info._timeTargetAssigned, kiln::Time::time());
    EXPECT_EQ(info._distToTarget, 0.0f);
    EXPECT_EQ(f.brain->_pTimeSinceTargetAssigned(), 0.0f);
}

TEST(BrainActorBaseTest, AnAttackRequestLastsUntilTheEndOfTheNextFrameUpdate) {
    BrainFixture f;
    auto* attacker = static_cast<ProbeBehave*>(f.brain->PushBehaviour(kA, eBType::ATTACK, false, nullptr));
    attacker->requestAttackOnFixed = 3;
    f.brain->FixedUpdate();
    EXPECT_TRUE(f.brain->_pAttackRequested());
    // Keeps the probe from asking again, so whatever remains set afterwards comes from the earlier
    // fixed update.
    attacker->requestAttackOnFixed = 0;
    f.brain->LateUpdate();
    EXPECT_TRUE(f.brain->_pAttackRequested());
    f.brain->journal.clear();
    // The request outlives the late update and is cleared by this call. The journal shows that the
    // behaviour still got its own update within it.
    f.brain->Update();
    EXPECT_FALSE(f.brain->_pAttackRequested());
    EXPECT_EQ(Joined(f.brain->journal), "20:update ");
}

TEST(BrainActorBaseTest, OnlyUnpausedTopsOfALiveOwnerRun) {
    BrainFixture f;
    f.brain->PushBehaviour(kA, eBType::MOVE, false, nullptr);
    f.brain->PushBehaviour(kB, eBType::MOVE, false, nullptr);
    f.brain->PushBehaviour(kC, eBType::ROOT, false, nullptr);
    f.brain->journal.clear();
    f.brain->Update();
    f.brain->FixedUpdate();
    f.brain->LateUpdate();
    // kA never appears because it is paused under kB. In each phase the stacks run in order, so
    // MOVE's top comes before ROOT's.
    EXPECT_EQ(Joined(f.brain->journal), "21:update 22:update 21:fixed 22:fixed 21:late 22:late ");

    f.brain->journal.clear();
    f.actor->OnDeath(true, 0, -1);   // the brain hears of it and empties its stacks
    EXPECT_EQ(f.brain->GetBehaviourStackSizeOfType(eBType::MOVE), 0);
    // Removes what emptying the stacks may have recorded, so any later entry could only come from
    // the two updates below.
    f.brain->journal.clear();
    f.brain->Update();
    f.brain->FixedUpdate();
    EXPECT_TRUE(f.brain->journal.empty());
}

TEST(BrainActorBaseTest, PerceptionIsMadeByClassNameOrLeftOut) {
    {
        // An unknown class name is not fatal: the brain is made without a knowledge system and
        // logs one warning. The braces end this fixture before the next one refills the shared
        // manager.
        BrainFixture f({Text("KnowledgeSystem", ValueType::String, {"No.Such.Knowledge"})});
        EXPECT_EQ(f.brain->_pKnowledgeSys(), nullptr);
        EXPECT_EQ(f.w.log.Count(LogType::Warning,
                                "BrainActorBase - CreateAndInitialiseKnowledge - knowledge sys class type can not be "
                                "found: No.Such.Knowledge"),
                  1);
        f.w.world.Step();   // runs on without perception
    }
    {
        BrainFixture f({Text("KnowledgeSystem", ValueType::String, {"brain_test.FixedKnowledge"})});
        // The cast confirms that the object was really made from the class named in the blueprint.
        auto* knowledge = dynamic_cast<FixedKnowledge*>(f.brain->_pKnowledgeSys());
        ASSERT_NE(knowledge, nullptr);
        ActorLogicBase& target = MakeActor(f.w.world, "Dummy", "Target");
        // The brain is not told about the target directly; its id has to arrive through the
        // knowledge system during the steps below.
        knowledge->bestTarget = target._pIdActor();
        f.w.world.Step(2);
        EXPECT_GT(knowledge->updates, 0);
        EXPECT_EQ(f.brain->_pIdActorBestTarget(), target._pIdActor());
        // Besides the id, the brain's target record must carry the threat value and project data,
        // neither of which is set in this test.
        EXPECT_EQ(f.brain->_pTargetInfo()._threatValue, 2.5f);
        EXPECT_EQ(f.brain->_pTargetInfo()._knowledgeProjectData, 7);
        f.actor->OnDeath(true, 0, -1);
        // The owner's death also clears perception, and does so exactly once.
        EXPECT_EQ(knowledge->clears, 1);
    }
}

TEST(BrainActorBaseTest, TheRealFactoryRejectsKindsWithoutAClass) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    // Uses the base class and not the probe brain, so its own factory is the one under test. It
    // needs no actor for this.
    BrainActorBase brain;
    // These are NONE, USE_DEFAULT, NO_CHANGE, NUM_BEHAVIOURS and a value below the range. Keep 1
    // ahead of 12: the log matches parts of a message, so "type: 1" would also count the error for
    // 12 if that had been logged first.
    for (std::int32_t kind : {0, 1, 2, 12, -1}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<BehaveBase> made;
        brain.CreateBehaviour(kind, made);
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(log.Count(LogType::Error, "BrainActorBase - CreateBehaviour - ERROR, unknown Behaviour type: " +
                                                std::to_string(kind)),
                  1);
    }
}

}  // namespace brain_actor_test
