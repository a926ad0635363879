/*
 * Raises events that carry two listener lists: persistent ones that run on each raise, and
 * one-shots that run once and are then gone. A raise calls the persistent listeners first, then
 * takes the one-shots out of their list and calls those. The tests fix what happens when a
 * listener changes the lists, raises the event again or destroys it in the middle of a raise.
 */
#include "foundation/events/AutoEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using PelkoEngine::AutoEvent;

namespace {

TEST(AutoEventTest, PersistentRunsEveryRaiseOneShotOnlyTheFirstAfterIt) {
    std::vector<std::string> calls;
    AutoEvent<> event;
    event._pOnEvent.Add([&] { calls.push_back("persistent"); });
    event._pOnNextEvent.Add([&] { calls.push_back("once"); });

    event.OnEvent();
    event.OnEvent();
    EXPECT_EQ(calls, (std::vector<std::string>{"persistent", "once", "persistent"}));
    EXPECT_TRUE(event._pOnNextEvent.IsEmpty());
}

TEST(AutoEventTest, PassesAllArgumentsInOrderToBothLists) {
    std::vector<std::string> calls;
    AutoEvent<int, const std::string&, double, bool> event;
    auto note = [&](int i, const std::string& s, double d, bool b) {
        calls.push_back(std::to_string(i) + s + std::to_string(d) + (b ? "T" : "F"));
    };
    event._pOnEvent.Add(note);
    event._pOnNextEvent.Add(note);
    event.OnEvent(7, "x", 0.5, true);
    // Built with the same std::to_string call as the listener, so the check does not depend on how
    // many decimals it prints.
    const std::string expected = "7x" + std::to_string(0.5) + "T";
    EXPECT_EQ(calls, (std::vector<std::string>{expected, expected}));
}

// Shows when the one-shot list is taken: after the persistent listeners have run. A one-shot added
// by a persistent listener therefore still joins the same raise, while one added by a running
// one-shot waits for the next.
TEST(AutoEventTest, OneShotAddedWhilePersistentRunsFiresInSameRaiseButNotWhileOneShotsRun) {
    std::vector<std::string> calls;
    AutoEvent<int> event;
    event._pOnEvent.Add([&](int n) {
        calls.push_back("p" + std::to_string(n));
        // Limited to the first raise, so the second one shows only the one-shot left over from
        // "once1".
        if (n == 1) event._pOnNextEvent.Add([&](int m) { calls.push_back("fromPersistent" + std::to_string(m)); });
    });
    event._pOnNextEvent.Add([&](int m) {
        calls.push_back("once" + std::to_string(m));
        event._pOnNextEvent.Add([&](int k) { calls.push_back("fromOneShot" + std::to_string(k)); });
    });

    event.OnEvent(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"p1", "once1", "fromPersistent1"}));
    event.OnEvent(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"p1", "once1", "fromPersistent1", "p2", "fromOneShot2"}));
}

TEST(AutoEventTest, SameCallbackTwiceIsListedTwiceAndRemovedByEntry) {
    int count = 0;
    auto bump = [&] { ++count; };
    AutoEvent<> event;
    // Adding returns an id for that entry, not for the callable. Removing by id therefore drops
    // one of two identical entries and leaves the other.
    const auto first = event._pOnEvent.Add(bump);
    event._pOnEvent.Add(bump);
    const auto onceFirst = event._pOnNextEvent.Add(bump);
    event._pOnNextEvent.Add(bump);

    event._pOnEvent.Remove(first);
    event._pOnNextEvent.Remove(onceFirst);
    event.OnEvent();
    EXPECT_EQ(count, 2);   // one persistent and one one-shot entry left
}

TEST(AutoEventTest, OneShotRemovedDuringRaiseBeforeItsTurnIsNotCalled) {
    std::vector<std::string> calls;
    AutoEvent<> event;
    // Declared ahead of the listener that removes it, and captured by reference, because the id is
    // known only after the second Add below.
    AutoEvent<>::ListenerId later = 0;
    event._pOnNextEvent.Add([&] {
        calls.push_back("first");
        event._pOnNextEvent.Remove(later);
    });
    later = event._pOnNextEvent.Add([&] { calls.push_back("later"); });
    {
        // The subscription ends with this block, before the raise, and takes its listener out of
        // the list.
        kiln::Subscription dropped = event._pOnNextEvent.Subscribe([&] { calls.push_back("dropped"); });
    }
    event.OnEvent();
    event.OnEvent();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

// When "a" raises again, the one-shots have already been taken, so the inner raise finds only "p".
// "b" then runs once, in the outer raise.
TEST(AutoEventTest, NestedRaiseFromOneShotDoesNotRerunTakenListeners) {
    std::vector<std::string> calls;
    AutoEvent<> event;
    event._pOnEvent.Add([&] { calls.push_back("p"); });
    event._pOnNextEvent.Add([&] {
        calls.push_back("a");
        event.OnEvent();
    });
    event._pOnNextEvent.Add([&] { calls.push_back("b"); });
    event.OnEvent();
    EXPECT_EQ(calls, (std::vector<std::string>{"p", "a", "p", "b"}));
}

TEST(AutoEventTest, ListenerMayDestroyTheEvent) {
    std::vector<std::string> calls;
    auto event = std::make_unique<AutoEvent<>>();
    event->_pOnEvent.Add([&] {
        calls.push_back("p");
        // Destroys the event while its OnEvent is still running. The one-shot is expected to run
        // regardless, so the raise must not depend on the event object staying alive.
        event.reset();
    });
    event->_pOnNextEvent.Add([&] { calls.push_back("once"); });
    event->OnEvent();
    EXPECT_EQ(event, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"p", "once"}));
}

}  // namespace
