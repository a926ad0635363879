#pragma once

#include "engine/core/Behaviour.h"

#include <functional>
#include <string>

/// "Load that scene, then show that screen" as one request: the loading
/// screen "ScreenLoadingGeneric" goes up, the scene is loaded through
/// DefaultSceneLoader (asynchronous, single, reloaded when open, waiting for
/// the new scene's start-up jobs, first-screen jobs not held back), and then
/// the named screen is shown. The one instance lives on its own object
/// "ScreenHelper", kept across scene loads and made on first use, so the
/// target screen and callback outlive the scene change.
///
/// A request is checked in this order (each refusal logs one error, shows
/// nothing, loads nothing, and no callback runs; the current screen stays):
///  1. an instance exists;
///  2. a screen facade is registered;
///  3. the target screen is named and known to the facade;
///  4. the scene is named and can be loaded (in the build).
/// A newer request replaces the stored screen and callback, so the load that
/// completes first shows the newest target. Main thread only.
class ScreenHelper final : public kiln::Behaviour {
    KILN_COMPONENT(ScreenHelper, kiln::Behaviour);

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "ScreenManager - ";
    static constexpr const char* NAME_GAME_OBJECT = "ScreenHelper";
    static constexpr const char* NAME_SCREEN_LOADING = "ScreenLoadingGeneric";

    using DCallback = std::function<void()>;

    /// The instance; made (on a new kept object) when there is none. A loan.
    static ScreenHelper* _pInstance();

    /// onScreenShown (may be empty) runs when the target screen has shown.
    static void ShowLoadingScreenLoadSceneAndShowScreen(const std::string& sceneToLoad, const std::string& screenOnComplete,
                                                        DCallback onScreenShown);
    /// The same without a screen to show afterwards.
    static void ShowLoadingScreenAndLoadScene(const std::string& sceneToLoad);

    /// The scene loader's completion: shows the stored screen (when a screen
    /// facade is registered) and hands it the stored callback.
    void OnSceneLoadComplete();

    /// Fills the tournament's stage-loader seam with this helper (no callback
    /// after the show). Call once per run at start-up.
    static void InstallAsTournamentStageLoader();

    const std::string& _pScreenOnSceneLoadComplete() const { return _screenOnSceneLoadComplete; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static bool IsLoadableScene(const std::string& sceneName);
    static void StartLoad(const std::string& sceneToLoad, std::function<void()> onComplete);

    std::string _screenOnSceneLoadComplete;
    DCallback _OnScreenShown;
};
