#pragma once

#include <chrono>
#include <cstdint>

namespace kiln::detail {

/// Wall time spent inside Recast and Detour (steady clock, seconds), for
/// benchmarks and profilers. Only the library calls are timed: the engine's
/// side of a query (its conversions, corridor and corner handling) stays
/// outside. Cheap accessors (a polygon's area, flags or validity) are not
/// timed: a clock pair would cost more than the call.
struct NavLibraryStats {
    std::int64_t builds = 0;
    double buildSeconds = 0.0;     // a nav mesh build: rasterising, layering, the tile cache and mesh tiles
    std::int64_t rebuilds = 0;     // carved or restored tiles
    double rebuildSeconds = 0.0;   // rebuilding tiles after carving changes
    std::int64_t queries = 0;
    double querySeconds = 0.0;     // nearest polygon, path, straight path and surface moves

    double librarySeconds() const { return buildSeconds + rebuildSeconds + querySeconds; }
};

/// Adds the wall time of its scope to `seconds`: one clock pair.
class NavLibraryTimer {
public:
    explicit NavLibraryTimer(double& seconds) : _seconds(seconds), _start(Clock::now()) {}
    ~NavLibraryTimer() { _seconds += std::chrono::duration<double>(Clock::now() - _start).count(); }
    NavLibraryTimer(const NavLibraryTimer&) = delete;
    NavLibraryTimer& operator=(const NavLibraryTimer&) = delete;

private:
    using Clock = std::chrono::steady_clock;
    double& _seconds;
    Clock::time_point _start;
};

/// `call()`'s result, its wall time added to `seconds`.
template <class F>
auto Timed(double& seconds, F&& call) {
    const NavLibraryTimer timer(seconds);
    return call();
}

}  // namespace kiln::detail
