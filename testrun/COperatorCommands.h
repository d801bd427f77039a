#pragma once
// The operator's commands as the test engine holds them: the queue taken whole at each look
// into a list of the engine's own, every command judged in one table (below), and a ledger of
// what was taken and what was refused, and why. Only the engine's thread uses it, under the
// run's lock.
//
// The table. A command is judged against the engine as it stands at each look, until it is
// taken or refused; nothing is ever dropped unseen. Its verdict is one of: taken by the step
// that runs now, kept for the step that will take it, or refused for a named reason.
//
// 1. Bound to no run. A key's or the slider's release, a press on the slider and the fitted
//    curves (F): taken in every phase. A fan key and a move of the slider: taken in every phase
//    but Sampling (refused "sampling": the fan is left alone while a point is collected) and
//    ZeroFlow (refused "zero flow": the fan stays covered and stopped while the pressure every
//    point is measured from is taken), where gauges are in use (else, and in the manual method,
//    "not offered"); the slider not in the semi-automatic method ("not offered": the operator
//    turns the fan's own knob). The view's
//    reset and check of the devices, and the fan's rest as the screen is left: taken while
//    idle, kept through a run and its start.
//
// 2. The identity. Every other command was given against the run the window showed:
//    - given during run N: refused "run ended" unless run N (its start included) is still
//      under way;
//    - given against the idle screen with N starts taken: refused "run started since" unless
//      the engine is still idle with N starts taken.
//    A Stop of run N that arrives after it ended asks nothing and starts nothing; the second
//    Start of a double click finds the run the first one began.
//
// 3. Offered. What each phase offers is written once (RunOffers, from the run's stance): a
//    command the phase does not offer is refused "not offered" (a ring picked or a fan key
//    while a point is collected: "sampling"); one it offers is taken, or kept while the start
//    runs (the zero flow, a cruise's first step, or the run's first step takes it). Esc means
//    a pause exactly where Pause is offered, else the run's stop; Enter, where offered, is
//    always the stop.
//    Start/Stop   Idle (with gauges): a test starts (*). During a test: the run's stop (in the
//                 zero flow "end testing?"). During a cruise: not offered.
//    Cruise       Idle (automatic method, with gauges): a cruise starts (*). During a cruise:
//                 its stop. During a test: not offered.
//    Esc, Enter   Idle: refused "no run". ZeroFlow (#), Sampling: the stop. Adjusting,
//                 Cruising: Esc pauses where Pause is offered, else stops; Enter stops in the
//                 semi-automatic method only, until the target is accepted. Starting: kept
//                 while the semi-automatic start waits after its ring box (the first step asks
//                 to end the test), else not offered.
//    Pause        Adjusting and Cruising, not for the semi-automatic method, not while the
//                 sensors are zeroed or a target is accepted.
//    Sample, S    Adjusting of a test, not while the sensors are zeroed or a target is accepted.
//    ring picked  Idle (*), Starting (kept), ZeroFlow, Adjusting, Cruising.
//    Clear, Edit Env. Data
//                 Idle, as their buttons show (a completed test) (*). Never during a run.
//    point deleted
//                 Idle (*).
//    The manual method offers none of these but a point deleted.
//    (*) kept while the view holds the engine (a report or a dialog of the view): the data the
//        hold reads does not change under it, and no start begins beneath it.
//    (#) refused "before the zero flow" when given before the measurement began.
//
// 4. The target. A Sample or S given at one target is refused "target moved" once the run is at
//    another: a second click that lands while the first one's point is collected never takes
//    the next target's point at the last one's pressure.
//
// 5. Above the phase. While the run stops at its next step (a stop request of its own or the
//    operator's, no reconnection under way) the run offers nothing: its commands are refused
//    "run stopping", the stop under way is their answer. While a lost WiFi gauge is being
//    reconnected, the run's stop and Esc are taken: they give the reconnection up; Pause,
//    Sample and S are not offered. Start/Stop, Cruise, Esc and Enter given before the
//    operator answered "end testing" (or cruising) are refused "answered". A ring the fan
//    does not have, and a point its direction does not hold, are refused "no such value".
#include <deque>
#include <initializer_list>

#include "testrun/COperatorInput.h"
#include "testrun/RunOffers.h"
#include "testrun/TestRunSnapshot.h"

// Why a command was refused.
enum class CommandRefusal {
    kNone,
    kRunEnded,        // given during a run that has ended since
    kRunStartedSince, // given against the idle screen; a run has started since
    kNoRun,           // a run's command given against the idle screen
    kNotOffered,      // the phase does not offer it (its button is disabled there)
    kRunStopping,     // the run already stops at its next step
    kAnswered,        // given before the end question's answer, which was its answer
    kBeforeZeroFlow,  // a key given before the zero-flow measurement began
    kSampling,        // a point's readings are being collected
    kZeroFlow,        // the fan is covered and stopped while the zero flow is measured
    kNoSuchValue,     // a ring the fan does not have, a point the direction does not hold
    kTargetMoved,     // a sample asked at a target the run has left since
    kCount
};

enum class CommandVerdict { kTake, kKeep, kRefuse };

struct CommandJudgement {
    CommandVerdict verdict = CommandVerdict::kTake;
    CommandRefusal reason = CommandRefusal::kNone;
    bool operator==(const CommandJudgement &) const = default;
};

// What the table reads of the engine: the run's stance, from which what it offers follows,
// and what tells a command's identity and its values.
struct CommandStance : RunStance {
    int run = 0;                  // the starts taken so far: the run under way or last begun
    bool held = false;            // the view holds the engine
    unsigned endAnsweredSeq = 0;  // the commands pushed when "end testing" was last answered
    unsigned zeroFlowFromSeq = 0; // the commands pushed when the zero flow under way began
    int largestRing = 5;          // the fan's rings run from 0 (Open) to it
    int pointCount[2] = {};
    int step = 0;                 // the target the run is at
};

// What became of the commands: counts taken, and refused by reason, for each kind.
struct CommandLedger {
    static constexpr int kKinds = OperatorEvent::kKindCount;
    static constexpr int kReasons = static_cast<int>(CommandRefusal::kCount);
    int taken[kKinds] = {};
    int refused[kKinds][kReasons] = {};

    int Taken(OperatorEvent::Kind kind) const { return taken[kind]; }
    int Refused(OperatorEvent::Kind kind, CommandRefusal reason) const
    {
        return refused[kind][static_cast<int>(reason)];
    }
    int Refused(OperatorEvent::Kind kind) const;
};

class COperatorCommands {
public:
    // The table above.
    static CommandJudgement Judge(const OperatorEvent &command, const CommandStance &stance);

    // Takes everything queued into the list in one hold of the queue's lock, and refuses each
    // command the table refuses now.
    void Look(COperatorInput &input, const CommandStance &stance);
    // Takes the first command of these kinds that the table lets the phase take now (refusing on
    // the way what it refuses); false when there is none.
    bool Take(std::initializer_list<OperatorEvent::Kind> kinds, const CommandStance &stance, OperatorEvent *taken);
    // A command of these kinds waits that the table would let the phase take now.
    bool Waiting(std::initializer_list<OperatorEvent::Kind> kinds, const CommandStance &stance) const;

    const CommandLedger &Ledger() const { return m_Ledger; }
    // Commands looked at but neither taken nor refused yet.
    int Pending() const { return static_cast<int>(m_List.size()); }
    // The number up to which every command has been judged: taken from the queue, and taken
    // or refused since. The commands bound to no run that a run keeps until it ends (the
    // view's reset and check of the devices, the fan's rest as the screen is left) hold back
    // none of the presses after them.
    unsigned JudgedThrough() const;

private:
    std::deque<OperatorEvent> m_List;
    CommandLedger m_Ledger;
    unsigned m_nLookedThrough = 0; // the last number taken from the queue
};
