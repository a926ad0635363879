#pragma once

#include <vector>

/// Scores the device from three measures (processor count, system memory,
/// graphics memory) against a benchmark table, so weak phones can be told
/// apart from strong ones. A plain object; main thread only.
///
/// Scoring one measure X against its column (values V0 < V1 < ... < VL with
/// scores S0, S1, ... SL), in single precision:
///   1. X <= V0: X / V0 x S0 (a device at the first row earns S0);
///   2. V(i-1) < X <= V(i): the straight line between the two rows;
///   3. X > VL: X / VL x SL, without upper bound.
/// The overall score is the mean of the three measure scores.
///
/// Measures come from kiln::SystemInfo::Current(). A measure the host does not
/// report (negative, kiln::SystemInfo::kUnknownNumber) counts as 0, the
/// weakest reading, so an unknown graphics memory never gives a negative score.
class DeviceAnalyser final {
public:
    /// One row: the score a device exactly at these measures earns. Sizes in
    /// megabytes.
    struct Benchmark {
        Benchmark(int benchmarkScore, int numProcessors, int systemMemory, int graphicsMemory)
            : _benchmarkScore(benchmarkScore),
              _numProcessors(numProcessors),
              _systemMemory(systemMemory),
              _graphicsMemory(graphicsMemory) {}

        int _benchmarkScore;
        int _numProcessors;
        int _systemMemory;
        int _graphicsMemory;
    };

    /// The table that is read: (250, 2, 500, 128), (500, 4, 2000, 512),
    /// (1000, 8, 3000, 1024).
    static const std::vector<Benchmark>& ANDROID_BENCHMARKS();
    /// The other mobile platform's table; kept for reference, never read.
    static const std::vector<Benchmark>& IOS_BENCHMARKS();

    /// Scores 0, scored against ANDROID_BENCHMARKS.
    DeviceAnalyser();
    /// Scores 0, scored against `benchmarks` (tests, tools). Each column must
    /// rise strictly from row to row and start above 0 (asserted: a table is
    /// code, not outside data). An empty table is allowed: scoring then
    /// changes nothing.
    explicit DeviceAnalyser(std::vector<Benchmark> benchmarks);

    /// Measures the device now and sets the four scores; with an empty table
    /// nothing changes. May be called again: each call starts afresh.
    void CalculateScores();

    float _pOverallScore() const { return _overallScore; }
    float _pProcessorScore() const { return _processorScore; }
    float _pRAMScore() const { return _ramScore; }
    float _pGraphicsRAMScore() const { return _graphicsRamScore; }

private:
    using Column = int Benchmark::*;
    float ScoreMeasure(int measure, Column column) const;

    std::vector<Benchmark> _benchmarks;
    float _overallScore = 0.0f;
    float _processorScore = 0.0f;
    float _ramScore = 0.0f;
    float _graphicsRamScore = 0.0f;
};
