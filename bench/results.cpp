// Computing the results of both test directions, each holding the full 128 points.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/BenchStats.h"
#include "calc/CTestDataModel.h"
#include "calc/CTestResults.h"

namespace {
// Fills direction t with four stations of kMaxPoints / 4 readings each; the first and last reading
// of every station are zero flow, the rest fan points.
void FillDirection(CTestDataModel &data, int t)
{
    // Direction 0 gets positive building pressures, direction 1 the same magnitudes negated.
    const double sign = t == 0 ? 1.0 : -1.0;
    const int stations = 4;
    const int perStation = kMaxPoints / stations; // two zero-flow readings and 30 points
    int i = 0;
    for (int s = 0; s < stations; ++s) {
        for (int k = 0; k < perStation; ++k, ++i) {
            const bool zeroFlow = k == 0 || k == perStation - 1;
            // Targets rise 2 Pa a point from 10: k = 1 gives 12 Pa, k = 30 gives 70 Pa.
            const double target = 10.0 + 2.0 * k;
            data.m_nRingCode[t][i] = zeroFlow ? kZeroFlowRing : 1;
            data.m_dPointTarget[t][i] = zeroFlow ? 0.0 : target;
            // Adds 0.00 to 0.04 Pa by k % 5, so k = 7 reads 24.02 Pa against a 24 Pa target.
            data.m_dBuildingPressure[t][i] = zeroFlow ? 0.3 * sign : sign * (target + 0.01 * (k % 5));
            data.m_dFlow[t][i] = zeroFlow ? 0.0 : 90.0 * std::pow(target, 0.63) * (1.0 + 0.002 * (k % 3));
        }
        data.m_dIndoorTempPre[t][s] = data.m_dIndoorTempPost[t][s] = 20.0;
        // Outdoor temperature differs per station: 8 °C for station 0 up to 11 °C for station 3.
        data.m_dOutdoorTempPre[t][s] = data.m_dOutdoorTempPost[t][s] = 8.0 + s;
        data.m_dBaroPressurePre[t][s] = data.m_dBaroPressurePost[t][s] = 101300.0;
    }
    data.m_nPointCount[t] = kMaxPoints;
    data.m_nCompletedTests[t] = stations;
}

void BM_ResultsOfBothDirections(benchmark::State &state)
{
    CTestPageValues pages;
    pages.m_dVolume[0] = pages.m_dVolume[1] = 300.0;
    pages.m_dEnvelopeArea[0] = pages.m_dEnvelopeArea[1] = 260.0;
    CTestDataModel data;
    data.m_pPages = &pages;
    CTestResults results;
    results.m_pTestGraph = &data;
    FillDirection(data, 0);
    FillDirection(data, 1);

    // Only the two computations and the text build are timed; results_ms is their mean per
    // iteration.
    double totalMs = 0.0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        totalMs += bench::MillisecondsOf([&] {
            results.ComputeTestResults(0);
            results.ComputeTestResults(1);
            results.BuildResultTexts();
        });
        ++runs;
        benchmark::DoNotOptimize(results.m_TestResults[1][RQ_FlowAtReference].m_dValue);
    }
    // Checks the last iteration's results, after the timing is done.
    if (!results.IsValid(0, RQ_FlowAtReference) || !results.IsValid(1, RQ_FlowAtReference))
        state.SkipWithError("the results were not computed");
    state.counters["results_ms"] = runs > 0 ? totalMs / runs : 0.0;
}
BENCHMARK(BM_ResultsOfBothDirections);
} // namespace

BENCHMARK_MAIN();
