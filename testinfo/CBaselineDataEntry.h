#pragma once
// The zero-flow pressures of a manual test as entered, per direction: individual readings
// (statistics computed) or the three statistics from a gauge that computes them itself.
#include <QString>
#include <QStringList>

class CFileTextIndex;
class ITestRunLink;

struct ManualZeroFlowRecord {
    int ZeroFlowDataSource = 0; // 0 individual readings, 1 "KM410 (PR/EN) Mode"
    QString PretestZeroFlowReadings;
    QString PosttestZeroFlowReadings;
    QString PretestZeroFlowAverage;
    QString PretestZeroFlowPlus;
    QString PretestZeroFlowMinus;
    QString PosttestZeroFlowAverage;
    QString PosttestZeroFlowPlus;
    QString PosttestZeroFlowMinus;
};

struct ZeroFlowStats {
    QString average = QStringLiteral("0.00");
    QString plus = QStringLiteral("0.00");
    QString minus = QStringLiteral("0.00");
};

class CBaselineDataEntry {
public:
    CBaselineDataEntry();

    QString WriteManualBaselineLines(int direction) const;
    // newFileFormat: 1 reads both directions with prefixes; 0 reads the older unprefixed
    // keys into the current direction.
    void ReadBaselineData(const CFileTextIndex &file, bool newFileFormat, int currentDirection, ITestRunLink *testRun);
    void ClearBaselineData(int direction);
    void ComputeBaselineStats(int direction, bool pretest);
    static ZeroFlowStats ComputeStats(const QString &readings);
    // A readings list never ends in an empty line: a text longer than three characters that
    // ends with two line breaks loses the last one (true then; the caret goes to the end).
    static bool DropTrailingEmptyLine(QString &readings);
    // The check of the typed statistics at OK; empty when they pass, else the message.
    static QString ValidateTypedStats(const ManualZeroFlowRecord &record);
    // The typed statistics read from a file that hold text and no number, one line each.
    QStringList UnreadableNumbers() const;

    ManualZeroFlowRecord m_Record[2];
};
