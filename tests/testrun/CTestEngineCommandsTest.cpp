// The operator's presses as the engine on its own thread takes them: each judged once by the
// run it was given against and the phase it finds, and counted where it went. None vanishes:
// not beside a pass that looks at the queue, not in a start's questions, not as a run ends.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <random>
#include <thread>

#include "tests/testrun/EngineOnThread.h"
#include "tests/calc/CalcFixtures.h"

namespace {

using K = OperatorEvent;

// A short automatic pressurisation test: two targets, five samples each.
void ShortTest(EngineOnThread &rig)
{
    rig.Settings([](TestRunSettings &s) {
        s.pressureSet = QLatin1Char('U');
        s.customTargets[0][0] = 30;
        s.customTargets[0][1] = 50;
        s.dataSamples = 5;
    });
}

// What the engine's ledger says of the commands so far (read under the run's lock).
CommandLedger Ledger(EngineOnThread &rig)
{
    const CRunDataLock::Guard held(rig.graph.DataLock());
    return rig.graph.CommandCounts();
}

int Pending(EngineOnThread &rig)
{
    const CRunDataLock::Guard held(rig.graph.DataLock());
    return rig.graph.CommandsPending();
}

// Every command pushed so far has been looked at and taken or refused.
bool AllJudged(EngineOnThread &rig)
{
    return rig.graph.OperatorInput().Empty() && Pending(rig) == 0;
}

} // namespace

// A thread presses Clear, Start, Cruise, Edit Env. Data and rings at random moments, each
// against the run it last saw, through idle passes, a whole test and idle passes again: every
// press is taken or refused by name, and the counts add up to the presses exactly. Start and
// Cruise are pressed only while the screen offers them (the buttons read "Start Test" and
// "Cruise"), and rings only on the idle screen, so the test runs to its end; a start taken from
// the idle screen before and after it is given up at its first question. The engine passes
// without a pause on the fake clock.
TEST(TestEngineCommands, EveryPressIsTakenOrRefusedByName)
{
    // ZV_COMMAND_PRESSES sizes it for a longer soak.
    const int presses = std::getenv("ZV_COMMAND_PRESSES") ? std::atoi(std::getenv("ZV_COMMAND_PRESSES")) : 100000;
    EngineOnThread rig;
    ShortTest(rig);
    rig.thread.SetPassPeriod(0);
    rig.prompts.m_nStartRing = 2;
    rig.prompts.m_bCancelEnvironment = true; // a start, and Edit Env. Data, given up at the conditions
    rig.prompts.m_bCancelCruise = true;
    rig.prompts.m_AnswerMessage = [](const zv::MessageRequest &r) {
        // Clear: No; a start that would combine tests: Cancel Test; the rest OK.
        if (r.buttonSet == zv::kButtonSetYesNo || r.buttonSet == zv::kButtonSetProceedCancelTest)
            return zv::kIdNo;
        return zv::kIdOk;
    };
    rig.Start();
    const CommandLedger before = Ledger(rig); // the view's check of the devices

    std::array<std::atomic<int>, K::kKindCount> pushed{};
    std::atomic<int> given{0};
    std::thread operatorHand([&] {
        std::mt19937 random(55);
        std::uniform_int_distribution<int> percent(0, 99);
        for (int i = 0; i < presses; ++i) {
            const TestRunSnapshot shown = rig.Run();
            const int r = percent(random);
            K::Kind kind = r < 5    ? K::kClear
                           : r < 10 ? K::kEditEnvironment
                           : r < 16 ? K::kStartStop
                           : r < 22 ? K::kCruise
                                    : K::kRingPicked;
            const bool offered = kind == K::kStartStop ? !shown.Busy() && shown.buttons.start
                                 : kind == K::kCruise  ? !shown.Busy() && shown.buttons.cruise
                                                       : true;
            if (!offered)
                kind = K::kRingPicked;
            // Rings only on the idle screen: a ring picked during the run changes it over.
            if (kind == K::kRingPicked && shown.Busy())
                kind = r % 2 ? K::kClear : K::kEditEnvironment;
            rig.graph.Send(PressOn(shown, kind, kind == K::kRingPicked ? percent(random) % 7 : 0));
            ++pushed[kind];
            given = i + 1;
            if (percent(random) < 2)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    // A whole test, from one of the hand's Start presses once a quarter of them are given.
    ASSERT_TRUE(WaitFor([&] { return given >= presses / 4; }, kWholeRunWaitMs));
    rig.prompts.m_bCancelEnvironment = false;
    const bool underWay =
        WaitFor([&] { return rig.Run().phase == RunPhase::Adjusting || rig.Run().phase == RunPhase::Sampling; },
                kWholeRunWaitMs);
    rig.prompts.m_bCancelEnvironment = true; // its closing conditions too: the test ends all the same
    const bool ended = underWay && rig.WaitForIdle();
    operatorHand.join();
    ASSERT_TRUE(underWay) << rig.Story();
    ASSERT_TRUE(ended) << rig.Story();
    ASSERT_TRUE(WaitFor([&] { return AllJudged(rig) && !rig.Run().Busy(); }, kWholeRunWaitMs));
    rig.Stop();

    EXPECT_EQ(rig.Run().completedTests[0], 1) << rig.Story();
    const CommandLedger &ledger = rig.graph.CommandCounts();
    int taken = 0;
    int refused = 0;
    for (int k = 0; k < K::kKindCount; ++k) {
        const auto kind = static_cast<K::Kind>(k);
        const int takenNow = ledger.Taken(kind) - before.Taken(kind);
        const int refusedNow = ledger.Refused(kind) - before.Refused(kind);
        EXPECT_EQ(takenNow + refusedNow, pushed[k].load()) << "kind " << k;
        EXPECT_EQ(ledger.Refused(kind, CommandRefusal::kNone), 0) << "kind " << k;
        taken += takenNow;
        refused += refusedNow;
    }
    EXPECT_EQ(taken + refused, presses);
    EXPECT_EQ(rig.graph.CommandsPending(), 0);
    // The run was started by a press, and Clear was never taken while it ran.
    EXPECT_GE(ledger.Taken(K::kStartStop), 1);
    EXPECT_EQ(ledger.Refused(K::kClear, CommandRefusal::kNotOffered) + ledger.Taken(K::kClear) +
                  ledger.Refused(K::kClear, CommandRefusal::kRunStartedSince) +
                  ledger.Refused(K::kClear, CommandRefusal::kRunEnded),
              pushed[K::kClear].load());
}

// The caption reads "Stop Test" until the phase is idle, at every reading and every question of
// a whole test. A Stop given in the run's last moments (while its closing results are shown,
// after the closing zero flow) and one given while it ran that arrives once it has ended ask
// nothing and start nothing.
TEST(TestEngineCommands, AStopAsTheRunEndsAsksNothingAndStartsNothing)
{
    EngineOnThread rig;
    ShortTest(rig);
    rig.prompts.m_nStartRing = 2;
    std::atomic<int> captionsWrong{0};
    auto checkCaption = [&] {
        const TestRunSnapshot run = rig.Run();
        const bool stop = run.startCaptionId == Str::StopTest;
        if (stop != run.Busy() || (run.Busy() && !run.buttons.start))
            ++captionsWrong;
    };
    rig.onReading = [&](int) { checkCaption(); };
    TestRunSnapshot lastBusy;
    int stopsGiven = 0;
    rig.prompts.m_AnswerMessage = [&](const zv::MessageRequest &r) {
        checkCaption();
        const TestRunSnapshot run = rig.Run();
        if (run.Busy())
            lastBusy = run;
        // The closing zero flow's result: the measurement is over, the run ends at once.
        if (r.stringId == Str::ZeroFlowPressureAverages && run.step > 0) {
            rig.Send(K::kStartStop);
            ++stopsGiven;
        }
        return zv::kIdOk;
    };
    rig.Start();
    ASSERT_TRUE(rig.RunTest(0)) << rig.Story();
    ASSERT_EQ(stopsGiven, 1);
    ASSERT_TRUE(lastBusy.Busy());
    const int startsBefore = rig.Run().run;
    // A Stop given while the run was shown under way, arriving now.
    rig.graph.Send(PressOn(lastBusy, K::kStartStop));
    ASSERT_TRUE(WaitFor([&] { return AllJudged(rig); }));
    const unsigned passes = rig.thread.Passes();
    ASSERT_TRUE(WaitFor([&] { return rig.thread.Passes() >= passes + 2; }));
    rig.Stop();

    EXPECT_EQ(captionsWrong, 0);
    EXPECT_EQ(rig.Run().startCaptionId, Str::StartTest);
    EXPECT_FALSE(rig.Asked(Str::AskEndTesting));
    EXPECT_EQ(rig.Run().phase, RunPhase::Idle);
    EXPECT_EQ(rig.Run().run, startsBefore) << "a Stop started a run";
    EXPECT_EQ(rig.Run().completedTests[0], 1);
    const CommandLedger &ledger = rig.graph.CommandCounts();
    EXPECT_EQ(ledger.Taken(K::kStartStop), 1); // the start
    EXPECT_EQ(ledger.Refused(K::kStartStop, CommandRefusal::kRunStopping) +
                  ledger.Refused(K::kStartStop, CommandRefusal::kRunEnded),
              2);
}

// A double click on Start: the first press starts (here given up at the conditions), the
// second finds that start and asks nothing again.
TEST(TestEngineCommands, ADoubleClickOnStartStartsOnce)
{
    EngineOnThread rig;
    rig.prompts.m_bCancelEnvironment = true;
    rig.Start();
    const TestRunSnapshot idle = rig.Run();
    rig.graph.Send(PressOn(idle, K::kStartStop));
    rig.graph.Send(PressOn(idle, K::kStartStop));
    ASSERT_TRUE(WaitFor([&] { return AllJudged(rig) && !rig.Run().Busy() && rig.Run().run == idle.run + 1; }));
    rig.Stop();
    EXPECT_EQ(rig.prompts.m_EnvModes.size(), 1u);
    EXPECT_EQ(rig.graph.CommandCounts().Taken(K::kStartStop), 1);
    EXPECT_EQ(rig.graph.CommandCounts().Refused(K::kStartStop, CommandRefusal::kRunStartedSince), 1);
}

// A fan key's and the slider's release, and the view's reset of the devices, given while the
// start asks its questions, are taken (the reset once the run has ended); the test runs on.
TEST(TestEngineCommands, ReleasesAndAResetGivenDuringTheStartsQuestionsAreTaken)
{
    EngineOnThread rig;
    ShortTest(rig);
    rig.prompts.m_nStartRing = 2;
    bool given = false;
    rig.prompts.m_AnswerMessage = [&](const zv::MessageRequest &r) {
        if (r.stringId == Str::CoverFanInletStart && !given) {
            given = true;
            rig.Send(K::kFanKeyUp);
            rig.Send(K::kSliderUp);
            rig.graph.OperatorInput().Push({K::kResetDevices});
        }
        return zv::kIdOk;
    };
    rig.Start();
    ASSERT_TRUE(rig.SendAndTake(K::kFanKeyDown, kKeyUp)); // held as Start is pressed
    ASSERT_TRUE(rig.SendAndTake(K::kSliderDown));
    ASSERT_TRUE(rig.RunTest(0)) << rig.Story();
    ASSERT_TRUE(given);
    ASSERT_TRUE(WaitFor([&] { return AllJudged(rig) && Ledger(rig).Taken(K::kResetDevices) == 1; }));
    rig.Stop();
    const CommandLedger &ledger = rig.graph.CommandCounts();
    EXPECT_EQ(ledger.Taken(K::kFanKeyUp), 1);
    EXPECT_EQ(ledger.Taken(K::kSliderUp), 1);
    EXPECT_EQ(rig.Run().completedTests[0], 1);
}

// While the view holds the engine (a report job draws the test), a Clear and a point deleted
// are kept: the data stays as it is until the hold ends, and then they are taken.
TEST(TestEngineCommands, ACommandThatChangesTheDataWaitsForTheViewsHold)
{
    EngineOnThread rig;
    CTestDataBuilder(rig.graph).Station(0, 0.2, {{20, 500, 20}, {40, 800, 40}, {60, 1000, 60}, {50, 900, 50}}, 0.3);
    rig.prompts.m_AnswerMessage = [](const zv::MessageRequest &) { return zv::kIdYes; };
    rig.Start();
    const auto hold = [&](bool held) {
        const CRunDataLock::Guard lock(rig.graph.DataLock());
        CTestGraph1::ViewState view;
        view.screenActive = true;
        view.methodLetter = 'A';
        view.held = held;
        rig.graph.SetViewState(view);
    };
    hold(true);
    const int points = rig.Run().pointCount[0];
    rig.Send(K::kDeletePoint, 2);
    rig.Send(K::kClear);
    ASSERT_TRUE(WaitFor([&] { return rig.graph.OperatorInput().Empty() && Pending(rig) == 2; }));
    const unsigned passes = rig.thread.Passes();
    ASSERT_TRUE(WaitFor([&] { return rig.thread.Passes() >= passes + 3; }));
    EXPECT_EQ(rig.Data([](const CTestDataModel &d) { return d.m_nPointCount[0]; }), points);
    EXPECT_TRUE(rig.prompts.m_Messages.empty());
    EXPECT_EQ(Ledger(rig).Taken(K::kClear), 0);

    hold(false);
    ASSERT_TRUE(WaitFor([&] { return AllJudged(rig); }));
    ASSERT_TRUE(WaitFor([&] { return rig.Run().pointCount[0] == 0; }));
    rig.Stop();
    EXPECT_EQ(rig.graph.CommandCounts().Taken(K::kDeletePoint), 1);
    EXPECT_EQ(rig.graph.CommandCounts().Taken(K::kClear), 1);
    EXPECT_EQ(rig.prompts.m_Messages.size(), 1u); // the Clear's question, after the hold
}

// A start is judged (TestRunSnapshot::judgedSeq) once it is answered: given up at its first
// question, after that question; going on, once its run is under way. Until then the run it
// publishes keeps the press below judgedSeq, and the window holds it as pending.
TEST(TestEngineCommands, AStartIsJudgedOnceItIsUnderWayOrGivenUp)
{
    EngineOnThread rig;
    ShortTest(rig);
    CTestDataBuilder(rig.graph).Station(0, 0.2, {{20, 500, 20}, {40, 800, 40}, {60, 1000, 60}}, 0.3);
    rig.prompts.m_nStartRing = 2;
    int answer = zv::kIdNo;
    std::vector<unsigned> judgedAtQuestion;
    rig.prompts.m_AnswerMessage = [&](const zv::MessageRequest &r) -> int {
        if (r.buttonSet != zv::kButtonSetProceedCancelTest)
            return zv::kIdOk;
        judgedAtQuestion.push_back(rig.Run().judgedSeq);
        return answer;
    };
    rig.Start();
    const struct {
        int answer;
        bool underWay;
    } cases[] = {{zv::kIdNo, false}, {zv::kIdYes, true}};
    for (const auto &c : cases) {
        answer = c.answer;
        const unsigned start = rig.graph.Send(PressOn(rig.Run(), K::kStartStop));
        TestRunSnapshot judged;
        ASSERT_TRUE(WaitFor([&] {
            judged = rig.Run();
            return judged.judgedSeq >= start;
        }));
        ASSERT_FALSE(judgedAtQuestion.empty());
        EXPECT_LT(judgedAtQuestion.back(), start) << c.answer;
        EXPECT_EQ(judged.Busy(), c.underWay) << c.answer;
    }
    ASSERT_TRUE(rig.WaitForIdle()) << rig.Story();
    ASSERT_TRUE(WaitFor([&] { return AllJudged(rig); }));
    rig.Stop();
    EXPECT_EQ(rig.Run().judgedSeq, rig.graph.OperatorInput().Pushes());
    EXPECT_EQ(rig.Run().completedTests[0], 2);
}

// The semi-automatic start waits after its ring box for the operator's hand to leave the
// knob. Esc or Enter pressed then belongs to the first step, which asks to end the test; Yes
// leaves nothing of it.
TEST(TestEngineCommands, EscOrEnterInTheSemiAutomaticStartsWaitAsksToEndTheTest)
{
    for (const K::Kind key : {K::kEscape, K::kEnter}) {
        SCOPED_TRACE(key == K::kEscape ? "Esc" : "Enter");
        TestRunSnapshot waiting; // the run as the window shows it in the wait
        EngineOnThread rig('S');
        ShortTest(rig);
        rig.sim.m_OnDelay = [&](int ms) {
            if (ms == 3000 && !waiting.Busy()) {
                waiting = rig.Run();
                rig.Send(key);
            }
        };
        rig.prompts.m_AnswerMessage = [](const zv::MessageRequest &r) {
            return r.stringId == Str::AskEndTesting ? zv::kIdYes : zv::kIdOk;
        };
        rig.Start();
        rig.ShowDirection(0);
        ASSERT_TRUE(rig.SendAndTake(K::kStartStop));
        ASSERT_TRUE(rig.WaitForIdle()) << rig.Story();
        rig.Stop();
        EXPECT_EQ(waiting.phase, RunPhase::Starting);
        EXPECT_EQ(waiting.startCaptionId, Str::StopTest);
        EXPECT_TRUE(rig.Asked(Str::AskEndTesting)) << rig.Story();
        EXPECT_EQ(rig.graph.CommandCounts().Taken(key), 1);
        EXPECT_EQ(rig.graph.CommandCounts().Refused(key), 0);
        EXPECT_EQ(rig.Run().pointCount[0], 0);
        EXPECT_EQ(rig.Run().completedTests[0], 0);
        EXPECT_EQ(rig.sim.m_nFanCommandsSent, 0);
    }
}
