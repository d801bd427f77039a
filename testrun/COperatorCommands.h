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
//    but Sampling (refused "sampling": the fan is left alone while a point is collected). The
//    view's reset and check of the devices, and the fan's rest as the screen is left: taken
//    while idle, kept through a run and its start.
//
// 2. The identity. Every other command was given against the run the window showed:
//    - given during run N: refused "run ended" unless run N (its start included) is still
//      under way;
//    - given against the idle screen with N starts taken: refused "run started since" unless
//      the engine is still idle with N starts taken.
//    A Stop of run N that arrives after it ended asks nothing and starts nothing; the second
//    Start of a double click finds the run the first one began.
//
// 3. Command by phase, for a command whose identity holds:
//    Start/Stop   Idle: take, a test starts (*). Starting: keep (the zero flow, or a cruise's
//                 first step, takes it). ZeroFlow: take, "end testing?". Adjusting, Sampling,
//                 Cruising: take, the run stops at its next step (in a cruise too: a press
//                 there is never a second start).
//    Cruise       Idle: take, a cruise starts (*). In a cruise: as Start/Stop. In a test:
//                 refused "not offered".
//    Esc          Idle: refused "no run". Starting: refused "not offered". ZeroFlow: take,
//                 "end testing?" (#). Adjusting, Cruising: take, a pause (a stop where the
//                 run offers no pause). Sampling: take, the run stops.
//    Enter        As Esc in ZeroFlow (#) and Sampling, and while the semi-automatic method
//                 waits for its target (the run stops); elsewhere refused ("no run", "not
//                 offered").
//    Pause        Idle: refused "no run". Taken where the run offers a pause (Adjusting and
//                 Cruising, not while auto-zeroing), else refused "not offered".
//    Sample, S    Idle: refused "no run". Adjusting of a test: take (S only before the
//                 target is accepted). Elsewhere refused "not offered".
//    ring picked  Idle: take (*). Starting: keep. ZeroFlow, Adjusting, Cruising: take (the run
//                 changes over to it). Sampling: refused "sampling".
//    Clear, Edit Env. Data, point deleted
//                 Idle: take (*). Given during a run: refused "not offered".
//    (*) kept while the view holds the engine (a report or a dialog of the view): the data the
//        hold reads does not change under it, and no start begins beneath it.
//    (#) refused "before the zero flow" when given before the measurement began.
//
// 4. Above the phase. While the run stops at its next step (a stop request of its own or the
//    operator's, no reconnection under way), Start/Stop, Cruise, Esc, Enter, Pause, Sample, S and
//    a ring picked are refused "run stopping": the stop under way is their answer. While a lost
//    WiFi gauge is being reconnected, the run's stop (Start/Stop, or Cruise in a cruise) and
//    Esc are taken: they give the reconnection up. Start/Stop, Cruise, Esc and Enter given
//    before the operator answered "end testing" (or cruising) are refused "answered". A ring
//    the fan does not have, and a point its direction does not hold, are refused "no such
//    value".
#include <deque>
#include <initializer_list>

#include "testrun/COperatorInput.h"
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
    kNoSuchValue,     // a ring the fan does not have, a point the direction does not hold
    kCount
};

enum class CommandVerdict { kTake, kKeep, kRefuse };

struct CommandJudgement {
    CommandVerdict verdict = CommandVerdict::kTake;
    CommandRefusal reason = CommandRefusal::kNone;
    bool operator==(const CommandJudgement &) const = default;
};

// What the table reads of the engine.
struct CommandStance {
    RunPhase phase = RunPhase::Idle;
    int run = 0;                  // the starts taken so far: the run under way or last begun
    bool cruise = false;          // the run under way is a cruise
    bool semi = false;            // the semi-automatic method
    bool onTarget = false;        // the current target is accepted
    bool stopping = false;        // the run stops at its next step
    bool reconnecting = false;    // a lost WiFi gauge is being reconnected
    bool pauseOffered = false;    // the run offers a pause now
    bool held = false;            // the view holds the engine
    unsigned endAnsweredSeq = 0;  // the commands pushed when "end testing" was last answered
    unsigned zeroFlowFromSeq = 0; // the commands pushed when the zero flow under way began
    int largestRing = 5;          // the fan's rings run from 0 (Open) to it
    int pointCount[2] = {};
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
