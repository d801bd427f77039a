// The table that judges the operator's commands, and the list that holds them between looks:
// what each press means is decided from the engine's phase and the run the press was given
// against, and every press ends taken or refused by name.
#include <gtest/gtest.h>

#include "testrun/COperatorCommands.h"

namespace {

using K = OperatorEvent;
using R = CommandRefusal;

// Taken and kept judgements carry the reason kNone; only a refusal names a reason, built through
// Refused, so each expected row pairs one verdict with exactly one reason.
constexpr CommandJudgement kTake{CommandVerdict::kTake, R::kNone};
constexpr CommandJudgement kKeep{CommandVerdict::kKeep, R::kNone};
constexpr CommandJudgement Refused(R reason)
{
    return {CommandVerdict::kRefuse, reason};
}

// An engine with 3 starts taken, a gauge and a completed test, in the phase given.
CommandStance At(RunPhase phase)
{
    CommandStance s;
    s.phase = phase;
    s.run = 3;
    s.gauges = 1;
    s.anyCompleted = s.completedHere = true;
    s.largestRing = 5;
    s.pointCount[0] = 4;
    return s;
}

// A press given against run `run` as the window showed it (under way or not).
OperatorEvent Press(K::Kind kind, int run, bool duringRun, int value = 0, int detail = 0)
{
    // Every press carries sequence 100. The zeroFlow and answered stances put that same number in
    // zeroFlowFromSeq and endAnsweredSeq, so those stances are compared against exactly this
    // press.
    OperatorEvent e{kind, value, detail, run, duringRun};
    e.seq = 100;
    return e;
}

} // namespace

TEST(OperatorCommands, EachPressIsJudgedByItsRunAndThePhase)
{
    // Each stance below changes one or two flags of At's defaults, so a row's outcome can be
    // traced to that change. For example, reconnecting is the stopping stance with stopping
    // cleared again, semiAccepted is semi with its target accepted, and nextTarget has moved on to
    // step 1.
    CommandStance cruising = At(RunPhase::Cruising);
    cruising.cruise = true;
    CommandStance stopping = At(RunPhase::Adjusting);
    stopping.stopping = true;
    CommandStance reconnecting = stopping;
    reconnecting.stopping = false;
    reconnecting.reconnecting = true;
    CommandStance held = At(RunPhase::Idle);
    held.held = true;
    CommandStance semi = At(RunPhase::Adjusting);
    semi.semi = true;
    CommandStance zeroFlow = At(RunPhase::ZeroFlow);
    zeroFlow.zeroFlowFromSeq = 100;
    CommandStance zeroFlowStopping = At(RunPhase::ZeroFlow);
    zeroFlowStopping.stopping = true;
    CommandStance answered = At(RunPhase::Adjusting);
    answered.endAnsweredSeq = 100;
    CommandStance semiWait = At(RunPhase::Starting);
    semiWait.semi = semiWait.startWaits = true;
    CommandStance accepted = At(RunPhase::Adjusting);
    accepted.onTarget = true;
    CommandStance semiAccepted = semi;
    semiAccepted.onTarget = true;
    CommandStance noGauge = At(RunPhase::Idle);
    noGauge.gauges = 0;
    CommandStance nothingCompleted = At(RunPhase::Idle);
    nothingCompleted.anyCompleted = nothingCompleted.completedHere = false;
    CommandStance nextTarget = At(RunPhase::Adjusting);
    nextTarget.step = 1;
    // The Sample and S-key presses are given at step 0 while nextTarget stands at step 1, so they
    // are refused with kTargetMoved. The same Sample carried to step 1 matches and is taken.
    OperatorEvent sampleAtFirst = Press(K::kSample, 3, true);
    sampleAtFirst.step = 0;
    OperatorEvent sKeyAtFirst = Press(K::kSampleKey, 3, true);
    sKeyAtFirst.step = 0;
    OperatorEvent sampleAtSecond = sampleAtFirst;
    sampleAtSecond.step = 1;
    // name is streamed into the failure message, so a failing row is reported by its words rather
    // than by its place in the table.
    struct Case {
        const char *name;
        OperatorEvent press;
        CommandStance stance;
        CommandJudgement expected;
    } cases[] = {
        {"Start on the idle screen", Press(K::kStartStop, 3, false), At(RunPhase::Idle), kTake},
        {"second Start of a double click", Press(K::kStartStop, 3, false), At(RunPhase::Starting),
         Refused(R::kRunStartedSince)},
        {"second Start after a start given up", Press(K::kStartStop, 2, false), At(RunPhase::Idle),
         Refused(R::kRunStartedSince)},
        {"Stop of a run that has ended", Press(K::kStartStop, 3, true), At(RunPhase::Idle), Refused(R::kRunEnded)},
        {"Stop of an earlier run during the next", Press(K::kStartStop, 2, true), At(RunPhase::Adjusting),
         Refused(R::kRunEnded)},
        {"Stop during the start", Press(K::kStartStop, 3, true), At(RunPhase::Starting), kKeep},
        {"Stop during the zero flow", Press(K::kStartStop, 3, true), At(RunPhase::ZeroFlow), kTake},
        {"Stop while sampling", Press(K::kStartStop, 3, true), At(RunPhase::Sampling), kTake},
        {"Stop of a run that stops already", Press(K::kStartStop, 3, true), stopping, Refused(R::kRunStopping)},
        {"Stop while a gauge is reconnected", Press(K::kStartStop, 3, true), reconnecting, kTake},
        {"Stop given before the end was answered", Press(K::kStartStop, 3, true), answered, Refused(R::kAnswered)},
        {"Start/Stop during a cruise", Press(K::kStartStop, 3, true), cruising, Refused(R::kNotOffered)},
        {"Cruise during a test", Press(K::kCruise, 3, true), At(RunPhase::Adjusting), Refused(R::kNotOffered)},
        {"Cruise during a cruise", Press(K::kCruise, 3, true), cruising, kTake},
        {"Esc on the idle screen", Press(K::kEscape, 3, false), At(RunPhase::Idle), Refused(R::kNoRun)},
        {"Esc before the zero flow", Press(K::kEscape, 3, true), zeroFlow, Refused(R::kBeforeZeroFlow)},
        {"Enter while adjusting", Press(K::kEnter, 3, true), At(RunPhase::Adjusting), Refused(R::kNotOffered)},
        {"Enter while the semi-automatic method adjusts", Press(K::kEnter, 3, true), semi, kTake},
        {"Enter once the semi-automatic target is accepted", Press(K::kEnter, 3, true), semiAccepted,
         Refused(R::kNotOffered)},
        {"Esc during the start's questions", Press(K::kEscape, 3, true), At(RunPhase::Starting),
         Refused(R::kNotOffered)},
        {"Esc in the semi-automatic start's wait", Press(K::kEscape, 3, true), semiWait, kKeep},
        {"Enter in the semi-automatic start's wait", Press(K::kEnter, 3, true), semiWait, kKeep},
        {"Pause while sampling", Press(K::kPause, 3, true), At(RunPhase::Sampling), Refused(R::kNotOffered)},
        {"Pause while a gauge is reconnected", Press(K::kPause, 3, true), reconnecting, Refused(R::kNotOffered)},
        {"Sample once the target is accepted", Press(K::kSample, 3, true), accepted, Refused(R::kNotOffered)},
        {"Start without a gauge", Press(K::kStartStop, 3, false), noGauge, Refused(R::kNotOffered)},
        {"Clear with no completed test", Press(K::kClear, 3, false), nothingCompleted, Refused(R::kNotOffered)},
        {"a slider move in the semi-automatic method", Press(K::kSliderMoved, 0, false), semi, Refused(R::kNotOffered)},
        {"Pause of a run that stops", Press(K::kPause, 3, true), stopping, Refused(R::kRunStopping)},
        {"Sample during a cruise", Press(K::kSample, 3, true), cruising, Refused(R::kNotOffered)},
        {"Sample while adjusting", Press(K::kSample, 3, true), At(RunPhase::Adjusting), kTake},
        {"Sample given at the last target", sampleAtFirst, nextTarget, Refused(R::kTargetMoved)},
        {"S given at the last target", sKeyAtFirst, nextTarget, Refused(R::kTargetMoved)},
        {"Sample given at this target", sampleAtSecond, nextTarget, kTake},
        {"Clear on the idle screen", Press(K::kClear, 3, false), At(RunPhase::Idle), kTake},
        {"Clear while the view holds the engine", Press(K::kClear, 3, false), held, kKeep},
        {"Start while the view holds the engine", Press(K::kStartStop, 3, false), held, kKeep},
        {"Clear given during a run", Press(K::kClear, 3, true), At(RunPhase::Adjusting), Refused(R::kNotOffered)},
        {"Edit Env. Data after a run started", Press(K::kEditEnvironment, 3, false), At(RunPhase::Adjusting),
         Refused(R::kRunStartedSince)},
        {"a point the direction holds", Press(K::kDeletePoint, 3, false, 3, 0), At(RunPhase::Idle), kTake},
        {"a point beyond the direction's", Press(K::kDeletePoint, 3, false, 4, 0), At(RunPhase::Idle),
         Refused(R::kNoSuchValue)},
        {"a ring the fan lacks", Press(K::kRingPicked, 3, false, 6), At(RunPhase::Idle), Refused(R::kNoSuchValue)},
        {"a ring picked while sampling", Press(K::kRingPicked, 3, true, 2), At(RunPhase::Sampling),
         Refused(R::kSampling)},
        {"a ring picked during the start", Press(K::kRingPicked, 3, true, 2), At(RunPhase::Starting), kKeep},
        {"a key's release during the start", Press(K::kFanKeyUp, 0, false), At(RunPhase::Starting), kTake},
        {"a fan key while sampling", Press(K::kFanKeyDown, 0, false), At(RunPhase::Sampling), Refused(R::kSampling)},
        {"a fan key during the zero flow", Press(K::kFanKeyDown, 0, false, kKeyUp), At(RunPhase::ZeroFlow),
         Refused(R::kZeroFlow)},
        {"a slider move during the zero flow", Press(K::kSliderMoved, 0, false, 3308), At(RunPhase::ZeroFlow),
         Refused(R::kZeroFlow)},
        {"a slider move during a stopping run's zero flow", Press(K::kSliderMoved, 0, false, 3308), zeroFlowStopping,
         Refused(R::kZeroFlow)},
        {"a key's release during the zero flow", Press(K::kFanKeyUp, 0, false), At(RunPhase::ZeroFlow), kTake},
        {"the view's device reset during a run", Press(K::kResetDevices, 0, false), At(RunPhase::Adjusting), kKeep},
    };
    // Judge is called with the press and stance alone, so no row depends on another. For example,
    // the same Start at run 3 is taken in Idle but refused with kRunStartedSince once the stance
    // is Starting. A Stop at run 3 is kept during Starting yet taken during ZeroFlow.
    for (const Case &c : cases)
        EXPECT_EQ(COperatorCommands::Judge(c.press, c.stance), c.expected) << c.name;
}

// Taken whole from the queue, kept commands wait in order while refused ones leave at once,
// each counted where it went.
TEST(OperatorCommands, KeptCommandsWaitAndEveryOneIsCounted)
{
    COperatorInput input;
    COperatorCommands commands;
    input.Push(Press(K::kClear, 3, false));
    input.Push(Press(K::kStartStop, 2, true)); // a Stop of the run before
    input.Push(Press(K::kResetDevices, 0, false));
    input.Push(Press(K::kFanKeyUp, 0, false));
    // Look empties the queue in one call. The Clear, given on the idle screen of run 3 that is now
    // adjusting, and the Stop of run 2 are refused at once and counted under their reasons. That
    // leaves only the device reset and the key release pending.
    commands.Look(input, At(RunPhase::Adjusting));
    EXPECT_TRUE(input.Empty());
    EXPECT_EQ(commands.Ledger().Refused(K::kClear, R::kRunStartedSince), 1);
    EXPECT_EQ(commands.Ledger().Refused(K::kStartStop, R::kRunEnded), 1);
    EXPECT_EQ(commands.Pending(), 2);
    OperatorEvent taken;
    // While adjusting, the table keeps a device reset, so asking for that kind alone returns false
    // and leaves the reset in the list.
    EXPECT_FALSE(commands.Take({K::kResetDevices}, At(RunPhase::Adjusting), &taken)); // kept for the idle screen
    // With both kinds asked, the reset at the head is still kept, yet the key release behind it is
    // taken. A kept command therefore does not block a later command of another kind.
    ASSERT_TRUE(commands.Take({K::kResetDevices, K::kFanKeyUp}, At(RunPhase::Adjusting), &taken));
    EXPECT_EQ(taken.kind, K::kFanKeyUp);
    // Judged against Idle, the reset is taken and the list is empty. The ledger shows one take per
    // kind: the reset is counted once although it was looked at in three calls.
    ASSERT_TRUE(commands.Take({K::kResetDevices}, At(RunPhase::Idle), &taken));
    EXPECT_EQ(commands.Pending(), 0);
    EXPECT_EQ(commands.Ledger().Taken(K::kResetDevices), 1);
    EXPECT_EQ(commands.Ledger().Taken(K::kFanKeyUp), 1);
}

// How far the commands are judged: up to the first one not yet taken from the queue or still
// waiting in the list; the view's own commands that a run keeps hold back none after them.
TEST(OperatorCommands, JudgedThroughStopsAtTheFirstCommandNotYetJudged)
{
    COperatorInput input;
    COperatorCommands commands;
    input.Push(Press(K::kRingPicked, 3, true, 2)); // 1: kept while the run starts
    input.Push(Press(K::kEscape, 3, true));        // 2: refused at once
    input.Push(Press(K::kResetDevices, 0, false)); // 3: kept until the run ends
    // Against Starting, the ring pick is kept, the Escape is refused as not offered, and the reset
    // is kept. Since the first command is still waiting, nothing counts as judged yet, so the
    // value is 0.
    commands.Look(input, At(RunPhase::Starting));
    EXPECT_EQ(commands.JudgedThrough(), 0u);
    // Pushed after the Look, this Sample sits in the queue unseen by the list.
    input.Push(Press(K::kSample, 3, true)); // 4: not looked at yet
    // A null out pointer is passed because the taken command itself is not needed. Once the ring
    // pick goes, commands 1 and 2 are settled and the kept reset holds nothing back, so three are
    // judged through.
    ASSERT_TRUE(commands.Take({K::kRingPicked}, At(RunPhase::Adjusting), nullptr));
    EXPECT_EQ(commands.JudgedThrough(), 3u);
    // The table takes a Sample while adjusting, but the Sample stays in the list until a Take
    // names its kind. The count therefore holds at 3 and rises to 4 only after that Take, leaving
    // the reset as the one pending command.
    commands.Look(input, At(RunPhase::Adjusting));
    EXPECT_EQ(commands.JudgedThrough(), 3u); // the Sample waits for the step that takes it
    ASSERT_TRUE(commands.Take({K::kSample}, At(RunPhase::Adjusting), nullptr));
    EXPECT_EQ(commands.JudgedThrough(), 4u);
    EXPECT_EQ(commands.Pending(), 1);
}
