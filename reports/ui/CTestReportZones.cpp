// The zone data report: the readings of the zones of a zonal test, station by station as the
// test file holds them, and a table of the zones with their pressures at 50 Pa.
#include <algorithm>
#include <cmath>

#include "calc/CTestDataModel.h"
#include "calc/CZonePressures.h"
#include <QImage>
#include <QPainter>

#include "reports/ui/CPageFlow.h"
#include "reports/ui/CReportTable.h"
#include "common/ReportMarkup.h"
#include "common/ui/CMarkupTextDrawer.h"
#include "reports/ReportNumbers.h"
#include "reports/ui/CTestReport.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testrun/CTestSession.h"

namespace {

using ReportNumbers::Fmt;


// A table of the zone page from y across the page, in the small font, its heading row
// twice as high as the others.
void SetUpZoneTable(CReportTable &table, int y, int rows, int columns, const QFont &small)
{
    table.m_rcTable = {720, y, 10800, y - 400};
    table.m_nRows = rows;
    table.m_nColumns = columns;
    table.m_TitleFont = small;
    table.m_CellFont = small;
    table.Allocate();
    table.m_dRowHeight[0] = 2.0;
}

} // namespace

// Both tests present gives depressurization (1) then pressurization (0), since 0 is named
// Pressurization below; otherwise only the direction the report shows is listed.
std::vector<int> CTestReport::ZoneDirections() const
{
    const int present = Data().GetTestsPresent();
    if (present == 2)
        return {1, 0};
    return {ShownDirection()};
}

// A new CZonePressures is built from the data and the test settings on each call, so callers that
// use it many times keep one copy, as FillZoneReadingRow and DrawZoneTableAt50 do.
CZonePressures CTestReport::Zones() const
{
    return CZonePressures(Data(), m_Session.pages.m_TestSettings);
}

std::vector<int> CTestReport::ActiveZones(int d) const
{
    return Zones().ActiveZones(d);
}

// DrawKeptPart draws part page-1 of the layout kept under kZoneReportKey; the lambda, which runs
// LayOutZoneReport with part -1 into the record, is how that layout is made.
void CTestReport::DrawZoneDataPage(CReportCanvas &canvas, int page)
{
    // The head on every page when it is short; a long one is laid out with page 1's contents
    // and the further pages have the title alone.
    const QString title = CStringTable::Get(Str::ZoneDataReport);
    if (ZoneHeadOnEveryPage())
        DrawGraphHeader(canvas, title, m_Fonts.title, m_Fonts.normal, 720, -720);
    else if (page > 1)
        DrawZoneTitle(canvas);
    DrawKeptPart(canvas, kZoneReportKey, page - 1,
                 [&](RecordedParts &record) { LayOutZoneReport(&canvas, -1, &record); });
    // The rule, the report number and the page number.
    m_Marks.DrawZonePageFoot(canvas, page);
}

// Page y falls downward, so a higher bottom means a shorter head: with a bottom of -2000 and a
// limit of -3000, the head repeats.
bool CTestReport::ZoneHeadOnEveryPage()
{
    return ZoneHeadBottom() >= kLowestRepeatedHead;
}

int CTestReport::ZoneHeadBottom()
{
    // The head is measured by drawing it on a measure-only canvas of page size over an 8x8 scratch
    // image, and the bottom y that DrawGraphHeader returns is kept.
    QImage scratch(8, 8, QImage::Format_ARGB32);
    QPainter painter(&scratch);
    CReportCanvas measure(painter, 11900, 16840);
    measure.SetMeasureOnly(true);
    return DrawGraphHeader(measure, CStringTable::Get(Str::ZoneDataReport), m_Fonts.title, m_Fonts.normal, 720, -720).y();
}

int CTestReport::DrawZoneTitle(CReportCanvas &canvas)
{
    const QFont entry = canvas.Font();
    const int L = CReportCanvas::LineHeight(m_Fonts.normal);
    // The title starts a twentieth of the page width below the top: a width of 11900 gives y =
    // -595.
    int y = -canvas.PageWidth() / 20;
    canvas.SetFont(m_Fonts.title);
    // The title may wrap into up to 15 lines; the height DrawText returns plus half a line is
    // stepped past before the rule.
    y -= canvas.DrawText({720, y, 10800, y - 15 * L}, TextFlag::Centre, CStringTable::Get(Str::ZoneDataReport)) + L / 2;
    canvas.DrawRule(L, 720, y);
    canvas.SetFont(entry);
    // The font the canvas had on entry is restored, and the top left for content is one line below
    // the rule.
    return y - L;
}

int CTestReport::LayOutZoneReport(CReportCanvas *canvas, int part, RecordedParts *record)
{
    const int L = CReportCanvas::LineHeight(m_Fonts.normal);
    const bool headOnEveryPage = ZoneHeadOnEveryPage();
    QImage scratch(8, 8, QImage::Format_ARGB32);
    QPainter painter(&scratch);
    CReportCanvas measure(painter, 11900, 16840);
    measure.SetMeasureOnly(true);
    // On a scratch canvas, later pages' top is found either from the repeated head or from the
    // title alone.
    const int continuedTop = headOnEveryPage ? ZoneHeadBottom() : DrawZoneTitle(measure);
    // The first page begins under the repeated head, or at -720 when the full head is drawn inside
    // the flow itself.
    CPageFlow flow(canvas, part, headOnEveryPage ? continuedTop : -720, continuedTop, m_Marks.ZonePageEnd(), record);
    flow.Run([&] {
        flow.Canvas().SetFont(m_Fonts.bold);
        // Drawn through the flow, a long head lands only on the first page and may push content
        // onward.
        if (!headOnEveryPage)
            DrawGraphHeader(flow.Canvas(), CStringTable::Get(Str::ZoneDataReport), m_Fonts.title, m_Fonts.normal, 720,
                            -720, &flow);
        flow.Canvas().SetFont(m_Fonts.normal);
        flow.Block([&](CReportCanvas &c, int y) {
            c.SetFont(m_Fonts.normal);
            // The date line's drawn height plus one blank line is used.
            return y - L - m_Marks.DateLine().Draw(c, y, CMarkupTextDrawer::kAlignCentre);
        });

        // The readings of every direction shown, then the zone tables below what their figures mean.
        DrawZoneReadingsTable(flow, L);
        flow.Block([&](CReportCanvas &c, int y) {
            c.SetFont(m_Fonts.normal);
            const int h = c.DrawWrapped({720, y, 10800, y - L}, m_Fonts.normal, ZoneConventionText(), 0);
            // At least one line is taken even if the wrapped text reports less, then half a line
            // of space.
            return y - std::max(h, L) - L / 2;
        });
        for (int d : ZoneDirections())
            DrawZoneTableAt50(flow, d, L);
    });
    return flow.Parts();
}

std::vector<CTestReport::ZoneReading> CTestReport::ZoneReadings() const
{
    const CTestDataModel &g = Data();
    std::vector<ZoneReading> rows;
    for (int d : ZoneDirections())
        for (int i = 0; i < std::clamp(g.m_nPointCount[d], 0, kMaxPoints); ++i)
            rows.push_back({d, i});
    return rows;
}

// Zones active in any shown direction, duplicates dropped: {3,1} and {1,2} give {1,2,3}, sorted
// ascending.
std::vector<int> CTestReport::ZonesOfAllDirections() const
{
    std::vector<int> zonesOfAll;
    for (int d : ZoneDirections())
        for (int z : ActiveZones(d))
            if (std::find(zonesOfAll.begin(), zonesOfAll.end(), z) == zonesOfAll.end())
                zonesOfAll.push_back(z);
    std::sort(zonesOfAll.begin(), zonesOfAll.end());
    return zonesOfAll;
}

void CTestReport::DrawZoneReadingsTable(CPageFlow &flow, int L)
{
    const std::vector<ZoneReading> rows = ZoneReadings();
    const QFont small = ReportFonts::Scaled(m_Fonts.normal, 0.92);
    const std::vector<int> zonesOfAll = ZonesOfAllDirections();
    // With no points, nothing is drawn and no space is taken.
    if (rows.empty())
        return;
    // The zones are named as the first direction shown names them.
    const int namingDirection = ZoneDirections().front();
    CReportTable table;
    // One heading row plus one per point; three fixed columns (test, station, building pressure),
    // then one per zone.
    SetUpZoneTable(table, flow.m_nY, static_cast<int>(rows.size()) + 1, 3 + static_cast<int>(zonesOfAll.size()), small);
    table.Cell(0, 0) = QStringLiteral("\\boldTest");
    table.Cell(0, 1) = QStringLiteral("\\boldStation");
    table.Cell(0, 2) = QStringLiteral("\\boldBuilding\\n\\boldPressure (Pa)");
    for (size_t k = 0; k < zonesOfAll.size(); ++k) {
        const int z = zonesOfAll[k];
        // A zone active only in the other direction still takes its name from the naming
        // direction.
        const QString name = m_Session.pages.m_TestSettings.m_strZoneName[namingDirection][z];
        table.Cell(0, 3 + static_cast<int>(k)) = QStringLiteral("\\bold") + CStringTable::Get(Str::Zone) +
                                                 QStringLiteral(" %1\\n").arg(z) + MarkupPlainText(name);
    }
    for (size_t r = 0; r < rows.size(); ++r)
        FillZoneReadingRow(table, static_cast<int>(r) + 1, rows[r], zonesOfAll);
    DrawFlowingTable(flow, table, 1, 0, 0, {});
    flow.m_nY -= L;
}

void CTestReport::FillZoneReadingRow(CReportTable &table, int tableRow, const ZoneReading &row,
                                     const std::vector<int> &zonesOfAll) const
{
    const CTestDataModel &g = Data();
    // Points taken on the zero-flow ring get " (0)" after their building pressure.
    const bool zero = g.m_nRingCode[row.d][row.i] == kZeroFlowRing;
    const CZonePressures zones = Zones();
    table.Cell(tableRow, 0) = CStringTable::Get(row.d == 0 ? Str::Pressurization : Str::Depressurization);
    int station = 0;
    // The station is the 1-based index of the last completed test whose range [start,
    // start+length) holds the point. With starts 0 and 5 and lengths 5 and 4, point 6 is station 2
    // and point 9 shows "-".
    for (int t = 0; t < std::clamp(g.m_nCompletedTests[row.d], 0, kMaxTests); ++t)
        if (row.i >= g.m_nStationStart[row.d][t] && row.i < g.m_nStationStart[row.d][t] + g.m_nStationLength[row.d][t])
            station = t + 1;
    table.Cell(tableRow, 1) = station > 0 ? QString::number(station) : QStringLiteral("-");
    table.Cell(tableRow, 2) =
        Fmt("%0.1f", g.m_dBuildingPressure[row.d][row.i]) + (zero ? QStringLiteral(" (0)") : QString());
    for (size_t k = 0; k < zonesOfAll.size(); ++k) {
        const int z = zonesOfAll[k];
        // The columns span every shown direction, so a zone not measured in this row's direction
        // shows "-".
        table.Cell(tableRow, 3 + static_cast<int>(k)) = zones.ZoneMeasured(row.d, z)
                                                            ? Fmt("%0.1f", g.m_dZonePressure[row.d][z][row.i])
                                                            : QStringLiteral("-");
    }
}

void CTestReport::DrawZoneTableAt50(CPageFlow &flow, int d, int L)
{
    const QFont small = ReportFonts::Scaled(m_Fonts.normal, 0.92);
    const std::vector<int> zones = ActiveZones(d);
    CReportTable table;
    // At least one body row is kept so the "none" label has a place when the direction has no
    // active zones.
    SetUpZoneTable(table, flow.m_nY, 1 + std::max<int>(1, static_cast<int>(zones.size())), 5, small);
    // Fractions of the table width, summing to 1.
    table.m_dColumnWidth = {0.1, 0.3, 0.2, 0.2, 0.2};
    table.Cell(0, 0) = QStringLiteral("\\bold") + CStringTable::Get(Str::Zone);
    table.Cell(0, 1) = QStringLiteral("\\bold") + CStringTable::Get(Str::ZoneName);
    table.Cell(0, 2) = QStringLiteral("\\bold") + CStringTable::Get(Str::BuildingToZoneAt50);
    table.Cell(0, 3) = QStringLiteral("\\bold") + CStringTable::Get(Str::ZoneToOutsideAt50);
    table.Cell(0, 4) = QStringLiteral("\\bold") + CStringTable::Get(Str::ZonePressureSpread);
    if (zones.empty())
        table.Cell(1, 1) = CStringTable::Get(Str::NoneLabel);
    const CZonePressures pressures = Zones();
    bool marked = false;
    for (size_t k = 0; k < zones.size(); ++k) {
        const int r = static_cast<int>(k) + 1;
        const CZonePressures::At50 at50 = pressures.ZoneAt50Pa(d, zones[k]);
        // A zone beyond the building's or the outside's pressure carries the note's mark.
        const QString mark = at50.Beyond() ? QStringLiteral("*") : QString();
        // The note below the table is drawn only when at least one zone carried the mark.
        marked = marked || at50.Beyond();
        table.Cell(r, 0) = QString::number(zones[k]);
        table.Cell(r, 1) = MarkupPlainText(m_Session.pages.m_TestSettings.m_strZoneName[d][zones[k]]);
        table.Cell(r, 2) = at50.valid ? Fmt("%0.1f", at50.buildingToZone) + mark : QStringLiteral("-");
        table.Cell(r, 3) = at50.valid ? Fmt("%0.1f", at50.zoneToOutside) + mark : QStringLiteral("-");
        // The spread column carries no mark.
        table.Cell(r, 4) = at50.valid ? Fmt("%0.1f", at50.spread) : QStringLiteral("-");
    }
    // The direction's name stays with the table's heading row and its first zone.
    const std::vector<int> heights = table.RowHeights(small);
    // Reserves the label's line and a half, the heading row and the first row capped at two lines:
    // with L = 240, a heading of 480 and a first row of 900, that is 360 + 480 + 480 = 1320.
    flow.Need(L + L / 2 + heights[0] + (heights.size() > 1 ? std::min(heights[1], 2 * L) : 0));
    flow.Canvas().SetFont(m_Fonts.bold);
    flow.Canvas().DrawTextAt(10080, 720, flow.m_nY, CStringTable::Get(d == 0 ? Str::Pressurization : Str::Depressurization));
    flow.m_nY -= L + L / 2;
    flow.Canvas().SetFont(small);
    DrawFlowingTable(flow, table, 1, 0, 0, {});
    if (marked)
        flow.Block([&](CReportCanvas &c, int y) {
            c.SetFont(small);
            c.SetTextColour(QColor(200, 0, 0));
            // The red note sits a quarter line below the table; colour and font are set back
            // afterwards so later blocks draw in black and the normal font.
            const int h = c.DrawWrapped({720, y - L / 4, 10800, y - L / 4 - L}, small, ZoneBeyondNoteText(), 0);
            c.SetTextColour(Qt::black);
            c.SetFont(m_Fonts.normal);
            return y - L / 4 - std::max(h, L);
        });
    // One line of space follows each direction's table.
    flow.m_nY -= L;
}

QString CTestReport::ZoneConventionText()
{
    // A fixed English text, not taken from the string table.
    return QStringLiteral("A zone's gauge reads its reference's pressure less its own; reference 0 is the building.");
}

QString CTestReport::ZoneBeyondNoteText()
{
    return QStringLiteral("* Beyond the building's or the outside's pressure: check the zone's tube; not a result.");
}
