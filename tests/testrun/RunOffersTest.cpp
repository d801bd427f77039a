// What the test screen offers in each phase, for both methods, a cruise, an auto-zero, a stop
// under way and a reconnection: the buttons the screen shows enabled are the presses the
// command table takes, and Esc pauses exactly where Pause is enabled, else it ends the run.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "testrun/COperatorCommands.h"
#include "testrun/RunOffers.h"

namespace {

using K = OperatorEvent;
using Names = std::set<std::string>;

// A run's stance in the phase given, for the method ('A', 'S' or 'M'), with one gauge and a
// completed test in each direction.
RunStance At(RunPhase phase, char method = 'A')
{
    RunStance s;
    s.phase = phase;
    s.manual = method == 'M';
    s.semi = method == 'S';
    s.gauges = 1;
    s.anyCompleted = s.completedHere = true;
    return s;
}
template <class Change>
RunStance With(RunStance s, Change change)
{
    change(s);
    return s;
}

// The presses the table judges, each named as the table of cases names what is offered.
struct Press {
    K::Kind kind;
    const char *name;
};
constexpr Press kPresses[] = {
    {K::kStartStop, "start"},
    {K::kCruise, "cruise"},
    {K::kClear, "clear"},
    {K::kSample, "sample"},
    {K::kPause, "pause"},
    {K::kEditEnvironment, "edit env"},
    {K::kEscape, "esc"},
    {K::kEnter, "enter"},
    {K::kSampleKey, "S"},
    {K::kRingPicked, "ring"},
    {K::kFanKeyDown, "fan key"},
    {K::kSliderMoved, "slider"},
    {K::kDeletePoint, "delete point"},
};

// What the offers enable, by the same names; Next and Previous are the window's own.
Names Offered(const RunOffers &o)
{
    Names n;
    const auto add = [&n](bool on, const char *name) {
        if (on)
            n.insert(name);
    };
    add(o.buttons.start, "start");
    add(o.buttons.cruise, "cruise");
    add(o.buttons.clear, "clear");
    add(o.buttons.sample, "sample");
    add(o.buttons.pause, "pause");
    add(o.buttons.editEnvironment, "edit env");
    add(o.buttons.next, "next");
    add(o.buttons.previous, "previous");
    add(o.escape != KeyMeaning::kNone, "esc");
    add(o.enter != KeyMeaning::kNone, "enter");
    add(o.sampleKey, "S");
    add(o.ringPick, "ring");
    add(o.fanKeys, "fan key");
    add(o.sliderMoves, "slider");
    add(o.deletePoint, "delete point");
    return n;
}

std::string Text(const Names &names)
{
    std::string t;
    for (const std::string &n : names)
        t += (t.empty() ? "" : ", ") + n;
    return t;
}

// The press as the window gives it against the run it shows (run 3, under way or not), after
// every zero flow began and every end question was answered.
CommandStance Judged(const RunStance &run)
{
    CommandStance s;
    static_cast<RunStance &>(s) = run;
    s.run = 3;
    s.largestRing = 5;
    s.pointCount[0] = s.pointCount[1] = 4;
    return s;
}
OperatorEvent PressOnRun(K::Kind kind, const RunStance &run)
{
    int value = 1; // a point the direction holds
    if (kind == K::kRingPicked)
        value = 2;
    else if (kind == K::kFanKeyDown)
        value = kKeyUp;
    OperatorEvent e{kind, value, 0, 3, run.phase != RunPhase::Idle};
    e.seq = 100;
    return e;
}

} // namespace

TEST(RunOffers, EveryPhaseOffersWhatItsTableTakesAndEscPausesExactlyWherePauseIsEnabled)
{
    const KeyMeaning none = KeyMeaning::kNone, pause = KeyMeaning::kPause, stop = KeyMeaning::kStop;
    using P = RunPhase;
    struct Case {
        const char *name;
        RunStance stance;
        Names offered;
        KeyMeaning escape;
        KeyMeaning enter;
    } cases[] = {
        // The automatic method.
        // Between runs: the test data's commands and the fan's; without a gauge no start.
        {"idle",
         At(P::Idle),
         {"start", "cruise", "clear", "edit env", "next", "previous", "ring", "fan key", "slider", "delete point"},
         none,
         none},
        {"idle, no gauge",
         With(At(P::Idle), [](RunStance &s) { s.gauges = 0; }),
         {"clear", "edit env", "next", "previous", "ring", "delete point"},
         none,
         none},
        {"idle, no completed test",
         With(At(P::Idle), [](RunStance &s) { s.anyCompleted = s.completedHere = false; }),
         {"start", "cruise", "previous", "ring", "fan key", "slider", "delete point"},
         none,
         none},
        {"idle, a completed test of the other direction only",
         With(At(P::Idle), [](RunStance &s) { s.completedHere = false; }),
         {"start", "cruise", "clear", "next", "previous", "ring", "fan key", "slider", "delete point"},
         none,
         none},
        {"the start's questions", At(P::Starting), {"start", "ring", "fan key", "slider"}, none, none},
        // The fan stays covered and stopped while a zero flow is measured: no fan key, no slider.
        {"a zero flow", At(P::ZeroFlow), {"start", "esc", "enter", "ring"}, stop, stop},
        {"a zero flow, reconnecting a gauge",
         With(At(P::ZeroFlow), [](RunStance &s) { s.reconnecting = true; }),
         {"start", "esc", "ring"},
         stop,
         none},
        {"a zero flow, stopping", With(At(P::ZeroFlow), [](RunStance &s) { s.stopping = true; }), {}, none, none},
        {"adjusting",
         At(P::Adjusting),
         {"start", "sample", "pause", "esc", "S", "ring", "fan key", "slider"},
         pause,
         none},
        {"adjusting, auto-zeroing",
         With(At(P::Adjusting), [](RunStance &s) { s.autoZeroing = true; }),
         {"start", "esc", "ring", "fan key", "slider"},
         stop,
         none},
        {"adjusting, the target accepted",
         With(At(P::Adjusting), [](RunStance &s) { s.onTarget = true; }),
         {"start", "esc", "ring", "fan key", "slider"},
         stop,
         none},
        {"sampling", At(P::Sampling), {"start", "esc", "enter"}, stop, stop},
        {"sampling, auto-zeroing",
         With(At(P::Sampling), [](RunStance &s) { s.autoZeroing = true; }),
         {"start", "esc", "enter"},
         stop,
         stop},
        {"stopping",
         With(At(P::Adjusting), [](RunStance &s) { s.stopping = true; }),
         {"fan key", "slider"},
         none,
         none},
        {"reconnecting a gauge",
         With(At(P::Adjusting), [](RunStance &s) { s.reconnecting = true; }),
         {"start", "esc", "ring", "fan key", "slider"},
         stop,
         none},
        // A cruise of the automatic method.
        {"a cruise's start",
         With(At(P::Starting), [](RunStance &s) { s.cruise = true; }),
         {"cruise", "ring", "fan key", "slider"},
         none,
         none},
        {"a cruise's zero flow",
         With(At(P::ZeroFlow), [](RunStance &s) { s.cruise = true; }),
         {"cruise", "esc", "enter", "ring"},
         stop,
         stop},
        {"cruising",
         With(At(P::Cruising), [](RunStance &s) { s.cruise = true; }),
         {"cruise", "pause", "esc", "ring", "fan key", "slider"},
         pause,
         none},
        {"cruising, auto-zeroing",
         With(At(P::Cruising), [](RunStance &s) { s.cruise = s.autoZeroing = true; }),
         {"cruise", "esc", "ring", "fan key", "slider"},
         stop,
         none},
        {"cruising, reconnecting",
         With(At(P::Cruising), [](RunStance &s) { s.cruise = s.reconnecting = true; }),
         {"cruise", "esc", "ring", "fan key", "slider"},
         stop,
         none},
        {"a cruise stopping",
         With(At(P::Cruising), [](RunStance &s) { s.cruise = s.stopping = true; }),
         {"fan key", "slider"},
         none,
         none},
        // The semi-automatic method: no cruise, no pause, no slider; Esc and Enter end the run.
        {"semi-automatic, idle",
         At(P::Idle, 'S'),
         {"start", "clear", "edit env", "next", "previous", "ring", "fan key", "delete point"},
         none,
         none},
        {"semi-automatic, the start's questions", At(P::Starting, 'S'), {"start", "ring", "fan key"}, none, none},
        {"semi-automatic, the start's wait after the ring box",
         With(At(P::Starting, 'S'), [](RunStance &s) { s.startWaits = true; }),
         {"start", "esc", "enter", "ring", "fan key"},
         stop,
         stop},
        {"semi-automatic, the zero flow", At(P::ZeroFlow, 'S'), {"start", "esc", "enter", "ring"}, stop, stop},
        {"semi-automatic, adjusting",
         At(P::Adjusting, 'S'),
         {"start", "sample", "esc", "enter", "S", "ring", "fan key"},
         stop,
         stop},
        {"semi-automatic, adjusting, the target accepted",
         With(At(P::Adjusting, 'S'), [](RunStance &s) { s.onTarget = true; }),
         {"start", "esc", "ring", "fan key"},
         stop,
         none},
        {"semi-automatic, adjusting, auto-zeroing",
         With(At(P::Adjusting, 'S'), [](RunStance &s) { s.autoZeroing = true; }),
         {"start", "esc", "enter", "ring", "fan key"},
         stop,
         stop},
        {"semi-automatic, sampling", At(P::Sampling, 'S'), {"start", "esc", "enter"}, stop, stop},
        {"semi-automatic, stopping",
         With(At(P::Adjusting, 'S'), [](RunStance &s) { s.stopping = true; }),
         {"fan key"},
         none,
         none},
        // The manual method: its data come from the grid.
        {"manual, idle", At(P::Idle, 'M'), {"next", "previous", "delete point"}, none, none},
        {"manual, idle, no completed test",
         With(At(P::Idle, 'M'), [](RunStance &s) { s.anyCompleted = s.completedHere = false; }),
         {"previous", "delete point"},
         none,
         none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RunOffers offers = OffersOf(c.stance);
        EXPECT_EQ(Text(Offered(offers)), Text(c.offered));
        EXPECT_EQ(offers.escape, c.escape);
        EXPECT_EQ(offers.enter, c.enter);
        // Esc pauses exactly where Pause is enabled; where it is taken otherwise it ends the run.
        EXPECT_EQ(offers.escape == pause, offers.buttons.pause);
        EXPECT_NE(offers.enter, pause);
        // The table takes (or keeps for the step that takes it) exactly what is offered.
        const CommandStance stance = Judged(c.stance);
        for (const Press &p : kPresses) {
            const CommandJudgement j = COperatorCommands::Judge(PressOnRun(p.kind, c.stance), stance);
            EXPECT_EQ(j.verdict != CommandVerdict::kRefuse, c.offered.count(p.name) == 1)
                << p.name << " refused for reason " << static_cast<int>(j.reason);
        }
    }
}
