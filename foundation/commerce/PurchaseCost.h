#pragma once

#include "engine/core/Ref.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kiln {
class Image;
class Sprite;
class Text;
}  // namespace kiln

namespace PelkoEngine {

/// What an item costs: soft or hard currency, a real-money purchase, or
/// watching a rewarded video. A plain value (copied, not shared), registered
/// as the record "PelkoEngine.PurchaseCost" so configuration assets can hold
/// it. Main thread only.
class PurchaseCost {
public:
    static constexpr const char* LOG_TAG = "[PurchaseCost] ";

    /// `NULL_` is the kind named "NULL" (NULL itself is a macro).
    enum class EType : std::int32_t { NULL_ = 0, SOFT_CURRENCY = 1, HARD_CURRENCY = 2, REAL_CURRENCY = 3, REWARD_VIDEO_AD = 4 };

    /// The empty cost: every field at its default.
    static const PurchaseCost NULL_;

    PurchaseCost() = default;

    EType _pType() const { return _type; }
    void _pType(EType value) { _type = value; }
    std::int32_t _pHardSoftCurrencyAmount() const { return _hardSoftCurrencyAmount; }
    void _pHardSoftCurrencyAmount(std::int32_t value) { _hardSoftCurrencyAmount = value; }
    const std::string& _pRealCurrencyPurchaseId() const { return _realCurrencyPurchaseId; }
    void _pRealCurrencyPurchaseId(std::string value) { _realCurrencyPurchaseId = std::move(value); }
    const std::string& _pRewardAdPlacementId() const { return _rewardAdPlacementId; }
    void _pRewardAdPlacementId(std::string value) { _rewardAdPlacementId = std::move(value); }

    /// "NULL", "SOFT:" + amount, "HARD:" + amount, "REAL:" + purchase id,
    /// "RVAD:" + placement id. A type value outside the enumeration (only
    /// possible from data or a cast) raises std::invalid_argument
    /// "Unhandled type: <number>".
    std::string ToString() const;

    /// The label a purchase button shows for this cost: the amount for soft
    /// and hard currency, "$2.99" for a real-money purchase, `rvAdText` for a
    /// video. Any other type (NULL included) gives the empty text after the
    /// error "[PurchaseCost] SetupPurchaseButtonHelper: Unexpected cost type:
    /// <type name, or its number>".
    std::string ButtonLabel(const std::string& rvAdText) const;

    using SpriteTable = std::map<EType, std::vector<kiln::Ref<kiln::Sprite>>>;

    /// Dresses a purchase button for `cost`:
    ///  1. when buttonImages has entries, the sprite list of the cost's type
    ///     is taken from buttonSprites (nullptr: no table; a type without an
    ///     entry: no sprites); image i (when set) gets sprite i and is enabled
    ///     exactly when that sprite is present. A sprite list shorter than the
    ///     image list is a programming error (assert); the images past its end
    ///     are treated as having no sprite;
    ///  2. costText (when set) shows ButtonLabel(rvAdText), which logs the
    ///     error for a type that has no label.
    static void SetupPurchaseButtonHelper(const std::vector<kiln::Ref<kiln::Image>>& buttonImages,
                                          const SpriteTable* buttonSprites, kiln::Text* costText,
                                          const PurchaseCost& cost, const std::string& rvAdText);

    bool operator==(const PurchaseCost& other) const = default;

private:
    static const bool kRecordRegistered;

    EType _type = EType::NULL_;
    std::int32_t _hardSoftCurrencyAmount = 0;
    std::string _realCurrencyPurchaseId;
    std::string _rewardAdPlacementId;
};

}  // namespace PelkoEngine
