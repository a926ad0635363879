/*
 * Loads a wrapped list of names from an asset file written on the spot, to show that the wrapper's
 * single field is filled from JSON.
 */
#include "engine/core/FieldCodec.h"
#include "engine/resources/Resources.h"
#include "engine/test/World.h"

#include "foundation/containers/SerializableWrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/scene/TempContent.h"

namespace {

// Gives the template instance a concrete class with a name that the asset file can state as its
// type.
class NameListAsset final : public PelkoEngine::SerializableWrapper<std::vector<std::string>> {
    KILN_COMPONENT(NameListAsset, PelkoEngine::SerializableWrapper<std::vector<std::string>>);
};

TEST(SerializableWrapperTest, HoldsTheValueSetInTheAssetFile) {
    // Declared before the world, so the files outlive it.
    kiln::test::TempContent content;
    kiln::test::World world;
    // The type entry picks the class to create, and _data is the field behind _pData().
    content.Write("Resources/BotNames.asset.json", R"({"type": "NameListAsset", "fields": {"_data": ["Ann", "Bob"]}})");
    const NameListAsset* asset = kiln::Resources::Load<NameListAsset>("BotNames");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->_pData(), (std::vector<std::string>{"Ann", "Bob"}));
}

}  // namespace
