/*
 * Checks how sprite JSON files under Resources become Sprite assets and how an Image takes its
 * size from them. The fixture puts a 128 x 64 atlas in temporary content; a test adds sprite
 * files, loads them by path and reads the result. One test uses well-formed files, the other a
 * file with three bad members.
 */
#include "engine/ui/Image.h"

#include "engine/ui/Sprite.h"

#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/test/World.h"

#include "tests/engine/scene/TempContent.h"
#include "tests/engine/ui/UiScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

struct UiImageTest : ::testing::Test {
    UiWorld world;
    TempContent content;
    Canvas& canvas = MakeCanvas(world);

    // The atlas needs only a known size, as no test looks at its pixels.
    UiImageTest() {
        Texture2D& atlas = *Texture2D::Create(128, 64);
        const std::vector<std::uint8_t> png = atlas.EncodeToPNG();
        content.Write("Resources/UI/Atlas.png", std::string(png.begin(), png.end()));
    }
};

TEST_F(UiImageTest, SpriteAssetsSizeTheImageByTheirPixelsPerUnit) {
    content.Write("Resources/UI/Play.sprite.json",
                  R"({"texture": {"asset": "UI/Atlas"}, "rect": [0, 0, 40, 20], "pixelsPerUnit": 200})");
    content.Write("Resources/UI/Whole.sprite.json", R"({"texture": {"asset": "UI/Atlas"}})");
    Sprite* play = Resources::Load<Sprite>("UI/Play");
    Sprite* whole = Resources::Load<Sprite>("UI/Whole");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(whole, nullptr);
    // A file without a rect covers the entire atlas.
    EXPECT_EQ(whole->rect(), Rect(0, 0, 128, 64));
    EXPECT_EQ(play->texture(), whole->texture());

    Image& image = MakeImage(canvas.transform(), "Play", {0, 0}, {10, 10});
    image.SetSprite(play);
    image.SetNativeSize();   // 200 pixels per unit against the canvas' 100: half size
    EXPECT_TRUE(Near2(image.rectTransform().sizeDelta(), {20, 10}));
    // No pixelsPerUnit in its file means 100, the same as the canvas, so 128 pixels prefer 128
    // units.
    image.SetSprite(whole);
    EXPECT_FLOAT_EQ(image.preferredWidth(), 128);

    image.SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1);
    // Read after the fill change, so only the colour can account for the rise.
    const std::uint32_t before = image.dirtyCount();
    image.SetColor(Color::red());
    EXPECT_GT(image.dirtyCount(), before);   // the renderer sees the change
}

TEST_F(UiImageTest, BadSpriteFileLogsTheMemberAndKeepsDefaults) {
    content.Write("Resources/UI/Bad.sprite.json", R"({"texture": {"asset": "UI/Nope"}, "pixelsPerUnit": -3, "pivot": "x"})");
    // Created before the load, so that the errors logged during it are counted.
    LogCapture log;
    Sprite* bad = Resources::Load<Sprite>("UI/Bad");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "'texture'"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "'pivot'"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "'pixelsPerUnit'"), 1);
    EXPECT_EQ(bad->texture(), nullptr);
    EXPECT_FLOAT_EQ(bad->pixelsPerUnit(), 100);
    EXPECT_TRUE(Near2(bad->pivot(), {0.5f, 0.5f}));
}

}  // namespace
}  // namespace kiln::test
