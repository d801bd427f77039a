// A run driven from the test screen's window with keys and clicks, against the engine's
// simulated building: Start pressed, prompts answered, a ring picked by key, a second
// station, Esc on the ring list, Start/Stop during a cruise, and the idle screen once the
// run ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "calc/CFanCoefficients.h"
#include "resources/StringIds.h"
#include "tests/calc/CalcFixtures.h"
#include "tests/support/Screenshot.h"
#include "tests/testrun/ui/TestScreenRigs.h"

TEST_F(SteppedScreenRig, AStartAboveTheHighPressureLimitIsRefused)
{
    ChangeRunSettings(graph, [](TestRunSettings &settings) { settings.highPressureLimit = 50.0; });
    Open();
    Press(Win::StartStop);
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_TRUE(messages.Asked()[0].text.contains(QStringLiteral("(70.0 Pa)")));
    EXPECT_TRUE(messages.Asked()[0].text.contains(QStringLiteral("(50.0 Pa)")));
    EXPECT_FALSE(graph.TestRunning());
    EXPECT_EQ(prompts.m_nRingTypeAsked, 0);
    EXPECT_EQ(screenActive, 1); // given back
}

// A whole test driven from the window: Start pressed, the ring asked, points appearing on
// the graph, a pause, a ring picked by key, Start/Stop asking the step to end; then the
// other direction, both drawn together with their legend.
TEST_F(SteppedScreenRig, AWholeTestDrivenFromTheScreen)
{
    Open();
    Press(Win::StartStop);
    ASSERT_TRUE(graph.TestRunning());
    EXPECT_EQ(prompts.m_nRingTypeAsked, 1);
    EXPECT_EQ(Text(Win::StartStop), QStringLiteral("Stop Test"));
    EXPECT_FALSE(Enabled(Win::Cruise));
    EXPECT_FALSE(Enabled(Win::Next));
    EXPECT_FALSE(Enabled(Win::Previous));
    EXPECT_EQ(screenActive, 1);

    StepUntil([this] { return graph.m_nPointCount[0] >= 5; });
    ASSERT_GE(graph.m_nPointCount[0], 5);
    EXPECT_GE(window->Graph().points.size(), 3u);
    EXPECT_FALSE(window->Graph().targetLines.empty());
    EXPECT_FALSE(Text(Win::BuildingPressure).isEmpty());
    EXPECT_FALSE(Text(Win::Baseline).isEmpty());

    // Pause: the next step asks, the operator proceeds.
    StepUntil([this] { return Enabled(Win::Pause); });
    prompts.m_PauseAnswers.push_back(11);
    Click(Control(Win::Pause));
    StepUntil([this] { return !prompts.m_PauseIds.empty(); }, 5);
    EXPECT_EQ(prompts.m_PauseIds.size(), 1u);
    EXPECT_TRUE(graph.TestRunning());

    // The window made again mid-run shows the run's phase.
    Open();
    EXPECT_EQ(Text(Win::StartStop), QStringLiteral("Stop Test"));
    EXPECT_FALSE(Enabled(Win::Previous));
    EXPECT_TRUE(graph.TestRunning());

    // A ring picked by key during the run is handed to the engine.
    StepUntil([this] { return graph.Phase() != RunPhase::Sampling; });
    Key(Control(Win::Slider), Qt::Key_D, QStringLiteral("d"));
    StepUntil([this] { return Now().ring[0] == 4; }, 2000);
    EXPECT_EQ(Now().ring[0], 4);
    ExpectNothingClipped(window.get());
    EXPECT_FALSE(SaveScreenshot(window.get(), QStringLiteral("test-screen-mid-test")).isEmpty());

    // Start/Stop during the run asks at the next step whether to end; it never starts a second
    // run. No: the test goes on to its end.
    const int asked = prompts.m_nRingTypeAsked;
    messages.Answer(zv::kIdNo);
    Press(Win::StartStop);
    Step(1);
    EXPECT_TRUE(messages.AskedId(Str::AskEndTesting));
    EXPECT_TRUE(graph.TestRunning());
    EXPECT_EQ(prompts.m_nRingTypeAsked, asked);
    Step(20000);
    ASSERT_FALSE(graph.TestRunning());
    EXPECT_EQ(graph.m_nCompletedTests[0], 1);
    EXPECT_EQ(Text(Win::StartStop), QStringLiteral("Start Test"));
    EXPECT_TRUE(Enabled(Win::Next));
    EXPECT_TRUE(Enabled(Win::Clear));
    EXPECT_EQ(Text(Win::Completed), QStringLiteral("1"));

    // The other direction.
    ShowDirection(graph, 1);
    sim.m_bDepressurise = true;
    sim.m_nRing = 2;
    window->Relabel();
    EXPECT_EQ(Text(Win::Direction), QStringLiteral("Depressurization"));
    Press(Win::StartStop);
    ASSERT_TRUE(graph.TestRunning());
    Step(20000);
    ASSERT_EQ(graph.m_nCompletedTests[1], 1);
    window->RefreshFromEngine();
    window->grab();
    EXPECT_TRUE(window->Graph().legend);
    EXPECT_EQ(window->Graph().curves.size(), 2u);
    EXPECT_TRUE(window->Graph().curves[0].dashed);
    EXPECT_FALSE(window->Graph().curves[1].dashed);
    ExpectNothingClipped(window.get());
    EXPECT_FALSE(SaveScreenshot(window.get(), QStringLiteral("test-screen-two-directions")).isEmpty());

    // The large meters take the graph's place.
    largeMeters = true;
    window->RefreshFromEngine();
    window->grab();
    EXPECT_FALSE(window->MeterBoxes()[2].isEmpty());
    EXPECT_TRUE(window->rect().contains(window->MeterBoxes()[2]));
    EXPECT_TRUE(window->rect().contains(CLargeDigitalMeter::CaptionRect(window->MeterBoxes()[2], 1)));
    EXPECT_FALSE(SaveScreenshot(window.get(), QStringLiteral("test-screen-large-meters")).isEmpty());
}

// A ring picked during a semi-automatic test is the ring fitted from then on: the list keeps
// it, the live flows use its coefficients and the points measured after it carry it.
TEST_F(SteppedScreenRig, ARingPickedDuringASemiAutomaticTestIsTaken)
{
    SetMethod(QLatin1Char('S'));
    prompts.m_nStartRing = 3;
    int settled = 0;
    int lastStep = -1;
    sim.m_OnReading = [&](int) {
        // The operator sets the fan while the run waits for it (not in a zero flow, nor
        // while a point is collected).
        const TestRunSnapshot run = Now();
        if (run.phase != RunPhase::Adjusting)
            return;
        if (run.step != lastStep) {
            lastStep = run.step;
            settled = 0;
            sim.m_nFanCommand = static_cast<int>(sim.CommandFor(graph.m_dTargetPressure[0][run.step], sim.m_nRing));
        }
        if (++settled == 15)
            graph.OperatorInput().Push(OperatorEvent::kSampleKey);
    };
    Open();
    Press(Win::StartStop);
    ASSERT_TRUE(graph.TestRunning());
    StepUntil([this] { return graph.m_nPointCount[0] >= 4 && graph.Phase() != RunPhase::Sampling; });
    const int picked = graph.m_nPointCount[0];
    sim.m_nRing = 4; // the operator fits ring D and says so by key
    lastStep = -1;
    Key(Control(Win::Slider), Qt::Key_D, QStringLiteral("d"));
    Step(3);
    auto *rings = static_cast<QComboBox *>(Control(Win::RingCombo));
    EXPECT_EQ(rings->currentIndex(), 4) << "the list keeps the pick";
    EXPECT_EQ(Now().ring[0], 4);
    const int fan = CFanCoefficients::FanIndexOfCode(Now().fanCode);
    EXPECT_EQ(session.fans.m_dSelectedC, session.fans.m_dC[fan][4]);
    Step(20000);
    ASSERT_EQ(graph.m_nCompletedTests[0], 1);
    for (int i = picked; i < graph.m_nPointCount[0] - 1; ++i)
        EXPECT_EQ(graph.m_nRingCode[0][i], 4) << i;
    EXPECT_EQ(graph.m_nRingCode[0][1], 3);
    EXPECT_EQ(sim.m_nFanCommandsSent, 0) << "the semi-automatic method never drives the fan";
}

// While a point's readings are collected the ring list and the slider rest, and a pick that
// reaches the run all the same (queued before the list was disabled) is refused: the point
// keeps one ring. Between points the list is back, showing the run's ring.
TEST_F(SteppedScreenRig, NoRingIsTakenWhileAPointIsCollected)
{
    Open();
    Press(Win::StartStop);
    ASSERT_TRUE(graph.TestRunning());
    StepUntil([this] { return graph.Phase() == RunPhase::Sampling && !Now().liveSamples.empty(); });
    ASSERT_TRUE(graph.Phase() == RunPhase::Sampling);
    window->RefreshFromEngine();
    EXPECT_FALSE(Enabled(Win::RingCombo));
    EXPECT_FALSE(Enabled(Win::Slider));
    const int ring = Now().ring[0];
    const int point = graph.m_nPointCount[0];
    graph.OperatorInput().Push(OperatorEvent::kRingPicked, ring == 1 ? 2 : 1);
    StepUntil([this] { return graph.Phase() != RunPhase::Sampling; });
    EXPECT_EQ(Now().ring[0], ring);
    ASSERT_GT(graph.m_nPointCount[0], point);
    EXPECT_EQ(graph.m_nRingCode[0][point], ring);
    window->RefreshFromEngine();
    EXPECT_TRUE(Enabled(Win::RingCombo));
    EXPECT_TRUE(Enabled(Win::Slider));
    EXPECT_EQ(static_cast<QComboBox *>(Control(Win::RingCombo))->currentIndex(), ring);
}

// A second station of a direction asks first, with "Proceed with Test" and "Cancel Test".
TEST_F(SteppedScreenRig, ASecondStationAsksToCombineTheData)
{
    CTestDataBuilder(graph).Station(0, 0.1, {{20, 600, 20}, {35, 850, 35}, {50, 1050, 50}}, 0.1);
    Open();
    const struct {
        int answer;
        bool starts;
    } cases[] = {{zv::kIdNo, false}, {zv::kIdYes, true}};
    for (const auto &c : cases) {
        messages.Clear();
        messages.Answer(c.answer);
        Press(Win::StartStop);
        ASSERT_FALSE(messages.Asked().empty());
        const zv::MessageRequest &asked = messages.Asked().front();
        EXPECT_TRUE(asked.text.startsWith(QStringLiteral("Data from more than one test")));
        EXPECT_EQ(asked.buttonSet, zv::kButtonSetProceedCancelTest);
        EXPECT_EQ(graph.TestRunning(), c.starts) << c.answer;
        if (!c.starts) {
            window->RefreshFromEngine();
            EXPECT_EQ(Text(Win::Status), QStringLiteral("Idle - Monitoring"));
        }
    }
}

// Zonal testing given up at the start (too few channels for the zones): the sensors are
// zeroed before the next idle reading, as after any change of the channels in use.
TEST_F(SteppedScreenRig, ZonalTestingGivenUpAtTheStartZeroesTheSensorsBeforeTheNextIdleReading)
{
    Open();
    graph.MonitorStep(); // the first idle step zeroes once, as every new screen does
    auto &settings = session.pages.m_TestSettings;
    settings.m_bZonalPressures = true;
    settings.m_bZoneActive[0][3] = true; // zone A, and no channel for it
    prompts.m_bAbandonAtRingType = true;
    messages.Clear();
    messages.Answer(zv::kIdYes); // deactivate zonal testing and proceed
    Press(Win::StartStop);
    ASSERT_FALSE(messages.Asked().empty());
    EXPECT_TRUE(messages.Asked()[0].text.startsWith(QStringLiteral("Cannot start the test because there are not enough")));
    ASSERT_FALSE(graph.TestRunning());
    const int zeroed = sim.m_nAutoZeros;
    graph.MonitorStep();
    EXPECT_EQ(sim.m_nAutoZeros, zeroed + 1);
}

// Esc while the ring list has the focus does not reach the run; elsewhere it asks to pause.
TEST_F(SteppedScreenRig, EscOnTheRingListLeavesTheRunAlone)
{
    Open();
    Press(Win::StartStop);
    ASSERT_TRUE(graph.TestRunning());
    Step(5);
    graph.OperatorInput().Clear();
    QWidget *rings = Control(Win::RingCombo);
    rings->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), rings);
    Key(rings, Qt::Key_Escape);
    EXPECT_TRUE(graph.OperatorInput().Empty());
    Control(Win::Slider)->setFocus();
    Key(Control(Win::Slider), Qt::Key_Escape);
    EXPECT_FALSE(graph.OperatorInput().Empty());
}

// A running cruise: Start/Stop and Cruise are requests to stop it, never a second start.
TEST_F(SteppedScreenRig, StartStopDuringACruiseIsAStopRequest)
{
    Open();
    prompts.m_dCruiseTarget = 30.0; // no zero flow first
    Press(Win::Cruise);
    ASSERT_TRUE(graph.TestRunning());
    EXPECT_EQ(Now().cruiseMode, 1);
    EXPECT_EQ(Now().graph.cruiseTarget, 30.0);
    EXPECT_EQ(Text(Win::Cruise), QStringLiteral("Stop Cruise"));
    Step(200);
    ExpectNothingClipped(window.get());
    EXPECT_FALSE(SaveScreenshot(window.get(), QStringLiteral("test-screen-cruise")).isEmpty());
    const int asked = prompts.m_nRingTypeAsked;
    messages.Answer(zv::kIdYes); // end cruising
    window->OnStartStop();
    Step(1);
    EXPECT_TRUE(messages.AskedId(Str::AskEndCruising));
    EXPECT_EQ(prompts.m_nRingTypeAsked, asked);
    Step(20000);
    EXPECT_FALSE(graph.TestRunning());
    EXPECT_EQ(graph.m_nCompletedTests[0], 0);
}

// When a run ends (a test to its end, a cruise stopped, a start given up) the status line
// shows the idle screen's device status at once, not the run's last text.
TEST_F(SteppedScreenRig, TheStatusLineShowsTheIdleScreenOnceARunEnds)
{
    const QString idle = QStringLiteral("Idle - Monitoring");
    Open();
    Press(Win::StartStop);
    ASSERT_TRUE(graph.TestRunning());
    Step(20000);
    ASSERT_FALSE(graph.TestRunning());
    ASSERT_EQ(graph.m_nCompletedTests[0], 1);
    EXPECT_EQ(Text(Win::Status), idle);

    // A start given up at the ring question.
    graph.SetStatusText(Str::MeasuringZeroFlowPressure, {});
    prompts.m_bAbandonAtRingType = true;
    messages.AnswerAllWith(zv::kIdOk);
    messages.Answer(zv::kIdYes); // "Proceed with Test" with the data of the first
    Press(Win::StartStop);
    ASSERT_FALSE(graph.TestRunning());
    window->RefreshFromEngine();
    EXPECT_EQ(Text(Win::Status), idle);
    prompts.m_bAbandonAtRingType = false;

    // A cruise stopped; off line, the idle screen says so.
    prompts.m_dCruiseTarget = 30.0;
    Press(Win::Cruise);
    ASSERT_TRUE(graph.TestRunning());
    Step(200);
    window->OnStartStop();
    messages.Answer(zv::kIdYes);
    SetOffLine(graph, true);
    Step(200);
    ASSERT_FALSE(graph.TestRunning());
    EXPECT_EQ(Text(Win::Status), QStringLiteral("OFF LINE: Communication with devices disabled"));
    // A status given by its id after a free text is shown again.
    SetOffLine(graph, false);
    graph.SetStatusText(Str::IdleMonitoring, {});
    graph.SetStatus(RunStatus::Of(RunStatus::kSampling));
    graph.SetStatusText(Str::IdleMonitoring, {});
    window->RefreshFromEngine();
    EXPECT_EQ(Text(Win::Status), idle);
}

// Zonal testing with fewer channels than active zones: No keeps the screen idle, Yes switches
// zonal testing off and starts.
TEST_F(SteppedScreenRig, TooFewChannelsForTheZonesAsksToDropZonalTesting)
{
    auto &settings = session.pages.m_TestSettings;
    settings.m_bZonalPressures = true;
    settings.m_bZoneActive[0][3] = settings.m_bZoneActive[0][4] = true;
    int switched = -1;
    prompts.m_SwitchZonalTestingOff = [&] {
        switched = 0;
        settings.m_bZonalPressures = false;
    };
    Open();
    messages.Answer(zv::kIdNo);
    Press(Win::StartStop);
    EXPECT_FALSE(graph.TestRunning());
    EXPECT_EQ(switched, -1);
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].helpTopic, 30);
    messages.Answer(zv::kIdYes);
    Press(Win::StartStop);
    EXPECT_EQ(switched, 0);
    EXPECT_TRUE(graph.TestRunning());
}
