/*
 * Edits typed vectors through a view that passes elements as std::any. Changes land in the viewed
 * vector itself, and a wrong element type or index throws and leaves it as it was.
 */
#include "foundation/collections/UntypedList.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(UntypedListTest, ReadsAndWritesTheViewedVector) {
    std::vector<std::string> list{"a"};
    PelkoEngine::UntypedList view(list);
    // The std::string is spelled out because std::any keeps the exact type it is given; a bare
    // literal would be stored as const char*.
    view.Append(std::any(std::string("b")));
    view.Set(0, std::any(std::string("z")));
    EXPECT_EQ(list, (std::vector<std::string>{"z", "b"}));
    EXPECT_EQ(std::any_cast<std::string>(view.Get(1)), "b");
    view.RemoveAt(0);
    EXPECT_EQ(view.Count(), 1);
    EXPECT_EQ(view.ElementType(), typeid(std::string));
}

TEST(UntypedListTest, RejectsWrongTypesAndBadIndices) {
    std::vector<int> list{1};
    PelkoEngine::UntypedList view(list);
    // 1.5 is held as a double and is not converted to int.
    EXPECT_THROW(view.Append(std::any(1.5)), std::invalid_argument);
    EXPECT_THROW(view.Set(0, std::any(std::string("x"))), std::invalid_argument);
    // With one element, 1 is the first index past the end.
    EXPECT_THROW(view.Get(1), std::out_of_range);
    EXPECT_THROW(view.RemoveAt(-1), std::out_of_range);
    EXPECT_EQ(list, (std::vector<int>{1}));
}

}  // namespace
