// The whole two-direction test report of a full test (32 stations and 128 readings in each
// direction, a header logo) written as a PDF: its time and its size.
#include <benchmark/benchmark.h>

#include <cmath>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include "bench/BenchSessions.h"
#include "bench/BenchStats.h"
#include "reports/ReportPagePlan.h"
#include "reports/ui/CReportPrinter.h"
#include "reports/ui/CTestReport.h"
#include "testrun/CTestSession.h"

namespace {

using bench::FillDirection;

void BM_TwoDirectionReportToPdf(benchmark::State &state)
{
    QTemporaryDir folder;
    QImage logo(800, 400, QImage::Format_RGB32);
    logo.fill(QColor(20, 90, 160));
    logo.save(folder.filePath(QStringLiteral("ReportLogo-Header.bmp")), "BMP");
    CTestSession s;
    s.pages.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
    s.pages.m_TestSettings.m_chTestMode[1] = QLatin1Char('D');
    s.pages.m_BusinessInfo.m_strBusinessName = QStringLiteral("Airtight Testing Ltd");
    s.pages.m_ClientInfo.m_strClientName = QStringLiteral("Northern Homes plc");
    s.pages.m_DwellingInfo.m_dVolume[0] = s.pages.m_DwellingInfo.m_dVolume[1] = 250.0;
    s.pages.m_DwellingInfo.m_dEnvelopeArea[0] = s.pages.m_DwellingInfo.m_dEnvelopeArea[1] = 310.0;
    FillDirection(s, 0);
    FillDirection(s, 1);
    ReportContext context;
    context.reportType = ReportType::TestReport;
    context.fileTitle = QStringLiteral("AT-BENCH");
    context.userFolder = folder.path();
    context.versionText = QStringLiteral("4.0.60.2");
    const QString path = folder.filePath(QStringLiteral("report.pdf"));

    std::vector<double> times;
    int pages = 0;
    for (auto _ : state) {
        times.push_back(bench::MillisecondsOf([&] {
            CTestReport report(s, context);
            report.PreparePages();
            pages = report.PageCount();
            if (!CReportPrinter::WritePdf(path, report, nullptr))
                state.SkipWithError("the PDF was not written");
        }));
    }
    state.counters["report_pdf_ms"] = bench::Quantile(times, 0.5);
    state.counters["report_pdf_kb"] = QFile(path).size() / 1024.0;
    state.counters["report_pages"] = pages;
}
BENCHMARK(BM_TwoDirectionReportToPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return bench::RunBenchmarks<QGuiApplication>(argc, argv);
}
