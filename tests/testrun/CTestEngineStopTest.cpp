// Stop pressed while the engine waits on a device in the middle of a phase: the phase under
// way sees the press itself. Here: a WiFi gauge that stays away, whose reconnection the
// operator abandons with Stop.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/testrun/EngineOnThread.h"

namespace {

// A short automatic pressurisation test (two targets) over a WiFi gauge that drops out when
// `dropNow` says so and never answers again; Stop is pressed while a reconnection attempt waits.
// What the callbacks note, they note on the engine's thread: the test reads it after Stop().
struct LostGaugeRun : EngineOnThread {
    LostGaugeRun()
    {
        Settings([](TestRunSettings &s) {
            s.pressureSet = QLatin1Char('U');
            s.customTargets[0][0] = 30;
            s.customTargets[0][1] = 50;
            s.dataSamples = 5;
        });
        prompts.m_bFitEveryRing = false;
        sim.m_bWifi = true;
        sim.m_nWifiBackAfter = 0;
        onReading = [this](int) {
            if (!dropped && dropNow()) {
                dropped = true;
                sim.m_bLost = true;
            }
        };
        sim.m_OnReconnect = [this](int) {
            if (dropped && !pressed) {
                pressed = true;
                reconnectsAtPress = sim.m_nReconnects;
                Send(OperatorEvent::kStartStop);
            }
        };
    }
    // The run, from Start Test to its end; the thread stops with it.
    bool RunToTheEnd()
    {
        Start();
        const bool ended = RunTest(0);
        Stop();
        return ended;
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
        run.dropNow = [&] { return run.Run().phase == RunPhase::Adjusting && run.Run().step == 1; };
        ASSERT_TRUE(run.RunToTheEnd());
        ASSERT_TRUE(run.pressed) << run.Story();
        EXPECT_EQ(run.sim.m_nReconnects, run.reconnectsAtPress + 1);
        // The points measured before the gauge went stay.
        EXPECT_EQ(run.Run().pointCount[0], 2);
    }
    {
        SCOPED_TRACE("closing zero flow");
        LostGaugeRun run;
        run.dropNow = [&] { return run.Run().phase == RunPhase::ZeroFlow && run.Run().step > 0; };
        ASSERT_TRUE(run.RunToTheEnd());
        ASSERT_TRUE(run.pressed) << run.Story();
        EXPECT_EQ(run.sim.m_nReconnects, run.reconnectsAtPress + 1);
        // The loss is told, and the station stays open with its points.
        EXPECT_TRUE(run.CommunicationLostTold());
        EXPECT_EQ(run.Run().completedTests[0], 0);
        EXPECT_EQ(run.Run().pointCount[0], 3);
    }
}

// A reconnection that is given up (by a press, or after its thirty attempts) ends the run
// on its own: "Communication lost." and nothing more. A press left over from it (the second
// click of a double click, or a click during its last attempt) is refused: the run stops
// already. It never becomes a question whose No would run the fan again without its gauge.
TEST(TestEngineStop, APressLeftAfterAGivenUpReconnectionAsksNothing)
{
    struct Case {
        const char *name;
        bool doubleClick; // else: one press during the last attempt
    };
    for (const Case c : {Case{"double click", true}, Case{"press at the last attempt", false}}) {
        SCOPED_TRACE(c.name);
        LostGaugeRun run;
        run.Settings([](TestRunSettings &s) { s.fanStartPercent = 20; }); // a resumed run would start the fan
        run.dropNow = [&] { return run.Run().phase == RunPhase::Adjusting && run.Run().step == 1; };
        run.sim.m_OnReconnect = [&](int) {
            if (!run.dropped || run.pressed)
                return;
            run.sim.m_nMaxFanCommand = 0; // from the loss on
            if (!c.doubleClick && run.sim.m_nReconnects < 29)
                return;
            run.pressed = true;
            run.Send(OperatorEvent::kStartStop);
            if (c.doubleClick)
                run.Send(OperatorEvent::kStartStop);
        };
        run.prompts.m_AnswerMessage = [](const zv::MessageRequest &r) {
            return r.stringId == Str::AskEndTesting ? zv::kIdNo : zv::kIdOk;
        };
        ASSERT_TRUE(run.RunToTheEnd());
        ASSERT_TRUE(run.pressed) << run.Story();
        EXPECT_TRUE(run.CommunicationLostTold());
        const auto &asked = run.prompts.m_Messages;
        EXPECT_TRUE(std::none_of(asked.begin(), asked.end(),
                                 [](const zv::MessageRequest &r) { return r.stringId == Str::AskEndTesting; }));
        EXPECT_EQ(run.sim.m_nMaxFanCommand, 0) << "the fan ran again after the gauge was lost";
        EXPECT_EQ(run.Run().pointCount[0], 2);
        // The start, the press that gave the reconnection up; the one left finds the run stopping.
        const CommandLedger &commands = run.graph.CommandCounts();
        EXPECT_EQ(commands.Taken(OperatorEvent::kStartStop), c.doubleClick ? 2 : 1);
        EXPECT_EQ(commands.Refused(OperatorEvent::kStartStop, CommandRefusal::kRunStopping), 1);
        EXPECT_EQ(run.graph.CommandsPending(), 0);
    }
}
