// The view's report commands: print, preview and PDF of the test report and the leakage
// graph, and Ctrl+P, which prints the report type used last. The pages are drawn by
// reports/ui; the view hands them the open test and shows what went wrong.
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>

#include "app/ui/CCommandTable.h"
#include "app/ui/COstrun1View.h"
#include "common/Globals.h"
#include "common/ui/CFileDialogService.h"
#include "common/ui/CommandIds.h"
#include "platform/AtomicFile.h"
#include "platform/CMessageService.h"
#include "reports/ui/CReportPrinter.h"
#include "reports/ui/CTestReport.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testinfo/CTestFile.h"
#include "testrun/CTestGraph1.h"
#include "testrun/CTestSession.h"

namespace {
// Holds the test screen's stepping while a report command runs, so no test step runs behind it.
class CReportPause {
public:
    explicit CReportPause(COstrun1View &view) : m_View(view), m_bWasActive(view.SetTestScreenActive(false)) {}
    ~CReportPause() { m_View.SetTestScreenActive(m_bWasActive); }
    CReportPause(const CReportPause &) = delete;
    CReportPause &operator=(const CReportPause &) = delete;

private:
    COstrun1View &m_View;
    bool m_bWasActive;
};

// A report job (print, preview, PDF): timer 1 rests as well while its pages are drawn and
// while its windows are up, since the page loop lets the window's events through; no device
// check starts in the middle of a page. The engine is told at once, so that from the job's
// start it keeps the commands that would change the test.
class CReportJobPause {
public:
    explicit CReportJobPause(COstrun1View &view) : m_Pause(view), m_Timer(view.m_Timer), m_nOldHeld(m_Timer.m_bTimer1Held)
    {
        m_Timer.m_bTimer1Held = true;
        view.HandViewStateToEngine();
    }
    ~CReportJobPause() { m_Timer.m_bTimer1Held = m_nOldHeld; }
    CReportJobPause(const CReportJobPause &) = delete;
    CReportJobPause &operator=(const CReportJobPause &) = delete;

private:
    CReportPause m_Pause;
    ViewTimerState &m_Timer;
    int m_nOldHeld;
};
} // namespace

void COstrun1View::RegisterReportCommands()
{
    CCommandTable &c = *m_pCommands;
    auto data = [this] { return HasTestData(); };
    auto zone = [this] { return CanPrintZoneDataReport(); };
    auto pdfData = [this] { return m_bPdfDriverAvailable && HasTestData(); };
    auto pdfZone = [this] { return m_bPdfDriverAvailable && CanPrintZoneDataReport(); };
    c.Register(Cmd::PrintTestReport, [this] { PrintReport(ReportType::TestReport); }, data);
    c.Register(Cmd::PrintZoneReport, [this] { PrintReport(ReportType::ZoneDataReport); }, zone);
    c.Register(Cmd::PrintGraphReport, [this] { PrintReport(ReportType::GraphReport); }, data);
    c.Register(Cmd::PreviewTestReport, [this] { PreviewReport(ReportType::TestReport); }, data);
    c.Register(Cmd::PreviewZoneReport, [this] { PreviewReport(ReportType::ZoneDataReport); }, zone);
    c.Register(Cmd::PreviewGraphReport, [this] { PreviewReport(ReportType::GraphReport); }, data);
    c.Register(Cmd::PdfTestReport, [this] { PdfReport(ReportType::TestReport); }, pdfData);
    c.Register(Cmd::PdfZoneReport, [this] { PdfReport(ReportType::ZoneDataReport); }, pdfZone);
    c.Register(Cmd::PdfGraphReport, [this] { PdfReport(ReportType::GraphReport); }, pdfData);
    c.Register(Cmd::FilePrint, [this] { PrintReport(m_ReportType); }, data);
}

bool COstrun1View::CanPrintZoneDataReport() const
{
    if (!HasTestData())
        return false;
    int d = -1;
    {
        const CRunDataLock::Guard held(m_pTestGraph->DataLock()); // the engine's thread writes the counts
        d = m_pTestGraph->GetTestsPresent();
    }
    if (d == 2 || d < 0)
        d = CurrentDirection();
    const CTestSettings &settings = m_pTestInfo->m_TestSettings;
    const QChar method = settings.m_chTestMethod[d];
    return settings.m_bZonalPressures && (method == u'A' || method == u'S');
}

namespace {
ReportContext MakeContext(int type, const QString &title, const QString &userFolder, bool pendingPortSettings,
                          int currentDirection)
{
    ReportContext context;
    context.pendingPortSettings = pendingPortSettings;
    context.reportType = type;
    context.fileTitle = title;
    context.userFolder = userFolder;
    context.versionText = g_VersionText;
    context.currentDirection = currentDirection;
    return context;
}

void ShowProblems(COstrun1View &view, const CTestReport &report)
{
    for (const QString &problem : report.Problems())
        view.ShowMessage(0, problem, zv::kIconCaution, zv::kButtonSetOk, zv::kNoHelpTopic);
}

// A PDF that could not be written: the writer's own words, then where, why and what became
// of the file, as a failed save says them.
QString PdfNotSavedText(const QString &path, const QString &reason, bool existed)
{
    return QStringLiteral("There is an error in saving the PDF file.\n\nThe file with this name may be open\n in "
                          "another program such as the PDF Viewer.\n\n") +
           zv::WriteFailureDetails(path, reason, existed);
}

// What the user is told when the printer (or the file printed to) refused the pages.
QString PrintFailedText(const QPrinter &printer)
{
    const QString target = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    return QStringLiteral("WARNING!  The report could not be printed.\r\n\r\n%1\r\n\r\ndid not accept it. Check that "
                          "the printer is ready,\r\nor that the file can be written, and print again.")
        .arg(target.isEmpty() ? QStringLiteral("The printer") : target);
}
} // namespace

void COstrun1View::PrintReport(int reportType)
{
    RunReportOnPrinter(reportType, false);
}

void COstrun1View::PreviewReport(int reportType)
{
    RunReportOnPrinter(reportType, true);
}

// Print and preview draw the same pages onto a printer; only the dialog differs.
void COstrun1View::RunReportOnPrinter(int reportType, bool preview)
{
    const CReportJobPause pause(*this);
    m_ReportType = reportType;
    CommitOpenPages();
    CTestReport report(*m_pSession, MakeContext(reportType, m_strFileTitle, m_strUserFolder, m_bPendingPortSettings,
                                                CurrentDirection()));
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_strFileTitle);
    const auto runModal = [this](QDialog &dialog) { return RunModal(dialog); };
    // The preview's Print button closes it and prints, as the print command does.
    bool cancelled = false;
    if ((!preview || CReportPrinter::Preview(printer, report, runModal))
        && !CReportPrinter::Print(printer, report, runModal, &cancelled) && !cancelled)
        ShowMessage(0, PrintFailedText(printer), zv::kIconCaution, zv::kButtonSetOk, zv::kNoHelpTopic); // a cancel is no failure
    ShowProblems(*this, report);
    FocusOpenPage();
}

bool COstrun1View::AskPdfFileName()
{
    CReportPause pause(*this);
    FileDialogRequest request;
    request.save = true;
    request.title = CStringTable::Get(Str::SavePdfFileTitle);
    request.folder = m_strPdfSaveFolder;
    request.fileName = m_strFileTitle;
    request.filter = CStringTable::Get(Str::PdfFileFilter) + QStringLiteral(" (*.pdf)");
    request.defaultSuffix = QStringLiteral("pdf");
    const QString path = CFileDialogService::Choose(request);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    m_strPdfSaveFolder = QDir::toNativeSeparators(info.absolutePath());
    m_strPdfFileName = info.fileName();
    return true;
}

void COstrun1View::PdfReport(int reportType)
{
    if (!AskPdfFileName())
        return;
    const CReportJobPause pause(*this);
    // The report goes to a PDF file.
    m_Timer.m_bPdfOutput = true;
    m_ReportType = reportType;
    CommitOpenPages();
    CTestReport report(*m_pSession, MakeContext(reportType, m_strFileTitle, m_strUserFolder, m_bPendingPortSettings,
                                                CurrentDirection()));
    const QString path = QDir(QDir::fromNativeSeparators(m_strPdfSaveFolder)).filePath(m_strPdfFileName);
    const bool existed = zv::SomethingAt(path);
    QString error;
    bool cancelled = false;
    if (!CReportPrinter::WritePdf(path, report, &error, &cancelled))
        ShowMessage(0, cancelled ? error : PdfNotSavedText(path, error, existed), zv::kIconCaution, zv::kButtonSetOk,
                    zv::kNoHelpTopic);
    ShowProblems(*this, report);
    m_Timer.m_bPdfOutput = false;
    RecreateOpenPage(false);
}
