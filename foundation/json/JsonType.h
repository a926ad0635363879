#pragma once

#include "engine/core/TypeInfo.h"

namespace PelkoEngine {

/// The kind of a JSON node (kiln::Json, an nlohmann ordered_json) as the JSON
/// helpers see it:
///   - None: JSON null, the untyped node. As a member or element value, null
///     stands for an absent value.
///   - Int: an integer in the 32-bit range; Long: any other integer in the
///     signed 64-bit range (numbers are kinded by value, as the text cannot
///     say more); Double: a floating-point number, or an unsigned integer
///     beyond the signed 64-bit range.
///   - Object, Array, String, Boolean.
/// Binary and discarded nodes (never produced by parsing) count as None.
enum class JsonType : int { None = 0, Object = 1, Array = 2, String = 3, Int = 4, Long = 5, Double = 6, Boolean = 7 };

JsonType GetJsonType(const kiln::Json& node);

/// "None", "Object", "Array", "String", "Int", "Long", "Double", "Boolean".
const char* ToString(JsonType type);

}  // namespace PelkoEngine
