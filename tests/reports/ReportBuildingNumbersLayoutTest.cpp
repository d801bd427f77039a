// The building's number fields as a test file may hold them (a number too large, a negative
// one, hexadecimal, with a blank, in words, a long sentence, with a thousands comma) on the
// certificate of both layouts: whatever each prints, every word of it stands whole, inside
// its frame and the page, over no other word, and the pages say truly which they are of
// how many.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include <QRegularExpression>
#include <QSet>

#include "common/Globals.h"
#include "reports/ui/CTestReport.h"
#include "tests/reports/ReportFixture.h"
#include "tests/reports/ReportFrames.h"
#include "tests/reports/ReportPdf.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace ReportFixture;
using namespace ReportPdf;
using namespace ReportFrames;

// Every page says which it is of how many: "N of M", M the pages printed.
QStringList UntruePageNumbers(const PdfPageWords &pages, bool firstPageToo)
{
    QStringList untrue;
    const int count = static_cast<int>(pages.size());
    for (int page = firstPageToo ? 1 : 2; page <= count; ++page)
        if (!WordsOf(pages[static_cast<size_t>(page) - 1])
                 .join(u' ')
                 .contains(QStringLiteral("%1 of %2").arg(page).arg(count)))
            untrue << QStringLiteral("page %1 of %2").arg(page).arg(count);
    return untrue;
}

// The page (from 0) whose heading says "Building Information"; past the last when none does.
size_t BuildingPage(const PdfPageWords &pages)
{
    for (size_t page = 0; page < pages.size(); ++page)
        for (size_t k = 0; k + 1 < pages[page].size(); ++k)
            if (pages[page][k].text == QStringLiteral("Building") &&
                pages[page][k + 1].text == QStringLiteral("Information"))
                return page;
    return pages.size();
}

// A long answer of everyday words, about length characters.
QString LongWords(int length = 200)
{
    QString text;
    for (int k = 0; text.size() < length; ++k)
        text += QStringLiteral("awaiting revised calculation %1 from the designer of plot twelve, ").arg(k + 1);
    return text.left(length).section(u' ', 0, -2);
}

// The number fields of the building page, by their file keys.
const char *const kFields[] = {"Dwelling_Volume:",
                               "Dwelling_Surface_Area:",
                               "Dwelling_Gross_Floor_Area:",
                               "Dwelling_Number_Of_Stories:",
                               "Dwelling_Number_Of_Significant_Penetrations:",
                               "Design_Air_Permeability:"};

QStringList Values()
{
    return {QStringLiteral("1e308"),       QStringLiteral("-5"), QStringLiteral("0x10"), QStringLiteral("1 250"),
            QStringLiteral("two hundred"), LongWords(),          QStringLiteral("1,250")};
}

// The test files of both layouts: one direction (depressurisation) and both.
QString CorpusFile(bool twoDirections)
{
    return CTestEnvironment::SourceDir() + QStringLiteral("/tests/testrun/session-corpus/") +
           (twoDirections ? QStringLiteral("two-directions-automatic.bld") : QStringLiteral("manual-test.bld"));
}

// The words of a page set, each once.
QSet<QString> PrintedWords(const PdfPageWords &pages)
{
    QSet<QString> printed;
    for (const auto &page : pages)
        for (const PdfWord &word : page)
            printed.insert(word.text);
    return printed;
}

// Opens the test file as the program does and prints its report to PDF: the pages are truly
// counted and numbered, no word overlaps another or stands outside the page, and on the
// pages up to the building page (where the building's numbers print) no frame edge runs
// through a word. Returns the words of each page (none where the report was not printed).
PdfPageWords PrintCleanPages(const QString &input, const QString &folder, const QString &name, bool twoDirections)
{
    CTestSession s;
    if (s.file.OpenTestFile(input) != CTestFile::OpenResult::Loaded) {
        ADD_FAILURE() << "not opened: " << input.toStdString();
        return {};
    }
    CTestReport report(s, Context(ReportType::TestReport, folder));
    const QString pdf = WriteReport(report, folder, name);
    const PdfPageWords pages = PdfPages(pdf);
    EXPECT_EQ(static_cast<int>(pages.size()), report.PageCount());
    EXPECT_EQ(UntruePageNumbers(pages, !twoDirections), QStringList());
    const std::vector<PdfEdges> edges = PdfPageEdges(pdf, folder);
    const size_t buildingPage = BuildingPage(pages);
    EXPECT_EQ(edges.size(), pages.size());
    EXPECT_LT(buildingPage, pages.size());
    for (size_t page = 0; page < pages.size(); ++page) {
        EXPECT_EQ(OverlappingWords(pages[page]), QStringList()) << "page " << page + 1;
        EXPECT_EQ(WordsOutsideBody(pages[page]), QStringList()) << "page " << page + 1;
        if (page <= buildingPage && page < edges.size()) {
            EXPECT_EQ(WordsAcrossFrames(pages[page], edges[page]), QStringList()) << "page " << page + 1;
        }
    }
    return pages;
}

class BuildingNumbersOnTheCertificate : public ::testing::TestWithParam<std::tuple<bool, int>> {};

// One field of one layout holding each kind of value in turn, read from the test file as
// the program opens it.
TEST_P(BuildingNumbersOnTheCertificate, EveryPrintedWordStandsWholeInItsFrame)
{
    const auto [twoDirections, fieldIndex] = GetParam();
    g_VersionText = QStringLiteral("4.0.60.2");
    const QString key = QString::fromLatin1(kFields[fieldIndex]);
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(
        QStringLiteral("building-numbers-%1-%2").arg(twoDirections ? "two" : "one").arg(fieldIndex));
    const QString original = CTestFile::DecodeFileBytes(ReadTestFile(CorpusFile(twoDirections)));
    const QString line = key + QStringLiteral(" 200\n");
    ASSERT_TRUE(original.contains(line));

    // The words the file's own certificate prints: a value's word among them tells nothing.
    QSet<QString> usual;
    {
        CTestSession s;
        ASSERT_EQ(s.file.OpenTestFile(CorpusFile(twoDirections)), CTestFile::OpenResult::Loaded);
        CTestReport report(s, Context(ReportType::TestReport, folder));
        usual = PrintedWords(PdfPages(WriteReport(report, folder, QStringLiteral("usual"))));
    }
    QStringList values = Values();
    // The design air permeability is free text: a designer's note after its number too.
    if (key == QStringLiteral("Design_Air_Permeability:"))
        values << QStringLiteral("5 (as in the SAP calculation of March 2024, revision C, issued by the designer)");
    for (int v = 0; v < values.size(); ++v) {
        const QString &value = values[v];
        SCOPED_TRACE(value.toStdString());
        QString damaged = original;
        damaged.replace(line, key + u' ' + value + u'\n');
        const QString input =
            WriteTestFile(folder + QStringLiteral("/input-%1.bld").arg(v), CTestFile::EncodeFileText(damaged));
        const QString name = QStringLiteral("%1-%2-%3").arg(twoDirections ? "two" : "one").arg(fieldIndex).arg(v);
        const PdfPageWords pages = PrintCleanPages(input, folder, name, twoDirections);
        // The value's own words (those the usual certificate does not print) are printed
        // each whole, or none of them: a text is printed as written or not at all, never cut.
        const QSet<QString> printed = PrintedWords(pages);
        QStringList shown;
        QStringList missing;
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        for (const QString &word : value.split(blanks, Qt::SkipEmptyParts)) {
            if (usual.contains(word))
                continue;
            (printed.contains(word) ? shown : missing) << word;
        }
        if (!shown.isEmpty()) {
            EXPECT_EQ(missing, QStringList()) << "printed: " << shown.join(u' ').toStdString();
        }
    }
}

// A design air permeability longer than a page (10,000 characters) carries on over the
// pages it takes, in both layouts: every word printed whole on clean, truly counted pages.
TEST(BuildingNumbersLayout, ADesignAirPermeabilityLongerThanAPageCarriesOn)
{
    g_VersionText = QStringLiteral("4.0.60.2");
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("tall-design"));
    const QString key = QStringLiteral("Design_Air_Permeability:");
    const QString value = LongWords(10000);
    for (bool twoDirections : {false, true}) {
        SCOPED_TRACE(twoDirections);
        QString text = CTestFile::DecodeFileBytes(ReadTestFile(CorpusFile(twoDirections)));
        ASSERT_TRUE(text.contains(key + QStringLiteral(" 200\n")));
        text.replace(key + QStringLiteral(" 200\n"), key + u' ' + value + u'\n');
        const QString input =
            WriteTestFile(folder + QStringLiteral("/tall-%1.bld").arg(twoDirections), CTestFile::EncodeFileText(text));
        const PdfPageWords pages = PrintCleanPages(input, folder, QStringLiteral("tall-%1").arg(twoDirections), twoDirections);
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(MissingWords(pages, value), QStringList());
    }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<bool, int>> &info)
{
    static const char *const names[] = {"Volume",  "EnvelopeArea", "Footprint",
                                        "Storeys", "Penetrations", "DesignAirPermeability"};
    return std::string(std::get<0>(info.param) ? "TwoDirections" : "OneDirection") + names[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, BuildingNumbersOnTheCertificate,
                         ::testing::Combine(::testing::Bool(), ::testing::Range(0, 6)), CaseName);

} // namespace
