/*
 * Pins down how ad results are classified and how the ad enums turn into lists and text. One test
 * runs a table of results through the five predicates, and the other checks the type and state
 * lists and ToString. Both work on plain values, so no game world or adapter is needed.
 */
#include "services/ads/AdResult.h"
#include "services/ads/AdState.h"
#include "services/ads/AdType.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using PelkoEngine::Ads::AdResult;
using PelkoEngine::Ads::EAdResult;

TEST(AdResultTest, PredicatesFollowSignAndOrder) {
    struct Case {
        EAdResult result;
        bool ok, error, shown, blocked, rewarded;
    };
    // A blocked ad is OK without having been shown. Skipped, completed and clicked ads were all
    // shown, but only the completed one earns a reward. NULL_ is neither OK nor an error, so IsOk
    // is not simply the opposite of IsError.
    const Case cases[] = {
        {EAdResult::NULL_, false, false, false, false, false},
        {EAdResult::OK_BLOCKED, true, false, false, true, false},
        {EAdResult::OK_SKIPPED, true, false, true, false, false},
        {EAdResult::OK_COMPLETED, true, false, true, false, true},
        {EAdResult::OK_CLICKED, true, false, true, false, false},
        {EAdResult::ERROR_UNKNOWN, false, true, false, false, false},
        {EAdResult::ERROR_NOT_INITIALIZED, false, true, false, false, false},
        {static_cast<EAdResult>(-9), false, true, false, false, false},  // an undeclared error still counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PelkoEngine::Ads::ToString(c.result));
        EXPECT_EQ(AdResult::IsOk(c.result), c.ok);
        EXPECT_EQ(AdResult::IsError(c.result), c.error);
        EXPECT_EQ(AdResult::WasAdShown(c.result), c.shown);
        EXPECT_EQ(AdResult::WasAdBlocked(c.result), c.blocked);
        EXPECT_EQ(AdResult::WasRewarded(c.result), c.rewarded);
    }
}

TEST(AdResultTest, ListsAndTextForms) {
    using namespace PelkoEngine::Ads;
    const std::vector<EAdType> types{EAdType::INTERSTITIAL, EAdType::BANNER, EAdType::REWARD_VIDEO};
    EXPECT_EQ(AdType::AD_TYPES, types);
    ASSERT_EQ(AdState::AD_STATES.size(), 5u);
    // is_sorted also accepts equal neighbours, so this checks the order and not that the states
    // are distinct.
    EXPECT_TRUE(std::is_sorted(AdState::AD_STATES.begin(), AdState::AD_STATES.end()));

    EXPECT_EQ(ToString(EAdType::REWARD_VIDEO), "REWARD_VIDEO");
    EXPECT_EQ(ToString(EAdType::NULL_), "NULL");
    EXPECT_EQ(ToString(EAdState::SHOW_REQUESTED), "SHOW_REQUESTED");
    EXPECT_EQ(ToString(EAdResult::ERROR_STATE), "ERROR_STATE");
    // A value without an enumerator prints as its number, here 7 as "7".
    EXPECT_EQ(ToString(static_cast<EAdType>(7)), "7");
}

}  // namespace
