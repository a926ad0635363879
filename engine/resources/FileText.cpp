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

namespace {
struct TooDeep {};
}  // namespace

bool ParseJsonText(std::string_view text, Json& out, std::string& outError) {
    // The callback sees the depth of every opening bracket before the parser
    // descends, so the refusal comes before any deep tree exists.
    auto limitDepth = [](int depth, Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth >= kMaxJsonDepth) throw TooDeep{};
        return true;
    };
    try {
        Json parsed = Json::parse(text.begin(), text.end(), limitDepth);
        out = std::move(parsed);
        return true;
    } catch (const TooDeep&) {
        outError = "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    } catch (const std::exception& e) {
        outError = e.what();
    }
    return false;
}

bool ParseJsonDocument(std::string_view text, const std::string& source, Json& out) {
    std::string error;
    if (ParseJsonText(text, out, error)) return true;
    Debug::LogError(source + ": malformed JSON: " + error);
    return false;
}

}  // namespace kiln
