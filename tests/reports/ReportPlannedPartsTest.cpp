// What a report holds does not hang on the length of its number (the test file's name): the
// page plan and the pages measure the marks every page carries alike, so every part the plan
// makes is drawn, on the page it gave it, and every page is numbered as printed.
#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>

#include "common/Globals.h"
#include "reports/ui/CTestReport.h"
#include "testrun/CTestSession.h"
#include "tests/reports/ReportFixture.h"
#include "tests/reports/ReportPdf.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

namespace {

using namespace ReportFixture;
using namespace ReportPdf;

// The report numbers each case is printed under: a short one and long file names.
const QString kNames[] = {QStringLiteral("AT-2024-0512"), SurveyorsName(100), SurveyorsName(200)};

QString PageText(const std::vector<PdfWord> &words)
{
    return WordsOf(words).join(u' ');
}

// Every "Page N of M" of every page is that page's number of the pages printed, and every page
// after the first has one (the first page of the two-direction layout has none).
void ExpectPagesNumbered(const PdfPageWords &pages, int pageCount)
{
    EXPECT_EQ(static_cast<int>(pages.size()), pageCount);
    static const QRegularExpression mark(QStringLiteral("Page (\\d+) of (\\d+)"));
    for (size_t k = 0; k < pages.size(); ++k) {
        const int page = static_cast<int>(k) + 1;
        QStringList marks;
        for (auto it = mark.globalMatch(PageText(pages[k])); it.hasNext();)
            marks << it.next().captured(0);
        const QString right = QStringLiteral("Page %1 of %2").arg(page).arg(pages.size());
        EXPECT_EQ(marks, QStringList(marks.size(), right)) << "page " << page;
        if (page > 1) {
            EXPECT_FALSE(marks.isEmpty()) << "page " << page;
        }
    }
}

// A test's conditions deviations of lines lines, each a word of its own to count: Taped1 ...
QString DeviationLines(int lines)
{
    QStringList text;
    for (int k = 1; k <= lines; ++k)
        text << QStringLiteral("Taped%1 extract grille over bathroom").arg(k);
    return text.join(QStringLiteral("\r\n"));
}

// One test each way of points readings between its zero-flow readings.
std::unique_ptr<CTestSession> TwoDirectionTest(int points, int deviationLines)
{
    auto s = MakeSession(0, 0);
    AddStation(s->graph, 0, points);
    AddStation(s->graph, 1, points, 125.0, 0.62);
    s->pages.m_TestingConditions.m_strDeviations = DeviationLines(deviationLines);
    return s;
}

// What the test pages of a two-direction report hold, counted over all its pages.
struct TestPartsPrinted {
    int deviationHeads = 0;   // "Deviations from Standard - Comments"
    QMap<QString, int> lines; // each line of the conditions deviations: how often printed
    int readingRows = 0;      // readings with their fan configuration
    int zeroFlowRows = 0;     // zero-flow readings ("n/a" twice)

    bool operator==(const TestPartsPrinted &o) const
    {
        return deviationHeads == o.deviationHeads && lines == o.lines && readingRows == o.readingRows &&
               zeroFlowRows == o.zeroFlowRows;
    }
};

TestPartsPrinted CountTestParts(const PdfPageWords &pages)
{
    static const QRegularExpression taped(QStringLiteral("^Taped\\d+$"));
    TestPartsPrinted printed;
    int notApplicable = 0;
    for (const auto &page : pages) {
        printed.deviationHeads +=
            static_cast<int>(PageText(page).count(QStringLiteral("Deviations from Standard - Comments")));
        for (const PdfWord &word : page) {
            if (taped.match(word.text).hasMatch())
                ++printed.lines[word.text];
            printed.readingRows += word.text == QStringLiteral("Ring") ? 1 : 0;
            notApplicable += word.text == QStringLiteral("n/a") ? 1 : 0;
        }
    }
    printed.zeroFlowRows = notApplicable / 2;
    return printed;
}

void PrintTo(const TestPartsPrinted &p, std::ostream *os)
{
    *os << p.deviationHeads << " deviation heads, " << p.readingRows << " reading rows, " << p.zeroFlowRows
        << " zero-flow rows, lines:";
    for (auto it = p.lines.begin(); it != p.lines.end(); ++it)
        *os << ' ' << it.key().toStdString() << " ×" << it.value();
}

// Two-direction files of one test each way, under a short and under long names: every
// report holds both tests' deviations heads, every line of the conditions deviations on
// both tests' pages and every reading, as the short name's report does, and every page is
// numbered right. Six cases are ones where a long name's further head lines moved a test's
// readings or deviations onto a page the plan did not count (of 58 readings at 12 and 13
// lines, 42 and 43 at 27 to 30, 96 and 97 at 24 to 30), three are not (no deviations, or a
// page split the name does not move).
TEST(ReportPlannedParts, ALongReportNumberLosesNoPartOfATwoDirectionReport)
{
    g_VersionText = QStringLiteral("4.0.60.2");
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("planned-two"));
    const struct {
        int points;
        int deviationLines;
    } cases[] = {{42, 0}, {42, 30}, {43, 28}, {58, 12}, {58, 13}, {58, 20}, {96, 30}, {97, 26}, {97, 30}};
    for (const auto &c : cases) {
        auto s = TwoDirectionTest(c.points, c.deviationLines);
        TestPartsPrinted expected;
        expected.deviationHeads = 2;
        for (int k = 1; k <= c.deviationLines; ++k)
            expected.lines[QStringLiteral("Taped%1").arg(k)] = 2;
        expected.readingRows = 2 * c.points;
        expected.zeroFlowRows = 4;
        for (const QString &name : kNames) {
            SCOPED_TRACE(QStringLiteral("%1 readings, %2 deviation lines, a name of %3 characters")
                             .arg(c.points)
                             .arg(c.deviationLines)
                             .arg(name.size())
                             .toStdString());
            ReportContext context = Context(ReportType::TestReport, folder);
            context.fileTitle = name;
            CTestReport report(*s, context);
            const QString pdf = WriteReport(
                report, folder, QStringLiteral("two-%1-%2-%3").arg(c.points).arg(c.deviationLines).arg(name.size()));
            const PdfPageWords pages = PdfPages(pdf);
            EXPECT_EQ(CountTestParts(pages), expected);
            ExpectPagesNumbered(pages, report.PageCount());
        }
    }
}

// The printed pages the plan gave the tests of a test report, in its order (depressurisation
// first), each as its first page and its last; pageAfterTests: the page of the plan after them.
struct PlannedTest {
    int d, t, first, last;
};
std::vector<PlannedTest> PlannedTests(const CTestReport &report, int pageAfterTests)
{
    const ReportPagePlan &plan = report.Plan();
    std::vector<PlannedTest> tests;
    for (int d : {1, 0})
        for (int t = 0; t < plan.m_nCompletedTests[d]; ++t)
            tests.push_back({d, t, report.PrintedPageOf(plan.FirstPageOfTest(d, t)), 0});
    for (size_t k = 0; k < tests.size(); ++k)
        tests[k].last = (k + 1 < tests.size() ? tests[k + 1].first : report.PrintedPageOf(pageAfterTests)) - 1;
    return tests;
}

QString TestName(int d)
{
    return d == 0 ? QStringLiteral("Pressurization Test") : QStringLiteral("Depressurization Test");
}

// The two-direction layout: a test's first page holds its heading, each further page its
// heading as continued; its deviations are on its last page and on no other, and each page
// before the last says the test carries on; the comments close the report.
void ExpectTwoDirectionPlanDrawn(const CTestReport &report, const PdfPageWords &pages)
{
    const ReportPagePlan &plan = report.Plan();
    for (const PlannedTest &test : PlannedTests(report, plan.m_nFirstCommentsPage)) {
        const QString heading = QStringLiteral("%1 %2:").arg(TestName(test.d)).arg(test.t + 1);
        for (int page = test.first; page <= test.last; ++page) {
            SCOPED_TRACE(QStringLiteral("%1 on page %2").arg(heading).arg(page).toStdString());
            const QString text = PageText(pages[static_cast<size_t>(page) - 1]);
            const QString head = page == test.first
                                     ? heading
                                     : QStringLiteral("%1 %2 (Continued):").arg(TestName(test.d)).arg(test.t + 1);
            EXPECT_TRUE(text.contains(head));
            EXPECT_EQ(text.contains(QStringLiteral("Deviations from Standard - Comments")), page == test.last);
            EXPECT_EQ(text.contains(heading + QStringLiteral(" Continued on next page")), page < test.last);
        }
    }
    for (int page = report.PrintedPageOf(plan.m_nFirstCommentsPage); page <= static_cast<int>(pages.size()); ++page)
        EXPECT_TRUE(PageText(pages[static_cast<size_t>(page) - 1]).contains(QStringLiteral("Comments"))) << page;
}

// The one-direction layout: the graph and building page, then each test's page with its
// measurement table, its further pages carrying the table on, and the closing page.
void ExpectOneDirectionPlanDrawn(const CTestReport &report, const PdfPageWords &pages)
{
    const ReportPagePlan &plan = report.Plan();
    EXPECT_TRUE(PageText(pages[static_cast<size_t>(report.PrintedPageOf(2)) - 1])
                    .contains(QStringLiteral("Air Leakage Graph")));
    for (const PlannedTest &test : PlannedTests(report, plan.m_nReportPageCount)) {
        for (int page = test.first; page <= test.last; ++page) {
            SCOPED_TRACE(QStringLiteral("test %1 on page %2").arg(test.t + 1).arg(page).toStdString());
            const QString text = PageText(pages[static_cast<size_t>(page) - 1]);
            const QString table = QStringLiteral("Measurement Data - Test %1").arg(test.t + 1);
            EXPECT_TRUE(text.contains(page == test.first ? table : table + QStringLiteral(" (continued)")));
            EXPECT_EQ(text.contains(QStringLiteral("Environmental Data")), page == test.first);
        }
    }
    EXPECT_TRUE(PageText(pages.back()).contains(QStringLiteral("END OF DATA")));
}

// A zonal test of one direction: two zones measured at every reading.
void MakeZonal(CTestSession &s)
{
    CTestSettings &settings = s.pages.m_TestSettings;
    settings.m_bZonalPressures = true;
    for (int zone : {3, 4}) {
        settings.m_bZoneActive[0][zone] = true;
        settings.m_strZoneName[0][zone] = zone == 3 ? QStringLiteral("Garage") : QStringLiteral("Loft");
        for (int i = 0; i < s.graph.m_nPointCount[0]; ++i)
            s.graph.m_dZonePressure[0][zone][i] = 0.1 * zone * s.graph.m_dBuildingPressure[0][i];
    }
}

// Every report kind, under a short and a long name: every page is numbered as printed, and
// each part of the plan is on the page it gave it: the test reports' tests (one carrying its
// readings on over further pages; in the two-direction report, one whose deviations a long
// name moves onto a page of their own), the graph on the graph report's page, every reading of
// the zone data report once and its zone table at 50 Pa last.
TEST(ReportPlannedParts, EveryPartThePlanMakesIsDrawnOnThePageItGaveIt)
{
    g_VersionText = QStringLiteral("4.0.60.2");
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("planned"));
    enum Kind { OneDirection, TwoDirections, Graph, Zones };
    for (Kind kind : {OneDirection, TwoDirections, Graph, Zones}) {
        auto s = MakeSession(0, 0);
        if (kind == TwoDirections) {
            AddStation(s->graph, 1, 43, 125.0, 0.62);
            AddStation(s->graph, 0, 10);
            AddStation(s->graph, 0, 97);
            s->pages.m_TestingConditions.m_strDeviations = DeviationLines(28);
        } else {
            AddStation(s->graph, 0, 10);
            AddStation(s->graph, 0, 60);
            if (kind == Zones)
                MakeZonal(*s);
        }
        const int type = kind == Graph   ? ReportType::GraphReport
                         : kind == Zones ? ReportType::ZoneDataReport
                                         : ReportType::TestReport;
        for (const QString &name : {kNames[0], kNames[2]}) {
            SCOPED_TRACE(
                QStringLiteral("report kind %1, a name of %2 characters").arg(kind).arg(name.size()).toStdString());
            ReportContext context = Context(type, folder);
            context.fileTitle = name;
            CTestReport report(*s, context);
            const QString pdf = WriteReport(report, folder, QStringLiteral("planned-%1-%2").arg(kind).arg(name.size()));
            const PdfPageWords pages = PdfPages(pdf);
            ASSERT_FALSE(pages.empty());
            ExpectPagesNumbered(pages, report.PageCount());
            if (static_cast<int>(pages.size()) != report.PageCount())
                continue;
            if (kind == OneDirection) {
                ExpectOneDirectionPlanDrawn(report, pages);
            } else if (kind == TwoDirections) {
                ExpectTwoDirectionPlanDrawn(report, pages);
            } else if (kind == Graph) {
                EXPECT_TRUE(PageText(pages[0]).contains(QStringLiteral("Building Pressure (Pa)")));
            } else {
                int rows = 0;
                for (const auto &page : pages)
                    for (const PdfWord &word : page)
                        rows += word.text == QStringLiteral("Pressurization") ? 1 : 0;
                // Each reading's row, and the direction's name over its zone table.
                EXPECT_EQ(rows, s->graph.m_nPointCount[0] + 1);
                EXPECT_TRUE(PageText(pages.back()).contains(QStringLiteral("Zone Pressure Spread")));
            }
        }
    }
}

} // namespace
