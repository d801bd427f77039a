#pragma once
// The main view: owner of every page, engine and device object, of the file text and of
// the shared services that the pages use.
#include <array>
#include <functional>
#include <memory>
#include <utility>

#include <QBasicTimer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "app/CPreferences.h"
#include "app/CUserDataFolder.h"
#include "app/ui/ViewServices.h"
#include "common/CViewTimer.h"
#include "common/IHelpService.h"
#include "common/ILodgementPassword.h"
#include "testrun/CTestGraph1.h"

class CZelCommunications;
class CTestGraph1;
class CTestSession;
class QSettings;
class QDialog;
class CCommandTable;
class CPageHost;
class CTestInfoPages;
class CTestFile;
class CTestRunLink;
class ITestRunLink;
class CTestInfoPagesLink;
class CTestResults;
class CFanCoefficients;
class CZelMathFunctions;
class CLodgementUpload;
class CManualDataEntryUK;
class CTestRunHost;
class CTestEngineThread;
class IPageSlot;

class COstrun1View : public QWidget, public IHelpService, public ILodgementPassword {
    Q_OBJECT
public:
    explicit COstrun1View(ViewServices services = {}, QWidget *parent = nullptr);
    ~COstrun1View() override;

    void OnInitialUpdate();
    // Whether the engine may step the test screen (it is shown and no command or dialog of
    // the window holds it); returns the value it had.
    bool SetTestScreenActive(bool active);
    // Runs wait (a modal dialog, a message box) with the run's data let go, when this thread
    // holds it: the engine goes on meanwhile.
    template <class Wait> decltype(auto) WithoutRunLock(Wait &&wait)
    {
        if (!m_pTestGraph)
            return wait();
        return m_pTestGraph->DataLock().Released(std::forward<Wait>(wait));
    }
    // Runs a modal dialog with the run's data let go.
    int RunModal(QDialog &dialog);

    // --- message box -------------------------------------------------------------
    // The text of the id when text is empty. Returns the id of the button pressed.
    int ShowMessage(int stringId, const QString &text, zv::MessageIconId icon, zv::MessageButtonSet buttonSet,
                    zv::HelpTopic helpTopic);
    void ShowHelpTopic(zv::HelpTopic topic) override;

    const QString &ProgramFolder() const { return m_strProgramFolder; }
    // The help PDFs beside the program, in the order of their Help menu items.
    QStringList m_strHelpPdfPath;

    // --- device services ------------------------------------------------------------
    CZelCommunications *Device(int index) const;
    // Stops the fan and lets every device go, here and now: only while the devices are the
    // window's (the engine has handed them over, or its thread has ended).
    void StopAllDevices();
    // The close is asked for: from now on the timers open no device; a device whose port
    // is open has its fan stopped and is stopped, and the test screen shows the fan stopped.
    void StopDevicesForClose();
    // The close was given up: the devices are found again by the next device check.
    void ResumeDevicesAfterCancelledClose();
    // The engine stops and disconnects everything at its next pass; the next device check
    // assigns channels afresh.
    void ResetDeviceScan();
    // The view's work with the devices, once the engine has handed them over (it waits
    // meanwhile); at once while the engine's thread does not run.
    void RunWithDevices(std::function<void()> work);
    // The test screen's window shows the settings again (zonal testing given up at a start).
    void RelabelTestScreen();
    // Tells the engine what the view's screen does now (a report job's hold, for one), not at
    // timer 1's next tick.
    void HandViewStateToEngine();
    // Timer guards and counters (public: the test screen and the commands set them).
    ViewTimerState m_Timer;
    // As stored in the settings (written back as read).
    bool m_bAutoSelect = true;
    std::array<int, 4> m_nPortNumbers{1, 0, 0, 0};
    // An opened export holds the user's own device settings back until the next test.
    bool m_bPendingPortSettings = false;
    // How long the serial devices wait for a byte, as the preferences read at start give it.
    int SerialByteTimeout() const { return m_nSerialByteTimeout; }

    // --- shut-down ----------------------------------------------------------------
    void CommitOpenPages();
    // Asks whether a changed test is to be saved; false when the user cancelled a save
    // that he asked for (the program then stays open).
    bool PromptSaveChanges();
    void HideAllPages();
    // At close: a password that reached the credentials without StoreLodgementPassword
    // and is not in the keyring yet is stored now, so that a refusal is still told.
    void KeepLodgementPassword();

    // Frame notifications.
    void OnFrameMove(int x, int y);
    void OnFrameSize(int type, int cx, int cy);

    // --- the session's parts, pages and commands --------------------------------------
    CTestGraph1 *TestGraph() const { return m_pTestGraph; }
    // The completed tests and file sections of the test run, as the pages see them.
    const ITestRunLink *TestRunLink() const;
    CPageHost &Pages() const { return *m_pPageHost; }
    CCommandTable &Commands() const { return *m_pCommands; }
    CTestInfoPages &TestInfo() const { return *m_pTestInfo; }
    CTestFile &TestFile() const { return *m_pTestFile; }
    // The test itself: its records, pages, file, calculations and fans.
    CTestSession &Session() const { return *m_pSession; }
    void OnGotoPage(int commandId);
    void FocusOpenPage();
    // The equipment dialog's result (QDialog::Accepted or Rejected).
    int ApplyEquipmentChanges(bool keepRelabel);

    // --- lodgement password (see common/ILodgementPassword.h) ----------------------
    KeyringWrite StoreLodgementPassword(const QString &password) override;
    QString LodgementPassword() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // One tick of timer 1: the engine's thread is told the settings and what the view's screen
    // does now (it keeps the rhythm of the view's timers itself); a test screen whose devices
    // were chosen again is built anew.
    void OnTimer(int timerId);
    // What the engine's next pass will see of the view.
    CTestGraph1::ViewState MakeViewState() const;
    // Opens the grid of the current direction modally (the test screen's Data Table).
    int ShowManualEntryPage();
    // The file named on the command line, opened once after the first paint.
    void OpenCommandLineFile();
    // The type of the last report command; Ctrl+P prints it again (the test report at first).
    int m_ReportType = 1;
    bool m_bFirstPaint = true;
    // The engine may step the test screen (see SetTestScreenActive).
    bool m_bTestScreenActive = false;
    bool m_bShowPressureWarning = true;
    QString m_strFileTitle;
    QString m_strOpenSaveFolder;
    QString m_strPdfSaveFolder;
    LodgementCredentials m_LodgementCredentials;
    int m_nSerialByteTimeout = CZelCommunications::kProtocolByteTimeoutMs;

    static QString GetAppTitle();
    // The current direction of the test's settings (0 pressurisation, 1 depressurisation).
    int CurrentDirection() const;
    ViewServices m_Services;
    void TransferPreferences(bool write);
    void ApplyPendingPortSettings();
    // The default channel table of all four device objects.
    void InitChannelTables();
    // The test screen's slot among the pages and its commands that need the view.
    std::unique_ptr<IPageSlot> MakeTestScreenSlot();
    void OnTestScreenDataTable();
    void OnTestScreenDeviceInfo();

    // --- pages, commands and the test file (COstrun1ViewPages.cpp) -----------------
    void OnClosePages();
    void RecreateOpenPage(bool minimized);
    void ShowFirstPage();
    void ClearViewArea();
    // The enabling rules of the commands.
    bool IsIdle() const;
    bool IsTestOpenAndIdle() const;
    bool HasTestData() const;
    void OnNewTest();
    void OnNewTestCustomConfig();
    void OnRetrieveExistingTest();
    // mode 0 a test file, 1 a configuration file; an empty path asks for one.
    bool OpenTestFile(int mode, const QString &path);
    void OnSaveCurrentTestFile();
    void OnSaveConfigurationFile();
    // The save dialog and the write in the mode of m_nSaveMode; true when written.
    bool OnFileSaveAs();
    void OnBusinessInfo();
    void OnEquipmentInfo();
    void UpdateTitle();
    // mode 0 a test file, 1 a configuration file.
    int m_nSaveMode = 1;

    // --- lodgement (COstrun1ViewLodgement.cpp) -------------------------------------
    void OnAccreditationInfo();
    // The lodgement document of the current direction (1: with the user details).
    QString BuildLodgementXml(bool withUserDetails);
    void OnExportXmlFile();
    void OnUploadToLodgementService();
    void OnExportCsvFile();

    // --- reports (COstrun1ViewReports.cpp) --------------------------------------------
    void RegisterReportCommands();
    // Print, preview and PDF of a report type (1 test report, 2 graph, 3 zone data).
    void PrintReport(int reportType);
    void PreviewReport(int reportType);
    void RunReportOnPrinter(int reportType, bool preview);
    void PdfReport(int reportType);
    // The PDF file name dialog; false when the user cancelled.
    bool AskPdfFileName();
    bool CanPrintZoneDataReport() const;
    QString m_strPdfFileName;

    bool m_bClosing = false;
    // The user's own device settings while an opened export has them held back (as stored).
    bool m_bPendingAutoSelect = true;
    bool m_bPendingOffLine = false;
    bool m_bTestOpen = false; // the file's, as last synchronised
    bool m_bPdfDriverAvailable = true;

    void PaintBackgroundImage(class QPainter &painter);
    void StartTimers();
    void InitProgramFolder();
    // Said once per run, when a password is entered or needed, if the keyring could not
    // be used at start-up; never over the first paint.
    void ShowKeyringNoticeOnce();
    bool m_bKeyringNoticePending = false;
    // What went wrong with the user data folder at start (it cannot be used, default files
    // not copied, data files found damaged), told once when the window is first shown.
    void TellDataFileNotices();
    QList<CUserDataFolder::FailedCopy> m_NotCopiedDefaults;
    QList<CUserDataFolder::DamagedFile> m_DamagedDataFiles;
    bool m_bUserFolderUnusable = false; // told once with the damaged files
    QString m_strKeyringError;
    QString m_strRefusedPassword; // the keyring refused it and the user was told

    QString m_strProgramFolder;
    QString m_strUserFolder;
    QBasicTimer m_Timer1;

    // Owned engines and devices.
    // The test itself; the pointers below name its parts as the rest of the view uses them.
    std::unique_ptr<CTestSession> m_pSession;
    CTestGraph1 *m_pTestGraph = nullptr;
    std::array<std::unique_ptr<CZelCommunications>, 4> m_pDevices;
    // The test engine's devices, clock and prompts, and its own thread.
    std::unique_ptr<CTestRunHost> m_pRunHost;
    std::unique_ptr<CTestEngineThread> m_pEngineThread;
    // Owned pages of the test information, the test file and the calculations' stores.
    void InitTestInformation();
    void RegisterTestCommands();
    void SyncFileState();
    void RegisterLodgementCommands();
    // Asks for the lodgement credentials while any of those named is empty; false on No.
    bool EnsureCredentials(bool userDetails, const QString &question);
    // Tells the building numbers the lodgement would carry as words, and what was not done
    // for them; true when there are any (the command ends).
    bool RefuseUnlodgeableNumbers(const QString &nothingDone);
    // The results texts of the records as the document reads them.
    void RefreshResultTexts();
    CTestInfoPages *m_pTestInfo = nullptr;
    // The manual data entry grid: its data live as long as the view (the session's).
    CManualDataEntryUK *m_pManualEntryPage = nullptr;
    CFanCoefficients *m_pFanCalibration = nullptr;
    CTestResults *m_pTestResults = nullptr;
    CZelMathFunctions *m_pMath = nullptr;
    CTestInfoPagesLink *m_pTestInfoLink = nullptr;
    CTestRunLink *m_pTestRunLink = nullptr;
    CTestFile *m_pTestFile = nullptr;
    // Holds the user's commands back while the test screen waits for its devices.
    std::unique_ptr<CCommandTable> m_pCommands;
    // Last: its page windows refer to the pages above and go first.
    std::unique_ptr<CPageHost> m_pPageHost;
};
