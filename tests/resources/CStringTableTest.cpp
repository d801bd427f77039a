/*
 * Checks the string table against the texts it must give. A parameterised test looks up chosen ids
 * and compares the text exactly, and other tests cover unknown ids and FirstLetterOfString in both
 * cases. kTable is built by including StringTable.inc as an array initialiser, so its rows can be
 * checked for strict id order and for each being found by CStringTable::Get. A further test reads
 * StringIds.h from the source tree and requires a text for every constant it names. The last pins
 * the numbers of the questions asked before data is lost.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "tests/support/CTestEnvironment.h"

namespace {

// One row of StringTable.inc, so each row there must be a brace pair of an int and a UTF-16
// literal, in that order.
struct Entry {
    int id;
    const char16_t *text;
};

// The table exactly as written, to check the order the binary search relies on.
constexpr Entry kTable[] = {
#include "resources/StringTable.inc"
};

// name becomes the gtest parameter name through the lambda at the end of the instantiation, so it
// must be a valid identifier and unique in the list.
struct TextCase {
    const char *name;
    int id;
    QString text;
};

class StringLookupTest : public ::testing::TestWithParam<TextCase> {};

} // namespace

// Has is checked apart from Get, so a missing id fails on Has and not only as a mismatch against
// an empty text.
TEST_P(StringLookupTest, GivesTheTextOfTheId)
{
    EXPECT_TRUE(CStringTable::Has(GetParam().id));
    EXPECT_EQ(CStringTable::Get(GetParam().id), GetParam().text);
}

// The comparison is exact: trailing blanks, leading line feeds, \r\n against \n, doubled
// ampersands, accelerator ampersands and the %s and %0.3f placeholders must all come back as
// written.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringLookupTest,
    ::testing::Values(
        // the shell
        TextCase{"DocTemplate", Str::DocTemplate,
                 "ZELVORN Vovedor UK Airtightness Test \n\nOstrun\n\n\nOstrun1.Document\nOstrun Document"},
        TextCase{"AppTitle", Str::AppTitle, "ZELVORN Vovedor UK 4.0"},
        TextCase{"CommaWarningKeepsTrailingBlank", Str::WarnCommaInNumericField,
                 "WARNING! You have entered\na comma in a numeric field.\nCommas are not allowed.\n\n"
                 "Use periods to denote decimal points. "},
        TextCase{"SaveQuestion", Str::WarnTestChangedSave,
                 "WARNING!  Test information\r\nor data has changed.\r\n\r\nDo you wish to save\r\n"
                 "this test as a test file?"},
        TextCase{"ChangeQuestionWithTwoPlaceholders", Str::WarnChangeClearsTestData,
                 "WARNING! If you change %s\r\nall current test data will be cleared\r\n\r\n"
                 "Do you wish to change %s\r\nand clear test data? "},
        TextCase{"FrameworkMessage", Str::CommandFailed, "Command failed."},
        // test information pages
        TextCase{"ClearAll", Str::WarnClearAllEntries,
                 "WARNING!  All entries will be cleared.\r\n\r\nDo you wish for all entries to be cleared?"},
        TextCase{"SquareMetre", Str::UnitSquareMetre, QString::fromUtf8("m\u00b2")},
        TextCase{"CubicMetrePerHour", Str::UnitCubicMetrePerHour, QString::fromUtf8("m\u00b3/h")},
        TextCase{"DoubledAmpersandStays", Str::TestObservationsAndComment, "Test Observations && Comment"},
        TextCase{"BusinessLabel", Str::AddressLine2, "Address Line 2"},
        // calculations and results
        TextCase{"DeterminationWarning", Str::WarnLowCoefficientOfDetermination,
                 QString::fromUtf8("WARNING! The Coefficient of Determination (r\u00b2) = %0.3f\r\n is less than "
                                   "0.980 and, accordingly,\r\nthis test is not valid")},
        TextCase{"PostTest", Str::PostTest, "Post-Test"},
        // test run
        TextCase{"TerminatingWarningTrailingBlank", Str::WarnNotDetectingFanOrBuilding,
                 "WARNING! Not detecting fan\r\nor building pressure.  Check system. "},
        TextCase{"DeviceLabel", Str::Aux3Device, "Aux 3 Device"},
        TextCase{"BatteryTooLow", Str::Km410BatteryTooLow,
                 "%s KM410 battery voltage is too low.\r\n\r\nThe test will be terminated."},
        // reports
        TextCase{"ReportNumber", Str::ReportNumber, QString::fromUtf8("Report N\u00b0")},
        TextCase{"ColumnHeadStartsWithLineFeeds", Str::ColPercentError, "\n\n% Error"},
        TextCase{"PreviewAccelerator", Str::PreviewPrevPage, "Pre&v Page"},
        TextCase{"PdfWait", Str::PdfBeingGenerated, "The PDF file is being generated and saved.\n\nPlease wait!"}),
    [](const auto &info) { return std::string(info.param.name); });

// Get must give a null QString, not merely an empty one, and FirstLetterOfString must pass that
// null through instead of yielding a character.
TEST(StringTable, MissingIdGivesEmptyText)
{
    // Below, between and above the stored ids, and ids that are control ids elsewhere.
    for (int id : {-1, 0, 1, 2536, 4000, 4002, 4099, 17000, 57345, 99999}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(CStringTable::Has(id));
        EXPECT_TRUE(CStringTable::Get(id).isNull());
        EXPECT_TRUE(CStringTable::FirstLetterOfString(id, true).isNull());
    }
}

// Yes and No are asked in both cases, so a FirstLetterOfString that ignores the upper flag fails
// at least one row.
TEST(StringTable, FirstLetterOfStringInBothCases)
{
    struct Case {
        int id;
        bool upper;
        QChar expected;
    };
    const Case cases[] = {
        {Str::Yes, true, 'Y'},    {Str::Yes, false, 'y'},    {Str::No, true, 'N'},
        {Str::No, false, 'n'},    {Str::Ok, false, 'o'},     {Str::Cancel, true, 'C'},
        {Str::And, true, 'A'},    {Str::TestMode, true, 'T'}, {Str::UnitMetre, false, 'm'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(CStringTable::FirstLetterOfString(c.id, c.upper), c.expected);
    }
}

// previous starts at -1, so the first id may be 0 or more. After that each id must be strictly
// greater: rows 5, 5 or 7, 6 fail here. A row out of order also shows below as a Get mismatch if
// the lookup misses it.
TEST(StringTable, IdsAreSortedUniqueAndEveryTextIsFound)
{
    int previous = -1;
    for (const Entry &e : kTable) {
        SCOPED_TRACE(e.id);
        EXPECT_GT(e.id, previous) << "the table must stay sorted by id without repeats";
        previous = e.id;
        // Reads up to the terminating zero of the u"" literal. The isEmpty check then rejects a
        // row whose text is blank.
        const QString text = QString::fromUtf16(e.text);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(CStringTable::Get(e.id), text);
    }
}

// count must end above zero; otherwise a header laid out so that the pattern matches nothing would
// let the loop pass without checking anything.
TEST(StringTable, EveryNamedIdHasATextAndEveryNameIsOne)
{
    // Read the header itself: a name added without its text would otherwise show an empty
    // message box, found only when that message comes up.
    QFile header(CTestEnvironment::SourceDir() + "/resources/StringIds.h");
    ASSERT_TRUE(header.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString source = QString::fromUtf8(header.readAll());
    // Captures the name and the decimal value of each "constexpr int Name = 123;". A constant
    // written another way, such as in hex or as an expression, is not matched and so goes
    // unchecked.
    static const QRegularExpression line(R"(constexpr\s+int\s+(\w+)\s*=\s*(\d+)\s*;)");
    QSet<QString> names;
    int count = 0;
    for (auto it = line.globalMatch(source); it.hasNext();) {
        const auto m = it.next();
        SCOPED_TRACE(m.captured(1).toStdString());
        // Two constants with the same name are reported here, whatever their values.
        EXPECT_FALSE(names.contains(m.captured(1)));
        names.insert(m.captured(1));
        EXPECT_TRUE(CStringTable::Has(m.captured(2).toInt()));
        ++count;
    }
    EXPECT_GT(count, 0);
}

// The questions asked before data is cleared, replaced or left unsaved are known by their
// numbers: tests ask for these numbers, so a symbol moved to another text cannot pass.
TEST(StringIds, QuestionsBeforeDataIsLostKeepTheirNumbers)
{
    // The symbols are checked against literal numbers first. The texts are then fetched by number,
    // not by symbol, so a symbol moved to another id fails one of the two halves.
    EXPECT_EQ(Str::WarnClearAllEntries, 4024);
    EXPECT_EQ(Str::WarnTestChangedSave, 4212);
    EXPECT_EQ(Str::WarnChangeClearsTestData, 4342);
    EXPECT_EQ(Str::AskReplaceLogo, 17053);
    EXPECT_EQ(Str::AskDeleteLogo, 17055);
    EXPECT_TRUE(CStringTable::Get(4024).startsWith(QStringLiteral("WARNING!  All entries will be cleared.")));
    EXPECT_TRUE(CStringTable::Get(4212).startsWith(QStringLiteral("WARNING!  Test information\r\nor data has changed.")));
    EXPECT_TRUE(CStringTable::Get(4342).startsWith(QStringLiteral("WARNING! If you change %s\r\nall current test data")));
    EXPECT_EQ(CStringTable::Get(17053), QStringLiteral("A logo file is already loaded.\n\nDo you wish to replace the existing logo file?"));
    EXPECT_EQ(CStringTable::Get(17055), QStringLiteral("Are you sure that you wish\nto delete the logo file?"));
}
