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

/// Deepest nesting of arrays and objects accepted in JSON read from outside
/// (content files, settings, stores, answers from servers and SDKs). Trees
/// are walked recursively after reading, so deeper text would exhaust the
/// stack; every reader of outside JSON goes through ParseJsonText.
inline constexpr int kMaxJsonDepth = 512;

/// Parses outside JSON text. False, with the reason in `outError` and `out`
/// untouched, for malformed text and for nesting deeper than kMaxJsonDepth.
/// Never throws.
bool ParseJsonText(std::string_view text, Json& out, std::string& outError);

/// Parses a whole JSON document of a data file. Malformed or too deeply
/// nested text logs the error "<source>: malformed JSON: <reason>" and
/// returns false (`out` untouched).
bool ParseJsonDocument(std::string_view text, const std::string& source, Json& out);

}  // namespace kiln
