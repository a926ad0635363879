/*
 * Follows an actor's visual component as it makes a movement system from the class name in the
 * blueprint, ties it to an animator and passes frame updates, move requests, death and return on
 * to it. TestMoveSystem stands in for the real system and records these calls, and its moves are
 * steered by plain flags. An actor may also have no movement system, and the same entry points
 * must then do nothing. Visual speed and the effects spawned at death are checked as well.
 */
#include "actors/components/ActorVisualBase.h"

#include "actors/components/ActorMessagesBase.h"
#include "actors/moves/MovementSystemBase.h"

#include "engine/anim/Animator.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/test/World.h"
#include "tests/actors/components/ActorTestKit.h"
#include "tests/actors/moves/MoveTestKit.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace actor_visual_test {

using namespace actor_test;
using namespace blueprint_test;
using move_test::TestMoveSystem;
using PelkoActor::ActorVisualBase;

// Covers the outcomes of the class lookup: a usable class, a name that is not registered, a
// registered class of the wrong kind and no name at all. The value reaches the actor through the
// _moveSystType field of its data component.
void UseMoveSystemBlueprints() {
    auto moves = [](const char* className) {
        auto p = Text("Moves", ValueType::String, {className});
        p._objectMemberName = "_moveSystType";
        return p;
    };
    ManagerWith({Blueprint("Mover", "", {moves("move_test.TestMoveSystem")}),
                 Blueprint("Unknown", "", {moves("No.Such.Moves")}),
                 Blueprint("NotMoves", "", {moves("actor_test.RecordingBrain")}),
                 Blueprint("Still", "", {})});
}

// Gives null when no movement system was made, so tests can check for it before using the result.
TestMoveSystem* MovesOf(const ActorVisualBase& visual) { return dynamic_cast<TestMoveSystem*>(visual._pMovementSystem()); }

TEST(ActorVisualBaseTest, MoveSystemIsMadeByRegisteredClassNameAndBoundToTheFirstAnimator) {
    ActorWorld w;
    UseMoveSystemBlueprints();
    kiln::GameObject& object = w.world.CreateObject("Actor");
    // Held inactive until the child with the animator is attached, because the movement system is
    // made on activation and looks for its animator then.
    object.SetActive(false);
    object.AddComponent<PelkoActor::ActorDataBase>()->_blueprintName = "Mover";
    object.AddComponent<PelkoActor::ActorLogicBase>();
    kiln::GameObject& body = w.world.CreateObject("Body");
    body.transform().SetParent(&object.transform());
    auto* animator = body.AddComponent<kiln::Animator>();
    auto* visual = object.AddComponent<ActorVisualBase>();
    object.SetActive(true);

    TestMoveSystem* moves = MovesOf(*visual);
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(moves->setUpCalls, 1) << "chains are set up once the object is fully built";
    EXPECT_EQ(moves->_pAnimatorOwner(), animator);
    EXPECT_EQ(moves->_pActorVisual(), visual);
    // The logic's first initialisation ran before this visual's creation hook; the next one reaches it.
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(moves->calls, (std::vector<std::string>{"Initialise"}));

    // Destroyed inside the test, so that errors logged during teardown are still captured and
    // counted by the next check.
    kiln::DestroyImmediate(&object);
    EXPECT_EQ(w.log.Count(kiln::LogType::Error), 0);
}

TEST(ActorVisualBaseTest, UnusableMoveSystemNamesLeaveTheActorWithoutOne) {
    struct Case {
        const char* blueprint;
        int warnings;
    };
    // An unregistered name and a class of the wrong kind are reported in the same way. "Still"
    // asks for no movement system, so nothing is logged for it.
    for (const Case& c : {Case{"Unknown", 1}, Case{"NotMoves", 1}, Case{"Still", 0}}) {
        SCOPED_TRACE(c.blueprint);
        ActorWorld w;
        UseMoveSystemBlueprints();
        PelkoActor::ActorLogicBase& actor = MakeActor(w.world, c.blueprint);
        EXPECT_EQ(actor._pMovementSystem(), nullptr);
        EXPECT_EQ(w.log.Count(kiln::LogType::Warning,
                              "ActorVisualBase - CreateMovementSystemForActorTypeClass - move sys class type can not be found: "),
                  c.warnings);
        // A move request, a frame and a death would each reach the movement system, so all of them
        // are run here to show that they cope with its absence.
        actor.GetComponent<PelkoActor::ActorMessagesBase>()->RequestMove(1, true, true);   // nothing, no report
        w.world.Step();
        actor.OnDeath(false, 0, -1);
    }
}

TEST(ActorVisualBaseTest, VisualVelocityAndDirection) {
    ActorWorld w;
    PelkoActor::ActorLogicBase& actor = MakeActor(w.world);
    auto* visual = actor.GetComponent<ActorVisualBase>();
    w.world.Step(2);
    EXPECT_EQ(visual->_pSpeed(), 0.0f);
    EXPECT_EQ(visual->_pDirMove(), kiln::Vector3::zero());
    EXPECT_FALSE(visual->_pIsMoving());

    actor._pPosition(actor._pPosition() + kiln::Vector3(0.0f, 0.0f, -0.1f));
    // The actor moved 0.1 units backwards in 0.02 seconds, which gives a speed of 5. The direction
    // has length 1 whatever the speed, hence -1 on z.
    w.world.Step(1, 0.02f);
    EXPECT_NEAR(visual->_pSpeed(), 5.0f, 1e-3f);
    EXPECT_NEAR(visual->_pDirMove().z, -1.0f, 1e-5f);
    EXPECT_TRUE(visual->_pIsMoving());
}

TEST(ActorVisualBaseTest, LoudDeathClonesEverySetTemplateQuietDeathNone) {
    kiln::test::TempContent content;
    ActorWorld w;
    UseMoveSystemBlueprints();
    content.WritePrefab("Fx/Smoke", R"({"objects": [{"id": 1, "name": "Smoke"}]})");
    content.WritePrefab("Fx/Spark", R"({"objects": [{"id": 1, "name": "Spark"}]})");
    struct Case {
        bool quiet;
        int clones;
    };
    // The template list below has an empty slot in the middle. A loud death must skip it and go
    // on, giving 2 clones from 3 slots, while a quiet death gives none.
    for (const Case& c : {Case{true, 0}, Case{false, 2}}) {
        SCOPED_TRACE(c.quiet);
        PelkoActor::ActorLogicBase& actor = MakeActor(w.world, "Mover", c.quiet ? "Quiet" : "Loud");
        // Moved away from the origin before the death, so that a clone left at a default position
        // would not pass.
        actor._pPosition(kiln::Vector3(3, 0, 1));
        auto* visual = actor.GetComponent<ActorVisualBase>();
        visual->_prefabsOnDeath = {kiln::Resources::Load<kiln::Prefab>("Fx/Smoke"), nullptr,
                                   kiln::Resources::Load<kiln::Prefab>("Fx/Spark")};
        actor.OnDeath(c.quiet, 0, -1);
        EXPECT_EQ(MovesOf(*visual)->calls.back(), "OnOwnerDeath") << "the move system hears of it either way";
        int clones = 0;
        // Both spellings of a clone's name are tried, so the count does not depend on whether a
        // space comes before the suffix.
        for (const char* name : {"Smoke(Clone)", "Smoke (Clone)", "Spark(Clone)", "Spark (Clone)"})
            if (kiln::GameObject* clone = kiln::GameObject::Find(name)) {
                ++clones;
                EXPECT_EQ(clone->transform().position(), kiln::Vector3(3, 0, 1));
                // Removed at once, so a later search by name cannot find this clone again.
                kiln::DestroyImmediate(clone);
            }
        EXPECT_EQ(clones, c.clones);
    }
}

TEST(ActorVisualBaseTest, FrameHooksDriveTheMoveSystem) {
    ActorWorld w;
    UseMoveSystemBlueprints();
    PelkoActor::ActorLogicBase& actor = MakeActor(w.world, "Mover");
    TestMoveSystem* moves = MovesOf(*actor.GetComponent<ActorVisualBase>());
    move_test::TestMove* swing = moves->AddHead(4, 1);
    swing->isAttack = true;
    // Nothing requests the move: the step itself polls this flag and starts the move. Because the
    // move is marked as an attack, the actor then reports that it is attacking.
    swing->wantsToStart = true;
    w.world.Step();
    EXPECT_TRUE(moves->IsPlayingMove(4)) << "the per-frame hook ran the automatic start";
    EXPECT_TRUE(actor._pIsAttacking());
    // Cleared together with the completion, since a move that still wants to start could begin
    // again in the same frame and hide that it ended.
    swing->wantsToStart = false;
    swing->completed = true;
    w.world.Step();
    EXPECT_FALSE(moves->_pIsPlayingAnyMove());
    EXPECT_FALSE(actor._pIsAttacking());
}

TEST(ActorVisualBaseTest, MessagesForwardMoveRequests) {
    ActorWorld w;
    UseMoveSystemBlueprints();
    PelkoActor::ActorLogicBase& actor = MakeActor(w.world, "Mover");
    TestMoveSystem* moves = MovesOf(*actor.GetComponent<ActorVisualBase>());
    move_test::TestMove* jab = moves->AddHead(11, 0);
    auto* messages = actor.GetComponent<PelkoActor::ActorMessagesBase>();
    // The request starts the move immediately, without a world step. No parameters are passed, so
    // lastParams has to stay empty.
    messages->RequestMove(11, false, false);
    EXPECT_TRUE(moves->IsPlayingMove(11));
    EXPECT_TRUE(jab->lastParams.empty());
    EXPECT_EQ(messages->_pIdActor(), actor._pIdActor());
    EXPECT_TRUE(messages->_pIsLocalActor());
    EXPECT_EQ(messages->_pNickName(), "");

    // Returning the actor shuts its movement system down within the call. The object itself has
    // not been destroyed yet, so moves can still be read here.
    actor.ReturnActor();
    EXPECT_EQ(moves->calls.back(), "ShutDown");
    EXPECT_FALSE(moves->_pIsPlayingAnyMove());

    // A messages component with no actor beside it answers with the id -1, and a move request to
    // it has no effect.
    auto* lonely = w.world.CreateObject("Lonely").AddComponent<PelkoActor::ActorMessagesBase>();
    EXPECT_EQ(lonely->_pIdActor(), -1);
    lonely->RequestMove(11, true, true);
}

}  // namespace actor_visual_test
