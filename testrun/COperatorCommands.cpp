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
    if (c.duringRun)
        return c.run == s.run && busy ? CommandRefusal::kNone : CommandRefusal::kRunEnded;
    return c.run == s.run && !busy ? CommandRefusal::kNone : CommandRefusal::kRunStartedSince;
}

bool ValueValid(const OperatorEvent &c, const CommandStance &s)
{
    if (c.kind == OperatorEvent::kRingPicked)
        return c.value >= 0 && c.value <= s.largestRing;
    if (c.kind == OperatorEvent::kDeletePoint)
        return c.detail >= 0 && c.detail <= 1 && c.value >= 0 && c.value < s.pointCount[c.detail];
    return true;
}

// The idle screen's commands: a start, the test data's commands, a ring.
CommandJudgement JudgeIdle(const OperatorEvent &c, const CommandStance &s)
{
    switch (c.kind) {
    case OperatorEvent::kStartStop:
    case OperatorEvent::kCruise:
    case OperatorEvent::kClear:
    case OperatorEvent::kEditEnvironment:
    case OperatorEvent::kRingPicked:
    case OperatorEvent::kDeletePoint:
        return s.held ? Kept() : Taken();
    default:
        return Refused(CommandRefusal::kNoRun);
    }
}

// The run's stop: Start/Stop in a test, Cruise in a cruise.
CommandJudgement JudgeStop(const CommandStance &s)
{
    if (s.reconnecting)
        return Taken();
    if (s.stopping)
        return Refused(CommandRefusal::kRunStopping);
    return s.phase == RunPhase::Starting ? Kept() : Taken();
}

// Esc and Enter during a run.
CommandJudgement JudgeKey(const OperatorEvent &c, const CommandStance &s)
{
    const bool escape = c.kind == OperatorEvent::kEscape;
    if (escape && s.reconnecting)
        return Taken();
    if (s.stopping)
        return Refused(CommandRefusal::kRunStopping);
    switch (s.phase) {
    case RunPhase::ZeroFlow:
        return c.seq <= s.zeroFlowFromSeq ? Refused(CommandRefusal::kBeforeZeroFlow) : Taken();
    case RunPhase::Sampling:
        return Taken();
    case RunPhase::Adjusting:
        return escape || (s.semi && !s.onTarget) ? Taken() : Refused(CommandRefusal::kNotOffered);
    case RunPhase::Cruising:
        return escape ? Taken() : Refused(CommandRefusal::kNotOffered);
    default:
        return Refused(CommandRefusal::kNotOffered);
    }
}

CommandJudgement JudgeDuringRun(const OperatorEvent &c, const CommandStance &s)
{
    const bool stopKind = Contains(
        {OperatorEvent::kStartStop, OperatorEvent::kCruise, OperatorEvent::kEscape, OperatorEvent::kEnter}, c.kind);
    if (stopKind && c.seq <= s.endAnsweredSeq)
        return Refused(CommandRefusal::kAnswered);
    switch (c.kind) {
    case OperatorEvent::kStartStop:
        return JudgeStop(s); // in a cruise too: never a second start
    case OperatorEvent::kCruise:
        return s.cruise ? JudgeStop(s) : Refused(CommandRefusal::kNotOffered);
    case OperatorEvent::kEscape:
    case OperatorEvent::kEnter:
        return JudgeKey(c, s);
    case OperatorEvent::kPause:
        if (s.stopping)
            return Refused(CommandRefusal::kRunStopping);
        return s.pauseOffered ? Taken() : Refused(CommandRefusal::kNotOffered);
    case OperatorEvent::kSample:
    case OperatorEvent::kSampleKey: {
        if (s.stopping)
            return Refused(CommandRefusal::kRunStopping);
        const bool offered =
            s.phase == RunPhase::Adjusting && !s.cruise && (c.kind == OperatorEvent::kSample || !s.onTarget);
        return offered ? Taken() : Refused(CommandRefusal::kNotOffered);
    }
    case OperatorEvent::kRingPicked:
        if (s.phase == RunPhase::Sampling)
            return Refused(CommandRefusal::kSampling);
        if (s.stopping)
            return Refused(CommandRefusal::kRunStopping);
        return s.phase == RunPhase::Starting ? Kept() : Taken();
    default:
        return Refused(CommandRefusal::kNotOffered);
    }
}

} // namespace

int CommandLedger::Refused(OperatorEvent::Kind kind) const
{
    int n = 0;
    for (int r = 0; r < kReasons; ++r)
        n += refused[kind][r];
    return n;
}

CommandJudgement COperatorCommands::Judge(const OperatorEvent &c, const CommandStance &s)
{
    switch (c.kind) {
    case OperatorEvent::kFanKeyUp:
    case OperatorEvent::kSliderUp:
    case OperatorEvent::kSliderDown:
    case OperatorEvent::kShowFitCurves:
        return Taken();
    case OperatorEvent::kFanKeyDown:
    case OperatorEvent::kSliderMoved:
        return s.phase == RunPhase::Sampling ? Refused(CommandRefusal::kSampling) : Taken();
    case OperatorEvent::kResetDevices:
    case OperatorEvent::kCheckDevices:
    case OperatorEvent::kFanStop:
        return s.phase == RunPhase::Idle ? Taken() : Kept();
    default:
        break;
    }
    if (const CommandRefusal stale = Stale(c, s); stale != CommandRefusal::kNone)
        return Refused(stale);
    if (!ValueValid(c, s))
        return Refused(CommandRefusal::kNoSuchValue);
    return s.phase == RunPhase::Idle ? JudgeIdle(c, s) : JudgeDuringRun(c, s);
}

void COperatorCommands::Look(COperatorInput &input, const CommandStance &stance)
{
    const std::size_t had = m_List.size();
    input.TakeAll(m_List);
    // The queue hands its commands over in the order they were numbered, each one once.
    if (m_List.size() > had)
        m_nLookedThrough = std::max(m_nLookedThrough, m_List.back().seq);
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
    return std::any_of(m_List.begin(), m_List.end(), [&](const OperatorEvent &c) {
        return Contains(kinds, c.kind) && Judge(c, stance).verdict == CommandVerdict::kTake;
    });
}

unsigned COperatorCommands::JudgedThrough() const
{
    unsigned through = m_nLookedThrough;
    for (const OperatorEvent &c : m_List) {
        const bool viewsOwn = c.kind == OperatorEvent::kResetDevices || c.kind == OperatorEvent::kCheckDevices ||
                              c.kind == OperatorEvent::kFanStop;
        if (!viewsOwn && c.seq > 0)
            through = std::min(through, c.seq - 1);
    }
    return through;
}
