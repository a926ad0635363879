#pragma once

#include "engine/core/GameObject.h"
#include "engine/runtime/Debug.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class ScriptedInputSource;
}

namespace kiln::test {

/// An engine for one test: a driven clock, an in-memory preference store, a
/// seeded random source and scripted input. Each World starts from nothing
/// (objects, routines and registered static state are reset) and tears
/// everything down when it goes. Only one World exists at a time.
/// Application::persistentDataPath is an empty folder of this world's own,
/// removed with everything in it when the world goes, so tests running in
/// parallel never share saved files (a test may still point it elsewhere).
class World {
public:
    explicit World(std::uint32_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// A new active root object in the active scene.
    GameObject& CreateObject(std::string_view name = "GameObject");

    /// Runs `frames` whole frames of `frameSeconds` each (default: one fixed step).
    void Step(int frames = 1, float frameSeconds = 0.02f);
    void StepFrame(float frameSeconds);
    /// Runs frames until `done` returns true or `maxFrames` have run; true when done.
    template <class F> bool StepUntil(F&& done, int maxFrames = 1000, float frameSeconds = 0.02f) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            StepFrame(frameSeconds);
        }
        return done();
    }
    void SetTimeScale(float scale);

    ScriptedInputSource& input() { return *_input; }

private:
    std::shared_ptr<ScriptedInputSource> _input;
    std::string _dataDirectory;
};

/// Collects log messages while it lives. Errors, assertions and exceptions
/// that no Count/Expect call matched fail the test when the capture ends.
class LogCapture {
public:
    struct Entry {
        LogType type;
        std::string message;
        bool matched = false;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Messages of this type containing `text`; they count as expected.
    int Count(LogType type, std::string_view text = {});
    /// Any message containing `text`, of any type; they count as expected.
    int CountAny(std::string_view text);
    /// Marks every error as expected (for tests about bad input in bulk).
    void ExpectErrors();
    const std::vector<Entry>& entries() const { return _entries; }
    std::string Dump() const;

private:
    std::vector<Entry> _entries;
    std::uint64_t _listener = 0;
    bool _allowErrors = false;
};

}  // namespace kiln::test
