#pragma once

#include "engine/core/FieldCodec.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kiln::test {

/// The scene-file form of a reference to a live object (null for none), as a
/// loader would read it.
inline Json RefTo(const Object& object) { return Json{{"instance", object.GetInstanceID()}}; }
inline Json RefTo(const Object* object) { return object ? RefTo(*object) : Json(); }

using FieldValues = std::vector<std::pair<std::string, Json>>;

/// Sets editor fields through the type registry, as a scene file would; a
/// field that does not take its value fails the test, naming the field.
inline void SetField(Object& object, const std::string& field, const Json& value) {
    std::string error;
    EXPECT_TRUE(Reflection::SetField(object, field, value, &error)) << field << ": " << error;
}

inline void SetFields(Object& object, const FieldValues& fields) {
    for (const auto& [field, value] : fields) SetField(object, field, value);
}

}  // namespace kiln::test
