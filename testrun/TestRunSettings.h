#pragma once
// The test settings the test engine reads, copied from the test settings page.
#include <QChar>
#include <QString>

#include "common/Zones.h"

struct TestRunSettings {
    // The test method of each direction ('A', 'S', 'M') as the view last handed it over; none
    // where nothing hands it over (the engine on its caller's own thread reads the pages).
    QChar testMethod[2] = {};
    QChar fanCode = QLatin1Char('3');
    QChar pressureSet = QLatin1Char('K');
    double customTargets[2][20] = {};
    double targetTolerance = 2.0;
    double dataSamples = 100.0;
    double highPressureLimit = 90.0;
    double fanStartPercent = 0.0;
    double fanAdjust = 1.0;
    bool warnNoBuildingPressure = true;
    bool zonalSwitch = false;          // the zonal-pressure setting, whatever the port mode
    QString zoneNames[2][kZoneSlots]; // zones at their own number
    bool verboseWifiErrors = false;

    // Data_samples as a count of readings: whole, at least 1 (a value of 0, below 0 or
    // not whole could never be met by a count and would collect for ever).
    int SampleCount() const;
};
