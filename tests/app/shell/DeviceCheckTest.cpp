// The device check of a test screen whose gauge stops answering and answers again: the
// window keeps handling its events while the engine waits for the gauge on its own thread, a
// click given meanwhile is taken at once, and a gauge that has gone leaves no readings.
#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>

#include "app/ui/CCommandTable.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "common/ui/CommandIds.h"
#include "platform/CMessageService.h"
#include "testinfo/CTestFile.h"
#include "testrun/CTestGraph1.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "tests/app/ui/ScriptedModals.h"
#include "tests/app/ui/ShownMainFrame.h"
#include "tests/devices/GaugeOnCom1.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/WaitsSince.h"
#include "tests/support/WhenTheGaugeHears.h"

// The program with one gauge on COM1 and its test screen open, the gauge answering. The
// gauge's device checks, which find a silent gauge by the protocol's byte time-out, are what
// these tests are about; a byte lost to a busy machine before the silence only brings the next
// check.
class DeviceCheck : public testing::Test {
protected:
    DeviceCheck() { com1.rigByteTimeout = false; }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(com1.Plug());
        messages.AnswerAllWith(zv::kIdOk);
        view = ShowMainFrame(frame, QSize(1366, 740), modals.Services());
        ASSERT_TRUE(view);
        modals.answer = [](QDialog &) { return int(QDialog::Accepted); }; // the equipment dialog after New Test
        ASSERT_TRUE(view->Commands().Execute(Cmd::NewTest));
        ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph));
        graph = view->TestGraph();
        ASSERT_TRUE(WaitUntil([&] { return graph->Snapshot().gauges > 0; }, 60000));
        screen = ShownTestScreen(view);
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override
    {
        if (view)
            view->TestFile().m_bTestOpen = false;
        frame.reset();
    }

    GaugeOnCom1 com1;
    CSimGauge &gauge = com1.gauge;
    CScriptedMessages messages;
    ScriptedModals modals;
    std::unique_ptr<CMainFrame> frame;
    COstrun1View *view = nullptr;
    CTestGraph1 *graph = nullptr;
    CTestScreenWindow *screen = nullptr;
};

TEST_F(DeviceCheck, TheWindowAnswersWhileASilentGaugeIsChecked)
{
    auto *startStop = static_cast<QPushButton *>(screen->Control(CTestScreenWindow::StartStop));

    gauge.SetMode(CPtyInstrument::Mode::Silent);
    const CWaitsSince waits;
    // Each time the program has written to the silent gauge, the window's thread looks at the
    // published run as the window does, and clicks Start while the engine waits on the gauge:
    // the engine takes the start once the wait is over, and then finds no gauge. A window
    // that cannot handle its events never sees one under way.
    int clickedIn = -1; // the device waits the engine had begun when the click was given
    int clicks = 0;
    int checksBefore = -1;
    std::optional<WhenTheGaugeHears> looker;
    looker.emplace(gauge, [&] {
        if (clickedIn >= 0 || !startStop->isEnabled())
            return;
        const TestRunSnapshot seen = graph->Snapshot();
        if (!seen.deviceWait)
            return;
        ++clicks;
        ClickMiddle(startStop);
        // The same wait still under way after the click: the click was given within it.
        // Otherwise it ended meanwhile, and the click goes to a later one.
        const TestRunSnapshot after = graph->Snapshot();
        if (after.deviceWait && after.deviceWaits == seen.deviceWaits) {
            clickedIn = seen.deviceWaits;
            checksBefore = after.deviceChecksDone;
        }
    });
    // Two device checks of the silent gauge after the click (one comes every 2.4 s without
    // an answer).
    TestRunSnapshot run;
    const bool checked = WaitUntil(
        [&] {
            run = graph->Snapshot();
            return clickedIn >= 0 && run.deviceChecksDone >= checksBefore + 2 && !run.deviceCheck;
        },
        60000);
    looker.reset();

    // The checks wait for the gauge on the engine's thread: the window's never does.
    EXPECT_EQ(waits.DeviceWaitsHere(), 0u) << "the window's thread waited on the gauge";
    EXPECT_EQ(waits.PumpedWaitsHere(), 0u) << "the window's thread waited in a pumped wait";
    EXPECT_GT(waits.DeviceWaitsAnywhere(), 0u);
    EXPECT_GE(clickedIn, 0) << "no click was given while the engine was seen waiting on the gauge (" << clicks
                            << " given)";
    EXPECT_TRUE(checked) << run.deviceChecksDone << " device checks done, " << checksBefore << " at the click";
    EXPECT_EQ(run.phase, RunPhase::Idle);
    EXPECT_TRUE(WaitUntil([&] { return graph->Snapshot().gauges == 0; }, 60000))
        << "the silent gauge is no longer in use";
}

// The same with the rig's byte time-out: the gauge never falls silent, and the fan's one command
// at rest must reach it at any load.
class DevicesStopped : public DeviceCheck {
protected:
    DevicesStopped() { com1.rigByteTimeout = true; }
};

// The view stops every device (as its port configuration does): the fan the user ran up with
// the keys of the test screen goes to rest, at the gauge and on the screen, and the gauge
// stays counted. A reset of the device scan leaves no gauge in use, so the next device check
// on the test screen assigns the channels again.
TEST_F(DevicesStopped, StoppingTheDevicesRestsTheFanAndAResetForgetsTheGauge)
{
    ASSERT_TRUE(WaitUntil([&] {
        PressKey(screen->Control(CTestScreenWindow::Slider), Qt::Key_PageUp);
        return graph->Snapshot().fanCommand > 100 && gauge.FanSpeed() > 100;
    }, 30000)) << "the fan keys reach the fan";
    // Every press given has been taken: none moves the fan after the stop below.
    ASSERT_TRUE(WaitUntil([&] { return !graph->OperatorInput().Holds(OperatorEvent::kFanKeyDown); }, 30000));
    const int channels = graph->Snapshot().channelsInUse;
    ASSERT_GE(channels, 2);

    // The engine hands the devices over to the view meanwhile, as for its dialogs.
    bool stopped = false;
    view->RunWithDevices([&] {
        view->StopAllDevices();
        stopped = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return stopped; }, 30000));
    EXPECT_EQ(gauge.FanSpeed(), 40) << "the fan's command at rest";
    TestRunSnapshot run;
    EXPECT_TRUE(WaitUntil([&] {
        run = graph->Snapshot();
        return run.fanCommand == 0.0;
    }, 30000)) << run.fanCommand;
    EXPECT_EQ(run.gauges, 1);

    // Away from the test screen no device check comes: the reset's effect stays to be seen.
    ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestSettings));
    view->ResetDeviceScan();
    EXPECT_TRUE(WaitUntil([&] {
        run = graph->Snapshot();
        return run.gauges == 0 && run.channelsInUse == 0;
    }, 30000)) << run.gauges << " gauges, " << run.channelsInUse << " channels";
    ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph));
    EXPECT_TRUE(WaitUntil([&] {
        run = graph->Snapshot();
        return run.gauges == 1 && run.channelsInUse == channels;
    }, 30000)) << "the gauge is found again";
}

// Previous pressed while a silent gauge is checked: the engine waits for the gauge on its own
// thread, so the page changes at once, and the check ends on its own afterwards.
TEST_F(DeviceCheck, PreviousPressedDuringACheckIsTakenAtOnce)
{
    QPointer<CTestScreenWindow> shown = screen;
    QWidget *previous = screen->Control(CTestScreenWindow::Previous);
    ASSERT_NE(previous, nullptr);
    gauge.SetMode(CPtyInstrument::Mode::Silent);
    const auto left = [&] { return !shown || !shown->isVisible(); };
    int clickedIn = -1; // the checks done before the one Previous was pressed in
    int doneWhenLeft = -1;
    const auto lookIfLeft = [&] {
        if (clickedIn >= 0 && doneWhenLeft < 0 && left())
            doneWhenLeft = graph->Snapshot().deviceChecksDone;
    };
    // Previous is clicked when the program writes to the gauge during a check.
    std::optional<WhenTheGaugeHears> looker;
    looker.emplace(gauge, [&] {
        if (clickedIn >= 0 || left() || !previous->isVisible() || !previous->isEnabled())
            return;
        const TestRunSnapshot seen = graph->Snapshot();
        if (!seen.deviceCheck)
            return;
        clickedIn = seen.deviceChecksDone;
        ClickMiddle(previous);
        lookIfLeft();
    });
    const bool taken = WaitUntil(
        [&] {
            lookIfLeft();
            return doneWhenLeft >= 0;
        },
        30000);
    looker.reset();
    EXPECT_GE(clickedIn, 0) << "no device check was seen under way with Previous shown";
    EXPECT_TRUE(taken) << "Previous was not taken";
    // The page was left before the engine published the end of the check Previous was
    // pressed in.
    EXPECT_EQ(doneWhenLeft, clickedIn) << "Previous waited for the end of the check";
    // The check ends on its own afterwards.
    EXPECT_TRUE(WaitUntil([&] { return graph->Snapshot().deviceChecksDone > clickedIn; }, 30000));
}

// A gauge that stops answering: its status says so and none of its last readings stay
// shown; once it answers again it settles and is zeroed, and the window answers throughout
// (the settle is no sleep on the window's thread).
TEST_F(DeviceCheck, AGaugeThatGoesAndComesBackLeavesNoReadingsAndNeverHoldsTheWindow)
{
    const auto shown = [this](int id) {
        CTestScreenWindow *s = ShownTestScreen(view);
        return s ? static_cast<QLabel *>(s->Control(id))->text() : QStringLiteral("?");
    };
    const int values[] = {CTestScreenWindow::Flow, CTestScreenWindow::FanPressure, CTestScreenWindow::BuildingPressure};
    gauge.SetReading(1, 12.0);
    gauge.SetReading(2, -150.0); // a fan running: the flow shows too
    ASSERT_TRUE(WaitUntil([&] {
        for (int id : values)
            if (shown(id).isEmpty())
                return false;
        return true;
    }, 30000)) << "no live readings shown";

    const CWaitsSince waits;
    gauge.SetMode(CPtyInstrument::Mode::Silent);
    const QString lost = QStringLiteral("Primary Device IS NOT CONNECTED");
    ASSERT_TRUE(WaitUntil([&] { return shown(CTestScreenWindow::Status) == lost; }, 30000))
        << shown(CTestScreenWindow::Status).toStdString();
    for (int id : values)
        EXPECT_EQ(shown(id), QString()) << id;

    const int zeroed = gauge.AutoZeroCount();
    gauge.SetMode(CPtyInstrument::Mode::Normal);
    EXPECT_TRUE(WaitUntil([&] { return gauge.AutoZeroCount() > zeroed && !shown(CTestScreenWindow::Flow).isEmpty(); },
                          30000))
        << "the gauge was not zeroed and read again";
    // The gauge settles for two seconds before it is zeroed: a sleep or a wait on the gauge on
    // the window's thread would freeze it that long. How long the window goes without its
    // events is bench/responsiveness's figure (silent_and_back_gap_ms).
    EXPECT_EQ(waits.DeviceWaitsHere(), 0u) << "the window's thread waited on the gauge";
    EXPECT_EQ(waits.PumpedWaitsHere(), 0u) << "the window's thread waited in a pumped wait";
}
