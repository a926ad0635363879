/*
 * Tracks a cycle of jobs through `_count`: BeginJob opens it at 0, and the EndJob that returns it
 * to 0 runs the callbacks.
 */
#include "foundation/events/JobCounter.h"

#include <utility>

namespace PelkoEngine {

JobCounter::JobCounter(DCallback onEnd) : _onEnd(std::move(onEnd)) {}

JobCounter::JobCounter(DCallback onBegin, DCallback onEnd) : _onBegin(std::move(onBegin)), _onEnd(std::move(onEnd)) {}

void JobCounter::BeginJob(DCallback onEnd) {
    if (_count == 0 && !_isBeginning) {
        _onNextEnd.clear();
        if (_onBegin) {
            _isBeginning = true;
            try {
                _onBegin();
            } catch (...) {
                _isBeginning = false;
                throw;
            }
            _isBeginning = false;
        }
    }
    // Comes after `_onBegin`, so if that throws, neither this callback nor the count is kept and
    // the next BeginJob opens the cycle afresh.
    if (onEnd) _onNextEnd.push_back(std::move(onEnd));
    ++_count;
}

void JobCounter::EndJob() {
    if (_count <= 0) return;
    --_count;
    if (_count > 0) return;
    std::vector<DCallback> finished = std::move(_onNextEnd);
    _onNextEnd.clear();
    for (DCallback& callback : finished) callback();
    if (_onEnd) _onEnd();
}

}  // namespace PelkoEngine
