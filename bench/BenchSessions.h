#pragma once
// The largest test the file allows, for the benchmarks that draw it: 32 stations in a
// direction, each a zero-flow reading, two targets and a zero-flow reading, with the
// conditions of each station.
#include <cmath>

#include "testrun/CTestSession.h"

namespace bench {

inline void FillDirection(CTestSession &s, int d)
{
    CTestGraph1 &g = s.graph;
    const double sign = d == 0 ? 1.0 : -1.0;
    int i = 0;
    for (int station = 0; station < kMaxTests; ++station) {
        const double targets[2] = {25.0 + station % 7, 55.0 + station % 11};
        g.m_nRingCode[d][i] = kZeroFlowRing;
        g.m_dBuildingPressure[d][i++] = 0.3 * sign;
        for (double p : targets) {
            g.m_nRingCode[d][i] = p > 50 ? 1 : 2;
            g.m_dBuildingPressure[d][i] = sign * p;
            g.m_dFanPressure[d][i] = 40.0 + 3.0 * p;
            g.m_dFlow[d][i] = 120.0 * std::pow(p, 0.64) * (1.0 + 0.01 * (station % 3));
            g.m_dPointTarget[d][i++] = p;
        }
        g.m_nRingCode[d][i] = kZeroFlowRing;
        g.m_dBuildingPressure[d][i++] = 0.2 * sign;
        g.m_dIndoorTempPre[d][station] = g.m_dIndoorTempPost[d][station] = 20.0;
        g.m_dOutdoorTempPre[d][station] = g.m_dOutdoorTempPost[d][station] = 9.0;
        g.m_dBaroPressurePre[d][station] = g.m_dBaroPressurePost[d][station] = 101300.0;
    }
    g.m_nPointCount[d] = i;
    g.m_nCompletedTests[d] = kMaxTests;
    g.FindStations();
}

} // namespace bench
