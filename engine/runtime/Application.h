#pragma once

#include "engine/core/Event.h"
#include "engine/runtime/Debug.h"

#include <functional>
#include <string>

namespace kiln {

enum class RuntimePlatform : int { LinuxPlayer = 13, Android = 11, WebGLPlayer = 17 };
enum class NetworkReachability : int { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

/// The running program: paths, platform, pause/focus/quit notifications and
/// the log event. Paths are fixed before the first frame.
namespace Application {

/// Where saved data lives: the folder the program gave (--data-dir), else
/// $XDG_DATA_HOME/<data folder name> (or ~/.local/share/<data folder name>),
/// the name from EngineConfig::dataFolderName. Created on first use.
const std::string& persistentDataPath();
/// The content folder (scenes, resources, settings).
const std::string& dataPath();
/// content/StreamingAssets.
const std::string& streamingAssetsPath();
/// <temp dir>/<data folder name>-cache.
const std::string& temporaryCachePath();

bool isPlaying();
bool isEditor();                       // always false
bool isBatchMode();                    // true when headless
RuntimePlatform platform();
const std::string& version();
/// The program's names, from EngineConfig (Engine::Initialise).
const std::string& productName();
const std::string& organisationName();
const std::string& identifier();
const std::string& systemLanguage();   // English name of the host language, e.g. "English"
NetworkReachability internetReachability();
int targetFrameRate();
void SetTargetFrameRate(int fps);      // -1: as fast as the display allows
bool runInBackground();
void SetRunInBackground(bool run);
bool isFocused();

/// Asks the program to end after this frame; behaviours get OnApplicationQuit.
void Quit();
/// True after Quit or NotifyStopSignal, until ResetQuit.
bool quitRequested();
/// Asks for the same end as Quit from a signal handler (SIGTERM, SIGINT):
/// async-signal-safe. The frame's fixed-step loop stops at the next step, so
/// even a long frame ends soon; the program quits after that frame.
void NotifyStopSignal() noexcept;
bool stopSignalled() noexcept;

/// Opens an http or https address in the desktop's browser, never through a
/// shell. Anything else (file:, javascript:, no scheme, control characters)
/// is refused with an error and false.
bool OpenURL(const std::string& url);
/// Replaces the opener (tests record the address instead of starting a browser).
void SetUrlOpener(std::function<bool(const std::string&)> opener);

/// Every log message: (message, stack text with LF-separated lines, level).
/// A listener that logs does not re-enter the event.
Event<const std::string&, const std::string&, LogType>& logMessageReceived();
/// Raised before behaviours get OnApplicationFocus / OnApplicationPause.
Event<bool>& focusChanged();
Event<>& quitting();

// Set-up by the program and the test world.
void SetDataDirectory(const std::string& folder);
void SetContentDirectory(const std::string& folder);
/// The program's names and its saved-data folder's name (EngineConfig).
void SetIdentity(const std::string& productName, const std::string& organisationName, const std::string& identifier,
                 const std::string& dataFolderName);
/// The content folder a run uses unless told otherwise: the source tree's
/// content/ the program was built from.
std::string DefaultContentDirectory();
void SetBatchMode(bool batch);
void SetSystemLanguage(const std::string& language);
void SetInternetReachability(NetworkReachability reachability);
void SetPlaying(bool playing);
/// Notifications from the window or the test: raise the events and the hooks.
void NotifyFocus(bool focused);
void NotifyPause(bool paused);
void ResetQuit();
}  // namespace Application

}  // namespace kiln
