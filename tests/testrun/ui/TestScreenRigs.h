#pragma once
// The rigs of the test screen's window tests: the engine on its own thread against the
// simulated building, with its window in a stand-in view area (ScreenRig), the whole
// program's main frame with a new test (ViewScreen), and the keys and clicks they are driven
// with.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

#include "app/ui/CCommandTable.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "calc/CZelMathFunctions.h"
#include "common/Globals.h"
#include "common/ui/CommandIds.h"
#include "resources/StringIds.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "testrun/CTestSession.h"
#include "testrun/ui/CAdjustSettingsDialog.h"
#include "testrun/ui/CChangeRingDialog.h"
#include "testrun/ui/CCruiseDialog.h"
#include "testrun/ui/CDataPointSelected.h"
#include "testrun/ui/CRingTypeDialog.h"
#include "testrun/ui/CTestPauseDialog.h"
#include "testrun/ui/CTestPromptDialog.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "testrun/ITestScreenWindowMaker.h"
#include "testinfo/CTestSettings.h"
#include "tests/app/ui/ScriptedModals.h"
#include "tests/app/ui/ShownMainFrame.h"
#include "tests/devices/GaugeOnCom1.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/WaitFor.h"
#include "tests/testrun/EngineOnThread.h"
#include "tests/testrun/ViewHandOver.h"
#include "tests/testrun/sim/CScriptedPrompts.h"
#include "tests/testrun/sim/CSimBuilding.h"

using Win = CTestScreenWindow;

inline void Click(QWidget *widget, QPoint at = {-1, -1})
{
    ClickAt(widget, at.x() < 0 ? QPointF(widget->width() / 2.0, widget->height() / 2.0) : QPointF(at));
}

inline void Key(QWidget *target, int key, const QString &text = {}, bool release = true)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    if (release) {
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &up);
    }
}

// Every visible text of the window fits its control.
inline void ExpectNothingClipped(QWidget *window)
{
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (!control->isVisibleTo(window) || control->parentWidget() != window)
            continue;
        const QFontMetrics metrics(control->font());
        QString text;
        int room = control->width();
        if (auto *label = qobject_cast<QLabel *>(control))
            text = label->text(), room -= 2 * label->frameWidth();
        else if (auto *button = qobject_cast<QPushButton *>(control))
            text = button->text(), room -= 8;
        else if (auto *box = qobject_cast<QComboBox *>(control))
            text = box->itemText(box->count() - 1), room -= 24;
        if (text.isEmpty())
            continue;
        EXPECT_LE(metrics.horizontalAdvance(text), room) << text.toStdString();
        EXPECT_LE(metrics.height(), control->height()) << text.toStdString();
        EXPECT_TRUE(window->rect().contains(control->geometry())) << text.toStdString();
    }
}

// What the window has of the engine in the rig: the engine on its own thread, with what a
// test adds to the run it publishes (zone names, pictures, ...).
class CPublishedRun : public ITestRunScreen {
public:
    explicit CPublishedRun(CTestGraph1 &graph) : m_Graph(graph) {}
    TestRunSnapshot Snapshot() const override
    {
        TestRunSnapshot run = m_Graph.Snapshot();
        if (m_Publish)
            m_Publish(run);
        return run;
    }
    // What the test has the engine publish beyond its own state (set on the window's thread).
    std::function<void(TestRunSnapshot &)> m_Publish;
    unsigned Send(const OperatorEvent &command) override { return m_Graph.Send(command); }
    unsigned LastStartSent(OperatorEvent::Kind kind) const override { return m_Graph.LastStartSent(kind); }
    const CTestDataModel &TestData() const override { return m_Graph.TestData(); }
    const ITestPages *Pages() const override { return m_Graph.Pages(); }
    CRunDataLock &DataLock() override { return m_Graph.DataLock(); }

private:
    CTestGraph1 &m_Graph;
};

// The engine on its own thread against the simulated building, with its window in a
// stand-in view area that opens it as the view does. The test clicks and types on the window
// and waits for what the window shows; the building is changed (or read) while the engine
// leaves the devices to the view (Building()).
struct ScreenRig : ::testing::Test, EngineOnThread, ITestScreenWindowMaker {
    QWidget area;
    CPublishedRun run{graph};
    std::unique_ptr<Win> window;
    CZelMathFunctions math;
    std::function<int(QDialog &)> modal;
    int screenActive = 1;
    bool largeMeters = false; // the view's menu choice
    std::function<bool(QChar)> setTestMode; // the view's direction list, when it offers one
    bool gaugeExpected = true; // the device check as the screen first opens finds the gauge
    using EngineOnThread::Run;

    ScreenRig()
    {
        Settings([](TestRunSettings &settings) { settings.highPressureLimit = 90.0; });
        onReading = [this](int n) {
            if (hand)
                hand(n);
            HoldIfAsked();
        };
        onAutoZero = [this] {
            const std::lock_guard lock(m_ZeroLock);
            m_ZeroedAt.push_back(readings);
        };
    }
    // The operator's hand before each reading, on the engine's thread (set before Open()).
    std::function<void(int reading)> hand;
    // The readings made before each auto-zero began, in order.
    std::vector<int> ZeroedAt()
    {
        const std::lock_guard lock(m_ZeroLock);
        return m_ZeroedAt;
    }

    // The run held at the first reading at which when(run) holds, while the test does what
    // the operator does at that moment (HoldRunWhen, then WaitForHold, ..., LetGo): the engine
    // waits on its gauge meanwhile, so what the window sends reaches it at a known point. The
    // next hold may be asked for before the last one is let go.
    void HoldRunWhen(std::function<bool(const TestRunSnapshot &)> when)
    {
        m_HoldWhen = std::move(when);
        m_bHeld = false;
        m_bHoldArmed.store(true, std::memory_order_release);
    }
    bool WaitForHold()
    {
        const bool held = WaitUntil([this] { return m_bHeld.load(std::memory_order_acquire); });
        if (window)
            window->RefreshFromEngine();
        return held;
    }
    void LetGo() { m_bLetGo.store(true, std::memory_order_release); }
    ~ScreenRig() override
    {
        m_bHoldArmed = false;
        LetGo();
        thread.Stop();
        graph.SetWindowMaker(nullptr);
        window.reset();
    }
    void SetMethod(QChar method)
    {
        const CRunDataLock::Guard held(graph.DataLock());
        auto &settings = session.pages.m_TestSettings;
        settings.m_chTestMethod[0] = settings.m_chTestMethod[1] = method;
        settings.m_nTestMethod = method == QLatin1Char('M') ? 0 : method == QLatin1Char('A') ? 1 : 2;
        CTestGraph1::ViewState view;
        view.screenActive = true;
        view.methodLetter = method.toLatin1();
        graph.SetViewState(view);
    }
    // The test settings page changed as the view changes it (under the run's lock).
    void ChangePages(const std::function<void(CTestSettings &)> &change)
    {
        const CRunDataLock::Guard held(graph.DataLock());
        change(session.pages.m_TestSettings);
    }
    // The view opens the screen (the view of a 1366×768 screen): the engine's thread runs and
    // finds the gauge at the first opening, the window is made as the engine asks for it.
    void Open(QSize size = {1366, 620})
    {
        m_Size = size;
        if (!thread.Running())
            Start(gaugeExpected);
        area.resize(size);
        area.show();
        {
            const CRunDataLock::Guard held(graph.DataLock());
            graph.SetWindowMaker(this);
            if (window)
                graph.DestroyTestWindow();
            ASSERT_TRUE(graph.CreateTestWindow());
        }
        QApplication::setActiveWindow(window.get());
        WaitFor([this] { return window->isActiveWindow(); });
    }
    bool MakeTestWindow() override
    {
        Win::Links links;
        links.math = &math;
        links.runModal = [this](QDialog &dialog) { return modal ? modal(dialog) : int(QDialog::Rejected); };
        links.setScreenActive = [this](int active) { return std::exchange(screenActive, active); };
        links.flowUnitLabel = QStringLiteral("m³/h");
        links.largeMeters = [this] { return largeMeters; };
        links.ringListOpen = [this](bool open) {
            const CRunDataLock::Guard held(graph.DataLock());
            graph.SetRingListOpen(open);
        };
        links.setTestMode = setTestMode;
        window = std::make_unique<Win>(run, links, &area);
        const double scale = std::min(m_Size.width() / 640.0, m_Size.height() / 440.0);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(std::max(1, static_cast<int>(11 * scale)));
        window->Relabel();
        window->setGeometry(0, 0, static_cast<int>(640 * scale), static_cast<int>(440 * scale));
        window->ApplyScale(scale, font);
        window->show();
        window->Initialise();
        return true;
    }
    void DropTestWindow() override { window.reset(); }

    // The run as the engine last published it.
    TestRunSnapshot Now() const { return Run(); }
    // The engine publishes its run with this added (zone names, a seconds count, ...); the
    // window shows it at its next refresh.
    void Publish(std::function<void(TestRunSnapshot &)> edit)
    {
        run.m_Publish = std::move(edit);
        if (window)
            window->RefreshFromEngine();
    }
    QWidget *Control(int id) const { return window->Control(id); }
    bool Enabled(int id) const { return Control(id)->isEnabled(); }
    QString Text(int id) const
    {
        if (auto *label = qobject_cast<QLabel *>(Control(id)))
            return label->text();
        return static_cast<QPushButton *>(Control(id))->text();
    }
    // Waits until the engine has taken what the window sent since `passes` (its queue is
    // empty), ended the pass that took it (a Start or a Cruise from the idle screen: its whole
    // start) and published the run it left (as it lets the run's lock go, before its next pass
    // ends); the window then shows the run as its refresh does.
    bool Taken(unsigned passes)
    {
        bool taken = WaitFor([&] { return thread.Passes() >= passes + 2 && graph.OperatorInput().Empty(); },
                             kWholeRunWaitMs);
        const unsigned took = thread.Passes();
        taken = WaitFor([&] { return thread.Passes() >= took + 2; }, kWholeRunWaitMs) && taken;
        if (window)
            window->RefreshFromEngine();
        return taken;
    }
    // A click on a button of the window, taken by the engine. The operator clicks once the
    // window shows the button enabled: the window catches up with the run at its refresh.
    void Press(int id)
    {
        EXPECT_TRUE(WaitFor(
            [&] {
                window->RefreshFromEngine();
                return Enabled(id);
            },
            kWholeRunWaitMs))
            << "the window never enabled " << id;
        const unsigned passes = thread.Passes();
        Click(Control(id));
        EXPECT_TRUE(Taken(passes)) << "the engine took no press of " << id;
    }
    // A key on a control of the window, taken by the engine.
    void Type(QWidget *target, int key, const QString &text = {}, bool release = true)
    {
        const unsigned passes = thread.Passes();
        Key(target, key, text, release);
        EXPECT_TRUE(Taken(passes)) << "the engine took no key " << key;
    }
    // Waits, with the window showing the run as its refresh does, until done holds.
    bool WaitUntil(const std::function<bool()> &done, int limitMs = kWholeRunWaitMs)
    {
        return WaitFor(
            [&] {
                window->RefreshFromEngine();
                return done();
            },
            limitMs);
    }
    // Waits until the run the engine published meets done, and the window shows a run at
    // least that late (it refreshes once more after done is read).
    bool WaitForRun(const std::function<bool(const TestRunSnapshot &)> &done)
    {
        const bool met = WaitUntil([&] { return done(Run()); });
        window->RefreshFromEngine();
        return met;
    }
    // Waits until the run has ended, and the window shows the idle screen.
    bool WaitForEnd()
    {
        return WaitForRun([](const TestRunSnapshot &run) { return !run.Busy(); });
    }
    // Waits until the gauge has given `count` more readings, the window shown meanwhile.
    bool Readings(int count)
    {
        const int until = readings + count;
        return WaitUntil([&] { return readings >= until; });
    }
    // The view's work with the devices: done on this thread while the engine leaves the
    // building and its gauge alone (what the operator's hands change, or what a test reads).
    void Building(const std::function<void(CSimBuilding &)> &work)
    {
        std::atomic<bool> done{false};
        {
            const CRunDataLock::Guard held(graph.DataLock());
            graph.RunWithDevices([&] {
                work(sim);
                done = true;
            });
        }
        ASSERT_TRUE(WaitFor([&] { return done.load(); }, kWholeRunWaitMs)) << "the engine never left the devices";
    }
    template <class Read> auto FromBuilding(Read &&read)
    {
        decltype(read(sim)) value{};
        Building([&](CSimBuilding &building) { value = read(building); });
        return value;
    }
    // Clicks the third marker of the graph; the data point dialog is handled by act. The
    // pressure the dialog showed (empty when none opened).
    QString PickThirdMarker(const std::function<void(CDataPointSelected &)> &act)
    {
        window->grab();
        if (window->Painter().m_Markers.size() < 3 || window->Painter().m_Markers[2].isEmpty()) {
            ADD_FAILURE() << "no third marker";
            return {};
        }
        QString shown;
        modal = [&shown, &act](QDialog &dialog) {
            auto *picked = qobject_cast<CDataPointSelected *>(&dialog);
            if (!picked)
                return int(QDialog::Rejected);
            shown = picked->ShownPressure();
            act(*picked);
            return picked->result();
        };
        Click(window.get(), window->Painter().m_Markers[2].center());
        modal = nullptr;
        return shown;
    }

private:
    QSize m_Size{1366, 620};
    std::mutex m_ZeroLock;
    std::vector<int> m_ZeroedAt;
    std::function<bool(const TestRunSnapshot &)> m_HoldWhen;
    std::atomic<bool> m_bHoldArmed{false};
    std::atomic<bool> m_bHeld{false};
    std::atomic<bool> m_bLetGo{false};
    void HoldIfAsked()
    {
        if (!m_bHoldArmed.load(std::memory_order_acquire) || !m_HoldWhen(Run()))
            return;
        m_bHoldArmed = false;
        m_bLetGo = false;
        m_bHeld.store(true, std::memory_order_release);
        // Bounded: a test that never lets go fails on its own waits, and the run goes on.
        WaitWithoutEvents([this] { return m_bLetGo.load(std::memory_order_acquire); }, kWholeRunWaitMs);
    }
};

// The whole program's main frame with a new test, to reach the screen through the view.
struct ViewScreen : ::testing::Test {
    CScriptedMessages messages;
    ScriptedModals modals;
    std::unique_ptr<CMainFrame> frame;
    COstrun1View *view = nullptr;
    // What the view's engine measures and times with (set before SetUp; null: the program's own).
    ITestDevices *engineDevices = nullptr;
    ITestClock *engineClock = nullptr;

    void SetUp() override
    {
        CMainFrame::s_bShowStartupPanel = false;
        ViewServices services;
        services.engineDevices = engineDevices;
        services.engineClock = engineClock;
        frame = std::make_unique<CMainFrame>(modals.Services(services));
        ASSERT_TRUE(frame->Create());
        view = frame->View();
        frame->resize(1366, 740);
        frame->show();
        modals.answer = [](QDialog &) { return int(QDialog::Accepted); };
        messages.AnswerAllWith(zv::kIdOk);
        ASSERT_TRUE(view->Commands().Execute(Cmd::NewTest));
        CTestInfoPages &pages = view->TestInfo();
        pages.m_TestSettings.m_nTestMethod = 1;
        pages.m_TestSettings.m_chTestMethod[0] = pages.m_TestSettings.m_chTestMethod[1] = QLatin1Char('A');
        pages.m_TestSettings.SetCurrentDirection(0);
    }
    void TearDown() override
    {
        view->TestFile().m_bTestOpen = false;
        frame.reset();
    }
    CTestScreenWindow *Screen() const { return ShownTestScreen(view); }
    // Goes to the test screen by its command and waits for it to show.
    void GoToScreen()
    {
        ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph));
        WaitFor([this] { return Screen() != nullptr; });
        ASSERT_NE(Screen(), nullptr);
    }
    // Waits until the view's device check has found the gauge and the screen offers a start.
    void WaitForTheGauge()
    {
        ASSERT_TRUE(WaitFor([this] { return view->TestGraph()->Snapshot().gauges > 0; })) << "no gauge was found";
        ASSERT_TRUE(WaitFor([this] { return Screen() && Screen()->Control(CTestScreenWindow::StartStop)->isEnabled(); }));
    }
};

// The same with a gauge on COM1 (a simulated gauge on a pseudo-terminal, chosen in the port
// configuration of an earlier session), found by the program's own device check.
struct ViewScreenWithGauge : ViewScreen {
    GaugeOnCom1 com1;
    CSimGauge &gauge = com1.gauge;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(com1.Plug());
        ViewScreen::SetUp();
    }
    // Goes to the test screen and waits until the view's device check has found the gauge.
    void GoToScreenWithGauge()
    {
        ASSERT_NO_FATAL_FAILURE(GoToScreen());
        ASSERT_NO_FATAL_FAILURE(WaitForTheGauge());
    }
};

