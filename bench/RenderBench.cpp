// The picture's cost: a 16-racer race (Ballmageddon's first stage,
// autoplayed) drawn at 1280 x 720 through the machine's OpenGL (llvmpipe on
// a machine without a GPU; SDL's offscreen driver when there is no display).
// Each iteration renders one whole frame and waits for the GL to finish it,
// a few seconds into the race when every racer is on screen, at 1280 x 720
// and, to tell fill cost from the rest, at 320 x 180. Counters: draw
// calls and triangles per frame, as drawn (coarser levels of far meshes
// counted as such; the shadow pass draws its casters again on top of these).
#include "engine/render/FrameRenderer.h"
#include "engine/render/Window.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"

#include "game/autoplay/StageAutoplay.h"
#include "game/race/GameController.h"

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* kStage = "Ballmageddon_Stage1";
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kWarmUpFrames = 60 * 9;   // the intro pan and countdown, then a few seconds of racing

void BM_RaceFrame(benchmark::State& state) {
    kiln::Debug::SetEchoLevel(kiln::LogType::Error);
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!kiln::Window::Open("render bench", state.range(0), state.range(1))) {
        state.SkipWithError("no window can be opened here");
        return;
    }
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "hatdash-render-bench";
    std::filesystem::remove_all(data);
    kiln::EngineConfig config;
    config.seed = 1;
    config.inMemoryPreferences = true;
    config.dataDirectory = data.string();
    kiln::Engine::Initialise(config);
    kiln::SceneManager::Initialise();
    GameController::InstallAsTournamentStartHook();
    if (!StageAutoplay::Begin(kStage, true, config.seed)) {
        state.SkipWithError("the stage cannot run");
    } else {
        for (int i = 0; i < kWarmUpFrames; ++i) kiln::Engine::RunFrame(kFrameSeconds);
        double drawCalls = 0, triangles = 0;
        for (auto _ : state) {
            kiln::Engine::RunFrame(kFrameSeconds);
            glFinish();
            state.PauseTiming();
            const auto& calls = kiln::FrameRenderer::LastFrameDrawCalls();
            drawCalls = static_cast<double>(calls.size());
            triangles = 0;
            for (const kiln::DrawCall& call : calls) triangles += static_cast<double>(call.triangles);
            kiln::Window::Present();
            state.ResumeTiming();
        }
        state.counters["draw_calls"] = drawCalls;
        state.counters["triangles"] = triangles;
    }
    kiln::Engine::Shutdown();
    kiln::Window::Close();
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_RaceFrame)->Args({1280, 720})->Args({320, 180})->Iterations(120)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
