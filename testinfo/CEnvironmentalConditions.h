#pragma once
// The environmental conditions of every test (per direction and test, eight texts as
// typed), written as per-test lines inside each test's part of the test data and read
// back for every completed test.
#include <array>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "common/Globals.h"

class CFileTextIndex;
class ITestRunLink;

class CEnvironmentalConditions {
public:
    enum Field {
        PretestIndoorTemperature,
        PretestOutdoorTemperature,
        PosttestIndoorTemperature,
        PosttestOutdoorTemperature,
        PretestBarometricPressure,
        PosttestBarometricPressure,
        PretestWindSpeed,
        PosttestWindSpeed,
        kFieldCount
    };
    struct FieldInfo {
        const char16_t *keyStem;
        const char16_t *name;
        double minimum;
        double maximum;
    };
    static const FieldInfo &Info(int field);

    CEnvironmentalConditions();

    QString WriteEnvironmentLines(int direction, int test) const;
    // Reads every completed test of both directions and hands the numbers to the test screen;
    // the page then shows test 1 of the current direction.
    void ReadEnvironmentData(const CFileTextIndex &file, bool newFileFormat, int currentDirection,
                             ITestRunLink &testRun);
    void ClearEnvironmentalData(int direction, int test);
    void ClearAllEnvironmentalData(int direction);
    bool IsDataComplete(int type) const;
    // Splits an older record "indoor outdoor pressure wind" into one test's texts.
    void ParseEnvironmentalRecord(int direction, int test, const QString &record, bool pretest);
    // The values of the completed tests that hold text and no number, one line each.
    QStringList UnreadableNumbers(const std::array<int, 2> &completedTests) const;
    // The check of the page's field texts at OK, in the page's order: a text that reads as 0
    // without beginning with "0" ("-", ".") is cleared as not entered; the first number out
    // of its range gives its field and the message "<name> is out of range..."; -1 when
    // every entered value is in range.
    int CheckFieldsForOk(QString *message);
    // 1 when the number is inside the field's range (both ends included).
    static bool CheckRange(int field, double value);

    QString &Text(int field, int direction, int test);
    const QString &Text(int field, int direction, int test) const;

    // The record: [field][direction][test].
    std::array<std::array<std::array<QString, kMaxTests>, kDirectionCount>, kFieldCount> m_Record;
    // The page's field texts and state.
    std::array<QString, kFieldCount> m_strField;
    int m_nDirection = 0;
    int m_nTest = 0;
    int m_nEntryMode = 1;
    bool m_bSelectTest = false;
    std::vector<std::pair<int, int>> m_TestList;

private:
    static bool InTable(int direction, int test);
};
