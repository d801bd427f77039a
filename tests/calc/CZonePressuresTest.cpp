// The zones of a zonal test from their readings: each reading less its channel's zero-flow
// pressures, a zone read against another zone added up to the building, the share of the
// building pressure at 50 Pa (least squares through the origin), its spread, and the mark
// for a share beyond the building's or the outside's pressure.
#include <gtest/gtest.h>

#include <vector>

#include "calc/CTestDataModel.h"
#include "calc/CZonePressures.h"
#include "testinfo/CTestSettings.h"

namespace {

// One station of direction d: a zero-flow reading, the building pressures, a zero-flow
// reading; every zone's gauge gets its readings (zero flow first and last) the same way.
struct ZonalStation {
    double zeroBefore;
    std::vector<double> building;
    double zeroAfter;
};

class ZonePressures : public ::testing::Test {
protected:
    void Add(int d, const ZonalStation &s)
    {
        const int first = m_data.m_nPointCount[d];
        auto put = [&](int ring, double pressure) {
            const int i = m_data.m_nPointCount[d]++;
            m_data.m_nRingCode[d][i] = ring;
            m_data.m_dBuildingPressure[d][i] = pressure;
        };
        put(kZeroFlowRing, s.zeroBefore);
        for (double p : s.building)
            put(1, p);
        put(kZeroFlowRing, s.zeroAfter);
        m_nFirst = first;
    }
    // Zone z's gauge readings of the last station, zero-flow ones first and last.
    void Zone(int d, int z, int reference, const std::vector<double> &readings)
    {
        m_settings.m_bZoneActive[d][z] = true;
        m_settings.m_nZoneReference[d][z] = reference;
        for (size_t k = 0; k < readings.size(); ++k)
            m_data.m_dZonePressure[d][z][m_nFirst + static_cast<int>(k)] = readings[k];
    }
    CZonePressures::At50 At50(int d, int z) const { return CZonePressures(m_data, m_settings).ZoneAt50Pa(d, z); }

    CTestDataModel m_data;
    CTestSettings m_settings;
    int m_nFirst = 0;
};

// Building readings 25, 35 and 50 Pa above a zero flow of 0.5 and 0.3 (0.4): b = 25, 35, 50.
const ZonalStation kPressurisation{0.5, {25.4, 35.4, 50.4}, 0.3};

TEST_F(ZonePressures, SharesAtFiftyPascalsFromTheZeroFlowPressuresOfEachChannel)
{
    Add(0, kPressurisation);
    // Zone 3 against the building, its channel 2.0 Pa at zero flow: 10, 14, 20 Pa below the
    // building, 0.4 of it: 20.0 and 30.0 at 50 Pa, no spread.
    Zone(0, 3, 0, {2.0, 12.0, 16.0, 22.0, 2.0});
    // Zone 5 against zone 3, its channel 0.5 at zero flow: 5, 7, 10 below zone 3, so 15, 21,
    // 30 below the building: 0.6, 30.0 and 20.0.
    Zone(0, 5, 3, {0.5, 5.5, 7.5, 10.5, 0.5});
    // Zone 6 against the building with shares 0.4, 0.5 and 0.6 (10, 17.5, 30): share
    // Σxb/Σb² = (250 + 612.5 + 1500) / (625 + 1225 + 2500) = 0.54310, 27.2 at 50 Pa and a
    // spread of 50 × 0.2 = 10.0.
    Zone(0, 6, 0, {0.0, 10.0, 17.5, 30.0, 0.0});
    const struct {
        int zone;
        double toZone;
        double spread;
    } cases[] = {{3, 20.0, 0.0}, {5, 30.0, 0.0}, {6, 27.155, 10.0}};
    for (const auto &c : cases) {
        const CZonePressures::At50 at50 = At50(0, c.zone);
        ASSERT_TRUE(at50.valid) << c.zone;
        EXPECT_NEAR(at50.buildingToZone, c.toZone, 0.001) << c.zone;
        EXPECT_NEAR(at50.zoneToOutside, 50.0 - c.toZone, 0.001) << c.zone;
        EXPECT_NEAR(at50.spread, c.spread, 1e-9) << c.zone;
        EXPECT_FALSE(at50.Beyond()) << c.zone;
    }
}

TEST_F(ZonePressures, DepressurisationKeepsItsSigns)
{
    // b = -25, -35, -50 (zero flow -0.2 twice); the zone 10, 14, 20 Pa above the building.
    Add(1, {-0.2, {-25.2, -35.2, -50.2}, -0.2});
    Zone(1, 4, 0, {1.0, -9.0, -13.0, -19.0, 1.0});
    const CZonePressures::At50 at50 = At50(1, 4);
    ASSERT_TRUE(at50.valid);
    EXPECT_NEAR(at50.buildingToZone, 20.0, 1e-9);
    EXPECT_NEAR(at50.zoneToOutside, 30.0, 1e-9);
}

// A share that puts the zone beyond the building's pressure (below 0) or the outside's
// (above 50 Pa) is what a tube on the wrong port gives: it is marked, the edges are not.
TEST_F(ZonePressures, SharesBeyondTheBuildingOrTheOutsideAreMarked)
{
    Add(0, kPressurisation);
    const struct {
        int zone;
        double share;
        bool beyond;
    } cases[] = {{3, -0.2, true}, {4, 1.1, true}, {5, 0.0, false}, {6, 1.0, false}, {7, 0.5, false}};
    for (const auto &c : cases) {
        // A share of 0 still has readings: the zero-flow readings of its channel are 0.3.
        Zone(0, c.zone, 0, {0.3, 0.3 + 25 * c.share, 0.3 + 35 * c.share, 0.3 + 50 * c.share, 0.3});
        const CZonePressures::At50 at50 = At50(0, c.zone);
        ASSERT_TRUE(at50.valid) << c.zone;
        EXPECT_NEAR(at50.buildingToZone, 50.0 * c.share, 1e-9) << c.zone;
        EXPECT_EQ(at50.Beyond(), c.beyond) << c.zone;
    }
}

// What cannot be known gives no figure (and no mark): a zone switched off, one whose
// readings are all 0, a reference to a zone not read, an unknown reference, references in
// a circle, and a test whose readings all stay within 1 Pa of zero flow.
TEST_F(ZonePressures, ZonesThatCannotBeWorkedOutGiveNoFigure)
{
    Add(0, kPressurisation);
    const std::vector<double> readings = {0.0, 10.0, 14.0, 20.0, 0.0};
    Zone(0, 3, 0, {0, 0, 0, 0, 0});  // switched on, never read
    Zone(0, 4, 3, readings);         // against zone 3
    Zone(0, 5, 9, readings);         // a reference this program does not know
    Zone(0, 6, 7, readings);         // 6 against 7 against 6
    Zone(0, 7, 6, readings);
    m_data.m_dZonePressure[0][8][2] = 5.0; // zone 8 has a reading but is switched off
    const CZonePressures zones(m_data, m_settings);
    EXPECT_EQ(zones.ActiveZones(0), (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_FALSE(zones.ZoneMeasured(0, 3));
    EXPECT_TRUE(zones.ZoneMeasured(0, 4));
    EXPECT_FALSE(zones.ZoneMeasured(0, 8));
    for (int z : {3, 4, 5, 6, 7, 8}) {
        EXPECT_FALSE(At50(0, z).valid) << z;
        EXPECT_FALSE(At50(0, z).Beyond()) << z;
    }

    CTestDataModel still;
    CTestSettings settings;
    settings.m_bZoneActive[0][3] = true;
    const double building[] = {0.2, 1.1, 1.0, 0.2};
    for (int i = 0; i < 4; ++i) {
        still.m_nRingCode[0][i] = i == 0 || i == 3 ? kZeroFlowRing : 1;
        still.m_dBuildingPressure[0][i] = building[i];
        still.m_dZonePressure[0][3][i] = 0.5;
    }
    still.m_nPointCount[0] = 4;
    EXPECT_FALSE(CZonePressures(still, settings).ZoneAt50Pa(0, 3).valid);
}

} // namespace
