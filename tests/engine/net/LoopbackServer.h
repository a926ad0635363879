#pragma once

#include "engine/net/WebRequest.h"
#include "engine/net/detail/WebRequestPump.h"
#include "engine/test/World.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace kiln::test {

// An HTTP server on 127.0.0.1 and a free port, run on its own thread for one
// test. Add routes to `server`, then Start(); the destructor stops it.
class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void Start() {
        // One request per connection: a connection kept alive by the client
        // would hold Stop() up for the server's keep-alive time.
        server.set_keep_alive_max_count(1);
        _port = server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { server.listen_after_bind(); });
        // stop() before the accept loop runs would be lost; wait for it (capped).
        for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        ReleaseStalled();
        if (!_thread.joinable()) return;
        server.stop();
        _thread.join();
    }

    int port() const { return _port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

    // A route that answers only once ReleaseStalled runs (or after 10 s), for
    // time-outs and aborts.
    void AddStalledRoute(const std::string& path) {
        server.Get(path, [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(_stallMutex);
            _stallDone.wait_for(lock, std::chrono::seconds(10), [this] { return _released; });
            res.set_content("late", "text/plain");
        });
    }
    void ReleaseStalled() {
        {
            std::lock_guard lock(_stallMutex);
            _released = true;
        }
        _stallDone.notify_all();
    }

    // What a handler saw, for the test thread to read (handlers run on the
    // server's threads).
    void Record(const std::string& key, std::string value) {
        std::lock_guard lock(_recordMutex);
        _records[key] = std::move(value);
    }
    std::string Recorded(const std::string& key) const {
        std::lock_guard lock(_recordMutex);
        const auto it = _records.find(key);
        return it == _records.end() ? std::string("<none>") : it->second;
    }

    httplib::Server server;

private:
    mutable std::mutex _recordMutex;
    std::map<std::string, std::string> _records;
    int _port = -1;
    std::thread _thread;
    std::mutex _stallMutex;
    std::condition_variable _stallDone;
    bool _released = false;
};

// Steps the world until the request is done, waiting up to 5 ms of wall time
// per frame for the server's answer; false after `maxFrames`.
inline bool StepUntilDone(World& world, const WebRequest& request, int maxFrames = 2000) {
    return world.StepUntil(
        [&] {
            if (request.isDone()) return true;
            detail::WebRequestPump::Get().WaitForActivity(5);
            return false;
        },
        maxFrames);
}

}  // namespace kiln::test
