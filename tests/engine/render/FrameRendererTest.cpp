/*
 * Checks which draw calls a frame produces and in what order: by camera depth, culling mask,
 * render queue and distance. A test builds a small world, calls World::Step to run and render a
 * frame, then reads FrameRenderer::LastFrameDrawCalls, often through Drawn, which turns the calls
 * into names that are easy to compare. Draws come from renderers on objects and from
 * Graphics::DrawMesh; the second kind is queued for one frame, so the moment of the call decides
 * which frame shows it.
 */
#include "engine/render/FrameRenderer.h"

#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Routine.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

// A camera at the origin looking along +z: things at z = 5 are in view.
Camera& MakeCamera(World& world, const char* name, float depth = 0.0f) {
    Camera* camera = world.CreateObject(name).AddComponent<Camera>();
    camera->SetDepth(depth);
    return *camera;
}

MeshRenderer& MakeCube(World& world, const char* name, Vector3 position, Material* material) {
    GameObject& object = world.CreateObject(name);
    object.transform().SetPosition(position);
    object.AddComponent<MeshFilter>()->SetSharedMesh(Mesh::GetBuiltinMesh(PrimitiveType::Cube));
    MeshRenderer* renderer = object.AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(material);
    return *renderer;
}

// "Camera:Object" per draw, in drawing order; DrawMesh calls show the mesh name.
std::vector<std::string> Drawn() {
    // Names are looked up here, not when the draw was made, so call this while the world and its
    // objects still exist.
    std::vector<std::string> names;
    for (const DrawCall& call : FrameRenderer::LastFrameDrawCalls()) {
        const std::string what = call.renderer ? call.renderer->gameObject().name() : "mesh " + call.mesh->name();
        names.push_back(call.camera->gameObject().name() + ":" + what);
    }
    return names;
}

using Names = std::vector<std::string>;

// Top is created first but has depth 1, so Low at -1 must draw before it. Four of the six cubes
// must be missing, for a different reason each: behind the camera, component disabled, object
// inactive, no material.
TEST(RenderFrameTest, DrawsEnabledRenderersInViewOfEachCameraInDepthOrder) {
    World world;
    Material* material = Material::Create();
    MakeCamera(world, "Top", 1.0f);
    Camera& low = MakeCamera(world, "Low", -1.0f);
    MakeCube(world, "A", {0, 0, 5}, material);
    MakeCube(world, "Behind", {0, 0, -5}, material);
    MakeCube(world, "Off", {0, 0, 5}, material).SetEnabled(false);
    MakeCube(world, "Hidden", {0, 0, 5}, material).gameObject().SetActive(false);
    MakeCube(world, "Bare", {0, 0, 5}, nullptr);
    MeshRenderer& layered = MakeCube(world, "Layered", {0, 0, 5}, material);
    layered.gameObject().SetLayer(5);
    // Clears bit 5 and keeps the others, so Low skips the cube on layer 5 while Top, its mask
    // untouched, still draws it.
    low.SetCullingMask(~(1 << 5));

    world.Step();
    EXPECT_EQ(Drawn(), (Names{"Low:A", "Top:A", "Top:Layered"}));
    const DrawCall& first = FrameRenderer::LastFrameDrawCalls().front();
    EXPECT_EQ(first.matrix.GetPosition(), Vector3(0, 0, 5));
    EXPECT_TRUE(first.material.IsSame(material));
    EXPECT_EQ(first.layer, 0);
}

TEST(RenderFrameTest, SubMeshesTakeTheMaterialOfTheirIndexInQueueOrder) {
    World world;
    MakeCamera(world, "Eye");
    // A copy, so that the new sub-mesh count does not change the built-in cube itself.
    Mesh* mesh = Mesh::CreateCopy(*Mesh::GetBuiltinMesh(PrimitiveType::Cube));
    mesh->SetSubMeshCount(3);
    Material* glass = Material::Create();
    glass->SetRenderQueue(3000);
    Material* solid = Material::Create();
    MeshRenderer& renderer = MakeCube(world, "Box", {0, 0, 5}, nullptr);
    renderer.GetComponent<MeshFilter>()->SetSharedMesh(mesh);
    // Material i goes to sub-mesh i. Glass has index 0 but queue 3000, so drawing in index order
    // would put it first; the expected order 1, 0 shows the sort by queue.
    renderer.SetSharedMaterials({glass, solid});   // sub-mesh 2 has none: not drawn
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::red());
    renderer.SetPropertyBlock(block);

    world.Step();
    const std::vector<DrawCall>& calls = FrameRenderer::LastFrameDrawCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].subMesh, 1);   // the opaque queue first
    EXPECT_TRUE(calls[0].material.IsSame(solid));
    EXPECT_EQ(calls[1].subMesh, 0);
    EXPECT_TRUE(calls[1].material.IsSame(glass));
    EXPECT_EQ(calls[1].properties.GetColor("_Color"), Color::red());
}

// Solid stands between the other two at z = 6, yet comes first because its default queue is below
// 3000. Within queue 3000 distance decides, 9 before 3, so that near glass blends over what is
// behind it.
TEST(RenderFrameTest, BlendedQueuesDrawFarthestFirst) {
    World world;
    MakeCamera(world, "Eye");
    Material* glass = Material::Create();
    glass->SetRenderQueue(3000);
    MakeCube(world, "Near", {0, 0, 3}, glass);
    MakeCube(world, "Far", {0, 0, 9}, glass);
    MakeCube(world, "Solid", {0, 0, 6}, Material::Create());
    world.Step();
    EXPECT_EQ(Drawn(), (Names{"Eye:Solid", "Eye:Far", "Eye:Near"}));
}

// Queues a DrawMesh from its own hooks and routines.
class Drawer final : public Behaviour {
    KILN_COMPONENT(test::Drawer, Behaviour);

public:
    Ref<Mesh> mesh;
    Ref<Material> material;
    int drawOnFrame = -1;   // Update of this frame count
    bool drawAtEndOfFrame = false;

protected:
    void Update() override {
        ++_frames;
        // _frames is raised first, so the first Update counts as 1 and the default drawOnFrame of
        // -1 never matches.
        if (_frames == drawOnFrame) Draw();
        if (drawAtEndOfFrame && _frames == 1) StartRoutine(DrawAtEnd());
    }

private:
    void Draw() { Graphics::DrawMesh(mesh.Get(), Vector3(0, 0, 5), Quaternion::identity(), material.Get(), 0); }
    // Resumes after the frame has been rendered, so its draw comes too late for that frame and
    // belongs to the next one.
    Routine DrawAtEnd() {
        co_await WaitEndOfFrame{};
        Draw();
    }
    int _frames = 0;
};

// One render uses up a queued draw, so the sphere shows in the second step only. When Late is
// added, drawer is already past its frame 2, so a sphere seen after that can come only from Late.
TEST(RenderFrameTest, DrawMeshCallsLastOneFrame) {
    World world;
    MakeCamera(world, "Eye");
    Mesh* mesh = Mesh::GetBuiltinMesh(PrimitiveType::Sphere);
    Drawer* drawer = world.CreateObject("Drawer").AddComponent<Drawer>();
    drawer->mesh = mesh;
    drawer->material = Material::Create();
    drawer->drawOnFrame = 2;

    world.Step();
    EXPECT_EQ(Drawn(), Names{});
    world.Step();
    EXPECT_EQ(Drawn(), (Names{"Eye:mesh Sphere"}));
    world.Step();
    EXPECT_EQ(Drawn(), Names{});

    // Drawn after the render phase: it waits for the next one.
    Drawer* late = world.CreateObject("Late").AddComponent<Drawer>();
    late->mesh = mesh;
    late->material = drawer->material;
    late->drawAtEndOfFrame = true;
    world.Step();
    EXPECT_EQ(Drawn(), Names{});
    world.Step();
    EXPECT_EQ(Drawn(), (Names{"Eye:mesh Sphere"}));
}

// Of four queued draws two survive, both for Left: the first names Left as its camera, the second
// is on layer 7, outside Right's mask of 1.
TEST(RenderFrameTest, DrawMeshKeepsToItsCameraLayerAndLiveAssets) {
    World world;
    Camera& left = MakeCamera(world, "Left");
    MakeCamera(world, "Right").SetCullingMask(1 << 0);
    Mesh* mesh = Mesh::GetBuiltinMesh(PrimitiveType::Quad);
    Material* material = Material::Create();
    const Matrix4x4 inView = Matrix4x4::Translate({0, 0, 5});
    MaterialPropertyBlock block;
    block.SetFloat("_Glow", 2.0f);

    Graphics::DrawMesh(mesh, inView, material, 0, &left, 0, &block);
    block.SetFloat("_Glow", 3.0f);                                   // copied at the call
    Graphics::DrawMesh(mesh, inView, material, 7);                   // Right draws layer 0 only
    Graphics::DrawMesh(mesh, Matrix4x4::Translate({0, 0, -5}), material, 0);   // behind both
    Mesh* doomed = Mesh::CreatePrimitive(PrimitiveType::Cube);
    Graphics::DrawMesh(doomed, inView, material, 0);
    // Destroyed between the call and the render: the queued draw has to be dropped.
    DestroyImmediate(doomed);

    world.Step();
    EXPECT_EQ(Drawn(), (Names{"Left:mesh Quad", "Left:mesh Quad"}));
    EXPECT_EQ(FrameRenderer::LastFrameDrawCalls()[0].properties.GetFloat("_Glow"), 2.0f);
    EXPECT_EQ(FrameRenderer::LastFrameDrawCalls()[1].layer, 7);
    EXPECT_FALSE(FrameRenderer::LastFrameDrawCalls()[1].renderer.IsSet());
}

// The four calls break one rule each: no mesh, no material, sub-mesh 1 on the cube, and layer 32
// where a 32-bit mask ends at 31. Each must log an assert at the call and queue nothing.
TEST(RenderFrameTest, DrawMeshRefusesMissingArguments) {
    World world;
    LogCapture log;
    MakeCamera(world, "Eye");
    Mesh* mesh = Mesh::GetBuiltinMesh(PrimitiveType::Cube);
    Material* material = Material::Create();
    Graphics::DrawMesh(nullptr, Matrix4x4(), material, 0);
    Graphics::DrawMesh(mesh, Matrix4x4(), nullptr, 0);
    Graphics::DrawMesh(mesh, Matrix4x4(), material, 0, nullptr, 1);
    Graphics::DrawMesh(mesh, Matrix4x4(), material, 32);
    EXPECT_EQ(log.Count(LogType::Assert, "Graphics.DrawMesh"), 4);
    world.Step();
    EXPECT_TRUE(FrameRenderer::LastFrameDrawCalls().empty());
}

}  // namespace
}  // namespace kiln::test
