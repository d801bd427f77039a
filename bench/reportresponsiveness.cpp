// How well the window answers while a long report is made, on the program as it ships: it
// is started as main() starts it, with a test of both directions and twenty tests each (a
// 43-page test report) named on its command line and its gauge unplugged, and driven
// through its File menu:
// - Print Report to PDF File > Test Report, the file named in its file dialog: from the
//   name to the written file, pdf_gap_ms, the longest time the frame went without handling
//   an event (median over the runs; pdf_worst_gap_ms the worst run), and pdf_ms;
// - Preview Report > Test Report, paged through with Next Page to the last page and
//   closed: preview_gap_ms, preview_worst_gap_ms and preview_ms.
// A bare Qt window answers within some 20-40 ms on an idle machine; the window should stay
// under 100 ms, whatever the answers' length: ZV_BENCH_ANSWERS=10000 gives the test's typed
// answers (business, client, building, equipment, comments) that many characters each.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressDialog>
#include <QSettings>
#include <QTimer>

#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1App.h"
#include "bench/BenchStats.h"
#include "reports/ui/CReportPreview.h"
#include "tests/reports/LongReportTest.h"
#include "tests/support/CGapMeter.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/MenuItems.h"
#include "tests/support/StoredPortChoice.h"

namespace {

constexpr int kJobLimitMs = 120000;

CMainFrame *g_pFrame = nullptr;
QString g_Folder;

// Answers the windows the commands open, as a quick user would: the file dialog gets the
// PDF's name, the preview is paged through one click a tick and closed; anything else is
// named and closed.
class CUser : public QObject {
public:
    CUser()
    {
        QObject::connect(&m_Timer, &QTimer::timeout, this, [this] { Tick(); });
        m_Timer.start(20);
    }
    QString m_strPdf;              // the name the next file dialog gets
    CGapMeter *m_pMeter = nullptr; // restarted once the PDF is named
    int m_nPreviewSteps = 0;
    bool m_bPreviewClosed = false;
    int m_nUnexpected = 0;

private:
    void Tick()
    {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || !window->isVisible())
            return;
        if (auto *files = qobject_cast<QFileDialog *>(window)) {
            auto *edit = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            edit->setText(m_strPdf);
            if (m_pMeter)
                m_pMeter->StartNow();
            PressKey(edit, Qt::Key_Return);
        } else if (qobject_cast<CReportPreview *>(window)) {
            QAbstractButton *next = Button(window, QStringLiteral("Next Page"));
            if (next && next->isEnabled()) {
                ClickMiddle(next);
                ++m_nPreviewSteps;
            } else if (QAbstractButton *close = Button(window, QStringLiteral("Close"))) {
                ClickMiddle(close);
                m_bPreviewClosed = true;
            }
        } else if (!qobject_cast<QProgressDialog *>(window)) {
            std::fprintf(stderr, "unexpected window: %s %s\n", window->metaObject()->className(),
                         qPrintable(window->windowTitle()));
            ++m_nUnexpected;
            window->close();
        }
    }
    static QAbstractButton *Button(QWidget *window, const QString &caption)
    {
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
            if (b->isVisible() && PlainMenuText(b->text()) == caption)
                return b;
        return nullptr;
    }
    QTimer m_Timer;
};

struct Gaps {
    std::vector<double> gaps;
    std::vector<double> times;
    void Add(const CGapMeter &meter)
    {
        gaps.push_back(static_cast<double>(meter.LongestGapMs()));
        times.push_back(static_cast<double>(meter.ElapsedMs()));
    }
    void Report(benchmark::State &state, const std::string &name) const
    {
        state.counters[name + "_gap_ms"] = bench::Quantile(gaps, 0.5);
        state.counters[name + "_worst_gap_ms"] = gaps.empty() ? 0.0 : *std::max_element(gaps.begin(), gaps.end());
        state.counters[name + "_ms"] = bench::Quantile(times, 0.5);
    }
};

bool Idle()
{
    return WaitFor([] { return QApplication::activeModalWidget() == nullptr; }, kJobLimitMs);
}

// PDFs written so far: every run, of every repetition, names a file of its own, so no
// replace question comes up.
int g_nPdfRuns = 0;

void BM_LongReportPdf(benchmark::State &state)
{
    CUser user;
    Gaps gaps;
    for (auto _ : state) {
        CGapMeter meter(g_pFrame, 2);
        meter.StartNow();
        user.m_pMeter = &meter;
        user.m_strPdf = g_Folder + QStringLiteral("/Long Report %1.pdf").arg(++g_nPdfRuns);
        if (!ChooseMenuItem(g_pFrame->menuBar(), QStringLiteral("Test Report"),
                            QStringLiteral("Print Report to PDF File"))) {
            state.SkipWithError("the PDF command is not there or greyed");
            break;
        }
        if (!WaitFor([&] { return QFile::exists(user.m_strPdf); }, kJobLimitMs) || !Idle()) {
            state.SkipWithError("the PDF was not written");
            break;
        }
        gaps.Add(meter);
        user.m_pMeter = nullptr;
    }
    gaps.Report(state, "pdf");
    state.counters["report_pages"] = ReportFixture::PdfPageCount(user.m_strPdf);
    if (user.m_nUnexpected)
        state.SkipWithError("a window came up that nobody expected");
}
BENCHMARK(BM_LongReportPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LongReportPreview(benchmark::State &state)
{
    CUser user;
    Gaps gaps;
    for (auto _ : state) {
        user.m_bPreviewClosed = false;
        user.m_nPreviewSteps = 0;
        CGapMeter meter(g_pFrame, 2);
        meter.StartNow();
        if (!ChooseMenuItem(g_pFrame->menuBar(), QStringLiteral("Test Report"), QStringLiteral("Preview Report"))) {
            state.SkipWithError("the preview command is not there or greyed");
            break;
        }
        if (!WaitFor([&] { return user.m_bPreviewClosed; }, kJobLimitMs) || !Idle()) {
            state.SkipWithError("the preview was not paged through");
            break;
        }
        gaps.Add(meter);
    }
    gaps.Report(state, "preview");
    state.counters["preview_pages"] = user.m_nPreviewSteps + 1;
    if (user.m_nUnexpected)
        state.SkipWithError("a window came up that nobody expected");
}
BENCHMARK(BM_LongReportPreview)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    // Folders and settings of their own: the user's are never touched.
    CTestEnvironment::SetUp();
    g_Folder = CTestEnvironment::NewFolder(QStringLiteral("long-report"));
    const QString test = g_Folder + QStringLiteral("/Long Report.bld");
    // The program's command line: the test to open.
    static QByteArray programName(argv[0]);
    static QByteArray testArgument = test.toLocal8Bit();
    static char *programArgv[] = {programName.data(), testArgument.data(), nullptr};
    static int programArgc = 2;
    COstrun1App app(programArgc, programArgv);
    if (!ReportFixture::WriteLongReportTest(test, g_Folder, qEnvironmentVariableIntValue("ZV_BENCH_ANSWERS"))) {
        std::fprintf(stderr, "the test file could not be written\n");
        return 1;
    }
    {
        // The gauge of an earlier session on COM3, unplugged now.
        QSettings settings;
        settings.setValue(QStringLiteral("SerialPorts/COM3"), g_Folder + QStringLiteral("/unplugged"));
        StorePortChoice(settings, {3, 0, 0, 0});
    }
    if (!app.InitInstance())
        return 1;
    g_pFrame = app.Frame();
    const bool opened = [] {
        CUser user; // (the start-up panel closes by itself)
        return WaitFor([] { return g_pFrame->windowTitle().contains(QStringLiteral("Long Report")); }, kJobLimitMs);
    }();
    if (!opened) {
        std::fprintf(stderr, "the program did not open the test: %s\n", qPrintable(g_pFrame->windowTitle()));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return app.ExitInstance(0);
}
