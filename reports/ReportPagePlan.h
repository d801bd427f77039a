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

struct ReportPagePlan {
    int m_nReportPageCount = 1;
    bool m_bTwoDirections = false;
    int m_nCompletedTests[kDirectionCount] = {};
    // Extra pages each test takes after its own page (0 for most tests).
    std::array<std::array<int, kMaxTests>, kDirectionCount> m_nContinuationPages{};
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
    // First page of the test pages (3 in both layouts, later by the text pages).
    static constexpr int kFirstTestPage = 3;
    int FirstTestPage() const { return kFirstTestPage + m_nTextPages; }
};

// Lines of a comments text as the report counts them: carriage returns and form feeds, one
// more when the text does not end with one; 0 for an empty text.
int CountCommentLines(const QString &text);

// The test report's plan. extraPages(direction, test) tells how many pages a test needs
// beyond its own; completed counts are clamped to 0..32. textPages: pages between page 2
// and the first test page.
ReportPagePlan PlanTestReport(const int completedTests[kDirectionCount],
                              const std::function<int(int, int)> &extraPages, int textPages = 0);
