/*
 * Exercises name-based dispatch of static Java members against a fake class. A namespace-scope
 * initialiser registers the class before gtest runs a test, and the test then looks members up
 * through a handle built from the same class name. Successful calls are checked by typed value,
 * failed ones by their Java-style error text.
 */
#include "engine/platform/AndroidJavaClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiln::AndroidCallResult;
using kiln::AndroidJavaClass;
using kiln::AndroidValue;

const bool kRegistered = [] {
    AndroidJavaClass::RegisterStaticMethod("test.Maths", "add", [](const std::vector<AndroidValue>& args) {
        // The count is tested first, so args[0] and args[1] are never indexed in a shorter list.
        if (args.size() != 2 || !args[0].As<std::int32_t>() || !args[1].As<std::int32_t>())
            return AndroidCallResult::Failure("java.lang.IllegalArgumentException: add(int, int)");
        return AndroidCallResult::Value(*args[0].As<std::int32_t>() + *args[1].As<std::int32_t>());
    });
    AndroidJavaClass::RegisterStaticField("test.Maths", "PI", [] { return AndroidCallResult::Value(3.25); });
    return true;
}();

TEST(AndroidJavaClassTest, StaticMembersDispatchByName) {
    const AndroidJavaClass maths("test.Maths");
    EXPECT_EQ(*maths.CallStatic("add", {2, 3}).value.As<std::int32_t>(), 5);
    EXPECT_EQ(*maths.GetStatic("PI").value.As<double>(), 3.25);
    // A single string already fails the count check, so the type checks are not reached here.
    EXPECT_EQ(maths.CallStatic("add", {"x"}).error, "java.lang.IllegalArgumentException: add(int, int)");
    EXPECT_EQ(maths.CallStatic("sub").error, "java.lang.NoSuchMethodError: test.Maths.sub");
    EXPECT_EQ(maths.GetStatic("E").error, "java.lang.NoSuchFieldError: test.Maths.E");
    EXPECT_FALSE(AndroidJavaClass("test.Other").CallStatic("add", {1, 2}).ok);
}

}  // namespace
