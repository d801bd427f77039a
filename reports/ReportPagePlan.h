#pragma once
// How many pages a report has and which tests need extra pages: worked out before the
// pages are drawn, from the counts of the test data (clamped: they may come from a file).
#include <array>
#include <functional>

#include <QString>

#include "common/Globals.h"

// Report types of the print, preview and PDF commands.
namespace ReportType {
constexpr int TestReport = 1;
constexpr int GraphReport = 2;
constexpr int ZoneDataReport = 3;
} // namespace ReportType

// What a test's pages hold, as the plan decides it; the pages are drawn as decided. Its rows
// (the readings of its measurement table) fill its own page and carry on over further pages,
// and its deviations take a page of their own after those when the plan finds no room for them.
struct TestPages {
    int rowsOnOwnPage = 0;        // rows on the test's own page
    int rowsOnFurtherPage = 0;    // and on each further page of rows
    int rowPages = 0;             // further pages of rows
    bool deviationsApart = false; // the deviations on a page of their own, the test's last
    int ExtraPages() const { return rowPages + (deviationsApart ? 1 : 0); }
    // The first row page k of the test shows (0: its own page) and how many at most.
    int FirstRowOn(int k) const { return k == 0 ? 0 : rowsOnOwnPage + (k - 1) * rowsOnFurtherPage; }
    int RowsOn(int k) const { return k == 0 ? rowsOnOwnPage : k <= rowPages ? rowsOnFurtherPage : 0; }
};

struct ReportPagePlan {
    int m_nReportPageCount = 1;
    bool m_bTwoDirections = false;
    int m_nCompletedTests[kDirectionCount] = {};
    // How each test's pages are filled; its extra pages follow its own (none for most tests).
    std::array<std::array<TestPages, kMaxTests>, kDirectionCount> m_Tests{};
    // Two-direction layout: the page after the last test page.
    int m_nFirstCommentsPage = 0;
    // One-direction layout: pages after page 2 that carry on its building preparation
    // texts; the test pages follow them.
    int m_nTextPages = 0;

    // The page of the test report that shows (direction, test): depressurisation tests
    // first, then pressurisation; 0 when the test is not printed.
    int FirstPageOfTest(int direction, int test) const;
    // Which test a test page shows and the how-manyth extra page of it (0 its own page).
    // False for a page that is not a test page.
    bool TestOfPage(int page, int *direction, int *test, int *continuation) const;
    // The plan of a test's pages (an empty one for a test out of range).
    const TestPages &Test(int direction, int test) const;
    // First page of the test pages (3 in both layouts, later by the text pages).
    static constexpr int kFirstTestPage = 3;
    int FirstTestPage() const { return kFirstTestPage + m_nTextPages; }
};

// Lines of a comments text as the report counts them: carriage returns and form feeds, one
// more when the text does not end with one; 0 for an empty text.
int CountCommentLines(const QString &text);

// The test report's plan. testPages(direction, test) tells how a test's pages are filled;
// completed counts are clamped to 0..32 and a test's extra pages to 0..128. textPages: pages
// between page 2 and the first test page.
ReportPagePlan PlanTestReport(const int completedTests[kDirectionCount],
                              const std::function<TestPages(int, int)> &testPages, int textPages = 0);
