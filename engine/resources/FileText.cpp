#include "engine/resources/FileText.h"

#include "engine/runtime/Debug.h"

#include <nlohmann/json.hpp>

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

bool ParseJsonDocument(std::string_view text, const std::string& source, Json& out) {
    try {
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const Json::exception& e) {
        Debug::LogError(source + ": malformed JSON: " + e.what());
        return false;
    }
}

}  // namespace kiln
