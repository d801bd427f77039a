// Open and save of the largest test file the format allows: both directions, 32 tests
// each, 128 points per direction, 40 deviations per test and every record filled.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "app/CFileTextIndex.h"
#include "app/Globals.h"
#include "platform/CMessageService.h"
#include "testinfo/CFileNumber.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "testinfo/ITestRunLink.h"

namespace {

// A test screen of full size: its sections are as long as the real ones and its reader
// looks up as many keys.
class FullRun : public CTestRunLinkStub {
public:
    QString WriteTestDataSection(int direction, const QString &prefix) override
    {
        const int tests = CompletedTests(direction);
        QString text = prefix + QStringLiteral("Station_count: %1\n").arg(tests) + prefix
                       + QStringLiteral("Completed_Tests: %1\n").arg(tests);
        for (int test = 0; test < tests; ++test) {
            text += QStringLiteral("\n%1 TEST %2\n").arg(direction ? QStringLiteral("DEPRESSURIZATION") : QStringLiteral("PRESSURIZATION")).arg(test + 1);
            text += prefix + QStringLiteral("Flow_Coefficient_for_Test_%1: 123.456\n").arg(test + 1);
            text += prefix + QStringLiteral("Flow_Exponent_for_Test_%1: 0.65\n").arg(test + 1);
            text += QStringLiteral("\nDATA FORMAT: Ring TargetP   Pavg      Pfan      Qavg      PStdDev  QStdDev\n");
            for (int point = 0; point < kMaxPoints / kMaxTests; ++point)
                text += prefix + QStringLiteral("Point_") + QString::number(test + 1) + QLatin1Char('_')
                        + QString::number(point + 1) + QStringLiteral(": 1 ") + QString::number(25 + 5 * point)
                        + QStringLiteral(" 25.12 112.5 1234.5 0.12 3.4\n");
            text += m_pFile->BuildTestDataExtras(direction, test);
        }
        return text;
    }
    QString WriteResultsSection(int direction, const QString &prefix) override
    {
        QString text;
        for (int i = 0; i < 40; ++i)
            text += prefix + QStringLiteral("Result_%1: 12.345\n").arg(i);
        return text;
    }
    QString WriteGaugeSection() override
    {
        QString text;
        for (int i = 0; i < 4; ++i)
            text += QStringLiteral("Micromanometer_Serial_Number_%1: KM-1234\nFirmware_Version_%1: 1.2.3\n").arg(i);
        return text;
    }
    QString BuildFanCalibrationText() override
    {
        QString text = QStringLiteral("Custom_Calibration_Date_ZEL_Univ: 20240101\nCustom_Calibration_Date_Local: 01/01/2024\n");
        for (int fan = 0; fan < 5; ++fan)
            for (int ring = 0; ring < 6; ++ring)
                text += QStringLiteral("Fan_Calib_%1_%2: 123.4567 0.5123\n").arg(fan).arg(ring);
        return text;
    }
    bool ReadTestDataSection(const CFileTextIndex &file, int direction, const QString &prefix, int, QString *) override
    {
        double sum = 0;
        for (int test = 0; test < CompletedTests(direction); ++test) {
            sum += FileNumber::ParseDouble(file.GetValue(prefix + QStringLiteral("Flow_Coefficient_for_Test_%1:").arg(test + 1)));
            for (int point = 0; point < kMaxPoints / kMaxTests; ++point)
                sum += FileNumber::ParseDouble(file.GetValue(prefix + QStringLiteral("Point_") + QString::number(test + 1)
                                                             + QLatin1Char('_') + QString::number(point + 1) + QLatin1Char(':')));
        }
        benchmark::DoNotOptimize(sum);
        return true;
    }
    void LoadFanCalibrations(const CFileTextIndex &file) override
    {
        for (int fan = 0; fan < 5; ++fan)
            for (int ring = 0; ring < 6; ++ring)
                benchmark::DoNotOptimize(file.GetValue(QStringLiteral("Fan_Calib_%1_%2:").arg(fan).arg(ring)));
    }
    CTestFile *m_pFile = nullptr;
};

struct Fixture {
    Fixture()
        : file(pages, run)
    {
        run.m_pFile = &file;
        zv::CMessageService::SetPresenter([](const zv::MessageRequest &) { return zv::MessageAnswer{zv::kIdOk, false}; });
        g_VersionText = QStringLiteral("4.0.60.2");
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
        pages.m_TestSettings.m_bZonalPressures = 1;
        for (int direction = 0; direction < 2; ++direction)
            for (int test = 0; test < kMaxTests; ++test) {
                for (int field = 0; field < CEnvironmentalConditionsDialog::kFieldCount; ++field)
                    pages.m_Environment.Text(field, direction, test) = QStringLiteral("21.5");
                for (int slot = 0; slot < kMaxDeviations; ++slot)
                    pages.m_Deviations.AddDeviation(slot, QStringLiteral("Deviation text number %1 of a test of some length.").arg(slot),
                                                    direction, test);
            }
        run.m_nCompletedTests = {kMaxTests, kMaxTests};
        path = folder.path() + QStringLiteral("/largest.bld");
        file.SaveFile(path, 1);
    }
    QTemporaryDir folder;
    CTestInfoPages pages;
    FullRun run;
    CTestFile file;
    QString path;
};

Fixture &TheFixture()
{
    static Fixture fixture;
    return fixture;
}

double MillisecondsOf(const auto &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_OpenLargestTestFile(benchmark::State &state)
{
    Fixture &f = TheFixture();
    double openTotal = 0, readTotal = 0;
    for (auto _ : state) {
        // Reading and decoding alone, for the ratio.
        readTotal += MillisecondsOf([&] {
            QFile in(f.path);
            in.open(QIODevice::ReadOnly);
            const QString text = CTestFile::DecodeFileBytes(in.readAll());
            benchmark::DoNotOptimize(text.size());
        });
        openTotal += MillisecondsOf([&] { f.file.OpenTestFile(f.path); });
    }
    state.counters["open_ms"] = openTotal / state.iterations();
    state.counters["open_ratio"] = openTotal / readTotal;
    state.counters["file_kb"] = QFile(f.path).size() / 1024.0;
}
BENCHMARK(BM_OpenLargestTestFile)->Unit(benchmark::kMillisecond);

void BM_SaveLargestTestFile(benchmark::State &state)
{
    Fixture &f = TheFixture();
    f.run.m_nCompletedTests = {kMaxTests, kMaxTests};
    double total = 0;
    for (auto _ : state)
        total += MillisecondsOf([&] { f.file.SaveFile(f.path, 1); });
    state.counters["save_ms"] = total / state.iterations();
}
BENCHMARK(BM_SaveLargestTestFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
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
        benchmark::DoNotOptimize(f.file.BuildTestFileText(0).size());
}
BENCHMARK(BM_PartBuild)->Unit(benchmark::kMicrosecond);
void BM_PartLoad(benchmark::State &state)
{
    Fixture &f = TheFixture();
    CFileTextIndex index(f.file.m_strFileText);
    for (auto _ : state) {
        f.file.ResetAllDialogs();
        f.run.m_nCompletedTests = {32, 32};
        f.file.LoadAllSections(index, 1, 0, QStringLiteral("P_"));
        f.file.LoadAllSections(index, 1, 1, QStringLiteral("D_"));
    }
}
BENCHMARK(BM_PartLoad)->Unit(benchmark::kMicrosecond);
void BM_PartRecheck(benchmark::State &state)
{
    Fixture &f = TheFixture();
    for (auto _ : state)
        f.file.RecheckDeviations(0);
}
BENCHMARK(BM_PartRecheck)->Unit(benchmark::kMicrosecond);
} // namespace
