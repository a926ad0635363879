/*
 * Checks how presses of the back key become a static event that carries a shared handled flag, and
 * how that event is held back. The fixture makes one handler and counts raised presses;
 * PressBack() taps the key and steps the frame that sees it. Blocking calls are static and reach
 * the handler in charge, so the tests also cover a duplicate handler and no handler at all.
 */
#include "presentation/input/BackButtonHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "foundation/state/BooleanStateRequests.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Context = BooleanStateRequests::Context;

// A world with one handler and a counter of raised presses.
class BackButtonHandlerTest : public ::testing::Test {
protected:
    BackButtonHandlerTest() {
        handler = world.CreateObject("Input").AddComponent<BackButtonHandler>();
        // The event is static and outlasts the handler, so this counter also hears a handler made
        // later in a test. Its callback holds `this`, so the subscription must not outlive the
        // fixture.
        counter = BackButtonHandler::_pOnDeviceBackButtonPressed().Subscribe([this](bool&) { ++presses; });
    }

    // One press of the back key, seen in the next frame.
    void PressBack() {
        world.input().TapKey(kiln::KeyCode::Escape);
        world.Step(1);
    }

    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::Ref<BackButtonHandler> handler;
    kiln::Subscription counter;
    int presses = 0;
};

TEST_F(BackButtonHandlerTest, EachPressRaisesTheEventOnce) {
    ASSERT_TRUE(BackButtonHandler::_pInstance() == handler.Get());
    PressBack();
    // Two idle frames show that one tap does not repeat.
    world.Step(2);
    EXPECT_EQ(presses, 1);
    PressBack();
    EXPECT_EQ(presses, 2);
}

TEST_F(BackButtonHandlerTest, SubscribersShareTheHandledFlagInOrder) {
    counter.Reset();
    std::vector<bool> seen;
    kiln::Subscription first = BackButtonHandler::_pOnDeviceBackButtonPressed().Subscribe([&](bool& isHandled) {
        seen.push_back(isHandled);
        isHandled = true;
    });
    // Stands for the screen facade: it passes the press on only when nobody took it.
    int passedToScreen = 0;
    kiln::Subscription screens = BackButtonHandler::_pOnDeviceBackButtonPressed().Subscribe([&](bool& isHandled) {
        seen.push_back(isHandled);
        if (!isHandled) ++passedToScreen;
    });
    PressBack();
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_EQ(passedToScreen, 0);

    first.Reset();
    seen.clear();
    // The flag starts at false for each press: the true set during the first press is not carried
    // over.
    PressBack();
    EXPECT_EQ(seen, (std::vector<bool>{false}));
    EXPECT_EQ(passedToScreen, 1);
}

TEST_F(BackButtonHandlerTest, KeyStaysBlockedUntilEverySourceWithdraws) {
    const Context popup("Popup");
    const Context fakeAd("FakeAd");
    BackButtonHandler::BlockBackButton(true, &popup);
    BackButtonHandler::BlockBackButton(true, &fakeAd);
    EXPECT_TRUE(handler->_pIsBackButtonDisabled());
    PressBack();
    // One of two sources withdraws, so the block stands and the second press is swallowed as well.
    BackButtonHandler::BlockBackButton(false, &popup);
    PressBack();
    EXPECT_EQ(presses, 0);

    BackButtonHandler::BlockBackButton(false, &fakeAd);
    EXPECT_FALSE(handler->_pIsBackButtonDisabled());
    PressBack();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(log.Count(kiln::LogType::Log, "[BackButtonHandler] BlockBackButton: True, Popup"), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Log, "[BackButtonHandler] BlockBackButton: False, FakeAd"), 1);
}

TEST_F(BackButtonHandlerTest, ASecondHandlerRemovesItsOwnComponentAndLeavesTheFirstInCharge) {
    kiln::GameObject& other = world.CreateObject("OtherInput");
    kiln::Ref<BackButtonHandler> second = other.AddComponent<BackButtonHandler>();
    // The duplicate is reported while it is being added, before any frame runs.
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[BackButtonHandler] Instance already exists"), 1);
    kiln::Ref<kiln::GameObject> otherRef = &other;

    // In this frame the press reaches the first handler, and by its end the duplicate component is
    // gone while its object stays.
    PressBack();
    EXPECT_EQ(presses, 1) << "the doomed duplicate must not raise the event too";
    EXPECT_FALSE(second);
    EXPECT_TRUE(otherRef);
    EXPECT_TRUE(BackButtonHandler::_pInstance() == handler.Get());

    // Blocking still reaches the first handler.
    const Context popup("Popup");
    BackButtonHandler::BlockBackButton(true, &popup);
    PressBack();
    EXPECT_EQ(presses, 1);
}

TEST_F(BackButtonHandlerTest, WithoutAHandlerBlockingWarnsAndPressesRaiseNothing) {
    // Destroying the object clears the instance without waiting for a frame.
    kiln::DestroyImmediate(&handler->gameObject());
    EXPECT_EQ(BackButtonHandler::_pInstance(), nullptr);
    const Context popup("Popup");
    // The request is dropped with a warning, not kept for the next handler, or the last press
    // below would not be counted.
    BackButtonHandler::BlockBackButton(true, &popup);
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "[BackButtonHandler] BlockBackButton: No handler"), 1);
    PressBack();
    EXPECT_EQ(presses, 0);

    // A new handler takes over, with the key enabled.
    world.CreateObject("NewInput").AddComponent<BackButtonHandler>();
    PressBack();
    EXPECT_EQ(presses, 1);
}

}  // namespace
