#pragma once

#include <initializer_list>
#include <string>

class ScreenBase;

/// Texts the screens write from code, taken from the localisation table.
namespace ScreenText {

/// The text of `key` ('/'-separated) in the current language. A key the
/// table lacks logs one warning per key and run, then gives `fallback`, so a
/// damaged table still shows readable English.
std::string Get(const std::string& key, const std::string& fallback);

/// `pattern` with "{0}", "{1}", ... replaced by the arguments in order.
std::string Format(std::string pattern, std::initializer_list<std::string> arguments);

/// Logs one error for every method in `handlers` that no button under the
/// screen's object sends (a template missing a button), naming the screen and
/// the handler. True when every handler is bound.
bool CheckButtonsBound(const ScreenBase& screen, std::initializer_list<const char*> handlers);

}  // namespace ScreenText
