/*
 * Turns key values into their names and, from the same table, decides whether an integer cast to
 * KeyCode stands for a real key. ToString holds the table as one switch. IsNamedKey has no list of
 * its own: it asks ToString and checks the answer, so the two cannot disagree. There is no state
 * here, so the calls can be made in any order. SdlInputSource::MapKey relies on IsNamedKey to
 * filter the low key codes that SDL reports.
 */
#include "engine/input/KeyCode.h"

#include <string_view>

namespace kiln {

// The result points to a string literal, so it is never null, stays valid for the whole run and
// must not be freed. A value that matches no enumerator is legal input: KeyCode has int as its
// fixed underlying type, so casting any int to it is well defined. When an enumerator is added to
// KeyCode.h, add its case here too, with the label and the string spelled alike. Without the case
// the new key is reported as "None" and IsNamedKey rejects it.
const char* ToString(KeyCode key) {
    switch (key) {
        case KeyCode::Backspace: return "Backspace";
        case KeyCode::Tab: return "Tab";
        case KeyCode::Clear: return "Clear";
        case KeyCode::Return: return "Return";
        case KeyCode::Pause: return "Pause";
        case KeyCode::Escape: return "Escape";
        case KeyCode::Space: return "Space";
        case KeyCode::Exclaim: return "Exclaim";
        case KeyCode::DoubleQuote: return "DoubleQuote";
        case KeyCode::Hash: return "Hash";
        case KeyCode::Dollar: return "Dollar";
        case KeyCode::Percent: return "Percent";
        case KeyCode::Ampersand: return "Ampersand";
        case KeyCode::Quote: return "Quote";
        case KeyCode::LeftParen: return "LeftParen";
        case KeyCode::RightParen: return "RightParen";
        case KeyCode::Asterisk: return "Asterisk";
        case KeyCode::Plus: return "Plus";
        case KeyCode::Comma: return "Comma";
        case KeyCode::Minus: return "Minus";
        case KeyCode::Period: return "Period";
        case KeyCode::Slash: return "Slash";
        // The digits of the main row and those of the keypad are different keys with different
        // names: 49 gives "Alpha1", while 257 gives "Keypad1".
        case KeyCode::Alpha0: return "Alpha0";
        case KeyCode::Alpha1: return "Alpha1";
        case KeyCode::Alpha2: return "Alpha2";
        case KeyCode::Alpha3: return "Alpha3";
        case KeyCode::Alpha4: return "Alpha4";
        case KeyCode::Alpha5: return "Alpha5";
        case KeyCode::Alpha6: return "Alpha6";
        case KeyCode::Alpha7: return "Alpha7";
        case KeyCode::Alpha8: return "Alpha8";
        case KeyCode::Alpha9: return "Alpha9";
        case KeyCode::Colon: return "Colon";
        case KeyCode::Semicolon: return "Semicolon";
        case KeyCode::Less: return "Less";
        case KeyCode::Equals: return "Equals";
        case KeyCode::Greater: return "Greater";
        case KeyCode::Question: return "Question";
        case KeyCode::At: return "At";
        case KeyCode::LeftBracket: return "LeftBracket";
        case KeyCode::Backslash: return "Backslash";
        case KeyCode::RightBracket: return "RightBracket";
        case KeyCode::Caret: return "Caret";
        case KeyCode::Underscore: return "Underscore";
        case KeyCode::BackQuote: return "BackQuote";
        // Letters have only their lower-case codes as values, so 97 gives "A". The upper-case
        // codes 65 to 90 belong to no enumerator and end in the default branch.
        case KeyCode::A: return "A";
        case KeyCode::B: return "B";
        case KeyCode::C: return "C";
        case KeyCode::D: return "D";
        case KeyCode::E: return "E";
        case KeyCode::F: return "F";
        case KeyCode::G: return "G";
        case KeyCode::H: return "H";
        case KeyCode::I: return "I";
        case KeyCode::J: return "J";
        case KeyCode::K: return "K";
        case KeyCode::L: return "L";
        case KeyCode::M: return "M";
        case KeyCode::N: return "N";
        case KeyCode::O: return "O";
        case KeyCode::P: return "P";
        case KeyCode::Q: return "Q";
        case KeyCode::R: return "R";
        case KeyCode::S: return "S";
        case KeyCode::T: return "T";
        case KeyCode::U: return "U";
        case KeyCode::V: return "V";
        case KeyCode::W: return "W";
        case KeyCode::X: return "X";
        case KeyCode::Y: return "Y";
        case KeyCode::Z: return "Z";
        case KeyCode::LeftCurlyBracket: return "LeftCurlyBracket";
        case KeyCode::Pipe: return "Pipe";
        case KeyCode::RightCurlyBracket: return "RightCurlyBracket";
        case KeyCode::Tilde: return "Tilde";
        case KeyCode::Delete: return "Delete";
        // From here on the values lie above the ASCII range, starting at 256. A character code
        // from 128 to 255 therefore matches no case.
        case KeyCode::Keypad0: return "Keypad0";
        case KeyCode::Keypad1: return "Keypad1";
        case KeyCode::Keypad2: return "Keypad2";
        case KeyCode::Keypad3: return "Keypad3";
        case KeyCode::Keypad4: return "Keypad4";
        case KeyCode::Keypad5: return "Keypad5";
        case KeyCode::Keypad6: return "Keypad6";
        case KeyCode::Keypad7: return "Keypad7";
        case KeyCode::Keypad8: return "Keypad8";
        case KeyCode::Keypad9: return "Keypad9";
        case KeyCode::KeypadPeriod: return "KeypadPeriod";
        case KeyCode::KeypadDivide: return "KeypadDivide";
        case KeyCode::KeypadMultiply: return "KeypadMultiply";
        case KeyCode::KeypadMinus: return "KeypadMinus";
        case KeyCode::KeypadPlus: return "KeypadPlus";
        case KeyCode::KeypadEnter: return "KeypadEnter";
        case KeyCode::KeypadEquals: return "KeypadEquals";
        case KeyCode::UpArrow: return "UpArrow";
        case KeyCode::DownArrow: return "DownArrow";
        case KeyCode::RightArrow: return "RightArrow";
        case KeyCode::LeftArrow: return "LeftArrow";
        case KeyCode::Insert: return "Insert";
        case KeyCode::Home: return "Home";
        case KeyCode::End: return "End";
        case KeyCode::PageUp: return "PageUp";
        case KeyCode::PageDown: return "PageDown";
        case KeyCode::F1: return "F1";
        case KeyCode::F2: return "F2";
        case KeyCode::F3: return "F3";
        case KeyCode::F4: return "F4";
        case KeyCode::F5: return "F5";
        case KeyCode::F6: return "F6";
        case KeyCode::F7: return "F7";
        case KeyCode::F8: return "F8";
        case KeyCode::F9: return "F9";
        case KeyCode::F10: return "F10";
        case KeyCode::F11: return "F11";
        case KeyCode::F12: return "F12";
        case KeyCode::F13: return "F13";
        case KeyCode::F14: return "F14";
        case KeyCode::F15: return "F15";
        case KeyCode::Numlock: return "Numlock";
        case KeyCode::CapsLock: return "CapsLock";
        case KeyCode::ScrollLock: return "ScrollLock";
        case KeyCode::RightShift: return "RightShift";
        case KeyCode::LeftShift: return "LeftShift";
        case KeyCode::RightControl: return "RightControl";
        case KeyCode::LeftControl: return "LeftControl";
        case KeyCode::RightAlt: return "RightAlt";
        case KeyCode::LeftAlt: return "LeftAlt";
        case KeyCode::RightCommand: return "RightCommand";
        case KeyCode::LeftCommand: return "LeftCommand";
        case KeyCode::Help: return "Help";
        case KeyCode::Print: return "Print";
        case KeyCode::SysReq: return "SysReq";
        case KeyCode::Break: return "Break";
        case KeyCode::Menu: return "Menu";
        // Mouse buttons are ordinary KeyCode values, 323 to 329, and so are named like keys.
        // MouseKey in the input sources builds them by adding the button number to Mouse0: button
        // 2 becomes 325, "Mouse2".
        case KeyCode::Mouse0: return "Mouse0";
        case KeyCode::Mouse1: return "Mouse1";
        case KeyCode::Mouse2: return "Mouse2";
        case KeyCode::Mouse3: return "Mouse3";
        case KeyCode::Mouse4: return "Mouse4";
        case KeyCode::Mouse5: return "Mouse5";
        case KeyCode::Mouse6: return "Mouse6";
        // Catches KeyCode::None itself as well as the gaps in the numbering, such as 65 to 90, 311
        // to 314 and 320 to 322. Because a default is present, compilers usually do not warn about
        // an enumerator that has no case. IsNamedKey depends on this exact text, so changing it
        // here means changing it there.
        default: return "None";
    }
}

// Works by elimination: a value is named when ToString finds a case for it. For example, 32 gives
// "Space" and is accepted, whereas 65 and 400 both give "None" and are refused. Negative values
// and values beyond kKeyCodeCount are refused in the same way, with no table access that could go
// out of range.
bool IsNamedKey(KeyCode key) {
    // The string_view makes this a comparison of characters. Comparing the two const char*
    // directly would compare addresses, and equal literals need not share one.
    return key != KeyCode::None && std::string_view(ToString(key)) != "None";
}

}  // namespace kiln
