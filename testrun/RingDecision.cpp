/*
 * Picks the fan's next ring, or a status, from the latest readings. A ring the operator forced
 * wins once. Otherwise a full deltaP history that straddles the target within tolerance leads, by
 * fan pressure, to sampling, a status or a larger ring, and a fan near full speed leads to a
 * smaller ring. prevRing keeps the search from stepping back and forth.
 */
#include "testrun/RingDecision.h"

#include <algorithm>
#include <cmath>

RingDecisionResult DecideRing(const RingDecisionInput &in, RingMemory &memory)
{
    RingDecisionResult r;
    if (memory.forcedRing != -1) {
        memory.prevRing = in.ring;
        r.nextRing = memory.forcedRing;
        memory.forcedRing = -1;
        return r;
    }
    if (!in.full)
        return r;
    // In depressurisation the target is negated, e.g. 50 becomes -50.
    const double target = in.directionFlag == 1 ? -in.target : in.target;
    const double lo = *std::min_element(in.deltaPs, in.deltaPs + in.count);
    const double hi = *std::max_element(in.deltaPs, in.deltaPs + in.count);
    // Every reading must lie within tolerance, and the readings must fall on both sides of the
    // target.
    if (lo >= target - in.tolerance && hi <= target + in.tolerance && lo < target && target < hi) {
        if (in.fanPressure >= in.minFanPressure) {
            r.status = 1;
            memory.prevRing = -1;
            return r;
        }
        if (in.fanPressure < 2.0) {
            r.status = 6;
            return r;
        }
        if (in.ring == in.largestRing) {
            r.status = 3;
            return r;
        }
        // Going up to the ring just left would oscillate, so the point is sampled here instead.
        if (in.ring + 1 == memory.prevRing) {
            r.status = 1;
            memory.prevRing = -1;
            return r;
        }
        memory.prevRing = in.ring;
        r.nextRing = in.ring + 1;
        return r;
    }
    if (in.fanCommand > in.fullScale / 2.0 && std::fabs(in.fanPressure) < 2.0) {
        r.status = 9;
        return r;
    }
    if (in.fanCommand > in.fullScale - 1.0) {
        const bool noBuilding = in.directionFlag == 1 ? in.deltaP > -2.0 : in.deltaP < 2.0;
        if (noBuilding) {
            r.status = std::fabs(in.fanPressure) < 10.0 ? 8 : 7;
            return r;
        }
        if (in.ring == 0) {
            r.status = 2;
            return r;
        }
        // Stepping back down to the ring just left ends the search with status 2.
        if (memory.prevRing == in.ring - 1) {
            r.status = 2;
            memory.prevRing = -1;
            return r;
        }
        memory.prevRing = in.ring;
        r.nextRing = in.ring - 1;
        return r;
    }
    return r;
}
