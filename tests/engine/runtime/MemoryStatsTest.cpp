/*
 * Checks the memory size reported for single objects, the live object counts and the heap figures.
 * Sizes come from functions registered by type, with a fallback to the nearest base type, so the
 * tests compare assets with sizes worked out by hand and use a probe pair for the fallback. Counts
 * and heap figures are compared with a reading taken first, because a world and the process
 * already hold objects and memory.
 */
#include "engine/runtime/MemoryStats.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace kiln::test {
namespace {

class MemoryStatsProbeBase : public Behaviour {
    KILN_COMPONENT(test::MemoryStatsProbeBase, kiln::Behaviour);
};

// Has no size function of its own, so a size for it can only come from its base class.
class MemoryStatsProbeDerived final : public MemoryStatsProbeBase {
    KILN_COMPONENT(test::MemoryStatsProbeDerived, MemoryStatsProbeBase);
};

// Initialised before main runs, so the function is in place for every test. It ignores the object
// and returns 123, a value easy to recognise in the result.
const bool kProbeSizeRegistered =
    MemoryStats::RegisterSizeFunction(MemoryStatsProbeBase::StaticType(), [](const Object&) { return std::int64_t{123}; });

TEST(MemoryStatsTest, TextureSizeFollowsItsFormat) {
    struct Case {
        int width, height;
        TextureFormat format;
        std::int64_t bytes;
    };
    // Width times height times bytes per pixel: 4 * 2 * 4 = 32 for RGBA32, 4 * 2 * 3 = 24 for
    // RGB24, and 256 * 128 * 4 = 131072.
    const Case cases[] = {
        {4, 2, TextureFormat::RGBA32, 32},
        {4, 2, TextureFormat::RGB24, 24},
        {256, 128, TextureFormat::RGBA32, 131072},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " format " << static_cast<int>(c.format));
        World world;
        EXPECT_EQ(MemoryStats::GetRuntimeMemorySize(Texture2D::Create(c.width, c.height, c.format)), c.bytes);
    }
}

TEST(MemoryStatsTest, MeshClipAndMaterialSizesFollowTheirData) {
    World world;
    Mesh* mesh = Mesh::Create("Quad");
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    mesh->SetTriangles({0, 2, 1, 1, 2, 3});
    // Four vertices of three floats and six indices of 4 bytes make 48 + 24 = 72. The UVs set next
    // add four pairs of floats, 32 bytes, for 104.
    EXPECT_EQ(MemoryStats::GetRuntimeMemorySize(mesh), 4 * 12 + 6 * 4);
    mesh->SetUVs({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    EXPECT_EQ(MemoryStats::GetRuntimeMemorySize(mesh), 4 * 12 + 6 * 4 + 4 * 8);

    // 100 samples in 2 channels at 4 bytes each make 800; the sample rate does not enter into the
    // size.
    EXPECT_EQ(MemoryStats::GetRuntimeMemorySize(AudioClip::Create("Beep", 100, 2, 44100)), 100 * 2 * 4);

    Material* material = Material::Create();
    // No exact size is expected of a material, only that it is positive and grows when a property
    // is added.
    const std::int64_t plain = MemoryStats::GetRuntimeMemorySize(material);
    EXPECT_GT(plain, 0);
    material->SetFloat("_Glow", 1.0f);
    EXPECT_GT(MemoryStats::GetRuntimeMemorySize(material), plain);
}

TEST(MemoryStatsTest, TypesWithoutTheirOwnFunctionUseTheNearestBase) {
    World world;
    GameObject& object = world.CreateObject();
    EXPECT_EQ(MemoryStats::GetRuntimeMemorySize(object.AddComponent<MemoryStatsProbeDerived>()), 123);
    EXPECT_EQ(MemoryStats::GetRuntimeMemorySize(&object), 0);   // nothing registered for scene objects
    EXPECT_EQ(MemoryStats::GetRuntimeMemorySize(nullptr), 0);
}

TEST(MemoryStatsTest, CountsFollowCreatesAndDestroys) {
    World world;
    const int scene0 = MemoryStats::sceneObjectCount();
    const int all0 = MemoryStats::objectCount();

    GameObject& object = world.CreateObject("Counted");   // the object and its Transform
    object.AddComponent<MemoryStatsProbeBase>();
    Texture2D* texture = Texture2D::Create(1, 1);
    EXPECT_EQ(MemoryStats::sceneObjectCount(), scene0 + 1);
    // The four are the object, its Transform, the probe and the texture. Only the object itself
    // counts as a scene object.
    EXPECT_EQ(MemoryStats::objectCount(), all0 + 4);

    Destroy(texture);   // queued: still there until the end of the frame
    EXPECT_EQ(MemoryStats::objectCount(), all0 + 4);
    world.Step();
    EXPECT_EQ(MemoryStats::objectCount(), all0 + 3);
    // Takes effect without a frame and removes the Transform and the probe too, which accounts for
    // the remaining three.
    DestroyImmediate(&object);
    EXPECT_EQ(MemoryStats::sceneObjectCount(), scene0);
    EXPECT_EQ(MemoryStats::objectCount(), all0);
}

TEST(MemoryStatsTest, HeapFiguresSeeALargeAllocation) {
    const std::int64_t before = MemoryStats::totalAllocatedMemory();
    // 32 * 1048576 = 33554432 bytes, large enough to stand out in the figures.
    constexpr std::size_t kBytes = 32u << 20;
    auto block = std::make_unique<char[]>(kBytes);   // zeroed, so its pages are touched
    EXPECT_GE(MemoryStats::totalAllocatedMemory(), before + static_cast<std::int64_t>(kBytes));
    EXPECT_EQ(MemoryStats::totalReservedMemory() - MemoryStats::totalAllocatedMemory(), MemoryStats::totalUnusedReservedMemory());
    EXPECT_GE(MemoryStats::residentMemory(), static_cast<std::int64_t>(kBytes));
    EXPECT_EQ(block[kBytes - 1], 0);
}

}  // namespace
}  // namespace kiln::test
