/*
 * Takes agents through planning, walking and crossing a link, both moving themselves and led by
 * the test. SetDestination only queues a plan and world.Step carries it out, so the tests step
 * once before they read a path. An agent that moves itself is simply stepped until its state is
 * right. One driven from outside follows a body position that the test owns and hands over through
 * SetNextPosition before each further step. The link tests use two platforms that nothing but a
 * jump link joins.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/nav/NavMesh.h"
#include "engine/nav/OffMeshLink.h"
#include "engine/core/Transform.h"
#include "engine/test/World.h"
#include "tests/engine/nav/NavTestCourse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kiln::NavMesh;
using kiln::NavMeshAgent;
using kiln::NavMeshPath;
using kiln::NavMeshPathStatus;
using kiln::OffMeshLinkType;
using kiln::Vector3;

// Position and rotation updates are switched together: when the caller drives the agent, its
// transform stays where it was placed, and a test can check that it did.
NavMeshAgent& AddAgent(kiln::test::World& world, Vector3 at, bool drivenFromOutside) {
    kiln::GameObject& object = world.CreateObject("Agent");
    object.transform().SetPosition(at);
    auto* agent = object.AddComponent<NavMeshAgent>();
    agent->SetUpdatePosition(!drivenFromOutside);
    agent->SetUpdateRotation(!drivenFromOutside);
    return *agent;
}

// Leaves out y, so that a body held 1 m up can be compared with an agent on the floor.
float HorizontalDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(NavMeshAgentTest, PlansAtItsNextUpdateAndWalksRoundTheWall) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    navtest::AddFloor(world);
    navtest::AddWall(world, -10.0f, 6.0f);
    navtest::AddSurface(world);
    NavMeshAgent& agent = AddAgent(world, {-5.0f, 0.0f, -5.0f}, false);

    ASSERT_TRUE(agent.SetDestination({-5.0f, 0.0f, 5.0f}));
    EXPECT_TRUE(agent.pathPending());
    EXPECT_FALSE(agent.hasPath());
    // Infinity while the plan is pending keeps a wait for a small remaining distance from ending
    // before there is a path.
    EXPECT_EQ(agent.remainingDistance(), kiln::Mathf::Infinity);

    world.Step(1);
    EXPECT_FALSE(agent.pathPending());
    ASSERT_TRUE(agent.hasPath());
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
    const NavMeshPath path = agent.path();
    ASSERT_GE(path.corners.size(), 3u);
    // The wall ends at x = 6, so this bound only shows that the turn is at the right end. The
    // clearance check below shows that the path keeps off the wall, whose footprint is x -10..6
    // and z -0.25..0.25.
    EXPECT_GT(path.corners[1].x, 5.5f) << "first turn is at the wall's end";
    EXPECT_GT(navtest::Clearance(path, -10.0f, 6.0f, -0.25f, 0.25f), 0.4f);
    // Measured along the corners, about 25 m here, and not as the 10 m straight line through the
    // wall.
    EXPECT_NEAR(agent.remainingDistance(), navtest::Length(path), 0.05f);
    // Heading for the first turn, speeding up from rest.
    const Vector3 toCorner = (path.corners[1] - agent.nextPosition()).normalized();
    EXPECT_GT(Vector3::Dot(agent.desiredVelocity().normalized(), toCorner), 0.999f);
    EXPECT_NEAR(agent.desiredVelocity().magnitude(), agent.speed(), 1e-3f);

    // Moving itself, it arrives and its transform follows (never through the wall).
    float maxX = -1e9f;
    // The predicate also records the farthest x the transform reaches, which the check after the
    // loop needs. Waiting for low speed as well as a short distance means the agent has stopped
    // and is not just passing the target.
    ASSERT_TRUE(world.StepUntil([&] {
        maxX = std::max(maxX, agent.transform().position().x);
        return agent.remainingDistance() < 0.01f && agent.velocity().magnitude() < 0.01f;
    }, 1000));
    EXPECT_GT(maxX, 6.0f);
    EXPECT_LT(HorizontalDistance(agent.transform().position(), {-5.0f, 0.0f, 5.0f}), 0.05f);
    // The last leg runs from the turn near x = 6.5 back to x = -5, so mostly along -x. A dot
    // product above 0.5 allows up to 60 degrees off that.
    EXPECT_GT(Vector3::Dot(agent.transform().forward(), Vector3::left()), 0.5f) << "faced its last heading";
}

TEST(NavMeshAgentTest, RefusesDestinationsItCannotPlanFor) {
    struct Case {
        const char* name;
        Vector3 agentAt;
        Vector3 target;
        bool disabled;
    };
    // The floor covers -10..10 in x and z, so z = 80 and x = -50 lie off the mesh. The disabled
    // case uses two points on the mesh, which leaves the switch as the one reason to refuse.
    const Case cases[] = {
        {"target off the mesh", {-5.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 80.0f}, false},
        {"agent off the mesh", {-50.0f, 0.0f, -5.0f}, {-5.0f, 0.0f, 5.0f}, false},
        {"agent disabled", {-5.0f, 0.0f, -5.0f}, {-5.0f, 0.0f, 5.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        navtest::AddFloor(world);
        navtest::AddSurface(world);
        NavMeshAgent& agent = AddAgent(world, c.agentAt, false);
        agent.SetEnabled(!c.disabled);
        world.Step(1);
        EXPECT_FALSE(agent.SetDestination(c.target));
        EXPECT_FALSE(agent.pathPending());
        // Had the refused call queued a plan after all, this step would carry it out and the agent
        // would have a path or want to move.
        world.Step(1);
        EXPECT_FALSE(agent.hasPath());
        EXPECT_EQ(agent.desiredVelocity(), Vector3::zero());
    }
}

TEST(NavMeshAgentTest, GapIsCrossedOnlyByTheActivatedJumpLink) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    navtest::GapCourse course(world);
    const Vector3 from{0.0f, 0.0f, -8.0f}, to{0.0f, 0.0f, 8.0f};

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_EQ(path.corners.size(), 4u);   // start, link start, link end, target
    EXPECT_NEAR(path.corners[1].z, -2.4f, 0.3f);
    EXPECT_NEAR(path.corners[2].z, 2.4f, 0.3f);
    // The link's markers stand at y = 0.8, so a corner this near 0 shows that the link's end was
    // dropped onto the floor.
    EXPECT_NEAR(path.corners[2].y, 0.0f, 0.25f);

    // The mask has one bit per area, and clearing bit 2 shuts out the link's area. A path that
    // stops on the near platform still counts as found: the call returns true and only the status
    // tells the difference.
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas & ~(1 << 2), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial) << "without the jump area";

    // No build or frame comes between the switch and the query, so the change has to show in the
    // very next plan.
    course.link->SetActivated(false);
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial) << "with the link off";
    course.link->SetActivated(true);
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
}

TEST(NavMeshAgentTest, AgentDrivenFromOutsideReportsTheLinkItReaches) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    navtest::GapCourse course(world);
    // The body is held 1 m above the floor, as a character's torso is.
    Vector3 body{0.0f, 1.0f, -8.0f};
    NavMeshAgent& agent = AddAgent(world, body, true);
    // Puts the agent at the body before it plans. The body is 1 m above the floor, yet the agent
    // must end up on the mesh, or SetDestination would refuse as it does for an agent off the
    // mesh.
    agent.Warp(body);
    ASSERT_TRUE(agent.SetDestination({0.0f, 1.0f, 8.0f}));
    world.Step(1);
    ASSERT_TRUE(agent.hasPath());

    // Walk the body along the corners until the agent is on the link.
    ASSERT_TRUE(world.StepUntil([&] {
        if (agent.isOnOffMeshLink()) return true;
        const NavMeshPath path = agent.path();
        if (path.corners.size() < 2) return false;
        // Corner 0 is where the path starts, so corner 1 is the one to steer for. Keeping the
        // body's own y holds it 1 m up. At 0.1 m a step, the 5.6 m from z = -8 to the link at -2.4
        // take about 56 of the 200 steps.
        const Vector3 corner{path.corners[1].x, body.y, path.corners[1].z};
        body = Vector3::MoveTowards(body, corner, 0.1f);
        agent.SetNextPosition(body);
        agent.SetVelocity({0.0f, 0.0f, 5.0f});
        return false;
    }, 200));
    // The agent may take the link before the body is right at its start, so the tolerance includes
    // the radius.
    EXPECT_NEAR(body.z, -2.4f, agent.radius() + 0.3f) << "it reaches the link at the gap's edge";
    const kiln::OffMeshLinkData data = agent.currentOffMeshLinkData();
    EXPECT_TRUE(data.valid);
    EXPECT_TRUE(data.activated);
    EXPECT_EQ(data.linkType, OffMeshLinkType::LinkTypeJumpAcross);
    EXPECT_TRUE(data.offMeshLink.IsSame(kiln::Ref<kiln::OffMeshLink>(course.link)));
    EXPECT_NEAR(data.startPos.z, -2.4f, 0.3f);
    EXPECT_NEAR(data.endPos.z, 2.4f, 0.3f);
    EXPECT_GT(agent.desiredVelocity().normalized().z, 0.9f) << "it wants to go across";

    // The body jumps across; the agent stays on the link until it lands.
    ASSERT_TRUE(world.StepUntil([&] {
        if (!agent.isOnOffMeshLink()) return true;
        // Aims past the link's end at z = 2.4, so that the body comes down well on the far
        // platform. About 6 m at 0.2 m a step is some 30 steps.
        body = Vector3::MoveTowards(body, {0.0f, 1.0f, 3.5f}, 0.2f);
        agent.SetNextPosition(body);
        return false;
    }, 100));
    EXPECT_GT(body.z, 1.5f);
    EXPECT_FALSE(agent.currentOffMeshLinkData().valid);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_LE(HorizontalDistance(agent.nextPosition(), body), agent.radius() + 0.01f) << "held to the far platform";
    // What is left is a straight run along z to the target at z = 8, so the distance is a plain
    // difference.
    EXPECT_NEAR(agent.remainingDistance(), 8.0f - agent.nextPosition().z, 0.05f);
    EXPECT_NEAR(agent.transform().position().z, -8.0f, 1e-4f) << "the transform was left alone";
}

TEST(NavMeshAgentTest, AgentMovingItselfCrossesTheLinkOrWaitsOnIt) {
    for (bool autoTraverse : {true, false}) {
        SCOPED_TRACE(autoTraverse ? "auto traverse" : "manual");
        kiln::test::World world;
        kiln::test::LogCapture log;
        navtest::GapCourse course(world);
        NavMeshAgent& agent = AddAgent(world, {0.0f, 0.0f, -8.0f}, false);
        agent.SetAutoTraverseOffMeshLink(autoTraverse);
        ASSERT_TRUE(agent.SetDestination({0.0f, 0.0f, 8.0f}));
        ASSERT_TRUE(world.StepUntil([&] { return agent.isOnOffMeshLink(); }, 500));
        if (!autoTraverse) {
            // An agent that crossed on its own would be given time to do so here; in manual mode
            // it must still be on the link after these frames.
            world.Step(20);
            EXPECT_TRUE(agent.isOnOffMeshLink()) << "waits for CompleteOffMeshLink";
            agent.CompleteOffMeshLink();
            EXPECT_FALSE(agent.isOnOffMeshLink());
            // No step follows CompleteOffMeshLink, so the call itself must have moved the
            // transform to the link's far end.
            EXPECT_NEAR(agent.transform().position().z, 2.4f, 0.3f);
        }
        // Both modes meet again here: once off the link, the agent must go on to its first
        // destination without being given it anew.
        ASSERT_TRUE(world.StepUntil([&] { return agent.remainingDistance() < 0.01f; }, 500));
        EXPECT_NEAR(agent.transform().position().z, 8.0f, 0.05f);
    }
}

}  // namespace
