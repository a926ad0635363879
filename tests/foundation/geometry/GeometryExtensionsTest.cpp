/*
 * Checks the geometry helpers against small scenes whose answers can be worked out by hand.
 * Vector, rectangle, matrix and triangle helpers are called directly, while camera, joint and
 * canvas helpers need objects built in a test world first. The camera fixture places one eye that
 * looks along +z, and the joint fixture builds chains of bodies one link at a time. Results that
 * pass through a rotation or projection are compared with a tolerance.
 */
#include "foundation/geometry/GeometryExtensions.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/platform/Screen.h"
#include "engine/test/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include "foundation/math/MathHelper.h"

#include "tests/engine/math/MathExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using kiln::Bounds;
using kiln::Camera;
using kiln::Quaternion;
using kiln::Rect;
using kiln::Rigidbody;
using kiln::Vector2;
using kiln::Vector3;
using kiln::test::Near;
using kiln::test::SameRotation;

namespace {

TEST(GeometryExtensionsTest, LocalTransformsUseOnlyTheLocalPose) {
    kiln::test::World world;
    kiln::GameObject& parent = world.CreateObject("Parent");
    kiln::GameObject& child = world.CreateObject("Child");
    child.transform().SetParent(&parent.transform());
    parent.transform().SetPositionAndRotation({100, 0, 0}, Quaternion::Euler(45, 0, 0));
    kiln::Transform& t = child.transform();
    t.SetLocalPosition({1, 0, 0});
    t.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    // Scale 2 takes (0, 0, 1) to (0, 0, 2), the local position makes it (1, 0, 2), and the 90
    // degree turn about y sends (x, 0, z) to (z, 0, -x), giving (2, 0, -1). The parent's offset of
    // 100 and its tilt would show at once if they leaked in.
    t.SetLocalScale({2, 2, 2});
    // The local position turns with the scaled point.
    EXPECT_TRUE(Near(Extensions::LocalTransformPoint(t, {0, 0, 1}), {2, 0, -1}));
    // A vector is scaled and turned but not moved. A direction is only turned, so it keeps its
    // length of 1.
    EXPECT_TRUE(Near(Extensions::LocalTransformVector(t, {0, 0, 1}), {2, 0, 0}));
    EXPECT_TRUE(Near(Extensions::LocalTransformDirection(t, {0, 0, 1}), {1, 0, 0}));
}

TEST(GeometryExtensionsTest, SmallVectorAndRectangleHelpers) {
    EXPECT_FLOAT_EQ(Extensions::SqrMagnitudeXZ({3, 100, 4}), 25);
    EXPECT_FLOAT_EQ(Extensions::MagnitudeXZ({3, 100, 4}), 5);
    EXPECT_TRUE(Extensions::Divide({6, 1}, {3, 4}).IsExactlyEqual({2, 0.25f}));
    EXPECT_TRUE(Extensions::Multiply({6, 1}, {3, 4}).IsExactlyEqual({18, 4}));
    // The range is half open: 190 - 360 = -170 and -190 + 360 = 170, while 180 itself becomes
    // -180.
    EXPECT_TRUE(Near(Extensions::WrapAngles({190, -190, 180}), {-170, 170, -180}));

    EXPECT_EQ(Extensions::Combine({0, 0, 1, 1}, {2, 3, 1, 1}), Rect(0, 0, 3, 4));
    // The union runs from the lowest to the highest edge of both: x from -1 to 3 and y from 0.5 to
    // 4.
    EXPECT_EQ(Extensions::Combine({2, 3, 1, 1}, {-1, 0.5f, 1, 1}), Rect(-1, 0.5f, 4, 3.5f));
    EXPECT_EQ(Extensions::Translate({1, 1, 2, 3}, 1, -2), Rect(2, -1, 2, 3));
    EXPECT_EQ(Extensions::Translate({1, 1, 2, 3}, Vector2(0.5f, 0.5f)), Rect(1.5f, 1.5f, 2, 3));
}

class GeometryCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        kiln::GameObject& eye = world.CreateObject("Eye");
        camera = eye.AddComponent<Camera>();
        // At 90 degrees the half height of the view equals the depth, so 10 m ahead it reaches 10
        // m up and down.
        camera->SetFieldOfView(90);
    }
    // The world point at a viewport point (x, y) 10 m in front of the camera.
    Vector3 At(float x, float y) const { return camera->ViewportToWorldPoint({x, y, 10}); }

    kiln::test::World world;
    Camera* camera = nullptr;
};

TEST_F(GeometryCameraTest, BorderShrinksAndPaddingWidensTheView) {
    EXPECT_FALSE(Extensions::IsPointInFrustrum(*camera, At(0.05f, 0.5f), 0.1f));
    EXPECT_TRUE(Extensions::IsInView(*camera, At(0.05f, 0.5f), 0.1f));
    EXPECT_TRUE(Extensions::IsPointInFrustrum(*camera, At(0.15f, 0.85f), 0.1f));
    EXPECT_FALSE(Extensions::IsInView(*camera, At(1.15f, 0.5f), 0.1f));
    EXPECT_TRUE(Extensions::IsInView(*camera, At(1.05f, -0.05f), 0.1f));
}

// Dividing by a negative depth flips both signs, so (1, 1, -10) projects to the same spot as (-1,
// -1, 10), well inside the screen. Screen x and y alone would accept it, so depth must be tested
// too.
TEST_F(GeometryCameraTest, PointsBehindTheCameraAreNeverVisible) {
    // Each lies where the mirrored projection puts it on the screen.
    const Vector3 behind[] = {{0, 0, -10}, {1, 1, -10}, {-3, 0.5f, -2}};
    for (const Vector3& p : behind) {
        SCOPED_TRACE(p.ToString());
        EXPECT_FALSE(Extensions::IsOnScreen(p, camera));
        EXPECT_FALSE(Extensions::IsInView(*camera, p, 0.5f));
        EXPECT_FALSE(Extensions::IsPointInFrustrum(*camera, p, 0));
    }
    EXPECT_TRUE(Extensions::IsOnScreen({0, 0, 10}, camera));
    EXPECT_TRUE(Extensions::IsOnScreen(At(0.99f, 0.01f), camera));
    EXPECT_FALSE(Extensions::IsOnScreen(At(1.01f, 0.5f), camera));
    EXPECT_FALSE(Extensions::IsOnScreen({0, 0, 10}, nullptr));
}

TEST_F(GeometryCameraTest, BoxesInViewAndOnTheScreen) {
    Bounds ahead;
    ahead.center = {0, 0, 10};
    ahead.extents = {1, 1, 1};
    Bounds behind = ahead;
    behind.center = {0, 0, -10};
    EXPECT_TRUE(Extensions::AreBoundsInView(*camera, ahead));
    EXPECT_FALSE(Extensions::AreBoundsInView(*camera, behind));

    // The result holds pixels in x and y but camera depth in z, here from 9 to 11. A box straight
    // ahead is centred at (640, 360), the middle of a 1280 x 720 screen.
    const Bounds screen = Extensions::WorldToScreenBounds(*camera, ahead);
    EXPECT_NEAR(screen.center.x, 640, 1e-3f);
    EXPECT_NEAR(screen.center.y, 360, 1e-3f);
    EXPECT_NEAR(screen.min().z, 9, 1e-4f);
    EXPECT_NEAR(screen.max().z, 11, 1e-4f);
    // The nearest corners spread widest: 1 m at 9 m is 1/9 of the half height.
    EXPECT_NEAR(screen.max().y, 360 + 360.0f / 9, 1e-2f);
    Extensions::ForEachCorner(ahead, [&](Vector3 corner) {
        const Vector3 s = camera->WorldToScreenPoint(corner);
        // Within rounding: the box is rebuilt from centre and extents as it grows.
        EXPECT_LT(screen.SqrDistance(s), 1e-6f) << s.ToString();
    });
}

// Each step to the next corner changes one axis, so the list walks along the edges: four corners
// at z = 33, then four at z = 27.
TEST(GeometryExtensionsTest, CornersComeInTheirFixedOrder) {
    Bounds box;
    box.center = {10, 20, 30};
    box.extents = {1, 2, 3};
    std::vector<Vector3> corners;
    Extensions::ForEachCorner(box, [&](Vector3 c) { corners.push_back(c); });
    const std::vector<Vector3> expected = {{11, 22, 33}, {9, 22, 33},  {9, 18, 33}, {11, 18, 33},
                                           {11, 18, 27}, {11, 22, 27}, {9, 22, 27}, {9, 18, 27}};
    // Ends the test on a wrong count, since the loop would read past the end of a short list.
    ASSERT_EQ(corners.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(corners[i].IsExactlyEqual(expected[i])) << i;
    Extensions::ForEachCorner(box, {});  // no action: nothing happens
}

TEST(GeometryExtensionsTest, MatrixBoxesAndFacing) {
    const kiln::Matrix4x4 m = kiln::Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {1, 1, 2});
    // The extents scale to (1, 2, 6), then the turn swaps x and z. They are half sizes, so the
    // sign the rotation brings is dropped: 1, not -1.
    EXPECT_TRUE(Near(Extensions::TransformExtents(m, {1, 2, 3}), {6, 2, 1}));
    Bounds box;
    box.center = {0, 0, 1};
    box.extents = {1, 2, 3};
    // The centre is a point and takes the translation: (0, 0, 1) scales to (0, 0, 2), turns to (2,
    // 0, 0) and moves to (3, 2, 3).
    const Bounds moved = Extensions::TransformBounds(m, box);
    EXPECT_TRUE(Near(moved.center, {3, 2, 3}));
    EXPECT_TRUE(Near(moved.extents, {6, 2, 1}));

    kiln::test::World world;
    kiln::GameObject& watcher = world.CreateObject("Watcher");
    kiln::GameObject& target = world.CreateObject("Target");
    target.transform().SetPosition({3, 0, 5});
    // Distance is measured along the watcher's forward axis and must exceed the limit: the target
    // is 5 ahead, so 4 passes and 5 does not. Counting the 3 units sideways would give about 5.8
    // and wrongly exceed 5.
    EXPECT_TRUE(Extensions::IsInfrontOf(target.transform(), watcher.transform(), 4));
    EXPECT_FALSE(Extensions::IsInfrontOf(target.transform(), watcher.transform(), 5));
    watcher.transform().SetRotation(Quaternion::Euler(0, 180, 0));
    EXPECT_FALSE(Extensions::IsInfrontOf(target.transform(), watcher.transform(), 0));
}

// Indices are read in threes and an incomplete group is dropped: seven indices make two triangles,
// and the last 9 reaches no callback.
TEST(GeometryExtensionsTest, TriangleWalksIgnoreTrailingIndices) {
    const std::vector<int> seven = {0, 1, 2, 2, 1, 3, 9};
    std::vector<std::vector<int>> seen;
    Extensions::ForEachTriangle(seven, [&](int t, int a, int b, int c) { seen.push_back({t, a, b, c}); });
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{0, 0, 1, 2}, {1, 2, 1, 3}}));
    Extensions::ForEachTriangle(nullptr, [&](int, int, int, int) { ADD_FAILURE(); });
    Extensions::ForEachTriangle(seven, {});

    // The result is the triangle's number, not its place in the index list: the second triangle
    // begins at index 3 but is reported as 1.
    EXPECT_EQ(Extensions::FindTriangle(seven, [](int, int a, int, int) { return a == 2; }), 1);
    EXPECT_EQ(Extensions::FindTriangle(seven, [](int, int a, int, int) { return a == 9; }), -1);
    bool called = false;
    // The assignment records a call and also returns true, so a call on the empty list would show
    // in both the result and the flag.
    EXPECT_EQ(Extensions::FindTriangle(std::vector<int>{}, [&](int, int, int, int) { return called = true; }), -1);
    EXPECT_FALSE(called);
    EXPECT_EQ(Extensions::FindTriangle(nullptr, [](int, int, int, int) { return true; }), -1);
    EXPECT_EQ(Extensions::FindTriangle(seven, {}), -1);
}

// Hosts routines; the joint guard needs a live behaviour in the scene.
class GeometryTestHost final : public kiln::Behaviour {
    KILN_COMPONENT(GeometryTestHost, kiln::Behaviour);
};

class GeometryJointChainTest : public ::testing::Test {
protected:
    // Without gravity the bodies stay where a test puts them while the world steps.
    void SetUp() override { kiln::Physics::SetGravity(Vector3::zero()); }

    // Adds a body and, if connectTo is given, a hinge on the new body that refers to it. The link
    // is stored on one side only, so getting from connectTo to the new body means finding the
    // joints that refer to connectTo.
    Rigidbody* Body(const char* name, Vector3 position, Rigidbody* connectTo = nullptr, int layer = 0) {
        kiln::GameObject& object = world.CreateObject(name);
        object.SetLayer(layer);
        object.transform().SetPosition(position);
        Rigidbody* body = object.AddComponent<Rigidbody>();
        if (connectTo) object.AddComponent<kiln::HingeJoint>()->SetConnectedBody(connectTo);
        return body;
    }

    kiln::test::World world;
};

TEST_F(GeometryJointChainTest, ConnectedBodiesAreFoundInBothDirections) {
    Rigidbody* a = Body("A", {0, 0, 0});
    Rigidbody* b = Body("B", {1, 0, 0}, a);
    Rigidbody* c = Body("C", {2, 0, 0}, b);
    Rigidbody* alone = Body("Alone", {5, 0, 0});

    EXPECT_TRUE(Extensions::GetConnectedBodies(*alone).empty());
    const std::vector<Rigidbody*> fromMiddle = Extensions::GetConnectedBodies(*b);
    EXPECT_EQ(fromMiddle.size(), 2u);
    EXPECT_NE(std::find(fromMiddle.begin(), fromMiddle.end(), a), fromMiddle.end());
    EXPECT_NE(std::find(fromMiddle.begin(), fromMiddle.end(), c), fromMiddle.end());
    // From an end of the chain the nearer body comes first, and the starting body is not in its
    // own list.
    EXPECT_EQ(Extensions::GetConnectedBodies(*a), (std::vector<Rigidbody*>{b, c}));
    EXPECT_EQ(Extensions::GetConnectedBodies(*c), (std::vector<Rigidbody*>{b, a}));
}

// The joints form a ring: B's holds A, C's holds B and A's holds C. The walk has to remember the
// bodies it has met, or it would go round for ever.
TEST_F(GeometryJointChainTest, LoopsEndAndLayersCutTheChain) {
    Rigidbody* a = Body("A", {0, 0, 0});
    Rigidbody* b = Body("B", {1, 0, 0}, a);
    Rigidbody* c = Body("C", {2, 0, 0}, b, 5);
    a->gameObject().AddComponent<kiln::HingeJoint>()->SetConnectedBody(c);  // closes the loop

    const std::vector<Rigidbody*> all = Extensions::GetConnectedBodies(*a);
    EXPECT_EQ(std::count(all.begin(), all.end(), a), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), b), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), c), 1);

    // Without layer 5 the joint C carries is left out; A still reaches C directly.
    EXPECT_EQ(Extensions::GetConnectedBodies(*b, ~(1 << 5)), (std::vector<Rigidbody*>{a, c}));
    // The mask applies to the object that carries the joint, not to the body reached: above, C is
    // found although it is on layer 5. A mask of 0 admits no joint at all.
    EXPECT_TRUE(Extensions::GetConnectedBodies(*b, 0).empty());
}

TEST_F(GeometryJointChainTest, MoveToCarriesTheChainRigidlyAndGuardsItsJoints) {
    // MoveTo needs a behaviour in the scene to run the joint guard; the next test shows what
    // happens without one.
    world.CreateObject("GeometryTestHost").AddComponent<GeometryTestHost>();
    Rigidbody* a = Body("A", {0, 0, 0});
    Rigidbody* b = Body("B", {1, 0, 0}, a);
    Rigidbody* c = Body("C", {1, 0, 2}, b);
    c->transform().SetRotation(Quaternion::Euler(0, 30, 0));
    kiln::Joint* jointB = b->GetComponent<kiln::Joint>();
    kiln::Joint* jointC = c->GetComponent<kiln::Joint>();
    jointB->SetBreakForce(500);
    jointB->SetBreakTorque(600);
    jointC->SetBreakForce(700);

    const Quaternion turn = Quaternion::Euler(0, 90, 0);
    // MoveTo turns each offset from A and adds the new position: B's (1, 0, 0) becomes (0, 0, -1)
    // and ends at (10, 0, -1), C's (1, 0, 2) becomes (2, 0, -1) and ends at (12, 0, -1).
    const std::vector<Rigidbody*> moved = Extensions::MoveTo(*a, {10, 0, 0}, turn);
    EXPECT_EQ(moved.size(), 2u);
    EXPECT_TRUE(Near(a->position(), {10, 0, 0}));
    EXPECT_TRUE(Near(b->position(), {10, 0, -1}));
    EXPECT_TRUE(Near(c->position(), {12, 0, -1}));
    EXPECT_TRUE(SameRotation(c->rotation(), turn * Quaternion::Euler(0, 30, 0)));

    // Infinite limits keep the sudden jump from breaking a joint. The guard must give each joint
    // its own values back, including the torque of C's joint, which was infinite from the start.
    EXPECT_TRUE(std::isinf(jointB->breakForce()));
    EXPECT_TRUE(std::isinf(jointB->breakTorque()));
    EXPECT_TRUE(std::isinf(jointC->breakForce()));
    world.Step();  // one physics step: still guarded
    EXPECT_TRUE(std::isinf(jointB->breakForce()));
    world.Step();  // the second: restored
    EXPECT_FLOAT_EQ(jointB->breakForce(), 500);
    EXPECT_FLOAT_EQ(jointB->breakTorque(), 600);
    EXPECT_FLOAT_EQ(jointC->breakForce(), 700);
    EXPECT_TRUE(std::isinf(jointC->breakTorque()));
}

TEST_F(GeometryJointChainTest, GuardWithoutFramesRestoresAtOnceAndMoveWithoutHostWarns) {
    Rigidbody* a = Body("A", {0, 0, 0});
    Rigidbody* b = Body("B", {1, 0, 0}, a);
    kiln::Joint* joint = b->GetComponent<kiln::Joint>();
    joint->SetBreakForce(50);

    GeometryTestHost* host = world.CreateObject("GeometryTestHost").AddComponent<GeometryTestHost>();
    // With 0 frames the routine is over within the starting call, so the limit reads 50 with no
    // step in between.
    host->StartRoutine(Extensions::SetJointIndestructible({b, a}, 0));
    EXPECT_FLOAT_EQ(joint->breakForce(), 50);
    DestroyImmediate(&host->gameObject());

    kiln::test::LogCapture log;
    Extensions::MoveTo(*a, {0, 5, 0}, Quaternion::identity());
    // The move does not depend on a host: B still goes from (1, 0, 0) to (1, 5, 0), and the joint
    // simply keeps its limit.
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "[Extensions] MoveTo"), 1);
    EXPECT_TRUE(Near(b->position(), {1, 5, 0}));
    EXPECT_FLOAT_EQ(joint->breakForce(), 50);
}

// An element of 200 x 100 canvas units at (100, 50) from the centre of a
// root canvas, on an 800 x 600 screen.
struct ScreenRectCase {
    const char* name;
    kiln::Canvas::RenderMode mode;
    bool withCamera;
    float scaleFactor;
    Rect expected;
};

// The cases share one lower left corner. The element's centre is (100, 50) from the middle of the
// screen and half its size is also (100, 50), so the corner falls on the middle, (400, 300). Scale
// 2 doubles offset and size together, which leaves the corner there and makes the box 400 x 200.
TEST(GeometryExtensionsTest, ScreenSpaceRectIsThePixelBoxOfTheElementForEveryCanvasMode) {
    const ScreenRectCase cases[] = {
        {"overlay", kiln::Canvas::RenderMode::ScreenSpaceOverlay, false, 1.0f, {400, 300, 200, 100}},
        {"overlay scaled", kiln::Canvas::RenderMode::ScreenSpaceOverlay, false, 2.0f, {400, 300, 400, 200}},
        {"camera", kiln::Canvas::RenderMode::ScreenSpaceCamera, true, 1.0f, {400, 300, 200, 100}},
        {"camera scaled", kiln::Canvas::RenderMode::ScreenSpaceCamera, true, 2.0f, {400, 300, 400, 200}},
        {"camera canvas without camera", kiln::Canvas::RenderMode::ScreenSpaceCamera, false, 1.0f, {400, 300, 200, 100}},
    };
    for (const ScreenRectCase& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::Screen::SetResolution(800, 600);
        kiln::GameObject& canvasObject = world.CreateObject("Canvas");
        kiln::Canvas* canvas = canvasObject.AddComponent<kiln::Canvas>();
        canvas->SetRenderMode(c.mode);
        canvas->SetScaleFactor(c.scaleFactor);
        if (c.withCamera) {
            kiln::GameObject& cameraObject = world.CreateObject("UICamera");
            cameraObject.transform().SetPosition({5, -3, 2});
            canvas->SetWorldCamera(cameraObject.AddComponent<Camera>());
            canvas->SetPlaneDistance(10.0f);
        }
        kiln::GameObject& element = world.CreateObject("Element");
        element.transform().SetParent(&canvasObject.transform(), false);
        kiln::RectTransform& rt = kiln::RectTransform::Ensure(element);
        rt.SetSizeDelta({200, 100});
        rt.SetAnchoredPosition({100, 50});
        // No frame is stepped here, so the layout has to be forced before the element is measured.
        kiln::Canvas::ForceUpdateCanvases();

        // Both flag values expect the same rectangle: the lower edge is at half height, 300 pixels
        // from the bottom of the screen and from the top.
        for (const bool isZeroBottom : {true, false}) {
            const Rect rect = Extensions::GetScreenSpaceRect(rt, isZeroBottom);
            EXPECT_NEAR(rect.x, c.expected.x, 0.05f);
            EXPECT_NEAR(rect.y, c.expected.y, 0.05f);
            EXPECT_NEAR(rect.width, c.expected.width, 0.05f);
            EXPECT_NEAR(rect.height, c.expected.height, 0.05f);
        }
    }
}

}  // namespace
