// The leakage curve Q = C·ΔPⁿ of a whole test or of one station.
#include <algorithm>
#include <cmath>

#include "calc/CTestDataModel.h"

namespace {
// The single-precision limits of the exponent.
constexpr double kMinExponent = static_cast<double>(0.3f);
constexpr double kMaxExponent = static_cast<double>(1.2f);
constexpr double kPressureSearchStart = static_cast<double>(9999.9f);
} // namespace

// Refreshes the direction flag, then, for each completed station of direction t, stores its flow
// factor and its indoor and outdoor air densities, both worked out from the means of the pre- and
// post-station temperatures and barometric pressure. Stations beyond m_nCompletedTests keep
// whatever values they held, and an out-of-range t changes nothing.
void CTestDataModel::ComputeStationFlowFactors(int t)
{
    if (t < 0 || t >= kDirectionCount)
        return;
    m_nDirectionFlag[t] = IsDepressurization(t) ? 1 : 0;
    const int unit = m_pPages->TemperatureUnit();
    const int stations = std::clamp(m_nCompletedTests[t], 0, kMaxTests);
    for (int s = 0; s < stations; ++s) {
        const double indoor = (m_dIndoorTempPre[t][s] + m_dIndoorTempPost[t][s]) / 2.0;
        const double outdoor = (m_dOutdoorTempPre[t][s] + m_dOutdoorTempPost[t][s]) / 2.0;
        const double baro = (m_dBaroPressurePre[t][s] + m_dBaroPressurePost[t][s]) / 2.0;
        m_dFlowFactor[t][s] = StationFlowFactor(t, s);
        m_pMath->AirDensities(unit, indoor, outdoor, baro, &m_dIndoorDensity[t][s], &m_dOutdoorDensity[t][s]);
    }
}

// The exponent used is the direction's last whole-test n when positive, otherwise the assumed
// exponent, so the factor follows the most recent FitLeakageCurve result stored in m_dTestN. An
// out-of-range t or s gives 1.0, which leaves flows unscaled.
double CTestDataModel::StationFlowFactor(int t, int s) const
{
    if (t < 0 || t >= kDirectionCount || s < 0 || s >= kMaxTests)
        return 1.0;
    const double n = m_dTestN[t] > 0.0 ? m_dTestN[t] : ZelMath::kAssumedExponent;
    const double indoor = (m_dIndoorTempPre[t][s] + m_dIndoorTempPost[t][s]) / 2.0;
    const double outdoor = (m_dOutdoorTempPre[t][s] + m_dOutdoorTempPost[t][s]) / 2.0;
    const double baro = (m_dBaroPressurePre[t][s] + m_dBaroPressurePost[t][s]) / 2.0;
    return m_pMath->DensityFlowFactor(n, m_pPages->TemperatureUnit(), indoor, outdoor, baro,
                                      IsDepressurization(t) ? 1 : 0);
}

// Searches outward from k for the nearest usable zero-flow reading on each side. Example:
// zero-flow readings at 0 (2.0) and 5 (4.0) with k = 3 give 3.0, and with only the one at 0 the
// result is 2.0.
double CTestDataModel::ZeroFlowBaseline(const int *ringCode, const double *values, int first, int end, int k)
{
    // A zero-flow reading the file could not give (no value) is passed over.
    const auto known = [&](int j) { return ringCode[j] == kZeroFlowRing && std::isfinite(values[j]); };
    int before = -1;
    for (int j = k - 1; j >= first && before < 0; --j)
        if (known(j))
            before = j;
    int after = -1;
    for (int j = k + 1; j < end && after < 0; ++j)
        if (known(j))
            after = j;
    if (before >= 0 && after >= 0)
        return (values[before] + values[after]) / 2.0;
    if (before >= 0)
        return values[before];
    return after >= 0 ? values[after] : 0.0;
}

// When opening is not finite, closing is returned as it stands, so the result is NaN when neither
// reading is known.
double CTestDataModel::StationZeroFlow(double opening, double closing)
{
    if (!std::isfinite(opening))
        return closing;
    return std::isfinite(closing) ? (opening + closing) / 2.0 : opening;
}

// Fits all points 0..count-1 as one test and passes slot 0 as the place for the correlation.
int CTestDataModel::FitLeakageCurve(const double *buildingPressure, const double *flow, const int *ringCode,
                                    int count, double *n, double *c, int t)
{
    return FitPoints(buildingPressure, flow, ringCode, 0, count, true, n, c, t, 0);
}

int CTestDataModel::FitStationCurve(const double *buildingPressure, const double *flow, const int *ringCode,
                                    int first, int count, double *n, double *c, int t, int s)
{
    return FitPoints(buildingPressure, flow, ringCode, first, count, false, n, c, t, s);
}

// Needs FindStations to have filled m_nStationStart and m_nStationLength. Each station's
// correlation is copied out of the shared math object straight after its own fit, before the next
// fit writes there.
void CTestDataModel::FitAllStations()
{
    for (int t = 0; t < kDirectionCount; ++t) {
        ComputeStationFlowFactors(t);
        const int stations = std::clamp(m_nCompletedTests[t], 0, kMaxTests);
        for (int s = 0; s < stations; ++s) {
            FitStationCurve(m_dBuildingPressure[t], m_dFlow[t], m_nRingCode[t], m_nStationStart[t][s],
                            m_nStationLength[t][s], &m_dStationN[t][s], &m_dStationC[t][s], t, s);
            m_dStationR[t][s] = m_pMath->m_dCorrelation[t][s];
        }
    }
}

int CTestDataModel::FitPoints(const double *buildingPressure, const double *flow, const int *ringCode, int first,
                              int count, bool wholeTest, double *n, double *c, int t, int slot)
{
    if (t < 0 || t >= kDirectionCount || slot < 0 || slot >= kMaxTests)
        return kFitNoPoints;
    // The reference points into the shared math object. Every path past the range check writes it,
    // with -1 meaning no correlation.
    double &r = m_pMath->m_dCorrelation[t][slot];
    // The flags describe the direction's own fit: a station's fit keeps them to itself.
    bool assumedN = false;
    bool twoPointN = false;
    const auto keepFlags = [&] {
        if (wholeTest) {
            m_bNAssumed[t] = assumedN;
            m_bTwoPointN[t] = twoPointN;
        }
    };

    // Never look outside the point arrays, whatever the tables say.
    first = std::max(first, 0);
    // end never falls below first. Example: first 10 and count -3 give end 10, so there are no
    // points.
    const int end = std::clamp(first + std::max(count, 0), first, kMaxPoints);

    const bool depressurisation = IsDepressurization(t);
    double largestTarget = -999.9;
    double smallestTarget = 999.9;
    // Readings the file could not give have no values and take no part.
    const auto reading = [&](int k) { return std::isfinite(flow[k]) && std::isfinite(buildingPressure[k]); };
    for (int i = first; i < end; ++i) {
        if (ringCode[i] == kZeroFlowRing || !reading(i) || !std::isfinite(m_dPointTarget[t][i]))
            continue;
        largestTarget = std::max(largestTarget, m_dPointTarget[t][i]);
        smallestTarget = std::min(smallestTarget, m_dPointTarget[t][i]);
    }
    // When no point has a usable target, largest stays -999.9 and smallest 999.9. The difference
    // is then negative, so equalTargets is true.
    const bool equalTargets = largestTarget - smallestTarget < 0.001;
    if (equalTargets)
        assumedN = true;

    // Station fits rely on the caller (FitAllStations) having refreshed the factors first.
    if (wholeTest)
        ComputeStationFlowFactors(t);

    double deltaP[kMaxPoints];
    double q[kMaxPoints];
    int points = 0;
    int status = kFitOk;
    bool factorUnknown = false;

    if (wholeTest) {
        int station = 0;
        bool open = false;
        for (int k = first; k < end; ++k) {
            // Zero-flow readings alternate between opening and closing a station. Each closing
            // reading advances station, so the points after it use the next station's flow factor,
            // capped at the last table entry.
            if (ringCode[k] == kZeroFlowRing) {
                if (open)
                    ++station;
                open = !open;
                continue;
            }
            if (!reading(k))
                continue;
            const double factor = m_dFlowFactor[t][std::min(station, kMaxTests - 1)];
            // The negated test also catches a NaN factor, which a plain factor <= 0 check would
            // let through.
            factorUnknown = factorUnknown || !(factor > 0.0);
            q[points] = flow[k] * factor;
            if (flow[k] <= 0.0)
                status = kFitNonPositiveFlow;
            double dp = buildingPressure[k] - ZeroFlowBaseline(ringCode, buildingPressure, first, end, k);
            if ((dp < 0.0 && !depressurisation) || (dp > 0.0 && depressurisation))
                status = kFitWrongSign;
            // The wrong-sign status is recorded before this clamp. The clamp keeps every
            // difference at least 0.01 Pa on the test's side, so the logs and powers below stay
            // defined.
            if (!depressurisation && dp < 0.01)
                dp = 0.01;
            if (depressurisation && dp > -0.01)
                dp = -0.01;
            deltaP[points++] = dp;
        }
    } else {
        const double factor = m_dFlowFactor[t][slot];
        factorUnknown = !(factor > 0.0);
        // The mean of the station's opening and closing zero-flow readings, the one known when
        // the file could not give the other; none known, no point has a pressure difference.
        const double baseline = end > first ? StationZeroFlow(buildingPressure[first], buildingPressure[end - 1]) : 0.0;
        for (int k = first; k < end; ++k) {
            if (ringCode[k] == kZeroFlowRing || !reading(k) || !std::isfinite(baseline))
                continue;
            q[points] = flow[k] * factor;
            if (flow[k] <= 0.0)
                status = kFitNonPositiveFlow;
            const double dp = buildingPressure[k] - baseline;
            if ((dp < 0.0 && !depressurisation) || (dp > 0.0 && depressurisation))
                status = kFitWrongSign;
            deltaP[points++] = dp;
        }
    }

    if (points == 0)
        status = kFitNoPoints;
    // A station whose air density is unknown (no barometric pressure) has no flow factor.
    if (status == kFitOk && factorUnknown)
        status = kFitNotComputable;
    // After this flip every difference is positive for both directions, which the logs and powers
    // need.
    if (depressurisation)
        for (int j = 0; j < points; ++j)
            deltaP[j] = -deltaP[j];
    // Any failure reports n, C and r as -1.
    if (status != kFitOk) {
        *n = -1.0;
        *c = -1.0;
        r = -1.0;
        keepFlags();
        return status;
    }

    const double assumed = ZelMath::kAssumedExponent;
    if (points == 1) {
        *n = assumed;
        *c = q[0] / std::pow(deltaP[0], assumed);
        r = -1.0;
        assumedN = true;
    } else if (points == 2) {
        // Squaring the gap tests |gap| <= 5 Pa. Example: 50 and 53 Pa give 9, so n is assumed
        // through the mean point. 25 and 50 Pa with flows 1000 and 1500 give n =
        // ln(1000/1500)/ln(25/50) ≈ 0.585, and C = 1000/25^0.585.
        const double gap = deltaP[0] - deltaP[1];
        if (gap * gap <= 25.0 || equalTargets) {
            const double meanP = (deltaP[0] + deltaP[1]) / 2.0;
            const double meanQ = (q[0] + q[1]) / 2.0;
            *n = assumed;
            *c = meanQ / std::pow(meanP, assumed);
            assumedN = true;
            if (!equalTargets)
                status = kFitPointsTooClose;
        } else {
            *n = std::log(q[0] / q[1]) / std::log(deltaP[0] / deltaP[1]);
            *c = q[0] / std::pow(deltaP[0], *n);
            twoPointN = true;
        }
        r = -1.0;
        if (*n < kMinExponent || *n > kMaxExponent)
            status = kFitOutsideLimits;
    } else {
        // With three or more points, n is assumed only when all differences lie within 5 Pa of
        // each other or the targets are equal. Otherwise FitPowerLaw fits the curve for this
        // direction and slot.
        double largest = -kPressureSearchStart;
        double smallest = kPressureSearchStart;
        double sumP = 0.0;
        double sumQ = 0.0;
        for (int j = 0; j < points; ++j) {
            largest = std::max(largest, deltaP[j]);
            smallest = std::min(smallest, deltaP[j]);
            sumP += deltaP[j];
            sumQ += q[j];
        }
        if (largest - smallest <= 5.0 || equalTargets) {
            *n = assumed;
            *c = (sumQ / points) / std::pow(sumP / points, assumed);
            r = -1.0;
            assumedN = true;
            if (!equalTargets)
                status = kFitPointsTooClose;
        } else {
            m_pMath->FitPowerLaw(t, slot, deltaP, q, points, n, c);
        }
        // When the targets are not all equal, a correlation below 0.5 also marks the fit as
        // outside limits.
        if (*n < kMinExponent || *n > kMaxExponent || (!equalTargets && r < 0.5))
            status = kFitOutsideLimits;
    }

    // The flags are stored before the finiteness check, so they show the branch taken even when
    // the result is then rejected.
    keepFlags();
    // A station pressure difference of exactly 0 has no power law through it.
    if (!std::isfinite(*n) || !std::isfinite(*c)) {
        *n = -1.0;
        *c = -1.0;
        r = -1.0;
        return kFitNotComputable;
    }
    return status;
}
