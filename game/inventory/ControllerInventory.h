#pragma once

#include "engine/core/Behaviour.h"

#include <cstdint>
#include <map>

namespace GameDefines {
enum class eInventoryItem : std::int32_t { COIN = 0, GEM = 1, NUM_TYPES = 2 };
}

/// The player's counts of coins and gems, in memory for the life of the
/// application and never stored (loading and saving are placeholders). Each
/// count is kept masked (exclusive or with OBFUSCATION_KEY) so the plain
/// number never stands in memory; this is obfuscation, not protection.
/// Adding saturates at the largest count, removing floors at 0. Main thread
/// only.
class ControllerInventory final : public kiln::Behaviour {
    KILN_COMPONENT(ControllerInventory, kiln::Behaviour);

public:
    using eInventoryItem = GameDefines::eInventoryItem;
    static constexpr const char* DEBUG_LOG_PREFIX = "ControllerInventory - ";
    static constexpr const char* NAME_GAME_OBJECT = "ControllerInventory";
    static constexpr std::uint64_t OBFUSCATION_KEY = 0x5DEECE66DA3B9F17ull;
    static constexpr const char* SAVE_KEY_INVENTORY = "inv";
    static constexpr const char* SAVE_KEY_ITEMS = "itms";

    /// The inventory; made (on a new kept object) on first use. A loan.
    static ControllerInventory* _pInstance();

    void Add(eInventoryItem item, std::uint64_t count);
    void Remove(eInventoryItem item, std::uint64_t count);
    void SetCount(eInventoryItem item, std::uint64_t count);
    std::uint64_t GetCount(eInventoryItem item) const;
    bool CanAfford(eInventoryItem item, std::uint64_t count) const;
    bool HasEntry(eInventoryItem item) const { return _inventory.count(item) != 0; }
    void SaveData(bool bank) { (void)bank; }

private:
    std::map<eInventoryItem, std::uint64_t> _inventory;   // masked counts
};
