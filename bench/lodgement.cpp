// The lodgement exports.
//   csv_1000_ms: the CSV lodgement file of 1000 saved tests (each read into a session of
//                its own, results and deviations recomputed, the rows written to disk),
//                the median of the iterations; target under 1500
//   xml_us:      building the XML lodgement document of a test with both directions,
//                the median iteration; target under 200
#include <benchmark/benchmark.h>

#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "bench/BenchStats.h"
#include "platform/AtomicFile.h"
#include "platform/CMessageService.h"
#include "reports/CLodgementCsv.h"
#include "reports/CLodgementXml.h"
#include "testinfo/CTestFile.h"
#include "tests/reports/LodgementFixtures.h"

namespace {

// A thousand tests as engineers save them: most of one direction, some of both, some of
// depressurisation alone with two stations; every one with its own address and notes.
struct Files {
    Files()
    {
        zv::CMessageService::SetPresenter([](const zv::MessageRequest &) { return zv::MessageAnswer{zv::kIdOk, false}; });
        g_VersionText = QStringLiteral("4.0.60.2");
        for (int i = 0; i < CLodgementCsv::kMaxRows; ++i) {
            CTestSession s;
            s.file.NewTest(folder.path());
            FillLodgementRecords(s);
            s.pages.m_ClientInfo.m_strLodgementUserId = QStringLiteral("U-%1").arg(10000 + i);
            s.pages.m_ClientInfo.m_strBuildingPlot = QStringLiteral("Plot %1").arg(i);
            s.pages.m_ClientInfo.m_strBuildingAddress = QStringLiteral("%1 Mill Lane, Upper Town").arg(i % 97);
            s.pages.m_TestingConditions.m_strComments =
                QStringLiteral("Trickle vents taped, extract fans sealed.\r\nLoft hatch closed; flue capped (%1).").arg(i);
            const int kind = i % 10;
            if (kind < 7) {
                AddLodgementStation(s, 0);
            } else if (kind < 9) {
                AddLodgementStation(s, 0);
                AddLodgementStation(s, 1, 2);
            } else {
                AddLodgementStation(s, 1, 2);
                AddLodgementStation(s, 1, 3);
            }
            const QString path = folder.path() + QStringLiteral("/test-%1.bld").arg(i, 4, 10, QLatin1Char('0'));
            if (!s.file.SaveFile(path, 1))
                return;
            paths << path;
        }
    }
    QTemporaryDir folder;
    QStringList paths;
};

void BM_CsvOfAThousandTests(benchmark::State &state)
{
    static Files files;
    if (files.paths.size() != CLodgementCsv::kMaxRows) {
        state.SkipWithError("the test files were not written");
        return;
    }
    CLodgementCsv::Services services;
    services.companyId = [] { return QStringLiteral("C-1"); };
    services.ensureCompanyId = [] { return true; };
    const QString out = files.folder.path() + QStringLiteral("/lodgement.csv");
    std::vector<double> times;
    int rows = 0;
    for (auto _ : state) {
        times.push_back(bench::MillisecondsOf([&] {
            const CLodgementCsv::Result result = CLodgementCsv::Collect(files.paths, services);
            rows = result.rows;
            zv::WriteFileAtomically(out, result.text.toUtf8());
        }));
    }
    if (rows != CLodgementCsv::kMaxRows)
        state.SkipWithError("not every file gave a row");
    state.counters["csv_1000_ms"] = bench::Quantile(times, 0.5);
}
BENCHMARK(BM_CsvOfAThousandTests)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_XmlOfATwoDirectionTest(benchmark::State &state)
{
    CTestSession session;
    FillLodgementRecords(session);
    AddLodgementStation(session, 0);
    AddLodgementStation(session, 1, 2);
    session.runLink.RecalculateResults(0);
    session.runLink.RecalculateResults(1);
    const LodgementSources sources(session);
    const LodgementLogin login{QStringLiteral("C-1"), QStringLiteral("user"), QStringLiteral("secret")};
    std::vector<double> times;
    qsizetype size = 0;
    for (auto _ : state) {
        times.push_back(1000.0 * bench::MillisecondsOf([&] {
            const QByteArray bytes = CLodgementXml::EncodeDocument(CLodgementXml::BuildLodgementXml(sources, login, true));
            size = bytes.size();
        }));
        benchmark::DoNotOptimize(size);
    }
    state.counters["xml_us"] = bench::Quantile(times, 0.5);
    state.counters["xml_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_XmlOfATwoDirectionTest)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::RunBenchmarks<QCoreApplication>(argc, argv);
}
