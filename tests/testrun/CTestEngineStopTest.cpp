// Stop pressed while the engine pumps the window's messages in the middle of a phase: the
// phase under way sees the press itself. Here: a WiFi gauge that stays away, whose
// reconnection the operator abandons with Stop.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/testrun/EngineRig.h"

namespace {

// A short automatic pressurisation test (two targets) over a WiFi gauge that drops out when
// `dropNow` says so and never answers again; Stop is pressed while the reconnection pumps.
struct LostGaugeRun : EngineRig {
    LostGaugeRun()
    {
        graph.m_Settings.pressureSet = QLatin1Char('U');
        graph.m_Settings.customTargets[0][0] = 30;
        graph.m_Settings.customTargets[0][1] = 50;
        graph.m_Settings.dataSamples = 5;
        prompts.m_bFitEveryRing = false;
        sim.m_bWifi = true;
        sim.m_nWifiBackAfter = 0;
        sim.m_OnReading = [this](int) {
            if (!dropped && dropNow()) {
                dropped = true;
                sim.m_bLost = true;
            }
        };
        prompts.m_OnPump = [this] {
            if (dropped && !pressed && graph.ReconnectingWifi()) {
                pressed = true;
                reconnectsAtPress = sim.m_nReconnects;
                graph.OperatorInput().Push(OperatorEvent::kStartStop);
            }
        };
    }

    bool CommunicationLostTold() const
    {
        const auto &asked = prompts.m_Messages;
        return std::any_of(asked.begin(), asked.end(), [](const zv::MessageRequest &r) {
            return r.text.startsWith(QStringLiteral("Communication lost."));
        });
    }

    std::function<bool()> dropNow;
    bool dropped = false;
    bool pressed = false;
    int reconnectsAtPress = -1;
};

} // namespace

// The gauge drops out while the fan is adjusted, and during the closing zero flow: the
// reconnection ends at its next attempt after Stop, not after thirty.
TEST(TestEngineStop, StopAbandonsTheReconnectionOfAWifiGauge)
{
    {
        SCOPED_TRACE("adjusting the fan");
        LostGaugeRun run;
        run.dropNow = [&] { return run.graph.m_bRunning && run.graph.m_nStep == 1 && !run.graph.m_bOnTarget; };
        ASSERT_TRUE(run.RunTest(0));
        ASSERT_TRUE(run.pressed);
        EXPECT_EQ(run.sim.m_nReconnects, run.reconnectsAtPress + 1);
        // The points measured before the gauge went stay.
        EXPECT_EQ(run.graph.m_nPointCount[0], 2);
    }
    {
        SCOPED_TRACE("closing zero flow");
        LostGaugeRun run;
        run.dropNow = [&] { return run.graph.m_bRunning && run.graph.m_bZeroFlowPhase; };
        ASSERT_TRUE(run.RunTest(0));
        ASSERT_TRUE(run.pressed);
        EXPECT_EQ(run.sim.m_nReconnects, run.reconnectsAtPress + 1);
        // The loss is told, and the station stays open with its points.
        EXPECT_TRUE(run.CommunicationLostTold());
        EXPECT_EQ(run.graph.m_nCompletedTests[0], 0);
        EXPECT_EQ(run.graph.m_nPointCount[0], 3);
    }
}
