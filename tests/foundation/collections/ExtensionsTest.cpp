/*
 * Exercises the container helpers on small lists with known answers: random order, joining to
 * text, appending and walking a map. The shuffle tests rest on the shared generator behind
 * kiln::Random, so they either count many results or reseed before comparing. The join tests fix
 * one text form for each element kind, with a probe enum and a probe struct standing for types
 * that bring their own text.
 */
#include "foundation/collections/Extensions.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Random.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Only 0 and 1 have names, so the join test can also feed it a value without one.
enum class eJoinProbe : int { None = 0, Red = 1 };
// A namespace-scope constant, so registration runs during static initialisation, before a test
// asks for the names.
const bool kJoinProbeRegistered = kiln::RegisterEnum<eJoinProbe>("ExtensionsTest.eJoinProbe", {{"None", 0}, {"Red", 1}});

struct Named {
    std::string name;
    std::string ToString() const { return "<" + name + ">"; }
};

TEST(ExtensionsTest, ShuffleReachesEveryOrderEvenly) {
    kiln::test::World world(1234);
    struct Case {
        std::vector<char> list;
        int permutations;
    };
    const Case cases[] = {{{'A', 'B'}, 2}, {{'A', 'B', 'C'}, 6}, {{'A', 'B', 'C', 'D'}, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permutations);
        // Scales with the number of orders so that each is expected 500 times: three elements give
        // 6 * 500 = 3000 rounds.
        const int rounds = c.permutations * 500;
        std::map<std::vector<char>, int> seen;
        int firstStayedFirst = 0;
        for (int i = 0; i < rounds; ++i) {
            std::vector<char> list = c.list;
            Extensions::Shuffle(list);
            ++seen[list];
            if (list.front() == c.list.front()) ++firstStayedFirst;
        }
        // Counts distinct results. Together with the permutation check below, equality means that
        // each possible order turned up at least once.
        ASSERT_EQ(static_cast<int>(seen.size()), c.permutations);
        for (const auto& [order, count] : seen) {
            EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), c.list.begin()));
            // Allows 400 to 600 hits per order; a biased swap range would push some orders outside
            // that band.
            EXPECT_NEAR(count, 500, 500 * 0.2) << std::string(order.begin(), order.end());
        }
        // Every element is equally likely to end up first, the old first included.
        EXPECT_NEAR(firstStayedFirst, rounds / static_cast<int>(c.list.size()), rounds * 0.05);
    }
}

TEST(ExtensionsTest, ShuffleIsRepeatableForOneSeedAndLeavesTinyListsAlone) {
    std::vector<int> a(10), b(10);
    for (int i = 0; i < 10; ++i) a[i] = b[i] = i;
    kiln::Random::InitState(99);
    Extensions::Shuffle(a);
    // The same seed must be set again, because the first shuffle has already advanced the shared
    // generator.
    kiln::Random::InitState(99);
    Extensions::Shuffle(b);
    EXPECT_EQ(a, b);

    kiln::Random::InitState(5);
    std::vector<int> one{42};
    std::vector<int> none;
    Extensions::Shuffle(one);
    Extensions::Shuffle(none);
    EXPECT_EQ(one, (std::vector<int>{42}));
    // Drawn after both shuffles, so it matches the first number of seed 5 only if neither of them
    // used one up.
    const std::uint32_t next = kiln::Random::NextUInt();
    kiln::Random::InitState(5);
    EXPECT_EQ(next, kiln::Random::NextUInt());   // nothing was drawn
}

TEST(ExtensionsTest, StringJoinUsesInvariantTextForms) {
    const std::vector<int> ints{1, 2, 3};
    EXPECT_EQ(Extensions::StringJoin(ints, ", "), "1, 2, 3");
    EXPECT_EQ(Extensions::StringJoin(std::vector<int>{}, ", "), "");
    // The cast gives template deduction a list type, which a bare nullptr lacks. A null list reads
    // as NULL, unlike the empty list above.
    EXPECT_EQ(Extensions::StringJoin(static_cast<const std::vector<int>*>(nullptr), ", "), "NULL");
    // Whole floats lose their decimal point, and large ones switch to an exponent with an
    // upper-case E and a plus sign.
    EXPECT_EQ(Extensions::StringJoin(std::vector<float>{0.5f, -2.0f, 1e20f}, "|"), "0.5|-2|1E+20");
    EXPECT_EQ(Extensions::StringJoin(std::vector<bool>{true, false}, ","), "True,False");
    // An empty element still keeps both its separators.
    EXPECT_EQ(Extensions::StringJoin(std::vector<std::string>{"a", "", "c"}, "-"), "a--c");
    // 7 has no registered name, so its number is printed instead.
    EXPECT_EQ(Extensions::StringJoin(std::vector<eJoinProbe>{eJoinProbe::Red, static_cast<eJoinProbe>(7)}, " "),
              "Red 7");
    EXPECT_EQ(Extensions::StringJoin(std::vector<Named>{{"x"}, {"y"}}, ""), "<x><y>");
}

TEST(ExtensionsTest, AddAppendsAndEnumerateDictionaryWalksInOrder) {
    std::vector<int> list{1};
    Extensions::Add(list, std::vector<int>{2, 3});
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));

    // std::map sorts by key, so a is visited before b although b is listed first.
    const std::map<std::string, int> dictionary{{"b", 2}, {"a", 1}};
    std::string walk;
    Extensions::EnumerateDictionary(dictionary, [&](const std::string& key, const int& value) {
        walk += key + std::to_string(value);
    });
    EXPECT_EQ(walk, "a1b2");
    // A null callback must be accepted; the test passes by returning normally.
    Extensions::EnumerateDictionary(dictionary, nullptr);
}

}  // namespace
