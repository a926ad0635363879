/*
 * Checks the view-volume test for boxes: takes the planes of a camera that looks along +x from a
 * point off the origin, confirms that they face inwards, then compares TestPlanesAABB with the
 * expected answer for boxes inside, outside and across them.
 */
#include "engine/render/GeometryUtility.h"

#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

namespace kiln::test {
namespace {

Bounds Box(Vector3 centre, float halfSize) {
    Bounds b;
    b.center = centre;
    b.extents = {halfSize, halfSize, halfSize};
    return b;
}

TEST(GeometryUtilityTest, BoxesAgainstTheViewVolume) {
    World world;
    GameObject& eye = world.CreateObject("Eye");
    Camera& camera = *eye.AddComponent<Camera>();
    camera.SetFieldOfView(90);
    camera.SetFarClipPlane(100);
    eye.transform().SetPositionAndRotation({0, 0, -5}, Quaternion::Euler(0, 90, 0));  // looks along +x
    const auto planes = GeometryUtility::CalculateFrustumPlanes(camera);

    // Every plane faces inwards: a point on the axis in the middle is inside all.
    for (const Plane& plane : planes) EXPECT_GT(plane.GetDistanceToPoint({50, 0, -5}), 0);
    struct Case {
        const char* name;
        Bounds box;
        bool visible;
    };
    // The far plane lies at x = 100. The box of half size 1 at 110 spans 109 to 111 and is out;
    // the one of half size 2 at 100 spans 98 to 102 and is visible, since being partly inside is
    // enough.
    const Case cases[] = {
        {"ahead", Box({10, 0, -5}, 1), true},
        {"behind", Box({-10, 0, -5}, 1), false},
        {"beyond the far plane", Box({110, 0, -5}, 1), false},
        {"straddling the far plane", Box({100, 0, -5}, 2), true},
        {"off to the side", Box({10, 0, 20}, 1), false},
        {"straddling the side", Box({10, 0, 5.5f}, 1), true},
        {"around the camera", Box({0, 0, -5}, 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GeometryUtility::TestPlanesAABB(planes, c.box), c.visible);
    }
}

}  // namespace
}  // namespace kiln::test
