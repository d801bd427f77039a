// The operator's stop, pause and Esc during a run, headless, given as the window gives them:
// the end prompts and their answers, a stop during an adjustment or right after a station's
// opening zero flow, and the warnings that end a test by themselves.
#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "tests/testrun/EngineOnThread.h"

namespace {

// The operator presses once, at the first reading at which `when` holds of the run shown.
void PressOnceWhen(EngineOnThread &rig, OperatorEvent::Kind key, std::function<bool(const TestRunSnapshot &)> when)
{
    rig.onReading = [&rig, key, when = std::move(when), done = false](int) mutable {
        if (!done && when(rig.Run())) {
            done = true;
            rig.Send(key);
        }
    };
}

// Stop Test pressed while the fan is brought to the target after `points` points.
void StopAfterPoints(EngineOnThread &rig, int points)
{
    PressOnceWhen(rig, OperatorEvent::kStartStop,
                  [points](const TestRunSnapshot &run) { return run.phase == RunPhase::Adjusting && run.step == points; });
}

// The answers to "This will end testing" and to keeping the data.
void AnswerEnd(EngineOnThread &rig, int end, int keep)
{
    rig.prompts.m_AnswerMessage = [end, keep](const zv::MessageRequest &r) {
        return r.stringId == Str::AskEndTesting ? end : r.stringId == Str::AskRetainTestData ? keep : zv::kIdOk;
    };
}

} // namespace

// The answers to the end prompts: discard, keep, or go on.
TEST(TestEngine, StopHandlingAnswers)
{
    {
        SCOPED_TRACE("Yes to end, No to keep: the run's points and its opening reading go");
        EngineOnThread rig;
        StopAfterPoints(rig, 2);
        AnswerEnd(rig, zv::kIdYes, zv::kIdNo);
        rig.Start();
        ASSERT_TRUE(rig.RunTest(0));
        EXPECT_TRUE(rig.Asked(Str::AskRetainTestData));
        EXPECT_EQ(rig.Run().pointCount[0], 0);
        EXPECT_EQ(rig.Run().completedTests[0], 0);
        rig.Stop();
        EXPECT_EQ(rig.sim.m_nFanCommand, 0);
    }
    {
        SCOPED_TRACE("Yes to end, Yes to keep: closing zero flow and the fit");
        EngineOnThread rig;
        StopAfterPoints(rig, 2);
        AnswerEnd(rig, zv::kIdYes, zv::kIdYes);
        rig.Start();
        ASSERT_TRUE(rig.RunTest(0));
        EXPECT_EQ(rig.Run().pointCount[0], 4);
        EXPECT_EQ(rig.Run().completedTests[0], 1);
        EXPECT_EQ(rig.Data([](const CTestDataModel &d) { return d.m_nRingCode[0][3]; }), kZeroFlowRing);
        EXPECT_TRUE(rig.Asked(Str::CoverFanInletEnd));
    }
    {
        SCOPED_TRACE("No to end: the test goes on");
        EngineOnThread rig;
        StopAfterPoints(rig, 2);
        AnswerEnd(rig, zv::kIdNo, zv::kIdNo);
        rig.Start();
        ASSERT_TRUE(rig.StartTest(0));
        EXPECT_EQ(rig.Run().startCaptionId, Str::StopTest);
        ASSERT_TRUE(rig.WaitForIdle());
        EXPECT_TRUE(rig.Asked(Str::AskEndTesting));
        EXPECT_EQ(rig.Run().pointCount[0], 12);
        EXPECT_FALSE(rig.Asked(Str::AskRetainTestData));
    }
}

// The pause prompt: Proceed restarts the fan, Stop ends through the end prompt.
TEST(TestEngine, PauseProceedsOrStops)
{
    EngineOnThread rig;
    rig.Settings([](TestRunSettings &s) { s.fanStartPercent = 10; });
    rig.prompts.m_PauseAnswers = {11};
    PressOnceWhen(rig, OperatorEvent::kPause, [](const TestRunSnapshot &run) { return run.step == 3; });
    rig.Start();
    ASSERT_TRUE(rig.RunTest(0));
    EXPECT_EQ(rig.prompts.m_PauseIds, std::vector<int>{Str::TestPaused});
    EXPECT_EQ(rig.Run().pointCount[0], 12);

    EngineOnThread stopping;
    stopping.prompts.m_PauseAnswers = {12};
    AnswerEnd(stopping, zv::kIdYes, zv::kIdNo);
    PressOnceWhen(stopping, OperatorEvent::kPause, [](const TestRunSnapshot &run) { return run.step == 1; });
    stopping.Start();
    ASSERT_TRUE(stopping.RunTest(0));
    EXPECT_EQ(stopping.prompts.m_PauseIds, std::vector<int>{Str::TestPaused});
    EXPECT_TRUE(stopping.Asked(Str::AskEndTesting));
    EXPECT_EQ(stopping.Run().pointCount[0], 0);
}

// The operator ends the test at a ring change prompt: the points so far are kept as a station.
TEST(TestEngine, EndAtRingChange)
{
    EngineOnThread rig;
    rig.prompts.m_RingAnswers = {0};
    rig.Start();
    ASSERT_TRUE(rig.RunTest(0));
    // Ring B could not make the first target: nothing measured, no station.
    EXPECT_EQ(rig.Run().pointCount[0], 0);
    EXPECT_EQ(rig.Run().completedTests[0], 0);
    EXPECT_EQ(rig.prompts.m_RingsAsked, std::vector<int>{3});
}

// Stop or Pause pressed while the fan is being adjusted (the press reaches the queue while the
// engine waits for a reading) ends the adjustment at its next pass: no further fan command of
// that adjustment goes out before the question.
TEST(TestEngine, StopOrPauseEndsAnAdjustmentAtItsNextPass)
{
    const struct {
        OperatorEvent::Kind press;
        int pauseAnswer;
    } cases[] = {{OperatorEvent::kStartStop, 0}, {OperatorEvent::kPause, 11}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.press);
        std::atomic<int> sentAtPress{-1};
        int sentAtQuestion = -1; // on the test's thread, while the engine waits for the answer
        EngineOnThread rig;
        if (c.pauseAnswer)
            rig.prompts.m_PauseAnswers.push_back(c.pauseAnswer);
        rig.onReading = [&](int) {
            const TestRunSnapshot run = rig.Run();
            if (sentAtPress < 0 && run.step >= 2 && run.fanCommand > 0 && run.phase == RunPhase::Adjusting &&
                run.status.kind == RunStatus::kAdjustingFan) {
                sentAtPress = rig.sim.m_nFanCommandsSent;
                rig.Send(c.press);
            }
        };
        rig.prompts.m_OnPauseDialog = [&] {
            if (sentAtQuestion < 0)
                sentAtQuestion = rig.sim.m_nFanCommandsSent;
        };
        rig.prompts.m_AnswerMessage = [&](const zv::MessageRequest &r) {
            if (r.stringId == Str::AskEndTesting && sentAtQuestion < 0)
                sentAtQuestion = rig.sim.m_nFanCommandsSent;
            return r.stringId == Str::AskEndTesting ? zv::kIdNo : zv::kIdOk; // "end the test?": no, go on
        };
        rig.Start();
        ASSERT_TRUE(rig.StartTest(0));
        ASSERT_TRUE(WaitFor([&] { return sentAtQuestion >= 0 || !rig.Run().Busy(); }, kWholeRunWaitMs));
        ASSERT_GE(sentAtPress, 0) << "no adjustment was under way";
        ASSERT_GE(sentAtQuestion, 0) << "the press was not taken";
        // The pass under way ends with its command; at most the fan's stop follows.
        EXPECT_LE(sentAtQuestion - sentAtPress, 2);
        if (c.press == OperatorEvent::kPause) {
            EXPECT_EQ(rig.prompts.m_PauseIds.size(), 1u);
        } else {
            EXPECT_TRUE(rig.Asked(Str::AskEndTesting));
        }
        // The answer was to go on: the test ends with all its points.
        ASSERT_TRUE(rig.WaitForIdle());
        EXPECT_EQ(rig.Run().pointCount[0], 12);
    }
}

// A second station stopped right after its opening zero flow leaves the first as it was.
TEST(TestEngine, LaterStationStoppedEarlyLeavesNoLoneReading)
{
    EngineOnThread rig;
    // The gauge fails for good at the first reading of the second station's run after its
    // opening zero flow.
    rig.onReading = [&](int n) {
        const TestRunSnapshot run = rig.Run();
        if (run.completedTests[0] == 1 && run.phase == RunPhase::Adjusting && !rig.sim.m_nReadFaultAt)
            rig.sim.m_nReadFaultAt = n, rig.sim.m_nReadFaultCount = 1000000;
    };
    rig.ProceedToCombine();
    rig.Start();
    ASSERT_TRUE(rig.RunTest(0));
    ASSERT_EQ(rig.Run().pointCount[0], 12);
    ASSERT_TRUE(rig.RunTest(0));
    EXPECT_EQ(rig.Run().pointCount[0], 12);
    EXPECT_EQ(rig.Run().completedTests[0], 1);
    EXPECT_EQ(rig.Data([](const CTestDataModel &d) { return d.m_nRingCode[0][11]; }), kZeroFlowRing);
    rig.Stop();
    EXPECT_GT(rig.sim.m_nReadFaultAt, 0) << "the second run never ran";
}

// Esc while collecting ends the run through the end prompt.
TEST(TestEngine, EscapeWhileCollectingAsksToEnd)
{
    EngineOnThread rig;
    AnswerEnd(rig, zv::kIdYes, zv::kIdYes);
    PressOnceWhen(rig, OperatorEvent::kEscape, [](const TestRunSnapshot &run) {
        return run.phase == RunPhase::Sampling && run.step == 1 && run.live.samples == 5;
    });
    rig.Start();
    ASSERT_TRUE(rig.RunTest(0));
    EXPECT_TRUE(rig.Asked(Str::AskEndTesting));
    EXPECT_EQ(rig.Run().completedTests[0], 1);
    EXPECT_EQ(rig.Run().pointCount[0], 3); // the opening reading, one point, the closing one
}

// The warnings that end a test offer the one button "End Test".
TEST(TestEngine, NoFanOrBuildingPressureEndsTheTestWithItsOwnButton)
{
    const struct {
        const char *name;
        int id;
        std::function<void(EngineOnThread &)> arrange;
        bool sample; // Sample pressed as the run begins
    } cases[] = {
        {"sample without fan pressure", Str::WarnNotDetectingFanPressure,
         [](EngineOnThread &rig) { rig.sim.m_dMaxFanPressure = 0.1; }, true},
        {"no building pressure", Str::WarnNotDetectingBuildingPressure,
         [](EngineOnThread &rig) { rig.sim.m_dLeakageC = 1e9; }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EngineOnThread rig;
        c.arrange(rig);
        rig.Start();
        ASSERT_TRUE(rig.StartTest(0));
        if (c.sample)
            rig.Send(OperatorEvent::kSample);
        ASSERT_TRUE(rig.WaitForIdle());
        const auto &asked = rig.messages.Asked();
        const auto warning = std::find_if(asked.begin(), asked.end(), [&](const auto &r) { return r.stringId == c.id; });
        ASSERT_NE(warning, asked.end());
        EXPECT_EQ(warning->buttonSet, zv::kButtonSetEndTest);
        rig.Stop();
        EXPECT_EQ(rig.sim.m_nFanCommand, 0);
    }
}
