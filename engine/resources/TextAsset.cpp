/*
 * Builds a text asset from a string in memory, names it, then gives ownership to the object store
 * and returns a borrowed pointer.
 */
#include "engine/resources/TextAsset.h"

#include "engine/core/detail/ObjectStore.h"

namespace kiln {

TextAsset* TextAsset::Create(std::string text, std::string_view name) {
    auto asset = std::make_unique<TextAsset>(std::move(text));
    asset->SetName(name);
    return static_cast<TextAsset*>(detail::ObjectStore::Get().Adopt(std::move(asset)));
}

}  // namespace kiln
