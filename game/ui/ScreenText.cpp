/*
 * Supplies screens with localised texts, fills placeholders in patterns and checks that a screen's
 * buttons are wired to the expected handlers. The functions do not call each other; the set of
 * keys already warned about is the only state kept between calls.
 */
#include "game/ui/ScreenText.h"

#include "engine/core/GameObject.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/ui/Button.h"

#include "presentation/screens/ScreenBase.h"
#include "services/localisation/LocalisationFacade.h"

#include <set>

namespace {

std::set<std::string>& WarnedKeys() {
    static kiln::ContextSlot<std::set<std::string>> keys;
    return keys.Get();
}

}  // namespace

namespace ScreenText {

std::string Get(const std::string& key, const std::string& fallback) {
    const std::optional<std::string> found = LocalisationFacade::Instance().GetString(key);
    // An entry that exists but is empty counts as missing and goes on to the fallback.
    if (found && !found->empty()) return *found;
    // insert reports true only for a new key, so one call both tests and records it, and a label
    // that refreshes often does not flood the log.
    if (WarnedKeys().insert(key).second)
        kiln::Debug::LogWarning("[ScreenText] the localisation table has no text for \"" + key + "\", showing \"" +
                                fallback + "\"");
    return fallback;
}

std::string Format(std::string pattern, std::initializer_list<std::string> arguments) {
    int index = 0;
    for (const std::string& argument : arguments) {
        const std::string token = "{" + std::to_string(index++) + "}";
        // The search resumes behind the inserted text, so an argument that itself contains "{0}"
        // is not expanded again without end. The pattern "{0}/{1}" with "3" and "8" becomes "3/8".
        for (std::size_t at = pattern.find(token); at != std::string::npos; at = pattern.find(token, at + argument.size()))
            pattern.replace(at, token.size(), argument);
    }
    return pattern;
}

bool CheckButtonsBound(const ScreenBase& screen, std::initializer_list<const char*> handlers) {
    // Names from all the buttons go into one set, so it does not matter which button sends a
    // handler.
    std::set<std::string> bound;
    for (kiln::Button* button : screen.gameObject().GetComponentsInChildren<kiln::Button>(true))
        for (int i = 0; i < button->onClick().GetPersistentEventCount(); ++i)
            bound.insert(button->onClick().GetPersistentMethodName(i));
    bool all = true;
    for (const char* handler : handlers) {
        if (bound.count(handler)) continue;
        // The loop carries on after a miss, so one call reports every absent handler.
        all = false;
        kiln::Debug::LogError("[" + screen.gameObject().name() + "] the screen template has no button for " + handler +
                                  "; that action is not available",
                              &screen);
    }
    return all;
}

}  // namespace ScreenText
