// The frame of the pages of the one-direction layout after page 1 (title, rule and footer),
// the page of the plan each printed page shows, and the sections whose blocks carry on over
// further pages when a page has no room for them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "calc/CTestResults.h"
#include "common/ReportMarkup.h"
#include "common/ui/CMarkupTextDrawer.h"
#include "reports/ReportNumbers.h"
#include "reports/ui/CPageFlow.h"
#include "reports/ui/CReportTable.h"
#include "reports/ui/CTestReport.h"
#include "reports/ui/OneDirectionPages.h"
#include "reports/ui/ReportTextLayout.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testinfo/CClientInfo.h"
#include "testinfo/CBuildingInfo.h"
#include "testrun/CTestSession.h"

using namespace OneDirectionPages;

// --- the frame of the later pages ----------------------------------------------------------------

int CTestReport::FixedPageTop(int L)
{
    return -700 - L - L / 2;
}

void CTestReport::DrawFixedPage(CReportCanvas &canvas, int page, int part, int d, int L)
{
    const QFont heading = ReportFonts::Scaled(m_Fonts.normal, 1.24, 700);
    canvas.SetFont(heading);
    canvas.DrawText({800, -400, 10800, -700}, TextFlag::Centre, kReportTitle);
    canvas.DrawRule(L, 800, -700);
    canvas.SetFont(m_Fonts.normal);

    // Pages: 2 graph and building, then each test's pages, last the closing page; what a page
    // of the plan has no room for carries on over further printed pages (its parts).
    int direction = 0;
    int test = 0;
    int extra = 0;
    // A test's own page with a long measurement table has its footer lower.
    const bool longPage = part == 0 && m_Plan.TestOfPage(page, &direction, &test, &extra) && extra == 0 &&
                          Data().m_nStationLength[direction][test] > 18;
    DrawPlannedPart(canvas, part, page, d, L);

    m_Marks.DrawLaterPageFoot(canvas, longPage ? -14500 : -14200, m_nPage);
    canvas.SetFont(m_Fonts.normal);
}

void CTestReport::DrawPlannedPart(CReportCanvas &canvas, int part, int page, int d, int L)
{
    DrawKeptPart(canvas, page, part, [&](RecordedParts &record) { LayOutPlannedPage(&canvas, -1, page, d, L, &record); });
}

void CTestReport::DrawKeptPart(CReportCanvas &canvas, int key, int part,
                               const std::function<void(RecordedParts &)> &layOut)
{
    KeptPage &kept = m_KeptPages[key];
    const QSize size(canvas.PageWidth(), canvas.PageHeight());
    if (kept.parts.empty() || kept.size != size) {
        // Laid out as the page's first printed page draws it: "Page N of M" and the pages it
        // refers to are those of the printed pages.
        const int drawn = m_nPage;
        if (m_Context.reportType == ReportType::TestReport)
            m_nPage = PrintedPageOf(key);
        layOut(kept.parts);
        m_nPage = drawn;
        kept.size = size;
    }
    if (part >= 0 && part < static_cast<int>(kept.parts.size()))
        DrawRecordedPart(canvas, kept.parts[static_cast<size_t>(part)]);
}

int CTestReport::LayOutPlannedPage(CReportCanvas *canvas, int part, int page, int d, int L, RecordedParts *record)
{
    const int top = FixedPageTop(L);
    int parts = 1;
    if (page == 1) {
        // Page 1's head and summary; further parts below the head of the later pages. Page 1
        // keeps its footer (one-direction layout) when it carries on.
        const QString title = CStringTable::Get(Str::DwellingAirtightnessTestingReport);
        QPoint further(720, top);
        if (TwoDirectionLayout()) {
            QImage scratch(8, 8, QImage::Format_ARGB32);
            QPainter painter(&scratch);
            CReportCanvas head(painter, 11900, 16840);
            head.SetMeasureOnly(true);
            further = DrawReportHeader(head, 0, title, m_Fonts.title, m_Fonts.normal, 720, -720);
        }
        CPageFlow flow(canvas, part, -720, further.y(), TwoDirectionLayout() ? kTwoDirectionPageEnd : kFixedPageEnd,
                       record);
        const SummaryLayout s = MakeSummaryLayout(L);
        if (!TwoDirectionLayout()) {
            flow.SetFirstEnd(kLowestSummaryFooter + 100);
            // A page 1 that carries on has its footer at its foot, below all it holds (the
            // head's lines, a box cut at the page's end).
            flow.m_OnLeaveFirstPart = [&](CReportCanvas &c) { DrawSummaryFooter(c, s, kLowestSummaryFooter); };
        }
        flow.Run([&] {
            flow.Canvas().SetFont(m_Fonts.bold);
            const QPoint p = DrawReportHeader(flow.Canvas(), 1, title, m_Fonts.title, m_Fonts.normal, 720, -720, &flow);
            flow.Canvas().SetFont(m_Fonts.normal);
            if (TwoDirectionLayout())
                DrawTwoDirectionSummary(flow, p.x());
            else
                DrawReportSummaryPage(flow, d, p.x(), p.y(), L);
        });
        return flow.Parts();
    }
    if (TwoDirectionLayout()) {
        if (page >= m_Plan.m_nFirstCommentsPage)
            return 1;
        // Below the page head; further parts below the head of a page without a number's own.
        QImage scratch(8, 8, QImage::Format_ARGB32);
        QPainter painter(&scratch);
        CReportCanvas head(painter, 11900, 16840);
        head.SetMeasureOnly(true);
        head.SetFont(m_Fonts.bold);
        const QString title = CStringTable::Get(Str::DwellingAirtightnessTestingReport);
        const QPoint first = DrawReportHeader(head, page, title, m_Fonts.title, m_Fonts.normal, 720, -720);
        const QPoint further = DrawReportHeader(head, 0, title, m_Fonts.title, m_Fonts.normal, 720, -720);
        CPageFlow flow(canvas, part, first.y(), further.y(), kTwoDirectionPageEnd, record);
        flow.Run([&] {
            if (page == 1)
                DrawTwoDirectionSummary(flow, first.x());
            else if (page == 2)
                DrawTwoDirectionBuildingPage(flow);
            else
                DrawTestPage(flow, page, L);
        });
        return flow.Parts();
    }
    int direction = 0;
    int test = 0;
    int extra = 0;
    if (page == 2) {
        CPageFlow flow(canvas, part, top, top, kFixedPageEnd, record);
        flow.Run([&] { DrawGraphAndBuildingPage(flow, d); });
        parts = flow.Parts();
    } else if (page >= ReportPagePlan::kFirstTestPage && page < m_Plan.FirstTestPage()) {
        if (canvas) {
            CPageFlow flow(canvas, part, top, top, kFixedPageEnd, record);
            flow.Run([&] { FlowBuildingTexts(&flow.Canvas(), page - ReportPagePlan::kFirstTestPage); });
        }
    } else if (page == m_Plan.m_nReportPageCount && page >= 3) {
        if (canvas) {
            CPageFlow flow(canvas, part, top, top, kFixedPageEnd, record);
            flow.Run([&] { DrawCalculationMethodPage(flow.Canvas(), top); });
        }
    } else if (m_Plan.TestOfPage(page, &direction, &test, &extra)) {
        CPageFlow flow(canvas, part, extra == 0 && Data().m_nStationLength[direction][test] > 18 ? top + 200 : top, top,
                       kFixedPageEnd, record);
        flow.Run([&] {
            if (extra == 0)
                DrawMeasurementDataPage(flow, direction, test, m_Plan.Test(direction, test));
            else
                DrawMeasurementContinuation(flow, direction, test, extra);
        });
        parts = flow.Parts();
    }
    return parts;
}

int CTestReport::PartsOfPlannedPage(int page, int d)
{
    const int L = CReportCanvas::LineHeight(m_Fonts.normal);
    return LayOutPlannedPage(nullptr, -1, page, d, L);
}

TwipsRect CTestReport::DrawSectionHeading(CReportCanvas &canvas, const QString &title, const QColor &fill,
                                          const QColor &textColour, bool frameBody, const TwipsRect &rc)
{
    canvas.Rectangle(rc, false);
    canvas.DrawFilledTextBox(title, {rc.left + 64, rc.top - 64, rc.right - 64, rc.top - 364}, fill, textColour);
    const TwipsRect body{rc.left + 64, rc.top - 428, rc.right - 64, rc.bottom + 64};
    if (frameBody)
        canvas.Rectangle(body, true);
    return body;
}

int CTestReport::DrawContentSection(CReportCanvas &canvas, const QString &title, int top,
                                    const std::function<int(const TwipsRect &)> &content)
{
    const int contentBottom = content(ContentSectionBody(top));
    const int bottom = contentBottom - 64;
    DrawSectionHeading(canvas, title, kHeadingGrey, Qt::white, false, {800, top, 10800, bottom});
    return bottom;
}

void CTestReport::DrawTableSection(CPageFlow &flow, const QString &title, CReportTable &table, int headingRows)
{
    // The section's heading bar and frame take 428 above the table and 64 below it.
    const TwipsRect body = ContentSectionBody(0);
    table.m_rcTable.left = body.left;
    table.m_rcTable.right = body.right;
    DrawFlowingTable(flow, table, headingRows, 428, 64, [&](CReportCanvas &canvas, int top, int bottom, bool first) {
        DrawSectionHeading(canvas, first ? title : title + QStringLiteral(" (Continued)"), kHeadingGrey, Qt::white,
                           false, {800, top, 10800, bottom});
    });
}

void CTestReport::DrawFlowingTable(CPageFlow &flow, CReportTable &table, int headingRows, int above, int below,
                                   const std::function<void(CReportCanvas &, int, int, bool)> &around)
{
    const QFont font = flow.Canvas().Font();
    const std::vector<int> heights = table.RowHeights(font);
    const int titleHeight = table.TitleHeight(font);
    int headingHeight = 0;
    for (int r = 0; r < std::min(headingRows, table.m_nRows); ++r)
        headingHeight += heights[static_cast<size_t>(r)];
    // Heading rows taller than a third of a page (long names in them) are printed once, as
    // rows of their own, not above every part.
    if (headingHeight > (flow.ContinuedTop() - flow.End() - above - below) / 3) {
        headingRows = 0;
        headingHeight = 0;
    }
    int row = std::min(headingRows, table.m_nRows);
    bool first = true;
    for (;;) {
        // The rows that fit below what goes above the table, its title and its heading rows.
        int room = flow.Room() - above - below - (first ? titleHeight : 0) - headingHeight;
        int count = 0;
        while (row + count < table.m_nRows && heights[static_cast<size_t>(row + count)] <= room) {
            room -= heights[static_cast<size_t>(row + count)];
            ++count;
        }
        const bool rowsLeft = row < table.m_nRows;
        if (((rowsLeft && count == 0) || room < 0) && !flow.AtTop()) {
            flow.NextPart();
            continue;
        }
        CReportCanvas &canvas = flow.Canvas();
        const int top = flow.m_nY;
        if (rowsLeft && count == 0) {
            // A row taller than a page: its lines carry on over as many parts as they take,
            // the title and the heading rows above each slice.
            std::vector<int> next;
            bool done = false;
            for (;;) {
                CReportCanvas &c = flow.Canvas();
                const int sliceTop = flow.m_nY;
                const int bottom = table.DrawRowSlice(c, sliceTop - above, headingRows, row, next,
                                                      flow.Room() - above - below, first, &done) -
                                   below;
                if (around)
                    around(c, sliceTop, bottom, first);
                flow.m_nY = bottom;
                first = false;
                if (done)
                    break;
                flow.NextPart();
            }
            ++row;
            if (row >= table.m_nRows)
                break;
            flow.NextPart();
            continue;
        }
        const int bottom = table.DrawPart(canvas, top - above, headingRows, row, row + count, first) - below;
        if (around)
            around(canvas, top, bottom, first);
        flow.m_nY = bottom;
        row += count;
        first = false;
        if (row >= table.m_nRows)
            break;
        flow.NextPart();
    }
}

int CTestReport::DrawFlowingSection(CPageFlow &flow, const QString &title, int height,
                                    const std::function<int(CReportCanvas &, const TwipsRect &)> &content)
{
    flow.Need(height);
    CReportCanvas &canvas = flow.Canvas();
    flow.m_nY = DrawContentSection(canvas, title, flow.m_nY,
                                   [&](const TwipsRect &body) { return content(canvas, body); });
    return flow.m_nY;
}
