#pragma once
// What the test information and the test file need of the test screen, the fan
// calibration store and the results: their file sections and a few of their members.
// The test run implements every member (CTestRunLink); the tests of the pages and the file
// stand a CTestRunLinkStub in its place.
#include <array>

#include <QString>
#include <QStringList>

class CFileTextIndex;

class ITestRunLink {
public:
    virtual ~ITestRunLink() = default;

    // Completed tests per direction (CTestGraph1::m_nCompletedTests).
    virtual int CompletedTests(int direction) const = 0;
    virtual void SetCompletedTests(int direction, int count) = 0;
    std::array<int, 2> CompletedTestCounts() const { return {CompletedTests(0), CompletedTests(1)}; }

    // Test screen.
    virtual void ResetTest() = 0;             // discards the test data of both directions
    virtual void SetDefaultGraphRanges() = 0; // run state, counts 0, default ranges
    virtual void SetStationEnvironment(int direction, int station, const std::array<double, 8> &values) = 0;
    virtual void SetStationZeroFlow(int direction, int station, double prePlus, double preMinus, double postPlus,
                                    double postMinus) = 0;
    // Graph ranges and ring of one test index follow another (settings copy).
    virtual void CopyTestIndex(int to, int from, bool copyRing) = 0;
    // The fan calibration store's selected fan (0 to 4, -1 for an unknown fan code) after
    // the equipment section was read or reset.
    virtual void SelectFan(int fanIndex) = 0;
    // Flow range and coefficients of the test index after the settings were read.
    virtual void RefreshFanRange(int testIndex) = 0;
    // The test method became 'M', 'A' or 'S': the screen's fan command is 0 and its large
    // meters follow the method; a change to manual that cleared the test data also forgets
    // the gauges recorded with the test.
    virtual void FollowTestMethod(QChar method, bool testDataCleared) = 0;

    // File sections written by the test run and the calculations.
    virtual QString WriteTestDataSection(int direction, const QString &prefix) = 0;
    // The same section appended to out, where a long section is not copied once more. Appending
    // what WriteTestDataSection gives is right for every implementation; one that builds the
    // section in place overrides it to spare the copy.
    virtual void AppendTestDataSection(QString &out, int direction, const QString &prefix)
    {
        out += WriteTestDataSection(direction, prefix);
    }
    virtual QString WriteResultsSection(int direction, const QString &prefix) = 0;
    virtual QString WriteGaugeSection() = 0;
    virtual QString BuildFanCalibrationText() = 0;
    // The manual grid's lines of a direction (empty when it holds no readings).
    virtual QString BuildManualDataText(int direction) = 0;

    // Checks the test data of a file before anything is reset; false with the reason in
    // problem refuses the file.
    virtual bool ValidateTestData(const CFileTextIndex &file, int fileVersion, QString *problem) = 0;
    // Readers (the file has passed ValidateTestData).
    virtual bool ReadTestDataSection(const CFileTextIndex &file, int direction, const QString &prefix,
                                     int fileVersion, QString *problem) = 0;
    // The fan calibration lines; what holds text and no number is named in what is returned.
    virtual QStringList LoadFanCalibrations(const CFileTextIndex &file) = 0;
    virtual void ResetAllFanCalibrations() = 0;
    virtual void LoadManualData(const CFileTextIndex &file) = 0;
    virtual void ClearManualData(int direction) = 0;
    virtual void ReadReferencePressure(const CFileTextIndex &file) = 0;
    virtual void RecalculateResults(int direction) = 0;
    // The checks of one test for the deviations recheck (test, zero-flow); the calibration
    // checks are run by the test file itself. resultsCurrent: the results of the direction
    // were computed by the check of an earlier test of the same recheck, and nothing since
    // has changed the data they come from, so they are not computed again.
    virtual void CheckTestDeviations(int direction, int test, bool resultsCurrent) = 0;
};
