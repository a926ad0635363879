// Shared start-up of the fuzz targets: one headless engine for the whole
// process, quiet logs, and a crash on any message a caller's own bug would
// raise (an assertion or an escaped exception), so outside input that trips
// one counts as a finding, not as noise.
#pragma once

#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace fuzz {

inline void StartEngine() {
    static bool started = false;
    if (started) return;
    started = true;
    kiln::Debug::SetEchoToStderr(false);
    static kiln::Subscription abortOnBug = kiln::Application::logMessageReceived().Subscribe(
        [](const std::string& message, const std::string&, kiln::LogType type) {
            if (type != kiln::LogType::Assert && type != kiln::LogType::Exception) return;
            std::fprintf(stderr, "fuzz: %s\n", message.c_str());
            std::abort();
        });
    static std::string folder = (std::filesystem::temp_directory_path() / "hatdash-fuzz-XXXXXX").string();
    if (!::mkdtemp(folder.data())) std::abort();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    kiln::EngineConfig config;
    config.headless = true;
    config.inMemoryPreferences = true;
    config.dataDirectory = folder;
    kiln::Engine::Initialise(config);
    kiln::SceneManager::Initialise();
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
