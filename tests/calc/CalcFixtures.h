#pragma once
// Test data built point by point: stations of zero-flow readings around data points, with
// air conditions that make the flow factor 1 (to within 4e-8).
#include <vector>

#include "calc/CTestDataModel.h"

// One row of a station's points: building pressure, flow, target pressure and ring.
struct PointRow {
    double pressure;
    double flow;
    double target;
    int ring = 0;
};

class CTestDataBuilder {
public:
    explicit CTestDataBuilder(CTestDataModel &data) : m_data(data) {}

    // Appends a station: opening zero-flow reading, the points, closing zero-flow reading.
    CTestDataBuilder &Station(int t, double zeroBefore, const std::vector<PointRow> &points, double zeroAfter)
    {
        AddZeroFlow(t, zeroBefore);
        for (const PointRow &p : points) {
            const int i = m_data.m_nPointCount[t]++;
            m_data.m_dBuildingPressure[t][i] = p.pressure;
            m_data.m_dFlow[t][i] = p.flow;
            m_data.m_dPointTarget[t][i] = p.target;
            m_data.m_nRingCode[t][i] = p.ring;
            m_data.m_dFanPressure[t][i] = 100;
        }
        AddZeroFlow(t, zeroAfter);
        const int s = m_data.m_nCompletedTests[t]++;
        m_data.m_dIndoorTempPre[t][s] = m_data.m_dIndoorTempPost[t][s] = 20;
        m_data.m_dOutdoorTempPre[t][s] = m_data.m_dOutdoorTempPost[t][s] = 20;
        m_data.m_dBaroPressurePre[t][s] = m_data.m_dBaroPressurePost[t][s] = 101325;
        m_data.FindStations();
        return *this;
    }

private:
    void AddZeroFlow(int t, double pressure)
    {
        const int i = m_data.m_nPointCount[t]++;
        m_data.m_dBuildingPressure[t][i] = pressure;
        m_data.m_dFlow[t][i] = 0;
        m_data.m_dPointTarget[t][i] = 0;
        m_data.m_nRingCode[t][i] = kZeroFlowRing;
    }
    CTestDataModel &m_data;
};
