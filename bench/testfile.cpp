// Open and save of the largest test file the format allows: both directions, 32 tests
// each, 128 points per direction, 40 deviations per test and every record filled.
//   open_ms:    an open of the file (read, check, load, results, deviations, snapshot)
//   open_ratio: the open over reading and decoding the same bytes alone, iteration by
//               iteration
//   save_ms:    a save of the file (text built and written through a temporary file)
// Each is the median iteration; *_mean is over all iterations together. The virtual
// machines we measure on lose a virtual CPU to the host for milliseconds now and then,
// which a few iterations of a millisecond each cannot absorb (see devices.cpp).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "bench/BenchStats.h"
#include "calc/CFanCoefficients.h"
#include "calc/CTestInfoPagesLink.h"
#include "calc/CTestResults.h"
#include "calc/CZelMathFunctions.h"
#include "common/CFileTextIndex.h"
#include "common/Globals.h"
#include "platform/CMessageService.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "testinfo/ITestRunLink.h"
#include "testrun/CTestGraph1.h"
#include "testrun/CTestRunLink.h"
#include "testrun/CTestSession.h"

namespace {

// The real test screen, results and fan calibration store behind the file, holding the
// largest test data the format allows.
struct Fixture {
    Fixture()
    {
        zv::CMessageService::SetPresenter([](const zv::MessageRequest &) { return zv::MessageAnswer{zv::kIdOk, false}; });
        g_VersionText = QStringLiteral("4.0.60.2");
        fans.ResetAllFanCalibrations();
        file.NewTest(folder.path());
        const QString words = QStringLiteral("Sealed trickle vents and the loft hatch before the test ");
        pages.m_TestingConditions.m_strComments = (words + words + words).left(196) + QStringLiteral("\r\nend");
        pages.m_TestingConditions.m_strDeviations = pages.m_TestingConditions.m_strComments;
        pages.m_Observations.m_strComments = pages.m_TestingConditions.m_strComments;
        pages.m_ClientInfo.m_strTestDate = QStringLiteral("20240510");
        pages.m_ClientInfo.m_strAccreditationBody = QStringLiteral("ATTMA");
        pages.m_ClientInfo.m_strClientName = QStringLiteral("Client name of some length");
        pages.m_BusinessInfo.m_strBusinessName = QStringLiteral("Airtightness Testing Ltd");
        pages.m_DwellingInfo.m_strVolume = QStringLiteral("250.5");
        pages.m_DwellingInfo.m_strEnvelopeArea = QStringLiteral("310");
        pages.m_DwellingInfo.SavePage(true);
        pages.m_TestSettings.m_bZonalPressures = true;
        pages.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
        pages.m_TestSettings.m_chTestMode[1] = QLatin1Char('D');
        for (int t = 0; t < kDirectionCount; ++t) {
            // 32 stations of four points: zero flow, two fan points, zero flow.
            for (int i = 0; i < kMaxPoints; ++i) {
                const int inStation = i % 4;
                const bool zeroFlow = inStation == 0 || inStation == 3;
                graph.m_nRingCode[t][i] = zeroFlow ? kZeroFlowRing : 1;
                graph.m_dPointTarget[t][i] = zeroFlow ? 0.0 : 25.0 + 25.0 * inStation;
                graph.m_dBuildingPressure[t][i] = zeroFlow ? 0.3 : 24.8 + 25.0 * inStation;
                graph.m_dFanPressure[t][i] = zeroFlow ? 0.0 : 80.0 + 40.0 * inStation;
                graph.m_dFlow[t][i] = zeroFlow ? 0.0 : 900.0 * std::pow(graph.m_dBuildingPressure[t][i], 0.62);
                graph.m_dBuildingPressureSD[t][i] = 0.12;
                graph.m_dFlowSD[t][i] = 3.4;
            }
            graph.m_nPointCount[t] = kMaxPoints;
            graph.m_nCompletedTests[t] = kMaxTests;
            for (int s = 0; s < kMaxTests; ++s) {
                graph.m_dStationC[t][s] = 123.4567;
                graph.m_dStationN[t][s] = 0.62;
                graph.m_dStationR[t][s] = 0.999;
                for (int k = 0; k < kBaselineAverages; ++k)
                    graph.m_dBaselinePre[t][s][k] = graph.m_dBaselinePost[t][s][k] = 0.1 * k;
                for (int field = 0; field < CEnvironmentalConditions::kFieldCount; ++field)
                    pages.m_Environment.Text(field, t, s) = QStringLiteral("21.5");
                for (int slot = 0; slot < kMaxDeviations; ++slot)
                    pages.m_Deviations.AddDeviation(slot, QStringLiteral("Deviation text number %1 of a test of some length.").arg(slot), t, s);
            }
        }
        path = folder.path() + QStringLiteral("/largest.bld");
        file.SaveFile(path, 1);
        opened = file.OpenTestFile(path) == CTestFile::OpenResult::Loaded
                 && graph.m_nPointCount[0] == kMaxPoints && graph.m_nCompletedTests[1] == kMaxTests;
    }
    QTemporaryDir folder;
    CTestSession session;
    CTestInfoPages &pages = session.pages;
    CFanCoefficients &fans = session.fans;
    CTestGraph1 &graph = session.graph;
    CTestFile &file = session.file;
    QString path;
    bool opened = false;
};

Fixture &TheFixture()
{
    static Fixture fixture;
    return fixture;
}


void BM_OpenLargestTestFile(benchmark::State &state)
{
    Fixture &f = TheFixture();
    if (!f.opened) {
        state.SkipWithError("the largest file did not open back whole");
        return;
    }
    double openTotal = 0, readTotal = 0;
    std::vector<double> opens, ratios;
    for (auto _ : state) {
        // Reading and decoding alone, for the ratio.
        const double read = bench::MillisecondsOf([&] {
            QFile in(f.path);
            in.open(QIODevice::ReadOnly);
            const QString text = CTestFile::DecodeFileBytes(in.readAll());
            benchmark::DoNotOptimize(text.size());
        });
        const double open = bench::MillisecondsOf([&] { f.file.OpenTestFile(f.path); });
        readTotal += read;
        openTotal += open;
        opens.push_back(open);
        ratios.push_back(read > 0 ? open / read : 0.0);
    }
    state.counters["open_ms"] = bench::Quantile(opens, 0.5);
    state.counters["open_ratio"] = bench::Quantile(ratios, 0.5);
    state.counters["open_ms_mean"] = openTotal / state.iterations();
    state.counters["open_ratio_mean"] = openTotal / readTotal;
    state.counters["file_kb"] = QFile(f.path).size() / 1024.0;
}
BENCHMARK(BM_OpenLargestTestFile)->Unit(benchmark::kMillisecond);

void BM_SaveLargestTestFile(benchmark::State &state)
{
    Fixture &f = TheFixture();
    double total = 0;
    std::vector<double> saves;
    for (auto _ : state) {
        saves.push_back(bench::MillisecondsOf([&] { f.file.SaveFile(f.path, 1); }));
        total += saves.back();
    }
    state.counters["save_ms"] = bench::Quantile(saves, 0.5);
    state.counters["save_ms_mean"] = total / state.iterations();
}
BENCHMARK(BM_SaveLargestTestFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::RunBenchmarks<QCoreApplication>(argc, argv);
}

namespace {
void BM_PartIndex(benchmark::State &state)
{
    Fixture &f = TheFixture();
    for (auto _ : state) {
        CFileTextIndex index(f.file.m_strFileText);
        benchmark::DoNotOptimize(index.FindKeyLine(u"X:"));
    }
}
BENCHMARK(BM_PartIndex)->Unit(benchmark::kMicrosecond);
void BM_PartBuild(benchmark::State &state)
{
    Fixture &f = TheFixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.file.BuildTestFileText(false).size());
}
BENCHMARK(BM_PartBuild)->Unit(benchmark::kMicrosecond);
void BM_PartLoad(benchmark::State &state)
{
    Fixture &f = TheFixture();
    CFileTextIndex index(f.file.m_strFileText);
    for (auto _ : state) {
        f.file.ResetAllDialogs();
        f.file.LoadAllSections(index, 1, 0, QStringLiteral("P_"));
        f.file.LoadAllSections(index, 1, 1, QStringLiteral("D_"));
    }
}
BENCHMARK(BM_PartLoad)->Unit(benchmark::kMicrosecond);
void BM_PartRecheck(benchmark::State &state)
{
    Fixture &f = TheFixture();
    for (auto _ : state)
        f.file.RecheckDeviations(false);
}
BENCHMARK(BM_PartRecheck)->Unit(benchmark::kMicrosecond);
} // namespace
