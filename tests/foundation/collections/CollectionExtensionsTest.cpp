/*
 * Tests the list helpers: random picks, building and removing, searching, cloning, walking and
 * resizing. Random picks are checked in two ways, by fixing the seed and comparing draws, and by
 * drawing thousands of times and comparing frequencies within a tolerance. Resizing is checked
 * through callbacks that log each index, which shows the order of changes as well as the result.
 * Bad arguments are tried too: some helpers accept null quietly, while the resizing ones throw
 * before they change anything.
 */
#include "foundation/collections/CollectionExtensions.h"

#include "foundation/collections/ArgumentOutOfRange.h"

#include "engine/runtime/Random.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace CE = CollectionExtensions;
using Strings = std::vector<std::string>;

namespace {

TEST(CollectionExtensionsTest, PicksAndEndsOfEmptyListsGiveDefaultAndDrawNothing) {
    kiln::test::World world;
    kiln::Random::InitState(7);
    std::vector<int> empty;
    EXPECT_EQ(CE::GetRandom(empty), 0);
    EXPECT_EQ(CE::GetRandom(empty, true), 0);
    // An int argument selects the overload that excludes a value, whereas the bool above selects
    // the one that removes the pick.
    EXPECT_EQ(CE::GetRandom(empty, 5), 0);
    EXPECT_EQ(CE::First(empty), 0);
    EXPECT_EQ(CE::Last(empty), 0);
    // The first number drawn after the calls is compared with the first from a fresh seed of 7.
    // They are equal only if the calls on the empty list consumed no random numbers.
    const std::uint32_t next = kiln::Random::NextUInt();
    kiln::Random::InitState(7);
    EXPECT_EQ(next, kiln::Random::NextUInt());   // the source is where it started

    EXPECT_EQ(CE::First(Strings{"a", "b"}), "a");
    EXPECT_EQ(CE::Last(Strings{"a", "b"}), "b");
}

TEST(CollectionExtensionsTest, PickWithRemovalTakesTheDrawnElementOut) {
    kiln::test::World world(3);
    Strings one{"A"};
    EXPECT_EQ(CE::GetRandom(one, true), "A");
    EXPECT_TRUE(one.empty());

    Strings names{"A", "B", "C", "D"};
    Strings drawn;
    while (!names.empty()) drawn.push_back(CE::GetRandom(names, true));
    // The order drawn is random, so sorting leaves just the question of whether each element came
    // out exactly once.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (Strings{"A", "B", "C", "D"}));

    Strings kept{"A", "B"};
    CE::GetRandom(kept, false);
    EXPECT_EQ(kept.size(), 2u);
}

TEST(CollectionExtensionsTest, PickExcludingNeverReturnsTheExcludedPosition) {
    kiln::test::World world(11);
    struct Case {
        const char* name;
        Strings list;
        std::string excluding;
        std::map<std::string, int> expectedShare;   // value -> number of positions that hold it
    };
    // Exclusion works on one position, the first that holds the value. In A, B, A without A, the
    // last A remains a candidate and shares the picks evenly with B. When nothing is left, the
    // pick is the default, an empty string.
    const Case cases[] = {
        {"only the excluded", {"A"}, "A", {{"", 1}}},
        {"two elements", {"A", "B"}, "A", {{"B", 1}}},
        {"excluded in the middle", {"A", "B", "C"}, "B", {{"A", 1}, {"C", 1}}},
        {"second copy can come back", {"A", "B", "A"}, "A", {{"A", 1}, {"B", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, int> seen;
        const int draws = 3000;
        for (int i = 0; i < draws; ++i) ++seen[CE::GetRandom(c.list, c.excluding)];
        int positions = 0;
        for (const auto& [value, share] : c.expectedShare) positions += share;
        // Checked before the lookups below, since seen[value] inserts a zero for a missing key and
        // would change the size.
        ASSERT_EQ(seen.size(), c.expectedShare.size());
        for (const auto& [value, share] : c.expectedShare) {
            // With two positions left, each should get 3000 * 1 / 2 = 1500 picks, give or take
            // 150.
            const double expected = double(draws) * share / positions;
            EXPECT_NEAR(seen[value], expected, draws * 0.05) << value;
        }
    }
}

TEST(CollectionExtensionsTest, PickExcludingAnAbsentValueIsThePlainPick) {
    const Strings list{"A", "B", "C", "D"};
    std::vector<std::string> plain, excluding;
    {
        // Each run has its own scope and a world built with the same argument, so both start from
        // the same random state.
        kiln::test::World world(5);
        for (int i = 0; i < 20; ++i) plain.push_back(CE::GetRandom(list));
    }
    {
        kiln::test::World world(5);
        // Equal results mean that an absent value neither shifts the index nor costs an additional
        // draw.
        for (int i = 0; i < 20; ++i) excluding.push_back(CE::GetRandom(list, std::string("Z")));
    }
    EXPECT_EQ(plain, excluding);
}

TEST(CollectionExtensionsTest, PlainPickCoversEveryElementEvenly) {
    kiln::test::World world(21);
    const std::vector<int> list{10, 20, 30, 40};
    std::map<int, int> seen;
    for (int i = 0; i < 4000; ++i) ++seen[CE::GetRandom(list)];
    ASSERT_EQ(seen.size(), 4u);
    // 4000 picks over 4 elements is 1000 each; the margin of 150 absorbs random variation.
    for (const auto& [value, count] : seen) EXPECT_NEAR(count, 1000, 150) << value;
}

TEST(CollectionExtensionsTest, ArraysAreBuiltNewAndArgumentsStayUnchanged) {
    const std::vector<int> empty;
    EXPECT_EQ(CE::Push(empty, 4), (std::vector<int>{4}));
    const std::vector<int> two{1, 2};
    EXPECT_EQ(CE::Push(two, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(two.size(), 2u);
    EXPECT_EQ(CE::Concat(two, std::vector<int>{3, 4}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(CE::Add(std::vector<int>{}, two), two);
}

TEST(CollectionExtensionsTest, RemoveTakesFirstOccurrencesAndSkipsAbsentValues) {
    std::vector<int> targ{1, 2, 3, 2, 1};
    // Each listed value removes one occurrence from the front: 2 leaves 1, 3, 2, 1; 9 is absent;
    // the first 1 leaves 3, 2, 1; the second leaves 3, 2; the third finds nothing.
    CE::Remove(targ, std::vector<int>{2, 9, 1, 1, 1});
    EXPECT_EQ(targ, (std::vector<int>{3, 2}));
}

TEST(CollectionExtensionsTest, IndexOfAndContainsWorkOnReadOnlyViews) {
    // Has just the two members a search needs, so the helper must not depend on size() or
    // iterators.
    struct CountedView {   // a read-only list with Count() and no size()
        const std::vector<int>* list;
        int Count() const { return static_cast<int>(list->size()); }
        int operator[](int i) const { return (*list)[static_cast<std::size_t>(i)]; }
    };
    const std::vector<int> data{5, 6, 5};
    const CountedView view{&data};
    // The value 5 is held at positions 0 and 2, and the first one is reported.
    EXPECT_EQ(CE::IndexOf(view, 5), 0);
    EXPECT_EQ(CE::IndexOf(view, 6), 1);
    EXPECT_EQ(CE::IndexOf(view, 7), -1);
    EXPECT_TRUE(CE::Contains(data, 6));
    EXPECT_FALSE(CE::Contains(data, 7));
}

TEST(CollectionExtensionsTest, CloneToMakesAnElementwiseCopyTypedAndUntyped) {
    struct Case {
        const char* name;
        std::vector<int> from;
        std::vector<int> into;
    };
    const Case cases[] = {
        {"shrinks a longer target", {1, 2}, {7, 8, 9, 10}},
        {"fills an empty target", {1, 2, 3}, {}},
        {"grows a shorter target", {1, 2, 3}, {9}},
        {"empties the target", {}, {4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> typed = c.into;
        CE::CloneTo(c.from, &typed);
        EXPECT_EQ(typed, c.from);

        // The untyped view is built over a modifiable list, and the case is const, so a copy is
        // taken.
        std::vector<int> source = c.from;
        std::vector<int> untyped = c.into;
        PelkoEngine::UntypedList from(source);
        PelkoEngine::UntypedList into(untyped);
        CE::CloneTo(from, &into);
        // The clone was written through the view, yet the vector underneath has changed: the view
        // refers to the list and does not hold a copy.
        EXPECT_EQ(untyped, c.from);
    }
    CE::CloneTo(std::vector<int>{1}, static_cast<std::vector<int>*>(nullptr));   // nothing to do, no crash

    std::vector<int> ints{1};
    std::vector<std::string> texts{"x"};
    PelkoEngine::UntypedList intView(ints);
    PelkoEngine::UntypedList textView(texts);
    // Untyped lists are checked when the call runs: ints cannot be cloned into strings, and the
    // mismatch throws.
    EXPECT_THROW(CE::CloneTo(intView, &textView), std::invalid_argument);
}

TEST(CollectionExtensionsTest, ForEachRereadsTheCountAndFindAllCopies) {
    std::vector<int> list{1, 2, 3, 4};
    std::vector<int> visited;
    // Visiting 1 drops the 4, so the walk goes on to 2 and 3 and stops. A count or end iterator
    // taken at the start would run past the end.
    CE::ForEach<int>(list, [&](const int& value) {
        visited.push_back(value);
        if (value == 1) list.pop_back();   // the walk sees the shorter list
    });
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3}));
    // A null callback is accepted and nothing is visited.
    CE::ForEach<int>(list, nullptr);

    const std::vector<int> source{1, 2, 3, 4};
    EXPECT_EQ(CE::FindAll<int>(source, [](const int& v) { return v % 2 == 0; }), (std::vector<int>{2, 4}));
    std::vector<int> all = CE::FindAll<int>(source, nullptr);
    EXPECT_EQ(all, source);
    // Even when a null predicate keeps everything, the result has its own storage, so changing it
    // leaves the source alone.
    EXPECT_NE(all.data(), source.data());
}

TEST(CollectionExtensionsTest, SetCountReportsEveryIndexAddedOrRemoved) {
    std::vector<std::string> log;
    // Makes a callback that logs its label and index. The label is captured by value because it is
    // a parameter that is gone once this lambda returns; the log is shared by reference.
    auto note = [&](const char* what) { return [&log, what](int i) { log.push_back(what + std::to_string(i)); }; };

    std::vector<char> list{'a', 'b'};
    CE::SetCount(&list, 5, 'x', note("pre"), note("add"), note("preRemove"), note("removed"));
    EXPECT_EQ(list, (std::vector<char>{'a', 'b', 'x', 'x', 'x'}));
    // Growing from 2 to 5 reports indices 2, 3 and 4 upwards, finishing the before and after pair
    // for one element before starting the next.
    EXPECT_EQ(log, (std::vector<std::string>{"pre2", "add2", "pre3", "add3", "pre4", "add4"}));

    log.clear();
    CE::SetCount(&list, 2, 'x', note("pre"), note("add"), note("preRemove"), note("removed"));
    EXPECT_EQ(list, (std::vector<char>{'a', 'b'}));
    // Shrinking goes from the back, so each index reported is the last element at that moment.
    EXPECT_EQ(log, (std::vector<std::string>{"preRemove4", "removed4", "preRemove3", "removed3", "preRemove2",
                                             "removed2"}));

    CE::SetCountAtLeast(&list, 1, 'y');   // never shrinks
    // A negative minimum is already met by any list, so it is accepted, unlike a negative maximum
    // or exact count.
    CE::SetCountAtLeast(&list, -3, 'y');
    CE::SetCountAtMost(&list, 9);         // never grows
    EXPECT_EQ(list.size(), 2u);
}

TEST(CollectionExtensionsTest, SetCountRejectsBadArgumentsBeforeTouchingTheList) {
    std::vector<int>* missing = nullptr;
    try {
        CE::SetCountAtLeast(missing, 3, 0);
        // Reached only when nothing was thrown; without it a missing exception would let the test
        // pass.
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "list is null");
    }
    EXPECT_THROW(CE::SetCountAtMost(missing, 0), std::invalid_argument);
    EXPECT_THROW(CE::SetCount(missing, 1, 0), std::invalid_argument);
    EXPECT_THROW(CE::SetCount(static_cast<PelkoEngine::UntypedList*>(nullptr), 1, std::any(0)), std::invalid_argument);

    struct Case {
        const char* name;
        int count;
        bool viaSetCount;
        const char* param;
    };
    const Case cases[] = {{"at most", -1, false, "countAtMost"}, {"set count", -4, true, "count"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> list{1, 2, 3};
        bool called = false;
        // Shared by all the callback slots, so a single flag shows whether any of them ran.
        auto mark = [&](int) { called = true; };
        try {
            if (c.viaSetCount) CE::SetCount(&list, c.count, 0, mark, mark, mark, mark);
            else CE::SetCountAtMost(&list, c.count, mark, mark);
            FAIL() << "no exception";
        } catch (const PelkoEngine::ArgumentOutOfRange& error) {
            // The exception names the parameter of the method that was called, so the two methods
            // report different names for the same kind of mistake.
            EXPECT_EQ(error.paramName(), c.param);
            EXPECT_EQ(error.actualValue(), c.count);
            EXPECT_NE(std::string(error.what()).find("expected non-negative value"), std::string::npos);
            // Binding to the standard base class shows that callers who know only
            // std::out_of_range can still catch it and read the parameter name in the message.
            const std::out_of_range& asStandard = error;
            EXPECT_NE(std::string(asStandard.what()).find(c.param), std::string::npos);
        }
        // The count is validated first: the list keeps its three elements and no callback has run.
        EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
        EXPECT_FALSE(called);
    }
}

TEST(CollectionExtensionsTest, SafeClearToleratesNull) {
    std::vector<int> list{1, 2};
    CE::SafeClear(&list);
    EXPECT_TRUE(list.empty());
    // The cast supplies the list type, which cannot be deduced from a bare nullptr.
    CE::SafeClear(static_cast<std::vector<int>*>(nullptr));
}

}  // namespace
