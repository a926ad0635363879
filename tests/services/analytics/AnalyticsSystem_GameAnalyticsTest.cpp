/*
 * Checks how the GameAnalytics back-end builds design event names and that its send methods return
 * false. A name is made of up to five segments joined by colons, where missing or empty ones are
 * skipped and one longer than 16 UTF-16 units is cut and logged as an error. The send methods
 * still go through that name building, which is why a long segment is reported even for an event
 * that is not sent.
 */
#include "engine/core/GameObject.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "services/analytics/AnalyticsSystem_GameAnalytics.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using kiln::LogType;
using PelkoEngine::Analytics::AnalyticsSystem_GameAnalytics;

// Each row gives five segments, the name they should produce and the number of errors logged. For
// example "level", null, "", "boss", null gives "level:boss" without a stray colon for the gaps,
// while five empty segments give no name at all instead of an empty string.
TEST(AnalyticsSystem_GameAnalyticsTest, DesignEventNameJoinsTheGivenSegmentsAndCutsLongOnes) {
    const struct {
        const char* name;
        const char* segments[5];
        std::optional<std::string> expected;
        int errors;
    } cases[] = {
        {"missing and empty segments are skipped", {"level", nullptr, "", "boss", nullptr}, "level:boss", 0},
        {"every segment missing gives no name", {nullptr, "", nullptr, "", ""}, std::nullopt, 0},
        {"16 characters fit", {"abcdefghijklmnop", "x", nullptr, nullptr, nullptr}, "abcdefghijklmnop:x", 0},
        {"a 20-character segment is cut to 16",
         {"abcdefghijklmnopqrst", nullptr, nullptr, nullptr, nullptr},
         "abcdefghijklmnop",
         1},
        // 15 two-byte letters and a character outside the basic plane (two
        // 16-bit units) make 17 units: the cut must not split that character.
        {"units, not bytes, are counted",
         {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3"
          "\xA9"
          "\xF0\x9F\x8E\xA9",
          nullptr, nullptr, nullptr, nullptr},
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3"
         "\xA9",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        auto* system = world.CreateObject("GA").AddComponent<AnalyticsSystem_GameAnalytics>();
        // A string_view must not be constructed from a null pointer, so a null segment becomes a
        // default view. The "" rows give an empty view with a non-null pointer, and both kinds
        // have to be skipped.
        auto seg = [&](int i) { return c.segments[i] ? std::string_view(c.segments[i]) : std::string_view(); };
        EXPECT_EQ(system->GetDesignEventName(seg(0), seg(1), seg(2), seg(3), seg(4)), c.expected);
        EXPECT_EQ(log.Count(LogType::Error, "[AnalyticsSystem_GameAnalytics] GetDesignEventName: Event name segment too long:"),
                  c.errors);
    }
}

TEST(AnalyticsSystem_GameAnalyticsTest, DesignAndProgressionEventsAreDropped) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    auto* system = world.CreateObject("GA").AddComponent<AnalyticsSystem_GameAnalytics>();
    using E = AnalyticsSystem_GameAnalytics::EProgressionEvent;
    EXPECT_FALSE(system->SendProgressionEvent(E::START, "world1", "stage2", 10));
    EXPECT_FALSE(system->SendDesignEvent("menu", "closet", 2.0f));
    // The shorter forms pass their segments on, so a long one is still reported.
    EXPECT_FALSE(system->SendDesignEvent("a", "b", "c", "twenty-characters-xx"));
    // The last segment has 20 characters, over the limit of 16; exactly one error shows that the
    // name is built once per call.
    EXPECT_EQ(log.Count(LogType::Error, "segment too long:twenty-characters-xx"), 1);
}

}  // namespace
