#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kiln::platform::detail {

/// The answers of a desktop SDK stand-in, called back from the frame loop
/// as a real SDK's would be: never inside the call that asked, never on
/// another thread. A posted call waits for a frame after the one it was
/// posted in (or a later frame asked for) and for a real time; the stand-in
/// runs the due ones once a frame with RunDue. Main thread only.
class LaterCalls final {
public:
    /// `label` names the call in the log when it throws.
    explicit LaterCalls(std::string label) : _label(std::move(label)) {}

    /// Calls `call` once the frame count has passed the current one by at
    /// least `frames` (at least 1) and real time since start-up has gone
    /// `seconds` further (negative counts as 0).
    void Post(std::function<void()> call, int frames = 1, float seconds = 0.0f);

    /// Runs every due call in the order posted; each is guarded (one that
    /// throws is logged and the others still run). Calls posted meanwhile
    /// wait for a later pass, behind the ones still waiting. A Clear made by
    /// one of the calls ends the pass.
    void RunDue();

    /// Forgets every waiting call.
    void Clear();
    bool empty() const { return _waiting.empty(); }

private:
    struct Entry {
        std::int64_t frame = 0;
        float time = 0.0f;
        std::function<void()> call;
    };
    std::string _label;
    std::vector<Entry> _waiting;
    std::uint64_t _generation = 0;
};

}  // namespace kiln::platform::detail
