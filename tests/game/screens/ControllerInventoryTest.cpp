/*
 * Checks the item counts of the inventory and the text that displays one of them. The counts are
 * unsigned 64-bit numbers, so the first test pushes them past both ends and looks at when an entry
 * exists. The second builds an InventoryValue from prefab text and steps the world after each
 * change, since the text follows the count on a step.
 */
#include "game/inventory/ControllerInventory.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/test/World.h"
#include "engine/ui/Text.h"

#include "foundation/defines/GlobalDefines.h"
#include "game/inventory/InventoryValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using Item = GameDefines::eInventoryItem;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

TEST(ControllerInventoryTest, CountsSaturateFloorAndNeverMakeEntriesOnRemove) {
    kiln::test::World world;
    ControllerInventory* inventory = ControllerInventory::_pInstance();
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(ControllerInventory::_pInstance(), inventory);   // one per run

    inventory->Add(Item::COIN, 5);
    // Five minus seven would wrap to a huge unsigned number; the count must stop at 0. The entry
    // itself stays, which is why a price of 0 is still affordable on the next lines.
    inventory->Remove(Item::COIN, 7);
    EXPECT_EQ(inventory->GetCount(Item::COIN), 0u);
    EXPECT_TRUE(inventory->CanAfford(Item::COIN, 0));

    inventory->SetCount(Item::GEM, kMax);
    // One more than the largest value would wrap to 0, so the count must stay at kMax.
    inventory->Add(Item::GEM, 1);
    EXPECT_EQ(inventory->GetCount(Item::GEM), kMax);

    kiln::test::World fresh;   // a new run starts empty
    // The instance is fetched again because the earlier pointer belongs to the first world's run.
    ControllerInventory* again = ControllerInventory::_pInstance();
    again->Remove(Item::GEM, 3);
    EXPECT_FALSE(again->HasEntry(Item::GEM));
    EXPECT_EQ(again->GetCount(Item::GEM), 0u);
    // Without an entry even a price of 0 is refused, unlike the emptied COIN entry above.
    EXPECT_FALSE(again->CanAfford(Item::GEM, 0));
}

TEST(ControllerInventoryTest, TheValueTextChangesOnlyWithItsCount) {
    kiln::test::World world;
    kiln::Prefab* prefab = kiln::Prefab::CreateFromText(
        R"({"objects": [{"id": 1, "name": "Gems", "components": [{"type": "RectTransform"}, {"type": "Text"},
            {"type": "InventoryValue", "fields": {"_itemType": "GEM", "_txtValue": {"ref": 1, "component": "Text"}}}]}]})",
        "ControllerInventoryTest", "Gems");
    ASSERT_NE(prefab, nullptr);
    kiln::Text* text = kiln::Instantiate(*prefab)->GetComponent<kiln::Text>();
    // The text is already right after Instantiate, before any step.
    EXPECT_EQ(text->text(), "0");
    ControllerInventory::_pInstance()->Add(Item::GEM, 5);
    world.Step(1);
    EXPECT_EQ(text->text(), GameDefines::GlobalDefines::DoubleToFormattedString(5));
    // A marker the component would never write: if it refreshed the text every frame, the marker
    // would be gone after the steps.
    text->SetText("untouched");
    world.Step(3);
    EXPECT_EQ(text->text(), "untouched");   // the count did not change
    ControllerInventory::_pInstance()->Add(Item::COIN, 2000);
    world.Step(1);
    EXPECT_EQ(text->text(), "untouched");   // another item's count
    // 5 + 1995 brings the gems to 2000, where the text shows a word in place of the number.
    ControllerInventory::_pInstance()->Add(Item::GEM, 1995);
    world.Step(1);
    EXPECT_EQ(text->text(), "MAXIMUM");
}

}  // namespace
