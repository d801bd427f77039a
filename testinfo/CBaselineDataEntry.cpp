/*
 * Keeps manual zero-flow (baseline) pressure data for two directions. In each direction the data
 * is either three typed figures per phase, pre-test and post-test (data source 1), or a list of
 * readings per phase from which those figures are worked out. ReadBaselineData fills the records
 * from a test file in the current or the legacy key layout, and WriteManualBaselineLines writes
 * one direction back. ComputeStats reduces a reading list to average, plus and minus figures,
 * while ValidateTypedStats and UnreadableNumbers check typed figures. Clearing a direction keeps
 * its data source.
 */
#include "testinfo/CBaselineDataEntry.h"

#include "common/CFileText.h"
#include "common/CFileTextIndex.h"
#include <QRegularExpression>

#include "common/Globals.h"
#include "common/CNumberText.h"
#include "testinfo/ITestRunLink.h"
#include "testinfo/TestInfoStrings.h"

CBaselineDataEntry::CBaselineDataEntry()
{
    // Both directions are emptied through the same reset used later, so their data source
    // survives.
    ClearBaselineData(0);
    ClearBaselineData(1);
}

// Splits on any line ending and skips empty lines. Each reading counts toward the overall average,
// toward the plus average when it is >= 0 and toward the minus average when it is <= 0, so a zero
// counts in both. For example, readings 1, -2, 0 give average -0.33, plus 0.50 (1 over 2) and
// minus -1.00 (-2 over 2).
ZeroFlowStats CBaselineDataEntry::ComputeStats(const QString &readings)
{
    ZeroFlowStats stats;
    double sum = 0, plusSum = 0, minusSum = 0;
    int count = 0, plusCount = 0, minusCount = 0;
    for (const QString &line : readings.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        if (line.isEmpty())
            continue;
        const double value = CNumberText::ParseDouble(line);
        sum += value;
        ++count;
        if (value >= 0) {
            plusSum += value;
            ++plusCount;
        }
        if (value <= 0) {
            minusSum += value;
            ++minusCount;
        }
    }
    auto format = [](double value) { return CNumberText::Format("%0.2f", value); };
    // A group with no readings is left unset, which avoids dividing by zero.
    if (count)
        stats.average = format(sum / count);
    if (plusCount)
        stats.plus = format(plusSum / plusCount);
    if (minusCount)
        stats.minus = format(minusSum / minusCount);
    return stats;
}

void CBaselineDataEntry::ComputeBaselineStats(int direction, bool pretest)
{
    // Only directions 0 and 1 exist; any other value is ignored.
    if (direction < 0 || direction > 1)
        return;
    ManualZeroFlowRecord &r = m_Record[direction];
    // Overwrites the chosen phase's average, plus and minus with figures worked out from that
    // phase's own readings, leaving the other phase alone.
    const ZeroFlowStats stats = ComputeStats(pretest ? r.PretestZeroFlowReadings : r.PosttestZeroFlowReadings);
    (pretest ? r.PretestZeroFlowAverage : r.PosttestZeroFlowAverage) = stats.average;
    (pretest ? r.PretestZeroFlowPlus : r.PosttestZeroFlowPlus) = stats.plus;
    (pretest ? r.PretestZeroFlowMinus : r.PosttestZeroFlowMinus) = stats.minus;
}

void CBaselineDataEntry::ClearBaselineData(int direction)
{
    if (direction < 0 || direction > 1)
        return;
    // The source is saved and restored around the reset, so clearing the data does not switch a
    // direction between typed figures and reading lists.
    const int source = m_Record[direction].ZeroFlowDataSource;
    m_Record[direction] = ManualZeroFlowRecord();
    m_Record[direction].ZeroFlowDataSource = source;
}

QString CBaselineDataEntry::WriteManualBaselineLines(int direction) const
{
    if (direction < 0 || direction > 1)
        return {};
    const ManualZeroFlowRecord &r = m_Record[direction];
    // The source line always comes first. Source 1 then writes all six typed figures, even empty
    // ones, and any other source writes only its non-empty reading lists.
    QString text = CFileText::MakeDirectionFileLine(direction, QStringLiteral("Manual_Entry_Baseline_Data_Source:"),
                                                    QString::number(r.ZeroFlowDataSource));
    if (r.ZeroFlowDataSource == 1) {
        text += CFileText::MakeDirectionFileLine(direction, QStringLiteral("Manual_Entry_Pretest_Baseline_Average:"), r.PretestZeroFlowAverage);
        text += CFileText::MakeDirectionFileLine(direction, QStringLiteral("Manual_Entry_Pretest_Baseline_Plus:"), r.PretestZeroFlowPlus);
        text += CFileText::MakeDirectionFileLine(direction, QStringLiteral("Manual_Entry_Pretest_Baseline_Minus:"), r.PretestZeroFlowMinus);
        text += CFileText::MakeDirectionFileLine(direction, QStringLiteral("Manual_Entry_Posttest_Baseline_Average:"), r.PosttestZeroFlowAverage);
        text += CFileText::MakeDirectionFileLine(direction, QStringLiteral("Manual_Entry_Posttest_Baseline_Plus:"), r.PosttestZeroFlowPlus);
        text += CFileText::MakeDirectionFileLine(direction, QStringLiteral("Manual_Entry_Posttest_Baseline_Minus:"), r.PosttestZeroFlowMinus);
    } else {
        // Each list keeps its own lines: the key, its lines, a line feed, then form feed and
        // line end (not the one-line value of the line maker).
        const auto list = [direction](const QString &key, const QString &readings) {
            return CFileText::MakeDirectionKey(direction, key) + QLatin1Char(' ') +
                   CFileText::FormFeedValueText(readings) + QStringLiteral("\n\f\r\n");
        };
        if (!r.PretestZeroFlowReadings.isEmpty())
            text += list(QStringLiteral("Manual_Entry_Pretest_Baseline_Data:"), r.PretestZeroFlowReadings);
        if (!r.PosttestZeroFlowReadings.isEmpty())
            text += list(QStringLiteral("Manual_Entry_Posttest_Baseline_Data:"), r.PosttestZeroFlowReadings);
    }
    return text;
}

// A new-format file carries both directions under direction-prefixed keys. An older file carries
// only the current direction, 1 when currentDirection is 1 and 0 otherwise, under unprefixed
// legacy keys. The key lambda picks the right name for each layout.
void CBaselineDataEntry::ReadBaselineData(const CFileTextIndex &file, bool newFileFormat, int currentDirection,
                                          ITestRunLink *testRun)
{
    const int first = newFileFormat ? 0 : (currentDirection == 1 ? 1 : 0);
    const int last = newFileFormat ? 1 : first;
    for (int direction = first; direction <= last; ++direction) {
        const QString prefix = newFileFormat ? CFileText::MakeDirectionKey(direction, {}) : QString();
        auto key = [&](const char16_t *current, const char16_t *legacy) {
            return prefix + QString::fromUtf16(newFileFormat ? current : legacy);
        };
        ManualZeroFlowRecord &r = m_Record[direction];
        // The source decides which keys are read: typed figures for 1, reading lists for anything
        // else.
        r.ZeroFlowDataSource = CNumberText::ParseInt(
            file.GetValue(key(u"Manual_Entry_Baseline_Data_Source:", u"Baseline_Data_Source:")));
        if (r.ZeroFlowDataSource == 1) {
            r.PretestZeroFlowAverage = file.GetValue(key(u"Manual_Entry_Pretest_Baseline_Average:", u"Pretest_Baseline_Average:"));
            r.PretestZeroFlowPlus = file.GetValue(key(u"Manual_Entry_Pretest_Baseline_Plus:", u"Pretest_Baseline_Plus:"));
            r.PretestZeroFlowMinus = file.GetValue(key(u"Manual_Entry_Pretest_Baseline_Minus:", u"Pretest_Baseline_Minus:"));
            r.PosttestZeroFlowAverage = file.GetValue(key(u"Manual_Entry_Posttest_Baseline_Average:", u"Posttest_Baseline_Average:"));
            r.PosttestZeroFlowPlus = file.GetValue(key(u"Manual_Entry_Posttest_Baseline_Plus:", u"Posttest_Baseline_Plus:"));
            r.PosttestZeroFlowMinus = file.GetValue(key(u"Manual_Entry_Posttest_Baseline_Minus:", u"Posttest_Baseline_Minus:"));
            // Typed plus and minus figures are also handed to the test run, with 0 as the second
            // argument; the averages are not passed.
            if (testRun)
                testRun->SetStationZeroFlow(direction, 0, CNumberText::ParseDouble(r.PretestZeroFlowPlus),
                                            CNumberText::ParseDouble(r.PretestZeroFlowMinus),
                                            CNumberText::ParseDouble(r.PosttestZeroFlowPlus),
                                            CNumberText::ParseDouble(r.PosttestZeroFlowMinus));
        } else {
            auto list = [&](const char16_t *current, const char16_t *legacy) {
                QString value = file.GetFormFeedValue(key(current, legacy));
                // Cuts the value at its last line feed, in step with the line feed the writer puts
                // after each list. A line feed at index 0, or none at all, leaves the value whole.
                const qsizetype lastFeed = value.lastIndexOf(QLatin1Char('\n'));
                if (lastFeed > 0)
                    value.truncate(lastFeed);
                return CFileText::FormFeedValueText(value);
            };
            r.PretestZeroFlowReadings = list(u"Manual_Entry_Pretest_Baseline_Data:", u"PretestBaselineData:");
            r.PosttestZeroFlowReadings = list(u"Manual_Entry_Posttest_Baseline_Data:", u"PosttestBaselineData:");
            // For list sources the figures are never read from the file; they are worked out
            // afresh from the lists just read.
            ComputeBaselineStats(direction, true);
            ComputeBaselineStats(direction, false);
        }
    }
}

// Each problem found is added to the returned list; an empty list means nothing was flagged.
QStringList CBaselineDataEntry::UnreadableNumbers() const
{
    QStringList problems;
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        const ManualZeroFlowRecord &r = m_Record[direction];
        // Only typed figures (source 1) are checked, since list figures come from ComputeStats.
        if (r.ZeroFlowDataSource != 1)
            continue;
        const std::pair<const char *, const QString *> fields[] = {
            {"Manual_Entry_Pretest_Baseline_Average:", &r.PretestZeroFlowAverage},
            {"Manual_Entry_Pretest_Baseline_Plus:", &r.PretestZeroFlowPlus},
            {"Manual_Entry_Pretest_Baseline_Minus:", &r.PretestZeroFlowMinus},
            {"Manual_Entry_Posttest_Baseline_Average:", &r.PosttestZeroFlowAverage},
            {"Manual_Entry_Posttest_Baseline_Plus:", &r.PosttestZeroFlowPlus},
            {"Manual_Entry_Posttest_Baseline_Minus:", &r.PosttestZeroFlowMinus}};
        // Each of the six figures is passed to NoteUnreadableNumber with its direction-prefixed
        // key and the shared problems list.
        for (const auto &[key, text] : fields)
            NoteUnreadableNumber(problems, CFileText::MakeDirectionKey(direction, QLatin1String(key)), *text);
    }
    return problems;
}

// Returns the first problem as a message, or an empty string when there is none. A phase with some
// but not all of its three figures filled fails first. Then plus must be >= 0, minus <= 0 and the
// average between them. For example, average 0.5 with plus 0.4 fails the last check.
QString CBaselineDataEntry::ValidateTypedStats(const ManualZeroFlowRecord &r)
{
    auto partly = [](const QString &a, const QString &b, const QString &c) {
        // Each non-empty field adds 1 when the bools are summed, so filled runs from 0 to 3.
        const int filled = !a.isEmpty() + !b.isEmpty() + !c.isEmpty();
        return filled > 0 && filled < 3;
    };
    if (partly(r.PretestZeroFlowAverage, r.PretestZeroFlowPlus, r.PretestZeroFlowMinus))
        return QStringLiteral("Data must be entered into all\npre-test Zero Flow Pressure data fields.");
    if (partly(r.PosttestZeroFlowAverage, r.PosttestZeroFlowPlus, r.PosttestZeroFlowMinus))
        return QStringLiteral("Data must be entered into all\npost-test Zero Flow Pressure data fields.");
    const double preAvg = CNumberText::ParseDouble(r.PretestZeroFlowAverage);
    const double prePlus = CNumberText::ParseDouble(r.PretestZeroFlowPlus);
    const double preMinus = CNumberText::ParseDouble(r.PretestZeroFlowMinus);
    const double postAvg = CNumberText::ParseDouble(r.PosttestZeroFlowAverage);
    const double postPlus = CNumberText::ParseDouble(r.PosttestZeroFlowPlus);
    const double postMinus = CNumberText::ParseDouble(r.PosttestZeroFlowMinus);
    if (prePlus < 0 || preMinus > 0 || postPlus < 0 || postMinus > 0)
        return QStringLiteral("There is an incorrect sign on p(+) or p(-)");
    if (preAvg > prePlus || preAvg < preMinus || postAvg > postPlus || postAvg < postMinus)
        return QStringLiteral("p(avg) must be <= p(+)\nand >= p(-)");
    return {};
}

bool CBaselineDataEntry::DropTrailingEmptyLine(QString &readings)
{
    // Removes one of two closing line ends, so "1\r\n2\r\n\r\n" becomes "1\r\n2\r\n". Texts of
    // three characters or fewer are left as they are, and the result tells whether the text
    // changed.
    if (readings.size() > 3 && readings.endsWith(QStringLiteral("\r\n\r\n"))) {
        readings.chop(2);
        return true;
    }
    return false;
}
