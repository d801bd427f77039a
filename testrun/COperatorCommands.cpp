/*
 * Judges each operator command against the engine's stance, and keeps the commands not yet decided
 * in m_List. Look drains the input queue into the list and at once drops whatever Judge refuses,
 * counting each refusal in the ledger by kind and reason. Take and Waiting judge the kept commands
 * again against the stance at the moment they are asked, so a command kept at one look can be
 * taken or refused at a later one. Judge checks in a fixed order: kinds bound to no run, then
 * identity, value, target, the end answer, and finally what the phase offers.
 */
#include "testrun/COperatorCommands.h"

#include <algorithm>

namespace {

using Kind = OperatorEvent::Kind;

constexpr CommandJudgement Taken()
{
    return {CommandVerdict::kTake, CommandRefusal::kNone};
}

constexpr CommandJudgement Kept()
{
    return {CommandVerdict::kKeep, CommandRefusal::kNone};
}

constexpr CommandJudgement Refused(CommandRefusal reason)
{
    return {CommandVerdict::kRefuse, reason};
}

bool Contains(std::initializer_list<Kind> kinds, Kind kind)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The identity: the run the window showed is the engine's still.
CommandRefusal Stale(const OperatorEvent &c, const CommandStance &s)
{
    const bool busy = s.phase != RunPhase::Idle;
    // A command given during run N matches only while the run number is still N and the phase is
    // past Idle. So a Stop given during run 3 that arrives when run is 3 but the phase is Idle is
    // refused "run ended".
    if (c.duringRun)
        return c.run == s.run && busy ? CommandRefusal::kNone : CommandRefusal::kRunEnded;
    return c.run == s.run && !busy ? CommandRefusal::kNone : CommandRefusal::kRunStartedSince;
}

bool ValueValid(const OperatorEvent &c, const CommandStance &s)
{
    // Rings run from 0 through largestRing inclusive: with the default 5, ring 6 is refused.
    if (c.kind == OperatorEvent::kRingPicked)
        return c.value >= 0 && c.value <= s.largestRing;
    // detail indexes pointCount, so it is bounded to 0..1 before the array is read.
    if (c.kind == OperatorEvent::kDeletePoint)
        return c.detail >= 0 && c.detail <= 1 && c.value >= 0 && c.value < s.pointCount[c.detail];
    return true;
}

// Whether the offers take a command of this kind.
bool Offered(Kind kind, const RunOffers &o)
{
    switch (kind) {
    case OperatorEvent::kStartStop:
        return o.buttons.start;
    case OperatorEvent::kCruise:
        return o.buttons.cruise;
    case OperatorEvent::kPause:
        return o.buttons.pause;
    case OperatorEvent::kSample:
        return o.buttons.sample;
    case OperatorEvent::kSampleKey:
        return o.sampleKey;
    case OperatorEvent::kEscape:
        return o.escape != KeyMeaning::kNone;
    case OperatorEvent::kEnter:
        return o.enter != KeyMeaning::kNone;
    case OperatorEvent::kRingPicked:
        return o.ringPick;
    case OperatorEvent::kClear:
        return o.buttons.clear;
    case OperatorEvent::kEditEnvironment:
        return o.buttons.editEnvironment;
    case OperatorEvent::kDeletePoint:
        return o.deletePoint;
    case OperatorEvent::kFanKeyDown:
        return o.fanKeys;
    case OperatorEvent::kSliderMoved:
        return o.sliderMoves;
    // Every kind not listed here is never offered.
    default:
        return false;
    }
}

// Why the phase does not take a command it does not offer.
CommandRefusal NotOffered(const OperatorEvent &c, const CommandStance &s)
{
    const bool fanInput = c.kind == OperatorEvent::kFanKeyDown || c.kind == OperatorEvent::kSliderMoved;
    // Sampling is tested first, so a ring picked while a point is collected reads "sampling"
    // rather than "not offered".
    if (s.phase == RunPhase::Sampling && (fanInput || c.kind == OperatorEvent::kRingPicked))
        return CommandRefusal::kSampling;
    if (s.phase == RunPhase::ZeroFlow && fanInput)
        return CommandRefusal::kZeroFlow;
    if (s.phase == RunPhase::Idle) {
        // The idle screen's own commands, and a run's given against it.
        const bool idleCommand = fanInput || Contains({OperatorEvent::kStartStop, OperatorEvent::kCruise,
                                                       OperatorEvent::kClear, OperatorEvent::kEditEnvironment,
                                                       OperatorEvent::kRingPicked, OperatorEvent::kDeletePoint},
                                                      c.kind);
        // Pause, Sample, S, Esc and Enter have no meaning on the idle screen, so they fall to "no
        // run".
        return idleCommand ? CommandRefusal::kNotOffered : CommandRefusal::kNoRun;
    }
    // What the run would offer were it not stopping: the stop under way is its answer.
    RunStance going = s;
    // Clearing stopping asks what the phase would offer without the stop. A command it would offer
    // is answered by the stop under way; any other is plainly not offered.
    going.stopping = false;
    return s.stopping && Offered(c.kind, OffersOf(going)) ? CommandRefusal::kRunStopping : CommandRefusal::kNotOffered;
}

CommandJudgement JudgeOffered(const OperatorEvent &c, const CommandStance &s)
{
    if (!Offered(c.kind, OffersOf(s)))
        return Refused(NotOffered(c, s));
    const bool key = c.kind == OperatorEvent::kEscape || c.kind == OperatorEvent::kEnter;
    // Keys numbered at or before zeroFlowFromSeq were pushed before the measurement began. With
    // zeroFlowFromSeq 40, Esc 40 is refused and Esc 41 passes; during a reconnection this test is
    // skipped.
    if (key && s.phase == RunPhase::ZeroFlow && !s.reconnecting && c.seq <= s.zeroFlowFromSeq)
        return Refused(CommandRefusal::kBeforeZeroFlow);
    // The idle screen's commands wait while the view holds the engine; the run's, while its
    // start runs (the zero flow, a cruise's first step or the run's first step takes them).
    if (s.phase == RunPhase::Idle)
        return s.held ? Kept() : Taken();
    // Outside Idle, only Starting keeps; every other phase takes.
    return s.phase == RunPhase::Starting ? Kept() : Taken();
}

} // namespace

int CommandLedger::Refused(OperatorEvent::Kind kind) const
{
    int n = 0;
    // Sums every reason column, kNone included.
    for (int r = 0; r < kReasons; ++r)
        n += refused[kind][r];
    return n;
}

CommandJudgement COperatorCommands::Judge(const OperatorEvent &c, const CommandStance &s)
{
    // These kinds skip the identity, value and target checks entirely.
    switch (c.kind) {
    case OperatorEvent::kFanKeyUp:
    case OperatorEvent::kSliderUp:
    case OperatorEvent::kSliderDown:
    case OperatorEvent::kShowFitCurves:
        return Taken();
    case OperatorEvent::kFanKeyDown:
    case OperatorEvent::kSliderMoved:
        // Between runs and during them alike: they carry no run's identity.
        return Offered(c.kind, OffersOf(s)) ? Taken() : Refused(NotOffered(c, s));
    case OperatorEvent::kResetDevices:
    case OperatorEvent::kCheckDevices:
    case OperatorEvent::kFanStop:
        // Kept for the whole run, so they wait until it returns to Idle.
        return s.phase == RunPhase::Idle ? Taken() : Kept();
    default:
        break;
    }
    // Identity comes first, so a stale command is reported stale even when its value is also out
    // of range.
    if (const CommandRefusal stale = Stale(c, s); stale != CommandRefusal::kNone)
        return Refused(stale);
    if (!ValueValid(c, s))
        return Refused(CommandRefusal::kNoSuchValue);
    const bool sample = c.kind == OperatorEvent::kSample || c.kind == OperatorEvent::kSampleKey;
    // A step of -1 means the window showed no target, and no target check is made.
    if (sample && c.duringRun && c.step >= 0 && c.step != s.step)
        return Refused(CommandRefusal::kTargetMoved);
    const bool stopKind = Contains(
        {OperatorEvent::kStartStop, OperatorEvent::kCruise, OperatorEvent::kEscape, OperatorEvent::kEnter}, c.kind);
    // A number at or below endAnsweredSeq was pushed before the answer: with endAnsweredSeq 17,
    // Stop 17 is refused and Stop 18 passes.
    if (s.phase != RunPhase::Idle && stopKind && c.seq <= s.endAnsweredSeq)
        return Refused(CommandRefusal::kAnswered);
    return JudgeOffered(c, s);
}

void COperatorCommands::Look(COperatorInput &input, const CommandStance &stance)
{
    // had tells whether TakeAll added anything; the last element is then the newest, since numbers
    // rise in push order.
    const std::size_t had = m_List.size();
    input.TakeAll(m_List);
    // The queue hands its commands over in the order they were numbered, each one once.
    if (m_List.size() > had)
        m_nLookedThrough = std::max(m_nLookedThrough, m_List.back().seq);
    // Only refusals leave here; taken and kept verdicts both stay in the list for Take.
    std::erase_if(m_List, [&](const OperatorEvent &c) {
        const CommandJudgement j = Judge(c, stance);
        if (j.verdict != CommandVerdict::kRefuse)
            return false;
        ++m_Ledger.refused[c.kind][static_cast<int>(j.reason)];
        return true;
    });
}

bool COperatorCommands::Take(std::initializer_list<OperatorEvent::Kind> kinds, const CommandStance &stance,
                             OperatorEvent *taken)
{
    // Scans in push order, erasing and counting refused matches met on the way, and stops at the
    // first taken one. Kept matches stay where they are, so their order holds.
    for (auto it = m_List.begin(); it != m_List.end();) {
        if (!Contains(kinds, it->kind)) {
            ++it;
            continue;
        }
        const CommandJudgement j = Judge(*it, stance);
        if (j.verdict == CommandVerdict::kKeep) {
            ++it;
            continue;
        }
        // Copied before the erase, which invalidates it.
        const OperatorEvent c = *it;
        it = m_List.erase(it);
        if (j.verdict == CommandVerdict::kRefuse) {
            ++m_Ledger.refused[c.kind][static_cast<int>(j.reason)];
            continue;
        }
        ++m_Ledger.taken[c.kind];
        if (taken)
            *taken = c;
        return true;
    }
    return false;
}

bool COperatorCommands::Waiting(std::initializer_list<OperatorEvent::Kind> kinds, const CommandStance &stance) const
{
    // Neither erases nor counts: a refused command is left for the next Look or Take.
    return std::any_of(m_List.begin(), m_List.end(), [&](const OperatorEvent &c) {
        return Contains(kinds, c.kind) && Judge(c, stance).verdict == CommandVerdict::kTake;
    });
}

unsigned COperatorCommands::JudgedThrough() const
{
    // Lowered to one below each non-device command still held. Looked through 20, with Sample 15
    // and ResetDevices 12 held, gives 14. The seq > 0 test keeps seq - 1 from wrapping below zero.
    unsigned through = m_nLookedThrough;
    for (const OperatorEvent &c : m_List) {
        const bool viewsOwn = c.kind == OperatorEvent::kResetDevices || c.kind == OperatorEvent::kCheckDevices ||
                              c.kind == OperatorEvent::kFanStop;
        if (!viewsOwn && c.seq > 0)
            through = std::min(through, c.seq - 1);
    }
    return through;
}
