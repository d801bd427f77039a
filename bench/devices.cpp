// One reading of both channels of four gauges through the real device objects and worker
// threads, against simulated gauges that pace their bytes at 9600 baud.
//   wire_ratio: elapsed time of a cycle over the wire time of the bytes really exchanged on
//               the busiest line (received and sent, 10 bits a byte), for the median cycle
//   cpu_ms:     CPU time of the median cycle in the program: the process's, less the
//               simulators' threads (read from their own thread clocks)
//   *_mean:     the same over all cycles together (total over total)
//   *_p90:      the cycle at the 90th percentile
//
// Why the median is the headline: on the virtual machines we measure on, the host takes a
// virtual CPU away now and then for 5 to 90 ms at a time, several times a second, without
// the guest seeing it as steal time (a lone busy thread at real-time priority shows the same
// gaps). A cycle that meets such a gap runs several times its wire time, and with no
// steal-time accounting the guest can charge the gap as CPU time to the thread that was on
// that CPU; a few such cycles in 200 decide the means. The median cycle is what the device
// layer costs; the means and p90 show how much the host took on the run.
//
// What remains in a median cycle is mostly the rig's: each change of direction on a
// pseudo-terminal goes through a kernel worker before the other side wakes (a median of
// about 0.08 ms towards the gauge and 0.1 ms back, four changes of direction a cycle),
// and the workers are woken for the job (about 0.1 ms).
//
// The simulators stay in this process, their threads' CPU subtracted: in a forked process
// of their own they measured no better on either counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <sys/prctl.h>
#include <memory>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "bench/BenchStats.h"
#include "devices/CComPortMap.h"
#include "devices/CZelCommJob.h"
#include "devices/CZelCommThreads.h"
#include "devices/CZelCommunications.h"
// The simulators are built into the benchmark; they live with the tests.
#include "tests/devices/sim/CPtyInstrument.cpp"
#include "tests/devices/sim/CSimGauge.cpp"

namespace {

double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

void BM_ReadFourGauges(benchmark::State &state)
{
    QTemporaryDir folder;
    std::vector<std::unique_ptr<CSimGauge>> gauges;
    std::vector<std::unique_ptr<CZelCommunications>> devices;
    CComPortMap::SetEnumerationRoots(QString(), folder.path());
    for (int i = 0; i < 4; ++i) {
        gauges.push_back(std::make_unique<CSimGauge>(500 + i));
        gauges.back()->SetReading(1, 12.5 * (i + 1));
        gauges.back()->SetReading(2, -50.0);
        gauges.back()->Start();
        QFile::link(QString::fromStdString(gauges.back()->DevicePath()),
                    folder.path() + QStringLiteral("/ttyUSB") + QString::number(i));
        auto d = std::make_unique<CZelCommunications>();
        d->InitChannelTable();
        d->m_nFirstPort = d->m_nLastPort = static_cast<short>(i + 1);
        d->Connect();
        if (!d->m_bConnected) {
            state.SkipWithError("a simulated gauge did not connect");
            return;
        }
        devices.push_back(std::move(d));
    }
    for (auto &g : gauges)
        g->SetPaced(true);

    double elapsedMs = 0.0, wireMs = 0.0, cpuMs = 0.0;
    std::vector<double> cycleRatios, cycleCpuMs;
    for (auto _ : state) {
        std::vector<std::size_t> before;
        long long simCpu0 = 0;
        for (auto &g : gauges) {
            before.push_back(g->BytesExchanged());
            simCpu0 += g->CpuMicroseconds();
        }
        const double cpu0 = ProcessCpuMs();
        const auto t0 = std::chrono::steady_clock::now();

        CZelCommJob job;
        for (auto &d : devices)
            job.Add(d.get(), CZelCommThreads::kReadChannels)->m_nChannelCount = 2;
        const bool ok = job.Run();

        const double cycleMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        elapsedMs += cycleMs;
        const double cpu1 = ProcessCpuMs();
        long long simCpu1 = 0;
        for (auto &g : gauges)
            simCpu1 += g->CpuMicroseconds();
        const double programCpuMs = (cpu1 - cpu0) - (simCpu1 - simCpu0) / 1000.0;
        cpuMs += programCpuMs;
        cycleCpuMs.push_back(programCpuMs);
        std::size_t busiest = 0;
        for (std::size_t i = 0; i < gauges.size(); ++i)
            busiest = std::max(busiest, gauges[i]->BytesExchanged() - before[i]);
        const double cycleWireMs = busiest * std::chrono::duration<double, std::milli>(CPtyInstrument::kByteTime).count();
        wireMs += cycleWireMs;
        if (cycleWireMs > 0)
            cycleRatios.push_back(cycleMs / cycleWireMs);
        if (!ok || job.Worker(0).m_Readings[0] != 12.5) {
            state.SkipWithError("a reading failed");
            break;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["wire_ratio"] = bench::Quantile(cycleRatios, 0.5);
    state.counters["wire_ratio_p90"] = bench::Quantile(cycleRatios, 0.9);
    state.counters["wire_ratio_mean"] = wireMs > 0 ? elapsedMs / wireMs : 0.0;
    state.counters["cpu_ms"] = bench::Quantile(cycleCpuMs, 0.5);
    state.counters["cpu_ms_p90"] = bench::Quantile(cycleCpuMs, 0.9);
    state.counters["cpu_ms_mean"] = n > 0 ? cpuMs / n : 0.0;
    state.counters["cycle_ms"] = n > 0 ? elapsedMs / n : 0.0;
    for (auto &d : devices)
        d->Disconnect();
    CComPortMap::ResetEnumerationRoots();
}
BENCHMARK(BM_ReadFourGauges)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The default 50 us timer slack of every wake-up would be charged to the link: the
    // simulated gauges pace their bytes with timed sleeps. Threads made later inherit it.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
