/*
 * Checks that blocking input disables the current event system and that the last withdrawal
 * enables that same one again. The requests go through static functions and so are shared by all
 * callers, with a Context as the identity of each requester. The tests follow what happens when
 * the current event system changes, is missing or is destroyed during a block, and when a world
 * ends with a block still standing.
 */
#include "foundation/ui/KGUIInputBlocker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"
#include "engine/ui/EventSystem.h"

#include "foundation/state/BooleanStateRequests.h"

#include <gtest/gtest.h>

namespace {

using PelkoEngine::KGUIInputBlocker;
using Context = BooleanStateRequests::Context;

kiln::EventSystem& MakeEventSystem(kiln::test::World& world, const char* name) {
    return *world.CreateObject(name).AddComponent<kiln::EventSystem>();
}

TEST(KGUIInputBlockerTest, FirstRequestDisablesAndLastWithdrawalReenablesTheSameEventSystem) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::Ref<kiln::EventSystem> first = &MakeEventSystem(world, "First");
    // The block falls on whichever event system is current when it starts, so the checks on
    // `first` depend on this.
    ASSERT_EQ(kiln::EventSystem::current(), first.Get());
    const Context fakeAd("FakeAd");
    const Context popup("Popup");

    KGUIInputBlocker::RequestInputBlocked(true, &fakeAd, 0);
    EXPECT_TRUE(KGUIInputBlocker::_pIsInputBlocked());
    EXPECT_FALSE(first->enabled());

    // Another event system becomes current while blocked: the block stays on the first.
    kiln::Ref<kiln::EventSystem> second = &MakeEventSystem(world, "Second");
    // Input is already blocked, so this request only adds a second holder; the new current event
    // system is not touched.
    KGUIInputBlocker::RequestInputBlocked(true, &popup, 0);
    EXPECT_TRUE(second->enabled());

    KGUIInputBlocker::RequestInputBlocked(false, &fakeAd, 0);
    EXPECT_TRUE(KGUIInputBlocker::_pIsInputBlocked()) << "one request still stands";
    EXPECT_FALSE(first->enabled());

    KGUIInputBlocker::RequestInputBlocked(false, &popup, 0);
    EXPECT_FALSE(KGUIInputBlocker::_pIsInputBlocked());
    EXPECT_TRUE(first->enabled());
    EXPECT_TRUE(second->enabled());
    EXPECT_EQ(log.Count(kiln::LogType::Error), 0);
}

TEST(KGUIInputBlockerTest, WithoutEventSystemTheBlockFailsLoudlyAndItsWithdrawalIsSilent) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    const Context fakeAd("FakeAd");

    KGUIInputBlocker::RequestInputBlocked(true, &fakeAd, 0);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[KGUIInputBlocker] SetInputBlocked: No current EventSystem"), 1);
    // The state is read from what was really disabled, not from the requests: the request of
    // fakeAd stands, yet nothing is blocked.
    EXPECT_FALSE(KGUIInputBlocker::_pIsInputBlocked());

    // Comparing the number of entries catches a message of any level, not just errors.
    const std::size_t before = log.entries().size();
    KGUIInputBlocker::RequestInputBlocked(false, &fakeAd, 0);
    EXPECT_EQ(log.entries().size(), before) << log.Dump();
}

TEST(KGUIInputBlockerTest, ADestroyedBlockedEventSystemLetsTheNextRequestBlockTheCurrentOne) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::GameObject& firstObject = world.CreateObject("First");
    firstObject.AddComponent<kiln::EventSystem>();
    const Context fakeAd("FakeAd");
    const Context popup("Popup");

    KGUIInputBlocker::RequestInputBlocked(true, &fakeAd, 0);
    kiln::DestroyImmediate(&firstObject);
    // The block went with its event system, although the request of fakeAd is still held.
    EXPECT_FALSE(KGUIInputBlocker::_pIsInputBlocked());

    kiln::Ref<kiln::EventSystem> second = &MakeEventSystem(world, "Second");
    // A new request compares the wanted state with the real one again. Blocked is wanted but
    // nothing is blocked, so the event system current by now is disabled.
    KGUIInputBlocker::RequestInputBlocked(true, &popup, 0);
    EXPECT_TRUE(KGUIInputBlocker::_pIsInputBlocked());
    EXPECT_FALSE(second->enabled());

    KGUIInputBlocker::RequestInputBlocked(false, &fakeAd, 0);
    KGUIInputBlocker::RequestInputBlocked(false, &popup, 0);
    EXPECT_TRUE(second->enabled());
    EXPECT_EQ(log.Count(kiln::LogType::Error), 0);
}

TEST(KGUIInputBlockerTest, EachWorldStartsUnblocked) {
    {
        kiln::test::World world;
        MakeEventSystem(world, "Blocked");
        // Static, so the requester is still alive when the second world starts. Its request
        // therefore cannot vanish merely because its source was destroyed.
        static const Context leftover("Leftover");
        KGUIInputBlocker::RequestInputBlocked(true, &leftover, 0);
        ASSERT_TRUE(KGUIInputBlocker::_pIsInputBlocked());
    }
    kiln::test::World world;
    kiln::Ref<kiln::EventSystem> fresh = &MakeEventSystem(world, "Fresh");
    const Context fakeAd("FakeAd");
    KGUIInputBlocker::RequestInputBlocked(true, &fakeAd, 0);
    EXPECT_FALSE(fresh->enabled());
    KGUIInputBlocker::RequestInputBlocked(false, &fakeAd, 0);
    EXPECT_TRUE(fresh->enabled()) << "a request left by the last world must not keep input blocked";
}

}  // namespace
