// Cost of the frame loop's Update dispatch with 10,000 behaviours.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/runtime/Engine.h"

#include <benchmark/benchmark.h>

namespace {

// The body is a single increment, so the time measured is almost all dispatch cost, not work done
// by the component.
class Ticker final : public kiln::Behaviour {
    KILN_COMPONENT(Ticker, kiln::Behaviour);

public:
    int ticks = 0;

protected:
    void Update() override { ++ticks; }
};

void BM_UpdateDispatch(benchmark::State& state) {
    kiln::EngineConfig config;
    config.inMemoryPreferences = true;
    kiln::Engine::Initialise(config);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) kiln::GameObject::Create("Ticker")->AddComponent<Ticker>();
    // Runs before timing starts, so that first-frame work stays out of the measured loop.
    kiln::Engine::RunFrame(0.0);   // Start calls
    auto& store = kiln::detail::ObjectStore::Get();
    for (auto _ : state) store.Broadcast(kiln::detail::Hook::Update);
    state.SetItemsProcessed(state.iterations() * count);
    // Inverting the rate gives seconds per update: 10 iterations over 10,000 behaviours in 1 ms is
    // 1e-8 s, which the library prints as 10n.
    state.counters["ns_per_update"] =
        benchmark::Counter(static_cast<double>(state.iterations() * count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    kiln::Engine::Shutdown();
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
