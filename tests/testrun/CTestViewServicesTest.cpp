// What the test screen offers and says: the captions, labels and limits of the view's
// services, and the buttons of each method and phase.
#include <utility>

#include <gtest/gtest.h>

#include "testrun/CTestScreenState.h"
#include "testrun/CTestViewServices.h"
#include "tests/testrun/EngineRig.h"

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
    const int fan = CFanCalibrationDialog::FanIndexOfCode(QLatin1Char('3'));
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
    for (const auto [direction, volume] : {std::pair{0, 123.0}, {1, 321.0}, {2, 123.0}, {-1, 123.0}})
        EXPECT_EQ(TestViewServices::GetDirectionVolume(session.pagesLink, direction), volume) << direction;
}

// Which of Start, Cruise, Sample and Pause each method and phase offers.
TEST(TestEngineLimits, ButtonsOfEachMethodAndPhase)
{
    enum Phase { Idle, IdleNoGauge, Adjusting, Sampling, Cruising, ZeroFlow };
    const struct {
        char method;
        Phase phase;
        bool start, cruise, sample, pause;
    } cases[] = {
        {'A', Idle, true, true, false, false},        {'S', Idle, true, false, false, false},
        {'A', IdleNoGauge, false, false, false, false}, {'A', Adjusting, true, false, true, true},
        {'S', Adjusting, true, false, true, false},   {'A', Sampling, true, false, false, false},
        {'S', Sampling, true, false, false, false},   {'A', Cruising, false, true, false, true},
        {'A', ZeroFlow, true, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(1, c.method) + " phase " + std::to_string(c.phase));
        EngineRig rig;
        auto &settings = rig.session.pages.m_TestSettings;
        settings.m_chTestMethod[0] = settings.m_chTestMethod[1] = QLatin1Char(c.method);
        CTestGraph1 &g = rig.graph;
        g.m_nGauges = c.phase == IdleNoGauge ? 0 : 1;
        g.m_bRunning = c.phase >= Adjusting ? 1 : 0;
        g.m_bSampling = c.phase == Sampling ? 1 : 0;
        g.m_nCruiseMode = c.phase == Cruising ? 1 : 0;
        g.m_bMeasuringZeroFlow = c.phase == ZeroFlow ? 1 : 0;
        const TestScreenButtons b = TestScreenState::Buttons(g);
        EXPECT_EQ(b.start, c.start);
        EXPECT_EQ(b.cruise, c.cruise);
        EXPECT_EQ(b.sample, c.sample);
        EXPECT_EQ(b.pause, c.pause);
        g.m_bRunning = 0; // (nothing to end)
    }
}
