// The device check of a test screen whose gauge stops answering and answers again: the
// window keeps handling its events while the screen waits for the gauge, a click given
// meanwhile is taken once the wait has ended, and a gauge that has gone leaves no readings.
#include <gtest/gtest.h>

#include <cstdio>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "app/ui/CCommandTable.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "common/ui/CommandIds.h"
#include "platform/CMessageService.h"
#include "testinfo/CTestFile.h"
#include "testrun/CTestGraph1.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "tests/app/ui/ShownMainFrame.h"
#include "tests/devices/SimPorts.h"
#include "tests/devices/sim/CSimGauge.h"
#include "tests/support/CGapMeter.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/ResponseLimits.h"
#include "tests/support/StoredPortChoice.h"

// The program with one gauge on COM1 and its test screen open, the gauge answering.
class DeviceCheck : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gauge.Ok());
        // A full battery: the idle screen's auto-zero refuses a gauge whose battery is low.
        gauge.SetBatteryByte(212); // 9 V
        gauge.Start();
        ASSERT_EQ(ports.Add(gauge), 1);
        {
            // The gauge on COM1, chosen in the port configuration (no auto-select).
            QSettings settings;
            StorePortChoice(settings, {1, 0, 0, 0});
        }
        messages.AnswerAllWith(zv::kIdOk);
        view = ShowMainFrame(frame, QSize(1366, 740));
        ASSERT_TRUE(view);
        view->m_RunModal = [](QDialog &) { return int(QDialog::Accepted); }; // the equipment dialog after New Test
        ASSERT_TRUE(view->Commands().Execute(Cmd::NewTest));
        ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph));
        graph = view->TestGraph();
        ASSERT_TRUE(WaitUntil([&] { return graph->GaugeCount() > 0; }, 20000));
        screen = ShownTestScreen(view);
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override
    {
        if (view)
            view->TestFile().m_bTestOpen = 0;
        frame.reset();
        QSettings settings;
        settings.remove("Preferences/PortsConfiguration");
        settings.remove("Preferences/AutoSelect");
    }

    CSimPorts ports;
    CSimGauge gauge;
    CScriptedMessages messages;
    std::unique_ptr<CMainFrame> frame;
    COstrun1View *view = nullptr;
    CTestGraph1 *graph = nullptr;
    CTestScreenWindow *screen = nullptr;
};

TEST_F(DeviceCheck, TheWindowAnswersWhileASilentGaugeIsChecked)
{
    auto *startStop = static_cast<QPushButton *>(screen->Control(CTestScreenWindow::StartStop));

    gauge.SetMode(CPtyInstrument::Mode::Silent);
    auto meterOwner = std::make_unique<CGapMeter>(frame.get());
    CGapMeter &meter = *meterOwner;
    int checks = 0;
    bool inCheck = false;
    bool clicked = false;
    QTimer poster;
    QObject::connect(&poster, &QTimer::timeout, [&] {
        meter.Post();
        const bool now = graph->WaitingForDevices();
        if (now && !inCheck)
            ++checks;
        inCheck = now;
        if (now && !clicked && startStop->isEnabled()) {
            // Inside the check: the start waits for its end, and then finds no gauge.
            clicked = true;
            ClickMiddle(startStop);
        }
    });
    poster.start(10);
    // Two checks of the silent gauge (one comes every 2.4 s without an answer); a window
    // that cannot handle its events never sees one under way.
    const bool checked = WaitUntil([&] { return checks >= 2 && !inCheck; }, 15000);
    poster.stop();
    WaitUntil([&meter] { return meter.Pending() == 0; }, 30000); // every posted tick measured

    std::printf("longest gap between window events while the gauge is silent: %lld ms\n",
                static_cast<long long>(meter.LongestGapMs()));
    // Menus and keys answer within a tenth of a second here (28-50 ms seen under load); a
    // check that waits on the window's thread holds it for over a second. The bound leaves
    // room for a sanitizer build on a busy two-core machine and still catches such a freeze.
    EXPECT_RESPONSE_WITHIN(meter.LongestGapMs(), 500);
    EXPECT_TRUE(checked) << "no device check was seen under way while the window handled its events";
    EXPECT_TRUE(clicked) << "the check was never seen with the start button enabled";
    EXPECT_EQ(graph->m_bRunning, 0);
    EXPECT_EQ(graph->m_bStarting, 0);
    EXPECT_EQ(graph->GaugeCount(), 0) << "the silent gauge is no longer in use";

    meterOwner.reset();
}

// Previous pressed while a silent gauge is checked: the screen stays open under the check,
// and the page changes as soon as the check has ended.
TEST_F(DeviceCheck, PreviousPressedDuringACheckIsTakenWhenItEnds)
{
    QPointer<CTestScreenWindow> shown = screen;
    QWidget *previous = screen->Control(CTestScreenWindow::Previous);
    ASSERT_NE(previous, nullptr);
    gauge.SetMode(CPtyInstrument::Mode::Silent);
    bool clicked = false;
    bool closedInCheck = false;
    QTimer poster;
    QObject::connect(&poster, &QTimer::timeout, [&] {
        const bool inCheck = graph->WaitingForDevices();
        if (inCheck && clicked && (!shown || !shown->isVisible()))
            closedInCheck = true;
        if (inCheck && !clicked && shown && previous->isVisible() && previous->isEnabled()) {
            clicked = true;
            ClickMiddle(previous);
        }
    });
    poster.start(10);
    const bool left = WaitUntil([&] { return clicked && (!shown || !shown->isVisible()); }, 30000);
    poster.stop();
    EXPECT_TRUE(clicked) << "no device check was seen under way with Previous shown";
    EXPECT_FALSE(closedInCheck) << "Previous left the screen while the check was under way";
    EXPECT_TRUE(left) << "Previous was not taken after the check";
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

    CGapMeter meter(frame.get(), 10);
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
    meter.Finish();
    std::printf("longest gap between window events while the gauge went and came back: %lld ms\n",
                static_cast<long long>(meter.LongestGapMs()));
    // The gauge settles for two seconds before it is zeroed: done as a sleep, that is a
    // two-second freeze. Normal is some tens of milliseconds.
    EXPECT_RESPONSE_WITHIN(meter.LongestGapMs(), 1000);
}
