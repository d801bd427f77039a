// The test data section of the test file: counts, station titles and fit lines, zero-flow
// averages, one data line per point and the deleted-point records.
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/CFileTextIndex.h"
#include "common/CNumberText.h"
#include "common/CTextAppender.h"
#include "platform/CMessageService.h"
#include "testrun/CTestGraph1.h"

namespace {
QString DirectionPrefix(int t)
{
    return t == 0 ? QStringLiteral("P_") : QStringLiteral("D_");
}

// A key of the form prefix + stem + number + tail, built in a buffer that is reused for
// every key of the section (a section has thousands of numbered keys).
class KeyText {
public:
    QStringView Of(QStringView prefix, QStringView stem, int number, QStringView tail)
    {
        Start();
        Put(prefix);
        Put(stem);
        PutNumber(number);
        Put(tail);
        return View();
    }
    // "P_Test3_Deleted_Data_Point_5:"
    QStringView DeletedPoint(int t, int station, int record)
    {
        Start();
        Put(t == 0 ? u"P_Test" : u"D_Test");
        PutNumber(station);
        Put(u"_Deleted_Data_Point_");
        PutNumber(record);
        Put(u":");
        return View();
    }

private:
    void Start()
    {
        m_length = 0;
        m_overflow = false;
    }
    void Put(QStringView text)
    {
        if (!m_overflow && m_length + text.size() > kCapacity) {
            // Only a prefix of unusual length gets here.
            m_long = QStringView(m_buffer, m_length).toString();
            m_overflow = true;
        }
        if (m_overflow) {
            m_long += text;
            return;
        }
        std::copy(text.utf16(), text.utf16() + text.size(), m_buffer + m_length);
        m_length += text.size();
    }
    void PutNumber(int number)
    {
        char16_t digits[CTextAppender::kMaxNumberLength];
        const char16_t *p = CTextAppender::WriteNumberBackwards(digits + CTextAppender::kMaxNumberLength, number);
        Put(QStringView(p, digits + CTextAppender::kMaxNumberLength - p));
    }
    QStringView View() const { return m_overflow ? QStringView(m_long) : QStringView(m_buffer, m_length); }

    static constexpr qsizetype kCapacity = 160;
    char16_t m_buffer[kCapacity];
    qsizetype m_length = 0;
    bool m_overflow = false;
    QString m_long;
};

void AppendKeyLine(CTextAppender &out, QStringView prefix, QStringView stem, int number, QStringView tail)
{
    out << prefix << stem;
    out.Number(number);
    out << tail;
}

// Fields of a value, each ended by a blank; a field without a blank after it is not read.
class FieldReader {
public:
    enum class Field { Read, Missing, NotANumber };

    explicit FieldReader(QStringView text) : m_text(text) {}
    bool Next(QStringView *field)
    {
        // Fields are a few characters long: a plain loop beats a library search here.
        const QChar *data = m_text.data();
        qsizetype blank = m_pos;
        while (blank < m_text.size() && data[blank] != QLatin1Char(' '))
            ++blank;
        if (blank == m_text.size())
            return false;
        *field = m_text.mid(m_pos, blank - m_pos);
        m_pos = blank + 1;
        return true;
    }
    // The next field read as a number: Missing when no blank follows it (the line ends),
    // NotANumber when it holds anything but one number (text gets it then). A number
    // directly followed by its blank is read in one pass.
    Field NextNumber(double *value, QStringView *text = nullptr)
    {
        if (!AtBlank()) {
            const CNumberText::NumberRead read = CNumberText::ReadNumber(m_text.mid(m_pos));
            if (read.IsNumber() && m_pos + read.end < m_text.size() && m_text[m_pos + read.end] == QLatin1Char(' ')) {
                *value = read.value;
                m_pos += read.end + 1;
                return Field::Read;
            }
        }
        QStringView field;
        if (!Next(&field))
            return Field::Missing;
        if (text)
            *text = field;
        const CNumberText::NumberRead read = CNumberText::ReadNumber(field);
        if (field.isEmpty() || !CNumberText::IsWholeNumber(field, read))
            return Field::NotANumber;
        *value = read.value;
        return Field::Read;
    }
    QStringView Rest() const { return m_text.mid(m_pos); }
    // An empty field comes next.
    bool AtBlank() const { return m_pos < m_text.size() && m_text[m_pos] == QLatin1Char(' '); }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// Every blank-separated field of a value is a number: the form of the station lines.
bool NumbersOnly(QStringView value)
{
    for (QStringView field : value.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!CNumberText::IsWholeNumber(field, CNumberText::ReadNumber(field)))
            return false;
    return true;
}

QString Shortened(QStringView text)
{
    constexpr int kShown = 40;
    const QStringView trimmed = text.trimmed();
    return trimmed.size() <= kShown ? trimmed.toString() : trimmed.left(kShown).toString() + QStringLiteral("...");
}

// The text after a key up to the line end with only the one separating blank removed, so
// that a value beginning with blanks reads back exactly as it was written.
QString RawValue(const CFileTextIndex &file, QStringView key)
{
    const qsizetype at = file.FindKeyLine(key);
    if (at < 0)
        return {};
    const QString &text = file.Text();
    qsizetype begin = at + key.size();
    qsizetype end = begin;
    while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
        ++end;
    if (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    return text.mid(begin, end - begin);
}

QString CountProblem(const QString &prefix, int points, int stations)
{
    if (points < 0 || points > kMaxPoints)
        return QStringLiteral("The test file holds %1 readings in one test direction (%2Station_count:); a test "
                              "direction can hold at most %3.\n\nThe file is damaged and cannot be opened.")
            .arg(points)
            .arg(prefix)
            .arg(kMaxPoints);
    if (stations < 0 || stations > kMaxTests)
        return QStringLiteral("The test file holds %1 tests in one test direction; a test direction can hold at "
                              "most %2.\n\nThe file is damaged and cannot be opened.")
            .arg(stations)
            .arg(kMaxTests);
    return {};
}

// Before a direction is read: a point or a station value that the file does not hold must
// not keep the value of the test read before it.
void ClearDirectionData(CTestGraph1 &g, int t)
{
    g.ForgetUnreadLines(t);
    std::fill(std::begin(g.m_nRingCode[t]), std::end(g.m_nRingCode[t]), 0);
    for (auto *points : {&g.m_dPointTarget[t], &g.m_dBuildingPressure[t], &g.m_dFanPressure[t], &g.m_dFlow[t],
                         &g.m_dBuildingPressureSD[t], &g.m_dFlowSD[t]})
        std::fill(std::begin(*points), std::end(*points), 0.0);
    for (int z = kFirstZone; z <= kLastZone; ++z) {
        std::fill(std::begin(g.m_dZonePressure[t][z]), std::end(g.m_dZonePressure[t][z]), 0.0);
        std::fill(std::begin(g.m_dZonePressureSD[t][z]), std::end(g.m_dZonePressureSD[t][z]), 0.0);
    }
    for (auto *stations : {&g.m_dZeroFlowPlusPre[t], &g.m_dZeroFlowMinusPre[t], &g.m_dZeroFlowPlusPost[t],
                           &g.m_dZeroFlowMinusPost[t], &g.m_dZeroFlowAvgPre[t], &g.m_dZeroFlowAvgPost[t]})
        std::fill(std::begin(*stations), std::end(*stations), 0.0);
    for (int s = 0; s < kMaxTests; ++s) {
        std::fill(std::begin(g.m_dBaselinePre[t][s]), std::end(g.m_dBaselinePre[t][s]), kNoBaselineValue);
        std::fill(std::begin(g.m_dBaselinePost[t][s]), std::end(g.m_dBaselinePost[t][s]), kNoBaselineValue);
    }
}

// The value of the completed-tests key of a direction (or its older form); empty when the
// file has neither.
QString CompletedTestsText(const CFileTextIndex &file, const QString &prefix, const QString &directionPrefix)
{
    QString value = file.GetValue(directionPrefix + QStringLiteral("Completed_Tests:"));
    if (value.isEmpty())
        value = file.GetValue(prefix + QStringLiteral("Complete_test:"));
    return value;
}

int CompletedTestsOf(const CFileTextIndex &file, const QString &prefix, const QString &directionPrefix)
{
    return CNumberText::ParseInt(CompletedTestsText(file, prefix, directionPrefix));
}

// One past the last reading line the direction holds, up to what a direction can hold: the
// count of its readings when the file's own count cannot be read.
int ReadingLinesIn(const CFileTextIndex &file, const QString &prefix)
{
    for (int i = kMaxPoints - 1; i >= 0; --i)
        if (file.FindKeyLine(prefix + QStringLiteral("Data_pt_") + QString::number(i) + QLatin1Char(':')) >= 0)
            return i + 1;
    return 0;
}

// The stations the readings close (an opening and a closing zero-flow reading each): the
// count of completed tests when the file's own count cannot be read.
int ClosedStations(const CTestGraph1 &g, int t)
{
    int zeroFlow = 0;
    for (int i = 0; i < std::clamp(g.m_nPointCount[t], 0, kMaxPoints); ++i)
        zeroFlow += g.m_nRingCode[t][i] == kZeroFlowRing ? 1 : 0;
    return std::min(zeroFlow / 2, kMaxTests);
}

QString PointKey(const QString &prefix, int i)
{
    return prefix + QStringLiteral("Data_pt_") + QString::number(i);
}

// The missing readings as runs of keys ("D_Data_pt_9 to D_Data_pt_98 are missing."),
// one line per run.
QStringList MissingRuns(const CTestGraph1 &g, int t, const QString &prefix)
{
    QStringList lines;
    const int count = std::clamp(g.m_nPointCount[t], 0, kMaxPoints);
    for (int i = 0; i < count; ++i) {
        if (g.m_PointState[t][i] != PointState::Missing)
            continue;
        int last = i;
        while (last + 1 < count && g.m_PointState[t][last + 1] == PointState::Missing)
            ++last;
        lines << (last == i ? QStringLiteral("%1 is missing.").arg(PointKey(prefix, i))
                            : QStringLiteral("%1 to %2 are missing.").arg(PointKey(prefix, i), PointKey(prefix, last)));
        i = last;
    }
    return lines;
}
} // namespace

QString CTestGraph1::FormatDataPointLine(int t, int i) const
{
    QString line;
    CTextAppender out(line, 200);
    AppendDataPointLine(out, t, i);
    out.Finish();
    return line;
}

void CTestGraph1::AppendDataPointLine(CTextAppender &out, int t, int i) const
{
    if (t < 0 || t >= kDirectionCount || i < 0 || i >= kMaxPoints)
        return;
    if (!IsReading(t, i)) {
        // As the file gave it: its text as read, nothing for a line the file lacked.
        if (m_PointState[t][i] == PointState::Unreadable)
            out << QLatin1Char(' ') << m_strUnreadPoint[t][i];
        return;
    }
    out << QLatin1Char(' ');
    out.Number(m_nRingCode[t][i]);
    for (double value : {m_dPointTarget[t][i], m_dBuildingPressure[t][i], m_dFanPressure[t][i], m_dFlow[t][i],
                         m_dBuildingPressureSD[t][i], m_dFlowSD[t][i]})
        out.Fixed(value);
    if (m_pPages->ZonalPressuresInUse()) {
        static const ZoneArray<QStringView> kInactive = {{u" P3-Inactive P3-Inactive", u" P4-Inactive P4-Inactive",
                                                          u" P5-Inactive P5-Inactive", u" P6-Inactive P6-Inactive",
                                                          u" P7-Inactive P7-Inactive", u" P8-Inactive P8-Inactive"}};
        for (int zone = kFirstZone; zone <= kLastZone; ++zone) {
            if (m_pPages->ZoneActive(t, zone)) {
                out.Fixed(m_dZonePressure[t][zone][i]);
                out.Fixed(m_dZonePressureSD[t][zone][i]);
            } else
                out << kInactive[zone];
        }
    }
    out << u" END";
}

bool CTestGraph1::AppendUnreadStationLine(CTextAppender &out, int t, const QString &prefix, QStringView stem,
                                          int s) const
{
    const auto kept = m_UnreadStationLines[t].constFind(stem.toString() + QString::number(s + 1) + QLatin1Char(':'));
    if (kept == m_UnreadStationLines[t].constEnd())
        return false;
    out << prefix << kept.key() << QLatin1Char(' ') << *kept << QLatin1Char('\n');
    return true;
}

QString CTestGraph1::FormatBaselineAverages(bool pretest, int t, int s, const QString &prefix) const
{
    QString line;
    CTextAppender out(line, 400);
    AppendBaselineAverages(out, pretest, t, s, prefix);
    out.Finish();
    return line;
}

void CTestGraph1::AppendBaselineAverages(CTextAppender &out, bool pretest, int t, int s, const QString &prefix) const
{
    if (t < 0 || t >= kDirectionCount || s < 0 || s >= kMaxTests)
        return;
    const double *averages = pretest ? m_dBaselinePre[t][s] : m_dBaselinePost[t][s];
    const QStringView stem =
        pretest ? u"Pretest_Baseline_One_Second_Averages_For_Test_" : u"Posttest_Baseline_One_Second_Averages_For_Test_";
    if (AppendUnreadStationLine(out, t, prefix, stem, s))
        return;
    if (averages[0] > 9000.0)
        return;
    AppendKeyLine(out, prefix, stem, s + 1, u":");
    for (int k = 0; k < kBaselineAverages; ++k)
        out.Fixed(averages[k]);
    out << u" \n";
}

QString CTestGraph1::WriteTestDataSection(int t, const QString &prefix)
{
    QString text;
    AppendTestDataSection(text, t, prefix);
    return text;
}

void CTestGraph1::AppendTestDataSection(QString &text, int t, const QString &prefix)
{
    if (t < 0 || t >= kDirectionCount)
        return;
    const int count = std::clamp(m_nPointCount[t], 0, kMaxPoints);
    CTextAppender out(text, 1024 + 500 * count);
    out << prefix << u"Station_count: ";
    out.Number(count);
    out << QLatin1Char('\n') << DirectionPrefix(t) << u"Completed_Tests: ";
    out.Number(m_nCompletedTests[t]);
    out << QLatin1Char('\n');

    const bool cruiseWithZeroFlow = m_nCruiseMode == 2;
    const bool averagesWritten = m_pPages->TestMethodLetter(t) == QLatin1Char('A') ||
                                 m_pPages->TestMethodLetter(m_pPages->CurrentDirection()) == QLatin1Char('S');
    // A station line the file held with text where a number belongs is written back whatever
    // the method.
    const auto keptLine = [&](QStringView stem, int station) {
        return m_UnreadStationLines[t].contains(stem.toString() + QString::number(station + 1) + QLatin1Char(':'));
    };
    // The station's fit: key, number of the test, the value with its decimals.
    const auto fitLine = [&](QStringView stem, int station, double value, int decimals) {
        AppendKeyLine(out, prefix, stem, station + 1, u":");
        out.Fixed(value, decimals);
        out << QLatin1Char('\n');
    };
    // A station's title with what belongs to it before its readings, and after them.
    const auto openStation = [&](int station) {
        AppendKeyLine(out, {}, t == 0 ? u"\nPRESSURIZATION TEST " : u"\nDEPRESSURIZATION TEST ", station + 1, u"\n");
        out << m_pPages->BuildTestDataExtras(t, station);
        fitLine(u"Coefficient_for_Test ", station, m_dStationC[t][station], 4);
        fitLine(u"Exponent_for_Test ", station, m_dStationN[t][station], 3);
        fitLine(u"Correlation_Coefficient_for_Test ", station, m_dStationR[t][station], 3);
        fitLine(u"Coefficient_of_Determination_for_Test ", station, m_dStationR[t][station] * m_dStationR[t][station], 3);
        if (averagesWritten || keptLine(u"Pretest_Baseline_One_Second_Averages_For_Test_", station))
            AppendBaselineAverages(out, true, t, station, prefix);
        out << u"\nDATA FORMAT: Ring TargetP   Pavg      Pfan      Qavg      PStdDev  QStdDev\n";
    };
    const auto closeStation = [&](int station) {
        if (averagesWritten || keptLine(u"Posttest_Baseline_One_Second_Averages_For_Test_", station))
            AppendBaselineAverages(out, false, t, station, prefix);
        if (AppendUnreadStationLine(out, t, prefix, u"Baseline_Plus_Minus_for_Test_", station))
            return;
        AppendKeyLine(out, prefix, u"Baseline_Plus_Minus_for_Test_", station + 1, u":");
        for (double value : {m_dZeroFlowPlusPre[t][station], m_dZeroFlowMinusPre[t][station],
                             m_dZeroFlowPlusPost[t][station], m_dZeroFlowMinusPost[t][station]}) {
            // These four have always kept the sign of a negative zero.
            if (value == 0.0 && std::signbit(value))
                out << u" -0.000000";
            else
                out.Fixed(value);
        }
        out << u" \n";
    };
    int s = 0;
    bool toBeOpened = true;
    for (int i = 0; i < count; ++i) {
        const bool zeroFlow = m_nRingCode[t][i] == kZeroFlowRing;
        const int station = std::min(s, kMaxTests - 1);
        if (zeroFlow && toBeOpened && !cruiseWithZeroFlow)
            openStation(station);
        if (zeroFlow && IsReading(t, i)) {
            // A zero-flow reading has no fan: its flow values are stored as 0.
            m_dFlow[t][i] = 0.0;
            m_dFanPressure[t][i] = 0.0;
            m_dFlowSD[t][i] = 0.0;
        }
        // A reading the file lacked stays missing: no line is made up for it.
        if (m_PointState[t][i] != PointState::Missing) {
            AppendKeyLine(out, prefix, u"Data_pt_", i, u":");
            AppendDataPointLine(out, t, i);
            out << QLatin1Char('\n');
        }
        if (zeroFlow) {
            if (toBeOpened) {
                toBeOpened = false;
            } else {
                if (!cruiseWithZeroFlow)
                    closeStation(station);
                ++s;
                toBeOpened = true;
            }
        }
    }
    // A completed test whose zero-flow readings the file lacked (a damaged file opened):
    // no reading opened or closed it, yet its conditions, fit and zero-flow values were
    // read, and a save keeps them.
    if (!cruiseWithZeroFlow) {
        const int completed = std::clamp(m_nCompletedTests[t], 0, kMaxTests);
        for (int station = s; station < completed; ++station) {
            if (station > s || toBeOpened)
                openStation(station);
            closeStation(station);
        }
    }

    const int lastRecord = std::min(m_nLastDeletedPoint[t], kMaxDeletedPoints - 1);
    if (lastRecord >= 0) {
        out << (t == 0 ? u"\nDELETED PRESSURIZATION TEST DATA POINTS\n" : u"\nDELETED DEPRESSURIZATION TEST DATA POINTS\n");
        KeyText key;
        for (int j = 0; j <= lastRecord; ++j) {
            const QString &record = m_strDeletedPoint[t][j];
            const qsizetype dash = record.lastIndexOf(QLatin1Char('-'));
            // A record never filled (a gap in an older file) has nothing to keep.
            if (record.isEmpty() || dash < 0)
                continue;
            const int station = CNumberText::ParseInt(QStringView(record).mid(dash + 1));
            out << key.DeletedPoint(t, station, j) << QLatin1Char(' ') << QStringView(record).left(dash)
                << QLatin1Char('\n');
        }
    }
}

bool CTestGraph1::ValidateTestData(const CFileTextIndex &file, QString *problem)
{
    for (const QString &prefix : {QStringLiteral("P_"), QStringLiteral("D_"), QString()}) {
        const int points = CNumberText::ParseInt(file.GetValue(prefix + QStringLiteral("Station_count:")));
        const QString directionPrefix = prefix.isEmpty() ? QStringLiteral("D_") : prefix;
        const int stations = CompletedTestsOf(file, prefix, directionPrefix);
        const QString reason = CountProblem(prefix, points, stations);
        if (!reason.isEmpty()) {
            if (problem)
                *problem = reason;
            return false;
        }
    }
    return true;
}

bool CTestGraph1::ReadTestDataSection(const CFileTextIndex &file, int t, const QString &prefix, int fileVersion,
                                      QString *problem)
{
    if (t < 0 || t >= kDirectionCount)
        return false;
    const QString countKey = prefix + QStringLiteral("Station_count:");
    const QString countText = file.GetValue(countKey);
    const QString stationsText = CompletedTestsText(file, prefix, DirectionPrefix(t));
    int points = CNumberText::ParseInt(countText);
    int stations = CNumberText::ParseInt(stationsText);
    if (!AcceptTestDataCounts(t, prefix, points, stations, problem))
        return false;
    QStringList found;
    // A count that is no whole number a direction can hold is taken from the readings
    // themselves, so that none of them is lost.
    int value = 0;
    const bool pointsUnreadable = !countText.trimmed().isEmpty() && !CNumberText::ReadCount(countText, &value);
    if (pointsUnreadable) {
        points = ReadingLinesIn(file, prefix);
        found << QStringLiteral("%1 \"%2\" is not a count of readings; the number of readings was taken from the "
                                "file: %3.")
                     .arg(countKey, Shortened(countText))
                     .arg(points);
    }
    const bool stationsUnreadable = !stationsText.trimmed().isEmpty() && !CNumberText::ReadCount(stationsText, &value);
    ClearDirectionData(*this, t);
    m_nPointCount[t] = points;
    ReadFileGauges(file, t);
    found += ReadDataPointLines(file, t, prefix, points, fileVersion);
    if (stationsUnreadable) {
        stations = ClosedStations(*this, t);
        found << QStringLiteral("%1Completed_Tests: \"%2\" is not a count of tests; the number of tests was taken "
                                "from its readings: %3.")
                     .arg(DirectionPrefix(t), Shortened(stationsText))
                     .arg(stations);
    }
    m_nCompletedTests[t] = stations;
    ReadStationLines(file, t, prefix, stations, &found);
    ReadDeletedPoints(file, t, stations);
    // Readings without a completed test (a test stopped part-way, a count the file lacks)
    // are shown but not written back: the user hears of it before saving over the file.
    if (points > 0 && stations == 0)
        found << QStringLiteral("The %1 readings of the %2 test belong to no completed test and are not kept when "
                                "the test is saved.")
                     .arg(points)
                     .arg(t == 0 ? QStringLiteral("pressurization") : QStringLiteral("depressurization"));
    if (!found.isEmpty() && problem)
        *problem = found.join(QLatin1Char('\n'));
    return true;
}

bool CTestGraph1::AcceptTestDataCounts(int t, const QString &prefix, int points, int stations, QString *problem)
{
    const QString reason = CountProblem(prefix, points, stations);
    if (reason.isEmpty())
        return true;
    m_nPointCount[t] = 0;
    m_nCompletedTests[t] = 0;
    if (problem)
        *problem = reason;
    else
        zv::CMessageService::Show(reason, zv::kIconStop);
    return false;
}

void CTestGraph1::ReadStationLines(const CFileTextIndex &file, int t, const QString &prefix, int stations,
                                   QStringList *problems)
{
    KeyText key;
    // A line holding text where a number belongs: written back as read, its values unknown.
    const auto unreadable = [&](QStringView stem, int number, QStringView value) {
        if (value.isEmpty() || NumbersOnly(value))
            return false;
        const QString name = stem.toString() + QString::number(number) + QLatin1Char(':');
        m_UnreadStationLines[t].insert(name, RawValue(file, prefix + name));
        *problems << QStringLiteral("%1%2 \"%3\" holds text where a number belongs; the line is kept as it stands "
                                    "in the file and its values are left out.")
                         .arg(prefix, name, Shortened(value));
        return true;
    };
    constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
    for (int s = 0; s < stations; ++s) {
        const int number = s + 1;
        if (m_pPages->TestMethodIndex() == 1) {
            ReadNumberList(file.ValueView(key.Of(prefix, u"Pretest_InTemp_OutTemp_BarPr_WndSpd_for_Test_", number, u": ")),
                           true, t, s);
            ReadNumberList(file.ValueView(key.Of(prefix, u"Posttest_InTemp_OutTemp_BarPr_WndSpd_for_Test_", number, u": ")),
                           false, t, s);
        }
        for (const bool pretest : {true, false}) {
            const QStringView stem = pretest ? u"Pretest_Baseline_One_Second_Averages_For_Test_"
                                             : u"Posttest_Baseline_One_Second_Averages_For_Test_";
            const QStringView value = file.ValueView(key.Of(prefix, stem, number, u":"));
            double &average = pretest ? m_dZeroFlowAvgPre[t][s] : m_dZeroFlowAvgPost[t][s];
            average = ReadNumberValue(unreadable(stem, number, value) ? QStringView() : value, pretest, t, s);
        }
        const QStringView stem = u"Baseline_Plus_Minus_for_Test_";
        const QStringView plusMinus = file.ValueView(key.Of(prefix, stem, number, u":"));
        double *targets[] = {&m_dZeroFlowPlusPre[t][s], &m_dZeroFlowMinusPre[t][s], &m_dZeroFlowPlusPost[t][s],
                             &m_dZeroFlowMinusPost[t][s]};
        if (unreadable(stem, number, plusMinus)) {
            for (double *target : targets)
                *target = kUnknown;
        } else if (!plusMinus.isEmpty()) {
            FieldReader fields(plusMinus);
            for (double *target : targets) {
                if (fields.NextNumber(target) != FieldReader::Field::Read)
                    break;
            }
        }
    }
}

QStringList CTestGraph1::ReadDataPointLines(const CFileTextIndex &file, int t, const QString &prefix, int points,
                                            int fileVersion)
{
    KeyText key;
    // Both directions keep their zone values: a file opened and saved again loses none.
    const bool zonesRead = m_pPages->ZonalPressuresInUse();
    // Named one by one up to a point; a file of nothing but damage is told in a few lines.
    constexpr int kNamed = 10;
    QStringList unreadable;
    int more = 0;
    for (int i = 0; i < points; ++i) {
        const QStringView name = key.Of(prefix, u"Data_pt_", i, u":");
        if (file.FindKeyLine(name) < 0) {
            MarkUnread(t, i, PointState::Missing, {});
            m_nRingCode[t][i] = kUnknownRing;
            continue;
        }
        const QString why = ReadDataPoint(file.ValueView(name), t, i, zonesRead, fileVersion);
        if (why.isEmpty())
            continue;
        // Its ring still places it (a zero-flow reading opens or closes a test).
        const int ring = m_nRingCode[t][i];
        MarkUnread(t, i, PointState::Unreadable, RawValue(file, name));
        m_nRingCode[t][i] = ring;
        if (unreadable.size() < kNamed)
            unreadable << QStringLiteral("%1: %2; the reading is kept as it stands in the file and left out of the "
                                         "results.")
                              .arg(PointKey(prefix, i), why);
        else
            ++more;
    }
    if (more > 0)
        unreadable << QStringLiteral("%1 more readings of the %2 test cannot be read.")
                          .arg(more)
                          .arg(t == 0 ? QStringLiteral("pressurization") : QStringLiteral("depressurization"));
    QStringList missing = MissingRuns(*this, t, prefix);
    if (!missing.isEmpty())
        missing.back() += QStringLiteral(" What a file lacks is left out of the results.");
    return missing + unreadable;
}

QString CTestGraph1::ReadDataPoint(QStringView value, int t, int i, bool zonesRead, int fileVersion)
{
    static const char *const kFieldNames[] = {"target pressure", "building pressure", "fan pressure", "flow",
                                              "building pressure deviation", "flow deviation"};
    FieldReader fields(value);
    QStringView field;
    if (!fields.Next(&field))
        return value.trimmed().isEmpty() ? QStringLiteral("it is empty") : QStringLiteral("it holds no readings");
    int ring = 0;
    if (!CNumberText::ReadCount(field, &ring)) {
        m_nRingCode[t][i] = kUnknownRing;
        return QStringLiteral("its ring \"%1\" is not a number").arg(Shortened(field));
    }
    m_nRingCode[t][i] = ring;
    double *numbers[] = {&m_dPointTarget[t][i], &m_dBuildingPressure[t][i], &m_dFanPressure[t][i], &m_dFlow[t][i],
                         &m_dBuildingPressureSD[t][i]};
    // What a field is not: ended before it, or no number in it.
    const auto fault = [](FieldReader::Field read, const char *name, QStringView text) {
        return read == FieldReader::Field::Missing
                   ? QStringLiteral("it is cut short at its %1").arg(QLatin1String(name))
                   : QStringLiteral("its %1 \"%2\" is not a number").arg(QLatin1String(name), Shortened(text));
    };
    for (int k = 0; k < 5; ++k) {
        const FieldReader::Field read = fields.NextNumber(numbers[k], &field);
        if (read != FieldReader::Field::Read)
            return fault(read, kFieldNames[k], field);
    }
    const bool olderZeroFlow = m_nRingCode[t][i] == kZeroFlowRing && fileVersion < 2000505;
    if (olderZeroFlow)
        m_dBuildingPressureSD[t][i] = 0.0;
    if (zonesRead) {
        const FieldReader::Field read = fields.NextNumber(&m_dFlowSD[t][i], &field);
        if (read == FieldReader::Field::NotANumber)
            return fault(read, kFieldNames[5], field);
        if (read == FieldReader::Field::Missing)
            return {}; // a line of a file without zone values
        for (int z = kFirstZone; z <= kLastZone; ++z) {
            for (int part = 0; part < 2; ++part) {
                double number = 0.0;
                const FieldReader::Field zoneRead = fields.NextNumber(&number, &field);
                if (zoneRead == FieldReader::Field::Missing || (zoneRead != FieldReader::Field::Read && field == u"END"))
                    return {};
                // An inactive zone's marker ("P5-Inactive") reads as 0.
                const bool inactive = field.startsWith(QLatin1Char('P')) && field.endsWith(u"-Inactive");
                if (zoneRead == FieldReader::Field::NotANumber && !inactive)
                    return QStringLiteral("its zone %1 value \"%2\" is not a number").arg(z).arg(Shortened(field));
                if (zoneRead == FieldReader::Field::NotANumber)
                    number = 0.0;
                if (part == 0)
                    m_dZonePressure[t][z][i] = number;
                else
                    m_dZonePressureSD[t][z][i] = olderZeroFlow ? 0.0 : number;
            }
        }
    } else {
        // The flow deviation ends the fields read; zone values and "END" may follow.
        const QStringView rest = fields.Rest();
        const CNumberText::NumberRead read = CNumberText::ReadNumber(rest);
        const qsizetype end = read.end;
        if (rest.trimmed().isEmpty())
            return QStringLiteral("it is cut short at its flow deviation");
        if (!read.IsNumber() || (end < rest.size() && rest[end] != QLatin1Char(' '))) {
            const qsizetype blank = rest.indexOf(QLatin1Char(' '));
            return fault(FieldReader::Field::NotANumber, kFieldNames[5], blank < 0 ? rest : rest.first(blank));
        }
        m_dFlowSD[t][i] = read.value;
    }
    return {};
}

void CTestGraph1::ReadDeletedPoints(const CFileTextIndex &file, int t, int stations)
{
    // Records the file leaves out must not keep those of a test read before.
    m_nLastDeletedPoint[t] = -1;
    for (QString &record : m_strDeletedPoint[t])
        record.clear();
    KeyText key;
    for (int s = 0; s < stations; ++s) {
        for (int j = 0; j < kMaxDeletedPoints; ++j) {
            const QString value = RawValue(file, key.DeletedPoint(t, s + 1, j));
            if (value.isEmpty())
                continue;
            m_strDeletedPoint[t][j] = value + QLatin1Char('-') + QString::number(s + 1);
            m_nLastDeletedPoint[t] = std::max(m_nLastDeletedPoint[t], j);
        }
    }
}

void CTestGraph1::ReadNumberList(QStringView text, bool pretest, int t, int s)
{
    if (t < 0 || t >= kDirectionCount || s < 0 || s >= kMaxTests)
        return;
    double *indoor = pretest ? &m_dIndoorTempPre[t][s] : &m_dIndoorTempPost[t][s];
    double *outdoor = pretest ? &m_dOutdoorTempPre[t][s] : &m_dOutdoorTempPost[t][s];
    double *baro = pretest ? &m_dBaroPressurePre[t][s] : &m_dBaroPressurePost[t][s];
    double *wind = pretest ? &m_dWindSpeedPre[t][s] : &m_dWindSpeedPost[t][s];
    QStringView rest = text;
    const auto take = [&rest](double *target, double scale) {
        const qsizetype blank = std::find(rest.begin(), rest.end(), QLatin1Char(' ')) - rest.begin();
        if (blank <= 0 || blank == rest.size())
            return;
        *target = CNumberText::ParseDouble(rest.left(blank)) * scale;
        rest = rest.mid(blank + 1);
    };
    take(indoor, 1.0);
    take(outdoor, 1.0);
    take(baro, 100.0);
    *wind = CNumberText::ParseDouble(rest);
}

double CTestGraph1::ReadNumberValue(QStringView text, bool pretest, int t, int s)
{
    if (t < 0 || t >= kDirectionCount || s < 0 || s >= kMaxTests)
        return 0.0;
    double *averages = pretest ? m_dBaselinePre[t][s] : m_dBaselinePost[t][s];
    std::fill(averages, averages + kBaselineAverages, kNoBaselineValue);
    double sum = 0.0;
    FieldReader fields(text);
    for (int k = 0; k < kBaselineAverages; ++k) {
        // An empty field (two blanks) ends the list as a missing blank does.
        if (fields.AtBlank() || fields.NextNumber(&averages[k]) != FieldReader::Field::Read)
            break;
        sum += averages[k];
    }
    return sum / kBaselineAverages;
}
