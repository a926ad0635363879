/*
 * Renders small scenes into a real GL window and judges them by single pixels read back. A scene
 * is built in a fresh World, World::Step draws a frame, and PixelAt then reads the back buffer, so
 * a change shows up only after another Step. The checks allow a few levels of slack: 250 and above
 * counts as full, 5 and below as none. Size comes from the window's drawable, which may differ
 * from the 64 x 64 asked for.
 */
#include "engine/render/Window.h"

#include "engine/render/Camera.h"
#include "engine/render/CreatePrimitive.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"
#include "tests/engine/render/SmallWindowTest.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace kiln::test {
namespace {

// Adds nothing to the base; it gives these tests a suite name of their own while keeping its
// window setup and skip.
class RenderWindowTest : public SmallWindowTest {};

// With the camera at z = -3 looking along +z, the cube stands in the middle of the view and leaves
// the corners free.
TEST_F(RenderWindowTest, DrawsARedCubeOnBlack) {
    World world;
    Camera* camera = &AddBlackCamera(world);
    camera->transform().SetPosition({0, 0, -3});
    // Shining the way the camera looks, so the face it sees is fully lit.
    world.CreateObject("Sun").AddComponent<Light>()->SetType(LightType::Directional);

    GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
    Material* red = Material::Create();
    // Pure red under a white light leaves green and blue at zero, so the centre checks catch both
    // a wrong colour and missing light.
    red->SetColor(Color::red());
    cube->GetComponent<MeshRenderer>()->SetSharedMaterial(red);

    // Draws the frame; reading a pixel before it would not see the scene.
    world.Step();
    const int w = Window::drawableWidth();
    const int h = Window::drawableHeight();
    const auto centre = PixelAt(w / 2, h / 2);
    EXPECT_GE(centre[0], 250);
    EXPECT_LE(centre[1], 5);
    EXPECT_LE(centre[2], 5);
    // One pixel in from the bottom-left lies outside the cube, so it must show the black clear
    // colour. It also proves that the red is the cube and not the whole screen.
    const auto corner = PixelAt(1, 1);
    EXPECT_LE(corner[0], 5);
    EXPECT_LE(corner[1], 5);
    EXPECT_LE(corner[2], 5);
    // GL keeps an error until it is asked for, so one check at the end covers the calls made
    // earlier in the frame.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderWindowTest, TheBackOfACubeIsNotDrawnFromInside) {
    World world;
    AddBlackCamera(world);
    GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
    cube->transform().SetLocalScale({4, 4, 4});   // the camera sits inside it
    // An unlit white material would show bright even without a light. A dark centre therefore
    // means that the inner faces were skipped, not that they were drawn unlit.
    Material* white = Material::Create("Unlit/Color");
    cube->GetComponent<MeshRenderer>()->SetSharedMaterial(white);
    world.Step();
    const auto centre = PixelAt(Window::drawableWidth() / 2, Window::drawableHeight() / 2);
    EXPECT_LE(centre[0], 5);
}

// The upload follows a mesh's changes between frames: vertex colours that
// turn from white to red, then triangles that no longer cover the centre.
TEST_F(RenderWindowTest, AMeshIsDrawnWithItsCurrentColoursAndTriangles) {
    World world;
    AddBlackCamera(world);
    Mesh* quad = Mesh::Create("Quad");
    // A square from -2 to 2 at depth 2, straight ahead of the camera at the origin. Its two
    // triangles share the diagonal 0-2, which runs through the centre.
    quad->SetVertices({{-2, -2, 2}, {-2, 2, 2}, {2, 2, 2}, {2, -2, 2}});
    quad->SetTriangles({0, 1, 2, 0, 2, 3});
    GameObject* shape = CreatePrimitive(PrimitiveType::Cube);
    shape->GetComponent<MeshFilter>()->SetSharedMesh(quad);
    shape->GetComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Unlit/Color"));
    // Every call steps the world once and reads the pixel of that new frame, so edits made between
    // two calls are what the second one sees.
    const auto centre = [&] {
        world.Step();
        return PixelAt(Window::drawableWidth() / 2, Window::drawableHeight() / 2);
    };
    // No vertex colours have been set so far, and the mesh must still come out white rather than
    // black.
    EXPECT_GE(centre()[1], 250);   // white
    // One colour per vertex, four in all. Red stays full, so it is the green falling from 250 or
    // more to 5 or less that proves the new colours reached the GPU.
    quad->SetColors(std::vector<Color>(4, Color::red()));
    const auto red = centre();
    EXPECT_GE(red[0], 250);
    EXPECT_LE(red[1], 5);
    quad->SetTriangles({0, 1, 3});   // the lower-left half, short of the centre's pixel
    // The long edge now runs from (-2, 0.5) to (0.5, -2), where x + y = -1.5, so the centre at 0
    // lies clear of it. With the old corners that edge would pass exactly through the centre. The
    // turning direction of the triangle stays the same, so culling is not what empties the pixel.
    quad->SetVertices({{-2, -2, 2}, {-2, 0.5f, 2}, {2, 2, 2}, {0.5f, -2, 2}});
    EXPECT_LE(centre()[0], 5);
}

// Apply is needed after Fill, which only changes the stored pixels. All texels are equal, so
// neither filtering nor the texture coordinates affect the colour read.
Texture2D* Plain(Color colour) {
    Texture2D* texture = Texture2D::Create(2, 2);
    texture->Fill(colour);
    texture->Apply();
    return texture;
}

TEST_F(RenderWindowTest, TexturesColourTheSurfaceAndBlocksOverrideThem) {
    World world;
    // The clear colour is left at its default, since just the centre, covered by the cube, is read
    // here.
    Camera* camera = world.CreateObject("Eye").AddComponent<Camera>();
    camera->transform().SetPosition({0, 0, -3});
    GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
    Material* unlit = Material::Create("Unlit/Texture");
    unlit->SetMainTexture(Plain(Color::green()));
    MeshRenderer* renderer = cube->GetComponent<MeshRenderer>();
    renderer->SetSharedMaterial(unlit);

    world.Step();
    const int x = Window::drawableWidth() / 2, y = Window::drawableHeight() / 2;
    auto centre = PixelAt(x, y);
    EXPECT_LE(centre[0], 5);
    EXPECT_GE(centre[1], 250);

    // The block replaces the texture for this one renderer; the material itself keeps the green
    // one, which the next step relies on.
    MaterialPropertyBlock block;
    block.SetTexture("_MainTex", Plain(Color::red()));
    renderer->SetPropertyBlock(block);
    world.Step();
    centre = PixelAt(x, y);
    EXPECT_GE(centre[0], 250);
    EXPECT_LE(centre[1], 5);

    // While the block is still set, this edit is hidden behind the red texture. Setting an empty
    // block removes the override, and the blue that follows shows both that the material's texture
    // is back and that its second upload arrived.
    unlit->mainTexture()->Fill(Color::blue());   // the shared texture changes: re-uploaded after Apply
    unlit->mainTexture()->Apply();
    renderer->SetPropertyBlock(MaterialPropertyBlock());
    world.Step();
    centre = PixelAt(x, y);
    EXPECT_GE(centre[2], 250);
    EXPECT_LE(centre[1], 5);
}

}  // namespace
}  // namespace kiln::test
