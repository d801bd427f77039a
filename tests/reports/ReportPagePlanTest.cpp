// The page plan of the test report and the zone data report, and the ruled table's
// geometry, worked out without a printer.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "reports/ui/CReportCanvas.h"
#include "reports/ReportPagePlan.h"
#include "reports/ui/CReportTable.h"

namespace {

TEST(ReportPagePlan, CommentLinesCountLineEndsAsTheReportDoes)
{
    const struct {
        const char *text;
        int lines;
    } cases[] = {{"", 0},
                 {"Windows shut", 1},
                 {"Windows shut\r\n", 2}, // one carriage return, and the text ends with a line feed
                 {"Windows\r\r\nshut", 3}, // a soft line break counts two
                 {"a\fb", 2},
                 {"a\r", 1}};
    for (const auto &c : cases)
        EXPECT_EQ(CountCommentLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

TEST(ReportPagePlan, TestPagesFollowInReportOrderWithTheirExtraPages)
{
    // Two pressurisation tests and one depressurisation test that needs an extra page.
    const int completed[2] = {2, 1};
    const ReportPagePlan plan = PlanTestReport(completed, [](int d, int t) {
        TestPages pages;
        pages.deviationsApart = d == 1 && t == 0;
        return pages;
    });
    EXPECT_EQ(plan.m_nReportPageCount, 7);
    EXPECT_EQ(plan.m_nFirstCommentsPage, 7);
    EXPECT_EQ(plan.FirstPageOfTest(1, 0), 3);
    EXPECT_EQ(plan.FirstPageOfTest(0, 0), 5);
    EXPECT_EQ(plan.FirstPageOfTest(0, 1), 6);
    int d = -1, t = -1, part = -1;
    ASSERT_TRUE(plan.TestOfPage(4, &d, &t, &part));
    EXPECT_EQ(d, 1);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(part, 1);
    EXPECT_FALSE(plan.TestOfPage(7, &d, &t, &part));
    EXPECT_FALSE(plan.TestOfPage(2, &d, &t, &part));
}

TEST(ReportPagePlan, CountsFromADamagedFileAreClampedBeforeTheyIndexTheTable)
{
    const int completed[2] = {99999, -5};
    int asked = 0;
    const ReportPagePlan plan = PlanTestReport(completed, [&](int, int t) {
        ++asked;
        EXPECT_LT(t, kMaxTests);
        TestPages pages;
        pages.rowPages = 1000000; // an absurd extra page count is clamped too
        return pages;
    });
    EXPECT_EQ(asked, kMaxTests);
    EXPECT_EQ(plan.m_nCompletedTests[0], kMaxTests);
    EXPECT_EQ(plan.m_nCompletedTests[1], 0);
    EXPECT_EQ(plan.m_nReportPageCount, 3 + kMaxTests + kMaxTests * kMaxPoints);
}

// A table drawn on an image with a painter turned as the report turns it (twips, y up).
struct TableCanvas {
    QImage image{1200, 1600, QImage::Format_RGB32};
    QPainter painter;
    TableCanvas()
    {
        image.fill(Qt::white);
        painter.begin(&image);
        painter.scale(0.1, 0.1);
    }
    ~TableCanvas() { painter.end(); }
};

TEST(ReportTable, RowsAreUnitsOfTheTitleLineBelowATitleBandOfFiveQuarters)
{
    TableCanvas image;
    CReportCanvas canvas(image.painter, 12000, 16000);
    const QFont font = ReportFonts::MakeFont(200, 400);
    CReportTable table;
    table.m_rcTable = {720, -1000, 10800, -1400};
    table.m_nRows = 6;
    table.m_nColumns = 2;
    table.m_TitleFont = font;
    table.m_CellFont = font;
    table.m_strTitle = QStringLiteral("Building Information");
    table.Allocate();
    table.m_dRowHeight[2] = 2.0;
    table.Cell(2, 0) = QStringLiteral("Internal Temperature\\n(°C)"); // two lines in the double row
    const int u = table.RowUnit(font);
    EXPECT_GT(u, 200);
    EXPECT_EQ(table.Draw(canvas), -1000 - (5 * u) / 4 - 7 * u);
    EXPECT_FALSE(table.HasRows()); // drawn once: the rows are gone

    // One row: the rectangle's own height.
    CReportTable single;
    single.m_rcTable = {720, -3000, 10800, -3400};
    single.m_nRows = 1;
    single.m_nColumns = 2;
    single.m_CellFont = font;
    single.Allocate();
    EXPECT_EQ(single.Draw(canvas), -3400);
}

TEST(ReportTable, ATableGrowsWithItsRowsAndOutsideCellsAreIgnored)
{
    TableCanvas image;
    CReportCanvas canvas(image.painter, 12000, 16000);
    CReportTable table;
    table.m_rcTable = {720, -500, 10800, -900};
    table.m_nRows = 130; // beyond the 49 rows of a fixed table
    table.m_nColumns = 20;
    table.m_CellFont = ReportFonts::MakeFont(100, 400);
    table.Allocate();
    table.Cell(129, 19) = QStringLiteral("last");
    table.Cell(130, 0) = QStringLiteral("outside");
    table.Cell(-1, 0) = QStringLiteral("outside");
    table.SetColumnAlignment(1, 0, 0);
    EXPECT_EQ(table.m_nAlign[0][0], 1);
    EXPECT_EQ(table.m_nAlign[129][0], 0);
    EXPECT_LT(table.Draw(canvas), -500 - 129 * table.RowUnit(canvas.Font()));
}

} // namespace
