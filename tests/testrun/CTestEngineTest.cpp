// The test engine, headless, on its own thread against the simulated building: whole tests in
// both directions, from the start's questions to the stored result, and the runs that end on
// their own (a full direction, a building the fan cannot bring to pressure). Each is started
// and moved by the window's commands only.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "tests/calc/CalcFixtures.h"
#include "tests/testrun/EngineOnThread.h"

// A whole automatic test in each direction with the default targets: two zero-flow
// readings around ten points, one station, the fit close to the building's own exponent.
TEST(TestEngine, WholeAutomaticTestInBothDirections)
{
    EngineOnThread rig;
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        rig.Start();
        ASSERT_TRUE(rig.RunTest(t));
        const TestRunSnapshot run = rig.Run();
        EXPECT_EQ(run.phase, RunPhase::Idle);
        EXPECT_EQ(run.completedTests[t], 1);
        ASSERT_EQ(run.pointCount[t], 12);
        EXPECT_EQ(run.startCaptionId, Str::StartTest);
        rig.Data([&](const CTestDataModel &d) {
            EXPECT_EQ(d.m_nRingCode[t][0], kZeroFlowRing);
            EXPECT_EQ(d.m_nRingCode[t][11], kZeroFlowRing);
            for (int i = 1; i <= 10; ++i) {
                EXPECT_EQ(d.m_dPointTarget[t][i], 20.0 + 5.0 * i);
                const double deltaP = std::fabs(d.m_dBuildingPressure[t][i] - rig.sim.m_dBaseline);
                EXPECT_NEAR(deltaP, d.m_dPointTarget[t][i], 3.0) << i;
                EXPECT_GT(d.m_dFlow[t][i], 0.0);
                EXPECT_GE(d.m_nRingCode[t][i], 0);
            }
            EXPECT_NEAR(d.m_dBuildingPressure[t][0], rig.sim.m_dBaseline, 0.1);
            EXPECT_NEAR(d.m_dZeroFlowAvgPre[t][0], rig.sim.m_dBaseline, 0.1);
            // The building is still settling from 70 Pa in the first second after the fan stops.
            EXPECT_NEAR(d.m_dZeroFlowAvgPost[t][0], rig.sim.m_dBaseline, 0.6);
            EXPECT_EQ(d.m_nStationStart[t][0], 0);
            EXPECT_EQ(d.m_nStationLength[t][0], 12);
            EXPECT_NEAR(d.m_dTestN[t], rig.sim.m_dLeakageN, 0.03);
        });
        EXPECT_TRUE(rig.session.results.IsValid(t, RQ_FlowExponent));
        rig.Stop();
        EXPECT_EQ(rig.sim.m_nFanCommand, 0);
        EXPECT_TRUE(rig.StatusSeen(QStringLiteral("Auto Zeroing Pressure Sensors")));
        EXPECT_TRUE(rig.StatusSeen(QStringLiteral("Sampling Data")));
    }
    EXPECT_EQ(rig.Data([](const CTestDataModel &d) { return d.GetTestsPresent(); }), 2);
    // Ring B cannot make 25 Pa of fan pressure at the first target: the engine asks for C.
    ASSERT_FALSE(rig.prompts.m_RingsAsked.empty());
    EXPECT_EQ(rig.prompts.m_RingsAsked.front(), 3);
    EXPECT_EQ(rig.prompts.m_RingCaptions.front(), QStringLiteral("Install Ring C and press here to continue test."));
    EXPECT_EQ(rig.prompts.m_nRecalculations, 2);
    EXPECT_EQ(rig.prompts.m_EnvModes, (std::vector<int>{1, 2, 1, 2}));
}

// A direction holds 128 points and 32 stations: a test that would pass either is
// refused before anything is written past the tables.
TEST(TestEngine, FullDirectionRefusesFurtherReadings)
{
    {
        SCOPED_TRACE("the tenth point would leave no room for the closing reading");
        EngineOnThread rig;
        {
            // The test file opened holds one closed station of 117 points.
            const CRunDataLock::Guard held(rig.graph.DataLock());
            CTestGraph1 &g = rig.graph;
            g.m_nPointCount[0] = 117;
            g.m_nCompletedTests[0] = 1;
            for (int i = 0; i < 117; ++i) {
                const bool zero = i == 0 || i == 116;
                g.m_nRingCode[0][i] = zero ? kZeroFlowRing : 3;
                g.m_dBuildingPressure[0][i] = zero ? 0.8 : 20.0 + (i % 10) * 5.0;
                g.m_dFlow[0][i] = zero ? 0.0 : 60.0 * std::pow(20.0 + (i % 10) * 5.0, 0.65);
            }
            g.FindStations();
        }
        rig.ProceedToCombine();
        rig.Start();
        ASSERT_TRUE(rig.RunTest(0));
        EXPECT_EQ(rig.Run().pointCount[0], kMaxPoints);
        EXPECT_EQ(rig.Run().completedTests[0], 2);
        EXPECT_EQ(rig.Data([](const CTestDataModel &d) { return d.m_nRingCode[0][kMaxPoints - 1]; }), kZeroFlowRing);
        bool told = false;
        for (const auto &m : rig.prompts.m_Messages)
            told |= m.text.contains(QStringLiteral("128 readings"));
        EXPECT_TRUE(told);
    }
    {
        SCOPED_TRACE("a 33rd station is not started");
        EngineOnThread rig;
        {
            const CRunDataLock::Guard held(rig.graph.DataLock());
            rig.graph.m_nCompletedTests[0] = kMaxTests;
        }
        rig.Start();
        EXPECT_FALSE(rig.StartTest(0));
        EXPECT_EQ(rig.Run().completedTests[0], kMaxTests);
        EXPECT_EQ(rig.Run().pointCount[0], 0);
        EXPECT_EQ(rig.prompts.m_nRingTypeAsked, 0);
        EXPECT_FALSE(rig.messages.AskedId(Str::CoverFanInletStart));
        rig.Stop();
        EXPECT_EQ(rig.sim.m_nMaxFanCommand, 0);
    }
}

// Data_samples of 0, below 0 or not whole cannot make a collection endless.
TEST(TestEngine, DataSamplesAlwaysEnds)
{
    struct Case {
        double samples;
        int count;
    };
    for (const Case c : {Case{0, 1}, Case{-5, 1}, Case{2.5, 2}, Case{std::nan(""), 1}, Case{10, 10}}) {
        TestRunSettings settings;
        settings.dataSamples = c.samples;
        EXPECT_EQ(settings.SampleCount(), c.count) << c.samples;
    }
    EngineOnThread rig;
    rig.Settings([](TestRunSettings &s) { s.dataSamples = 0.5; });
    rig.Start();
    ASSERT_TRUE(rig.RunTest(0));
    EXPECT_EQ(rig.Run().pointCount[0], 12);
    // One reading per point.
    EXPECT_EQ(rig.Data([](const CTestDataModel &d) { return d.m_dBuildingPressureSD[0][5]; }), 0.0);
}

// A leaky building the open fan cannot bring to the higher targets: the points are
// collected at the highest pressure reached, with the fan at full speed.
TEST(TestEngine, CollectsAtHighestPressure)
{
    EngineOnThread rig;
    rig.prompts.m_nStartRing = 0;
    rig.prompts.m_bFitEveryRing = false;
    rig.sim.m_dLeakageC = 2336.0; // at full speed the open fan holds about 40 Pa
    rig.Start();
    ASSERT_TRUE(rig.RunTest(0));
    EXPECT_EQ(rig.Run().pointCount[0], 12);
    ASSERT_FALSE(rig.prompts.m_TimedIds.empty());
    EXPECT_EQ(rig.prompts.m_TimedIds.front(), Str::WarnCannotReachTargetOpenFan);
    rig.Stop();
    const double highest = rig.sim.SteadyDeltaP(16127, 0);
    rig.Data([&](const CTestDataModel &d) {
        EXPECT_NEAR(d.m_dBuildingPressure[0][10] - 0.8, highest, 2.0);
        EXPECT_EQ(d.m_dPointTarget[0][10], 70.0);
    });
    EXPECT_EQ(rig.sim.m_nMaxFanCommand, 16127);
}

// The semi-automatic method: the operator drives the fan to the target the screen shows and
// presses S; the engine never sends a fan command.
TEST(TestEngine, SemiAutomaticTest)
{
    int settled = 0;
    double lastTarget = -1.0;
    EngineOnThread rig('S');
    rig.prompts.m_nStartRing = 3;
    rig.onReading = [&](int) {
        const TestRunSnapshot run = rig.Run();
        if (run.phase != RunPhase::Adjusting || run.status.kind != RunStatus::kAdjustingFan)
            return;
        if (run.status.target != lastTarget) {
            lastTarget = run.status.target;
            settled = 0;
            rig.sim.m_nFanCommand = static_cast<int>(rig.sim.CommandFor(std::fabs(lastTarget), rig.sim.m_nRing));
        }
        if (++settled == 15)
            rig.Send(OperatorEvent::kSampleKey);
    };
    // Asked to cover the fan's inlet for the closing zero flow, the operator stops the fan.
    rig.prompts.m_AnswerMessage = [&](const zv::MessageRequest &r) {
        if (r.stringId == Str::CoverFanInletEnd)
            rig.sim.m_nFanCommand = 0;
        return zv::kIdOk;
    };
    const std::int64_t start = rig.sim.NowMs();
    rig.Start();
    ASSERT_TRUE(rig.RunTest(0));
    EXPECT_EQ(rig.Run().pointCount[0], 12);
    EXPECT_NEAR(rig.Data([](const CTestDataModel &d) { return d.m_dTestN[0]; }), rig.sim.m_dLeakageN, 0.03);
    rig.Stop();
    EXPECT_EQ(rig.sim.m_nFanCommandsSent, 0);
    EXPECT_GE(rig.sim.NowMs() - start, 3000); // the wait after the ring dialog
}

// Each session answers its own run's questions: two engines in one process, one operator
// ending the test and the other going on, and nothing asked of the process's presenter.
TEST(TestEngine, TwoSessionsAnswerTheirOwnQuestions)
{
    EngineOnThread ending;
    EngineOnThread goingOn;
    ending.prompts.m_AnswerMessage = [](const zv::MessageRequest &r) {
        return r.stringId == Str::AskEndTesting ? zv::kIdYes : r.buttonSet == 4 ? zv::kIdNo : zv::kIdOk;
    };
    goingOn.prompts.m_AnswerMessage = [](const zv::MessageRequest &r) {
        return r.buttonSet == 4 ? zv::kIdNo : zv::kIdOk;
    };
    for (EngineOnThread *rig : {&ending, &goingOn}) {
        rig->messages.AnswerAllWith(0); // a question reaching the presenter fails the test
        rig->Start();
        ASSERT_TRUE(rig->StartTest(0));
    }
    for (EngineOnThread *rig : {&ending, &goingOn}) {
        ASSERT_TRUE(rig->WaitForPhase(RunPhase::Adjusting));
        rig->Send(OperatorEvent::kStartStop);
    }
    EXPECT_TRUE(ending.WaitForIdle());
    ASSERT_TRUE(WaitFor([&] { return goingOn.Asked(Str::AskEndTesting); }));
    // No: the run goes on and stores its next point.
    const int points = goingOn.Run().pointCount[0];
    EXPECT_TRUE(WaitFor([&] { return goingOn.Run().pointCount[0] > points || !goingOn.Run().Busy(); }, kWholeRunWaitMs));
    EXPECT_TRUE(goingOn.Run().Running());
    for (EngineOnThread *rig : {&ending, &goingOn}) {
        EXPECT_TRUE(rig->messages.Asked().empty());
        EXPECT_TRUE(rig->Asked(Str::AskEndTesting));
    }
}

// A cruise holds one pressure, never samples and never stores a point; mode 2 measures the
// zero flow first. Stop Cruise asks to end it, and the fan goes to rest.
TEST(TestEngine, CruiseInBothModes)
{
    for (int mode = 1; mode <= 2; ++mode) {
        SCOPED_TRACE(mode);
        std::atomic<int> readings{0};
        EngineOnThread rig;
        rig.prompts.m_nStartRing = 3;
        rig.prompts.m_bFitEveryRing = false;
        rig.prompts.m_dCruiseTarget = 40.0;
        rig.prompts.m_bCruiseZeroFlowFirst = mode == 2;
        rig.prompts.m_AnswerMessage = [](const zv::MessageRequest &r) {
            return r.stringId == Str::AskEndCruising ? zv::kIdYes : zv::kIdOk;
        };
        rig.onReading = [&](int) { ++readings; };
        rig.Settings([](TestRunSettings &s) { s.dataSamples = 20; });
        rig.Start();
        ASSERT_TRUE(rig.SendAndTake(OperatorEvent::kCruise));
        ASSERT_TRUE(rig.WaitForPhase(RunPhase::Cruising));
        EXPECT_EQ(rig.Run().cruiseMode, mode);
        EXPECT_EQ(rig.Run().cruiseCaptionId, Str::StopCruise);
        const int at = readings;
        ASSERT_TRUE(WaitFor([&] { return readings > at + 600 || !rig.Run().Busy(); }, kWholeRunWaitMs));
        const TestRunSnapshot run = rig.Run();
        EXPECT_EQ(run.phase, RunPhase::Cruising);
        ASSERT_TRUE(run.live.buildingPressure.has_value());
        EXPECT_NEAR(*run.live.buildingPressure, 40.0, 3.0);
        EXPECT_EQ(run.pointCount[0], 0);
        EXPECT_EQ(rig.Asked(Str::RemoveFanInletCover), mode == 2);
        if (mode == 2) {
            ASSERT_TRUE(run.live.baseline.has_value());
            EXPECT_NEAR(*run.live.baseline, rig.sim.m_dBaseline, 0.3);
        }
        rig.Send(OperatorEvent::kCruise);
        ASSERT_TRUE(rig.WaitForIdle());
        EXPECT_TRUE(rig.Asked(Str::AskEndCruising));
        EXPECT_EQ(rig.Run().cruiseMode, 0);
        EXPECT_EQ(rig.Run().cruiseCaptionId, Str::Cruise);
        rig.Stop();
        EXPECT_EQ(rig.sim.m_nFanCommand, 0);
        const CommandLedger &commands = rig.graph.CommandCounts();
        EXPECT_EQ(commands.Taken(OperatorEvent::kCruise), 2); // its start and its stop
    }
}

// The test data saved while a cruise that measured its zero flow first holds its pressure:
// the counts, the points and the deleted-point records only, no station of a test around
// them; once the cruise has ended, the stations are written again.
TEST(TestEngine, TestDataSavedDuringACruiseWithItsZeroFlowOpensNoStation)
{
    EngineOnThread rig;
    // A test measured before: one station of two points, and a point deleted from it.
    CTestDataBuilder(rig.graph).Station(0, 0.25, {{25.5, 812.345678, 25, 3}, {50.125, 1234.5, 50, 3}}, -0.125);
    rig.graph.m_strDeletedPoint[0][0] = QStringLiteral(" 2 40.000000 -3.500000 80.000000 900.000000 0.300000 "
                                                       "5.000000 END-1");
    rig.graph.m_nLastDeletedPoint[0] = 0;
    rig.prompts.m_nStartRing = 3;
    rig.prompts.m_bFitEveryRing = false;
    rig.prompts.m_dCruiseTarget = 40.0;
    rig.prompts.m_bCruiseZeroFlowFirst = true;
    rig.prompts.m_AnswerMessage = [](const zv::MessageRequest &r) {
        return r.stringId == Str::AskEndCruising ? zv::kIdYes : zv::kIdOk;
    };
    const auto saved = [&rig] {
        const CRunDataLock::Guard held(rig.graph.DataLock());
        return rig.graph.WriteTestDataSection(0, QStringLiteral("P_"));
    };
    rig.Start();
    ASSERT_TRUE(rig.SendAndTake(OperatorEvent::kCruise));
    ASSERT_TRUE(rig.WaitForPhase(RunPhase::Cruising));
    ASSERT_EQ(rig.Run().cruiseMode, 2);
    QString text = saved();
    EXPECT_FALSE(text.contains(QStringLiteral("PRESSURIZATION TEST 1"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Baseline")));
    EXPECT_FALSE(text.contains(QStringLiteral("DATA FORMAT")));
    EXPECT_TRUE(text.contains(QStringLiteral("P_Data_pt_3:")));
    EXPECT_TRUE(text.contains(QStringLiteral("DELETED PRESSURIZATION TEST DATA POINTS")));

    rig.Send(OperatorEvent::kCruise);
    ASSERT_TRUE(rig.WaitForIdle());
    text = saved();
    EXPECT_TRUE(text.contains(QStringLiteral("\nPRESSURIZATION TEST 1\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("DATA FORMAT")));
    EXPECT_TRUE(text.contains(QStringLiteral("P_Data_pt_3:")));
}

// The start asks for the pre-test conditions; Cancel abandons it without a change.
TEST(TestEngine, EnvironmentCancelAbandonsStart)
{
    EngineOnThread rig;
    rig.prompts.m_bCancelEnvironment = true;
    rig.Start();
    EXPECT_FALSE(rig.StartTest(0));
    EXPECT_EQ(rig.Run().phase, RunPhase::Idle);
    EXPECT_EQ(rig.Run().pointCount[0], 0);
    EXPECT_EQ(rig.Run().startCaptionId, Str::StartTest);
    EXPECT_FALSE(rig.messages.AskedId(Str::CoverFanInletStart));
    EXPECT_EQ(rig.prompts.m_nRingTypeAsked, 0);
    rig.Stop();
    EXPECT_EQ(rig.sim.m_nMaxFanCommand, 0);
}
