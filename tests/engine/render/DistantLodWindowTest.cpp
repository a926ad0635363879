#include "engine/render/Camera.h"
#include "engine/render/CreatePrimitive.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/test/World.h"
#include "tests/engine/render/SmallWindowTest.h"

#include <gtest/gtest.h>

namespace kiln::test {
namespace {

class DistantLodWindowTest : public SmallWindowTest {};

// A dense ball is drawn in full while it fills the view and with fewer
// triangles once it covers a few pixels, where it still looks the same.
TEST_F(DistantLodWindowTest, AFarDenseBallDrawsFewerTrianglesAndStillCoversItsPixels) {
    World world;
    Camera& camera = AddBlackCamera(world);
    camera.SetFieldOfView(60.0f);
    Material* unlit = Material::Create("Unlit/Color");
    unlit->SetColor(Color::red());
    GameObject* ball = CreatePrimitive(PrimitiveType::Sphere);
    ball->GetComponent<MeshRenderer>()->SetSharedMaterial(unlit);
    const int full = static_cast<int>(ball->GetComponent<MeshFilter>()->sharedMesh()->triangles().size() / 3);
    ASSERT_GT(full, 256);

    const auto drawn = [&](float distance) {
        ball->transform().SetPosition({0, 0, distance});
        world.Step();
        const std::vector<DrawCall>& calls = FrameRenderer::LastFrameDrawCalls();
        EXPECT_EQ(calls.size(), 1u);
        return calls.empty() ? 0 : calls.front().triangles;
    };
    EXPECT_EQ(drawn(1.2f), full);
    const int far = drawn(12.0f);   // about 5 pixels across
    EXPECT_LT(far, full);
    EXPECT_GT(far, 0);
    const auto centre = PixelAt(Window::drawableWidth() / 2, Window::drawableHeight() / 2);
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[1], 40);
}

}  // namespace
}  // namespace kiln::test
