// A run driven from the test screen's window with keys and clicks, against the engine's
// simulated building: Start pressed, prompts answered, a ring picked by key, a second
// station, Esc on the ring list, Start/Stop during a cruise, and the idle screen once the
// run ends.
#include <gtest/gtest.h>

#include <string>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "calc/CFanCoefficients.h"
#include "resources/StringIds.h"
#include "tests/calc/CalcFixtures.h"
#include "tests/support/Screenshot.h"
#include "tests/testrun/ui/TestScreenRigs.h"

TEST_F(ScreenRig, AStartAboveTheHighPressureLimitIsRefused)
{
    Settings([](TestRunSettings &settings) { settings.highPressureLimit = 50.0; });
    Open();
    Press(Win::StartStop);
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_TRUE(messages.Asked()[0].text.contains(QStringLiteral("(70.0 Pa)")));
    EXPECT_TRUE(messages.Asked()[0].text.contains(QStringLiteral("(50.0 Pa)")));
    EXPECT_FALSE(Run().Busy());
    EXPECT_EQ(prompts.m_nRingTypeAsked, 0);
    EXPECT_EQ(screenActive, 1); // given back
}

// A whole test driven from the window: Start pressed, the ring asked, points appearing on
// the graph, a pause, a ring picked by key, Start/Stop asking the step to end; then the
// other direction, both drawn together with their legend.
TEST_F(ScreenRig, AWholeTestDrivenFromTheScreen)
{
    Open();
    ASSERT_TRUE(WaitUntil([this] { return Enabled(Win::StartStop); })); // as the user sees it
    Press(Win::StartStop);
    ASSERT_TRUE(Run().Busy());
    EXPECT_EQ(prompts.m_nRingTypeAsked, 1);
    EXPECT_EQ(Text(Win::StartStop), QStringLiteral("Stop Test"));
    EXPECT_FALSE(Enabled(Win::Cruise));
    EXPECT_FALSE(Enabled(Win::Next));
    EXPECT_FALSE(Enabled(Win::Previous));
    EXPECT_EQ(screenActive, 1);

    ASSERT_TRUE(WaitUntil([this] { return Run().pointCount[0] >= 5; }));
    window->grab();
    EXPECT_GE(window->Graph().points.size(), 3u);
    EXPECT_FALSE(window->Graph().targetLines.empty());
    EXPECT_FALSE(Text(Win::BuildingPressure).isEmpty());
    EXPECT_FALSE(Text(Win::Baseline).isEmpty());

    // Pause, pressed while the window offers it: the next step asks, the operator proceeds.
    // The press lands at the first reading toward a new target, which the run judges before
    // it can accept that target: a press that lands as a target is accepted is refused, Pause
    // being offered no longer, and would leave this test waiting for a question never asked.
    const int pointsBeforePause = Run().pointCount[0];
    HoldRunWhen([pointsBeforePause](const TestRunSnapshot &run) {
        return run.buttons.pause && run.pointCount[0] > pointsBeforePause;
    });
    ASSERT_TRUE(WaitForHold());
    ASSERT_TRUE(Enabled(Win::Pause));
    prompts.m_PauseAnswers.push_back(11);
    Click(Control(Win::Pause));
    LetGo();
    ASSERT_TRUE(WaitUntil([this] { return !prompts.m_PauseIds.empty(); })) << [this] {
        const CRunDataLock::Guard held(graph.DataLock());
        return "Pause refused as not offered: " +
               std::to_string(graph.CommandCounts().Refused(OperatorEvent::kPause, CommandRefusal::kNotOffered)) +
               ", in all: " + std::to_string(graph.CommandCounts().Refused(OperatorEvent::kPause));
    }();
    EXPECT_EQ(prompts.m_PauseIds.size(), 1u);
    EXPECT_TRUE(Run().Busy());

    // The window made again mid-run shows the run's phase.
    Open();
    EXPECT_EQ(Text(Win::StartStop), QStringLiteral("Stop Test"));
    EXPECT_FALSE(Enabled(Win::Previous));
    EXPECT_TRUE(Run().Busy());

    // A ring picked by key while the fan is brought to a target is handed to the engine.
    const int points = Run().pointCount[0];
    HoldRunWhen([points](const TestRunSnapshot &run) {
        return run.phase == RunPhase::Adjusting && run.pointCount[0] > points;
    });
    ASSERT_TRUE(WaitForHold());
    Key(Control(Win::Slider), Qt::Key_D, QStringLiteral("d"));
    LetGo();
    EXPECT_TRUE(WaitUntil([this] { return Now().ring[0] == 4; }));
    ExpectNothingClipped(window.get());
    EXPECT_FALSE(SaveScreenshot(window.get(), QStringLiteral("test-screen-mid-test")).isEmpty());

    // Start/Stop during the run asks at the next step whether to end; it never starts a second
    // run. No: the test goes on to its end.
    const int asked = prompts.m_nRingTypeAsked;
    messages.Answer(zv::kIdNo);
    Press(Win::StartStop);
    EXPECT_TRUE(WaitUntil([this] { return messages.AskedId(Str::AskEndTesting); }));
    EXPECT_TRUE(Run().Busy());
    EXPECT_EQ(prompts.m_nRingTypeAsked, asked);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Run().completedTests[0], 1);
    // The end's last questions may still be open as the run goes idle: the window shows the
    // test counted at its next refresh.
    EXPECT_TRUE(WaitUntil([this] { return Enabled(Win::Next) && Enabled(Win::Clear); }));
    EXPECT_EQ(Text(Win::StartStop), QStringLiteral("Start Test"));
    EXPECT_EQ(Text(Win::Completed), QStringLiteral("1"));

    // The other direction.
    ShowDirection(1);
    window->Relabel();
    EXPECT_TRUE(WaitUntil([this] { return Text(Win::Direction) == QStringLiteral("Depressurization"); }));
    ASSERT_TRUE(WaitUntil([this] { return Enabled(Win::StartStop); })); // as the user sees it
    Press(Win::StartStop);
    ASSERT_TRUE(Run().Busy());
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(Run().completedTests[1], 1);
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
TEST_F(ScreenRig, ARingPickedDuringASemiAutomaticTestIsTaken)
{
    SetMethod(QLatin1Char('S'));
    prompts.m_nStartRing = 3;
    int settled = 0;
    int lastStep = -1; // written by the test only while the run is held
    hand = [&](int) {
        // The operator sets the fan while the run waits for it (not in a zero flow, nor
        // while a point is collected), and presses S once the building has settled.
        const TestRunSnapshot run = Run();
        if (run.phase != RunPhase::Adjusting || run.status.kind != RunStatus::kAdjustingFan)
            return;
        if (run.step != lastStep) {
            lastStep = run.step;
            settled = 0;
            sim.m_nFanCommand = static_cast<int>(sim.CommandFor(std::fabs(run.status.target), sim.m_nRing));
        }
        if (++settled == 15)
            Send(OperatorEvent::kSampleKey);
    };
    Open();
    Press(Win::StartStop);
    ASSERT_TRUE(Run().Busy());
    HoldRunWhen([](const TestRunSnapshot &run) { return run.pointCount[0] >= 4 && run.phase == RunPhase::Adjusting; });
    ASSERT_TRUE(WaitForHold());
    const int picked = Run().pointCount[0];
    sim.m_nRing = 4; // the operator fits ring D and says so by key
    lastStep = -1;
    Key(Control(Win::Slider), Qt::Key_D, QStringLiteral("d"));
    LetGo();
    ASSERT_TRUE(WaitUntil([this] { return Now().ring[0] == 4; }));
    auto *rings = static_cast<QComboBox *>(Control(Win::RingCombo));
    EXPECT_EQ(rings->currentIndex(), 4) << "the list keeps the pick";
    {
        const CRunDataLock::Guard held(graph.DataLock());
        const int fan = CFanCoefficients::FanIndexOfCode(graph.Snapshot().fanCode);
        EXPECT_EQ(session.fans.m_dSelectedC, session.fans.m_dC[fan][4]);
    }
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(Run().completedTests[0], 1);
    Data([picked](const CTestDataModel &data) {
        for (int i = picked; i < data.m_nPointCount[0] - 1; ++i)
            EXPECT_EQ(data.m_nRingCode[0][i], 4) << i;
        EXPECT_EQ(data.m_nRingCode[0][1], 3);
        return 0;
    });
    EXPECT_EQ(FromBuilding([](CSimBuilding &b) { return b.m_nFanCommandsSent; }), 0)
        << "the semi-automatic method never drives the fan";
}

// While a point's readings are collected the ring list and the slider rest, and a pick that
// reaches the run all the same (queued before the list was disabled) is refused: the point
// keeps one ring. Between points the list is back, showing the run's ring.
TEST_F(ScreenRig, NoRingIsTakenWhileAPointIsCollected)
{
    Open();
    Press(Win::StartStop);
    ASSERT_TRUE(Run().Busy());
    HoldRunWhen([](const TestRunSnapshot &run) { return run.phase == RunPhase::Sampling && !run.liveSamples.empty(); });
    ASSERT_TRUE(WaitForHold());
    EXPECT_FALSE(Enabled(Win::RingCombo));
    EXPECT_FALSE(Enabled(Win::Slider));
    const int ring = Now().ring[0];
    const int point = Now().pointCount[0];
    Send(OperatorEvent::kRingPicked, ring == 1 ? 2 : 1);
    HoldRunWhen([point](const TestRunSnapshot &run) {
        return run.phase == RunPhase::Adjusting && run.pointCount[0] > point;
    });
    LetGo();
    ASSERT_TRUE(WaitForHold());
    EXPECT_EQ(Now().ring[0], ring);
    EXPECT_EQ(Data([point](const CTestDataModel &data) { return data.m_nRingCode[0][point]; }), ring);
    EXPECT_TRUE(Enabled(Win::RingCombo));
    EXPECT_TRUE(Enabled(Win::Slider));
    EXPECT_EQ(static_cast<QComboBox *>(Control(Win::RingCombo))->currentIndex(), ring);
    LetGo();
}

// A second station of a direction asks first, with "Proceed with Test" and "Cancel Test".
TEST_F(ScreenRig, ASecondStationAsksToCombineTheData)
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
        EXPECT_EQ(Run().Busy(), c.starts) << c.answer;
        if (!c.starts) {
            EXPECT_EQ(Text(Win::Status), QStringLiteral("Idle - Monitoring"));
        }
    }
}

// Zonal testing given up at the start (too few channels for the zones): the sensors are
// zeroed before the next idle reading, as after any change of the channels in use.
TEST_F(ScreenRig, ZonalTestingGivenUpAtTheStartZeroesTheSensorsBeforeTheNextIdleReading)
{
    Open();
    // The first idle step zeroes once, as every new screen does.
    ASSERT_TRUE(WaitFor([this] { return autoZeros >= 1; }));
    ChangePages([](CTestSettings &settings) {
        settings.m_bZonalPressures = true;
        settings.m_bZoneActive[0][3] = true; // zone A, and no channel for it
    });
    Settings([](TestRunSettings &settings) { settings.zonalSwitch = true; });
    prompts.m_bAbandonAtRingType = true;
    messages.Clear();
    // Deactivate zonal testing and proceed; the readings made up to the question are noted.
    int readingsAsked = -1;
    std::size_t zeroesAsked = 0;
    prompts.m_AnswerMessage = [&](const zv::MessageRequest &) {
        readingsAsked = readings;
        zeroesAsked = ZeroedAt().size();
        return int(zv::kIdYes);
    };
    Press(Win::StartStop);
    ASSERT_FALSE(prompts.m_Messages.empty());
    EXPECT_TRUE(prompts.m_Messages[0].text.startsWith(QStringLiteral("Cannot start the test because there are not enough")));
    ASSERT_FALSE(Run().Busy());
    ASSERT_TRUE(WaitFor([&] { return ZeroedAt().size() > zeroesAsked; }));
    EXPECT_EQ(ZeroedAt()[zeroesAsked], readingsAsked) << "a reading came before the sensors were zeroed";
}

// Esc while the ring list has the focus does not reach the run; elsewhere it asks to pause.
TEST_F(ScreenRig, EscOnTheRingListLeavesTheRunAlone)
{
    Open();
    Press(Win::StartStop);
    ASSERT_TRUE(Run().Busy());
    HoldRunWhen([](const TestRunSnapshot &run) { return run.phase == RunPhase::Adjusting; });
    ASSERT_TRUE(WaitForHold());
    EXPECT_TRUE(graph.OperatorInput().Empty());
    QWidget *rings = Control(Win::RingCombo);
    rings->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), rings);
    Key(rings, Qt::Key_Escape);
    EXPECT_TRUE(graph.OperatorInput().Empty());
    Control(Win::Slider)->setFocus();
    Key(Control(Win::Slider), Qt::Key_Escape);
    EXPECT_FALSE(graph.OperatorInput().Empty());
    prompts.m_PauseAnswers.push_back(11); // proceed
    LetGo();
    EXPECT_TRUE(WaitUntil([this] { return !prompts.m_PauseIds.empty(); }));
}

// A running cruise: Start/Stop rests (a press of it is refused, never a second start) and
// Stop Cruise asks to end it.
TEST_F(ScreenRig, OnlyStopCruiseEndsACruise)
{
    Open();
    prompts.m_dCruiseTarget = 30.0; // no zero flow first
    Press(Win::Cruise);
    ASSERT_TRUE(Run().Busy());
    EXPECT_EQ(Now().cruiseMode, 1);
    EXPECT_EQ(Now().graph.cruiseTarget, 30.0);
    EXPECT_EQ(Text(Win::Cruise), QStringLiteral("Stop Cruise"));
    ASSERT_TRUE(Readings(50));
    ExpectNothingClipped(window.get());
    EXPECT_FALSE(SaveScreenshot(window.get(), QStringLiteral("test-screen-cruise")).isEmpty());
    const int asked = prompts.m_nRingTypeAsked;
    EXPECT_FALSE(Enabled(Win::StartStop));
    window->OnStartStop(); // a press that reaches the engine all the same
    const auto refused = [this] {
        const CRunDataLock::Guard held(graph.DataLock());
        return graph.CommandCounts().Refused(OperatorEvent::kStartStop, CommandRefusal::kNotOffered);
    };
    ASSERT_TRUE(WaitUntil([&] { return refused() == 1; }));
    EXPECT_TRUE(Run().Busy());
    EXPECT_FALSE(messages.AskedId(Str::AskEndCruising));
    messages.Answer(zv::kIdYes); // end cruising
    Press(Win::Cruise);
    EXPECT_TRUE(WaitUntil([this] { return messages.AskedId(Str::AskEndCruising); }));
    EXPECT_EQ(prompts.m_nRingTypeAsked, asked);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Run().completedTests[0], 0);
}

// When a run ends (a test to its end, a cruise stopped, a start given up) the status line
// shows the idle screen's device status at once, not the run's last text.
TEST_F(ScreenRig, TheStatusLineShowsTheIdleScreenOnceARunEnds)
{
    const QString idle = QStringLiteral("Idle - Monitoring");
    Open();
    Press(Win::StartStop);
    ASSERT_TRUE(Run().Busy());
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(Run().completedTests[0], 1);
    // The idle screen's own status once the end's questions are answered (its first
    // monitoring step may be zeroing the sensors already).
    const QString waiting = QStringLiteral("Waiting for operator response");
    ASSERT_TRUE(WaitUntil([&] { return Text(Win::Status) != waiting; }));
    const QString first = Text(Win::Status);
    EXPECT_TRUE(first == idle || first == QStringLiteral("Auto Zeroing Pressure Sensors")) << first.toStdString();
    EXPECT_TRUE(WaitUntil([&] { return Text(Win::Status) == idle; }));

    // A start given up at the ring question (asked after "Waiting for operator response").
    prompts.m_bAbandonAtRingType = true;
    messages.AnswerAllWith(zv::kIdOk);
    messages.Answer(zv::kIdYes); // "Proceed with Test" with the data of the first
    Press(Win::StartStop);
    ASSERT_EQ(prompts.m_nRingTypeAsked, 2);
    ASSERT_FALSE(Run().Busy());
    EXPECT_EQ(Text(Win::Status), idle);
    prompts.m_bAbandonAtRingType = false;

    // A cruise stopped; off line, the idle screen says so.
    prompts.m_dCruiseTarget = 30.0;
    Press(Win::Cruise);
    ASSERT_TRUE(Run().Busy());
    ASSERT_TRUE(Readings(20));
    // Stop Cruise; communication is switched off in the view while the question is up.
    prompts.m_AnswerMessage = [this](const zv::MessageRequest &request) {
        if (request.stringId == Str::AskEndCruising)
            ShowOffLine(true);
        return int(zv::kIdYes);
    };
    Press(Win::Cruise);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(Asked(Str::AskEndCruising));
    EXPECT_EQ(Text(Win::Status), QStringLiteral("OFF LINE: Communication with devices disabled"));
    // On line again, the idle status given by its id follows the text.
    ShowOffLine(false);
    EXPECT_TRUE(WaitUntil([&] { return Text(Win::Status) == idle; }));
}

// Zonal testing with fewer channels than active zones: No keeps the screen idle, Yes switches
// zonal testing off and starts.
TEST_F(ScreenRig, TooFewChannelsForTheZonesAsksToDropZonalTesting)
{
    int switched = -1;
    prompts.m_SwitchZonalTestingOff = [&] {
        switched = 0;
        session.pages.m_TestSettings.m_bZonalPressures = false;
    };
    // The gauge found, then two zones made active for a gauge of two channels.
    Open();
    ChangePages([](CTestSettings &settings) {
        settings.m_bZonalPressures = true;
        settings.m_bZoneActive[0][3] = settings.m_bZoneActive[0][4] = true;
    });
    messages.Answer(zv::kIdNo);
    Press(Win::StartStop);
    EXPECT_FALSE(Run().Busy());
    EXPECT_EQ(switched, -1);
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].helpTopic, 30);
    messages.Answer(zv::kIdYes);
    Press(Win::StartStop);
    EXPECT_EQ(switched, 0);
    EXPECT_TRUE(Run().Busy());
}
