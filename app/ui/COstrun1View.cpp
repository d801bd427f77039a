#include "app/ui/COstrun1View.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QSettings>
#include <QTimerEvent>

#include "app/CBackgroundLayout.h"
#include "app/CPreferences.h"
#include "app/CUserDataFolder.h"
#include "app/ui/CCommandTable.h"
#include "app/ui/CHelpDialog.h"
#include "app/ui/CPageHost.h"
#include "app/ui/CTestRunHost.h"
#include "app/ui/CTestScreenSlot.h"
#include "calc/CFanCoefficients.h"
#include "calc/CTestInfoPagesLink.h"
#include "calc/CTestResults.h"
#include "calc/CZelMathFunctions.h"
#include "common/Globals.h"
#include "common/ui/CommandIds.h"
#include "devices/CDeviceServices.h"
#include "devices/CZelCommunications.h"
#include "platform/ISecretStore.h"
#include "platform/CKeyring.h"
#include "platform/CMessageService.h"
#include "platform/StandardFolders.h"
#include "platform/StoreFailure.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "devices/ui/CDeviceSelectionDialog.h"
#include "testrun/CTestEngineThread.h"
#include "testrun/CTestGraph1.h"
#include "testrun/CTestRunLink.h"
#include "testrun/CTestSession.h"
#include "testrun/ui/CTestScreenWindow.h"

COstrun1View::COstrun1View(ViewServices services, QWidget *parent) : QWidget(parent), m_Services(std::move(services))
{
    if (!m_Services.makeSecretStore)
        m_Services.makeSecretStore = [] {
            return std::unique_ptr<zv::ISecretStore>(std::make_unique<zv::CKeyring>(GetAppTitle()));
        };
    m_pSession = std::make_unique<CTestSession>();
    m_pTestGraph = &m_pSession->graph;
    for (auto &device : m_pDevices)
        device = std::make_unique<CZelCommunications>();
    InitChannelTables();
    InitTestInformation();
    m_pRunHost = std::make_unique<CTestRunHost>(*this);
    // The engine runs on its own thread (from the first paint on); its questions come back to
    // this one, where the windows are.
    m_pEngineThread = std::make_unique<CTestEngineThread>(*m_pTestGraph, *m_pRunHost);
    // Stopping the engine cuts short the exchange it has under way with any of them.
    for (auto &device : m_pDevices)
        device->SetCancel(m_pRunHost->m_Devices.ExchangeCancel());
    m_pRunHost->m_Devices.m_ChooseWifiGauge = [this](const QStringList &labels) {
        return m_pEngineThread->WindowCall()
            .Call<int>([this, labels] {
                CDeviceSelectionDialog dialog(this);
                for (int i = 0; i < labels.size() && i < CDeviceSelectionDialog::kEntries; ++i)
                    dialog.m_strDevices[i] = labels[i];
                RunModal(dialog);
                return dialog.m_nSelection;
            })
            .value_or(-1);
    };
    ITestDevices *engineDevices = m_Services.engineDevices ? m_Services.engineDevices : &m_pRunHost->m_Devices;
    ITestClock *engineClock = m_Services.engineClock ? m_Services.engineClock : &m_pRunHost->m_Clock;
    m_pTestGraph->SetEngineSeams(engineDevices, engineClock, &m_pEngineThread->Prompts());
    m_pTestGraph->SetEnvironmentPage(&m_pTestInfo->m_Environment);
    {
        const CRunDataLock::Guard held(m_pTestGraph->DataLock());
        m_pRunHost->SyncSettings();
    }

    InitProgramFolder();
    if (g_AppDataFolder.isEmpty()) // built without the frame (tools, tests)
        g_AppDataFolder = zv::FindStandardFolders().appData;
    m_strUserFolder = CUserDataFolder::PathFor(g_AppDataFolder);
    m_NotCopiedDefaults = CUserDataFolder::Prepare(m_strUserFolder, m_strProgramFolder).notCopied;
    m_DamagedDataFiles = CUserDataFolder::SetAsideDamagedFiles(m_strUserFolder, m_strProgramFolder);
    m_bUserFolderUnusable = !CUserDataFolder::IsUsable(m_strUserFolder);
    TransferPreferences(false);
    g_UkEdition = true;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

COstrun1View::~COstrun1View()
{
    m_Timer1.stop();
    // The engine's thread has ended before the devices it uses go.
    if (m_pEngineThread)
        m_pEngineThread->Stop();
    // Off-line for an opened export is for that file only, never stored for good.
    ApplyPendingPortSettings();
    TransferPreferences(true);
    for (auto &device : m_pDevices) {
        if (device && device->IsPortOpen())
            device->Disconnect();
        device.reset();
    }
}

void COstrun1View::OnInitialUpdate()
{
    m_strFileTitle = CStringTable::Get(Str::TestFileNotOpen);
    if (window())
        window()->setWindowTitle(m_strFileTitle + QStringLiteral(" - ") + GetAppTitle());
}

QString COstrun1View::GetAppTitle()
{
    return CStringTable::Get(Str::AppTitle);
}

void COstrun1View::InitProgramFolder()
{
    m_strProgramFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

void COstrun1View::TransferPreferences(bool write)
{
    QSettings settings;
    const std::unique_ptr<zv::ISecretStore> keyring = m_Services.makeSecretStore();
    Preferences prefs;
    if (write) {
        prefs.portNumbers = m_nPortNumbers;
        prefs.autoSelect = m_bAutoSelect;
        prefs.offLine = m_Timer.m_bOffLine;
        prefs.openSaveFolder = m_strOpenSaveFolder;
        prefs.pdfSaveFolder = m_strPdfSaveFolder;
        prefs.credentials = m_LodgementCredentials;
        prefs.micromanometerModel = m_pTestInfo->m_EquipmentInfo.m_strMicromanometerModel;
        const CPreferences::Result saved = CPreferences::Save(settings, m_strUserFolder, keyring.get(), prefs);
        for (const zv::StoreFailure &failure : saved.storeFailures)
            zv::TellStoreFailureOnce(failure);
        return;
    }
    const CPreferences::Result result = CPreferences::Load(settings, m_strUserFolder, g_DocumentsFolder, keyring.get(), prefs);
    m_nPortNumbers = prefs.portNumbers;
    m_bAutoSelect = prefs.autoSelect;
    m_Timer.m_bOffLine = prefs.offLine;
    // Read once, here, for every device the program makes: the view's own four now, the
    // scans' as they make theirs.
    m_nSerialByteTimeout = prefs.serialByteTimeoutMs;
    for (auto &device : m_pDevices)
        device->m_nByteTimeout = m_nSerialByteTimeout;
    m_strOpenSaveFolder = prefs.openSaveFolder;
    m_strPdfSaveFolder = prefs.pdfSaveFolder;
    m_LodgementCredentials = prefs.credentials;
    // The equipment page's model carries over from run to run (and from test to test).
    m_pTestInfo->m_EquipmentInfo.m_strMicromanometerModel = prefs.micromanometerModel;
    m_bKeyringNoticePending = result.keyringUnavailable;
    m_strKeyringError = result.keyringError;
}

KeyringWrite COstrun1View::StoreLodgementPassword(const QString &password)
{
    const std::unique_ptr<zv::ISecretStore> keyring = m_Services.makeSecretStore();
    const KeyringWrite write =
        CPreferences::StorePassword(keyring.get(), m_strUserFolder, m_LodgementCredentials, password);
    // This is the moment the user hears about the keyring, whatever it said at start.
    m_bKeyringNoticePending = false;
    m_strRefusedPassword = write.ok ? QString() : password;
    if (!write.ok) {
        // A keyring that did not answer in time still has the request, and may carry it out.
        // An empty password is the user's clearing it: the keyring was asked to remove it.
        const bool removal = password.isEmpty();
        QString text;
        if (write.late)
            text = CStringTable::Get(removal ? Str::KeyringLateForRemoval : Str::KeyringLateForPassword);
        else if (removal)
            // The removal is tried again at close (the credentials still name what the keyring holds).
            text = CStringTable::Get(Str::KeyringKeptRemovedPassword);
        else
            text = QStringLiteral("The lodgement password could not be stored in the keyring (Secret Service):"
                                  "\r\n\r\n%s\r\n\r\nThe password will be kept for this session only.");
        text.replace(QStringLiteral("%s"), write.error);
        if (!m_LodgementCredentials.filePassword.isEmpty())
            text += QStringLiteral("\r\nThe password already saved in \"%1\" stays there until the keyring can store it.")
                        .arg(CPreferences::kLodgementFile);
        ShowMessage(0, text, zv::kIconCaution, zv::kButtonSetOk, zv::kNoHelpTopic);
    }
    return write;
}

void COstrun1View::KeepLodgementPassword()
{
    const LodgementCredentials &c = m_LodgementCredentials;
    if (!c.userPassword.isEmpty() && c.userPassword != c.keyringPassword && c.userPassword != c.filePassword
        && c.userPassword != m_strRefusedPassword)
        StoreLodgementPassword(c.userPassword);
}

QString COstrun1View::LodgementPassword()
{
    ShowKeyringNoticeOnce();
    return m_LodgementCredentials.userPassword;
}

const ITestRunLink *COstrun1View::TestRunLink() const
{
    return m_pTestRunLink;
}

int COstrun1View::CurrentDirection() const
{
    return m_pTestInfo->m_TestSettings.CurrentDirection();
}

bool COstrun1View::SetTestScreenActive(bool active)
{
    return std::exchange(m_bTestScreenActive, active);
}

// --- timers ---------------------------------------------------------------------------

CTestGraph1::ViewState COstrun1View::MakeViewState() const
{
    CTestGraph1::ViewState state;
    state.screenActive = m_bTestScreenActive;
    // The method of the current direction decides whether the engine steps the test.
    if (m_pTestInfo)
        state.methodLetter = static_cast<char>(m_pTestInfo->m_TestSettings.CurrentMethodLetter().toLatin1());
    state.offLine = m_Timer.m_bOffLine;
    state.held = TimersHeld(m_Timer);
    return state;
}

void COstrun1View::HandViewStateToEngine()
{
    if (!m_pTestGraph)
        return;
    const CRunDataLock::Guard held(m_pTestGraph->DataLock());
    m_pTestGraph->SetViewState(MakeViewState());
}

void COstrun1View::OnTimer(int timerId)
{
    (void)timerId;
    if (m_bClosing || !m_pTestGraph)
        return; // nothing is opened or polled once the user has chosen to exit
    const CRunDataLock::Guard held(m_pTestGraph->DataLock());
    if (m_pRunHost)
        m_pRunHost->SyncSettings();
    m_pTestGraph->SetViewState(MakeViewState());
    // Other devices were chosen: the screen is built anew and checks them at once.
    if (m_Timer.m_bRestartAcquisition && !m_Timer.m_bPortDialogOpen && m_pTestGraph->WindowExists()) {
        m_Timer.m_bRestartAcquisition = false;
        m_pTestGraph->DestroyTestWindow();
        m_Timer.m_bRelabelPages = true;
        m_pTestGraph->CreateTestWindow();
        m_pTestGraph->CheckDevicesSoon();
    }
}

void COstrun1View::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_Timer1.timerId())
        OnTimer(kTimer1Id);
    else
        QWidget::timerEvent(event);
}

void COstrun1View::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool first = std::exchange(m_bFirstPaint, false);
    if (first) {
        // Not from inside the paint: opening may ask questions.
        QMetaObject::invokeMethod(this, &COstrun1View::StartTimers, Qt::QueuedConnection);
        QMetaObject::invokeMethod(this, &COstrun1View::TellDataFileNotices, Qt::QueuedConnection);
        QMetaObject::invokeMethod(this, &COstrun1View::OpenCommandLineFile, Qt::QueuedConnection);
    }
    if (!m_bTestOpen)
        PaintBackgroundImage(painter);
}

// The view's timer and the engine's thread start with one tick at once, the engine's tick
// counter at the device check.
void COstrun1View::StartTimers()
{
    m_Timer1.start(kTimer1PeriodMs, this);
    OnTimer(kTimer1Id);
    {
        const CRunDataLock::Guard held(m_pTestGraph->DataLock());
        m_pTestGraph->CheckDevicesSoon();
    }
    m_pEngineThread->Start();
}

void COstrun1View::PaintBackgroundImage(QPainter &painter)
{
    QSvgRenderer picture(QStringLiteral(":/images/background.svg"));
    painter.fillRect(rect(), palette().window());
    if (!picture.isValid())
        return;
    const QSize size = picture.defaultSize();
    const QRect target = BackgroundPictureRect(width(), height(), size.width(), size.height());
    if (!target.isEmpty())
        picture.render(&painter, target);
}

void COstrun1View::TellDataFileNotices()
{
    const QList<CUserDataFolder::FailedCopy> notCopied = std::exchange(m_NotCopiedDefaults, {});
    // A folder that cannot be used is told as the first store that fails would tell it, so
    // the close does not tell it again; it says the program's own default files are used,
    // which covers the copies that failed with it.
    if (std::exchange(m_bUserFolderUnusable, false)) {
        // A data root that could not be made leaves no user folder: the folder meant is named.
        QString folder = m_strUserFolder;
        if (folder.isEmpty())
            folder = CUserDataFolder::PathFor(zv::AppDataLocation());
        if (folder.isEmpty())
            folder = QStringLiteral("(no home folder is known: neither XDG_DATA_HOME nor HOME is set)");
        zv::TellStoreFailureOnce(folder, CUserDataFolder::UnusableFolderReason(), CPreferences::UserFolderLost());
    } else if (!notCopied.isEmpty()) {
        ShowMessage(0, CUserDataFolder::NotCopiedText(m_strUserFolder, notCopied), zv::kIconCaution, zv::kButtonSetOk,
                    zv::kNoHelpTopic);
    }
    const QList<CUserDataFolder::DamagedFile> damaged = std::exchange(m_DamagedDataFiles, {});
    for (const CUserDataFolder::DamagedFile &file : damaged)
        ShowMessage(0, CUserDataFolder::DamagedFileText(m_strUserFolder, file), zv::kIconCaution, zv::kButtonSetOk, zv::kNoHelpTopic);
}

void COstrun1View::ShowKeyringNoticeOnce()
{
    if (!m_bKeyringNoticePending)
        return;
    m_bKeyringNoticePending = false;
    QString text = QStringLiteral("The keyring (Secret Service) is not available");
    text += m_strKeyringError.isEmpty() ? QStringLiteral(".") : QStringLiteral(":\r\n\r\n") + m_strKeyringError;
    if (!m_LodgementCredentials.filePassword.isEmpty())
        text += QStringLiteral("\r\n\r\nThe lodgement password stays in \"%1\"\r\nuntil the keyring can store it.")
                    .arg(CPreferences::kLodgementFile);
    else
        // True of a keyring that refused and of one that did not answer in time (which may
        // still store a password given to it later).
        text += QStringLiteral("\r\n\r\nThe lodgement password cannot be read from it:\r\na password entered now is "
                               "used for this session,\r\nand kept only if the keyring can store it.");
    ShowMessage(0, text, zv::kIconCaution, zv::kButtonSetOk, zv::kNoHelpTopic);
}

// --- messages -------------------------------------------------------------------------

// A message of the string table, or the text given in its place.
static zv::MessageRequest MessageRequestOf(int stringId, const QString &text, zv::MessageIconId icon,
                                           zv::MessageButtonSet buttonSet)
{
    zv::MessageRequest request;
    request.stringId = stringId;
    request.text = text.isEmpty() ? CStringTable::Get(stringId) : text;
    request.icon = icon;
    request.buttonSet = buttonSet;
    return request;
}

int COstrun1View::ShowMessage(int stringId, const QString &text, zv::MessageIconId icon, zv::MessageButtonSet buttonSet,
                              zv::HelpTopic helpTopic)
{
    zv::MessageRequest request = MessageRequestOf(stringId, text, icon, buttonSet);
    request.helpTopic = helpTopic;
    const bool pressureWarning = stringId == Str::WarnNotDetectingBuildingPressure;
    request.showTurnOff = pressureWarning && m_bShowPressureWarning;
    const zv::MessageAnswer answer = zv::CMessageService::Ask(request);
    if (pressureWarning && m_bShowPressureWarning)
        m_bShowPressureWarning = !answer.turnOffTicked;
    return answer.result;
}

void COstrun1View::ShowHelpTopic(zv::HelpTopic topic)
{
    CHelpDialog panel(this);
    panel.SetView(this);
    panel.LoadTopic(m_strProgramFolder, topic);
    RunModal(panel);
}

// --- devices --------------------------------------------------------------------------

CZelCommunications *COstrun1View::Device(int index) const
{
    if (index < 0 || index >= 4)
        return nullptr;
    return m_pDevices[index].get();
}

static DeviceSlots SlotsOf(const std::array<std::unique_ptr<CZelCommunications>, 4> &devices)
{
    return {devices[0].get(), devices[1].get(), devices[2].get(), devices[3].get()};
}

void COstrun1View::StopAllDevices()
{
    // The fan is stopped through the test screen, which knows its command. The command goes
    // out with the run's lock let go: the window's thread reads the run under it.
    bool fanRunning;
    {
        const CRunDataLock::Guard held(m_pTestGraph->DataLock());
        fanRunning = m_pTestGraph->DropFanCommand();
    }
    if (fanRunning) {
        if (CZelCommunications *primary = Device(0); primary && primary->m_bConnected && !primary->IsWorkerActive())
            primary->SetFanSpeedControl(0);
    }
    DeviceServices::StopAllDevices(SlotsOf(m_pDevices), 0, nullptr);
}

void COstrun1View::StopDevicesForClose()
{
    m_bClosing = true;
    // The engine lets the devices go: its open question is given up, its exchange cut short,
    // and it has ended before they are stopped here.
    if (m_pEngineThread)
        m_pEngineThread->Stop();
    if (m_pTestGraph) {
        // The run stopped with it ends here, whatever the close does next: given up, it leaves
        // the screen idle, never a run going on against the devices let go below.
        const CRunDataLock::Guard held(m_pTestGraph->DataLock());
        m_pTestGraph->EndRunForClose();
    }
    CZelCommunications *primary = Device(0);
    if (!primary || !primary->IsPortOpen())
        return;
    // The engine's end may have cut a command to the gauge short, leaving the gauge waiting for
    // its last bytes: the first command then only completes that one, and the fan is told again.
    if (primary->SetFanSpeedControl(0) < 0)
        primary->SetFanSpeedControl(0);
    StopAllDevices();
    for (auto &device : m_pDevices)
        if (device)
            device->MarkNoDevice();
    if (m_pTestGraph) {
        {
            // The screen shows what the fan does now, not the last readings of a running fan.
            const CRunDataLock::Guard held(m_pTestGraph->DataLock());
            m_pTestGraph->DevicesStopped();
        }
        // The test screen's window lives in its own slot, not among the page windows.
        if (auto *slot = dynamic_cast<CTestScreenSlot *>(m_pPageHost->Slot(PageCode::TestGraph)))
            if (CTestScreenWindow *screen = slot->Window())
                screen->RefreshFromEngine();
    }
}

void COstrun1View::ResumeDevicesAfterCancelledClose()
{
    if (!m_bClosing)
        return;
    m_bClosing = false;
    for (auto &device : m_pDevices)
        if (device)
            device->ClearNoDeviceMark();
    if (m_pEngineThread && m_Timer1.isActive())
        m_pEngineThread->Start();
    ResetDeviceScan();
    // Found again at the next pass.
    const CRunDataLock::Guard held(m_pTestGraph->DataLock());
    m_pTestGraph->CheckDevicesSoon();
}

void COstrun1View::ResetDeviceScan()
{
    if (m_pEngineThread && m_pEngineThread->Running()) {
        m_pTestGraph->OperatorInput().Push({OperatorEvent::kResetDevices});
        return;
    }
    // No engine runs: the devices are this thread's.
    StopAllDevices();
    const CRunDataLock::Guard held(m_pTestGraph->DataLock());
    m_pTestGraph->ForgetGauges();
    m_pRunHost->m_Devices.ForgetAutoSelection();
}

void COstrun1View::RunWithDevices(std::function<void()> work)
{
    if (!m_pEngineThread || !m_pEngineThread->Running()) {
        work();
        return;
    }
    const CRunDataLock::Guard held(m_pTestGraph->DataLock());
    m_pTestGraph->RunWithDevices(std::move(work));
}

void COstrun1View::RelabelTestScreen()
{
    if (auto *slot = dynamic_cast<CTestScreenSlot *>(m_pPageHost->Slot(PageCode::TestGraph)))
        if (CTestScreenWindow *screen = slot->Window()) {
            screen->Relabel();
            screen->RedrawGraph();
        }
}

void COstrun1View::ApplyPendingPortSettings()
{
    PendingPortSettings s{m_bAutoSelect, m_Timer.m_bOffLine, m_bPendingAutoSelect, m_bPendingOffLine,
                          m_bPendingPortSettings != 0};
    DeviceServices::ApplyPendingPortSettings(s);
    m_bAutoSelect = s.m_bAutoSelect;
    m_Timer.m_bOffLine = s.m_bOffLine;
    m_bPendingPortSettings = s.m_bPendingPortSettings;
}

void COstrun1View::InitChannelTables()
{
    for (auto &device : m_pDevices)
        if (device)
            device->InitChannelTable();
}

// Shut-down, pages and the test file: COstrun1ViewPages.cpp.
