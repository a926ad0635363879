/*
 * Checks how wider types are kept in a preference store through PlayerPrefsUtils: booleans as
 * integers, and longs, doubles and dates as text in one fixed form. Writing is checked against the
 * exact stored text, reading against values written earlier, hand-picked bad texts and random
 * mutations. The recurring technique is to pass a default that differs from the expected result,
 * so a reader falling back to it cannot look like a success. One test also swaps the process-wide
 * locale to show that it has no effect.
 */
#include "engine/prefs/PlayerPrefs.h"
#include "engine/test/World.h"

#include "foundation/prefs/DateTime.h"
#include "foundation/prefs/PlayerPrefsUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <vector>

namespace {

using kiln::PlayerPrefs;
using PelkoEngine::DateTime;
using PelkoEngine::PlayerPrefsUtils;
using namespace std::chrono_literals;

// Builds a local calendar time as days since the epoch plus hours, minutes and seconds. The parts
// are not range-checked here, so callers must pass a real date.
DateTime At(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
    return DateTime{std::chrono::local_days{std::chrono::year{y} / mo / d}.time_since_epoch() + std::chrono::hours{h} +
                    std::chrono::minutes{mi} + std::chrono::seconds{s}};
}

TEST(PlayerPrefsUtilsTest, BoolIsAnIntegerAndAnyNonZeroIsTrue) {
    kiln::test::World world;
    PlayerPrefs::SetInt("two", 2);
    PlayerPrefs::SetInt("minus", -1);
    EXPECT_TRUE(PlayerPrefsUtils::GetBool("two", false));
    EXPECT_TRUE(PlayerPrefsUtils::GetBool("minus", false));
    EXPECT_TRUE(PlayerPrefsUtils::GetBool("missing", true));
    EXPECT_FALSE(PlayerPrefsUtils::GetBool("missing", false));
    PlayerPrefsUtils::SetBool("flag", true);
    // The default of 7 is neither 0 nor 1, so the result proves that the key was written as an
    // integer.
    EXPECT_EQ(PlayerPrefs::GetInt("flag", 7), 1);
    PlayerPrefsUtils::SetBool("flag", false);
    EXPECT_EQ(PlayerPrefs::GetInt("flag", 7), 0);
    EXPECT_FALSE(PlayerPrefsUtils::GetBool("flag", true));
}

TEST(PlayerPrefsUtilsTest, NumbersAndDatesAreStoredInOneFixedForm) {
    kiln::test::World world;
    // Too large for 32 bits, so a detour through int would show up in the text.
    PlayerPrefsUtils::SetLong("long", -9000000000LL);
    PlayerPrefsUtils::SetDouble("double", 0.1);
    PlayerPrefsUtils::SetDouble("big", 1e300);
    // Rounding to the nearest second would store 10 seconds here; cutting the fraction off keeps
    // 9.
    PlayerPrefsUtils::SetDateTime("when", At(2024, 3, 5, 7, 8, 9) + 999ms);
    PlayerPrefsUtils::SetDate("day", At(2024, 3, 5, 23, 59, 59));
    EXPECT_EQ(PlayerPrefs::GetString("long"), "-9000000000");
    EXPECT_EQ(PlayerPrefs::GetString("double"), "0.1");
    EXPECT_EQ(PlayerPrefs::GetString("big"), "1e+300");
    EXPECT_EQ(PlayerPrefs::GetString("when"), "2024-03-05 07:08:09") << "whole seconds: the fraction is cut off";
    EXPECT_EQ(PlayerPrefs::GetString("day"), "2024-03-05");
    EXPECT_EQ(PlayerPrefsUtils::GetDateTime("day", PelkoEngine::DATETIME_MIN), At(2024, 3, 5)) << "a date reads as midnight";
}

TEST(PlayerPrefsUtilsTest, ValuesReadBackExactly) {
    kiln::test::World world;
    // Both ends of the 64-bit range are included because handling the sign separately tends to
    // overflow at the minimum. The default of 5 is not among the values.
    for (std::int64_t v : {std::numeric_limits<std::int64_t>::min(), std::int64_t{-1}, std::int64_t{0},
                           std::numeric_limits<std::int64_t>::max()}) {
        PlayerPrefsUtils::SetLong("long", v);
        EXPECT_EQ(PlayerPrefsUtils::GetLong("long", 5), v);
    }
    // Covers a fraction with no exact binary form, negative zero, the smallest subnormal, the
    // largest finite value and both infinities.
    for (double v : {0.1, -0.0, 1.0 / 3.0, 5e-324, std::numeric_limits<double>::max(),
                     std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(v);
        PlayerPrefsUtils::SetDouble("double", v);
        const double back = PlayerPrefsUtils::GetDouble("double", 5.0);
        EXPECT_EQ(back, v);
        // Negative and positive zero compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(back), std::signbit(v));
    }
    // Kept out of the loop because a NaN never equals itself.
    PlayerPrefsUtils::SetDouble("nan", std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(PlayerPrefsUtils::GetDouble("nan", 5.0)));
    for (DateTime v : {PelkoEngine::DATETIME_MIN, At(1999, 12, 31, 23, 59, 59), At(2024, 2, 29, 12), At(9999, 12, 31, 23, 59, 59)}) {
        PlayerPrefsUtils::SetDateTime("when", v);
        EXPECT_EQ(PlayerPrefsUtils::GetDateTime("when", At(2000, 1, 1)), v);
    }
}

TEST(PlayerPrefsUtilsTest, DatesOutsideTheStoredRangeAreClamped) {
    kiln::test::World world;
    // Neither year fits the four-digit form, so each is replaced by the nearest end of the range:
    // the first second of year 1 or the last second of year 9999.
    PlayerPrefsUtils::SetDateTime("early", At(-5, 6, 1));
    PlayerPrefsUtils::SetDateTime("late", At(12000, 6, 1));
    EXPECT_EQ(PlayerPrefs::GetString("early"), "0001-01-01 00:00:00");
    EXPECT_EQ(PlayerPrefs::GetString("late"), "9999-12-31 23:59:59");
}

// Stored text is outside data: whatever it holds, the reader gets a value or
// the default, never a guess.
TEST(PlayerPrefsUtilsTest, UnreadableStoredTextGivesTheDefault) {
    struct Case {
        const char* text;
        bool isLong, isDouble, isDate;   // which readers accept it
    };
    // The rows pin down the grammar: blanks around a value and one leading plus are accepted,
    // while grouping, a decimal comma, hexadecimal and trailing characters are not. Dates need a
    // four-digit year from 1 up and a day that exists, so February 29 fails in 2023. A time is
    // optional, may follow a blank or a T, and must include seconds without a fraction.
    const Case cases[] = {
        {"12a", false, false, false},
        {"", false, false, false},
        {"   ", false, false, false},
        {"1.5", false, true, false},
        {"1,5", false, false, false},
        {"1 000", false, false, false},
        {"0x10", false, false, false},
        {"--1", false, false, false},
        {"+-1", false, false, false},
        {"+7", true, true, false},
        {" 42 ", true, true, false},
        {"9223372036854775808", false, true, false},   // one past the largest 64-bit integer
        {"1e400", false, false, false},                 // beyond a double
        {"2024-02-30 10:00:00", false, false, false},
        {"2024-13-01", false, false, false},
        {"2023-02-29", false, false, false},
        {"24-01-01", false, false, false},
        {"0000-01-01", false, false, false},
        {"2024-01-01 24:00:00", false, false, false},
        {"2024-01-01 10:60:00", false, false, false},
        {"2024-01-01 10:00", false, false, false},
        {"2024-01-01 10:00:00.5", false, false, false},
        {"01/02/2024 10:00:00", false, false, false},
        {"2024-01-01x", false, false, false},
        {"2024-01-01T10:00:00", false, false, true},
        {" 2024-01-01 ", false, false, true},
    };
    // None of the accepted rows yields one of these defaults, so a result that differs from the
    // default means the text was accepted.
    const std::int64_t longDefault = -77;
    const double doubleDefault = -7.5;
    const DateTime dateDefault = At(1980, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        kiln::test::World world;
        PlayerPrefs::SetString("k", c.text);
        EXPECT_EQ(PlayerPrefsUtils::GetLong("k", longDefault) != longDefault, c.isLong);
        EXPECT_EQ(PlayerPrefsUtils::GetDouble("k", doubleDefault) != doubleDefault, c.isDouble);
        EXPECT_EQ(PlayerPrefsUtils::GetDateTime("k", dateDefault) != dateDefault, c.isDate);
    }
}

TEST(PlayerPrefsUtilsTest, MissingKeysAndValuesOfAnotherTypeGiveTheDefault) {
    kiln::test::World world;
    // The integer 12 would fit a long or a double, but the readers look for stored text and do not
    // convert it.
    PlayerPrefs::SetInt("int", 12);
    for (const char* key : {"missing", "int"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(PlayerPrefsUtils::GetLong(key, 3), 3);
        EXPECT_EQ(PlayerPrefsUtils::GetDouble(key, 3.5), 3.5);
        EXPECT_EQ(PlayerPrefsUtils::GetDateTime(key, At(2001, 2, 3)), At(2001, 2, 3));
    }
}

// A host locale with a decimal comma and digit grouping must not reach the
// stored text.
struct CommaPunct final : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds the byte value 3, not the digit, and asks for groups of three: 1234567
    // would print as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

TEST(PlayerPrefsUtilsTest, HostLocaleDoesNotChangeTheStoredText) {
    kiln::test::World world;
    // The new locale owns the facet and deletes it, so no delete is needed here.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    PlayerPrefsUtils::SetDouble("double", 1234.5);
    PlayerPrefsUtils::SetLong("long", 1234567);
    // Read back while the comma locale is still active, so parsing is tested under it as well as
    // writing.
    const double readDouble = PlayerPrefsUtils::GetDouble("double", 0.0);
    const std::int64_t readLong = PlayerPrefsUtils::GetLong("long", 0);
    // Restored before the checks, so they and later tests run under the usual locale.
    std::locale::global(previous);
    EXPECT_EQ(PlayerPrefs::GetString("double"), "1234.5");
    EXPECT_EQ(PlayerPrefs::GetString("long"), "1234567");
    EXPECT_EQ(readDouble, 1234.5);
    EXPECT_EQ(readLong, 1234567);
}

// Mutated stored texts: the readers never crash, and whatever they accept
// writes back to text they read as the same value.
TEST(PlayerPrefsUtilsTest, MutatedStoredTextIsReadSafely) {
    kiln::test::World world;
    const std::vector<std::string> samples = {"2024-03-05 07:08:09", "1999-12-31", "-9000000000", "0.1", "1e+300", "inf"};
    const std::string alphabet = "0123456789-+:. Tex,e\t";
    // A fixed seed gives the same 4000 texts on each run, so a failure can be repeated.
    std::mt19937 random(20240305u);
    for (int i = 0; i < 4000; ++i) {
        std::string text = samples[random() % samples.size()];
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the length. An insertion then appends, while erasing and
            // overwriting need an existing character and do nothing.
            const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
            switch (random() % 3) {
                case 0: if (at < text.size()) text.erase(at, 1); break;
                case 1: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
                // Any byte value can land here, including zero and bytes outside ASCII, which the
                // insertion alphabet does not cover.
                default: if (at < text.size()) text[at] = static_cast<char>(random() % 256); break;
            }
        }
        SCOPED_TRACE(text);
        PlayerPrefs::SetString("k", text);
        const DateTime when = PlayerPrefsUtils::GetDateTime("k", PelkoEngine::DATETIME_MIN);
        const std::int64_t number = PlayerPrefsUtils::GetLong("k", 0);
        const double real = PlayerPrefsUtils::GetDouble("k", 0.0);
        PlayerPrefsUtils::SetDateTime("back", when);
        // The fallback differs from the one used in the first read. For rejected text the first
        // default is itself written and reread, so a failed second read would still be noticed.
        EXPECT_EQ(PlayerPrefsUtils::GetDateTime("back", At(1, 1, 2)), when);
        PlayerPrefsUtils::SetLong("back", number);
        EXPECT_EQ(PlayerPrefsUtils::GetLong("back", 1), number);
        PlayerPrefsUtils::SetDouble("back", real);
        const double realBack = PlayerPrefsUtils::GetDouble("back", 1.0);
        EXPECT_TRUE(realBack == real || (std::isnan(realBack) && std::isnan(real)));
    }
}

}  // namespace
