#include "engine/resources/FileText.h"

#include "engine/runtime/Debug.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kiln {

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // Sized up front, read in one call: no growing buffer and no copy out of a stream.
    const std::streamoff size = in.tellg();
    std::string text;
    if (size > 0 && in.seekg(0)) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), size);
        text.resize(static_cast<std::size_t>(in.gcount()));   // shorter if the file shrank meanwhile
        in.clear();
    } else {
        in.clear();
        in.seekg(0);
    }
    if (in.peek() != std::ifstream::traits_type::eof()) {   // beyond the size seen (a growing file), or an unsized one
        std::ostringstream rest;
        rest << in.rdbuf();
        text += rest.str();
    }
    out = std::move(text);
    return true;
}

std::string StemOf(const std::string& filePath) {
    std::string name = std::filesystem::path(filePath).filename().string();
    const std::size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

namespace {
struct TooDeep {};

// The plain tree builder with a depth count: it refuses an opening bracket at
// the limit before the parser descends, so no deep tree ever exists. (The
// parser's callback form does the same but costs a bookkeeping stack and a
// call per value; mesh and scene files are mostly numbers.)
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    explicit DepthLimitedBuilder(Json& root) : json_sax_dom_parser(root, true) {}
    bool start_object(std::size_t elements) {
        Open();
        return json_sax_dom_parser::start_object(elements);
    }
    bool end_object() {
        --_depth;
        return json_sax_dom_parser::end_object();
    }
    bool start_array(std::size_t elements) {
        Open();
        return json_sax_dom_parser::start_array(elements);
    }
    bool end_array() {
        --_depth;
        return json_sax_dom_parser::end_array();
    }

private:
    void Open() {
        if (_depth >= kMaxJsonDepth) throw TooDeep{};
        ++_depth;
    }
    int _depth = 0;
};
}  // namespace

bool ParseJsonText(std::string_view text, Json& out, std::string& outError) {
    try {
        Json parsed;
        DepthLimitedBuilder builder(parsed);
        if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
            outError = "malformed";   // not reached: the builder throws on errors
            return false;
        }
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
