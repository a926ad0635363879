#pragma once

#include "engine/core/math/Vector2.h"

namespace kiln {

/// Keys and mouse buttons, as read through Input::GetKey and friends.
///
/// Printable keys carry their ASCII code (A = 'a', Alpha1 = '1', Space = ' '),
/// the others fixed numbers above 255; a KeyCode stored in data as an int
/// keeps its meaning. Keys are named by what is printed on them (the host's
/// keyboard layout decides), not by their position. Mouse0 is the left
/// button, Mouse1 the right, Mouse2 the middle. Escape is also the device's
/// back button.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Pause = 19,
    Escape = 27,
    Space = 32,
    Exclaim = 33,
    DoubleQuote = 34,
    Hash = 35,
    Dollar = 36,
    Percent = 37,
    Ampersand = 38,
    Quote = 39,
    LeftParen = 40,
    RightParen = 41,
    Asterisk = 42,
    Plus = 43,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Colon = 58,
    Semicolon = 59,
    Less = 60,
    Equals = 61,
    Greater = 62,
    Question = 63,
    At = 64,
    LeftBracket = 91,
    Backslash = 92,
    RightBracket = 93,
    Caret = 94,
    Underscore = 95,
    BackQuote = 96,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    LeftCurlyBracket = 123,
    Pipe = 124,
    RightCurlyBracket = 125,
    Tilde = 126,
    Delete = 127,
    Keypad0 = 256, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPeriod = 266,
    KeypadDivide = 267,
    KeypadMultiply = 268,
    KeypadMinus = 269,
    KeypadPlus = 270,
    KeypadEnter = 271,
    KeypadEquals = 272,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Insert = 277,
    Home = 278,
    End = 279,
    PageUp = 280,
    PageDown = 281,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15,
    Numlock = 300,
    CapsLock = 301,
    ScrollLock = 302,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    RightCommand = 309,   // the right Windows / Command key
    LeftCommand = 310,
    Help = 315,
    Print = 316,
    SysReq = 317,
    Break = 318,
    Menu = 319,
    Mouse0 = 323, Mouse1, Mouse2, Mouse3, Mouse4, Mouse5, Mouse6,
};

/// Every KeyCode value is below this (usable as a table size).
constexpr int kKeyCodeCount = 512;
/// Mouse buttons 0..kMouseButtonCount-1 are KeyCode::Mouse0 + button.
constexpr int kMouseButtonCount = 7;

/// The enumerator's name ("Space", "F12", "Mouse0"); "None" for values that
/// name no key.
const char* ToString(KeyCode key);
/// True for the values listed above other than None.
bool IsNamedKey(KeyCode key);

/// Stage of one finger's contact, as seen in one frame.
enum class TouchPhase : int {
    Began = 0,        // touched down since the last frame
    Moved = 1,        // moved since the last frame
    Stationary = 2,   // down and not moved
    Ended = 3,        // lifted since the last frame (last report of this finger)
    Canceled = 4,     // taken away by the system (focus lost, too many fingers)
};

/// One finger on the screen in the current frame (see Input::GetTouch).
struct Touch {
    int fingerId = 0;          // stable while the finger is down; reused later
    Vector2 position;          // pixels, y = 0 at the bottom
    Vector2 deltaPosition;     // pixels moved since the last frame (zero on Began)
    float deltaTime = 0.0f;    // unscaled seconds since this touch last moved (or began)
    int tapCount = 0;          // 1 for a single tap, 2 for a quick second tap near the first, ...
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace kiln
