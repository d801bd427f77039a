// File > Exit with a gauge on a serial port and a test on the screen, as a user does it:
// a cancelled exit leaves the gauge working, and an exit that goes ahead stops the fan
// first, shows it stopped and opens no device again.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "app/ui/CCommandTable.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "app/ui/CPageHost.h"
#include "common/ui/CFileDialogService.h"
#include "common/ui/CommandIds.h"
#include "devices/CZelCommunications.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testinfo/CTestFile.h"
#include "testinfo/ui/CClientInfoWindow.h"
#include "testrun/CTestGraph1.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "tests/app/ui/ScriptedModals.h"
#include "tests/app/ui/ShownMainFrame.h"
#include "tests/devices/SimPorts.h"
#include "tests/devices/sim/CSimGauge.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/RigByteTimeout.h"

namespace {

struct ExitWithAGauge : ::testing::Test {
    CScriptedMessages messages;
    CRigByteTimeout byteTimeout; // for the view's devices
    CSimPorts ports;
    CSimGauge gauge{4321};
    ScriptedModals modals;
    std::unique_ptr<CMainFrame> frame;
    COstrun1View *view = nullptr;
    CFileDialogService::Chooser previousChooser;

    void SetUp() override
    {
        // A full battery: the idle screen's auto-zero refuses a gauge whose battery is low.
        gauge.SetBatteryByte(212); // 9 V
        gauge.Start();
        ports.Add(gauge); // COM1, where the primary device is looked for
        previousChooser = CFileDialogService::SetChooser([](const FileDialogRequest &) { return QString(); });
        view = ShowMainFrame(frame, QSize(1366, 740), modals.Services());
        ASSERT_TRUE(view);
        modals.answer = [](QDialog &) { return int(QDialog::Accepted); };
        messages.AnswerAllWith(zv::kIdOk);
        ASSERT_TRUE(view->Commands().Execute(Cmd::NewTest));
        // A changed test: the client's name typed on the first page.
        auto *client = view->Pages().Window(PageCode::ClientInfo);
        ASSERT_NE(client, nullptr);
        static_cast<QLineEdit *>(client->Control(CClientInfoWindow::ClientName))->setText(QStringLiteral("Exit Ltd"));
        ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph));
        ASSERT_TRUE(WaitFor([this] { return StartEnabled(); })) << "the gauge is found";
        // The fan run up with the keys of the idle screen.
        ASSERT_TRUE(WaitFor([this] {
            PressKey(Screen()->Control(CTestScreenWindow::Slider), Qt::Key_PageUp);
            return view->TestGraph()->Snapshot().fanCommand > 100 && gauge.FanSpeed() > 100;
        }));
    }
    void TearDown() override
    {
        CFileDialogService::SetChooser(previousChooser);
        view->TestFile().m_bTestOpen = false;
        frame.reset();
    }
    CTestScreenWindow *Screen() const { return ShownTestScreen(view); }
    bool StartEnabled() const
    {
        CTestScreenWindow *screen = Screen();
        return screen && screen->Control(CTestScreenWindow::StartStop)->isEnabled();
    }
    void Exit() { frame->Actions().at(Cmd::Exit)->trigger(); }
};

} // namespace

// Yes to the save question and Esc in the save dialog: the program stays open and its gauge
// keeps working (found again, Start Test enabled, the fan keys reach the fan).
TEST_F(ExitWithAGauge, ACancelledExitLeavesTheGaugeWorking)
{
    messages.Answer(zv::kIdYes);
    Exit();
    ASSERT_TRUE(frame->isVisible());
    EXPECT_TRUE(messages.AskedId(Str::WarnTestChangedSave));
    // The engine's thread owns the gauge again: what it publishes says it is connected.
    EXPECT_TRUE(WaitFor([this] { return StartEnabled() && view->TestGraph()->Snapshot().devicesLive; }, 60000))
        << "the gauge is connected again";
    const int before = gauge.FanSpeed();
    EXPECT_TRUE(WaitFor(
        [&] {
            PressKey(Screen()->Control(CTestScreenWindow::Slider), Qt::Key_PageUp);
            return gauge.FanSpeed() > before;
        },
        60000))
        << "the fan keys reach the fan";
}

// New Test, Yes to the save question and Esc in the save dialog: the test stays, and so does
// its screen's work: the building pressure shown follows the gauge again.
TEST_F(ExitWithAGauge, ANewTestWhoseSaveIsCancelledKeepsTheScreenReadingTheGauge)
{
    const auto shownPressure = [this] {
        CTestScreenWindow *screen = Screen();
        return screen ? static_cast<QLabel *>(screen->Control(CTestScreenWindow::BuildingPressure))->text() : QString();
    };
    messages.Answer(zv::kIdYes);
    frame->Actions().at(Cmd::NewTest)->trigger();
    EXPECT_TRUE(messages.AskedId(Str::WarnTestChangedSave));
    ASSERT_NE(Screen(), nullptr) << "the test and its screen stay";
    gauge.SetReading(0, 41.0);
    ASSERT_TRUE(WaitFor([&] { return !shownPressure().isEmpty(); })) << "a building pressure is shown";
    const QString before = shownPressure();
    gauge.SetReading(0, 23.0);
    EXPECT_TRUE(WaitFor([&] { return !shownPressure().isEmpty() && shownPressure() != before; }, 60000))
        << "the shown building pressure stays at " << before.toStdString();
}

// An exit that goes ahead: at the save question the fan is stopped and the screen says so;
// while the user reads it no port is opened again, and the program closes.
TEST_F(ExitWithAGauge, AnExitStopsTheFanFirstAndOpensNoDeviceAgain)
{
    CZelCommunications &primary = *view->Device(0);
    bool asked = false, fanStopped = false, screenStopped = false, reopened = false;
    const auto previous = zv::CMessageService::SetPresenter([&](const zv::MessageRequest &request) {
        asked = request.stringId == Str::WarnTestChangedSave;
        fanStopped = gauge.FanSpeed() < 100 && !primary.IsPortOpen();
        CTestScreenWindow *screen = Screen();
        screenStopped = screen && static_cast<QSlider *>(screen->Control(CTestScreenWindow::Slider))->value() == 0 &&
                        static_cast<QLabel *>(screen->Control(CTestScreenWindow::FanValue))->text() == QStringLiteral("0") &&
                        static_cast<QLabel *>(screen->Control(CTestScreenWindow::Flow))->text().isEmpty();
        // The user reads the question for longer than a device check takes: the gauge hears
        // nothing more.
        const std::size_t heard = gauge.BytesExchanged();
        reopened = WaitFor([&] { return primary.IsPortOpen() || gauge.BytesExchanged() > heard; }, 12000);
        zv::MessageAnswer answer;
        answer.result = zv::kIdNo;
        return answer;
    });
    Exit();
    zv::CMessageService::SetPresenter(previous);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(fanStopped);
    EXPECT_TRUE(screenStopped);
    EXPECT_FALSE(reopened);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(primary.IsPortOpen());
}
