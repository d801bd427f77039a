// Page 1 of the one-direction layout of the test report: the header box, the report number,
// the client and building boxes, the four result boxes and the footer.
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
#include "testrun/CTestSession.h"

using namespace OneDirectionPages;
using ReportNumbers::Fmt;

namespace {

// A one-row, two-column cell of the summary: label right-aligned, value centred; its row
// grows when a value wraps.
CReportTable LabelCell(const TwipsRect &r, const QFont &font, double labelWidth, const QString &label,
                       const QString &value)
{
    CReportTable table;
    table.m_rcTable = r;
    table.m_nRows = 1;
    table.m_nColumns = 2;
    table.m_CellFont = font;
    table.m_dSmallestFont = 0.9;
    table.Allocate();
    table.m_dColumnWidth = {labelWidth, 1.0 - labelWidth};
    table.m_nAlign[0] = {2, 1};
    table.Cell(0, 0) = label;
    table.Cell(0, 1) = value;
    return table;
}

void DrawLabelCell(CReportCanvas &canvas, const TwipsRect &r, const QFont &font, double labelWidth,
                   const QString &label, const QString &value)
{
    LabelCell(r, font, labelWidth, label, value).Draw(canvas);
}

// A cell of a summary result box whose top is top: row 1 to 3, left or right column. The
// cells are laid out as if every box were 1400 high.
// grown: how much each row has grown to hold its cells.
TwipsRect SummaryCell(int top, int row, bool rightColumn, const std::array<int, 3> &grown = {})
{
    int cellTop = top - 80 - 430 * (row - 1);
    for (int r = 1; r < row; ++r)
        cellTop -= grown[static_cast<size_t>(r) - 1];
    return TwipsRect{rightColumn ? 5840 : 880, cellTop, rightColumn ? 10720 : 5760,
                     cellTop - 350 - grown[static_cast<size_t>(row) - 1]};
}

} // namespace

// --- page 1 --------------------------------------------------------------------------------

QPoint CTestReport::DrawReportSummaryPage(CPageFlow &flow, int d, int x, int y, int L)
{
    // (The deviation lists are worked out anew before the pages, on the window's thread.)
    const std::array<int, 2> counts = CompletedTests();
    const SummaryLayout s = MakeSummaryLayout(L);
    const int bottom = DrawSummaryHeaderBox(flow, s, x, y);
    flow.m_nY = bottom - s.g;
    // The number's row grows with a long name: the row and the gap below it go together.
    flow.Need(m_Marks.NumberRowHeight() + s.s11);
    flow.Canvas().SetFont(s.normal);
    y = m_Marks.DrawNumberRow(flow.Canvas(), flow.m_nY);

    // The client and building boxes stand side by side below the report number; both grow
    // to hold the longer of their contents.
    const int y0 = y - (s.s11 - 100);
    const int boxBottom = DrawSummaryAddressBoxes(flow, s, y0);

    // Four result boxes, each g below the one before; the first two grow with the typed texts
    // in their cells. A box with no room left above the footer carries on, with those after
    // it, on the next page; page 1 keeps its footer.
    const std::vector<SummaryCellText> resultCells = FitSummaryCells(s, SummaryTestResultsCells());
    const std::array<int, 3> resultRows = SummaryCellRows(s, resultCells);
    const std::vector<SummaryCellText> informationCells = FitSummaryCells(s, SummaryTestInformationCells(d));
    const std::array<int, 3> informationRows = SummaryCellRows(s, informationCells);
    const int heights[4] = {1000 + resultRows[0] + resultRows[1] + resultRows[2],
                            1400 + informationRows[0] + informationRows[1] + informationRows[2], 1400, 1750};
    flow.m_nY = boxBottom - s.g;
    for (int k = 0; k < 4; ++k) {
        if (k < 2 && heights[k] > flow.ContinuedTop() - flow.End()) {
            // Answers too long for the box on any page: its cells as a table of their own,
            // carrying on over the pages it takes.
            std::vector<SummaryCellText> cells = k == 0 ? SummaryTestResultsCells() : SummaryTestInformationCells(d);
            if (k == 0)
                cells[1].value = QStringLiteral("\\bold\\colred") + MarkupPlainText(MeasuredSummaryValue());
            DrawSummaryCellsTable(flow, s, k == 0 ? QStringLiteral("Test Results") : QStringLiteral("Test Information"),
                                  cells);
            flow.m_nY -= s.g;
            continue;
        }
        flow.Need(heights[k]);
        CReportCanvas &c = flow.Canvas();
        const int top = flow.m_nY;
        DrawSummaryResultBoxFrame(c, s, k, top, heights[k]);
        if (k == 0)
            DrawSummaryTestResults(c, s, top, resultCells, resultRows);
        else if (k == 1)
            DrawSummaryCells(c, s, top, informationCells, informationRows);
        else if (k == 2)
            DrawSummaryLeakageCurve(c, s, d, top);
        else
            DrawSummaryDeviationQuestions(c, s, d, counts, top);
        flow.m_nY = top - heights[k] - s.g;
    }
    // Footer: rule, logos, note and page number (drawn already when the page carried on).
    if (flow.Part() == 0)
        DrawSummaryFooter(flow.Canvas(), s, flow.m_nY + s.g);
    return QPoint(800, flow.m_nY);
}

CTestReport::SummaryLayout CTestReport::MakeSummaryLayout(int L) const
{
    SummaryLayout s;
    s.L = L;
    s.s11 = static_cast<int>(L * 1.1);
    s.s12 = static_cast<int>(L * 1.2);
    s.g = (2 * L) / 3;
    s.normal = m_Fonts.normal;
    s.title = ReportFonts::Scaled(s.normal, 1.84, 700);
    s.emphasis = ReportFonts::Scaled(s.normal, 1.05, 700);
    s.label = ReportFonts::Scaled(s.normal, 0.92);
    s.value = ReportFonts::Scaled(s.normal, 1.0, 700);
    return s;
}

int CTestReport::DrawSummaryHeaderBox(CPageFlow &flow, const SummaryLayout &s, int x, int y)
{
    const int L = s.L;
    const QFont &normal = s.normal;
    const QFont &value = s.value;
    // Header box with the title and the six fields: beside the head on the head's first page,
    // as wide as the head's column leaves it and at least as tall as the head; below a head
    // that carried on over pages, from where it ended, at its usual width and height.
    constexpr int kBoxHeight = 2300;
    const bool besideHead = flow.Part() == 0;
    if (!besideHead) {
        flow.m_nY = y - s.g;
        flow.Need(kBoxHeight);
    }
    const int boxTop = besideHead ? -500 : flow.m_nY;
    const int right = besideHead ? std::min(x, 8000) : 8000;
    const int nominalBottom = besideHead ? std::min(y, boxTop - kBoxHeight) : boxTop - kBoxHeight;
    const int titleTop = boxTop - L / 2;

    const CClientInfo &client = m_Session.pages.m_ClientInfo;
    const int W = right - 800;
    const int H = nominalBottom - titleTop;
    const int colW = static_cast<int>(W / 4.4);
    const int rowH = static_cast<int>(H / 4.2);
    const QString rows[3][6] = {
        {QStringLiteral("Date of"), QStringLiteral("Issue:"), DisplayDateFromStored(client.m_strIssueDate),
         QStringLiteral("Issued by:"), QString(), client.m_strTestIssuer},
        {QStringLiteral("Date of"), QStringLiteral("Test:"), DisplayDateFromStored(client.m_strTestDate),
         QStringLiteral("Test"), QStringLiteral("Engineer:"), client.m_strTechnician},
        {QStringLiteral("CPS"), QStringLiteral("Scheme:"), client.m_strAccreditationBody, QStringLiteral("Registration"),
         QStringLiteral("No.:"), client.m_strRegistrationNumber}};
    // A value runs from 300 before its label box's end to the next column (or the box's
    // edge); a longer one wraps there, and the rows below it and the box move down. A row
    // with no room left on the page carries on, in a box of its own, on the next.
    const int valueLeft[2] = {1000 + colW - 300, 850 + 3 * colW - 300};
    const int valueRight[2] = {850 + 2 * colW - 100, right - 60};
    auto laidValue = [&](int k, int column) {
        return LayOutReportText(MarkupPlainText(rows[k][2 + 3 * column]), value,
                                valueRight[column] - valueLeft[column], 0.9);
    };
    CReportCanvas *canvas = &flow.Canvas();
    canvas->SetFont(s.title);
    canvas->DrawText({800, titleTop, right, nominalBottom}, TextFlag::Centre, kReportTitle);

    auto field = [&](const TwipsRect &r, const QString &first, const QString &second, const LaidOutText &text,
                     int left) {
        const int shift = static_cast<int>(2.05 * r.Height());
        canvas->SetFont(normal);
        if (!first.isEmpty())
            canvas->DrawText(r, TextFlag::Left, first);
        if (!second.isEmpty())
            canvas->DrawText(r.Moved(0, -shift), TextFlag::Left, second + QLatin1Char(' '));
        canvas->DrawLaidOut({left, r.top, left + 1, r.top - 1}, text, 0);
    };
    int frameTop = boxTop;
    int tk = titleTop + rowH;
    // The room of a further part for a row.
    const int partRoom = flow.ContinuedTop() - L / 2 - flow.End();
    auto nextPart = [&] {
        canvas->Rectangle({800, frameTop, right, flow.End()}, false);
        flow.m_nY = flow.End() - s.g; // page 1's footer goes below the box
        flow.NextPart();
        canvas = &flow.Canvas();
        frameTop = flow.ContinuedTop();
        tk = frameTop - L / 2;
    };
    for (int k = 0; k < 3; ++k) {
        const LaidOutText values[2] = {laidValue(k, 0), laidValue(k, 1)};
        const int h = std::max({std::abs(rowH), values[0].Height(), values[1].Height()});
        if (tk - h < flow.End() && k > 0 && h <= partRoom)
            nextPart();
        // A row taller than a part carries on line by line, its labels beside its first lines.
        const QString *row = rows[k];
        int next[2] = {0, 0};
        for (bool labels = true;; labels = false) {
            int taken = std::abs(rowH);
            LaidOutText shown[2];
            for (int c = 0; c < 2; ++c) {
                const int step = QFontMetrics(values[c].font).height();
                const int left = values[c].LineCount() - next[c];
                const int count = std::clamp((tk - flow.End()) / std::max(step, 1), std::min(left, 1), left);
                shown[c] = LaidOutText{values[c].font, values[c].lines.mid(next[c], count)};
                next[c] += count;
                taken = std::max(taken, shown[c].Height());
            }
            field({1150, tk, 1000 + colW, tk - 100}, labels ? row[0] : QString(), labels ? row[1] : QString(),
                  shown[0], valueLeft[0]);
            field({850 + 2 * colW, tk, 850 + 3 * colW, tk - 100}, labels ? row[3] : QString(),
                  labels ? row[4] : QString(), shown[1], valueLeft[1]);
            if (next[0] >= values[0].LineCount() && next[1] >= values[1].LineCount()) {
                tk -= taken;
                break;
            }
            nextPart();
        }
    }
    const int bottom = std::min(tk - std::abs(rowH) / 5, frameTop == boxTop ? nominalBottom : frameTop - 400);
    canvas->Rectangle({800, frameTop, right, bottom}, false);
    return bottom;
}

std::vector<CTestReport::SummaryBoxEntry> CTestReport::SummaryBoxEntries(const SummaryLayout &s, int box,
                                                                          int labelWidth, int valueWidth) const
{
    const CClientInfo &client = m_Session.pages.m_ClientInfo;
    std::vector<SummaryBoxEntry> entries;
    auto add = [&](const QString &label, const QString &value, int step) {
        entries.push_back({LayOutReportText(label, s.label, labelWidth),
                           LayOutReportText(MarkupPlainText(value), s.value, valueWidth, 0.9), step});
    };
    // Lines of an address, each only when it is there; the label stands beside the first.
    auto address = [&](const QString &label, std::initializer_list<QString> lines) {
        bool first = true;
        for (const QString &line : lines)
            if (!line.isEmpty()) {
                add(first ? label : QString(), line, s.s11);
                first = false;
            }
        if (first)
            add(label, QString(), s.s11);
    };
    if (box == 0) {
        add(QStringLiteral("Client:"), client.m_strClientName, 2 * s.L);
        add(QStringLiteral("Region:"), client.m_strClientNameLine2, 2 * s.L);
        address(QStringLiteral("Address:"), {client.m_strClientAddress, client.m_strClientAddressLine2,
                                             client.m_strClientCity, client.m_strClientState, client.m_strClientZip});
    } else {
        add(QStringLiteral("Plot Number:"), client.m_strBuildingPlot, s.s12);
        add(QStringLiteral("Developers Type:"), client.m_strDevelopersType, s.L + s.s12);
        add(QStringLiteral("Development Name:"), client.m_strDevelopmentName, s.L + s.s12);
        address(QStringLiteral("Development Address:"),
                {client.m_strBuildingAddress, client.m_strBuildingAddressLine2, client.m_strBuildingCity,
                 client.m_strBuildingState, client.m_strBuildingCountry, client.m_strBuildingZip});
    }
    return entries;
}

int CTestReport::DrawSummaryAddressBoxes(CPageFlow &flow, const SummaryLayout &s, int y0)
{
    const std::array<SummaryBoxColumns, 2> columns = SummaryAddressColumns();
    std::array<std::vector<SummaryBoxEntry>, 2> entries;
    for (int k = 0; k < 2; ++k)
        entries[k] = SummaryBoxEntries(s, k, columns[k].labelRight - columns[k].labelLeft,
                                       columns[k].valueRight - columns[k].valueLeft);
    // Boxes whose first lines have no room left here start on the next part.
    y0 = StartSummaryAddressBoxes(flow, s, entries, y0);
    // Where each entry goes, top to bottom: what reaches the part's end carries on at the top
    // of the next, in both boxes.
    SummaryBoxPlacement placement;
    placement.startPart = flow.Part();
    for (int k = 0; k < 2; ++k)
        PlaceSummaryBoxEntries(flow, s, entries[k], y0, placement, k);
    // The entries and the frames, part by part.
    return DrawPlacedSummaryBoxes(flow, s, columns, placement, y0);
}

std::array<CTestReport::SummaryBoxColumns, 2> CTestReport::SummaryAddressColumns()
{
    // The client box on the left, the building box on the right.
    const int clientLabels = 820 + (5750 - 820) / 4;
    const int buildingLabels = 5870 + static_cast<int>((10800 - 5870) * 0.26);
    return {SummaryBoxColumns{800, 5750, 820, clientLabels, clientLabels + 150, 5750 - 60},
            SummaryBoxColumns{5850, 10800, 5870, buildingLabels, buildingLabels + 150, 10800 - 60}};
}

int CTestReport::StartSummaryAddressBoxes(CPageFlow &flow, const SummaryLayout &s,
                                          const std::array<std::vector<SummaryBoxEntry>, 2> &entries, int y0)
{
    const int L = s.L;
    const int partRoom = flow.ContinuedTop() - L / 2 - flow.EndOfPart(flow.Part() + 1);
    for (const std::vector<SummaryBoxEntry> &box : entries) {
        if (box.empty())
            continue;
        // The first entry whole, or its first lines when it is taller than a page.
        const SummaryBoxEntry &first = box.front();
        const int whole = std::max(first.label.Height(), first.value.Height());
        const int firstLines = std::max(first.label.LineCount(), 1) * QFontMetrics(first.value.font).height();
        const int needed = whole <= partRoom ? whole : firstLines;
        if (y0 - L / 2 - needed < flow.End() && !flow.AtTop()) {
            flow.NextPart();
            return flow.ContinuedTop();
        }
    }
    return y0;
}

void CTestReport::PlaceSummaryBoxEntries(const CPageFlow &flow, const SummaryLayout &s,
                                         const std::vector<SummaryBoxEntry> &entries, int y0,
                                         SummaryBoxPlacement &placement, int box) const
{
    const int L = s.L;
    const int firstTop = y0 - L / 2;
    const int continuedTop = flow.ContinuedTop() - L / 2;
    // (Parts counted from the part the boxes start on.)
    auto lowestOn = [&](int part) { return flow.EndOfPart(placement.startPart + part); };
    const int partRoom = continuedTop - lowestOn(1);
    int part = 0;
    int y = firstTop;
    auto place = [&](const SummaryBoxEntry &piece, int h) {
        placement.pieces[box].push_back(piece);
        placement.at[box].push_back({part, y});
        const auto reached = placement.lowest.try_emplace(part, y - h).first;
        reached->second = std::min(reached->second, y - h);
    };
    auto nextPart = [&] {
        ++part;
        y = continuedTop;
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        SummaryBoxEntry entry = entries[i];
        for (;;) {
            const int h = std::max(entry.label.Height(), entry.value.Height());
            const bool atTop = y == (part == 0 ? firstTop : continuedTop);
            if (y - h >= lowestOn(part) || h <= partRoom) {
                if (y - h < lowestOn(part) && !atTop)
                    nextPart();
                place(entry, h);
                // The next line of an address follows its value; a labelled one clears this label too.
                const bool nextLabelled = i + 1 < entries.size() && entries[i + 1].label.LineCount() > 0;
                y -= std::max(entry.step, (nextLabelled ? h : entry.value.Height()) + L / 4);
                break;
            }
            // An entry taller than a part is cut into pieces, its label beside the first, its
            // lines carrying on at the top of the next part.
            const int step = QFontMetrics(entry.value.font).height();
            const int fitting = (y - lowestOn(part)) / std::max(step, 1);
            if ((fitting < 1 || fitting < entry.label.LineCount()) && !atTop) {
                nextPart();
                continue;
            }
            const int count = std::max(fitting, 1);
            place({entry.label, LaidOutText{entry.value.font, entry.value.lines.mid(0, count)}, entry.step},
                  count * step);
            entry.label.lines.clear();
            entry.value.lines = entry.value.lines.mid(count);
            nextPart();
        }
    }
    placement.lastPart = std::max(placement.lastPart, part);
}

int CTestReport::DrawPlacedSummaryBoxes(CPageFlow &flow, const SummaryLayout &s,
                                        const std::array<SummaryBoxColumns, 2> &columns,
                                        const SummaryBoxPlacement &placement, int y0)
{
    const int L = s.L;
    int bottom = y0;
    for (int part = 0; part <= placement.lastPart; ++part) {
        CReportCanvas &canvas = flow.Canvas();
        const int top = part == 0 ? y0 : flow.ContinuedTop();
        const auto lowest = placement.lowest.find(part);
        const int reached = lowest != placement.lowest.end() ? lowest->second - L / 2 : top;
        // A part the boxes carry on from ends at the page's end; the last below its entries,
        // on the boxes' first part no shorter than their usual height.
        if (part < placement.lastPart)
            bottom = flow.End();
        else
            bottom = std::min(part == 0 ? std::max(y0 - 3200, flow.End()) : top - 400, reached);
        for (int k = 0; k < 2; ++k) {
            const SummaryBoxColumns &c = columns[static_cast<size_t>(k)];
            for (size_t i = 0; i < placement.pieces[k].size(); ++i) {
                if (placement.at[k][i].part != part)
                    continue;
                const int y = placement.at[k][i].y;
                canvas.DrawLaidOut({c.labelLeft, y, c.labelRight, y - L}, placement.pieces[k][i].label,
                                   CMarkupTextDrawer::kAlignRight);
                canvas.DrawLaidOut({c.valueLeft, y, c.valueRight, y - L}, placement.pieces[k][i].value,
                                   CMarkupTextDrawer::kAlignLeft);
            }
            canvas.Rectangle({c.frameLeft, top, c.frameRight, bottom}, false);
        }
        if (part < placement.lastPart) {
            flow.m_nY = bottom - s.g;
            flow.NextPart();
        }
    }
    return bottom;
}

void CTestReport::DrawSummaryResultBoxFrame(CReportCanvas &canvas, const SummaryLayout &s, int k, int top, int height)
{
    static const char *const titles[4] = {"Test Results", "Test Information", "Building Leakage Curve",
                                           "Testing Deviations"};
    canvas.Rectangle({800, top, 10800, top - height}, false);
    canvas.SetFont(s.value);
    canvas.DrawFilledTextBox(QString::fromLatin1(titles[k]), SummaryCell(top, 1, false), kHeadingGrey, Qt::white);
    canvas.SetFont(s.normal);
}

std::vector<CTestReport::SummaryCellText> CTestReport::SummaryTestResultsCells() const
{
    const CTestResults &results = m_Copy.results;
    const QString apUnit = CBuildingInfo::GetAirPermeabilityUnit();
    const CBuildingInfo &building = m_Session.pages.m_DwellingInfo;
    const QString design = building.m_strDesignAirPermeability.trimmed().isEmpty()
                               ? QString()
                               : building.PrintedNumber(CBuildingInfo::NumberField::DesignAirPermeability, 2);
    return {
        {1, true, 0.84, QStringLiteral("Q\\sub50\\reg: Airflow (%1):").arg(CTestResults::FlowUnitLabel()),
         QStringLiteral("\\bold") + results.m_strFlowValue},
        {2, false, 0.84, QStringLiteral("Measured Air Permeability (") + apUnit + QStringLiteral(")@50Pa"), QString()},
        {2, true, 0.84, QStringLiteral("Design Air Permeability (") + apUnit + QStringLiteral(")@50Pa"), Bold(design)}};
}

QString CTestReport::MeasuredSummaryValue() const
{
    // The part of the results text before its first blank (its number without the unit).
    const QString text = m_Copy.results.m_strAirPermeabilityText;
    const int blank = text.indexOf(u' ');
    return MeasuredAirPermeabilityShown(blank >= 0 ? text.left(blank) : QString());
}

void CTestReport::DrawSummaryTestResults(CReportCanvas &canvas, const SummaryLayout &s, int top,
                                         const std::vector<SummaryCellText> &cells, const std::array<int, 3> &grown)
{
    DrawSummaryCells(canvas, s, top, cells, grown);
    // The measured air permeability in red over its value cell, beside its label.
    TwipsRect r = SummaryCell(top, 2, false, grown);
    r.bottom = r.top - 350;
    canvas.SetFont(s.emphasis);
    canvas.SetTextColour(kRed);
    canvas.DrawText({r.left + static_cast<int>(r.Width() * cells[1].labelWidth), r.top, r.right, r.bottom},
                    TextFlag::Centre | TextFlag::VCentre | TextFlag::SingleLine, MeasuredSummaryValue());
    canvas.SetTextColour(Qt::black);
    canvas.SetFont(s.normal);
}

std::vector<CTestReport::SummaryCellText> CTestReport::SummaryTestInformationCells(int d) const
{
    const CTestSettings &settings = m_Session.pages.m_TestSettings;
    const QChar mode = settings.m_chTestMode[d == 1 ? 1 : 0];
    return {{1, true, 0.6, QStringLiteral("Regulation complied with:"), Bold(settings.m_strRegulationUK)},
            {2, false, 0.84, QStringLiteral("Test Method:"), Bold(settings.m_strTestMethodType)},
            {2, true, 0.6, QStringLiteral("Test Standard:"), Bold(settings.m_strTestStandardUK)},
            {3, false, 0.84, QStringLiteral("ATTMA TS1 Leakage Area (m²):"),
             QStringLiteral("\\bold") + ResultNumber(d, RQ_EquivalentLeakageArea, "%5.3f")},
            {3, true, 0.6, QStringLiteral("Type of Test:"),
             QStringLiteral("\\bold") + (mode == u'P'   ? QStringLiteral("Pressurisation")
                                         : mode == u'D' ? QStringLiteral("Depressurisation")
                                                        : QString())}};
}

std::vector<CTestReport::SummaryCellText> CTestReport::FitSummaryCells(const SummaryLayout &s,
                                                                       std::vector<SummaryCellText> cells)
{
    // A value too long for its column takes the room its label does not need; one that would
    // still take more than two lines there takes half the cell, its label wrapping beside it.
    for (SummaryCellText &cell : cells) {
        const TwipsRect r = SummaryCell(0, cell.row, cell.right);
        CReportTable table = LabelCell(r, s.label, cell.labelWidth, cell.label, cell.value);
        const int pad = 2 * (table.RowUnit(s.normal) / 4);
        CMarkupTextDrawer drawer;
        const int value = drawer.MeasureTextBlock(s.label, WidthProbe(cell.value)).width();
        if (value <= r.Width() * (1.0 - cell.labelWidth) - pad && WholeInWidthProbe(cell.value))
            continue;
        const int label = drawer.MeasureTextBlock(s.label, cell.label).width() + pad + 40;
        cell.labelWidth = std::min(cell.labelWidth, static_cast<double>(label) / r.Width());
        if (value > 2 * (r.Width() * (1.0 - cell.labelWidth) - pad) || !WholeInWidthProbe(cell.value))
            cell.labelWidth = std::min(cell.labelWidth, 0.5);
    }
    return cells;
}

std::array<int, 3> CTestReport::SummaryCellRows(const SummaryLayout &s, const std::vector<SummaryCellText> &cells)
{
    // How much each row grows for the typed texts that wrap in it.
    std::array<int, 3> grown{};
    for (const SummaryCellText &cell : cells) {
        const TwipsRect r = SummaryCell(0, cell.row, cell.right);
        const int height = LabelCell(r, s.label, cell.labelWidth, cell.label, cell.value).Height(s.normal);
        int &g = grown[static_cast<size_t>(cell.row) - 1];
        g = std::max(g, height - r.Height());
    }
    return grown;
}

void CTestReport::DrawSummaryCells(CReportCanvas &canvas, const SummaryLayout &s, int top,
                                   const std::vector<SummaryCellText> &cells, const std::array<int, 3> &grown)
{
    canvas.SetFont(s.normal);
    for (const SummaryCellText &cell : cells) {
        TwipsRect r = SummaryCell(top, cell.row, cell.right, grown);
        r.bottom = r.top - 350; // the cell's own table grows as far as its text needs
        DrawLabelCell(canvas, r, s.label, cell.labelWidth, cell.label, cell.value);
    }
}

void CTestReport::DrawSummaryCellsTable(CPageFlow &flow, const SummaryLayout &s, const QString &title,
                                        const std::vector<SummaryCellText> &cells)
{
    CReportTable table;
    table.m_rcTable = {800, flow.m_nY, 10800, flow.m_nY - 400};
    table.m_nRows = static_cast<int>(cells.size());
    table.m_nColumns = 2;
    table.m_TitleFont = s.value;
    table.m_CellFont = s.label;
    table.m_strTitle = title;
    table.m_dSmallestFont = 0.9;
    table.Allocate();
    table.m_dColumnWidth = {0.3, 0.7};
    table.SetColumnAlignment(0, 0, 2);
    table.SetColumnAlignment(0, 1, 0);
    for (size_t k = 0; k < cells.size(); ++k) {
        table.Cell(static_cast<int>(k), 0) = cells[k].label;
        table.Cell(static_cast<int>(k), 1) = cells[k].value;
    }
    flow.Canvas().SetFont(s.normal);
    DrawFlowingTable(flow, table, 0, 0, 0, {});
}

void CTestReport::DrawSummaryLeakageCurve(CReportCanvas &canvas, const SummaryLayout &s, int d, int top)
{
    const QFont &label = s.label;
    const CTestResults &results = m_Copy.results;
    const QString perPressure = CTestResults::FlowPerPressureUnitLabel();
    DrawLabelCell(canvas, SummaryCell(top, 2, false), label, 0.84,
                  QStringLiteral("Air Flow Coefficient (C\\subenv\\reg) (%1):").arg(perPressure),
                  QStringLiteral("\\bold") + ResultNumber(d, RQ_EnvelopeFlowCoefficient, "%5.1f"));
    DrawLabelCell(canvas, SummaryCell(top, 2, true), label, 0.84,
                  QStringLiteral("Air Leakage Coefficient (C\\subL\\reg) (%1):").arg(perPressure),
                  QStringLiteral("\\bold") + ResultNumber(d, RQ_LeakageCoefficient, "%5.1f"));
    DrawLabelCell(canvas, SummaryCell(top, 3, false), label, 0.84, QStringLiteral("Exponent(n):"),
                  QStringLiteral("\\bold") + ResultNumber(d, RQ_FlowExponent, "%5.3f"));
    QString r2 = QStringLiteral("-");
    if (results.IsValid(d, RQ_Correlation)) {
        const double r = results.Value(d, RQ_Correlation);
        r2 = Fmt("%5.4f", r * r);
    }
    DrawLabelCell(canvas, SummaryCell(top, 3, true), label, 0.84, QStringLiteral("Coefficient of Determination (r²):"),
                  QStringLiteral("\\bold") + r2);
}

std::array<QString, 2> CTestReport::SummaryDeviationAnswers(int d, const std::array<int, 2> &counts)
{
    const CTestInfoPages &pages = m_Session.pages;
    QString measured = m_Copy.deviations.ComposeDeviationText(counts);
    QString marker;
    if (counts[0] > 0 && d == 0)
        marker = QStringLiteral("Pressurization Test 1:");
    else if (counts[1] > 0 && d == 1)
        marker = QStringLiteral("Depressurization Test 1:");
    if (!marker.isEmpty()) {
        const int at = measured.indexOf(marker);
        if (at >= 0)
            measured = measured.mid(at + marker.size());
    }
    return {measured.left(14).toLower().contains(QStringLiteral("none")) ? QStringLiteral("NO") : QStringLiteral("YES"),
            pages.m_TestingConditions.m_strDeviations.toLower().left(12).contains(QStringLiteral("none"))
                ? QStringLiteral("NO")
                : QStringLiteral("YES")};
}

void CTestReport::DrawSummaryDeviationQuestions(CReportCanvas &canvas, const SummaryLayout &s, int d,
                                                const std::array<int, 2> &counts, int top)
{
    // Two questions answered from the texts.
    const std::array<QString, 2> answers = SummaryDeviationAnswers(d, counts);
    const QString questions[2] = {
        QStringLiteral("\\italHave any deviations from the 'measurement and equipment' protocol been recorded?"),
        QStringLiteral("\\italHave any deviations from the 'building preparation' protocol been recorded?")};
    for (int k = 0; k < 2; ++k) {
        const TwipsRect left = SummaryCell(top, 2 + k, false);
        const TwipsRect row{880, left.top, 10720, left.bottom};
        DrawLabelCell(canvas, row, s.normal, 0.925, questions[k], QString());
        canvas.SetFont(s.emphasis);
        canvas.SetTextColour(kRed);
        canvas.DrawText({row.left + static_cast<int>(row.Width() * 0.925), row.top, row.right, row.bottom},
                        TextFlag::Centre | TextFlag::VCentre | TextFlag::SingleLine, answers[k]);
        canvas.SetTextColour(Qt::black);
    }
    canvas.SetFont(s.emphasis);
    canvas.DrawText({800, top - 1400, 10800, top - 1750}, TextFlag::Centre | TextFlag::VCentre | TextFlag::SingleLine,
                    QStringLiteral("DEVIATIONS MUST BE CONSIDERED WHEN DETERMINING COMPLIANCE"));
}

int CTestReport::DrawSummaryFooter(CReportCanvas &canvas, const SummaryLayout &s, int top)
{
    const int L = s.L;
    canvas.SetFont(s.normal);
    int y = top - L / 4;
    canvas.DrawRule(L, 800, y);
    y -= (3 * L) / 2;
    TwipsRect box{800, y + 100, 2000, std::max(y + 100 - 1600, -15000)};
    for (int position = 1; position <= 3; ++position) {
        const QSize size = DrawReportLogos(canvas, box, position);
        box = box.Moved(size.width() + 600, 0);
    }
    TwipsRect note{box.right - 500, box.top - 50, box.right + 1000, box.bottom};
    canvas.SetFont(s.label);
    canvas.DrawText(note, TextFlag::Centre,
                    QStringLiteral("This test report shall not be\nreproduced except in full, without\nwritten "
                                   "approval of the testing body"));
    note.right = 10800;
    m_Marks.DrawPageNumber(canvas, note, m_nPage, TextFlag::Right | TextFlag::VCentre | TextFlag::SingleLine);
    canvas.SetFont(s.normal);
    return y;
}
