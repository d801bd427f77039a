#pragma once
// What the test data, the fit, the checks and the results read from (and tell) the test
// information pages: test settings, building information, client information,
// deviations from standard, the manual grid. The pages implement it through the view;
// CTestPageValues is a plain stand-in holding the values itself (tests, exports).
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

// Plain values for the interface above.
class CTestPageValues : public ITestPages {
public:
    CTestPageValues();

    int CurrentDirection() const override { return m_nCurrentDirection; }
    QChar TestModeLetter(int t) const override { return m_chTestMode[Clamp(t)]; }
    QChar TestMethodLetter(int t) const override { return m_chTestMethod[Clamp(t)]; }
    int TestMethodIndex() const override { return m_nTestMethod; }
    bool ZonalPressuresInUse() const override { return m_bZonalPressures; }
    QChar FanCode() const override { return m_chFanCode; }
    bool ZoneActive(int t, int zone) const override;
    double BuildingVolume(int t) const override { return m_dVolume[Clamp(t)]; }
    double EnvelopeArea(int t) const override { return m_dEnvelopeArea[Clamp(t)]; }
    bool EnvelopeAreaVerified() const override { return m_bEnvelopeAreaVerified; }
    QString AccreditationScheme() const override { return m_strScheme; }
    QString RegistrationNumber() const override { return m_strRegistrationNumber; }
    void AddDeviation(int code, const QString &text, int t, int test) override;
    bool HasDeviationList(int t, int test) const override;
    void ClearDeviations() override;
    int TemperatureUnit() const override { return kTemperatureCelsius; }
    QString BuildTestDataExtras(int t, int test) const override;
    // No manual grid here: nothing to clear or move up.
    void ClearManualData(int) override {}
    void DeleteManualRow(int, int) override {}
    // The entry of a slot; empty when the list or the slot is empty.
    QString Deviation(int code, int t, int test) const;
    int CountDeviations(int t, int test) const;

    int m_nCurrentDirection = 0;
    QChar m_chTestMode[kDirectionCount] = {QLatin1Char('P'), QLatin1Char('D')};
    QChar m_chTestMethod[kDirectionCount] = {QLatin1Char('A'), QLatin1Char('A')};
    int m_nTestMethod = 1;
    QChar m_chFanCode = QLatin1Char('4');
    bool m_bZonalPressures = false;
    bool m_bZoneActive[kDirectionCount][kZoneSlots] = {};
    double m_dVolume[kDirectionCount] = {0, 0};
    double m_dEnvelopeArea[kDirectionCount] = {0, 0};
    bool m_bEnvelopeAreaVerified = true;
    QString m_strScheme;
    QString m_strRegistrationNumber;
    QString m_strExtras; // returned by BuildTestDataExtras for every test

private:
    static int Clamp(int t) { return t == 0 ? 0 : 1; }
    bool m_bListExists[kDirectionCount][kMaxTests] = {};
    QString m_strDeviation[kDirectionCount][kMaxTests][kMaxDeviations];
};
