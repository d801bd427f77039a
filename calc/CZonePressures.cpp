/*
 * Derives zonal pressures from the readings of a CTestDataModel and the zone references of
 * CTestSettings. It holds only references to both, so they must outlive this object. ZoneMeasured
 * gates BuildingToZone, which walks a zone's reference chain, summing zero-flow-corrected readings
 * until it reaches the building. ZoneAt50Pa repeats that walk for each reading and fits a line
 * through the origin against the building pressure.
 */
#include "calc/CZonePressures.h"

#include <algorithm>
#include <cmath>

#include "calc/CTestDataModel.h"
#include "testinfo/CTestSettings.h"

int CZonePressures::Count(int d) const
{
    // Clamping keeps a negative or oversized count from indexing outside the reading arrays.
    return std::clamp(m_Data.m_nPointCount[d], 0, kMaxPoints);
}

std::vector<int> CZonePressures::ActiveZones(int d) const
{
    std::vector<int> zones;
    for (int z = kFirstZone; z <= kLastZone; ++z)
        if (m_Settings.m_bZoneActive[d][z])
            zones.push_back(z);
    return zones;
}

bool CZonePressures::ZoneMeasured(int d, int zone) const
{
    if (zone < kFirstZone || zone > kLastZone || !m_Settings.m_bZoneActive[d][zone])
        return false;
    const double *values = m_Data.m_dZonePressure[d][zone];
    return std::any_of(values, values + Count(d), [](double v) { return v != 0.0 && std::isfinite(v); });
}

bool CZonePressures::BuildingToZone(int d, int zone, int i, double *difference) const
{
    const int count = Count(d);
    double sum = 0.0;
    int z = zone;
    // Allows one step per zone, so a circular chain of references ends in the false return after
    // the loop. Example: zone 5 referenced to zone 4, and zone 4 to the building (0), sums both
    // corrected readings.
    for (int step = 0; step <= kLastZone - kFirstZone; ++step) {
        if (!ZoneMeasured(d, z))
            return false;
        const double *values = m_Data.m_dZonePressure[d][z];
        sum += values[i] - CTestDataModel::ZeroFlowBaseline(m_Data.m_nRingCode[d], values, 0, count, i);
        const int reference = m_Settings.m_nZoneReference[d][z];
        if (reference == 0) {
            *difference = sum;
            return true;
        }
        if (reference < kFirstZone || reference > kLastZone)
            return false;
        z = reference;
    }
    return false;
}

CZonePressures::At50 CZonePressures::ZoneAt50Pa(int d, int zone) const
{
    const int count = Count(d);
    double sxy = 0.0;
    double sxx = 0.0;
    double low = 0.0;
    double high = 0.0;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        // Zero-flow readings are the baseline itself, not data points.
        if (m_Data.m_nRingCode[d][i] == kZeroFlowRing)
            continue;
        const double pb = m_Data.m_dBuildingPressure[d][i] -
                          CTestDataModel::ZeroFlowBaseline(m_Data.m_nRingCode[d], m_Data.m_dBuildingPressure[d], 0, count, i);
        // A reading the file could not give has no pressures.
        if (!std::isfinite(pb) || std::fabs(pb) <= 1.0)
            continue;
        double pz = 0.0;
        // A single broken chain makes the whole zone invalid, not just this reading.
        if (!BuildingToZone(d, zone, i, &pz))
            return {};
        if (!std::isfinite(pz))
            continue;
        sxy += pz * pb;
        sxx += pb * pb;
        // Example: the readings (pb 50, pz 20) and (25, 10) give sxy = 1250 and sxx = 3125, so
        // buildingToZone = 50 · 0.4 = 20 Pa and zoneToOutside = 30 Pa. Both shares are 0.4, so the
        // spread is 0.
        const double share = pz / pb;
        low = any ? std::min(low, share) : share;
        high = any ? std::max(high, share) : share;
        any = true;
    }
    At50 result;
    if (!any || sxx <= 0.0)
        return result;
    result.valid = true;
    result.buildingToZone = 50.0 * sxy / sxx;
    result.zoneToOutside = 50.0 - result.buildingToZone;
    result.spread = 50.0 * (high - low);
    return result;
}
