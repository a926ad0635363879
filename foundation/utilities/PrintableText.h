#pragma once

#include <string>
#include <string_view>

namespace PelkoEngine {

/// Outside text made safe for a log line: bytes outside printable ASCII (and
/// the backslash) are written as \xHH, so a message cannot forge lines or
/// carry control codes.
std::string PrintableText(std::string_view text);

}  // namespace PelkoEngine
