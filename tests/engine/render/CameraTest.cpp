/*
 * Exercises a camera through a small test world: how the main camera is chosen, how points and
 * rays convert between world, viewport and screen space, and how settings are limited or loaded
 * from a prefab. A test builds its own World, adds cameras to it, changes their settings or
 * transform, and compares the results with values worked out by hand. The static camera list
 * follows enabling, disabling and destruction, so the order of those calls decides what
 * Camera::main() returns. Expected pixels start from a 1280 x 720 screen, which one test changes
 * partway through. Viewport and screen points carry the distance along the view direction in z,
 * which is what lets them be turned back into world points.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/test/World.h"

#include "tests/engine/math/MathExpect.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kiln::test {
namespace {

// The tag goes on before the component is added, so the camera's object is already tagged when the
// camera joins the list. The reference is to a component on an object of the given world, so use
// it only while that object lives.
Camera& MakeCamera(World& world, const char* name, bool main = false) {
    GameObject& object = world.CreateObject(name);
    if (main) object.SetTag(Camera::kMainCameraTag);
    return *object.AddComponent<Camera>();
}

TEST(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    World world;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& side = MakeCamera(world, "Side");
    EXPECT_EQ(Camera::main(), nullptr);  // untagged cameras are listed but never main
    Camera& first = MakeCamera(world, "First", true);
    Camera& second = MakeCamera(world, "Second", true);
    EXPECT_EQ(Camera::main(), &first);
    EXPECT_EQ(Camera::allCamerasCount(), 3);
    EXPECT_EQ(Camera::allCameras().front(), &side);

    // Disabling takes the camera off the list and enabling appends it, so the order becomes side,
    // second, first and main() stays on second.
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    first.SetEnabled(true);  // back at the end of the list
    EXPECT_EQ(Camera::main(), &second);
    second.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &first);
    // Second is still inactive and therefore unlisted, so destroying first leaves just the
    // untagged side camera: the count is 1 but there is no main camera.
    DestroyImmediate(&first.gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCamerasCount(), 1);
}

TEST(CameraTest, PerspectivePointsLandWhereTheFieldOfViewSays) {
    World world;
    Camera& camera = MakeCamera(world, "Eye");
    camera.SetFieldOfView(90);  // tan(45) = 1: the view is as high as it is far
    const float aspect = 1280.0f / 720.0f;
    EXPECT_FLOAT_EQ(camera.aspect(), aspect);

    EXPECT_TRUE(Near(camera.WorldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10}));
    EXPECT_TRUE(Near(camera.WorldToViewportPoint({0, 10, 10}), {0.5f, 1, 10}));
    // At depth 10 the half-height is 10 and the half-width is 10 * aspect, so this point sits
    // exactly in the bottom-right corner of the view.
    EXPECT_TRUE(Near(camera.WorldToViewportPoint({10 * aspect, -10, 10}), {1, 0, 10}));
    EXPECT_TRUE(Near(camera.WorldToScreenPoint({0, -10, 10}), {640, 0, 10}));  // y = 0 at the bottom
    EXPECT_TRUE(Near(camera.WorldToScreenPoint({0, 0, 10}), {640, 360, 10}));
    // Behind the camera: z says so, x and y mirror.
    const Vector3 behind = camera.WorldToViewportPoint({0, 10, -10});
    // The divide by a negative depth flips the sign: 10 / -10 = -1, and 0.5 + 0.5 * -1 = 0, the
    // bottom edge for a point that is above the camera.
    EXPECT_FLOAT_EQ(behind.z, -10);
    EXPECT_NEAR(behind.y, 0, 1e-5f);

    camera.transform().SetPositionAndRotation({5, 0, 0}, Quaternion::Euler(0, 90, 0));  // now looks along +x
    EXPECT_TRUE(Near(camera.WorldToViewportPoint({15, 0, 0}), {0.5f, 0.5f, 10}));
    // After the 90 degree yaw the camera's right is world -z, so a negative z offset of one
    // half-width reaches the right edge.
    EXPECT_TRUE(Near(camera.WorldToViewportPoint({15, 0, -10 * aspect}), {1, 0.5f, 10}));
}

TEST(CameraTest, ConversionsRoundTripForEveryKindOfCamera) {
    struct Case {
        const char* name;
        bool orthographic;
        Rect rect;
        float aspect;  // 0: from the screen
        Quaternion rotation;
    };
    const Case cases[] = {
        {"plain perspective", false, {0, 0, 1, 1}, 0, Quaternion::identity()},
        {"turned perspective", false, {0, 0, 1, 1}, 0, Quaternion::Euler(20, -130, 10)},
        {"split screen right half", false, {0.5f, 0, 0.5f, 1}, 0, Quaternion::Euler(0, 30, 0)},
        {"forced aspect", false, {0.1f, 0.2f, 0.5f, 0.5f}, 2.5f, Quaternion::Euler(-45, 0, 0)},
        {"orthographic", true, {0, 0, 1, 1}, 0, Quaternion::Euler(60, 45, 0)},
        {"orthographic corner", true, {0, 0.5f, 0.5f, 0.5f}, 0, Quaternion::identity()},
    };
    const Vector3 points[] = {{1, 2, 30}, {-4, 0.5f, 7}, {0, -3, 2}, {12, 5, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Camera& camera = MakeCamera(world, "Eye");
        camera.SetOrthographic(c.orthographic);
        // Set for the perspective cases too, which must convert correctly whatever this value is.
        camera.SetOrthographicSize(3);
        camera.SetRect(c.rect);
        if (c.aspect > 0) camera.SetAspect(c.aspect);
        camera.transform().SetPositionAndRotation({1, -2, 0.5f}, c.rotation);
        // Column-vector order: the view matrix applies first, then the projection.
        const Matrix4x4 worldToClip = camera.projectionMatrix() * camera.worldToCameraMatrix();
        for (const Vector3& p : points) {
            SCOPED_TRACE(p.ToString());
            const Vector3 viewport = camera.WorldToViewportPoint(p);
            // Perspective divides by depth, so a point close to the camera's plane would magnify
            // rounding errors beyond the tolerances below, and at depth 0 it could not be
            // converted back.
            if (std::fabs(viewport.z) < 0.5f) continue;
            EXPECT_TRUE(Near(camera.ViewportToWorldPoint(viewport), p, 1e-3f));
            EXPECT_TRUE(Near(camera.ScreenToWorldPoint(camera.WorldToScreenPoint(p)), p, 1e-3f));
            // The matrices the renderer uses agree with the direct conversion.
            const Vector4 clip = worldToClip * Vector4(p, 1.0f);
            // Dividing by w gives -1..1 across the view; halving and adding 0.5 maps that to the
            // viewport's 0..1.
            EXPECT_NEAR(0.5f + 0.5f * clip.x / clip.w, viewport.x, 1e-4f);
            EXPECT_NEAR(0.5f + 0.5f * clip.y / clip.w, viewport.y, 1e-4f);
            // A ray through the point's viewport position passes through it.
            const Ray ray = camera.ViewportPointToRay(viewport);
            // A ray only runs forwards, so a point behind the camera cannot lie on it and is left
            // out.
            if (viewport.z > 0) {
                const Vector3 toPoint = p - ray.origin;
                // A zero cross product means the point is on the ray's line; the positive dot
                // product then rules out the half of the line behind the origin.
                EXPECT_TRUE(Near(Vector3::Cross(ray.direction, toPoint), Vector3::zero(), 1e-3f));
                EXPECT_GT(Vector3::Dot(ray.direction, toPoint), 0);
            }
        }
    }
}

TEST(CameraTest, RaysStartOnTheNearPlane) {
    World world;
    Camera& camera = MakeCamera(world, "Eye");
    camera.transform().SetPosition({0, 1, 0});
    // The z of 123 must have no effect: the origin is still on the near plane.
    const Ray centre = camera.ViewportPointToRay({0.5f, 0.5f, 123});
    EXPECT_TRUE(Near(centre.origin, {0, 1, camera.nearClipPlane()}));
    EXPECT_TRUE(Near(centre.direction, {0, 0, 1}));
    const Ray fromScreen = camera.ScreenPointToRay({640, 360, 0});
    EXPECT_TRUE(Near(fromScreen.direction, {0, 0, 1}));

    camera.SetOrthographic(true);
    const Ray corner = camera.ViewportPointToRay({1, 1, 0});
    EXPECT_TRUE(Near(corner.direction, {0, 0, 1}));
    // The orthographic size is half the view's height, 5 by default. With the camera at y = 1 the
    // top edge is at 1 + 5 = 6, and the right edge is at 5 * aspect.
    EXPECT_TRUE(Near(corner.origin, {5 * camera.aspect(), 6, camera.nearClipPlane()}));
}

TEST(CameraTest, PixelRectFollowsTheScreenAndTheViewportRect) {
    World world;
    Camera& camera = MakeCamera(world, "Eye");
    EXPECT_EQ(camera.pixelWidth(), 1280);
    EXPECT_EQ(camera.pixelHeight(), 720);
    camera.SetRect({0.5f, 0, 0.5f, 1});
    EXPECT_EQ(camera.pixelWidth(), 640);
    EXPECT_FLOAT_EQ(camera.aspect(), 640.0f / 720.0f);
    // The right half starts at pixel 640 and is 640 wide, so its centre is 640 + 320 = 960. Screen
    // points count from the whole screen's corner, not from the camera's rectangle.
    EXPECT_TRUE(Near(camera.WorldToScreenPoint({0, 0, 10}), {960, 360, 10}));

    Screen::SetResolution(800, 600);
    // The rectangle spans x -1..4 and y 0.5..5.5; cut to 0..1 that leaves the full width of 800
    // and the upper half, 300 pixels starting at y = 300.
    camera.SetRect({-1, 0.5f, 5, 5});  // clipped to the screen
    EXPECT_EQ(camera.pixelWidth(), 800);
    EXPECT_EQ(camera.pixelHeight(), 300);
    EXPECT_FLOAT_EQ(camera.pixelRect().y, 300);
    // An explicit aspect overrides the one taken from the pixel rectangle until ResetAspect()
    // returns to it.
    camera.SetAspect(2);
    EXPECT_FLOAT_EQ(camera.aspect(), 2);
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.aspect(), 800.0f / 300.0f);
    camera.SetRect({0.3f, 0.3f, 0, 0});
    EXPECT_EQ(camera.pixelWidth(), 1);  // never 0: conversions divide by it
    EXPECT_FLOAT_EQ(camera.aspect(), 1);
}

TEST(CameraTest, OutOfRangeSettingsAreHeld) {
    World world;
    Camera& camera = MakeCamera(world, "Eye");
    camera.SetFieldOfView(0);
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 0.01f);
    camera.SetFieldOfView(500);
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 179);
    camera.SetNearClipPlane(-1);
    EXPECT_FLOAT_EQ(camera.nearClipPlane(), 0.0001f);
    // Far must stay beyond near whichever of the two is set, because a projection divides by their
    // difference. The next call tries the same from the other side, with far at 5 and near at 10.
    camera.SetNearClipPlane(10);
    EXPECT_GT(camera.farClipPlane(), 10);
    camera.SetFarClipPlane(5);
    EXPECT_GT(camera.farClipPlane(), camera.nearClipPlane());
    camera.SetOrthographicSize(-2);
    EXPECT_FLOAT_EQ(camera.orthographicSize(), 2);
    // A negative or NaN aspect leaves the screen's aspect in force. NaN needs its own case because
    // ordinary comparisons with it are false, so a plain range check can let it through.
    camera.SetAspect(-1);
    EXPECT_FLOAT_EQ(camera.aspect(), 1280.0f / 720.0f);
    camera.SetAspect(std::nanf(""));
    EXPECT_FLOAT_EQ(camera.aspect(), 1280.0f / 720.0f);
    // The squared length sums all four elements of a row, so one infinity or NaN among them makes
    // it non-finite.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(camera.projectionMatrix().GetRow(i).sqrMagnitude()));
}

TEST(CameraTest, FieldsLoadFromATemplate) {
    TempContent content;
    World world;
    content.WritePrefab("Rig", R"({"objects": [{"id": 1, "name": "Rig", "tag": "MainCamera",
        "components": [{"type": "Camera", "fields": {"fieldOfView": 40, "nearClipPlane": 0.5, "farClipPlane": 80,
            "orthographic": true, "orthographicSize": 7, "rect": [0, 0, 0.5, 1], "depth": 2,
            "clearFlags": "SolidColor", "backgroundColor": [1, 0, 0, 1]}}]}]})");
    Prefab* rig = Resources::Load<Prefab>("Rig");
    // Fatal assertions guard each pointer, since the lines after them dereference it.
    ASSERT_NE(rig, nullptr);
    GameObject* copy = Instantiate(*rig);
    ASSERT_NE(copy, nullptr);
    Camera* camera = copy->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 40);
    EXPECT_FLOAT_EQ(camera->nearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(camera->farClipPlane(), 80);
    EXPECT_TRUE(camera->orthographic());
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 7);
    EXPECT_FLOAT_EQ(camera->rect().width, 0.5f);
    EXPECT_FLOAT_EQ(camera->depth(), 2);
    EXPECT_EQ(camera->clearFlags(), CameraClearFlags::SolidColor);
    EXPECT_FLOAT_EQ(camera->backgroundColor().g, 0);
    // The tag comes from the prefab's object, so the instantiated camera has to be registered and
    // tagged without any further call.
    EXPECT_EQ(Camera::main(), camera);
}

}  // namespace
}  // namespace kiln::test
