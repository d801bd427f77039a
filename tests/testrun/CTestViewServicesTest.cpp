// What the test screen offers and says: the captions, labels and limits of the view's
// services, and the buttons of each method and phase.
#include <map>
#include <utility>

#include <gtest/gtest.h>

#include "testrun/CTestScreenState.h"
#include "testrun/CTestViewServices.h"
#include "tests/testrun/EngineOnThread.h"

TEST(TestViewServices, CaptionsLabelsAndLimits)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    EXPECT_EQ(TestViewServices::FormatTestCaption(0, 1), QStringLiteral("Pressurization Test: 2"));
    EXPECT_EQ(TestViewServices::FormatTestCaption(1, 0), QStringLiteral("Depressurization Test: 1"));
    EXPECT_EQ(TestViewServices::FormatRingLabel(2, QLatin1Char('3')), QStringLiteral("Ring B"));
    EXPECT_EQ(TestViewServices::FormatRingLabel(-1, QLatin1Char('3')), QString());
    EXPECT_EQ(TestViewServices::CheckAdjustedPressureLimit(100.0, QLatin1Char('4')), 0);
    EXPECT_EQ(TestViewServices::CheckAdjustedPressureLimit(85.0, QLatin1Char('3')), 0);
    EXPECT_FALSE(messages.AskedId(Str::WarnAdjustedPressureAboveLimit));
    EXPECT_EQ(TestViewServices::CheckAdjustedPressureLimit(106.0, QLatin1Char('4')), 1);
    ASSERT_TRUE(messages.AskedId(Str::WarnAdjustedPressureAboveLimit));
    EXPECT_TRUE(messages.Asked().back().text.contains(QStringLiteral("greater than 100  Pa")));
    EXPECT_TRUE(TestViewServices::GetVersionLabel().startsWith(QStringLiteral("ZVE ")));

    // The calibration texts follow the ring of the test's first data point.
    CTestSession session;
    CTestGraph1 &g = session.graph;
    g.m_nPointCount[0] = 3;
    g.m_nRingCode[0][0] = kZeroFlowRing;
    g.m_nRingCode[0][1] = 2;
    g.m_nRingCode[0][2] = kZeroFlowRing;
    const int fan = CFanCoefficients::FanIndexOfCode(QLatin1Char('3'));
    EXPECT_EQ(TestViewServices::GetCalibrationExponentText(session.fans, QLatin1Char('3'), g, 0),
              session.fans.m_strNText[fan][2]);
    EXPECT_FALSE(session.fans.m_strCText[fan][2].isEmpty());
    EXPECT_EQ(TestViewServices::GetCalibrationCoefficientText(session.fans, QLatin1Char('3'), g, 0),
              session.fans.m_strCText[fan][2]);
    EXPECT_TRUE(TestViewServices::GetCalibrationExponentText(session.fans, QLatin1Char('3'), g, 1).isEmpty());
    // The volume is the direction's own; anything but direction 1 is the first direction, never
    // a value from beyond the two.
    session.pages.m_DwellingInfo.m_dVolume[0] = 123.0;
    session.pages.m_DwellingInfo.m_dVolume[1] = 321.0;
    for (const auto &[direction, volume] : {std::pair{0, 123.0}, {1, 321.0}, {2, 123.0}, {-1, 123.0}})
        EXPECT_EQ(TestViewServices::GetDirectionVolume(session.pagesLink, direction), volume) << direction;
}

// Which of Start, Cruise, Sample and Pause each method and phase offers, as the engine
// publishes them while a short test, and a cruise, run through their phases.
TEST(TestEngineLimits, ButtonsOfEachMethodAndPhase)
{
    struct Expected {
        bool start, cruise, sample, pause;
    };
    const auto check = [](const TestScreenButtons &b, Expected e) {
        EXPECT_EQ(b.start, e.start);
        EXPECT_EQ(b.cruise, e.cruise);
        EXPECT_EQ(b.sample, e.sample);
        EXPECT_EQ(b.pause, e.pause);
    };
    for (const char method : {'A', 'S'}) {
        SCOPED_TRACE(std::string(1, method));
        // The buttons the run offered at the first reading of each phase; the semi-automatic
        // operator sets the fan and presses S once the building has settled.
        std::map<RunPhase, TestScreenButtons> seen;
        int settled = 0;
        EngineOnThread rig(method);
        rig.prompts.m_nStartRing = 3;
        rig.prompts.m_bFitEveryRing = false;
        rig.Settings([](TestRunSettings &s) {
            s.pressureSet = QLatin1Char('U');
            s.customTargets[0][0] = 30;
            s.dataSamples = 5;
        });
        rig.onReading = [&](int) {
            const TestRunSnapshot run = rig.Run();
            if (run.phase == RunPhase::ZeroFlow && run.step == 0)
                return; // the opening zero flow belongs to the start
            seen.try_emplace(run.phase, run.buttons);
            if (method == 'S' && run.phase == RunPhase::Adjusting) {
                rig.sim.m_nFanCommand = static_cast<int>(rig.sim.CommandFor(30.0, rig.sim.m_nRing));
                if (++settled == 15)
                    rig.Send(OperatorEvent::kSampleKey);
            }
        };
        rig.prompts.m_AnswerMessage = [&](const zv::MessageRequest &r) {
            if (r.stringId == Str::CoverFanInletEnd)
                rig.sim.m_nFanCommand = 0; // the operator stops the fan to cover it
            return zv::kIdOk;
        };
        rig.Start();
        const TestScreenButtons idle = rig.Run().buttons;
        ASSERT_TRUE(rig.RunTest(0));
        ASSERT_EQ(rig.Run().completedTests[0], 1);
        rig.Stop();
        check(idle, {true, method == 'A', false, false});
        ASSERT_EQ(seen.count(RunPhase::Adjusting), 1u);
        check(seen[RunPhase::Adjusting], {true, false, true, method == 'A'});
        ASSERT_EQ(seen.count(RunPhase::Sampling), 1u);
        check(seen[RunPhase::Sampling], {true, false, false, false});
        ASSERT_EQ(seen.count(RunPhase::ZeroFlow), 1u);
        check(seen[RunPhase::ZeroFlow], {true, false, false, false});
    }
    {
        SCOPED_TRACE("a cruise");
        EngineOnThread rig;
        rig.prompts.m_nStartRing = 3;
        rig.prompts.m_bFitEveryRing = false;
        rig.prompts.m_dCruiseTarget = 30.0;
        rig.Start();
        ASSERT_TRUE(rig.SendAndTake(OperatorEvent::kCruise));
        ASSERT_TRUE(rig.WaitForPhase(RunPhase::Cruising));
        check(rig.Run().buttons, {false, true, false, true});
    }
    {
        SCOPED_TRACE("no gauge found");
        EngineOnThread rig;
        rig.sim.m_bConnected = false;
        rig.Start(false);
        EXPECT_EQ(rig.Run().gauges, 0);
        check(rig.Run().buttons, {false, false, false, false});
    }
}
