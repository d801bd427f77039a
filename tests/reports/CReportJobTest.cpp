// Long reports beside the window: a PDF is written page by page with the window's events
// handled between pages and the user's input held off, a long one shows its progress and
// can be cancelled without touching the file it would replace, and the preview draws only
// the pages it shows.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QWindow>

#include "reports/ui/CReportCanvas.h"
#include "reports/ui/CReportJob.h"
#include "reports/ui/CReportPreview.h"
#include "reports/ui/CReportPrinter.h"
#include "reports/ui/CTestReport.h"
#include "reports/ui/IReportPages.h"
#include "tests/reports/LongReportTest.h"
#include "tests/support/CGapMeter.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WaitFor.h"
#include "tests/support/WaitsSince.h"
#include "tests/support/WindowEcho.h"

namespace {

using namespace ReportFixture;

// The report's pages, noting each page drawn; slowMs makes every page, and every step of
// their preparation, take at least that long (a slower machine).
class CCountedPages : public IReportPages {
public:
    explicit CCountedPages(IReportPages &pages, int slowMs = 0) : m_Pages(pages), m_nSlowMs(slowMs) {}
    int PageCount() const override { return m_Pages.PageCount(); }
    void PrepareOnWindowThread() override { m_Pages.PrepareOnWindowThread(); }
    bool Prepare(const std::function<bool(int, int)> &step) override
    {
        return m_Pages.Prepare([&](int done, int of) {
            std::this_thread::sleep_for(std::chrono::milliseconds(m_nSlowMs));
            return step(done, of);
        });
    }
    void DrawPage(CReportCanvas &canvas, int page) override
    {
        drawn.push_back(page);
        if (m_nSlowMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_nSlowMs));
        m_Pages.DrawPage(canvas, page);
    }
    std::vector<int> drawn;

private:
    IReportPages &m_Pages;
    int m_nSlowMs;
};

// The report's pages, each step of their preparation and each page begun with an echo of the
// window's thread (tests/support/WindowEcho.h).
class CEchoedPages : public IReportPages {
public:
    CEchoedPages(IReportPages &pages, CWindowEcho &echo) : m_Pages(pages), m_Echo(echo) {}
    int PageCount() const override { return m_Pages.PageCount(); }
    void PrepareOnWindowThread() override { m_Pages.PrepareOnWindowThread(); }
    bool Prepare(const std::function<bool(int, int)> &step) override
    {
        return m_Pages.Prepare([&](int done, int of) {
            m_Echo.Ask();
            return step(done, of);
        });
    }
    void DrawPage(CReportCanvas &canvas, int page) override
    {
        m_Echo.Ask();
        ++drawn;
        m_Pages.DrawPage(canvas, page);
    }
    std::atomic<int> drawn = 0;

private:
    IReportPages &m_Pages;
    CWindowEcho &m_Echo;
};

// The long report of both directions: over forty pages.
struct LongReport {
    LongReport() : session(std::make_unique<CTestSession>()), report(*session, Context())
    {
        messages.AnswerAllWith(zv::kIdOk);
        FillLongReport(*session);
        report.PreparePages();
    }
    static ReportContext Context()
    {
        ReportContext context;
        context.reportType = ReportType::TestReport;
        context.fileTitle = QStringLiteral("AT-LONG");
        context.userFolder = CTestEnvironment::NewFolder(QStringLiteral("long"));
        context.versionText = QStringLiteral("4.0.60.2");
        return context;
    }
    CScriptedMessages messages;
    std::unique_ptr<CTestSession> session;
    CTestReport report;
};

// A window of the program's size with a button, the one a user would click meanwhile.
struct Window {
    Window()
    {
        widget.resize(400, 300);
        button.setGeometry(10, 10, 120, 30);
        QObject::connect(&button, &QPushButton::clicked, [this] { ++clicks; });
        widget.show();
        EXPECT_TRUE(WaitFor([this] { return widget.windowHandle() && widget.windowHandle()->isExposed(); }));
    }
    QWidget widget;
    QPushButton button{QStringLiteral("Start"), &widget};
    int clicks = 0;
};

QProgressDialog *ShownProgress()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *progress = qobject_cast<QProgressDialog *>(w); progress && progress->isVisible())
            return progress;
    return nullptr;
}

// When a progress window first showed, in ms from this object's making; -1 while none has.
class ProgressShownAt : public QObject {
public:
    ProgressShownAt()
    {
        m_Clock.start();
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ProgressShownAt() override { QCoreApplication::instance()->removeEventFilter(this); }
    qint64 Ms() const { return m_nShownMs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_nShownMs < 0 && qobject_cast<QProgressDialog *>(watched))
            m_nShownMs = m_Clock.elapsed();
        return false;
    }

private:
    QElapsedTimer m_Clock;
    qint64 m_nShownMs = -1;
};

} // namespace

TEST(ReportJob, APdfIsWrittenPageByPageWhileTheWindowAnswersAndTakesNoInput)
{
    LongReport r;
    ASSERT_GE(r.report.PageCount(), 40);
    Window window;
    CWindowEcho echo;
    // A click, a key and a close as the first page is drawn: none is taken.
    bool tried = false;
    echo.m_OnEcho = [&](int handled) {
        if (handled > 0)
            return;
        tried = true;
        ClickMiddle(&window.button);
        PressKey(&window.button, Qt::Key_Space, QStringLiteral(" "));
        window.widget.close();
    };
    CEchoedPages pages(r.report, echo);
    const QString path = CTestEnvironment::NewFolder(QStringLiteral("job")) + QStringLiteral("/long.pdf");
    QString error;
    const CWaitsSince waits;
    ASSERT_TRUE(CReportPrinter::WritePdf(path, pages, &error)) << error.toStdString();

    // Every page is drawn beside the window, which handles its events as each page begins; its
    // own thread waits on nothing meanwhile. (How long it goes without its events is
    // bench/reportresponsiveness.cpp's figure.)
    EXPECT_EQ(echo.OnWindowThread(), 0) << "pages drawn on the window's thread";
    EXPECT_EQ(echo.Missed(), 0) << "the window handled no event while a page was drawn";
    EXPECT_EQ(pages.drawn.load(), r.report.PageCount());
    EXPECT_GE(echo.Answered(), pages.drawn.load());
    EXPECT_EQ(waits.PumpedWaitsHere(), 0u) << "the window's thread waited in a pumped wait";
    EXPECT_EQ(waits.DeviceWaitsHere(), 0u);
    EXPECT_TRUE(tried);
    EXPECT_EQ(window.clicks, 0);
    EXPECT_TRUE(window.widget.isVisible()) << "the window was closed under the job";
    EXPECT_EQ(PdfPageCount(path), r.report.PageCount());
    EXPECT_TRUE(PdfPageText(path, r.report.PageCount()).contains(QStringLiteral("AT-LONG")));

    // The job over, the window takes its input again.
    ClickMiddle(&window.button);
    EXPECT_EQ(window.clicks, 1);
}

// The pages are drawn beside the window: while a page is being drawn, the window handles an
// event posted to it (drawn on the window's thread, the page would wait for it in vain).
TEST(ReportJob, TheWindowHandlesItsEventsWhileAPageIsDrawn)
{
    LongReport r;
    Window window;
    CGapMeter meter(&window.widget);
    struct CFirstPageWatch : IReportPages {
        CFirstPageWatch(IReportPages &pages, CGapMeter &meter) : m_Pages(pages), m_Meter(meter) {}
        int PageCount() const override { return 2; }
        void PrepareOnWindowThread() override { m_Pages.PrepareOnWindowThread(); }
        bool Prepare(const std::function<bool(int, int)> &step) override { return m_Pages.Prepare(step); }
        void DrawPage(CReportCanvas &canvas, int page) override
        {
            if (page == 1) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGenerousWaitMs);
                while (m_Meter.Delivered() == 0 && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                deliveredDuringFirstPage = m_Meter.Delivered();
            }
            m_Pages.DrawPage(canvas, page);
        }
        IReportPages &m_Pages;
        CGapMeter &m_Meter;
        std::atomic<int> deliveredDuringFirstPage = -1;
    } pages(r.report, meter);
    meter.Post();
    QString error;
    const QString path = CTestEnvironment::NewFolder(QStringLiteral("first-page")) + QStringLiteral("/two.pdf");
    ASSERT_TRUE(CReportPrinter::WritePdf(path, pages, &error)) << error.toStdString();
    EXPECT_EQ(pages.deliveredDuringFirstPage, 1);
    EXPECT_EQ(PdfPageCount(path), 2);
}

// A job of more than a second shows its progress; cancelled there, while the pages are
// drawn or still being worked out, the PDF it would have replaced stays as it was, no
// further page is drawn and the caller learns that the user stopped it. A short job shows
// nothing.
TEST(ReportJob, ALongJobShowsItsProgressAndItsCancelKeepsTheOldFile)
{
    LongReport r;
    for (bool workedOut : {true, false}) {
        SCOPED_TRACE(workedOut);
        auto session = std::make_unique<CTestSession>();
        FillLongReport(*session);
        CTestReport report(*session, LongReport::Context());
        if (workedOut)
            report.PreparePages();
        CCountedPages slow(report, 60); // over two seconds in all
        const QString path = CTestEnvironment::NewFolder(QStringLiteral("cancel")) + QStringLiteral("/report.pdf");
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("%PDF old report");
        old.close();

        QString label;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (QProgressDialog *progress = ShownProgress(); progress && label.isEmpty()) {
                label = progress->labelText();
                SaveScreenshot(progress, QStringLiteral("report-progress"));
                ClickMiddle(progress->findChild<QPushButton *>());
            }
        });
        watcher.start(20);
        QString error;
        bool cancelled = false;
        EXPECT_FALSE(CReportPrinter::WritePdf(path, slow, &error, &cancelled));
        watcher.stop();
        EXPECT_EQ(label, QStringLiteral("The PDF file is being generated and saved.\n\nPlease wait!"));
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(error, QStringLiteral("The PDF Print job was canceled"));
        if (workedOut)
            EXPECT_LT(slow.drawn.size(), static_cast<size_t>(r.report.PageCount()));
        else
            EXPECT_TRUE(slow.drawn.empty());
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("%PDF old report"));
        old.close();
        EXPECT_EQ(ShownProgress(), nullptr);
    }

    // The leakage graph alone: one page, no progress.
    const QString path = CTestEnvironment::NewFolder(QStringLiteral("graph")) + QStringLiteral("/graph.pdf");
    QString error;
    bool cancelled = true;
    CTestReport graph(*r.session, [] {
        ReportContext context = LongReport::Context();
        context.reportType = ReportType::GraphReport;
        return context;
    }());
    graph.PreparePages();
    ProgressShownAt shown;
    EXPECT_TRUE(CReportPrinter::WritePdf(path, graph, &error, &cancelled)) << error.toStdString();
    // No progress window before it is due, however long the job took: a job done sooner
    // shows none.
    EXPECT_TRUE(shown.Ms() < 0 || shown.Ms() >= CReportJob::kShowProgressAfterMs) << shown.Ms() << " ms";
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(PdfPageCount(path), 1);
}

// Print and preview work a report's pages out in a job of their own before their dialogs,
// with the window's events handled meanwhile: the print dialog offers every page and the
// preview counts them all.
TEST(ReportJob, PrintAndPreviewWorkThePagesOutBesideTheWindowFirst)
{
    for (bool preview : {false, true}) {
        SCOPED_TRACE(preview);
        CScriptedMessages messages;
        messages.AnswerAllWith(zv::kIdOk);
        auto session = std::make_unique<CTestSession>();
        FillLongReport(*session);
        CTestReport report(*session, LongReport::Context()); // not worked out yet
        Window window;
        CGapMeter meter(&window.widget);
        meter.Post();
        int delivered = -1;
        int offered = 0;
        QPrinter printer(QPrinter::HighResolution);
        const auto runModal = [&](QDialog &dialog) {
            delivered = meter.Delivered();
            if (auto *shown = dynamic_cast<CReportPreview *>(&dialog))
                offered = shown->PageCount();
            else if (auto *print = dynamic_cast<QPrintDialog *>(&dialog))
                offered = print->maxPage();
            return static_cast<int>(QDialog::Rejected);
        };
        bool cancelled = false;
        if (preview)
            EXPECT_FALSE(CReportPrinter::Preview(printer, report, runModal));
        else
            EXPECT_FALSE(CReportPrinter::Print(printer, report, runModal, &cancelled));
        EXPECT_EQ(delivered, 1);
        EXPECT_GE(report.PageCount(), 40);
        EXPECT_EQ(offered, report.PageCount());
        EXPECT_EQ(cancelled, !preview); // the print dialog's Cancel
    }
}

// Clear pressed on the test screen just before a PDF: the engine's thread takes it (and the
// engineer answers Yes) while the job works the pages out. The PDF shows the test as it stood
// when the job started, page for page as a PDF of the test left alone, though the test
// itself is cleared meanwhile.
TEST(ReportJob, AClearTakenWhileThePdfIsWorkedOutLeavesItAsTheJobFoundTheTest)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdYes);
    auto session = MakeSession(2, 1);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("clear-in-job"));
    const QString before = folder + QStringLiteral("/before.pdf");
    QString error;
    {
        CTestReport report(*session, LongReport::Context());
        ASSERT_TRUE(CReportPrinter::WritePdf(before, report, &error)) << error.toStdString();
    }

    struct CClearTakenInJob : IReportPages {
        CClearTakenInJob(IReportPages &pages, CTestGraph1 &graph) : m_Pages(pages), m_Graph(graph) {}
        int PageCount() const override { return m_Pages.PageCount(); }
        void PrepareOnWindowThread() override
        {
            m_Pages.PrepareOnWindowThread();
            m_Graph.Send({OperatorEvent::kClear, 0, 0}); // the press, not yet taken
        }
        bool Prepare(const std::function<bool(int, int)> &step) override
        {
            {
                // The engine's pass, on a thread other than the window's, as the job has begun.
                const CRunDataLock::Guard held(m_Graph.DataLock());
                m_Graph.EnginePass();
                pointsAfterClear = m_Graph.m_nPointCount[0] + m_Graph.m_nPointCount[1];
            }
            return m_Pages.Prepare(step);
        }
        void DrawPage(CReportCanvas &canvas, int page) override { m_Pages.DrawPage(canvas, page); }
        IReportPages &m_Pages;
        CTestGraph1 &m_Graph;
        int pointsAfterClear = -1;
    };
    CTestReport report(*session, LongReport::Context());
    CClearTakenInJob pages(report, session->graph);
    const QString during = folder + QStringLiteral("/during.pdf");
    ASSERT_TRUE(CReportPrinter::WritePdf(during, pages, &error)) << error.toStdString();
    ASSERT_EQ(pages.pointsAfterClear, 0) << "the Clear was not taken during the job";
    ASSERT_FALSE(messages.Asked().empty());
    EXPECT_TRUE(
        messages.Asked().back().text.startsWith(QStringLiteral("This will clear all of the Current Test Data.")));

    const int count = PdfPageCount(before);
    ASSERT_GE(count, 6);
    ASSERT_EQ(PdfPageCount(during), count);
    for (int page = 1; page <= count; ++page)
        EXPECT_EQ(PdfPageText(during, page), PdfPageText(before, page)) << "page " << page;
}
