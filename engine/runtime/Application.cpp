/*
 * Holds the program-wide settings and notifications behind the Application functions. Settings of
 * a run sit in a context slot, while the content and data paths are kept once for the process.
 * Paths and the language are worked out on first use unless a setter filled them earlier. A quit
 * can come from Quit or from a signal, and quitRequested joins the two. Focus and pause changes
 * are passed on to the active behaviours through guarded calls.
 */
#include "engine/runtime/Application.h"

#include "engine/core/detail/ObjectAccess.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/runtime/EngineContext.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace kiln {

namespace {
struct AppState {
    // Empty means not worked out yet; temporaryCachePath() fills it on first use, as
    // systemLanguage() does for the language below.
    std::string temporaryCachePath;
    std::string version = "0.1.0";
    std::string productName = "kiln";
    std::string organisationName;
    std::string identifier;
    std::string dataFolderName = "kiln";
    std::string systemLanguage;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    int targetFrameRate = -1;
    bool runInBackground = false;
    bool focused = true;
    bool playing = false;
    bool batch = false;
    bool quit = false;
    std::function<bool(const std::string&)> urlOpener;
};
ContextSlot<AppState> gApp;
AppState& A() { return gApp.Get(); }

// Where the program's files are and where it keeps its data: the program's
// (or a test world's) setting for the whole process, not state of one run, so
// a test reading its files after Shutdown still finds its own folder.
struct ContentPaths {
    std::string persistentDataPath;
    std::string dataPath;
    std::string streamingAssetsPath;
};
ContentPaths& Content() {
    // Allocated once and never freed, so the paths can still be read while static objects are
    // being destroyed.
    static auto* paths = new ContentPaths();
    return *paths;
}

std::string DefaultContentDir() {
#ifdef KILN_CONTENT_DIR
    return KILN_CONTENT_DIR;
#else
    return "content";
#endif
}

std::string DefaultDataDir(const std::string& folderName) {
    // A variable that is set but empty counts as unset. With no XDG_DATA_HOME, a HOME of "/root"
    // and the folder "kiln", the result is "/root/.local/share/kiln".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/" + folderName;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/" + folderName;
    return (std::filesystem::temp_directory_path() / folderName).string();
}

std::string LanguageFromLocale() {
    const char* lang = std::getenv("LANG");
    // Only the first two characters count: "de_DE.UTF-8" gives "de" and so German, while "C"
    // matches no entry and ends as English.
    std::string code = lang ? std::string(lang).substr(0, 2) : "en";
    static const std::pair<const char*, const char*> names[] = {
        {"en", "English"}, {"fr", "French"}, {"de", "German"}, {"es", "Spanish"}, {"it", "Italian"},
        {"pt", "Portuguese"}, {"nl", "Dutch"}, {"ru", "Russian"}, {"ja", "Japanese"}, {"ko", "Korean"},
        {"zh", "Chinese"}, {"pl", "Polish"}, {"tr", "Turkish"}, {"sv", "Swedish"}, {"da", "Danish"}};
    for (auto [c, n] : names)
        if (code == c) return n;
    return "English";
}

bool SpawnBrowser(const std::string& url) {
    // Argument vector, no shell: the address cannot become a command.
    char program[] = "xdg-open";
    // The argument vector takes pointers to writable characters, so the address is copied into a
    // local string.
    std::string arg = url;
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, with zero for success, rather than -1 and
    // errno.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    return true;
}

bool IsOpenableUrl(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        const std::size_t n = std::char_traits<char>::length(prefix);
        if (url.size() <= n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    // Read as unsigned, bytes from 0x80 up are not mistaken for values below 0x20, so UTF-8 text
    // passes.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f || c == ' ') return false;
    return true;
}
}  // namespace

namespace Application {

const std::string& persistentDataPath() {
    ContentPaths& a = Content();
    // Once filled, the path stays: a later SetIdentity does not move it, but SetDataDirectory
    // still replaces it.
    if (a.persistentDataPath.empty()) a.persistentDataPath = DefaultDataDir(A().dataFolderName);
    std::error_code ec;
    // Done on every call, so a folder removed in the meantime is made again. With an error code
    // passed, a file system failure does not throw, and the path is returned either way.
    std::filesystem::create_directories(a.persistentDataPath, ec);
    return a.persistentDataPath;
}
const std::string& dataPath() {
    if (Content().dataPath.empty()) SetContentDirectory(DefaultContentDir());
    return Content().dataPath;
}
const std::string& streamingAssetsPath() {
    // Called for its side effect: on first use it sets both content paths.
    dataPath();
    return Content().streamingAssetsPath;
}
const std::string& temporaryCachePath() {
    AppState& a = A();
    // Only the name is built here, such as "/tmp/kiln-cache"; the folder is not created.
    if (a.temporaryCachePath.empty()) a.temporaryCachePath = (std::filesystem::temp_directory_path() / (a.dataFolderName + "-cache")).string();
    return a.temporaryCachePath;
}
bool isPlaying() { return A().playing; }
bool isEditor() { return false; }
bool isBatchMode() { return A().batch; }
RuntimePlatform platform() { return RuntimePlatform::LinuxPlayer; }
const std::string& version() { return A().version; }
const std::string& productName() { return A().productName; }
const std::string& organisationName() { return A().organisationName; }
const std::string& identifier() { return A().identifier; }
const std::string& systemLanguage() {
    // An empty language means undetected, so setting it to an empty string makes the next call
    // read the locale again.
    if (A().systemLanguage.empty()) A().systemLanguage = LanguageFromLocale();
    return A().systemLanguage;
}
NetworkReachability internetReachability() { return A().reachability; }
int targetFrameRate() { return A().targetFrameRate; }
void SetTargetFrameRate(int fps) { A().targetFrameRate = fps; }
bool runInBackground() { return A().runInBackground; }
void SetRunInBackground(bool run) { A().runInBackground = run; }
bool isFocused() { return A().focused; }

namespace {
// A handler may write only a few kinds of object, and volatile sig_atomic_t is one. The flag
// therefore stays outside AppState, whose access goes through a context slot.
volatile std::sig_atomic_t gStopSignalled = 0;   // set from signal handlers only
}  // namespace

void Quit() { A().quit = true; }
bool quitRequested() { return A().quit || gStopSignalled != 0; }
void NotifyStopSignal() noexcept { gStopSignalled = 1; }
bool stopSignalled() noexcept { return gStopSignalled != 0; }
void ResetQuit() {
    // Both sources must be cleared, since either one alone keeps quitRequested true.
    A().quit = false;
    gStopSignalled = 0;
}

bool OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Debug::LogError("Application.OpenURL: refused '" + url.substr(0, 200) + "': only http and https addresses are opened");
        return false;
    }
    // The address is checked before this point, so a replaced opener also gets only accepted
    // addresses.
    if (A().urlOpener) return A().urlOpener(url);
    return SpawnBrowser(url);
}
void SetUrlOpener(std::function<bool(const std::string&)> opener) { A().urlOpener = std::move(opener); }

Event<const std::string&, const std::string&, LogType>& logMessageReceived() {
    // One event for the whole process, never freed, so a message logged during static destruction
    // still finds it. The focus and quit events below live in context slots instead.
    static auto* event = new Event<const std::string&, const std::string&, LogType>();
    return *event;
}
namespace {
ContextSlot<Event<bool>> gFocusChanged;
ContextSlot<Event<>> gQuitting;
}  // namespace
Event<bool>& focusChanged() { return gFocusChanged.Get(); }
Event<>& quitting() { return gQuitting.Get(); }

void SetDataDirectory(const std::string& folder) { Content().persistentDataPath = folder; }
void SetIdentity(const std::string& productName, const std::string& organisationName, const std::string& identifier,
                 const std::string& dataFolderName) {
    AppState& a = A();
    a.productName = productName;
    a.organisationName = organisationName;
    a.identifier = identifier;
    // A name that would climb out of the data home is not a folder name.
    const bool plain = !dataFolderName.empty() && dataFolderName != "." && dataFolderName != ".." &&
                       dataFolderName.find('/') == std::string::npos;
    // The check's result picks the value: a name such as "a/b" fails it and "kiln" is used.
    a.dataFolderName = KILN_ASSERT(plain, "EngineConfig::dataFolderName must be one plain folder name") ? dataFolderName : "kiln";
}
std::string DefaultContentDirectory() { return DefaultContentDir(); }

void SetContentDirectory(const std::string& folder) {
    // Both paths change together, so they cannot point into different folders: "content" gives
    // "content/StreamingAssets".
    Content().dataPath = folder;
    Content().streamingAssetsPath = folder + "/StreamingAssets";
}
void SetBatchMode(bool batch) { A().batch = batch; }
void SetSystemLanguage(const std::string& language) { A().systemLanguage = language; }
void SetInternetReachability(NetworkReachability reachability) { A().reachability = reachability; }
void SetPlaying(bool playing) { A().playing = playing; }

void NotifyFocus(bool focused) {
    // Stored before anyone is told, so a listener or hook that calls isFocused() sees the value it
    // was passed.
    A().focused = focused;
    focusChanged().Invoke(focused);
    detail::ObjectStore::Get().ForEachActiveBehaviour([&](Behaviour& b) {
        // Each behaviour gets its own guarded call, so an exception from one hook does not keep
        // the others from being told.
        detail::CallGuarded(&b, "OnApplicationFocus", [&] { ObjectAccess::OnApplicationFocus(b, focused); });
    });
}

// No pause state is stored; the value only travels to the hooks.
void NotifyPause(bool paused) {
    detail::ObjectStore::Get().ForEachActiveBehaviour([&](Behaviour& b) {
        detail::CallGuarded(&b, "OnApplicationPause", [&] { ObjectAccess::OnApplicationPause(b, paused); });
    });
}

}  // namespace Application
}  // namespace kiln
