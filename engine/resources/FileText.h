#pragma once

#include <string>

namespace kiln {

/// The whole file as bytes; false (and `out` untouched) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);

/// The file name without folders and without every extension:
/// "Resources/UI/Main.controller.json" -> "Main". Names assets loaded by path.
std::string StemOf(const std::string& filePath);

}  // namespace kiln
