#pragma once
// What the benchmarks measure with: the wall time of a piece of work, and a quantile of
// the times of many iterations (the median is the headline figure of a benchmark whose
// iterations a busy host can stall now and then).
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

// Milliseconds work takes on the steady clock.
template <class Work>
double MillisecondsOf(const Work &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The sample at quantile q (0 to 1), the nearest one by rank; 0 for no samples.
inline double Quantile(std::vector<double> samples, double q)
{
    if (samples.empty())
        return 0.0;
    const auto at = static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1) + 0.5);
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end());
    return samples[at];
}

// Runs the benchmarks of the program after the application object App (the code measured
// reads settings, folders and fonts through Qt) is made.
template <class App>
int RunBenchmarks(int argc, char **argv)
{
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
