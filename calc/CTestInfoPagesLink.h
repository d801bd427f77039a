#pragma once
// The calculations' view of the test information records: settings, building and client
// information and the deviations table, read from the records the view owns.
#include <functional>

#include "calc/ITestPages.h"

class CTestInfoPages;

class CTestInfoPagesLink : public ITestPages {
public:
    explicit CTestInfoPagesLink(CTestInfoPages &pages) : m_Pages(pages) {}

    int CurrentDirection() const override;
    QChar TestModeLetter(int t) const override;
    QChar TestMethodLetter(int t) const override;
    int TestMethodIndex() const override;
    bool ZonalPressuresInUse() const override;
    bool ZoneActive(int t, int zone) const override;
    int TemperatureUnit() const override { return kTemperatureCelsius; }
    QChar FanCode() const override;
    double BuildingVolume(int t) const override;
    double EnvelopeArea(int t) const override;
    bool EnvelopeAreaVerified() const override;
    QString AccreditationScheme() const override;
    QString RegistrationNumber() const override;
    void AddDeviation(int code, const QString &text, int t, int test) override;
    bool HasDeviationList(int t, int test) const override;
    void ClearDeviations() override;
    QString BuildTestDataExtras(int t, int test) const override;
    void ClearManualData(int t) override;
    void DeleteManualRow(int t, int point) override;

    // The view's auto-select mode: a test then uses the primary gauge only, no zones.
    bool m_bAutoSelect = false;
    // Supplied by the view and the manual grid.
    std::function<QString(int t, int test)> m_BuildTestDataExtras;
    std::function<void(int t)> m_ClearManualData;
    std::function<void(int t, int point)> m_DeleteManualRow;

private:
    CTestInfoPages &m_Pages;
};
