// The operator's stop, pause and Esc during a run, headless: the end prompts and their
// answers, a stop during an adjustment or right after a station's opening zero flow, and
// the warnings that end a test by themselves.
#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "tests/testrun/EngineRig.h"

namespace {

// Presses the operator's key once, at the first reading at which `when` holds, with the
// answers queued for the prompts that follow.
void PressOnceWhen(EngineRig &rig, OperatorEvent::Kind key, std::function<bool()> when, std::vector<int> answers = {})
{
    rig.sim.m_OnReading = [&rig, key, when = std::move(when), answers = std::move(answers), done = false](int) mutable {
        if (!done && when()) {
            done = true;
            rig.graph.OperatorInput().Push(key);
            for (int a : answers)
                rig.messages.Answer(a);
        }
    };
}

// Presses Start/Stop once the run has stored `points` points, with the answers queued
// for the prompts that follow.
void StopAfterPoints(EngineRig &rig, int points, std::vector<int> answers)
{
    const CTestGraph1 &g = rig.graph;
    PressOnceWhen(
        rig, OperatorEvent::kStartStop, [&g, points] { return g.m_bRunning && g.m_nStep == points && !g.m_bOnTarget; },
        std::move(answers));
}

} // namespace

// The answers to the end prompts: discard, keep, or go on.
TEST(TestEngine, StopHandlingAnswers)
{
    {
        SCOPED_TRACE("Yes to end, No to keep: the run's points and its opening reading go");
        EngineRig rig;
        StopAfterPoints(rig, 2, {zv::kIdYes, zv::kIdNo});
        ASSERT_TRUE(rig.RunTest(0));
        EXPECT_EQ(rig.graph.m_nPointCount[0], 0);
        EXPECT_EQ(rig.graph.m_nCompletedTests[0], 0);
        EXPECT_TRUE(rig.messages.AskedId(Str::AskRetainTestData));
        EXPECT_EQ(rig.sim.m_nFanCommand, 0);
    }
    {
        SCOPED_TRACE("Yes to end, Yes to keep: closing zero flow and the fit");
        EngineRig rig;
        StopAfterPoints(rig, 2, {zv::kIdYes, zv::kIdYes});
        ASSERT_TRUE(rig.RunTest(0));
        EXPECT_EQ(rig.graph.m_nPointCount[0], 4);
        EXPECT_EQ(rig.graph.m_nCompletedTests[0], 1);
        EXPECT_EQ(rig.graph.m_nRingCode[0][3], kZeroFlowRing);
        EXPECT_TRUE(rig.messages.AskedId(Str::CoverFanInletEnd));
    }
    {
        SCOPED_TRACE("No to end: the test goes on");
        EngineRig rig;
        StopAfterPoints(rig, 2, {zv::kIdNo});
        int captionSeen = 0;
        rig.graph.m_nCurrentDirection = 0;
        ASSERT_TRUE(rig.graph.StartTestSequence());
        for (int i = 0; i < 20000 && rig.graph.m_bRunning; ++i) {
            rig.graph.AutoTestStep();
            captionSeen |= RunNow(rig.graph).startCaptionId == Str::StopTest;
        }
        EXPECT_TRUE(captionSeen);
        EXPECT_EQ(rig.graph.m_nPointCount[0], 12);
        EXPECT_FALSE(rig.messages.AskedId(Str::AskRetainTestData));
    }
}

// The pause prompt: Proceed restarts the fan, Stop ends through the end prompt.
TEST(TestEngine, PauseProceedsOrStops)
{
    EngineRig rig;
    rig.graph.m_Settings.fanStartPercent = 10;
    rig.prompts.m_PauseAnswers = {11};
    PressOnceWhen(rig, OperatorEvent::kPause, [&] { return rig.graph.m_nStep == 3; });
    ASSERT_TRUE(rig.RunTest(0));
    EXPECT_EQ(rig.prompts.m_PauseIds, std::vector<int>{Str::TestPaused});
    EXPECT_EQ(rig.graph.m_nPointCount[0], 12);

    EngineRig stopping;
    stopping.prompts.m_PauseAnswers = {12};
    // The end prompts: yes, end testing; no, do not keep.
    PressOnceWhen(stopping, OperatorEvent::kPause, [&] { return stopping.graph.m_nStep == 1; },
                  {zv::kIdYes, zv::kIdNo});
    ASSERT_TRUE(stopping.RunTest(0));
    EXPECT_EQ(stopping.graph.m_nPointCount[0], 0);
}

// The operator ends the test at a ring change prompt: the points so far are kept as a station.
TEST(TestEngine, EndAtRingChange)
{
    EngineRig rig;
    rig.prompts.m_RingAnswers = {0};
    ASSERT_TRUE(rig.RunTest(0));
    // Ring B could not make the first target: nothing measured, no station.
    EXPECT_EQ(rig.graph.m_nPointCount[0], 0);
    EXPECT_EQ(rig.graph.m_nCompletedTests[0], 0);
    EXPECT_EQ(rig.prompts.m_RingsAsked, std::vector<int>{3});
}

// Stop or Pause pressed while the fan is being adjusted (the press reaches the queue while the
// engine waits for a reading) ends the adjustment at its next pass: no further fan command of
// that adjustment goes out.
TEST(TestEngine, StopOrPauseEndsAnAdjustmentAtItsNextPass)
{
    const struct {
        OperatorEvent::Kind press;
        int pauseAnswer;
    } cases[] = {{OperatorEvent::kStartStop, 0}, {OperatorEvent::kPause, 11}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.press);
        EngineRig rig;
        CTestGraph1 &g = rig.graph;
        if (c.pauseAnswer)
            rig.prompts.m_PauseAnswers.push_back(c.pauseAnswer);
        rig.messages.AnswerAllWith(zv::kIdNo); // "end the test?": no, go on
        int sentAtPress = -1;
        rig.sim.m_OnReading = [&](int) {
            if (sentAtPress < 0 && g.m_nStep >= 2 && g.m_dFanCommand > 0 && !g.m_bOnTarget &&
                RunNow(g).status.kind == RunStatus::kAdjustingFan) {
                sentAtPress = rig.sim.m_nFanCommandsSent;
                g.OperatorInput().Push(c.press);
            }
        };
        g.m_nCurrentDirection = 0;
        ASSERT_TRUE(g.StartTestSequence());
        for (int i = 0; i < 5000 && g.m_bRunning && sentAtPress < 0; ++i)
            g.AutoTestStep();
        ASSERT_GE(sentAtPress, 0) << "no adjustment was under way";
        // The pass under way ends with its command; at most the fan's stop follows.
        EXPECT_LE(rig.sim.m_nFanCommandsSent - sentAtPress, 2);
        if (c.press == OperatorEvent::kPause) {
            g.AutoTestStep();
            EXPECT_EQ(rig.prompts.m_PauseIds.size(), 1u);
        } else {
            EXPECT_EQ(g.m_bStopRequest, 1);
        }
    }
}

// A second station stopped right after its opening zero flow leaves the first as it was.
TEST(TestEngine, LaterStationStoppedEarlyLeavesNoLoneReading)
{
    EngineRig rig;
    ASSERT_TRUE(rig.RunTest(0));
    ASSERT_EQ(rig.graph.m_nPointCount[0], 12);
    rig.GaugeFailsWhen([&] { return rig.graph.m_bRunning; });
    ASSERT_TRUE(rig.RunTest(0));
    EXPECT_EQ(rig.graph.m_nPointCount[0], 12);
    EXPECT_EQ(rig.graph.m_nCompletedTests[0], 1);
    EXPECT_EQ(rig.graph.m_nRingCode[0][11], kZeroFlowRing);
}

// Esc while collecting ends the run through the end prompt.
TEST(TestEngine, EscapeWhileCollectingAsksToEnd)
{
    EngineRig rig;
    // The end prompts: yes, end testing; yes, keep the data.
    PressOnceWhen(rig, OperatorEvent::kEscape,
                  [&] { return rig.graph.m_nStep == 1 && rig.graph.m_bSampling && rig.graph.m_nSampleCount == 5; },
                  {zv::kIdYes, zv::kIdYes});
    ASSERT_TRUE(rig.RunTest(0));
    EXPECT_TRUE(rig.messages.AskedId(Str::AskEndTesting));
    EXPECT_EQ(rig.graph.m_nCompletedTests[0], 1);
    EXPECT_EQ(rig.graph.m_nPointCount[0], 3); // the opening reading, one point, the closing one
}

// The warnings that end a test offer the one button "End Test".
TEST(TestEngine, NoFanOrBuildingPressureEndsTheTestWithItsOwnButton)
{
    const struct {
        const char *name;
        int id;
        std::function<void(EngineRig &)> arrange;
    } cases[] = {
        {"sample without fan pressure", Str::WarnNotDetectingFanPressure,
         [](EngineRig &rig) {
             rig.sim.m_dMaxFanPressure = 0.1;
             rig.graph.OperatorInput().Push(OperatorEvent::kSample);
         }},
        {"no building pressure", Str::WarnNotDetectingBuildingPressure,
         [](EngineRig &rig) { rig.sim.m_dLeakageC = 1e9; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        rig.graph.m_nCurrentDirection = 0;
        ASSERT_TRUE(rig.graph.StartTestSequence());
        c.arrange(rig);
        for (int i = 0; i < 5000 && rig.graph.m_bRunning; ++i)
            rig.graph.AutoTestStep();
        EXPECT_FALSE(rig.graph.m_bRunning);
        const auto &asked = rig.messages.Asked();
        const auto warning = std::find_if(asked.begin(), asked.end(), [&](const auto &r) { return r.stringId == c.id; });
        ASSERT_NE(warning, asked.end());
        EXPECT_EQ(warning->buttonSet, zv::kButtonSetEndTest);
        EXPECT_EQ(rig.sim.m_nFanCommand, 0);
    }
}
