#pragma once
// The test run's link for the tests of the test information pages and the test file: it
// keeps the completed test counts, the fan selected and the test method, and answers
// everything else with nothing (no test data, no results, no gauge, no fan store, no
// manual grid). A test that needs a section or a reader overrides that member.
#include <array>

#include <QChar>
#include <QString>

#include "testinfo/ITestRunLink.h"

class CTestRunLinkStub : public ITestRunLink {
public:
    int CompletedTests(int direction) const override
    {
        return direction >= 0 && direction < 2 ? m_nCompletedTests[direction] : 0;
    }
    void SetCompletedTests(int direction, int count) override
    {
        if (direction >= 0 && direction < 2)
            m_nCompletedTests[direction] = count;
    }
    void ResetTest() override { m_nCompletedTests = {0, 0}; }
    void SetDefaultGraphRanges() override { m_nCompletedTests = {0, 0}; }
    void SetStationEnvironment(int, int, const std::array<double, 8> &) override {}
    void SetStationZeroFlow(int, int, double, double, double, double) override {}
    void CopyTestIndex(int, int, bool) override {}
    void SelectFan(int fanIndex) override { m_nSelectedFan = fanIndex; }
    void RefreshFanRange(int) override {}
    void FollowTestMethod(QChar method, bool) override { m_chMethod = method; }

    QString WriteTestDataSection(int, const QString &) override { return {}; }
    QString WriteResultsSection(int, const QString &) override { return {}; }
    QString WriteGaugeSection() override { return {}; }
    QString BuildFanCalibrationText() override { return {}; }
    QString BuildManualDataText(int) override { return {}; }

    bool ValidateTestData(const CFileTextIndex &, int, QString *) override { return true; }
    bool ReadTestDataSection(const CFileTextIndex &, int, const QString &, int, QString *) override { return true; }
    QStringList LoadFanCalibrations(const CFileTextIndex &) override { return {}; }
    void ResetAllFanCalibrations() override {}
    void LoadManualData(const CFileTextIndex &) override {}
    void ClearManualData(int) override {}
    void ReadReferencePressure(const CFileTextIndex &) override {}
    void RecalculateResults(int) override {}
    void CheckTestDeviations(int, int, bool) override {}

    std::array<int, 2> m_nCompletedTests{0, 0};
    int m_nSelectedFan = 0;
    QChar m_chMethod;
};
