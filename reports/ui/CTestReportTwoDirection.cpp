// The two-direction layout of the test report: the summary page with both directions'
// results and the graph, the building page, the pages of every test (readings and
// deviations, with further pages for long tests) and the comments pages.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include <QFontMetrics>
#include <QPainter>

#include "calc/CTestResults.h"
#include "common/ReportMarkup.h"
#include "common/ui/CMarkupTextDrawer.h"
#include "common/CNumberText.h"
#include "reports/ReportNumbers.h"
#include "reports/ui/CPageFlow.h"
#include "reports/ui/CReportTable.h"
#include "reports/ui/CTestReport.h"
#include "reports/ui/ReportTextLayout.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testinfo/CClientInfo.h"
#include "testinfo/CBuildingInfo.h"
#include "testinfo/CComments.h"
#include "testrun/CTestSession.h"

namespace {

// Colour of the testing-conditions deviation lines on a test's last page, and of the "None"
// printed for a test with no deviation list; each use switches back to black afterwards.
const QColor kDeviationRed(200, 0, 0);
// The least height the leakage graph of page 1 is drawn in.
constexpr int kSmallestSummaryGraph = 5000;

using ReportNumbers::Fmt;

QString Text(int id)
{
    return CStringTable::Get(id);
}

// Direction index 0 names the pressurisation test; every other index names the depressurisation
// test.
QString TestName(int d)
{
    return Text(d == 0 ? Str::PressurizationTest : Str::DepressurizationTest);
}

// A text with its top left at (x, y), free to run on to the right margin.
void DrawAt(CReportCanvas &canvas, int x, int y, const QString &text)
{
    // DrawTextAt takes the room to the right of x as its first argument, here all that lies
    // between x and the 10800 margin: text at x = 5020 gets 5780.
    canvas.DrawTextAt(10800 - x, x, y, text);
}

// A results row of the summary: the label, then the depressurisation, pressurisation and
// average columns.
void DrawResultRow(CReportCanvas &canvas, int y, const QString &label, const QString &dText, const QString &pText,
                   const QString &average)
{
    // The label starts at 960, indented from the 720 margin where the block titles stand; the
    // three values start at 5020, 7020 and 9220, the same x values the leakage-area row uses.
    DrawAt(canvas, 960, y, label);
    DrawAt(canvas, 5020, y, dText);
    DrawAt(canvas, 7020, y, pText);
    DrawAt(canvas, 9220, y, average);
}

// A building table of the building page: six rows of a bold label and its value.
CReportTable BuildingTable(const TwipsRect &box, const ReportFonts &fonts, const QString rows[6][2])
{
    CReportTable table;
    table.m_rcTable = box;
    table.m_nRows = 6;
    table.m_nColumns = 2;
    table.m_TitleFont = fonts.bold;
    table.m_CellFont = fonts.normal;
    table.m_dSmallestFont = 0.9; // the engineer's answers wrap rather than shrink far
    table.Allocate();
    // Fractions of the table's width, so the label takes 60 % and the value 40 %; every row gets
    // the same relative height of 1.2.
    table.m_dColumnWidth = {0.6, 0.4};
    for (double &h : table.m_dRowHeight)
        h = 1.2;
    table.SetColumnAlignment(0, 0, 0);
    for (int i = 0; i < 6; ++i) {
        // The label is stored as given, so the bold code its caller puts in front applies; the
        // typed value goes through MarkupPlainText first, as the typed fields elsewhere on these
        // pages do.
        table.Cell(i, 0) = rows[i][0];
        table.Cell(i, 1) = MarkupPlainText(rows[i][1]);
    }
    return table;
}

} // namespace

const QStringList &CTestReport::CommentPageLines() const
{
    // Wrapped on the first call and kept in m_Wrapped.comments, so every comments page slices the
    // same list of lines. The width 10800 - 920 is the span DrawCommentsPage prints these lines
    // in.
    if (!m_Wrapped.comments)
        m_Wrapped.comments = CReportCanvas::WrapText(
            m_Fonts.normal, CComments::PrintedText(m_Session.pages.m_TestingConditions.m_strComments), 10800 - 920);
    return *m_Wrapped.comments;
}

const QStringList &CTestReport::DeviationTextLines() const
{
    // Cached like the comment lines, but wrapped in the bold font over 10720 - 1320 = 9400, the
    // font and span DrawTestPage prints the deviations in.
    if (!m_Wrapped.deviations)
        m_Wrapped.deviations = CReportCanvas::WrapText(
            m_Fonts.bold, CComments::PrintedText(m_Session.pages.m_TestingConditions.m_strDeviations), 10720 - 1320);
    return *m_Wrapped.deviations;
}

TestPages CTestReport::TwoDirectionTestPages(int stationLength, int deviationLines, int deviationEntries,
                                             int extraHeadLines)
{
    // Works out how one test's readings split over pages: the rows the test's first page and each
    // further page hold, the number of further pages, and whether the deviations need a page
    // apart.
    TestPages pages;
    // A long report number's further lines at the head of every page take the room of readings.
    const int fewer = std::clamp(extraHeadLines, 0, kReadingsOnTestPage / 2);
    // Both kinds of page lose the same number of rows, never more than half of kReadingsOnTestPage
    // however many head lines there are.
    pages.rowsOnOwnPage = kReadingsOnTestPage - fewer;
    pages.rowsOnFurtherPage = kReadingsOnContinuationPage - fewer;
    // A negative station length counts as no readings, and one past kMaxPoints counts as
    // kMaxPoints.
    const int readings = std::clamp(stationLength, 0, kMaxPoints);
    if (readings > pages.rowsOnOwnPage)
        pages.rowPages = (readings - pages.rowsOnOwnPage + pages.rowsOnFurtherPage - 1) / pages.rowsOnFurtherPage;
    // The readings left for the last readings page: all of them less the first row FirstRowOn
    // gives for that page.
    const int onLastPage = readings - pages.FirstRowOn(pages.rowPages);
    // The deviation text lines, those last readings and the test's deviation entries together past
    // 30 lines send the deviations to a page apart; a negative count counts as none.
    pages.deviationsApart = std::max(deviationLines, 0) + onLastPage + std::max(deviationEntries, 0) > 30;
    return pages;
}

// --- page 1 ---------------------------------------------------------------------------------

QPoint CTestReport::DrawTwoDirectionSummary(CPageFlow &flow, int x)
{
    CReportCanvas &canvas = flow.Canvas();
    // The canvas font on entry, set back just before the graph is drawn.
    const QFont entry = canvas.Font();
    // L is the normal font's line height; L1 adds 10 between lines and W = 1.2 L spaces the
    // results rows. For example L = 240 gives L1 = 250 and W = 288.
    const int L = CReportCanvas::LineHeight(m_Fonts.normal);
    const int L1 = L + 10;
    const int W = L * 6 / 5;
    canvas.SetFont(m_Fonts.normal);
    canvas.SetTextColour(Qt::black);

    // The test date, the engineer and the report number.
    const int V = TwoDirectionValueColumn(L1);
    // V, the left edge of the values beside the engineer label and the building labels, is worked
    // out once so the head lines and the addresses line up on it.
    DrawTwoDirectionHeadLines(flow, L1, V);
    // The client and building addresses side by side, and a rule below the longer.
    DrawTwoDirectionAddresses(flow, L1, V);
    // The rule goes at the bottom the address columns left in m_nY, and the results start one L1
    // below it.
    flow.Canvas().DrawRule(L1, 720, flow.m_nY);
    flow.m_nY -= L1;

    // The blocks below, each where it fits: what the page has no room for carries on on the
    // next. The results at the reference pressure: each direction and their average, then
    // whether the building met its design air permeability.
    DrawTwoDirectionResultsBlock(flow, L1, W);
    // Each lambda draws from the top it is given and returns the y below what it drew; L1 and W
    // are captured by reference and stay alive for the calls made within this function.
    flow.Block([&](CReportCanvas &c, int top) { return DrawTwoDirectionLeakageAreas(c, top, L1); });
    flow.Block([&](CReportCanvas &c, int top) { return DrawTwoDirectionLeakageCurve(c, top, L1, W); });
    // Test method, standard and regulation.
    DrawTwoDirectionSettings(flow, L1);

    // The leakage graph of both directions fills the rest of the page; with too little of
    // the page left it takes the next one.
    flow.Canvas().SetFont(entry);
    flow.Need(kSmallestSummaryGraph);
    if (flow.Drawing())
        DrawReportGraph(flow.Canvas(), {720, flow.m_nY, flow.Canvas().PageWidth() * 14 / 16,
                                        -flow.Canvas().PageHeight()});
    // x is handed back unchanged; the y is where the flow stopped, on whichever page it has
    // reached.
    return QPoint(x, flow.m_nY);
}

int CTestReport::TwoDirectionValueColumn(int L1) const
{
    int widest = 0;
    // The widest of the three labels that stand left of the values sets the column: with the
    // widest 1800 wide and L1 = 250, values start at 5400 + 250 + 1800 = 7450.
    for (int id : {Str::AirtightnessEngineer, Str::ProjectNumber, Str::BuildingAddress})
        widest = std::max(widest, CReportCanvas::TextExtent(m_Fonts.normal, Text(id)).width());
    return 5400 + L1 + widest;
}

void CTestReport::DrawTwoDirectionHeadLines(CPageFlow &flow, int L1, int V)
{
    // The test date stands at the left margin, clear of the business block beside the head.
    int y = flow.m_nY;
    DrawAt(flow.Canvas(), 720, y, m_Marks.TestDate());
    // The engineer label starts at 4340 on the date's line, and the name beside it at V.
    DrawAt(flow.Canvas(), 4340, y, Text(Str::AirtightnessEngineer));
    // A long name takes the lines it needs, carrying on at the top of the next page; the
    // report number stays on the line below it.
    const LaidOutText engineer =
        LayOutReportText(MarkupPlainText(m_Session.pages.m_ClientInfo.m_strTechnician), m_Fonts.normal, 10800 - V, 0.9);
    // The laid-out font can differ from m_Fonts.normal, so the name's lines step by that font's
    // own height.
    const int step = QFontMetrics(engineer.font).height();
    const int firstPart = flow.Part();
    int line = y;
    for (const QString &text : engineer.lines) {
        // A line moves on to the next page only when it would cross the page's end and is not the
        // first, so the name's first line always stands at y beside its label.
        if (line - step < flow.End() && line != y) {
            flow.NextPart();
            line = flow.ContinuedTop();
        }
        flow.Canvas().DrawLaidOut({V, line, 10800, line - L1}, LaidOutText{engineer.font, {text}}, 0);
        line -= step;
    }
    // On the same page the flow moves down at least one L1, even when the name is empty; after a
    // page break it stays where the last name line ended.
    flow.m_nY = flow.Part() == firstPart ? std::min(y - L1, line) : line;
    // A long number wraps across the page; its further lines push the addresses down.
    const CPageMarks::HeadLine &number = m_Marks.NumberLine();
    // The number's full height, further lines included, is asked for at once, so its lines are
    // kept together.
    flow.Need(number.Height(L1));
    number.Draw(flow.Canvas(), flow.m_nY, CMarkupTextDrawer::kAlignLeft);
    // The flow moves past the number by its height and half of L1 rounded up: L1 = 250 adds 250 -
    // 125 = 125 below it.
    flow.m_nY -= number.Height(L1) + L1 - L1 / 2;
}

QString CTestReport::TwoDirectionClientBlock() const
{
    const CClientInfo &c = m_Session.pages.m_ClientInfo;
    // Each field is one line of the block, laid out as every one-line cell: a line break
    // typed into it is a blank, so the block's own line feeds alone end its lines.
    const auto cell = [](const QString &field) { return TypedTextAsLaidOut(field, false); };
    // Without a client name the block is one blank, and none of the other client fields is
    // printed.
    QString client = QStringLiteral(" ");
    if (!c.m_strClientName.isEmpty()) {
        client = cell(c.m_strClientName) + u'\n';
        if (!c.m_strClientNameLine2.isEmpty())
            client += cell(c.m_strClientNameLine2) + u'\n';
        // Once a name is given, the address line is always written, so an empty address still
        // leaves its blank line.
        client += cell(c.m_strClientAddress) + u'\n';
        if (!c.m_strClientAddressLine2.isEmpty())
            client += cell(c.m_strClientAddressLine2) + u'\n';
        if (!c.m_strClientCity.isEmpty())
            client += cell(c.m_strClientCity + QStringLiteral(", ") + c.m_strClientState + u' ' + c.m_strClientZip);
        // Closes the last line; the feed also leaves an empty last entry when the block is split,
        // which prints as a blank line under the block.
        client += u'\n';
    }
    return client;
}

QStringList CTestReport::TwoDirectionBuildingLabels() const
{
    const CClientInfo &c = m_Session.pages.m_ClientInfo;
    QStringList labels;
    // Labels come only for the non-empty fields and in the order TwoDirectionBuildingValues lists
    // them, so label i belongs to value i; the second address line and the city line have no
    // label.
    if (!c.m_strBuildingPlot.isEmpty())
        labels << QStringLiteral("Plot Number:");
    if (!c.m_strDevelopersType.isEmpty())
        labels << QStringLiteral("Developers Type:");
    if (!c.m_strDevelopmentName.isEmpty())
        labels << QStringLiteral("Development Name:");
    if (!c.m_strBuildingAddress.isEmpty())
        labels << QStringLiteral("Address:");
    return labels;
}

QStringList CTestReport::TwoDirectionBuildingValues() const
{
    const CClientInfo &c = m_Session.pages.m_ClientInfo;
    QStringList values;
    // Empty fields are left out here just as their labels are left out in
    // TwoDirectionBuildingLabels, which keeps the two lists in step.
    for (const QString &v : {c.m_strBuildingPlot, c.m_strDevelopersType, c.m_strDevelopmentName,
                             c.m_strBuildingAddress, c.m_strBuildingAddressLine2})
        if (!v.isEmpty())
            values << v;
    // The city line is always the last value; it is added whenever the city is set, even with
    // state and zip empty.
    if (!c.m_strBuildingCity.isEmpty())
        values << c.m_strBuildingCity + QStringLiteral(", ") + c.m_strBuildingState + u' ' + c.m_strBuildingZip;
    return values;
}

void CTestReport::DrawTwoDirectionAddresses(CPageFlow &flow, int L1, int V)
{
    const int y2 = flow.m_nY;
    const QFont &font = m_Fonts.normal;
    const QString clientLabel = Text(Str::ClientLabel);
    // C, the client label's width, also fixes where the building labels end: they are
    // right-aligned up to 5400 + C + 40.
    const int C = CReportCanvas::TextExtent(font, clientLabel).width();
    const QStringList labels = TwoDirectionBuildingLabels();
    int labelWidth = 0;
    for (const QString &label : labels)
        labelWidth = std::max(labelWidth, CReportCanvas::TextExtent(font, label).width());
    const int labelRight = 5400 + C + 40;
    // The client block ends before the building labels begin.
    const int clientLeft = 720 + C + L1;
    // The client text stops 200 before the widest building label begins but keeps at least 1000 of
    // width: with C = 900, L1 = 250 and a widest label of 1900, clientLeft is 1870 and clientRight
    // is max(2870, 6340 - 1900 - 200) = 4240.
    const int clientRight = std::max(clientLeft + 1000, labelRight - labelWidth - 200);

    // Every printed line of both columns: the client's lines, and each building value with
    // its label beside its first line. Lines go one below the other, a column carrying on at
    // the top of the next page when it reaches the page's end.
    struct Line {
        // left and right bound the text; part and y are filled in by the placing pass below, part
        // counting the pages after the one the addresses begin on.
        int left, right;
        QString text;
        // A label beside the line, right-aligned up to labelRight.
        int labelLeft = 0, labelRight = 0;
        QString label;
        int part = 0;
        int y = 0;
    };
    // Both columns step by the normal font's height, one printed line per step.
    const int step = QFontMetrics(font).height();
    std::vector<Line> columns[2];
    for (const QString &entry : TwoDirectionClientBlock().split(u'\n')) {
        const LaidOutText laid = LayOutReportText(MarkupPlainText(entry), font, clientRight - clientLeft);
        // An entry that lays out to no lines still takes a blank line, so each line feed of the
        // block gives its vertical space and column 0 is never empty when its first line is
        // labelled below.
        if (laid.lines.isEmpty())
            columns[0].push_back({clientLeft, clientRight, QString(), 0, 0, QString()});
        for (const QString &line : laid.lines)
            columns[0].push_back({clientLeft, clientRight, line, 0, 0, QString()});
    }
    // The client label stands beside the block's first line, right-aligned between 720 and 720 +
    // C.
    columns[0].front().labelLeft = 720;
    columns[0].front().labelRight = 720 + C;
    columns[0].front().label = clientLabel;
    const QStringList values = TwoDirectionBuildingValues();
    for (int i = 0; i < values.size(); ++i) {
        const LaidOutText laid = LayOutReportText(MarkupPlainText(values[i]), font, 10800 - V);
        for (int k = 0; k < laid.LineCount(); ++k) {
            columns[1].push_back({V, 10800, laid.lines[k], 0, 0, QString()});
            // Only the first line of a wrapped value gets the label; values past the labels'
            // count, the second address line and the city, stand without one.
            if (k == 0 && i < labels.size()) {
                columns[1].back().labelLeft = 5400 + C - 100;
                columns[1].back().labelRight = labelRight;
                columns[1].back().label = labels[i];
            }
        }
    }
    int lastPart = 0;
    std::map<int, int> lowest;
    // First pass: each column is placed on its own from y2 down, so the two columns break onto the
    // next page independently and may reach different parts.
    for (std::vector<Line> &column : columns) {
        int part = 0;
        int y = y2;
        for (Line &line : column) {
            // A column breaks when its next line would cross the page's end, but never before the
            // first line of a part, so each part holds at least one line of that column.
            if (y - step < flow.End() && y != (part == 0 ? y2 : flow.ContinuedTop())) {
                ++part;
                y = flow.ContinuedTop();
            }
            line.part = part;
            line.y = y;
            y -= step;
            // lowest keeps, for each part, the lowest line bottom reached by either column; a part
            // met for the first time starts from this line's bottom.
            lowest[part] = std::min(lowest.count(part) ? lowest[part] : y, y);
        }
        lastPart = std::max(lastPart, part);
    }
    // Second pass: each part draws the lines of both columns that fell on it, then moves the flow
    // on, so drawing follows the pages in order; there is no NextPart after the last part.
    for (int part = 0; part <= lastPart; ++part) {
        CReportCanvas &canvas = flow.Canvas();
        canvas.SetFont(font);
        for (const std::vector<Line> &column : columns)
            for (const Line &line : column) {
                if (line.part != part)
                    continue;
                canvas.DrawLaidOut({line.left, line.y, line.right, line.y - step},
                                LaidOutText{font, {line.text}}, CMarkupTextDrawer::kAlignLeft);
                if (!line.label.isEmpty())
                    canvas.DrawText({line.labelLeft, line.y, line.labelRight, line.y - step}, TextFlag::Right,
                                    line.label);
            }
        if (part < lastPart)
            flow.NextPart();
    }
    // The flow carries on below the longer column on the last page; the y2 - step fallback serves
    // when the map holds no entry for that part.
    flow.m_nY = lowest.count(lastPart) ? lowest[lastPart] : y2 - step;
}

void CTestReport::DrawTwoDirectionResultsBlock(CPageFlow &flow, int L1, int W)
{
    // The design text is laid out here only to learn its line count; DrawTwoDirectionResults lays
    // it out the same way again to draw it.
    const DesignLines laid = TwoDirectionDesignLines();
    const LaidOutText &design = laid.text;
    const int lines = design.LineCount();
    // block(n) draws the results rows with the first n design lines, then starts the question from
    // the y the rows return.
    auto block = [&](int designLines) {
        return [this, L1, W, designLines](CReportCanvas &c, int top) {
            return DrawDesignPermeabilityQuestion(c, DrawTwoDirectionResults(c, top, L1, W, designLines), L1);
        };
    };
    // One block serves when the design text has at most one line or when rows, text and question
    // together fit in the room between ContinuedTop() and End() of a fresh page; only a longer
    // text is split.
    if (lines <= 1 || flow.Measure(block(lines)) <= flow.ContinuedTop() - flow.End()) {
        flow.Block(block(lines));
        return;
    }
    // Longer than a page: the rows with as many of the design's lines as fit below them, the
    // rest at the top of the next pages, then the question where it fits.
    const int step = QFontMetrics(design.font).height();
    // The rows down to the bottom of the design's first line.
    auto rows = [this, L1, W, step](CReportCanvas &c, int top) {
        // DrawTwoDirectionResults returns the top of the last design line it drew, so one step
        // more reaches that line's bottom.
        return DrawTwoDirectionResults(c, top, L1, W, 1) - step;
    };
    // Room is made for the rows together with the first design line, which never come apart.
    flow.Need(flow.Measure(rows));
    // As many further lines as fit below them: with 3000 of room, rows measuring 2200 and a step
    // of 230, 1 + 800 / 230 = 4 design lines go with the rows. The step is held at least 1 for the
    // division.
    const int fitting = 1 + std::max(0, flow.Room() - flow.Measure(rows)) / std::max(step, 1);
    const int first = std::min(fitting, lines);
    // The rows are drawn straight onto the canvas at m_nY, where Need has just made room for them.
    int y = DrawTwoDirectionResults(flow.Canvas(), flow.m_nY, L1, W, first);
    for (int k = first; k < lines; ++k) {
        y -= step;
        // Each remaining line goes to the top of the next page when it would cross the page's end.
        if (y - step < flow.End()) {
            flow.NextPart();
            y = flow.ContinuedTop();
        }
        flow.Canvas().DrawLaidOut({laid.left, y, 10800, y - step}, LaidOutText{design.font, {design.lines[k]}}, 0);
    }
    // m_nY is left at the top of the last design line, the same point the single-block path hands
    // to DrawDesignPermeabilityQuestion, which steps down from there.
    flow.m_nY = y;
    flow.Block([this, L1](CReportCanvas &c, int top) { return DrawDesignPermeabilityQuestion(c, top, L1); });
}

CTestReport::DesignLines CTestReport::TwoDirectionDesignLines() const
{
    const QString text = MarkupPlainText(m_Session.pages.m_DwellingInfo.m_strDesignAirPermeability);
    // (Three lines of the column never hold more than the width probe.)
    if (WholeInWidthProbe(text)) {
        // The average column is 10800 - 9220 = 1580 wide; a text needing more than three lines
        // there starts at 5020 instead, with 5780 of width.
        const LaidOutText average = LayOutReportText(text, m_Fonts.normal, 10800 - 9220, 0.9);
        if (average.LineCount() <= 3)
            return {9220, average};
    }
    return {5020, LayOutReportText(text, m_Fonts.normal, 10800 - 5020, 0.9)};
}

int CTestReport::DrawTwoDirectionResults(CReportCanvas &canvas, int y, int L1, int W, int designLines)
{
    const CBuildingInfo &b = m_Session.pages.m_DwellingInfo;
    const CTestResults &r = m_Copy.results;
    // The underlined column heads come first, then the bold title with the reference pressure put
    // into it.
    canvas.SetFont(m_Fonts.underlined);
    DrawAt(canvas, 5020, y, Text(Str::Depressurization));
    DrawAt(canvas, 7020, y, Text(Str::Pressurization));
    DrawAt(canvas, 9020, y, Text(Str::Average));
    y -= L1;
    canvas.SetFont(m_Fonts.bold);
    DrawAt(canvas, 720, y, r.SubstituteReferencePressure(Text(Str::TestResultsAt50Pa)));
    y -= W;
    canvas.SetFont(m_Fonts.normal);
    // The label is built as the Q50 text with ": ", then the flow unit, then the airflow word in
    // brackets.
    DrawResultRow(canvas, y,
                  QStringLiteral("%1%2 (%3)")
                      .arg(r.SubstituteReferencePressure(Text(Str::Q50)) + QStringLiteral(": "), r.m_strFlowUnitLabel,
                           Text(Str::Airflow)),
                  r.m_strFlowD, r.m_strFlowP, r.m_strFlowAverage);
    y -= W;
    y -= L1;
    // Without an envelope area only the label is printed on this row;
    // DrawDesignPermeabilityQuestion reads both flags the same way.
    const bool envelope = !b.m_strEnvelopeArea.isEmpty();
    // A design value of blanks counts as none.
    const bool design = !b.m_strDesignAirPermeability.trimmed().isEmpty();
    if (envelope)
        DrawResultRow(canvas, y, QStringLiteral("Measured Air Permeability: (m³/(h.m²))"),
                      MeasuredAirPermeabilityShown(r.m_strAirPermeabilityD),
                      MeasuredAirPermeabilityShown(r.m_strAirPermeabilityP),
                      MeasuredAirPermeabilityShown(r.m_strAirPermeabilityAverage));
    else
        DrawAt(canvas, 960, y, QStringLiteral("Measured Air Permeability: (m³/(h.m²))"));
    y -= L1;
    DrawAt(canvas, 960, y,
           QStringLiteral("Design Air Permeability: (") + CBuildingInfo::GetAirPermeabilityUnit() +
               QLatin1Char(')'));
    // The design text wraps up to the margin; what follows moves down.
    if (design) {
        const DesignLines laid = TwoDirectionDesignLines();
        const LaidOutText &text = laid.text;
        const int step = QFontMetrics(text.font).height();
        // The first design line shares the label's line and each later one goes one step lower; no
        // more than designLines are drawn, so the split path can draw the rest itself.
        for (int k = 0; k < std::min(designLines, text.LineCount()); ++k) {
            if (k > 0)
                y -= step;
            canvas.DrawLaidOut({laid.left, y, 10800, y - step}, LaidOutText{text.font, {text.lines[k]}}, 0);
        }
    }
    // The returned y is the top of the last line drawn, not its bottom; callers step below it.
    return y;
}

int CTestReport::DrawDesignPermeabilityQuestion(CReportCanvas &canvas, int y, int L1)
{
    const CBuildingInfo &b = m_Session.pages.m_DwellingInfo;
    const CTestResults &r = m_Copy.results;
    const bool envelope = !b.m_strEnvelopeArea.isEmpty();
    const bool design = !b.m_strDesignAirPermeability.trimmed().isEmpty();
    // wanted is empty when the design field holds no usable number.
    const std::optional<double> wanted = b.UsableNumber(CBuildingInfo::NumberField::DesignAirPermeability);
    // A text the file held as no number (or one without a number) answers nothing: "-".
    const bool unread = envelope && design && (!wanted || b.IsUnread(CBuildingInfo::NumberField::EnvelopeArea));
    // The question needs a measured value to compare (none without an accepted fit).
    if (unread || (envelope && design && !r.m_strAirPermeabilityAverage.trimmed().isEmpty())) {
        // In the unread case this parse is made but not used, since the answer is then "-".
        const double measured = CNumberText::ParseDouble(r.m_strAirPermeabilityAverage);
        y -= L1;
        y -= L1 / 2;
        // "YES" when the design figure reaches the measured one within 0.0001: design 5.0 against
        // a measured 5.00005 gives YES, against 5.2 gives NO. *wanted is read only when unread is
        // false, which with envelope and design set means wanted holds a value.
        const QString answer = unread                         ? QStringLiteral("-")
                               : *wanted + 0.0001 >= measured ? QStringLiteral("YES")
                                                              : QStringLiteral("NO");
        // The \n in the text is a line break for CMarkupTextDrawer, and the codes that end the
        // question set the style of the answer appended after them.
        const QString question = QStringLiteral("Did the building achieve the required air\\npermeability as specified "
                                                "in the SAP calculations?  \\bold\\colred") +
                                 answer;
        // The lambda holds its own copies of the rectangle, font and text, so it does not refer to
        // this function's locals.
        canvas.Paint([rect = CReportCanvas::ToPainter({5020, y, 10800, y - 300}), font = m_Fonts.normal,
                      question](QPainter &painter) { CMarkupTextDrawer().DrawTextBlock(&painter, rect, font, question, 0); });
        // With the question the block drops L1 + L1 / 2 before it and 3 L1 after; without it a
        // plain 4 L1, then both add 3 L1 / 2.
        y -= 3 * L1;
    } else {
        y -= 4 * L1;
    }
    y -= 3 * L1 / 2;
    return y;
}

int CTestReport::DrawTwoDirectionLeakageAreas(CReportCanvas &canvas, int y, int L1)
{
    const CTestResults &r = m_Copy.results;
    canvas.SetFont(m_Fonts.bold);
    DrawAt(canvas, 720, y, Text(Str::LeakageAreasTs1));
    canvas.SetFont(m_Fonts.normal);
    DrawAt(canvas, 5020, y, r.m_strLeakageAreaD);
    DrawAt(canvas, 7020, y, r.m_strLeakageAreaP);
    DrawAt(canvas, 9220, y, r.m_strLeakageAreaAverage);
    // One and a half L1 separate this row from the leakage-curve title below.
    y -= 3 * L1 / 2;
    return y;
}

int CTestReport::DrawTwoDirectionLeakageCurve(CReportCanvas &canvas, int y, int L1, int W)
{
    const CTestResults &r = m_Copy.results;
    canvas.SetFont(m_Fonts.bold);
    DrawAt(canvas, 720, y, Text(Str::BuildingLeakageCurveLabel));
    y -= W;
    canvas.SetFont(m_Fonts.normal);
    const QString curve[4][3] = {
        {r.m_strEnvelopeCoefficientLabel, r.m_strEnvelopeCoefficientD, r.m_strEnvelopeCoefficientP},
        {r.m_strLeakageCoefficientLabel, r.m_strLeakageCoefficientD, r.m_strLeakageCoefficientP},
        {r.m_strExponentLabel, r.m_strExponentD, r.m_strExponentP},
        {r.m_strCorrelationLabel, r.m_strCorrelationD, r.m_strCorrelationP}};
    // Four rows of label, depressurisation and pressurisation values, with no average column; W
    // comes only between rows, not after the last.
    for (int k = 0; k < 4; ++k) {
        DrawAt(canvas, 960, y, curve[k][0]);
        DrawAt(canvas, 5020, y, curve[k][1]);
        DrawAt(canvas, 7020, y, curve[k][2]);
        if (k < 3)
            y -= W;
    }
    // Then 1.5 L1 and another L1, 2.5 L1 in all, before the settings lines.
    y -= 3 * L1 / 2;
    y -= L1;
    return y;
}

void CTestReport::DrawTwoDirectionSettings(CPageFlow &flow, int L1)
{
    const CTestSettings &settings = m_Session.pages.m_TestSettings;
    const QString labels[3] = {Text(Str::TypeOfTestMethod) + u':', Text(Str::TestStandard) + u':',
                               Text(Str::RegulationCompliedWith) + u':'};
    const LaidOutText values[3] = {
        LayOutReportText(MarkupPlainText(settings.m_strTestMethodType), m_Fonts.normal, 10800 - 5400, 0.9),
        LayOutReportText(MarkupPlainText(settings.GetTestStandardUK()), m_Fonts.normal, 10800 - 5400, 0.9),
        LayOutReportText(MarkupPlainText(settings.m_strRegulationUK), m_Fonts.normal, 10800 - 5400, 0.9)};
    // The three lines and their rule stay together where they fit on a page; a value longer
    // than a page carries on line by line at the top of the next.
    int height = L1;
    // The group's height: one L1 for the rule, plus for each value its laid-out height and 10,
    // never less than L1, so an empty value still takes a line.
    for (const LaidOutText &value : values)
        height += std::max(L1, value.Height() + 10);
    flow.Need(height);
    for (int k = 0; k < 3; ++k) {
        // Each label needs one line on the page; only the value's later lines may break onto a
        // further page.
        flow.Need(L1);
        DrawAt(flow.Canvas(), 720, flow.m_nY, labels[k]);
        const int step = QFontMetrics(values[k].font).height();
        const int top = flow.m_nY;
        const int firstPart = flow.Part();
        int line = top;
        for (const QString &piece : values[k].lines) {
            // As with the engineer's name, a value's first line stays beside its label and only
            // later lines move on.
            if (line - step < flow.End() && line != top) {
                flow.NextPart();
                line = flow.ContinuedTop();
            }
            flow.Canvas().DrawLaidOut({5400, line, 10800, line - L1}, LaidOutText{values[k].font, {piece}}, 0);
            line -= step;
        }
        // On the same page the next label comes at least L1 lower, or 10 below the value if that
        // is lower: a two-line value stepping 230 takes max(250, 470) = 470. After a break it sits
        // 10 below the last line.
        flow.m_nY = flow.Part() == firstPart ? top - std::max(L1, top - line + 10) : line - 10;
    }
    // The rule sits one L1 under the last value, and Need keeps that gap on one page.
    flow.Need(L1);
    flow.m_nY -= L1;
    flow.Canvas().DrawRule(L1, 720, flow.m_nY);
}

// --- page 2 ------------------------------------------------------------------------------------

void CTestReport::DrawTwoDirectionBuildingPage(CPageFlow &flow)
{
    CReportCanvas &canvas = flow.Canvas();
    const QFont entry = canvas.Font();
    const int L = CReportCanvas::LineHeight(m_Fonts.normal);
    int y = flow.m_nY;
    canvas.SetFont(m_Fonts.normal);
    canvas.SetTextColour(Qt::black);
    // The date line and a rule, then the heading of the building tables.
    y -= m_Marks.DateLine().Draw(canvas, y, CMarkupTextDrawer::kAlignLeft);
    canvas.DrawRule(L, 720, y);
    y -= 3 * L;
    canvas.SetFont(m_Fonts.bold);
    // The heading starts at 4720 with 6000 of width for it.
    canvas.DrawTextAt(6000, 4720, y, QStringLiteral("Building Information"));
    y -= 2 * L;
    canvas.SetFont(m_Fonts.normal);

    // The two building tables side by side, then the equipment table and a rule; tables grown
    // past the page carry on over further pages.
    flow.m_nY = y;
    // The tables read their top from m_nY and leave it at their bottom, possibly on a later page.
    DrawTwoDirectionBuildingTables(flow);
    flow.m_nY -= L;
    CReportTable equipment = TwoDirectionEquipmentTable(flow.m_nY);
    // DrawFlowingTable can carry the table over further pages, so flow.Canvas() is fetched afresh
    // after it.
    DrawFlowingTable(flow, equipment, 1, 0, 0, {});
    flow.m_nY -= 2 * L;
    // The rule needs 4 L on the page, or it moves to the next one.
    flow.Need(4 * L);
    flow.Canvas().DrawRule(L, 720, flow.m_nY);
    flow.m_nY -= L;

    // The building preparation comments, closed by a rule.
    flow.Need(6 * L);
    // Fetched after Need, which may have moved the flow to a new page; the comments draw on that
    // page only and cut themselves short to stay on it.
    CReportCanvas &last = flow.Canvas();
    y = DrawBuildingPreparationComments(last, flow.m_nY, L);
    y -= L;
    last.DrawRule(L, 720, y);
    last.SetFont(entry);
    flow.m_nY = y - L;
}

void CTestReport::DrawTwoDirectionBuildingTables(CPageFlow &flow)
{
    const CBuildingInfo &b = m_Session.pages.m_DwellingInfo;
    // An empty row before the warm-roof row keeps this table at six rows like its neighbour; the
    // labels carry their bold code.
    const QString a[6][2] = {
        {QStringLiteral("\\boldType"), b.m_strBuildingType},
        {QStringLiteral("\\boldEnvelope Area"), b.PrintedNumber(CBuildingInfo::NumberField::EnvelopeArea, 2)},
        {QStringLiteral("\\boldFootprint"), b.PrintedNumber(CBuildingInfo::NumberField::Footprint, 2)},
        {QStringLiteral("\\boldStoreys"), b.PrintedNumber(CBuildingInfo::NumberField::Storeys, 1)},
        {QString(), QString()},
        {QStringLiteral("\\boldWarm Roof Construction"), b.m_bWarmRoof ? QStringLiteral("Yes") : QStringLiteral("No")}};
    const QString bb[6][2] = {{QStringLiteral("\\boldEnvelope Area Verified"),
                               b.m_bEnvelopeAreaVerified ? QStringLiteral("Yes") : QStringLiteral("No")},
                              {QStringLiteral("\\boldConstruction"), b.m_strConstructionType},
                              {QStringLiteral("\\boldHeating"), b.m_strHeating},
                              {QStringLiteral("\\boldType of Air Conditioning"), b.m_strAirConditioning},
                              {QStringLiteral("\\boldType of Ventilation"), b.m_strVentilation},
                              {QStringLiteral("\\boldYear of Construction"), b.m_strYearOfConstruction}};
    const int y = flow.m_nY;
    // Both tables start from the same 1600-high box at y; Height then gives what their contents
    // need.
    CReportTable tables[2] = {BuildingTable({720, y, 5720, y - 1600}, m_Fonts, a),
                              BuildingTable({5920, y, 10920, y - 1600}, m_Fonts, bb)};
    const int tallest = std::max(tables[0].Height(m_Fonts.normal), tables[1].Height(m_Fonts.normal));
    // Side by side when the taller table fits in the room left, or when the flow already stands at
    // a page's top, where moving on gains no room.
    if (tallest <= flow.Room() || flow.AtTop()) {
        CReportCanvas &canvas = flow.Canvas();
        // The flow continues below the lower of the two tables.
        flow.m_nY = std::min(tables[0].Draw(canvas), tables[1].Draw(canvas));
        return;
    }
    // Grown past the page: one table below the other, carrying on over further pages.
    for (CReportTable &table : tables) {
        table.m_rcTable.left = 720;
        table.m_rcTable.right = 10920;
        DrawFlowingTable(flow, table, 0, 0, 0, {});
        flow.m_nY -= CReportCanvas::LineHeight(m_Fonts.normal);
    }
}

CReportTable CTestReport::TwoDirectionEquipmentTable(int y) const
{
    const CEquipmentInfo &e = m_Session.pages.m_EquipmentInfo;
    const QString fanModel = ReportedFanModel();
    // The micromanometer's own model, as entered (not a fixed one).
    const QString rows[6][6] = {
        {QStringLiteral(" \\n\\boldType"), QStringLiteral(" \\n\\boldManufacturer"), QStringLiteral(" \\n\\boldModel"),
         QStringLiteral(" \\n\\boldIdentifier"), QStringLiteral("\\boldCalibration\\n  Identifier  "),
         QStringLiteral("\\boldCalibration\\n    Expiry   ")},
        {QStringLiteral("\\boldFan"), QStringLiteral("Brimwold"), MarkupPlainText(fanModel),
         MarkupPlainText(e.GetSelectedFanSerial()), MarkupPlainText(e.m_strFanCalibrationIdentifier),
         DisplayDateFromStored(e.m_strFanExpiryUniv)},
        {QStringLiteral("\\boldMicromanometer"), QStringLiteral("Brimwold"), MarkupPlainText(e.m_strMicromanometerModel),
         MarkupPlainText(e.m_strMicromanometerIdentifier), MarkupPlainText(e.m_strMicromanometerCalibrationIdentifier),
         DisplayDateFromStored(e.m_strMicromanometerExpiryUniv)},
        {QStringLiteral("\\boldBarometer"), MarkupPlainText(e.m_strBarometerManufacturer),
         MarkupPlainText(e.m_strBarometerModel), MarkupPlainText(e.m_strBarometerIdentifier),
         MarkupPlainText(e.m_strBarometerCalibrationIdentifier), DisplayDateFromStored(e.m_strBarometerExpiryUniv)},
        {QStringLiteral("\\boldThermometer"), MarkupPlainText(e.m_strThermometerManufacturer),
         MarkupPlainText(e.m_strThermometerModel), MarkupPlainText(e.m_strThermometerIdentifier),
         MarkupPlainText(e.m_strThermometerCalibrationIdentifier), DisplayDateFromStored(e.m_strThermometerExpiryUniv)},
        {QStringLiteral("\\boldAnemometer"), MarkupPlainText(e.m_strAnemometerManufacturer),
         MarkupPlainText(e.m_strAnemometerModel), MarkupPlainText(e.m_strAnemometerIdentifier),
         MarkupPlainText(e.m_strAnemometerCalibrationIdentifier), QString()}};
    // The single-word heads start with a blank line so they line up with the two-line calibration
    // heads; the anemometer row has no expiry date.
    CReportTable table;
    table.m_rcTable = {720, y, 10920, y - 1600};
    table.m_nRows = 6;
    table.m_nColumns = 6;
    table.m_TitleFont = m_Fonts.bold;
    table.m_CellFont = m_Fonts.normal;
    table.m_strTitle = QStringLiteral("Equipment Information");
    table.m_dSmallestFont = 0.9; // identifiers and models as the engineer typed them
    table.Allocate();
    // The calibration identifiers ("UKAS-0742/M/2024") are the longest usual contents.
    table.m_dColumnWidth = {0.16, 0.16, 0.16, 0.16, 0.2, 0.16};
    // The head row is 2.0 high for its two lines; every other row is 1.2.
    table.m_dRowHeight = {2.0, 1.2, 1.2, 1.2, 1.2, 1.2};
    table.SetColumnAlignment(0, 0, 0);
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 6; ++k)
            table.Cell(i, k) = rows[i][k];
    return table;
}

int CTestReport::DrawBuildingPreparationComments(CReportCanvas &canvas, int y, int L)
{
    canvas.SetFont(m_Fonts.bold);
    // The heading is centred in the 1320 to 10720 span; the 10000-high box leaves room to spare.
    canvas.DrawText({1320, y, 10720, y - 10000}, TextFlag::Centre, QStringLiteral("Building Preparation Comments"));
    y -= 2 * L;
    const QString comments = m_Session.pages.m_TestingConditions.m_strComments;
    // The comments pages print them in full; here they stop above the page's bottom, with
    // a line that says where they carry on.
    const QStringList lines =
        comments.isEmpty() ? QStringList{Text(Str::NoneLabel)}
                           : CReportCanvas::WrapText(m_Fonts.bold, CComments::PrintedText(comments), 10720 - 1320);
    const int step = QFontMetrics(m_Fonts.bold).height();
    // Lines that fit above y = -15200: from y = -11000 with a step of 230 that is 4200 / 230 = 18.
    // It is at least 1 even when y is already below that line.
    const int room = std::max(1, (y - -15200) / step);
    const bool cut = lines.size() > room;
    // When cut, the last slot goes to the note, so room - 1 lines show; with room 1 only the note
    // is printed.
    const int shown = cut ? room - 1 : static_cast<int>(lines.size());
    // These lines are wrapped here in the bold font over 9400, apart from the normal-font lines
    // the comments pages print.
    y = canvas.DrawLines(1320, 10720, y, step, lines.mid(0, shown));
    if (cut) {
        canvas.SetFont(m_Fonts.normal);
        canvas.DrawText({1320, y, 10720, y - step}, TextFlag::Right,
                        QStringLiteral("Continued on page %1").arg(PrintedPageOf(m_Plan.m_nFirstCommentsPage)));
        y -= step;
    }
    return y;
}

// --- test pages ----------------------------------------------------------------------------------

void CTestReport::DrawTestPage(CPageFlow &flow, int page, int L)
{
    int d = 0;
    int t = 0;
    int part = 0;
    // The plan maps the page to its direction d, test t and part, the page's index among that
    // test's pages; a page it does not map draws nothing.
    if (!m_Plan.TestOfPage(page, &d, &t, &part))
        return;
    // What this page of the test holds is the plan's.
    const TestPages &pages = m_Plan.Test(d, t);
    const QString heading = QStringLiteral("%1 %2:").arg(TestName(d)).arg(t + 1);
    const QString continued = QStringLiteral("%1 %2 (Continued):").arg(TestName(d)).arg(t + 1);
    // The date line and a rule head every page of the test; a page after the first names the
    // test as continued.
    auto pageHead = [&](bool first) {
        // The canvas is fetched on each call, since a call from room follows NextPart and draws on
        // the new page.
        CReportCanvas &canvas = flow.Canvas();
        canvas.SetFont(m_Fonts.normal);
        canvas.SetTextColour(Qt::black);
        flow.m_nY -= m_Marks.DateLine().Draw(canvas, flow.m_nY, CMarkupTextDrawer::kAlignLeft);
        canvas.DrawRule(L, 720, flow.m_nY);
        flow.m_nY -= L;
        canvas.SetFont(m_Fonts.bold);
        // The first page leaves L / 2 above the heading, a continued page a full L.
        flow.m_nY -= first ? L / 2 : L;
        canvas.DrawTextAt(L, 720, flow.m_nY, first ? heading : continued);
        flow.m_nY -= L;
    };
    // What does not fit carries on at the top of a further page under the same head.
    auto room = [&](int height) {
        // Nothing moves when the flow already stands at a page's top, so a block taller than a
        // page is drawn at the top it has.
        if (flow.m_nY - height < flow.End() && !flow.AtTop()) {
            flow.NextPart();
            pageHead(false);
        }
    };
    const QFont entry = flow.Canvas().Font();
    // Part 0 gets the plain heading, every later part the continued one.
    pageHead(part == 0);
    int y = flow.m_nY;
    CReportCanvas &canvas = flow.Canvas();
    if (part == 0) {
        // Only the test's first part shows the environment table.
        y = DrawTestEnvironmentTable(canvas, y, L, d, t).y();
        y -= L;
    }
    // Parts up to rowPages each show their slice of the readings; a part past it shows none.
    if (part <= pages.rowPages)
        y = DrawTestMeasurementTable(canvas, y, L, d, t, pages.FirstRowOn(part), pages.RowsOn(part)).y();
    // Every part before the last ends with a rule and a continued note and returns; only the last
    // part draws the deviations.
    if (part != pages.ExtraPages()) {
        canvas.DrawRule(L, 720, y);
        canvas.SetFont(m_Fonts.bold);
        y -= L;
        y -= L / 2;
        canvas.DrawText({1320, y, 10720, y - 10000}, TextFlag::Centre, heading + QStringLiteral(" Continued on next page"));
        canvas.SetFont(entry);
        flow.m_nY = y;
        return;
    }
    // The deviations part: the testing conditions' deviations in red, then the test's own
    // list, line by line, carrying on over further pages when they are long.
    flow.m_nY = y;
    // room(4 L) keeps the rule and the heading under it on one page.
    room(4 * L);
    flow.Canvas().DrawRule(L, 720, flow.m_nY);
    flow.Canvas().SetFont(m_Fonts.bold);
    flow.m_nY -= L;
    flow.Canvas().DrawText({1320, flow.m_nY, 10720, flow.m_nY - 10000}, TextFlag::Centre,
                           QStringLiteral("Deviations from Standard - Comments"));
    flow.m_nY -= 2 * L;
    const QString deviations = m_Session.pages.m_TestingConditions.m_strDeviations;
    // An empty deviations text prints nothing here, not even "None".
    if (!deviations.isEmpty()) {
        const int step = QFontMetrics(m_Fonts.bold).height();
        for (const QString &line : DeviationTextLines()) {
            // Each line asks for its own room, so a long text breaks between lines and the new
            // page gets the test's continued head first.
            room(step);
            CReportCanvas &c = flow.Canvas();
            c.SetFont(m_Fonts.bold);
            c.SetTextColour(kDeviationRed);
            // Red is set for each line because room may have drawn a black page head in between.
            flow.m_nY = c.DrawLines(1320, 10720, flow.m_nY, step, {line});
            c.SetTextColour(Qt::black);
        }
        flow.m_nY -= L;
    }
    // The test's own deviations list and its closing rule come only when the report includes
    // deviations.
    if (m_Copy.deviations.m_bIncludeInReport) {
        // room is passed on, so the list breaks onto further pages under the same head.
        DrawTestDeviationsTable(flow, L, d, t, room);
        flow.m_nY -= L / 2;
        room(L);
        flow.Canvas().DrawRule(L, 720, flow.m_nY);
    }
    flow.Canvas().SetFont(entry);
}

QPoint CTestReport::DrawTestEnvironmentTable(CReportCanvas &canvas, int y, int L, int d, int t)
{
    const CTestDataModel &g = Data();
    CReportTable table;
    table.m_rcTable = {720, y, 10920, y - 1600};
    table.m_nRows = 4;
    table.m_nColumns = 5;
    table.m_TitleFont = m_Fonts.bold;
    table.m_CellFont = m_Fonts.normal;
    table.Allocate();
    table.m_dColumnWidth = {0.12, 0.22, 0.22, 0.22, 0.22};
    // Only the head row is made taller, 1.8, for its two-line heads; the column widths sum to 1,
    // with 0.12 for the row labels.
    table.m_dRowHeight[0] = 1.8;
    table.SetColumnAlignment(0, 0, 0);
    const QStringList head = {QString(), QStringLiteral("Internal Temperature\\n(°C)"),
                              QStringLiteral("External Temperature\\n(°C)"),
                              QStringLiteral("Barometric Pressure\\n(mbar)"), QStringLiteral("Wind Speed\\n(m/s)")};
    for (int k = 0; k < 5; ++k)
        table.Cell(0, k) = head[k];
    // The barometric readings are divided by 100 for the mbar column; the four values follow the
    // order of the heads after the first column.
    const double pre[4] = {g.m_dIndoorTempPre[d][t], g.m_dOutdoorTempPre[d][t], g.m_dBaroPressurePre[d][t] / 100.0,
                           g.m_dWindSpeedPre[d][t]};
    const double post[4] = {g.m_dIndoorTempPost[d][t], g.m_dOutdoorTempPost[d][t],
                            g.m_dBaroPressurePost[d][t] / 100.0, g.m_dWindSpeedPost[d][t]};
    table.Cell(1, 0) = QStringLiteral("Pre-Test");
    table.Cell(2, 0) = QStringLiteral("Post-Test");
    table.Cell(3, 0) = QStringLiteral("\\boldAverage");
    for (int k = 0; k < 4; ++k) {
        table.Cell(1, k + 1) = QStringLiteral("\\bold") + Fmt("%0.1f", pre[k]);
        table.Cell(2, k + 1) = QStringLiteral("\\bold") + Fmt("%0.1f", post[k]);
        // The average is the mean of pre and post, e.g. 19.0 and 21.4 give 20.2; each value prints
        // bold with one decimal.
        table.Cell(3, k + 1) = QStringLiteral("\\bold") + Fmt("%0.1f", (pre[k] + post[k]) / 2.0);
    }
    // The returned y sits L / 4 below the table's bottom.
    return QPoint(720, table.Draw(canvas) - L / 4);
}

int CTestReport::DrawMeasurementRows(CReportCanvas &canvas, int x, int y, int L, const int columns[7])
{
    const int top = y;
    canvas.SetFont(m_Fonts.bold);
    canvas.DrawTextAt(L, x, y, Text(Str::DataPoints));
    y -= 2 * L;
    const QString unit = QStringLiteral(" (") + m_Copy.results.m_strFlowUnitLabel + QLatin1Char(')');
    const QString headings[7] = {Text(Str::ColDwellingPressure),       Text(Str::ColBaselineAdjustedPressure),
                                 Text(Str::ColFanPressure),            Text(Str::ColUncorrectedFlow) + unit,
                                 Text(Str::ColAdjustedFlow) + unit,    Text(Str::ColPercentError),
                                 Text(Str::ColFanConfiguration)};
    int height = 0;
    for (int k = 0; k < 7; ++k) {
        // Each head is centred 1.5 L right of its column's x; the percent-error head goes 120
        // further right, and its values are printed at c[5] + L.
        const int centre = columns[k] + 3 * L / 2 + (k == 5 ? 120 : 0);
        // A 1-wide box gives DrawText just a centre line; it returns the height the text took.
        const int h = canvas.DrawText({centre, y, centre + 1, y - 1}, TextFlag::Centre, headings[k]);
        if (k == 0)
            height = h;
    }
    y -= height;
    canvas.DrawRule(L, 720, y);
    canvas.SetFont(m_Fonts.normal);
    // Returns the height used from the title down to the rule.
    return top - y;
}

QPoint CTestReport::DrawTestMeasurementTable(CReportCanvas &canvas, int y, int L, int d, int t, int firstRow,
                                             int rowCount)
{
    const CTestDataModel &g = Data();
    // Column x values are multiples of L, used as absolute x, so they scale with the font: L = 240
    // puts the fan pressure at 21 × 240 = 5040.
    const int c[7] = {6 * L, 14 * L, 21 * L, 27 * L, 32 * L, 36 * L, 42 * L};
    const int x = 720;
    y -= L / 2;
    y -= DrawMeasurementRows(canvas, x, y, L, c);
    y -= L;
    // The point count, station start and length are each clamped, so a count out of range in the
    // file is held within kMaxPoints and the direction's points; end never passes points.
    const int points = std::clamp(g.m_nPointCount[d], 0, kMaxPoints);
    const int start = std::clamp(g.m_nStationStart[d][t], 0, points);
    const int end = std::min(start + std::clamp(g.m_nStationLength[d][t], 0, kMaxPoints), points);
    // This direction's fitted coefficient C and exponent n give the curve each reading is compared
    // with.
    const double C = m_Copy.results.Value(d, RQ_LeakageCoefficient);
    const double n = m_Copy.results.Value(d, RQ_FlowExponent);
    const QChar fan = m_Session.pages.m_EquipmentInfo.m_chFanCode;
    const QString na = Text(Str::NotApplicable);
    const bool pending = m_Context.pendingPortSettings;
    auto cell = [&](int px, const QString &text) { canvas.DrawTextAt(2 * L, px, y, text); };
    double pre = 0.0;
    double post = 0.0;
    for (int i = start; i < end; ++i) {
        const int row = i - start;
        // row counts from the station's start; only rows in this part's slice are printed, but
        // every reading still passes through the loop.
        const bool shown = row >= firstRow && row < firstRow + rowCount;
        if (g.m_nRingCode[d][i] == kZeroFlowRing) {
            // pre is taken only from a zero-flow reading at the station's start; later zero-flow
            // readings leave it unchanged.
            pre = i == start ? g.m_dBuildingPressure[d][i] : pre;
            if (shown) {
                cell(c[0], Fmt("%7.1f", g.m_dBuildingPressure[d][i]));
                // With pending port settings these cells stay blank instead of showing the
                // not-applicable text.
                cell(c[1] + L, pending ? QString() : na);
                cell(c[2] + L, pending ? QString() : na);
                y -= L;
                if (i > start)
                    y -= L; // the closing reading ends the table
            }
            continue;
        }
        // The next zero-flow reading closes the test; a reading with none after it keeps
        // the closing value of the reading before (0 while none has been found).
        for (int k = i + 1; k < points; ++k)
            if (g.m_nRingCode[d][k] == kZeroFlowRing) {
                post = g.m_dBuildingPressure[d][k];
                break;
            }
        // The forward scan above runs for hidden rows too and can reach past end, so post on a
        // continuation page is what it would be with the whole table drawn.
        if (!shown)
            continue;
        // The flow times the test's flow factor gives the adjusted flow qa.
        const double qa = g.m_dFlow[d][i] * g.m_dFlowFactor[d][t];
        const double baseline = CTestDataModel::StationZeroFlow(pre, post);
        const double p = g.m_dBuildingPressure[d][i];
        // The curve's flow at this reading's pressure difference from the baseline, its sign
        // dropped.
        const double fitted = C * std::pow(std::fabs(p - baseline), n);
        const int ring = g.m_nRingCode[d][i];
        // One decimal only for fan code B on ring 4; every other flow prints as a whole number.
        const char *flowFormat = (fan == u'B' && ring == 4) ? "%6.1f" : "%6.0f";
        cell(c[0], Fmt("%7.1f", p));
        cell(c[1], Fmt("%7.1f", p - baseline));
        cell(c[2], pending ? QStringLiteral("     -") : Fmt("%7.1f", g.m_dFanPressure[d][i]));
        cell(c[3], Fmt(flowFormat, g.m_dFlow[d][i]));
        cell(c[4], Fmt(flowFormat, qa));
        // Percent error of the adjusted flow against the curve: qa 1050 against a fitted 1000
        // gives 5.0; a fitted value of 0 or less prints "-".
        cell(c[5] + L, fitted > 0.0 ? Fmt("%5.1f", (qa - fitted) * 100.0 / fitted) : QStringLiteral("    -"));
        // Fan codes 3, 4 and 5 name rings by letter, the others by number: ring 2 prints as B with
        // letters and 2 without; ring 0 or less prints as open.
        const bool letters = fan == u'3' || fan == u'4' || fan == u'5';
        // With pending port settings the fan configuration column stays empty.
        if (!pending && !g.IsReading(d, i))
            cell(c[6], QStringLiteral("-")); // a reading the file could not give
        else if (!pending)
            cell(c[6], ring <= 0 ? Text(Str::Open)
                                 : Text(Str::Ring) + u' ' +
                                       QChar(static_cast<char16_t>((letters ? u'A' : u'1') + ring - 1)));
        y -= L;
    }
    return QPoint(x, y);
}

void CTestReport::DrawTestDeviationsTable(CPageFlow &flow, int L, int d, int t,
                                          const std::function<void(int)> &room)
{
    const int x = 720;
    const QFont entry = flow.Canvas().Font();
    const CDeviationsFromStandard &deviations = m_Copy.deviations;
    // The heading names the test standard as typed: wrapped over the width when it is long.
    const LaidOutText heading = LayOutReportText(
        MarkupPlainText(Text(Str::DeviationsTestParameters)
                            .replace(QStringLiteral("%s"), m_Session.pages.m_TestSettings.GetTestStandardUK())),
        m_Fonts.bold, 9400);
    // The heading's lines step by their laid-out font's height and each asks for room first, so a
    // long heading can break between lines.
    const int headingStep = QFontMetrics(heading.font).height();
    for (const QString &line : heading.lines) {
        room(headingStep);
        CReportCanvas &c = flow.Canvas();
        c.SetTextColour(Qt::black);
        c.SetFont(m_Fonts.bold);
        c.DrawLaidOut({x + 600, flow.m_nY, x + 10000, flow.m_nY - L}, LaidOutText{heading.font, {line}},
                      CMarkupTextDrawer::kAlignCentre);
        flow.m_nY -= headingStep;
    }
    flow.m_nY -= L;
    // A list on the first direction's first test (0, 0) also sends every other test into the
    // entries branch.
    if (deviations.HasDeviationList(0, 0) || deviations.HasDeviationList(d, t)) {
        const int step = QFontMetrics(m_Fonts.normal).height();
        // Each entry is wrapped to 9400, the span from x + 600 to x + 10000, and each of its lines
        // asks for room on its own.
        for (const QString &text : TestDeviationEntries(d, t))
            for (const QString &line : CReportCanvas::WrapText(m_Fonts.normal, text, 9400)) {
                room(step);
                CReportCanvas &c = flow.Canvas();
                c.SetFont(m_Fonts.normal);
                c.SetTextColour(Qt::black);
                flow.m_nY = c.DrawLines(x + 600, x + 10000, flow.m_nY, step, {line});
            }
    } else {
        // With no list at all, "None" is printed in red.
        room(L);
        CReportCanvas &c = flow.Canvas();
        c.SetFont(m_Fonts.normal);
        c.SetTextColour(kDeviationRed);
        c.DrawText({x + 600, flow.m_nY, x + 10000, flow.m_nY - 10000}, TextFlag::Left, Text(Str::NoneLabel));
        flow.m_nY -= L;
    }
    // Colour and font go back to what the caller had.
    flow.Canvas().SetTextColour(Qt::black);
    flow.Canvas().SetFont(entry);
}

// --- comments pages ----------------------------------------------------------------------------

QPoint CTestReport::DrawCommentsPage(CReportCanvas &canvas, int page, int y, int L)
{
    const QFont entry = canvas.Font();
    // k is this page's index among the comments pages; a page number before the first counts as
    // the first.
    const int k = std::max(page - m_Plan.m_nFirstCommentsPage, 0);
    canvas.SetFont(m_Fonts.normal);
    canvas.SetTextColour(Qt::black);
    y -= m_Marks.DateLine().Draw(canvas, y, CMarkupTextDrawer::kAlignLeft);
    canvas.DrawRule(L, 720, y);
    y -= L;
    const QString comments = m_Session.pages.m_TestingConditions.m_strComments;
    const QStringList &lines = CommentPageLines();
    const QStringList here = lines.mid(k * kCommentLinesPerPage, kCommentLinesPerPage);
    const bool more = lines.size() > (k + 1) * kCommentLinesPerPage;
    // "None" stands both for empty comments and for a page whose slice is empty.
    const QString text = comments.isEmpty() || here.isEmpty() ? Text(Str::NoneLabel) : here.join(u'\n');
    canvas.SetFont(m_Fonts.bold);
    y -= L;
    canvas.DrawText({1320, y, 10720, y - 10000}, TextFlag::Centre,
                    Text(Str::Comments) + (k > 0 ? QStringLiteral("  ") + Text(Str::Continued) : QString()));
    y -= 2 * L;
    canvas.SetFont(m_Fonts.normal);
    // Line by line, each one line height below the last, so the text ends where y says.
    const int step = QFontMetrics(m_Fonts.normal).height();
    // 920 to 10800 is the same span CommentPageLines wrapped the lines for.
    y = canvas.DrawLines(920, 10800, y, step, text.split(u'\n'));
    // The rule goes below the last line also when more follow: above it, it and the note
    // under it would cross the text.
    y -= L / 2;
    canvas.DrawRule(L, 720, y);
    if (more) {
        y -= L;
        canvas.SetFont(m_Fonts.bold);
        // The continuation note stands one L below the rule.
        canvas.DrawText({1320, y, 10720, y - 10000}, TextFlag::Centre, Text(Str::CommentsContinued));
    }
    canvas.SetFont(entry);
    // Returns the margin x and the y of the rule, or of the note's line when more follows.
    return QPoint(720, y);
}
