#pragma once

#include "engine/core/TypeInfo.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln::platform {

/// The engine's stand-in for the web page that hosts a web build: the game
/// calls page functions by name with plain arguments, and the page answers
/// by sending one text to a named method of a named scene object. There is
/// no web build here, so the page is whatever a test (or a tool) installs.
/// Class-wide state, main thread only.
///
/// 1. Call(function, arguments): the installed page function of that name
///    runs at once, inside the call, as a browser runs it. Arguments are
///    plain values: JSON null, numbers, booleans and texts (objects and
///    arrays are refused with an error and the call is not made). A name
///    without a function is the warning "[WebPage] No page function 'NAME'"
///    and nothing more.
/// 2. SendMessageToGame(object, method, text): how the page answers. The
///    text reaches kiln::Messages::SendMessage(object, method, text) on a
///    later frame (from the frame loop's BeforeUpdate phase), never inside the
///    call, in the order sent. `object` is the first active object of that
///    name, or a path from a root; one leading '/' (the full-name form
///    "/Root/Child") is allowed. An object that is gone by then, or answers
///    nothing, is the engine's usual SendMessage error.
///
/// Every test world starts with no page functions, no waiting answers and
/// an empty call log.
class WebPage final {
public:
    using Function = std::function<void(const std::vector<Json>& arguments)>;

    WebPage() = delete;

    static void Call(std::string_view functionName, const std::vector<Json>& arguments);
    /// Frames below 1 count as 1.
    static void SendMessageToGame(std::string objectName, std::string methodName, std::string text,
                                  int delayFrames = 1);

    // --- Page set-up and test control --------------------------------------

    /// Installs (or replaces) the page function `name`; an empty function removes it.
    static void InstallFunction(std::string name, Function function);
    static bool HasFunction(std::string_view name);
    /// Every call since the last reset, oldest first, as "Name(arg,arg,...)"
    /// with each argument as compact JSON: QfbRequestData(0,"friends",null).
    static const std::vector<std::string>& callLog();
    /// Back to the empty page; test worlds call this.
    static void Reset();
};

}  // namespace kiln::platform
