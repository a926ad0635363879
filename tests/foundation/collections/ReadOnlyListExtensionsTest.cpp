/*
 * Checks the walking and filtering helpers for lists that are only read. ForEach runs over a view
 * whose list is swapped mid-walk, and FindAll runs over a plain vector. Both also accept a null
 * function.
 */
#include "foundation/collections/ReadOnlyListExtensions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A view over a list its owner may replace, read through Count() and [].
struct FollowingView {
    // Points to the owner's pointer, not to the list, so a swap is seen at the next read.
    const std::vector<int>* const* list;
    int Count() const { return static_cast<int>((*list)->size()); }
    int operator[](int i) const { return (**list)[static_cast<std::size_t>(i)]; }
};

TEST(ReadOnlyListExtensionsTest, ForEachReadsTheCountAtEveryStep) {
    std::vector<int> first{1, 2, 3};
    std::vector<int> shorter{7, 8};
    const std::vector<int>* current = &first;
    const FollowingView view{&current};

    std::vector<int> seen;
    PelkoEngine::ReadOnlyListExtensions::ForEach(view, [&](const int& value) {
        seen.push_back(value);
        current = &shorter;   // the owner swaps the list during the walk
    });
    // Index 0 reads 1 from the first list, then the swap happens. Index 1 reads 8 from the shorter
    // list, and index 2 fails against the new count of 2. A count taken once up front would read
    // past the end.
    EXPECT_EQ(seen, (std::vector<int>{1, 8}));
    PelkoEngine::ReadOnlyListExtensions::ForEach(view, nullptr);
}

TEST(ReadOnlyListExtensionsTest, FindAllCopiesMatchesOrEverything) {
    const std::vector<int> data{1, 2, 3, 4, 5};
    EXPECT_EQ(PelkoEngine::ReadOnlyListExtensions::FindAll(data, [](const int& v) { return v > 3; }),
              (std::vector<int>{4, 5}));
    // Without a predicate nothing is filtered out.
    EXPECT_EQ(PelkoEngine::ReadOnlyListExtensions::FindAll(data, nullptr), data);
}

}  // namespace
