/*
 * Holds the build's key=value text as two parallel lists and answers questions from it. The first
 * GetVar or GetDefine loads the text resource through Initialize, unless a caller has already
 * handed in a text; after that the lists are only searched. The named accessors rest on GetVar,
 * each with its own fallback, and the width and height are also cached. The state sits in one
 * Statics object, which Reset puts back to unread.
 */
#include "services/build/BraskBuildInfo.h"

#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"

#include <array>
#include <charconv>
#include <system_error>

namespace {

// The class-wide state; a test world starts from a fresh one.
struct Statics {
    bool isRead = false;                 // keys and values exist
    // values[i] belongs to keys[i], so every line must add one entry to both lists.
    std::vector<std::string> keys;
    std::vector<std::string> values;
    std::optional<std::string> data;
    int width = -1;
    int height = -1;
};

Statics& S() {
    static kiln::ContextSlot<Statics> statics;
    return statics.Get();
}


std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Signing material and credentials must not reach the log in the clear.
bool IsSecretKey(std::string_view key) {
    // Markers must be lower case, because they are sought in the lowered key: "CERTIFICATE"
    // matches through "cert".
    static constexpr std::array<std::string_view, 6> kMarkers = {"cert", "key", "token", "secret", "password", "pass"};
    const std::string lower = Lower(key);
    for (std::string_view marker : kMarkers)
        if (lower.find(marker) != std::string::npos) return true;
    return false;
}

// The lines of the text: "\r\n" or "\n" ends one; the part after the last
// line break is a line too (empty after a final line feed).
std::vector<std::string_view> SplitLines(std::string_view text) {
    // The views point into `text`, which must outlive them. An empty text still gives one empty
    // line.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t feed = text.find('\n', start);
        if (feed == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        std::size_t end = feed;
        // The end > start test keeps the look back inside this line when the line is empty.
        if (end > start && text[end - 1] == '\r') --end;
        lines.push_back(text.substr(start, end - start));
        start = feed + 1;
    }
}

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12px" leaves `end` short of the
    // text's end and is refused, as is a number too large for int.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The build text wins over the screen: a "WIDTH" of "1280" gives 1280, while a missing or
// unreadable one gives screenSize. A cache of -1 means not worked out yet; once another value is
// stored, later changes of the screen size have no effect until Reset.
int CachedSize(int& cache, std::string_view key, int screenSize) {
    if (cache != -1) return cache;
    const std::string text = BraskBuildInfo::GetVar(key, std::to_string(screenSize));
    cache = ParseInt(text).value_or(screenSize);
    return cache;
}

}  // namespace

void BraskBuildInfo::Initialize() {
    if (S().isRead) return;
    const kiln::TextAsset* asset = kiln::Resources::Load<kiln::TextAsset>(RESOURCE_NAME);
    // A missing resource counts as empty text, which still sets isRead, so the load is not tried
    // again on every lookup.
    Initialize(asset ? std::string_view(asset->text()) : std::string_view());
}

void BraskBuildInfo::Initialize(std::string_view data) {
    Statics& s = S();
    // Clearing both lists makes a second call replace the earlier text, not add to it.
    s.keys.clear();
    s.values.clear();
    s.data = std::string(data);
    s.isRead = true;
    for (std::string_view line : SplitLines(data)) {
        const std::size_t first = line.find('=');
        const std::string_view key = line.substr(0, first);
        s.keys.emplace_back(key);
        kiln::Debug::Log("Brask added key: " + std::string(key));
        if (first == std::string_view::npos) {
            // A line without '=' gets an empty value to keep the lists aligned; GetVar then
            // answers with its default.
            s.values.emplace_back();
            continue;
        }
        const std::string_view rest = line.substr(first + 1);
        // The value ends at a second '=': "A=b=c" stores "b" under "A".
        const std::string_view value = rest.substr(0, rest.find('='));
        s.values.emplace_back(value);
        kiln::Debug::Log("Brask added value: " + std::string(IsSecretKey(key) && !value.empty() ? REDACTED_VALUE : value));
    }
}

std::string BraskBuildInfo::GetVar(std::string_view key, std::string_view defaultValue) {
    Initialize();
    const Statics& s = S();
    for (std::size_t i = 0; i < s.keys.size(); ++i) {
        if (s.keys[i] != key) continue;
        // The first entry with the key decides, even when its value is empty: a later duplicate is
        // not looked at.
        return s.values[i].empty() ? std::string(defaultValue) : s.values[i];
    }
    return std::string(defaultValue);
}

// Walks the blank-separated items of DEFINES and returns what is left of the first match: for
// "LANG_", the list "DEBUG LANG_EN" gives "EN". The cut cannot run past the end, since an item
// containing the key is at least as long as it.
std::string BraskBuildInfo::GetDefine(std::string_view partialKey, std::string_view defaultValue) {
    Initialize();
    const std::string defines = GetVar("DEFINES", "");
    std::string_view rest = defines;
    for (;;) {
        const std::size_t blank = rest.find(' ');
        const std::string_view item = rest.substr(0, blank);
        // Containing the key anywhere counts; the cut is always the key's length.
        if (item.find(partialKey) != std::string_view::npos) return std::string(item.substr(partialKey.size()));
        if (blank == std::string_view::npos) return std::string(defaultValue);
        rest = rest.substr(blank + 1);
    }
}

// Does not start a load: std::nullopt until an Initialize has run, then the whole raw text.
std::optional<std::string> BraskBuildInfo::GetData() { return S().data; }

std::string BraskBuildInfo::_pBuildDate() { return GetVar("BUILD_DATE", "1985-08-26 01:20:00"); }
std::string BraskBuildInfo::_pBambooVersion() { return GetVar("BAMBOO_VERSION", "0"); }
std::string BraskBuildInfo::_pProject() { return GetVar("PROJECT", "VANTOR"); }
std::string BraskBuildInfo::_pProjectCode() { return GetVar("PROJECT_CODE", "VANTOR"); }
std::string BraskBuildInfo::_pBuildId() { return GetVar("BUILD_ID", "Internal"); }
std::string BraskBuildInfo::_pTitle() { return GetVar("TITLE", "Project Title"); }
std::string BraskBuildInfo::_pPlatform() { return GetVar("PLATFORM", "Web"); }
std::string BraskBuildInfo::_pOsVersion() { return GetVar("OS_VERSION", ""); }
std::string BraskBuildInfo::_pVersion() { return GetVar("VERSION", "0"); }
std::string BraskBuildInfo::_pBundleVersion() { return GetVar("BUNDLE_VERSION", "0"); }
std::string BraskBuildInfo::_pDeviceCapabilities() { return GetVar("DEVICE_CAPS", ""); }
// CachedSize fills the field through this reference, which stays valid during a first load because
// Initialize changes the Statics in place.
int BraskBuildInfo::_pWidth() { return CachedSize(S().width, "WIDTH", kiln::Screen::width()); }
int BraskBuildInfo::_pHeight() { return CachedSize(S().height, "HEIGHT", kiln::Screen::height()); }
std::string BraskBuildInfo::_pColour() { return GetVar("COLOR", "#000"); }
std::string BraskBuildInfo::_pBundleId() { return GetVar("BUNDLE_ID", ""); }
std::string BraskBuildInfo::_pCertificate() { return GetVar("CERTIFICATE", ""); }
std::string BraskBuildInfo::_pAppName() { return GetVar("APP_NAME", "VANTOR"); }
std::string BraskBuildInfo::_pExportFormat() { return GetVar("EXPORT_FORMAT", ""); }
bool BraskBuildInfo::_pSplitApk() { return Lower(GetVar("SPLIT_APK", "false")) == "true"; }
bool BraskBuildInfo::_pWantAab() { return Lower(_pExportFormat()) == "aab"; }
bool BraskBuildInfo::_pWantBitcode() { return Lower(_pExportFormat()) == "bitcode"; }
std::string BraskBuildInfo::_pDefines() { return GetVar("DEFINES", ""); }

// Drops the cached sizes along with the lists, so the next lookup loads the resource again.
void BraskBuildInfo::Reset() { S() = Statics{}; }
