#pragma once
// The device slots as the view has them, with the simulated building behind a simulated gauge
// on a pseudo-terminal: before each reading the gauge is given what the building holds for the
// fan speed the gauge last received.
#include "tests/devices/sim/CSimGauge.h"
#include "tests/testrun/sim/CSimBuilding.h"
#include "testrun/CDeviceSlotsAdapter.h"

class CBuildingBehindGauge : public CDeviceSlotsAdapter {
public:
    CBuildingBehindGauge(CSimBuilding &building, CSimGauge &gauge, DeviceScanSeams scan = {})
        : CDeviceSlotsAdapter(scan), m_Building(building), m_Gauge(gauge)
    {
    }

    bool ReadChannels(int gauges, const int *channels, double values[kEngineSlots][kEngineChannels],
                      int *failingSlot) override
    {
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
