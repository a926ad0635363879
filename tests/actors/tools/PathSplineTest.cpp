/*
 * Checks a cubic curve component that lays out linked path nodes. Its control points run joint,
 * handle, handle, joint, so joints sit at indices 0, 3, 6, and a mode per joint ties the handles
 * on both sides together. Plotting measures the curve, divides the length by the node spacing and
 * builds a group object that takes the place of the previous one. Each test builds a spline in a
 * new world, edits it and compares points, nodes, links or log messages. Many expected positions
 * rest on Reset giving a straight curve along x from 1 to 4.
 */
#include "actors/tools/PathSpline.h"

#include "actors/pathnodes/PathNodeGroup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiln::LogType;
using kiln::Vector3;
using Mode = PathSpline::ePointControlMode;

// A project's own group class, as a game would derive one.
class ProjectPathNodeGroup final : public PathNodeGroup {
    // The macro makes the class known under this name, which lets the group class test below ask
    // for it by string.
    KILN_COMPONENT(ProjectPathNodeGroup, PathNodeGroup);
};

PathSpline& MakeSpline(kiln::test::World& world, const char* name = "Spline") {
    auto& spline = *world.CreateObject(name).AddComponent<PathSpline>();
    // A component added by code starts without points, as the test of the empty spline shows, so
    // Reset is needed to get the default segment.
    spline.Reset();
    return spline;
}

// Two straight segments along x: joints 0, 3, 6 at x = 0, 3, 6.
PathSpline& MakeTwoSegments(kiln::test::World& world) {
    PathSpline& spline = MakeSpline(world);
    spline._points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}};
    spline._modes = {Mode::FREE, Mode::FREE, Mode::FREE};
    return spline;
}

// Lists, for each node in id order, the ids its links lead to. The order of the links is kept, so
// a comparison also fails when the right links were made in the wrong order.
std::vector<std::vector<int>> LinkTargets(const PathNodeGroup& group) {
    std::vector<std::vector<int>> targets;
    for (int i = 0; i < group.GetNodeCount(); ++i) {
        targets.emplace_back();
        for (const NodeLink& link : group.GetNodeOrNull(i)->_nodeLinkData) targets.back().push_back(link._linkToNodeId);
    }
    return targets;
}

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct SpacingCase {
    float spacing;
    int expectedNodes;
    std::vector<float> expectedNodeX;   // world x of each node
    const char* expectedMessage;
};

TEST(PathSplineTest, ResetSplineMeasuresJustUnderThreeAndPlacesNodesByParameter) {
    // The node count is the length divided by the spacing, rounded down. A length of 2.99 gives 2
    // nodes at spacing 1, 1 node at 1.5 (ratio 1.99) and none at 3 (ratio 0.99). Node i of n sits
    // at parameter i / n, so two nodes lie at 0 and 0.5, which is x = 1 and 1 + 3 * 0.5 = 2.5. The
    // messages stop after two decimals because the digits behind them depend on the sampling.
    const SpacingCase cases[] = {
        {1.0f, 2, {1.0f, 2.5f}, "PelkoTAVIInterface - Spacing and Lenth will allow for 2 nodes. (2.99"},
        {1.5f, 1, {1.0f}, "PelkoTAVIInterface - Spacing and Lenth will allow for 1 nodes. (1.99"},
        {3.0f, 0, {}, "PelkoTAVIInterface - Spline is shorter than node spacing, no nodes will be made."},
        {0.0f, 0, {}, "PelkoTAVIInterface - Node spacing is either 0 or negative, can not create nodes."},
        {-1.0f, 0, {}, "PelkoTAVIInterface - Node spacing is either 0 or negative, can not create nodes."},
    };
    for (const SpacingCase& c : cases) {
        SCOPED_TRACE(c.spacing);
        kiln::test::World world;
        kiln::test::LogCapture log;
        PathSpline& spline = MakeSpline(world);
        spline._pNodeSpacing(c.spacing);
        spline.PlotNodes();

        // The last sample falls just below parameter 1, short of the end point.
        EXPECT_LT(spline._pLength(), 3.0f);
        EXPECT_GT(spline._pLength(), 2.999f);
        EXPECT_EQ(spline._pNodesToPlace(), c.expectedNodes);
        EXPECT_EQ(log.Count(LogType::Log, c.expectedMessage), 1) << log.Dump();
        EXPECT_EQ(log.Count(LogType::Log,
                            "PelkoTAVIInterface - Calculating Current Length of Spline with step size of: 0.01"),
                  1);
        // With nothing to place, the plot ends before the group object is made, so neither a
        // reference nor a stray object may be left.
        if (c.expectedNodes == 0) {
            EXPECT_FALSE(spline._pNodeGroup());
            EXPECT_EQ(kiln::GameObject::Find("PathNodeGroup_Spline"), nullptr);
            EXPECT_EQ(log.CountAny("Node creation complete."), 0);
            continue;
        }
        PathNodeGroup* group = spline._pNodeGroup().Get();
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->GetNodeCount(), c.expectedNodes);
        for (int i = 0; i < c.expectedNodes; ++i) {
            SCOPED_TRACE(i);
            ExpectNear(group->GetNodeOrNull(i)->_pWorldPos(), {c.expectedNodeX[static_cast<std::size_t>(i)], 0, 0});
            ExpectNear(group->GetNodeOrNull(i)->_pWorldForward(), {1, 0, 0});
        }
        EXPECT_TRUE(group->GetNodeOrNull(0)->_isHeadNode);
        EXPECT_EQ(log.Count(LogType::Log, "PelkoTAVIInterface - Nodes will have 2 way links: False"), 1);
        EXPECT_EQ(log.Count(LogType::Log, "PelkoTAVIInterface - Node creation complete."), 1);
    }
}

// The two calls do the reverse of what their names suggest: CalculateTotalLength also updates the
// node count, while CalculateTotalNodesToMake measures the length and leaves the count alone.
TEST(PathSplineTest, MeasuringTheLengthAloneKeepsTheLastNodeCount) {
    kiln::test::World world;
    PathSpline& spline = MakeSpline(world);
    spline._pNodeSpacing(1.0f);
    spline.CalculateTotalLength();
    ASSERT_EQ(spline._pNodesToPlace(), 2);

    // Capturing starts here so that the node messages of the first measurement are not counted.
    kiln::test::LogCapture log;
    spline._pNodeSpacing(0.5f);
    spline.AddCurve();
    spline.CalculateTotalNodesToMake();
    EXPECT_GT(spline._pLength(), 5.99f);
    // A fresh count would be 11, from 5.99 / 0.5, so a 2 proves that the old value was kept.
    EXPECT_EQ(spline._pNodesToPlace(), 2);
    EXPECT_EQ(log.Count(LogType::Log, "PelkoTAVIInterface - Spline estimated to be: 5.99"), 1);
    EXPECT_EQ(log.CountAny("Node Spacing Set to be"), 0);
    EXPECT_EQ(log.CountAny("nodes"), 0);
}

TEST(PathSplineTest, CurveEvaluationClampsAndFollowsTheObjectTransform) {
    kiln::test::World world;
    PathSpline& spline = MakeTwoSegments(world);
    // Parameters outside 0 to 1 are clamped to the nearest end, so 1.5 gives the last point and -1
    // the first.
    ExpectNear(spline.GetPoint(1.5f), {6, 0, 0});
    ExpectNear(spline.GetPoint(1.0f), {6, 0, 0});
    ExpectNear(spline.GetPoint(-1.0f), {0, 0, 0});
    // Half the parameter is the middle joint.
    ExpectNear(spline.GetPoint(0.5f), {3, 0, 0});
    ExpectNear(spline.GetPoint(0.75f), {4.5f, 0, 0});

    kiln::Transform& own = spline.transform();
    // The end point (6, 0, 0) is doubled to 12, turned to -z and then moved by 10 along x, giving
    // (10, 0, -12). A velocity is scaled and turned but not moved, so the position has no part in
    // the checks that follow it.
    own.SetPosition({10, 0, 0});
    own.SetEulerAngles({0, 90, 0});   // local x turns to world -z
    own.SetLocalScale({2, 2, 2});
    ExpectNear(spline.GetPoint(1.0f), {10, 0, -12});
    // The segment's own derivative (3 along local x, evenly spaced handles), turned and doubled.
    ExpectNear(spline.GetVelocity(0.25f), {0, 0, -6});
    ExpectNear(spline.GetDirection(0.25f), {0, 0, -1});
}

struct ModeCase {
    Mode mode;
    Vector3 expectedFarHandle;   // point 4, after handle 2 moves to (2, 1, 0)
};

TEST(PathSplineTest, MovingAHandleEnforcesTheJointMode) {
    // Handle 2 ends up at (-1, 1) from the joint at (3, 0, 0). Mirroring puts point 4 at (1, -1)
    // from the joint, which is (4, -1, 0). Aligning takes that direction but scales it to the
    // handle's old length of 1, so each part becomes 0.7071.
    const ModeCase cases[] = {
        {Mode::FREE, {4, 0, 0}},
        {Mode::MIRRORED, {4, -1, 0}},
        // Keeps its own length 1, along the mirrored direction (1, -1).
        {Mode::ALIGNED, {3.70710678f, -0.70710678f, 0}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        kiln::test::World world;
        PathSpline& spline = MakeTwoSegments(world);
        // Setting the mode enforces it at once, but nothing moves yet: the handles already lie
        // opposite each other at equal distance.
        spline.SetControlPointMode(3, c.mode);
        EXPECT_EQ(spline.GetControlPointMode(2), c.mode) << "handle 2 belongs to joint 1";
        EXPECT_EQ(spline.GetControlPointMode(4), c.mode);
        spline.SetControlPoint(2, {2, 1, 0});
        ExpectNear(spline.GetControlPoint(2), {2, 1, 0});
        ExpectNear(spline.GetControlPoint(4), c.expectedFarHandle);
    }
}

TEST(PathSplineTest, MovingAJointDragsBothHandles) {
    kiln::test::World world;
    PathSpline& spline = MakeTwoSegments(world);
    spline.SetControlPointMode(3, Mode::MIRRORED);
    // The joint moves by (0, 2, 1) and both handles move by the same amount, so the shape around
    // the joint is kept.
    spline.SetControlPoint(3, {3, 2, 1});
    ExpectNear(spline.GetControlPoint(2), {2, 2, 1});
    ExpectNear(spline.GetControlPoint(4), {4, 2, 1});
    // Other handles stay.
    ExpectNear(spline.GetControlPoint(1), {1, 0, 0});

    spline.SetControlPoint(0, {0, 0, 5});   // an open end joint drags its one handle
    ExpectNear(spline.GetControlPoint(1), {1, 0, 5});
    spline.SetControlPoint(6, {6, 0, -1});
    ExpectNear(spline.GetControlPoint(5), {5, 0, -1});
    EXPECT_EQ(spline.GetControlPoint(7), Vector3::zero()) << "past the end answers zero";
}

TEST(PathSplineTest, TurningLoopOnTiesTheEndsTogether) {
    kiln::test::World world;
    PathSpline& spline = MakeTwoSegments(world);
    // The ends start with different modes to show which one wins: when the loop closes, the last
    // joint takes over both the position and the mode of the first.
    spline._modes = {Mode::MIRRORED, Mode::FREE, Mode::FREE};
    spline._pLoop(true);
    EXPECT_TRUE(spline._pLoop());
    ExpectNear(spline.GetControlPoint(6), {0, 0, 0});
    EXPECT_EQ(spline.GetControlPointMode(6), Mode::MIRRORED);
    // Joint 0 is now also the last joint, with handles 1 and 5, and its mode holds at once.
    ExpectNear(spline.GetControlPoint(1), {-5, 0, 0});

    spline.SetControlPoint(0, {0, 1, 0});
    ExpectNear(spline.GetControlPoint(6), {0, 1, 0});
    ExpectNear(spline.GetControlPoint(1), {-5, 1, 0});
    ExpectNear(spline.GetControlPoint(5), {5, 1, 0});
    // The seam joint is now at (0, 1, 0), so handle 1 is (1, 1) away from it and handle 5 has to
    // land at (-1, -1) from it, which is (-1, 0, 0).
    spline.SetControlPoint(1, {1, 2, 0});
    // The far handle across the seam mirrors.
    ExpectNear(spline.GetControlPoint(5), {-1, 0, 0});

    spline.SetControlPointMode(6, Mode::FREE);
    EXPECT_EQ(spline.GetControlPointMode(0), Mode::FREE) << "the seam's joints share one mode";
}

TEST(PathSplineTest, AddCurveExtendsAlongXAndKeepsALoopClosed) {
    kiln::test::World world;
    PathSpline& spline = MakeSpline(world);
    // Joint 0 gets a mode of its own so that the checks can tell a mode copied from the last joint
    // (FREE) from one taken from the first (ALIGNED), which applies once the loop is closed.
    spline.SetControlPointMode(0, Mode::ALIGNED);
    spline.AddCurve();
    EXPECT_EQ(spline._pControlPointCount(), 7);
    EXPECT_EQ(spline._pCurveCount(), 2);
    ExpectNear(spline.GetControlPoint(6), {7, 0, 0});
    EXPECT_EQ(spline.GetControlPointMode(6), Mode::FREE) << "copies the last joint's mode";

    spline._pLoop(true);
    // On a closed spline the new end may not stay 3 units further along x; it is put back on point
    // 0 and takes that joint's mode.
    spline.AddCurve();
    EXPECT_EQ(spline._pControlPointCount(), 10);
    ExpectNear(spline.GetControlPoint(9), spline.GetControlPoint(0));
    EXPECT_EQ(spline.GetControlPointMode(9), Mode::ALIGNED);
}

struct LinkCase {
    const char* name;
    bool loop;
    bool twoWay;
    std::vector<std::vector<int>> expectedTargets;   // per node, in link order
};

// The link order decides the random walk's first pick, so it is checked exactly.
TEST(PathSplineTest, PlottedLinksFollowLoopAndTwoWay) {
    // With two-way links a node's link back comes before its link onward. Node 0 is the exception
    // in a loop: its link back crosses the seam and is added last, hence {1, 3}.
    const LinkCase cases[] = {
        {"open one-way", false, false, {{1}, {2}, {3}, {}}},
        {"open two-way", false, true, {{1}, {0, 2}, {1, 3}, {2}}},
        {"loop one-way", true, false, {{1}, {2}, {3}, {0}}},
        {"loop two-way", true, true, {{1, 3}, {0, 2}, {1, 3}, {2, 0}}},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        PathSpline& spline = MakeSpline(world);
        spline._pTwoWay(c.twoWay);
        // Closing the loop puts the end on the start while both handles still lie on the x axis.
        // Pulling them to z = 2 opens the curve, which would otherwise run out and back along one
        // line.
        if (c.loop) {
            spline._pLoop(true);
            spline.SetControlPoint(1, {1, 0, 2});
            spline.SetControlPoint(2, {3, 0, 2});
        }
        // The spacing below is derived from the length, so the length has to be measured first.
        // Dividing by 4.5 makes the ratio fall midway between 4 and 5, and small measuring errors
        // can't change the count of 4 nodes.
        spline.CalculateTotalNodesToMake();
        spline._pNodeSpacing(spline._pLength() / 4.5f);
        spline.PlotNodes();
        PathNodeGroup* group = spline._pNodeGroup().Get();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(LinkTargets(*group), c.expectedTargets);
        for (const NodeLink& link : group->GetNodeOrNull(1)->_nodeLinkData)
            EXPECT_EQ(link._traverseLinkBehaviour, NodeLink::DEFAULT_TRAVERSE_LINK_BEHAVIOUR);
    }
}

TEST(PathSplineTest, PlotReplacesTheOldGroupAndPlacesItBesideTheSpline) {
    kiln::test::World world;
    kiln::GameObject& parent = world.CreateObject("Level");
    parent.transform().SetPosition({0, 5, 0});
    PathSpline& spline = MakeSpline(world, "Route");
    // The false keeps the local position instead of the world position. With the parent at y = 5
    // and a local x of 10, the spline stands at (10, 5, 0), and node 1, at 2.5 along the curve, at
    // x = 12.5.
    spline.transform().SetParent(&parent.transform(), false);
    spline.transform().SetLocalPosition({10, 0, 0});
    spline._pNodeSpacing(1.0f);
    spline._pNodeTraverseBehaveDefault(12);

    spline.PlotNodes();
    // A Ref turns false once its object is destroyed, so it can be tested after the next plot,
    // where a plain pointer could not.
    const kiln::Ref<PathNodeGroup> first = spline._pNodeGroup();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->gameObject().name(), "PathNodeGroup_Route");
    EXPECT_EQ(first->transform().parent(), &parent.transform());
    ExpectNear(first->transform().position(), {10, 5, 0});
    ExpectNear(first->GetNodeOrNull(1)->_pWorldPos(), {12.5f, 5, 0});
    EXPECT_EQ(first->GetNodeOrNull(0)->_nodeLinkData.at(0)._traverseLinkBehaviour, 12);

    spline.PlotNodes();
    EXPECT_FALSE(first) << "the old group is destroyed at once";
    ASSERT_TRUE(spline._pNodeGroup());
    EXPECT_EQ(parent.transform().childCount(), 2) << "the spline and one group";

    // The curve is just under 3 long, so a spacing of 3 leaves room for no node.
    spline._pNodeSpacing(3.0f);
    spline.PlotNodes();
    EXPECT_FALSE(spline._pNodeGroup()) << "a plot that makes nothing still removes the old group";
    EXPECT_EQ(parent.transform().childCount(), 1);
}

struct ClassCase {
    const char* className;
    bool accepted;
};

TEST(PathSplineTest, GroupClassMustBeARegisteredPathNodeGroup) {
    // An empty name falls back to PathNodeGroup. Transform and PathSpline exist but are not
    // groups, and the last name carries a line break to check how it is logged.
    const ClassCase cases[] = {
        {"", true},
        {"PathNodeGroup", true},
        {"ProjectPathNodeGroup", true},
        {"Transform", false},
        {"PathSpline", false},
        {"NoSuchGroup\n", false},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.className);
        kiln::test::World world;
        kiln::test::LogCapture log;
        PathSpline& spline = MakeSpline(world);
        spline._pNodeSpacing(1.0f);
        spline._pNodeGroupClassName(c.className);
        spline.PlotNodes();
        kiln::GameObject* groupObject = kiln::GameObject::Find("PathNodeGroup_Spline");
        // On a refused class the object stays in the world without a group component, and the
        // spline keeps no reference to it.
        ASSERT_NE(groupObject, nullptr) << "the object is made before the class is checked";
        if (c.accepted) {
            ASSERT_TRUE(spline._pNodeGroup());
            EXPECT_EQ(spline._pNodeGroup()->GetNodeCount(), 2);
            EXPECT_EQ(spline._pNodeGroup()->GetType().shortName(),
                      *c.className ? std::string(c.className) : std::string("PathNodeGroup"));
            EXPECT_EQ(spline._pNodeGroupClassName(), *c.className ? c.className : "PathNodeGroup");
            continue;
        }
        EXPECT_FALSE(spline._pNodeGroup());
        EXPECT_EQ(groupObject->GetComponent<PathNodeGroup>(), nullptr);
        EXPECT_EQ(log.Count(LogType::Error, "is not PathNodeGroup or a class derived from it"), 1);
        EXPECT_EQ(log.CountAny("\n"), 0) << "the class name is printed safely";
        EXPECT_EQ(log.CountAny("Node creation complete."), 0);
    }
}

TEST(PathSplineTest, WrapToFloorDropsPointsOntoGroundLayersOnly) {
    kiln::test::World world;
    kiln::GameObject& ground = world.CreateObject("Ground");
    ground.SetLayer(9);
    ground.transform().SetPosition({0, -3, 0});
    // The box is centred at y = -3 and 2 high, so its top is at -2. Adding the height of 0.5 gives
    // world y = -1.5, which is -11.5 in the space of a spline standing at y = 10.
    ground.AddComponent<kiln::BoxCollider>()->SetSize({10, 2, 10});   // top at y = -2, x from -5 to 5
    kiln::GameObject& roof = world.CreateObject("Roof");                // on a layer the ray ignores
    roof.SetLayer(4);
    roof.transform().SetPosition({0, 50, 0});
    roof.AddComponent<kiln::BoxCollider>()->SetSize({100, 1, 100});

    PathSpline& spline = MakeSpline(world);
    spline.transform().SetPosition({0, 10, 0});
    // The layer setting is a bit mask, so layer 9 is written as 1 << 9 and the roof's layer 4
    // stays out.
    spline._pGroundLayers(1 << 9);
    spline._pHeightOffFloor(0.5f);
    spline._points = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {8, 0, 0}};   // the last lies past the ground's edge
    spline.WrapToFloor();

    ExpectNear(spline.GetControlPoint(0), {1, -11.5f, 0});   // world y -1.5
    ExpectNear(spline.GetControlPoint(2), {3, -11.5f, 0});
    // A point without ground below stays.
    ExpectNear(spline.GetControlPoint(3), {8, 0, 0});
}

TEST(PathSplineTest, SplineWithoutSegmentsMeasuresNothingAndPlotsNothing) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    // Reset is left out on purpose here, which leaves the spline without points. GetPoint then
    // answers the object's own position, and the velocity is zero.
    auto& spline = *world.CreateObject("Empty").AddComponent<PathSpline>();
    spline.transform().SetPosition({1, 2, 3});
    EXPECT_EQ(spline._pControlPointCount(), 0);
    EXPECT_EQ(spline._pCurveCount(), 0);
    ExpectNear(spline.GetPoint(0.5f), {1, 2, 3});
    ExpectNear(spline.GetVelocity(0.5f), {0, 0, 0});
    spline._pNodeSpacing(1.0f);
    spline.PlotNodes();
    EXPECT_EQ(spline._pLength(), 0.0f);
    EXPECT_FALSE(spline._pNodeGroup());
    EXPECT_EQ(log.Count(LogType::Log, "shorter than node spacing"), 1);

    // A joint with no mode entry (a short list from a file) counts as free.
    spline._points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}};
    spline._modes.clear();
    // A mirrored joint at (3, 0, 0) would push point 4 to (4, -4, 0); as a free joint it leaves
    // the point where it was.
    spline.SetControlPoint(2, {2, 4, 0});
    ExpectNear(spline.GetControlPoint(4), {4, 0, 0});
}

// Destroying a group also destroys its children. When the spline itself sits below its old group,
// the plot must let go of that group, log an error and build a new one beside it in the scene.
TEST(PathSplineTest, AGroupAboveTheSplineIsForgottenNotDestroyed) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    PathSpline& spline = MakeSpline(world);
    spline._pNodeSpacing(1.0f);
    spline.PlotNodes();
    const kiln::Ref<PathNodeGroup> old = spline._pNodeGroup();
    ASSERT_TRUE(old);
    // An author tidies the spline away under the group it plotted.
    spline.transform().SetParent(&old->transform(), true);
    // The spline is watched through a Ref so that the test can notice its destruction before it
    // touches the object again.
    const kiln::Ref<PathSpline> self = &spline;

    spline.PlotNodes();
    ASSERT_TRUE(self) << "the spline must not destroy itself";
    EXPECT_TRUE(old);
    EXPECT_EQ(log.Count(LogType::Error, "PelkoTAVIInterface - Node group 'PathNodeGroup_Spline' holds this spline"), 1);
    ASSERT_TRUE(spline._pNodeGroup());
    EXPECT_FALSE(spline._pNodeGroup().IsSame(old)) << "the plot goes on with a new group";
}

}  // namespace
