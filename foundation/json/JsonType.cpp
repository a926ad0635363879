/*
 * Maps an nlohmann node to its JsonType, names those kinds, and registers them as an enum.
 * Integers are sorted by value rather than by storage, because nlohmann keeps signed and unsigned
 * ones apart.
 */
#include "foundation/json/JsonType.h"

#include "engine/core/FieldCodec.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

namespace PelkoEngine {

namespace {

// The numbers have to stay equal to those of JsonType; the call runs during static initialization.
const bool kJsonTypeRegistered = kiln::RegisterEnum<JsonType>(
    "PelkoEngine.JsonType",
    {{"None", 0}, {"Object", 1}, {"Array", 2}, {"String", 3}, {"Int", 4}, {"Long", 5}, {"Double", 6}, {"Boolean", 7}});

}  // namespace

JsonType GetJsonType(const kiln::Json& node) {
    using Value = kiln::Json::value_t;
    switch (node.type()) {
        case Value::object:
            return JsonType::Object;
        case Value::array:
            return JsonType::Array;
        case Value::string:
            return JsonType::String;
        case Value::boolean:
            return JsonType::Boolean;
        // A float stays Double even when its value is whole: 3.0 does not become Int.
        case Value::number_float:
            return JsonType::Double;
        case Value::number_integer: {
            const std::int64_t v = node.get<std::int64_t>();
            const bool fits = v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
            return fits ? JsonType::Int : JsonType::Long;
        }
        // Parsing stores a non-negative integer as unsigned, so 5 from a text arrives here and -5
        // in the case above, both ending as Int. 3000000000 is past the 32-bit limit and gives
        // Long.
        case Value::number_unsigned: {
            const std::uint64_t v = node.get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return JsonType::Int;
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return JsonType::Long;
            return JsonType::Double;  // beyond any signed integer
        }
        default:
            return JsonType::None;
    }
}

const char* ToString(JsonType type) {
    switch (type) {
        case JsonType::None:
            return "None";
        case JsonType::Object:
            return "Object";
        case JsonType::Array:
            return "Array";
        case JsonType::String:
            return "String";
        case JsonType::Int:
            return "Int";
        case JsonType::Long:
            return "Long";
        case JsonType::Double:
            return "Double";
        case JsonType::Boolean:
            return "Boolean";
    }
    return "None";
}

}  // namespace PelkoEngine
