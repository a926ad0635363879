#pragma once

#include "engine/core/Object.h"
#include "engine/core/Registration.h"
#include "engine/core/math/Bounds.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

namespace detail {
class MeshUploader;
}

class SkinnedMeshRenderer;

/// How one vertex follows the bones of a skinned mesh: up to four bones
/// (indices into the mesh's bind poses and the renderer's bone list), each
/// with a weight. Unused slots keep weight 0.
struct BoneWeight {
    int boneIndex0 = 0;
    int boneIndex1 = 0;
    int boneIndex2 = 0;
    int boneIndex3 = 0;
    float weight0 = 0.0f;
    float weight1 = 0.0f;
    float weight2 = 0.0f;
    float weight3 = 0.0f;
};

/// The built-in shapes, in object units centred on the origin: a cube of
/// edge 1, a sphere of diameter 1, a capsule of height 2 and radius 0.5 and a
/// cylinder of height 2 and diameter 1 (both along y), a plane of 10 x 10 in
/// xz facing +y (11 x 11 vertices) and a quad of 1 x 1 in xy facing -z.
enum class PrimitiveType : int { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

/// Triangle geometry for drawing: per-vertex positions, normals, texture
/// coordinates and colours, and one index list per sub-mesh (each sub-mesh
/// is drawn with the renderer's material of the same index). An asset:
/// loaded from content/Resources/PATH.mesh.json or PATH.obj with
/// Resources::Load<Mesh>("PATH"), made with Create or CreatePrimitive, and
/// owned by the engine; hold it as Ref<Mesh>. Main thread only.
///
/// Front faces are the side from which a triangle's vertices run clockwise
/// (the engine's coordinates are left-handed); the back is not drawn.
///
/// Channels: normals, uv and colours are used when they hold one entry per
/// vertex and are otherwise ignored when drawing (normals then count as
/// missing: the surface is lit fully; uv as (0, 0); colours as white).
/// Setting the vertices or triangles recalculates `bounds`; SetBounds
/// overrides it until the next such change. Normals are only recalculated
/// when asked (RecalculateNormals).
///
/// Bad input is refused with one error naming the mesh: an index count that
/// is not a multiple of 3, an index outside the vertices, or fewer vertices
/// than the triangles use. A sub-mesh index outside 0..subMeshCount-1 is a
/// programming error (asserts) and changes nothing.
///
/// Skinning data (used by SkinnedMeshRenderer): `boneWeights`, one
/// BoneWeight per vertex, and `bindposes`, one matrix per bone: the inverse
/// of the bone's local-to-world at bind time, times the mesh's own
/// local-to-world then (so it takes mesh space into the bone's space).
/// SetBoneWeights refuses, with one error and no change, a list that is not
/// empty and not one entry per vertex, a negative bone index, a negative or
/// non-finite weight, and (while bind poses are set) a bone index with no
/// bind pose; SetBindposes refuses a matrix with a non-finite entry and (while
/// weights are set) fewer matrices than the weights' bones need. Either may
/// be set first. A later SetVertices with another count leaves the weights
/// unused (the mesh then draws unskinned) until they are set again.
///
/// Readable meshes (the default) give their data back to code. After
/// UploadMeshData(true), or with "readable": false in a file, the mesh still
/// draws and keeps its bounds, but the data getters log an error and return
/// empty lists, and the setters log an error and change nothing.
///
/// File formats. A .mesh.json file holds
///
///     {"vertices": [[x, y, z], ...], "normals": [[x, y, z], ...],
///      "uv": [[u, v], ...], "colors": [[r, g, b, a], ...],
///      "triangles": [i0, i1, i2, ...]   or   "subMeshes": [[...], [...]],
///      "boneWeights": [[[bone, weight], ...], ...],
///      "bindposes": [[[m00, m01, m02, m03], [m10, ...], [m20, ...], [m30, ...]], ...],
///      "readable": true}
///
/// where "boneWeights" gives each vertex up to four [bone, weight] pairs and
/// "bindposes" each bone's matrix as four rows of four numbers.
///
/// or {"primitive": "Cube"} for a copy of a built-in shape. Only "vertices"
/// is required; without normals they are recalculated. A file that is not
/// JSON, not an object or has no usable vertices gives no mesh; any other
/// bad member logs one error naming the file and member and is left out.
/// A Wavefront .obj file (v, vt, vn, f with polygons as fans, negative
/// indices; each "usemtl" starts a sub-mesh) is read with x mirrored and
/// the corner order reversed, since .obj files are right-handed with
/// anticlockwise fronts, so a model keeps its look.
class Mesh final : public Object {
    KILN_COMPONENT(Mesh, kiln::Object);

public:
    Mesh() = default;

    /// An empty mesh (one empty sub-mesh), owned by the engine.
    static Mesh* Create(std::string_view name = {});
    /// A new mesh of a built-in shape named after it ("Cube"), owned by the
    /// engine; change it freely.
    static Mesh* CreatePrimitive(PrimitiveType type);
    /// The engine's shared mesh of a built-in shape (made on first use, and
    /// again after it is destroyed); every CreatePrimitive object draws it.
    static Mesh* GetBuiltinMesh(PrimitiveType type);
    /// A new mesh with every channel, sub-mesh and the bounds of `source`
    /// (readable), named like it; owned by the engine.
    static Mesh* CreateCopy(const Mesh& source);

    int vertexCount() const { return static_cast<int>(_vertices.size()); }
    int subMeshCount() const { return static_cast<int>(_subMeshes.size()); }
    /// Grows with empty sub-meshes or drops the last ones; at least 1.
    void SetSubMeshCount(int count);

    /// Loans while the mesh is unchanged.
    const std::vector<Vector3>& vertices() const;
    const std::vector<Vector3>& normals() const;
    const std::vector<Vector2>& uv() const;
    const std::vector<Color>& colors() const;
    const std::vector<BoneWeight>& boneWeights() const;
    const std::vector<Matrix4x4>& bindposes() const;
    /// Every sub-mesh's indices, one after the other.
    std::vector<int> triangles() const;
    const std::vector<int>& GetTriangles(int subMesh) const;

    void SetVertices(std::vector<Vector3> vertices);
    void SetNormals(std::vector<Vector3> normals);
    void SetUVs(std::vector<Vector2> uv);
    void SetColors(std::vector<Color> colors);
    /// Validated as described above; an empty list removes the channel.
    void SetBoneWeights(std::vector<BoneWeight> weights);
    void SetBindposes(std::vector<Matrix4x4> bindposes);
    /// Makes the mesh one sub-mesh holding these indices.
    void SetTriangles(std::vector<int> triangles);
    void SetTriangles(std::vector<int> triangles, int subMesh, bool calculateBounds = true);
    /// Back to an empty mesh of one sub-mesh (name and readability stay).
    void Clear();

    /// The box around every vertex, in the mesh's own space; a zero box at
    /// the origin for an empty mesh.
    const Bounds& bounds() const { return _bounds; }
    void SetBounds(const Bounds& bounds);
    void RecalculateBounds();
    /// Smooth normals: each vertex gets the area-weighted mean of the faces
    /// that use it (vertices split at hard edges keep them hard). Vertices
    /// no triangle uses get (0, 1, 0).
    void RecalculateNormals();

    bool isReadable() const { return _readable; }
    /// Hands the data to the renderer now; with markNoLongerReadable the
    /// data getters and setters are refused from then on (see above).
    void UploadMeshData(bool markNoLongerReadable);

    /// Grows with every change (the renderer uploads again when it moved).
    std::uint32_t version() const { return _version; }
    /// An estimate of the memory the mesh's data takes, bytes.
    std::size_t memorySizeBytes() const;

    /// Reads the .mesh.json and .obj formats above; `source` names the file
    /// in errors. nullptr (after one error) when no mesh can be made. Not
    /// adopted: the caller owns the result.
    static std::unique_ptr<Mesh> FromJsonText(std::string_view text, const std::string& source);
    static std::unique_ptr<Mesh> FromObjText(std::string_view text, const std::string& source);

private:
    friend class detail::MeshUploader;   // reads the data of unreadable meshes too
    friend class SkinnedMeshRenderer;     // skins unreadable meshes and writes its baked copy

    bool RefuseUnreadable(const char* call) const;
    bool CheckIndices(const std::vector<int>& indices, const char* call) const;
    bool CheckBoneWeights(const std::vector<BoneWeight>& weights) const;
    bool CheckBindposes(const std::vector<Matrix4x4>& bindposes) const;
    void Changed() { ++_version; }

    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Vector2> _uv;
    std::vector<Color> _colors;
    std::vector<BoneWeight> _boneWeights;
    std::vector<Matrix4x4> _bindposes;
    std::vector<std::vector<int>> _subMeshes{1};
    Bounds _bounds;
    bool _readable = true;
    std::uint32_t _version = 1;
};

}  // namespace kiln
