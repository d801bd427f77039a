/*
 * Computes the test report's page layout in one pass and answers page lookups from it.
 * PlanTestReport clamps the counts, asks testPages how each test is filled and sums the pages.
 * FirstPageOfTest and TestOfPage walk the tests in the same order, direction 1 then 0, so all
 * three must keep that order to agree.
 */
#include "reports/ReportPagePlan.h"

#include <algorithm>

int CountCommentLines(const QString &text)
{
    if (text.isEmpty())
        return 0;
    int n = 0;
    for (QChar c : text)
        if (c == u'\r' || c == u'\f')
            ++n;
    const QChar last = text.back();
    // For example "a\rb" counts 2 lines and "a\rb\r" also 2, since a closing break starts no new
    // line.
    return (last == u'\r' || last == u'\f') ? n : n + 1;
}

ReportPagePlan PlanTestReport(const int completedTests[kDirectionCount],
                              const std::function<TestPages(int, int)> &testPages, int textPages)
{
    ReportPagePlan plan;
    plan.m_nTextPages = std::clamp(textPages, 0, kMaxPoints);
    for (int d = 0; d < kDirectionCount; ++d)
        plan.m_nCompletedTests[d] = std::clamp(completedTests[d], 0, kMaxTests);
    plan.m_bTwoDirections = plan.m_nCompletedTests[0] > 0 && plan.m_nCompletedTests[1] > 0;
    // Three leading pages, the text pages and one own page per test; with no text pages and 2 and
    // 1 tests this gives 6 before extra pages, the tests on pages 3 to 5 and comments from page 6.
    int pages = 3 + plan.m_nTextPages + plan.m_nCompletedTests[0] + plan.m_nCompletedTests[1];
    for (int d : {1, 0})
        for (int t = 0; t < plan.m_nCompletedTests[d]; ++t) {
            TestPages test = testPages ? testPages(d, t) : TestPages();
            // Leaves room for the deviations page so that ExtraPages stays at most kMaxPoints.
            test.rowPages = std::clamp(test.rowPages, 0, kMaxPoints - (test.deviationsApart ? 1 : 0));
            plan.m_Tests[static_cast<size_t>(d)][static_cast<size_t>(t)] = test;
            pages += test.ExtraPages();
        }
    plan.m_nReportPageCount = pages;
    plan.m_nFirstCommentsPage = pages;
    return plan;
}

int ReportPagePlan::FirstPageOfTest(int direction, int test) const
{
    int page = FirstTestPage();
    for (int d : {1, 0})
        for (int t = 0; t < m_nCompletedTests[d]; ++t) {
            if (d == direction && t == test)
                return page;
            page += 1 + Test(d, t).ExtraPages();
        }
    return 0;
}

bool ReportPagePlan::TestOfPage(int page, int *direction, int *test, int *continuation) const
{
    int first = FirstTestPage();
    for (int d : {1, 0})
        for (int t = 0; t < m_nCompletedTests[d]; ++t) {
            const int span = 1 + Test(d, t).ExtraPages();
            if (page >= first && page < first + span) {
                *direction = d;
                *test = t;
                *continuation = page - first;
                return true;
            }
            first += span;
        }
    return false;
}

const TestPages &ReportPagePlan::Test(int direction, int test) const
{
    static const TestPages kNone;
    if (direction < 0 || direction >= kDirectionCount || test < 0 || test >= kMaxTests)
        return kNone;
    return m_Tests[static_cast<size_t>(direction)][static_cast<size_t>(test)];
}
