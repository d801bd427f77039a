#include "testrun/RunOffers.h"

namespace {

// A run under way (or its start) that goes on: its stop, and what its phase adds to it.
void AddRunOffers(const RunStance &s, RunOffers &o)
{
    // The run's stop: Start/Stop in a test, Cruise in a cruise.
    o.buttons.start = !s.cruise;
    o.buttons.cruise = s.cruise;
    // Esc, like the stop, gives a reconnection up; nothing else is taken meanwhile.
    if (s.reconnecting) {
        o.escape = KeyMeaning::kStop;
        return;
    }
    switch (s.phase) {
    case RunPhase::Starting:
        // The semi-automatic start waits for the operator's hand to leave the knob: a key
        // then is the first step's, which asks to end the test.
        if (s.startWaits && !s.cruise)
            o.escape = o.enter = KeyMeaning::kStop;
        break;
    case RunPhase::ZeroFlow:
    case RunPhase::Sampling:
        o.escape = o.enter = KeyMeaning::kStop;
        break;
    case RunPhase::Adjusting:
    case RunPhase::Cruising: {
        // Nothing is asked of a target already accepted or while the sensors are zeroed; the
        // semi-automatic operator holds the fan and has no pause.
        const bool free = !s.onTarget && !s.autoZeroing;
        const bool semiTest = s.semi && !s.cruise;
        o.buttons.sample = free && !s.cruise;
        o.sampleKey = o.buttons.sample;
        o.buttons.pause = free && !semiTest;
        // Esc pauses exactly where Pause is enabled; elsewhere it ends the run. Enter ends it
        // only while the semi-automatic operator sets the fan: once the target is accepted it
        // does nothing until the point's sampling begins.
        o.escape = o.buttons.pause ? KeyMeaning::kPause : KeyMeaning::kStop;
        o.enter = semiTest && !s.onTarget ? KeyMeaning::kStop : KeyMeaning::kNone;
        break;
    }
    case RunPhase::Idle:
        break;
    }
}

} // namespace

RunOffers OffersOf(const RunStance &s)
{
    RunOffers o;
    // The fan keys and the slider leave a point being collected alone, and the fan covered
    // and stopped while a zero flow is measured (every point is measured from that pressure);
    // the slider is the automatic method's (the semi-automatic operator turns the fan's own knob).
    o.fanKeys = !s.manual && s.gauges > 0 && s.phase != RunPhase::Sampling && s.phase != RunPhase::ZeroFlow;
    o.sliderMoves = o.fanKeys && !s.semi;
    if (s.phase == RunPhase::Idle) {
        o.buttons.next = s.anyCompleted;
        o.buttons.previous = true;
        o.deletePoint = true;
        if (s.manual)
            return o;
        o.buttons.start = s.gauges > 0;
        o.buttons.cruise = !s.semi && s.gauges > 0;
        o.buttons.clear = s.anyCompleted;
        o.buttons.editEnvironment = s.completedHere;
        o.ringPick = true;
        return o;
    }
    // A run or its start: no page is left and the test data stay as they are meanwhile. A run
    // that stops at its next step offers nothing more: the stop under way answers every press.
    if (s.stopping)
        return o;
    o.ringPick = s.phase != RunPhase::Sampling;
    AddRunOffers(s, o);
    return o;
}
