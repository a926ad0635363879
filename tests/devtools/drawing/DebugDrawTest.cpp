/*
 * Draws debug shapes through DebugDraw, steps a test world by one frame and checks what that frame
 * recorded. Plain line shapes arrive in DebugLines and are read back as segments; gizmo and
 * immediate shapes arrive in DebugShapes as batches and are counted by source and primitive size.
 * Gizmo drawing has to happen inside the gizmo hook, so a probe component carries it there, while
 * the other shapes are drawn between frames. Several tests index into the segments, so the order
 * in which a shape emits its lines is part of what they check.
 */
#include "devtools/drawing/DebugDraw.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Quaternion.h"
#include "engine/render/detail/DebugShapes.h"
#include "engine/runtime/detail/DebugLines.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using kiln::Color;
using kiln::LogType;
using kiln::Vector3;
using kiln::detail::DebugShapeSource;

// Runs the given function in the gizmo pass.
class GizmoProbe final : public kiln::Behaviour {
    KILN_COMPONENT(GizmoProbe, kiln::Behaviour);

public:
    // Set it before the step. While it is empty the hook does nothing, because calling an empty
    // std::function would throw.
    std::function<void()> onGizmos;

protected:
    void OnDrawGizmos() override {
        if (onGizmos) onGizmos();
    }
};

struct Segment {
    Vector3 a;
    Vector3 b;
};

// What one frame drew from `draw`, called between frames.
std::vector<Segment> DebugLinesOf(kiln::test::World& world, const std::function<void()>& draw) {
    draw();
    world.Step();
    // The lines are copied out so that a result stays usable after a later call has stepped the
    // world again; the plane test compares two grids that way.
    std::vector<Segment> out;
    for (const kiln::detail::DebugLine& line : kiln::detail::DebugLines::FrameLines()) out.push_back({line.start, line.end});
    return out;
}

// A batch can hold many primitives, so its vertex count is divided by 2 for lines or 3 for
// triangles: 6 line vertices count as 3. Batches of another source or size are passed over, which
// lets a test ask for the faces and the edges of one frame separately.
int PrimitivesFrom(DebugShapeSource source, int verticesPerPrimitive) {
    int count = 0;
    for (const kiln::detail::DebugBatch& batch : kiln::detail::DebugShapes::FrameBatches())
        if (batch.source == source && batch.verticesPerPrimitive == verticesPerPrimitive)
            count += static_cast<int>(batch.vertices.size()) / verticesPerPrimitive;
    return count;
}

// A mismatch is reported at these lines and does not stop the test, so loops that call this add a
// SCOPED_TRACE to tell which round failed.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// It sits at namespace scope so that the lambdas with an empty capture list can use it.
const Color kWhite = Color::white();

// GoogleTest builds a new fixture for each test, so log counts start at zero there, but they add
// up over all the steps within one test.
class DebugDrawTest : public ::testing::Test {
protected:
    kiln::test::World world;
    kiln::test::LogCapture log;
};

TEST_F(DebugDrawTest, AnOverrideGovernsTheNextShapeWithItsNestedCallsAndIsThenGone) {
    GizmoProbe& probe = *world.CreateObject("Probe").AddComponent<GizmoProbe>();
    probe.onGizmos = [] {
        DebugDraw::DrawLineFunc(DebugDraw::EDrawLineFunc::Gizmos);
        DebugDraw::DrawLineFunc(DebugDraw::EDrawLineFunc::Debug);   // warns, keeps Gizmos
        DebugDraw::DrawTransform(Vector3(), kiln::Quaternion::identity(), Vector3(1.0f, 1.0f, 1.0f));
        // DrawTransform makes three line calls under one override. It must be cleared when the
        // outer call ends and not after its first line, or fewer than the three gizmo lines
        // expected below would be counted.
        EXPECT_EQ(DebugDraw::_pOverrideDrawLineFunc(), DebugDraw::EDrawLineFunc::Null);
        DebugDraw::DrawLine(Vector3(), Vector3(0.0f, 5.0f, 0.0f), kWhite);   // the default again
    };
    // One step runs the hook once. A second step would raise the warning again and break the exact
    // count.
    world.Step();
    EXPECT_EQ(log.Count(LogType::Warning, "Override draw-line function already set"), 1);
    EXPECT_EQ(PrimitivesFrom(DebugShapeSource::Gizmo, 2), 3);
    ASSERT_EQ(kiln::detail::DebugLines::FrameLines().size(), 1u);
    ExpectNear(kiln::detail::DebugLines::FrameLines()[0].end, Vector3(0.0f, 5.0f, 0.0f));
}

TEST_F(DebugDrawTest, DrawTransformDrawsTheRotatedAxesScaled) {
    const kiln::Quaternion turn = kiln::Quaternion::Euler(0.0f, 90.0f, 0.0f);
    const std::vector<Segment> lines =
        DebugLinesOf(world, [&] { DebugDraw::DrawTransform(Vector3(1.0f, 0.0f, 0.0f), turn, Vector3(2.0f, 3.0f, 4.0f)); });
    ASSERT_EQ(lines.size(), 3u);
    // The expected axes are built from the turned right vector, and right cross up gives forward
    // just as it does unturned: (1,0,0) x (0,1,0) = (0,0,1). The check thus does not depend on
    // which way a positive angle turns.
    const Vector3 right = turn * Vector3::right();
    const Vector3 forward = Vector3::Cross(right, Vector3::up());
    ExpectNear(lines[0].b, Vector3(1.0f, 0.0f, 0.0f) + right * 2.0f);
    // A turn about y leaves the up axis alone, so this tip is simply (1,0,0) + (0,3,0).
    ExpectNear(lines[1].b, Vector3(1.0f, 3.0f, 0.0f));
    ExpectNear(lines[2].b, Vector3(1.0f, 0.0f, 0.0f) + forward * 4.0f);
    // The first axis has full red and the third full blue. FrameLines still holds the frame that
    // DebugLinesOf stepped.
    EXPECT_EQ(kiln::detail::DebugLines::FrameLines()[0].color.r, 1.0f);
    EXPECT_EQ(kiln::detail::DebugLines::FrameLines()[2].color.b, 1.0f);
}

TEST_F(DebugDrawTest, APlaneGridAlwaysHasALineThroughItsPoint) {
    const std::vector<Segment> lines =
        DebugLinesOf(world, [] { DebugDraw::DrawPlane(Vector3(0.0f, 2.0f, 0.0f), Vector3::up(), 3.0f, kWhite); });
    ASSERT_EQ(lines.size(), 8u);
    // A size of 3 gives four lines in each direction, one unit apart. They run from -1 to 2 and
    // not from -1.5 to 1.5, so the grid is off centre but one line passes through the given point.
    const float at[] = {-1.0f, 0.0f, 1.0f, 2.0f};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectNear(lines[static_cast<std::size_t>(i)].a, Vector3(at[i], 2.0f, -1.0f));
        ExpectNear(lines[static_cast<std::size_t>(i)].b, Vector3(at[i], 2.0f, 2.0f));
        // The first four segments keep x fixed and run along z; the last four keep z fixed and run
        // along x.
        ExpectNear(lines[static_cast<std::size_t>(i + 4)].a, Vector3(-1.0f, 2.0f, at[i]));
        ExpectNear(lines[static_cast<std::size_t>(i + 4)].b, Vector3(2.0f, 2.0f, at[i]));
    }
    // The 4-vector form names the same plane y = 2 and finds the foot of the point on it.
    const std::vector<Segment> fromPlane4 = DebugLinesOf(world, [] {
        DebugDraw::DrawPlane4(Vector3(0.0f, 7.0f, 0.0f), kiln::Vector4(0.0f, 1.0f, 0.0f, -2.0f), 3.0f, kWhite);
    });
    ASSERT_EQ(fromPlane4.size(), 8u);
    // The plane equation gives 7 - 2 = 5 as the point's distance, so its foot is (0,2,0), the same
    // centre as above, and the first corner is again (-1,2,-1).
    ExpectNear(fromPlane4[0].a, lines[0].a);
}

TEST_F(DebugDrawTest, RefusedPlanesAndStepsDrawNothing) {
    struct Case {
        const char* name;
        std::function<void()> draw;
        int asserts;
    };
    // Planes that cannot be laid out are refused silently, while a step size that is zero or
    // negative also raises one assert.
    const Case cases[] = {
        {"zero normal", [] { DebugDraw::DrawPlane(Vector3(), Vector3(), 3.0f, kWhite); }, 0},
        {"hint along the normal", [] { DebugDraw::DrawPlane(Vector3(), Vector3::forward(), 3.0f, kWhite); }, 0},
        {"negative size", [] { DebugDraw::DrawPlane(Vector3(), Vector3::up(), -1.0f, kWhite); }, 0},
        {"zero resolution", [] { DebugDraw::DrawPlane(Vector3(), Vector3::up(), 3.0f, kWhite, std::nullopt, 0.0f); }, 1},
        {"zero arc length", [] { DebugDraw::DrawCircle(Vector3(), 1.0f, 0.0f, kWhite); }, 1},
        {"negative arc length", [] { DebugDraw::DrawCylinder(Vector3(), 1.0f, 1.0f, -1.0f, kWhite); }, 1},
    };
    // The capture lives for the whole test, so the expected count is a running total: 0, 0, 0, 1,
    // 2, 3.
    int asserts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(DebugLinesOf(world, c.draw).empty());
        asserts += c.asserts;
        EXPECT_EQ(log.Count(LogType::Assert), asserts);
    }
}

TEST_F(DebugDrawTest, RoundShapesDrawAtLeastFourSegments) {
    struct Case {
        const char* name;
        std::function<void()> draw;
        std::size_t lines;
    };
    // An arc length of 100 is longer than the whole circle of about 6.28, so the minimum of four
    // segments applies. A cylinder takes three lines per segment, hence 12. With an arc length of
    // 0.1, 6.28 / 0.1 is about 62.8, which gives 63.
    const Case cases[] = {
        {"cylinder, huge arc", [] { DebugDraw::DrawCylinder(Vector3(), 1.0f, 2.0f, 100.0f, kWhite); }, 12},
        {"circle, huge arc", [] { DebugDraw::DrawCircle(Vector3(), 1.0f, 100.0f, kWhite); }, 4},
        {"circle XZ, huge arc", [] { DebugDraw::DrawCircleXZ(Vector3(), 1.0f, 100.0f, kWhite); }, 4},
        {"circle, fine arc", [] { DebugDraw::DrawCircle(Vector3(), 1.0f, 0.1f, kWhite); }, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DebugLinesOf(world, c.draw).size(), c.lines);
    }
    // The XZ circle starts on +z and stays at the centre's height; the plain one starts on +x.
    const std::vector<Segment> xz = DebugLinesOf(world, [] { DebugDraw::DrawCircleXZ(Vector3(0.0f, 3.0f, 0.0f), 2.0f, 100.0f, kWhite); });
    // Four segments make each one a quarter turn, so the first must end exactly on the next axis.
    ExpectNear(xz[0].a, Vector3(0.0f, 3.0f, 2.0f));
    ExpectNear(xz[0].b, Vector3(2.0f, 3.0f, 0.0f));
    const std::vector<Segment> xy = DebugLinesOf(world, [] { DebugDraw::DrawCircle(Vector3(0.0f, 0.0f, 5.0f), 2.0f, 100.0f, kWhite); });
    ExpectNear(xy[0].a, Vector3(2.0f, 0.0f, 5.0f));
    ExpectNear(xy[0].b, Vector3(0.0f, 2.0f, 5.0f));
}

TEST_F(DebugDrawTest, ABoxWithATransformTakesItsCentreAsLocalAndScalesItsExtents) {
    kiln::Transform& tm = world.CreateObject("Frame").transform();
    tm.SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    tm.SetLocalScale(Vector3(2.0f, 2.0f, 2.0f));
    // The local centre (1,0,0) is scaled to 2 and moved by 10, so it lies at x = 12. The half
    // extents of 1 grow to 2, giving x from 10 to 14 and y and z from -2 to 2.
    const std::vector<Segment> local =
        DebugLinesOf(world, [&] { DebugDraw::DrawBox(Vector3(1.0f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f), kWhite, &tm); });
    ASSERT_EQ(local.size(), 12u);
    ExpectNear(local[0].a, Vector3(10.0f, -2.0f, -2.0f));   // corner 0
    ExpectNear(local[3].b, Vector3(14.0f, 2.0f, 2.0f));     // corner 7
    // The trailing underscore matters: a local called `world` would hide the fixture's member
    // inside its own initialiser, which passes that member on.
    const std::vector<Segment> world_ =
        DebugLinesOf(world, [] { DebugDraw::DrawBox(Vector3(1.0f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f), kWhite); });
    ExpectNear(world_[0].a, Vector3(0.0f, -1.0f, -1.0f));
    ExpectNear(world_[3].b, Vector3(2.0f, 1.0f, 1.0f));
}

TEST_F(DebugDrawTest, AStarHasTwentyFourSpikesToSixTips) {
    const std::vector<Segment> lines = DebugLinesOf(world, [] { DebugDraw::DrawStar(Vector3(), 0.5f, 2.0f, kWhite); });
    // Each of the six tips joins the four corners of the cube face below it: 6 x 4 = 24. The cube
    // reaches 0.5 from the centre and the tips reach 2.
    ASSERT_EQ(lines.size(), 24u);
    ExpectNear(lines[0].a, Vector3(-0.5f, -0.5f, -0.5f));
    ExpectNear(lines[0].b, Vector3(-2.0f, 0.0f, 0.0f));
    ExpectNear(lines[23].b, Vector3(0.0f, 0.0f, 2.0f));
}

TEST_F(DebugDrawTest, FilledShapesSkipAPassWhoseColourIsTransparent) {
    // The colour is white with alpha 0, so it is the alpha alone that makes a pass be skipped.
    const Color clear(1.0f, 1.0f, 1.0f, 0.0f);
    struct Case {
        const char* name;
        std::function<void()> draw;
        int triangles;
        int lines;
    };
    const Vector3 a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
    const Case cases[] = {
        {"triangle", [&] { DebugDraw::DrawTriImmediate(a, b, c, kWhite, kWhite); }, 1, 3},
        {"triangle, no edges", [&] { DebugDraw::DrawTriImmediate(a, b, c, kWhite, clear); }, 1, 0},
        {"quad, no face", [&] { DebugDraw::DrawQuadImmediate(a, b, c, d, clear, kWhite); }, 0, 4},
        {"quad", [&] { DebugDraw::DrawQuadImmediate(a, b, c, d, kWhite, kWhite); }, 2, 4},
    };
    // Each case steps once and reads the batches of that frame, so the counts do not add up over
    // the cases.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.draw();
        world.Step();
        EXPECT_EQ(PrimitivesFrom(DebugShapeSource::Immediate, 3), k.triangles);
        EXPECT_EQ(PrimitivesFrom(DebugShapeSource::Immediate, 2), k.lines);
    }
}

TEST_F(DebugDrawTest, ASectorOfZeroSweepDrawsOnlyItsTwoRadialEdges) {
    // The radii are 1 and 2, and the start and end angles are both 0.5 radians.
    DebugDraw::DrawCircleSectorImmediate(Vector3(), kiln::Quaternion::identity(), 1.0f, 2.0f, 0.5f, 0.5f, 0.1f, kWhite, kWhite);
    world.Step();
    EXPECT_EQ(PrimitivesFrom(DebugShapeSource::Immediate, 3), 0);
    ASSERT_EQ(PrimitivesFrom(DebugShapeSource::Immediate, 2), 2);
    // The vertices come in pairs, the inner end before the outer one. With no sweep the two radial
    // edges coincide, so the second pair repeats the first.
    const std::vector<Vector3>& v = kiln::detail::DebugShapes::FrameBatches().back().vertices;
    ExpectNear(v[0], Vector3(std::cos(0.5f), std::sin(0.5f), 0.0f));
    ExpectNear(v[1], Vector3(2.0f * std::cos(0.5f), 2.0f * std::sin(0.5f), 0.0f));
    ExpectNear(v[2], v[0]);
    ExpectNear(v[3], v[1]);
}

TEST_F(DebugDrawTest, ASectorFillsItsRingAndKeepsToSixtyFourVertices) {
    int warnings = 0;
    struct Case {
        const char* name;
        float inner, outer, sweep, edge;
        int triangles;   // -1: only bounded
        bool warns;
    };
    // At an edge length of 0.1 the second case asks for 6 / 0.1 = 60 inner and 12 / 0.1 = 120
    // outer edges and must be thinned out. The last two ask for about 6000 on one ring; with the
    // radii swapped, only the one with the large inner ring gives up.
    const Case cases[] = {
        {"one edge per ring", 1.0f, 1.0f, 1.0f, 1.0f, 1, false},
        {"needs scaling down", 1.0f, 2.0f, 6.0f, 0.1f, -1, false},
        {"many inner for one outer", 0.0f, 100.0f, 6.0f, 0.1f, -1, false},
        {"cannot fit", 100.0f, 0.0f, 6.0f, 0.1f, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DebugDraw::DrawCircleSectorImmediate(Vector3(), kiln::Quaternion::identity(), c.inner, c.outer, 0.0f, c.sweep, c.edge,
                                             kWhite, kWhite);
        world.Step();
        const int triangles = PrimitivesFrom(DebugShapeSource::Immediate, 3);
        // Ring and radial edges together come to inner + outer, which is the number of vertices,
        // so the line count can be held against the buffer size.
        const int lines = PrimitivesFrom(DebugShapeSource::Immediate, 2);
        if (c.triangles >= 0) {
            EXPECT_EQ(triangles, c.triangles);
        }
        // The outline has (inner + outer - 2) ring edges and 2 radial ones.
        EXPECT_LE(lines, DebugDraw::_vertexBufferSize);
        // This too is a running total, which also proves that the first three cases stay silent.
        warnings += c.warns ? 1 : 0;
        EXPECT_EQ(log.Count(LogType::Warning, "[DebugDraw.DrawCircleSectorImmediate] Vertex buffer still too small after attempted fix"),
                  warnings);
        // When the points still do not fit, the sector is dropped whole and not drawn in part.
        if (c.warns) {
            EXPECT_EQ(lines, 0);
        }
    }
}

}  // namespace
