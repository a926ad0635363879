/*
 * Exercises an arbiter that turns requests from several sources into one boolean setting. The
 * fixture plays the guarded setting: the arbiter reaches it only through the setter and getter
 * lambdas, which record writes and count reads, so a test can tell a refresh that wrote from one
 * that only looked, and from no refresh at all. The requests are compared by chosen identity
 * fields, the highest priority decides, and disagreement at the top goes to ResolveConflict. Two
 * small subclasses open up the conflict rule and the stored requests.
 */
#include "foundation/state/BooleanStateRequests.h"

#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using Field = BooleanStateRequests::ERequestField;
using Context = BooleanStateRequests::Context;

// The guarded setting, its write and read counts, and the log.
class BooleanStateRequestsTest : public ::testing::Test {
protected:
    // The constructor may already read and write the setting, so the counts are cleared afterwards
    // and the tests see just what their own calls cause.
    std::unique_ptr<BooleanStateRequests> Make(bool defaultState, Field idFields = BooleanStateRequests::DEFAULT_ID_FIELDS) {
        auto arbiter = std::make_unique<BooleanStateRequests>(Setter(), Getter(), defaultState, idFields);
        ResetCounts();
        return arbiter;
    }
    // The lambda captures the fixture, not a copy of the setting, so an arbiter must not be used
    // after the fixture is gone. The same holds for Getter.
    BooleanStateRequests::DSetState Setter() {
        return [this](bool value) {
            setting = value;
            writes.push_back(value);
        };
    }
    BooleanStateRequests::DGetState Getter() {
        return [this] {
            ++reads;
            return setting;
        };
    }
    void ResetCounts() {
        writes.clear();
        reads = 0;
    }
    static std::size_t Count(const BooleanStateRequests& arbiter) {
        std::size_t n = 0;
        arbiter.ForEachStateRequest([&](const kiln::Ref<const kiln::Object>&, std::int32_t, bool) { ++n; });
        return n;
    }

    bool setting = false;
    std::vector<bool> writes;
    int reads = 0;
    kiln::test::LogCapture capture;
};

TEST_F(BooleanStateRequestsTest, ConstructionWritesDefaultOnlyWhenGetterDisagrees) {
    struct Case {
        bool defaultState;
        bool before;
        std::vector<bool> writes;
    };
    // Each row gives the default, the setting found at construction and the writes expected. With
    // default false and the setting at true there is one write of false; when both agree the list
    // stays empty.
    const Case cases[] = {
        {false, true, {false}},
        {false, false, {}},
        {true, false, {true}},
        {true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("default ") + (c.defaultState ? "true" : "false") + ", before " + (c.before ? "true" : "false"));
        setting = c.before;
        ResetCounts();
        // Built directly and not through Make, which would clear the very writes this test
        // compares.
        BooleanStateRequests arbiter(Setter(), Getter(), c.defaultState, Field::SOURCE);
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(setting, c.defaultState);
    }
}

TEST_F(BooleanStateRequestsTest, SettingHoldsWhileAnyRequesterHoldsARequest) {
    auto arbiter = Make(false);
    Context a("a"), b("b");
    arbiter->RequestState(true, &a, 0, true);
    arbiter->RequestState(true, &b, 0, true);
    // The request of b still asks for true, so the wanted state is unchanged and nothing is
    // written until b withdraws as well.
    arbiter->RequestState(false, &a, 0, true);
    EXPECT_TRUE(setting);
    arbiter->RequestState(false, &b, 0, true);
    EXPECT_FALSE(setting);
    EXPECT_EQ(writes, (std::vector<bool>{true, false}));   // never rewritten while unchanged
    EXPECT_TRUE(capture.entries().empty());
}

TEST_F(BooleanStateRequestsTest, SourceIdentityKeepsOneRequestPerSourceUpdatedInPlace) {
    auto arbiter = Make(false);
    Context a("a"), b("b");
    arbiter->AddStateRequest(&a, 0, true);
    arbiter->AddStateRequest(&b, 0, true);
    ResetCounts();

    arbiter->AddStateRequest(&a, 0, true);   // identical: nothing is even read
    EXPECT_EQ(reads, 0);

    // The request of a now asks for false at priority 3 and beats b's true at priority 0, so false
    // is written.
    arbiter->AddStateRequest(&a, 3, false);   // updates a's request in place and refreshes
    EXPECT_EQ(writes, (std::vector<bool>{false}));
    std::vector<std::string> seen;
    arbiter->ForEachStateRequest([&](const kiln::Ref<const kiln::Object>& source, std::int32_t priority, bool state) {
        seen.push_back(source->name() + std::to_string(priority) + (state ? "T" : "F"));
    });
    // The entry of a still comes first, which shows that it was changed where it stood and not
    // removed and added again at the end.
    EXPECT_EQ(seen, (std::vector<std::string>{"a3F", "b0T"}));

    arbiter->RemoveStateRequest(&a, 99, true);   // priority and state do not matter
    EXPECT_EQ(Count(*arbiter), 1u);
    EXPECT_TRUE(setting);
}

TEST_F(BooleanStateRequestsTest, HighestPriorityDecidesAndTiesFallToResolveConflict) {
    struct Req {
        int source;
        std::int32_t priority;
        bool state;
    };
    struct Case {
        const char* name;
        bool defaultState;
        std::vector<Req> requests;
        bool expected;
    };
    // The highest priority present decides, and lower ones have no say. In "higher priority
    // decides alone" the requests at 0 disagree, but the one at 1 wants true, so the result is
    // true. When requests at the top disagree, the default is taken. The last row shows that the
    // default itself counts like a request at INT_MIN: a lone true at that priority only ties with
    // the default false, and the result is false.
    const Case cases[] = {
        {"single", false, {{0, 0, true}}, true},
        {"tie resolves to default false", false, {{0, 0, true}, {1, 0, false}}, false},
        {"tie resolves to default true", true, {{0, 0, true}, {1, 0, false}}, true},
        {"higher priority decides alone", false, {{0, 0, false}, {1, 0, true}, {2, 1, true}}, true},
        {"higher priority overrides default", true, {{0, 1, false}, {1, 0, true}}, false},
        {"lower priority after higher is ignored", false, {{0, 5, true}, {1, 3, false}}, true},
        {"higher priority after lower wins", false, {{0, 3, false}, {1, 5, true}}, true},
        {"agreeing tie is no conflict", false, {{0, 2, true}, {1, 2, true}}, true},
        {"negative priorities still rank", false, {{0, -10, false}, {1, -5, true}}, true},
        {"smallest priority only ties with default", false, {{0, INT_MIN, true}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One requester per index used in the rows. They are separate objects, so their requests
        // stay apart under the source identity even though they all have the same default name.
        Context sources[3];
        auto arbiter = Make(c.defaultState);
        for (const Req& r : c.requests) arbiter->AddStateRequest(&sources[r.source], r.priority, r.state);
        EXPECT_EQ(setting, c.expected);
        EXPECT_EQ(arbiter->GetDesiredState(false), c.expected);
    }
}

// Resolves ties towards true and records the contested priority.
class TrueOnConflict final : public BooleanStateRequests {
public:
    using BooleanStateRequests::BooleanStateRequests;
    bool ResolveConflict(std::int32_t priority) const override {
        lastPriority = priority;
        return true;
    }
    // Mutable because ResolveConflict is const. The start value of -1 is not a priority used in
    // the test, so it would show that no conflict was ever resolved.
    mutable std::int32_t lastPriority = -1;
};

TEST_F(BooleanStateRequestsTest, SubclassResolvesConflictsAtTheTopPriority) {
    TrueOnConflict arbiter(Setter(), Getter(), false);
    Context a, b, c;
    arbiter.AddStateRequest(&a, 1, false);
    arbiter.AddStateRequest(&b, 4, false);
    // Disagrees with b at priority 4. The request of a at 1 is out of the contest, so the conflict
    // is reported for 4 and the override turns the setting on.
    arbiter.AddStateRequest(&c, 4, true);
    EXPECT_TRUE(setting);
    EXPECT_EQ(arbiter.lastPriority, 4);
}

TEST_F(BooleanStateRequestsTest, IdentityFieldsDecideWhichRequestsAreTheSame) {
    struct Case {
        const char* name;
        Field fields;
        std::size_t expected;
    };
    // The four adds below are a0T, a1T, b0T and a0F, written as source, priority and state. By
    // source they fall into a and b, so 2 remain; by source and priority into a0, a1 and b0, so 3
    // remain; with all three fields they all differ. With no field to compare, each add matches
    // the one stored request and updates it, which leaves 1.
    const Case cases[] = {
        {"NULL_", Field::NULL_, 1},
        {"SOURCE", Field::SOURCE, 2},
        {"PRIORITY", Field::PRIORITY, 2},
        {"STATE", Field::STATE, 2},
        {"SOURCE|PRIORITY", Field::SOURCE | Field::PRIORITY, 3},
        {"SOURCE|PRIORITY|STATE", Field::SOURCE | Field::PRIORITY | Field::STATE, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Context a("a"), b("b");
        auto arbiter = Make(false, c.fields);
        arbiter->AddStateRequest(&a, 0, true);
        arbiter->AddStateRequest(&a, 1, true);
        arbiter->AddStateRequest(&b, 0, true);
        arbiter->AddStateRequest(&a, 0, false);
        EXPECT_EQ(Count(*arbiter), c.expected);
    }
}

TEST_F(BooleanStateRequestsTest, WithoutSourceIdentityAnotherSourceTakesOverTheRequest) {
    auto arbiter = Make(false, Field::NULL_);
    Context a("a"), b("Menu");
    arbiter->AddStateRequest(&a, 0, true);
    ResetCounts();
    arbiter->AddStateRequest(&b, 0, true);   // only the source differs: a change, so a refresh
    EXPECT_EQ(reads, 1);
    // No identity field is compared, so even another source, priority and state find the one
    // stored request, which by now belongs to b.
    const BooleanStateRequests::Request* request = arbiter->FindRequest(&a, 7, false);
    ASSERT_NE(request, nullptr);
    EXPECT_TRUE(request->_source.IsSame(&b));
    // The stored text must follow the source when the request is taken over, or it would still
    // name a.
    EXPECT_EQ(request->_sourceText, "Menu");
}

TEST_F(BooleanStateRequestsTest, RemovingAnUnknownRequestTouchesNothing) {
    auto arbiter = Make(false);
    Context a, stranger;
    arbiter->AddStateRequest(&a, 0, true);
    ResetCounts();
    arbiter->RemoveStateRequest(&stranger, 0, true);
    // Without a match the removal ends before the refresh, so the getter is not called. An unknown
    // requester is not logged either.
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(Count(*arbiter), 1u);
    EXPECT_EQ(arbiter->FindRequest(&stranger, 0, true), nullptr);
    EXPECT_TRUE(capture.entries().empty());
}

TEST_F(BooleanStateRequestsTest, NullSourceIsRefusedOnAddAndWarnedOnRemove) {
    auto arbiter = Make(false, Field::NULL_);
    // Refused before any request is stored, so the setting keeps its default and there is nothing
    // to count.
    arbiter->AddStateRequest(nullptr, 0, true);
    EXPECT_FALSE(setting);
    EXPECT_EQ(Count(*arbiter), 0u);

    Context a;
    arbiter->AddStateRequest(&a, 0, true);
    arbiter->RequestState(false, nullptr, 0, true);   // proceeds: with no identity fields it matches a's request
    EXPECT_FALSE(setting);
    EXPECT_EQ(Count(*arbiter), 0u);
    ASSERT_EQ(capture.entries().size(), 2u);
    EXPECT_EQ(capture.Count(kiln::LogType::Error, "[BooleanStateRequests] Can not add request with null source!"), 1);
    EXPECT_EQ(capture.entries()[0].message, "[BooleanStateRequests] Can not add request with null source!");
    EXPECT_EQ(capture.Count(kiln::LogType::Warning, "[BooleanStateRequests] Removing request with null source!"), 1);
    EXPECT_EQ(capture.entries()[1].message, "[BooleanStateRequests] Removing request with null source!");
}

TEST_F(BooleanStateRequestsTest, ResetAndDefaultChangesApplyAtOnce) {
    auto arbiter = Make(false);
    Context a;
    arbiter->RequestState(true, &a, 0, true);
    // Drops the request of a and returns to the default at once, which is the write of false.
    arbiter->ResetState();
    EXPECT_FALSE(setting);   // although a still thinks its request stands
    // A late withdrawal finds no request, so it adds no third write.
    arbiter->RequestState(false, &a, 0, true);
    EXPECT_EQ(writes, (std::vector<bool>{true, false}));

    arbiter->SetDefaultState(true);
    EXPECT_TRUE(setting);
    arbiter->RequestState(true, &a, 0, false);
    arbiter->Clear();
    EXPECT_TRUE(setting);
    // With no requests left, the new default true is written at once; the request for false
    // overrides it, and Clear brings the default back. That gives the last three writes.
    EXPECT_EQ(writes, (std::vector<bool>{true, false, true, false, true}));
}

TEST_F(BooleanStateRequestsTest, WritesOnlyWhenTheGetterReportsAnotherState) {
    auto arbiter = Make(false);
    Context a;
    setting = true;   // switched on by someone else
    arbiter->RequestState(true, &a, 0, true);
    EXPECT_TRUE(writes.empty());
    arbiter->RequestState(false, &a, 0, true);   // the last withdrawal switches it off even so
    EXPECT_EQ(writes, (std::vector<bool>{false}));

    bool called = false;
    // The callback runs only if the setting differs from the wanted state. Both are false here, so
    // it stays uncalled.
    arbiter->CheckState([&](bool) { called = true; }, false);
    EXPECT_FALSE(called);
    setting = true;
    // The callback gets the wanted state, not the current one: `called` becomes true only if it
    // was handed false.
    arbiter->CheckState([&](bool wanted) { called = !wanted; }, false);
    EXPECT_TRUE(called);
    EXPECT_TRUE(setting);   // CheckState reports, it does not write
}

TEST_F(BooleanStateRequestsTest, RequestersAreKnownByInstanceIdNotAddress) {
    auto arbiter = Make(false);
    // Raw storage lets both requesters live at one address, one after the other. Objects built in
    // it with placement new need their destructors called by hand.
    alignas(Context) unsigned char storage[sizeof(Context)];
    auto* first = new (storage) Context("first");
    arbiter->RequestState(true, first, 0, true);
    first->~Context();

    // A new object in the very same memory is another requester.
    auto* second = new (storage) Context("second");
    // If the addresses differed, the checks below would pass without proving anything about
    // identity.
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(storage));
    EXPECT_EQ(arbiter->FindRequest(second, 0, true), nullptr);
    // The withdrawal matches nothing, because the stored request carries the id of `first`. Its
    // true therefore keeps the setting on.
    arbiter->RequestState(false, second, 0, true);
    EXPECT_TRUE(setting);   // the destroyed requester's request still stands
    arbiter->RequestState(true, second, 0, true);
    EXPECT_EQ(Count(*arbiter), 2u);

    std::vector<bool> alive;
    arbiter->ForEachStateRequest([&](const kiln::Ref<const kiln::Object>& source, std::int32_t, bool) {
        alive.push_back(static_cast<bool>(source));
        EXPECT_TRUE(source.IsSet());
    });
    // A reference to a destroyed requester tests false but still reports IsSet, and that is how it
    // differs from a request that never had a source.
    EXPECT_EQ(alive, (std::vector<bool>{false, true}));
    second->~Context();
}

TEST_F(BooleanStateRequestsTest, ForEachActionMayChangeTheRequests) {
    auto arbiter = Make(false);
    Context a, b, c;
    arbiter->AddStateRequest(&a, 0, true);
    arbiter->AddStateRequest(&b, 0, true);
    int visited = 0;
    // The walk covers the requests that stood at its start. The first visit removes a and adds c;
    // the second still reaches b, removes it and adds an identical c, which changes nothing. So
    // there are two visits, c itself is not visited, and it alone remains.
    arbiter->ForEachStateRequest([&](const kiln::Ref<const kiln::Object>& source, std::int32_t priority, bool state) {
        ++visited;
        arbiter->RemoveStateRequest(source.Get(), priority, state);
        arbiter->AddStateRequest(&c, 1, true);
    });
    EXPECT_EQ(visited, 2);
    EXPECT_EQ(Count(*arbiter), 1u);
    EXPECT_NE(arbiter->FindRequest(&c, 0, false), nullptr);
    arbiter->ForEachStateRequest({});   // an empty action does nothing
}

// Lets a test plant a request without a source, as a subclass may.
class Planting final : public BooleanStateRequests {
public:
    using BooleanStateRequests::BooleanStateRequests;
    // Writes straight into the stored requests, past the null check in AddStateRequest and without
    // a refresh, so the setting does not react until the next arbitration.
    void PlantSourceless(std::int32_t priority, bool state) { _requests.emplace_back(nullptr, priority, state); }
};

TEST_F(BooleanStateRequestsTest, SourcelessRequestsAreDroppedDuringArbitration) {
    Planting arbiter(Setter(), Getter(), false);
    Context a;
    arbiter.AddStateRequest(&a, 0, true);
    arbiter.PlantSourceless(9, false);
    ResetCounts();
    setting = false;   // out of step, so the refresh after the drop writes
    // The planted request would win with false at priority 9. It is dropped first, so the request
    // of a decides: true is returned, and the refresh also writes it to the setting.
    EXPECT_TRUE(arbiter.GetDesiredState(false));
    EXPECT_EQ(writes, (std::vector<bool>{true}));
    EXPECT_EQ(Count(arbiter), 1u);
}

TEST(BooleanStateRequestsContextTest, TextFormIsTheName) {
    EXPECT_EQ(BooleanStateRequests::Context().ToString(), "Anon");
    EXPECT_EQ(BooleanStateRequests::Context("Loader").ToString(), "Loader");
}

}  // namespace
