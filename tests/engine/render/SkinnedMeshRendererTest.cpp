/*
 * Checks that a skinned mesh follows its bones, when the skinned copy is recomputed, and how
 * skinning data is validated and loaded. Most renderer tests pose a SkinnedStrip and then read
 * either the renderer's drawnMesh or, after a world step, the draw call that CallOf finds. Skinned
 * vertices stay in the model's space and the draw matrix places them in the world, so expected
 * values are given before or after that matrix. Mesh version numbers show whether a mesh was
 * rewritten. The later tests cover prefabs, mesh files and rejected weights or bind poses.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/render/Camera.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/test/World.h"

#include "tests/engine/math/MathExpect.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace kiln::test {
namespace {

// Binds a vertex fully to one bone. The three unused slots name bone 0 but carry zero weight, so
// they add nothing.
BoneWeight Only(int bone) { return {bone, 0, 0, 0, 1.0f, 0.0f, 0.0f, 0.0f}; }

// A strip along x in pairs of vertices (y 0 and 0.5) at x = 0, 1, 2: the
// first four follow "Hip" (at the model's origin), the last two "Knee" (a
// child of the hip at x = 1). The model stands at (0, 0, 10) scaled by 2, in
// front of a camera at the origin, and was bound in this pose.
class SkinnedStrip {
public:
    // The order matters: the bones must stand in their bind pose before the bind poses are
    // computed from their matrices. Tests bend the strip afterwards.
    explicit SkinnedStrip(World& world) {
        world.CreateObject("Eye").AddComponent<Camera>();
        model = &world.CreateObject("Model");
        model->transform().SetPosition({0, 0, 10});
        model->transform().SetLocalScale({2, 2, 2});
        hip = &world.CreateObject("Hip").transform();
        // Passing false keeps the local values, so the hip takes on the model's place and scale;
        // the knee then stands at (2, 0, 10) in the world.
        hip->SetParent(&model->transform(), false);
        knee = &world.CreateObject("Knee").transform();
        knee->SetParent(hip, false);
        knee->SetLocalPosition({1, 0, 0});

        mesh = Mesh::Create("Strip");
        mesh->SetVertices({{0, 0, 0}, {0, 0.5f, 0}, {1, 0, 0}, {1, 0.5f, 0}, {2, 0, 0}, {2, 0.5f, 0}});
        mesh->SetTriangles({0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5});
        mesh->SetNormals(std::vector<Vector3>(6, Vector3(0, 0, -1)));
        // The middle pair at x = 1 stays with the hip, so turning the knee moves only the last
        // pair.
        mesh->SetBoneWeights({Only(0), Only(0), Only(0), Only(0), Only(1), Only(1)});
        const Matrix4x4 meshToWorld = model->transform().localToWorldMatrix();
        // A bind pose takes a vertex from mesh space to bone space. The model's place and scale
        // cancel out, leaving the knee a shift of -1 in x: the vertex (2, 0, 0) becomes (1, 0, 0)
        // beside the knee.
        mesh->SetBindposes({hip->worldToLocalMatrix() * meshToWorld, knee->worldToLocalMatrix() * meshToWorld});

        renderer = model->AddComponent<SkinnedMeshRenderer>();
        renderer->SetSharedMesh(mesh);
        renderer->SetBones({hip, knee});
        renderer->SetRootBone(hip);
        renderer->SetSharedMaterial(Material::Create());
    }

    // These point at objects made in the world passed to the constructor and are not owned here,
    // so that world has to outlive the strip. One test destroys the knee on purpose.
    GameObject* model = nullptr;
    Transform* hip = nullptr;
    Transform* knee = nullptr;
    Mesh* mesh = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;
};

// Returns null when the renderer was not drawn in the last frame, which is how a test sees that it
// was culled. The result points into the frame's list, so read it before stepping again.
const DrawCall* CallOf(const SkinnedMeshRenderer& renderer) {
    for (const DrawCall& call : FrameRenderer::LastFrameDrawCalls())
        if (call.renderer.IsSame(&renderer)) return &call;
    return nullptr;
}

TEST(SkinnedMeshRendererTest, ATurnedBoneBendsItsVerticesWhereTheFrameDrawsThem) {
    World world;
    SkinnedStrip strip(world);
    // +90 degrees about y takes the knee's +x to -z.
    strip.knee->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    world.Step();

    const DrawCall* call = CallOf(*strip.renderer);
    ASSERT_NE(call, nullptr);
    const Mesh* drawn = call->mesh.Get();
    ASSERT_NE(drawn, nullptr);
    // The renderer skins into a mesh of its own, so other users of the shared mesh never see the
    // bend.
    EXPECT_NE(drawn, strip.mesh);
    EXPECT_EQ(drawn, strip.renderer->drawnMesh());
    // The last pair is worked out by hand: (2, y, 0) is (1, y, 0) seen from the knee, the turn
    // makes it (0, y, -1), and the knee's own place at x = 1 gives (1, y, -1).
    const std::vector<Vector3> local = {{0, 0, 0}, {0, 0.5f, 0}, {1, 0, 0}, {1, 0.5f, 0}, {1, 0, -1}, {1, 0.5f, -1}};
    ASSERT_EQ(drawn->vertexCount(), 6);
    for (std::size_t v = 0; v < local.size(); ++v) {
        SCOPED_TRACE(v);
        EXPECT_TRUE(Near(drawn->vertices()[v], local[v]));
        // The model's (0, 0, 10) and scale 2 are applied once, by the draw.
        EXPECT_TRUE(Near(call->matrix.MultiplyPoint3x4(drawn->vertices()[v]), Vector3(0, 0, 10) + local[v] * 2.0f));
    }
    EXPECT_TRUE(Near(drawn->normals()[4], {-1, 0, 0}));   // -z turned with the knee
    EXPECT_TRUE(Near(drawn->normals()[0], {0, 0, -1}));
    EXPECT_EQ(drawn->GetTriangles(0), strip.mesh->GetTriangles(0));

    // World bounds: the bent strip spans x 0..1, y 0..0.5, z -1..0 locally.
    EXPECT_TRUE(Near(strip.renderer->bounds().min(), {0, 0, 8}));
    EXPECT_TRUE(Near(strip.renderer->bounds().max(), {2, 1, 10}));
    // Bounds takes a full size, so 4 reaches 2 to each side and the model's scale makes that 4.
    // Around (0, 0, 10) the minimum is (-4, -4, 6), and the measured vertices no longer count.
    strip.renderer->SetLocalBounds(Bounds({0, 0, 0}, {4, 4, 4}));
    EXPECT_TRUE(Near(strip.renderer->bounds().min(), {-4, -4, 6}));

    Mesh* baked = Mesh::Create("Baked");
    // Baking writes the current pose into the caller's mesh as plain geometry, without weights and
    // without the model's scale.
    strip.renderer->BakeMesh(*baked);
    EXPECT_TRUE(Near(baked->vertices()[5], {1, 0.5f, -1}));
    EXPECT_TRUE(baked->boneWeights().empty());
    EXPECT_TRUE(strip.mesh->vertices()[5] == Vector3(2, 0.5f, 0));   // the shared mesh keeps its shape
}

TEST(SkinnedMeshRendererTest, WeightsSplitBetweenBonesBlendTheirPlaces) {
    World world;
    SkinnedStrip strip(world);
    std::vector<BoneWeight> weights = strip.mesh->boneWeights();
    weights[4] = {0, 1, 0, 0, 0.5f, 0.5f, 0.0f, 0.0f};
    weights[5] = {0, 1, 0, 0, 3.0f, 1.0f, 0.0f, 0.0f};   // divided by their sum: 3/4 and 1/4
    strip.mesh->SetBoneWeights(weights);
    strip.knee->SetLocalRotation(Quaternion::Euler(0, 90, 0));

    // The hip alone leaves (2, y, 0) in place; the knee alone takes it to (1, y, -1).
    const Mesh* drawn = strip.renderer->drawnMesh();
    // Halfway between (2, 0, 0) and (1, 0, -1). No frame has been stepped: asking for drawnMesh is
    // enough to skin.
    EXPECT_TRUE(Near(drawn->vertices()[4], {1.5f, 0, -0.5f}));
    // Three quarters of x = 2 plus one quarter of x = 1 is 1.75, and a quarter of z = -1 is -0.25.
    EXPECT_TRUE(Near(drawn->vertices()[5], {1.75f, 0.5f, -0.25f}));
    // The even blend of (0, 0, -1) and (-1, 0, 0) is shorter than one, so it has to be normalised
    // again.
    EXPECT_TRUE(Near(drawn->normals()[4], Vector3(-1, 0, -1).normalized()));
}

TEST(SkinnedMeshRendererTest, WithoutWhatSkinningNeedsTheSharedMeshIsDrawnRigidly) {
    struct Case {
        const char* name;
        // Spoils one requirement of a complete strip. A plain function pointer is enough because
        // the lambdas capture nothing.
        void (*breakIt)(SkinnedStrip&);
    };
    const Case cases[] = {
        {"no bones", [](SkinnedStrip& s) { s.renderer->SetBones({}); }},
        {"fewer bones than bind poses", [](SkinnedStrip& s) { s.renderer->SetBones({s.hip}); }},
        {"a bone destroyed", [](SkinnedStrip& s) { DestroyImmediate(&s.knee->gameObject()); }},
        {"no bind poses", [](SkinnedStrip& s) { s.mesh->SetBindposes({}); }},
        {"no bone weights", [](SkinnedStrip& s) { s.mesh->SetBoneWeights({}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps one case's damage out of the next.
        World world;
        SkinnedStrip strip(world);
        // With skinning still active this turn would move the vertices, so bounds at the rest
        // shape show that the bones were ignored.
        strip.hip->SetLocalRotation(Quaternion::Euler(0, 0, 30));
        c.breakIt(strip);
        world.Step();
        const DrawCall* call = CallOf(*strip.renderer);
        ASSERT_NE(call, nullptr);
        EXPECT_TRUE(call->mesh.IsSame(strip.mesh));
        EXPECT_EQ(call->matrix, strip.model->transform().localToWorldMatrix());
        // The unbent corner (2, 0.5, 0) scaled by 2 and moved by 10 in z.
        EXPECT_TRUE(Near(strip.renderer->bounds().max(), {4, 1, 10}));
    }
}

TEST(SkinnedMeshRendererTest, TheBakedMeshIsSkinnedAgainOnlyWhenABoneOrTheMeshChanged) {
    World world;
    SkinnedStrip strip(world);
    // With a second camera, skinning done once per view would also show up as a changed version.
    world.CreateObject("Second").AddComponent<Camera>();
    world.Step();
    const Mesh* drawn = strip.renderer->drawnMesh();
    const std::uint32_t version = drawn->version();
    world.Step(3);   // two cameras, three frames, nothing moved
    EXPECT_EQ(strip.renderer->drawnMesh(), drawn);
    EXPECT_EQ(drawn->version(), version);

    strip.knee->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    world.Step();
    // The same mesh object is rewritten in place, so the earlier pointer stays usable and only its
    // version tells of the change.
    EXPECT_NE(drawn->version(), version);
    EXPECT_TRUE(Near(drawn->vertices()[4], {1, 0, -1}));

    const std::uint32_t moved = drawn->version();
    // Colours do not depend on bones, but the skinned copy carries them too, so a change to the
    // shared mesh must refresh it.
    strip.mesh->SetColors(std::vector<Color>(6, Color::red()));
    world.Step();
    EXPECT_NE(drawn->version(), moved);
    ASSERT_EQ(drawn->colors().size(), 6u);
    EXPECT_EQ(drawn->colors()[0], Color::red());

    // The whole model moving does not bend it: nothing to skin again.
    const std::uint32_t coloured = drawn->version();
    // The bones move along with the model, so their places relative to it, which skinning depends
    // on, stay the same.
    strip.model->transform().SetPosition({3, 0, 12});
    world.Step();
    EXPECT_EQ(drawn->version(), coloured);
}

TEST(SkinnedMeshRendererTest, AnOffscreenRendererWithLocalBoundsKeepsItsLastShapeUnlessAsked) {
    World world;
    SkinnedStrip strip(world);
    // Bounds given by hand let the renderer be culled without skinning first to find out where its
    // vertices are.
    strip.renderer->SetLocalBounds(Bounds({1, 0, 0}, {3, 1, 3}));
    world.Step();
    const Mesh* drawn = strip.renderer->drawnMesh();
    strip.model->transform().SetPosition({0, 0, -50});   // behind the camera
    strip.knee->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    world.Step();
    EXPECT_EQ(CallOf(*strip.renderer), nullptr);
    // Read through the pointer taken earlier, since asking for drawnMesh again could itself bring
    // the shape up to date.
    EXPECT_TRUE(Near(drawn->vertices()[4], {2, 0, 0}));

    // Takes effect without another frame: the next request for drawnMesh skins to the knee's
    // present turn.
    strip.renderer->SetUpdateWhenOffscreen(true);
    EXPECT_TRUE(Near(strip.renderer->drawnMesh()->vertices()[4], {1, 0, -1}));
}

TEST(SkinnedMeshRendererTest, ATemplateSetsTheMeshBonesAndBounds) {
    World world;
    TempContent content;
    // Each weight entry is a bone and its weight, so vertices 1 and 2 follow bone 1. Its bind pose
    // shifts y by -1, matching a head that stands one above the root.
    content.Write("Resources/Meshes/Pair.mesh.json", R"({
        "vertices": [[0,0,0], [0,1,0], [1,0,0]], "triangles": [0, 1, 2],
        "boneWeights": [[[0, 1]], [[1, 1]], [[1, 1]]],
        "bindposes": [[[1,0,0,0], [0,1,0,0], [0,0,1,0], [0,0,0,1]],
                      [[1,0,0,0], [0,1,0,-1], [0,0,1,0], [0,0,0,1]]]})");
    // The refs are object ids within this prefab, listed in the order of the mesh's bind poses: 2
    // is bone 0 and 3 is bone 1.
    content.WritePrefab("Puppet", R"({"objects": [
        {"id": 1, "name": "Puppet", "components": [{"type": "SkinnedMeshRenderer", "fields": {
            "sharedMesh": {"asset": "Meshes/Pair"},
            "bones": [{"ref": 2, "component": "Transform"}, {"ref": 3, "component": "Transform"}],
            "rootBone": {"ref": 2, "component": "Transform"},
            "updateWhenOffscreen": true,
            "localBounds": {"center": [0, 1, 0], "extents": [2, 2, 2]}}}]},
        {"id": 2, "name": "Root", "parent": 1},
        {"id": 3, "name": "Head", "parent": 2, "transform": {"position": [0, 1, 0]}}
    ]})");
    LogCapture log;
    GameObject* puppet = Instantiate(*Resources::Load<Prefab>("Puppet"));
    ASSERT_NE(puppet, nullptr);
    auto* renderer = puppet->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sharedMesh(), Resources::Load<Mesh>("Meshes/Pair"));
    Transform* head = puppet->transform().Find("Root/Head");
    ASSERT_EQ(renderer->bones().size(), 2u);
    // The ref resolves to the transform of the instance just made, so moving that head bends this
    // puppet.
    EXPECT_EQ(renderer->bones()[1], head);
    EXPECT_EQ(renderer->rootBone(), puppet->transform().Find("Root"));
    EXPECT_TRUE(renderer->updateWhenOffscreen());
    EXPECT_TRUE(Near(renderer->localBounds().extents, {2, 2, 2}));

    head->SetLocalPosition({0, 3, 0});   // two above its bind place
    // Vertex 1 at y = 1 sits exactly on the head in the bind pose, so it lands where the head now
    // is, at y = 3.
    EXPECT_TRUE(Near(renderer->drawnMesh()->vertices()[1], {0, 3, 0}));
    EXPECT_EQ(log.Count(LogType::Error), 0) << log.Dump();
}

TEST(SkinnedMeshRendererMeshTest, BadWeightsAndBindPosesAreRefusedWithOneError) {
    struct Case {
        const char* name;
        void (*set)(Mesh&);
        const char* error;
    };
    // Each call breaks one rule on a valid mesh with three vertices and two bones. A single pose
    // is too few because the weights in place already use bone index 1.
    const Case cases[] = {
        {"count", [](Mesh& m) { m.SetBoneWeights({Only(0)}); }, "SetBoneWeights: 1 weights for 3 vertices"},
        {"negative bone", [](Mesh& m) { m.SetBoneWeights({Only(0), Only(-1), Only(0)}); },
         "SetBoneWeights: vertex 1: bone index -1 is negative"},
        {"bone without a pose", [](Mesh& m) { m.SetBoneWeights({Only(0), Only(0), Only(2)}); },
         "SetBoneWeights: vertex 2: bone index 2 has no bind pose (2 bones)"},
        {"negative weight", [](Mesh& m) { m.SetBoneWeights({Only(0), {0, 1, 0, 0, 1.0f, -0.5f, 0, 0}, Only(0)}); },
         "SetBoneWeights: vertex 1: weight -0.5"},
        {"too few poses", [](Mesh& m) { m.SetBindposes({Matrix4x4::identity()}); },
         "SetBindposes: 1 bind poses are fewer than the bone weights use (2)"},
        {"non-finite pose",
         [](Mesh& m) { m.SetBindposes({Matrix4x4::identity(), Matrix4x4::Scale({std::numeric_limits<float>::infinity(), 1, 1})}); },
         "SetBindposes: bind pose 1 has a non-finite entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Mesh* mesh = Mesh::Create("Tri");
        mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
        // With two poses set, bone index 2 is out of range. SkinnedStrip sets its weights while
        // there are no poses at all, which is accepted too.
        mesh->SetBindposes({Matrix4x4::identity(), Matrix4x4::Translate({0, -1, 0})});
        mesh->SetBoneWeights({Only(0), Only(1), Only(1)});
        // Taken before the bad call, to show afterwards that a refused call changed nothing.
        const std::uint32_t version = mesh->version();
        const std::size_t bytes = mesh->memorySizeBytes();
        LogCapture log;
        c.set(*mesh);
        EXPECT_EQ(log.Count(LogType::Error, std::string("Mesh 'Tri': ") + c.error), 1) << log.Dump();
        // The count above matches the exact text and this one counts all errors, so together they
        // rule out a second message.
        EXPECT_EQ(log.Count(LogType::Error), 1) << log.Dump();
        EXPECT_EQ(mesh->version(), version);
        EXPECT_EQ(mesh->bindposes().size(), 2u);
        EXPECT_EQ(mesh->boneWeights()[1].boneIndex0, 1);
        EXPECT_EQ(bytes, 3 * sizeof(Vector3) + 3 * sizeof(BoneWeight) + 2 * sizeof(Matrix4x4));
    }
}

TEST(SkinnedMeshRendererMeshTest, AMeshFileCarriesBoneWeightsAndBindPoses) {
    World world;
    TempContent content;
    // Vertex 2 has an empty list: it is accepted as following no bone and comes back with zero
    // weight.
    content.Write("Resources/Meshes/Arm.mesh.json", R"({
        "vertices": [[0,0,0], [0,1,0], [1,0,0]],
        "triangles": [0, 1, 2],
        "boneWeights": [[[0, 1]], [[0, 0.25], [1, 0.75]], []],
        "bindposes": [[[1,0,0,0], [0,1,0,0], [0,0,1,0], [0,0,0,1]],
                      [[1,0,0,-1], [0,1,0,0], [0,0,1,0], [0,0,0,1]]]})");
    Mesh* mesh = Resources::Load<Mesh>("Meshes/Arm");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->boneWeights().size(), 3u);
    const BoneWeight& second = mesh->boneWeights()[1];
    EXPECT_EQ(second.boneIndex1, 1);
    EXPECT_FLOAT_EQ(second.weight0, 0.25f);
    EXPECT_FLOAT_EQ(second.weight1, 0.75f);
    EXPECT_FLOAT_EQ(mesh->boneWeights()[2].weight0, 0.0f);
    ASSERT_EQ(mesh->bindposes().size(), 2u);
    // Rows as written: the translation is the last column.
    EXPECT_TRUE(Near(mesh->bindposes()[1].GetPosition(), {-1, 0, 0}));

    struct BadCase {
        const char* text;
        const char* error;
    };
    // Each text is only the skinning part of a file; the loop joins it to valid vertices and
    // triangles, so the reported error can come only from that part.
    const BadCase bad[] = {
        {R"("boneWeights": [[[0, 1]], [[3, 1]], [[0, 1]]], "bindposes": [[[1,0,0,0],[0,1,0,0],[0,0,1,0],[0,0,0,1]]])",
         "Resources/Meshes/Bad.mesh.json: 'boneWeights': vertex 1: bone index 3 has no bind pose (1 bones)"},
        {R"("boneWeights": [[[0, 1]], [[0, 1]]])", "Resources/Meshes/Bad.mesh.json: 'boneWeights': 2 entries for 3 vertices"},
        {R"("boneWeights": [[[0, 1]], [[0, -1]], [[0, 1]]])", "Resources/Meshes/Bad.mesh.json: 'boneWeights': vertex 1"},
        {R"("bindposes": [[[1,0,0,0],[0,1,0,0],[0,0,1,0]]])",
         "Resources/Meshes/Bad.mesh.json: 'bindposes': element 0: expected 4 rows of 4 numbers"},
    };
    for (const BadCase& c : bad) {
        SCOPED_TRACE(c.text);
        World fresh;
        TempContent files;
        LogCapture log;
        files.Write("Resources/Meshes/Bad.mesh.json",
                    std::string(R"({"vertices": [[0,0,0], [0,1,0], [1,0,0]], "triangles": [0, 1, 2], )") + c.text + "}");
        Mesh* loaded = Resources::Load<Mesh>("Meshes/Bad");
        // Bad skinning data does not stop the load: the mesh arrives without bone weights and one
        // error is logged.
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(log.Count(LogType::Error, c.error), 1) << log.Dump();
        EXPECT_EQ(log.Count(LogType::Error), 1) << log.Dump();
        EXPECT_TRUE(loaded->boneWeights().empty());
    }
}

}  // namespace
}  // namespace kiln::test
