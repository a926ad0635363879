/*
 * Drives an SdlInputSource with hand-filled SDL events and checks what Poll writes into a
 * RawInputState, together with the focus and pause callbacks. Each test sends events through the
 * fixture's helpers and then polls, so one Poll stands for one frame. Press edges, text and the
 * quit request are expected to last for a single poll, while a finger that stays down carries over
 * into the next. The order of sends and polls therefore matters: a Poll between two sends puts
 * them in different frames.
 */
#include "engine/input/SdlInputSource.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kiln {
namespace {

// Events are built by hand and handed to HandleEvent: no window or SDL
// initialisation is needed, and window id 0 makes the source use the size
// it was given.
class SdlInputSourceTest : public ::testing::Test {
protected:
    // The height given here decides the flip: with 480 rows, engine y 0 is SDL row 479. The
    // callbacks only append, so a test can check values, order and number of calls together.
    SdlInputSourceTest() {
        source.SetWindowSize(640, 480);
        source.SetFocusCallback([this](bool focused) { focusCalls.push_back(focused); });
        source.SetPauseCallback([this](bool paused) { pauseCalls.push_back(paused); });
    }

    void Send(SDL_Event event) { source.HandleEvent(event); }
    void Key(SDL_Keycode sym, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        Send(e);
    }
    void Window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<std::uint8_t>(id);
        Send(e);
    }
    // x and y are fractions of the window, not pixels. The type is passed in so that one helper
    // makes both contacts and lifts.
    void Finger(std::uint32_t type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Send(e);
    }
    // Starts from a fresh state, so whatever the result holds was written by this poll. Each call
    // also uses up the source's one-frame data, so a test that needs several fields must keep the
    // result.
    RawInputState Poll() {
        RawInputState state;
        source.Poll(state);
        return state;
    }
    static bool Held(const RawInputState& s, KeyCode k) { return s.keysHeld[static_cast<std::size_t>(k)]; }

    SdlInputSource source;
    std::vector<bool> focusCalls, pauseCalls;
};

// Engine y is height - 1 - y: of 480 rows, row 0 becomes 479 and row 240 becomes 239, while x
// stays as it is.
TEST_F(SdlInputSourceTest, FlipsYSoTheBottomRowIsZero) {
    struct Case {
        const char* name;
        int x, y;           // SDL window coordinates, y down
        Vector2 expected;   // engine pixels, y up
    };
    const Case cases[] = {
        {"top left", 0, 0, {0, 479}},
        {"bottom left", 0, 479, {0, 0}},
        {"middle", 320, 240, {320, 239}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = c.x;
        e.motion.y = c.y;
        Send(e);
        EXPECT_EQ(Poll().mousePosition, c.expected);
    }
    // Fingers come normalised from the top left.
    Finger(SDL_FINGERDOWN, 9001, 0.0f, 1.0f);
    // The raw ids run against the order of contact, so sorting by raw id would give the wrong
    // result. A fraction of 1 must land on the last pixel, 639 or 479, not on 640 or 480.
    Finger(SDL_FINGERDOWN, 42, 1.0f, 0.0f);
    const RawInputState s = Poll();
    ASSERT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.touches[0].fingerId, 0);   // small ids in order of contact
    EXPECT_EQ(s.touches[0].position, Vector2(0, 0));
    EXPECT_EQ(s.touches[1].fingerId, 1);
    EXPECT_EQ(s.touches[1].position, Vector2(639, 479));
}

TEST_F(SdlInputSourceTest, MapsKeysButtonsWheelAndText) {
    Key(SDLK_a, true);
    Key(SDLK_F12, true);
    Key(SDLK_ESCAPE, true);
    Key(SDLK_a, true, true);   // a repeat makes no new edge
    // Unlike the key edge, the text does react to repeats: the press and its repeat each add one
    // \b, ahead of the é that is sent later.
    Key(SDLK_BACKSPACE, true);
    Key(SDLK_BACKSPACE, true, true);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The event's text field is a fixed array, so the string must fit with its terminator: é takes
    // two bytes in UTF-8, three with the zero.
    std::strcpy(text.text.text, "é");
    Send(text);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    Send(button);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.5f;
    // A flipped wheel reports the opposite sign, so 1.5 has to come out as -1.5.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Send(wheel);

    const RawInputState s = Poll();
    EXPECT_TRUE(Held(s, KeyCode::A));
    EXPECT_TRUE(Held(s, KeyCode::F12));
    EXPECT_TRUE(Held(s, KeyCode::Escape));
    EXPECT_TRUE(Held(s, KeyCode::Mouse1));   // SDL's right button is our 1
    EXPECT_TRUE(s.keysPressed[static_cast<std::size_t>(KeyCode::A)]);
    EXPECT_EQ(s.text, "\b\bé");
    EXPECT_EQ(s.scrollDelta, Vector2(0, -1.5f));

    // Only a key release is sent in this second frame, so the press edge and the text must have
    // been cleared by the first poll.
    Key(SDLK_a, false);
    const RawInputState next = Poll();
    EXPECT_FALSE(Held(next, KeyCode::A));
    EXPECT_TRUE(next.keysReleased[static_cast<std::size_t>(KeyCode::A)]);
    EXPECT_FALSE(next.keysPressed[static_cast<std::size_t>(KeyCode::A)]);
    EXPECT_EQ(next.text, "");
    EXPECT_EQ(SdlInputSource::MapKey(SDLK_AC_BACK), KeyCode::Escape);
}

TEST_F(SdlInputSourceTest, WindowEventsReachTheCallbacksAndFocusLossLetsGo) {
    Key(SDLK_SPACE, true);
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    // Ends the frame in which the key and the finger went down. What the next poll shows then
    // comes from the focus loss alone: a release edge without any SDL_KEYUP, and a touch reported
    // as cancelled instead of silently vanishing.
    Poll();
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    const RawInputState s = Poll();
    EXPECT_FALSE(Held(s, KeyCode::Space));
    EXPECT_TRUE(s.keysReleased[static_cast<std::size_t>(KeyCode::Space)]);
    ASSERT_EQ(s.touches.size(), 1u);
    EXPECT_TRUE(s.touches[0].canceled);

    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    // Repeated events must not repeat the callback: two minimise and two restore events give just
    // one true and one false.
    Window(SDL_WINDOWEVENT_MINIMIZED);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    Window(SDL_WINDOWEVENT_RESTORED);
    Window(SDL_WINDOWEVENT_RESTORED);   // restoring an unpaused window: nothing
    EXPECT_EQ(focusCalls, (std::vector<bool>{false, true}));
    EXPECT_EQ(pauseCalls, (std::vector<bool>{true, false}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Send(quit);
    // The first poll consumes the request, so the second one must no longer see it.
    EXPECT_TRUE(Poll().quitRequested);
    EXPECT_FALSE(Poll().quitRequested);
}

TEST_F(SdlInputSourceTest, FingerIdsAreReusedOnlyAfterThePoll) {
    Finger(SDL_FINGERDOWN, 100, 0.1f, 0.1f);
    Finger(SDL_FINGERUP, 100, 0.1f, 0.1f);
    Finger(SDL_FINGERDOWN, 101, 0.2f, 0.2f);   // same frame: must not take id 0 again
    // Finger 100 came and went between two polls and must still be reported, with began and ended
    // set on the same touch. It holds id 0 until this poll, which is why 101 gets 1.
    RawInputState s = Poll();
    ASSERT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.touches[0].fingerId, 0);
    EXPECT_TRUE(s.touches[0].began && s.touches[0].ended);
    EXPECT_EQ(s.touches[1].fingerId, 1);

    // The poll above retired the lifted touch, so 102 can take id 0. Finger 101 is still down and
    // keeps both id 1 and its place in front, so the list is not sorted by id.
    Finger(SDL_FINGERDOWN, 102, 0.3f, 0.3f);
    s = Poll();
    ASSERT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.touches[0].fingerId, 1);
    EXPECT_EQ(s.touches[1].fingerId, 0);   // free again
    EXPECT_TRUE(s.touches[1].began);
}

}  // namespace
}  // namespace kiln
