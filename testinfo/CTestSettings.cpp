/*
 * Keeps the test settings of both directions, index 0 for pressurizing ('P') and 1 for
 * depressurizing ('D'), both as the letters the file holds and as the indices the page shows.
 * SyncSettingsIndices turns one direction's letters into indices, and StoreIndicesAsLetters writes
 * the indices back into the current direction. So the indices must be synced after letters change,
 * and stored before the letters are written. ReadSettingsSection and WriteSettingsSection carry
 * the settings and the zone slots through the test file, and ParseNumericSettings keeps the
 * doubles in step with their texts. A separate defaults file in a chosen folder holds the current
 * direction's mode, method and numbers, and it is applied only when every check passes.
 */
#include "testinfo/CTestSettings.h"

#include <algorithm>
#include <array>

#include <QFileInfo>

#include "common/CFileText.h"
#include "common/CFileTextIndex.h"
#include "common/Globals.h"
#include "platform/CMessageService.h"
#include "platform/SafeFile.h"
#include "platform/StandardFolders.h"
#include "common/CNumberText.h"
#include "common/CNumberText.h"
#include "testinfo/ITestRunLink.h"
#include "testinfo/TestInfoStrings.h"

namespace {
// The defaults file's name, joined to the folder given to the save and the load.
const QString kDefaultSettingsFile = QStringLiteral("DefaultSettings.dat");

// "Zone3_Active:" ... by slot; the reader looks them up on every load.
const QString &ZoneKey(const char *kind, int slot)
{
    // Built once on the first call: three rows (Active, Name, Reference) of kZoneSlots keys each,
    // so repeated loads reuse the same strings instead of formatting them again.
    static const auto keys = [] {
        std::array<std::array<QString, CTestSettings::kZoneSlots>, 3> k;
        const char *kinds[] = {"_Active:", "_Name:", "_Reference:"};
        for (int i = 0; i < 3; ++i)
            for (int z = 0; z < CTestSettings::kZoneSlots; ++z)
                k[i][z] = QStringLiteral("Zone") + QString::number(z) + QLatin1String(kinds[i]);
        return k;
    }();
    // Only the first letter of kind picks the row: 'A' is Active, 'N' is Name, and anything else
    // is Reference. slot is not range-checked, so callers must pass 0 to kZoneSlots - 1.
    const int kindIndex = kind[0] == 'A' ? 0 : kind[0] == 'N' ? 1 : 2;
    return keys[kindIndex][slot];
}

// A reference as the file holds it: the known ones are plain decimal numbers; anything
// else is unknown and keeps its text. A missing key is the building's, as a reset slot.
int ParseZoneReference(const CFileTextIndex &file, const QString &key, QString *unknownText)
{
    // Cleared first, so a known or missing reference leaves no stale text behind.
    unknownText->clear();
    // A missing key gives 0, the building's reference, the same as a slot after ResetZones.
    if (file.FindKeyLine(key) < 0)
        return 0;
    const QString text = file.GetValue(key);
    const QStringView digits = QStringView(text).trimmed();
    // Only one or two ASCII digits after trimming count as decimal: "7" and " 12 " do, while "-1",
    // "123" and "1a" do not and fall to the unknown value.
    const bool decimal = !digits.isEmpty() && digits.size() <= 2 &&
                         std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const int reference = decimal ? CNumberText::ParseInt(digits) : CTestSettings::kUnknownZoneReference;
    // A decimal number must still be a known reference; one that IsKnownZoneReference refuses is
    // kept as text like any other unknown.
    if (CTestSettings::IsKnownZoneReference(reference))
        return reference;
    *unknownText = text;
    return CTestSettings::kUnknownZoneReference;
}

QChar FirstChar(const QString &text)
{
    // Gives a null QChar for empty text, which each IndexFromLetter function maps to -1.
    return text.isEmpty() ? QChar() : text[0];
}
} // namespace

CTestSettings::CTestSettings()
{
    ResetTestSettings();
    // The reset above clears the UK standard, so only a newly constructed object starts with
    // "TS1".
    m_strTestStandardUK = QStringLiteral("TS1");
    m_nFocusControlId = 0;
    m_bSetAsDefaults = false;
}

int CTestSettings::ModeIndexFromLetter(QChar letter)
{
    // 'P' is index 0 and 'D' is index 1; any other letter gives -1 so that callers can refuse it.
    return letter == QLatin1Char('D') ? 1 : letter == QLatin1Char('P') ? 0 : -1;
}

void CTestSettings::TakeTestMode(const QString &mode)
{
    // Any letter other than 'P' or 'D', or an empty text, leaves the mode, the direction and the
    // index as they were.
    const int modeIndex = ModeIndexFromLetter(FirstChar(mode));
    if (modeIndex < 0)
        return;
    // Both directions get the same letter, and the current direction and the test index follow it.
    m_chTestMode[0] = m_chTestMode[1] = mode[0];
    SetCurrentDirection(modeIndex);
    m_nTestIndex = modeIndex;
}

QChar CTestSettings::ModeLetterFromIndex(int index)
{
    // Any index other than 1 gives 'P', so a -1 from an unknown letter is written back as 'P'.
    return index == 1 ? QLatin1Char('D') : QLatin1Char('P');
}

int CTestSettings::MethodIndexFromLetter(QChar letter)
{
    // 'M' is 0, 'A' is 1 and 'S' is 2.
    return letter == QLatin1Char('A') ? 1 : letter == QLatin1Char('M') ? 0 : letter == QLatin1Char('S') ? 2 : -1;
}

QChar CTestSettings::MethodLetterFromIndex(int index)
{
    // Indices other than 0 and 2 give 'A', the reset's method.
    return index == 0 ? QLatin1Char('M') : index == 2 ? QLatin1Char('S') : QLatin1Char('A');
}

int CTestSettings::PressureSetIndexFromLetter(QChar letter)
{
    // Both 'E' and 'U' read as index 1, but index 1 is written back as 'U', so an 'E' becomes 'U'
    // once StoreIndicesAsLetters runs.
    return (letter == QLatin1Char('E') || letter == QLatin1Char('U')) ? 1 : letter == QLatin1Char('K') ? 0 : -1;
}

QChar CTestSettings::PressureSetLetterFromIndex(int index)
{
    return index == 1 ? QLatin1Char('U') : QLatin1Char('K');
}

void CTestSettings::ResetZones(int testIndex)
{
    // Only directions 0 and 1 exist; any other index does nothing.
    if (testIndex < 0 || testIndex > 1)
        return;
    // Only slots kFirstZone through kLastZone are reset, the same range the section writes and
    // reads; CopyTestSettings copies every slot from 0.
    for (int slot = kFirstZone; slot <= kLastZone; ++slot) {
        m_bZoneActive[testIndex][slot] = false;
        m_nZoneReference[testIndex][slot] = 0;
        m_strUnknownZoneReference[testIndex][slot].clear();
        // Each name is the zone text plus a letter counted from kFirstZone; slot kFirstZone + 2,
        // for instance, gets the zone text followed by " C".
        m_strZoneName[testIndex][slot] = TestInfoText(TiStr::Zone) + QLatin1Char(' ') + QChar(u'A' + (slot - kFirstZone));
    }
}

void CTestSettings::ResetTestSettings()
{
    m_chPressureSet = QLatin1Char('K');
    m_chTestMethod[0] = m_chTestMethod[1] = QLatin1Char('A');
    m_chTestMode[0] = QLatin1Char('D');
    m_chTestMode[1] = QLatin1Char('P');
    // Direction 1 is current after a reset.
    SetCurrentDirection(1);
    m_nTestIndex = 1;
    m_strTargetTolerance = kFactoryTolerance;
    m_strDataSamples = kFactorySamples;
    m_strHighPressureLimit = kFactoryHighLimit;
    m_strFanAdjust = kFactoryFanAdjust;
    m_strFanStartPercent = kFactoryFanStart;
    m_bZonalPressures = false;
    ResetZones(0);
    ResetZones(1);
    // Direction 0's letter 'D' gives test index 1 again, matching the index set just above.
    SyncSettingsIndices(0);
    // The doubles are parsed again from the factory strings, so they match the texts just set.
    ParseNumericSettings();
    // The UK fields are emptied on every reset; only the constructor puts "TS1" back afterwards.
    m_strTestStandardUK.clear();
    m_strRegulationUK.clear();
    m_strTestMethodType.clear();
    m_strLodgementType.clear();
    m_strRetest.clear();
}

int CTestSettings::SyncSettingsIndices(int testIndex)
{
    // Any index other than 1 reads direction 0's letters.
    const int index = testIndex == 1 ? 1 : 0;
    // An unknown letter leaves -1 in its index, and the letter functions later write that back as
    // 'K', 'A' or 'P'.
    m_nPressureSet = PressureSetIndexFromLetter(m_chPressureSet);
    // The standard index is set to 1 whatever the letters hold.
    m_nStandardIndex = 1;
    m_nTestMethod = MethodIndexFromLetter(m_chTestMethod[index]);
    m_nTestIndex = ModeIndexFromLetter(m_chTestMode[index]);
    // Returns the test index just read, or -1 when the mode letter names no direction.
    return m_nTestIndex;
}

void CTestSettings::StoreIndicesAsLetters()
{
    // Writes into the current direction, not into a given one, so SetCurrentDirection must already
    // point at the test the page shows.
    const int direction = m_nCurrentDirection;
    m_chPressureSet = PressureSetLetterFromIndex(m_nPressureSet);
    m_chTestMethod[direction] = MethodLetterFromIndex(m_nTestMethod);
    m_chTestMode[direction] = ModeLetterFromIndex(m_nTestIndex);
}

void CTestSettings::ParseNumericSettings()
{
    // Each double matches its text only after this runs, which is why the reset and the section
    // read call it after setting the texts.
    m_dTargetTolerance = CNumberText::ParseDouble(m_strTargetTolerance);
    m_dDataSamples = CNumberText::ParseDouble(m_strDataSamples);
    m_dHighPressureLimit = CNumberText::ParseDouble(m_strHighPressureLimit);
    m_dFanStartPercent = CNumberText::ParseDouble(m_strFanStartPercent);
    m_dFanAdjust = CNumberText::ParseDouble(m_strFanAdjust);
}

QString CTestSettings::WriteSettingsSection(int testIndex, const QString &prefix) const
{
    // Any index other than 1 writes direction 0's mode, method and zones.
    const int index = testIndex == 1 ? 1 : 0;
    auto line = [](const QString &pre, const char16_t *key, const QString &value) {
        return CFileText::MakeFileLine(pre, QString::fromUtf16(key), value);
    };
    QString text;
    // The mode and the UK lines are written without the prefix, and the rest with it.
    text += line({}, u"Build_Test_Mode:", QString(m_chTestMode[index]));
    text += line(prefix, u"Build_Standard:", QString(m_chPressureSet));
    text += line(prefix, u"Build_Test_Method:", QString(m_chTestMethod[index]));
    text += line(prefix, u"Target_Tolerance:", m_strTargetTolerance);
    text += line(prefix, u"Fan_adjust:", m_strFanAdjust);
    text += line(prefix, u"Data_samples:", m_strDataSamples);
    text += line(prefix, u"Building_High_Pressure_Limit:", m_strHighPressureLimit);
    text += line(prefix, u"Fan_Start_Percent:", m_strFanStartPercent);
    text += line({}, u"Type_of_Test_Method:", m_strTestMethodType);
    text += line({}, u"Test_Standard_UK:", GetTestStandardUK());
    text += line({}, u"Regulation_Complied_With_UK:", m_strRegulationUK);
    text += line({}, u"Lodgement_Type:", m_strLodgementType);
    text += line({}, u"Retest:", m_strRetest);
    // Zone lines follow only when zonal pressures are on; otherwise a later read finds no
    // reference keys, and ParseZoneReference gives each slot 0.
    text += line(prefix, u"Zonal_Pressures_Active:", QString::number(m_bZonalPressures ? 1 : 0));
    if (m_bZonalPressures) {
        for (int slot = kFirstZone; slot <= kLastZone; ++slot) {
            // The Active line is built by hand, for example "Zone3_Active: 1", instead of through
            // MakeFileLine.
            text += prefix + QStringLiteral("Zone%1_Active: %2\n").arg(slot).arg(m_bZoneActive[index][slot] ? 1 : 0);
            text +=
                CFileText::MakeFileLine(prefix, QStringLiteral("Zone%1_Name:").arg(slot), m_strZoneName[index][slot]);
            // An unknown reference is written as the text it was read with, and a known one as its
            // number.
            text += CFileText::MakeFileLine(prefix, QStringLiteral("Zone%1_Reference:").arg(slot),
                                            ZoneReferenceText(index, slot));
        }
    }
    return text;
}

void CTestSettings::ReadSettingsSection(const CFileTextIndex &file, int testIndex, const QString &prefix)
{
    Q_UNUSED(prefix); // every settings key is read unprefixed, whatever the caller passes
    const int index = testIndex == 1 ? 1 : 0;
    auto get = [&file](const char16_t *key) { return file.GetValue(QStringView(key)); };
    const QString mode = get(u"Build_Test_Mode:");
    // Only 'P' and 'D' name a direction; any other letter is ignored like a missing key,
    // so it can never become a direction index.
    TakeTestMode(mode);
    const QString standard = get(u"Build_Standard:");
    // Only the first letter is kept. Empty gives the reset's 'K', and an unknown letter is kept as
    // it is, becoming index -1 in SyncSettingsIndices.
    m_chPressureSet = standard.isEmpty() ? QLatin1Char('K') : standard[0];
    const QString method = get(u"Build_Test_Method:");
    // The method goes only to the direction being read; empty gives 'A'.
    m_chTestMethod[index] = method.isEmpty() ? QLatin1Char('A') : method[0];
    // Empty values fall back to the factory texts, so a missing key reads like a reset; the UK and
    // type fields have no fallback and may become empty.
    auto orFactory = [](const QString &value, const QString &factory) { return value.isEmpty() ? factory : value; };
    m_strTargetTolerance = orFactory(get(u"Target_Tolerance:"), kFactoryTolerance);
    m_strFanAdjust = orFactory(get(u"Fan_adjust:"), kFactoryFanAdjust);
    m_strDataSamples = orFactory(get(u"Data_samples:"), kFactorySamples);
    m_strHighPressureLimit = orFactory(get(u"Building_High_Pressure_Limit:"), kFactoryHighLimit);
    m_strTestMethodType = get(u"Type_of_Test_Method:");
    m_strLodgementType = get(u"Lodgement_Type:");
    m_strRetest = get(u"Retest:");
    m_strTestStandardUK = get(u"Test_Standard_UK:");
    m_strRegulationUK = get(u"Regulation_Complied_With_UK:");
    m_strFanStartPercent = orFactory(get(u"Fan_Start_Percent:"), kFactoryFanStart);
    ParseNumericSettings();
    // With no graph attached, only the settings change.
    if (m_pTestGraph)
        m_pTestGraph->RefreshFanRange(index);
    // Any nonzero number turns zonal pressures on.
    m_bZonalPressures = CNumberText::ParseInt(get(u"Zonal_Pressures_Active:")) != 0;
    // Zone keys are read whether or not zonal pressures are on, so a file written with them off
    // still replaces every slot's name and reference.
    for (int slot = kFirstZone; slot <= kLastZone; ++slot) {
        m_bZoneActive[index][slot] = CNumberText::ParseInt(file.GetValue(ZoneKey("Active", slot))) != 0;
        m_strZoneName[index][slot] = file.GetValue(ZoneKey("Name", slot));
        m_nZoneReference[index][slot] =
            ParseZoneReference(file, ZoneKey("Reference", slot), &m_strUnknownZoneReference[index][slot]);
    }
    // Runs last, so the page's indices match the letters just read for this direction.
    SyncSettingsIndices(index);
}

QStringList CTestSettings::UnreadableNumbers() const
{
    // Pairs each numeric setting's key with the address of its text for the shared
    // ::UnreadableNumbers check.
    return ::UnreadableNumbers({{"Target_Tolerance:", &m_strTargetTolerance},
                                {"Fan_adjust:", &m_strFanAdjust},
                                {"Data_samples:", &m_strDataSamples},
                                {"Building_High_Pressure_Limit:", &m_strHighPressureLimit},
                                {"Fan_Start_Percent:", &m_strFanStartPercent}});
}

void CTestSettings::CopyTestSettings(int to, int from, bool copyRing)
{
    // Both indices must be 0 or 1; otherwise nothing is copied.
    if (to < 0 || to > 1 || from < 0 || from > 1)
        return;
    // Only the method letter and the zones move. The mode letter stays, and the pressure set and
    // number settings are single values shared by both directions.
    m_chTestMethod[to] = m_chTestMethod[from];
    if (m_pTestGraph)
        m_pTestGraph->CopyTestIndex(to, from, copyRing);
    // Every slot from 0 to kZoneSlots - 1 is copied, unknown texts included, so the target writes
    // back the same reference text.
    for (int slot = 0; slot < kZoneSlots; ++slot) {
        m_bZoneActive[to][slot] = m_bZoneActive[from][slot];
        m_strZoneName[to][slot] = m_strZoneName[from][slot];
        m_nZoneReference[to][slot] = m_nZoneReference[from][slot];
        m_strUnknownZoneReference[to][slot] = m_strUnknownZoneReference[from][slot];
    }
}

QString CTestSettings::ZoneReferenceText(int testIndex, int slot) const
{
    // Out-of-range arguments give empty text instead of reading past the arrays.
    if (testIndex < 0 || testIndex > 1 || slot < 0 || slot >= kZoneSlots)
        return {};
    if (m_nZoneReference[testIndex][slot] == kUnknownZoneReference)
        return m_strUnknownZoneReference[testIndex][slot];
    return QString::number(m_nZoneReference[testIndex][slot]);
}

bool CTestSettings::SetTestMode(QChar letter)
{
    const int current = m_nCurrentDirection;
    // Choosing the letter already current does nothing and returns false, so no reminder is shown.
    if (m_chTestMode[current] == letter)
        return false;
    const bool press = letter == QLatin1Char('P');
    const int reminder = press ? TiStr::ReminderPressurize : TiStr::ReminderDepressurize;
    // The reminder comes before anything changes, and with only an OK button the change cannot be
    // cancelled.
    zv::CMessageService::Show(TestInfoText(reminder), zv::kIconCaution, zv::kButtonSetOk, zv::kNoHelpTopic, reminder);
    // 'P' makes direction 0 current, and any other letter makes direction 1 current with 'D'. For
    // example, SetTestMode('D') from direction 0 copies direction 0's method and zones into
    // direction 1, with copyRing true.
    const int direction = press ? 0 : 1;
    SetCurrentDirection(direction);
    m_chTestMode[direction] = press ? QLatin1Char('P') : QLatin1Char('D');
    CopyTestSettings(direction, 1 - direction, true);
    // The page's radio buttons follow the new current test, so that storing them later
    // keeps its letters.
    SyncSettingsIndices(direction);
    return true;
}

QString CTestSettings::BuildDefaultSettingsText() const
{
    // Only the current direction's mode is saved, and the method comes from the page's index, not
    // from the stored letter.
    const int direction = m_nCurrentDirection;
    // The header ends in CR LF, and IsDefaultSettingsText requires exactly this start.
    QString text = QStringLiteral("Default Settings\r\n");
    text += CFileText::MakeFileLine({}, QStringLiteral("Test_Standard_UK:"), GetTestStandardUK());
    text += CFileText::MakeFileLine({}, QStringLiteral("Build_Test_Mode:"), QString(m_chTestMode[direction]));
    text += CFileText::MakeFileLine({}, QStringLiteral("Build_Test_Method:"), QString(MethodLetterFromIndex(m_nTestMethod)));
    text += CFileText::MakeFileLine({}, QStringLiteral("Data_samples:"), m_strDataSamples);
    text += CFileText::MakeFileLine({}, QStringLiteral("Target_Tolerance:"), m_strTargetTolerance);
    text += CFileText::MakeFileLine({}, QStringLiteral("Fan_adjust:"), m_strFanAdjust);
    text += CFileText::MakeFileLine({}, QStringLiteral("Building_High_Pressure_Limit:"), m_strHighPressureLimit);
    text += CFileText::MakeFileLine({}, QStringLiteral("Fan_Start_Percent:"), m_strFanStartPercent);
    return text;
}

bool CTestSettings::SaveDefaultSettings(const QString &folder)
{
    // Whether the file existed is taken before the write, which may create it, and is passed to
    // the failure message.
    const bool existed = QFileInfo::exists(zv::JoinPath(folder, kDefaultSettingsFile));
    const zv::FileWrite write = CFileText::WriteDataFile(folder, BuildDefaultSettingsText(), kDefaultSettingsFile);
    if (!write.ok)
        zv::CMessageService::Show(UnableToSaveText(kDefaultSettingsFile, write, existed));
    // Returns false after showing the message; the settings in memory are untouched either way.
    return write.ok;
}

void CTestSettings::ApplyDefaultSettingsText(const QString &text)
{
    auto get = [&text](const char16_t *key) { return CFileText::GetValueFromText(QString::fromUtf16(key), text); };
    m_strTestStandardUK = get(u"Test_Standard_UK:");
    // An empty standard falls back to "TS1".
    if (m_strTestStandardUK.isEmpty())
        m_strTestStandardUK = QStringLiteral("TS1");
    const QString mode = get(u"Build_Test_Mode:");
    // An unknown mode letter leaves the current mode and direction.
    TakeTestMode(mode);
    const QString method = get(u"Build_Test_Method:");
    // An empty method leaves both letters. Otherwise both directions take it, and the page index
    // follows the current direction.
    if (!method.isEmpty()) {
        m_chTestMethod[0] = m_chTestMethod[1] = method[0];
        m_nTestMethod = MethodIndexFromLetter(m_chTestMethod[m_nCurrentDirection]);
    }
    // These texts are taken as found; LoadDefaultSettings calls this only after
    // IsDefaultSettingsText has found every key.
    m_strDataSamples = get(u"Data_samples:");
    m_strTargetTolerance = get(u"Target_Tolerance:");
    m_strFanAdjust = get(u"Fan_adjust:");
    m_strHighPressureLimit = get(u"Building_High_Pressure_Limit:");
    m_strFanStartPercent = get(u"Fan_Start_Percent:");
}

bool CTestSettings::IsDefaultSettingsText(const QString &text)
{
    // The text must begin with the exact header and end in a line feed, so a file whose last line
    // lacks its line feed is refused.
    if (!text.startsWith(QStringLiteral("Default Settings\r\n")) || !text.endsWith(QLatin1Char('\n')))
        return false;
    // All eight keys must be present.
    if (!CFileText::HasKeys(text, {u"Test_Standard_UK:", u"Build_Test_Mode:", u"Build_Test_Method:", u"Data_samples:",
                                   u"Target_Tolerance:", u"Fan_adjust:", u"Building_High_Pressure_Limit:",
                                   u"Fan_Start_Percent:"}))
        return false;
    const QString mode = CFileText::GetValueFromText(QStringLiteral("Build_Test_Mode:"), text);
    const QString method = CFileText::GetValueFromText(QStringLiteral("Build_Test_Method:"), text);
    // The mode must be 'P' or 'D' and the method 'M', 'A' or 'S'; any other value refuses the
    // whole file.
    return ModeIndexFromLetter(FirstChar(mode)) >= 0 && MethodIndexFromLetter(FirstChar(method)) >= 0;
}

void CTestSettings::LoadDefaultSettings(const QString &folder)
{
    // With no folder there is nothing to load, and the settings stay as they are.
    if (folder.isEmpty())
        return;
    // The read is bounded by kMaxDataFileBytes. A missing, unreadable or non-data file is skipped
    // with no message, unlike a failed save.
    const zv::FileRead read = zv::ReadRegularFile(zv::JoinPath(folder, kDefaultSettingsFile), zv::kMaxDataFileBytes);
    if (!read.Ok() || !CFileText::IsDataFileText(read.bytes))
        return;
    // Decoded as UTF-16LE only after IsDataFileText has accepted the bytes.
    const QString text = CFileText::DecodeUtf16Le(read.bytes);
    // A text that fails the checks is skipped whole, so no setting changes from a partly valid
    // file.
    if (!IsDefaultSettingsText(text))
        return;
    ApplyDefaultSettingsText(text);
}
