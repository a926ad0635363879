/*
 * Checks mesh data from three sources: built-in primitives, vertices and indices set from code,
 * and JSON or OBJ files loaded through Resources. Primitives and bad files are table driven, one
 * row per shape or file, with a fresh World for each row. The file tests write their input with
 * TempContent and then load it by path without folder root or extension. FaceNormal is shared by
 * the primitive and OBJ tests, so both judge winding by the same rule. Tests of refused input
 * capture the log and compare exact message counts.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Ref.h"
#include "engine/resources/Resources.h"
#include "engine/test/World.h"

#include "tests/engine/math/MathExpect.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

// One expected shape. The counts are exact, so a change in how finely a primitive is divided must
// be matched in the table.
struct PrimitiveCase {
    PrimitiveType type;
    const char* name;
    int vertices;
    int triangles;
    Vector3 size;
    Vector3 facing;   // zero: a closed shape whose faces point away from its centre
};

// The cube has 24 vertices and not 8 because each of its 6 faces needs 4 corners with their own
// normals; two triangles a face give 12. The flat shapes carry a facing direction, the closed ones
// leave it zero.
const PrimitiveCase kPrimitives[] = {
    {PrimitiveType::Cube, "Cube", 24, 12, {1, 1, 1}, {}},
    {PrimitiveType::Sphere, "Sphere", 425, 720, {1, 1, 1}, {}},
    {PrimitiveType::Capsule, "Capsule", 450, 768, {1, 2, 1}, {}},
    {PrimitiveType::Cylinder, "Cylinder", 86, 80, {1, 2, 1}, {}},
    {PrimitiveType::Plane, "Plane", 121, 200, {10, 0, 10}, {0, 1, 0}},
    {PrimitiveType::Quad, "Quad", 4, 2, {1, 1, 0}, {0, 0, -1}},
};

// A triangle's front is the side from which it runs clockwise; in our
// left-handed space Cross(b - a, c - a) points out of it.
Vector3 FaceNormal(const Mesh& mesh, int k) {
    // k is a position in the index list, so it must be a multiple of 3, not a triangle number. The
    // result is not normalised: its length is twice the triangle's area, which lets callers spot
    // degenerate triangles. For (0,0,0), (0,1,0), (1,0,0) it is Cross((0,1,0), (1,0,0)) =
    // (0,0,-1), so that triangle faces -z.
    const std::vector<int> t = mesh.triangles();
    const std::vector<Vector3>& v = mesh.vertices();
    const Vector3 a = v[t[k]], b = v[t[k + 1]], c = v[t[k + 2]];
    return Vector3::Cross(b - a, c - a);
}

TEST(MeshTest, PrimitivesHaveTheirSizesAndFaceOutwards) {
    for (const PrimitiveCase& c : kPrimitives) {
        SCOPED_TRACE(c.name);
        World world;
        Mesh* mesh = Mesh::CreatePrimitive(c.type);
        EXPECT_EQ(mesh->name(), c.name);
        EXPECT_EQ(mesh->vertexCount(), c.vertices);
        EXPECT_EQ(static_cast<int>(mesh->triangles().size()), 3 * c.triangles);
        EXPECT_TRUE(Near(mesh->bounds().center, Vector3::zero()));
        EXPECT_TRUE(Near(mesh->bounds().size(), c.size));
        ASSERT_EQ(static_cast<int>(mesh->normals().size()), mesh->vertexCount());
        ASSERT_EQ(static_cast<int>(mesh->uv().size()), mesh->vertexCount());

        const std::vector<int> t = mesh->triangles();
        const std::vector<Vector3>& v = mesh->vertices();
        const std::vector<Vector3>& n = mesh->normals();
        // Bad triangles are counted and reported once per shape, so a wrong winding does not flood
        // the output with hundreds of failures.
        int wrong = 0;
        for (std::size_t k = 0; k < t.size(); k += 3) {
            const Vector3 face = FaceNormal(*mesh, static_cast<int>(k));
            const Vector3 centroid = (v[t[k]] + v[t[k + 1]] + v[t[k + 2]]) / 3.0f;
            // The closed shapes are centred on the origin, as the bounds check above confirms, so
            // a triangle's centroid also points outwards. For the plane and the quad the centroid
            // lies in the surface itself and the dot product would be 0, hence the explicit
            // direction.
            const Vector3 outwards = c.facing == Vector3::zero() ? centroid : c.facing;
            const Vector3 vertexNormals = n[t[k]] + n[t[k + 1]] + n[t[k + 2]];
            if (face.sqrMagnitude() < 1e-12f || Vector3::Dot(face, outwards) <= 0.0f ||
                Vector3::Dot(face, vertexNormals) <= 0.0f)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "triangles that are degenerate, face inwards or disagree with their normals";
    }
}

TEST(MeshTest, BuiltinMeshesAreSharedAndMadeAgainAfterDestruction) {
    World world;
    Mesh* cube = Mesh::GetBuiltinMesh(PrimitiveType::Cube);
    EXPECT_EQ(Mesh::GetBuiltinMesh(PrimitiveType::Cube), cube);
    EXPECT_NE(Mesh::CreatePrimitive(PrimitiveType::Cube), cube);
    // Keeps the identity of the destroyed mesh. Comparing raw pointers would not do, because the
    // new mesh might be placed at the old address.
    const Ref<Mesh> old(cube);
    DestroyImmediate(cube);
    Mesh* again = Mesh::GetBuiltinMesh(PrimitiveType::Cube);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(old.IsSame(again));
    EXPECT_EQ(again->vertexCount(), 24);
}

// The unnamed parameter makes callers have a World before they create the mesh. The triangle faces
// -z and spans (0,0,0) to (1,1,0), values the bounds tests build on.
Mesh& Triangle(World&) {
    Mesh* mesh = Mesh::Create("Tri");
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh->SetTriangles({0, 1, 2});
    return *mesh;
}

TEST(MeshTest, BadIndicesAndShrinkingVerticesAreRefused) {
    World world;
    LogCapture log;
    Mesh& mesh = Triangle(world);
    // Read after the setup calls, so that the comparison at the end covers just the refused ones.
    // An unchanged version means none of them counted as an edit.
    const std::uint32_t version = mesh.version();

    mesh.SetTriangles({0, 1});
    EXPECT_EQ(log.Count(LogType::Error, "Mesh 'Tri': SetTriangles: 2 indices is not a whole number of triangles"), 1);
    mesh.SetTriangles({0, 1, 3});
    EXPECT_EQ(log.Count(LogType::Error, "Mesh 'Tri': SetTriangles: index 3 is outside the 3 vertices"), 1);
    // The triangle still uses index 2, so at least 3 vertices must remain; shrinking to 2 would
    // leave an index pointing past the end.
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}});
    EXPECT_EQ(log.Count(LogType::Error, "SetVertices: 2 vertices are fewer than the triangles use (3)"), 1);
    // The mesh has one sub-mesh, so 0 is the highest valid index. This mistake is logged as an
    // assert, not as an error.
    mesh.SetTriangles({0, 1, 2}, 1);
    EXPECT_EQ(log.Count(LogType::Assert, "sub-mesh index must be below subMeshCount"), 1);

    EXPECT_EQ(mesh.version(), version);
    EXPECT_EQ(mesh.vertexCount(), 3);
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2}));
}

TEST(MeshTest, BoundsFollowTheVerticesUntilSetByHand) {
    World world;
    Mesh& mesh = Triangle(world);
    EXPECT_TRUE(Near(mesh.bounds().min(), {0, 0, 0}));
    EXPECT_TRUE(Near(mesh.bounds().max(), {1, 1, 0}));
    // Bounds set by hand last until the next SetVertices, which computes them from the new
    // positions again.
    mesh.SetBounds(Bounds({0, 0, 0}, {8, 8, 8}));
    EXPECT_TRUE(Near(mesh.bounds().size(), {8, 8, 8}));
    mesh.SetVertices({{-2, 0, 0}, {0, 3, 0}, {1, 0, 5}});
    EXPECT_TRUE(Near(mesh.bounds().min(), {-2, 0, 0}));
    EXPECT_TRUE(Near(mesh.bounds().max(), {1, 3, 5}));
    // Clear still leaves one empty sub-mesh, so the count does not drop to 0.
    mesh.Clear();
    EXPECT_EQ(mesh.vertexCount(), 0);
    EXPECT_EQ(mesh.subMeshCount(), 1);
    EXPECT_TRUE(Near(mesh.bounds().size(), Vector3::zero()));
}

TEST(MeshTest, RecalculatedNormalsAverageTheFacesOfEachVertex) {
    World world;
    Mesh* mesh = Mesh::Create("Roof");
    // Two triangles of equal area meeting at a ridge along z, one facing
    // up-left and one up-right, plus a vertex no triangle uses.
    mesh->SetVertices({{-1, 0, 0}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {5, 5, 5}});
    // The face vectors come out as (-1, 1, 0) and (1, 1, 0), equally long. Vertices 1 and 2 belong
    // to both triangles, so their sum (0, 2, 0) normalises to straight up.
    mesh->SetTriangles({0, 2, 1, 1, 2, 3});
    mesh->RecalculateNormals();
    const std::vector<Vector3>& n = mesh->normals();
    ASSERT_EQ(n.size(), 5u);
    EXPECT_TRUE(Near(n[0], Vector3(-1, 1, 0).normalized()));
    EXPECT_TRUE(Near(n[1], Vector3::up()));   // the ridge: both faces
    EXPECT_TRUE(Near(n[2], Vector3::up()));
    EXPECT_TRUE(Near(n[3], Vector3(1, 1, 0).normalized()));
    EXPECT_TRUE(Near(n[4], Vector3::up()));   // unused
}

TEST(MeshTest, AnUnreadableMeshRefusesItsDataButKeepsItsBounds) {
    World world;
    LogCapture log;
    Mesh& mesh = Triangle(world);
    // From here the vertex and index data are closed to callers, while the vertex count and bounds
    // can still be read.
    mesh.UploadMeshData(true);
    EXPECT_FALSE(mesh.isReadable());
    EXPECT_TRUE(mesh.vertices().empty());
    EXPECT_TRUE(mesh.triangles().empty());
    mesh.SetVertices({});
    // One error for each refused access: vertices(), triangles() and SetVertices().
    EXPECT_EQ(log.Count(LogType::Error, "the mesh is not readable"), 3);
    EXPECT_EQ(mesh.vertexCount(), 3);
    EXPECT_TRUE(Near(mesh.bounds().max(), {1, 1, 0}));
}

// ---- Files ------------------------------------------------------------------

TEST(MeshFileTest, ReadsJsonMeshesWithSubMeshesAndChannels) {
    World world;
    TempContent content;
    content.Write("Resources/Meshes/Two.mesh.json", R"({
        "vertices": [[0,0,0], [0,1,0], [1,1,0], [1,0,0]],
        "uv": [[0,0], [0,1], [1,1], [1,0]],
        "colors": [[1,0,0,1], [0,1,0,1], [0,0,1,1], [1,1,1,0.5]],
        "subMeshes": [[0, 1, 2], [0, 2, 3]]})");
    content.Write("Resources/Meshes/Ball.mesh.json", R"({"primitive": "Sphere"})");

    // The mesh takes its name from the file name up to the first dot, so Two.mesh.json becomes
    // "Two". Loading the same path again must return the same object.
    Mesh* mesh = Resources::Load<Mesh>("Meshes/Two");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name(), "Two");
    EXPECT_EQ(mesh->subMeshCount(), 2);
    EXPECT_EQ(mesh->GetTriangles(1), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(mesh->colors()[3], Color(1, 1, 1, 0.5f));
    ASSERT_EQ(mesh->normals().size(), 4u);   // recalculated: the quad faces -z
    EXPECT_TRUE(Near(mesh->normals()[2], {0, 0, -1}));
    EXPECT_TRUE(Near(mesh->bounds().center, {0.5f, 0.5f, 0}));
    EXPECT_EQ(Resources::Load<Mesh>("Meshes/Two"), mesh);

    Mesh* ball = Resources::Load<Mesh>("Meshes/Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->name(), "Ball");
    EXPECT_EQ(ball->vertexCount(), Mesh::GetBuiltinMesh(PrimitiveType::Sphere)->vertexCount());
}

TEST(MeshFileTest, ReadsObjFilesMirroredIntoLeftHandedSpace) {
    World world;
    TempContent content;
    // A unit quad facing +z in the file's right-handed space, anticlockwise
    // seen from +z, split into two materials; corners are shared.
    content.Write("Resources/Meshes/Card.obj", R"(# a card
o Card
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 1
usemtl Front
f 1/1/1 2/2/1 3/3/1
usemtl Back
f -4/-4/-1 -2/-2/-1 -1/-1/-1
)");
    Mesh* mesh = Resources::Load<Mesh>("Meshes/Card");
    ASSERT_NE(mesh, nullptr);
    // The two faces have six corners but just four different position/uv/normal triples. Negative
    // indices count back from the last entry, so with four vertices -4, -2 and -1 mean 1, 3 and 4.
    EXPECT_EQ(mesh->vertexCount(), 4);
    EXPECT_EQ(mesh->subMeshCount(), 2);
    // Mirroring negates x, so the card now runs from -1 to 0. That alone would turn the first
    // face's cross product to (0, 0, -1), so the corner order has to be reversed too for the
    // triangles to keep facing +z.
    EXPECT_TRUE(Near(mesh->bounds().min(), {-1, 0, 0}));
    EXPECT_TRUE(Near(mesh->normals()[0], {0, 0, 1}));
    // Mirrored, the triangles still face where the normals say.
    for (int k = 0; k < 6; k += 3) EXPECT_GT(Vector3::Dot(FaceNormal(*mesh, k), {0, 0, 1}), 0.0f) << k;
    EXPECT_EQ(mesh->uv()[2], Vector2(1, 1));
}

// loads tells whether Load still returns a mesh after the error: some faults reject the whole
// file, others cost just the faulty part.
struct BadFileCase {
    const char* file;     // under Resources/Meshes/
    const char* text;
    const char* error;    // one error holding this text
    bool loads;
};

// Rows that load keep enough good data beside the fault. Corner.obj and Number.obj each hold one
// valid face, since an OBJ file without faces yields no mesh at all, as Empty.obj shows.
const BadFileCase kBadFiles[] = {
    {"Broken.mesh.json", "{\"vertices\": [[0,0,0]", "Resources/Meshes/Broken.mesh.json: malformed JSON", false},
    {"List.mesh.json", "[1, 2, 3]", "Resources/Meshes/List.mesh.json: expected a JSON object", false},
    {"NoVertices.mesh.json", R"({"triangles": [0, 1, 2]})", "Resources/Meshes/NoVertices.mesh.json: 'vertices': missing",
     false},
    {"Flat.mesh.json", R"({"vertices": [[0,0], [1,0], [0,1]]})",
     "Resources/Meshes/Flat.mesh.json: 'vertices': element 0: expected 3 numbers", false},
    {"Shape.mesh.json", R"({"primitive": "Torus"})", "Resources/Meshes/Shape.mesh.json: 'primitive': expected one of",
     false},
    {"Index.mesh.json", R"({"vertices": [[0,0,0], [0,1,0], [1,0,0]], "triangles": [0, 1, 5]})",
     "Resources/Meshes/Index.mesh.json: 'triangles': index 2 (5) is not a vertex index below 3", true},
    {"Normals.mesh.json", R"({"vertices": [[0,0,0], [0,1,0], [1,0,0]], "normals": [[0,0,1]], "triangles": [0,1,2]})",
     "Resources/Meshes/Normals.mesh.json: 'normals': 1 entries for 3 vertices", true},
    {"Extra.mesh.json", R"({"vertices": [[0,0,0]], "vertexes": []})", "Resources/Meshes/Extra.mesh.json: 'vertexes': unknown member",
     true},
    {"Empty.obj", "# nothing but a comment\n", "Resources/Meshes/Empty.obj: no faces", false},
    {"Corner.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\nf 1 3 2\n", "Resources/Meshes/Corner.obj: line 4: face corner '9'",
     true},
    {"Number.obj", "v 0 zero 0\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 3 2\n", "Resources/Meshes/Number.obj: line 1: 'v' needs three numbers",
     true},
};

TEST(MeshFileTest, BadFilesLogOneErrorNamingTheFile) {
    for (const BadFileCase& c : kBadFiles) {
        SCOPED_TRACE(c.file);
        World world;
        TempContent content;
        LogCapture log;
        content.Write(std::string("Resources/Meshes/") + c.file, c.text);
        // Cuts at the first dot, so the double extension goes as well: "Broken.mesh.json" gives
        // "Broken" and "Corner.obj" gives "Corner".
        const std::string stem = std::string(c.file).substr(0, std::string(c.file).find('.'));
        Mesh* mesh = Resources::Load<Mesh>("Meshes/" + stem);
        EXPECT_EQ(mesh != nullptr, c.loads);
        // The two counts work together: the first finds the expected message, the second proves
        // that no other error came with it.
        EXPECT_EQ(log.Count(LogType::Error, c.error), 1) << log.Dump();
        EXPECT_EQ(log.Count(LogType::Error), 1) << "more than one error: " << log.Dump();
    }
}

TEST(MeshFileTest, AMeshReadAsUnreadableStillHasItsBounds) {
    World world;
    TempContent content;
    LogCapture log;
    content.Write("Resources/Meshes/Locked.mesh.json",
                  R"({"vertices": [[0,0,0], [0,1,0], [1,0,0]], "triangles": [0, 1, 2], "readable": false})");
    Mesh* mesh = Resources::Load<Mesh>("Meshes/Locked");
    ASSERT_NE(mesh, nullptr);
    // The count and bounds must survive although the file itself asks for the data to be closed.
    EXPECT_FALSE(mesh->isReadable());
    EXPECT_EQ(mesh->vertexCount(), 3);
    EXPECT_TRUE(Near(mesh->bounds().max(), {1, 1, 0}));
}

}  // namespace
}  // namespace kiln::test
