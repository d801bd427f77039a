/*
 * Keeps eight texts per test for each direction in m_Record, and a row of page field texts
 * (m_strField) showing one test. The file keys are built once in EnvironmentKeys from the field
 * stems, with "P_" or "D_" for direction 0 or 1 and a per-test form. WriteEnvironmentLines writes
 * one test's eight lines. ReadEnvironmentData fills each completed test from per-test keys with a
 * direction-wide fallback, or from two blank-separated records in older files, then hands the
 * numbers to the test run and loads test 1 of the current direction into the page fields.
 * CheckFieldsForOk and IsDataComplete look only at the page fields.
 */
#include "testinfo/CEnvironmentalConditions.h"

#include "common/CFileText.h"
#include "common/CFileTextIndex.h"
#include "common/CNumberText.h"
#include "common/OneLineText.h"
#include "testinfo/ITestRunLink.h"
#include "testinfo/TestInfoStrings.h"

namespace {
// The rows are indexed by Field value, so their order must match the enum. Minimum and maximum are
// the limits CheckRange allows, both ends included.
const CEnvironmentalConditions::FieldInfo kFields[] = {
    {u"Manual_Entry_Pretest_Indoor_Temperature:", u"Pre-test Indoor Temperature", -50, 50},
    {u"Manual_Entry_Pretest_Outdoor_Temperature:", u"Pre-test Outdoor Temperature", -50, 50},
    {u"Manual_Entry_Posttest_Indoor_Temperature:", u"Post-test Indoor Temperature", -50, 50},
    {u"Manual_Entry_Posttest_Outdoor_Temperature:", u"Post-test Outdoor Temperature", -50, 50},
    {u"Manual_Entry_Pretest_Barometric_Pressure:", u"Pre-test Barometric Pressure", 900, 1200},
    {u"Manual_Entry_Posttest_Barometric_Pressure:", u"Post-test Barometric Pressure", 900, 1200},
    {u"Manual_Entry_Pretest_Wind_Speed:", u"Pre-test Wind Speed", 0, 50},
    {u"Manual_Entry_Posttest_Wind_Speed:", u"Post-test Wind Speed", 0, 50},
};
// Stored as both barometric pressures when the pressure source key reads "0".
const QString kStandardPressure = QStringLiteral("1013.25");
const QStringView kPressureSourceStem = u"Manual_Entry_Pretest_Barometric_Pressure_Source:";
// Stem index kFieldCount stands for the pressure source key.
constexpr int kStems = CEnvironmentalConditions::kFieldCount + 1; // the fields and the pressure source

QStringView StemOf(int stem)
{
    return stem < CEnvironmentalConditions::kFieldCount ? QStringView(kFields[stem].keyStem) : kPressureSourceStem;
}

// The per-test keys ("P_" stem "_for_Test_" n ":") and the direction keys ("P_" stem), made
// once: the reader and the writer use hundreds of them per file.
struct EnvironmentKeys {
    EnvironmentKeys()
    {
        for (int stem = 0; stem < kStems; ++stem)
            for (int direction = 0; direction < kDirectionCount; ++direction) {
                const QString prefix = direction == 0 ? QStringLiteral("P_") : QStringLiteral("D_");
                // For example, direction 0 gives "P_Manual_Entry_Pretest_Indoor_Temperature:".
                directionKey[stem][direction] = prefix + StemOf(stem).toString();
                for (int test = 0; test < kMaxTests; ++test)
                    testKey[stem][direction][test] = prefix + StemOf(stem).chopped(1).toString()
                                                     + QStringLiteral("_for_Test_") + QString::number(test + 1)
                                                     + QLatin1Char(':');
            }
    }
    QString directionKey[kStems][kDirectionCount];
    QString testKey[kStems][kDirectionCount][kMaxTests];
};

const EnvironmentKeys &Keys()
{
    // Built on the first call and shared by every later call.
    static const EnvironmentKeys keys;
    return keys;
}
} // namespace

const CEnvironmentalConditions::FieldInfo &CEnvironmentalConditions::Info(int field)
{
    // A field outside the table reads the nearest end row.
    return kFields[qBound(0, field, kFieldCount - 1)];
}

CEnvironmentalConditions::CEnvironmentalConditions()
{
    ClearAllEnvironmentalData(0);
    ClearAllEnvironmentalData(1);
}

bool CEnvironmentalConditions::InTable(int direction, int test)
{
    return direction >= 0 && direction < kDirectionCount && test >= 0 && test < kMaxTests;
}

QString &CEnvironmentalConditions::Text(int field, int direction, int test)
{
    // Each index is clamped, so an out-of-range call reaches an edge cell instead of failing.
    // Callers that must touch no cell check InTable first.
    return m_Record[qBound(0, field, kFieldCount - 1)][qBound(0, direction, 1)][qBound(0, test, kMaxTests - 1)];
}

const QString &CEnvironmentalConditions::Text(int field, int direction, int test) const
{
    return m_Record[qBound(0, field, kFieldCount - 1)][qBound(0, direction, 1)][qBound(0, test, kMaxTests - 1)];
}

QString CEnvironmentalConditions::WriteEnvironmentLines(int direction, int test) const
{
    // A test whose pre-test indoor temperature is empty writes nothing, even if its other fields
    // hold text.
    if (!InTable(direction, test) || Text(PretestIndoorTemperature, direction, test).isEmpty())
        return {};
    static const int kOrder[] = {PretestIndoorTemperature, PretestOutdoorTemperature, PosttestIndoorTemperature,
                                 PosttestOutdoorTemperature, PretestBarometricPressure, PosttestBarometricPressure,
                                 PretestWindSpeed, PosttestWindSpeed};
    QString text;
    text.reserve(8 * 64);
    for (int field : kOrder) {
        text += Keys().testKey[field][direction][test];
        text += QLatin1Char(' ');
        text += FileLineValue(Text(field, direction, test));
        // Each line has the form "<key> <value>\r\n", in the same order as the Field enum.
        text += u"\r\n";
    }
    return text;
}

void CEnvironmentalConditions::ReadEnvironmentData(const CFileTextIndex &file, bool newFileFormat,
                                                         int currentDirection, ITestRunLink &testRun)
{
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        // Only completed tests are read; the count from the test run is clamped to the table.
        const int tests = qBound(0, testRun.CompletedTests(direction), kMaxTests);
        for (int test = 0; test < tests; ++test) {
            // The per-test key comes first; when it is empty, the direction-wide key is used.
            auto lookUp = [&](int stem) {
                QString value = file.GetValue(Keys().testKey[stem][direction][test]);
                if (value.isEmpty())
                    value = file.GetValue(Keys().directionKey[stem][direction]);
                return value;
            };
            if (newFileFormat) {
                for (int field : {PretestIndoorTemperature, PretestOutdoorTemperature, PosttestIndoorTemperature,
                                  PosttestOutdoorTemperature})
                    Text(field, direction, test) = lookUp(field);
                Text(PretestBarometricPressure, direction, test).clear();
                Text(PosttestBarometricPressure, direction, test).clear();
                // A pressure source of "0" sets both pressures to the standard value and skips the
                // pressure keys.
                if (lookUp(kFieldCount) == u"0") {
                    Text(PretestBarometricPressure, direction, test) = kStandardPressure;
                    Text(PosttestBarometricPressure, direction, test) = kStandardPressure;
                } else {
                    for (int field : {PretestBarometricPressure, PosttestBarometricPressure})
                        Text(field, direction, test) = lookUp(field);
                }
                for (int field : {PretestWindSpeed, PosttestWindSpeed})
                    Text(field, direction, test) = lookUp(field);
            } else {
                // Older files keep one pre-test and one post-test record for all tests.
                ParseEnvironmentalRecord(direction, test,
                                         file.GetValue(QStringLiteral("Manual_Pretest_Environmental_Conditions_Data:")), true);
                // The same two records are parsed into every completed test of both directions.
                ParseEnvironmentalRecord(direction, test,
                                         file.GetValue(QStringLiteral("Manual_Posttest_Environmental_Conditions_Data:")),
                                         false);
            }
            // The order here differs from the enum: indoor pre/post, outdoor pre/post, pressures,
            // then wind pre/post. The pressures are multiplied by 100, so "1013.25" is handed on
            // as 101325.
            std::array<double, 8> values{};
            values[0] = CNumberText::ParseDouble(Text(PretestIndoorTemperature, direction, test));
            values[1] = CNumberText::ParseDouble(Text(PosttestIndoorTemperature, direction, test));
            values[2] = CNumberText::ParseDouble(Text(PretestOutdoorTemperature, direction, test));
            values[3] = CNumberText::ParseDouble(Text(PosttestOutdoorTemperature, direction, test));
            values[4] = CNumberText::ParseDouble(Text(PretestBarometricPressure, direction, test)) * 100.0;
            values[5] = CNumberText::ParseDouble(Text(PosttestBarometricPressure, direction, test)) * 100.0;
            values[6] = CNumberText::ParseDouble(Text(PretestWindSpeed, direction, test));
            values[7] = CNumberText::ParseDouble(Text(PosttestWindSpeed, direction, test));
            testRun.SetStationEnvironment(direction, test, values);
        }
    }
    // Any direction other than 1 is shown as 0, and the page shows that direction's first test.
    m_nDirection = currentDirection == 1 ? 1 : 0;
    m_nTest = 0;
    for (int field = 0; field < kFieldCount; ++field)
        m_strField[field] = Text(field, m_nDirection, m_nTest);
}

// "20 5 1013.25 3" gives indoor "20", outdoor "5", pressure "1013.25" and wind "3". A part is
// taken only when a blank follows it at index above 0, and a field with no part keeps its old
// text. With a leading blank nothing is taken, and the wind gets the whole record.
void CEnvironmentalConditions::ParseEnvironmentalRecord(int direction, int test, const QString &record, bool pretest)
{
    if (!InTable(direction, test))
        return;
    const int indoor = pretest ? PretestIndoorTemperature : PosttestIndoorTemperature;
    const int outdoor = pretest ? PretestOutdoorTemperature : PosttestOutdoorTemperature;
    const int pressure = pretest ? PretestBarometricPressure : PosttestBarometricPressure;
    const int wind = pretest ? PretestWindSpeed : PosttestWindSpeed;
    QString rest = record;
    for (int field : {indoor, outdoor, pressure}) {
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        if (blank > 0) {
            QString part = rest.left(blank);
            // An indoor part equal to the standard pressure is stored empty.
            if (field == indoor && part == kStandardPressure)
                part.clear();
            Text(field, direction, test) = part;
            rest = rest.mid(blank + 1);
        }
    }
    Text(wind, direction, test) = rest;
}

QStringList CEnvironmentalConditions::UnreadableNumbers(const std::array<int, 2> &completedTests) const
{
    QStringList problems;
    // Every field of each completed test is checked and reported under its per-test key.
    for (int direction = 0; direction < kDirectionCount; ++direction)
        for (int test = 0; test < qBound(0, completedTests[direction], kMaxTests); ++test)
            for (int field = 0; field < kFieldCount; ++field)
                NoteUnreadableNumber(problems, Keys().testKey[field][direction][test], Text(field, direction, test));
    return problems;
}

void CEnvironmentalConditions::ClearEnvironmentalData(int direction, int test)
{
    if (!InTable(direction, test))
        return;
    for (int field = 0; field < kFieldCount; ++field)
        m_Record[field][direction][test].clear();
}

// The page field texts are cleared as well, whichever direction is given.
void CEnvironmentalConditions::ClearAllEnvironmentalData(int direction)
{
    if (direction < 0 || direction >= kDirectionCount)
        return;
    for (auto &text : m_strField)
        text.clear();
    for (int test = 0; test < kMaxTests; ++test)
        ClearEnvironmentalData(direction, test);
}

// The four pre-test fields must always be filled; the four post-test fields are required only for
// type 2 or 3.
bool CEnvironmentalConditions::IsDataComplete(int type) const
{
    for (int field : {PretestIndoorTemperature, PretestOutdoorTemperature, PretestBarometricPressure, PretestWindSpeed})
        if (m_strField[field].isEmpty())
            return false;
    if (type == 2 || type == 3)
        for (int field : {PosttestIndoorTemperature, PosttestOutdoorTemperature, PosttestBarometricPressure, PosttestWindSpeed})
            if (m_strField[field].isEmpty())
                return false;
    return true;
}

bool CEnvironmentalConditions::CheckRange(int field, double value)
{
    const FieldInfo &info = Info(field);
    return value >= info.minimum && value <= info.maximum;
}

int CEnvironmentalConditions::CheckFieldsForOk(QString *message)
{
    static const int kOrder[] = {PretestIndoorTemperature, PretestOutdoorTemperature, PretestBarometricPressure,
                                 PretestWindSpeed, PosttestIndoorTemperature, PosttestOutdoorTemperature,
                                 PosttestBarometricPressure, PosttestWindSpeed};
    // Pre-test fields are checked first, then post-test fields, so the first failing field in this
    // order is the one reported.
    for (int field : kOrder) {
        QString &text = m_strField[field];
        if (text.isEmpty())
            continue;
        const double value = CNumberText::ParseDouble(text);
        // A text such as "abc" that reads as 0 is cleared and skipped, and it stays cleared after
        // the call.
        if (value == 0.0 && !text.startsWith(QLatin1Char('0'))) {
            text.clear();
            continue;
        }
        if (!CheckRange(field, value)) {
            if (message)
                *message = QString::fromUtf16(kFields[field].name) + QStringLiteral(" is out of range.\n\nPlease reenter.");
            return field;
        }
    }
    return -1;
}
