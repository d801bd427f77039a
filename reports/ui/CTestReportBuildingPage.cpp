// Page 2 of the one-direction layout: the leakage graph, the building information tables and
// the building preparation texts, which carry on over text pages when they are long.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "calc/CTestResults.h"
#include "common/CNumberText.h"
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
#include "testinfo/CComments.h"
#include "testrun/CTestSession.h"

using namespace OneDirectionPages;

namespace {

// Lays out the second page: the leakage graph, the building information tables from a fixed top of
// -6600 twips, and the two building texts (index 0 for preparation, 1 for deviations) in the room
// left below. Y falls down the page, so lower means more negative. Page2TextSection,
// Page2TextCapacity and FlowBuildingTexts all start from BuildingInfoBottom and from the lines
// BuildingTextLines keeps in m_Wrapped, so page 2 and the text pages agree on where each line
// falls. FlowBuildingTexts without a canvas only counts text pages; with one, it draws the page
// asked for.
const QString kBuildingTextTitles[2] = {QStringLiteral("Building Preparation"),
                                        QStringLiteral("Deviation From Standard - Building Preparation")};

// Drops leading spaces only: "  12.50" becomes "12.50", and an all-space string becomes empty.
QString TrimLeading(const QString &text)
{
    int i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i);
}

// Page 2: where the building information section starts, and the room its tables take in
// the section's body.
constexpr int kBuildingSectionTop = -6600;
// The bottom is fixed at -9000; BuildingInfoTables uses that height only to size the third table
// before that table is moved.
TwipsRect BuildingInfoRect(const TwipsRect &body)
{
    return {body.left, body.top, body.right, -9000};
}

} // namespace

// --- page 2 --------------------------------------------------------------------------------------

void CTestReport::DrawGraphAndBuildingPage(CPageFlow &flow, int d)
{
    {
        CReportCanvas &canvas = flow.Canvas();
        const TwipsRect graphBody =
            DrawSectionHeading(canvas, QStringLiteral("Air Leakage Graph"), kHeadingGrey, Qt::white, true,
                               {800, flow.m_nY, 10800, -6400});
        if (flow.Drawing())
            DrawReportGraph(canvas, graphBody);
    }
    // This top is fixed whatever the graph returned, since BuildingInfoBottom and Page2TextSection
    // assume it.
    flow.m_nY = kBuildingSectionTop;

    // The building information below the graph; tables that have grown past the page carry
    // on, one below the other, over further pages.
    const TwipsRect body = ContentSectionBody(kBuildingSectionTop);
    // A bottom at or above flow.End() means the grown tables fit, so they are drawn as one section
    // and the texts may follow on this page; otherwise each table flows as its own section, 200
    // twips apart.
    if (BuildingInfoBottom(BuildingInfoRect(body)) - 64 >= flow.End()) {
        CReportCanvas &canvas = flow.Canvas();
        flow.m_nY = DrawContentSection(canvas, QStringLiteral("Building Information"), kBuildingSectionTop,
                                       [&](const TwipsRect &b) { return DrawBuildingInfoTable(canvas, BuildingInfoRect(b)); });
    } else {
        std::array<CReportTable, 3> tables = BuildingInfoTables(BuildingInfoRect(body));
        for (CReportTable &table : tables) {
            DrawTableSection(flow, QStringLiteral("Building Information"), table, 0);
            flow.m_nY -= 200;
        }
        return; // the texts carry on over the text pages
    }

    CReportCanvas &canvas = flow.Canvas();
    // Page 2 draws the first capacity[k] lines of each text; FlowBuildingTexts runs here without a
    // canvas only to learn the page where the rest starts.
    const std::array<QStringList, 2> &lines = BuildingTextLines();
    const std::array<int, 2> capacity = Page2TextCapacity();
    const TextFlow texts = FlowBuildingTexts(nullptr, -1);
    const QFont font = TextFont();
    const int step = QFontMetrics(font).height();
    for (int k = 0; k < 2; ++k) {
        // An empty text still gets its heading; a text with lines but no capacity gets nothing on
        // this page.
        if (capacity[k] == 0 && !lines[k].isEmpty())
            continue; // no room left on this page: the text is on the text pages
        const TwipsRect section = Page2TextSection(k);
        const TwipsRect textBody =
            DrawSectionHeading(canvas, kBuildingTextTitles[k], kHeadingGrey, Qt::white, false, section);
        canvas.SetFont(font);
        canvas.SetTextColour(k == 1 ? kRed : QColor(Qt::black));
        // E.g. 12 lines with capacity 8: eight are drawn, and the note takes the line that
        // Page2TextCapacity held back.
        const int shown = std::min(static_cast<int>(lines[k].size()), capacity[k]);
        const int lineTop =
            canvas.DrawLines(textBody.left + 200, textBody.right - 200, textBody.top, step, lines[k].mid(0, shown));
        if (shown < lines[k].size()) {
            canvas.SetFont(SmallFont());
            canvas.SetTextColour(Qt::black);
            canvas.DrawText({textBody.left + 200, lineTop, textBody.right - 200, lineTop - step}, TextFlag::Right,
                            QStringLiteral("Continued on page %1").arg(PrintedPageOf(texts.firstPage[k])));
        }
        canvas.SetTextColour(Qt::black);
    }
    canvas.SetFont(m_Fonts.normal);
}

// Wraps both texts on the first call and keeps them in m_Wrapped.building for later calls. The
// width allows for the 200-twip indent on each side plus 2 × 64, and the text pages use sections
// of the same width, so lines wrap alike on every page.
const std::array<QStringList, 2> &CTestReport::BuildingTextLines() const
{
    if (!m_Wrapped.building) {
        const CComments &conditions = m_Session.pages.m_TestingConditions;
        const int width = Page2TextSection(0).Width() - 2 * 64 - 400;
        m_Wrapped.building = std::array<QStringList, 2>{
            CReportCanvas::WrapText(TextFont(), CComments::PrintedText(conditions.m_strComments), width),
            CReportCanvas::WrapText(TextFont(), CComments::PrintedText(conditions.m_strDeviations), width)};
    }
    return *m_Wrapped.building;
}

// Splits the room from 200 below the tables down to -14400 into two equal sections 200 apart. E.g.
// tables ending at -8936 give top -9200, F 5200 and height 2000, so section 0 spans -9200 to
// -11200 and section 1 spans -11400 to -13400.
TwipsRect CTestReport::Page2TextSection(int k) const
{
    // The building information above ends where its three tables end, grown as their texts need.
    const TwipsRect body = ContentSectionBody(kBuildingSectionTop);
    const int buildingBottom = BuildingInfoBottom(BuildingInfoRect(body)) - 64;
    const int top = buildingBottom - 200;
    const int F = std::max(0, top + 14400); // none left when the building information reaches the page's end
    const int height = (F - 200) / 2 - 500;
    const int sectionTop = top - k * (height + 200);
    return {800, sectionTop, 10800, sectionTop - height};
}

// Sets aside 428 + 64 twips per section, as FlowBuildingTexts does. E.g. with height 2000 and step
// 240, 6 lines fit, so a 6-line text gets 6 and a 9-line text gets 5.
std::array<int, 2> CTestReport::Page2TextCapacity() const
{
    const std::array<QStringList, 2> &lines = BuildingTextLines();
    const int step = QFontMetrics(TextFont()).height();
    std::array<int, 2> capacity{};
    // Building information that has grown past the page leaves the texts no room on it.
    const bool roomLeft = Page2TextSection(1).Height() >= 428 + 64 + 2 * step;
    for (int k = 0; k < 2; ++k) {
        const TwipsRect section = Page2TextSection(k);
        const int room = roomLeft ? std::max(0, (section.Height() - 428 - 64) / step) : 0;
        // A text that does not fit gives its last line to the note where it carries on.
        capacity[k] = lines[k].size() <= room ? room : std::max(0, room - 1);
    }
    return capacity;
}

// Packs the lines page 2 could not show onto text pages from pageTop to -14000, with the second
// text following the first while room remains. Starting with page at -1 and y at pageBottom makes
// the first leftover line open page 0. Only sections on drawPage are drawn, so one layout serves
// every page.
CTestReport::TextFlow CTestReport::FlowBuildingTexts(CReportCanvas *canvas, int drawPage)
{
    const std::array<QStringList, 2> &lines = BuildingTextLines();
    const std::array<int, 2> capacity = Page2TextCapacity();
    const QFont font = TextFont();
    const int step = QFontMetrics(font).height();
    const int L = CReportCanvas::LineHeight(m_Fonts.normal);
    const int pageTop = -700 - L - L / 2;
    const int pageBottom = -14000;
    TextFlow flow;
    int page = -1;
    int y = pageBottom; // no page open yet
    for (int k = 0; k < 2; ++k) {
        int next = std::min(static_cast<int>(lines[k].size()), capacity[k]);
        while (next < lines[k].size()) {
            int room = (y - 428 - 64 - pageBottom) / step;
            if (room < 1) {
                ++page;
                y = pageTop;
                room = (y - 428 - 64 - pageBottom) / step;
            }
            // Set on each text's first chunk only, and counted from
            // ReportPagePlan::kFirstTestPage.
            if (flow.firstPage[k] == 0)
                flow.firstPage[k] = ReportPagePlan::kFirstTestPage + page;
            const int count = std::min(room, static_cast<int>(lines[k].size()) - next);
            const int bottom = y - 428 - count * step - 64 - 64;
            if (canvas && page == drawPage) {
                // The heading gets " (Continued)" only when page 2 already showed part of the
                // text.
                const TwipsRect body =
                    DrawSectionHeading(*canvas,
                                       capacity[k] > 0 ? kBuildingTextTitles[k] + QStringLiteral(" (Continued)")
                                                       : kBuildingTextTitles[k],
                                       kHeadingGrey,
                                       Qt::white, false, {800, y, 10800, bottom});
                canvas->SetFont(font);
                canvas->SetTextColour(k == 1 ? kRed : QColor(Qt::black));
                canvas->DrawLines(body.left + 200, body.right - 200, body.top, step, lines[k].mid(next, count));
                canvas->SetTextColour(Qt::black);
                canvas->SetFont(m_Fonts.normal);
            }
            next += count;
            y = bottom - 200;
        }
    }
    // This is 0 when nothing overflows page 2.
    flow.pages = page + 1;
    return flow;
}

// Builds the tables without drawing them: two side by side with a 64-twip gap, and a full-width
// third one at rect's top, only a sixteenth of rect's height tall, which the callers move below
// the lower of the first two.
std::array<CReportTable, 3> CTestReport::BuildingInfoTables(const TwipsRect &rect) const
{
    const CBuildingInfo &b = m_Session.pages.m_DwellingInfo;
    const int W = rect.Width();
    const int H = rect.bottom - rect.top;
    auto table = [&](const TwipsRect &r, double firstWidth, const std::vector<std::pair<QString, QString>> &rows) {
        CReportTable t;
        t.m_rcTable = r;
        t.m_nRows = static_cast<int>(rows.size());
        t.m_nColumns = 2;
        t.m_TitleFont = SmallFont();
        t.m_CellFont = SmallFont();
        t.m_dSmallestFont = 0.9; // the engineer's answers wrap rather than shrink far
        t.Allocate();
        t.m_dColumnWidth = {firstWidth, 1.0 - firstWidth};
        t.SetColumnAlignment(0, 0, 0);
        for (int i = 0; i < t.m_nRows; ++i) {
            t.Cell(i, 0) = rows[static_cast<size_t>(i)].first;
            t.Cell(i, 1) = rows[static_cast<size_t>(i)].second;
        }
        return t;
    };
    // A stored "0" prints as "Not Required"; any other value prints with no decimals.
    const QString penetrations = b.m_strPenetrations == QStringLiteral("0")
                                     ? QStringLiteral("Not Required")
                                     : TrimLeading(b.PrintedNumber(CBuildingInfo::NumberField::Penetrations, 0));
    // E.g. with W 10000, the first table is 4968 wide and the second, moved 5032 across, ends at
    // the right edge.
    const TwipsRect first{rect.left, rect.top, rect.right - (W + 64) / 2, rect.bottom};
    return {table(first, 0.52,
                  {{QStringLiteral("Building Type"), Bold(b.m_strBuildingType)},
                   {QStringLiteral("Envelope Area"),
                    Bold(TrimLeading(b.PrintedNumber(CBuildingInfo::NumberField::EnvelopeArea, 2)))},
                   {QStringLiteral("Footprint"),
                    Bold(TrimLeading(b.PrintedNumber(CBuildingInfo::NumberField::Footprint, 2)))},
                   {QStringLiteral("No. Storeys"), Bold(b.m_strStoreys)},
                   {QStringLiteral("Adjacency to Unheated Space"), Bold(b.m_strNonStandardAdjacency)},
                   {QStringLiteral("Warm Roof Construction"),
                    b.m_bWarmRoof ? QStringLiteral("\\boldYes") : QStringLiteral("\\boldNo")},
                   {QStringLiteral("No. Significant Penetrations"), Bold(penetrations)}}),
            table(first.Moved(first.Width() + 64, 0), 0.5,
                  {{QStringLiteral("Building Classification"), Bold(b.m_strBuildingClassification)},
                   {QStringLiteral("Primary Construction"), Bold(b.m_strConstructionType)},
                   {QStringLiteral("Primary Heating"), Bold(b.m_strHeating)},
                   {QStringLiteral("Primary Air Conditioning"), Bold(b.m_strAirConditioning)},
                   {QStringLiteral("Envelope Area Verified"),
                    b.m_bEnvelopeAreaVerified ? QStringLiteral("\\boldYes") : QStringLiteral("\\boldNo")},
                   {QStringLiteral("Year of Construction"), Bold(b.m_strYearOfConstruction)},
                   {QStringLiteral("Area Under Test"), Bold(b.m_strTestType)}}),
            // Its top follows the lower of the two tables above it.
            table({rect.left, rect.top, rect.right, rect.top + H / 16}, 0.26,
                  {{QStringLiteral("Primary Ventilation"), Bold(b.m_strVentilation)},
                   {QStringLiteral("Mastic Sealing Status"),
                    Bold(m_Session.pages.m_TestingConditions.m_strMasticSealingStatus)}})};
}

int CTestReport::DrawBuildingInfoTable(CReportCanvas &canvas, const TwipsRect &rect)
{
    std::array<CReportTable, 3> tables = BuildingInfoTables(rect);
    canvas.SetFont(SmallFont());
    // E.g. with a top of -7000 and bottoms of -8200 and -8400, B is -8400 and the third table
    // moves 1464 down to start at -8464.
    const int B = std::min(tables[0].Draw(canvas), tables[1].Draw(canvas));
    tables[2].m_rcTable = tables[2].m_rcTable.Moved(0, B - 64 - rect.top);
    const int bottom = tables[2].Draw(canvas);
    canvas.SetFont(m_Fonts.normal);
    return bottom;
}

int CTestReport::BuildingInfoBottom(const TwipsRect &rect) const
{
    const std::array<CReportTable, 3> tables = BuildingInfoTables(rect);
    const QFont small = SmallFont();
    // This must follow DrawBuildingInfoTable's placing, since page 2's text room comes from it:
    // the top, less the taller upper table, less 64, less the third table.
    return rect.top - std::max(tables[0].Height(small), tables[1].Height(small)) - 64 - tables[2].Height(small);
}
