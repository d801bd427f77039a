#pragma once
// What the test data, the fit, the checks and the results read from (and tell) the test
// information pages: test settings, building information, client information,
// deviations from standard, the manual grid. The pages implement it through the view;
// CTestPageValues (calc/CTestPageValues.h) is a plain stand-in holding the values itself.
#include <QChar>
#include <QString>

#include "common/Globals.h"
#include "common/Zones.h"

// The temperature unit index of Celsius (0 is Fahrenheit, which the program never uses).
constexpr int kTemperatureCelsius = 1;

class ITestPages {
public:
    virtual ~ITestPages() = default;

    // The test the program works on: 0 pressurisation, 1 depressurisation.
    virtual int CurrentDirection() const = 0;
    // Test settings, per test direction t.
    virtual QChar TestModeLetter(int t) const = 0;   // 'P' or 'D'
    virtual QChar TestMethodLetter(int t) const = 0; // 'A', 'S' or 'M'
    virtual int TestMethodIndex() const = 0;         // 0 manual, 1 automatic, 2 semi-automatic
    // Zonal pressures switched on and the view not in auto-select mode.
    virtual bool ZonalPressuresInUse() const = 0;
    virtual bool ZoneActive(int t, int zone) const = 0; // zone 3..8
    // The temperature unit of the conditions: kTemperatureCelsius, the program's only unit.
    virtual int TemperatureUnit() const = 0;
    // The equipment's fan ('3', '5', '4', 'A', 'B').
    virtual QChar FanCode() const = 0;

    // Building and client information.
    virtual double BuildingVolume(int t) const = 0;
    virtual double EnvelopeArea(int t) const = 0;
    virtual bool EnvelopeAreaVerified() const = 0;
    virtual QString AccreditationScheme() const = 0;
    virtual QString RegistrationNumber() const = 0;

    // Deviations from standard: 40 slots per direction and test, the list made on first use.
    virtual void AddDeviation(int code, const QString &text, int t, int test) = 0;
    virtual bool HasDeviationList(int t, int test) const = 0;
    virtual void ClearDeviations() = 0;

    // The view's extra lines of one test in the test data section (manual grid,
    // environmental conditions, manual zero-flow lines), each ending "\r\n".
    virtual QString BuildTestDataExtras(int t, int test) const = 0;
    virtual void ClearManualData(int t) = 0;
    // A point of a manual test was deleted: the grid rows behind it move up.
    virtual void DeleteManualRow(int t, int point) = 0;
};
