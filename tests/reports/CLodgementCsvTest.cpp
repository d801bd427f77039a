// The CSV lodgement file of saved tests: header, quoting, the row of each kind of file,
// files that are skipped by name with the product check's own messages, a file that
// cannot be read or a refused row ending the export, the limit of 1000 rows, Cancel, and
// every file read into a session of its own.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include "common/Globals.h"
#include "common/TypedChars.h"
#include "reports/CLodgementCsv.h"
#include "reports/LodgementTexts.h"
#include "testinfo/CTestFile.h"
#include "tests/reports/LodgementFixtures.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

using namespace CLodgementCsv;

namespace {

// Each test gets its own fixture: a folder for its files, scripted message boxes, and the services
// Collect is given. Tests change services.progress or services.ensureCompanyId to steer an export.
struct LodgementCsv : ::testing::Test {
    CScriptedMessages messages;
    QString folder = CTestEnvironment::NewFolder(QStringLiteral("csv"));
    Services services;

    void SetUp() override
    {
        // Every message box Collect raises is answered OK, so skipped-file and limit messages let
        // the export go on. messages.Asked() keeps their texts in order for the checks.
        messages.AnswerAllWith(zv::kIdOk);
        // The CompanyId every row carries, which is checked as field 1.
        services.companyId = [] { return QStringLiteral("C-1"); };
        // Answering true lets Collect go on; ARefusedRowEndsTheExport answers false to see the
        // export refused.
        services.ensureCompanyId = [] { return true; };
    }
    // A saved test of the directions asked for; edit may change the session before.
    QString Save(const char *name, bool press, bool depress, const std::function<void(CTestSession &)> &edit = {})
    {
        CTestSession s;
        s.file.NewTest(folder);
        // The session gets its lodgement texts before the stations, and edit runs last, so an edit
        // such as clearing the user id overrides them.
        FillLodgementRecords(s);
        if (press)
            AddLodgementStation(s, 0);
        if (depress)
            AddLodgementStation(s, 1, 2);
        // The shown direction is 0 only when there is a pressurisation station, else 1. A file
        // with neither direction still gets 1.
        s.pages.m_TestSettings.m_nTestIndex = press ? 0 : 1;
        if (edit)
            edit(s);
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        // The path is returned even when saving fails, so the test goes on and reports its own
        // failures too.
        EXPECT_TRUE(s.file.SaveFile(path, 1));
        return path;
    }
    QString WriteText(const char *name, const QString &text)
    {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The text is written through the same encoding the program's files use, and ReadText
        // decodes it back, so a saved file can be read, edited as text and written again.
        f.write(CTestFile::EncodeFileText(text));
        return path;
    }
    static QString ReadText(const QString &path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return CTestFile::DecodeFileBytes(f.readAll());
    }
    // The fields of a row, split by the RFC 4180 rules.
    static QStringList Fields(const QString &row)
    {
        QStringList fields;
        QString field;
        bool quoted = false;
        for (qsizetype i = 0; i < row.size(); ++i) {
            const QChar c = row[i];
            if (quoted) {
                // Inside quotes a doubled quote is one literal quote, and the second one is
                // skipped.
                if (c == u'"' && i + 1 < row.size() && row[i + 1] == u'"')
                    field += c, ++i;
                else if (c == u'"')
                    quoted = false;
                else
                    field += c;
            } else if (c == u'"') {
                // A quote outside a quoted field opens one; the quote itself is not kept.
                quoted = true;
            } else if (c == u',') {
                // A comma outside quotes ends the field. For example, a,"b,c" gives a and b,c.
                fields << field, field.clear();
            } else if (c == u'\r' && i + 1 < row.size() && row[i + 1] == u'\n') {
                // A CRLF outside quotes ends the row and adds its last field. A row that lacks
                // this CRLF returns without its last field, so rows are passed in as Rows gives
                // them.
                fields << field;
                return fields;
            } else {
                field += c;
            }
        }
        return fields;
    }
    static QStringList Rows(const QString &text)
    {
        QStringList rows;
        // Rows start after the header's CRLF. If there is none, indexOf gives -1 and from is 1, so
        // text shorter than two characters yields no rows.
        qsizetype from = text.indexOf(QStringLiteral("\r\n")) + 2; // after the header
        while (from < text.size()) {
            // A row ends at a CRLF outside quotes.
            bool quoted = false;
            qsizetype i = from;
            for (; i < text.size(); ++i) {
                // A doubled quote toggles twice, so it leaves the quoted state as it was; a CR or
                // LF inside a field never ends the row.
                if (text[i] == u'"')
                    quoted = !quoted;
                else if (!quoted && text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    break;
            }
            // Each row keeps its own CRLF, which Fields needs to add the last field.
            rows << text.mid(from, i + 2 - from);
            from = i + 2;
        }
        return rows;
    }
};

} // namespace

TEST(LodgementCsvText, HeaderAndQuoting)
{
    // The header has 40 column names and ends with CRLF, like every row.
    EXPECT_EQ(Header().toStdString(),
              "UserId,CompanyId,TestDate,BuildersPlotNumber,PropertyAddressLine1,PropertyAddressLine2,"
              "PropertyAddressLine3,PropertyCity,PropertyCounty,PropertyCountry,PropertyPostcode,BuildingType,"
              "EnvelopeArea,FootprintArea,VentilationType,TemporarySealingCompliance,Deviations,AirPermeabilityRate,"
              "DesignAirPermeability,CorrelationOfResults,FlowExponent,AirFlowCoefficient,MasticSealingStatus,"
              "CustomerReferences,TestType,LodgementType,UkasRegistered,Retest,Building_Type,Construction,Heating,"
              "AirConditioning,NoOfStoreys,Warmroof,Pressurization,Method_Man_Or_Auto,Q50,Volume,Cal_Exponent,"
              "Cal_Coefficient\r\n");
    // CsvQuote quotes a field only when it holds a comma, a quote, an LF or a CR, and doubles the
    // quotes inside. An ampersand, angle brackets and an empty field pass unchanged.
    struct Case {
        const char *field, *written;
    } cases[] = {
        {"plain & <text>", "plain & <text>"},
        {"Smith, J", "\"Smith, J\""},
        {"the \"Old\" Mill", "\"the \"\"Old\"\" Mill\""},
        {"two\nlines", "\"two\nlines\""},
        {"carriage\rreturn", "\"carriage\rreturn\""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CsvQuote(QString::fromUtf8(c.field)), QString::fromUtf8(c.written)) << c.field;

    LodgementFields fields;
    fields[LodgementField::TemporarySealingCompliance] = QStringLiteral("Line one\r\nLine two");
    fields[LodgementField::CustomerReferences] = QStringLiteral("Smith, J\r\nRef 2");
    // Field 0 is UserId. Its lone LF is kept and the field is quoted, unlike the CRLF of the other
    // two fields.
    fields[0] = QStringLiteral("stray\nbreak");
    const QString row = BuildLodgementCsvRow(fields);
    EXPECT_TRUE(row.endsWith(QStringLiteral("\r\n")));
    // Forty fields need 39 separating commas; the extra comma is the one kept inside "Smith, J".
    EXPECT_EQ(row.count(QLatin1Char(',')), 39 + 1);
    EXPECT_TRUE(row.startsWith(QStringLiteral("\"stray\nbreak\",")));
    // A CRLF inside a field becomes two spaces, so this field needs no quotes.
    EXPECT_TRUE(row.contains(QStringLiteral(",Line one  Line two,")));
    EXPECT_TRUE(row.contains(QStringLiteral(",\"Smith, J  Ref 2\",")));
}

TEST_F(LodgementCsv, RowsOfGoodFilesAndSkippedFilesNamed)
{
    const QString press = Save("press.bld", true, false, [](CTestSession &s) {
        s.pages.m_ClientInfo.m_strCustomerReferences = QStringLiteral("Smith, J");
        s.pages.m_TestingConditions.m_strComments = QStringLiteral("Line one\r\nLine two");
    });
    const QString both = Save("both.bld", true, true);
    // Sorvane B: the calibration texts are those of the file's fan, not of the first fan.
    const QString depress = Save("depress.bld", false, true,
                                 [](CTestSession &s) { s.pages.m_EquipmentInfo.m_chFanCode = QLatin1Char('B'); });
    const QString foreign = WriteText("foreign.bld", QStringLiteral("Some other program's file\n"));
    const QString noData = Save("nodata.bld", false, false);

    // The five paths are read in order. The foreign text and the file with no direction are
    // skipped, and the export goes on past both of them.
    const Result result = Collect({press, foreign, both, depress, noData}, services);
    ASSERT_EQ(result.outcome, Outcome::Collected);
    EXPECT_EQ(result.rows, 3);
    EXPECT_EQ(result.skipped, QStringList({foreign, noData}));
    // Each skipped file was named in its message.
    std::vector<QString> texts;
    for (const auto &r : messages.Asked())
        texts.push_back(r.text);
    ASSERT_EQ(texts.size(), 2u);
    // Each skipped-file message is the check's text, a blank line, then the path.
    EXPECT_EQ(texts[0], LodgementText::kFormatInvalid + QStringLiteral("\n\n") + foreign);
    EXPECT_EQ(texts[1], LodgementText::kNoData + QStringLiteral("\n\n") + noData);

    ASSERT_TRUE(result.text.startsWith(Header()));
    const QStringList rows = Rows(result.text);
    ASSERT_EQ(rows.size(), 3);
    // Rows follow the order of the paths, less the skipped files: press, both, depress.
    const QStringList p = Fields(rows[0]), b = Fields(rows[1]), d = Fields(rows[2]);
    for (const QStringList &f : {p, b, d})
        ASSERT_EQ(f.size(), 40);
    EXPECT_EQ(p[0], QStringLiteral("U-1001"));
    EXPECT_EQ(p[1], QStringLiteral("C-1"));
    EXPECT_EQ(p[2], QStringLiteral("5/3/2015"));
    EXPECT_TRUE(rows[0].contains(QStringLiteral(",\"Smith, J\",")));
    // The comments land in column 15, TemporarySealingCompliance, with their CRLF as two spaces.
    EXPECT_EQ(p[15], QStringLiteral("Line one  Line two"));
    EXPECT_EQ(p[34], QStringLiteral("Pressurize"));
    EXPECT_FALSE(p[36].isEmpty()) << "results recomputed from the file's data";
    EXPECT_FALSE(p[17].isEmpty());
    EXPECT_FALSE(p[38].isEmpty());
    // Both directions: the pressurisation row, without single-direction results.
    EXPECT_EQ(b[34], QStringLiteral("Pressurize"));
    // Columns 17, 19, 20, 21 and 36 are AirPermeabilityRate, CorrelationOfResults, FlowExponent,
    // AirFlowCoefficient and Q50. A two-direction file leaves them empty.
    for (int i : {17, 19, 20, 21, 36})
        EXPECT_TRUE(b[i].isEmpty()) << i;
    EXPECT_EQ(d[34], QStringLiteral("Depressurize"));
    CFanCoefficients defaults;
    defaults.ResetAllFanCalibrations();
    // Columns 38 and 39 take the default calibration texts at [4][2], not those at [0][2].
    EXPECT_EQ(d[38], defaults.m_strNText[4][2]);
    EXPECT_EQ(d[39], defaults.m_strCText[4][2]);
    EXPECT_NE(d[39], defaults.m_strCText[0][2]);
    EXPECT_FALSE(d[36].isEmpty());
    // The saved file itself is untouched.
    EXPECT_TRUE(ReadText(press).contains(QStringLiteral("Line one\r\nLine two")));
}

TEST_F(LodgementCsv, NothingOfOneFileReachesTheNextRow)
{
    const QString first = Save("first.bld", true, false);
    // A file whose lines of the lodgement texts are missing altogether.
    QString text = ReadText(Save("second.bld", true, false));
    // Removing these lines leaves PropertyCity (7), MasticSealingStatus (22), Retest (27) and
    // Heating (30) without a source in the second file.
    for (const char *key : {"\nRetest:", "\nDwelling_Type_Of_Heating:", "\nMasticSealingStatus:", "\nBuilding_City:"}) {
        const qsizetype at = text.indexOf(QLatin1String(key));
        ASSERT_GE(at, 0) << key;
        // This removes from the character after the newline up to and including the next newline.
        // For example, in "\nRetest: No\n" with at 0, remove(1, 11) drops "Retest: No\n" and keeps
        // the newline before it.
        text.remove(at + 1, text.indexOf(QLatin1Char('\n'), at + 1) - at);
    }
    const QString second = WriteText("second-trimmed.bld", text);
    const Result result = Collect({first, second}, services);
    ASSERT_EQ(result.rows, 2);
    const QStringList a = Fields(Rows(result.text)[0]), b = Fields(Rows(result.text)[1]);
    EXPECT_EQ(a[27], QStringLiteral("No"));
    EXPECT_EQ(a[30], QStringLiteral("Gas"));
    // Each file is read into a fresh session, so the second row's fields stay empty rather than
    // repeating the first row's "No" and "Gas".
    for (int i : {7, 22, 27, 30})
        EXPECT_TRUE(b[i].isEmpty()) << i << ": " << b[i].toStdString();
}

// The product check says why a file is not ours, as opening it would; the export goes on.
TEST_F(LodgementCsv, FilesThatAreNotOursAreSkippedWithTheProductCheckMessage)
{
    const QString good = ReadText(Save("good.bld", true, false));
    ASSERT_TRUE(good.contains(QStringLiteral("ZELVORN_Vovedor_Version:")));
    ASSERT_TRUE(good.contains(QStringLiteral("Accreditation_Body:")));
    ASSERT_TRUE(good.contains(QStringLiteral("Test_Date_ZEL_Univ:")));
    struct Case {
        const char *name, *key, *replacement, *message;
    } cases[] = {
        {"other-product.bld", "ZELVORN_Vovedor_Version:", "ZELVORN_Version:",
         "This test file was generated with ZELVORN\nand is not supported by this ZELVORN Vovedor version."},
        {"non-uk.bld", "Accreditation_Body:", "Accreditation_Bodies:",
         "This file format is invalid.\n\nThis file was generated on\n a non-UK version of ZELVORN Vovedor."},
        {"no-date.bld", "Test_Date_ZEL_Univ:", "Test_Day_ZEL_Univ:", "This file format is invalid."},
        {"no-version.bld", "ZELVORN_Vovedor_Version:", "Saved by ZELVORN_Vovedor_Version:",
         "This file format is invalid.\n\nThe version line of this file is missing or damaged,\nso its test data cannot be read."},
    };
    for (const Case &c : cases) {
        QString text = good;
        // Renaming one key breaks one product check. Each case's message is that check's own text,
        // followed by a blank line and the path.
        text.replace(QLatin1String(c.key), QLatin1String(c.replacement));
        const QString path = WriteText(c.name, text);
        messages.Clear();
        // after.bld is saved again each time at the same path. It proves that a skipped file does
        // not stop the export.
        const Result result = Collect({path, Save("after.bld", true, false)}, services);
        EXPECT_EQ(result.outcome, Outcome::Collected) << c.name;
        EXPECT_EQ(result.rows, 1) << c.name;
        EXPECT_EQ(result.skipped, QStringList{path}) << c.name;
        ASSERT_EQ(messages.Asked().size(), 1u) << c.name;
        EXPECT_EQ(messages.Asked()[0].text, QString::fromUtf8(c.message) + QStringLiteral("\n\n") + path) << c.name;
    }
}

// A chosen file that cannot be read ends the whole export, naming the file; nothing is
// collected for saving, not even the rows of the files before it.
TEST_F(LodgementCsv, AFileThatCannotBeOpenedEndsTheExport)
{
    const QString good = Save("good.bld", true, false);
    const QString fifo = folder + QStringLiteral("/pipe.bld");
    // A FIFO, a directory and a missing path are the three kinds of file that cannot be read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString subfolder = folder + QStringLiteral("/folder.bld");
    ASSERT_TRUE(QDir().mkpath(subfolder));
    for (const QString &bad : {folder + QStringLiteral("/missing.bld"), subfolder, fifo}) {
        messages.Clear();
        int read = 0;
        // The progress callback records how many files are done, and returning true never cancels.
        services.progress = [&read](int done, int) {
            read = done;
            return true;
        };
        const Result result = Collect({good, bad, good}, services);
        EXPECT_EQ(result.outcome, Outcome::Unopenable) << bad.toStdString();
        // Progress reached 1 for the first good file; the bad file ends the export before the
        // third is read.
        EXPECT_EQ(read, 1) << "the files after it are not read";
        ASSERT_EQ(messages.Asked().size(), 1u) << bad.toStdString();
        // This message uses CRLF line breaks, unlike the LF of the skipped-file messages.
        EXPECT_EQ(messages.Asked()[0].text,
                  QStringLiteral("Unable to open file\r\n\r\n") + bad + QStringLiteral("\r\n\r\nPress OK to continue."));
    }
}

TEST_F(LodgementCsv, ARefusedRowEndsTheExport)
{
    const QString good = Save("good.bld", true, false);
    const QString noUser = Save("nouser.bld", true, false,
                                [](CTestSession &s) { s.pages.m_ClientInfo.m_strLodgementUserId.clear(); });
    // The good file's row is not enough: a row refused for a missing user id ends the export as
    // Refused.
    Result result = Collect({good, noUser}, services);
    EXPECT_EQ(result.outcome, Outcome::Refused);
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_TRUE(messages.Asked()[0].text.startsWith(LodgementText::kCsvNeedsUserId));
    EXPECT_TRUE(messages.Asked()[0].text.endsWith(noUser));

    // Even a good file is refused when the CompanyId question is declined. An empty list gives
    // NoRows, not Refused.
    services.ensureCompanyId = [] { return false; }; // the CompanyId question answered No
    EXPECT_EQ(Collect({good}, services).outcome, Outcome::Refused);
    EXPECT_EQ(Collect({}, services).outcome, Outcome::NoRows);
}

// The test file from elsewhere of the XML document's test (its building numbers left such as
// the page takes, else the row is refused): each field keeps what the document keeps, the
// comments' line break two blanks, and the file holds none of the characters no file of ours
// holds.
TEST_F(LodgementCsv, AForeignFilesRowLeavesOutWhatNoFileHolds)
{
    std::vector<ForeignLodgementValue> values;
    for (const ForeignLodgementValue &v : ForeignLodgementValues())
        if (v.field != 12 && v.field != 13 && v.field != 32 && v.field != 37) // the building numbers
            values.push_back(v);
    const QString path = WriteForeignLodgementFile(folder, values);
    ASSERT_FALSE(path.isEmpty());
    const Result result = Collect({path}, services);
    ASSERT_EQ(result.outcome, Outcome::Collected) << messages.Asked().size();
    const QStringList rows = Rows(result.text);
    ASSERT_EQ(rows.size(), 1);
    const QStringList fields = Fields(rows[0]);
    ASSERT_EQ(fields.size(), 40);
    for (const ForeignLodgementValue &v : values) {
        QString kept = v.kept;
        // The row turns each CRLF of a kept value into two spaces, as the expected value must too.
        kept.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
        EXPECT_EQ(fields[v.field], kept) << v.key;
    }
    // Every character of the whole export, header included, is one a file of ours can hold.
    for (qsizetype i = 0; i < result.text.size(); ++i)
        ASSERT_FALSE(FileCannotHoldCharAt(result.text, i)) << FileCannotHoldCharName(result.text, i).toStdString();
}

TEST_F(LodgementCsv, CountsFromTheFileAreClamped)
{
    QString text = ReadText(Save("counts.bld", true, false));
    // The file now claims 99999 completed tests. It must still give exactly one row or one skip,
    // not many rows.
    text.replace(QStringLiteral("P_Completed_Tests: 1\n"), QStringLiteral("P_Completed_Tests: 99999\n"));
    const Result result = Collect({WriteText("counts-big.bld", text)}, services);
    EXPECT_EQ(result.rows + result.skipped.size(), 1);
}

TEST_F(LodgementCsv, AtMostAThousandRowsAndCancelStops)
{
    const QString path = Save("many.bld", true, false);
    QStringList paths;
    for (int i = 0; i < 1004; ++i)
        paths << path;
    // This missing 1005th path is never opened. The only message is the limit, so the export stops
    // before reaching it.
    paths << folder + QStringLiteral("/the-1005th.bld");
    const Result result = Collect(paths, services);
    EXPECT_EQ(result.rows, 1000);
    ASSERT_EQ(messages.Asked().size(), 1u);
    // The limit text names the path of the file that was not taken.
    EXPECT_EQ(messages.Asked()[0].text, LodgementText::kLimit.arg(path));
    EXPECT_EQ(Rows(result.text).size(), 1000);

    int seen = 0;
    services.progress = [&seen](int done, int total) {
        seen = done;
        // Returning false once done reaches 2 cancels the export, so the third file is never read.
        return done < 2;
    };
    const Result cancelled = Collect({path, path, path}, services);
    EXPECT_EQ(cancelled.outcome, Outcome::Cancelled);
    EXPECT_EQ(seen, 2);
}

TEST_F(LodgementCsv, DamagedFilesOfTheFuzzCorpusAreSkippedOrRowedWithoutHarm)
{
    const QDir corpus(CTestEnvironment::SourceDir() + QStringLiteral("/tests/testinfo/corpus"));
    QStringList paths;
    for (const QString &name : corpus.entryList(QDir::Files, QDir::Name))
        paths << corpus.filePath(name);
    // Requiring more than ten files guards against a wrong corpus path, which would make the loop
    // check nothing.
    ASSERT_GT(paths.size(), 10);
    int rows = 0;
    for (const QString &path : paths) {
        const Result result = Collect({path}, services);
        rows += result.rows;
        // Each damaged file ends in exactly one of three ways: a row, a skip or a refusal. A file
        // that cannot be opened would count as none of them and fail here.
        EXPECT_EQ(result.rows + result.skipped.size() + (result.outcome == Outcome::Refused ? 1 : 0), 1)
            << path.toStdString();
        for (const QString &row : Rows(result.text))
            EXPECT_EQ(Fields(row).size(), 40) << path.toStdString();
    }
    // At least one damaged file still gives a full row, so the corpus does not only test skipping.
    EXPECT_GT(rows, 0);
}
