#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kiln {

/// Start-up settings of the engine.
struct EngineConfig {
    bool headless = true;
    std::uint32_t seed = 0;
    std::string dataDirectory;        // empty: the XDG default
    std::string contentDirectory;     // empty: the built-in content folder
    bool inMemoryPreferences = false; // tests: nothing touches the disk
    // Who the program is: the engine names no product of its own.
    std::string productName = "kiln";     // Application::productName; the program's window title
    std::string organisationName;         // Application::organisationName
    std::string identifier;               // Application::identifier, e.g. "com.studio.game"
    std::string dataFolderName = "kiln";  // the saved-data folder under $XDG_DATA_HOME (see persistentDataPath)
};

/// The frame loop. One frame, in this order:
///  1. the clock advances and input is polled;
///  2. pending Start calls; then, while the accumulator of scaled time holds
///     a fixed step: FixedUpdate of all, the physics step with its trigger and
///     collision callbacks, routines waiting for a physics step (at most the
///     steps one capped frame needs, and none after a stop signal: see
///     detail::Clock::NextFixedStep);
///  3. pending Start calls, Update of all;
///  4. routines resumed (next frame, timed waits, predicates), Invoke calls;
///  5. LateUpdate; 6. rendering and OnGUI; 7. routines waiting for the end of
///     the frame; 8. deferred destroys; 9. scene loads that were asked for.
/// Order inside a phase is creation order.
class Engine {
public:
    enum class Phase { FixedStep, BeforeUpdate, Render, GUI, EndOfFrame, SceneLoads, Audio };

    static void Initialise(const EngineConfig& config);
    /// Quit notifications, preferences saved, every object destroyed.
    static void Shutdown();
    static bool isInitialised();

    /// Runs one whole frame of `realDeltaSeconds` of wall (or driven) time.
    static void RunFrame(double realDeltaSeconds);

    /// Modules above the core put their per-frame work here (physics in
    /// FixedStep, the renderer in Render, the scene manager in SceneLoads).
    /// Hooks run in the order added within a phase.
    static void AddPhaseHook(Phase phase, std::string name, std::function<void()> hook);
    static void RemovePhaseHook(const std::string& name);

    /// Registers a function that clears static state between test worlds
    /// (facade slots, singletons); run by ResetStatics, in registration order.
    static void RegisterStaticReset(std::function<void()> reset);
    static void ResetStatics();

    /// Registers a function run at the very end of every Shutdown, after the
    /// quit notifications, the destruction of every object and the final save
    /// of the preferences: the last point where a log writer sees every
    /// message of the run. Registered once, at start-up; run in registration order.
    static void RegisterAfterShutdown(std::function<void()> hook);

    /// Raises quit notifications (OnApplicationQuit, Application::quitting)
    /// and saves preferences; done by Shutdown, at most once per run.
    static void NotifyQuit();
};

}  // namespace kiln
