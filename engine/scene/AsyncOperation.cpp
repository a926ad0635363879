/*
 * Moves an operation from running to done through one State shared by all copies of a handle.
 */
#include "engine/scene/AsyncOperation.h"

#include <algorithm>

namespace kiln {

AsyncOperation AsyncOperation::Start() {
    AsyncOperation op;
    op._state = std::make_shared<State>();
    return op;
}

AsyncOperation AsyncOperation::MakeDone() {
    AsyncOperation op = Start();
    op._state->progress = 1.0f;
    op._state->done = true;
    return op;
}

Event<const AsyncOperation&>& AsyncOperation::completed() const {
    static Event<const AsyncOperation&> never;
    return _state ? _state->completed : never;
}

void AsyncOperation::ReportProgress(float progress) const {
    if (_state && !_state->done) _state->progress = std::clamp(progress, 0.0f, 1.0f);
}

void AsyncOperation::Finish() const {
    // Both values are set before the event is raised, so listeners see isDone() true and a nested
    // Finish returns here.
    if (!_state || _state->done) return;
    _state->progress = 1.0f;
    _state->done = true;
    const AsyncOperation self = *this;   // listeners may drop their copies
    _state->completed.Invoke(self);
}

}  // namespace kiln
