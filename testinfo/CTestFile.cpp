/*
 * Turns the open test into test-file text and back. BuildTestFileText assembles the sections from
 * the pages and the test run in a fixed order. EncodeFileText writes that text as little-endian
 * UTF-16 with a byte order mark, and DecodeFileBytes accepts either that form or 8-bit text.
 * OpenTestFile checks a new file's product, date key, version, test counts and test data before it
 * changes any page, then resets everything and loads the sections in the layout the version calls
 * for. m_strSavedText and m_strOpenedText hold the snapshots that IsTestChanged compares a fresh
 * build against.
 */
#include "testinfo/CTestFile.h"

#include <algorithm>
#include <climits>

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "common/CFileText.h"
#include "common/Globals.h"
#include "platform/AtomicFile.h"
#include "platform/CMessageService.h"
#include "platform/SafeFile.h"
#include "common/CNumberText.h"
#include "testinfo/CTestInfoPages.h"
#include "testinfo/ITestRunLink.h"
#include "testinfo/TestInfoStrings.h"

namespace {

// The version written when the program's own version text is not known yet; an empty
// version line would make the file read back as the oldest layout.
const QString kDefaultVersionText = QStringLiteral("4.0.60.2");
// No test file comes near this; a larger file is not one of ours.
constexpr qint64 kMaxFileBytes = zv::kMaxTestFileBytes;

void ShowCaution(const QString &text, int stringId = 0)
{
    zv::CMessageService::Show(text, zv::kIconCaution, zv::kButtonSetOk, zv::kNoHelpTopic, stringId);
}

QString FileNameOf(const QString &path)
{
    // With no slash, lastIndexOf gives -1, so the whole path is the name.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FolderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Empty for a bare name; the folder returned has no trailing slash.
    return slash < 0 ? QString() : path.left(slash);
}

QString TitleOf(const QString &path)
{
    const QString name = FileNameOf(path);
    const qsizetype point = name.lastIndexOf(QLatin1Char('.'));
    // Drops only the last extension: "a.b.tst" gives "a.b", and a name without a point is kept
    // whole.
    return point < 0 ? name : name.left(point);
}

// A section of the file is missing when none of its keys begins a line.
bool HasSection(const CFileTextIndex &file, std::initializer_list<const char16_t *> keys)
{
    for (const char16_t *key : keys)
        if (file.FindKeyLine(QStringView(key)) >= 0)
            return true;
    return false;
}

bool HasSettingsSection(const CFileTextIndex &file)
{
    // The settings section counts as present when any one of these keys begins a line.
    return HasSection(file, {u"Build_Test_Mode:", u"Build_Standard:", u"Build_Test_Method:", u"Target_Tolerance:",
                             u"Fan_adjust:", u"Data_samples:", u"Zonal_Pressures_Active:"});
}

// The file holds the rows of a manual test's data grid for the direction.
bool HasManualRows(const CFileTextIndex &file, const QString &prefix)
{
    // Rows 0 to 21 are tried in two forms: direction-prefixed (prefix +
    // "Manual_Entry_Data_Row_3:") and unprefixed ("Manual_Entry_Data_3:"). The first match ends
    // the search.
    for (int row = 0; row < 22; ++row) {
        const QString number = QString::number(row) + QLatin1Char(':');
        if (file.FindKeyLine(prefix + QStringLiteral("Manual_Entry_Data_Row_") + number) >= 0
            || file.FindKeyLine(QStringLiteral("Manual_Entry_Data_") + number) >= 0)
            return true;
    }
    return false;
}

int ChosenDirection(const std::array<int, 2> &counts, int current)
{
    // Gives direction index 1 when both directions have tests or only direction 1 does, 0 when
    // only direction 0 does, and otherwise the current one. Counts {2, 0} give 0; counts {2, 3}
    // give 1.
    if (counts[0] > 0 && counts[1] > 0)
        return 1;
    if (counts[0] > 0)
        return 0;
    if (counts[1] > 0)
        return 1;
    return current;
}

} // namespace

CTestFile::CTestFile(CTestInfoPages &pages, ITestRunLink &testRun)
    : m_Pages(pages)
    , m_TestRun(testRun)
{
    // The settings page reaches the test run through this pointer, which is set once here.
    m_Pages.m_TestSettings.m_pTestGraph = &m_TestRun;
}

QString CTestFile::VersionLine()
{
    // Falls back to kDefaultVersionText when g_VersionText is empty. SaveFile later reads the
    // version back from this first line.
    return QStringLiteral("ZELVORN_Vovedor_Version: ") + (g_VersionText.isEmpty() ? kDefaultVersionText : g_VersionText)
           + QLatin1Char('\n');
}

QString CTestFile::BuildTestFileText(bool configuration)
{
    std::array<int, 2> counts = m_TestRun.CompletedTestCounts();
    for (int &count : counts)
        count = qBound(0, count, kMaxTests);
    // The unit labels and settings written are those of the chosen direction.
    const int chosen = ChosenDirection(counts, m_Pages.m_TestSettings.CurrentDirection());
    CTestInfoPages &p = m_Pages;

    QString text;
    // A file is rebuilt often (snapshots, change checks): start at the size it had.
    text.reserve(m_nLastBuildSize + 1024);
    text += VersionLine();
    text += QStringLiteral("\nBUSINESS INFO\n") + p.m_BusinessInfo.WriteBusinessSection();
    text += p.m_ClientInfo.WriteClientSection(p.m_strUkasRegistered);
    text += QStringLiteral("\nDWELLING INFO\n") + p.m_DwellingInfo.WriteDwellingSection();
    text += QStringLiteral("\nTEST SETTINGS INFO\n") + p.m_TestSettings.WriteSettingsSection(chosen, {});
    text += QStringLiteral("\nCOMMENTS\n") + p.m_TestingConditions.WriteCommentsSection()
            + p.m_Observations.WriteCommentsSection();
    text += QStringLiteral("\nTEST UNITS INFO\n");
    text += CFileText::MakeFileLine({}, QStringLiteral("Flow_Units:"), p.m_strFlowLabel[chosen]);
    text += CFileText::MakeFileLine({}, QStringLiteral("Building_Dimension_Units:"), p.m_strLengthLabel[chosen]);
    text += CFileText::MakeFileLine({}, QStringLiteral("Leakage_Dimension_Units:"), p.m_strLeakageLabel[chosen]);
    text += CFileText::MakeFileLine({}, QStringLiteral("Temperature_Units:"), p.m_strTemperatureLabel[chosen]);
    // Custom pressures are written only for a test method other than 0.
    if (p.m_TestSettings.m_nTestMethod != 0)
        text += QStringLiteral("\nCUSTOM PRESSURES INFO\n") + p.m_CustomPressures.WritePressuresSection();
    // A configuration omits all test data, results and deviations.
    if (!configuration) {
        // Depressurisation before pressurisation.
        struct DirectionTitles {
            int direction;
            const char *prefix;
            const char *data;
            const char *results;
            const char *deviations;
        };
        const DirectionTitles directions[] = {
            {1, "D_", "\nDEPRESSURIZATION TEST DATA\n", "\nDEPRESSURIZATION TEST RESULTS\n",
             "\nDEPRESSURIZATION TEST DEVIATIONS FROM STANDARD\n"},
            {0, "P_", "\nPRESSURIZATION TEST DATA\n", "\nPRESSURIZATION TEST RESULTS\n",
             "\nPRESSURIZATION TEST DEVIATIONS FROM STANDARD\n"},
        };
        for (const auto &d : directions) {
            // A direction with no completed tests writes none of its three sections.
            if (counts[d.direction] == 0)
                continue;
            const QString prefix = QLatin1String(d.prefix);
            // Appended piece by piece: the sections are long, and a joined temporary would
            // copy each of them once more.
            text += QLatin1String(d.data);
            m_TestRun.AppendTestDataSection(text, d.direction, prefix);
            text += QLatin1String(d.results);
            text += m_TestRun.WriteResultsSection(d.direction, prefix);
            text += QLatin1String(d.deviations);
            p.m_Deviations.AppendDeviationsSection(text, d.direction, prefix, counts[d.direction]);
        }
    }
    text += QStringLiteral("\nEQUIPMENT INFO\n") + p.m_EquipmentInfo.WriteEquipmentSection();
    text += m_TestRun.BuildFanCalibrationText();
    // The manometer section is left out when the chosen direction's test method is 'M'.
    if (p.m_TestSettings.m_chTestMethod[chosen] != QLatin1Char('M'))
        text += QStringLiteral("\nCONNECTED MANOMETER(S) INFO\n") + m_TestRun.WriteGaugeSection();
    // Remembered for the reserve of the next build.
    m_nLastBuildSize = text.size();
    return text;
}

QString CTestFile::BuildTestDataExtras(int direction, int test)
{
    QString text;
    // Manual data lines come first, and only for test method 0; the environment lines always
    // follow.
    if (m_Pages.m_TestSettings.m_nTestMethod == 0)
        text += m_TestRun.BuildManualDataText(direction);
    text += m_Pages.m_Environment.WriteEnvironmentLines(direction, test);
    // The bounds check keeps m_chTestMethod from being indexed by an invalid direction.
    if (direction >= 0 && direction < kDirectionCount
        && m_Pages.m_TestSettings.m_chTestMethod[direction] == QLatin1Char('M'))
        text += m_Pages.m_Baseline.WriteManualBaselineLines(direction);
    return text;
}

QByteArray CTestFile::EncodeFileText(const QString &text)
{
    QByteArray bytes;
    // Two bytes go to the mark and two to each UTF-16 unit: "Z" becomes FF FE 5A 00.
    bytes.resize(2 + 2 * text.size());
    char *out = bytes.data();
    out[0] = static_cast<char>(0xFF);
    out[1] = static_cast<char>(0xFE);
    qToLittleEndian<quint16>(text.utf16(), text.size(), out + 2);
    return bytes;
}

QString CTestFile::DecodeFileBytes(const QByteArray &bytes)
{
    // An odd last byte is dropped by the division.
    const qsizetype units = bytes.size() / 2;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    // Builds one code unit from a little-endian byte pair.
    auto unitAt = [data](qsizetype i) { return static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8)); };
    qsizetype marks = 0;
    // Any number of leading byte order marks is skipped, not just one.
    while (marks < units && unitAt(marks) == 0xFEFF)
        ++marks;
    // The text is wide when a mark was found, or when its first three units read as "ZEL". 8-bit
    // text starting with "ZEL" fails this test, because 'Z' and 'E' pair into a single unit.
    const bool wide = marks > 0 || (units >= 3 && unitAt(0) == u'Z' && unitAt(1) == u'E' && unitAt(2) == u'L');
    if (!wide) {
        // 8-bit text: every byte is the code unit of equal value (Latin-1), whatever the
        // C library's locale would make of it.
        return QString::fromLatin1(bytes);
    }
    QString text(units - marks, Qt::Uninitialized);
    qFromLittleEndian<quint16>(data + 2 * marks, units - marks, text.data());
    return text;
}

QString CTestFile::TruncationOf(const QByteArray &bytes, const QString &text, int version)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    // A Latin-1 decode keeps one character per byte, so a text shorter than its bytes was read as
    // UTF-16.
    const bool wide = text.size() < bytes.size() || (bytes.size() >= 2 && data[0] == 0xFF && data[1] == 0xFE);
    // An odd byte count in a wide file means the last unit was cut in half.
    if (wide && bytes.size() % 2 != 0)
        return TestFileText::kCutShort;
    // Every line the program writes ends in a line feed.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        return TestFileText::kCutShort;
    // For versions after kVersion3709, a file that has the equipment header but no later
    // "\nCustom_Calibration_Date_Local:" line is reported as cut inside that section.
    if (version > kVersion3709) {
        const qsizetype equipment = text.indexOf(u"\nEQUIPMENT INFO\n");
        if (equipment >= 0 && text.indexOf(u"\nCustom_Calibration_Date_Local:", equipment) < 0)
            return TestFileText::kEquipmentCut;
    }
    // Empty text means no truncation was found.
    return {};
}

int CTestFile::VersionNumberFromText(const QString &versionText)
{
    qint64 sum = 0;
    QString rest = versionText;
    for (qint64 weight : {1, 100, 10000}) {
        const qsizetype point = rest.lastIndexOf(QLatin1Char('.'));
        // Fewer than three points, or a point at the start, returns the sum so far: "7" gives 0,
        // and "4.0.60" gives 60.
        if (point <= 0)
            return static_cast<int>(std::clamp<qint64>(sum, 0, INT_MAX));
        sum += static_cast<qint64>(CNumberText::ParseInt(QStringView(rest).mid(point + 1))) * weight;
        rest.truncate(point);
    }
    if (!rest.isEmpty())
        sum += static_cast<qint64>(CNumberText::ParseInt(rest)) * 1000000;
    return static_cast<int>(std::clamp<qint64>(sum, INT_MIN, INT_MAX));
}

int CTestFile::GetFileVersionNumber(const CFileTextIndex &file, QString *versionText)
{
    static const struct {
        const char16_t *key;
        const char *abbreviation;
    } kKeys[] = {
        {u"ZELVORN_Version:", "ZV "},
        {u"ZELVORN_Vovedor_Version:", "ZVE "},
        {u"ZELVORN_Vovedor_ISO_Version:", "ZVE "},
        {u"ZELKOVAR_Version:", "ZK "},
    };
    for (const auto &k : kKeys) {
        const QString value = file.GetValue(QStringView(k.key));
        if (value.isEmpty())
            continue;
        if (versionText)
            *versionText = QLatin1String(k.abbreviation) + value;
        return VersionNumberFromText(value);
    }
    // Returns 0 when no version key has a value; OpenTestFile refuses such a file.
    return 0;
}

QString CTestFile::FileProductProblem(const QString &text, int *stringId)
{
    int id = TiStr::FileFormatInvalid;
    QString problem;
    // Without either Vovedor key the file is refused. The id changes to FileFromPlainProduct when
    // the "ZELVORN_Version:" key is present.
    if (!text.contains(u"ZELVORN_Vovedor_Version:") && !text.contains(u"ZELVORN_Vovedor_ISO_Version:")) {
        if (text.contains(u"ZELVORN_Version:"))
            id = TiStr::FileFromPlainProduct;
        problem = TestInfoText(id);
    } else if (!text.contains(u"Accreditation_Body:")) {
        problem = TestInfoText(id) + TestFileText::kNonUkVersion;
    }
    // The id is passed back even when there is no problem; callers go by whether the text is
    // empty.
    if (stringId)
        *stringId = id;
    return problem;
}

bool CTestFile::CheckFileProduct(const QString &text)
{
    int id = 0;
    const QString problem = FileProductProblem(text, &id);
    if (problem.isEmpty())
        return true;
    ShowCaution(problem, id);
    return false;
}

bool CTestFile::HasTestDateKey(const QString &text)
{
    return text.contains(u"Test_Date_ZEL_Univ:") || text.contains(u"Test_Date:");
}

bool CTestFile::IsConfigurationPath(const QString &path)
{
    // Only the last four characters count, case-insensitively, so "Test.CFA" is a configuration.
    return path.right(4).compare(QStringLiteral(".cfa"), Qt::CaseInsensitive) == 0;
}

void CTestFile::ResetAllDialogs()
{
    CTestInfoPages &p = m_Pages;
    p.m_ClientInfo.ClearClientInfo();
    p.m_Baseline.ClearBaselineData(0);
    p.m_Baseline.ClearBaselineData(1);
    p.m_DwellingInfo.ClearDwellingInfo();
    p.m_Observations.ClearComments();
    p.m_BusinessInfo.ClearBusinessInfo();
    p.m_TestingConditions.ClearComments();
    p.m_Deviations.ClearDeviations();
    p.m_EquipmentInfo.ClearEquipmentInfo();
    // Follows ClearEquipmentInfo so that the test run selects the fan index the reset has just
    // set.
    m_TestRun.SelectFan(p.m_EquipmentInfo.m_nFanIndex);
    m_TestRun.ResetAllFanCalibrations();
    p.m_TestSettings.ResetTestSettings();
    m_TestRun.SetDefaultGraphRanges();
    p.m_CustomPressures.ClearPressures();
    // The manual entry's clearing of a direction also empties its environmental data.
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        m_TestRun.ClearManualData(direction);
        p.m_Environment.ClearAllEnvironmentalData(direction);
    }
}

void CTestFile::LoadAllSections(const CFileTextIndex &file, int testData, int direction, const QString &prefix,
                                int parts)
{
    CTestInfoPages &p = m_Pages;
    // Shared records are read only when the flag is set, so the call for the other direction does
    // not read them a second time.
    const bool shared = (parts & kLoadSharedRecords) != 0;
    if (shared) {
        p.m_BusinessInfo.ReadBusinessSection(file);
        p.m_ClientInfo.ReadClientSection(file, testData, &p.m_strUkasRegistered);
        p.m_TestingConditions.ReadCommentsSection(file);
        p.m_Observations.ReadCommentsSection(file);
        m_TestRun.SelectFan(p.m_EquipmentInfo.ReadEquipmentSection(file));
        m_TestRun.LoadFanCalibrations(file);
    }
    p.m_TestSettings.ReadSettingsSection(file, direction, prefix);
    // Without a settings section, the method and zone settings are recovered from the test data
    // instead.
    if (!HasSettingsSection(file))
        TakeSettingsFromData(file, direction, prefix);
    if (shared) {
        p.m_DwellingInfo.ReadDwellingSection(file);
        p.m_CustomPressures.ReadPressuresSection(file);
    }
    // Configurations (testData 0) stop here, before any test data is read.
    if (!testData)
        return;
    m_TestRun.LoadManualData(file);
    QString problem;
    m_TestRun.ReadTestDataSection(file, direction, prefix, m_nFileVersion, &problem);
    // A problem reported for both directions is listed only once.
    if (!problem.isEmpty() && !m_LoadProblems.contains(problem))
        m_LoadProblems += problem;
    if (p.m_TestSettings.m_nTestMethod == 0)
        p.m_Baseline.ReadBaselineData(file, m_bNewFileFormat, p.m_TestSettings.CurrentDirection(), &m_TestRun);
    if (parts & kLoadEnvironment)
        p.m_Environment.ReadEnvironmentData(file, m_bNewFileFormat, p.m_TestSettings.CurrentDirection(), m_TestRun);
    m_TestRun.ReadReferencePressure(file);
}

void CTestFile::TakeSettingsFromData(const CFileTextIndex &file, int direction, const QString &prefix)
{
    CTestSettings &settings = m_Pages.m_TestSettings;
    // Any direction other than 1 is treated as 0.
    const int index = direction == 1 ? 1 : 0;
    const QString directionPrefix = CFileText::MakeDirectionKey(index, {});
    if (HasManualRows(file, directionPrefix)) {
        settings.m_chTestMethod[index] = QLatin1Char('M');
        settings.SyncSettingsIndices(index);
    }
    // A reading with zone values (19 fields and "END"): zonal pressures were in use, each
    // zone active where its fields are numbers ("P5-Inactive" where not).
    const QStringList fields =
        file.GetValue(prefix + QStringLiteral("Data_pt_0:")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    constexpr int kFieldsBeforeZones = 7;
    // Needs at least kFieldsBeforeZones + 2 * kZoneCount + 1 fields, with "END" last. Zone z's
    // value is field 7 + 2*(z - kFirstZone), so the first zone reads field 7 and the next reads
    // field 9.
    if (fields.size() >= kFieldsBeforeZones + 2 * kZoneCount + 1 && fields.back() == u"END") {
        settings.m_bZonalPressures = true;
        for (int z = kFirstZone; z <= kLastZone; ++z) {
            const QString &value = fields[kFieldsBeforeZones + 2 * (z - kFirstZone)];
            // A value beginning with 'P' marks the zone inactive.
            settings.m_bZoneActive[index][z] = !value.startsWith(QLatin1Char('P'));
        }
    }
}

void CTestFile::TellDamage(const CFileTextIndex &file, bool isConfiguration)
{
    CTestInfoPages &p = m_Pages;
    // Each section counts as missing only when none of its listed keys begins a line.
    if (!HasSettingsSection(file)) {
        const bool manual = p.m_TestSettings.m_chTestMethod[0] == QLatin1Char('M')
                            || p.m_TestSettings.m_chTestMethod[1] == QLatin1Char('M');
        m_LoadProblems += TestFileText::kSectionMissing.arg(QStringLiteral("TEST SETTINGS INFO"),
                                                            manual ? TestFileText::kNoSettingsSectionManual
                                                                   : TestFileText::kNoSettingsSection);
    }
    if (!HasSection(file, {u"Dwelling_Volume:", u"Dwelling_Surface_Area:", u"Dwelling_Gross_Floor_Area:",
                           u"Dwelling_Type:", u"Design_Air_Permeability:"}))
        m_LoadProblems += TestFileText::kSectionMissing.arg(QStringLiteral("DWELLING INFO"), TestFileText::kNoDwellingSection);
    if (!HasSection(file, {u"Build_Fan_Model:", u"Fan_Calibration_Identifier:", u"Fan_Calibration_Expiry_ZEL_Univ:",
                           u"ModelT_Serial_Number:"}))
        m_LoadProblems += TestFileText::kSectionMissing.arg(QStringLiteral("EQUIPMENT INFO"), TestFileText::kNoEquipmentSection);
    m_LoadProblems += p.m_DwellingInfo.UnreadableNumbers();
    m_LoadProblems += p.m_TestSettings.UnreadableNumbers();
    // Custom pressure numbers are checked only where the test method uses them.
    if (p.m_TestSettings.m_nTestMethod != 0)
        m_LoadProblems += p.m_CustomPressures.UnreadableNumbers();
    // Test-data numbers are checked only for test files, not configurations.
    if (!isConfiguration) {
        m_LoadProblems += p.m_Environment.UnreadableNumbers(m_TestRun.CompletedTestCounts());
        m_LoadProblems += p.m_Baseline.UnreadableNumbers();
    }
}

void CTestFile::RecheckDeviations(bool recompute)
{
    // Calibrations are judged on the test's date when it is readable, and otherwise on m_pToday().
    const QDate asOf = CEquipmentInfo::CalibrationReferenceDate(m_Pages.m_ClientInfo.m_strTestDate, m_pToday());
    const std::array<int, 2> counts = m_TestRun.CompletedTestCounts();
    m_Pages.m_Deviations.RecheckDeviations(recompute, counts, [&](int direction, int test, bool resultsCurrent) {
        m_TestRun.CheckTestDeviations(direction, test, resultsCurrent);
        // Calibrations are checked silently (showMessage 0) for every direction and test the
        // recheck visits.
        m_Pages.m_EquipmentInfo.CheckAllCalibrations(0, direction, test, asOf);
    });
    m_Pages.m_Deviations.ComposeDeviationText(counts);
}

bool CTestFile::CheckCounts(const CFileTextIndex &file, bool isConfiguration, int version, int counts[2])
{
    // The counts stay zero for configurations and for files of kVersion3708 or earlier.
    counts[0] = counts[1] = 0;
    if (isConfiguration)
        return true;
    const QString keys[] = {QStringLiteral("P_Completed_Tests:"), QStringLiteral("D_Completed_Tests:"),
                            QStringLiteral("Completed_Tests:")};
    int values[3] = {};
    for (int i = 0; i < 3; ++i) {
        values[i] = CNumberText::ParseInt(file.GetValue(keys[i]));
        // Any one of the three counts outside 0..kMaxTests refuses the file. The unprefixed count
        // is only checked, never used.
        if (values[i] < 0 || values[i] > kMaxTests) {
            ShowCaution(TestInfoText(TiStr::FileFormatInvalid) + TestFileText::kTooManyTests.arg(values[i]).arg(kMaxTests),
                        TiStr::FileFormatInvalid);
            return false;
        }
    }
    if (version > kVersion3708) {
        counts[0] = values[0];
        counts[1] = values[1];
    }
    return true;
}

CTestFile::OpenResult CTestFile::OpenTestFile(const QString &path)
{
    // Only a regular file is read, and never past the limit: a pipe or a device named as
    // a test file could otherwise block the program or fill its memory.
    const zv::FileRead read = zv::ReadRegularFile(path, kMaxFileBytes);
    if (read.status == zv::FileReadStatus::TooLarge) {
        ShowCaution(TestInfoText(TiStr::FileFormatInvalid), TiStr::FileFormatInvalid);
        return OpenResult::Refused;
    }
    if (!read.Ok()) {
        ShowCaution(TestFileText::kUnableToOpen.arg(path));
        return OpenResult::Unreadable;
    }
    const QByteArray &bytes = read.bytes;

    // Everything is checked on the new text before the open test is touched.
    const QString text = DecodeFileBytes(bytes);
    // The index is rebuilt from the new text for all the checks that follow.
    m_FileIndex.Reset(text);
    const CFileTextIndex &index = m_FileIndex;
    if (!CheckFileProduct(text))
        return OpenResult::Refused;
    if (!HasTestDateKey(text)) {
        ShowCaution(TestInfoText(TiStr::FileFormatInvalid), TiStr::FileFormatInvalid);
        return OpenResult::Refused;
    }
    QString versionText;
    const int version = GetFileVersionNumber(index, &versionText);
    if (version <= 0) {
        // The product key is there but no version line starts a line: its layout is unknown,
        // and read as the oldest one the file would load without its data (and a save would
        // then lose them).
        ShowCaution(TestInfoText(TiStr::FileFormatInvalid) + TestFileText::kNoVersionLine, TiStr::FileFormatInvalid);
        return OpenResult::Refused;
    }
    const bool isConfiguration = IsConfigurationPath(path);
    int counts[2];
    if (!CheckCounts(index, isConfiguration, version, counts))
        return OpenResult::Refused;
    QString problem;
    if (!isConfiguration && !m_TestRun.ValidateTestData(index, version, &problem)) {
        ShowCaution(problem.isEmpty() ? TestInfoText(TiStr::FileFormatInvalid) : problem, TiStr::FileFormatInvalid);
        return OpenResult::Refused;
    }

    // From here on the file is accepted and the open test is replaced.
    m_strFileText = text;
    m_strOpenedText = text;
    m_strFileVersionText = versionText;
    m_nFileVersion = version;
    // Files after kVersion3709 are read in the new layout.
    m_bNewFileFormat = version > kVersion3709;
    m_strOpenSaveFolder = FolderOf(path);
    m_bOpenOffLine = false;
    m_TestRun.ResetTest();
    ResetAllDialogs();
    m_LoadProblems.clear();
    // Truncation is reported among the load problems rather than refusing the file.
    const QString truncation = TruncationOf(bytes, text, version);
    if (!truncation.isEmpty())
        m_LoadProblems += truncation;

    CTestSettings &settings = m_Pages.m_TestSettings;
    if (isConfiguration) {
        // A configuration holds one set of settings. Its direction comes from the mode letter ("D"
        // gives 1, anything else 0).
        const int direction = index.GetValue(QStringLiteral("Build_Test_Mode:")) == u"D" ? 1 : 0;
        settings.SetCurrentDirection(direction);
        LoadAllSections(index, 0, direction, {});
        // The loaded settings are copied over the other direction so that both directions match.
        if (settings.CurrentDirection() == 1)
            settings.CopyTestSettings(0, 1, false);
        else
            settings.CopyTestSettings(1, 0, false);
        m_strFileTitle = TestInfoText(TiStr::Untitled);
    } else if (version > kVersion3708) {
        // Any export key set to "True" marks the test as opened off line.
        for (const char16_t *key : {u"Zeldurn2_Export:", u"ZELDURN3_Export:", u"ZELDURN_Export:"})
            if (index.GetValue(QString::fromUtf16(key)) == u"True")
                m_bOpenOffLine = true;
        m_TestRun.SetCompletedTests(0, counts[0]);
        m_TestRun.SetCompletedTests(1, counts[1]);
        // Direction 0 is chosen only when just direction 0 has tests; otherwise direction 1, even
        // with no tests at all.
        settings.SetCurrentDirection((counts[1] == 0 && counts[0] > 0) ? 0 : 1);
        // Shared records are read with the P_ direction, and environment data only with the D_
        // direction.
        LoadAllSections(index, 1, 0, QStringLiteral("P_"), kLoadDirectionOnly | kLoadSharedRecords);
        LoadAllSections(index, 1, 1, QStringLiteral("D_"), kLoadDirectionOnly | kLoadEnvironment);
        if (!(counts[0] > 0 && counts[1] > 0) && settings.CurrentDirection() == 1)
            settings.CopyTestSettings(0, 1, false);
        m_strFileTitle = TitleOf(path);
    } else {
        // An older file holds two tests when a P_-prefixed mode key exists. Direction 1 is then
        // loaded unprefixed with the shared records, and direction 0 from the P_ keys.
        const bool twoTests = !index.GetValue(QStringLiteral("P_Build_Test_Mode:")).isEmpty();
        if (twoTests)
            settings.SetCurrentDirection(1);
        else
            settings.SetCurrentDirection(index.GetValue(QStringLiteral("Build_Test_Mode:")) == u"P" ? 0 : 1);
        LoadAllSections(index, 1, settings.CurrentDirection(), {},
                        twoTests ? kLoadDirectionOnly | kLoadSharedRecords : kLoadAll);
        if (!twoTests && settings.CurrentDirection() == 1)
            settings.CopyTestSettings(0, 1, false);
        if (twoTests)
            LoadAllSections(index, 1, 0, QStringLiteral("P_"), kLoadDirectionOnly | kLoadEnvironment);
        m_strFileTitle = TitleOf(path);
    }
    CheckDirectionLetter(index);
    m_Pages.m_Deviations.ReadIncludeFlag(index);
    // Fan calibrations are reset and read again after all sections; the problems from this read
    // are the ones reported.
    m_TestRun.ResetAllFanCalibrations();
    const QStringList calibrationProblems = m_TestRun.LoadFanCalibrations(index);
    TellDamage(index, isConfiguration);
    m_LoadProblems += calibrationProblems;
    m_bTestOpen = true;

    const int current = settings.CurrentDirection();
    // Results are recalculated only when the current direction has tests. With tests in both
    // directions, both are recalculated, their mode letters are set to 'P' and 'D', and direction
    // 1 becomes current.
    if (m_TestRun.CompletedTests(current) > 0) {
        if (m_TestRun.CompletedTests(0) > 0 && m_TestRun.CompletedTests(1) > 0) {
            m_TestRun.RecalculateResults(0);
            settings.m_chTestMode[0] = QLatin1Char('P');
            m_TestRun.RecalculateResults(1);
            settings.m_chTestMode[1] = QLatin1Char('D');
            settings.SetCurrentDirection(1);
            settings.m_nTestIndex = 1;
        } else {
            m_TestRun.RecalculateResults(current);
        }
    }
    RecheckDeviations(false);
    // The snapshot is built from the loaded state, so an untouched test compares equal in
    // IsTestChanged.
    m_strSavedText = BuildTestFileText(isConfiguration);
    if (!m_LoadProblems.isEmpty())
        ShowCaution(TestFileText::kIncomplete.arg(m_LoadProblems.join(QLatin1Char('\n'))));
    return OpenResult::Loaded;
}

void CTestFile::CheckDirectionLetter(const CFileTextIndex &file)
{
    const QString mode = file.GetValue(QStringLiteral("Build_Test_Mode:"));
    // A first letter that ModeIndexFromLetter accepts leaves the modes as loaded.
    if (!mode.isEmpty() && CTestSettings::ModeIndexFromLetter(mode[0]) >= 0)
        return;
    // No direction letter, or one that names none: the loader has taken the direction from
    // the counts of completed tests (else its default); the letters follow it, as they
    // would have followed a letter of the file, so that the data is evaluated in the
    // direction it was measured in.
    if (m_TestRun.CompletedTests(0) > 0 && m_TestRun.CompletedTests(1) > 0)
        return; // both letters are set from the tests themselves
    CTestSettings &settings = m_Pages.m_TestSettings;
    const int direction = m_Pages.m_TestSettings.CurrentDirection();
    const QChar letter = CTestSettings::ModeLetterFromIndex(direction);
    if (settings.m_chTestMode[0] == letter && settings.m_chTestMode[1] == letter)
        return;
    settings.m_chTestMode[0] = settings.m_chTestMode[1] = letter;
    settings.m_nTestIndex = direction;
    // A note is added only when the file had a letter or any tests; a file with neither changes
    // direction silently.
    if (!mode.isEmpty() || m_TestRun.CompletedTests(0) > 0 || m_TestRun.CompletedTests(1) > 0)
        m_LoadProblems += TestFileText::kDirectionTaken.arg(mode.isEmpty() ? QStringLiteral("none") : mode)
                              .arg(direction == 1 ? QStringLiteral("depressurization") : QStringLiteral("pressurization"));
}

bool CTestFile::ConfirmConfigurationSave()
{
    // With no completed tests nothing is lost, so no question is asked.
    if (m_TestRun.CompletedTests(0) <= 0 && m_TestRun.CompletedTests(1) <= 0)
        return true;
    constexpr zv::MessageButtonSet kButtonsYesNo = zv::kButtonSetYesNo;
    constexpr zv::HelpTopic kHelpTopic = zv::kHelpConfigurationDropsTestData;
    return zv::CMessageService::Show(TestInfoText(TiStr::ConfigurationDropsTestData), zv::kIconCaution, kButtonsYesNo,
                                     kHelpTopic, TiStr::ConfigurationDropsTestData)
           == zv::kIdYes;
}

bool CTestFile::SaveFile(const QString &path, int saveMode)
{
    const int configuration = IsConfigurationPath(path) ? 1 : 0;
    const QString text = BuildTestFileText(configuration);
    // Whether the path existed is taken before writing, for the failure message; a symbolic link
    // counts even when its target is missing.
    const bool existed = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    const zv::FileWrite write = zv::WriteFile(path, EncodeFileText(text));
    if (!write.ok) {
        ShowCaution(UnableToSaveText(path, write, existed));
        return false;
    }
    m_strFileText = text;
    // The version number is read back from the first line alone, which is the line VersionLine
    // wrote.
    m_nFileVersion = GetFileVersionNumber(CFileTextIndex(text.left(text.indexOf(QLatin1Char('\n')) + 1)));
    // Save mode 1 also moves the folder, title and change snapshot to the new file; other modes
    // leave them as they were.
    if (saveMode == 1) {
        m_strOpenSaveFolder = FolderOf(path);
        m_strFileTitle = TitleOf(path);
        // The snapshot is the test-file form: the text just written, unless that was a
        // configuration.
        m_strSavedText = configuration ? BuildTestFileText(false) : text;
    }
    return true;
}

void CTestFile::NewTest(const QString &userFolder)
{
    m_TestRun.ResetTest();
    ResetAllDialogs();
    m_Pages.m_TestSettings.LoadDefaultSettings(userFolder);
    m_Pages.m_CustomPressures.SetDefaultPressures();
    m_Pages.m_TestingConditions.m_bFirstShow = true;
    m_strFileTitle = TestInfoText(TiStr::Untitled);
    m_strFileVersionText.clear();
    // A new test always uses the new layout.
    m_bNewFileFormat = true;
    m_bTestOpen = true;
    // The snapshot for IsTestChanged is taken after all defaults have been set.
    m_strSavedText = BuildTestFileText(false);
}

bool CTestFile::IsTestChanged()
{
    if (!m_bTestOpen)
        return false;
    const QString text = BuildTestFileText(false);
    // A test counts as changed only when the build differs from both the saved snapshot and the
    // text as opened.
    return text != m_strSavedText && text != m_strOpenedText;
}
