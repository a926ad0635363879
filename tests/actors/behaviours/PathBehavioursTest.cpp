/*
 * Walks an actor through a small network of path nodes and checks how the standing and the
 * travelling behaviours take turns on the MOVE stack. Entering the network puts the actor on the
 * head node and pushes that node's behaviour; after the stop time a traverse behaviour replaces it
 * and sends the actor along a link. The brain's path record holds the previous and the current
 * node, and the tests follow it together with the destination. Since nothing moves the actor, a
 * test has to place it at each goal and step the world so that the arrival is noticed.
 */
#include "actors/behaviours/VCSBehaveAtNodeDefault.h"
#include "actors/behaviours/VCSBehaveTraverseLinkDefault.h"
#include "actors/behaviours/VCSBehaveTraverseLinkWaitOnThreat.h"

#include "actors/brain/BrainActorBase.h"
#include "actors/brain/eBehaviourCore.h"
#include "actors/components/ActorLogicBase.h"
#include "actors/pathnodes/PathNodeGroup.h"

#include "engine/core/GameObject.h"
#include "engine/test/World.h"
#include "tests/actors/components/ActorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace path_behaviours_test {

using namespace actor_test;
using namespace blueprint_test;
using kiln::Vector3;
using PelkoActor::ActorLogicBase;

// Kept as integers because the brain's stack and the node fields work with plain behaviour
// numbers.
constexpr std::int32_t kAtNode = static_cast<std::int32_t>(eBehaviourCore::VCS_AT_NODE_DEFAULT);
constexpr std::int32_t kTraverse = static_cast<std::int32_t>(eBehaviourCore::VCS_TRAVERS_LINK_DEFAULT);
constexpr std::int32_t kTraverseWary = static_cast<std::int32_t>(eBehaviourCore::VCS_TRAVERS_LINK_WAIT_ON_THREAT);

/// An actor with the real brain (arrival range 0.5) and a line of three
/// nodes at x = 10, 20, 30 linked both ways (0-1, 1-2); node 0 is the head.
/// Actors never move by themselves: the test places them at their goal.
struct PathFixture {
    PathFixture() {
        DataBlueprintProperty health = Float("Health", {100.0f});
        health._objectMemberName = "_healthMaxBase";
        ManagerWith({
            Blueprint("Grunt", "", {health, Text("BrainBlueprint", ValueType::Blueprint, {"Brain"})}),
            Blueprint("Brain", "", {Text("BrainClassName", ValueType::String, {"BrainActorBase"}),
                                    Float("RangeArrival", {0.5f})}),
            Blueprint("Dummy", "", {health}),
        });
        actor = &MakeActor(w.world, "Grunt");
        brain = dynamic_cast<BrainActorBase*>(actor->_pBrain());
        group = w.world.CreateObject("Network").AddComponent<PathNodeGroup>();
        for (float x : {10.0f, 20.0f, 30.0f}) group->MakeNode({x, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // A link goes one way, so every two-way connection takes two calls. Node 0 gets a single
        // link, at index 0, which leads to node 1.
        for (auto [from, to] : {std::pair{0, 1}, {1, 0}, {1, 2}, {2, 1}}) group->MakeLink(from, to);
    }
    // The index must be 0, 1 or 2, as the result is dereferenced without a check.
    PathNode& Node(int index) { return *group->GetNodeOrNull(index); }
    std::int32_t MoveTop() const { return brain->GetCurrentBehaviourIdFromType(eBType::MOVE); }
    /// Puts the actor at its destination and lets it notice.
    void Arrive() {
        actor->_pPosition(brain->_pDestinationPos());
        w.world.Step();
    }

    ActorWorld w;
    ActorLogicBase* actor = nullptr;
    BrainActorBase* brain = nullptr;
    PathNodeGroup* group = nullptr;
};

TEST(PathBehavioursTest, TheActorStandsAtANodeForADrawnTimeThenWalksTheLink) {
    PathFixture f;
    f.Node(0)._stopTimeMin = 2.0f;
    f.Node(0)._stopTimeMax = 5.0f;
    ASSERT_TRUE(f.brain->VogonConstructorScriptEnter(f.group));
    // Entering moves the actor straight to the head node instead of making it walk there.
    EXPECT_EQ(f.actor->_pPosition(), Vector3(10.0f, 0.0f, 0.0f));
    auto* atNode = dynamic_cast<VCSBehaveAtNodeDefault*>(f.brain->_pMoveBehaviour());
    ASSERT_NE(atNode, nullptr);
    f.w.world.Step();
    ASSERT_EQ(atNode->_pState(), VCSBehaveAtNodeDefault::STATE::VCS_AND_STANDING);
    const float stand = atNode->_pTimeAtNode();
    EXPECT_GE(stand, 2.0f);
    EXPECT_LE(stand, 5.0f);

    // The time is drawn at random, so the step count is worked out from it. For 3.21 s it is 160:
    // after 158 steps, 3.16 s, the actor still stands, and after 162, 3.24 s, it has left. The
    // margin of two steps on each side absorbs the rounding.
    const int frames = static_cast<int>(std::floor(stand / 0.02f));
    f.w.world.Step(frames - 2);
    EXPECT_EQ(f.MoveTop(), kAtNode);
    f.w.world.Step(4);
    EXPECT_EQ(f.MoveTop(), kTraverse) << "the traverse behaviour replaced the at-node one";
    EXPECT_EQ(f.brain->GetBehaviourStackSizeOfType(eBType::MOVE), 1);
    EXPECT_EQ(f.brain->_pVcsInfo()->_pathNodePrevious, &f.Node(0));
    // The current node is already the one being walked to, not the one the actor stands on.
    EXPECT_EQ(f.brain->_pVcsInfo()->_pathNodeCurrent, &f.Node(1));
    EXPECT_EQ(f.brain->_pDestinationPos(), Vector3(20.0f, 0.0f, 0.0f));
}

TEST(PathBehavioursTest, ANodeWithoutStopIsPassedAndADeadEndFinishesTheWalk) {
    PathFixture f;
    f.Node(2)._stopTimeMin = 0.1f;
    f.Node(2)._stopTimeMax = 0.1f;   // node 1 keeps 0: no stop
    ASSERT_TRUE(f.brain->VogonConstructorScriptEnter(f.group));
    f.w.world.Step(3);   // node 0 stands for 0 s
    ASSERT_EQ(f.MoveTop(), kTraverse);
    f.w.world.Step();
    ASSERT_EQ(f.brain->_pDestinationPos(), Vector3(20.0f, 0.0f, 0.0f));
    // Kept to show that passing node 1 does not swap the behaviour: the same instance goes on to
    // the next link.
    BehaveBase* traverse = f.brain->_pMoveBehaviour();

    f.Arrive();   // at node 1: passed, walking on to node 2 (the only way that does not lead back)
    f.w.world.Step();
    EXPECT_EQ(f.brain->_pMoveBehaviour(), traverse);
    EXPECT_EQ(f.brain->_pDestinationPos(), Vector3(30.0f, 0.0f, 0.0f));

    f.Arrive();   // at node 2: stands, then its only link leads back
    EXPECT_EQ(f.MoveTop(), kAtNode);
    // Ten steps are 0.2 s, longer than the stop of 0.1 s at this node.
    f.w.world.Step(10);
    // With no way on, the walk leaves the stack empty, makes the last node the actor's home and
    // forgets the current node.
    EXPECT_EQ(f.brain->GetBehaviourStackSizeOfType(eBType::MOVE), 0);
    EXPECT_EQ(f.brain->_pHomePosition(), Vector3(30.0f, 0.0f, 0.0f));
    EXPECT_EQ(f.brain->_pVcsInfo()->_pathNodeCurrent, nullptr);
}

TEST(PathBehavioursTest, TheWaryTraverseHaltsWhileThereIsAThreat) {
    PathFixture f;
    // The behaviour used on the way is chosen by the link, so it must be set before the actor
    // leaves node 0.
    f.Node(0)._nodeLinkData[0]._traverseLinkBehaviour = kTraverseWary;
    ActorLogicBase& threat = MakeActor(f.w.world, "Dummy", "Threat");
    threat._pPosition(Vector3(0.0f, 0.0f, 50.0f));
    ASSERT_TRUE(f.brain->VogonConstructorScriptEnter(f.group));
    f.w.world.Step(4);
    auto* wary = dynamic_cast<VCSBehaveTraverseLinkWaitOnThreat*>(f.brain->_pMoveBehaviour());
    ASSERT_NE(wary, nullptr);
    ASSERT_EQ(f.brain->_pDestinationPos(), Vector3(20.0f, 0.0f, 0.0f));

    // x = 15 matches no node, so a destination of 15 can come only from a stop order at the
    // actor's own place.
    f.actor->_pPosition(Vector3(15.0f, 0.0f, 0.0f));   // halfway
    f.brain->_pIdActorBestTarget(threat._pIdActor());
    f.w.world.Step(2);
    EXPECT_EQ(wary->_pState(), VCSBehaveTraverseLinkWaitOnThreat::STATE::VCS_TLD_WAITING_ON_THREAT);
    EXPECT_EQ(f.brain->_pDestinationPos(), Vector3(15.0f, 0.0f, 0.0f)) << "stopped where it stands";

    // An id of -1 takes the best target away, and the behaviour then orders the same goal again
    // without a new push.
    f.brain->_pIdActorBestTarget(-1);
    f.w.world.Step();
    EXPECT_EQ(wary->_pState(), VCSBehaveTraverseLinkWaitOnThreat::STATE::VCS_TLD_MOVING);
    EXPECT_EQ(f.brain->_pDestinationPos(), Vector3(20.0f, 0.0f, 0.0f));
}

TEST(PathBehavioursTest, EnteringANetworkWithoutAUsableHeadNodePushesNothing) {
    PathFixture f;
    // Three ways to fail follow: a head node without a behaviour, a group without nodes and no
    // group at all. Each must return false and leave the stack as it was.
    f.Node(0)._atNodeBehaviour = 0;   // NONE
    EXPECT_FALSE(f.brain->VogonConstructorScriptEnter(f.group));
    auto* empty = f.w.world.CreateObject("Empty").AddComponent<PathNodeGroup>();
    EXPECT_FALSE(f.brain->VogonConstructorScriptEnter(empty));
    EXPECT_FALSE(f.brain->VogonConstructorScriptEnter(nullptr));
    EXPECT_EQ(f.brain->GetBehaviourStackSizeOfType(eBType::MOVE), 0);

    // A non-path kind at the head is pushed all the same, with a warning.
    f.Node(0)._atNodeBehaviour = static_cast<std::int32_t>(eBehaviourCore::MOVE_TO_POSIITON);
    // Entering succeeds because the kind can be created; the mismatch is reported but does not
    // stop the push. The warning is matched by its text, so a change of wording in the brain has
    // to be repeated here.
    EXPECT_TRUE(f.brain->VogonConstructorScriptEnter(f.group));
    EXPECT_EQ(f.w.log.Count(kiln::LogType::Warning,
                            "BrainActorBase - VogonConstructorScriptPushBehaviour - was are entering a VCScript but are "
                            "popping a non Vcs behaviour this should not happen, Behaviour: 7"),
              1);
    EXPECT_EQ(f.MoveTop(), 7);
}

}  // namespace path_behaviours_test
