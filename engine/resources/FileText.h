#pragma once

#include "engine/core/TypeInfo.h"

#include <string>
#include <string_view>

namespace kiln {

/// The whole file as bytes; false (and `out` untouched) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);

/// The file name without folders and without every extension:
/// "Resources/UI/Main.controller.json" -> "Main". Names assets loaded by path.
std::string StemOf(const std::string& filePath);

/// Parses a whole JSON document of a data file. Malformed text logs the error
/// "<source>: malformed JSON: <reason>" and returns false (`out` untouched).
bool ParseJsonDocument(std::string_view text, const std::string& source, Json& out);

}  // namespace kiln
