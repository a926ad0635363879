/*
 * Tests how a DataPath turns text into elements and optional indices, and back into text. The
 * elements and the indices run in parallel, and the full text is rebuilt from them, so different
 * spellings of one path compare equal. Further tests edit paths at the end, cut ranges out of them
 * and check that copies are independent.
 */
#include "foundation/reflection/DataPath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using PelkoEngine::DataPath;
using Index = std::optional<std::int32_t>;

TEST(DataPathTest, ParsesNamesAndIndices) {
    struct Case {
        const char* text;
        // One entry per step, with numbers kept as text; `indices` has the same length and is
        // empty where the step is a name.
        std::vector<std::string> elements;
        std::vector<Index> indices;
        const char* fullPath;
    };
    // Text that fits an int32 becomes an index and is written in brackets, so "x.2" turns into
    // "x[2]". 99999999999 is above 2147483647, so it stays a name and is written after a dot.
    const Case cases[] = {
        {"a.b[3].c", {"a", "b", "3", "c"}, {{}, {}, 3, {}}, "a.b[3].c"},
        {"a . b", {"a", "b"}, {{}, {}}, "a.b"},
        {"x.2", {"x", "2"}, {{}, 2}, "x[2]"},
        {"m[-1]", {"m", "-1"}, {{}, -1}, "m[-1]"},
        {"grid[1][2]", {"grid", "1", "2"}, {{}, 1, 2}, "grid[1][2]"},
        {"a..b", {"a", "", "b"}, {{}, {}, {}}, "a..b"},
        {"[0].name", {"", "0", "name"}, {{}, 0, {}}, "[0].name"},
        {"big[99999999999]", {"big", "99999999999"}, {{}, {}}, "big.99999999999"},
        {"", {""}, {{}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DataPath path(c.text);
        EXPECT_EQ(path._pElements(), c.elements);
        EXPECT_EQ(path._pIndices(), c.indices);
        EXPECT_EQ(path._pFullPath(), c.fullPath);
    }
    EXPECT_EQ(DataPath("a . b"), DataPath("a.b"));
}

TEST(DataPathTest, EditingKeepsTheTextFormInStep) {
    DataPath path("a.b[3].c");
    path.RemoveLast();
    // Takes off "3" after "c", so the brackets leave the text together with their element.
    path.RemoveLast();
    EXPECT_EQ(path._pFullPath(), "a.b");
    EXPECT_EQ(path._pElements().size(), 2u);

    const DataPath empty;
    EXPECT_EQ((empty + "name")._pFullPath(), "name");
    EXPECT_TRUE(empty._pIsEmpty()) << "operators leave their operand alone";
    // A number adds an index and a string adds a name, which gives "a.b[4].x" from "a.b".
    const DataPath longer = path + 4 + "x";
    EXPECT_EQ(longer._pFullPath(), "a.b[4].x");
    EXPECT_EQ(path._pFullPath(), "a.b");
    EXPECT_EQ(longer.WithoutLast()._pFullPath(), "a.b[4]");

    DataPath odd;
    // The dot is part of the added name, and removing "tail" must leave it in the text.
    odd.Add("has.dot");
    odd.Add("tail");
    odd.RemoveLast();
    EXPECT_EQ(odd._pFullPath(), "has.dot");

    DataPath counted("p.q");
    // The postfix form returns the path as it was, while the prefix form below returns the
    // shortened one.
    const DataPath before = counted--;
    EXPECT_EQ(before._pFullPath(), "p.q");
    EXPECT_EQ(counted._pFullPath(), "p");
    EXPECT_EQ((--counted)._pFullPath(), "");
    counted.RemoveLast();  // nothing left: no change, no error
    EXPECT_TRUE(counted._pIsEmpty());
}

TEST(DataPathTest, SubpathTakesARangeCappedAtTheEnd) {
    const DataPath path("a.b[3].c");
    // The elements are a, b, 3, c, so two of them from position 1 are b and 3.
    EXPECT_EQ(path.Subpath(1, 2)._pFullPath(), "b[3]");
    // A count of -1 takes everything to the end. The range starts at an index, so its text opens
    // with a bracket.
    EXPECT_EQ(path.Subpath(2, -1)._pFullPath(), "[3].c");
    EXPECT_EQ(path.Subpath(3, 10)._pFullPath(), "c");
    // A start past the end gives an empty path, but a negative start throws.
    EXPECT_TRUE(path.Subpath(9, 1)._pIsEmpty());
    EXPECT_THROW(path.Subpath(-1, 1), std::out_of_range);

    DataPath copy;
    copy.Copy(path);
    copy.Reset();
    // Resetting the copy leaves all four elements of the source in place.
    EXPECT_EQ(path._pElements().size(), 4u);
    EXPECT_TRUE(copy._pIsEmpty());
    EXPECT_EQ(copy._pFullPath(), "");
}

}  // namespace
