/*
 * Exercises a fixed-size ring that keeps the newest log messages and drops the oldest to make
 * room. Messages go in through Log, LogWarning and LogError, and Walk reads them back oldest first
 * with a letter for their level. The fixture's log capture sees what reaches the engine log:
 * refusals of oversized messages and the replay by DumpToKilnLog. The closing test compares the
 * ring with a simple queue after every message.
 */
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/test/World.h"

#include "foundation/collections/detail/TextForm.h"
#include "foundation/logging/LogBuffer.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

using Size = LogBuffer::EBufferSize;

// The walk as "M:text" / "W:text" / "E:text".
std::vector<std::string> Walk(const LogBuffer& buffer) {
    std::vector<std::string> entries;
    // One shared list takes the output of all three callbacks, so the order across levels is kept
    // and can be compared.
    buffer.ForEachEntry([&](const std::string& t) { entries.push_back("M:" + t); },
                        [&](const std::string& t) { entries.push_back("W:" + t); },
                        [&](const std::string& t) { entries.push_back("E:" + t); });
    return entries;
}

// Each test gets its own world and capture, so error counts do not leak from one test to the next.
class LogBufferTest : public ::testing::Test {
protected:
    kiln::test::World world;
    kiln::test::LogCapture log;
};

TEST_F(LogBufferTest, RingSizesArePowersOfTwo) {
    // The sizes are asked for through a static function, so the 512M ring is never allocated. They
    // run from 2^0 for ZERO through 2^5 for TEST to 2^29 for _512M.
    EXPECT_EQ(LogBuffer::GetBufferSizeInChars(Size::ZERO), 1u);
    EXPECT_EQ(LogBuffer::GetBufferSizeInChars(Size::TEST), 32u);
    EXPECT_EQ(LogBuffer::GetBufferSizeInChars(Size::_1K), 1024u);
    EXPECT_EQ(LogBuffer::GetBufferSizeInChars(Size::_512K), 524288u);
    EXPECT_EQ(LogBuffer::GetBufferSizeInChars(Size::_512M), 536870912u);
    EXPECT_THROW(LogBuffer(static_cast<Size>(30), false), std::invalid_argument);
}

TEST_F(LogBufferTest, MessageMustFitInAnEmptyRing) {
    struct Case {
        const char* name;
        Size size;
        std::size_t length;
        bool fits;
    };
    // A message costs its length plus 3 units, and one more unit stays free: 28 + 4 = 32 just
    // fits, 29 + 4 = 33 does not. An empty message still needs 4, more than a one-unit ring has.
    const Case cases[] = {
        {"28 of 32 fits", Size::TEST, 28, true},
        {"29 of 32 is too long", Size::TEST, 29, false},
        {"a one-unit ring refuses even an empty message", Size::ZERO, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogBuffer buffer(c.size, false);
        buffer.Log("kept");
        const std::vector<std::string> before = Walk(buffer);
        // The capture is shared by all cases, and in the one-unit ring even "kept" has been
        // refused by now, so only the difference counts.
        const int errorsBefore = log.Count(kiln::LogType::Error, "[LogBuffer] message too long");
        buffer.LogWarning(std::string(c.length, 'x'));
        const int refused = log.Count(kiln::LogType::Error, "[LogBuffer] message too long") - errorsBefore;
        if (c.fits) {
            EXPECT_EQ(refused, 0);
            // The 28-character warning needs the whole ring, so "kept" has been pushed out.
            EXPECT_EQ(Walk(buffer), std::vector<std::string>{"W:" + std::string(c.length, 'x')});
        } else {
            EXPECT_EQ(refused, 1);
            EXPECT_EQ(Walk(buffer), before);  // unchanged
        }
    }
}

TEST_F(LogBufferTest, NewEntriesDropTheOldestAndWrapWhole) {
    LogBuffer buffer(Size::TEST, false);
    buffer.Log("first-msg1");
    buffer.LogWarning("second-ms2");
    buffer.LogError("third-msg3");  // 13 units each: the third needs the first's room
    EXPECT_EQ(buffer._pDropCount(), 1u);
    EXPECT_EQ(Walk(buffer), (std::vector<std::string>{"W:second-ms2", "E:third-msg3"}));

    // The third entry's text runs past the ring's end (it starts at 26); more wrap after it.
    buffer.Log("fourth-m04");
    // Each new message finds two entries of 13 units, and 26 + 13 + 1 is over 32, so it drops one.
    // That makes three drops in all, and the last two messages remain.
    buffer.Log("fifth-m005");
    EXPECT_EQ(buffer._pDropCount(), 3u);
    EXPECT_EQ(Walk(buffer), (std::vector<std::string>{"M:fourth-m04", "M:fifth-m005"}));
}

TEST_F(LogBufferTest, ClearForgetsEntriesAndTheDropCount) {
    LogBuffer buffer(Size::TEST, false);
    for (int i = 0; i < 5; ++i) buffer.Log("0123456789");
    // Two entries of 13 units fit, so five messages have already caused drops and Clear has a
    // count to reset.
    ASSERT_GT(buffer._pDropCount(), 0u);
    buffer.Clear();
    EXPECT_TRUE(Walk(buffer).empty());
    EXPECT_EQ(buffer._pDropCount(), 0u);
    buffer.LogError("again");
    EXPECT_EQ(Walk(buffer), std::vector<std::string>{"E:again"});
}

TEST_F(LogBufferTest, StampedEntriesReplayToTheEngineLogAtTheirLevel) {
    world.Step(3, 0.25f);
    // Built with the same formatter as the expected stamps. The comparison relies on the clock
    // standing still between this read and the three log calls.
    const std::string stamp = PelkoEngine::detail::FloatText(kiln::Time::realtimeSinceStartup());
    LogBuffer buffer(Size::_1K, true);
    buffer.Log("hello");
    buffer.LogWarning("careful");
    buffer.LogError("broken");
    EXPECT_EQ(Walk(buffer),
              (std::vector<std::string>{"M:@" + stamp + ": hello", "W:@" + stamp + ": careful", "E:@" + stamp + ": broken"}));

    // The second argument says whether the buffer is emptied after the replay; the walk below
    // still finds all three entries.
    buffer.DumpToKilnLog("P>", false);
    EXPECT_EQ(log.Count(kiln::LogType::Log, "P>@" + stamp + ": hello"), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "P>@" + stamp + ": careful"), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "P>@" + stamp + ": broken"), 1);
    EXPECT_EQ(Walk(buffer).size(), 3u);  // left in place

    buffer.DumpToKilnLog({}, true);
    // A match at position 0 shows that the line starts with the stamp. The newest entry is
    // replayed last, so it is at the back.
    EXPECT_EQ(log.entries().back().message.rfind("@" + stamp + ": broken", 0), 0u);  // without a prefix
    EXPECT_EQ(log.Count(kiln::LogType::Error, "broken"), 2);                         // once per replay
    EXPECT_TRUE(Walk(buffer).empty());
}

TEST_F(LogBufferTest, AbsentCallbacksSkipTheirType) {
    LogBuffer buffer(Size::_1K, false);
    buffer.Log("m");
    buffer.LogWarning("w");
    buffer.LogError("e");
    std::vector<std::string> seen;
    // An empty callback passes over its entries without ending the walk: the warning is found
    // although the message before it has no taker.
    buffer.ForEachEntry({}, [&](const std::string& t) { seen.push_back(t); }, {});
    EXPECT_EQ(seen, std::vector<std::string>{"w"});
}

// Against a model of the ring (entries cost their text plus 3 units, one unit
// stays for the end marker), over many random messages in a small ring.
TEST_F(LogBufferTest, MatchesAModelOfTheRing) {
    LogBuffer buffer(Size::TEST, false);
    std::deque<std::string> model;
    std::uint32_t drops = 0;
    std::mt19937 random(157);
    const char types[] = {'M', 'W', 'E'};
    for (int n = 0; n < 3000; ++n) {
        // Lengths run from 0 to 30, and 28 is the longest that fits, so 29 and 30 exercise the
        // refusal.
        const std::size_t length = random() % 31;  // up to 2 more than fits
        const char type = types[random() % 3];
        // The letter changes with every message, so neighbours of equal length can still be told
        // apart.
        std::string text(length, static_cast<char>('a' + n % 26));
        if (type == 'M') buffer.Log(text);
        if (type == 'W') buffer.LogWarning(text);
        if (type == 'E') buffer.LogError(text);
        // A refused message must leave the model alone too: it drops nothing and does not raise
        // the count.
        if (length + 4 <= 32) {
            auto used = [&] {
                std::size_t total = 0;
                for (const std::string& e : model) total += e.size() - 2 + 3;  // "X:" is not stored
                return total;
            };
            // Ends at the latest when the model is empty, because the check above has made sure
            // that the message fits by itself.
            while (used() + length + 4 > 32) {
                model.pop_front();
                ++drops;
            }
            model.push_back(std::string(1, type) + ":" + text);
        }
        ASSERT_EQ(Walk(buffer), std::vector<std::string>(model.begin(), model.end())) << "after message " << n;
        ASSERT_EQ(buffer._pDropCount(), drops);
    }
    log.ExpectErrors();  // the refused messages
}

}  // namespace
