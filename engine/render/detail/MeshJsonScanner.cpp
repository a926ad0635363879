#include "engine/render/detail/MeshJsonScanner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace kiln::detail {

namespace {

// The members a mesh file may hold, as bits of what has been seen.
enum Member : std::uint32_t {
    kVertices = 1u << 0,
    kNormals = 1u << 1,
    kUv = 1u << 2,
    kColors = 1u << 3,
    kTriangles = 1u << 4,
    kSubMeshes = 1u << 5,
    kBoneWeights = 1u << 6,
    kBindposes = 1u << 7,
    kReadable = 1u << 8,
};

struct MeshFileData {
    std::uint32_t seen = 0;
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<std::vector<int>> subMeshes;   // "triangles" is the one sub-mesh
    std::vector<Matrix4x4> bindposes;
    std::vector<BoneWeight> boneWeights;
    bool readable = true;
};

// Every Read* returns false at the first thing it does not expect; the caller
// then gives up on the whole file.
class Scanner {
public:
    explicit Scanner(std::string_view text) : _at(text.data()), _end(text.data() + text.size()) {}

    bool ReadFile(MeshFileData& out) {
        if (!Take('{')) return false;
        if (Take('}')) return false;   // no vertices
        do {
            std::string_view key;
            if (!ReadKey(key) || !Take(':') || !ReadMember(key, out)) return false;
        } while (Take(','));
        if (!Take('}')) return false;
        SkipSpace();
        return _at == _end;
    }

private:
    void SkipSpace() {
        while (_at < _end && (*_at == ' ' || *_at == '\n' || *_at == '\r' || *_at == '\t')) ++_at;
    }

    bool Take(char c) {
        if (_at < _end && *_at == c) {   // the usual case: no space before it
            ++_at;
            return true;
        }
        SkipSpace();
        if (_at == _end || *_at != c) return false;
        ++_at;
        return true;
    }

    // A key of plain characters (the known names have no escapes).
    bool ReadKey(std::string_view& out) {
        if (!Take('"')) return false;
        const char* start = _at;
        while (_at < _end && *_at != '"') {
            if (*_at == '\\' || static_cast<unsigned char>(*_at) < 0x20) return false;
            ++_at;
        }
        if (_at == _end) return false;
        out = std::string_view(start, static_cast<std::size_t>(_at - start));
        ++_at;
        return true;
    }

    // One JSON number, -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, with
    // its digits gathered on the way: the value is `digits` times ten to
    // `scale` when `count` (digits written) is at most 18, so that the sum
    // cannot overflow.
    struct Number {
        const char* start = nullptr;
        bool isInteger = true;
        bool negative = false;
        std::uint64_t digits = 0;
        int count = 0;
        int scale = 0;
    };

    bool ScanNumber(Number& n) {
        SkipSpace();
        n.start = _at;
        if (_at < _end && *_at == '-') {
            n.negative = true;
            ++_at;
        }
        if (_at == _end || !IsDigit(*_at)) return false;
        if (*_at == '0') {
            ++_at;
            n.count = 1;
        } else {
            AddDigits(n, false);
        }
        if (_at < _end && *_at == '.') {
            ++_at;
            if (!AddDigits(n, true)) return false;
            n.isInteger = false;
        }
        if (_at < _end && (*_at == 'e' || *_at == 'E')) {
            ++_at;
            const bool down = _at < _end && *_at == '-';
            if (_at < _end && (*_at == '+' || *_at == '-')) ++_at;
            if (_at == _end || !IsDigit(*_at)) return false;
            int exponent = 0;
            for (; _at < _end && IsDigit(*_at); ++_at) exponent = std::min(exponent * 10 + (*_at - '0'), 100000);
            n.scale += down ? -exponent : exponent;
            n.isInteger = false;
        }
        return true;
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    // Digits at the cursor into `n` (fraction digits lower the scale); false when there are none.
    bool AddDigits(Number& n, bool fraction) {
        const char* start = _at;
        for (; _at < _end && IsDigit(*_at); ++_at) {
            if (n.count < 19) n.digits = n.digits * 10 + static_cast<std::uint64_t>(*_at - '0');
            ++n.count;
            if (fraction) --n.scale;
        }
        return _at != start;
    }

    // The common short number (at most 2^53 as written without its point,
    // at most 22 places of ten) in one exact division or product: both
    // operands are exact doubles, so the one rounding gives what from_chars
    // gives. False for anything longer; the caller then uses from_chars.
    static bool QuickDecimal(const Number& n, double& out) {
        static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
        if (n.count > 18 || n.digits > kExactLimit || n.scale < -22 || n.scale > 22) return false;
        const double value = n.scale < 0 ? static_cast<double>(n.digits) / kPowers[-n.scale]
                                         : static_cast<double>(n.digits) * kPowers[n.scale];
        out = n.negative ? -value : value;
        return true;
    }

    // The content's numbers ("-0.2648", "12", no exponent, at most 18
    // digits) in one tight loop, with the value ReadFloat's general path
    // gives; false, with the cursor where it was, for any other form.
    bool QuickFloat(float& out) {
        const char* p = _at;
        const bool negative = p < _end && *p == '-';
        if (negative) ++p;
        const char* digitsStart = p;
        std::uint64_t digits = 0;
        if (p < _end && *p == '0') ++p;
        else
            for (; p < _end && IsDigit(*p); ++p) digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        if (p == digitsStart) return false;
        int places = 0;
        if (p < _end && *p == '.') {
            const char* fraction = ++p;
            for (; p < _end && IsDigit(*p); ++p) digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
            places = static_cast<int>(p - fraction);
            if (places == 0) return false;
        }
        const int count = static_cast<int>(p - digitsStart) - (places > 0 ? 1 : 0);   // digits written
        if ((p < _end && (*p == 'e' || *p == 'E')) || count > 18) return false;
        if (places == 0) {
            const auto whole = static_cast<long long>(digits);
            out = static_cast<float>(negative ? -whole : whole);
        } else {
            Number n;
            n.negative = negative;
            n.digits = digits;
            n.count = count;
            n.scale = -places;
            double value = 0.0;
            if (!QuickDecimal(n, value)) return false;
            out = static_cast<float>(value);   // at most 10^18: always finite
        }
        _at = p;
        return true;
    }

    // A plain index ("0", "417"); false, with the cursor where it was, for
    // any other form.
    bool QuickIndex(int& out) {
        const char* p = _at;
        std::uint64_t digits = 0;
        if (p < _end && *p == '0') ++p;
        else
            for (; p < _end && IsDigit(*p) && p - _at < 10; ++p) digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        if (p == _at || (p < _end && (IsDigit(*p) || *p == '.' || *p == 'e' || *p == 'E'))) return false;
        if (digits > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(digits);
        _at = p;
        return true;
    }

    // Integers as whole numbers, the rest as doubles, each then narrowed to a
    // float: the values the tree reader gets. Out of range or not finite as a
    // float: refused (the tree reader decides what such a file means).
    bool ReadFloat(float& out) {
        SkipSpace();
        if (QuickFloat(out)) return true;
        Number n;
        if (!ScanNumber(n)) return false;
        if (n.isInteger) {
            if (n.count <= 18) {
                const auto whole = static_cast<long long>(n.digits);
                out = static_cast<float>(n.negative ? -whole : whole);
                return true;
            }
            long long whole = 0;
            auto [ptr, ec] = std::from_chars(n.start, _at, whole);
            if (ec != std::errc() || ptr != _at) return false;
            out = static_cast<float>(whole);
            return true;
        }
        double value = 0.0;
        if (!QuickDecimal(n, value)) {
            auto [ptr, ec] = std::from_chars(n.start, _at, value);
            if (ec != std::errc() || ptr != _at) return false;
        }
        out = static_cast<float>(value);
        return std::isfinite(out);
    }

    // A number written without fraction or exponent, in [0, INT_MAX].
    bool ReadIndex(int& out) {
        SkipSpace();
        if (QuickIndex(out)) return true;
        Number n;
        if (!ScanNumber(n) || !n.isInteger || (n.negative && n.digits != 0)) return false;
        if (n.count > 18 || n.digits > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(n.digits);   // "-0" is 0, as whole-number parsing reads it
        return true;
    }

    bool ReadFloats(float* out, int count) {
        if (!Take('[')) return false;
        for (int k = 0; k < count; ++k)
            if ((k > 0 && !Take(',')) || !ReadFloat(out[k])) return false;
        return Take(']');
    }

    // "[" item ("," item)* "]" or "[]"; `item` reads one element.
    template <class F>
    bool ReadList(F&& item) {
        if (!Take('[')) return false;
        if (Take(']')) return true;
        do {
            if (!item()) return false;
        } while (Take(','));
        return Take(']');
    }

    template <class T, int N>
    bool ReadTuples(std::vector<T>& out) {
        return ReadList([&] {
            float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            if (!ReadFloats(v, N)) return false;
            if constexpr (N == 2) out.push_back(T{v[0], v[1]});
            else if constexpr (N == 3) out.push_back(T{v[0], v[1], v[2]});
            else out.push_back(T{v[0], v[1], v[2], v[3]});
            return true;
        });
    }

    bool ReadIndices(std::vector<int>& out) {
        const bool read = ReadList([&] {
            int index = 0;
            if (!ReadIndex(index)) return false;
            out.push_back(index);
            return true;
        });
        return read && out.size() % 3 == 0;
    }

    bool ReadBindpose(Matrix4x4& pose) {
        int row = 0;
        const bool read = ReadList([&] {
            float values[4];
            if (row >= 4 || !ReadFloats(values, 4)) return false;
            for (int c = 0; c < 4; ++c) pose(row, c) = values[c];
            ++row;
            return true;
        });
        return read && row == 4;
    }

    bool ReadBoneWeight(BoneWeight& out) {
        int bones[4] = {0, 0, 0, 0};
        float weights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        int pairs = 0;
        const bool read = ReadList([&] {
            if (pairs >= 4 || !Take('[') || !ReadIndex(bones[pairs]) || !Take(',') || !ReadFloat(weights[pairs]) ||
                !Take(']') || !(weights[pairs] >= 0.0f))
                return false;
            ++pairs;
            return true;
        });
        out = {bones[0], bones[1], bones[2], bones[3], weights[0], weights[1], weights[2], weights[3]};
        return read;
    }

    bool ReadBool(bool& out) {
        SkipSpace();
        const auto word = [&](std::string_view text) {
            if (static_cast<std::size_t>(_end - _at) < text.size() || std::string_view(_at, text.size()) != text) return false;
            _at += text.size();
            return true;
        };
        if (word("true")) out = true;
        else if (word("false")) out = false;
        else return false;
        return true;
    }

    template <class T>
    static std::vector<T>& Sized(std::vector<T>& channel, const MeshFileData& data) {
        if (channel.empty()) channel.reserve(data.vertices.size());
        return channel;
    }

    bool ReadMember(std::string_view key, MeshFileData& out) {
        const auto once = [&](Member member) {
            if (out.seen & member) return false;
            out.seen |= member;
            return true;
        };
        if (key == "vertices") return once(kVertices) && ReadTuples<Vector3, 3>(out.vertices);
        // A channel has one entry per vertex (or the file is left to the
        // tree reader), so the vertices, when read first, size it.
        if (key == "normals") return once(kNormals) && ReadTuples<Vector3, 3>(Sized(out.normals, out));
        if (key == "uv") return once(kUv) && ReadTuples<Vector2, 2>(Sized(out.uv, out));
        if (key == "colors") return once(kColors) && ReadTuples<Color, 4>(Sized(out.colors, out));
        if (key == "triangles") return once(kTriangles) && ReadIndices(out.subMeshes.emplace_back());
        if (key == "subMeshes")
            return once(kSubMeshes) && ReadList([&] { return ReadIndices(out.subMeshes.emplace_back()); });
        if (key == "bindposes")
            return once(kBindposes) && ReadList([&] { return ReadBindpose(out.bindposes.emplace_back()); });
        if (key == "boneWeights")
            return once(kBoneWeights) && ReadList([&] { return ReadBoneWeight(Sized(out.boneWeights, out).emplace_back()); });
        if (key == "readable") return once(kReadable) && ReadBool(out.readable);
        return false;   // "primitive" and unknown members
    }

    const char* _at;
    const char* _end;
};

// What the tree reader would log about a file that scanned: sizes and
// indices that do not fit the vertices.
bool Fits(const MeshFileData& data) {
    const std::size_t n = data.vertices.size();
    if (n == 0) return false;
    if ((data.seen & kTriangles) && (data.seen & kSubMeshes)) return false;
    if ((data.seen & kSubMeshes) && data.subMeshes.empty()) return false;
    if ((data.seen & kNormals) && data.normals.size() != n) return false;
    if ((data.seen & kUv) && data.uv.size() != n) return false;
    if ((data.seen & kColors) && data.colors.size() != n) return false;
    for (const std::vector<int>& indices : data.subMeshes)
        for (int index : indices)
            if (static_cast<std::size_t>(index) >= n) return false;
    if (data.seen & kBoneWeights) {
        if (data.boneWeights.size() != n) return false;
        const int poses = static_cast<int>(data.bindposes.size());
        for (const BoneWeight& w : data.boneWeights)
            if (poses > 0 && std::max({w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3}) >= poses) return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Mesh> ScanMeshJson(std::string_view text) {
    MeshFileData data;
    if (!Scanner(text).ReadFile(data) || !Fits(data)) return nullptr;
    // The tree reader's order of setters, so that both make the same mesh.
    auto mesh = std::make_unique<Mesh>();
    mesh->SetVertices(std::move(data.vertices));
    if (data.seen & kNormals) mesh->SetNormals(std::move(data.normals));
    if (data.seen & kUv) mesh->SetUVs(std::move(data.uv));
    if (data.seen & kColors) mesh->SetColors(std::move(data.colors));
    if (data.seen & kSubMeshes) {
        mesh->SetSubMeshCount(static_cast<int>(data.subMeshes.size()));
        for (std::size_t i = 0; i < data.subMeshes.size(); ++i)
            mesh->SetTriangles(std::move(data.subMeshes[i]), static_cast<int>(i));
    } else if (data.seen & kTriangles) {
        mesh->SetTriangles(std::move(data.subMeshes.front()));
    }
    if (data.seen & kBindposes) mesh->SetBindposes(std::move(data.bindposes));
    if (data.seen & kBoneWeights) mesh->SetBoneWeights(std::move(data.boneWeights));
    if (!(data.seen & kNormals)) mesh->RecalculateNormals();
    if (!data.readable) mesh->UploadMeshData(true);
    return mesh;
}

}  // namespace kiln::detail
