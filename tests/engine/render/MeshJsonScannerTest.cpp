/*
 * Compares two readers of mesh JSON: a direct scan, and a tree reader that serves as the
 * reference. Where the scan returns a mesh, it has to equal the tree reader's; where the text is
 * unusual or wrong, the scan has to return null, which hands the file on instead of reporting an
 * error. The tests run this over the content folder, over a list of valid files in odd layouts,
 * and over a list of files that the scan must decline.
 */
#include "engine/render/detail/MeshJsonScanner.h"

#include "engine/render/detail/MeshFileReader.h"
#include "engine/resources/FileText.h"
#include "engine/resources/Resources.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace kiln::test {
namespace {

// Compares bytes, not values, so 0.0 and -0.0 count as different, which == would miss. T must be
// plain data without padding. Empty vectors are settled by size alone, because their data() may be
// null and memcmp must not be given that.
template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// The direct scan and the tree reader make the very same mesh, to the bit.
void ExpectSameMesh(const Mesh& scanned, const Mesh& tree) {
    EXPECT_EQ(scanned.isReadable(), tree.isReadable());
    EXPECT_EQ(scanned.version(), tree.version());
    EXPECT_EQ(std::memcmp(&scanned.bounds(), &tree.bounds(), sizeof(Bounds)), 0);
    // Only readable meshes have their vertex data compared; for the others the flag, version and
    // bounds have to do.
    if (!tree.isReadable()) return;
    EXPECT_TRUE(SameBits(scanned.vertices(), tree.vertices()));
    EXPECT_TRUE(SameBits(scanned.normals(), tree.normals()));
    EXPECT_TRUE(SameBits(scanned.uv(), tree.uv()));
    EXPECT_TRUE(SameBits(scanned.colors(), tree.colors()));
    EXPECT_TRUE(SameBits(scanned.bindposes(), tree.bindposes()));
    EXPECT_TRUE(SameBits(scanned.boneWeights(), tree.boneWeights()));
    // The counts must agree before the loop asks scanned for sub-mesh i. A failed assert leaves
    // only this function, and the calling test goes on.
    ASSERT_EQ(scanned.subMeshCount(), tree.subMeshCount());
    for (int i = 0; i < tree.subMeshCount(); ++i) EXPECT_EQ(scanned.GetTriangles(i), tree.GetTriangles(i)) << i;
}

TEST(MeshJsonScannerTest, ReadsEveryContentMeshAsTheTreeReaderDoes) {
    World world;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Resources::RootFolder())) {
        const std::string path = entry.path().string();
        if (!path.ends_with(".mesh.json")) continue;
        SCOPED_TRACE(path);
        std::string text;
        ASSERT_TRUE(ReadWholeFile(path, text));
        const std::unique_ptr<Mesh> tree = detail::ReadMeshJsonTree(text, path);
        ASSERT_NE(tree, nullptr);
        const std::unique_ptr<Mesh> scanned = detail::ScanMeshJson(text);
        // Files that name a primitive must be declined. They skip the counter, so files counts
        // only meshes that were really compared.
        if (text.find("\"primitive\"") != std::string::npos) {
            EXPECT_EQ(scanned, nullptr);   // left to the tree reader
            continue;
        }
        ASSERT_NE(scanned, nullptr);
        ExpectSameMesh(*scanned, *tree);
        ++files;
    }
    // Without this a content folder with no meshes would pass, as the loop would compare nothing.
    EXPECT_GT(files, 0);
}

// Sound files written in ways the content does not use.
const char* const kSoundFiles[] = {
    " \n\t{ \"vertices\" : [ [ 0 , 0 , 0 ] , [1,0,0] ,[0,1,0] ] , \"triangles\" : [ 0 , 2 , 1 ] } \r\n",
    R"({"triangles": [0, 1, 2], "vertices": [[-0, -0.0, 1e0], [1E-2, 2.5e+3, -7], [0.1, 16777217, 123456789012]]})",
    R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "subMeshes": [[0,1,2], [], [2,1,0]], "readable": false})",
    R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "uv": [[0,0],[1,0],[0,1]], "colors": [[1,0,0,1],[0,1,0,1],[0,0,1,0.5]],
        "normals": [[0,0,-1],[0,0,-1],[0,0,-1]], "triangles": [], "readable": true})",
    R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0,1,2],
        "bindposes": [[[1,0,0,0],[0,1,0,0],[0,0,1,0],[0,0,0,1]], [[1,0,0,0],[0,1,0,-1],[0,0,1,0],[0,0,0,1]]],
        "boneWeights": [[[0, 1]], [[0, 0.25], [1, 0.75]], []]})",
    R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "boneWeights": [[[7, 1]], [[0, -0]], [[2, 0.5], [1, 0.5], [0, 0], [3, 0]]]})",
    // Numbers on both sides of the short-decimal path: 2^53 and one past it, 18 and 19 digits, ten to the 22 and 23.
    R"({"vertices": [[900719925474.0992, 900719925474.0993, 123456789012345678e-20], [1234567890123456789e-25, 1e22, 1e23],
        [-0.0, 1.5e-22, 0.30000000000000004], [4.2E+22, -1.0e-23, 33554431.5], [123456789012345678, -1234567890123456789, 1e0]]})",
    // 18 and 19 digits with a point and no exponent; "-0" as an index.
    R"({"vertices": [[0.12345678901234567, 0.123456789012345678, -12345678901.2345678], [1, 2, 3], [4, 5, 6]],
        "triangles": [-0, 1, 2]})",
};

// Some of the numbers sit where rounding is delicate. 16777217 is 2^24 + 1, which a float cannot
// hold; the digits 9007199254740993 are 2^53 + 1, the first whole number a double cannot hold;
// 1e22 is the last power of ten that a double holds exactly. Both readers must round such values
// alike.
TEST(MeshJsonScannerTest, SoundFilesInAnyLayoutReadAsTheTreeReaderReadsThem) {
    World world;
    for (const char* text : kSoundFiles) {
        SCOPED_TRACE(text);
        const std::unique_ptr<Mesh> scanned = detail::ScanMeshJson(text);
        ASSERT_NE(scanned, nullptr);
        ExpectSameMesh(*scanned, *detail::ReadMeshJsonTree(text, "test"));
    }
}

// Files the tree reader has something to say about, or decides in a way of
// its own: the scan leaves each of them to it.
const char* const kLeftToTheTree[] = {
    "",
    "[]",
    "{}",
    "\xEF\xBB\xBF{\"vertices\": [[0,0,0]]}",                                  // byte-order mark
    R"({"vertices": []})",
    R"({"vertices": [[0,0,0]]} x)",
    R"({"vertices": [[0,0,0]],})",
    R"({"vertices": [[0,0,0]], "vertices": [[1,1,1]]})",
    R"({"vertices": [[0,0,0]], "extra": 1})",
    R"({"primitive": "Cube"})",
    R"({"vert\u0069ces": [[0,0,0]]})",
    R"({"vertices": [[0,0]]})",
    R"({"vertices": [[0,0,0,0]]})",
    R"({"vertices": [[0,0,"0"]]})",
    R"({"vertices": [[01,0,0]]})",
    R"({"vertices": [[.5,0,0]]})",
    R"({"vertices": [[+1,0,0]]})",
    R"({"vertices": [[1.,0,0]]})",
    R"({"vertices": [[1e400,0,0]]})",
    R"({"vertices": [[1e39,0,0]]})",
    R"({"vertices": [[1e-400,0,0]]})",
    R"({"vertices": [[99999999999999999999,0,0]]})",
    R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1]})",
    R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, 3]})",
    R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, 2.0]})",
    R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, -2]})",
    R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, 4294967298]})",   // 2 in 32 bits
    R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, 18446744073709551618]})",   // 2 in 64 bits
    R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, 2e0]})",
    R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, 2], "subMeshes": [[0, 1, 2]]})",
    R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "subMeshes": []})",
    R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "normals": [[0,0,1]]})",
    R"({"vertices": [[0,0,0]], "readable": 0})",
    R"({"vertices": [[0,0,0]], "bindposes": [[[1,0,0,0],[0,1,0,0],[0,0,1,0]]]})",
    R"({"vertices": [[0,0,0]], "boneWeights": [[[0, 1], [0, 0], [0, 0], [0, 0], [0, 0]]]})",
    R"({"vertices": [[0,0,0]], "boneWeights": [[[0, -0.5]]]})",
    R"({"vertices": [[0,0,0]], "boneWeights": [[[0.0, 1]]]})",
    R"({"vertices": [[0,0,0]], "boneWeights": []})",
    R"({"vertices": [[0,0,0]], "bindposes": [[[1,0,0,0],[0,1,0,0],[0,0,1,0],[0,0,0,1]]], "boneWeights": [[[1, 1]]]})",
};

// Being declined does not always mean broken JSON. With three vertices the index 3 is out of
// range; 1e39 fits a double but is above the largest float, about 3.4e38; 1e400 is too large even
// for a double. 2.0 and 2e0 are whole but not written as integers, so they are declined as
// indices, whereas the list of sound files has -0 accepted as one.
TEST(MeshJsonScannerTest, LeavesEveryOtherFileToTheTreeReader) {
    World world;
    for (const char* text : kLeftToTheTree) {
        SCOPED_TRACE(text);
        EXPECT_EQ(detail::ScanMeshJson(text), nullptr);
    }
}

}  // namespace
}  // namespace kiln::test
