#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include "game/inventory/ControllerInventory.h"

#include <cstdint>

namespace kiln {
class Text;
}

/// A text showing one inventory count, rewritten only on frames in which the
/// count changed (the shared number format: 1000 and more read "MAXIMUM").
///
/// Editor-set fields: `_itemType`, `_txtValue` (may be unset).
class InventoryValue final : public kiln::Behaviour {
    KILN_COMPONENT(InventoryValue, kiln::Behaviour);

public:
    static void Reflect(kiln::TypeBuilder<InventoryValue>& type);

protected:
    void Awake() override;
    void Update() override;

private:
    GameDefines::eInventoryItem _itemType = GameDefines::eInventoryItem::COIN;
    kiln::Ref<kiln::Text> _txtValue;
    std::uint64_t _value = 0;
};
