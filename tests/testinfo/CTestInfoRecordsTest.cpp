/*
 * Unit tests for the records behind the test-information pages: test settings, building details,
 * the two comment boxes, zero-flow baseline readings, custom target pressures, environmental
 * conditions, equipment, deviations from the standard, and client details. Most tests write a
 * record's file section as text, read that text back through a CFileTextIndex, and compare fields.
 * Others feed hand-written lines to check how missing, malformed or oversized values are kept,
 * shown and reported. CScriptedMessages records every message a record raises and answers each
 * with OK, so a test can assert on what the user would have been told without anyone clicking.
 * CTestRunLinkStub takes the values that readers hand on to a test run.
 */
#include <gtest/gtest.h>

#include "common/CFileTextIndex.h"
#include "common/Globals.h"
#include "common/TypedChars.h"
#include "testinfo/CTestInfoPages.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/testinfo/CTestRunLinkStub.h"

namespace {

// Wraps literal text as an index so that each read call can take the file inline. The returned
// temporary lives until the end of the full expression that reads from it.
CFileTextIndex Index(const QString &text)
{
    return CFileTextIndex(text);
}

// --- test settings ---------------------------------------------------------------

TEST(TestSettings, ResetGivesTheFactoryRecord)
{
    // Non-default values are set first so that the reset visibly puts each one back.
    CTestSettings settings;
    settings.m_strTestStandardUK = QStringLiteral("TSL2");
    // Direction 0 is chosen here, yet the reset is expected to leave direction 1 in effect.
    settings.SetCurrentDirection(0);
    settings.ResetTestSettings();
    EXPECT_EQ(settings.m_chTestMode[0], QLatin1Char('D'));
    EXPECT_EQ(settings.m_chTestMode[1], QLatin1Char('P'));
    EXPECT_EQ(settings.CurrentDirection(), 1);
    EXPECT_EQ(settings.m_nTestIndex, 1);
    EXPECT_EQ(settings.m_nTestMethod, 1);
    EXPECT_TRUE(settings.m_strTestStandardUK.isEmpty());
    // The zone names are refilled by the reset, not left empty.
    EXPECT_EQ(settings.m_strZoneName[1][8], QStringLiteral("Zone F"));
    EXPECT_DOUBLE_EQ(settings.m_dHighPressureLimit, 90.0);
}

TEST(TestSettings, PrefixedKeysReadAsMissing)
{
    CTestSettings settings;
    // The prefix passed is "P_" and each line carries "P_", but these keys are looked up without
    // it. Nothing is found, so each field keeps the value it was constructed with.
    settings.ReadSettingsSection(Index(QStringLiteral("P_Build_Standard: U\nP_Build_Test_Method: M\nP_Target_Tolerance: 5\n")),
                                 0, QStringLiteral("P_"));
    EXPECT_EQ(settings.m_chPressureSet, QLatin1Char('K'));
    EXPECT_EQ(settings.m_chTestMethod[0], QLatin1Char('A'));
    EXPECT_EQ(settings.m_strTargetTolerance, QStringLiteral("2.0"));
}

TEST(TestSettings, ReadsLettersAndKeepsUnknownOnes)
{
    CTestSettings settings;
    settings.SetCurrentDirection(0);
    // Read into direction 1 with no prefix. One mode line sets both mode slots and moves the
    // current direction to 1, even though direction 0 was set just before.
    settings.ReadSettingsSection(Index(QStringLiteral("Build_Test_Mode: D\nBuild_Standard: E\nBuild_Test_Method: X\n")), 1, {});
    EXPECT_EQ(settings.m_chTestMode[0], QLatin1Char('D'));
    EXPECT_EQ(settings.m_chTestMode[1], QLatin1Char('D'));
    EXPECT_EQ(settings.CurrentDirection(), 1);
    EXPECT_EQ(settings.m_nPressureSet, 1); // 'E' counts as custom
    // An unknown method letter gives -1. The letter 'E' is still kept and written back out as
    // typed.
    EXPECT_EQ(settings.m_nTestMethod, -1);
    EXPECT_TRUE(settings.WriteSettingsSection(1, {}).contains(QStringLiteral("Build_Standard: E\n")));
}

// A mode letter other than P or D must never become a direction index.
TEST(TestSettings, UnknownModeLetterLeavesTheDirection)
{
    CTestSettings settings;
    // Lower-case 'p' is in the list because only the exact capitals count. Each pass resets the
    // direction and both mode slots, so no pass depends on the one before it.
    for (const char *mode : {"X", "p", "?"}) {
        settings.SetCurrentDirection(0);
        settings.m_chTestMode[0] = settings.m_chTestMode[1] = QLatin1Char('P');
        settings.ReadSettingsSection(Index(QStringLiteral("Build_Test_Mode: %1\n").arg(QLatin1String(mode))), 0, {});
        EXPECT_EQ(settings.CurrentDirection(), 0) << mode;
        EXPECT_EQ(settings.m_nTestIndex, 0) << mode;
        EXPECT_EQ(settings.m_chTestMode[0], QLatin1Char('P')) << mode;
    }
    settings.SetCurrentDirection(1);
    // The same rule holds for a default-settings text that starts with its CRLF header line.
    settings.ApplyDefaultSettingsText(QStringLiteral("Default Settings\r\nBuild_Test_Mode: Z\n"));
    EXPECT_EQ(settings.CurrentDirection(), 1);
}

TEST(TestSettings, SwitchingTheModeRemindsAndCopiesTheOtherIndex)
{
    CScriptedMessages messages;
    // Answering OK lets the mode reminder return without a user.
    messages.AnswerAllWith(zv::kIdOk);
    CTestSettings settings;
    settings.SetCurrentDirection(0);
    settings.m_chTestMode[0] = QLatin1Char('P');
    // Choosing the mode already in effect changes nothing and asks nothing.
    EXPECT_FALSE(settings.SetTestMode(QLatin1Char('P')));
    EXPECT_TRUE(messages.Asked().empty());
    settings.m_chTestMethod[0] = QLatin1Char('M');
    settings.m_bZoneActive[0][4] = true;
    // Switching from P to D raises exactly one reminder and moves the current direction to 1. The
    // method letter and the zone flags of direction 0 are copied into direction 1.
    EXPECT_TRUE(settings.SetTestMode(QLatin1Char('D')));
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].stringId, 4502);
    EXPECT_TRUE(messages.Asked()[0].text.startsWith(QStringLiteral("Reminder:  You have chosen Depressurize mode.")));
    EXPECT_EQ(settings.CurrentDirection(), 1);
    EXPECT_EQ(settings.m_chTestMode[1], QLatin1Char('D'));
    EXPECT_EQ(settings.m_chTestMethod[1], QLatin1Char('M'));
    EXPECT_EQ(settings.m_bZoneActive[1][4], 1);
}

TEST(TestSettings, ZoneLinesOnlyWhenZonalPressuresAreActive)
{
    // With zonal pressures off, no zone key is written at all.
    CTestSettings settings;
    EXPECT_FALSE(settings.WriteSettingsSection(0, {}).contains(QStringLiteral("Zone3_")));
    settings.m_bZonalPressures = true;
    settings.m_bZoneActive[0][3] = true;
    const QString text = settings.WriteSettingsSection(0, {});
    // The exact text pins the order: the zonal flag, then each active zone's active, name and
    // reference lines.
    EXPECT_TRUE(text.contains(QStringLiteral("Zonal_Pressures_Active: 1\nZone3_Active: 1\nZone3_Name: Zone A\nZone3_Reference: 0\n")));
    // Reading clears the slots whose keys are missing, zonal flag or not.
    settings.ReadSettingsSection(Index(QStringLiteral("Zonal_Pressures_Active: 0\n")), 0, {});
    EXPECT_EQ(settings.m_bZoneActive[0][3], 0);
    EXPECT_TRUE(settings.m_strZoneName[0][3].isEmpty());
}

TEST(TestSettings, DefaultSettingsFileRoundTrip)
{
    // A new, empty folder for each run keeps a file from an earlier run out of this test.
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("defaults"));
    CTestSettings settings;
    settings.SetCurrentDirection(1);
    settings.m_chTestMode[1] = QLatin1Char('D');
    // A method index of 0 is written as the letter 'M', as the expected text shows.
    settings.m_nTestMethod = 0;
    settings.m_strTestStandardUK = QStringLiteral("TSL1");
    ASSERT_TRUE(settings.SaveDefaultSettings(folder));
    // The file is a CRLF-ended header line followed by eight LF-ended keys. Only these settings go
    // into the defaults file.
    EXPECT_EQ(settings.BuildDefaultSettingsText(),
              QStringLiteral("Default Settings\r\nTest_Standard_UK: TSL1\nBuild_Test_Mode: D\nBuild_Test_Method: M\n"
                             "Data_samples: 100\nTarget_Tolerance: 2.0\nFan_adjust: 1.0\n"
                             "Building_High_Pressure_Limit: 90\nFan_Start_Percent: 0.0\n"));

    CTestSettings fresh;
    fresh.ResetTestSettings();
    // Direction 0 before loading, to show that the load takes the direction from the file's mode.
    // It also fills both method slots from the one method line.
    fresh.SetCurrentDirection(0);
    fresh.LoadDefaultSettings(folder);
    EXPECT_EQ(fresh.m_chTestMode[0], QLatin1Char('D'));
    EXPECT_EQ(fresh.m_chTestMethod[0], QLatin1Char('M'));
    EXPECT_EQ(fresh.m_chTestMethod[1], QLatin1Char('M'));
    EXPECT_EQ(fresh.m_nTestMethod, 0);
    EXPECT_EQ(fresh.CurrentDirection(), 1);
    EXPECT_EQ(fresh.m_strTestStandardUK, QStringLiteral("TSL1"));
}

// The default file the program folder ships is read as the program writes it.
TEST(TestSettings, ShippedDefaultSettingsFileReads)
{
    CTestSettings settings;
    settings.ResetTestSettings();
    // Reads the defaults file kept under the source tree's resources/program folder.
    settings.LoadDefaultSettings(CTestEnvironment::SourceDir() + QStringLiteral("/resources/program"));
    EXPECT_EQ(settings.m_strTestStandardUK, QStringLiteral("TS1"));
    EXPECT_FALSE(settings.m_strDataSamples.isEmpty());
    EXPECT_GE(settings.m_nTestIndex, 0);
}

TEST(TestSettings, MissingDefaultSettingsChangeNothing)
{
    CTestSettings settings;
    settings.ResetTestSettings();
    // The folder exists but holds no defaults file, so loading must leave the reset values as they
    // were.
    settings.LoadDefaultSettings(CTestEnvironment::NewFolder(QStringLiteral("empty")));
    EXPECT_TRUE(settings.m_strTestStandardUK.isEmpty());
}

// --- building information --------------------------------------------------------

TEST(DwellingInfo, NumbersFromTextsWithCommas)
{
    CBuildingInfo dwelling;
    // "1,250.5" drops its comma as a thousands separator. "212,5" has only one digit group after
    // the comma, so it is read as a decimal comma.
    dwelling.ReadDwellingSection(Index(QStringLiteral("Dwelling_Volume: 1,250.5\nDwelling_Surface_Area: 212,5\n")));
    EXPECT_EQ(dwelling.m_strVolume, QStringLiteral("1250.5"));
    EXPECT_DOUBLE_EQ(dwelling.m_dVolume[0], 1250.5);
    // The volume is stored in both direction slots.
    EXPECT_DOUBLE_EQ(dwelling.m_dVolume[1], 1250.5);
    // A decimal comma is not ten times the value.
    EXPECT_DOUBLE_EQ(dwelling.m_dEnvelopeArea[1], 212.5);
    // Writing gives back the normalised texts, not the ones read from the file.
    EXPECT_TRUE(dwelling.WriteDwellingSection().startsWith(QStringLiteral("Dwelling_Volume: 1250.5\nDwelling_Surface_Area: 212.5\n")));
}

// Numbers of any length are read and used; one too large for the program is kept as
// typed, used as no number (no result from it), and told once: in the file's notice where
// it is read, by the page where it is typed.
TEST(DwellingInfo, NumbersTooLargeToUseAreToldOnceAndNeverUsed)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    CBuildingInfo dwelling;
    // A 1 followed by 59 zeros, which is 1e59. This is long but within double range, so it is
    // used.
    const QString sixty = QStringLiteral("1") + QString(59, u'0');
    // Four hundred nines is far past double range. The value used is 0.0 and the text is kept
    // exactly as it was read.
    const QString huge = QString(400, u'9');
    dwelling.ReadDwellingSection(Index(QStringLiteral("Dwelling_Volume: %1\nDwelling_Surface_Area: %2\n"
                                                      "Design_Air_Permeability: 1e309\n")
                                           .arg(sixty, huge)));
    EXPECT_DOUBLE_EQ(dwelling.m_dVolume[0], 1e59);
    EXPECT_EQ(dwelling.m_dEnvelopeArea[0], 0.0);
    EXPECT_EQ(dwelling.m_strEnvelopeArea, huge);
    // Reading a file raises no message box. Its problems are only collected for the file's notice.
    EXPECT_TRUE(messages.Asked().empty());
    const QStringList told = dwelling.UnreadableNumbers();
    // Two entries in file order: the surface area and the design air permeability. The readable
    // volume is not listed.
    ASSERT_EQ(told.size(), 2) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Dwelling_Surface_Area: \"9999")));
    EXPECT_TRUE(told[0].contains(QStringLiteral("is too large for the program to use; it is kept as it stands in the "
                                                "file, and the air permeability is not computed")));
    EXPECT_TRUE(told[1].startsWith(QStringLiteral("Design_Air_Permeability: \"1e309\" is too large")));

    // Leaving the page tells nothing the file's notice told; a new text too large is told.
    dwelling.SavePage(false);
    EXPECT_TRUE(messages.Asked().empty());
    // A new oversized text typed on the page is reported once, by the page, with the field's name
    // and text.
    dwelling.m_strFootprint = QStringLiteral("1e999");
    dwelling.SavePage(false);
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_TRUE(messages.Asked().back().text.contains(QStringLiteral("Footprint: 1e999")));
    // Corrected, the area is used, and what was told already is not told again.
    dwelling.m_strEnvelopeArea = QStringLiteral("310");
    dwelling.m_bEnvelopeAreaChanged = true;
    dwelling.SavePage(false);
    EXPECT_DOUBLE_EQ(dwelling.m_dEnvelopeArea[1], 310.0);
    EXPECT_EQ(messages.Asked().size(), 1u);
}

// A number field a file holds as text and no number is used in no result until the text is
// changed on the page; the file's reader names it with what waits on it.
TEST(DwellingInfo, ANumberTheFileHoldsAsTextIsUsedOnlyOnceCorrected)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    using Field = CBuildingInfo::NumberField;
    CBuildingInfo dwelling;
    // "1 250" has a space, not a comma, so it is not a number. "1e999" overflows, and "to follow"
    // is plain words.
    dwelling.ReadDwellingSection(Index(QStringLiteral("Dwelling_Volume: 1 250\nDwelling_Surface_Area: 1e999\n"
                                                      "Design_Air_Permeability: to follow\n")));
    EXPECT_EQ(dwelling.m_dVolume[0], 0.0);
    EXPECT_TRUE(dwelling.IsUnread(Field::Volume));
    EXPECT_FALSE(dwelling.UsableNumber(Field::DesignAirPermeability));
    // An unread field prints its text as the file holds it, whatever number of decimals is asked
    // for.
    EXPECT_EQ(dwelling.PrintedNumber(Field::Volume, 2), QStringLiteral("1 250"));
    const QStringList told = dwelling.UnreadableNumbers();
    ASSERT_EQ(told.size(), 3) << told.join(u'\n').toStdString();
    // Each notice says whether the text is not a number or too large, and which result then waits
    // on it.
    EXPECT_TRUE(
        told[0].startsWith(QStringLiteral("Dwelling_Volume: \"1 250\" is not a number; it is kept as it "
                                          "stands in the file, and the air changes per hour are not computed")));
    EXPECT_TRUE(told[1].startsWith(QStringLiteral("Dwelling_Surface_Area: \"1e999\" is too large")));
    EXPECT_TRUE(told[2].startsWith(QStringLiteral("Design_Air_Permeability: \"to follow\" is not a number")));
    EXPECT_TRUE(messages.Asked().empty());

    // Leaving the page untouched changes nothing; corrected there, the numbers are used.
    dwelling.SavePage(false);
    // Saving without retyping anything leaves the unread volume at 0.0 in the second slot.
    EXPECT_EQ(dwelling.m_dVolume[1], 0.0);
    dwelling.m_strVolume = QStringLiteral("1250");
    dwelling.m_bVolumeChanged = true;
    // No changed flag is set for the design air permeability. The test still expects "5 (SAP)" to
    // give 5.0 after the save.
    dwelling.m_strDesignAirPermeability = QStringLiteral("5 (SAP)");
    dwelling.SavePage(false);
    EXPECT_DOUBLE_EQ(dwelling.m_dVolume[1], 1250.0);
    EXPECT_FALSE(dwelling.IsUnread(Field::Volume));
    EXPECT_EQ(dwelling.UsableNumber(Field::DesignAirPermeability), 5.0);
    EXPECT_TRUE(messages.Asked().empty());
}

// Every building number field holding what its page field would not let be typed: the
// text is kept byte for byte, used in no number, printed as written, and named once in the
// file's notice with its text as the file holds it; a readable "1,250" stays a number.
TEST(DwellingInfo, NumbersThePageWouldNotTakeAreKeptPrintedAsWrittenAndUnused)
{
    using Field = CBuildingInfo::NumberField;
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    // One row per building number field: its field id, its file key, and a pointer to the member
    // that holds its text.
    const struct {
        Field field;
        const char *key;
        QString CBuildingInfo::*text;
    } fields[] = {
        {Field::Volume, "Dwelling_Volume:", &CBuildingInfo::m_strVolume},
        {Field::EnvelopeArea, "Dwelling_Surface_Area:", &CBuildingInfo::m_strEnvelopeArea},
        {Field::Footprint, "Dwelling_Gross_Floor_Area:", &CBuildingInfo::m_strFootprint},
        {Field::Storeys, "Dwelling_Number_Of_Stories:", &CBuildingInfo::m_strStoreys},
        {Field::Penetrations, "Dwelling_Number_Of_Significant_Penetrations:", &CBuildingInfo::m_strPenetrations},
        {Field::DesignAirPermeability, "Design_Air_Permeability:", &CBuildingInfo::m_strDesignAirPermeability},
    };
    // A text of exactly 200 characters, cut from a repeated phrase. It is longer than the 40
    // characters a notice quotes.
    QString words;
    while (words.size() < 200)
        words += QStringLiteral("awaiting the designer ");
    words = words.left(200);
    // Each of these is a text the page's filter would not let the user type into the number
    // fields.
    const QString unreadable[] = {
        QStringLiteral("1e308"),       QStringLiteral("-5"),    QStringLiteral("0x10"),   QStringLiteral("1 250"),
        QStringLiteral("two hundred"), QStringLiteral("1,2,3"), QStringLiteral("200 m2"), words};
    for (const auto &f : fields) {
        const QString key = QString::fromLatin1(f.key);
        for (const QString &value : unreadable) {
            // A number with its unit is a design air permeability as stated.
            if (f.field == Field::DesignAirPermeability && value == u"200 m2")
                continue;
            // Names the key and value in any failure raised by this pass.
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(key, value).toStdString());
            CBuildingInfo dwelling;
            // The bad line comes first, so its key is the first match even when that key is the
            // volume or the area line that follows.
            const QString line = key + u' ' + value + u'\n';
            // The first line of a key counts: the field's own, before a readable volume and area.
            dwelling.ReadDwellingSection(
                Index(line + QStringLiteral("Dwelling_Volume: 250\nDwelling_Surface_Area: 310\n")));
            // The member keeps the text exactly as the file held it.
            EXPECT_EQ(dwelling.*f.text, value);
            EXPECT_TRUE(dwelling.IsUnread(f.field));
            EXPECT_FALSE(dwelling.UsableNumber(f.field));
            EXPECT_EQ(dwelling.PrintedNumber(f.field, 2), value.trimmed());
            // The written section holds the original line exactly once.
            EXPECT_EQ(dwelling.WriteDwellingSection().count(line), 1);
            const QStringList told = dwelling.UnreadableNumbers();
            ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
            // The notice quotes at most 40 characters and marks a cut with "...". For the
            // 200-character text, that is its first 40 characters.
            const QString quoted = value.size() <= 40 ? value : value.left(40) + QStringLiteral("...");
            EXPECT_TRUE(told[0].startsWith(key + QStringLiteral(" \"") + quoted + QStringLiteral("\" is ")))
                << told[0].toStdString();
            if (f.field == Field::Volume)
                EXPECT_EQ(dwelling.m_dVolume[0], 0.0);
            if (f.field == Field::EnvelopeArea)
                EXPECT_EQ(dwelling.m_dEnvelopeArea[1], 0.0);
            // Typed on the page, the same text prints the same (the design air
            // permeability takes any text; the others hold only what their filter lets in).
            CBuildingInfo typed;
            typed.*f.text = value;
            // Both changed flags are set, so the save treats the volume and area texts as typed
            // and not as read.
            typed.m_bVolumeChanged = typed.m_bEnvelopeAreaChanged = true;
            typed.SavePage(false);
            EXPECT_EQ(typed.PrintedNumber(f.field, 2), dwelling.PrintedNumber(f.field, 2));
            EXPECT_FALSE(typed.UsableNumber(f.field));
        }
        // The readable one.
        CBuildingInfo dwelling;
        // A comma between digit groups is a thousands separator, so "1,250" reads as 1250 in every
        // field.
        dwelling.ReadDwellingSection(Index(key + QStringLiteral(" 1,250\n")));
        EXPECT_FALSE(dwelling.IsUnread(f.field)) << f.key;
        EXPECT_EQ(dwelling.UsableNumber(f.field), 1250.0) << f.key;
        EXPECT_TRUE(dwelling.UnreadableNumbers().isEmpty()) << f.key;
        // The dimensions and the storeys lose their comma as the page takes it out; the
        // penetrations and the design air permeability stay as written.
        const bool kept = f.field == Field::Penetrations || f.field == Field::DesignAirPermeability;
        EXPECT_EQ(dwelling.*f.text, kept ? QStringLiteral("1,250") : QStringLiteral("1250")) << f.key;
        // Once it is a number, the field prints with the two decimals asked for.
        EXPECT_EQ(dwelling.PrintedNumber(f.field, 2), QStringLiteral("1250.00")) << f.key;
    }
    // Every notice was the file's: the page told nothing of its own.
    EXPECT_TRUE(messages.Asked().empty());

    // Storeys as the file's reader keeps them: a decimal rounded, nothing 0, anything else
    // as written, also a count too large for the program's whole numbers.
    const struct {
        const char *file;
        const char *kept;
    } storeys[] = {{"2.5", "3"},  {"2.4", "2"},         {"007", "7"},
                   {"", "0"},     {"200 m2", "200 m2"}, {"99999999999", "99999999999"},
                   {"NaN", "NaN"}};
    for (const auto &c : storeys) {
        CBuildingInfo dwelling;
        dwelling.ReadDwellingSection(
            Index(QStringLiteral("Dwelling_Number_Of_Stories: %1\n").arg(QLatin1String(c.file))));
        EXPECT_EQ(dwelling.m_strStoreys, QLatin1String(c.kept)) << c.file;
    }
}

TEST(DwellingInfo, StoreysAndAccreditedConstruction)
{
    struct Case {
        const char *file;
        const char *storeys;
        // The expected accredited line, with two spaces when no value is kept.
        const char *accreditedLine;
    } cases[] = {
        {"", "0", "Accredited_Construction_Details:  \n"},
        {"Dwelling_Number_Of_Stories: 2.5\nAccredited_Construction_Details: Unknown\n", "3",
         "Accredited_Construction_Details: Unknown\n"},
        {"Dwelling_Number_Of_Stories: 2.4\nAccredited_Construction_Details: yes\n", "2",
         "Accredited_Construction_Details:  \n"},
    };
    for (const auto &c : cases) {
        CBuildingInfo dwelling;
        dwelling.ReadDwellingSection(Index(QString::fromUtf8(c.file)));
        EXPECT_EQ(dwelling.m_strStoreys, QString::fromUtf8(c.storeys)) << c.file;
        EXPECT_TRUE(dwelling.WriteDwellingSection().contains(QString::fromUtf8(c.accreditedLine))) << c.file;
    }
}

TEST(DwellingInfo, YearIsWrittenTwiceAndTheFirstIsRead)
{
    CBuildingInfo dwelling;
    dwelling.m_strYearOfConstruction = QStringLiteral("1995");
    // The year of construction is written twice.
    EXPECT_EQ(dwelling.WriteDwellingSection().count(QStringLiteral("Dwelling_Year_Of_Construction: 1995\n")), 2);
    // On reading, the first line wins, even though it is empty and the second holds the year.
    dwelling.ReadDwellingSection(Index(QStringLiteral("Dwelling_Year_Of_Construction: \nDwelling_Year_Of_Construction: 1995\n")));
    EXPECT_TRUE(dwelling.m_strYearOfConstruction.isEmpty());
}

TEST(DwellingInfo, EnvelopeAreaCheckBoxRecordsTheDeviation)
{
    CDeviationsFromStandard deviations;
    CBuildingInfo dwelling;
    // Each call flips the check box. Ticked, deviation slot 6 of direction 0, test 0 is cleared;
    // unticked, the slot holds the fixed text.
    dwelling.ToggleEnvelopeAreaVerified(&deviations); // on
    EXPECT_TRUE(deviations.OwnDeviation(6, 0, 0).isEmpty());
    dwelling.ToggleEnvelopeAreaVerified(&deviations); // off
    EXPECT_EQ(deviations.OwnDeviation(6, 0, 0), QStringLiteral("Envelope area not verified."));
}

// --- comments pages ----------------------------------------------------------------

TEST(CommentsPages, WriteAndReadMultiLineTexts)
{
    // The flag picks the box: false writes comments, deviations, the four location lines and the
    // end marker; true writes only the observations line.
    CComments conditions(false);
    CComments observations(true);
    // An empty observations box writes nothing at all.
    EXPECT_TRUE(observations.WriteCommentsSection().isEmpty());
    // The soft break "\r\r\n" is written as a plain CRLF.
    conditions.m_strComments = QStringLiteral("first\r\r\nsecond");
    conditions.m_strDeviations = QStringLiteral("None");
    // A line inside a text that looks like a key is still part of that value, because a value runs
    // to its form feed.
    observations.m_strComments = QStringLiteral("a\r\nComments: b\r\nc");
    const QString text = conditions.WriteCommentsSection() + observations.WriteCommentsSection();
    // Each multi-line value ends with a form feed and then CRLF.
    EXPECT_EQ(text, QStringLiteral("Comments: first\r\nsecond\f\r\nDeviations_from_Standard: None\f\r\n"
                                   "MasticSealingStatus: \nLocation_of_Fan_Assembly: \n"
                                   "Location_of_Internal_Pressure_Line: \nLocation_of_External_Pressure_Line: \n"
                                   "END OF COMMENTS\r\nObservations_and_Comments: a\r\nComments: b\r\nc\f\r\n"));
    CComments conditionsBack(false);
    CComments observationsBack(true);
    // One index serves both readers, as one file would.
    const CFileTextIndex index(text);
    conditionsBack.ReadCommentsSection(index);
    observationsBack.ReadCommentsSection(index);
    EXPECT_EQ(conditionsBack.m_strComments, QStringLiteral("first\r\nsecond"));
    EXPECT_EQ(conditionsBack.m_strDeviations, QStringLiteral("None"));
    EXPECT_EQ(observationsBack.m_strComments, observations.m_strComments);
}

// A form feed in a text would end its value early; it never reaches the file, and stands
// there as the line end it is, so that the rows on either side stay apart.
TEST(CommentsPages, FormFeedInTypedTextCannotInjectKeys)
{
    CComments observations(true);
    // The text holds a form feed followed by a line that looks like a key.
    observations.m_strComments = QStringLiteral("x\f\r\nName: injected");
    CComments conditions(false);
    conditions.m_strComments = QStringLiteral("Z7039a\fDwelling");
    conditions.m_strDeviations = QStringLiteral("None\fat all");
    // Without this guard, the form feed would end the value early and "Name: injected" would
    // become a key in the file.
    CFileTextIndex index(conditions.WriteCommentsSection() + observations.WriteCommentsSection() +
                         QStringLiteral("Name: real\n"));
    // The lookup finds the real trailing line, so the injected text was not written as a key.
    EXPECT_EQ(index.GetValue(QStringLiteral("Name:")), QStringLiteral("real"));
    CComments back(false);
    CComments observationsBack(true);
    back.ReadCommentsSection(index);
    observationsBack.ReadCommentsSection(index);
    EXPECT_EQ(back.m_strComments, QStringLiteral("Z7039a\r\nDwelling"));
    EXPECT_EQ(back.m_strDeviations, QStringLiteral("None\r\nat all"));
    // The form feed comes back as a line end, so "x" and the following CRLF become two line
    // breaks.
    EXPECT_EQ(observationsBack.m_strComments, QStringLiteral("x\r\n\r\nName: injected"));
}

// No writer of a box's text writes a character that no file holds, whatever put it into the
// record, and an older file's such characters are read without them; a form feed or vertical
// tab between rows stays a row end.
TEST(CommentsPages, NoBoxTextHoldsACharacterNoFileHolds)
{
    QString nul;
    // QChar(0) is added separately because a NUL inside a string literal would end it.
    nul += QChar(0);
    CComments conditions(false);
    CComments observations(true);
    CBaselineDataEntry baseline;
    // The texts mix in escape and other control characters, non-character code points and a lone
    // surrogate, none of which any file holds.
    conditions.m_strComments = QStringView(u"Acme\033Ltd\001 \xfffesealed").toString();
    conditions.m_strDeviations = QStringView(u"Vent\007taped \xffff grille").toString();
    observations.m_strComments = QStringView(u"Windy\vgusts\xd800").toString();
    baseline.m_Record[1].PretestZeroFlowReadings = QStringLiteral("1.1\x1b\r\n1.2") + nul;
    const QString text =
        conditions.WriteCommentsSection() + observations.WriteCommentsSection() + baseline.WriteManualBaselineLines(1);
    // The form feeds the writers add themselves are allowed; every other character must be one a
    // file can hold.
    for (qsizetype i = 0; i < text.size(); ++i)
        EXPECT_TRUE(text[i] == u'\f' || !FileCannotHoldCharAt(text, i))
            << FileCannotHoldCharName(text, i).toStdString();
    // The bad characters are dropped, a vertical tab becomes a CRLF row end, and the NUL after the
    // readings goes.
    for (const char *written : {"Comments: AcmeLtd sealed\f\r\n", "Deviations_from_Standard: Venttaped  grille\f\r\n",
                                "Observations_and_Comments: Windy\r\ngusts\f\r\n",
                                "D_Manual_Entry_Pretest_Baseline_Data: 1.1\r\n1.2\n\f\r\n"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(written))) << written << "\n" << text.toStdString();

    // An older file that already holds the same characters. The NUL is added outside the literal.
    const QString older = QStringView(u"Comments: Acme\033Ltd\001 \xfffesealed\f\r\n"
                                      u"Deviations_from_Standard: Vent\007taped \xffff grille\f\r\n"
                                      u"END OF COMMENTS\r\nObservations_and_Comments: Windy\vgusts\xd800\f\r\n"
                                      u"D_Manual_Entry_Baseline_Data_Source: 0\n"
                                      u"D_Manual_Entry_Pretest_Baseline_Data: 1.1\033\r\n1.2")
                              .toString() +
                          nul + QStringLiteral("\n\f\r\n");
    const CFileTextIndex index(older);
    CComments conditionsBack(false);
    CComments observationsBack(true);
    CBaselineDataEntry baselineBack;
    CTestRunLinkStub run;
    conditionsBack.ReadCommentsSection(index);
    observationsBack.ReadCommentsSection(index);
    baselineBack.ReadBaselineData(index, 1, 0, &run);
    EXPECT_EQ(conditionsBack.m_strComments, QStringLiteral("AcmeLtd sealed"));
    EXPECT_EQ(conditionsBack.m_strDeviations, QStringLiteral("Venttaped  grille"));
    EXPECT_EQ(observationsBack.m_strComments, QStringLiteral("Windy\r\ngusts"));
    EXPECT_EQ(baselineBack.m_Record[1].PretestZeroFlowReadings, QStringLiteral("1.1\r\n1.2"));
    // The average comes from the cleaned readings: (1.1 + 1.2) / 2 = 1.15.
    EXPECT_EQ(baselineBack.m_Record[1].PretestZeroFlowAverage, QStringLiteral("1.15"));
}

TEST(CommentsPages, OlderSingleLineComments)
{
    CComments conditions(false);
    // Older files keep one line per comment. Non-empty lines are joined with CRLF, the empty one
    // is skipped, and a trailing CRLF is left.
    conditions.ReadCommentsSection(Index(QStringLiteral("Comment_1: first line\nComment_2: \nComment_3: second line\n")));
    EXPECT_EQ(conditions.m_strComments, QStringLiteral("first line\r\nsecond line\r\n"));
    // Committing trims the trailing line break left by that join.
    conditions.CommitTexts(conditions.m_strComments, QString());
    EXPECT_EQ(conditions.m_strComments, QStringLiteral("first line\r\nsecond line"));
}

// The soft breaks of the first box become hard breaks; the deviations box keeps its own.
TEST(CommentsPages, CommitTurnsSoftBreaksIntoLineBreaks)
{
    CComments conditions(false);
    // Comments lose trailing blanks and empty lines and turn "\r\r\n" into CRLF. Deviations keep
    // their soft break and lose only the trailing tab and CRLF.
    conditions.CommitTexts(QStringLiteral("long line\r\r\nwrapped \r\n\r\n  "), QStringLiteral("dev\r\r\nwrap\t\r\n"));
    EXPECT_EQ(conditions.m_strComments, QStringLiteral("long line\r\nwrapped"));
    EXPECT_EQ(conditions.m_strDeviations, QStringLiteral("dev\r\r\nwrap"));
}

// --- zero-flow baseline ----------------------------------------------------------

TEST(Baseline, StatisticsOfReadingLists)
{
    struct Case {
        const char *readings;
        const char *avg, *plus, *minus;
    } cases[] = {
        {"1.0\r\n2.0\r\n-0.5", "0.83", "1.50", "-0.50"},
        {"1.0\r\n\r\n2.0\r\n-0.5", "0.83", "1.50", "-0.50"},
        {"0\r\n2", "1.00", "1.00", "0.00"},
        {"", "0.00", "0.00", "0.00"},
    };
    for (const auto &c : cases) {
        const ZeroFlowStats stats = CBaselineDataEntry::ComputeStats(QString::fromUtf8(c.readings));
        EXPECT_EQ(stats.average, QLatin1String(c.avg)) << c.readings;
        EXPECT_EQ(stats.plus, QLatin1String(c.plus)) << c.readings;
        EXPECT_EQ(stats.minus, QLatin1String(c.minus)) << c.readings;
    }
}

TEST(Baseline, EnterTwiceLeavesOneLineBreak)
{
    QString readings = QStringLiteral("1.5\r\n\r\n");
    // Returns true and drops one trailing CRLF when the text ends with an empty line.
    EXPECT_TRUE(CBaselineDataEntry::DropTrailingEmptyLine(readings));
    EXPECT_EQ(readings, QStringLiteral("1.5\r\n"));
    // With no empty line left, a second call does nothing and returns false.
    EXPECT_FALSE(CBaselineDataEntry::DropTrailingEmptyLine(readings));
    QString shortText = QStringLiteral("\r\n");
    // A lone CRLF is left as it is.
    EXPECT_FALSE(CBaselineDataEntry::DropTrailingEmptyLine(shortText));
}

TEST(Baseline, ReadingListRoundTrip)
{
    CBaselineDataEntry baseline;
    baseline.m_Record[1].PretestZeroFlowReadings = QStringLiteral("1.0\r\n2.0\r\n-0.5");
    // Record 1 is written under the "D_" prefix, with data source 0 and a form feed after the
    // list.
    const QString lines = baseline.WriteManualBaselineLines(1);
    EXPECT_EQ(lines, QStringLiteral("D_Manual_Entry_Baseline_Data_Source: 0\n"
                                    "D_Manual_Entry_Pretest_Baseline_Data: 1.0\r\n2.0\r\n-0.5\n\f\r\n"));
    CBaselineDataEntry back;
    CTestRunLinkStub run;
    // A stub run link takes whatever the reader hands on to the test run.
    back.ReadBaselineData(Index(lines), 1, 0, &run);
    EXPECT_EQ(back.m_Record[1].PretestZeroFlowReadings, baseline.m_Record[1].PretestZeroFlowReadings);
    // The average is not in the file; it is recomputed from the readings read back.
    EXPECT_EQ(back.m_Record[1].PretestZeroFlowAverage, QStringLiteral("0.83"));
    EXPECT_TRUE(back.m_Record[1].PosttestZeroFlowReadings.isEmpty());
}

TEST(Baseline, ListWithoutFormFeedIsEmpty)
{
    CBaselineDataEntry baseline;
    // The value has no closing form feed, so record 0's list is not taken. A null run link is
    // passed here.
    baseline.ReadBaselineData(Index(QStringLiteral("P_Manual_Entry_Pretest_Baseline_Data: 1.0\n")), 1, 0, nullptr);
    EXPECT_TRUE(baseline.m_Record[0].PretestZeroFlowReadings.isEmpty());
}

TEST(Baseline, TypedStatisticsChecks)
{
    auto check = [](const char *avg, const char *plus, const char *minus) {
        ManualZeroFlowRecord r;
        // Source 1 means the statistics are typed by hand and checked as typed.
        r.ZeroFlowDataSource = 1;
        r.PretestZeroFlowAverage = QString::fromUtf8(avg);
        r.PretestZeroFlowPlus = QString::fromUtf8(plus);
        r.PretestZeroFlowMinus = QString::fromUtf8(minus);
        return CBaselineDataEntry::ValidateTypedStats(r);
    };
    // Only the average is filled in, so the message asks for every pre-test field.
    EXPECT_TRUE(check("1", "", "").startsWith(QStringLiteral("Data must be entered into all\npre-test")));
    // A positive p(-) has the wrong sign.
    EXPECT_EQ(check("1", "2", "3"), QStringLiteral("There is an incorrect sign on p(+) or p(-)"));
    // The average of 3 is above a p(+) of 2, so the order check fails.
    EXPECT_EQ(check("3", "2", "-1"), QStringLiteral("p(avg) must be <= p(+)\nand >= p(-)"));
    // Nothing typed means nothing to check and no message.
    EXPECT_TRUE(check("", "", "").isEmpty());
}

// --- custom pressures --------------------------------------------------------------

TEST(CustomPressures, RowsEndAtTheFirstZero)
{
    CCustomPressures pressures;
    // Row 3 is -1, so the first direction's rows stop after row 2. Row 4's 50 still reaches the
    // second direction's table.
    pressures.ReadPressuresSection(Index(QStringLiteral("Build_Press_#1: 30\nBuild_Press_#2: 40\nBuild_Press_#3: -1\n"
                                                        "Build_Press_#4: 50\n")));
    // The value that stopped the rows is shown as "0.0".
    EXPECT_EQ(pressures.m_strPressure[2], QStringLiteral("0.0"));
    EXPECT_EQ(pressures.CountTargetPressures(0), 2);
    EXPECT_EQ(pressures.m_dTargetPressure[1][3], 50.0);
    for (int i = 0; i < kMaxTargetPressures; ++i)
        pressures.m_strPressure[i] = QString::number(10 + i);
    pressures.ParsePressures();
    EXPECT_EQ(pressures.CountTargetPressures(1), 20);
    // The slot past the last row stays 0.
    EXPECT_EQ(pressures.m_dTargetPressure[0][20], 0.0);
}

TEST(CustomPressures, FileWithoutSectionEmptiesTheDefaults)
{
    CCustomPressures pressures;
    pressures.SetDefaultPressures();
    // The defaults start at 25 and reach 70 at row 10. Rows 11 to 20 are written with empty
    // values.
    EXPECT_TRUE(pressures.WritePressuresSection().startsWith(QStringLiteral("Build_Press_#1: 25\nBuild_Press_#2: 30\n")));
    EXPECT_TRUE(pressures.WritePressuresSection().endsWith(QStringLiteral("Build_Press_#10: 70\nBuild_Press_#11: \n"
                                                                          "Build_Press_#12: \nBuild_Press_#13: \n"
                                                                          "Build_Press_#14: \nBuild_Press_#15: \n"
                                                                          "Build_Press_#16: \nBuild_Press_#17: \n"
                                                                          "Build_Press_#18: \nBuild_Press_#19: \n"
                                                                          "Build_Press_#20: \n")));
    // An empty file text clears the defaults, so no rows are counted.
    pressures.ReadPressuresSection(Index(QString()));
    EXPECT_EQ(pressures.CountTargetPressures(0), 0);
}

// --- environmental conditions -----------------------------------------------------

TEST(Environment, LinesOfOneTest)
{
    CEnvironmentalConditions environment;
    // A test whose fields are all empty writes no lines.
    EXPECT_TRUE(environment.WriteEnvironmentLines(0, 0).isEmpty());
    environment.Text(CEnvironmentalConditions::PretestIndoorTemperature, 0, 0) = QStringLiteral("21.5");
    const QString lines = environment.WriteEnvironmentLines(0, 0);
    // Direction 0 is written with "P_", and test index 0 becomes "Test_1" in the key. Empty fields
    // are still written once any field is set.
    EXPECT_TRUE(lines.startsWith(QStringLiteral("P_Manual_Entry_Pretest_Indoor_Temperature_for_Test_1: 21.5\r\n"
                                                "P_Manual_Entry_Pretest_Outdoor_Temperature_for_Test_1: \r\n")));
    EXPECT_EQ(lines.count(QStringLiteral("\r\n")), 8);
    // A direction past 1, or a test index at kMaxTests, writes nothing.
    EXPECT_TRUE(environment.WriteEnvironmentLines(2, 0).isEmpty());
    EXPECT_TRUE(environment.WriteEnvironmentLines(0, kMaxTests).isEmpty());
}

// Keeps the last eight values handed on for each direction and test, so a test can check what a
// reader passed to the run.
class RecordingRun : public CTestRunLinkStub {
public:
    void SetStationEnvironment(int direction, int station, const std::array<double, 8> &values) override
    {
        last[direction][station] = values;
    }
    // Zero-initialised, so a slot the reader never set reads as 0.
    std::array<double, 8> last[2][kMaxTests]{};
};

TEST(Environment, ReadsEveryCompletedTest)
{
    RecordingRun run;
    run.m_nCompletedTests = {1, 2};
    CEnvironmentalConditions environment;
    environment.ReadEnvironmentData(
        Index(QStringLiteral("D_Manual_Entry_Pretest_Wind_Speed: 4\r\n"
                             "P_Manual_Entry_Pretest_Barometric_Pressure_Source_for_Test_1: 0\r\n"
                             "P_Manual_Entry_Pretest_Barometric_Pressure_for_Test_1: 990\r\n")),
        1, 0, run);
    // A "D_" key with no test suffix fills direction 1, test 1.
    EXPECT_EQ(environment.Text(CEnvironmentalConditions::PretestWindSpeed, 1, 1), QStringLiteral("4"));
    // Barometric source 0 replaces the typed 990 with the standard 1013.25.
    EXPECT_EQ(environment.Text(CEnvironmentalConditions::PretestBarometricPressure, 0, 0), QStringLiteral("1013.25"));
    // The run gets the pressure in pascals at position 4: 1013.25 times 100 is 101325.
    EXPECT_DOUBLE_EQ(run.last[0][0][4], 101325.0);
}

TEST(Environment, OlderRecordSplitsIntoFields)
{
    CEnvironmentalConditions environment;
    // Four space-separated values fill the indoor temperature, the outdoor temperature, the
    // pressure and the wind speed.
    environment.ParseEnvironmentalRecord(0, 0, QStringLiteral("20.5 12 1005.2 3"), true);
    EXPECT_EQ(environment.Text(CEnvironmentalConditions::PretestIndoorTemperature, 0, 0), QStringLiteral("20.5"));
    EXPECT_EQ(environment.Text(CEnvironmentalConditions::PretestBarometricPressure, 0, 0), QStringLiteral("1005.2"));
    EXPECT_EQ(environment.Text(CEnvironmentalConditions::PretestWindSpeed, 0, 0), QStringLiteral("3"));
    // A single value lands in the wind speed field, not the first one.
    environment.ParseEnvironmentalRecord(0, 1, QStringLiteral("1013.25"), true);
    EXPECT_TRUE(environment.Text(CEnvironmentalConditions::PretestIndoorTemperature, 0, 1).isEmpty());
    EXPECT_EQ(environment.Text(CEnvironmentalConditions::PretestWindSpeed, 0, 1), QStringLiteral("1013.25"));
}

// Every range on both sides of both ends: temperatures -50 to 50 °C, barometric pressure
// 900 to 1200 mbar, wind speed 0 to 50.
TEST(Environment, Ranges)
{
    using E = CEnvironmentalConditions;
    const struct {
        int field;
        double low, high;
    } ranges[] = {
        {E::PretestIndoorTemperature, -50, 50},  {E::PretestOutdoorTemperature, -50, 50},
        {E::PosttestIndoorTemperature, -50, 50}, {E::PosttestOutdoorTemperature, -50, 50},
        {E::PretestBarometricPressure, 900, 1200}, {E::PosttestBarometricPressure, 900, 1200},
        {E::PretestWindSpeed, 0, 50},            {E::PosttestWindSpeed, 0, 50},
    };
    for (const auto &r : ranges) {
        // A step of 0.01 past each end must fail, and both ends themselves must pass.
        EXPECT_FALSE(E::CheckRange(r.field, r.low - 0.01)) << r.field;
        EXPECT_TRUE(E::CheckRange(r.field, r.low)) << r.field;
        EXPECT_TRUE(E::CheckRange(r.field, r.high)) << r.field;
        EXPECT_FALSE(E::CheckRange(r.field, r.high + 0.01)) << r.field;
    }
}

TEST(Environment, FieldsCheckedAtOk)
{
    using E = CEnvironmentalConditions;
    E environment;
    // Only a dash is typed here, which counts as nothing entered.
    environment.m_strField[E::PretestIndoorTemperature] = QStringLiteral("-");
    environment.m_strField[E::PretestOutdoorTemperature] = QStringLiteral("0");
    environment.m_strField[E::PretestBarometricPressure] = QStringLiteral("1000");
    // 899.9 is just below the 900 floor.
    environment.m_strField[E::PosttestBarometricPressure] = QStringLiteral("899.9");
    environment.m_strField[E::PosttestWindSpeed] = QStringLiteral("60");
    QString message;
    // The post-test pressure is the first failing field in the check order, ahead of the wind
    // speed of 60. The message names it.
    EXPECT_EQ(environment.CheckFieldsForOk(&message), E::PosttestBarometricPressure);
    EXPECT_EQ(message, QStringLiteral("Post-test Barometric Pressure is out of range.\n\nPlease reenter."));
    EXPECT_TRUE(environment.m_strField[E::PretestIndoorTemperature].isEmpty()); // "-" counts as not entered
    EXPECT_EQ(environment.m_strField[E::PretestOutdoorTemperature], QStringLiteral("0"));
    environment.m_strField[E::PosttestBarometricPressure] = QStringLiteral("1200");
    // With the pressure at its 1200 ceiling, the wind speed is the next field to fail.
    EXPECT_EQ(environment.CheckFieldsForOk(&message), E::PosttestWindSpeed);
    environment.m_strField[E::PosttestWindSpeed] = QStringLiteral("50");
    // Returns -1 when every field entered is within range.
    EXPECT_EQ(environment.CheckFieldsForOk(&message), -1);
    EXPECT_EQ(environment.IsDataComplete(1), 0); // the cleared indoor temperature is missing
}

// --- equipment ---------------------------------------------------------------------

// One list of fan models serves the equipment page, the test screen and the reports: the
// model of each fan index and of each fan code, nothing for a fan outside the list.
TEST(Equipment, FanModelsByIndexAndCode)
{
    const struct {
        char code;
        const char *model;
    } fans[] = {{'3', "Model T (110V)"}, {'5', "Model T (230V)"}, {'4', "Model V (230V)"},
                {'A', "Sorvane A"},      {'B', "Sorvane B"}};
    const QStringList models = CEquipmentInfo::FanModelTexts();
    ASSERT_EQ(models.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(models[i], QString::fromLatin1(fans[i].model));
        // Each code maps to an index, and each index gives back the same model, so the two lookups
        // agree.
        const int index = CEquipmentInfo::FanIndexFromCode(QLatin1Char(fans[i].code));
        EXPECT_EQ(CEquipmentInfo::FanModelText(index), QString::fromLatin1(fans[i].model));
    }
    for (int outside : {-1, 5})
        EXPECT_TRUE(CEquipmentInfo::FanModelText(outside).isEmpty()) << outside;
}

TEST(Equipment, SelectedFanSerialIsWrittenUnderItsModel)
{
    CEquipmentInfo equipment;
    equipment.m_chFanCode = QLatin1Char('B');
    // Fan code B and index 4 both select the Sorvane B.
    equipment.m_nFanIndex = 4;
    equipment.m_strSorvaneBSerial = QStringLiteral("old");
    equipment.m_strFanSerial = QStringLiteral("123");
    // The serial typed for the selected fan is written under that fan's own key, in place of the
    // stored "old".
    EXPECT_TRUE(equipment.WriteEquipmentSection().contains(QStringLiteral("SorvaneB_Serial_Number: 123\n")));
}

TEST(Equipment, OlderModelVKeyAndUnknownFan)
{
    CEquipmentInfo equipment;
    // With no fan model key in the file, -1 is returned and the code becomes '?'. The older key
    // spelled with spaces still fills the Model V serial.
    EXPECT_EQ(equipment.ReadEquipmentSection(Index(QStringLiteral("ModelV (230V) Serial Number: 77\n"))), -1);
    EXPECT_EQ(equipment.m_chFanCode, QLatin1Char('?'));
    EXPECT_EQ(equipment.m_strModelV230VSerial, QStringLiteral("77"));
    // When both spellings are present, the underscore key wins. Model code 4 selects the Model V
    // (230V), so its serial also becomes the current fan's serial.
    equipment.ReadEquipmentSection(
        Index(QStringLiteral("Build_Fan_Model: 4\nModelV_230V_Serial_Number: 88\nModelV (230V) Serial Number: 77\n")));
    EXPECT_EQ(equipment.m_strModelV230VSerial, QStringLiteral("88"));
    EXPECT_EQ(equipment.m_strFanSerial, QStringLiteral("88"));
}

TEST(Equipment, CalibrationExpiryAgainstTheReferenceDate)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    CDeviationsFromStandard deviations;
    CEquipmentInfo equipment;
    equipment.m_pDeviations = &deviations;
    const QDate day(2024, 5, 10);
    struct Case {
        const char *expiry;
        bool outOfDate;
    } cases[] = {{"20240510", true}, {"20240511", false}, {"20240509", true}, {"20241399", true}};
    for (const auto &c : cases) {
        EXPECT_EQ(equipment.CheckCalibrationExpiry(false, QStringLiteral("Thermometer"), QString::fromUtf8(c.expiry), 11, 1, 3,
                                                   day),
                  c.outOfDate)
            << c.expiry;
        // Deviation slot 11 of direction 0, test 0 is filled when the date is out of date and
        // cleared when it is in date.
        EXPECT_EQ(deviations.OwnDeviation(11, 0, 0).isEmpty(), !c.outOfDate) << c.expiry;
    }
    EXPECT_TRUE(messages.Asked().empty());
    // The direction and test passed to the check do not create a deviation list.
    EXPECT_FALSE(deviations.HasDeviationList(1, 3));
    // An empty date leaves the slot alone; it is reported only where messages are wanted.
    EXPECT_TRUE(equipment.CheckCalibrationExpiry(false, QStringLiteral("Thermometer"), QString(), 11, 0, 0, day));
    EXPECT_TRUE(messages.Asked().empty());
    // Passed true, the same empty date raises one message that names the instrument.
    EXPECT_TRUE(equipment.CheckCalibrationExpiry(true, QStringLiteral("Thermometer"), QString(), 11, 0, 0, day));
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].text, QStringLiteral("Thermometer Calibration Expiry date field is empty."));
    EXPECT_FALSE(deviations.OwnDeviation(11, 0, 0).isEmpty());
}

TEST(Equipment, ReferenceDateIsTheTestsOwnDate)
{
    const QDate today(2030, 1, 1);
    // The reference date is the test's own date, read as yyyyMMdd.
    EXPECT_EQ(CEquipmentInfo::CalibrationReferenceDate(QStringLiteral("20240510"), today), QDate(2024, 5, 10));
    EXPECT_EQ(CEquipmentInfo::CalibrationReferenceDate(QString(), today), today);
    // When the test's date is missing or has non-digits, the reference falls back to today.
    EXPECT_EQ(CEquipmentInfo::CalibrationReferenceDate(QStringLiteral("2024xx10"), today), today);
}

TEST(Equipment, CompletenessTestsTheFieldsATestNeeds)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    CEquipmentInfo equipment;
    // The 21 texts a test needs, all filled in with a placeholder.
    for (QString *field : {&equipment.m_strFanSerial, &equipment.m_strFanCalibrationIdentifier, &equipment.m_strFanExpiryUniv,
                           &equipment.m_strMicromanometerManufacturer, &equipment.m_strMicromanometerModel,
                           &equipment.m_strMicromanometerIdentifier, &equipment.m_strMicromanometerCalibrationIdentifier,
                           &equipment.m_strMicromanometerExpiryUniv, &equipment.m_strBarometerManufacturer,
                           &equipment.m_strBarometerModel, &equipment.m_strBarometerIdentifier,
                           &equipment.m_strBarometerCalibrationIdentifier, &equipment.m_strBarometerExpiryUniv,
                           &equipment.m_strThermometerManufacturer, &equipment.m_strThermometerModel,
                           &equipment.m_strThermometerIdentifier, &equipment.m_strThermometerCalibrationIdentifier,
                           &equipment.m_strThermometerExpiryUniv, &equipment.m_strAnemometerManufacturer,
                           &equipment.m_strAnemometerModel, &equipment.m_strAnemometerIdentifier})
        *field = QStringLiteral("x");
    EXPECT_TRUE(equipment.CheckEquipmentComplete(true));
    equipment.m_strAnemometerModel.clear();
    // One empty model makes the check fail and raise one message.
    EXPECT_FALSE(equipment.CheckEquipmentComplete(false));
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_TRUE(messages.Asked()[0].text.endsWith(QStringLiteral("before entering the test data.")));
}

// --- deviations ---------------------------------------------------------------------

TEST(Deviations, ListingTakesSharedSlotsFromTheFirstTest)
{
    CDeviationsFromStandard deviations;
    // Slot 8 of direction 0, test 0 is a shared slot. The next line is direction 1, test 1's own
    // slot 0.
    deviations.AddDeviation(8, QStringLiteral("Fan calibration out of date."), 0, 0);
    deviations.AddDeviation(0, QStringLiteral("n value"), 1, 1);
    // The counts give no pressurization tests and two depressurization tests.
    const QString text = deviations.ComposeDeviationText({0, 2});
    // The shared text is listed under every test, after that test's own deviations.
    EXPECT_EQ(text, QStringLiteral("\r\n  Depressurization Test 1:\r\n\r\n      - Fan calibration out of date.\r\n"
                                   "\r\n  Depressurization Test 2:\r\n\r\n      - n value\r\n"
                                   "      - Fan calibration out of date.\r\n"));
    // Shared slots are written only where they are kept: direction 0, test 0.
    EXPECT_TRUE(deviations.WriteDeviationsSection(1, QStringLiteral("D_"), 2).contains(QStringLiteral("D_Test2_Deviation1: n value\n")));
    EXPECT_FALSE(deviations.WriteDeviationsSection(1, QStringLiteral("D_"), 2).contains(QStringLiteral("Fan")));
    // Slot 8 is written as Deviation9, and only under the first direction's first test.
    EXPECT_EQ(deviations.WriteDeviationsSection(0, QStringLiteral("P_"), 1),
              QStringLiteral("P_Test1_Deviation9: Fan calibration out of date.\n"));
}

TEST(Deviations, NoneAndLongLines)
{
    CDeviationsFromStandard deviations;
    // A test with no deviations lists "None".
    EXPECT_EQ(deviations.ComposeDeviationText({1, 0}), QStringLiteral("\r\n  Pressurization Test 1:\r\n\r\n    None\r\n"));
    QString longText;
    for (int i = 0; i < 40; ++i)
        longText += QStringLiteral("word ");
    // Forty five-character words minus the last blank: 40 × 5 - 1 = 199 characters.
    longText.chop(1); // 199 characters
    deviations.AddDeviation(1, longText, 0, 0);
    const QStringList lines = deviations.ComposeDeviationText({1, 0}).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 6);
    // The bullet line is at most 110 characters, and the rest carries on indented by eight spaces.
    EXPECT_LE(lines[3].size(), 110);
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("        word")));
    // Both lines begin with eight characters: 8 + 8 + 199 - 1 dropped blank = 214, and 214 - 7 =
    // 207 = 199 + 8.
    EXPECT_EQ(lines[3].size() + lines[4].size() - 7, longText.size() + 8);

    // One word longer than the line: only the bullet's own blank is left to break at.
    const QString word(150, QLatin1Char('x'));
    deviations.AddDeviation(1, word, 0, 0);
    EXPECT_EQ(deviations.ComposeDeviationText({1, 0}),
              QStringLiteral("\r\n  Pressurization Test 1:\r\n\r\n      -\r\n        ") + word + QStringLiteral("\r\n"));
    // Exactly at the limit nothing is broken; one more character breaks at the last blank.
    const QString fits = QString(50, QLatin1Char('a')) + QLatin1Char(' ') + QString(51, QLatin1Char('b'));
    deviations.AddDeviation(1, fits, 0, 0);
    EXPECT_TRUE(deviations.ComposeDeviationText({1, 0}).contains(QStringLiteral("      - ") + fits + QStringLiteral("\r\n")));
    // One more "b" makes 111, so the break falls at the single blank.
    deviations.AddDeviation(1, fits + QLatin1Char('b'), 0, 0);
    EXPECT_TRUE(deviations.ComposeDeviationText({1, 0}).endsWith(
        QStringLiteral("      - ") + QString(50, QLatin1Char('a')) + QStringLiteral("\r\n        ")
        + QString(52, QLatin1Char('b')) + QStringLiteral("\r\n")));
}

TEST(Deviations, OutsideTheTableNothingIsStored)
{
    CDeviationsFromStandard deviations;
    // Direction 2, test kMaxTests and slot -1 are outside the table and are refused.
    EXPECT_FALSE(deviations.AddDeviation(0, QStringLiteral("x"), 2, 0));
    EXPECT_FALSE(deviations.AddDeviation(0, QStringLiteral("x"), 0, kMaxTests));
    EXPECT_FALSE(deviations.AddDeviation(-1, QStringLiteral("x"), 0, 0));
    // A slot past those used so far is accepted.
    EXPECT_TRUE(deviations.AddDeviation(45, QStringLiteral("grows"), 0, 1));
    EXPECT_EQ(deviations.OwnDeviation(45, 0, 1), QStringLiteral("grows"));
    // A count above kMaxTests lists only kMaxTests pressurization tests. A negative count lists
    // none.
    EXPECT_EQ(deviations.ComposeDeviationText({kMaxTests + 5, -3}).count(QStringLiteral("Pressurization Test")), kMaxTests);
    deviations.ClearDeviations();
    // Clearing keeps the list of direction 0, test 0, which holds the shared slots, and drops the
    // others.
    EXPECT_TRUE(deviations.HasDeviationList(0, 0));
    EXPECT_FALSE(deviations.HasDeviationList(0, 1));
}

TEST(Deviations, IncludeFlagFromTheFile)
{
    CDeviationsFromStandard deviations;
    // Each of these values, including an empty one, sets the flag. The flag is cleared before each
    // read so that each value shows its own effect.
    for (const char *value : {"", "1", "Yes", "Ja", "Oui"}) {
        deviations.m_bIncludeInReport = false;
        deviations.ReadIncludeFlag(Index(QStringLiteral("IncludeDeviationsInTestReport: %1\n").arg(QLatin1String(value))));
        EXPECT_EQ(deviations.m_bIncludeInReport, 1) << value;
    }
    // "No" clears the flag.
    deviations.ReadIncludeFlag(Index(QStringLiteral("IncludeDeviationsInTestReport: No\n")));
    EXPECT_EQ(deviations.m_bIncludeInReport, 0);
}

// --- client information -----------------------------------------------------------

TEST(ClientInfo, EmptyPageWritesEveryLine)
{
    CClientInfo client;
    // The argument is written as the UKAS line's value.
    const QString text = client.WriteClientSection(QStringLiteral("Yes"));
    // An empty page still writes every key with an empty value, after a blank line and the TEST
    // INFO header.
    EXPECT_EQ(text.count(QLatin1Char('\n')), 3 * 2 + 27);
    EXPECT_TRUE(text.startsWith(QStringLiteral("\nTEST INFO\nTest_Date_ZEL_Univ: \n")));
    EXPECT_TRUE(text.contains(QStringLiteral("UKAS_Registered: Yes\nLodgementUserId: \n")));
}

TEST(ClientInfo, ConfigurationFileKeepsDatesEmpty)
{
    const CFileTextIndex index(QStringLiteral("Test_Date_ZEL_Univ: 20240510\nTest_Time: 10:00:00\nLodgementUserId: U77\n"));
    CClientInfo client;
    // False reads the file as a configuration: the test date and time stay empty, but the other
    // keys such as the lodgement user are read.
    client.ReadClientSection(index, false, nullptr);
    EXPECT_TRUE(client.m_strTestDate.isEmpty());
    EXPECT_TRUE(client.m_strTestTime.isEmpty());
    EXPECT_EQ(client.m_strLodgementUserId, QStringLiteral("U77"));
    client.ReadClientSection(index, true, nullptr);
    EXPECT_EQ(client.m_strTestDate, QStringLiteral("20240510"));
    // The stored date is yyyyMMdd, and it is shown as dd/MM/yyyy: "20240510" becomes "10/05/2024".
    EXPECT_EQ(client.m_strTestDateDisplay, QStringLiteral("10/05/2024"));
}

} // namespace
