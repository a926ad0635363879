#include "engine/core/FieldCodec.h"
#include "engine/test/World.h"

#include "foundation/commerce/PurchaseCost.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using PelkoEngine::PurchaseCost;
using EType = PurchaseCost::EType;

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
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[PurchaseCost] SetupPurchaseButtonHelper: Unexpected cost type: NULL"), 1);

    const PurchaseCost odd = Cost(static_cast<EType>(7), 1);
    EXPECT_EQ(odd.ButtonLabel("x"), "");
    EXPECT_EQ(log.Count(kiln::LogType::Error, "Unexpected cost type: 7"), 1);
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
    EXPECT_EQ(json["_type"], "REAL_CURRENCY");
    PurchaseCost read;
    kiln::FieldReadContext reader;
    std::string error;
    ASSERT_TRUE(kiln::FieldCodec<PurchaseCost>::Read(json, read, reader, error)) << error;
    EXPECT_EQ(read, original);
}

}  // namespace
