/*
 * Checks the enum helpers against two enums that are registered by hand: one with a negative and a
 * repeated value, one a byte-wide flag set. Registration runs in namespace-scope initialisers, so
 * names and values are in place before a test body starts. The tests list values, look up names
 * and parse text.
 */
#include "engine/core/FieldCodec.h"

#include "foundation/reflection/EnumUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

enum class eOrder : int { Minus = -1, Zero = 0, Two = 2, AlsoTwo = 2, Five = 5 };
enum class eFlags : std::uint8_t { None = 0, Red = 1, Blue = 4, Value = 8 };

const bool kOrder =
    kiln::RegisterEnum<eOrder>("EnumUtilsTestOrder", {{"Five", 5}, {"Minus", -1}, {"Zero", 0}, {"Two", 2}, {"AlsoTwo", 2}});
const bool kFlags = kiln::RegisterEnum<eFlags>("EnumUtilsTestFlags", {{"None", 0}, {"Red", 1}, {"Blue", 4}, {"Value", 8}}, true);

TEST(EnumUtilsTest, ValuesAscendAsUnsignedNumbersOnce) {
    using PelkoEngine::EnumUtils::CreateValueArray;
    // -1 sorts last because it compares as an unsigned number, and the 2 shared by Two and AlsoTwo
    // is listed once.
    EXPECT_EQ(CreateValueArray<eOrder>(), (std::vector<eOrder>{eOrder::Zero, eOrder::Two, eOrder::Five, eOrder::Minus}));
    EXPECT_EQ(CreateValueArray<eOrder>({eOrder::Zero}), (std::vector<eOrder>{eOrder::Two, eOrder::Five, eOrder::Minus}));
    EXPECT_EQ(CreateValueArray<eFlags>({eFlags::None, eFlags::Value}), (std::vector<eFlags>{eFlags::Red, eFlags::Blue}));
}

TEST(EnumUtilsTest, HasValueMatchesNamesExactly) {
    using PelkoEngine::EnumUtils::EnumHasValue;
    EXPECT_TRUE(EnumHasValue<eFlags>("Value"));
    EXPECT_FALSE(EnumHasValue<eFlags>("value"));
    EXPECT_FALSE(EnumHasValue<eFlags>(" Value"));
    EXPECT_FALSE(EnumHasValue<eFlags>("8"));
}

TEST(EnumUtilsTest, ToEnumParsesNamesFlagSetsAndNumbers) {
    struct Case {
        const char* input;
        bool ok;
        int value;
    };
    // Names joined by commas combine their bits: "Red,Value" is 1 | 8 = 9. A number needs no
    // matching name, as 12 shows, but must fit the underlying byte, so 255 passes and 256 and -1
    // fail.
    const Case cases[] = {
        {"Red", true, 1}, {" Blue ", true, 4}, {"Red, Blue", true, 5}, {"Red,Value", true, 9}, {"12", true, 12},
        {"+7", true, 7},  {"255", true, 255},  {"256", false, 0},      {"-1", false, 0},       {"red", false, 0},
        {"", false, 0},   {"  ", false, 0},    {"Red,", false, 0},     {",Red", false, 0},     {"Red Blue", false, 0},
        {"1x", false, 0}, {"0x1", false, 0},   {"-", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // No passing case yields 8, so a missing write on success shows up as well.
        eFlags value = eFlags::Value;
        EXPECT_EQ(PelkoEngine::EnumUtils::ToEnum(c.input, value), c.ok);
        EXPECT_EQ(static_cast<int>(value), c.ok ? c.value : 8) << "a failed parse leaves the value unwritten";
    }
    eOrder order = eOrder::Zero;
    EXPECT_TRUE(PelkoEngine::EnumUtils::ToEnum("-1", order));
    EXPECT_EQ(order, eOrder::Minus);
    // One more than a 32-bit int can hold.
    EXPECT_FALSE(PelkoEngine::EnumUtils::ToEnum("2147483648", order));
}

}  // namespace
