// The test data section of the test file: counts, station titles and fit lines, zero-flow
// averages, one data line per point and the deleted-point records.
#include <algorithm>
#include <cmath>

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
    // The next field read as a number (CNumberText::ParseDouble); false when no blank
    // follows. A plain decimal directly followed by its blank is read in one pass.
    bool NextNumber(double *value)
    {
        qsizetype length = 0;
        double number = 0.0;
        if (!AtBlank() && CNumberText::ParsePlainDecimal(m_text.mid(m_pos), &number, &length)
            && m_pos + length < m_text.size() && m_text[m_pos + length] == QLatin1Char(' ')) {
            *value = number;
            m_pos += length + 1;
            return true;
        }
        QStringView field;
        if (!Next(&field))
            return false;
        *value = CNumberText::ParseDouble(field);
        return true;
    }
    QStringView Rest() const { return m_text.mid(m_pos); }
    // An empty field comes next.
    bool AtBlank() const { return m_pos < m_text.size() && m_text[m_pos] == QLatin1Char(' '); }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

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
    std::fill(std::begin(g.m_nRingCode[t]), std::end(g.m_nRingCode[t]), 0);
    for (auto *points : {&g.m_dPointTarget[t], &g.m_dBuildingPressure[t], &g.m_dFanPressure[t], &g.m_dFlow[t],
                         &g.m_dBuildingPressureSD[t], &g.m_dFlowSD[t]})
        std::fill(std::begin(*points), std::end(*points), 0.0);
    for (int z = 0; z < kZoneCount; ++z) {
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

int CompletedTestsOf(const CFileTextIndex &file, const QString &prefix, const QString &directionPrefix)
{
    QString value = file.GetValue(directionPrefix + QStringLiteral("Completed_Tests:"));
    if (value.isEmpty())
        value = file.GetValue(prefix + QStringLiteral("Complete_test:"));
    return CNumberText::ParseInt(value);
}

// What the reader found missing or out of place, for the user; empty when nothing was.
QString DescribeReadProblems(int t, int points, int stations, int damaged)
{
    const QString direction = t == 0 ? QStringLiteral("pressurization") : QStringLiteral("depressurization");
    QStringList found;
    if (damaged > 0)
        found << QStringLiteral("%1 of the %2 readings of the %3 test are missing or damaged.")
                     .arg(damaged)
                     .arg(points)
                     .arg(direction);
    // Readings without a completed test (a damaged count, a test stopped part-way) are
    // shown but not written back: the user hears of it before saving over the file.
    if (points > 0 && stations == 0)
        found << QStringLiteral("The %1 readings of the %2 test belong to no completed test and are not kept when "
                                "the test is saved.")
                     .arg(points)
                     .arg(direction);
    return found.join(QLatin1Char(' '));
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
    out << QLatin1Char(' ');
    out.Number(m_nRingCode[t][i]);
    for (double value : {m_dPointTarget[t][i], m_dBuildingPressure[t][i], m_dFanPressure[t][i], m_dFlow[t][i],
                         m_dBuildingPressureSD[t][i], m_dFlowSD[t][i]})
        out.Fixed(value);
    if (m_pPages->ZonalPressuresInUse()) {
        static const QStringView kInactive[] = {u" P3-Inactive P3-Inactive", u" P4-Inactive P4-Inactive",
                                                u" P5-Inactive P5-Inactive", u" P6-Inactive P6-Inactive",
                                                u" P7-Inactive P7-Inactive", u" P8-Inactive P8-Inactive"};
        for (int zone = 3; zone <= 8; ++zone) {
            if (m_pPages->ZoneActive(t, zone)) {
                out.Fixed(m_dZonePressure[t][zone - 3][i]);
                out.Fixed(m_dZonePressureSD[t][zone - 3][i]);
            } else
                out << kInactive[zone - 3];
        }
    }
    out << u" END";
}

QString CTestGraph1::FormatBaselineAverages(int bPretest, int t, int s, const QString &prefix) const
{
    QString line;
    CTextAppender out(line, 400);
    AppendBaselineAverages(out, bPretest, t, s, prefix);
    out.Finish();
    return line;
}

void CTestGraph1::AppendBaselineAverages(CTextAppender &out, int bPretest, int t, int s, const QString &prefix) const
{
    if (t < 0 || t >= kDirectionCount || s < 0 || s >= kMaxTests)
        return;
    const double *averages = bPretest ? m_dBaselinePre[t][s] : m_dBaselinePost[t][s];
    if (averages[0] > 9000.0)
        return;
    AppendKeyLine(out, prefix,
                  bPretest ? u"Pretest_Baseline_One_Second_Averages_For_Test_" : u"Posttest_Baseline_One_Second_Averages_For_Test_",
                  s + 1, u":");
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
                                 m_pPages->TestMethodLetter(g_CurrentDirection) == QLatin1Char('S');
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
        if (averagesWritten)
            AppendBaselineAverages(out, 1, t, station, prefix);
        out << u"\nDATA FORMAT: Ring TargetP   Pavg      Pfan      Qavg      PStdDev  QStdDev\n";
    };
    const auto closeStation = [&](int station) {
        if (averagesWritten)
            AppendBaselineAverages(out, 0, t, station, prefix);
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
        if (zeroFlow) {
            // A zero-flow reading has no fan: its flow values are stored as 0.
            m_dFlow[t][i] = 0.0;
            m_dFanPressure[t][i] = 0.0;
            m_dFlowSD[t][i] = 0.0;
        }
        AppendKeyLine(out, prefix, u"Data_pt_", i, u":");
        AppendDataPointLine(out, t, i);
        out << QLatin1Char('\n');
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
    const int points = CNumberText::ParseInt(file.ValueView(prefix + QStringLiteral("Station_count:")));
    const int stations = CompletedTestsOf(file, prefix, DirectionPrefix(t));
    if (!AcceptTestDataCounts(t, prefix, points, stations, problem))
        return false;
    ClearDirectionData(*this, t);
    m_nPointCount[t] = points;
    m_nCompletedTests[t] = stations;
    m_nFileGauges = ReadGaugeSection(file, t);
    ReadStationLines(file, t, prefix, stations);
    const int damaged = ReadDataPointLines(file, t, prefix, points, fileVersion);
    ReadDeletedPoints(file, t, stations);
    const QString found = DescribeReadProblems(t, points, stations, damaged);
    if (!found.isEmpty() && problem)
        *problem = found;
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

void CTestGraph1::ReadStationLines(const CFileTextIndex &file, int t, const QString &prefix, int stations)
{
    KeyText key;
    for (int s = 0; s < stations; ++s) {
        const int number = s + 1;
        if (m_pPages->TestMethodIndex() == 1) {
            ReadNumberList(file.ValueView(key.Of(prefix, u"Pretest_InTemp_OutTemp_BarPr_WndSpd_for_Test_", number, u": ")),
                           1, t, s);
            ReadNumberList(file.ValueView(key.Of(prefix, u"Posttest_InTemp_OutTemp_BarPr_WndSpd_for_Test_", number, u": ")),
                           0, t, s);
        }
        m_dZeroFlowAvgPre[t][s] = ReadNumberValue(
            file.ValueView(key.Of(prefix, u"Pretest_Baseline_One_Second_Averages_For_Test_", number, u":")), 1, t, s);
        m_dZeroFlowAvgPost[t][s] = ReadNumberValue(
            file.ValueView(key.Of(prefix, u"Posttest_Baseline_One_Second_Averages_For_Test_", number, u":")), 0, t, s);
        const QStringView plusMinus = file.ValueView(key.Of(prefix, u"Baseline_Plus_Minus_for_Test_", number, u":"));
        if (!plusMinus.isEmpty()) {
            FieldReader fields(plusMinus);
            double *targets[] = {&m_dZeroFlowPlusPre[t][s], &m_dZeroFlowMinusPre[t][s], &m_dZeroFlowPlusPost[t][s],
                                 &m_dZeroFlowMinusPost[t][s]};
            for (double *target : targets) {
                if (!fields.NextNumber(target))
                    break;
            }
        }
    }
}

int CTestGraph1::ReadDataPointLines(const CFileTextIndex &file, int t, const QString &prefix, int points,
                                    int fileVersion)
{
    KeyText key;
    // Both directions keep their zone values: a file opened and saved again loses none.
    const bool zonesRead = m_pPages->ZonalPressuresInUse();
    int damaged = 0; // readings the file lacks, or holds only in part
    for (int i = 0; i < points; ++i) {
        if (!ReadDataPoint(file.ValueView(key.Of(prefix, u"Data_pt_", i, u":")), t, i, zonesRead, fileVersion))
            ++damaged;
    }
    return damaged;
}

bool CTestGraph1::ReadDataPoint(QStringView value, int t, int i, bool zonesRead, int fileVersion)
{
    FieldReader fields(value);
    QStringView field;
    if (value.isEmpty() || !fields.Next(&field))
        return false;
    m_nRingCode[t][i] = CNumberText::ParseInt(field);
    double *numbers[] = {&m_dPointTarget[t][i], &m_dBuildingPressure[t][i], &m_dFanPressure[t][i], &m_dFlow[t][i],
                         &m_dBuildingPressureSD[t][i]};
    for (double *number : numbers) {
        if (!fields.NextNumber(number))
            return false;
    }
    const bool olderZeroFlow = m_nRingCode[t][i] == kZeroFlowRing && fileVersion < 2000505;
    if (olderZeroFlow)
        m_dBuildingPressureSD[t][i] = 0.0;
    if (zonesRead) {
        if (!fields.NextNumber(&m_dFlowSD[t][i]))
            return true;
        for (int z = 0; z < kZoneCount; ++z) {
            if (!fields.NextNumber(&m_dZonePressure[t][z][i]))
                break;
            double deviation = 0.0;
            if (!fields.NextNumber(&deviation))
                break;
            m_dZonePressureSD[t][z][i] = olderZeroFlow ? 0.0 : deviation;
        }
    } else {
        m_dFlowSD[t][i] = CNumberText::ParseDouble(fields.Rest());
    }
    return true;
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

void CTestGraph1::ReadNumberList(QStringView text, int bPretest, int t, int s)
{
    if (t < 0 || t >= kDirectionCount || s < 0 || s >= kMaxTests)
        return;
    double *indoor = bPretest ? &m_dIndoorTempPre[t][s] : &m_dIndoorTempPost[t][s];
    double *outdoor = bPretest ? &m_dOutdoorTempPre[t][s] : &m_dOutdoorTempPost[t][s];
    double *baro = bPretest ? &m_dBaroPressurePre[t][s] : &m_dBaroPressurePost[t][s];
    double *wind = bPretest ? &m_dWindSpeedPre[t][s] : &m_dWindSpeedPost[t][s];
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

double CTestGraph1::ReadNumberValue(QStringView text, int bPretest, int t, int s)
{
    if (t < 0 || t >= kDirectionCount || s < 0 || s >= kMaxTests)
        return 0.0;
    double *averages = bPretest ? m_dBaselinePre[t][s] : m_dBaselinePost[t][s];
    std::fill(averages, averages + kBaselineAverages, kNoBaselineValue);
    double sum = 0.0;
    FieldReader fields(text);
    for (int k = 0; k < kBaselineAverages; ++k) {
        // An empty field (two blanks) ends the list as a missing blank does.
        if (fields.AtBlank() || !fields.NextNumber(&averages[k]))
            break;
        sum += averages[k];
    }
    return sum / kBaselineAverages;
}
