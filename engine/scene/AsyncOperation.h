#pragma once

#include "engine/core/Event.h"

#include <memory>

namespace kiln {

/// A shared handle to an operation that finishes in a later frame (a scene
/// load or unload). Copies share one state. A default (empty) handle stands
/// for "no operation was started": it converts to false, isDone() is false and
/// progress() is 0.
///
/// For a scene load: progress() goes 0 -> 0.9 when the file has been read,
/// stays at 0.9 while allowSceneActivation is false, and reads 1 with
/// isDone() once the scene's objects exist and their Awake and OnEnable have
/// run. `completed` is raised once, right after isDone() turns true; a
/// listener added later is not called (check isDone()).
class AsyncOperation {
public:
    AsyncOperation() = default;

    /// A new running operation at progress 0 (for the modules that run them).
    static AsyncOperation Start();
    /// A new operation that is already done.
    static AsyncOperation MakeDone();

    explicit operator bool() const { return _state != nullptr; }
    float progress() const { return _state ? _state->progress : 0.0f; }
    bool isDone() const { return _state && _state->done; }

    /// True by default. While false, a scene load stops at 0.9 and waits.
    bool allowSceneActivation() const { return !_state || _state->allowActivation; }
    void SetAllowSceneActivation(bool allow) {
        if (_state) _state->allowActivation = allow;
    }

    /// Raised once with this operation when it is done. Empty handle: an
    /// event that never fires.
    Event<const AsyncOperation&>& completed() const;

    // For the module running the operation.
    void ReportProgress(float progress) const;
    /// Progress 1, isDone, then `completed`. A second call does nothing.
    void Finish() const;

    bool IsSame(const AsyncOperation& other) const { return _state == other._state; }

private:
    struct State {
        float progress = 0.0f;
        bool done = false;
        bool allowActivation = true;
        Event<const AsyncOperation&> completed;
    };
    std::shared_ptr<State> _state;
};

}  // namespace kiln
