#pragma once

#include "engine/core/TypeInfo.h"

#include <memory>
#include <string>
#include <string_view>

namespace kiln {
class ScriptableObject;
}

namespace kiln::detail {

/// Makes a data asset from {"type": "GameData", "fields": {...}}, not yet
/// owned and without its hooks run. Bad input logs one error per fault,
/// naming `source`, the type and the field: a malformed file, a missing or
/// unknown type or one that is not a data asset give nullptr; an unknown
/// field or a value of the wrong type leaves that field at its default.
std::unique_ptr<ScriptableObject> ReadDataAssetText(std::string_view text, const std::string& source);
std::unique_ptr<ScriptableObject> ReadDataAsset(const Json& document, const std::string& source);

}  // namespace kiln::detail
