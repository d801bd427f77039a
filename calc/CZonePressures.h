#pragma once
// The zones of a zonal test worked out from their readings: which zones were read, the
// building-to-zone pressure of a reading through the zone's reference, and each zone's
// share of the building pressure at 50 Pa with the spread of its single shares.
//
// A zone's gauge reads the pressure of its reference less its own: reference 0 is the
// building, 3 to 8 another zone (which leads on to the building). Every reading counts
// from the zero-flow pressures of its own channel.
#include <vector>

#include "common/Zones.h"

class CTestDataModel;
class CTestSettings;

class CZonePressures {
public:
    CZonePressures(const CTestDataModel &data, const CTestSettings &settings)
        : m_Data(data), m_Settings(settings)
    {
    }

    // The zones 3 to 8 switched on for direction d, in order.
    std::vector<int> ActiveZones(int d) const;
    // Active in direction d and not all its readings 0 (a file without its values).
    bool ZoneMeasured(int d, int zone) const;
    // The building's pressure less the zone's at reading i, both less their zero-flow
    // pressures; false when a zone on the way was not read, a reference is unknown or the
    // references run in a circle.
    bool BuildingToZone(int d, int zone, int i, double *difference) const;

    struct At50 {
        bool valid = false;          // a reading above 1 Pa and every zone on the way read
        double buildingToZone = 0.0; // Pa at 50 Pa building pressure
        double zoneToOutside = 0.0;
        double spread = 0.0;         // Pa: the range of the single shares at 50 Pa
        // The share puts the zone beyond the building's pressure (below 0) or beyond the
        // outside's (above 50 Pa): most often a tube on the wrong port, not a result.
        bool Beyond() const { return valid && (buildingToZone < 0.0 || buildingToZone > 50.0); }
    };
    // The least-squares line through the origin of the zone's building-to-zone pressures
    // over the building pressures, every data reading above 1 Pa, both with their signs.
    At50 ZoneAt50Pa(int d, int zone) const;

private:
    int Count(int d) const;
    const CTestDataModel &m_Data;
    const CTestSettings &m_Settings;
};
