/*
 * Checks drawing an object tree at another place without moving it, and measuring the box around
 * its meshes. The fixture builds a rig and two cameras; a drawing test calls Draw, steps the world
 * so that a frame is rendered, and reads the result through Immediate. Each expected matrix is the
 * target matrix times the mesh's matrix relative to the rig, so the rig's own position and turn
 * cancel out. Skinned meshes are expected with their shared mesh and their own layers.
 */
#include "foundation/scene/MeshExtensions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/test/World.h"

#include "tests/engine/math/MathExpect.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using kiln::DrawCall;
using kiln::GameObject;
using kiln::Matrix4x4;
using kiln::Quaternion;
using kiln::Vector3;

kiln::MeshRenderer& AddCube(GameObject& object, std::vector<kiln::Material*> materials, int subMeshes = 1) {
    // Copied because the sub-mesh count is changed next, which must not touch the built-in cube
    // that others share.
    kiln::Mesh* mesh = kiln::Mesh::CreateCopy(*kiln::Mesh::GetBuiltinMesh(kiln::PrimitiveType::Cube));
    mesh->SetSubMeshCount(subMeshes);
    object.AddComponent<kiln::MeshFilter>()->SetSharedMesh(mesh);
    kiln::MeshRenderer* renderer = object.AddComponent<kiln::MeshRenderer>();
    renderer->SetSharedMaterials(materials);
    return *renderer;
}

GameObject& Child(GameObject& parent, const char* name, Vector3 localPosition) {
    GameObject* child = GameObject::Create(name);
    child->transform().SetParent(&parent.transform(), false);
    // Set after parenting, so the position counts from the parent and not from the world's origin.
    child->transform().SetLocalPosition(localPosition);
    return *child;
}

// The draws queued through Graphics::DrawMesh (not by a renderer itself).
std::vector<DrawCall> Immediate() {
    std::vector<DrawCall> calls;
    for (const DrawCall& call : kiln::FrameRenderer::LastFrameDrawCalls())
        if (!call.renderer.IsSet()) calls.push_back(call);
    return calls;
}

// A rig far to the side of two cameras at the origin that look along +z, so
// only copies drawn in front of them are seen: "Body" (two sub-meshes, layer
// 4, disabled) with a small "Hat" (layer 6) on top.
class MeshExtensionsTest : public ::testing::Test {
protected:
    MeshExtensionsTest() {
        // Eye is created before Other, and the tests expect draws for all cameras in that order.
        eye = world.CreateObject("Eye").AddComponent<kiln::Camera>();
        other = world.CreateObject("Other").AddComponent<kiln::Camera>();
        rig = &world.CreateObject("Rig");
        rig->transform().SetPosition({50, 0, 0});
        rig->transform().SetRotation(Quaternion::Euler(0, 30, 0));
        // The materials must exist before the cubes are added, because AddCube receives copies of
        // these pointers. The auto*& is needed to fill the array itself.
        for (auto*& m : materials) m = kiln::Material::Create();
        body = &Child(*rig, "Body", {0, 1, 0});
        body->SetLayer(4);
        // The renderer is switched off, yet the tests expect its mesh to be drawn: a hidden object
        // can serve as the template for its copies.
        AddCube(*body, {materials[0], materials[1]}, 2).SetEnabled(false);
        hat = &Child(*body, "Hat", {0, 0.5f, 0});
        hat->SetLayer(6);
        hat->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
        AddCube(*hat, {materials[2]});
    }

    kiln::test::World world;
    kiln::Camera* eye = nullptr;
    kiln::Camera* other = nullptr;
    GameObject* rig = nullptr;
    GameObject* body = nullptr;
    GameObject* hat = nullptr;
    // Indices 0 and 1 belong to Body's sub-meshes and 2 to Hat, which lets a test tell from the
    // material which part was drawn.
    kiln::Material* materials[3] = {};
};

TEST_F(MeshExtensionsTest, DrawPlacesEveryMeshRelativeToTheMatrixLastFirst) {
    // Moves, turns and scales at once, so that multiplying the matrices in the wrong order gives a
    // different result.
    const Matrix4x4 there = Matrix4x4::TRS({0, 0, 5}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    // With -1 as the layer each mesh keeps its object's own, here 6 for Hat and 4 for Body.
    Extensions::Draw(rig, there, eye, -1);
    world.Step();

    const std::vector<DrawCall> calls = Immediate();
    // Must stop the test on a mismatch, since the loop below uses the indices of calls to read
    // expected.
    ASSERT_EQ(calls.size(), 3u);
    struct Expected {
        const GameObject* object;
        int subMesh;
        int material;
    };
    // The reverse of the hierarchy order: Hat comes before its parent Body, and Body's sub-mesh 1
    // before its sub-mesh 0.
    const Expected expected[] = {{hat, 0, 2}, {body, 1, 1}, {body, 0, 0}};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        const GameObject& object = *expected[i].object;
        // The rig's world-to-local matrix takes away its offset of 50 and its turn of 30 degrees,
        // leaving the mesh's place within the rig.
        const Matrix4x4 relative = rig->transform().worldToLocalMatrix() * object.transform().localToWorldMatrix();
        EXPECT_TRUE(calls[i].camera.IsSame(eye));
        EXPECT_EQ(calls[i].subMesh, expected[i].subMesh);
        EXPECT_TRUE(calls[i].material.IsSame(materials[expected[i].material]));
        EXPECT_EQ(calls[i].layer, object.layer());
        EXPECT_TRUE(kiln::test::Near(calls[i].matrix.GetPosition(), (there * relative).GetPosition()));
        EXPECT_EQ(calls[i].matrix, there * relative);
    }
    // The hat sits 1.5 above the rig's origin, scaled by the matrix's 2.
    EXPECT_TRUE(kiln::test::Near(calls[0].matrix.GetPosition(), {0, 3, 5}));
}

TEST_F(MeshExtensionsTest, DrawOnALayerForEveryCameraAndTheOtherForms) {
    kiln::GameObject& anchor = world.CreateObject("Anchor");
    anchor.transform().SetPosition({1, 0, 12});
    anchor.transform().SetRotation(Quaternion::Euler(0, -45, 0));
    // Uneven on purpose: a scale applied on the wrong axis or before the wrong step would change
    // the matrix compared at the end.
    anchor.transform().SetLocalScale({1, 3, 1});

    // A null camera stands for every camera, and layer 3 replaces the objects' own layers 4 and 6.
    Extensions::Draw(rig, anchor.transform(), nullptr, 3);
    world.Step();
    std::vector<DrawCall> calls = Immediate();
    ASSERT_EQ(calls.size(), 6u);   // three meshes, two cameras
    for (const DrawCall& call : calls) EXPECT_EQ(call.layer, 3);
    EXPECT_TRUE(calls[0].camera.IsSame(eye));
    // Calls are grouped by camera, three each, so the second camera's begin at index 3.
    EXPECT_TRUE(calls[3].camera.IsSame(other));
    // Copied out because calls is overwritten below. The form that takes position, rotation and
    // scale has to give this same matrix.
    const Matrix4x4 viaTransform = calls[0].matrix;

    Extensions::Draw(rig, Vector3(1, 0, 12), Quaternion::Euler(0, -45, 0), Vector3(1, 3, 1), other, 3);
    world.Step();
    calls = Immediate();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls[0].camera.IsSame(other));
    EXPECT_EQ(calls[0].matrix, viaTransform);
}

// A cube copy skinned to one bone (its own transform), so its baked mesh is
// another object than the shared one.
kiln::SkinnedMeshRenderer& AddSkinnedCube(GameObject& object, std::vector<kiln::Material*> materials, int subMeshes) {
    kiln::Mesh* mesh = kiln::Mesh::CreateCopy(*kiln::Mesh::GetBuiltinMesh(kiln::PrimitiveType::Cube));
    mesh->SetSubMeshCount(subMeshes);
    // Gives each vertex its full weight on bone 0, the single bone set below, so the mesh follows
    // that one transform.
    mesh->SetBoneWeights(std::vector<kiln::BoneWeight>(static_cast<std::size_t>(mesh->vertexCount()),
                                                       kiln::BoneWeight{0, 0, 0, 0, 1.0f, 0.0f, 0.0f, 0.0f}));
    mesh->SetBindposes({Matrix4x4::identity()});
    kiln::SkinnedMeshRenderer* renderer = object.AddComponent<kiln::SkinnedMeshRenderer>();
    renderer->SetSharedMesh(mesh);
    renderer->SetBones({&object.transform()});
    renderer->SetSharedMaterials(materials);
    return *renderer;
}

TEST_F(MeshExtensionsTest, SkinnedMeshesFollowOnTheirOwnLayersForEveryCamera) {
    GameObject& cape = Child(*body, "Cape", {0, 0, -0.6f});
    cape.SetLayer(8);
    kiln::SkinnedMeshRenderer& capeRenderer = AddSkinnedCube(cape, {materials[0], materials[1]}, 2);
    GameObject& scarf = Child(*rig, "Scarf", {0, 1.5f, 0});
    scarf.SetLayer(9);
    kiln::SkinnedMeshRenderer& scarfRenderer = AddSkinnedCube(scarf, {materials[2]}, 1);
    // Guards the mesh checks further down: if the drawn and the shared mesh were the same object,
    // they could not tell which one had been used.
    ASSERT_NE(capeRenderer.drawnMesh(), capeRenderer.sharedMesh());

    const Matrix4x4 there = Matrix4x4::TRS({0, 0, 5}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    // The camera and layer given here hold for the plain meshes only. The skinned ones are still
    // expected for both cameras, on layers 9 and 8.
    Extensions::Draw(rig, there, eye, 3);
    world.Step();

    // Per camera: the three mesh draws (eye only, layer 3), then the skinned
    // renderers last found first (Scarf, then Cape), sub-meshes last first.
    struct Expected {
        const kiln::Camera* camera;
        const GameObject* object;
        int subMesh;
        int material;
        int layer;
    };
    // Nine calls: six for eye, made up of three plain and three skinned, and three for other, all
    // skinned.
    const Expected expected[] = {
        {eye, hat, 0, 2, 3},     {eye, body, 1, 1, 3},  {eye, body, 0, 0, 3},  {eye, &scarf, 0, 2, 9},
        {eye, &cape, 1, 1, 8},   {eye, &cape, 0, 0, 8}, {other, &scarf, 0, 2, 9}, {other, &cape, 1, 1, 8},
        {other, &cape, 0, 0, 8},
    };
    const std::vector<DrawCall> calls = Immediate();
    ASSERT_EQ(calls.size(), std::size(expected));
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        const Expected& e = expected[i];
        const Matrix4x4 relative = rig->transform().worldToLocalMatrix() * e.object->transform().localToWorldMatrix();
        EXPECT_TRUE(calls[i].camera.IsSame(e.camera));
        EXPECT_EQ(calls[i].subMesh, e.subMesh);
        EXPECT_TRUE(calls[i].material.IsSame(materials[e.material]));
        EXPECT_EQ(calls[i].layer, e.layer);
        EXPECT_EQ(calls[i].matrix, there * relative);
        // Null for Hat and Body, so the mesh is compared just for Scarf and Cape.
        if (const auto* skinned = e.object->GetComponent<kiln::SkinnedMeshRenderer>()) {
            EXPECT_TRUE(calls[i].mesh.IsSame(skinned->sharedMesh()));
        }
    }
    // Index 3 is Scarf's draw for eye. It must not use the baked mesh.
    EXPECT_FALSE(calls[3].mesh.IsSame(scarfRenderer.drawnMesh()));
}

TEST_F(MeshExtensionsTest, AnAbsentObjectThrowsBeforeDrawing) {
    EXPECT_THROW(Extensions::Draw(nullptr, Matrix4x4::Translate({0, 0, 5}), eye, -1), std::invalid_argument);
    EXPECT_THROW(Extensions::Draw(nullptr, Vector3(0, 0, 5), Quaternion::identity(), Vector3::one(), eye, -1),
                 std::invalid_argument);
    world.Step();
    // A frame is rendered first, so an early queued draw would show up here.
    EXPECT_TRUE(Immediate().empty());
}

TEST_F(MeshExtensionsTest, ASubMeshWithoutAMaterialIsSkippedWithAnError) {
    kiln::test::LogCapture log;
    // Leaves Body with one material while its mesh keeps two sub-meshes, so sub-mesh 1 has none.
    body->GetComponent<kiln::MeshRenderer>()->SetSharedMaterials({materials[0]});
    Extensions::Draw(rig, Matrix4x4::Translate({0, 0, 5}), eye, -1);
    // The error is already there before the world steps, so it is logged by Draw itself and not
    // while rendering.
    EXPECT_EQ(log.Count(kiln::LogType::Error, "Draw: Body has no material for sub-mesh 1 of 2"), 1);
    world.Step();
    EXPECT_EQ(Immediate().size(), 2u);   // the hat and the body's sub-mesh 0
}

TEST_F(MeshExtensionsTest, LocalMeshBoundsHoldTheOriginAndEveryChildsBoxInTheObjectsSpace) {
    // Moved, turned and doubled in size, so that any of its own transform leaking into the result
    // would alter the numbers below.
    GameObject& holder = world.CreateObject("Holder");
    holder.transform().SetPosition({3, 4, 5});
    holder.transform().SetRotation(Quaternion::Euler(10, 70, 0));
    holder.transform().SetLocalScale({2, 2, 2});
    // Without child meshes the box holds the origin alone and has no size.
    EXPECT_TRUE(kiln::test::Near(Extensions::GetLocalMeshBounds(holder).size(), Vector3::zero()));

    GameObject& tall = Child(holder, "Tall", {2, 0, 0});
    tall.transform().SetLocalScale({1, 2, 1});
    AddCube(tall, {materials[0]});
    GameObject& turned = Child(holder, "Turned", {0, 0, -3});
    turned.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    turned.transform().SetLocalScale({4, 1, 1});
    AddCube(turned, {materials[0]});
    // Has a filter but no mesh. If its position were counted, the maximum would be pushed out to
    // 9.
    Child(holder, "Empty", {9, 9, 9}).AddComponent<kiln::MeshFilter>();

    // Tall spans x 1.5..2.5, y -1..1; Turned (4 long, now along z) spans z -5..-1.
    const kiln::Bounds bounds = Extensions::GetLocalMeshBounds(holder);
    // Each side comes from whichever box reaches furthest. Turned gives x -0.5 and z -3 - 2 = -5,
    // while Tall gives y -1 and 1, x 2 + 0.5 = 2.5 and z 0.5.
    EXPECT_TRUE(kiln::test::Near(bounds.min(), {-0.5f, -1, -5}));
    EXPECT_TRUE(kiln::test::Near(bounds.max(), {2.5f, 1, 0.5f}));
}

}  // namespace
