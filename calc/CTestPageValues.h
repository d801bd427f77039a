#pragma once
// The test information pages as plain values held in the object itself: a stand-in for the
// pages where no view holds them (tests, exports).
#include <QChar>
#include <QString>

#include "calc/ITestPages.h"
#include "common/Globals.h"
#include "common/Zones.h"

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
