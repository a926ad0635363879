// Reading mesh files: the racers' 42 .mesh.json files, parsed from text already in memory.
#include "engine/render/Mesh.h"
#include "engine/resources/FileText.h"
#include "engine/runtime/Application.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Times the parsing of mesh JSON with disk access kept out of the measurement. The files are read
// into memory first; each iteration then parses the whole set, and each mesh is freed before the
// next is parsed, so freeing is timed too.
void BM_ReadRacerMeshFiles(benchmark::State& state) {
    const std::filesystem::path folder = kiln::Application::dataPath() + "/Resources/Characters/Meshes";
    std::vector<std::string> texts;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and the check for no texts below reports it.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string path = entry.path().string();
        if (!path.ends_with(".mesh.json")) continue;
        std::string text;
        if (kiln::ReadWholeFile(path, text)) texts.push_back(std::move(text));
    }
    // Directory order is unspecified; sorting by content gives the same parsing order on each run.
    std::sort(texts.begin(), texts.end());
    if (texts.empty()) {
        state.SkipWithError("content/Resources/Characters/Meshes holds no mesh files");
        return;
    }
    std::int64_t bytes = 0;
    for (const std::string& text : texts) bytes += static_cast<std::int64_t>(text.size());
    for (auto _ : state) {
        for (const std::string& text : texts) {
            std::unique_ptr<kiln::Mesh> mesh = kiln::Mesh::FromJsonText(text, "bench mesh");
            benchmark::DoNotOptimize(mesh);
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["files"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_ReadRacerMeshFiles)->Unit(benchmark::kMillisecond);

}  // namespace
