/*
 * Pins down the tree of timed sections that DebugProfiler keeps for a frame and the text that Dump
 * makes of it. Time comes from the test world's clock, which Wait moves, so the expected
 * milliseconds are exact. A typical test calls Reset to start the root, begins and ends sections
 * with waits between, calls FinalizeFrame to close the root, then compares Dump or walks the tree
 * by first child and next sibling. The last test covers the default GUI style, which is shared
 * state rather than part of a profiler.
 */
#include "devtools/profiler/DebugProfiler.h"

#include "engine/platform/Screen.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiln::LogType;

// Members are built in order and destroyed in reverse, so the log capture lives entirely within
// the world's lifetime.
class DebugProfilerTest : public ::testing::Test {
protected:
    // Real time passes only with frames: a frame of `ms` milliseconds.
    void Wait(float ms) { world.StepFrame(ms / 1000.0f); }

    kiln::test::World world;
    kiln::test::LogCapture log;
};

// Splits text whose lines each end in a newline. "a\nb\n" gives {"a", "b"}: after the last newline
// start equals the size, so no empty line is added.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> Labels(const DebugProfiler::Section* first) {
    std::vector<std::string> labels;
    for (const DebugProfiler::Section* s = first; s; s = s->_pNextSibling()) labels.push_back(s->_pLabel());
    return labels;
}

TEST_F(DebugProfilerTest, AFrameWithOnlyTheRootIsOneLine) {
    DebugProfiler profiler(8);
    // Before the first Reset there is no root, so the dump is empty.
    EXPECT_EQ(profiler.Dump(), "");
    profiler.Reset();
    Wait(4.0f);
    profiler.FinalizeFrame();
    EXPECT_EQ(profiler.Dump(), "root:4.00ms\n");
    // Finalizing ends the root too, which leaves no current section.
    EXPECT_EQ(profiler._pCurrSection(), nullptr);
}

TEST_F(DebugProfilerTest, ALabelBegunTwiceIsOneSectionThatSumsItsRuns) {
    DebugProfiler profiler(8);
    profiler.Reset();
    profiler.BeginSection("A");
    profiler.SetInt("first", 1);
    Wait(1.5f);
    profiler.EndSection();
    profiler.BeginSection("A");
    profiler.SetInt("second", 2);
    Wait(2.25f);
    profiler.EndSection();
    profiler.FinalizeFrame();
    // 1.5 + 2.25 = 3.75 ms for the two runs together, but only the value set in the latest run is
    // listed.
    EXPECT_EQ(Lines(profiler.Dump()), (std::vector<std::string>{"root:3.75ms", "  A:3.75ms", "    second:2"}));
    // Without accumulation A shows its last run alone, 2.25 ms; the root ran once, so its time
    // stays the same.
    profiler.IsShowAccumulated(false);
    EXPECT_EQ(Lines(profiler.Dump()), (std::vector<std::string>{"root:3.75ms", "  A:2.25ms", "    second:2"}));
    EXPECT_EQ(profiler._pRootSection()->_pFirstChild()->_pNumIters(), 2);
}

TEST_F(DebugProfilerTest, SplitsFollowEachOtherUnderTheirSectionAndOneEndClosesBoth) {
    DebugProfiler profiler(8);
    profiler.Reset();
    profiler.BeginSection("Update", "Physics");
    Wait(1.0f);
    // Closes "Physics" at 1 ms and opens "AI" beside it, not inside it.
    profiler.SplitSection("AI");
    // The counter needs no earlier SetInt: two increments from nothing give the 2 in the dump.
    profiler.Increment("agents");
    profiler.Increment("agents");
    Wait(2.0f);
    profiler.EndSection();
    EXPECT_EQ(profiler._pCurrSection(), profiler._pRootSection());
    const DebugProfiler::Section* update = profiler._pRootSection()->_pFirstChild();
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(Labels(update->_pFirstChild()), (std::vector<std::string>{"Physics", "AI"}));
    EXPECT_EQ(update->_pFirstChild()->_pNextSibling()->_fullLabel(), "root/Update/AI");
    profiler.FinalizeFrame();
    EXPECT_EQ(Lines(profiler.Dump()),
              (std::vector<std::string>{"root:3.00ms", "  Update:3.00ms", "    Physics:1.00ms", "    AI:2.00ms", "      agents:2"}));
}

TEST_F(DebugProfilerTest, CallsWithoutTheirSectionDoNothing) {
    DebugProfiler profiler(8);
    // No Reset has run yet, so these four calls find no current section and must return quietly.
    profiler.EndSection();
    profiler.SetInt("x", 1);
    profiler.Increment("x");
    profiler.FinalizeFrame();
    profiler.Reset();
    profiler.BeginSection("NotASplit");
    // "NotASplit" was begun without a split label, so there is no split to follow: the current
    // section stays and gains no child.
    profiler.SplitSection("Ignored");
    EXPECT_EQ(profiler._pCurrSection()->_pLabel(), "NotASplit");
    EXPECT_EQ(profiler._pCurrSection()->_pFirstChild(), nullptr);
}

TEST_F(DebugProfilerTest, AFrameEndedWithASectionOpenWarnsAndKeepsTheTree) {
    DebugProfiler profiler(8);
    profiler.Reset();
    profiler.BeginSection("Open");
    Wait(1.0f);
    profiler.FinalizeFrame();
    EXPECT_EQ(log.Count(LogType::Warning, "[DebugProfiler] Finalize error"), 1);
    EXPECT_EQ(profiler._pCurrSection()->_pLabel(), "Open");
    // Neither section was ended, so both show 0.00 although 1 ms passed.
    EXPECT_EQ(Lines(profiler.Dump()), (std::vector<std::string>{"root:0.00ms", "  Open:0.00ms"}));
}

TEST_F(DebugProfilerTest, EndingWithDumpLogsTheSectionLineByLine) {
    DebugProfiler profiler(8);
    profiler.Reset();
    profiler.BeginSection("Load");
    profiler.SetInt("files", 3);
    Wait(5.0f);
    // Keeps the expected dump out of the test output; the capture still receives it. The setting
    // is global, so it is turned back on afterwards.
    kiln::Debug::SetEchoToStderr(false);
    profiler.EndSection(true);
    kiln::Debug::SetEchoToStderr(true);
    std::vector<std::string> logged;
    for (const auto& entry : log.entries()) logged.push_back(entry.message);
    // Each line is its own log entry, and "Load" starts unindented because the dump begins at the
    // ended section, not at the root.
    EXPECT_EQ(logged, (std::vector<std::string>{"Load:5.00ms", "  files:3"}));
}

// The pool holds every section of a frame, the root included.
TEST_F(DebugProfilerTest, AFullPoolSkipsLaterBeginsAndTheirEndsCloseTheEnclosingSection) {
    DebugProfiler profiler(128);
    profiler.Reset();
    profiler.BeginSection("Outer");
    // The root and "Outer" take two of the 128 places, and S2 to S127 take the other 126, so the
    // next begin finds the pool full.
    for (int i = 2; i < 128; ++i) {
        profiler.BeginSection("S" + std::to_string(i));
        profiler.EndSection();
    }
    profiler.BeginSection("Skipped");
    EXPECT_EQ(profiler._pCurrSection()->_pLabel(), "Outer");
    profiler.EndSection();   // meant for "Skipped", ends "Outer"
    EXPECT_EQ(profiler._pCurrSection(), profiler._pRootSection());
    const std::vector<std::string> labels = Labels(profiler._pRootSection()->_pFirstChild()->_pFirstChild());
    ASSERT_EQ(labels.size(), 126u);
    EXPECT_EQ(labels.back(), "S127");
}

TEST(DebugProfilerStyleTest, DefaultFontSizeFollowsTheScreenHeightAtFirstUseOnly) {
    struct Case {
        int height;
        int fontSize;
    };
    for (const Case& c : {Case{1080, 21}, Case{720, 14}}) {
        SCOPED_TRACE(c.height);
        // A new world for each case, so that the second computes its size afresh instead of
        // keeping the 21 of the first.
        kiln::test::World world;
        kiln::Screen::SetResolution(1920, c.height);
        EXPECT_EQ(DebugProfiler::_pDefaultGuiStyle().fontSize, c.fontSize);
        // The style has been used by now, so a change of height must leave its font size alone.
        kiln::Screen::SetResolution(1920, 2000);
        EXPECT_EQ(DebugProfiler::_pDefaultGuiStyle().fontSize, c.fontSize);
        EXPECT_FALSE(DebugProfiler::_pDefaultGuiStyle().richText);
    }
}

}  // namespace
