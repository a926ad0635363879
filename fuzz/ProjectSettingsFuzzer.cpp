// ProjectSettings.json, read from a file as the engine does, then queried.
#include "fuzz/FuzzSupport.h"

#include "engine/runtime/Time.h"
#include "engine/scene/ProjectSettings.h"

#include <fstream>

// Writes the input to one file that each run overwrites, loads it as the project settings and runs
// the queries on whatever was accepted. Settings and clock step are process-wide, so both are put
// back before returning.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartEngine();
    static const std::string path = kiln::Application::persistentDataPath() + "/ProjectSettings.json";
    {
        // The inner scope closes the stream, which flushes the bytes to disk before LoadFromFile
        // opens the path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    using kiln::ProjectSettings;
    ProjectSettings::LoadFromFile(path);
    (void)ProjectSettings::LayersCollide(0, 31);
    (void)ProjectSettings::LayerIndex("UI");
    (void)ProjectSettings::BuildIndexOf("Boot");
    for (int i = 0; i < ProjectSettings::SceneCount(); ++i) (void)ProjectSettings::ScenePathByBuildIndex(i);
    (void)ProjectSettings::qualityLevels().at(static_cast<std::size_t>(ProjectSettings::defaultQualityLevel()));
    // Whatever the file said, the step the clock took is a usable one.
    const float step = kiln::Time::fixedDeltaTime();
    // Written as a negated range test so that NaN, which fails both comparisons, aborts too.
    if (!(step >= static_cast<float>(ProjectSettings::kMinFixedDeltaTime) && step <= static_cast<float>(ProjectSettings::kMaxFixedDeltaTime)))
        std::abort();
    ProjectSettings::Reset();
    kiln::Time::SetFixedDeltaTime(0.02f);
    return 0;
}
