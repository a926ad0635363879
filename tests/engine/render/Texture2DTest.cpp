#include "engine/render/Texture2D.h"

#include "engine/core/Ref.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Texture2DTest, StoresPixelsAtEightBitsBottomRowFirst) {
    kiln::test::World world;
    kiln::Texture2D* texture = kiln::Texture2D::Create(3, 2, kiln::TextureFormat::RGBA32, "Probe");
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->GetPixel(1, 1), kiln::Color::clear());

    texture->SetPixel(2, 1, kiln::Color(1.0f, 0.5f, 0.0f, 0.25f));
    texture->SetPixel(3, 0, kiln::Color::red());   // outside: ignored
    const kiln::Color read = texture->GetPixel(2, 1);
    EXPECT_NEAR(read.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(read.a, 64.0f / 255.0f, 1e-6f);
    EXPECT_EQ(texture->GetPixel(9, 9), read);        // nearest edge pixel
    const std::vector<kiln::Color> pixels = texture->GetPixels();
    ASSERT_EQ(pixels.size(), 6u);
    EXPECT_EQ(pixels[5], read);                      // index y * width + x
}

TEST(Texture2DTest, ApplyCountsUploadsAndSetPixelsChecksTheCount) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::Texture2D* texture = kiln::Texture2D::Create(2, 2, kiln::TextureFormat::RGB24);
    EXPECT_TRUE(texture->hasPendingChanges());
    texture->Apply();
    EXPECT_EQ(texture->updateCount(), 1u);
    EXPECT_FALSE(texture->hasPendingChanges());

    texture->SetPixels(std::vector<kiln::Color>(3, kiln::Color::white()));
    EXPECT_EQ(log.Count(kiln::LogType::Error, "Texture2D.SetPixels: 3 colours for 4 pixels"), 1);
    EXPECT_FALSE(texture->hasPendingChanges());

    texture->Fill(kiln::Color(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(texture->GetPixel(0, 0), kiln::Color::blue());   // RGB24 has no alpha: reads 1
    EXPECT_TRUE(texture->hasPendingChanges());

    const kiln::Ref<kiln::Texture2D> handle(texture);
    kiln::DestroyImmediate(texture);
    EXPECT_FALSE(handle);
}

}  // namespace
