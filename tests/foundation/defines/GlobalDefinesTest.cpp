/*
 * Checks the shared constants and small helpers: marker values for invalid data, closeness tests,
 * enum parsing, number formatting and global flags. The validity tests are plain comparisons with
 * the markers, so anything else passes, even values that look odd. The flags are static and shared
 * by the whole process, and the last test shows that they do not leak from one test world to the
 * next.
 */
#include "foundation/defines/GlobalDefines.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using GameDefines::GlobalDefines;

namespace {

// Has a zero value for the parser to fall back on and a two-word name for the case test.
enum class eParseProbe : int { None = 0, Summer = 1, WinterCup = 2 };
const bool kParseProbeRegistered =
    kiln::RegisterEnum<eParseProbe>("GlobalDefinesTest.eParseProbe", {{"None", 0}, {"Summer", 1}, {"WinterCup", 2}});

TEST(GlobalDefinesTest, MarkersAndTriggersHoldTheirAgreedValues) {
    EXPECT_EQ(GlobalDefines::THIRD, 0.33333334f);
    EXPECT_EQ(GlobalDefines::TWO_THIRDS, 0.6666667f);
    // The lowest finite float, not minus infinity.
    EXPECT_EQ(GlobalDefines::NEVER, -std::numeric_limits<float>::max());
    EXPECT_EQ(GlobalDefines::INVALID_FLOAT, 98989896.0f);
    EXPECT_EQ(GlobalDefines::DOUBLE_TO_STRING_VALUE_APPENDS.front(), "");
    EXPECT_EQ(GlobalDefines::DOUBLE_TO_STRING_VALUE_APPENDS.back(), "ar");
    EXPECT_EQ(GlobalDefines::ANIMTRIG_SHOW, kiln::Animator::StringToHash("Show"));
    EXPECT_EQ(GlobalDefines::ANIMTRIG_REVEAL, kiln::Animator::StringToHash("Reveal"));
    EXPECT_NE(GlobalDefines::ANIMTRIG_PULSE, GlobalDefines::ANIMTRIG_GO);
    EXPECT_FALSE(GlobalDefines::_pProjectHasMpSupport());
}

TEST(GlobalDefinesTest, ValidityTestsCompareWithTheMarkers) {
    // Valid only means different from the marker, so a null pointer passes.
    EXPECT_TRUE(GlobalDefines::IsValidString(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(GlobalDefines::IsValidString("invalid"));   // ordinal: case matters
    EXPECT_FALSE(GlobalDefines::IsValidString(std::string("INVALID")));
    EXPECT_FALSE(GlobalDefines::IsValidInt(9898989));
    // -1 is an ordinary int, but the id and index tests below reject it.
    EXPECT_TRUE(GlobalDefines::IsValidInt(-1));
    EXPECT_FALSE(GlobalDefines::IsValidId(-1));
    EXPECT_FALSE(GlobalDefines::IsValidIndex(-1));
    EXPECT_TRUE(GlobalDefines::IsValidIndex(0));
    EXPECT_FALSE(GlobalDefines::IsValidFloat(98989896.0f));
    // Floats of this size are 8 apart, so this is the closest value that can differ from the
    // marker.
    EXPECT_TRUE(GlobalDefines::IsValidFloat(98989904.0f));   // the next float up
}

TEST(GlobalDefinesTest, IsApproximatelyIsStrict) {
    // 1.0, 1.5 and 0.5 are exact in binary, so the difference equals the tolerance and must fail.
    EXPECT_FALSE(GlobalDefines::IsApproximately(1.0f, 1.5f, 0.5f));
    EXPECT_TRUE(GlobalDefines::IsApproximately(1.0f, 1.4f, 0.5f));
    // The points are about 5.7e-6 apart, below the tolerance of 1e-5.
    EXPECT_TRUE(GlobalDefines::IsApproximately(kiln::Vector3(0, 0, 0), kiln::Vector3(4e-6f, -4e-6f, 0), 1e-5f));
    EXPECT_FALSE(GlobalDefines::IsApproximately(kiln::Vector3(0, 0, 0), kiln::Vector3(0, 0, 2e-5f), 1e-5f));
    EXPECT_FALSE(GlobalDefines::IsApproximately(kiln::Vector3(0, 0, 0), kiln::Vector3(0, 0.5f, 0), 0.5f));
}

TEST(GlobalDefinesTest, RemoveSpacesKeepsOtherWhiteSpace) {
    EXPECT_EQ(GlobalDefines::RemoveSpaces("a b\tc"), "ab\tc");
    EXPECT_EQ(GlobalDefines::RemoveSpaces("  "), "");
}

TEST(GlobalDefinesTest, ParseEnumIgnoresCaseAndFallsBackToZero) {
    EXPECT_EQ(GlobalDefines::ParseEnum<eParseProbe>("summer"), eParseProbe::Summer);
    EXPECT_EQ(GlobalDefines::ParseEnum<eParseProbe>("WINTERCUP"), eParseProbe::WinterCup);
    EXPECT_EQ(GlobalDefines::ParseEnum<eParseProbe>("Autumn"), eParseProbe::None);
    EXPECT_EQ(GlobalDefines::ParseEnum<eParseProbe>(""), eParseProbe::None);
    // The text is null although the enumerator is spelled with a trailing underscore.
    EXPECT_EQ(GlobalDefines::ParseEnum<GameDefines::eSpawnObjectType>("null"), GameDefines::eSpawnObjectType::NULL_);
}

TEST(GlobalDefinesTest, DoubleToFormattedStringRoundsGroupsAndCapsAtAThousand) {
    struct Case {
        double value;
        const char* expected;
    };
    // The 1000 test looks at the unrounded value: 999.6 passes it and then rounds to 1,000, while
    // 1000.0 is capped. Negative values are never capped, however large, and -0.4 rounds to 0
    // without a minus sign.
    const Case cases[] = {
        {42.0, "42<#FFFFFFFF>"},
        {999.6, "1,000<#FFFFFFFF>"},   // rounding comes after the 1000 test
        {999.4, "999<#FFFFFFFF>"},
        {1000.0, "MAXIMUM"},
        {5e9, "MAXIMUM"},
        {-5.0, "-5<#FFFFFFFF>"},
        {2.5, "3<#FFFFFFFF>"},         // halves away from zero
        {-0.4, "0<#FFFFFFFF>"},
        {-1234567.4, "-1,234,567<#FFFFFFFF>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(GlobalDefines::DoubleToFormattedString(c.value), c.expected);
    }

    // With a builder the text is appended to what is already there, and the returned string stays
    // empty.
    std::string builder = "n=";
    EXPECT_EQ(GlobalDefines::DoubleToFormattedString(7.0, &builder), "");
    EXPECT_EQ(builder, "n=7<#FFFFFFFF>");
}

TEST(GlobalDefinesTest, FlagsStartClearInEveryWorld) {
    {
        kiln::test::World world;
        EXPECT_FALSE(GlobalDefines::_pUseLowMemGameplay());
        GlobalDefines::_pUseLowMemGameplay(true);
        GlobalDefines::_killSwitchRaised = true;
        GlobalDefines::_urlPrivacy = "https://example.invalid/privacy";
        // The setter writes this public field, so both routes see the same flag.
        EXPECT_TRUE(GlobalDefines::_lowMemGameplay);
    }
    kiln::test::World world;
    EXPECT_FALSE(GlobalDefines::_pUseLowMemGameplay());
    EXPECT_FALSE(GlobalDefines::_killSwitchRaised);
    // This is the marker that IsValidString rejects, so an address that was never set tests as
    // invalid.
    EXPECT_EQ(GlobalDefines::_urlPrivacy, "INVALID");
}

}  // namespace
