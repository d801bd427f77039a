// A test's page of the one-direction layout: its environmental, zero-flow, measurement and
// equipment tables and its deviation list, with further pages for long tests.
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

// --- a test's measurement page ----------------------------------------------------------------------

TwipsRect CTestReport::DrawMeasurementDataPage(CPageFlow &flow, int d, int t, const TestPages &pages)
{
    // Lays out the first page of one test through a CPageFlow: the environmental, zero-flow,
    // measurement and equipment sections, then a deviation section. That section holds the test's
    // list or, when the list goes apart, a note naming the list's page. DeviationsApart runs the
    // same layout with no canvas to see whether LayoutDeviationList, shrinking its font to 70 %,
    // can fit the list there. DrawMeasurementContinuation draws the test's later pages: the
    // leftover readings part by part, then the list alone. The table builders only fill
    // CReportTable values for a rect; the flow places them.
    const int f = std::clamp(Data().m_nStationLength[d][t], 0, kMaxPoints);
    // n counts the rows on this page plus the two end readings, capped by the station length, and
    // it narrows the gaps: n 8 gives 200 twips, n 18 gives 100 and n 4 gives 240.
    const int n = std::min(f, pages.rowsOnOwnPage + 2);
    const int gap = 200 - 10 * (n - 8);
    const TwipsRect room = ContentSectionBody(0);
    CReportTable environment = EnvironmentalTable(room, d, t);
    DrawTableSection(flow, QStringLiteral("Environmental Data"), environment, 1);
    flow.m_nY -= gap;
    // The two small zero-flow tables and their captions: 280 above two rows.
    const int zeroFlowHeight = 428 + 280 + 3 * CReportTable().RowUnit(SmallFont()) + 64;
    DrawFlowingSection(flow, QStringLiteral("Zero Flow Pressure Data"), zeroFlowHeight,
                       [&](CReportCanvas &canvas, const TwipsRect &body) { return DrawZeroFlowTable(canvas, body, d, t); });
    flow.m_nY -= gap;
    // The test number is shown only when direction d has more than one completed test.
    const QString title = CompletedTests()[static_cast<size_t>(d)] > 1
                              ? QStringLiteral("Measurement Data - Test %1").arg(t + 1)
                              : QStringLiteral("Measurement Data");
    // Only part 0's rows go here; DrawMeasurementContinuation draws the later parts.
    CReportTable measurements = MeasurementTable(room, d, t, 0, pages.RowsOn(0));
    DrawTableSection(flow, title, measurements, 1);
    flow.m_nY -= gap;
    CReportTable equipment = EquipmentTable(room);
    DrawTableSection(flow, QStringLiteral("Equipment Information"), equipment, 1);
    flow.m_nY -= gap;
    // The deviation section is never given less than 700 twips, since its bottom is the lower of
    // end and 700 below its top.
    flow.Need(700);
    const int top = flow.m_nY;
    // The section reaches lower, to -14560, on the first part of a test with more than 18
    // readings; DeviationsApart starts such pages 200 twips higher on the same threshold.
    const int end = flow.Part() == 0 && f > 18 ? -14560 : -14100;
    CReportCanvas &canvas = flow.Canvas();
    const TwipsRect body =
        DrawSectionHeading(canvas, QStringLiteral("Deviation From Standard - Measurement Data & Equipment"),
                           kHeadingGrey, Qt::white, false, {800, top, 10800, std::min(end, top - 700)});
    if (!pages.deviationsApart) {
        DrawTestDeviationList(canvas, body, d, t);
        return body;
    }
    // The list takes a page of its own after the test's further pages of readings.
    const int page = PrintedPageOf(m_Plan.FirstPageOfTest(d, t) + pages.rowPages + 1);
    canvas.SetFont(SmallFont());
    canvas.DrawText({body.left + 200, body.top - 40, body.right - 200, body.top - 400}, TextFlag::Left,
                    CStringTable::Get(d == 0 ? Str::PressurizationTest : Str::DepressurizationTest) +
                        QStringLiteral(" %1: continued on page %2").arg(t + 1).arg(page));
    canvas.SetFont(m_Fonts.normal);
    return body;
}

bool CTestReport::DeviationsApart(int d, int t)
{
    // Lays the test's page out without drawing it to find the room its list has.
    const int L = CReportCanvas::LineHeight(m_Fonts.normal);
    const int y = FixedPageTop(L);
    const int length = Data().m_nStationLength[d][t];
    // The flow has no canvas and the fixed page's start and end, starting 200 higher for tests of
    // more than 18 readings; the result is true only when the list cannot fit even at the smallest
    // font.
    CPageFlow flow(nullptr, -1, length > 18 ? y + 200 : y, y, kFixedPageEnd);
    // (Laid out with its list apart: the section's body is the same either way.)
    const TwipsRect body = DrawMeasurementDataPage(flow, d, t, OneDirectionTestPages(length, true));
    return !LayoutDeviationList(body, d, t).fits;
}

QStringList CTestReport::TestDeviationEntries(int d, int t) const
{
    const CDeviationsFromStandard &deviations = m_Copy.deviations;
    QStringList entries;
    // Gives one entry per non-empty slot for this direction and test, each prefixed "- "; with
    // none, the list is the single None label, so it is never empty.
    for (int slot = 0; slot < CDeviationsFromStandard::kSlotCount; ++slot) {
        const QString text = deviations.GetDeviation(slot, d, t);
        if (!text.isEmpty())
            entries << QStringLiteral("- ") + text;
    }
    if (entries.isEmpty())
        entries << CStringTable::Get(Str::NoneLabel);
    return entries;
}

CTestReport::DeviationListLayout CTestReport::LayoutDeviationList(const TwipsRect &body, int d, int t) const
{
    // The test's own list under its heading; a list longer than the room takes a smaller
    // font, down to 70 %.
    const QStringList entries = TestDeviationEntries(d, t);
    const TwipsRect inner{body.left + 200, body.top - 40, body.right - 200, body.bottom + 40};
    const QFont small = SmallFont();
    DeviationListLayout layout;
    layout.font = small;
    // Each pass takes 95 % of the last size, truncated, with a floor of 70 % of the small font.
    // E.g. 20 px tries 20, 19, 18, 17, 16, 15 and 14, then stops at 14 whether or not the list
    // fits.
    for (int px = small.pixelSize();; px = static_cast<int>(px * 0.95)) {
        layout.font.setPixelSize(std::max(px, static_cast<int>(small.pixelSize() * 0.7)));
        layout.lines.clear();
        for (const QString &entry : entries)
            layout.lines << CReportCanvas::WrapText(layout.font, entry, inner.Width() - 200);
        // Counts the lines plus one for the heading above them, at this font's line height.
        const int needed = (static_cast<int>(layout.lines.size()) + 1) * QFontMetrics(layout.font).height();
        layout.fits = needed <= inner.Height();
        if (layout.fits || px <= small.pixelSize() * 0.7)
            break;
    }
    return layout;
}

void CTestReport::DrawTestDeviationList(CReportCanvas &canvas, const TwipsRect &body, int d, int t)
{
    const QString heading = CStringTable::Get(d == 0 ? Str::PressurizationTest : Str::DepressurizationTest) +
                            QStringLiteral(" %1:").arg(t + 1);
    const TwipsRect inner{body.left + 200, body.top - 40, body.right - 200, body.bottom + 40};
    const DeviationListLayout layout = LayoutDeviationList(body, d, t);
    const QFont font = layout.font;
    const QStringList &lines = layout.lines;
    const int step = QFontMetrics(font).height();
    QFont bold = font;
    bold.setWeight(QFont::Bold);
    canvas.SetFont(bold);
    canvas.DrawText({inner.left, inner.top, inner.right, inner.top - step}, TextFlag::Left, heading);
    canvas.SetFont(font);
    canvas.SetTextColour(kRed);
    // The lines are clipped to the section body between save and restore, so a list that still
    // overflows at 70 % is cut at the section's edge instead of running over what follows.
    canvas.Paint([clip = CReportCanvas::ToPainter(body)](QPainter &painter) {
        painter.save();
        painter.setClipRect(clip);
    });
    // The entries start one line below the heading and 200 twips further in.
    canvas.DrawLines(inner.left + 200, inner.right, inner.top - step, step, lines);
    canvas.Paint([](QPainter &painter) { painter.restore(); });
    canvas.SetTextColour(Qt::black);
    canvas.SetFont(m_Fonts.normal);
}

void CTestReport::DrawMeasurementContinuation(CPageFlow &flow, int d, int t, int k)
{
    const TestPages &pages = m_Plan.Test(d, t);
    // Parts after the reading pages hold only the list, under a continued heading that runs down
    // to -14000.
    if (k > pages.rowPages) {
        const TwipsRect body = DrawSectionHeading(
            flow.Canvas(), QStringLiteral("Deviation From Standard - Measurement Data & Equipment (Continued)"),
            kHeadingGrey, Qt::white, false, {800, flow.m_nY, 10800, -14000});
        DrawTestDeviationList(flow.Canvas(), body, d, t);
        return;
    }
    // Part k shows RowsOn(k) rows starting at FirstRowOn(k), both taken from the test's page plan.
    CReportTable table = MeasurementTable(ContentSectionBody(0), d, t, pages.FirstRowOn(k), pages.RowsOn(k));
    DrawTableSection(flow, QStringLiteral("Measurement Data - Test %1 (continued)").arg(t + 1), table, 1);
}

CReportTable CTestReport::EnvironmentalTable(const TwipsRect &rc, int d, int t) const
{
    const CTestDataModel &g = Data();
    CReportTable table;
    table.m_rcTable = rc;
    table.m_nRows = 4;
    table.m_nColumns = 5;
    table.m_TitleFont = SmallFont();
    table.m_CellFont = SmallFont();
    table.Allocate();
    table.m_dColumnWidth = {0.12, 0.22, 0.22, 0.22, 0.22};
    // Row 0 is 1.8 units tall for the two-line headings; the leading space and markup break put
    // Time on the second line with the others.
    table.m_dRowHeight[0] = 1.8;
    const QStringList head = {QStringLiteral(" \\nTime"), QStringLiteral("Internal Temperature\\n(°C)"),
                              QStringLiteral("External Temperature\\n(°C)"), QStringLiteral("Barometric Pressure\\n(mbar)"),
                              QStringLiteral("Wind Speed\\n(m.s⁻¹)")};
    for (int c = 0; c < 5; ++c)
        table.Cell(0, c) = head[c];
    // Barometric values are divided by 100 before they are printed under the mbar heading.
    const double pre[4] = {g.m_dIndoorTempPre[d][t], g.m_dOutdoorTempPre[d][t], g.m_dBaroPressurePre[d][t] / 100.0,
                           g.m_dWindSpeedPre[d][t]};
    const double post[4] = {g.m_dIndoorTempPost[d][t], g.m_dOutdoorTempPost[d][t], g.m_dBaroPressurePost[d][t] / 100.0,
                            g.m_dWindSpeedPost[d][t]};
    table.Cell(1, 0) = QStringLiteral("Pre-Test");
    table.Cell(2, 0) = QStringLiteral("Post-Test");
    table.Cell(3, 0) = QStringLiteral("Average");
    for (int c = 0; c < 4; ++c) {
        table.Cell(1, c + 1) = BoldNumber("%0.1f", pre[c]);
        table.Cell(2, c + 1) = BoldNumber("%0.1f", post[c]);
        // Averages print with two decimals, except wind speed in column 3, which keeps one.
        table.Cell(3, c + 1) = BoldNumber(c == 3 ? "%0.1f" : "%0.2f", (pre[c] + post[c]) / 2.0);
    }
    return table;
}

int CTestReport::DrawZeroFlowTable(CReportCanvas &canvas, const TwipsRect &rc, int d, int t)
{
    const CTestDataModel &g = Data();
    // Each table takes half the width less 32, with 64 between the two, and starts 280 below rc's
    // top to leave a band for its caption. E.g. with rc 10000 wide, each table is 4968 wide.
    TwipsRect left = rc;
    left.right -= (rc.Width() + 64) / 2;
    left = left.Moved(0, -280);
    const TwipsRect right = left.Moved(left.Width() + 64, 0);
    const double values[2][3] = {{g.m_dZeroFlowMinusPre[d][t], g.m_dZeroFlowPlusPre[d][t], g.m_dZeroFlowAvgPre[d][t]},
                                 {g.m_dZeroFlowMinusPost[d][t], g.m_dZeroFlowPlusPost[d][t], g.m_dZeroFlowAvgPost[d][t]}};
    int bottom = 0;
    for (int k = 0; k < 2; ++k) {
        const TwipsRect r = k == 0 ? left : right;
        canvas.SetFont(SmallFont());
        canvas.DrawText({r.left, r.top + 280, r.right, r.top}, TextFlag::Centre | TextFlag::VCentre | TextFlag::SingleLine,
                        k == 0 ? QStringLiteral("Pre-Test") : QStringLiteral("Post-Test"));
        CReportTable table;
        table.m_rcTable = r;
        table.m_nRows = 2;
        table.m_nColumns = 3;
        table.m_TitleFont = SmallFont();
        table.m_CellFont = SmallFont();
        table.Allocate();
        // The subscript 0,1 marks the pre-test readings and 0,2 marks the post-test ones.
        const QString sub = k == 0 ? QStringLiteral("0,1") : QStringLiteral("0,2");
        table.Cell(0, 0) = QStringLiteral("Δp\\sub%1\\reg-").arg(sub);
        table.Cell(0, 1) = QStringLiteral("Δp\\sub%1\\reg+").arg(sub);
        table.Cell(0, 2) = QStringLiteral("Δp\\sub%1\\reg").arg(sub);
        for (int c = 0; c < 3; ++c)
            table.Cell(1, c) = BoldNumber("%0.1f", values[k][c]);
        // Returns the bottom of the post-test table, the last one drawn.
        bottom = table.Draw(canvas);
    }
    canvas.SetFont(m_Fonts.normal);
    return bottom;
}

CReportTable CTestReport::MeasurementTable(const TwipsRect &rc, int d, int t, int firstRow, int rowCount) const
{
    const CTestDataModel &g = Data();
    const int f = std::clamp(g.m_nStationLength[d][t], 0, kMaxPoints);
    const int start = std::clamp(g.m_nStationStart[d][t], 0, kMaxPoints);
    // The test's readings run from start to start + f − 1; the first and last are left out of the
    // table and give only the zero-flow pressure z. E.g. f 12 and start 5 give 10 data rows at
    // indices 6 to 15; with firstRow 8 and rowCount 8, two rows show, 14 and 15.
    const int dataRows = std::max(0, std::min(f, kMaxPoints - start) - 2);
    const int shown = std::clamp(dataRows - firstRow, 0, rowCount);
    CReportTable table;
    table.m_rcTable = rc;
    table.m_nRows = shown + 1;
    table.m_nColumns = 6;
    table.m_TitleFont = SmallFont();
    table.m_CellFont = SmallFont();
    table.Allocate();
    table.m_dColumnWidth = {0.166, 0.167, 0.167, 0.167, 0.167, 0.166};
    table.m_dRowHeight[0] = 1.6;
    for (int r = 1; r < table.m_nRows; ++r)
        table.m_dRowHeight[static_cast<size_t>(r)] = f >= 17 ? 0.82 : 1.0;
    const QString unit = CTestResults::FlowUnitLabel();
    const QStringList head = {QStringLiteral("Building Pressure\\n(Pa)"), QStringLiteral("Fan Pressure\\n(Pa)"),
                              QStringLiteral("Uncorrected Flow\\n(%1)").arg(unit),
                              QStringLiteral("Corrected Flow\\n(%1)").arg(unit), QStringLiteral("Error\\n(%)"),
                              QStringLiteral("Fan\\nConfiguration")};
    for (int c = 0; c < 6; ++c)
        table.Cell(0, c) = head[c];
    // Readings are filled only when the station has both end readings inside the arrays; otherwise
    // the table keeps its headings and empty rows.
    if (f >= 2 && start + f <= kMaxPoints) {
        const double z = CTestDataModel::StationZeroFlow(g.m_dBuildingPressure[d][start],
                                                          g.m_dBuildingPressure[d][start + f - 1]);
        const bool fitted =
            m_Copy.results.IsValid(d, RQ_LeakageCoefficient) && m_Copy.results.IsValid(d, RQ_FlowExponent);
        const double C = m_Copy.results.Value(d, RQ_LeakageCoefficient);
        const double n = m_Copy.results.Value(d, RQ_FlowExponent);
        const QChar fan = m_Session.pages.m_EquipmentInfo.m_chFanCode;
        for (int k = 0; k < shown; ++k) {
            const int i = start + 1 + firstRow + k;
            const int row = k + 1;
            const double qc = g.m_dFlow[d][i] * g.m_dFlowFactor[d][t];
            table.Cell(row, 0) = BoldNumber("%7.1f", g.m_dBuildingPressure[d][i]);
            table.Cell(row, 1) = BoldNumber("%7.1f", g.m_dFanPressure[d][i]);
            table.Cell(row, 2) = BoldNumber("%6.0f", g.m_dFlow[d][i]);
            table.Cell(row, 3) = BoldNumber("%6.0f", qc);
            // Error is the corrected flow against the fitted C·|p − z|^n, in per cent. It prints
            // as a bold dash when either fit value is invalid or the fit gives 0. E.g. qc 1050
            // against qfit 1000 gives 5.0.
            const double qfit = C * std::pow(std::fabs(g.m_dBuildingPressure[d][i] - z), n);
            table.Cell(row, 4) = fitted && qfit != 0.0 ? BoldNumber("%5.1f", (qc - qfit) * 100.0 / qfit)
                                                       : QStringLiteral("\\bold-");
            const int ring = g.m_nRingCode[d][i];
            QString config;
            if (!g.IsReading(d, i)) {
                config = QStringLiteral("-"); // a reading the file could not give
            } else if (ring <= 0) {
                config = CStringTable::Get(Str::Open);
            } else {
                // Fan codes '3', '4' and '5' name rings by letter and other codes by digit: ring 1
                // is A or 1, and ring 3 is C or 3.
                const bool letters = fan == u'3' || fan == u'5' || fan == u'4';
                config = CStringTable::Get(Str::Ring) + QLatin1Char(' ') +
                         QChar(static_cast<char16_t>((letters ? u'A' : u'1') + ring - 1));
            }
            table.Cell(row, 5) = QStringLiteral("\\bold") + config;
        }
    }
    return table;
}

CReportTable CTestReport::EquipmentTable(const TwipsRect &rc) const
{
    const CEquipmentInfo &e = m_Session.pages.m_EquipmentInfo;
    const QString fanModel = ReportedFanModel();
    // Row 0 holds the headings; the single-line ones are pushed to the second line by a leading
    // space and markup break so they line up with the two-line ones.
    const QString rows[6][6] = {
        {QStringLiteral(" \\nInstrument"), QStringLiteral(" \\nManufacturer"), QStringLiteral(" \\nModel"),
         QStringLiteral(" \\nIdentifier"), QStringLiteral("UKAS Calibration\\nIdentifier"),
         QStringLiteral("UKAS Calibration\\nExpiry")},
        {QStringLiteral("Fan"), QStringLiteral("\\boldBrimwold"), Bold(fanModel), Bold(e.GetSelectedFanSerial()),
         Bold(e.m_strFanCalibrationIdentifier), Bold(DisplayDateFromStored(e.m_strFanExpiryUniv))},
        {QStringLiteral("Micromanometer"), QStringLiteral("\\boldBrimwold"), Bold(e.m_strMicromanometerModel),
         Bold(e.m_strMicromanometerIdentifier), Bold(e.m_strMicromanometerCalibrationIdentifier),
         Bold(DisplayDateFromStored(e.m_strMicromanometerExpiryUniv))},
        {QStringLiteral("Barometer"), Bold(e.m_strBarometerManufacturer), Bold(e.m_strBarometerModel),
         Bold(e.m_strBarometerIdentifier), Bold(e.m_strBarometerCalibrationIdentifier),
         Bold(DisplayDateFromStored(e.m_strBarometerExpiryUniv))},
        {QStringLiteral("Thermometer"), Bold(e.m_strThermometerManufacturer), Bold(e.m_strThermometerModel),
         Bold(e.m_strThermometerIdentifier), Bold(e.m_strThermometerCalibrationIdentifier),
         Bold(DisplayDateFromStored(e.m_strThermometerExpiryUniv))},
        {QStringLiteral("Anemometer"), Bold(e.m_strAnemometerManufacturer), Bold(e.m_strAnemometerModel),
         Bold(e.m_strAnemometerIdentifier), QStringLiteral("\\boldFor Indication Only"),
         QStringLiteral("\\boldFor Indication Only")}};
    CReportTable table;
    table.m_rcTable = rc;
    table.m_nRows = 6;
    table.m_nColumns = 6;
    table.m_CellFont = SmallFont();
    table.m_dSmallestFont = 0.9; // identifiers and models as the engineer typed them
    table.Allocate();
    // Each column as wide as its usual contents need: an instrument name, a maker, a model,
    // a serial such as "KM410-1234", a calibration certificate number and a date.
    table.m_dColumnWidth = {0.15, 0.16, 0.16, 0.17, 0.18, 0.18};
    // The header row is 1.8 units tall for its two lines; the anemometer's calibration cells print
    // fixed text instead of stored values.
    table.m_dRowHeight[0] = 1.8;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            table.Cell(r, c) = rows[r][c];
    return table;
}
