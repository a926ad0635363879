/*
 * Polls the shared inventory every frame and rewrites the text only when the count differs from
 * the last one seen.
 */
#include "game/inventory/InventoryValue.h"

#include "engine/core/FieldCodec.h"
#include "engine/ui/Text.h"

#include "foundation/defines/GlobalDefines.h"

void InventoryValue::Reflect(kiln::TypeBuilder<InventoryValue>& type) {
    type.Field("_itemType", &InventoryValue::_itemType).Field("_txtValue", &InventoryValue::_txtValue);
}

void InventoryValue::Awake() {
    if (kiln::Text* text = _txtValue.Get()) text->SetText("0");
    // Matches the text set above, so a count of 0 causes no rewrite in the first Update.
    _value = 0;
}

void InventoryValue::Update() {
    const std::uint64_t count = ControllerInventory::_pInstance()->GetCount(_itemType);
    if (count == _value) return;
    _value = count;
    if (kiln::Text* text = _txtValue.Get())
        text->SetText(GameDefines::GlobalDefines::DoubleToFormattedString(static_cast<double>(count)));
}
