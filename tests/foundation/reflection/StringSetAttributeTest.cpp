/*
 * Checks that an attribute finds a supplier of texts by type name and method name and hands out
 * what it returns. Suppliers are registered at namespace scope, before the tests run, and the
 * constructor throws for a pair that is not registered.
 */
#include "foundation/reflection/StringSetAttribute.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using PelkoEngine::StringSetAttribute;

const bool kColours = StringSetAttribute::RegisterStringSetMethod("StringSetTestSource", "GetColours", [] {
    return std::optional(std::vector<std::string>{"red", "blue"});
});
const bool kNone = StringSetAttribute::RegisterStringSetMethod("StringSetTestSource", "GetNothing",
                                                               [] { return std::optional<std::vector<std::string>>(); });

TEST(StringSetAttributeTest, OffersTheSuppliersTexts) {
    EXPECT_EQ(StringSetAttribute("StringSetTestSource", "GetColours")._pStringSet(), (std::vector<std::string>{"red", "blue"}));
    // An empty optional is passed on as it is: "no set" stays distinct from a set without texts.
    EXPECT_FALSE(StringSetAttribute("StringSetTestSource", "GetNothing")._pStringSet().has_value());
}

TEST(StringSetAttributeTest, AnUnknownSupplierIsAProgrammingError) {
    try {
        StringSetAttribute attribute("StringSetTestSource", "GetShapes");
        FAIL() << "expected std::invalid_argument";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "[StringSetAttribute] Invalid getStringSetMethod 'GetShapes' in type 'StringSetTestSource'");
    }
    // An empty function is refused at registration, so the name stays unknown and the constructor
    // below throws.
    EXPECT_FALSE(StringSetAttribute::RegisterStringSetMethod("StringSetTestSource", "Empty", {}));
    EXPECT_THROW(StringSetAttribute("StringSetTestSource", "Empty"), std::invalid_argument);
}

}  // namespace
