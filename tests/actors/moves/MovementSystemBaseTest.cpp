/*
 * Checks how a move system picks the move to play: by request, from the queue, through a
 * successor, or because an idle chain head wants to start. MoveWorld binds a TestMoveSystem to an
 * actor's visual component, and the tests then add chains, request moves with PlayMove and advance
 * the system with Frame. Tests steer each TestMove through its flags, such as completed and
 * canAbort, and read the outcome from the current hash, the queue and the move's counters. World
 * time and move updates are separate here, so a test that needs both has to step both.
 */
#include "actors/moves/MovementSystemBase.h"

#include "actors/components/ActorLogicBase.h"
#include "actors/components/ActorVisualBase.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/test/World.h"
#include "tests/actors/components/ActorTestKit.h"
#include "tests/actors/moves/MoveTestKit.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

namespace move_system_test {

using namespace move_test;
using PelkoActor::MoveBase;

// What _pCurrentMoveHash answers while nothing plays. It can still be used as a chain key, which
// the idle-heads test relies on.
constexpr std::uint32_t kNoMove = 9898989;

/// An actor and a move system bound to its visual component.
struct MoveWorld {
    // The order of these members matters: the actor is made in the world, and the move system is
    // bound to the actor's visual component. Destruction runs the other way, so the system goes
    // before what it is bound to.
    actor_test::ActorWorld w;
    PelkoActor::ActorLogicBase& actor = actor_test::MakeActor(w.world);
    std::unique_ptr<TestMoveSystem> moves = [this] {
        auto made = std::make_unique<TestMoveSystem>();
        made->Bind(*actor.GetComponent<PelkoActor::ActorVisualBase>());
        return made;
    }();

    // Runs one update of the move system alone; the world's clock does not move.
    void Frame() { moves->Update(); }
};

TEST(MovementSystemBaseTest, RequestsOfKnownAndUnknownChains) {
    MoveWorld m;
    // Bind in MoveWorld is enough to trigger the set-up hook, and does so once. Chains added
    // afterwards are still found, because requests look them up when they are made.
    EXPECT_EQ(m.moves->setUpCalls, 1);
    TestMove* jab = m.moves->AddHead(1, 0);
    m.moves->AddEmptyEntry(2);

    EXPECT_EQ(m.moves->_pCurrentMoveHash(), kNoMove);
    EXPECT_FALSE(m.moves->PlayMove(7, false, false, {}));
    EXPECT_EQ(m.w.log.Count(kiln::LogType::Warning,
                            "MovementSystemBase - StartMove - Move requested not present in dictionary. Move: Move7"),
              1);
    // Hash 2 has a key but no move. The request fails with its own warning and also erases the
    // key, so the count drops from 2 to 1.
    EXPECT_FALSE(m.moves->PlayMove(2, false, false, {}));
    EXPECT_EQ(m.w.log.Count(kiln::LogType::Warning, "MovementSystemBase - StartMove - Move requested has no chain antry. Move: Move2"), 1);
    EXPECT_EQ(m.moves->ChainCount(), 1u) << "the empty entry is removed";

    EXPECT_TRUE(m.moves->PlayMove(1, false, false, {std::any(3)}));
    EXPECT_EQ(m.moves->_pCurrentMoveHash(), 1u);
    EXPECT_TRUE(jab->_pIsPlaying());
    EXPECT_EQ(std::any_cast<int>(jab->lastParams.at(0)), 3);
}

// A true answer from PlayMove means the request was accepted, not that the move is playing: in the
// queued cases it is true while hash 1 carries on.
TEST(MovementSystemBaseTest, InterruptQueueOrRefuse) {
    struct Case {
        const char* name;
        std::int32_t requestPriority;
        bool playingCanAbort;
        bool abortCurrentIfPoss;
        bool queueOtherwise;
        bool answer;
        std::uint32_t playingAfter;
        std::size_t queued;
    };
    // The playing move has priority 0. A request at 200 interrupts it, one at 0 needs
    // abortCurrentIfPoss, and canAbort = false overrules both, leaving only the queue or a
    // refusal.
    const Case cases[] = {
        {"higher priority interrupts", 200, true, false, false, true, 2, 0},
        {"equal priority never interrupts by itself", 0, true, false, true, true, 1, 1},
        {"refused without queueing", 0, true, false, false, false, 1, 0},
        {"asked to abort", 0, true, true, false, true, 2, 0},
        {"a move that cannot abort blocks", 200, false, true, false, false, 1, 0},
        {"blocked but queued", 200, false, true, true, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoveWorld m;
        TestMove* playing = m.moves->AddHead(1, 0);
        m.moves->AddHead(2, c.requestPriority);
        playing->canAbort = c.playingCanAbort;
        ASSERT_TRUE(m.moves->PlayMove(1, false, false, {}));
        EXPECT_EQ(m.moves->PlayMove(2, c.abortCurrentIfPoss, c.queueOtherwise, {}), c.answer);
        EXPECT_EQ(m.moves->_pCurrentMoveHash(), c.playingAfter);
        // The playing move is marked as aborted only if the second one really took over; a queued
        // or refused request leaves no trace on it.
        EXPECT_EQ(playing->_pHasBeenAborted(), c.playingAfter == 2);
        EXPECT_EQ(m.moves->_pMoveQueue().size(), c.queued);
    }
}

TEST(MovementSystemBaseTest, QueueKeepsOneRequestPerHashAndStartsTheFirstHighestOnePerFrame) {
    MoveWorld m;
    TestMove* blocker = m.moves->AddHead(9, 500);
    // With 500 against 0 and 200, and no permission to abort, every request below has to go to the
    // queue.
    blocker->canAbort = false;
    TestMove* low = m.moves->AddHead(1, 0);
    TestMove* highA = m.moves->AddHead(2, 200);
    TestMove* highB = m.moves->AddHead(3, 200);
    ASSERT_TRUE(m.moves->PlayMove(9, false, false, {}));

    for (std::uint32_t hash : {1u, 2u, 3u}) EXPECT_TRUE(m.moves->PlayMove(hash, false, true, {std::any(1)}));
    // Hash 2 is already at index 1, so the queue stays 1, 2, 3 and only the parameters there
    // change from 1 to 2.
    EXPECT_TRUE(m.moves->PlayMove(2, false, true, {std::any(2)}));
    ASSERT_EQ(m.moves->_pMoveQueue().size(), 3u) << "a repeated hash replaces its parameters in place";
    EXPECT_EQ(m.moves->_pMoveQueue()[1]._moveHash, 2u);
    EXPECT_EQ(std::any_cast<int>(m.moves->_pMoveQueue()[1]._params.at(0)), 2);

    blocker->completed = true;
    // A queued move does not start in the frame that ends the current one. Each handover from the
    // queue therefore takes two calls of Frame: one to end, one to start.
    m.Frame();   // the blocker ends
    EXPECT_FALSE(m.moves->_pIsPlayingAnyMove());
    m.Frame();
    EXPECT_EQ(m.moves->_pCurrentMoveHash(), 2u) << "the first of the two highest";
    EXPECT_EQ(std::any_cast<int>(highA->lastParams.at(0)), 2);
    highA->completed = true;
    m.Frame();
    m.Frame();
    EXPECT_EQ(m.moves->_pCurrentMoveHash(), 3u);
    EXPECT_EQ(highB->starts, 1);
    EXPECT_EQ(low->starts, 0);
    // Hashes 2 and 3 have left the queue by starting; hash 1, with priority 0, is still waiting.
    EXPECT_EQ(m.moves->_pMoveQueue().size(), 1u);
}

TEST(MovementSystemBaseTest, BestSuccessorTakesOverInTheSameFrame) {
    MoveWorld m;
    TestMove* head = m.moves->AddHead(1, 0);
    TestMove* five = m.moves->AddMove(5, 5);
    TestMove* nine = m.moves->AddMove(9, 9);
    head->_pMoveNext(five);
    head->_pMoveNext(nine);
    // Neither the repeated successor nor the null one is added, so four calls leave two entries.
    head->_pMoveNext(nine);
    head->_pMoveNext(nullptr);
    EXPECT_EQ(head->_pMovesNext().size(), 2u);
    ASSERT_TRUE(m.moves->PlayMove(1, false, false, {}));

    m.Frame();
    EXPECT_EQ(m.moves->_pCurrentMoveHash(), 1u) << "successors wait until the head completes";
    EXPECT_EQ(five->waitingUpdates, 1);
    head->completed = true;   // both successors now ShouldStart through their predecessor
    // Unlike a queued move, a successor follows without an idle frame in between. Priority 9 beats
    // 5 although the move with 5 was linked first.
    m.Frame();
    EXPECT_EQ(m.moves->_pCurrentMoveHash(), 9u);
    EXPECT_EQ(head->finishes, 1);
    EXPECT_FALSE(head->_pIsPlaying());
    EXPECT_EQ(five->starts, 0);

    nine->completed = true;
    m.Frame();
    EXPECT_FALSE(m.moves->_pIsPlayingAnyMove()) << "a move without successors ends on completion";
    EXPECT_EQ(m.moves->_pCurrentMoveHash(), kNoMove);
}

TEST(MovementSystemBaseTest, IdleHeadsWatchAndTheBestOneStartsByItself) {
    MoveWorld m;
    TestMove* a = m.moves->AddHead(1, 3);
    TestMove* b = m.moves->AddHead(2, 8);
    // This chain uses the idle hash as its key and has the highest priority, so it wins the choice
    // among heads without being a move that can be started.
    TestMove* never = m.moves->AddHead(kNoMove, 100);
    m.Frame();
    EXPECT_EQ(a->waitingUpdates, 1);
    EXPECT_FALSE(m.moves->_pIsPlayingAnyMove());

    a->wantsToStart = b->wantsToStart = never->wantsToStart = true;
    // The system does not fall back to the next best candidate: b is ready with priority 8, but
    // nothing starts while the winner carries the idle hash.
    m.Frame();
    EXPECT_FALSE(m.moves->_pIsPlayingAnyMove()) << "the best candidate carries the no-move hash";
    never->wantsToStart = false;
    m.Frame();
    EXPECT_EQ(m.moves->_pCurrentMoveHash(), 2u);
    // A head that starts by itself has no request behind it, hence no parameters.
    EXPECT_TRUE(b->lastParams.empty());

    m.moves->ForceStopAllMoves();
    EXPECT_FALSE(m.moves->_pIsPlayingAnyMove());
    EXPECT_EQ(b->finishes, 1);
}

TEST(MovementSystemBaseTest, MoveTimerAndAbortRules) {
    MoveWorld m;
    TestMove* move = m.moves->AddHead(1, 0);
    move->isAttack = true;
    ASSERT_TRUE(m.moves->PlayMove(1, false, false, {}));
    EXPECT_TRUE(m.moves->_pIsAttacking());
    EXPECT_FALSE(m.actor._pIsAttacking()) << "the actor asks its own visual component's system";
    EXPECT_TRUE(m.moves->_pMoveControllingMovement());
    // True from the start of the move until the system has run one update, however much world time
    // passes in between.
    EXPECT_TRUE(move->_pIsFirstUpdatePlaying());
    // The clock has to advance before Frame, so that the time since the start can be above zero
    // after a single update.
    m.w.world.Step(3);   // the visual component does not drive this system: only the test does
    m.Frame();
    EXPECT_FALSE(move->_pIsFirstUpdatePlaying());
    EXPECT_GT(move->_pTimeSinceStart(), 0.0f);

    move->canAbort = false;
    // AbortCurrentMove answers whether nothing is in the way any more: false only for a playing
    // move that refuses, true after a successful abort and also when nothing was playing.
    EXPECT_FALSE(m.moves->AbortCurrentMove());
    move->canAbort = true;
    EXPECT_TRUE(m.moves->AbortCurrentMove());
    EXPECT_TRUE(move->_pHasBeenAborted());
    EXPECT_TRUE(m.moves->AbortCurrentMove()) << "idle";
    ASSERT_TRUE(m.moves->PlayMove(1, false, false, {}));
    EXPECT_FALSE(move->_pHasBeenAborted()) << "cleared by the next start";
}

TEST(MovementSystemBaseTest, NothingRunsWithoutAnOwnerLogic) {
    actor_test::ActorWorld w;
    kiln::GameObject& object = w.world.CreateObject("VisualOnly");
    auto* visual = object.AddComponent<PelkoActor::ActorVisualBase>();
    TestMoveSystem moves;
    moves.Bind(*visual);
    TestMove* head = moves.AddHead(1, 0);
    head->wantsToStart = true;
    moves.Update();
    // The head wants to start but is not even given its waiting update, so Update must stop before
    // it looks at the chains.
    EXPECT_EQ(head->waitingUpdates, 0);
    EXPECT_FALSE(moves._pIsPlayingAnyMove());
}

TEST(MovementSystemBaseTest, AnimatorQueries) {
    MoveWorld m;
    // State hashes are taken from the full path, layer name included, and must match the names in
    // the controller text below.
    const std::int32_t hidden = kiln::Animator::StringToHash("Base Layer.Hidden");
    const std::int32_t shown = kiln::Animator::StringToHash("Base Layer.Shown");
    EXPECT_FALSE(m.moves->IsInAnimatorState(hidden, 0)) << "no animator";
    EXPECT_EQ(m.moves->GetCurrentStateNormalisedTime(0), 0.0f);

    auto* animator = m.w.world.CreateObject("Anim").AddComponent<kiln::Animator>();
    // The states have length 1 and the blend has duration 0.5, so two steps after SHOW is set the
    // blend is still under way.
    animator->SetRuntimeAnimatorController(kiln::AnimatorController::CreateFromText(R"({
      "parameters": [{"name": "SHOW", "type": "Bool"}],
      "layers": [{"name": "Base Layer", "defaultState": "Hidden",
        "states": [{"name": "Hidden", "length": 1}, {"name": "Shown", "length": 1}],
        "transitions": [{"from": "Hidden", "to": "Shown", "conditions": [{"parameter": "SHOW", "mode": "If"}], "duration": 0.5}]}]})",
                                                                                    "moves.controller.json"));
    m.moves->_pAnimatorOwner(animator);
    m.w.world.Step(1);
    EXPECT_TRUE(m.moves->IsInAnimatorState(hidden, 0));
    EXPECT_TRUE(m.moves->IsBlendingIntoOrInAnimatorState(hidden, 0));
    // A layer index beyond either end gives false, just as a missing animator does.
    EXPECT_FALSE(m.moves->IsInAnimatorState(hidden, 1)) << "no such layer";
    EXPECT_FALSE(m.moves->IsInAnimatorState(hidden, -1));
    EXPECT_GT(m.moves->GetCurrentStateNormalisedTime(0), 0.0f);

    animator->SetBool("SHOW", true);
    m.w.world.Step(2);
    // The checks below mean something only during a blend, so the test stops here if the blend has
    // not begun or is already over.
    ASSERT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(m.moves->IsBlendingIntoState(shown, 0));
    EXPECT_TRUE(m.moves->IsBlendingOutOfState(hidden, 0));
    EXPECT_FALSE(m.moves->IsBlendingIntoOrInAnimatorState(hidden, 0)) << "inside a transition only the next state counts";
    EXPECT_TRUE(m.moves->IsBlendingIntoOrInAnimatorState(shown, 0));
}

}  // namespace move_system_test
