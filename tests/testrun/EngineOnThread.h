#pragma once
// The engine as the program runs it, headless: a test session whose engine runs on its own
// thread against the simulated building (one gauge of two channels, pressurisation then
// depressurisation by the automatic method), its questions asked on the test's thread and
// answered by script. A test moves it only as the window does, by commands into its queue,
// and reads the run it publishes, the test data under the run's lock and what the simulated
// gauge received.
//
// The operator's hand during a run is the building's m_OnReading: it runs on the engine's
// thread just before a reading, while the engine waits on the gauge, and sees the run as last
// published (Run()). It may push commands and change the building; what it leaves for the test
// to read it writes to atomics.
// The engine's thread goes on monitoring the gauge until the rig ends: what the hand captures
// is declared before the rig, so it outlives every reading.
#include <algorithm>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "resources/StringIds.h"
#include "testrun/CTestEngineThread.h"
#include "testrun/CTestScreenState.h"
#include "testrun/CTestSession.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/WaitFor.h"
#include "tests/testrun/HeadlessWindow.h"
#include "tests/testrun/sim/CScriptedPrompts.h"
#include "tests/testrun/sim/CSimBuilding.h"
#include "tests/testrun/ViewHandOver.h"

// A whole test on the fake clock takes a few thousand passes; sanitizers slow them down.
constexpr int kWholeRunWaitMs = 240000;

struct EngineOnThread {
    explicit EngineOnThread(char method = 'A') : m_chMethod(method)
    {
        messages.AnswerAllWith(zv::kIdOk);
        // What the view wires and hands over before its screen opens.
        graph.SetEnvironmentPage(&session.pages.m_Environment);
        auto &settings = session.pages.m_TestSettings;
        settings.m_chTestMode[0] = QLatin1Char('P');
        settings.m_chTestMode[1] = QLatin1Char('D');
        settings.m_chTestMethod[0] = settings.m_chTestMethod[1] = QLatin1Char(method);
        settings.m_nTestMethod = method == 'A' ? 1 : 2;
        prompts.m_Recalculate = [this](int t) { session.runLink.RecalculateResults(t); };
        prompts.m_nStartRing = 2; // the operator fits ring B
        // The fan blows the way the run measures.
        sim.m_OnReading = [this](int n) {
            const TestRunSnapshot run = Run();
            sim.m_bDepressurise = run.direction;
            NoteStatus(run.status);
            ++readings;
            if (onReading)
                onReading(n);
        };
        sim.m_OnAutoZero = [this] {
            NoteStatus(Run().status);
            ++autoZeros;
            if (onAutoZero)
                onAutoZero();
        };
        graph.SetEngineSeams(&sim, &sim, &thread.Prompts());
        // The view opens the screen: its window exists, so the engine checks the devices and
        // monitors the gauge between runs.
        {
            const CRunDataLock::Guard held(graph.DataLock());
            CTestGraph1::ViewState view;
            view.screenActive = true;
            view.methodLetter = method;
            graph.SetViewState(view);
            graph.SetWindowMaker(&window);
            graph.CreateTestWindow();
        }
        thread.SetPassPeriod(1);
    }
    ~EngineOnThread() { thread.Stop(); }

    // The devices the view has set up, in place of the building's own gauge; the building
    // stays the clock (before Start).
    void UseDevices(ITestDevices *devices) { graph.SetEngineSeams(devices, &sim, &thread.Prompts()); }
    // The engine's thread starts, and the view has it find the devices.
    void Start(bool gaugeExpected = true)
    {
        thread.Start();
        ASSERT_TRUE(SendAndTake(OperatorEvent::kCheckDevices));
        if (gaugeExpected) {
            ASSERT_TRUE(WaitFor([this] { return Run().gauges == 1 && Run().devicesLive; }))
                << "the simulated gauge was not found";
        }
    }
    // Waits until the gauge has given `count` more readings (the fake clock moves 100 ms a
    // reading); false when the run ended or the limit passed first.
    bool WaitForReadings(int count)
    {
        const int until = readings + count;
        return WaitFor([&] { return readings >= until; }, kWholeRunWaitMs);
    }
    // Stops the thread: from then on the test may read and change whatever the engine used.
    void Stop() { thread.Stop(); }

    // The settings as the view hands them to the engine (under the run's lock): the test
    // settings and the direction the screen shows.
    void Settings(const std::function<void(TestRunSettings &)> &change)
    {
        ChangeRunSettings(graph, change);
    }
    void ShowDirection(int t) { ::ShowDirection(graph, t); }
    // Communication with the devices switched off (or on again) in the view.
    void ShowOffLine(bool offLine)
    {
        const CRunDataLock::Guard held(graph.DataLock());
        CTestGraph1::ViewState view;
        view.screenActive = true;
        view.methodLetter = m_chMethod;
        view.offLine = offLine;
        graph.SetViewState(view);
    }
    // Zonal testing with these zones of direction t active, on the test settings page and as
    // the view hands them to the engine (before Start).
    void TestZones(std::initializer_list<int> zones, int t = 0)
    {
        auto &settings = session.pages.m_TestSettings;
        settings.m_bZonalPressures = true;
        session.pagesLink.m_bAutoSelect = false;
        for (int zone : zones)
            settings.m_bZoneActive[t][zone] = true;
        Settings([](TestRunSettings &s) { s.zonalSwitch = true; });
    }

    TestRunSnapshot Run() const { return graph.Snapshot(); }
    // A press given against the run as last published, as a window that shows it gives it.
    void Send(OperatorEvent::Kind kind, int value = 0) { graph.Send(PressOn(Run(), kind, value)); }
    // Sends a command and waits until the engine has taken it and ended that pass (a Start or
    // a Cruise from the idle screen: its whole start, questions included).
    bool SendAndTake(OperatorEvent::Kind kind, int value = 0)
    {
        const unsigned passes = thread.Passes();
        Send(kind, value);
        return WaitFor([&] { return thread.Passes() >= passes + 2; });
    }
    // Start Test pressed with direction t on the screen: true when the run is under way once
    // the start has ended (a run that ends at its first step may read false).
    bool StartTest(int t)
    {
        ShowDirection(t);
        return SendAndTake(OperatorEvent::kStartStop) && Run().Busy();
    }
    bool WaitForIdle(int limitMs = kWholeRunWaitMs)
    {
        return WaitFor([this] { return !Run().Busy(); }, limitMs);
    }
    bool WaitForPhase(RunPhase phase, int limitMs = kWholeRunWaitMs)
    {
        return WaitFor([this, phase] { return Run().phase == phase || !Run().Busy(); }, limitMs) &&
               Run().phase == phase;
    }
    // Start Test pressed with direction t on the screen, and the run left to its end: false
    // when it did not end within the limit.
    bool RunTest(int t)
    {
        ShowDirection(t);
        return SendAndTake(OperatorEvent::kStartStop) && WaitForIdle();
    }

    // The test data as the window reads it.
    template <class Read> auto Data(Read &&read) const
    {
        const CRunDataLock::Guard held(graph.DataLock());
        return read(graph.TestData());
    }
    // The status line was seen with this text at a reading or an auto-zero (read after Stop()).
    bool StatusSeen(const QString &text) const
    {
        return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
    }
    bool Asked(int stringId) const
    {
        for (const auto &r : prompts.m_Messages)
            if (r.stringId == stringId)
                return true;
        return false;
    }
    // The messages asked whose text starts with this.
    int Told(const QString &start) const
    {
        int count = 0;
        for (const auto &r : prompts.m_Messages)
            count += r.text.startsWith(start) ? 1 : 0;
        return count;
    }

    // What the run asked so far and where it stands, for a failure's message (the questions
    // are asked on this thread).
    std::string Story() const
    {
        std::string story;
        for (const auto &r : prompts.m_Messages)
            story += "asked " + std::to_string(r.stringId) + " \"" + r.text.toStdString() + "\"; ";
        const TestRunSnapshot run = Run();
        story += "phase " + std::to_string(static_cast<int>(run.phase)) + ", gauges " + std::to_string(run.gauges) +
                 ", status \"" + TestScreenTexts::Status(run.status).toStdString() + "\", readings " +
                 std::to_string(readings.load()) + ", auto-zeros " + std::to_string(autoZeros.load());
        return story;
    }

    CScriptedMessages messages;
    CHeadlessWindowMaker window;
    CTestSession session;
    CTestGraph1 &graph = session.graph;
    CSimBuilding sim;
    CScriptedPrompts prompts{graph, sim};
    // The operator's hand before each reading (on the engine's thread).
    std::function<void(int reading)> onReading;
    // The same as every auto-zero begins (the building's count of them already includes it).
    std::function<void()> onAutoZero;
    // A start with tests already measured asks whether to combine them on the graph: Proceed.
    // The other questions get OK.
    void ProceedToCombine()
    {
        prompts.m_AnswerMessage = [](const zv::MessageRequest &r) {
            return r.buttonSet == zv::kButtonSetProceedCancelTest ? zv::kIdYes : zv::kIdOk;
        };
    }

    // Readings and auto-zeros the gauge has made so far.
    std::atomic<int> readings{0};
    std::atomic<int> autoZeros{0};
    // The status texts seen, in order, without repeats (written on the engine's thread).
    std::vector<QString> statuses;
    CTestEngineThread thread{graph, prompts};

private:
    char m_chMethod;
    void NoteStatus(const RunStatus &status)
    {
        const QString text = TestScreenTexts::Status(status);
        if (statuses.empty() || statuses.back() != text)
            statuses.push_back(text);
    }
};
