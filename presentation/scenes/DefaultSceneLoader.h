#pragma once

#include "presentation/scenes/SceneLoader.h"

#include <functional>
#include <string_view>

/// The front door for scene changes: one shared SceneLoader on an object of
/// its own ("DefaultSceneLoader", kept across scene loads, made on first use
/// and kept for the rest of the run), set up for each request. Main thread
/// only.
///
/// LoadLevel(sceneName, isAsync, isAdditive, isReload, onComplete,
///           isWaitForSceneInit, isIgnoreScreenFlowInit):
///  1. an empty name returns false; nothing else happens and onComplete never runs;
///  2. the shared loader is made when missing, then set: levelName, no
///     bundle, forceLoadIfAlreadyLoaded = isReload, loadAdditively =
///     isAdditive, loadAsync = isAsync;
///  3. with isIgnoreScreenFlowInit the new scene's first-screen jobs are held
///     back (ScreenFlowInit::DisableAll, the shared loader as requester);
///  4. returns the loader's AttemptLoadLevel; when that load ends:
///     - it succeeded, isWaitForSceneInit is set and the start-up facade
///       exists (it is never created here) with jobs unfinished: finish
///       waits for the facade's next finished event;
///     - otherwise finish runs at once.
///     finish: the hold of step 3 is withdrawn once no other request of this
///     loader still holds it, then onComplete (when given) runs.
/// onComplete carries no success flag: a failed load completes the same way,
/// without waiting for start-up jobs. Every request completes once, after its
/// own load has ended, also when a later request arrived meanwhile.
class DefaultSceneLoader final {
public:
    static constexpr const char* LOG_TAG = "[DefaultSceneLoader] ";

    using DOnComplete = std::function<void()>;

    DefaultSceneLoader() = delete;

    static bool LoadLevel(std::string_view sceneName, bool isAsync, bool isAdditive, bool isReload, DOnComplete onComplete,
                          bool isWaitForSceneInit = false, bool isIgnoreScreenFlowInit = false);
    /// Loads the scene "Empty" in place of every open scene (no reload, no
    /// waiting for start-up jobs, first-screen jobs not held back).
    static bool ClearScene(bool isAsync, DOnComplete onComplete);
    /// Loads the last scene of the loaded list again (asynchronous, single);
    /// false with nothing loaded yet.
    static bool ReloadLevel(DOnComplete onComplete, bool isWaitForSceneInit = false, bool isIgnoreScreenFlowInit = false);
    /// Makes the shared loader when there is none.
    static void CheckCreateInstance();
    /// The shared loader, or nullptr before first use. A loan.
    static SceneLoader* _pInstance();
};
