#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

/// The frame loop. One frame, in this order (the modules' phase hooks are
/// the engine's one list in engine/FrameOrder.cpp, installed by Initialise):
///  1. the clock advances and input is polled;
///  2. pending Start calls; then, while the accumulator of scaled time holds
///     a fixed step (at most the steps one capped frame needs, and none after
///     a stop signal: see detail::Clock::NextFixedStep), each step:
///     FixedUpdate of all; Phase::FixedStep: animators in physics mode
///     ("kiln.anim.physics"), then the physics step with its trigger and
///     collision callbacks ("kiln.physics"); routines waiting for a physics
///     step; pending Start calls;
///  3. Phase::BeforeUpdate: animation of the frame ("kiln.anim.frame"),
///     navigation ("kiln.nav"), web requests ("kiln.net"), the platform
///     stand-ins' answers ("kiln.platform.android", ".ads", ".attribution",
///     ".notifications", ".social", ".webpage");
///  4. pending Start calls, Update of all;
///  5. routines resumed (next frame, timed waits, predicates), Invoke calls;
///  6. LateUpdate;
///  7. Phase::Render: canvas layout ("kiln.ui.canvases"), then the cameras
///     ("kiln.render"); Phase::GUI: OnGUI ("kiln.gui"); Phase::Audio: the
///     mix ("kiln.audio");
///  8. routines waiting for the end of the frame; deferred destroys;
///  9. Phase::SceneLoads: the notification file ("kiln.platform.
///     notifications.write"), then the scene loads that were asked for
///     ("kiln.scene").
/// Order inside a phase is creation order for behaviours and the list's
/// order for the engine's hooks; hooks added later run after them.
class Engine {
public:
    enum class Phase { FixedStep, BeforeUpdate, Render, GUI, SceneLoads, Audio };

    /// Creates the engine context (or adopts the one made by use before) and
    /// installs the engine's phase hooks.
    static void Initialise(const EngineConfig& config);
    /// Quit notifications, preferences saved, every object destroyed, and
    /// the engine context with all state of the run.
    static void Shutdown();
    static bool isInitialised();

    /// Runs one whole frame of `realDeltaSeconds` of wall (or driven) time.
    static void RunFrame(double realDeltaSeconds);

    /// Per-frame work of the program or a test, after the engine's own hooks
    /// of the phase; hooks run in the order added within a phase and belong
    /// to the engine context (gone with Shutdown).
    static void AddPhaseHook(Phase phase, std::string name, std::function<void()> hook);
    static void RemovePhaseHook(const std::string& name);
    /// The names of the phase's hooks in the order they run.
    static std::vector<std::string> PhaseHookNames(Phase phase);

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
