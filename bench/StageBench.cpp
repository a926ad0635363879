// A whole 16-racer stage, headless: Ballmageddon's first stage autoplayed
// from the grid (the scene load and its nav mesh build included) through the
// race to the settlement at scene close, on the program's simulated 60 Hz
// clock. Counters, shares in per cent of the wall time:
//  - sim_per_wall: simulated seconds per wall second;
//  - bullet_share_pct: Bullet's own step plus the time inside its ray, sweep
//    and contact tests;
//  - outside_bullet_pct: the rest (the engine, the game, Recast and Detour);
//  - nav_library_pct: inside Recast and Detour (the nav mesh build, tile
//    rebuilds after carving, and the queries' library calls; the engine's
//    side of a query excluded);
//  - outside_bullet_detour_pct: outside both libraries, the engine's and the
//    game's own time (wall - Bullet - nav library);
//  - engine_physics_pct: the engine's own bookkeeping around the step (sync,
//    write-back, contact tracking and dispatch, not the game's contact calls);
//  - physics_steps, simulated_s, wall_ms, and the process's peak resident
//    memory (peak_rss_mb).
// Set up as the program's headless run is (no draw record, no gizmos). The
// engine's share outside physics is not split further here: profile the
// program's run (perf record on hatdash --autoplay --scene ...) for it.
#include "engine/nav/detail/NavWorld.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/render/FrameRenderer.h"
#include "engine/runtime/Debug.h"
#include "engine/render/Gizmos.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneManager.h"

#include "game/autoplay/StageAutoplay.h"
#include "game/race/GameController.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kStage = "Ballmageddon_Stage1";
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr long long kMaxFrames = 60LL * 60 * 10;   // ten simulated minutes: never reached by a sound stage

double PeakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;   // kilobytes on Linux
}

void BM_AutoplayedStage(benchmark::State& state) {
    kiln::Debug::SetEchoLevel(kiln::LogType::Error);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "hatdash-stage-bench";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(data);
        kiln::EngineConfig config;
        config.headless = true;
        config.seed = static_cast<std::uint32_t>(state.range(0));
        config.inMemoryPreferences = true;
        config.dataDirectory = data.string();
        kiln::Engine::Initialise(config);
        kiln::Gizmos::SetEnabled(false);
        kiln::FrameRenderer::SetHeadlessRecord(false);
        kiln::SceneManager::Initialise();
        GameController::InstallAsTournamentStartHook();
        kiln::detail::PhysicsWorld::Get().ResetStats();
        kiln::detail::NavWorld::Get().ResetStats();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        StageAutoplay* driver = StageAutoplay::Begin(kStage, true, config.seed);
        long long frames = 0;
        while (driver && frames < kMaxFrames) {
            kiln::Engine::RunFrame(kFrameSeconds);
            ++frames;
            if (!StageAutoplay::_pInstance() || StageAutoplay::_pInstance()->_pIsDone()) break;
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        const kiln::detail::PhysicsStats stats = kiln::detail::PhysicsWorld::Get().stats();
        const double nav = kiln::detail::NavWorld::Get().stats().librarySeconds();
        const StageAutoplay* done = StageAutoplay::_pInstance();
        const bool ran = done && done->_pIsDone() && done->_pResult();
        if (!ran) state.SkipWithError("the stage did not run to its settlement");
        const double simulated = static_cast<double>(kiln::Time::time());
        const double bullet = stats.simulationSeconds + stats.querySeconds;
        state.counters["simulated_s"] = simulated;
        state.counters["wall_ms"] = wall * 1e3;
        state.counters["sim_per_wall"] = simulated / wall;
        state.counters["bullet_share_pct"] = 100.0 * bullet / wall;
        state.counters["outside_bullet_pct"] = 100.0 * (wall - bullet) / wall;
        state.counters["nav_library_pct"] = 100.0 * nav / wall;
        state.counters["outside_bullet_detour_pct"] = 100.0 * (wall - bullet - nav) / wall;
        state.counters["engine_physics_pct"] =
            100.0 * (stats.stepSeconds - stats.simulationSeconds - stats.callbackSeconds) / wall;
        state.counters["physics_steps"] = static_cast<double>(stats.steps);
        state.counters["peak_rss_mb"] = PeakRssMegabytes();
        if (ran) state.SetLabel(done->_pResult()->ToLine());
        kiln::Engine::Shutdown();
        kiln::FrameRenderer::SetHeadlessRecord(true);   // the other benchmarks' default
        kiln::Gizmos::SetEnabled(true);
        std::filesystem::remove_all(data);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AutoplayedStage)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
