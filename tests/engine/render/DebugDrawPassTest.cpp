/*
 * Checks which primitives the debug drawing pass records for lines, gizmos and immediate-mode
 * shapes, without reading pixels. A test issues draw calls from a component hook or between
 * frames, steps the world so that the cameras render, then inspects the record of the last frame,
 * filtered by the kind of call that produced each entry. The record holds final vertices, colours,
 * the depth flag and the matrix to clip space, so transforms and tints can be compared as numbers.
 * Timing matters throughout: a call made after a frame has rendered shows up in the next one.
 */
#include "engine/render/detail/DebugDrawPass.h"

#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Gizmos.h"
#include "engine/render/Material.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Vector4.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kiln::test {
namespace {

using detail::DebugDrawnPrimitive;
using detail::DebugDrawPass;
using detail::DebugShapeSource;

// Runs the given function in the chosen hooks.
class DrawProbe final : public Behaviour {
    KILN_COMPONENT(test::DrawProbe, Behaviour);

public:
    // A hook left empty does nothing, and tests may assign one between frames to choose when
    // drawing starts.
    std::function<void()> onFixedUpdate, onUpdate, onGui, onGizmos;

protected:
    void FixedUpdate() override { Run(onFixedUpdate); }
    void Update() override { Run(onUpdate); }
    void OnGUI() override { Run(onGui); }
    void OnDrawGizmos() override { Run(onGizmos); }

private:
    static void Run(const std::function<void()>& fn) {
        // Calling an empty std::function throws, and most tests fill just one or two of the hooks.
        if (fn) fn();
    }
};

DrawProbe& MakeProbe(World& world, const char* name = "Probe") {
    return *world.CreateObject(name).AddComponent<DrawProbe>();
}

// A shape is recorded once for each camera that renders it, so tests that count primitives keep to
// a single camera.
Camera& MakeCamera(World& world, const char* name = "Eye") { return *world.CreateObject(name).AddComponent<Camera>(); }

// Returns copies in the order they were recorded, so a result stays usable after a later step
// replaces the frame's record.
std::vector<DebugDrawnPrimitive> DrawnFrom(DebugShapeSource source) {
    std::vector<DebugDrawnPrimitive> out;
    for (const DebugDrawnPrimitive& p : DebugDrawPass::LastFrameDrawn())
        if (p.source == source) out.push_back(p);
    return out;
}

// Compares with a tolerance because the vertices have been through float matrix products.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

void ExpectColor(Color a, Color b) {
    EXPECT_NEAR(a.r, b.r, 1e-5f);
    EXPECT_NEAR(a.g, b.g, 1e-5f);
    EXPECT_NEAR(a.b, b.b, 1e-5f);
    EXPECT_NEAR(a.a, b.a, 1e-5f);
}

// A one-shot call: the line is drawn by the render phase that follows the
// call, and by no other.
TEST(DebugDrawLineTest, AOneFrameLineIsDrawnByExactlyOneRenderPhase) {
    enum class From { FixedUpdate, Update, OnGui, BetweenFrames };
    struct Case {
        const char* name;
        From from;
        int frameDrawn;   // 1 = the frame of the call
    };
    const Case cases[] = {
        {"FixedUpdate", From::FixedUpdate, 1},
        {"Update", From::Update, 1},
        {"OnGUI, after rendering", From::OnGui, 2},
        {"test code before the frame", From::BetweenFrames, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        MakeCamera(world);
        DrawProbe& probe = MakeProbe(world);
        bool done = false;
        // The hooks run again in later frames, so the flag limits the test to one call; otherwise
        // a new line each frame would look like one that failed to expire.
        auto once = [&] {
            if (done) return;
            done = true;
            Debug::DrawLine({0, 0, 5}, {1, 0, 5}, Color::red());
        };
        // The hook is assigned after this step, so the call cannot happen before frame 1 of the
        // loop.
        world.Step();   // Start runs
        if (c.from == From::FixedUpdate) probe.onFixedUpdate = once;
        if (c.from == From::Update) probe.onUpdate = once;
        if (c.from == From::OnGui) probe.onGui = once;
        if (c.from == From::BetweenFrames) once();
        // Three frames show both a late start and a line that lingers: the OnGUI case must count
        // 0, 1, 0 and the others 1, 0, 0.
        for (int frame = 1; frame <= 3; ++frame) {
            world.Step();
            const std::vector<DebugDrawnPrimitive> lines = DrawnFrom(DebugShapeSource::Line);
            ASSERT_EQ(lines.size(), frame == c.frameDrawn ? 1u : 0u) << "frame " << frame;
            if (lines.empty()) continue;
            ExpectNear(lines[0].vertices[0], {0, 0, 5});
            ExpectNear(lines[0].vertices[1], {1, 0, 5});
            ExpectColor(lines[0].colors[1], Color::red());
        }
    }
}

TEST(DebugDrawLineTest, ALineWithADurationStaysThatLongOnTheDrivenClock) {
    struct Case {
        float duration;
        float frameSeconds;
        int framesDrawn;
    };
    const Case cases[] = {
        {0.0f, 0.1f, 1},
        {0.05f, 0.1f, 1},    // shorter than a frame: still drawn once
        {0.35f, 0.1f, 4},    // at t0, t0 + 0.1, + 0.2, + 0.3
        {1.0f, 0.25f, 4},    // gone exactly when its time is over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration << ", frames of " << c.frameSeconds);
        World world;
        MakeCamera(world);
        DrawProbe& probe = MakeProbe(world);
        world.Step();
        bool done = false;
        probe.onUpdate = [&] {
            // A ray takes a direction, not an end point: (0, 0, 5) + (0, 2, 0) ends at (0, 2, 5).
            // The last argument turns the depth test off, and the record has to keep that for as
            // long as the line lives.
            if (!done) Debug::DrawRay({0, 0, 5}, {0, 2, 0}, Color::green(), c.duration, false);
            done = true;
        };
        int framesDrawn = 0;
        for (int frame = 0; frame < 10; ++frame) {
            // Each step advances the clock by the case's own frame time, so the lifetimes do not
            // depend on how fast the test runs.
            world.Step(1, c.frameSeconds);
            const std::vector<DebugDrawnPrimitive> lines = DrawnFrom(DebugShapeSource::Line);
            ASSERT_LE(lines.size(), 1u);
            if (lines.empty()) continue;
            ++framesDrawn;
            ExpectNear(lines[0].vertices[1], {0, 2, 5});
            EXPECT_FALSE(lines[0].depthTest);
        }
        // Ten frames are well beyond the longest case, so a line that failed to expire would count
        // 10 rather than 4.
        EXPECT_EQ(framesDrawn, c.framesDrawn);
    }
}

TEST(DebugDrawLineTest, EveryCameraRecordsTheLineWithItsOwnMatrices) {
    World world;
    Camera& wide = MakeCamera(world, "Wide");
    Camera& narrow = MakeCamera(world, "Narrow");
    // A different field of view gives the cameras different projections, so a matrix taken from
    // the wrong camera would not match below.
    narrow.SetFieldOfView(20.0f);
    world.Step();
    Debug::DrawLine({0, 0, 5}, {1, 1, 5});
    world.Step();
    const std::vector<DebugDrawnPrimitive> lines = DrawnFrom(DebugShapeSource::Line);
    ASSERT_EQ(lines.size(), 2u);
    for (const DebugDrawnPrimitive& line : lines) {
        const Camera& camera = *line.camera.Get();
        EXPECT_EQ(line.toClip, camera.projectionMatrix() * camera.worldToCameraMatrix());
        ExpectColor(line.colors[0], Color::white());
    }
    // With two booleans, != is true when exactly one holds, so one entry belongs to each camera,
    // in either order.
    EXPECT_TRUE(lines[0].camera.IsSame(&wide) != lines[1].camera.IsSame(&wide));
}

TEST(DebugDrawGizmoTest, OnlyActiveEnabledBehavioursDrawGizmosEachFrame) {
    World world;
    MakeCamera(world);
    DrawProbe& shown = MakeProbe(world, "Shown");
    DrawProbe& hidden = MakeProbe(world, "Hidden");
    DrawProbe& disabled = MakeProbe(world, "Disabled");
    // Builds a hook whose line stands at x, which tells the probes apart in the record. The inner
    // lambda copies x because it outlives this call.
    auto lineAt = [](float x) {
        return [x] {
            Gizmos::SetColor(Color::red());
            Gizmos::DrawLine({x, 0, 5}, {x, 1, 5});
        };
    };
    shown.onGizmos = lineAt(1.0f);
    hidden.onGizmos = lineAt(2.0f);
    disabled.onGizmos = lineAt(3.0f);
    // Two separate switches are covered: the whole object is made inactive here, and just the
    // component is disabled on the next line.
    hidden.gameObject().SetActive(false);
    disabled.SetEnabled(false);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        world.Step();
        const std::vector<DebugDrawnPrimitive> gizmos = DrawnFrom(DebugShapeSource::Gizmo);
        // One entry in each of the three frames means gizmos are drawn afresh and do not pile up
        // as 1, 2, 3.
        ASSERT_EQ(gizmos.size(), 1u);
        ExpectNear(gizmos[0].vertices[0], {1, 0, 5});
        ExpectColor(gizmos[0].colors[0], Color::red());
    }
}

TEST(DebugDrawGizmoTest, MatrixAndColourApplyAndStartOverEachPass) {
    World world;
    MakeCamera(world);
    DrawProbe& probe = MakeProbe(world);
    int pass = 0;
    probe.onGizmos = [&] {
        // Colour and matrix are set in the first pass alone, so the second shows what state a pass
        // begins with.
        if (++pass == 1) {
            Gizmos::SetColor(Color::blue());
            Gizmos::SetMatrix(Matrix4x4::Translate({10, 0, 0}));
        }
        Gizmos::DrawWireCube({0, 0, 0}, {2, 4, 6});
        Gizmos::DrawSphere({0, 0, 5}, 0.5f);
    };
    world.Step();
    std::vector<DebugDrawnPrimitive> drawn = DrawnFrom(DebugShapeSource::Gizmo);
    int edges = 0, triangles = 0;
    for (const DebugDrawnPrimitive& p : drawn) {
        ExpectColor(p.colors[0], Color::blue());
        for (int k = 0; k < p.vertexCount; ++k) {
            const Vector3 v = p.vertices[static_cast<std::size_t>(k)];
            // The vertex count separates the cube's edges from the sphere's triangles. Half of the
            // size (2, 4, 6) is (1, 2, 3), and the translation moves the centre to x = 10, so
            // every edge must end at x 9 or 11, y -2 or 2 and z -3 or 3.
            if (p.vertexCount == 2) {
                EXPECT_NEAR(std::abs(v.x - 10.0f), 1.0f, 1e-4f);
                EXPECT_NEAR(std::abs(v.y), 2.0f, 1e-4f);
                EXPECT_NEAR(std::abs(v.z), 3.0f, 1e-4f);
            } else {
                // The sphere moves from (0, 0, 5) to (10, 0, 5), and each vertex must lie on its
                // surface, at radius 0.5.
                EXPECT_NEAR((v - Vector3(10, 0, 5)).magnitude(), 0.5f, 1e-4f);
            }
        }
        (p.vertexCount == 2 ? edges : triangles) += 1;
    }
    EXPECT_EQ(edges, 12);
    // A loose lower bound, so the sphere's subdivision can change without breaking the test.
    EXPECT_GT(triangles, 100);
    // The next pass starts with white and the identity.
    world.Step();
    drawn = DrawnFrom(DebugShapeSource::Gizmo);
    ASSERT_FALSE(drawn.empty());
    ExpectColor(drawn[0].colors[0], Color::white());
    // The cube is drawn first, so this is one of its corners. It sits at x -1 or 1; a translation
    // left over from the first pass would give 9 or 11.
    EXPECT_NEAR(std::abs(drawn[0].vertices[0].x), 1.0f, 1e-4f);
}

TEST(DebugDrawGizmoTest, GizmoCallsOutsideTheGizmoPassAreIgnored) {
    World world;
    MakeCamera(world);
    DrawProbe& probe = MakeProbe(world);
    auto draw = [] {
        Gizmos::SetColor(Color::red());
        Gizmos::DrawLine({0, 0, 5}, {1, 0, 5});
        Gizmos::DrawCube({0, 0, 5}, Vector3::one());
    };
    probe.onUpdate = draw;
    probe.onGui = draw;
    // With the two hooks above, this covers calls before, during and after a frame.
    draw();
    // Several frames are needed because OnGUI follows rendering: a shape wrongly accepted there
    // would appear one frame later.
    world.Step(3);
    EXPECT_TRUE(DrawnFrom(DebugShapeSource::Gizmo).empty());
    EXPECT_TRUE(DebugDrawPass::LastFrameDrawn().empty());
    // Setting the colour outside the pass is ignored too, not just the drawing.
    ExpectColor(Gizmos::color(), Color::white());
}

TEST(DebugDrawImmediateTest, ShapesBecomeLinesAndTrianglesWithTheirColours) {
    World world;
    MakeCamera(world);
    world.Step();
    Material* material = Material::Create("DebugColour");
    material->SetColor(Color(1.0f, 0.5f, 0.5f, 0.5f));

    ASSERT_TRUE(GL::SetPass(*material, 0));
    GL::PushMatrix();
    GL::MultMatrix(Matrix4x4::Translate({0, 0, 5}));
    GL::Begin(GL::QUADS);
    // The current colour applies to each vertex that follows until it changes, so corners 0 to 2
    // are green and corner 3 is white.
    GL::Color(Color::green());
    GL::Vertex3(0, 0, 0);
    GL::Vertex3(1, 0, 0);
    GL::Vertex3(1, 1, 0);
    GL::Color(Color::white());
    GL::Vertex3(0, 1, 0);
    GL::Vertex3(9, 9, 9);   // an incomplete quad is dropped
    GL::End();
    GL::PopMatrix();
    GL::Begin(GL::LINES);
    GL::Vertex(Vector3(0, 0, 1));
    GL::Vertex(Vector3(0, 0, 2));
    GL::End();
    world.Step();

    const std::vector<DebugDrawnPrimitive> drawn = DrawnFrom(DebugShapeSource::Immediate);
    // Two triangles from the complete quad and one line. The fifth vertex adds nothing.
    ASSERT_EQ(drawn.size(), 3u);
    const Vector3 corners[4] = {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
    // Channel by channel, (0, 1, 0, 1) x (1, 0.5, 0.5, 0.5) = (0, 0.5, 0, 0.5). White leaves the
    // material's colour as it is, hence the tint below.
    const Color green = Color(0.0f, 0.5f, 0.0f, 0.5f);   // vertex colour x the material's
    const Color tint = material->color();
    // The quad is cut along the diagonal from corner 0 to corner 2, in this vertex order. Corner 3
    // is used by the second triangle alone.
    const int order[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        ASSERT_EQ(drawn[static_cast<std::size_t>(t)].vertexCount, 3);
        for (int k = 0; k < 3; ++k) {
            const int corner = order[t][k];
            ExpectNear(drawn[static_cast<std::size_t>(t)].vertices[static_cast<std::size_t>(k)], corners[corner]);
            ExpectColor(drawn[static_cast<std::size_t>(t)].colors[static_cast<std::size_t>(k)], corner == 3 ? tint : green);
        }
        EXPECT_TRUE(drawn[static_cast<std::size_t>(t)].depthTest);
    }
    // PopMatrix took the translation away again.
    EXPECT_EQ(drawn[2].vertexCount, 2);
    // A translation still in force would have put this end at z = 7.
    ExpectNear(drawn[2].vertices[1], {0, 0, 2});
    world.Step();
    // Immediate shapes last for one frame, like a line without a duration.
    EXPECT_TRUE(DrawnFrom(DebugShapeSource::Immediate).empty());
}

TEST(DebugDrawImmediateTest, PixelMatrixMapsTheCamerasPixelsToTheClipSquare) {
    World world;
    Camera& camera = MakeCamera(world);
    world.Step();
    GL::PushMatrix();
    // Vertices from here on are in pixels of the camera that renders them. The surrounding push
    // and pop keep this matrix from reaching later shapes.
    GL::LoadPixelMatrix();
    GL::Begin(GL::LINES);
    GL::Vertex3(0, 0, 0);
    GL::Vertex3(static_cast<float>(camera.pixelWidth()), static_cast<float>(camera.pixelHeight()), 0);
    GL::End();
    GL::PopMatrix();
    world.Step();
    const std::vector<DebugDrawnPrimitive> drawn = DrawnFrom(DebugShapeSource::Immediate);
    ASSERT_EQ(drawn.size(), 1u);
    // Shapes in pixel space lie over the scene, so nothing in the world may hide them.
    EXPECT_FALSE(drawn[0].depthTest);
    // Pixel (0, 0) must reach (-1, -1) and the far corner (1, 1), so y grows upwards. The results
    // are compared without dividing by w, as the mapping has no perspective.
    const Vector4 low = drawn[0].toClip * Vector4(0, 0, 0, 1);
    const Vector4 high = drawn[0].toClip * Vector4(drawn[0].vertices[1].x, drawn[0].vertices[1].y, 0, 1);
    EXPECT_NEAR(low.x, -1.0f, 1e-5f);
    EXPECT_NEAR(low.y, -1.0f, 1e-5f);
    EXPECT_NEAR(high.x, 1.0f, 1e-5f);
    EXPECT_NEAR(high.y, 1.0f, 1e-5f);
}

TEST(DebugDrawImmediateTest, MisuseAssertsAndDrawsNothing) {
    World world;
    MakeCamera(world);
    world.Step();
    LogCapture log;
    GL::End();
    GL::Vertex3(0, 0, 5);
    GL::PopMatrix();
    // An unknown mode must leave no shape open. If it did, the next Begin would be refused as well
    // and the count would be 6.
    GL::Begin(99);
    GL::Begin(GL::LINES);
    GL::Begin(GL::TRIANGLES);   // refused: the LINES stay open
    GL::Vertex3(0, 0, 5);
    GL::Vertex3(1, 0, 5);
    GL::End();
    // One assert each for the stray End, the stray vertex, the unmatched PopMatrix, the unknown
    // mode and the nested Begin.
    EXPECT_EQ(log.Count(LogType::Assert), 5);
    world.Step();
    const std::vector<DebugDrawnPrimitive> drawn = DrawnFrom(DebugShapeSource::Immediate);
    // Two vertices make one line but no triangle, so this also proves that the refused Begin did
    // not change the mode.
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].vertexCount, 2);
}

}  // namespace
}  // namespace kiln::test
