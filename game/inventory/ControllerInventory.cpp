/*
 * Keeps one masked count per item in a map, behind an instance that is made on first request.
 * Counts pass through Mask on the way in and on the way out, so a raw map value must not be used
 * as a count. An item without an entry is not the same as an item at 0: GetCount gives 0 for both,
 * but HasEntry and CanAfford tell them apart.
 */
#include "game/inventory/ControllerInventory.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StaticRef.h"
#include "engine/scene/SceneManager.h"

#include <limits>
#include <string>

namespace {

const bool kItemRegistered = kiln::RegisterEnum<GameDefines::eInventoryItem>(
    "GameDefines.eInventoryItem", {{"COIN", 0}, {"GEM", 1}, {"NUM_TYPES", 2}});

kiln::StaticRef<ControllerInventory>& Instance() {
    static kiln::StaticRef<ControllerInventory> instance;
    return instance;
}

// Exclusive or with the same key undoes itself, so this one function both masks and unmasks.
constexpr std::uint64_t Mask(std::uint64_t value) { return value ^ ControllerInventory::OBFUSCATION_KEY; }

}  // namespace

ControllerInventory* ControllerInventory::_pInstance() {
    (void)kItemRegistered;
    if (ControllerInventory* inventory = Instance().Get()) return inventory;
    kiln::Debug::Log(std::string(DEBUG_LOG_PREFIX) + "Creating instance.");
    kiln::GameObject* object = kiln::GameObject::Create(NAME_GAME_OBJECT);
    // Keeps the object through scene loads; the counts live in its component and would be lost
    // with it.
    kiln::DontDestroyOnLoad(object);
    ControllerInventory* inventory = object->AddComponent<ControllerInventory>();
    Instance() = kiln::Ref<ControllerInventory>(inventory);
    kiln::Debug::Log(std::string(DEBUG_LOG_PREFIX) + "Initialising starting Inventory values.");
    kiln::Debug::Log(std::string(DEBUG_LOG_PREFIX) + "Loading saved inventory values.");
    return inventory;
}

void ControllerInventory::Add(eInventoryItem item, std::uint64_t count) {
    // Adding nothing creates no entry.
    if (count == 0) return;
    auto it = _inventory.find(item);
    if (it == _inventory.end()) {
        _inventory[item] = Mask(count);
        return;
    }
    const std::uint64_t old = Mask(it->second);
    // Compared as room left, because old + count could wrap around. With room for 5, adding 10
    // gives the maximum.
    const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - old;
    it->second = Mask(count > room ? std::numeric_limits<std::uint64_t>::max() : old + count);
}

void ControllerInventory::Remove(eInventoryItem item, std::uint64_t count) {
    if (count == 0) return;
    auto it = _inventory.find(item);
    if (it == _inventory.end()) return;
    const std::uint64_t old = Mask(it->second);
    // Taking 5 from 3 leaves 0, and the entry stays.
    it->second = Mask(count > old ? 0 : old - count);
}

void ControllerInventory::SetCount(eInventoryItem item, std::uint64_t count) { _inventory[item] = Mask(count); }

std::uint64_t ControllerInventory::GetCount(eInventoryItem item) const {
    auto it = _inventory.find(item);
    // A missing item is answered directly, since a raw 0 would unmask to the key.
    return it == _inventory.end() ? 0 : Mask(it->second);
}

bool ControllerInventory::CanAfford(eInventoryItem item, std::uint64_t count) const {
    auto it = _inventory.find(item);
    // Without an entry even a count of 0 is refused; with an entry at 0 it is accepted.
    return it != _inventory.end() && Mask(it->second) >= count;
}
