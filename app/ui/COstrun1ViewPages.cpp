// The view's pages, its test commands and the test file: walking and showing the pages,
// the menu commands with their enabling rules, New Test, open, save and the question
// whether to save a changed test.
#include <QDialog>
#include <QDir>
#include <QSettings>
#include <QFile>
#include <QFileInfo>

#include "app/CPreferences.h"
#include "app/CRecentFileList.h"
#include "app/ui/CCommandTable.h"
#include "app/ui/CDeviceDialogService.h"
#include "app/CUserDataFolder.h"
#include "app/ui/COstrun1View.h"
#include "app/ui/IPageSlot.h"
#include "app/ui/CPageHost.h"
#include "app/ui/CTestRunHost.h"
#include "app/ui/CTestScreenSlot.h"
#include "calc/CFanCoefficients.h"
#include "calc/CFanCalibrationService.h"
#include "calc/CTestInfoPagesLink.h"
#include "calc/CTestResults.h"
#include "calc/CZelMathFunctions.h"
#include "calc/ui/CFanCalibrationWindow.h"
#include "calc/ui/CTestResultsWindow.h"
#include "common/CNumberText.h"
#include "common/Globals.h"
#include "common/ui/CFieldDialog.h"
#include "common/ui/CFileDialogService.h"
#include "common/ui/CommandIds.h"
#include "platform/CMessageService.h"
#include "platform/StoreFailure.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "testinfo/ui/CBaselineDataEntryWindow.h"
#include "testinfo/ui/CBuildingInfoWindow.h"
#include "testinfo/ui/CBusinessInfoWindow.h"
#include "testinfo/ui/CClientInfoWindow.h"
#include "testinfo/ui/CCommentsWindow.h"
#include "testinfo/ui/CCustomPressuresWindow.h"
#include "testinfo/ui/CDeviationsWindow.h"
#include "testinfo/ui/CEnvironmentalConditionsWindow.h"
#include "testinfo/ui/CEquipmentInfoWindow.h"
#include "testinfo/ui/CTestSettingsWindow.h"
#include "testrun/CTestGraph1.h"
#include "testrun/CTestRunLink.h"
#include "testrun/CTestSession.h"
#include "testrun/ui/CManualDataEntryWindow.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "devices/ui/CDeviceDataDialog.h"

namespace {
constexpr zv::HelpTopic kSaveChangesHelpTopic = zv::kHelpSaveChanges;

// Builds a file dialog filter: a table name N and the pattern "*.bld" give "N (*.bld)".
QString Filter(int nameId, const char *pattern)
{
    return CStringTable::Get(nameId) + QStringLiteral(" (") + QString::fromLatin1(pattern) + QLatin1Char(')');
}

// Holds the test screen's stepping for the life of a command and lets it go on every way out.
class CTestScreenPause {
public:
    // Same pattern as the pause in the lodgement file: stepping is stopped on entry, and the value
    // SetTestScreenActive returned is put back on every way out.
    explicit CTestScreenPause(COstrun1View &view) : m_View(view), m_bWasActive(view.SetTestScreenActive(false)) {}
    ~CTestScreenPause() { m_View.SetTestScreenActive(m_bWasActive); }

private:
    COstrun1View &m_View;
    bool m_bWasActive;
};
} // namespace

// --- construction -----------------------------------------------------------------------

void COstrun1View::InitTestInformation()
{
    // These plain pointers name parts that the session owns. They stay valid only while m_pSession
    // holds the same session, so they are set once, right after it.
    m_pTestInfo = &m_pSession->pages;
    m_pFanCalibration = &m_pSession->fans;
    m_pTestResults = &m_pSession->results;
    m_pMath = &m_pSession->math;
    m_pTestInfoLink = &m_pSession->pagesLink;
    m_pTestRunLink = &m_pSession->runLink;
    m_pTestFile = &m_pSession->file;
    m_pManualEntryPage = &m_pSession->manualEntry;

    // The test screen's engine waits for its gauges on its own thread: every command runs at once.
    m_pCommands = std::make_unique<CCommandTable>();
    m_pPageHost = std::make_unique<CPageHost>(this, m_Timer.m_bRelabelPages);
    CPageHost &host = *m_pPageHost;
    // The view answers the help requests of the hosted pages through its IHelpService side.
    host.m_pHelp = this;
    CTestInfoPages &pages = *m_pTestInfo;
    // Each page is registered with a factory, so its window is created only when the host shows
    // it. The lambdas hold the session's pages by reference.
    host.AddWindowPage(PageCode::ClientInfo,
                       [&pages](QWidget *parent) { return std::make_unique<CClientInfoWindow>(pages.m_ClientInfo, parent); });
    host.AddWindowPage(PageCode::BuildingInfo, [&pages](QWidget *parent) {
        return std::make_unique<CBuildingInfoWindow>(pages.m_DwellingInfo, &pages.m_Deviations, parent);
    });
    host.AddWindowPage(PageCode::TestingConditions, [&pages](QWidget *parent) {
        return std::make_unique<CCommentsWindow>(pages.m_TestingConditions, false, parent);
    });
    host.AddWindowPage(PageCode::Observations, [&pages](QWidget *parent) {
        return std::make_unique<CCommentsWindow>(pages.m_Observations, true, parent);
    });
    host.AddWindowPage(PageCode::TestSettings, [this, &pages](QWidget *parent) {
        CTestSettingsWindow::Links links;
        links.baseline = &pages.m_Baseline;
        links.userFolder = m_strUserFolder;
        // Runs the custom pressures dialog, then parses the entered pressures again. Only when the
        // standard index is 1 does the engine check the current direction's targets and their
        // count.
        links.editCustomPressures = [this, &pages] {
            CCustomPressuresWindow window(pages.m_CustomPressures, this);
            RunModal(window);
            pages.m_CustomPressures.ParsePressures();
            // The test screen checks the new plan against the standard.
            if (pages.m_TestSettings.m_nStandardIndex == 1) {
                const int direction = CurrentDirection();
                m_pTestGraph->CheckTargetPlan(pages.m_CustomPressures.m_dTargetPressure[direction],
                                              pages.m_CustomPressures.CountTargetPressures(direction));
            }
        };
        return std::make_unique<CTestSettingsWindow>(pages.m_TestSettings, links, parent);
    });
    host.AddSlot(PageCode::TestGraph, MakeTestScreenSlot());
    host.AddWindowPage(PageCode::TestResults, [this](QWidget *parent) {
        // The page computes the results as it opens, into the test data the engine reads.
        const CRunDataLock::Guard held(m_pTestGraph->DataLock());
        return std::make_unique<CTestResultsWindow>(*m_pTestResults, CurrentDirection(), parent);
    });
    host.AddWindowPage(PageCode::Deviations, [this, &pages](QWidget *parent) {
        return std::make_unique<CDeviationsWindow>(
            pages.m_Deviations, [this] { return m_pTestRunLink->CompletedTestCounts(); },
            [&pages] { return pages.m_TestSettings.m_bZonalPressures; }, parent);
    });
    // A direction with no completed test takes the current fan range. Once it has a test, its fan
    // range is left as it is here.
    host.m_PrepareTestGraph = [this] {
        // Fan coefficients of the current direction are taken when it has no test yet.
        const CRunDataLock::Guard held(m_pTestGraph->DataLock());
        if (m_pTestRunLink->CompletedTests(CurrentDirection()) == 0)
            m_pTestRunLink->RefreshFanRange(CurrentDirection());
    };
    // Only Yes changes the global flag, and only to true. A No never turns verbose messages back
    // off.
    host.m_AskVerboseWifi = [] {
        zv::MessageRequest request;
        request.text = QStringLiteral("Do you wish to enable Verbose WIFI Error Messages?");
        request.buttonSet = zv::kButtonSetYesNo;
        request.standardBox = true;
        if (zv::CMessageService::Ask(request).result == zv::kIdYes)
            g_bVerboseWifiErrors = true;
    };
    // After the pages commit, the current direction's results are recalculated only when it has at
    // least one completed test.
    host.m_AfterCommit = [this] {
        if (m_pTestRunLink->CompletedTests(CurrentDirection()) > 0)
            m_pTestRunLink->RecalculateResults(CurrentDirection());
    };
    RegisterTestCommands();
}

void COstrun1View::RegisterTestCommands()
{
    CCommandTable &c = *m_pCommands;
    // There are three enabling rules. idle: no run and no pending start. open: a test open and
    // idle. data: open, with a completed test in either direction.
    auto idle = [this] { return IsIdle(); };
    auto open = [this] { return IsTestOpenAndIdle(); };
    auto data = [this] { return HasTestData(); };
    c.Register(Cmd::NewTest, [this] { OnNewTest(); }, idle);
    c.Register(Cmd::NewTestCustomConfig, [this] { OnNewTestCustomConfig(); }, idle);
    c.Register(Cmd::RetrieveExistingTest, [this] { OnRetrieveExistingTest(); }, idle);
    c.Register(Cmd::SaveConfigurationFile, [this] { OnSaveConfigurationFile(); }, open);
    c.Register(Cmd::SaveCurrentTestFile, [this] { OnSaveCurrentTestFile(); }, open);
    c.Register(Cmd::EquipmentInfo, [this] { OnEquipmentInfo(); }, open);
    c.Register(Cmd::BusinessInfo, [this] { OnBusinessInfo(); }, open);
    // The id is captured by value, so each registered command goes to its own page.
    for (int id : {Cmd::GotoClientInfo, Cmd::GotoBuildingInfo, Cmd::GotoTestingConditions, Cmd::GotoObservations,
                   Cmd::GotoTestSettings, Cmd::GotoTestGraph})
        c.Register(id, [this, id] { OnGotoPage(id); }, open);
    for (int id : {Cmd::GotoTestResults, Cmd::GotoDeviations})
        c.Register(id, [this, id] { OnGotoPage(id); }, data);
    c.Register(Cmd::ClosePages, [this] { OnClosePages(); }, open);
    RegisterLodgementCommands();
    RegisterReportCommands();
    // The dialog scans and connects the devices itself: the engine hands them over meanwhile.
    c.Register(
        Cmd::ComPortSelection, [this] { RunWithDevices([this] { CDeviceDialogService(*this).OnComPortSelection(); }); },
        idle);
    c.Register(
        Cmd::DisplayLargeMeters,
        [this] {
            // The chosen flag follows each toggle. The graph is redrawn at once only when the test
            // screen's window exists. The last lambda gives the command's checked state.
            m_pTestRunLink->m_bLargeMeters = !m_pTestRunLink->m_bLargeMeters;
            m_pTestRunLink->m_bLargeMetersChosen = m_pTestRunLink->m_bLargeMeters;
            if (auto *slot = static_cast<CTestScreenSlot *>(m_pPageHost->Slot(PageCode::TestGraph)); slot && slot->Window())
                slot->Window()->RedrawGraph();
        },
        [this] {
            // The meters show live readings: only the automatic and semi-automatic methods have them.
            const QChar method = m_pTestInfo->m_TestSettings.CurrentMethodLetter();
            return method == QLatin1Char('A') || method == QLatin1Char('S');
        },
        [this] { return m_pTestRunLink->m_bLargeMeters; });
}

// --- enabling rules -------------------------------------------------------------------

bool COstrun1View::IsIdle() const
{
    // With no test graph there is no run to wait for, so the view counts as idle.
    if (!m_pTestGraph)
        return true;
    // A start pressed on the test screen owns the program from the press, as it owns the
    // screen's buttons, until the engine has answered it.
    const TestRunSnapshot run = m_pTestGraph->Snapshot();
    // One snapshot serves both tests, so the phase and the pending start are judged from the same
    // moment.
    return run.phase == RunPhase::Idle && !m_pTestGraph->StartPending(run);
}

bool COstrun1View::IsTestOpenAndIdle() const
{
    return m_pTestFile->m_bTestOpen && IsIdle();
}

bool COstrun1View::HasTestData() const
{
    return IsTestOpenAndIdle() && (m_pTestRunLink->CompletedTests(0) > 0 || m_pTestRunLink->CompletedTests(1) > 0);
}

// --- pages ----------------------------------------------------------------------------

void COstrun1View::OnGotoPage(int commandId)
{
    // The table is built on the first call. A command id not in it does nothing.
    static const std::map<int, int> pageOf = {
        {Cmd::GotoClientInfo, PageCode::ClientInfo},   {Cmd::GotoBuildingInfo, PageCode::BuildingInfo},
        {Cmd::GotoTestingConditions, PageCode::TestingConditions}, {Cmd::GotoObservations, PageCode::Observations},
        {Cmd::GotoTestSettings, PageCode::TestSettings}, {Cmd::GotoTestGraph, PageCode::TestGraph},
        {Cmd::GotoTestResults, PageCode::TestResults}, {Cmd::GotoDeviations, PageCode::Deviations}};
    const auto it = pageOf.find(commandId);
    if (it != pageOf.end())
        m_pPageHost->GotoPage(it->second);
}

void COstrun1View::OnClosePages()
{
    m_pPageHost->ClosePages();
}

void COstrun1View::RecreateOpenPage(bool minimized)
{
    m_pPageHost->RecreateOpenPage(minimized);
}

void COstrun1View::FocusOpenPage()
{
    m_pPageHost->FocusOpenPage();
}

void COstrun1View::CommitOpenPages()
{
    m_pPageHost->CommitOpenPages();
}

void COstrun1View::HideAllPages()
{
    m_pPageHost->HideAllPages();
}

void COstrun1View::ShowFirstPage()
{
    ClearViewArea();
    m_pPageHost->ShowPage(PageCode::ClientInfo);
}

void COstrun1View::ClearViewArea()
{
    update();
}

void COstrun1View::OnFrameMove(int x, int y)
{
    m_pPageHost->OnAreaMoved(QPoint(x, y));
}

void COstrun1View::OnFrameSize(int type, int, int)
{
    // The pages fill the view, so the view's own size is the area they are fitted into.
    m_pPageHost->OnAreaResized(size(), type == 1);
}

// --- the test file ----------------------------------------------------------------------

void COstrun1View::SyncFileState()
{
    const CTestFile &file = *m_pTestFile;
    // The view's copies of the file's open flag, folder and title are refreshed together, and the
    // title is then set from them.
    m_bTestOpen = file.m_bTestOpen != 0;
    m_strOpenSaveFolder = file.m_strOpenSaveFolder;
    m_strFileTitle = file.m_strFileTitle;
    UpdateTitle();
}

void COstrun1View::UpdateTitle()
{
    // The window's title is the file title, " - " and the program's title.
    if (window())
        window()->setWindowTitle(m_strFileTitle + QStringLiteral(" - ") + GetAppTitle());
}

bool COstrun1View::PromptSaveChanges()
{
    // No open test or no change means there is nothing to ask, and the caller goes on.
    if (!m_pTestFile->m_bTestOpen || !m_pTestFile->IsTestChanged())
        return true;
    // Any answer but Yes also returns true: the test is dropped unsaved.
    if (ShowMessage(Str::WarnTestChangedSave, {}, zv::kIconCaution, zv::kButtonSetYesNo, kSaveChangesHelpTopic) != zv::kIdYes)
        return true;
    // Yes, but the save did not happen (cancelled or failed): the test is still unsaved.
    m_nSaveMode = 1;
    const bool saved = OnFileSaveAs();
    FocusOpenPage();
    return saved;
}

void COstrun1View::OnNewTest()
{
    // The stored version text is cleared first, even when the user then keeps the old test.
    m_pTestFile->m_strFileVersionText.clear();
    ClearViewArea();
    const bool wasActive = SetTestScreenActive(false); // the test screen sets it again when it opens
    // The open page's edits reach the records before the question whether to save them.
    CommitOpenPages();
    // A test whose save was asked for and did not happen is kept, with its screen working.
    if (!PromptSaveChanges()) {
        SetTestScreenActive(wasActive);
        return;
    }
    // From here the old test is dropped. The held-back device settings come back, and the next
    // device check assigns channels afresh.
    ApplyPendingPortSettings();
    HideAllPages();
    ResetDeviceScan();
    m_pTestFile->m_strOpenSaveFolder = m_strOpenSaveFolder;
    // DefaultSettings.dat is looked for through FolderHolding, which gets both the user folder and
    // the program folder.
    m_pTestFile->NewTest(CUserDataFolder::FolderHolding(QStringLiteral("DefaultSettings.dat"), m_strUserFolder,
                                                        m_strProgramFolder));
    SyncFileState();
    m_Timer.m_bRelabelPages = true;
    // keepRelabel true keeps the relabel flag set just above. With false, ApplyEquipmentChanges
    // would clear it.
    ApplyEquipmentChanges(true);
    ShowFirstPage();
}

void COstrun1View::OnNewTestCustomConfig()
{
    ClearViewArea();
    OpenTestFile(1, {});
}

void COstrun1View::OnRetrieveExistingTest()
{
    ClearViewArea();
    OpenTestFile(0, {});
}

void COstrun1View::OpenCommandLineFile()
{
    if (g_CommandLineFile.isEmpty())
        return;
    const QString path = g_CommandLineFile;
    // The global is cleared before the open, so a later call does nothing even when this open
    // fails.
    g_CommandLineFile.clear(); // once only
    if (!OpenTestFile(0, path))
        return; // a file that could not be opened is no recent file
    // A file opened from the command line joins the four most recent files.
    QSettings settings;
    // The list is loaded, extended and stored back in the same settings. A failed sync is told
    // once, with the settings file's name.
    CRecentFileList recent;
    recent.Load(settings);
    recent.Add(path);
    recent.Store(settings);
    const QString failure = zv::SyncSettings(settings);
    if (!failure.isEmpty())
        zv::TellStoreFailureOnce(settings.fileName(), failure, CPreferences::SettingsProfileLost());
}

// mode 1 opens a configuration (.cfa) and mode 0 a building test (.bld). A given path skips the
// commit, the save question and the dialog. The result is true only when the file loaded.
bool COstrun1View::OpenTestFile(int mode, const QString &path)
{
    CTestScreenPause pause(*this);
    QString chosen = path;
    if (chosen.isEmpty()) {
        CommitOpenPages();
        if (!PromptSaveChanges())
            return false;
        FileDialogRequest request;
        request.folder = m_strOpenSaveFolder;
        if (mode == 1) {
            request.title = CStringTable::Get(Str::SelectConfigurationFile);
            request.filter = Filter(Str::ConfigurationFiles, "*.cfa");
            request.defaultSuffix = QStringLiteral("cfa");
            // "Default" is offered as the name only when default.cfa is in the current directory.
            if (QFile::exists(QDir::current().filePath(QStringLiteral("default.cfa"))))
                request.fileName = QStringLiteral("Default");
        } else {
            request.title = CStringTable::Get(Str::SelectBuildingTestFile);
            request.filter = Filter(Str::BuildingTestFiles, "*.bld");
            request.defaultSuffix = QStringLiteral("bld");
        }
        chosen = CFileDialogService::Choose(request);
        if (chosen.isEmpty())
            return false;
    }
    // The open page stores its edits and goes before the records are replaced; the file
    // is read and checked whole before anything of the open test changes.
    const int openPage = m_pPageHost->OpenPageCode();
    HideAllPages();
    m_pTestFile->m_strOpenSaveFolder = m_strOpenSaveFolder;
    const CTestFile::OpenResult result = m_pTestFile->OpenTestFile(chosen);
    if (result != CTestFile::OpenResult::Loaded) {
        if (openPage)
            m_pPageHost->ShowPage(openPage); // the refused file changed nothing
        update();
        return false;
    }
    ResetDeviceScan();
    // Example: export A is opened with auto-select on and on-line. Those two values are held and
    // the view goes off-line without auto-select. Export B then finds m_bPendingPortSettings set
    // and keeps the held values, not A's forced ones. A normal file restores them through
    // ApplyPendingPortSettings.
    if (m_pTestFile->m_bOpenOffLine) {
        // An export of the logging product is viewed without polling the gauges. The
        // user's own settings are held back once: a second such file keeps them too.
        if (!m_bPendingPortSettings) {
            m_bPendingAutoSelect = m_bAutoSelect;
            m_bPendingOffLine = m_Timer.m_bOffLine;
            m_bPendingPortSettings = true;
        }
        m_bAutoSelect = false;
        m_Timer.m_bOffLine = true;
    } else {
        ApplyPendingPortSettings();
    }
    SyncFileState();
    m_Timer.m_bRelabelPages = true;
    ShowFirstPage();
    return true;
}

// For mode 1 the test's title is offered. Any other mode must pass ConfirmConfigurationSave before
// the dialog opens. Returns true only when the file was written.
bool COstrun1View::OnFileSaveAs()
{
    CTestScreenPause pause(*this);
    FileDialogRequest request;
    request.save = true;
    request.folder = m_strOpenSaveFolder;
    if (m_nSaveMode == 1) {
        request.title = CStringTable::Get(Str::SaveBuildingTestFile);
        request.filter = Filter(Str::BuildingTestFiles, "*.bld");
        request.defaultSuffix = QStringLiteral("bld");
        request.fileName = m_strFileTitle;
    } else {
        if (!m_pTestFile->ConfirmConfigurationSave())
            return false;
        request.title = CStringTable::Get(Str::SaveConfigurationFile);
        request.filter = Filter(Str::ConfigurationFiles, "*.cfa");
        request.defaultSuffix = QStringLiteral("cfa");
    }
    const QString path = CFileDialogService::Choose(request);
    if (path.isEmpty())
        return false;
    // Pages are committed only after a path is chosen, so a cancelled dialog commits nothing.
    CommitOpenPages();
    m_pTestFile->m_strOpenSaveFolder = m_strOpenSaveFolder;
    // The title is taken before SaveFile, so a configuration save can put back the test's name
    // afterwards.
    const QString keptTitle = m_pTestFile->m_strFileTitle;
    if (!m_pTestFile->SaveFile(path, m_nSaveMode))
        return false;
    if (m_nSaveMode != 1)
        m_pTestFile->m_strFileTitle = keptTitle; // a configuration keeps the test's name
    SyncFileState();
    return true;
}

void COstrun1View::OnSaveCurrentTestFile()
{
    // The mode is set before the call that reads it. Focus returns to the open page whether or not
    // the save happened.
    m_nSaveMode = 1;
    OnFileSaveAs();
    FocusOpenPage();
}

void COstrun1View::OnSaveConfigurationFile()
{
    m_nSaveMode = 0;
    OnFileSaveAs();
    FocusOpenPage();
}

// --- test screen ----------------------------------------------------------------------------

std::unique_ptr<IPageSlot> COstrun1View::MakeTestScreenSlot()
{
    // The test screen's window is built by this factory whenever the host opens it. The links are
    // the window's only ways into the view and the engine.
    auto slot = std::make_unique<CTestScreenSlot>(*m_pPageHost, *m_pTestGraph, nullptr);
    slot->SetFactory([this](QWidget *parent) {
        CTestScreenWindow::Links links;
        links.math = m_pMath;
        links.runModal = [this](QDialog &dialog) { return RunModal(dialog); };
        // The window passes an int, which becomes the bool of SetTestScreenActive. The previous
        // value is returned to it.
        links.setScreenActive = [this](int active) { return SetTestScreenActive(active); };
        links.checkDevicesNow = [this] { m_pTestGraph->CheckDevicesSoon(); };
        links.openDataTable = [this] { OnTestScreenDataTable(); };
        links.showDeviceInfo = [this] { OnTestScreenDeviceInfo(); };
        links.largeMeters = [this] { return m_pTestRunLink->m_bLargeMeters; };
        links.ringListOpen = [this](bool open) {
            const CRunDataLock::Guard held(m_pTestGraph->DataLock());
            m_pTestGraph->SetRingListOpen(open);
        };
        links.setTestMode = [this](QChar letter) {
            // Idle monitoring reads the settings of the direction as they change (the
            // reminder lets the lock go while it is shown, before anything changes).
            const CRunDataLock::Guard held(m_pTestGraph->DataLock());
            // A letter that SetTestMode refuses returns false with the engine's settings
            // untouched.
            if (!m_pTestInfo->m_TestSettings.SetTestMode(letter))
                return false;
            m_pRunHost->SyncSettings(); // the screen measures the new direction
            return true;
        };
        links.flowUnitLabel = CNumberText::GetFlowUnitLabel();
        // The engine is given the current settings before the window is built on them.
        m_pRunHost->SyncSettings();
        return std::make_unique<CTestScreenWindow>(*m_pTestGraph, std::move(links), parent);
    });
    return slot;
}

void COstrun1View::OnTestScreenDataTable()
{
    CTestScreenPause pause(*this);
    // Nothing opens unless the preparation fields and the equipment both pass.
    if (!m_pRunHost->CheckPreparationFields() || !m_pRunHost->CheckEquipmentComplete(false))
        return;
    const int t = CurrentDirection();
    // The calibrations of the current direction are checked before the grid opens.
    m_pRunHost->CheckAllCalibrations(t, 0);
    ShowManualEntryPage();
    // The grid's last station is checked as the end of a measured test checks it.
    const CRunDataLock::Guard held(m_pTestGraph->DataLock());
    // The last completed station is checked. Example: with 3 completed tests in direction t,
    // station index 2 is checked and the version label is set. With none, neither happens.
    const int completed = m_pTestGraph->m_nCompletedTests[t];
    if (completed > 0) {
        m_pTestGraph->CheckTestAgainstStandard(true, t, completed - 1);
        m_pRunHost->SetVersionLabel();
    }
}

void COstrun1View::OnTestScreenDeviceInfo()
{
    CTestScreenPause pause(*this);
    // Off-line, or with no gauge in the snapshot, only a help topic is shown and no device is
    // touched.
    if (m_Timer.m_bOffLine) {
        ShowHelpTopic(zv::kHelpDevicesOffLine);
        return;
    }
    const int gauges = m_pTestGraph->Snapshot().gauges;
    if (gauges <= 0) {
        ShowHelpTopic(zv::kHelpNoGauge);
        return;
    }
    {
        // This block lets the data lock go before RunWithDevices, which waits while the engine
        // hands the devices over.
        const CRunDataLock::Guard held(m_pTestGraph->DataLock());
        m_pTestGraph->SetStatusText(Str::WaitingForOperatorResponse, {});
    }
    // The dialog reads the devices itself: the engine hands them over meanwhile.
    RunWithDevices([this, gauges] {
        CTestScreenPause inside(*this);
        CDeviceDataDialog dialog({Device(0), Device(1), Device(2), Device(3)}, gauges, this);
        // The timers see the device viewer as open only while the dialog runs.
        m_Timer.m_bDeviceViewerOpen = true;
        RunModal(dialog);
        m_Timer.m_bDeviceViewerOpen = false;
    });
}

// --- manual data entry -----------------------------------------------------------------------

int COstrun1View::ShowManualEntryPage()
{
    CTestScreenPause pause(*this);
    // The grid's data are prepared before its window is built on them.
    m_pManualEntryPage->PrepareForOpening();
    CManualDataEntryWindow::Links links;
    links.editZeroFlow = [this] {
        CBaselineDataEntryWindow window(m_pTestInfo->m_Baseline, m_pTestRunLink, CurrentDirection(), this);
        RunModal(window);
    };
    links.editEnvironment = [this] {
        CEnvironmentalConditionsWindow window(m_pTestInfo->m_Environment, m_pTestRunLink, true, CurrentDirection(),
                                              this);
        // Only Accept counts as an edit of the environmental conditions. The baseline dialog's
        // result is not used.
        return RunModal(window) == QDialog::Accepted;
    };
    CManualDataEntryWindow window(*m_pManualEntryPage, links, this);
    return RunModal(window);
}

// --- equipment ------------------------------------------------------------------------------

int COstrun1View::RunModal(QDialog &dialog)
{
    // Field dialogs get the view as their help service. A runModal from the view's services, when
    // set, runs the dialog instead of exec. Either way the run's data lock is let go meanwhile.
    if (auto *fields = qobject_cast<CFieldDialog *>(&dialog))
        fields->SetHelpService(this);
    return WithoutRunLock([&] { return m_Services.runModal ? m_Services.runModal(dialog) : dialog.exec(); });
}

void COstrun1View::OnBusinessInfo()
{
    CTestScreenPause pause(*this);
    CBusinessInfoWindow window(m_pTestInfo->m_BusinessInfo, m_strUserFolder, g_DocumentsFolder, this);
    RunModal(window);
    // After the business dialog, the relabel flag is cleared and focus returns to the open page.
    m_Timer.m_bRelabelPages = false;
    FocusOpenPage();
}

void COstrun1View::OnEquipmentInfo()
{
    ApplyEquipmentChanges(false);
}

int COstrun1View::ApplyEquipmentChanges(bool keepRelabel)
{
    CTestScreenPause pause(*this);
    CEquipmentInfo &equipment = m_pTestInfo->m_EquipmentInfo;
    // The fan code is taken before the dialog, so a changed fan is found by comparing it
    // afterwards.
    const QChar fanCode = equipment.m_chFanCode;
    // The calibration service lives on this stack for the dialog's whole run, and the links point
    // to it.
    CFanCalibrationService fanCalibration(*m_pFanCalibration, [this] {
        CFanCalibrationWindow window(*m_pFanCalibration, this);
        RunModal(window);
    });
    CEquipmentInfoWindow::Links links;
    links.testRun = m_pTestRunLink;
    links.fanCalibration = &fanCalibration;
    links.testDate = m_pTestInfo->m_ClientInfo.m_strTestDate;
    links.direction = CurrentDirection();
    links.refreshDeviations = [this] {
        // The host gives no window when the deviations page is not open, and then there is nothing
        // to refresh.
        if (auto *page = static_cast<CDeviationsWindow *>(m_pPageHost->Window(PageCode::Deviations)))
            page->RefreshListing();
    };
    CEquipmentInfoWindow window(equipment, links, this);
    const int result = RunModal(window);
    // A new fan code or changed calibration, on Accept only, resynchronises the engine under the
    // lock when a test graph exists. Then the manual data of both directions, 0 and 1, are
    // cleared.
    if (result == QDialog::Accepted && (equipment.m_chFanCode != fanCode || equipment.m_bFanCalibrationChanged)) {
        // Another fan: the ring starts open again and the coefficients follow the fan.
        if (m_pTestGraph) {
            const CRunDataLock::Guard held(m_pTestGraph->DataLock());
            m_pRunHost->SyncSettings();
            m_pTestGraph->ApplyFanChange();
        }
        m_pTestRunLink->ClearManualData(0);
        m_pTestRunLink->ClearManualData(1);
    }
    // The relabel flag is cleared unless the caller asked to keep it. The dialog's result is
    // returned either way.
    if (!keepRelabel)
        m_Timer.m_bRelabelPages = false;
    FocusOpenPage();
    return result;
}
