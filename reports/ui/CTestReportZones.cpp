// The zone data report: the readings of the zones of a zonal test, station by station as the
// test file holds them, and a table of the zones with their pressures at 50 Pa.
#include <algorithm>
#include <cmath>

#include "calc/CTestDataModel.h"
#include "reports/ui/CReportTable.h"
#include "common/ReportMarkup.h"
#include "reports/ReportNumbers.h"
#include "reports/ui/CTestReport.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testrun/CTestSession.h"

namespace {

using ReportNumbers::Fmt;

constexpr int kFirstZone = 3;
constexpr int kLastZone = 8;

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

std::vector<int> CTestReport::ZoneDirections() const
{
    const int present = m_Session.graph.GetTestsPresent();
    if (present == 2)
        return {1, 0};
    return {ShownDirection()};
}

std::vector<int> CTestReport::ActiveZones(int d) const
{
    std::vector<int> zones;
    const CTestSettingsDialog &settings = m_Session.pages.m_TestSettings;
    for (int z = kFirstZone; z <= kLastZone && z < CTestSettingsDialog::kZoneSlots; ++z)
        if (settings.m_bZoneActive[d][z])
            zones.push_back(z);
    return zones;
}

bool CTestReport::ZoneMeasured(int d, int zone) const
{
    const std::vector<int> active = ActiveZones(d);
    if (std::find(active.begin(), active.end(), zone) == active.end())
        return false;
    // A zone that no reading reached holds nothing but zeros (a file without its values).
    const CTestGraph1 &g = m_Session.graph;
    const double *values = g.m_dZonePressure[d][zone - kFirstZone];
    const int count = std::clamp(g.m_nPointCount[d], 0, kMaxPoints);
    return std::any_of(values, values + count, [](double v) { return v != 0.0; });
}

bool CTestReport::BuildingToZone(int d, int zone, int i, double *difference) const
{
    // A zone's gauge reads the pressure of its reference less its own: the building's for
    // reference 0, another zone's (which leads on to the building) for 3 to 8. Each reading
    // counts from the zero-flow pressures of its own channel.
    const CTestGraph1 &g = m_Session.graph;
    const int count = std::clamp(g.m_nPointCount[d], 0, kMaxPoints);
    const CTestSettingsDialog &settings = m_Session.pages.m_TestSettings;
    double sum = 0.0;
    int z = zone;
    for (int step = 0; step <= kLastZone - kFirstZone; ++step) {
        if (!ZoneMeasured(d, z))
            return false;
        const double *values = g.m_dZonePressure[d][z - kFirstZone];
        sum += values[i] - CTestDataModel::ZeroFlowBaseline(g.m_nRingCode[d], values, 0, count, i);
        const int reference = settings.m_nZoneReference[d][z];
        if (reference == 0) {
            *difference = sum;
            return true;
        }
        if (reference < kFirstZone || reference > kLastZone)
            return false; // a reference this program does not know
        z = reference;
    }
    return false; // the references run in a circle
}

CTestReport::ZoneAt50 CTestReport::ZoneAt50Pa(int d, int zone) const
{
    // Each data reading above 1 Pa gives the zone's share of the building pressure, both
    // less their zero-flow pressures and with their signs: the share at 50 Pa is the
    // least-squares line through the origin, and the spread is that of the single shares.
    const CTestGraph1 &g = m_Session.graph;
    const int count = std::clamp(g.m_nPointCount[d], 0, kMaxPoints);
    double sxy = 0.0;
    double sxx = 0.0;
    double low = 0.0;
    double high = 0.0;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        if (g.m_nRingCode[d][i] == kZeroFlowRing)
            continue;
        const double pb =
            g.m_dBuildingPressure[d][i] - CTestDataModel::ZeroFlowBaseline(g.m_nRingCode[d], g.m_dBuildingPressure[d], 0, count, i);
        if (std::fabs(pb) <= 1.0)
            continue;
        double pz = 0.0;
        if (!BuildingToZone(d, zone, i, &pz))
            return {};
        sxy += pz * pb;
        sxx += pb * pb;
        const double share = pz / pb;
        low = any ? std::min(low, share) : share;
        high = any ? std::max(high, share) : share;
        any = true;
    }
    ZoneAt50 result;
    if (!any || sxx <= 0.0)
        return result;
    result.valid = true;
    result.buildingToZone = 50.0 * sxy / sxx;
    result.zoneToOutside = 50.0 - result.buildingToZone;
    result.spread = 50.0 * (high - low);
    return result;
}

void CTestReport::DrawZoneDataPage(CReportCanvas &canvas, int page)
{
    QPoint p = DrawGraphHeader(canvas, CStringTable::Get(Str::ZoneDataReport), m_Fonts.title, m_Fonts.normal, 720, -720);
    const int L = CReportCanvas::LineHeight(m_Fonts.normal);
    int y = p.y();
    canvas.SetFont(m_Fonts.normal);
    canvas.DrawText({720, y, 10800, y - 15 * L}, TextFlag::Centre, m_strReportDateLine);
    y -= 2 * L;

    // The readings of every direction shown, 12 on the first page and 40 on each further one.
    y = DrawZoneReadingsTable(canvas, page, y, L);

    // The zone table closes the report, on the last page.
    if (page == m_Plan.m_nReportPageCount) {
        for (int d : ZoneDirections())
            y = DrawZoneTableAt50(canvas, d, y, L);
    }

    // The rule, the report number and the page number.
    DrawZonePageFooter(canvas, page, L);
}

std::vector<CTestReport::ZoneReading> CTestReport::ZoneReadings() const
{
    const CTestGraph1 &g = m_Session.graph;
    std::vector<ZoneReading> rows;
    for (int d : ZoneDirections())
        for (int i = 0; i < std::clamp(g.m_nPointCount[d], 0, kMaxPoints); ++i)
            rows.push_back({d, i});
    return rows;
}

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

int CTestReport::DrawZoneReadingsTable(CReportCanvas &canvas, int page, int y, int L)
{
    const std::vector<ZoneReading> rows = ZoneReadings();
    const int first = page == 1 ? 0 : 12 + (page - 2) * 40;
    const int count = std::clamp(static_cast<int>(rows.size()) - first, 0, page == 1 ? 12 : 40);
    const QFont small = ReportFonts::Scaled(m_Fonts.normal, 0.92);
    const std::vector<int> zonesOfAll = ZonesOfAllDirections();
    if (count <= 0)
        return y;
    // The zones are named as the first direction shown names them.
    const int namingDirection = ZoneDirections().front();
    CReportTable table;
    SetUpZoneTable(table, y, count + 1, 3 + static_cast<int>(zonesOfAll.size()), small);
    table.Cell(0, 0) = QStringLiteral("\\boldTest");
    table.Cell(0, 1) = QStringLiteral("\\boldStation");
    table.Cell(0, 2) = QStringLiteral("\\boldBuilding\\n\\boldPressure (Pa)");
    for (size_t k = 0; k < zonesOfAll.size(); ++k) {
        const int z = zonesOfAll[k];
        const QString name = m_Session.pages.m_TestSettings.m_strZoneName[namingDirection][z];
        table.Cell(0, 3 + static_cast<int>(k)) = QStringLiteral("\\bold") + CStringTable::Get(Str::Zone) +
                                                 QStringLiteral(" %1\\n").arg(z) + MarkupPlainText(name);
    }
    for (int r = 0; r < count; ++r)
        FillZoneReadingRow(table, r + 1, rows[static_cast<size_t>(first + r)], zonesOfAll);
    return table.Draw(canvas) - L;
}

void CTestReport::FillZoneReadingRow(CReportTable &table, int tableRow, const ZoneReading &row,
                                     const std::vector<int> &zonesOfAll) const
{
    const CTestGraph1 &g = m_Session.graph;
    const bool zero = g.m_nRingCode[row.d][row.i] == kZeroFlowRing;
    table.Cell(tableRow, 0) = CStringTable::Get(row.d == 0 ? Str::Pressurization : Str::Depressurization);
    int station = 0;
    for (int t = 0; t < std::clamp(g.m_nCompletedTests[row.d], 0, kMaxTests); ++t)
        if (row.i >= g.m_nStationStart[row.d][t] && row.i < g.m_nStationStart[row.d][t] + g.m_nStationLength[row.d][t])
            station = t + 1;
    table.Cell(tableRow, 1) = station > 0 ? QString::number(station) : QStringLiteral("-");
    table.Cell(tableRow, 2) =
        Fmt("%0.1f", g.m_dBuildingPressure[row.d][row.i]) + (zero ? QStringLiteral(" (0)") : QString());
    for (size_t k = 0; k < zonesOfAll.size(); ++k) {
        const int z = zonesOfAll[k];
        table.Cell(tableRow, 3 + static_cast<int>(k)) = ZoneMeasured(row.d, z)
                                                            ? Fmt("%0.1f", g.m_dZonePressure[row.d][z - kFirstZone][row.i])
                                                            : QStringLiteral("-");
    }
}

int CTestReport::DrawZoneTableAt50(CReportCanvas &canvas, int d, int y, int L)
{
    const QFont small = ReportFonts::Scaled(m_Fonts.normal, 0.92);
    canvas.SetFont(m_Fonts.bold);
    canvas.DrawTextAt(10080, 720, y, CStringTable::Get(d == 0 ? Str::Pressurization : Str::Depressurization));
    y -= L + L / 2;
    const std::vector<int> zones = ActiveZones(d);
    CReportTable table;
    SetUpZoneTable(table, y, 1 + std::max<int>(1, static_cast<int>(zones.size())), 5, small);
    table.m_dColumnWidth = {0.1, 0.3, 0.2, 0.2, 0.2};
    table.Cell(0, 0) = QStringLiteral("\\bold") + CStringTable::Get(Str::Zone);
    table.Cell(0, 1) = QStringLiteral("\\bold") + CStringTable::Get(Str::ZoneName);
    table.Cell(0, 2) = QStringLiteral("\\bold") + CStringTable::Get(Str::BuildingToZoneAt50);
    table.Cell(0, 3) = QStringLiteral("\\bold") + CStringTable::Get(Str::ZoneToOutsideAt50);
    table.Cell(0, 4) = QStringLiteral("\\bold") + CStringTable::Get(Str::ZonePressureSpread);
    if (zones.empty())
        table.Cell(1, 1) = CStringTable::Get(Str::NoneLabel);
    for (size_t k = 0; k < zones.size(); ++k) {
        const int r = static_cast<int>(k) + 1;
        const ZoneAt50 at50 = ZoneAt50Pa(d, zones[k]);
        table.Cell(r, 0) = QString::number(zones[k]);
        table.Cell(r, 1) = MarkupPlainText(m_Session.pages.m_TestSettings.m_strZoneName[d][zones[k]]);
        table.Cell(r, 2) = at50.valid ? Fmt("%0.1f", at50.buildingToZone) : QStringLiteral("-");
        table.Cell(r, 3) = at50.valid ? Fmt("%0.1f", at50.zoneToOutside) : QStringLiteral("-");
        table.Cell(r, 4) = at50.valid ? Fmt("%0.1f", at50.spread) : QStringLiteral("-");
    }
    return table.Draw(canvas) - L;
}

void CTestReport::DrawZonePageFooter(CReportCanvas &canvas, int page, int L)
{
    canvas.DrawRule(L, 720, -15300);
    canvas.SetFont(m_Fonts.bold);
    canvas.DrawText({720, -15450, 10800, -15650}, TextFlag::Left, QStringLiteral("Report Number:  ") + m_Context.fileTitle);
    canvas.DrawText({720, -15450, 10800, -15650}, TextFlag::Right,
                    QStringLiteral("Page %1 of %2").arg(page).arg(m_Plan.m_nReportPageCount));
    canvas.SetFont(m_Fonts.normal);
}
