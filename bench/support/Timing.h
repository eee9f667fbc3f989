/*
 * Sets how a timed benchmark is registered and adds the 99th percentile to the statistics Google
 * Benchmark computes over the repetitions.
 */
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// Timed benchmarks: each repetition is one run of the action; the report gives the median and the
// 99th percentile in milliseconds.
namespace bench_timing {

// Takes the sample at the rank rounded down, without interpolating: 20 values give 0.99 × 19 =
// 18.81, so index 18, the second largest. `values` must not be empty.
inline double percentile(const std::vector<double>& values, double p)
{
    auto sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted[static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1))];
}

inline double p99(const std::vector<double>& values) { return percentile(values, 0.99); }

}

// One iteration per repetition makes each sample a single run instead of an average, which the
// percentile needs.
#define OSKA_TIMED(function, repetitions)                                                                              \
    BENCHMARK(function)                                                                                                \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Iterations(1)                                                                                                \
        ->Repetitions(repetitions)                                                                                     \
        ->ComputeStatistics("p99", bench_timing::p99)                                                                  \
        ->ReportAggregatesOnly(true)
