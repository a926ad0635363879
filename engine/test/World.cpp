/*
 * Runs a headless engine for a test and watches what it logs. The World constructor clears the
 * previous context, makes a temporary data folder, starts the engine and then puts in scripted
 * input and fixed device answers; the destructor undoes this in turn. Step and StepFrame drive
 * frames by hand, so time moves only as the test asks. LogCapture listens to the application's log
 * event, and its Count calls mark the entries the test expected.
 */
#include "engine/test/World.h"

#include "engine/core/detail/ObjectStore.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/runtime/Application.h"
#include "engine/platform/DeviceClock.h"
#include "engine/platform/analytics/EngineAnalytics.h"
#include "engine/platform/notifications/LocalNotifications.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/detail/RoutineScheduler.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kiln::test {

namespace {
// Test worlds answer the same on every machine and every day.
constexpr DeviceClock::UtcTime kWorldStart{std::chrono::sys_days{std::chrono::year{2026} / 1 / 1}.time_since_epoch() +
                                           std::chrono::hours{12}};
}  // namespace

World::World(std::uint32_t seed) : _input(std::make_shared<ScriptedInputSource>()) {
    // The final 0 keeps a value the environment already has, so a driver can still be chosen from
    // outside.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // A world starts from nothing: whatever ran outside a world goes with its context.
    Engine::Shutdown();
    EngineContext::DestroyCurrent();
    std::string pattern = (std::filesystem::temp_directory_path() / "kiln-world-XXXXXX").string();
    // mkdtemp replaces the X characters in place, which is why the pattern is a mutable string. If
    // it fails, _dataDirectory stays empty and the destructor removes nothing.
    if (::mkdtemp(pattern.data())) _dataDirectory = pattern;
    EngineConfig config;
    config.headless = true;
    config.seed = seed;
    config.inMemoryPreferences = true;
    config.dataDirectory = _dataDirectory;
    Engine::Initialise(config);
    SceneManager::Initialise();
    Input::SetSource(_input);
    // Reports success without opening anything.
    Application::SetUrlOpener([](const std::string&) { return true; });
    // The stand-ins answer as a test expects, not as this machine would.
    SetSystemLanguage(SystemLanguage::English);
    DeviceClock::SetForTest(kWorldStart);
    platform::EngineAnalytics::Reset();        // no events file
    platform::LocalNotifications::Reset();     // the device clock at the test epoch
}

World::~World() {
    // The engine stops while its context still exists, and the folder goes last, once nothing of
    // this world is running.
    Engine::Shutdown();
    EngineContext::DestroyCurrent();
    Application::SetDataDirectory({});
    std::error_code ec;
    // The error_code overload reports a failed removal in ec instead of throwing, since an
    // exception leaving a destructor would end the program.
    if (!_dataDirectory.empty()) std::filesystem::remove_all(_dataDirectory, ec);
}

GameObject& World::CreateObject(std::string_view name) { return *GameObject::Create(name); }

void World::Step(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i) StepFrame(frameSeconds);
}

void World::StepFrame(float frameSeconds) { Engine::RunFrame(frameSeconds); }

void World::SetTimeScale(float scale) { Time::SetTimeScale(scale); }

LogCapture::LogCapture() {
    // The listener holds this, so the destructor removes it before _entries goes away, and copying
    // is deleted.
    _listener = Application::logMessageReceived().Add([this](const std::string& message, const std::string&, LogType type) {
        _entries.push_back({type, message, false});
    });
}

LogCapture::~LogCapture() {
    Application::logMessageReceived().Remove(_listener);
    if (_allowErrors) return;
    for (const Entry& e : _entries) {
        if (e.matched) continue;
        // ADD_FAILURE does not stop the test, so every unmatched error is reported, not just the
        // first.
        if (e.type == LogType::Error || e.type == LogType::Assert || e.type == LogType::Exception)
            ADD_FAILURE() << "unexpected " << ToString(e.type) << ": " << e.message;
    }
}

int LogCapture::Count(LogType type, std::string_view text) {
    int n = 0;
    for (Entry& e : _entries)
        if (e.type == type && e.message.find(text) != std::string::npos) {
            e.matched = true;
            ++n;
        }
    return n;
}

int LogCapture::CountAny(std::string_view text) {
    int n = 0;
    for (Entry& e : _entries)
        if (e.message.find(text) != std::string::npos) {
            e.matched = true;
            ++n;
        }
    return n;
}

// The flag is read only when the capture ends, so it also covers errors logged before this call.
void LogCapture::ExpectErrors() { _allowErrors = true; }

std::string LogCapture::Dump() const {
    std::string out;
    for (const Entry& e : _entries) out += std::string(ToString(e.type)) + ": " + e.message + "\n";
    return out;
}

}  // namespace kiln::test
