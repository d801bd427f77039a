#pragma once
// The device slots as the view has them, with the simulated building behind a simulated gauge
// on a pseudo-terminal: before each reading the gauge is given what the building holds for the
// fan speed the gauge last received.
#include "tests/devices/sim/CSimGauge.h"
#include "tests/testrun/sim/CSimBuilding.h"
#include "tests/testrun/ViewHandOver.h"
#include "testinfo/CTestSettings.h"
#include "testrun/CDeviceSlotsAdapter.h"
#include "testrun/CTestGraph1.h"

class CBuildingBehindGauge : public CDeviceSlotsAdapter {
public:
    CBuildingBehindGauge(CSimBuilding &building, CSimGauge &gauge, DeviceScanSeams scan = {})
        : CDeviceSlotsAdapter(scan), m_Building(building), m_Gauge(gauge)
    {
    }

    bool ReadChannels(int gauges, const int *channels, double values[kEngineSlots][kEngineChannels],
                      int *failingSlot) override
    {
        // The operator acts before each reading, as with the building's own gauge.
        ++m_Building.m_nReadings;
        if (m_Building.m_OnReading)
            m_Building.m_OnReading(m_Building.m_nReadings);
        // The gauge's lowest fan speed leaves the fan standing.
        const int speed = m_Gauge.FanSpeed();
        m_Building.SetFanSpeedControl(speed <= 40 ? 0 : speed);
        double building = 0.0;
        double fan = 0.0;
        m_Building.Sample(&building, &fan);
        m_Gauge.SetReading(1, building);
        m_Gauge.SetReading(2, fan);
        return CDeviceSlotsAdapter::ReadChannels(gauges, channels, values, failingSlot);
    }

private:
    CSimBuilding &m_Building;
    CSimGauge &m_Gauge;
};

// A short automatic pressurisation test: two targets, 30 and 50 Pa, ten samples a point; the
// page's settings, and the run's as the view hands them to the engine.
inline void SetShortAutomaticTest(CTestSettings &settings, TestRunSettings &run)
{
    settings.m_chTestMode[0] = QLatin1Char('P');
    settings.m_chTestMethod[0] = QLatin1Char('A');
    settings.m_nTestMethod = 1;
    run.pressureSet = QLatin1Char('U');
    run.customTargets[0][0] = 30;
    run.customTargets[0][1] = 50;
    run.dataSamples = 10;
}
inline void SetShortAutomaticTest(CTestSettings &settings, CTestGraph1 &graph)
{
    ChangeRunSettings(graph, [&settings](TestRunSettings &run) { SetShortAutomaticTest(settings, run); });
}
