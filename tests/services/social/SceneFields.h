#pragma once

#include "engine/core/FieldCodec.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/test/SceneFields.h"

#include <gtest/gtest.h>

#include <string>

namespace social_test {

// Sets a scene field through the type registry, as a scene file would.
template <class T>
void SetSceneField(T& component, const char* name, const kiln::Json& value) {
    const kiln::FieldInfo* field = T::StaticType().FindField(name);
    ASSERT_NE(field, nullptr) << name;
    kiln::FieldReadContext context;
    std::string error;
    ASSERT_TRUE(field->read(static_cast<kiln::Object*>(&component), value, context, error)) << name << ": " << error;
}

using kiln::test::RefTo;

}  // namespace social_test
