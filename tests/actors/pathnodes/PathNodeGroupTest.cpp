/*
 * Checks a network of path nodes held by a PathNodeGroup: building and removing nodes and links,
 * choosing the head node, finding the nearest node, picking where to go next, and loading from a
 * prefab. Nodes store positions relative to their group, and a link lives in its source node and
 * names its target by index, so a node needs its group to resolve either one. That is why removing
 * a node has to rewrite links elsewhere. The head is kept twice, as a flag on a node and as an
 * index in the group, and the two are brought together when the group is created.
 */
#include "actors/pathnodes/PathNodeGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <vector>

namespace {

// A group of `count` nodes along x (node i at x = i), made as an author would.
PathNodeGroup& MakeLine(kiln::test::World& world, int count) {
    // The group stays at the origin, so stored and world positions are equal in tests that use
    // this line. The reference is valid only while the world lives.
    auto& group = *world.CreateObject("Network").AddComponent<PathNodeGroup>();
    for (int i = 0; i < count; ++i) group.MakeNode({static_cast<float>(i), 0, 0}, {0, 0, 1});
    return group;
}

TEST(PathNodeGroupTest, MakeNodeStoresLocalPositionAndMakesTheFirstNodeTheHead) {
    kiln::test::World world;
    auto& group = *world.CreateObject("Network").AddComponent<PathNodeGroup>();
    // With the group at x = 10, a node made at world x = 12 is stored as x = 2. MakeNode takes
    // world positions, and _position holds local ones.
    group.transform().SetPosition({10, 0, 0});
    PathNode* first = group.MakeNode({12, 1, 0}, {1, 0, 0});
    PathNode* second = group.MakeNode({10, 0, 5}, {0, 0, 1});
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->_isHeadNode);
    EXPECT_FALSE(second->_isHeadNode);
    EXPECT_EQ(second->_nodeIndex, 1);
    EXPECT_EQ(first->_position, kiln::Vector3(2, 1, 0));
    EXPECT_EQ(first->_pWorldPos(), kiln::Vector3(12, 1, 0));

    group.transform().SetPosition({0, 0, 0});
    EXPECT_EQ(first->_pWorldPos(), kiln::Vector3(2, 1, 0)) << "nodes move with their group";
    // The second node is stored as (0, 0, 5) and the group is back at the origin, so the distance
    // to z = 2 is 3 and its square 9.
    EXPECT_FLOAT_EQ(second->GetSqrDist({0, 0, 2}), 9.0f);

    PathNode loose;
    loose._position = {3, 0, 0};
    EXPECT_EQ(loose._pWorldPos(), kiln::Vector3(3, 0, 0)) << "without a group the stored position";
}

TEST(PathNodeGroupTest, MakeLinkReturnsTheExistingLinkForTheSamePair) {
    kiln::test::World world;
    PathNodeGroup& group = MakeLine(world, 3);
    NodeLink* link = group.MakeLink(0, 2);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->_traverseLinkBehaviour, NodeLink::DEFAULT_TRAVERSE_LINK_BEHAVIOUR);
    group.MakeLink(0, 1);
    // Compared with the slot's present address rather than with link, because adding the link to
    // node 1 may have moved the stored links.
    EXPECT_EQ(group.MakeLink(0, 2), &group.GetNodeOrNull(0)->_nodeLinkData[0]);
    EXPECT_EQ(group.GetNodeOrNull(0)->GetLinkCount(), 2);

    const PathNode* node = group.GetNodeOrNull(0);
    // GetNextNode follows the first link in the order they were made, here the one to node 2, not
    // the one with the lowest index.
    EXPECT_EQ(node->GetNextNode(), group.GetNodeOrNull(2));
    EXPECT_EQ(node->GetLinkNode(1), group.GetNodeOrNull(1));
    EXPECT_EQ(node->GetLinkNode(-1), nullptr);
    EXPECT_EQ(node->GetLinkNode(2), nullptr);
    EXPECT_EQ(group.GetNodeOrNull(1)->GetNextNode(), nullptr);
}

// Node 4 starts with links to 0, 1, 2 and 3. Removing node 2 drops the link to 2 and lowers 3 to
// 2, which gives {0, 1, 2}; targets below the removed index stay as they are.
TEST(PathNodeGroupTest, RemoveNodeDropsLinksToItAndRenumbersLaterTargets) {
    kiln::test::World world;
    PathNodeGroup& group = MakeLine(world, 5);
    for (int to : {0, 1, 2, 3, 4})
        if (to != 4) group.MakeLink(4, to);
    group.MakeLink(0, 2);
    group.MakeLink(2, 3);   // goes with node 2
    // Kept across the removal: the node moves from place 4 to place 3 but must remain the same
    // object.
    PathNode* last = group.GetNodeOrNull(4);

    group.RemoveNode(2);
    ASSERT_EQ(group.GetNodeCount(), 4);
    std::vector<int> targets;
    for (const NodeLink& link : last->_nodeLinkData) targets.push_back(link._linkToNodeId);
    EXPECT_EQ(targets, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(group.GetNodeOrNull(0)->GetLinkCount(), 0);
    EXPECT_EQ(group.GetNodeOrNull(3), last);
    EXPECT_EQ(last->_nodeIndex, 4) << "made-as indices are not renumbered";
    EXPECT_EQ(last->GetLinkNode(2), group.GetNodeOrNull(2)) << "the old node 3, now at 2";
}

TEST(PathNodeGroupTest, HeadNodeFollowsTheFlagsOnlyWhenTheGroupIsCreated) {
    kiln::test::World world;
    kiln::GameObject& go = world.CreateObject("Network");
    // Keeps the creation hook from running while the nodes are added, so that activation below is
    // the moment when the flags are read.
    go.SetActive(false);
    auto& group = *go.AddComponent<PathNodeGroup>();
    for (int i = 0; i < 3; ++i) group.MakeNode({static_cast<float>(i), 0, 0}, {});
    // Moves the flag from node 0 to node 2 but leaves _headNodeIndex at 0, so flag and index
    // disagree until the group is created.
    group.SetHeadNode(2);
    EXPECT_TRUE(group.HasHeadNode());
    EXPECT_FALSE(group.GetNodeOrNull(0)->_isHeadNode);
    EXPECT_EQ(group.GetHeadNode(), group.GetNodeOrNull(0)) << "the index moves at the next creation";
    go.SetActive(true);
    EXPECT_EQ(group.GetHeadNode(), group.GetNodeOrNull(2));

    // HasHeadNode looks at the flags, not at the index: the index still points to node 2, yet the
    // answer becomes false.
    group.GetNodeOrNull(2)->_isHeadNode = false;
    EXPECT_FALSE(group.HasHeadNode());
}

TEST(PathNodeGroupTest, OutOfRangeIndicesAssertAndChangeNothing) {
    kiln::test::World world;
    PathNodeGroup& group = MakeLine(world, 2);
    // Created after the line, so the count below covers the calls under test alone: two MakeLink,
    // RemoveNode, SetHeadNode and GetHeadNode make five.
    kiln::test::LogCapture log;
    EXPECT_EQ(group.MakeLink(0, 2), nullptr);
    EXPECT_EQ(group.MakeLink(-1, 0), nullptr);
    group.RemoveNode(5);
    group.SetHeadNode(-1);
    // Written straight to the field to get past the check in SetHeadNode, so that GetHeadNode has
    // to catch the bad index itself.
    group._headNodeIndex = 7;
    EXPECT_EQ(group.GetHeadNode(), nullptr);
    EXPECT_EQ(log.Count(kiln::LogType::Assert), 5);
    EXPECT_EQ(group.GetNodeCount(), 2);
    EXPECT_EQ(group.GetNodeOrNull(0)->GetLinkCount(), 0);
    // SetHeadNode must check its index before clearing the old flag, or the failed call would
    // leave the group without a head.
    EXPECT_TRUE(group.GetNodeOrNull(0)->_isHeadNode);
}

TEST(PathNodeGroupTest, NearestNodeUsesWorldPositionsAndPrefersTheEarlierOnTies) {
    kiln::test::World world;
    auto& group = *world.CreateObject("Network").AddComponent<PathNodeGroup>();
    EXPECT_EQ(group.GetNearestNode({0, 0, 0}), nullptr);
    PathNode* left = group.MakeNode({-1, 0, 0}, {});
    PathNode* right = group.MakeNode({1, 0, 0}, {});
    // Both nodes are at squared distance 26 from this point, so the one made first wins.
    EXPECT_EQ(group.GetNearestNode({0, 5, 0}), left);
    EXPECT_EQ(group.GetNearestNode({0.5f, 0, 0}), right);
    group.transform().SetPosition({-3, 0, 0});   // right now at x = -2, left at -4
    // Left is 0.5 away and right 1.5.
    EXPECT_EQ(group.GetNearestNode({-3.5f, 0, 0}), left);
}

// Node 1 of a line 0-1-2-3, linked to the nodes listed.
struct Junction {
    Junction(kiln::test::World& world, std::initializer_list<int> targets) : group(MakeLine(world, 4)) {
        for (int to : targets) group.MakeLink(1, to);
        node = group.GetNodeOrNull(1);
    }
    // The targets' indices seen over `draws` picks.
    std::set<int> Picks(bool allowBacklinks, int previous, int draws = 200) {
        std::set<int> seen;
        for (int i = 0; i < draws; ++i) {
            // Gives link a non-null start value, so the null expected with an empty answer can
            // only come from the call itself.
            NodeLink sentinel;
            NodeLink* link = &sentinel;   // must be overwritten
            // A previous index of -1 yields a null node here, which stands for having come from
            // nowhere.
            PathNode* next = node->GetRandomNextNodeWithLink(allowBacklinks, group.GetNodeOrNull(previous), link);
            if (!next) {
                EXPECT_EQ(link, nullptr);
                seen.insert(-1);
                continue;
            }
            EXPECT_NE(link, nullptr);
            // EXPECT_NE does not stop the test, so a null link must be kept from being
            // dereferenced.
            if (link) {
                EXPECT_EQ(group.GetNodeOrNull(link->_linkToNodeId), next);
            }
            // Turns the node back into its index by comparing pointers, so the result is its place
            // in the group.
            for (int n = 0; n < group.GetNodeCount(); ++n)
                if (group.GetNodeOrNull(n) == next) seen.insert(n);
        }
        return seen;
    }
    PathNodeGroup& group;
    PathNode* node = nullptr;
};

struct PickCase {
    const char* name;
    std::vector<int> links;
    bool allowBacklinks;
    int previous;   // -1: none
    std::set<int> expected;   // -1: none answered
};

// All cases stand on node 1. With one link, a way back counts as a dead end and gives -1; with two
// links that both lead to node 0, the pick moves on from one to the other and still returns 0.
// Avoiding the way back is therefore not absolute.
const PickCase kPickCases[] = {
    {"no links", {}, false, 0, {-1}},
    {"back and forward, entered from the back", {0, 2}, false, 0, {2}},
    {"back and forward, no previous node: either", {0, 2}, false, -1, {0, 2}},
    {"one link back: a dead end", {0}, false, 0, {-1}},
    {"one link back with backlinks allowed", {0}, true, 0, {0}},
    {"three links: the last one is picked too", {0, 2, 3}, false, -1, {0, 2, 3}},
    {"three links from the back: never back", {0, 2, 3}, false, 0, {2, 3}},
    {"two links both back: steps on and goes back", {0, 0}, false, 0, {0}},
};

TEST(PathNodeGroupTest, RandomNextNodeAvoidsTheWayBackAndCanPickEveryLink) {
    for (const PickCase& c : kPickCases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world(7);
        Junction junction(world, {});
        // Added directly rather than through MakeLink, which returns the existing link for a
        // repeated pair and could not build the {0, 0} case.
        for (int to : c.links) junction.node->_nodeLinkData.push_back(NodeLink{to, 9});
        EXPECT_EQ(junction.Picks(c.allowBacklinks, c.previous), c.expected);
    }
}

TEST(PathNodeGroupTest, NearestToDirectionPicksTheSmallestAngleAndSkipsTheWayBack) {
    kiln::test::World world;
    auto& group = *world.CreateObject("Network").AddComponent<PathNodeGroup>();
    PathNode* centre = group.MakeNode({0, 0, 0}, {});
    PathNode* east = group.MakeNode({5, 0, 0}, {});
    PathNode* north = group.MakeNode({0, 0, 5}, {});
    PathNode* farNorth = group.MakeNode({0, 0, 9}, {});
    for (int to : {1, 2, 3}) group.MakeLink(0, to);

    NodeLink* link = nullptr;
    // The direction (1, 0, 0.2) is about 11 degrees from east and 79 from the two northern nodes.
    EXPECT_EQ(centre->GetNodeAndLinkNearestToDirection(false, nullptr, {1, 0, 0.2f}, link), east);
    EXPECT_EQ(link, &centre->_nodeLinkData[0]);
    // North and farNorth lie in exactly the same direction, so their angles tie and the order of
    // the links decides.
    EXPECT_EQ(centre->GetNodeAndLinkNearestToDirection(false, nullptr, {0, 0, 1}, link), north) << "first on ties";
    // With north as the previous node its link is skipped, and farNorth is the best of the rest.
    // Allowing backlinks in the next call brings north back.
    EXPECT_EQ(centre->GetNodeAndLinkNearestToDirection(false, north, {0, 0, 1}, link), farNorth);
    EXPECT_EQ(centre->GetNodeAndLinkNearestToDirection(true, north, {0, 0, 1}, link), north);
    EXPECT_EQ(east->GetNodeAndLinkNearestToDirection(false, nullptr, {1, 0, 0}, link), nullptr);
    // The earlier calls left link pointing at a real link, so a node without links must reset it
    // to null.
    EXPECT_EQ(link, nullptr);
}

TEST(PathNodeGroupTest, NetworkIsStoredWithItsSceneObjectAndAttachedWhenCreated) {
    kiln::test::TempContent content;
    kiln::test::World world;
    kiln::SceneManager::Initialise();
    // The file gives no head index and leaves several fields out, so the checks below cover both
    // what is read and what is filled in by default.
    content.WritePrefab("Net", R"({"objects": [{"id": 1, "name": "Net", "transform": {"position": [0, 0, 10]},
        "components": [{"type": "PathNodeGroup", "fields": {"_pathNodes": [
            {"_position": [0, 0, 0], "_stopTimeMax": 2, "_nodeLinkData": [{"_linkToNodeId": 1, "_traverseLinkBehaviour": 10}]},
            {"_position": [4, 0, 0], "_isHeadNode": true, "_atNodeBehaviour": 3}
        ]}}]}]})");
    kiln::Prefab* net = kiln::Resources::Load<kiln::Prefab>("Net");
    ASSERT_NE(net, nullptr);
    kiln::GameObject* copy = kiln::Instantiate(*net);
    ASSERT_NE(copy, nullptr);
    auto* group = copy->GetComponent<PathNodeGroup>();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetNodeCount(), 2);
    // Worked out from the _isHeadNode flag of the second entry when the copy was created.
    EXPECT_EQ(group->_headNodeIndex, 1);
    PathNode* first = group->GetNodeOrNull(0);
    // The first node has a _stopTimeMax of 2 and so asks for a stop; the second leaves the field
    // out and does not.
    EXPECT_TRUE(first->_pShouldStopAtNode());
    EXPECT_FALSE(group->GetNodeOrNull(1)->_pShouldStopAtNode());
    EXPECT_EQ(first->_atNodeBehaviour, PathNode::DEFAULT_AT_NODE_BEHAVIOUR);
    EXPECT_EQ(first->_nodeLinkData.at(0)._traverseLinkBehaviour, 10);
    EXPECT_EQ(first->GetNextNode(), group->GetHeadNode());
    // The stored (4, 0, 0) plus the object's position (0, 0, 10).
    EXPECT_EQ(group->GetHeadNode()->_pWorldPos(), kiln::Vector3(4, 0, 10));

    // Copies the live object this time, not the prefab, so the new nodes must be attached to the
    // new group and not point back to the one they were copied from.
    kiln::GameObject* second = kiln::Instantiate(*copy);
    ASSERT_NE(second, nullptr);
    auto* copiedGroup = second->GetComponent<PathNodeGroup>();
    ASSERT_EQ(copiedGroup->GetNodeCount(), 2);
    EXPECT_EQ(copiedGroup->GetNodeOrNull(0)->GetPathNodeGroup(), copiedGroup) << "copies own their own nodes";
}

TEST(PathNodeGroupTest, EmptyNodeEntryInAFileIsReportedNotLoaded) {
    kiln::test::TempContent content;
    kiln::test::World world;
    kiln::SceneManager::Initialise();
    content.WritePrefab("BadNet", R"({"objects": [{"id": 1, "name": "BadNet",
        "components": [{"type": "PathNodeGroup", "fields": {"_pathNodes": [{"_position": [1, 0, 0]}, null]}}]}]})");
    // Open during both loading and instantiation, so the single error expected below covers the
    // two steps together.
    kiln::test::LogCapture log;
    kiln::Prefab* net = kiln::Resources::Load<kiln::Prefab>("BadNet");
    ASSERT_NE(net, nullptr);
    kiln::GameObject* copy = kiln::Instantiate(*net);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "_pathNodes"), 1) << log.Dump();
    EXPECT_EQ(log.Count(kiln::LogType::Assert), 0);
    // The number of remaining nodes is left open; what must hold is that no place in the group is
    // null.
    for (int i = 0; i < copy->GetComponent<PathNodeGroup>()->GetNodeCount(); ++i)
        EXPECT_NE(copy->GetComponent<PathNodeGroup>()->GetNodeOrNull(i), nullptr);
}

}  // namespace
