// COM Port Selection as a user reaches it from the Options menu: what opening it does to
// the devices, OK and Cancel, the duplicate check, and the port settings held back while an
// exported file is open.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/CPreferences.h"
#include "app/ui/CCommandTable.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "common/Globals.h"
#include "common/ui/CFileDialogService.h"
#include "common/ui/CommandIds.h"
#include "devices/CZelCommunications.h"
#include "devices/ui/CComPortSelectDialog.h"
#include "platform/CMessageService.h"
#include "testinfo/CTestFile.h"
#include "tests/app/ui/ScriptedModals.h"
#include "tests/app/ui/ShownMainFrame.h"
#include "tests/devices/SimPorts.h"
#include "tests/devices/sim/CSimGauge.h"
#include "tests/devices/ui/DialogPictures.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/RigByteTimeout.h"
#include "tests/support/WaitFor.h"
#include "testrun/CTestGraph1.h"

namespace {

struct PortCommandFixture : ::testing::Test {
    CScriptedMessages messages;
    CSimPorts ports;
    ScriptedModals modals;
    std::unique_ptr<CMainFrame> frame;
    COstrun1View *view = nullptr;
    // What the test does while the dialog is open; the dialog's result is returned.
    std::function<void(CComPortSelectDialog &)> m_Inside;
    int m_nPortDialogOpen = -1;
    int m_nActiveInside = -1;

    void SetUp() override
    {
        QSettings settings;
        settings.remove(QStringLiteral("Preferences"));
        StoreRigByteTimeout(settings); // for the view's devices
        view = ShowMainFrame(frame, QSize(1000, 700), modals.Services());
        ASSERT_TRUE(view);
        modals.answer = [this](QDialog &dialog) {
            auto *ports = qobject_cast<CComPortSelectDialog *>(&dialog);
            if (!ports)
                return int(QDialog::Accepted);
            m_nPortDialogOpen = view->m_Timer.m_bPortDialogOpen;
            m_nActiveInside = TestScreenActive(*view);
            ports->setResult(QDialog::Rejected);
            ports->show();
            if (m_Inside)
                m_Inside(*ports);
            ports->hide();
            return ports->result();
        };
    }
    void TearDown() override
    {
        if (view)
            view->TestFile().m_bTestOpen = false;
        frame.reset();
    }
    void Run(int id) { ASSERT_TRUE(view->Commands().Execute(id)) << "command " << id << " is greyed"; }
    static QAbstractButton *Button(CComPortSelectDialog &d, int id) { return static_cast<QAbstractButton *>(d.Control(id)); }
    QString WriteExport(const QString &name)
    {
        const QString text = QStringLiteral("ZELVORN_Vovedor_Version: 4.0.60.2\nAccreditation_Body: A\nTest_Date: 1\nZELDURN_Export: True\n"
                                            "Dwelling_Volume: \nBuild_Standard: K\nBuild_Fan_Model: 4\n");
        const QString path = CTestEnvironment::NewFolder(QStringLiteral("exports")) + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(CTestFile::EncodeFileText(text));
        return path;
    }
};

TEST_F(PortCommandFixture, OpeningStopsTheFanAndFreesThePortAndOkTakesTheChoice)
{
    CSimGauge gauge(4321);
    gauge.Start();
    ports.Add(gauge);
    CZelCommunications &primary = *view->Device(0);
    primary.Connect();
    ASSERT_EQ(primary.m_bConnected, 1);
    EXPECT_TRUE(view->Commands().IsEnabled(Cmd::ComPortSelection)) << "enabled while no test runs";

    view->m_bAutoSelect = true;
    view->m_Timer.m_bOffLine = 0;
    view->SetTestScreenActive(true);
    m_Inside = [&](CComPortSelectDialog &d) {
        // The gauge saw its fan stopped and its link given up before the user did anything.
        EXPECT_EQ(gauge.FanSpeed(), 40);
        EXPECT_GE(gauge.OwnAutoZeroOnCount(), 1);
        EXPECT_FALSE(gauge.DashOn());
        EXPECT_FALSE(primary.IsPortOpen());
        EXPECT_FALSE(d.Control(CComPortSelectDialog::PrimaryList)->isEnabled()) << "AUTO SELECT is ticked";
        EXPECT_TRUE(d.Control(CComPortSelectDialog::OffLine)->isEnabled());
        EXPECT_TRUE(d.Control(CComPortSelectDialog::AuxGroup)->isHidden());
        // Each COM number shows the device behind it.
        EXPECT_EQ(d.List(0)->itemText(1), QStringLiteral("COM1  (%1/ttyUSB0)").arg(ports.Folder()));
        EXPECT_EQ(d.List(0)->itemText(256), QStringLiteral("COM256"));
        SaveDialogPicture(d, QStringLiteral("com-port-selection"));
        Button(d, CComPortSelectDialog::OffLine)->click();
        EXPECT_FALSE(d.Control(CComPortSelectDialog::AutoSelect)->isEnabled());
        Button(d, CComPortSelectDialog::Ok)->click();
    };
    Run(Cmd::ComPortSelection);
    EXPECT_EQ(m_nPortDialogOpen, 1) << "timer 1 pauses behind the dialog";
    EXPECT_EQ(m_nActiveInside, 0);
    EXPECT_EQ(view->m_Timer.m_bOffLine, 1);
    EXPECT_TRUE(view->m_bAutoSelect);
    EXPECT_EQ(view->m_Timer.m_bPortDialogOpen, 0);
    EXPECT_TRUE(TestScreenActive(*view));
}

TEST_F(PortCommandFixture, CloseBoxPutsTheViewsSettingsBack)
{
    view->m_bAutoSelect = true;
    view->m_nPortNumbers = {2, 0, 0, 0};
    m_Inside = [&](CComPortSelectDialog &d) {
        Button(d, CComPortSelectDialog::AutoSelect)->click();
        EXPECT_TRUE(d.Control(CComPortSelectDialog::PrimaryList)->isEnabled());
        d.List(0)->setCurrentIndex(0);
        d.OnPrimaryPortChange(0);
        EXPECT_EQ(d.List(0)->currentIndex(), 1) << "the blank entry selects COM1";
        d.reject();
    };
    Run(Cmd::ComPortSelection);
    EXPECT_TRUE(view->m_bAutoSelect);
    EXPECT_EQ(view->m_nPortNumbers, (std::array<int, 4>{2, 0, 0, 0}));
    EXPECT_EQ(view->Device(0)->m_nFirstPort, -1);
}

// Idle monitoring's one-second means of before the dialog are dropped: once the dialog has
// closed, the test screen never again shows a mean of readings taken before it.
TEST_F(PortCommandFixture, TheLiveMeansStartAgainAfterTheDialog)
{
    CSimGauge gauge;
    ASSERT_TRUE(gauge.Ok());
    gauge.SetBatteryByte(212); // 9 V: the idle screen's auto-zero takes it
    gauge.SetReading(2, -150.0); // a fan running
    gauge.Start();
    ASSERT_EQ(ports.Add(gauge), 1);
    view->m_bAutoSelect = false;
    view->m_nPortNumbers = {1, 0, 0, 0};
    Run(Cmd::NewTest);
    Run(Cmd::GotoTestGraph);
    CTestGraph1 &graph = *view->TestGraph();
    const auto shownFan = [&graph]() -> std::optional<double> {
        const std::optional<double> fan = graph.Snapshot().live.fanPressure;
        return fan ? std::optional<double>(std::fabs(*fan)) : std::nullopt;
    };
    ASSERT_TRUE(WaitFor([&] { return shownFan() && std::fabs(*shownFan() - 150.0) < 0.1; }))
        << "the fan pressure of before is shown";
    // The fan turned down a little: a few readings go into the next second's mean before the
    // dialog opens. In it the fan is turned down further, and the dialog is closed.
    gauge.SetReading(2, -100.0);
    const int read = gauge.ReadingCount();
    ASSERT_TRUE(WaitFor([&] { return gauge.ReadingCount() >= read + 3; }));
    double atOpening = 0.0;
    m_Inside = [&](CComPortSelectDialog &d) {
        atOpening = shownFan().value_or(-1.0);
        gauge.SetReading(2, -50.0);
        d.reject();
    };
    Run(Cmd::ComPortSelection);
    // The fan pressures shown from then on, each once as it changes (-1 while none is shown),
    // until the new one.
    std::vector<double> shown;
    const bool turnedDown = WaitFor([&] {
        const double fan = shownFan().value_or(-1.0);
        if (shown.empty() || shown.back() != fan)
            shown.push_back(fan);
        return std::fabs(fan - 50.0) < 0.1;
    });
    std::string seen;
    for (double fan : shown)
        seen += std::to_string(fan) + " ";
    EXPECT_TRUE(turnedDown) << seen;
    // What was shown as the dialog opened may still be the first; the mean of the readings of
    // 100 Pa taken before the dialog is never shown after it.
    const auto gone = std::find_if(shown.begin(), shown.end(), [&](double fan) { return fan != atOpening; });
    const auto before = [](double fan) { return fan > 50.1; };
    EXPECT_EQ(std::count_if(gone, shown.end(), before), 0)
        << "readings of before the dialog shown after it: " << seen << "(" << atOpening << " as it opened)";
    // The program ends before its gauge goes.
    view->TestFile().m_bTestOpen = false;
    frame.reset();
    view = nullptr;
}

TEST_F(PortCommandFixture, DuplicatePortRefusesOkAndChangesNothingUntilCorrected)
{
    view->m_bAutoSelect = false;
    view->m_nPortNumbers = {1, 3, 0, 0};
    messages.AnswerAllWith(zv::kIdOk);
    m_Inside = [&](CComPortSelectDialog &d) {
        d.List(0)->setCurrentIndex(3);
        d.OnPrimaryPortChange(3);
        Button(d, CComPortSelectDialog::Ok)->click();
        ASSERT_EQ(messages.Asked().size(), 1u);
        EXPECT_EQ(messages.Asked()[0].text, QStringLiteral("COM3 is duplicated.\n\nPlease correct this duplicate designation."));
        EXPECT_EQ(messages.Asked()[0].icon, zv::kIconStop);
        EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
        EXPECT_EQ(view->m_nPortNumbers, (std::array<int, 4>{1, 3, 0, 0})) << "the view keeps its ports meanwhile";
        d.List(0)->setCurrentIndex(4);
        d.OnPrimaryPortChange(4);
        Button(d, CComPortSelectDialog::Ok)->click();
    };
    Run(Cmd::ComPortSelection);
    EXPECT_EQ(view->m_nPortNumbers, (std::array<int, 4>{4, 3, 0, 0}));
}

TEST_F(PortCommandFixture, AnOpenedExportGoesOffLineForThatFileOnly)
{
    view->m_bAutoSelect = true;
    view->m_Timer.m_bOffLine = false;
    // Each export retrieved from the File menu in turn.
    QString chosen;
    const auto previousChooser = CFileDialogService::SetChooser([&chosen](const FileDialogRequest &) { return chosen; });
    chosen = WriteExport(QStringLiteral("one.bld"));
    Run(Cmd::RetrieveExistingTest);
    ASSERT_EQ(view->TestFile().m_strFileTitle, QStringLiteral("one"));
    // A second export must not take the first one's off-line state for the user's own.
    chosen = WriteExport(QStringLiteral("two.bld"));
    Run(Cmd::RetrieveExistingTest);
    CFileDialogService::SetChooser(previousChooser);
    ASSERT_EQ(view->TestFile().m_strFileTitle, QStringLiteral("two"));
    EXPECT_EQ(view->m_Timer.m_bOffLine, 1);
    EXPECT_FALSE(view->m_bAutoSelect);
    m_Inside = [&](CComPortSelectDialog &d) {
        EXPECT_FALSE(d.Control(CComPortSelectDialog::OffLine)->isEnabled()) << "held-back settings";
        EXPECT_FALSE(d.Control(CComPortSelectDialog::AutoSelect)->isEnabled());
        EXPECT_TRUE(static_cast<QCheckBox *>(d.Control(CComPortSelectDialog::OffLine))->isChecked());
        Button(d, CComPortSelectDialog::Ok)->click();
    };
    Run(Cmd::ComPortSelection);
    view->TestFile().m_bTestOpen = false;
    frame.reset();
    // Closing the program stores the user's own settings, not the export's.
    QSettings settings;
    Preferences prefs;
    CPreferences::Load(settings, CTestEnvironment::NewFolder(QStringLiteral("prefs")), QStringLiteral("/docs"), nullptr, prefs);
    EXPECT_FALSE(prefs.offLine);
    EXPECT_TRUE(prefs.autoSelect);
    frame = std::make_unique<CMainFrame>(modals.Services());
    ASSERT_TRUE(frame->Create());
    view = frame->View();
}

} // namespace
