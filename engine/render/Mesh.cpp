/*
 * Holds triangle geometry as plain vectors and guards each change to it. A data setter first
 * refuses an unreadable mesh, then validates its input where the channel has rules, stores it and
 * raises the version so the renderer uploads again. Indices are checked against the current
 * vertices, so a new mesh needs SetVertices before SetTriangles. Meshes from the Create functions
 * are handed to the object store, while those read from files go back to the resource loader as
 * owned pointers. RegisterMesh connects the two file formats and the memory statistics to the
 * engine.
 */
#include "engine/render/Mesh.h"

#include "engine/render/detail/MeshFileReader.h"
#include "engine/render/detail/PrimitiveMeshes.h"
#include "engine/render/detail/RenderRegistration.h"

#include "engine/core/Ref.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/resources/FileText.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/MemoryStats.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kiln {

namespace {

// Must match the number of PrimitiveType values, because the enum value is used directly as the
// slot index: Sphere is 0 and Quad is 5, so six slots.
constexpr int kPrimitiveCount = 6;

// Holds handles rather than raw pointers, so a slot whose mesh was destroyed reads as null and
// GetBuiltinMesh can fill it again.
ContextSlot<std::array<Ref<Mesh>, kPrimitiveCount>> gBuiltinSlots;
std::array<Ref<Mesh>, kPrimitiveCount>& BuiltinSlots() { return gBuiltinSlots.Get(); }

// Passes ownership to the object store and returns a plain pointer to the same mesh, which the
// caller must not delete.
Mesh* Adopt(std::unique_ptr<Mesh> mesh) { return static_cast<Mesh*>(detail::ObjectStore::Get().Adopt(std::move(mesh))); }

// Opens request.filePath, but names the file in errors by its resource path: "props/crate" with
// ".obj" is reported as "Resources/props/crate.obj". A null result means that the load failed.
std::unique_ptr<Object> LoadMeshFile(const Resources::LoadRequest& request, const char* extension, bool json) {
    const std::string source = "Resources/" + request.resourcePath + extension;
    std::string text;
    if (!ReadWholeFile(request.filePath, text)) {
        Debug::LogError(source + ": cannot read the file");
        return nullptr;
    }
    return json ? Mesh::FromJsonText(text, source) : Mesh::FromObjText(text, source);
}

// The getters return references, so a refused call needs an empty list that outlives it. These
// constants serve that purpose for each element type.
const std::vector<Vector3> kNoVectors;
const std::vector<Vector2> kNoUv;
const std::vector<Color> kNoColors;
const std::vector<int> kNoIndices;
const std::vector<BoneWeight> kNoWeights;
const std::vector<Matrix4x4> kNoMatrices;

// Looks at all four slots whatever their weight, just as CheckBoneWeights does. The result is -1
// for an empty list, so "highest + 1" is the number of bind poses needed: bones 0 and 2 give 2,
// hence 3 poses.
int HighestBone(const std::vector<BoneWeight>& weights) {
    int highest = -1;
    for (const BoneWeight& w : weights)
        highest = std::max({highest, w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3});
    return highest;
}

}  // namespace

Mesh* Mesh::Create(std::string_view name) {
    auto mesh = std::make_unique<Mesh>();
    mesh->SetName(name);
    return Adopt(std::move(mesh));
}

Mesh* Mesh::CreatePrimitive(PrimitiveType type) {
    auto mesh = std::make_unique<Mesh>();
    detail::BuildPrimitive(type, *mesh);
    return Adopt(std::move(mesh));
}

// Unlike CreatePrimitive, repeated calls return the same mesh while it lives, so a change made
// through the result shows wherever that shape is shared.
Mesh* Mesh::GetBuiltinMesh(PrimitiveType type) {
    const int index = static_cast<int>(type);
    if (!KILN_ASSERT(index >= 0 && index < kPrimitiveCount, "GetBuiltinMesh takes a PrimitiveType value")) return nullptr;
    Ref<Mesh>& slot = BuiltinSlots()[static_cast<std::size_t>(index)];
    if (Mesh* existing = slot.Get()) return existing;
    Mesh* made = CreatePrimitive(type);
    slot = made;
    return made;
}

// Copies the fields directly, since the getters would give empty lists for an unreadable source.
// Readability and version are not copied: the new mesh starts readable, with its own version
// count.
Mesh* Mesh::CreateCopy(const Mesh& source) {
    auto mesh = std::make_unique<Mesh>();
    mesh->SetName(source.name());
    mesh->_vertices = source._vertices;
    mesh->_normals = source._normals;
    mesh->_uv = source._uv;
    mesh->_colors = source._colors;
    mesh->_boneWeights = source._boneWeights;
    mesh->_bindposes = source._bindposes;
    mesh->_subMeshes = source._subMeshes;
    mesh->_bounds = source._bounds;
    return Adopt(std::move(mesh));
}

// Returns true when the call must stop, having logged the error already, so callers just return.
bool Mesh::RefuseUnreadable(const char* call) const {
    if (_readable) return false;
    Debug::LogError("Mesh '" + name() + "': " + call + ": not allowed, the mesh is not readable (isReadable is false)", this);
    return true;
}

// Checks against the vertices the mesh has now. An empty list passes, 7 indices fail because 7 % 3
// is 1, and with 4 vertices the index 4 fails because the last valid one is 3.
bool Mesh::CheckIndices(const std::vector<int>& indices, const char* call) const {
    if (indices.size() % 3 != 0) {
        Debug::LogError("Mesh '" + name() + "': " + call + ": " + std::to_string(indices.size()) +
                            " indices is not a whole number of triangles (a multiple of 3)",
                        this);
        return false;
    }
    for (int index : indices) {
        if (index < 0 || index >= vertexCount()) {
            Debug::LogError("Mesh '" + name() + "': " + call + ": index " + std::to_string(index) + " is outside the " +
                                std::to_string(vertexCount()) + " vertices",
                            this);
            return false;
        }
    }
    return true;
}

bool Mesh::CheckBoneWeights(const std::vector<BoneWeight>& weights) const {
    const auto refuse = [&](const std::string& why) {
        Debug::LogError("Mesh '" + name() + "': SetBoneWeights: " + why, this);
        return false;
    };
    if (!weights.empty() && static_cast<int>(weights.size()) != vertexCount())
        return refuse(std::to_string(weights.size()) + " weights for " + std::to_string(vertexCount()) + " vertices");
    for (std::size_t v = 0; v < weights.size(); ++v) {
        const BoneWeight& w = weights[v];
        const int indices[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
        const float amounts[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
        for (int k = 0; k < 4; ++k) {
            const auto where = [v] { return "vertex " + std::to_string(v) + ": "; };
            if (indices[k] < 0) return refuse(where() + "bone index " + std::to_string(indices[k]) + " is negative");
            // With no bind poses yet there is no upper limit to test; CheckBindposes makes the
            // same comparison from the other side when the poses arrive. This is what lets the two
            // be set in either order.
            if (!_bindposes.empty() && indices[k] >= static_cast<int>(_bindposes.size()))
                return refuse(where() + "bone index " + std::to_string(indices[k]) + " has no bind pose (" +
                              std::to_string(_bindposes.size()) + " bones)");
            // The isfinite test is needed beside the sign test, because NaN < 0 is false and NaN
            // would otherwise pass.
            if (!std::isfinite(amounts[k]) || amounts[k] < 0.0f)
                return refuse(where() + "weight " + std::to_string(amounts[k]) + " is not a finite number >= 0");
        }
    }
    return true;
}

bool Mesh::CheckBindposes(const std::vector<Matrix4x4>& bindposes) const {
    for (std::size_t b = 0; b < bindposes.size(); ++b) {
        for (int k = 0; k < 16; ++k) {
            if (!std::isfinite(bindposes[b].data()[k])) {
                Debug::LogError("Mesh '" + name() + "': SetBindposes: bind pose " + std::to_string(b) +
                                    " has a non-finite entry",
                                this);
                return false;
            }
        }
    }
    const int highest = HighestBone(_boneWeights);
    // An empty list is let through even while weights are set, so the bind poses can be removed
    // and replaced by a shorter or longer set.
    if (!bindposes.empty() && highest >= static_cast<int>(bindposes.size())) {
        Debug::LogError("Mesh '" + name() + "': SetBindposes: " + std::to_string(bindposes.size()) +
                            " bind poses are fewer than the bone weights use (" + std::to_string(highest + 1) + ")",
                        this);
        return false;
    }
    return true;
}

void Mesh::SetSubMeshCount(int count) {
    // The assertion comes first, so a bad count is reported as such and the readability error is
    // not logged as well.
    if (!KILN_ASSERT(count >= 1, "a mesh has at least one sub-mesh") || RefuseUnreadable("SetSubMeshCount")) return;
    _subMeshes.resize(static_cast<std::size_t>(count));
    Changed();
}

const std::vector<Vector3>& Mesh::vertices() const { return RefuseUnreadable("vertices") ? kNoVectors : _vertices; }
const std::vector<Vector3>& Mesh::normals() const { return RefuseUnreadable("normals") ? kNoVectors : _normals; }
const std::vector<Vector2>& Mesh::uv() const { return RefuseUnreadable("uv") ? kNoUv : _uv; }
const std::vector<Color>& Mesh::colors() const { return RefuseUnreadable("colors") ? kNoColors : _colors; }
const std::vector<BoneWeight>& Mesh::boneWeights() const {
    return RefuseUnreadable("boneWeights") ? kNoWeights : _boneWeights;
}
const std::vector<Matrix4x4>& Mesh::bindposes() const { return RefuseUnreadable("bindposes") ? kNoMatrices : _bindposes; }

// Builds a new list on each call, and the borders between sub-meshes are lost: {0, 1, 2} and {2,
// 1, 3} become 0, 1, 2, 2, 1, 3. Use GetTriangles to keep them apart or to avoid the copy.
std::vector<int> Mesh::triangles() const {
    if (RefuseUnreadable("triangles")) return {};
    std::vector<int> all;
    for (const std::vector<int>& subMesh : _subMeshes) all.insert(all.end(), subMesh.begin(), subMesh.end());
    return all;
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    if (!KILN_ASSERT(subMesh >= 0 && subMesh < subMeshCount(), "GetTriangles: the sub-mesh index must be below subMeshCount") ||
        RefuseUnreadable("GetTriangles"))
        return kNoIndices;
    return _subMeshes[static_cast<std::size_t>(subMesh)];
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    if (RefuseUnreadable("SetVertices")) return;
    // Finds the largest index in use so that no triangle is left pointing past the new vertices.
    // If it is 7, at least 8 vertices are required; to shrink further, set smaller triangles or
    // call Clear first. With no triangles it stays -1 and even an empty list is accepted.
    int highest = -1;
    for (const std::vector<int>& subMesh : _subMeshes)
        for (int index : subMesh) highest = std::max(highest, index);
    if (highest >= static_cast<int>(vertices.size())) {
        Debug::LogError("Mesh '" + name() + "': SetVertices: " + std::to_string(vertices.size()) +
                            " vertices are fewer than the triangles use (" + std::to_string(highest + 1) + ")",
                        this);
        return;
    }
    _vertices = std::move(vertices);
    RecalculateBounds();
    Changed();
}

// The length is not compared with the vertex count, so normals, like uv and colours, can be set
// before or after the vertices.
void Mesh::SetNormals(std::vector<Vector3> normals) {
    if (RefuseUnreadable("SetNormals")) return;
    _normals = std::move(normals);
    Changed();
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
    if (RefuseUnreadable("SetUVs")) return;
    _uv = std::move(uv);
    Changed();
}

void Mesh::SetColors(std::vector<Color> colors) {
    if (RefuseUnreadable("SetColors")) return;
    _colors = std::move(colors);
    Changed();
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
    if (RefuseUnreadable("SetBoneWeights") || !CheckBoneWeights(weights)) return;
    _boneWeights = std::move(weights);
    Changed();
}

void Mesh::SetBindposes(std::vector<Matrix4x4> bindposes) {
    if (RefuseUnreadable("SetBindposes") || !CheckBindposes(bindposes)) return;
    _bindposes = std::move(bindposes);
    Changed();
}

void Mesh::SetTriangles(std::vector<int> triangles) {
    if (RefuseUnreadable("SetTriangles") || !CheckIndices(triangles, "SetTriangles")) return;
    // Replaces the whole list of sub-meshes, so earlier ones beyond the first are gone, unlike the
    // overload below, which touches one sub-mesh.
    _subMeshes.assign(1, std::move(triangles));
    RecalculateBounds();
    Changed();
}

void Mesh::SetTriangles(std::vector<int> triangles, int subMesh, bool calculateBounds) {
    if (!KILN_ASSERT(subMesh >= 0 && subMesh < subMeshCount(), "SetTriangles: the sub-mesh index must be below subMeshCount")) return;
    if (RefuseUnreadable("SetTriangles") || !CheckIndices(triangles, "SetTriangles")) return;
    _subMeshes[static_cast<std::size_t>(subMesh)] = std::move(triangles);
    // Bounds depend on the vertices alone, so passing false when filling several sub-meshes saves
    // repeated passes and keeps a box given to SetBounds.
    if (calculateBounds) RecalculateBounds();
    Changed();
}

void Mesh::Clear() {
    if (RefuseUnreadable("Clear")) return;
    _vertices.clear();
    _normals.clear();
    _uv.clear();
    _colors.clear();
    _boneWeights.clear();
    _bindposes.clear();
    // One empty sub-mesh remains, which keeps the rule that a mesh has at least one and leaves
    // sub-mesh 0 valid for SetTriangles.
    _subMeshes.assign(1, {});
    _bounds = Bounds();
    Changed();
}

// Leaves the version alone, so changing the box does not cause another upload.
void Mesh::SetBounds(const Bounds& bounds) { _bounds = bounds; }

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = Bounds();
        return;
    }
    // Starts from a real vertex rather than zero, which would pull the origin into the box.
    // Vertices (2, 0, 0) and (4, 1, 0) give exactly those two corners. Vertices that no triangle
    // uses count too.
    Vector3 low = _vertices.front();
    Vector3 high = low;
    for (Vector3 v : _vertices) {
        low = Vector3::Min(low, v);
        high = Vector3::Max(high, v);
    }
    _bounds.SetMinMax(low, high);
}

void Mesh::RecalculateNormals() {
    if (RefuseUnreadable("RecalculateNormals")) return;
    std::vector<Vector3> sums(_vertices.size(), Vector3::zero());
    for (const std::vector<int>& subMesh : _subMeshes) {
        // The indices need no range test here, because SetTriangles and SetVertices each refuse a
        // change that would put one outside the vertices.
        for (std::size_t k = 0; k + 2 < subMesh.size(); k += 3) {
            const auto a = static_cast<std::size_t>(subMesh[k]);
            const auto b = static_cast<std::size_t>(subMesh[k + 1]);
            const auto c = static_cast<std::size_t>(subMesh[k + 2]);
            // Clockwise front faces in left-handed space: this cross product
            // points out of the front, with a length of twice the area.
            const Vector3 face = Vector3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
            // Adding the unnormalized cross product is what weights by area. For (0, 0, 0), (0, 1,
            // 0), (1, 0, 0) it is (0, 0, -1), length 1 for an area of 0.5; a face four times as
            // large adds a vector of length 4 and pulls the normal that much harder.
            sums[a] += face;
            sums[b] += face;
            sums[c] += face;
        }
    }
    // Divided by hand: normalized() gives zero below a length tiny meshes reach.
    for (Vector3& n : sums) {
        const float length = std::sqrt(n.sqrMagnitude());
        // The zero test avoids a division by zero, not only for unused vertices but also where
        // faces are degenerate or their sums cancel out.
        n = length > 0.0f ? n / length : Vector3::up();
    }
    _normals = std::move(sums);
    Changed();
}

// Works one way: passing false later does not make an unreadable mesh readable again. The data
// itself stays in memory.
void Mesh::UploadMeshData(bool markNoLongerReadable) {
    // The renderer uploads on first use; only readability changes here.
    if (markNoLongerReadable) _readable = false;
}

std::size_t Mesh::memorySizeBytes() const {
    // Counts elements in use, not the vectors' spare capacity, and leaves out the object itself
    // and its name.
    std::size_t bytes = _vertices.size() * sizeof(Vector3) + _normals.size() * sizeof(Vector3) +
                        _uv.size() * sizeof(Vector2) + _colors.size() * sizeof(Color) +
                        _boneWeights.size() * sizeof(BoneWeight) + _bindposes.size() * sizeof(Matrix4x4);
    for (const std::vector<int>& subMesh : _subMeshes) bytes += subMesh.size() * sizeof(int);
    return bytes;
}

std::unique_ptr<Mesh> Mesh::FromJsonText(std::string_view text, const std::string& source) {
    return detail::ReadMeshJson(text, source);
}

std::unique_ptr<Mesh> Mesh::FromObjText(std::string_view text, const std::string& source) {
    return detail::ReadMeshObj(text, source);
}

// Must run before meshes can be loaded by path. Each lambda repeats its extension because
// LoadMeshFile needs it to build the name used in errors, and the flag picks the parser.
void detail::RegisterMesh() {
    Resources::RegisterLoader(".mesh.json", Mesh::StaticType(),
                              [](const Resources::LoadRequest& r) { return LoadMeshFile(r, ".mesh.json", true); });
    Resources::RegisterLoader(".obj", Mesh::StaticType(),
                              [](const Resources::LoadRequest& r) { return LoadMeshFile(r, ".obj", false); });
    MemoryStats::RegisterSizeFunction(Mesh::StaticType(), [](const Object& object) {
        // The downcast is valid because the function is registered for Mesh's own type.
        return static_cast<std::int64_t>(static_cast<const Mesh&>(object).memorySizeBytes());
    });
}

}  // namespace kiln
