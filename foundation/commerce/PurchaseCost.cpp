/*
 * Registers the purchase cost for use in data and turns a cost into descriptive text, a button
 * label or a dressed button. Registration runs during static initialisation. The type decides
 * which other field matters: both currencies share the amount, while the purchase and the video
 * each have their own id. SetupPurchaseButtonHelper picks sprites by that type and takes its text
 * from ButtonLabel.
 */
#include "foundation/commerce/PurchaseCost.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include <stdexcept>

namespace PelkoEngine {

namespace {

const bool kTypeRegistered = kiln::RegisterEnum<PurchaseCost::EType>(
    "PurchaseCost.EType",
    {{"NULL", 0}, {"SOFT_CURRENCY", 1}, {"HARD_CURRENCY", 2}, {"REAL_CURRENCY", 3}, {"REWARD_VIDEO_AD", 4}});

// Gives the registered name, so SOFT_CURRENCY reads as that word, while a value cast from 9 reads
// as "9".
std::string TypeText(PurchaseCost::EType type) {
    const std::int64_t value = static_cast<std::int64_t>(type);
    if (const kiln::EnumInfo* info = kiln::EnumRegistry::Find(typeid(PurchaseCost::EType)))
        if (const std::string* name = info->NameOf(value)) return *name;
    return std::to_string(value);
}

}  // namespace

const PurchaseCost PurchaseCost::NULL_;

// Dynamic initialisers within one source file run in order of definition, so kTypeRegistered,
// defined above, is already set. As part of a static member's initialiser, the lambda may name the
// private fields.
const bool PurchaseCost::kRecordRegistered = [] {
    (void)kTypeRegistered;  // the enumeration first: the record's field type is named from it
    return kiln::RegisterRecord<PurchaseCost>("PelkoEngine.PurchaseCost", [](auto& record) {
        record.Field("_type", &PurchaseCost::_type)
            .Field("_hardSoftCurrencyAmount", &PurchaseCost::_hardSoftCurrencyAmount)
            .Field("_realCurrencyPurchaseId", &PurchaseCost::_realCurrencyPurchaseId)
            .Field("_rewardAdPlacementId", &PurchaseCost::_rewardAdPlacementId);
    });
}();

std::string PurchaseCost::ToString() const {
    // There is no default case: a value outside the enumeration drops out of the switch and
    // reaches the throw.
    switch (_type) {
        case EType::NULL_:
            return "NULL";
        case EType::SOFT_CURRENCY:
            return "SOFT:" + std::to_string(_hardSoftCurrencyAmount);
        case EType::HARD_CURRENCY:
            return "HARD:" + std::to_string(_hardSoftCurrencyAmount);
        case EType::REAL_CURRENCY:
            return "REAL:" + _realCurrencyPurchaseId;
        case EType::REWARD_VIDEO_AD:
            return "RVAD:" + _rewardAdPlacementId;
    }
    throw std::invalid_argument("Unhandled type: " + std::to_string(static_cast<std::int32_t>(_type)));
}

std::string PurchaseCost::ButtonLabel(const std::string& rvAdText) const {
    switch (_type) {
        case EType::SOFT_CURRENCY:
        case EType::HARD_CURRENCY:
            return std::to_string(_hardSoftCurrencyAmount);
        case EType::REAL_CURRENCY:
            return "$2.99";
        case EType::REWARD_VIDEO_AD:
            return rvAdText;
        // Covers NULL_ and values outside the enumeration; unlike ToString, this path logs and
        // returns instead of throwing.
        default:
            break;
    }
    kiln::Debug::LogError(std::string(LOG_TAG) + "SetupPurchaseButtonHelper: Unexpected cost type: " + TypeText(_type));
    return {};
}

void PurchaseCost::SetupPurchaseButtonHelper(const std::vector<kiln::Ref<kiln::Image>>& buttonImages,
                                             const SpriteTable* buttonSprites, kiln::Text* costText,
                                             const PurchaseCost& cost, const std::string& rvAdText) {
    if (!buttonImages.empty()) {
        // The static empty list doubles as the marker for no table or no entry, which the
        // assertion lets through. An entry that exists but is shorter than the image list, even an
        // empty one, trips it.
        static const std::vector<kiln::Ref<kiln::Sprite>> kNoSprites;
        const std::vector<kiln::Ref<kiln::Sprite>>* sprites = &kNoSprites;
        if (buttonSprites) {
            const auto entry = buttonSprites->find(cost._pType());
            if (entry != buttonSprites->end()) sprites = &entry->second;
        }
        KILN_ASSERT(sprites == &kNoSprites || sprites->size() >= buttonImages.size(),
                    "give every button image a sprite entry (an absent Ref for none)");
        for (std::size_t i = 0; i < buttonImages.size(); ++i) {
            kiln::Image* image = buttonImages[i].Get();
            if (!image) continue;
            kiln::Sprite* sprite = i < sprites->size() ? (*sprites)[i].Get() : nullptr;
            image->SetSprite(sprite);
            image->SetEnabled(sprite != nullptr);
        }
    }
    // Built even when costText is null, so the error for a type without a label is still logged.
    const std::string label = cost.ButtonLabel(rvAdText);
    if (costText) costText->SetText(label);
}

}  // namespace PelkoEngine
