#include "engine/resources/FileText.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kiln {

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

std::string StemOf(const std::string& filePath) {
    std::string name = std::filesystem::path(filePath).filename().string();
    const std::size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace kiln
