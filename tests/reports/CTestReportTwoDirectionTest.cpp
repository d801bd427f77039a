// The two-direction report: every test on its page, the test tables with pending port
// settings, tests spread over pages by their lines, the continuation and comments pages.
#include <gtest/gtest.h>

#include <QRegularExpression>


#include "reports/ui/CTestReport.h"
#include "tests/reports/ReportFixture.h"
#include "tests/reports/ReportPdf.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

namespace {

using namespace ReportFixture;
using namespace ReportPdf;

// Both directions: summary, building page, a page per test (depressurisation first) and
// the comments page, every later page with the title line and its number.
TEST(TestReport, TwoDirectionReportGivesEveryTestItsPage)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("two"));
    auto s = MakeSession(2, 1);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("two-direction"));
    EXPECT_EQ(PdfPageCount(path), 6);
    const QString page1 = PdfPageText(path, 1);
    EXPECT_EQ(TextsNotIn(page1, {"Depressurization", "Test Results at 50 Pascals:", "Airtightness Engineer:",
                                 "Building Leakage Curve:"}),
              QStringList());
    const QString page2 = PdfPageText(path, 2);
    // DG-1000: the micromanometer's own model.
    EXPECT_EQ(TextsNotIn(page2, {"Dwelling Airtightness Testing Report", "Page 2 of 6", "Equipment Information",
                                 "DG-1000"}),
              QStringList());
    EXPECT_FALSE(page2.contains(QStringLiteral("KM410")));
    const QString page3 = PdfPageText(path, 3);
    EXPECT_EQ(TextsNotIn(page3, {"Depressurization Test 1:", "Data Points", "Deviations from Standard - Comments"}),
              QStringList());
    EXPECT_TRUE(PdfPageText(path, 4).contains(QStringLiteral("Pressurization Test 1")));
    EXPECT_TRUE(PdfPageText(path, 5).contains(QStringLiteral("Pressurization Test 2")));
    // Every test's conditions averaged with one decimal as the C library rounds (11.25 is
    // 11.2, 2.25 is 2.2).
    for (int page = 3; page <= 5; ++page) {
        const QString text = PdfPageText(path, page);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Average\\s+20\\.8\\s+11\\.2\\s+1012\\.8\\s+2\\.2\\s"))
                        .match(text)
                        .hasMatch())
            << "page " << page << "\n" << text.toStdString();
    }
    EXPECT_TRUE(PdfPageText(path, 6).contains(QStringLiteral("Windows shut")));
    for (int page = 1; page <= 6; ++page)
        EXPECT_EQ(OverlappingWords(path, page), QStringList()) << "page " << page;
}

// A file of the logging product is printed with its port settings held back: the test
// tables of both directions leave out the fan pressures, the fan configurations and the
// "n/a" of the zero-flow rows.
TEST(TestReport, TwoDirectionTestTablesHonourPendingPortSettings)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("pending"));
    auto s = MakeSession(1, 1);
    for (bool pending : {false, true}) {
        SCOPED_TRACE(pending);
        ReportContext context = Context(ReportType::TestReport, folder);
        context.pendingPortSettings = pending;
        CTestReport report(*s, context);
        const QString path = WriteReport(report, folder, QStringLiteral("pending-%1").arg(pending));
        for (int page : {3, 4}) {
            const QString text = PdfPageText(path, page);
            EXPECT_TRUE(text.contains(QStringLiteral("Data Points"))) << page;
            EXPECT_EQ(text.contains(QStringLiteral("Ring ")), !pending) << page;
            EXPECT_EQ(text.contains(QStringLiteral("n/a")), !pending) << page;
            // The fan pressure of the first reading (40 + 3.1 × 22 Pa) or a dash in its place.
            EXPECT_EQ(text.contains(QStringLiteral("108.2")), !pending) << page;
        }
        ExpectCleanPages(path);
    }
}

TEST(TestReport, TwoDirectionTestsSpreadOverPagesByTheirLines)
{
    const struct {
        int readings, deviationLines, entries;
        int readingPages;
        bool apart;
        int extraHeadLines = 0;
    } cases[] = {
        {12, 18, 0, 0, false}, // 30 lines: on the test's page
        {12, 19, 0, 0, true},  // 31: the deviations on a page of their own
        {12, 0, 19, 0, true},
        {44, 0, 0, 0, true},   // all readings fit, the deviations do not
        {45, 0, 0, 1, false},  // one reading over: a further page, deviations after it
        {128, 0, 0, 2, false}, // 44 + 54 + 30
        {128, 5, 0, 2, true},
        // A report number on three lines at every page's head: two readings fewer a page.
        {42, 0, 0, 0, true, 2},
        {43, 0, 0, 1, false, 2},
        {128, 0, 0, 2, true, 2}, // 42 + 52 + 34
    };
    for (const auto &c : cases) {
        const TestPages pages =
            CTestReport::TwoDirectionTestPages(c.readings, c.deviationLines, c.entries, c.extraHeadLines);
        EXPECT_EQ(pages.rowPages, c.readingPages) << c.readings << " " << c.deviationLines;
        EXPECT_EQ(pages.deviationsApart, c.apart) << c.readings << " " << c.deviationLines;
        // Every reading on one of the test's pages, and none past them.
        EXPECT_GE(pages.FirstRowOn(pages.rowPages) + pages.RowsOn(pages.rowPages), c.readings) << c.readings;
        EXPECT_LT(pages.FirstRowOn(pages.rowPages), std::max(c.readings, 1)) << c.readings;
    }
}

// A long test and long comments of the two-direction report continue on counted pages.
TEST(TestReport, TwoDirectionContinuationAndCommentsPages)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("two-long"));
    auto s = MakeSession(2, 1);
    AddStation(s->graph, 0, 60); // Pressurization Test 3: 62 readings
    QString comments;
    for (int i = 1; i <= 49; ++i)
        comments += QStringLiteral("Comment line %1\r\n").arg(i);
    s->pages.m_TestingConditions.m_strComments = comments;
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("two-long"));
    // 3 + 4 tests + 1 further page of readings + 1 further comments page.
    ASSERT_EQ(PdfPageCount(path), 9);
    const QString test3 = PdfPageText(path, 6);
    EXPECT_TRUE(test3.contains(QStringLiteral("Pressurization Test 3:")));
    EXPECT_TRUE(test3.contains(QStringLiteral("Pressurization Test 3: Continued on next page")));
    const QString more = PdfPageText(path, 7);
    EXPECT_TRUE(more.contains(QStringLiteral("Pressurization Test 3 (Continued):")));
    EXPECT_TRUE(more.contains(QStringLiteral("Deviations from Standard - Comments")));
    const QString comments1 = PdfPageText(path, 8);
    EXPECT_TRUE(comments1.contains(QStringLiteral("Comment line 48")));
    EXPECT_FALSE(comments1.contains(QStringLiteral("Comment line 49")));
    EXPECT_TRUE(comments1.contains(QStringLiteral("Comments continued on the next page")));
    const QString comments2 = PdfPageText(path, 9);
    EXPECT_TRUE(comments2.contains(QStringLiteral("Comments  (Continued)")) ||
                comments2.contains(QStringLiteral("Comments (Continued)")));
    EXPECT_TRUE(comments2.contains(QStringLiteral("Comment line 49")));
    EXPECT_TRUE(comments2.contains(QStringLiteral("Page 9 of 9")));
}

} // namespace
