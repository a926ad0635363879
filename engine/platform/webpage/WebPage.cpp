/*
 * Plays a web page to the game: Call runs an installed function at once by name, while
 * SendMessageToGame posts a text that RunWebPageMessages delivers to a scene object on a later
 * frame. Page functions and the call log sit in one state object, waiting messages in a separate
 * slot, and Reset empties both.
 */
#include "engine/platform/webpage/WebPage.h"

#include "engine/platform/detail/LaterCalls.h"

#include "engine/core/Messages.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineContext.h"
#include "engine/platform/detail/PlatformFrame.h"

#include <algorithm>
#include <map>
#include <utility>

namespace kiln::platform {

namespace {

struct PageState {
    // std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, WebPage::Function, std::less<>> functions;
    std::vector<std::string> callLog;
};

PageState& S() {
    static ContextSlot<PageState> state;
    return state.Get();
}

detail::LaterCalls& Answers() {
    static ContextSlot<detail::LaterCalls> answers([]() -> detail::LaterCalls* { return new detail::LaterCalls("WebPage message"); });
    return answers.Get();
}


bool IsPlain(const Json& value) { return !value.is_object() && !value.is_array(); }

}  // namespace

void WebPage::Call(std::string_view functionName, const std::vector<Json>& arguments) {
    if (!std::all_of(arguments.begin(), arguments.end(), IsPlain)) {
        Debug::LogError("[WebPage] " + std::string(functionName) +
                        ": page arguments must be null, numbers, booleans or texts; the call is not made");
        return;
    }
    // Logged before the lookup, so a call to a name with no function is recorded too, while a
    // refused one is not.
    std::string entry = std::string(functionName) + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) entry += (i ? "," : "") + arguments[i].dump();
    S().callLog.push_back(entry + ")");

    const auto found = S().functions.find(functionName);
    if (found == S().functions.end()) {
        Debug::LogWarning("[WebPage] No page function '" + std::string(functionName) + "'");
        return;
    }
    const Function function = found->second;  // the page may replace itself while it runs
    function(arguments);
}

void WebPage::SendMessageToGame(std::string objectName, std::string methodName, std::string text, int delayFrames) {
    // One leading slash goes: /Root/Child becomes Root/Child, and Root stays as it is.
    if (!objectName.empty() && objectName.front() == '/') objectName.erase(0, 1);
    Answers().Post(
        [objectName = std::move(objectName), methodName = std::move(methodName), text = std::move(text)] {
            // The names are resolved at delivery, so an object created after sending but before
            // then can still receive the text.
            Messages::SendMessage(objectName, methodName, text);
        },
        std::max(delayFrames, 1));
}

void WebPage::InstallFunction(std::string name, Function function) {
    if (function)
        S().functions[std::move(name)] = std::move(function);
    else
        S().functions.erase(name);
}

bool WebPage::HasFunction(std::string_view name) { return S().functions.find(name) != S().functions.end(); }

const std::vector<std::string>& WebPage::callLog() { return S().callLog; }

void WebPage::Reset() {
    S() = PageState{};
    // Waiting messages are dropped so that none sent before the reset reaches the scene after it.
    Answers().Clear();
}

}  // namespace kiln::platform

// Run by the engine's frame list (engine/FrameOrder.cpp).
namespace kiln::detail {
void RunWebPageMessages() { platform::Answers().RunDue(); }
}  // namespace kiln::detail
