/*
 * Tests saving and opening test files through CTestFile. Each Session joins CTestInfoPages, a
 * FakeRun and a CTestFile. FakeRun writes fixed test-data sections, reads the old counts and
 * counts recalculations, and FixedToday pins the clock. FillPages types a full test; the tests
 * save it, compare the bytes with golden files, open it in a fresh Session, check pages, counts,
 * direction and change state, and save again expecting the same bytes. Refused or unreadable files
 * must leave the open test's text as it was, and the static helpers are checked for byte decoding
 * (UTF-16LE with its mark, or 8-bit Latin-1) and for turning version text into numbers.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/CFileTextIndex.h"
#include "common/Globals.h"
#include "common/CNumberText.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/GoldenFile.h"
#include "tests/testinfo/CTestRunLinkStub.h"

namespace {

// Gives the file a clock that never moves, so saved text and expiry checks do not depend on when
// the tests run. It lies after every date FillPages types, so judging an expiry on today gives a
// different answer from judging it on the test's date.
QDate FixedToday()
{
    return QDate(2030, 6, 1);
}

// Stands in for the test screen and the calculations: fixed sections, counts kept.
class FakeRun : public CTestRunLinkStub {
public:
    // Writes the count line twice and then one block per completed test, each with its title and
    // the file's own extras. For example, direction 1 with one test gives "Station_count: 1",
    // "Completed_Tests: 1" and a "DEPRESSURIZATION TEST 1" block. It calls back into m_pFile, so
    // that pointer must be set before any save.
    QString WriteTestDataSection(int direction, const QString &prefix) override
    {
        const int count = CompletedTests(direction);
        QString text = prefix + QStringLiteral("Station_count: %1\n").arg(count) + prefix
                       + QStringLiteral("Completed_Tests: %1\n").arg(count);
        for (int test = 0; test < count; ++test) {
            text += QStringLiteral("\n%1 TEST %2\n").arg(direction ? QStringLiteral("DEPRESSURIZATION") : QStringLiteral("PRESSURIZATION")).arg(test + 1);
            text += m_pFile->BuildTestDataExtras(direction, test);
        }
        return text;
    }
    QString WriteResultsSection(int direction, const QString &prefix) override
    {
        return prefix + QStringLiteral("Reference_Pressure: 50\n");
    }
    QString WriteGaugeSection() override { return QStringLiteral("Micromanometer_Model: KM-410\nPr_Channels: 2\n"); }
    QString BuildFanCalibrationText() override
    {
        return QStringLiteral("Custom_Calibration_Date_ZEL_Univ: \nCustom_Calibration_Date_Local: \n");
    }
    // Only files at or below kVersion3708 have their count set here, from the prefixed
    // Completed_Tests line. Later files read nothing in this call. It always returns true, so no
    // open fails in this section.
    bool ReadTestDataSection(const CFileTextIndex &file, int direction, const QString &prefix, int version,
                             QString *) override
    {
        if (version <= CTestFile::kVersion3708)
            SetCompletedTests(direction, CNumberText::ParseInt(file.GetValue(prefix + QStringLiteral("Completed_Tests:"))));
        return true;
    }
    // Counts calls per direction; after an open, the round trip expects exactly one call for each
    // direction.
    void RecalculateResults(int direction) override { ++recalculated[direction]; }

    // Null until Session links it. A FakeRun used outside a Session must not be asked for a
    // test-data section.
    CTestFile *m_pFile = nullptr;
    int recalculated[2] = {0, 0};
};

// One view's worth of records with its test file.
struct Session {
    // file is built from pages and run, which are declared above it and so are constructed first.
    // The body then links the run back to the file and pins today.
    Session()
        : file(pages, run)
    {
        run.m_pFile = &file;
        file.m_pToday = &FixedToday;
    }
    // Keep this order: the file's initializer takes references to pages and run, so both must be
    // declared before it.
    CTestInfoPages pages;
    FakeRun run;
    CTestFile file;
};

// Golden files live in the source tree, not in the build folder, so they are found through
// CTestEnvironment::SourceDir.
QString GoldenPath(const QString &name)
{
    return CTestEnvironment::SourceDir() + QStringLiteral("/tests/testinfo/golden/") + name;
}

// Returns an empty array for a missing or unreadable file, which is why callers that need the
// bytes assert that they are not empty.
QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Takes a path relative to the source tree; the comparison and any report of differences come from
// ExpectGoldenBytes.
void ExpectGolden(const QString &name, const QByteArray &bytes)
{
    ExpectGoldenBytes(QStringLiteral("tests/testinfo/golden/") + name, bytes);
}

// Gives a full test that exercises each value form: non-ASCII names, CRLF inside values, a pound
// sign, decimals, yyyyMMdd dates and two directions. The fan's expiry lies after the test date but
// before the fixed today, while the thermometer's lies before the test date.
void FillPages(Session &s)
{
    CTestInfoPages &p = s.pages;
    // A new empty folder holds no default-settings file, so no defaults reach the pages before the
    // values below are typed.
    s.file.NewTest(CTestEnvironment::NewFolder(QStringLiteral("nodefaults")));
    p.m_BusinessInfo.m_strBusinessName = QStringLiteral("Airtight Ltd");
    p.m_BusinessInfo.m_strBusinessCity = QStringLiteral("Leeds");
    p.m_BusinessInfo.m_strBusinessEmail = QStringLiteral("test@example.co.uk");
    p.m_ClientInfo.m_strTestDate = QStringLiteral("20240510");
    p.m_ClientInfo.m_strTestTime = QStringLiteral("10:20:30");
    p.m_ClientInfo.m_strIssueDate = QStringLiteral("20240511");
    p.m_ClientInfo.m_strTechnician = QStringLiteral("J. Smith");
    p.m_ClientInfo.m_strAccreditationBody = QStringLiteral("ATTMA");
    p.m_ClientInfo.m_strRegistrationNumber = QStringLiteral("R-1234");
    p.m_ClientInfo.m_strLodgementUserId = QStringLiteral("U-77");
    // Accented letters show that the text survives UTF-16LE writing and reading unchanged.
    p.m_ClientInfo.m_strClientName = QStringLiteral("Zoë Brontë");
    p.m_ClientInfo.m_strBuildingPlot = QStringLiteral("Plot 12");
    p.m_ClientInfo.m_strBuildingZip = QStringLiteral("LS1 4AB");
    p.m_strUkasRegistered = QStringLiteral("Yes");
    p.m_DwellingInfo.m_strVolume = QStringLiteral("250.5");
    p.m_DwellingInfo.m_strEnvelopeArea = QStringLiteral("310");
    p.m_DwellingInfo.m_strStoreys = QStringLiteral("2");
    p.m_DwellingInfo.m_bEnvelopeAreaVerified = true;
    p.m_DwellingInfo.m_nAccreditedConstruction = 0;
    p.m_DwellingInfo.m_strBuildingType = QStringLiteral("House - Detached");
    p.m_TestSettings.m_strRegulationUK = QStringLiteral("ADL1A-2013");
    p.m_TestSettings.m_strTestStandardUK = QStringLiteral("TSL1");
    p.m_TestingConditions.m_strComments = QStringLiteral("Windows shut\r\nVents sealed: £5 tape");
    p.m_TestingConditions.m_strDeviations = QStringLiteral("None");
    p.m_TestingConditions.m_strMasticSealingStatus = QStringLiteral("Other");
    // The second line looks like a key and value; after a round trip it must still belong to this
    // comment and must not be read as a key.
    p.m_Observations.m_strComments = QStringLiteral("Leak at loft hatch\r\nName: not a key");
    p.m_EquipmentInfo.m_strFanSerial = QStringLiteral("F-900");
    p.m_EquipmentInfo.m_strFanCalibrationIdentifier = QStringLiteral("FC-1");
    p.m_EquipmentInfo.m_strFanExpiryUniv = QStringLiteral("20250101");
    p.m_EquipmentInfo.m_strMicromanometerModel = QStringLiteral("KM-410");
    p.m_EquipmentInfo.m_strThermometerExpiryUniv = QStringLiteral("20240101"); // expired on the test's date
    // Both pressurisation tests get an indoor temperature; the first depressurisation test gets
    // its own wind speed and temperature, so records are kept apart by direction and test.
    for (int test = 0; test < 2; ++test)
        p.m_Environment.Text(CEnvironmentalConditions::PretestIndoorTemperature, 0, test) = QStringLiteral("21.5");
    p.m_Environment.Text(CEnvironmentalConditions::PosttestWindSpeed, 1, 0) = QStringLiteral("3");
    p.m_Environment.Text(CEnvironmentalConditions::PretestIndoorTemperature, 1, 0) = QStringLiteral("19");
    p.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
    p.m_TestSettings.m_chTestMode[1] = QLatin1Char('D');
    // Tests exist in both directions, which makes the reopened file choose direction 1, as the
    // round trip checks.
    s.run.m_nCompletedTests = {2, 1};
    s.file.RecheckDeviations(false); // as the end of the tests leaves them
}

class TestFileTest : public ::testing::Test {
protected:
    // The version text is the header every saved file carries, so the golden files depend on it.
    // Each test gets a folder of its own.
    void SetUp() override
    {
        g_VersionText = QStringLiteral("4.0.60.2");
        m_folder = CTestEnvironment::NewFolder(QStringLiteral("files"));
    }
    QString PathOf(const QString &name) const { return m_folder + QLatin1Char('/') + name; }
    // Open and write failures are not checked; the path is returned either way, and a failure
    // shows up later when the file is opened.
    QString WriteFixture(const QString &name, const QByteArray &bytes) const
    {
        QFile f(PathOf(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return PathOf(name);
    }

    // Answers message boxes from a script and records each one asked, so tests queue answers
    // before the call that shows a box.
    CScriptedMessages m_messages;
    QString m_folder;
};

// new-test.bld comes from the file format's section table (order, titles, the line feed
// before each title) and each page's key table, every value empty as New Test leaves it.
// A rewrite with ZV_UPDATE_GOLDEN is checked line by line against those tables.
TEST_F(TestFileTest, NewTestFileMatchesGolden)
{
    Session s;
    // Saving right after New Test must match the empty golden file, set the title to the base name
    // without its extension, and leave the test counted as unchanged.
    s.file.NewTest(CTestEnvironment::NewFolder(QStringLiteral("nodefaults")));
    ASSERT_TRUE(s.file.SaveFile(PathOf(QStringLiteral("new.bld")), 1));
    ExpectGolden(QStringLiteral("new-test.bld"), ReadBytes(PathOf(QStringLiteral("new.bld"))));
    EXPECT_EQ(s.file.m_strFileTitle, QStringLiteral("new"));
    EXPECT_FALSE(s.file.IsTestChanged());
}

// filled-test.bld: the same tables with the values FillPages types in, and the number forms
// of the pages' key tables (decimals, dates as yyyyMMdd, UTF-16LE with its byte-order mark).
TEST_F(TestFileTest, FilledTestMatchesGoldenAndRoundTrips)
{
    Session s;
    FillPages(s);
    const QString first = PathOf(QStringLiteral("filled.bld"));
    ASSERT_TRUE(s.file.SaveFile(first, 1));
    const QByteArray bytes = ReadBytes(first);
    ExpectGolden(QStringLiteral("filled-test.bld"), bytes);
    // A UTF-16LE file starts with the bytes FF FE, and every character takes two bytes, so the
    // size must be even.
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    EXPECT_EQ(bytes.size() % 2, 0);

    // Open in a fresh Session, so every value checked below comes from the file and not from the
    // pages that wrote it.
    Session back;
    ASSERT_EQ(back.file.OpenTestFile(first), CTestFile::OpenResult::Loaded);
    EXPECT_EQ(back.pages.m_ClientInfo.m_strClientName, QStringLiteral("Zoë Brontë"));
    EXPECT_EQ(back.pages.m_Observations.m_strComments, s.pages.m_Observations.m_strComments);
    EXPECT_EQ(back.run.m_nCompletedTests, (std::array<int, 2>{2, 1}));
    // Both directions hold tests ({2, 1}), so the open picks direction 1.
    EXPECT_EQ(back.pages.m_TestSettings.CurrentDirection(), 1);
    EXPECT_EQ(back.run.recalculated[0], 1);
    EXPECT_EQ(back.run.recalculated[1], 1);
    EXPECT_FALSE(back.file.IsTestChanged());
    const QString second = PathOf(QStringLiteral("again.bld"));
    ASSERT_TRUE(back.file.SaveFile(second, 1));
    // A byte-identical second save shows that nothing typed by FillPages is lost or reshaped by
    // the round trip.
    EXPECT_TRUE(ReadBytes(second) == bytes);
}

// configuration.cfa: the filled test less the sections a configuration file leaves out (the
// test data and its results), by the file format's section table.
TEST_F(TestFileTest, ConfigurationFileMatchesGoldenAndRoundTrips)
{
    Session s;
    FillPages(s);
    // The capital extension checks that the configuration form does not depend on the case of
    // ".cfa".
    const QString path = PathOf(QStringLiteral("setup.CFA"));
    const QString titleBefore = s.file.m_strFileTitle;
    ASSERT_TRUE(s.file.SaveFile(path, 0));
    EXPECT_EQ(s.file.m_strFileTitle, titleBefore); // a configuration save renames nothing
    const QByteArray bytes = ReadBytes(path);
    ExpectGolden(QStringLiteral("configuration.cfa"), bytes);
    const QString text = CTestFile::DecodeFileBytes(bytes);
    // A configuration save leaves out the test data but keeps the connected manometer section.
    EXPECT_FALSE(text.contains(QStringLiteral("TEST DATA")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nCONNECTED MANOMETER(S) INFO\n")));

    Session back;
    ASSERT_EQ(back.file.OpenTestFile(path), CTestFile::OpenResult::Loaded);
    // Opening a configuration file sets no title of its own, reads no test date and gives zero
    // completed tests in both directions.
    EXPECT_EQ(back.file.m_strFileTitle, QStringLiteral("Untitled"));
    EXPECT_TRUE(back.pages.m_ClientInfo.m_strTestDate.isEmpty());
    EXPECT_EQ(back.run.m_nCompletedTests, (std::array<int, 2>{0, 0}));
    // Save Current Test File under a ".CFA" name writes a configuration and still renames.
    ASSERT_TRUE(s.file.SaveFile(PathOf(QStringLiteral("Renamed.CFA")), 1));
    EXPECT_EQ(s.file.m_strFileTitle, QStringLiteral("Renamed"));
    EXPECT_TRUE(ReadBytes(PathOf(QStringLiteral("Renamed.CFA"))) == bytes);
    // Saving the reopened configuration again gives the first configuration's text with only the
    // test date, time and issue date blanked, which shows every other value was read back.
    const QString again = PathOf(QStringLiteral("again.cfa"));
    ASSERT_TRUE(back.file.SaveFile(again, 0));
    // Only the dates and the time are not carried by a configuration file.
    QString expected = text;
    expected.replace(QStringLiteral("Test_Date_ZEL_Univ: 20240510\nTest_Time: 10:20:30\nTest_Issue_Date_ZEL_Univ: 20240511\n"),
                     QStringLiteral("Test_Date_ZEL_Univ: \nTest_Time: \nTest_Issue_Date_ZEL_Univ: \n"));
    EXPECT_EQ(CTestFile::DecodeFileBytes(ReadBytes(again)), expected);
}

// eight-bit-input.bld is a hand-made file in Latin-1 with accented letters and a pound
// sign; eight-bit-saved.bld is the same test in UTF-16LE, each letter kept.
TEST_F(TestFileTest, EightBitFileReadsAsLatin1)
{
    // The input has no byte-order mark and no "ZEL" at its start, so its bytes are read one per
    // character as Latin-1.
    const QByteArray input = ReadBytes(GoldenPath(QStringLiteral("eight-bit-input.bld")));
    ASSERT_FALSE(input.isEmpty());
    const QString path = WriteFixture(QStringLiteral("eight.bld"), input);
    Session s;
    // Made without the building information: that is told, and the rest is read as it is.
    m_messages.Answer(zv::kIdOk);
    // Exactly one message is asked, about the missing dwelling section, and then the rest loads.
    // The pound sign, the accents and the CRLF inside the comments come through, and the save
    // writes them as UTF-16LE.
    ASSERT_EQ(s.file.OpenTestFile(path), CTestFile::OpenResult::Loaded);
    ASSERT_EQ(m_messages.Asked().size(), 1u);
    EXPECT_TRUE(m_messages.Asked()[0].text.contains(QStringLiteral("The file has no DWELLING INFO section")));
    EXPECT_EQ(s.pages.m_ClientInfo.m_strClientName, QStringLiteral("Café £ Zoë"));
    EXPECT_EQ(s.pages.m_TestingConditions.m_strComments, QStringLiteral("Two\r\nlines é"));
    ASSERT_TRUE(s.file.SaveFile(PathOf(QStringLiteral("saved.bld")), 1));
    ExpectGolden(QStringLiteral("eight-bit-saved.bld"), ReadBytes(PathOf(QStringLiteral("saved.bld"))));
}

// old-version-input.bld is a hand-made 3.7.8.0 file (one environmental record for all tests);
// old-version-saved.bld is it written in today's form, the record copied to every test.
TEST_F(TestFileTest, OldVersionFileWithTwoTests)
{
    const QByteArray input = ReadBytes(GoldenPath(QStringLiteral("old-version-input.bld")));
    ASSERT_FALSE(input.isEmpty());
    const QString path = WriteFixture(QStringLiteral("old.bld"), input);
    Session s;
    m_messages.Answer(zv::kIdOk); // made without the building information, which is told
    ASSERT_EQ(s.file.OpenTestFile(path), CTestFile::OpenResult::Loaded);
    ASSERT_EQ(m_messages.Asked().size(), 1u);
    EXPECT_TRUE(m_messages.Asked()[0].text.contains(QStringLiteral("The file has no DWELLING INFO section")));
    EXPECT_EQ(s.file.m_nFileVersion, 3070800);
    EXPECT_EQ(s.file.m_bNewFileFormat, 0);
    EXPECT_EQ(s.file.m_strFileVersionText, QStringLiteral("ZVE 3.7.8.0"));
    // One test in each direction makes direction 1 the one opened.
    EXPECT_EQ(s.run.m_nCompletedTests, (std::array<int, 2>{1, 1}));
    EXPECT_EQ(s.pages.m_TestSettings.CurrentDirection(), 1);
    // The older single-record environmental data serve every test.
    EXPECT_EQ(s.pages.m_Environment.Text(CEnvironmentalConditions::PretestOutdoorTemperature, 0, 0), QStringLiteral("12"));
    ASSERT_TRUE(s.file.SaveFile(PathOf(QStringLiteral("saved.bld")), 1));
    ExpectGolden(QStringLiteral("old-version-saved.bld"), ReadBytes(PathOf(QStringLiteral("saved.bld"))));
}

// A failing golden comparison names the section and the first line that differs in it.
TEST(GoldenFile, DifferencesNameTheSectionAndTheLine)
{
    const QString want = QStringLiteral("V: 1\n\nBUSINESS INFO\nBusiness: A\nB_City: X\n\nTEST INFO\nTest_Time: \n");
    const QString got = QStringLiteral("V: 1\n\nBUSINESS INFO\nBusiness: A\nB_City: Y\n\nCLIENT LOCATION\nName: \n");
    const std::string report = golden::Differences(want, got);
    EXPECT_NE(report.find("section \"BUSINESS INFO\", expected line 5: \"B_City: X\""), std::string::npos) << report;
    EXPECT_NE(report.find("actual line 5: \"B_City: Y\""), std::string::npos) << report;
    EXPECT_NE(report.find("section \"TEST INFO\" (line 7) is missing"), std::string::npos) << report;
    EXPECT_NE(report.find("section \"CLIENT LOCATION\" (line 7) is not expected"), std::string::npos) << report;
    // Equal texts give an empty report, which is what a passing comparison relies on.
    EXPECT_EQ(golden::Differences(want, want), std::string());
    // UTF-16 files are compared as text, so the report shows letters, not bytes.
    QByteArray utf16("\xFF\xFE", 2);
    // Builds UTF-16LE by hand, low byte first after the FF FE mark; Decode must turn it back into
    // letters.
    for (QChar c : QStringLiteral("Name: Zoë"))
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    EXPECT_EQ(golden::Decode(utf16), QStringLiteral("Name: Zoë"));
}

// A refused or unreadable file leaves the open test whole.
TEST_F(TestFileTest, RefusedFilesLeaveTheOpenTestWhole)
{
    // A valid header: the version key, an accreditation body and a test date. Each case below
    // drops or spoils one part of it, or adds a bad count.
    const QString head = QStringLiteral("ZELVORN_Vovedor_Version: 4.0.60.2\nAccreditation_Body: A\nTest_Date_ZEL_Univ: 20240101\n");
    struct Case {
        const char *name;
        QString text;
        int stringId;
        const char *messageStart;
    } cases[] = {
        {"plain product", QStringLiteral("ZELVORN_Version: 3.0.0.0\nAccreditation_Body:\nTest_Date: 1\n"), 20013,
         "This test file was generated with ZELVORN"},
        {"other product", QStringLiteral("ZELKOVAR_Version: 1.0.0.0\nAccreditation_Body:\nTest_Date: 1\n"), 4480,
         "This file format is invalid."},
        {"non-UK", QStringLiteral("ZELVORN_Vovedor_Version: 4.0.60.2\nTest_Date: 1\n"), 4480,
         "This file format is invalid.\n\nThis file was generated on\n a non-UK version"},
        {"no date", QStringLiteral("ZELVORN_Vovedor_Version: 4.0.60.2\nAccreditation_Body: x\n"), 4480,
         "This file format is invalid."},
        {"too many tests", head + QStringLiteral("P_Completed_Tests: 33\n"), 4480, "This file format is invalid.\n\nThe file holds 33"},
        {"negative count", head + QStringLiteral("D_Completed_Tests: -1\n"), 4480, "This file format is invalid."},
        {"garbage", QStringLiteral("\x01\x02garbage"), 4480, "This file format is invalid."},
    };
    Session s;
    FillPages(s);
    ASSERT_TRUE(s.file.SaveFile(PathOf(QStringLiteral("open.bld")), 1));
    // Snapshots taken after a good save. Every refused open must leave the pages, the counts, the
    // file text and the rebuilt text as they were, so a bad file is judged before anything is
    // loaded.
    const QString savedText = s.file.m_strSavedText;
    const QString fileText = s.file.m_strFileText;
    for (const auto &c : cases) {
        m_messages.Clear();
        m_messages.AnswerAllWith(zv::kIdOk);
        const QString path = WriteFixture(QStringLiteral("refused.bld"), CTestFile::EncodeFileText(c.text));
        // Each case must give Refused with exactly one message, whose string id and opening words
        // are the case's own.
        EXPECT_EQ(s.file.OpenTestFile(path), CTestFile::OpenResult::Refused) << c.name;
        ASSERT_EQ(m_messages.Asked().size(), 1u) << c.name;
        EXPECT_EQ(m_messages.Asked()[0].stringId, c.stringId) << c.name;
        EXPECT_TRUE(m_messages.Asked()[0].text.startsWith(QString::fromUtf8(c.messageStart))) << c.name;
        EXPECT_EQ(s.pages.m_ClientInfo.m_strClientName, QStringLiteral("Zoë Brontë")) << c.name;
        EXPECT_EQ(s.run.m_nCompletedTests, (std::array<int, 2>{2, 1})) << c.name;
        EXPECT_EQ(s.file.m_strFileText, fileText) << c.name;
        EXPECT_EQ(s.file.BuildTestFileText(false), savedText) << c.name;
    }
    m_messages.Clear();
    m_messages.AnswerAllWith(zv::kIdOk);
    // A path that does not exist is Unreadable rather than Refused, says "Unable to open file",
    // and also leaves the test as it was.
    EXPECT_EQ(s.file.OpenTestFile(PathOf(QStringLiteral("missing.bld"))), CTestFile::OpenResult::Unreadable);
    ASSERT_EQ(m_messages.Asked().size(), 1u);
    EXPECT_TRUE(m_messages.Asked()[0].text.startsWith(QStringLiteral("Unable to open file\r\n\r\n")));
    EXPECT_EQ(s.file.BuildTestFileText(false), savedText);
}

// A failed write is reported and nothing counts as saved.
TEST_F(TestFileTest, FailedSaveKeepsTheTestChanged)
{
    // Answers the error box that the failed save shows.
    m_messages.AnswerAllWith(zv::kIdOk);
    Session s;
    s.file.NewTest(CTestEnvironment::NewFolder(QStringLiteral("nodefaults")));
    s.pages.m_ClientInfo.m_strClientName = QStringLiteral("changed");
    ASSERT_TRUE(s.file.IsTestChanged());
    const QString title = s.file.m_strFileTitle;
    // Writing into folders that do not exist fails. The title must stay as it was and the test
    // must still count as changed, so only a save that succeeds updates either.
    EXPECT_FALSE(s.file.SaveFile(m_folder + QStringLiteral("/no/such/folder/t.bld"), 1));
    EXPECT_EQ(m_messages.Asked().size(), 1u);
    EXPECT_TRUE(s.file.IsTestChanged());
    EXPECT_EQ(s.file.m_strFileTitle, title);
    ASSERT_TRUE(s.file.SaveFile(PathOf(QStringLiteral("t.bld")), 1));
    EXPECT_FALSE(s.file.IsTestChanged());
}

TEST_F(TestFileTest, SaveReplacesAnExistingFileWhole)
{
    Session s;
    FillPages(s);
    // The old file is much larger than the new text. After the save the whole file decodes to
    // exactly m_strFileText, so no tail of the old bytes is left.
    const QString path = WriteFixture(QStringLiteral("old.bld"), QByteArray(100000, 'x'));
    ASSERT_TRUE(s.file.SaveFile(path, 1));
    EXPECT_EQ(CTestFile::DecodeFileBytes(ReadBytes(path)), s.file.m_strFileText);
    // A single file in the folder shows that the save's temporary file was removed or renamed into
    // place.
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files).size(), 1); // no temporary file left
}

TEST_F(TestFileTest, ChangeDetectionAgainstBothSnapshots)
{
    Session s;
    FillPages(s);
    ASSERT_TRUE(s.file.SaveFile(PathOf(QStringLiteral("t.bld")), 1));
    Session back;
    ASSERT_EQ(back.file.OpenTestFile(PathOf(QStringLiteral("t.bld"))), CTestFile::OpenResult::Loaded);
    EXPECT_FALSE(back.file.IsTestChanged());
    // Setting and then clearing a field returns the test to unchanged, so IsTestChanged compares
    // the current text with the snapshots rather than keeping a flag set on each edit.
    back.pages.m_BusinessInfo.m_strBusinessFax = QStringLiteral("0113");
    EXPECT_TRUE(back.file.IsTestChanged());
    back.pages.m_BusinessInfo.m_strBusinessFax.clear();
    EXPECT_FALSE(back.file.IsTestChanged());
}

// Reopening an old test judges its calibrations on its own date, not today.
TEST_F(TestFileTest, CalibrationExpiryIsJudgedOnTheTestDate)
{
    // Answers any message the open shows about expired calibrations.
    m_messages.AnswerAllWith(zv::kIdOk);
    Session s;
    FillPages(s);
    ASSERT_TRUE(s.file.SaveFile(PathOf(QStringLiteral("t.bld")), 1));
    Session back;
    ASSERT_EQ(back.file.OpenTestFile(PathOf(QStringLiteral("t.bld"))), CTestFile::OpenResult::Loaded);
    EXPECT_TRUE(back.pages.m_Deviations.OwnDeviation(8, 0, 0).isEmpty()); // fan valid on 10/05/2024 (not in 2030)
    // The thermometer expired before the test date, so this deviation slot carries the out-of-date
    // text even though the fan's slot stays empty.
    EXPECT_EQ(back.pages.m_Deviations.OwnDeviation(11, 0, 0), QStringLiteral("Thermometer calibration out of date."));
}

TEST_F(TestFileTest, SectionsFollowTheMethodAndTheChosenDirection)
{
    Session s;
    s.file.NewTest(CTestEnvironment::NewFolder(QStringLiteral("nodefaults")));
    // The method at index 0 with 'M' in both directions writes neither the custom pressures nor
    // the connected manometer section.
    s.pages.m_TestSettings.m_nTestMethod = 0;
    s.pages.m_TestSettings.m_chTestMethod[0] = s.pages.m_TestSettings.m_chTestMethod[1] = QLatin1Char('M');
    QString text = s.file.BuildTestFileText(false);
    EXPECT_FALSE(text.contains(QStringLiteral("CUSTOM PRESSURES INFO")));
    EXPECT_FALSE(text.contains(QStringLiteral("CONNECTED MANOMETER(S) INFO")));
    s.pages.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
    s.pages.m_TestSettings.m_chTestMode[1] = QLatin1Char('D');
    // Only direction 0 holds tests ({3, 0}), so mode P is written. Once direction 1 holds a test,
    // mode D is written and the depressurisation data come before the pressurisation data.
    s.run.m_nCompletedTests = {3, 0};
    EXPECT_TRUE(s.file.BuildTestFileText(false).contains(QStringLiteral("\nTEST SETTINGS INFO\nBuild_Test_Mode: P\n")));
    s.run.m_nCompletedTests = {3, 1};
    text = s.file.BuildTestFileText(false);
    EXPECT_TRUE(text.contains(QStringLiteral("\nTEST SETTINGS INFO\nBuild_Test_Mode: D\n")));
    EXPECT_LT(text.indexOf(QStringLiteral("\nDEPRESSURIZATION TEST DATA\n")), text.indexOf(QStringLiteral("\nPRESSURIZATION TEST DATA\n")));
    // With the configuration flag no TEST DATA section is written, whatever the counts are.
    EXPECT_FALSE(s.file.BuildTestFileText(true).contains(QStringLiteral("TEST DATA")));
}

TEST_F(TestFileTest, ConfigurationSaveWithTestsAsksFirst)
{
    Session s;
    // With no completed tests the save goes ahead without asking. With a test, a No answer to
    // message 4423 stops it.
    EXPECT_TRUE(s.file.ConfirmConfigurationSave());
    EXPECT_TRUE(m_messages.Asked().empty());
    s.run.m_nCompletedTests = {1, 0};
    m_messages.Answer(zv::kIdNo);
    EXPECT_FALSE(s.file.ConfirmConfigurationSave());
    EXPECT_TRUE(m_messages.AskedId(4423));
}

// Which direction a file opens in, and which settings follow it.
TEST_F(TestFileTest, DirectionChosenOnOpen)
{
    // The building, settings and equipment sections each present with a line.
    const QString head = QStringLiteral("ZELVORN_Vovedor_Version: 4.0.60.2\nAccreditation_Body: A\nTest_Date_ZEL_Univ: 20240101\n"
                                        "Dwelling_Volume: \nBuild_Standard: K\nBuild_Fan_Model: 4\n");
    struct Case {
        const char *name;
        const char *file;
        QString body;
        int direction;
        std::array<int, 2> counts;
    } cases[] = {
        {"configuration D", "c.cfa", QStringLiteral("Build_Test_Mode: D\nBuild_Test_Method: M\n"), 1, {0, 0}},
        {"configuration P", "c.CFA", QStringLiteral("Build_Test_Mode: P\n"), 0, {0, 0}},
        {"configuration without mode", "c.cfa", QString(), 0, {0, 0}},
        {"pressurisation only", "t.bld", QStringLiteral("P_Completed_Tests: 3\nD_Completed_Tests: 0\nBuild_Test_Mode: P\n"), 0, {3, 0}},
        {"both directions", "t.bld", QStringLiteral("P_Completed_Tests: 1\nD_Completed_Tests: 2\nBuild_Test_Mode: P\n"), 1, {1, 2}},
        {"unknown mode letter", "t.bld", QStringLiteral("Build_Test_Mode: Q\n"), 1, {0, 0}},
    };
    // Each case uses a fresh Session preset to direction 0, so a result of 1 shows the file chose
    // it. When both directions hold tests the counts decide and the letter P is overridden; the
    // unknown letter Q ends in direction 1 with one message.
    for (const auto &c : cases) {
        Session s;
        s.pages.m_TestSettings.SetCurrentDirection(0);
        CScriptedMessages messages;
        const bool unknownLetter = c.body.contains(QStringLiteral("Mode: Q"));
        if (unknownLetter)
            messages.Answer(zv::kIdOk);
        const QString path = WriteFixture(QString::fromUtf8(c.file), CTestFile::EncodeFileText(head + c.body));
        ASSERT_EQ(s.file.OpenTestFile(path), CTestFile::OpenResult::Loaded) << c.name;
        EXPECT_EQ(s.pages.m_TestSettings.CurrentDirection(), c.direction) << c.name;
        EXPECT_EQ(s.run.m_nCompletedTests, c.counts) << c.name;
        EXPECT_GE(s.pages.m_TestSettings.m_nTestIndex, 0) << c.name;
        // The letters name the direction taken; a letter naming none is reported.
        if (c.counts[0] == 0 || c.counts[1] == 0) {
            EXPECT_EQ(s.pages.m_TestSettings.m_chTestMode[c.direction], c.direction ? QLatin1Char('D') : QLatin1Char('P'))
                << c.name;
        }
        EXPECT_EQ(messages.Asked().size(), unknownLetter ? 1u : 0u) << c.name;
    }
    // A configuration file in direction 1 gives its method to index 0 as well.
    Session s;
    // A configuration file opened in direction 1 also copies its method letter to index 0.
    ASSERT_EQ(s.file.OpenTestFile(WriteFixture(QStringLiteral("d.cfa"),
                                               CTestFile::EncodeFileText(head + QStringLiteral("Build_Test_Mode: D\nBuild_Test_Method: M\n")))),
              CTestFile::OpenResult::Loaded);
    EXPECT_EQ(s.pages.m_TestSettings.m_chTestMethod[0], QLatin1Char('M'));
}

TEST_F(TestFileTest, LoggingProductExportOpensOffLine)
{
    // The export key makes a .bld file open off-line, while the same text under a .cfa name does
    // not.
    const QString text = QStringLiteral("ZELVORN_Vovedor_Version: 4.0.60.2\nAccreditation_Body: A\nTest_Date: 1\nZELDURN_Export: True\n"
                                        "Dwelling_Volume: \nBuild_Standard: K\nBuild_Fan_Model: 4\n");
    Session s;
    ASSERT_EQ(s.file.OpenTestFile(WriteFixture(QStringLiteral("z.bld"), CTestFile::EncodeFileText(text))),
              CTestFile::OpenResult::Loaded);
    EXPECT_EQ(s.file.m_bOpenOffLine, 1);
    ASSERT_EQ(s.file.OpenTestFile(WriteFixture(QStringLiteral("z.cfa"), CTestFile::EncodeFileText(text))),
              CTestFile::OpenResult::Loaded);
    EXPECT_EQ(s.file.m_bOpenOffLine, 0);
}

// A manual test carries its zero-flow entries inside each test, after the environment.
TEST_F(TestFileTest, ManualTestExtrasInTheirOrder)
{
    // Manual method in direction 0 with one indoor temperature and two baseline readings, to check
    // where each extra entry falls in test 1's block.
    Session s;
    s.file.NewTest(CTestEnvironment::NewFolder(QStringLiteral("nodefaults")));
    s.pages.m_TestSettings.m_nTestMethod = 0;
    s.pages.m_TestSettings.m_chTestMethod[0] = QLatin1Char('M');
    s.pages.m_Environment.Text(CEnvironmentalConditions::PretestIndoorTemperature, 0, 0) = QStringLiteral("20");
    s.pages.m_Baseline.m_Record[0].PretestZeroFlowReadings = QStringLiteral("0.5\r\n-0.5");
    const QString extras = s.file.BuildTestDataExtras(0, 0);
    // The block starts with the environmental entries, each ending in CRLF. It ends with the
    // baseline source and data, the readings keeping their CRLF, and closes with a form feed and
    // CRLF.
    EXPECT_TRUE(extras.startsWith(QStringLiteral("P_Manual_Entry_Pretest_Indoor_Temperature_for_Test_1: 20\r\n")));
    EXPECT_TRUE(extras.endsWith(QStringLiteral("P_Manual_Entry_Baseline_Data_Source: 0\n"
                                               "P_Manual_Entry_Pretest_Baseline_Data: 0.5\r\n-0.5\n\f\r\n")));
    s.pages.m_TestSettings.m_chTestMethod[0] = QLatin1Char('A');
    // Method 'A' writes no baseline entries, and a direction other than 0 or 1 gives an empty
    // block.
    EXPECT_FALSE(s.file.BuildTestDataExtras(0, 0).contains(QStringLiteral("Baseline")));
    EXPECT_TRUE(s.file.BuildTestDataExtras(2, 0).isEmpty());
}

TEST(TestFileBytes, Decoding)
{
    // Builds UTF-16LE with a chosen number of byte-order marks by dropping the one two-byte mark
    // that EncodeFileText puts first.
    auto utf16 = [](const QString &text, int marks) {
        QByteArray bytes;
        for (int i = 0; i < marks; ++i)
            bytes += QByteArray("\xFF\xFE", 2);
        return bytes + CTestFile::EncodeFileText(text).mid(2);
    };
    // With no mark, text that starts with "ZEL" is still read as UTF-16, and two marks are both
    // stripped.
    EXPECT_EQ(CTestFile::DecodeFileBytes(utf16(QStringLiteral("ZELVORN_Vovedor_Version: 4\n"), 0)),
              QStringLiteral("ZELVORN_Vovedor_Version: 4\n"));
    EXPECT_EQ(CTestFile::DecodeFileBytes(utf16(QStringLiteral("A: é"), 2)), QStringLiteral("A: é"));
    // Without a mark and without "ZEL" the bytes are 8-bit text.
    EXPECT_EQ(CTestFile::DecodeFileBytes(utf16(QStringLiteral("\nZ"), 0)), QString::fromLatin1("\n\0Z\0", 4));
    // Bytes A3 and E9 read as Latin-1 give the pound sign and é.
    EXPECT_EQ(CTestFile::DecodeFileBytes(QByteArray("K: \xA3\xE9", 5)), QStringLiteral("K: £é"));
    // An odd last byte is dropped; the last line still reads.
    QByteArray odd = utf16(QStringLiteral("ZELVORN_Vovedor_Version: 4.0.60.2"), 1) + 'x';
    // The value on the last line is still found, so the decoded text needs no final line feed.
    EXPECT_EQ(CFileTextIndex(CTestFile::DecodeFileBytes(odd)).GetValue(QStringLiteral("ZELVORN_Vovedor_Version:")),
              QStringLiteral("4.0.60.2"));
    EXPECT_EQ(CTestFile::DecodeFileBytes(QByteArray()), QString());
}

TEST(TestFileBytes, VersionNumbers)
{
    struct Case {
        const char *text;
        int number;
    } cases[] = {{"4.0.60.2", 4006002}, {"3.7.9.0", 3070900}, {"3.7.8.0", 3070800}, {"3.7", 7},
                 {"4.0.60", 60}, {"", 0}, {".5", 0}, {"99999.99999.99999.99999", INT_MAX}};
    for (const auto &c : cases)
        EXPECT_EQ(CTestFile::VersionNumberFromText(QString::fromUtf8(c.text)), c.number) << c.text;
    QString abbreviation;
    // The first version key has no value, so the number and the abbreviation come from the second
    // key.
    EXPECT_EQ(CTestFile::GetFileVersionNumber(
                  CFileTextIndex(QStringLiteral("ZELVORN_Version: \nZELVORN_Vovedor_Version: 3.7.9.0\n")), &abbreviation),
              3070900);
    EXPECT_EQ(abbreviation, QStringLiteral("ZVE 3.7.9.0"));
    // A key with extra text before it does not count as the version key, so the number is 0.
    EXPECT_EQ(CTestFile::GetFileVersionNumber(CFileTextIndex(QStringLiteral("X_ZELVORN_Vovedor_Version: 4.0.60.2\n"))), 0);
}

} // namespace
