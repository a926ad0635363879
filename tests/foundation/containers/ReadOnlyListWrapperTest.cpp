/*
 * Checks a read-only view that forwards reads to a list it does not copy. The list comes either
 * from a fixed pointer or from a function asked at each access, so later changes show through.
 * Every changing call throws with its own wording, and bad indices or copy targets throw before
 * anything is written.
 */
#include "foundation/collections/ArgumentOutOfRange.h"
#include "foundation/containers/ReadOnlyListWrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using PelkoEngine::ReadOnlyListWrapper;

TEST(ReadOnlyListWrapperTest, ReadsForwardToTheWrappedList) {
    std::vector<std::string> list = {"a", "b", "a"};
    const ReadOnlyListWrapper<std::string> view(&list);
    EXPECT_EQ(view.Count(), 3);
    EXPECT_EQ(view[1], "b");
    EXPECT_TRUE(view.Contains("b"));
    EXPECT_FALSE(view.Contains("z"));
    // a occurs at 0 and 2, and the first position wins.
    EXPECT_EQ(view.IndexOf("a"), 0);
    EXPECT_EQ(view.IndexOf("z"), -1);
    EXPECT_TRUE(view.IsReadOnly());
    std::string joined;
    for (const std::string& s : view) joined += s;
    EXPECT_EQ(joined, "aba");
    // Growing may move the elements, but the view points to the vector itself and stays usable.
    list.push_back("c");
    EXPECT_EQ(view.Count(), 4) << "a view, not a copy";

    std::vector<std::string> target(5, "-");
    // Four elements from offset 1 fill slots 1 to 4, an exact fit that leaves slot 0 alone.
    view.CopyTo(target, 1);
    EXPECT_EQ(target, (std::vector<std::string>{"-", "a", "b", "a", "c"}));
}

TEST(ReadOnlyListWrapperTest, ListFunctionIsAskedAtEveryAccess) {
    std::vector<int> first = {1};
    std::vector<int> second = {2, 3};
    const std::vector<int>* current = &first;
    // The lambda captures current by reference, so reassigning it below redirects the view.
    const ReadOnlyListWrapper<int> view(ReadOnlyListWrapper<int>::DGetList([&] { return current; }));
    EXPECT_EQ(view.Count(), 1);
    current = &second;
    EXPECT_EQ(view.Count(), 2);
    EXPECT_EQ(view[0], 2);
}

TEST(ReadOnlyListWrapperTest, ChangesAndBadAccessThrowWithoutTouchingTheList) {
    std::vector<int> list = {1, 2};
    ReadOnlyListWrapper<int> view(&list);
    struct Case {
        const char* message;
        std::function<void()> call;
    };
    // The arguments would be valid on a writable list, so it is the read-only rule that refuses
    // them. Both removals share one message.
    const Case changes[] = {
        {"Cannot set item in readonly list", [&] { view.Set(0, 5); }},
        {"Cannot add item in readonly list", [&] { view.Add(5); }},
        {"Cannot clear items in readonly list", [&] { view.Clear(); }},
        {"Cannot insert item in readonly list", [&] { view.Insert(0, 5); }},
        {"Cannot remove item in readonly list", [&] { view.Remove(1); }},
        {"Cannot remove item in readonly list", [&] { view.RemoveAt(0); }},
    };
    for (const Case& c : changes) {
        SCOPED_TRACE(c.message);
        // Caught by hand to compare the exact message, with std::logic_error as the base that must
        // match.
        try {
            c.call();
            ADD_FAILURE() << "no exception";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(list, (std::vector<int>{1, 2}));

    EXPECT_THROW(view[2], PelkoEngine::ArgumentOutOfRange);
    EXPECT_THROW(view[-1], PelkoEngine::ArgumentOutOfRange);
    std::vector<int> small(2);
    // Two elements from offset 1 need three slots and there are two. The size is checked before
    // copying, so small keeps its zeros.
    EXPECT_THROW(view.CopyTo(small, 1), std::invalid_argument);
    EXPECT_THROW(view.CopyTo(small, -1), PelkoEngine::ArgumentOutOfRange);
    EXPECT_EQ(small, (std::vector<int>{0, 0}));

    // A function that returns no list raises an error on access; construction itself succeeds.
    const ReadOnlyListWrapper<int> missing(ReadOnlyListWrapper<int>::DGetList([] { return nullptr; }));
    EXPECT_THROW(missing.Count(), std::logic_error);
}

}  // namespace
