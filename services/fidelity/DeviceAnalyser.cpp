/*
 * Turns three hardware measures into scores by reading each one off a benchmark table, then
 * averages them. CalculateScores takes one snapshot of the device and passes each measure to
 * ScoreMeasure with a member pointer that picks the table column. The constructor asserts that
 * each column rises from above zero, which the divisions in ScoreMeasure depend on.
 */
#include "services/fidelity/DeviceAnalyser.h"

#include "engine/platform/SystemInfo.h"
#include "engine/runtime/Debug.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

// Starting from 0 makes one comparison cover both rules: the first value must be positive and each
// later one larger than the one before. 2, 4, 8 passes, 2, 2, 8 fails, and an empty table passes.
bool ColumnRisesFromAboveZero(const std::vector<DeviceAnalyser::Benchmark>& table, int DeviceAnalyser::Benchmark::*column) {
    int previous = 0;
    for (const DeviceAnalyser::Benchmark& row : table) {
        if (row.*column <= previous) return false;
        previous = row.*column;
    }
    return true;
}

}  // namespace

const std::vector<DeviceAnalyser::Benchmark>& DeviceAnalyser::ANDROID_BENCHMARKS() {
    static const std::vector<Benchmark> table{
        Benchmark(250, 2, 500, 128),
        Benchmark(500, 4, 2000, 512),
        Benchmark(1000, 8, 3000, 1024),
    };
    return table;
}

const std::vector<DeviceAnalyser::Benchmark>& DeviceAnalyser::IOS_BENCHMARKS() {
    static const std::vector<Benchmark> table{
        Benchmark(250, 1, 500, 128),
        Benchmark(1000, 2, 1000, 250),
    };
    return table;
}

DeviceAnalyser::DeviceAnalyser() : DeviceAnalyser(ANDROID_BENCHMARKS()) {}

DeviceAnalyser::DeviceAnalyser(std::vector<Benchmark> benchmarks) : _benchmarks(std::move(benchmarks)) {
    // Interpolation divides by each step and by the first row's value.
    KILN_ASSERT(ColumnRisesFromAboveZero(_benchmarks, &Benchmark::_numProcessors) &&
                    ColumnRisesFromAboveZero(_benchmarks, &Benchmark::_systemMemory) &&
                    ColumnRisesFromAboveZero(_benchmarks, &Benchmark::_graphicsMemory),
                "benchmark columns must start above 0 and rise strictly from row to row");
}

void DeviceAnalyser::CalculateScores() {
    // ScoreMeasure reads the first and last rows, so an empty table must stop here.
    if (_benchmarks.empty()) return;
    const kiln::DeviceInfo device = kiln::SystemInfo::Current();
    _processorScore = ScoreMeasure(device.processorCount, &Benchmark::_numProcessors);
    _ramScore = ScoreMeasure(device.systemMemorySize, &Benchmark::_systemMemory);
    _graphicsRamScore = ScoreMeasure(device.graphicsMemorySize, &Benchmark::_graphicsMemory);
    // For example, 4 processors (500), 3000 MB of memory (1000) and 512 MB of graphics memory
    // (500) average about 666.7.
    _overallScore = (_processorScore + _ramScore + _graphicsRamScore) / 3.0f;
}

float DeviceAnalyser::ScoreMeasure(int measure, Column column) const {
    const float x = static_cast<float>(std::max(measure, 0));
    const Benchmark& first = _benchmarks.front();
    // Below the first row the score falls in proportion towards 0: 1 processor against a first row
    // of 2 earns half of 250, which is 125.
    if (x <= static_cast<float>(first.*column))
        return x / static_cast<float>(first.*column) * static_cast<float>(first._benchmarkScore);
    for (std::size_t i = 1; i < _benchmarks.size(); ++i) {
        const Benchmark& low = _benchmarks[i - 1];
        const Benchmark& high = _benchmarks[i];
        // Earlier passes have ruled out the lower rows, so the first row not exceeded closes the
        // interval. With the Android table, 2500 MB lies halfway between 2000 and 3000 and scores
        // 500 + 0.5 x 500 = 750.
        if (x > static_cast<float>(high.*column)) continue;
        const float lowValue = static_cast<float>(low.*column);
        const float lowScore = static_cast<float>(low._benchmarkScore);
        return lowScore + (x - lowValue) / (static_cast<float>(high.*column) - lowValue) *
                              (static_cast<float>(high._benchmarkScore) - lowScore);
    }
    // Past the last row the score keeps growing in proportion: 16 processors against 8 give 2000.
    const Benchmark& last = _benchmarks.back();
    return x / static_cast<float>(last.*column) * static_cast<float>(last._benchmarkScore);
}
