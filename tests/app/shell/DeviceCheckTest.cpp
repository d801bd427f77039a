// The device check of a test screen whose gauge stops answering: the window keeps handling
// its events while the check waits for the gauge, and a click the check forbids is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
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
#include "tests/support/CScriptedMessages.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/StoredPortChoice.h"

namespace {

// Timestamps the events posted to the window: the longest time between two deliveries is
// the longest the window could not answer.
class CGapMeter : public QObject {
public:
    static constexpr QEvent::Type kTick = QEvent::Type(QEvent::User + 26);
    explicit CGapMeter(QObject *window) : m_pWindow(window)
    {
        window->installEventFilter(this);
        m_Clock.start();
    }
    ~CGapMeter() override { m_pWindow->removeEventFilter(this); }
    void Post()
    {
        ++m_nPending;
        QApplication::postEvent(m_pWindow, new QEvent(kTick));
    }
    int Pending() const { return m_nPending; }
    qint64 LongestGapMs() const { return m_nLongest; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_pWindow && event->type() == kTick) {
            const qint64 now = m_Clock.elapsed();
            if (m_nLast >= 0)
                m_nLongest = std::max(m_nLongest, now - m_nLast);
            m_nLast = now;
            --m_nPending;
            return true;
        }
        return false;
    }

private:
    QObject *m_pWindow;
    QElapsedTimer m_Clock;
    qint64 m_nLast = -1;
    qint64 m_nLongest = 0;
    int m_nPending = 0;
};

} // namespace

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
        const bool now = graph->AssigningChannels();
        if (now && !inCheck)
            ++checks;
        inCheck = now;
        if (now && !clicked && startStop->isEnabled()) {
            // Inside the check: a start now is refused, not kept for after it.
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
    EXPECT_LT(meter.LongestGapMs(), 500);
    EXPECT_TRUE(checked) << "no device check was seen under way while the window handled its events";
    EXPECT_TRUE(clicked) << "the check was never seen with the start button enabled";
    EXPECT_EQ(graph->m_bRunning, 0);
    EXPECT_EQ(graph->m_bStarting, 0);
    EXPECT_EQ(graph->GaugeCount(), 0) << "the silent gauge is no longer in use";

    meterOwner.reset();
}

// Previous, like every other command of the screen, waits for no check: pressed while a
// silent gauge is checked it is refused, and the screen stays open under the check.
TEST_F(DeviceCheck, PreviousIsRefusedWhileTheDevicesAreChecked)
{
    QPointer<CTestScreenWindow> shown = screen;
    QWidget *previous = screen->Control(CTestScreenWindow::Previous);
    ASSERT_NE(previous, nullptr);
    gauge.SetMode(CPtyInstrument::Mode::Silent);
    bool clicked = false;
    bool closedInCheck = false;
    QTimer poster;
    QObject::connect(&poster, &QTimer::timeout, [&] {
        const bool inCheck = graph->AssigningChannels();
        if (inCheck && clicked && (!shown || !shown->isVisible()))
            closedInCheck = true;
        if (inCheck && !clicked && shown && previous->isVisible() && previous->isEnabled()) {
            clicked = true;
            ClickMiddle(previous);
        }
    });
    poster.start(10);
    const bool checked = WaitUntil([&] { return clicked && !graph->AssigningChannels(); }, 30000);
    poster.stop();
    EXPECT_TRUE(checked) << "no device check was seen under way with Previous shown";
    EXPECT_FALSE(closedInCheck) << "Previous left the screen while the check was under way";
    EXPECT_TRUE(shown && shown->isVisible()) << "the screen is not open after the check";
}
