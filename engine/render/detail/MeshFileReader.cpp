/*
 * Turns mesh JSON and OBJ text into a Mesh, logging what it cannot use. JSON goes to ScanMeshJson
 * first, and a null result sends the same text through the tree path, where the vertices are set
 * before the other members because those are checked against the mesh's vertex count. Unusable
 * vertices or a bad primitive yield null, while a fault in another member costs just that member
 * or sub-mesh. OBJ text is fed line by line to an ObjReader, which gathers vertices and sub-meshes
 * that ReadMeshObj then moves into the mesh.
 */
#include "engine/render/detail/MeshFileReader.h"

#include "engine/render/detail/MeshJsonScanner.h"
#include "engine/render/detail/PrimitiveMeshes.h"

#include "engine/core/FieldCodec.h"
#include "engine/resources/FileText.h"
#include "engine/runtime/Debug.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

namespace kiln::detail {

namespace {

// ---- .mesh.json ----------------------------------------------------------------

// An array of fixed-size number arrays; false (with the reason) otherwise.
template <class T, int N>
bool ReadTuples(const Json& list, std::vector<T>& out, std::string& error) {
    if (!list.is_array()) {
        error = "expected an array, found " + JsonKind(list);
        return false;
    }
    out.clear();
    out.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& item = list[i];
        // The size is settled before item[k] is read, because the const operator[] of nlohmann's
        // json does not check its range. With N = 3, [1, 2] and [1, 2, 3, 4] are both refused.
        if (!item.is_array() || item.size() != N) {
            error = "element " + std::to_string(i) + ": expected " + std::to_string(N) + " numbers";
            return false;
        }
        float values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (int k = 0; k < N; ++k) {
            if (!item[k].is_number()) {
                error = "element " + std::to_string(i) + ": expected " + std::to_string(N) + " numbers";
                return false;
            }
            values[k] = item[k].get<float>();
        }
        if constexpr (N == 2) out.push_back(T{values[0], values[1]});
        else if constexpr (N == 3) out.push_back(T{values[0], values[1], values[2]});
        else out.push_back(T{values[0], values[1], values[2], values[3]});
    }
    return true;
}

// Fills `out` with triangle corners, each in [0, vertexCount). An empty list passes and gives no
// triangles. On failure `out` may hold old or partial data, so callers use it only after true.
bool ReadIndices(const Json& list, int vertexCount, std::vector<int>& out, std::string& error) {
    if (!list.is_array()) {
        error = "expected an array of vertex indices, found " + JsonKind(list);
        return false;
    }
    if (list.size() % 3 != 0) {
        error = std::to_string(list.size()) + " indices is not a whole number of triangles (a multiple of 3)";
        return false;
    }
    out.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Compared as long long, before any narrowing: 4294967296 read straight into a 32-bit int
        // could pass for 0. With 4 vertices, 3 is accepted and 4 is refused.
        if (!list[i].is_number_integer() || list[i].get<long long>() < 0 || list[i].get<long long>() >= vertexCount) {
            error = "index " + std::to_string(i) + " (" + list[i].dump() + ") is not a vertex index below " +
                    std::to_string(vertexCount);
            return false;
        }
        out.push_back(list[i].get<int>());
    }
    return true;
}

// A per-vertex channel: read, and kept only when it has one entry per vertex.
template <class T, int N, class Store>
void ReadChannel(const Json& document, const char* member, int vertexCount, const std::string& source, Store&& store) {
    // An absent member is no error. `store` runs only after both the shape and the count have
    // passed, so a faulty channel leaves the mesh untouched and the caller can use `store` to
    // learn that the channel was accepted.
    auto it = document.find(member);
    if (it == document.end()) return;
    std::vector<T> values;
    std::string error;
    if (!ReadTuples<T, N>(*it, values, error)) {
        Debug::LogError(source + ": '" + member + "': " + error);
        return;
    }
    if (static_cast<int>(values.size()) != vertexCount) {
        Debug::LogError(source + ": '" + member + "': " + std::to_string(values.size()) + " entries for " +
                        std::to_string(vertexCount) + " vertices");
        return;
    }
    store(std::move(values));
}

// [[[m00, m01, m02, m03], [m10, ...], [m20, ...], [m30, ...]], ...]: rows.
bool ReadBindposes(const Json& list, std::vector<Matrix4x4>& out, std::string& error) {
    if (!list.is_array()) {
        error = "expected an array of matrices, found " + JsonKind(list);
        return false;
    }
    for (std::size_t b = 0; b < list.size(); ++b) {
        const Json& rows = list[b];
        Matrix4x4 pose;
        // `ok` guards both loops, so no row or number is indexed until the array holding it is
        // known to have 4 entries. The first mismatch ends both loops, and the half-filled pose is
        // dropped below.
        bool ok = rows.is_array() && rows.size() == 4;
        for (int r = 0; ok && r < 4; ++r) {
            const Json& row = rows[static_cast<std::size_t>(r)];
            ok = row.is_array() && row.size() == 4;
            for (int c = 0; ok && c < 4; ++c) {
                ok = row[static_cast<std::size_t>(c)].is_number();
                if (ok) pose(r, c) = row[static_cast<std::size_t>(c)].get<float>();
            }
        }
        if (!ok) {
            error = "element " + std::to_string(b) + ": expected 4 rows of 4 numbers";
            return false;
        }
        out.push_back(pose);
    }
    return true;
}

// [[[bone, weight], ...], ...]: up to four pairs per vertex.
bool ReadBoneWeights(const Json& list, std::vector<BoneWeight>& out, std::string& error) {
    if (!list.is_array()) {
        error = "expected an array of [bone, weight] lists, found " + JsonKind(list);
        return false;
    }
    for (std::size_t v = 0; v < list.size(); ++v) {
        const Json& pairs = list[v];
        // Slots without a pair stay at bone 0, weight 0. [[2, 0.75], [5, 0.25]] gives bones 2, 5,
        // 0, 0 and weights 0.75, 0.25, 0, 0; an empty list gives four zero weights.
        int bones[4] = {0, 0, 0, 0};
        float weights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        bool ok = pairs.is_array() && pairs.size() <= 4;
        for (std::size_t k = 0; ok && k < pairs.size(); ++k) {
            const Json& pair = pairs[k];
            // The order matters: the type tests come before the get calls, which throw on a value
            // of the wrong kind, and the upper bound keeps the later get<int> from changing the
            // index. Weights need not add up to 1 here.
            ok = pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() && pair[0].get<long long>() >= 0 &&
                 pair[0].get<long long>() <= 0x7fffffff && pair[1].is_number() && pair[1].get<float>() >= 0.0f;
            if (ok) {
                bones[k] = pair[0].get<int>();
                weights[k] = pair[1].get<float>();
            }
        }
        if (!ok) {
            error = "vertex " + std::to_string(v) +
                    ": expected up to four [bone, weight] pairs (a bone index and a weight, both >= 0)";
            return false;
        }
        out.push_back({bones[0], bones[1], bones[2], bones[3], weights[0], weights[1], weights[2], weights[3]});
    }
    return true;
}

// Checked here rather than by the setters so that each error names the file.
void ReadSkinning(const Json& document, Mesh& mesh, const std::string& source) {
    std::string error;
    // Bind poses go in first, since the bone indices below are checked against the number the mesh
    // then holds. A faulty list is logged and the weights are still read.
    if (auto it = document.find("bindposes"); it != document.end()) {
        std::vector<Matrix4x4> poses;
        if (ReadBindposes(*it, poses, error)) mesh.SetBindposes(std::move(poses));
        else Debug::LogError(source + ": 'bindposes': " + error);
    }
    auto it = document.find("boneWeights");
    if (it == document.end()) return;
    std::vector<BoneWeight> weights;
    if (!ReadBoneWeights(*it, weights, error)) {
        Debug::LogError(source + ": 'boneWeights': " + error);
        return;
    }
    if (static_cast<int>(weights.size()) != mesh.vertexCount()) {
        Debug::LogError(source + ": 'boneWeights': " + std::to_string(weights.size()) + " entries for " +
                        std::to_string(mesh.vertexCount()) + " vertices");
        return;
    }
    const int poses = static_cast<int>(mesh.bindposes().size());
    // Without bind poses there is nothing to compare with and the loop does not run. With 2 poses,
    // a vertex naming bone 2 rejects the whole weight list. A bone counts even when its weight is
    // 0.
    for (std::size_t v = 0; v < weights.size() && poses > 0; ++v) {
        const BoneWeight& w = weights[v];
        const int highest = std::max({w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3});
        if (highest >= poses) {
            Debug::LogError(source + ": 'boneWeights': vertex " + std::to_string(v) + ": bone index " +
                            std::to_string(highest) + " has no bind pose (" + std::to_string(poses) + " bones)");
            return;
        }
    }
    mesh.SetBoneWeights(std::move(weights));
}

// Needs the vertices set already, as indices are checked against the mesh's vertex count. When
// both members are present the clash is logged and 'triangles' is not read, even if 'subMeshes'
// then proves faulty.
void ReadSubMeshes(const Json& document, Mesh& mesh, const std::string& source) {
    const int vertexCount = mesh.vertexCount();
    std::string error;
    std::vector<int> indices;
    const auto tris = document.find("triangles");
    const auto subs = document.find("subMeshes");
    if (tris != document.end() && subs != document.end())
        Debug::LogError(source + ": 'triangles' and 'subMeshes' both given; 'subMeshes' is used");
    if (subs != document.end()) {
        if (!subs->is_array() || subs->empty()) {
            Debug::LogError(source + ": 'subMeshes': expected a non-empty array of index arrays");
            return;
        }
        // The count is set before the slots are filled. A sub-mesh that fails is logged and
        // skipped without shifting the others: if number 1 of 3 is bad, number 2 still goes to
        // slot 2.
        mesh.SetSubMeshCount(static_cast<int>(subs->size()));
        for (std::size_t i = 0; i < subs->size(); ++i) {
            if (ReadIndices((*subs)[i], vertexCount, indices, error))
                mesh.SetTriangles(indices, static_cast<int>(i));
            else
                Debug::LogError(source + ": 'subMeshes': sub-mesh " + std::to_string(i) + ": " + error);
        }
        return;
    }
    if (tris == document.end()) return;
    if (ReadIndices(*tris, vertexCount, indices, error)) mesh.SetTriangles(indices);
    else Debug::LogError(source + ": 'triangles': " + error);
}

// Matches the name exactly, case included, against PrimitiveName. A value that is not a string
// falls through to the same error as an unknown name.
bool ReadPrimitive(const Json& value, Mesh& mesh, const std::string& source) {
    if (value.is_string()) {
        for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder,
                                   PrimitiveType::Cube, PrimitiveType::Plane, PrimitiveType::Quad}) {
            if (value.get<std::string>() == PrimitiveName(type)) {
                BuildPrimitive(type, mesh);
                mesh.SetName("");   // the asset takes the file's name
                return true;
            }
        }
    }
    Debug::LogError(source + ": 'primitive': expected one of Sphere, Capsule, Cylinder, Cube, Plane, Quad, found " +
                    value.dump());
    return false;
}

// Names that ReadMembers does not report as unknown. A member added to the format belongs here
// too, or files using it log an error.
const char* const kMeshMembers[] = {"vertices",  "normals",     "uv",        "colors",   "triangles",
                                    "subMeshes", "boneWeights", "bindposes", "readable", "primitive"};

// Reads all but the vertices, which must be in the mesh already. Unknown members are logged and
// otherwise ignored.
void ReadMembers(const Json& document, Mesh& mesh, const std::string& source) {
    for (const auto& [key, value] : document.items()) {
        (void)value;
        bool known = false;
        for (const char* member : kMeshMembers) known = known || key == member;
        if (!known) Debug::LogError(source + ": '" + key + "': unknown member");
    }
    const int n = mesh.vertexCount();
    bool hasNormals = false;
    ReadChannel<Vector3, 3>(document, "normals", n, source, [&](std::vector<Vector3> v) {
        mesh.SetNormals(std::move(v));
        hasNormals = true;
    });
    ReadChannel<Vector2, 2>(document, "uv", n, source, [&](std::vector<Vector2> v) { mesh.SetUVs(std::move(v)); });
    ReadChannel<Color, 4>(document, "colors", n, source, [&](std::vector<Color> v) { mesh.SetColors(std::move(v)); });
    ReadSubMeshes(document, mesh, source);
    ReadSkinning(document, mesh, source);
    // Runs after ReadSubMeshes, so the triangles are in place, and also when 'normals' was present
    // but refused, because `hasNormals` is set only inside the store callback.
    if (!hasNormals) mesh.RecalculateNormals();
    if (auto it = document.find("readable"); it != document.end()) {
        if (!it->is_boolean()) Debug::LogError(source + ": 'readable': expected a bool, found " + JsonKind(*it));
        else if (!it->get<bool>()) mesh.UploadMeshData(true);
    }
}

// ---- .obj ------------------------------------------------------------------------

struct ObjReader {
    // Keeps a reference to the name, so the string must outlive the reader.
    explicit ObjReader(const std::string& sourceName) : source(sourceName) {}

    const std::string& source;
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    // Lets corners with the same three indices share one mesh vertex. OBJ indexes positions, uvs
    // and normals separately while the mesh has one index per vertex, so a position used with two
    // different uvs becomes two vertices.
    std::map<std::tuple<int, int, int>, int> corners;   // (v, vt, vn) -> mesh vertex
    // These and outUv grow together, one entry per mesh vertex.
    std::vector<Vector3> outPositions, outNormals;
    std::vector<Vector2> outUv;
    // Starts with one empty sub-mesh, so back() is valid before any 'usemtl'.
    std::vector<std::vector<int>> subMeshes{1};
    bool anyNormal = false, anyUv = false;
    int line = 0;

    void Error(const std::string& what) const { Debug::LogError(source + ": line " + std::to_string(line) + ": " + what); }

    static bool ParseFloat(const std::string& token, float& out) {
        // from_chars for floats is locale-free, unlike stof.
        const char* end = token.data() + token.size();
        auto [ptr, ec] = std::from_chars(token.data(), end, out);
        // The whole token must be consumed: "1.5x" parses as 1.5 but stops early and is refused.
        return ec == std::errc() && ptr == end;
    }

    // Reads exactly `count` numbers and leaves the rest of the line alone, so a fourth number
    // after 'v' or a third after 'vt' is ignored.
    bool ReadFloats(std::istringstream& in, int count, float* out) const {
        std::string token;
        for (int i = 0; i < count; ++i) {
            if (!(in >> token) || !ParseFloat(token, out[i])) return false;
        }
        return true;
    }

    // 1-based or negative (from the end) index; -1 for none or bad.
    static int Resolve(const std::string& text, int count) {
        // An absent index gives -1, which Corner allows for uv and normal; a malformed, zero or
        // out-of-range one gives -2, which it refuses.
        if (text.empty()) return -1;
        int value = 0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || ptr != text.data() + text.size() || value == 0) return -2;
        // With 5 entries read so far, "2" gives 1, "-1" gives 4, and "-6" gives -1, which becomes
        // -2 on the next line. `count` covers only the lines already read, so an entry must stand
        // above the face that uses it.
        const int index = value > 0 ? value - 1 : count + value;
        return index >= 0 && index < count ? index : -2;
    }

    // "v", "v/vt", "v//vn" or "v/vt/vn" -> a mesh vertex; -1 when bad.
    int Corner(const std::string& token) {
        // "7//3" splits into "7", "" and "3", giving v = 6, vt = -1 and vn = 2 when those entries
        // exist. A third slash is refused before it could index past `parts`.
        std::string parts[3];
        int part = 0;
        for (char c : token) {
            if (c == '/') {
                if (++part > 2) return -1;
            } else {
                parts[part] += c;
            }
        }
        const int v = Resolve(parts[0], static_cast<int>(positions.size()));
        const int vt = Resolve(parts[1], static_cast<int>(uvs.size()));
        const int vn = Resolve(parts[2], static_cast<int>(normals.size()));
        if (v < 0 || vt == -2 || vn == -2) return -1;
        const auto key = std::make_tuple(v, vt, vn);
        if (auto it = corners.find(key); it != corners.end()) return it->second;
        const int index = static_cast<int>(outPositions.size());
        outPositions.push_back(positions[static_cast<std::size_t>(v)]);
        // A corner without a uv or normal still gets a default entry, which keeps the three arrays
        // the same length. The two flags below record whether any real value was seen.
        outUv.push_back(vt >= 0 ? uvs[static_cast<std::size_t>(vt)] : Vector2());
        outNormals.push_back(vn >= 0 ? normals[static_cast<std::size_t>(vn)] : Vector3());
        anyUv = anyUv || vt >= 0;
        anyNormal = anyNormal || vn >= 0;
        corners.emplace(key, index);
        return index;
    }

    // Resolves every corner before adding a triangle, so a bad corner never leaves part of a face
    // in the sub-mesh. The polygon is then cut into a fan around its first corner: a b c d becomes
    // (a, c, b) and (a, d, c), which suits convex faces.
    void Face(std::istringstream& in) {
        std::vector<int> polygon;
        std::string token;
        while (in >> token) {
            const int corner = Corner(token);
            if (corner < 0) {
                Error("face corner '" + token + "' names no vertex; the face is left out");
                return;
            }
            polygon.push_back(corner);
        }
        if (polygon.size() < 3) {
            Error("a face needs at least 3 corners; the face is left out");
            return;
        }
        // Reversed: mirrored into our space, the file's anticlockwise fronts
        // must run clockwise.
        for (std::size_t k = 1; k + 1 < polygon.size(); ++k)
            subMeshes.back().insert(subMeshes.back().end(), {polygon[0], polygon[k + 1], polygon[k]});
    }

    void Line(const std::string& text) {
        std::istringstream in(text);
        std::string keyword;
        // Blank lines fail the extraction and are skipped together with comments.
        if (!(in >> keyword) || keyword[0] == '#') return;
        float f[3] = {0.0f, 0.0f, 0.0f};
        // Mirroring x turns the right-handed file into our left-handed space.
        if (keyword == "v") {
            if (ReadFloats(in, 3, f)) positions.push_back({-f[0], f[1], f[2]});
            else Error("'v' needs three numbers");
        } else if (keyword == "vn") {
            if (ReadFloats(in, 3, f)) normals.push_back({-f[0], f[1], f[2]});
            else Error("'vn' needs three numbers");
        } else if (keyword == "vt") {
            if (ReadFloats(in, 2, f)) uvs.push_back({f[0], f[1]});
            else Error("'vt' needs two numbers");
        } else if (keyword == "f") {
            Face(in);
        } else if (keyword == "usemtl") {
            // A new sub-mesh opens only once the current one has triangles, so a leading 'usemtl'
            // or two in a row add no empty one. The material name is not read, so returning to an
            // earlier material starts another sub-mesh.
            if (!subMeshes.back().empty()) subMeshes.emplace_back();
        }
        // o, g, s, mtllib and the rest do not change the geometry.
    }
};

}  // namespace

std::unique_ptr<Mesh> ReadMeshJson(std::string_view text, const std::string& source) {
    // A null result covers any text the scanner does not take, 'primitive' files included. It logs
    // nothing itself, so faults are reported once, by the tree reader.
    if (std::unique_ptr<Mesh> mesh = ScanMeshJson(text)) return mesh;
    return ReadMeshJsonTree(text, source);
}

std::unique_ptr<Mesh> ReadMeshJsonTree(std::string_view text, const std::string& source) {
    Json document;
    if (!ParseJsonDocument(text, source, document)) return nullptr;
    if (!document.is_object()) {
        Debug::LogError(source + ": expected a JSON object {\"vertices\": [...], \"triangles\": [...]}");
        return nullptr;
    }
    auto mesh = std::make_unique<Mesh>();
    try {
        // A primitive file is complete by itself: its other members are not looked at, and
        // vertices are not required.
        if (auto it = document.find("primitive"); it != document.end()) {
            if (!ReadPrimitive(*it, *mesh, source)) return nullptr;
            return mesh;
        }
        auto vertices = document.find("vertices");
        std::vector<Vector3> positions;
        std::string error;
        // `error` doubles as the verdict: it is set for a missing, malformed or empty list and
        // stays empty only when there is at least one position.
        if (vertices == document.end()) error = "missing; a mesh file needs its vertices";
        else if (ReadTuples<Vector3, 3>(*vertices, positions, error) && positions.empty()) error = "no vertices";
        if (!error.empty()) {
            Debug::LogError(source + ": 'vertices': " + error);
            return nullptr;
        }
        // Must come before ReadMembers, which takes the vertex count from the mesh.
        mesh->SetVertices(std::move(positions));
        ReadMembers(document, *mesh, source);
    } catch (const std::exception& e) {
        Debug::LogError(source + ": could not be read: " + e.what());
        return nullptr;
    }
    return mesh;
}

std::unique_ptr<Mesh> ReadMeshObj(std::string_view text, const std::string& source) {
    ObjReader reader(source);
    std::istringstream in{std::string(text)};
    std::string lineText;
    // With CRLF files getline leaves a trailing carriage return, which the stream extraction in
    // Line treats as white space.
    while (std::getline(in, lineText)) {
        // Raised before Line runs, so the errors count lines from 1.
        ++reader.line;
        reader.Line(lineText);
    }
    // A 'usemtl' with no faces after it leaves an empty last sub-mesh, which is dropped here. A
    // lone sub-mesh is kept even when empty.
    if (!reader.subMeshes.back().size() && reader.subMeshes.size() > 1) reader.subMeshes.pop_back();
    if (reader.outPositions.empty()) {
        Debug::LogError(source + ": no faces; a mesh needs at least one triangle");
        return nullptr;
    }
    auto mesh = std::make_unique<Mesh>();
    mesh->SetVertices(std::move(reader.outPositions));
    // Uvs are passed on only if some corner named one; otherwise outUv holds nothing but defaults.
    if (reader.anyUv) mesh->SetUVs(std::move(reader.outUv));
    mesh->SetSubMeshCount(static_cast<int>(reader.subMeshes.size()));
    for (std::size_t i = 0; i < reader.subMeshes.size(); ++i)
        mesh->SetTriangles(std::move(reader.subMeshes[i]), static_cast<int>(i));
    // One corner with a normal is enough to use the file's normals. Otherwise they are computed,
    // after the triangles have been set.
    if (reader.anyNormal) mesh->SetNormals(std::move(reader.outNormals));
    else mesh->RecalculateNormals();
    return mesh;
}

}  // namespace kiln::detail
