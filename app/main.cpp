// hatdash: the game, in a window or headless.
#include "app/CommandLine.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/input/SdlInputSource.h"
#include "engine/core/FindObjects.h"
#include "engine/platform/DeviceClock.h"
#include "engine/platform/notifications/LocalNotifications.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Gizmos.h"
#include "engine/render/Window.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "devtools/logging/DebugLogSerializer.h"
#include "engine/core/GameObject.h"
#include "foundation/init/InitialisationFacade.h"
#include "game/autoplay/StageAutoplay.h"
#include "game/autoplay/TournamentAutoplay.h"
#include "game/race/GameController.h"
#include "game/screens/ScreenHelper.h"
#include "services/time/InternetTime.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t gStopSignal = 0;
void OnSignal(int) {
    gStopSignal = 1;
    kiln::Application::NotifyStopSignal();   // also ends a long frame's fixed steps
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return (x && *x) || (wayland && *wayland) || (driver && *driver);
}

// An autoplayed run repeats only when nothing outside it decides how its
// frames go. Its dates come from a calendar of its own, a fixed start moving
// with the run's simulated clock (ad pacing, sessions, notifications), and
// no time server is asked: the answer would end the boot's network-time job
// on a frame the network chose, and every race after it would start at
// another moment of the physics steps.
void KeepTheRunsOwnCalendar(const CommandLine& options) {
    using namespace std::chrono;
    const auto start = sys_days{year{2026} / January / 1}.time_since_epoch() + hours{12};
    kiln::DeviceClock::Pin(kiln::DeviceClock::UtcTime{start});
    kiln::platform::LocalNotifications::SetDeviceTime(static_cast<double>(duration_cast<seconds>(start).count()));
    if (!options.timeServer.empty())
        kiln::Debug::LogWarning("hatdash: --time-server is not asked in an autoplayed run: it keeps its own calendar so that it repeats");
}

// The scene's own time server is left alone the same way (see above).
void ForgetTimeServers() {
    for (PelkoEngine::InternetTime* clock : kiln::FindObjectsOfType<PelkoEngine::InternetTime>(true)) clock->_timeServerUrl.clear();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = CommandLine::Parse(args, error);
    if (!parsed) {
        std::fprintf(stderr, "hatdash: %s\n%s", error.c_str(), CommandLine::Usage());
        return 2;
    }
    const CommandLine& options = *parsed;
    if (options.help) {
        std::fputs(CommandLine::Usage(), stdout);
        return 0;
    }

    kiln::EngineConfig config;
    config.productName = "Hat Dash";
    config.organisationName = "Pelko";
    config.identifier = "com.hatdash.game";
    config.dataFolderName = "hatdash";
    // A content folder other than the built-in one (a test's tiny stage).
    if (const char* content = std::getenv("HATDASH_CONTENT_DIR"); content && *content) config.contentDirectory = content;

    bool headless = options.headless || !HasDisplay();
    if (headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!headless && !kiln::Window::Open(config.productName, 1280, 720)) {
        kiln::Debug::LogWarning("No window could be opened; running headless.");
        headless = true;
    }
    // A screenshot is what the window shows; headless there is nothing to read.
    if (headless && !options.screenshot.empty()) {
        std::fprintf(stderr, "hatdash: --screenshot needs a window, and this run is headless (no display, --headless, or no window could open)\n");
        kiln::Window::Close();
        return 1;
    }

    config.headless = headless;
    config.seed = options.seed;
    config.dataDirectory = options.dataDir;
    kiln::Engine::Initialise(config);
    kiln::SceneManager::Initialise();
    // Gizmos are the course builder's markings (spawn points, sticks), not the player's view.
    kiln::Gizmos::SetEnabled(false);
    // Nobody reads what a headless run would have drawn.
    if (headless) kiln::FrameRenderer::SetHeadlessRecord(false);

    // Every message of the run goes to the log file, from before the boot
    // scene loads to the end.
    kiln::GameObject* logWriter = kiln::GameObject::Create("DebugLogSerializer");
    kiln::DontDestroyOnLoad(logWriter);
    logWriter->AddComponent<DebugLogSerializer>();

    if (options.autoplay) KeepTheRunsOwnCalendar(options);
    else if (!options.timeServer.empty()) PelkoEngine::InternetTime::OverrideServerUrl(options.timeServer);

    // Tournament stages load behind the loading screen.
    ScreenHelper::InstallAsTournamentStageLoader();
    GameController::InstallAsTournamentStartHook();

    auto input = std::make_shared<kiln::SdlInputSource>();
    input->SetFocusCallback([](bool focused) { kiln::Application::NotifyFocus(focused); });
    input->SetPauseCallback([](bool paused) { kiln::Application::NotifyPause(paused); });
    if (!headless) kiln::Input::SetSource(input);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    // Show the start-up jobs as they start and finish.
    InitialisationFacade::SetLogJobs(true);
    // A stage scene runs as one stage of its tournament and reports one line.
    eTournament stageTournament = eTournament::WallDash;
    int stageIndex = 0;
    const bool stageRun = StageAutoplay::FindStage(options.scene, stageTournament, stageIndex);
    // Without a stage scene, autoplay plays whole tournaments through the screens.
    const bool tournamentRun = options.autoplay && !stageRun;
    if (tournamentRun) {
        auto scripted = std::make_shared<kiln::ScriptedInputSource>();
        kiln::Input::SetSource(scripted);
        TournamentAutoplay::Begin(options.tournaments, options.seed, scripted, options.takeSkipOffers);
    }
    if (stageRun) {
        if (!StageAutoplay::Begin(options.scene, options.autoplay, options.seed)) {
            kiln::Engine::Shutdown();
            kiln::Window::Close();
            return 1;
        }
    } else if (!kiln::SceneManager::LoadScene(options.scene)) {
        kiln::Debug::LogError("hatdash: the scene '" + options.scene + "' could not be loaded");
        kiln::Engine::Shutdown();
        kiln::Window::Close();
        return 1;
    }
    // Loaded outside a frame: its objects exist, and no start-up job has begun.
    if (options.autoplay) ForgetTimeServers();

    // Headless frames run on a simulated 60 Hz clock so a seeded run repeats
    // exactly; a window runs on the wall clock.
    constexpr double kHeadlessFrame = 1.0 / 60.0;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool screenshotWritten = false;
    for (long long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        double dt = kHeadlessFrame;
        // An autoplayed stage keeps the simulated clock in a window too, so its line repeats.
        if (!headless && !options.autoplay) {
            const auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        kiln::Engine::RunFrame(dt);
        if (!headless && kiln::Input::GetKeyDown(kiln::KeyCode::F11)) kiln::Window::SetFullscreen(!kiln::Window::isFullscreen());
        if (kiln::Input::quitRequested()) kiln::Application::Quit();
        if (gStopSignal) kiln::Application::Quit();
        const bool lastFrame = kiln::Application::quitRequested() || (options.frames >= 0 && frame + 1 >= options.frames);
        // Read back before Present: the back buffer is undefined after a swap.
        if (lastFrame && !options.screenshot.empty()) screenshotWritten = kiln::FrameRenderer::SaveScreenshot(options.screenshot);
        // After the whole frame, so the GUI phase draws over the scene.
        if (!headless) kiln::Window::Present();
        if (kiln::Application::quitRequested()) break;
    }

    // Read before Shutdown destroys the driver.
    std::optional<StageAutoplay::Result> stageResult;
    bool stageDone = false;
    if (const StageAutoplay* driver = StageAutoplay::_pInstance()) {
        stageDone = driver->_pIsDone();
        stageResult = driver->_pResult();
    }
    int tournamentsPlayed = 0;
    bool tournamentsFailed = false;
    if (const TournamentAutoplay* driver = TournamentAutoplay::_pInstance()) {
        tournamentsPlayed = driver->_pTournamentsPlayed();
        tournamentsFailed = driver->_pFailed() || !driver->_pIsDone();
    }
    kiln::Engine::Shutdown();
    kiln::Window::Close();
    if (stageRun) {
        if (!stageResult) {
            std::fprintf(stderr, stageDone ? "hatdash: the stage '%s' could not run (see the log)\n"
                                           : "hatdash: the stage '%s' was left before its end (quit, or --frames ran out)\n",
                         options.scene.c_str());
            return 1;
        }
        std::printf("%s\n", stageResult->ToLine().c_str());
        std::fflush(stdout);
    }
    if (tournamentRun && tournamentsFailed) {
        std::fprintf(stderr, "hatdash: %d of %d tournaments were played before the run stopped (see the log)\n",
                     tournamentsPlayed, options.tournaments);
        return 1;
    }
    if (!options.screenshot.empty()) {
        if (!screenshotWritten) {
            std::fprintf(stderr, "hatdash: no screenshot was written to '%s'\n", options.screenshot.c_str());
            return 1;
        }
        std::printf("hatdash: screenshot written to '%s'\n", options.screenshot.c_str());
    }
    return 0;
}
