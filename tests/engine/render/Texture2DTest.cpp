/*
 * Drives a texture's stored pixels, its upload counter and its image reading and writing without
 * opening a window. Pixels written by SetPixel, SetPixels or Fill are kept as bytes and marked
 * pending until Apply; LoadImage replaces size, format and pixels together and applies them
 * itself. MakePattern gives the encoding tests a known picture, and AppendTo collects what the stb
 * writers produce. A World is created before any texture and outlives its use. The last test goes
 * through Resources, so it needs files on disk first.
 */
#include "engine/render/Texture2D.h"

#include "engine/core/Ref.h"
#include "engine/resources/Resources.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/scene/TempContent.h"

namespace {

// Create(3, 2) starts fully transparent, so the pixels written below stand out from untouched
// ones.
TEST(Texture2DTest, StoresPixelsAtEightBitsBottomRowFirst) {
    kiln::test::World world;
    kiln::Texture2D* texture = kiln::Texture2D::Create(3, 2, kiln::TextureFormat::RGBA32, "Probe");
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->GetPixel(1, 1), kiln::Color::clear());

    // Stored as bytes with rounding: 0.5 * 255 = 127.5 becomes 128 and 0.25 * 255 = 63.75 becomes
    // 64, which is why the values read back differ a little from those set.
    texture->SetPixel(2, 1, kiln::Color(1.0f, 0.5f, 0.0f, 0.25f));
    texture->SetPixel(3, 0, kiln::Color::red());   // outside: ignored
    const kiln::Color read = texture->GetPixel(2, 1);
    EXPECT_NEAR(read.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(read.a, 64.0f / 255.0f, 1e-6f);
    // Reading clamps where writing ignores: (9, 9) is brought to (2, 1), the top-right pixel,
    // which holds the colour just set.
    EXPECT_EQ(texture->GetPixel(9, 9), read);        // nearest edge pixel
    const std::vector<kiln::Color> pixels = texture->GetPixels();
    ASSERT_EQ(pixels.size(), 6u);
    // With width 3, pixel (2, 1) lies at 1 * 3 + 2 = 5, the last of the six.
    EXPECT_EQ(pixels[5], read);                      // index y * width + x
}

// A new texture already counts as changed, so the first Apply takes the counter from 0 to 1 and
// clears the pending flag.
TEST(Texture2DTest, ApplyCountsUploadsAndSetPixelsChecksTheCount) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::Texture2D* texture = kiln::Texture2D::Create(2, 2, kiln::TextureFormat::RGB24);
    EXPECT_TRUE(texture->hasPendingChanges());
    texture->Apply();
    EXPECT_EQ(texture->updateCount(), 1u);
    EXPECT_FALSE(texture->hasPendingChanges());

    // A list of the wrong length is refused as a whole: 2 x 2 needs 4 colours, 3 are given, one
    // error is logged and the texture is not marked as changed.
    texture->SetPixels(std::vector<kiln::Color>(3, kiln::Color::white()));
    EXPECT_EQ(log.Count(kiln::LogType::Error, "Texture2D.SetPixels: 3 colours for 4 pixels"), 1);
    EXPECT_FALSE(texture->hasPendingChanges());

    // The alpha of 0 is dropped by the format, so the pixel equals opaque blue. Fill marks the
    // texture as changed but does not upload it.
    texture->Fill(kiln::Color(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(texture->GetPixel(0, 0), kiln::Color::blue());   // RGB24 has no alpha: reads 1
    EXPECT_TRUE(texture->hasPendingChanges());

    // The handle is taken while the texture is alive; after DestroyImmediate it tests false,
    // though the raw pointer still holds its old address and must not be used.
    const kiln::Ref<kiln::Texture2D> handle(texture);
    kiln::DestroyImmediate(texture);
    EXPECT_FALSE(handle);
}

// 3 x 2 pixels, each one different, alpha varying.
kiln::Texture2D* MakePattern(kiln::TextureFormat format) {
    // Channels follow the position: pixel (2, 1) is (81, 102, 140, 115), and pixel (0, 0) is (1,
    // 2, 200, 255). All values stay within 0 to 255, so the casts lose nothing. Apply is left out,
    // so the texture comes back with its changes pending.
    kiln::Texture2D* texture = kiln::Texture2D::Create(3, 2, format, "Pattern");
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            texture->SetPixel(x, y, kiln::Color32(static_cast<std::uint8_t>(40 * x + 1), static_cast<std::uint8_t>(100 * y + 2),
                                                  static_cast<std::uint8_t>(200 - 30 * x), static_cast<std::uint8_t>(255 - 60 * x - 20 * y))
                                        .ToColor());
    return texture;
}

// Write callback for stb, with the target vector passed as context. The writer may hand over its
// output in several pieces, so each piece is added at the end and nothing is cleared.
void AppendTo(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

// Runs once per format, since the PNG has 4 channels for RGBA32 and 3 for RGB24, and loading must
// pick the format back from that.
TEST(Texture2DTest, PngRoundTripKeepsPixelsFormatAndOrientation) {
    for (kiln::TextureFormat format : {kiln::TextureFormat::RGBA32, kiln::TextureFormat::RGB24}) {
        SCOPED_TRACE(static_cast<int>(format));
        kiln::test::World world;
        kiln::Texture2D* source = MakePattern(format);
        const std::vector<std::uint8_t> png = source->EncodeToPNG();
        ASSERT_FALSE(png.empty());

        // The file's first row is the texture's top row.
        int w = 0, h = 0, channels = 0;
        // Decoding with stb directly checks the encoder apart from LoadImage; otherwise a flip
        // made in both directions would cancel out unnoticed. Four channels are requested, but
        // `channels` still reports what the file holds. The buffer belongs to stb, hence its own
        // deleter.
        std::unique_ptr<stbi_uc, void (*)(void*)> file(
            stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4), &stbi_image_free);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(channels, format == kiln::TextureFormat::RGBA32 ? 4 : 3);
        // Row 0 of the file matches y = 1 of the texture. For RGBA32 that first pixel is (1, 102,
        // 200, 235); for RGB24 the alpha is 255 on both sides, as stb fills a missing alpha with
        // the maximum.
        EXPECT_EQ(kiln::Color32(file.get()[0], file.get()[1], file.get()[2], file.get()[3]), kiln::Color32(source->GetPixel(0, 1)));

        // The copy starts at 2 x 2, so a load that kept the old size would fail the checks below.
        kiln::Texture2D* copy = kiln::Texture2D::Create(2, 2);
        // Taken as a baseline, so the check below counts just the one upload made by LoadImage.
        const std::uint32_t updates = copy->updateCount();
        std::string error;
        ASSERT_TRUE(copy->LoadImage(png, &error)) << error;
        EXPECT_EQ(copy->format(), format);
        EXPECT_EQ(copy->width(), 3);
        EXPECT_EQ(copy->height(), 2);
        EXPECT_EQ(copy->GetPixels(), source->GetPixels());
        EXPECT_EQ(copy->updateCount(), updates + 1) << "a loaded image is applied";
        EXPECT_FALSE(copy->hasPendingChanges());
    }
}

TEST(Texture2DTest, LoadImageReadsJpegAndGreyImages) {
    kiln::test::World world;
    std::vector<std::uint8_t> jpeg;
    std::vector<std::uint8_t> solid;
    // 8 x 8 pixels of three bytes, 192 in all. One flat colour keeps the JPEG loss small enough
    // for the tolerance of 4 used below.
    for (int i = 0; i < 64; ++i) solid.insert(solid.end(), {230, 120, 20});
    ASSERT_TRUE(stbi_write_jpg_to_func(&AppendTo, &jpeg, 8, 8, 3, solid.data(), 95));
    std::vector<std::uint8_t> greyAlpha;
    const std::uint8_t greyPixels[] = {10, 255, 200, 0};   // two pixels of grey + alpha
    // The last argument is the row stride in bytes: 2 pixels * 2 channels = 4.
    ASSERT_TRUE(stbi_write_png_to_func(&AppendTo, &greyAlpha, 2, 1, 2, greyPixels, 4));

    kiln::Texture2D* texture = kiln::Texture2D::Create(1, 1);
    ASSERT_TRUE(texture->LoadImage(jpeg));
    EXPECT_EQ(texture->format(), kiln::TextureFormat::RGB24);
    const kiln::Color32 read(texture->GetPixel(4, 4));
    EXPECT_NEAR(read.r, 230, 4);
    EXPECT_NEAR(read.g, 120, 4);
    EXPECT_NEAR(read.b, 20, 4);
    EXPECT_EQ(read.a, 255);

    // The same texture is reused, so it goes from 8 x 8 RGB24 to 2 x 1 RGBA32. Grey is copied into
    // red, green and blue, and the second channel becomes alpha: (200, 0) reads as (200, 200, 200,
    // 0).
    ASSERT_TRUE(texture->LoadImage(greyAlpha));
    EXPECT_EQ(texture->format(), kiln::TextureFormat::RGBA32);
    EXPECT_EQ(kiln::Color32(texture->GetPixel(0, 0)), kiln::Color32(10, 10, 10, 255));
    EXPECT_EQ(kiln::Color32(texture->GetPixel(1, 0)), kiln::Color32(200, 200, 200, 0));
}

TEST(Texture2DTest, LoadImageRefusesBadDataAndKeepsThePixels) {
    kiln::test::World world;
    const std::vector<std::uint8_t> png = MakePattern(kiln::TextureFormat::RGBA32)->EncodeToPNG();
    std::vector<std::uint8_t> huge = png;
    // IHDR width (bytes 16..19, big-endian) set to 20000; stb does not check the CRC.
    huge[16] = 0;
    // Together the four bytes read 0x00004E20, that is 78 * 256 + 32 = 20000. The pixel data is
    // still that of a 3 x 2 image, so the refusal has to come from the header's size.
    huge[17] = 0;
    huge[18] = 0x4E;
    huge[19] = 0x20;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The failures differ in kind: no bytes, no known signature, a PNG cut at 40 bytes, just past
    // its 33 bytes of signature and IHDR chunk, and a size over the limit.
    const Case cases[] = {
        {"empty", {}},
        {"text", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
        {"truncated", std::vector<std::uint8_t>(png.begin(), png.begin() + 40)},
        {"wider than the largest texture", huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::Texture2D* texture = kiln::Texture2D::Create(2, 2);
        // Green at 2 x 2 is the state that must survive; a load that resized or cleared before
        // decoding would show up here.
        texture->Fill(kiln::Color::green());
        std::string error;
        EXPECT_FALSE(texture->LoadImage(c.bytes, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(texture->width(), 2);
        EXPECT_EQ(texture->GetPixel(1, 1), kiln::Color::green());
    }
}

TEST(Texture2DTest, ResourcesLoadPngFilesByPath) {
    kiln::test::TempContent content;
    std::vector<std::uint8_t> png;
    {
        // This world ends with the block, before the one under test is created, so nothing but the
        // encoded bytes carries over.
        kiln::test::World maker;
        png = MakePattern(kiln::TextureFormat::RGBA32)->EncodeToPNG();
    }
    content.Write("Resources/Icons/coin.png", std::string(png.begin(), png.end()));
    content.Write("Resources/Icons/broken.png", "junk");
    kiln::test::World world;
    kiln::test::LogCapture log;

    // The path is given below Resources and without its extension; the asset takes the last part,
    // "coin", as its name.
    kiln::Texture2D* coin = kiln::Resources::Load<kiln::Texture2D>("Icons/coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->name(), "coin");
    EXPECT_EQ(coin->width(), 3);
    // The second load returns the same object. Comparing addresses proves the cache was used, as a
    // fresh decode would give a second texture.
    EXPECT_EQ(kiln::Resources::Load<kiln::Texture2D>("Icons/coin"), coin);
    EXPECT_EQ(kiln::Resources::Load<kiln::Texture2D>("Icons/broken"), nullptr);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "Texture2D: 'Resources/Icons/broken.png' is not a readable image"), 1);
}

}  // namespace
