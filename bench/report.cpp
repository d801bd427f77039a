// The whole two-direction test report of a full test (32 stations and 128 readings in each
// direction, a header logo) written as a PDF: its time and its size. And the report of a
// test file whose typed text fields hold 10,000 characters each, in both layouts, read back
// from the file and written as a PDF: long_fields_one_direction_pdf_ms and
// long_fields_two_direction_pdf_ms (it should take under 2 s on an idle machine), and
// *_gap_ms, the longest the application went without handling its events meanwhile (its
// pages are worked out and drawn inside the report job; under 100 ms on an idle machine).
#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "tests/reports/ReportFixture.h"
#include "tests/support/CGapMeter.h"
#include "tests/support/TypedFields.h"

namespace {

using bench::FillDirection;

// The test report of the session written as a PDF in folder once per run: the median time
// in ms, the worst gap between the application's events and the pages; the PDF is left at
// path.
struct PdfRuns {
    double medianMs = 0.0;
    double worstGapMs = 0.0;
    int pages = 0;
};
PdfRuns WriteReportPerRun(benchmark::State &state, CTestSession &s, const QString &folder, const QString &title,
                          const QString &path)
{
    ReportContext context;
    context.reportType = ReportType::TestReport;
    context.fileTitle = title;
    context.userFolder = folder;
    context.versionText = QStringLiteral("4.0.60.2");
    std::vector<double> times;
    PdfRuns runs;
    QObject window;
    for (auto _ : state) {
        CGapMeter meter(&window, 5);
        meter.StartNow();
        times.push_back(bench::MillisecondsOf([&] {
            // The PDF job works the pages out itself, as the program's command has it do.
            CTestReport report(s, context);
            if (!CReportPrinter::WritePdf(path, report, nullptr))
                state.SkipWithError("the PDF was not written");
            runs.pages = report.PageCount();
        }));
        runs.worstGapMs = std::max(runs.worstGapMs, static_cast<double>(meter.LongestGapMs()));
        meter.Finish();
    }
    runs.medianMs = bench::Quantile(times, 0.5);
    return runs;
}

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
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    const PdfRuns runs = WriteReportPerRun(state, s, folder.path(), QStringLiteral("AT-BENCH"), path);
    state.counters["report_pdf_ms"] = runs.medianMs;
    state.counters["report_pdf_kb"] = QFile(path).size() / 1024.0;
    state.counters["report_pages"] = runs.pages;
}
BENCHMARK(BM_TwoDirectionReportToPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// An answer of that many characters as an engineer might paste it: words of every length,
// a long identifier among them.
QString LongAnswer(int length, const QString &name)
{
    const QString words = name + QStringLiteral(
        " extension with timber-frame infill panels, UKAS-0742/M/2023-118 sealed around the "
        "soil stack and the loft hatch; see schedule ");
    QString text;
    while (text.size() < length)
        text += words;
    text.truncate(length);
    return text;
}

// Writes the report of a test file whose typed fields hold `length` characters each: the
// file is written by the program's own writer and read back, as a user's would be.
void LongFieldsReport(benchmark::State &state, int pressurisationTests, int depressurisationTests,
                      const std::string &counter)
{
    const int length = static_cast<int>(state.range(0));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Long Fields.bld"));
    if (g_VersionText.isEmpty())
        g_VersionText = QStringLiteral("4.0.60.2");
    {
        CTestSession written;
        written.fans.ResetAllFanCalibrations();
        written.file.NewTest(folder.path());
        ReportFixture::FillSession(written, pressurisationTests, depressurisationTests);
        for (const TypedField &field : TypedFields(written.pages))
            *field.text = LongAnswer(length, QString::fromLatin1(field.name));
        if (!written.file.SaveFile(file, 1)) {
            state.SkipWithError("the test file was not written");
            return;
        }
    }
    CTestSession s;
    if (s.file.OpenTestFile(file) != CTestFile::OpenResult::Loaded) {
        state.SkipWithError("the test file was not read back");
        return;
    }
    const PdfRuns runs = WriteReportPerRun(state, s, folder.path(), QStringLiteral("AT-LONG-FIELDS"),
                                           folder.filePath(QStringLiteral("report.pdf")));
    state.counters[counter + "_pdf_ms"] = runs.medianMs;
    state.counters[counter + "_gap_ms"] = runs.worstGapMs;
    state.counters[counter + "_pages"] = runs.pages;
}

void BM_LongFieldsOneDirectionReportToPdf(benchmark::State &state)
{
    LongFieldsReport(state, 1, 0, "long_fields_one_direction");
}
BENCHMARK(BM_LongFieldsOneDirectionReportToPdf)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LongFieldsTwoDirectionReportToPdf(benchmark::State &state)
{
    LongFieldsReport(state, 1, 1, "long_fields_two_direction");
}
BENCHMARK(BM_LongFieldsTwoDirectionReportToPdf)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return bench::RunBenchmarks<QGuiApplication>(argc, argv);
}
