// Copying templates and loading the boot scene.
#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// Times two ways of filling a scene: copying a compiled template of 50 objects, and loading the
// boot scene by name. The template is JSON text whose objects carry BenchPart, a component with
// five reflected fields, so each copy has values and a reference to carry over. Both benchmarks
// hold a BenchEngine on the stack, which must exist before anything is created or loaded and which
// shuts the engine down when the benchmark returns.
class BenchPart : public kiln::Behaviour {
    KILN_COMPONENT(BenchPart, kiln::Behaviour);

public:
    std::string label;
    int number = 0;
    float speed = 0.0f;
    kiln::Vector3 offset{};
    kiln::Ref<BenchPart> root;
    int awakeCount = 0;

    // The names registered here are the keys under "fields" in FiftyObjectTemplate, so the two
    // must change together. awakeCount is not registered and has no key there.
    static void Reflect(kiln::TypeBuilder<BenchPart>& type) {
        type.Field("label", &BenchPart::label)
            .Field("number", &BenchPart::number)
            .Field("speed", &BenchPart::speed)
            .Field("offset", &BenchPart::offset)
            .Field("root", &BenchPart::root);
    }

protected:
    void Awake() override { ++awakeCount; }
};

// A root with 7 branches of 6 leaves: 50 objects, each with
// a pose and a component of five fields, one of them a reference to the root.
std::string FiftyObjectTemplate() {
    std::string objects;
    int id = 0;
    // Appends one object and returns its id. Ids count up from 1 in call order, which leaves 0
    // free to mean "no parent".
    auto add = [&](int parent) {
        ++id;
        if (!objects.empty()) objects += ",\n";
        objects += "{\"id\": " + std::to_string(id) + ", \"name\": \"Part" + std::to_string(id) + "\"";
        if (parent) objects += ", \"parent\": " + std::to_string(parent);
        objects += ", \"transform\": {\"position\": [" + std::to_string(id) + ", 0, 1], \"euler\": [0, 45, 0]}";
        objects += ", \"components\": [{\"type\": \"BenchPart\", \"fields\": {\"label\": \"part\", \"number\": " +
                   std::to_string(id) + ", \"speed\": 2.5, \"offset\": [1, 2, 3], \"root\": {\"ref\": 1}}}]}";
        return id;
    };
    // The root must come first: it takes id 1, which add(1) below and the "ref" of every component
    // rely on. The total is 1 + 7 * (1 + 6) = 50.
    add(0);
    for (int branch = 0; branch < 7; ++branch) {
        const int b = add(1);
        for (int leaf = 0; leaf < 6; ++leaf) add(b);
    }
    return "{\"objects\": [" + objects + "]}";
}

struct BenchEngine {
    BenchEngine() {
        kiln::EngineConfig config;
        config.headless = true;
        config.inMemoryPreferences = true;
        kiln::Engine::Initialise(config);
        kiln::SceneManager::Initialise();
    }
    ~BenchEngine() {
        kiln::Engine::Shutdown();
    }
};

void BM_InstantiateFiftyObjectTemplate(benchmark::State& state) {
    BenchEngine engine;
    kiln::Prefab* prefab = kiln::Prefab::CreateFromText(FiftyObjectTemplate(), "bench template", "Bench");
    // The rate reported at the end assumes 50 objects a copy, so a template of another size is
    // refused.
    if (!prefab || prefab->objectCount() != 50) {
        state.SkipWithError("the bench template did not compile");
        return;
    }
    // A live scene has other roots; copies must not slow down with them.
    for (int i = 0; i < 300; ++i) kiln::GameObject::Create("Filler");
    for (auto _ : state) {
        kiln::GameObject* copy = kiln::Instantiate(*prefab);
        benchmark::DoNotOptimize(copy);
        // Removing the copy is not timed, and doing it at once means each copy is made into a
        // scene of the same size.
        state.PauseTiming();
        kiln::DestroyImmediate(copy);
        state.ResumeTiming();
    }
    // Items are objects, not copies, so the rate reads as objects per second.
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_InstantiateFiftyObjectTemplate)->Unit(benchmark::kMicrosecond);

void BM_LoadBootScene(benchmark::State& state) {
    const std::string bootFile = kiln::Application::dataPath() + "/Scenes/Boot.scene.json";
    if (!std::filesystem::exists(bootFile)) {
        state.SkipWithError("content/Scenes/Boot.scene.json is absent");
        return;
    }
    BenchEngine engine;
    if (!kiln::SceneManager::LoadScene("Boot")) {   // once with messages, so faults in the file show
        state.SkipWithError("the boot scene cannot be loaded");
        return;
    }
    // Writing messages to stderr would otherwise be part of the timed loads; the echo is turned
    // back on after the loop.
    kiln::Debug::SetEchoToStderr(false);
    for (auto _ : state) benchmark::DoNotOptimize(kiln::SceneManager::LoadScene("Boot"));
    kiln::Debug::SetEchoToStderr(true);
    state.counters["roots"] = static_cast<double>(kiln::SceneManager::GetActiveScene().rootCount());
}
BENCHMARK(BM_LoadBootScene)->Unit(benchmark::kMicrosecond);

}  // namespace
