#pragma once

#include "engine/core/Event.h"

#include "foundation/queues/IWebRequest.h"

#include <cstdint>
#include <string>
#include <utility>

namespace PelkoEngine::test {

/// A scripted web request for tests of the queues that drive IWebRequest:
/// it counts its sends and raises its result when the test calls Finish, or
/// at once inside Send when made with `isFinishingInSend`.
class FakeWebRequest final : public IWebRequest {
public:
    explicit FakeWebRequest(std::string name, bool isFinishingInSend = false)
        : _name(std::move(name)), _isFinishingInSend(isFinishingInSend) {}

    void Send() override {
        ++sendCount;
        if (_isFinishingInSend) Finish();
    }
    std::uint64_t Add_pOnResult(DOnResult onResult) override { return _onResult.Add(std::move(onResult)); }
    void Remove_pOnResult(std::uint64_t listenerId) override { _onResult.Remove(listenerId); }
    std::string ToString() const override { return _name; }

    /// Raises the result event, as a finished transfer does.
    void Finish() { _onResult.Invoke(); }
    std::size_t ListenerCount() const { return _onResult.Count(); }

    int sendCount = 0;

private:
    std::string _name;
    bool _isFinishingInSend;
    kiln::Event<> _onResult;
};

}  // namespace PelkoEngine::test
