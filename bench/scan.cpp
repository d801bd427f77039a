// A device scan of a port folder with four simulated gauges (paced at 9600 baud) and 32
// ports with nothing behind them, with no WiFi gauge announcing.
//   scan_ratio: elapsed time of a scan over the waits the protocol itself prescribes for
//               it (the discovery's listening time to the end of its whole second, and the
//               short pause after the WiFi part), for the median scan. The COM workers run
//               during the discovery, so a scan that adds nothing of its own is near 1.
//   scan_ms:    the median scan's elapsed time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bench/BenchStats.h"
#include "devices/CComPortMap.h"
#include "devices/CScanForDevices.h"
// The simulators are built into the benchmark; they live with the tests.
#include "tests/devices/sim/CPtyInstrument.cpp"
#include "tests/devices/sim/CSimGauge.cpp"

namespace {

int FreeUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

void BM_ScanFourGaugesAnd32EmptyPorts(benchmark::State &state)
{
    QTemporaryDir folder;
    CComPortMap::SetEnumerationRoots(QString(), folder.path());
    std::vector<std::unique_ptr<CSimGauge>> instruments;
    for (int i = 0; i < 36; ++i) {
        instruments.push_back(std::make_unique<CSimGauge>(500 + i));
        if (i >= 4)
            instruments.back()->SetMode(CPtyInstrument::Mode::Silent);
        instruments.back()->SetPaced(true);
        instruments.back()->Start();
        QFile::link(QString::fromStdString(instruments.back()->DevicePath()),
                    folder.path() + QStringLiteral("/ttyUSB") + QString::number(i));
    }
    CScanForDevices scan;
    scan.m_nUdpPort = FreeUdpPort();
    std::vector<double> ratios, times;
    for (auto _ : state) {
        const double ms = bench::MillisecondsOf([&] { scan.ScanForDevices(); });
        if (scan.m_nComDeviceCount != 4) {
            state.SkipWithError("the scan did not find the four gauges");
            break;
        }
        times.push_back(ms);
        ratios.push_back(ms / scan.m_nPrescribedWaitMs);
    }
    state.counters["scan_ratio"] = bench::Quantile(ratios, 0.5);
    state.counters["scan_ms"] = bench::Quantile(times, 0.5);
    CComPortMap::ResetEnumerationRoots();
}
BENCHMARK(BM_ScanFourGaugesAnd32EmptyPorts)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::RunBenchmarks<QCoreApplication>(argc, argv);
}
