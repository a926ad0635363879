/*
 * Builds small spring-and-node chains from one shared parameter set and checks the simulation
 * against values worked out by hand. MakeParams keeps the numbers easy: length 2, radius 0.5 and
 * mass 6 give section lengths of 2, 1 or 2/3 and node masses of 3, 2 or 1.5 for two, three or four
 * equal nodes. The first tests cover construction, mass and scale, the middle ones the step
 * driver, damping and springs, and the last ones collisions. Forces and constraints go in first, a
 * step or ApplyTorques turns them into velocity, and the node state is read back afterwards.
 */
#include "game/physics/Sprine.h"

#include "tests/game/physics/TestParticles.h"

#include "engine/test/World.h"

#include "foundation/math/MathHelper.h"
#include "game/physics/SprineDirectionConstraint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using hatdash_test::ExpectNear;
using kiln::Vector3;
using PelkoEngine::Physics::Sprine;
using PelkoEngine::Physics::SprineDirectionConstraint;

// Bounce and friction are zero so that collision results follow from mass and overlap alone. A
// nodeCount of 0 leaves the number of nodes to the entries; tests that need special radii or
// kinematic nodes pass those entries.
Sprine::Parameters MakeParams(int nodeCount, std::vector<Sprine::NodeParameters> nodes = {}) {
    Sprine::Parameters p;
    p._length = 2.0f;
    p._radius = 0.5f;
    p._mass = 6.0f;
    p._bounce = 0.0f;
    p._friction = 0.0f;
    p._stiffSpringCoeff = 20.0f;
    p._stiffDampingCoeffScale = 0.5f;
    p._lengthSpringCoeff = 300.0f;
    p._lengthDampingCoeffScale = 0.1f;
    p._nodeCount = nodeCount;
    p._nodeParameters = std::move(nodes);
    return p;
}

float SumOfMasses(Sprine& s) {
    float total = 0.0f;
    for (int i = 0; i < s._pNodeCount(); ++i) total += s.GetNode(i)->_pNodeMass();
    return total;
}

TEST(SprineTest, NodeCountComesFromTheCountOrTheEntries) {
    // With a count of 0 the three entries decide: three nodes, two sections, and 2.0 / 2 = 1.0 per
    // section.
    Sprine byEntries(MakeParams(0, {{0.0f, true}, {0.0f, false}, {0.0f, false}}));
    EXPECT_EQ(byEntries._pNodeCount(), 3);
    EXPECT_EQ(byEntries._pSectionCount(), 2);
    EXPECT_FLOAT_EQ(byEntries._pSectionLength(), 1.0f);
    EXPECT_TRUE(byEntries.GetNode(0)->_pIsKinematic());

    // When the count exceeds the entries, the nodes without an entry take the shared radius of 0.5
    // and are free. Nodes 0 and 1 keep their own values.
    Sprine byCount(MakeParams(5, {{0.2f, true}, {0.3f, false}}));
    EXPECT_EQ(byCount._pNodeCount(), 5);
    EXPECT_FLOAT_EQ(byCount.GetNode(0)->_pRadius(), 0.2f);
    for (int i = 2; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(byCount.GetNode(i)->_pRadius(), 0.5f);
        EXPECT_FALSE(byCount.GetNode(i)->_pIsKinematic());
    }
    // Five nodes have indices 0 to 4 and four sections have indices 0 to 3, so 5 and 4 are the
    // first invalid ones. The getters answer null there instead of throwing.
    EXPECT_EQ(byCount.GetNode(5), nullptr);
    EXPECT_EQ(byCount.GetNode(-1), nullptr);
    EXPECT_EQ(byCount.GetSection(4), nullptr);
    byCount.SetNodePosition(7, {1, 1, 1});  // ignored

    // Neither a count nor an entry leaves no chain to build, and the constructor throws instead of
    // making an empty one.
    EXPECT_THROW(Sprine(MakeParams(0)), std::out_of_range);
}

TEST(SprineTest, KeepsItsOwnDeepCopyOfTheParameters) {
    Sprine::Parameters src = MakeParams(0, {{1.0f, false}, {1.0f, false}, {1.0f, false}});
    Sprine s(src);
    // The source is changed after construction. If the chain shared the vector or the struct, the
    // radius would read 9 and the section length would no longer be 1.
    src._nodeParameters[1]._radius = 9.0f;
    src._length = 100.0f;
    EXPECT_FLOAT_EQ(s.GetNode(1)->_pRadius(), 1.0f);
    EXPECT_FLOAT_EQ(s._pSectionLength(), 1.0f);

    // A new set with another node count changes the rest length only.
    Sprine::Parameters bigger = MakeParams(5);
    // The rest length is divided by the sections that the new set implies: 8 / (5 - 1) = 2,
    // although the chain itself keeps three nodes and two sections.
    bigger._length = 8.0f;
    s.SetParameters(bigger);
    EXPECT_EQ(s._pNodeCount(), 3);
    EXPECT_FLOAT_EQ(s._pSectionLength(), 2.0f);
}

TEST(SprineTest, MassesFollowVolumeAndIgnoreScale) {
    // Mass is shared by the cube of the radius. Radii 1, 1 and 2 give volumes in the ratio 1 : 1 :
    // 8, so a mass of 10 splits into 1, 1 and 8. A common scale multiplies the volumes alike and
    // leaves the shares as they are.
    Sprine::Parameters p = MakeParams(0, {{1.0f, false}, {1.0f, false}, {2.0f, false}});
    p._mass = 10.0f;
    Sprine s(p);
    for (float scale : {1.0f, 2.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        s._pScale(scale);
        EXPECT_NEAR(s.GetNode(0)->_pNodeMass(), 1.0f, 1e-5f);
        EXPECT_NEAR(s.GetNode(1)->_pNodeMass(), 1.0f, 1e-5f);
        EXPECT_NEAR(s.GetNode(2)->_pNodeMass(), 8.0f, 1e-5f);
    }

    // A radius change must reach the cached total volume.
    Sprine::Parameters equal = p;
    equal._nodeParameters[2]._radius = 1.0f;
    s.SetParameters(equal);
    EXPECT_NEAR(s.GetNode(2)->_pNodeMass(), 10.0f / 3.0f, 1e-5f);
    // The scale is still 0.5 from the loop, so the getter returns 0.5 and the setter receives 1.0.
    // The expected mass of 8 holds only if the setter reads its value in the same scaled units:
    // node 0 then has twice the radius of the others, and 10 splits 8 : 1 : 1.
    s.GetNode(0)->_pRadius(s.GetNode(0)->_pRadius() * 2.0f);
    EXPECT_NEAR(SumOfMasses(s), 10.0f, 1e-4f);
    EXPECT_NEAR(s.GetNode(0)->_pNodeMass(), 8.0f, 1e-4f);
}

TEST(SprineTest, DoublingTheScale) {
    Sprine s(MakeParams(3));
    const float radius = s.GetNode(1)->_pRadius();
    const float length = s._pSectionLength();
    // The values are taken before the scale changes. Lengths grow by the factor 2 itself, the four
    // coefficients by its cube, 8, and the mass not at all.
    const float coeffs[] = {s._pLengthSpringCoeff(), s._pLengthDampingCoeff(), s._pStiffSpringCoeff(), s._pStiffDampingCoeff()};
    const float mass = s.GetNode(1)->_pMass();
    s._pScale(2.0f);
    EXPECT_FLOAT_EQ(s.GetNode(1)->_pRadius(), 2.0f * radius);
    EXPECT_FLOAT_EQ(s._pSectionLength(), 2.0f * length);
    EXPECT_FLOAT_EQ(s._pLengthSpringCoeff(), 8.0f * coeffs[0]);
    EXPECT_FLOAT_EQ(s._pLengthDampingCoeff(), 8.0f * coeffs[1]);
    EXPECT_FLOAT_EQ(s._pStiffSpringCoeff(), 8.0f * coeffs[2]);
    EXPECT_FLOAT_EQ(s._pStiffDampingCoeff(), 8.0f * coeffs[3]);
    EXPECT_NEAR(s.GetNode(1)->_pMass(), mass, 1e-5f);
}

TEST(SprineTest, InitializePositionSharesTheBendAmongTheJoints) {
    Sprine four(MakeParams(4));  // sections of 2/3
    // The velocity is there to show that InitializePosition also clears motion left over from
    // earlier.
    four.SetNodeVelocity(2, {5, 5, 5});
    // Four nodes have three sections and two inner joints, so each joint takes 90 / 2 = 45
    // degrees. The first section lies along the given axis and starts at the given point.
    four.InitializePosition({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 90.0f);
    ExpectNear(four.GetNodePosition(0), {1, 0, 0});
    ExpectNear(four.GetNodeVelocity(2), {0, 0, 0});
    ExpectNear(four.GetSectionAxis(0), {0, 1, 0});
    EXPECT_NEAR(Vector3::Angle(four.GetSectionAxis(0), four.GetSectionAxis(1)), 45.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Angle(four.GetSectionAxis(1), four.GetSectionAxis(2)), 45.0f, 1e-3f);
    // The two bends must add up. If the joints turned in opposite directions, both 45 degree
    // checks would still pass, but the end sections would be parallel.
    EXPECT_NEAR(Vector3::Angle(four.GetSectionAxis(0), four.GetSectionAxis(2)), 90.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(four.GetNodePosition(2), four.GetNodePosition(3)), 2.0f / 3.0f, 1e-5f);

    Sprine two(MakeParams(2));
    // Two nodes have no inner joint, so the 90 degrees have no effect and node 1 lies the full
    // length of 2 along the axis.
    two.InitializePosition({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 90.0f);
    ExpectNear(two.GetNodePosition(1), {0, 0, 2});
}

TEST(SprineTest, DriverStepsWhileTheAccumulatorIsStrictlyAboveTheStep) {
    Sprine s(MakeParams(2));
    std::vector<float> preSteps;
    auto record = [&](float step) { preSteps.push_back(step); };

    // A step runs while the accumulator is greater than the step, not when it equals it. The first
    // call reaches 0.5 and does nothing; the second reaches 1.0, steps once and leaves 0.5. These
    // values are exact in binary, so rounding cannot blur the comparison.
    float acc = 0.0f;
    s.UpdatePhysics(0.5f, 0.5f, acc, record);
    EXPECT_TRUE(preSteps.empty());
    EXPECT_FLOAT_EQ(acc, 0.5f);
    s.UpdatePhysics(0.5f, 0.5f, acc, record);
    EXPECT_EQ(preSteps, std::vector<float>{0.5f});
    EXPECT_FLOAT_EQ(acc, 0.5f);

    preSteps.clear();
    acc = 0.0f;
    // 1.25 is above 0.5, then 0.75 is too, then 0.25 is not: two steps, each announced to the
    // callback with its step size, and 0.25 carried over to the next call.
    s.UpdatePhysics(1.25f, 0.5f, acc, record);
    EXPECT_EQ(preSteps, (std::vector<float>{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(acc, 0.25f);

    acc = 0.0f;
    s.UpdatePhysics(1.25f, 0.5f, acc);  // no callback
    EXPECT_FLOAT_EQ(acc, 0.25f);
}

TEST(SprineTest, DriverRefusesAStepOfZero) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    Sprine s(MakeParams(2));
    float acc = 0.1f;
    s.UpdatePhysics(0.5f, 0.0f, acc);  // would never use the time up
    EXPECT_EQ(log.Count(kiln::LogType::Assert), 1);
    // The refused call does not even add the frame time: the accumulator stays at 0.1 instead of
    // 0.6.
    EXPECT_FLOAT_EQ(acc, 0.1f);
}

TEST(SprineTest, DampingSlowsWithoutReversing) {
    struct Case {
        const char* name;
        Vector3 vel;
        float coeff;
        Vector3 wantVel;
    };
    // Three equal nodes of mass 2; dt 0.5.
    const Case cases[] = {
        {"partial", {0, 4, 0}, 1.0f, {0, 3, 0}},
        {"exactly stops", {3, 0, 4}, 4.0f, {0, 0, 0}},
        {"more than stops", {3, 0, 4}, 40.0f, {0, 0, 0}},
        {"too slow to damp", {0, 5e-5f, 0}, 40.0f, {0, 5e-5f, 0}},
    };
    // The loss of speed is coeff * speed * dt / mass, held at the current speed. Speed 4 with
    // coeff 1 loses 1 * 4 * 0.5 / 2 = 1; speed 5 with coeff 4 loses exactly 5; coeff 40 would lose
    // 50 and would reverse the node without the limit. The last case is left alone despite its
    // large coefficient because it is nearly at rest.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprine s(MakeParams(3));
        s.SetNodeKinematic(0, true);
        s.SetNodeVelocity(0, c.vel);
        s.SetNodeVelocity(1, c.vel);
        s.AddDamping(c.coeff, 0.5f);
        ExpectNear(s.GetNodeVelocity(1), c.wantVel, 1e-6f);
        // Node 0 is kinematic and must keep its velocity to the last bit, hence the tolerance of
        // 0.
        ExpectNear(s.GetNodeVelocity(0), c.vel, 0.0f);
    }
}

TEST(SprineTest, KinematicNodeStaysWhereItsOwnerPutsIt) {
    Sprine s(MakeParams(3));
    s.InitializePosition({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0.0f);
    s.SetNodeKinematic(0, true);
    // The velocity is deliberately not zero. If the steps moved a kinematic node by it, the node
    // would drift 0.25 * 2 s = 0.5 and fail the exact comparison after the loop.
    s.SetNodeVelocity(0, {0, 0, 0.25f});
    const Vector3 anchor = s.GetNodePosition(0);
    for (int i = 0; i < 200; ++i) {
        s.AddAcceleration({0, -9.81f, 0}, 0.01f);
        s.AddDamping(0.5f, 0.01f);
        // The plane lies 10 below the anchor, out of reach of a chain of length 2, so the call
        // must leave the hanging nodes undisturbed.
        s.CollideWithPlane({0, -10.0f, 0}, {0, 1, 0});
        s.UpdatePhysics(0.01f);
    }
    ExpectNear(s.GetNodePosition(0), anchor, 0.0f);
    ExpectNear(s.GetNodeVelocity(0), {0, 0, 0.25f}, 0.0f);
    // The free nodes hang, held near their rest length, and stay finite.
    EXPECT_LT(s.GetNodePosition(2).y, -0.5f);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(Vector3::Distance(s.GetNodePosition(k), s.GetNodePosition(k + 1)), 1.0f, 0.1f);
    }
}

TEST(SprineTest, BendingSpringsStraightenTheChain) {
    Sprine bent(MakeParams(3));
    // Three nodes have a single joint, which takes the whole 60 degrees. After 20 steps, or 0.2 s,
    // at least 5 of them must be gone.
    bent.InitializePosition({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 60.0f);
    const float before = Vector3::Angle(bent.GetSectionAxis(0), bent.GetSectionAxis(1));
    for (int i = 0; i < 20; ++i) bent.UpdatePhysics(0.01f);
    EXPECT_LT(Vector3::Angle(bent.GetSectionAxis(0), bent.GetSectionAxis(1)), before - 5.0f);

    // A straight chain at rest length feels no force at all.
    Sprine straight(MakeParams(4));
    straight.InitializePosition({0, 1, 0}, {0, 0, 1}, {0, 1, 0}, 0.0f);
    straight.UpdatePhysics(0.01f);
    for (int i = 0; i < 4; ++i) ExpectNear(straight.GetNodeVelocity(i), {0, 0, 0});
}

TEST(SprineTest, DegenerateSectionsTakeNoTurn) {
    // Node 1 sits on node 0: section 0 has zero length.
    Sprine s(MakeParams(3));
    s.SetNodePosition(2, {1, 1, 0});
    Sprine::Section& zero = *s.GetSection(0);
    // A section of zero length has no axis, so no angle can be measured against it. Both
    // constraints must give up without leaving a torque or a NaN behind.
    s.ConstrainInterSectionAngle(zero, *s.GetSection(1), 0.01f);
    s.ConstrainSectionAngle(0, {1, 0, 0}, 50.0f, 0.0f, 0.01f);
    s.ConstrainSectionAngle(9, {1, 0, 0}, 50.0f, 0.0f, 0.01f);  // ignored
    // Constraints only store torque; ApplyTorques turns it into velocity. Without these two calls
    // the velocity check would pass even if something bad had been stored. EXPECT_NEAR also fails
    // on NaN.
    zero.ApplyTorques(0.01f);
    s.GetSection(1)->ApplyTorques(0.01f);
    for (int i = 0; i < 3; ++i) ExpectNear(s.GetNodeVelocity(i), {0, 0, 0});
}

TEST(SprineTest, FoldedSectionsAreTurnedApart) {
    // Exactly opposite sections are half a turn from straight.
    Sprine s(MakeParams(3));
    s.SetNodePosition(0, {0, 0, 0});
    s.SetNodePosition(1, {1, 0, 0});
    s.SetNodePosition(2, {0, 0, 0.0f});
    // Section 0 points along +x and section 1 back along -x. The cross product of opposite axes is
    // zero, so it supplies no turning axis and another one has to be chosen. The test asks only
    // that the nodes start to move, not in which direction.
    s.ConstrainInterSectionAngle(*s.GetSection(0), *s.GetSection(1), 0.01f);
    s.GetSection(0)->ApplyTorques(0.01f);
    EXPECT_GT(s.GetNodeVelocity(0).magnitude(), 0.0f);
}

TEST(SprineTest, SectionAngleTorqueActsInTheNextStepOnly) {
    Sprine s(MakeParams(2));
    s._pScale(2.0f);  // the spring is used as given, not scaled
    s.InitializePosition({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0.0f);
    s.ConstrainSectionAngle(0, {0, 1, 0}, 4.0f, 100.0f, 0.5f);
    // The torque is merely stored at this point, so nothing moves until the next step.
    ExpectNear(s.GetNodeVelocity(1), {0, 0, 0});
    s.UpdatePhysics(0.1f);
    // Torque 4 * pi/2 about +z for 0.1 s over inertia 4^2 * mu (mu = 1.5).
    const float omega = 4.0f * (MathHelper::TAU / 4.0f) * 0.1f / (16.0f * 1.5f);
    // Scale 2 makes the section 4 long, so its ends turn at radius 2. Two node masses of 3 give mu
    // = 3 * 3 / 6 = 1.5, an inertia of 24, omega of about 0.0262 and an end speed of about 0.052.
    // The ends move in opposite directions, which keeps the total momentum at zero. The 100 and
    // the 0.5 passed to the constraint do not enter this result.
    EXPECT_NEAR(s.GetNodeVelocity(1).y, omega * 2.0f, 1e-4f);
    EXPECT_NEAR(s.GetNodeVelocity(0).y, -omega * 2.0f, 1e-4f);

    // The accumulator was emptied by that step.
    s.InitializePosition({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0.0f);
    // InitializePosition has cleared the velocities, so any motion after this step could come only
    // from torque left in the accumulator.
    s.UpdatePhysics(0.1f);
    ExpectNear(s.GetNodeVelocity(1), {0, 0, 0});
}

TEST(SprineTest, DirectionConstraintTurnsItsSectionFromThePreStep) {
    Sprine s(MakeParams(2));
    s.InitializePosition({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0.0f);
    SprineDirectionConstraint wantUp(s, 0);
    wantUp.SetDirection({0, 1, 0});
    wantUp.SetSpring(4.0f, 1.0f);
    // The chain has one section, index 0. A constraint on section 3 has nothing to turn, and its
    // ApplyForces must pass quietly.
    SprineDirectionConstraint nowhere(s, 3);
    nowhere.SetSpring(4.0f, 1.0f);
    float acc = 0.0f;
    // 0.15 s with a step of 0.1 gives exactly one step. The callback runs before it, so the torque
    // stored there already acts in that same step.
    s.UpdatePhysics(0.15f, 0.1f, acc, [&](float step) {
        wantUp.ApplyForces(step);
        nowhere.ApplyForces(step);
    });
    EXPECT_GT(s.GetNodeVelocity(1).y, 0.0f);
    EXPECT_LT(s.GetNodeVelocity(0).y, 0.0f);
}

TEST(SprineTest, PlaneCollisionSkipsKinematicNodes) {
    Sprine s(MakeParams(2));
    s.SetNodePosition(0, {0, 0, 0});
    s.SetNodePosition(1, {2, 0, 0});
    s.SetNodeKinematic(0, true);
    // Both centres lie on the plane, so both nodes reach 0.5 below it. Only the free one is lifted
    // by its radius.
    s.CollideWithPlane({0, 0, 0}, {0, 1, 0});
    ExpectNear(s.GetNodePosition(0), {0, 0, 0});
    ExpectNear(s.GetNodePosition(1), {2, 0.5f, 0});
}

TEST(SprineTest, ChainsCollideOnlyWhereTheirBoxesMeet) {
    Sprine a(MakeParams(2));
    Sprine b(MakeParams(2));
    a.InitializePosition({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0.0f);
    b.InitializePosition({0, 3, 0}, {1, 0, 0}, {0, 0, 1}, 0.0f);
    // The collision test compares bounding boxes, so they are refreshed after the nodes are placed
    // and before it runs. Here the box of a ends at y = 0.5 and the box of b begins at 2.5.
    a.RefreshBounds();
    b.RefreshBounds();
    // Starting from a nonzero value shows that the call resets the total even when nothing
    // touches.
    Vector3 total(1, 1, 1);
    EXPECT_FALSE(a.CollideWithSprine(b, total));
    ExpectNear(total, {0, 0, 0});
    ExpectNear(b.GetNodePosition(0), {0, 3, 0});

    // Node 1 of b falls onto node 1 of a: 0.5 overlap, closing at 2 m/s.
    b.InitializePosition({2, 0.5f, 0}, {1, 0, 0}, {0, 0, 1}, 0.0f);
    // The velocity must be set after InitializePosition, which would clear it.
    b.SetNodeVelocity(0, {0, -2, 0});
    b.RefreshBounds();
    // The centres are 0.5 apart and the radii add up to 1. Equal masses share the overlap of 0.5,
    // so each node moves 0.25 away from the other.
    EXPECT_TRUE(a.CollideWithSprine(b, total));
    ExpectNear(a.GetNodePosition(1), {2, -0.25f, 0});
    ExpectNear(b.GetNodePosition(0), {2, 0.75f, 0});
    // Bounce 0 and equal masses of 3: a's node takes -3 up.
    ExpectNear(total, {0, -3, 0});
    // Without bounce both nodes end at the common velocity 3 * -2 / (3 + 3) = -1.
    ExpectNear(a.GetNodeVelocity(1), {0, -1, 0});
}

}  // namespace
