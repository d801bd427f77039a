#pragma once
// What the test file and the test information pages ask of the test run, answered by the
// test screen, the results and the fan calibration store.
#include <functional>

#include "testinfo/ITestRunLink.h"

class CRunDataLock;
class CTestGraph1;
class CTestResults;
class CFanCoefficients;
class CManualDataEntryUK;

class CTestRunLink : public ITestRunLink {
public:
    CTestRunLink(CTestGraph1 &graph, CTestResults &results, CFanCoefficients &fans)
        : m_Graph(graph), m_Results(results), m_Fans(fans)
    {
    }

    int CompletedTests(int direction) const override;
    void SetCompletedTests(int direction, int count) override;
    void ResetTest() override;
    void SetDefaultGraphRanges() override;
    void SetStationEnvironment(int direction, int station, const std::array<double, 8> &values) override;
    void SetStationZeroFlow(int direction, int station, double prePlus, double preMinus, double postPlus,
                            double postMinus) override;
    void CopyTestIndex(int to, int from, bool copyRing) override;
    void SelectFan(int fanIndex) override;
    void RefreshFanRange(int testIndex) override;
    void FollowTestMethod(QChar method, bool testDataCleared) override;
    QString WriteTestDataSection(int direction, const QString &prefix) override;
    void AppendTestDataSection(QString &out, int direction, const QString &prefix) override;
    QString WriteResultsSection(int direction, const QString &prefix) override;
    QString WriteGaugeSection() override;
    QString BuildFanCalibrationText() override;
    bool ValidateTestData(const CFileTextIndex &file, int fileVersion, QString *problem) override;
    bool ReadTestDataSection(const CFileTextIndex &file, int direction, const QString &prefix, int fileVersion,
                             QString *problem) override;
    QStringList LoadFanCalibrations(const CFileTextIndex &file) override;
    void ResetAllFanCalibrations() override;
    void ReadReferencePressure(const CFileTextIndex &file) override;
    void RecalculateResults(int direction) override;
    void CheckTestDeviations(int direction, int test, bool resultsCurrent) override;
    QString BuildManualDataText(int direction) override;
    void LoadManualData(const CFileTextIndex &file) override;
    void ClearManualData(int direction) override;

    // The manual data entry grid, where there is one (the session links it).
    CManualDataEntryUK *m_pManualEntry = nullptr;
    // The large meters take the test screen's graph's place: the user's choice, which the
    // manual method sets aside.
    bool m_bLargeMeters = false;
    bool m_bLargeMetersChosen = false;

private:
    // Each member runs with the run's lock held: the engine's thread reads and changes what
    // they read and change.
    CRunDataLock &RunLock() const;
    CTestGraph1 &m_Graph;
    CTestResults &m_Results;
    CFanCoefficients &m_Fans;
};
