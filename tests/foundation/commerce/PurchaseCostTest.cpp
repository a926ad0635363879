/*
 * Checks how a purchase cost turns into text, a button label and a set of button images, and that
 * it survives a write and read as JSON. The type decides which of the other fields matters: the
 * amount for soft and hard currency, an id for real currency or a rewarded ad. Unknown types are
 * treated differently by each path, since the text form throws while the label logs an error and
 * stays empty. The fixture builds a button in a test world and checks that images and label are
 * set independently.
 */
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/test/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include "foundation/commerce/PurchaseCost.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using PelkoEngine::PurchaseCost;
using EType = PurchaseCost::EType;

// Sets every field whatever the type, so a case can carry values that its type should ignore.
PurchaseCost Cost(EType type, int amount, std::string purchaseId = {}, std::string placement = {}) {
    PurchaseCost cost;
    cost._pType(type);
    cost._pHardSoftCurrencyAmount(amount);
    cost._pRealCurrencyPurchaseId(std::move(purchaseId));
    cost._pRewardAdPlacementId(std::move(placement));
    return cost;
}

TEST(PurchaseCostTest, TextFormAndButtonLabelFollowTheType) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    struct Case {
        PurchaseCost cost;
        const char* text;
        const char* label;
    };
    // The real currency case carries an amount of 9 that must appear in neither text. The negative
    // amount shows that the sign is kept.
    const Case cases[] = {
        {PurchaseCost::NULL_, "NULL", ""},
        {Cost(EType::SOFT_CURRENCY, 250), "SOFT:250", "250"},
        {Cost(EType::HARD_CURRENCY, -3), "HARD:-3", "-3"},
        {Cost(EType::REAL_CURRENCY, 9, "gems_pack_1"), "REAL:gems_pack_1", "$2.99"},
        {Cost(EType::REWARD_VIDEO_AD, 0, {}, "rv_shop"), "RVAD:rv_shop", "WATCH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.cost.ToString(), c.text);
        EXPECT_EQ(c.cost.ButtonLabel("WATCH"), c.label);
    }
    // Only the first case may log this: NULL has a text form but no label.
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[PurchaseCost] SetupPurchaseButtonHelper: Unexpected cost type: NULL"), 1);

    // 7 lies outside the types used above and reaches the fallback branch of both methods.
    const PurchaseCost odd = Cost(static_cast<EType>(7), 1);
    EXPECT_EQ(odd.ButtonLabel("x"), "");
    EXPECT_EQ(log.Count(kiln::LogType::Error, "Unexpected cost type: 7"), 1);
    // Caught by hand rather than with EXPECT_THROW because the message is checked too.
    try {
        (void)odd.ToString();
        FAIL() << "expected std::invalid_argument";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Unhandled type: 7");
    }
}

TEST(PurchaseCostTest, IsARegisteredValueRecord) {
    const PurchaseCost original = Cost(EType::REAL_CURRENCY, 5, "id");
    PurchaseCost copy = original;
    copy._pRealCurrencyPurchaseId("other");
    EXPECT_EQ(original._pRealCurrencyPurchaseId(), "id") << "copies are independent";

    kiln::FieldWriteContext writer;
    const kiln::Json json = kiln::FieldCodec<PurchaseCost>::Write(original, writer);
    // The type is stored by name, not by number.
    EXPECT_EQ(json["_type"], "REAL_CURRENCY");
    PurchaseCost read;
    kiln::FieldReadContext reader;
    std::string error;
    ASSERT_TRUE(kiln::FieldCodec<PurchaseCost>::Read(json, read, reader, error)) << error;
    // The comparison covers the round trip as a whole, so a field that equality looks at cannot
    // get lost unnoticed.
    EXPECT_EQ(read, original);
}

// A purchase button: two images (background and currency icon) and a label.
class PurchaseButtonTest : public ::testing::Test {
protected:
    PurchaseButtonTest() {
        for (const char* name : {"Background", "Icon"}) {
            kiln::GameObject& object = world.CreateObject(name);
            images.push_back(object.AddComponent<kiln::Image>());
        }
        label = world.CreateObject("Label").AddComponent<kiln::Text>();
        label->SetText("old");
        // Both sprites have the same size and no texture, so tests tell them apart by identity.
        coin = kiln::Sprite::Create(nullptr, {0, 0, 8, 8});
        gem = kiln::Sprite::Create(nullptr, {0, 0, 8, 8});
        // Entries match the images by position: background first, then icon. Hard currency has no
        // icon sprite, and the remaining types have no entry at all.
        sprites[EType::SOFT_CURRENCY] = {coin, coin};
        sprites[EType::HARD_CURRENCY] = {gem, nullptr};
    }

    // FREE is the text a rewarded ad cost shows; the other types ignore it.
    void Setup(const PurchaseCost& cost, const PurchaseCost::SpriteTable* table) {
        PurchaseCost::SetupPurchaseButtonHelper(images, table, label.Get(), cost, "FREE");
    }

    // Declared first and therefore destroyed last, after the references to the objects created in
    // it.
    kiln::test::World world;
    kiln::test::LogCapture log;
    std::vector<kiln::Ref<kiln::Image>> images;
    kiln::Ref<kiln::Text> label;
    kiln::Ref<kiln::Sprite> coin;
    kiln::Ref<kiln::Sprite> gem;
    PurchaseCost::SpriteTable sprites;
};

TEST_F(PurchaseButtonTest, ImagesTakeTheSpritesOfTheCostTypeAndShowOnlyWithASprite) {
    Setup(Cost(EType::HARD_CURRENCY, 40), &sprites);
    // Compared as a bool, so identity with gem is what counts, not likeness to it.
    EXPECT_TRUE(images[0]->sprite() == gem.Get());
    EXPECT_TRUE(images[0]->enabled());
    EXPECT_EQ(images[1]->sprite(), nullptr);
    EXPECT_FALSE(images[1]->enabled());
    EXPECT_EQ(label->text(), "40");

    // A type without sprites hides every image; the label still follows the cost.
    Setup(Cost(EType::REAL_CURRENCY, 0, "pack"), &sprites);
    EXPECT_FALSE(images[0]->enabled());
    EXPECT_FALSE(images[1]->enabled());
    EXPECT_EQ(label->text(), "$2.99");

    // Both images were hidden by the previous call, so the helper must switch them on again and
    // not only off.
    Setup(Cost(EType::SOFT_CURRENCY, 7), &sprites);
    EXPECT_TRUE(images[0]->enabled());
    EXPECT_TRUE(images[1]->enabled());
}

TEST_F(PurchaseButtonTest, WithoutASpriteTableEveryImageIsHidden) {
    Setup(Cost(EType::REWARD_VIDEO_AD, 0, {}, "rv"), nullptr);
    EXPECT_FALSE(images[0]->enabled());
    EXPECT_FALSE(images[1]->enabled());
    // The label does not depend on the table.
    EXPECT_EQ(label->text(), "FREE");
}

TEST_F(PurchaseButtonTest, AnUnlabelledCostLogsAndClearsTheLabel) {
    // The list keeps its second entry, now a reference to a destroyed image, so only images[0] may
    // be read afterwards.
    kiln::DestroyImmediate(&images[1]->gameObject());   // an absent image is skipped
    Setup(PurchaseCost::NULL_, &sprites);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[PurchaseCost] SetupPurchaseButtonHelper: Unexpected cost type: NULL"), 1);
    // The fixture set the label to old, so empty text proves that it was overwritten.
    EXPECT_EQ(label->text(), "");
    EXPECT_FALSE(images[0]->enabled());
}

}  // namespace
