/*
 * Checks how a mesh renderer works out its world bounds, holds material slots and property blocks,
 * and how CreatePrimitive puts a ready-made object together. Each test opens with its own World
 * and creates its objects there, so no scene objects are shared between tests. Most tests take a
 * cube renderer from one helper and compare what they set with what they read back. The primitive
 * test ends with raycasts, so it steps the world before it queries physics.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/CreatePrimitive.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/test/World.h"

#include "tests/engine/math/MathExpect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kiln::test {
namespace {

// Assigns no material, and the slot test relies on that when it first expects a null
// sharedMaterial.
MeshRenderer& CubeRenderer(GameObject& object) {
    object.AddComponent<MeshFilter>()->SetSharedMesh(Mesh::GetBuiltinMesh(PrimitiveType::Cube));
    return *object.AddComponent<MeshRenderer>();
}

TEST(MeshRendererTest, WorldBoundsHoldTheRotatedAndScaledMesh) {
    World world;
    GameObject& parent = world.CreateObject("Parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(Quaternion::Euler(0, 45, 0));
    GameObject& child = world.CreateObject("Child");
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalScale({3, 1, 1});
    // The parent turns about y only, so this offset along y is not rotated and the centre lands at
    // (10, 0, 0) + (0, 2, 0) = (10, 2, 0).
    child.transform().SetLocalPosition({0, 2, 0});
    MeshRenderer& renderer = CubeRenderer(child);

    // A 3 x 1 x 1 box turned 45 degrees about y: (3 + 1) / 2 * cos 45 each way in x and z.
    const float reach = 2.0f * std::sqrt(0.5f);
    const Bounds bounds = renderer.bounds();
    EXPECT_TRUE(Near(bounds.center, {10, 2, 0}));
    EXPECT_TRUE(Near(bounds.extents, {reach, 0.5f, reach}));

    // With no mesh the bounds shrink to a point at the object's own position, not at the world
    // origin.
    child.GetComponent<MeshFilter>()->SetSharedMesh(nullptr);
    EXPECT_TRUE(Near(renderer.bounds().center, {10, 2, 0}));
    EXPECT_TRUE(Near(renderer.bounds().size(), Vector3::zero()));
}

TEST(MeshRendererTest, MaterialSlotsAndTheInstanceCopy) {
    World world;
    MeshRenderer& renderer = CubeRenderer(world.CreateObject("Box"));
    EXPECT_EQ(renderer.sharedMaterial(), nullptr);
    Material* shared = Material::Create("Standard", "Paint");
    Material* second = Material::Create();
    renderer.SetSharedMaterials({shared, second});
    EXPECT_EQ(renderer.materialCount(), 2);
    // Destroying a material leaves its slot in the list, and that slot then reads as null.
    DestroyImmediate(second);
    EXPECT_EQ(renderer.sharedMaterials()[1], nullptr);

    // The first call makes a private copy and later calls return the same one, so recolouring it
    // leaves the shared material white.
    Material* own = renderer.material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name(), "Paint (Instance)");
    EXPECT_EQ(renderer.material(), own);
    own->SetColor(Color::red());
    EXPECT_EQ(shared->color(), Color::white());
    renderer.SetSharedMaterial(shared);
    EXPECT_NE(renderer.material(), own);   // a new copy once the slot changed
}

TEST(MeshRendererTest, PropertyBlocksAreCopiedInAndOut) {
    World world;
    MeshRenderer& renderer = CubeRenderer(world.CreateObject("Box"));
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::blue());
    renderer.SetPropertyBlock(block);
    block.SetColor("_Color", Color::red());   // after the set: not seen
    MaterialPropertyBlock out;
    // Filled beforehand to show that GetPropertyBlock replaces the whole content of its argument
    // and does not merge into it.
    out.SetFloat("_Stale", 1.0f);
    renderer.GetPropertyBlock(out);
    EXPECT_EQ(out.GetColor("_Color"), Color::blue());
    EXPECT_FALSE(out.HasProperty("_Stale"));
    renderer.SetPropertyBlock(MaterialPropertyBlock());
    EXPECT_FALSE(renderer.HasPropertyBlock());
}

TEST(MeshRendererTest, CreatePrimitiveBuildsADrawableObjectWithACollider) {
    World world;
    GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->name(), "Cube");
    EXPECT_EQ(cube->GetComponent<MeshFilter>()->sharedMesh(), Mesh::GetBuiltinMesh(PrimitiveType::Cube));
    EXPECT_EQ(cube->GetComponent<MeshRenderer>()->sharedMaterial(), Material::defaultMaterial());
    EXPECT_NE(cube->GetComponent<BoxCollider>(), nullptr);
    GameObject* plane = CreatePrimitive(PrimitiveType::Plane);
    ASSERT_NE(plane->GetComponent<MeshCollider>(), nullptr);
    // The plane is 10 wide, so it now spans x from 15 to 25 and the ray at x = 21 strikes it well
    // away from the cube.
    plane->transform().SetPosition({20, 0, 0});
    // Queries hit only fronts: the plane's triangles must face up for physics too.
    world.Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({21, 5, 1}, Vector3::down(), hit, 10.0f));
    EXPECT_TRUE(hit.collider.IsSame(plane->GetComponent<MeshCollider>()));
    EXPECT_TRUE(Near(hit.point, {21, 0, 1}));
    EXPECT_FALSE(Physics::Raycast({21, -5, 1}, Vector3::up(), 10.0f));
}

}  // namespace
}  // namespace kiln::test
