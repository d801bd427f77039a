// The one-direction layout of the test report: the summary page, the graph and building
// page, a measurement page for every test (with further pages for long tests) and the
// closing page with the calculation method and the report information.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "calc/CTestResultsDialog.h"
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
#include "testinfo/CBuildingInfoDialogUK.h"
#include "testinfo/CDwellingInfoDialog.h"
#include "testrun/CTestSession.h"

namespace {

// Grey fill of every section heading bar and summary box title, drawn with white text on it.
const QColor kHeadingGrey(164, 164, 164);
// Red marks what the reader is meant to notice: the report number title, the measured air
// permeability, the yes/no deviation answers and the deviation texts.
const QColor kRed(255, 0, 0);
// Drawn centred in page 1's header box and at the top of every later page.
const QString kReportTitle = QStringLiteral("Building Airtightness Test Report");
// Indexed by k in the page 2 and text-page loops: 0 is the comments text and 1 the deviations
// text, which is also drawn in red.
const QString kBuildingTextTitles[2] = {QStringLiteral("Building Preparation"),
                                        QStringLiteral("Deviation From Standard - Building Preparation")};

using ReportNumbers::Fmt;
using CNumberText::FormatNumberText;

// Removes only leading space characters, not tabs or other blanks, so a text of nothing but spaces
// becomes empty; used on FormatNumberText results, e.g. "  12.50" gives "12.50".
QString TrimLeading(const QString &text)
{
    int i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i);
}

// The typed text goes through MarkupPlainText before the prefix is put in front, so only the bold
// prefix is read as markup.
QString Bold(const QString &user)
{
    return QStringLiteral("\\bold") + MarkupPlainText(user);
}

// A formatted number goes straight after the bold prefix, with no plain-text pass.
QString BoldNumber(const char *format, double value)
{
    return QStringLiteral("\\bold") + Fmt(format, value);
}

// A one-row, two-column cell of the summary: label right-aligned, value centred; its row
// grows when a value wraps.
CReportTable LabelCell(const TwipsRect &r, const QFont &font, double labelWidth, const QString &label,
                       const QString &value)
{
    // The rectangle's height is only a starting size; the table takes the height its wrapped cells
    // need, which is why LabelCell is also used to measure a cell without drawing it.
    CReportTable table;
    table.m_rcTable = r;
    table.m_nRows = 1;
    table.m_nColumns = 2;
    table.m_CellFont = font;
    // Text in this cell may shrink only to 0.9 of the cell font, so a long typed value wraps
    // instead of shrinking further.
    table.m_dSmallestFont = 0.9;
    table.Allocate();
    // labelWidth is a fraction of the whole cell: 0.84 on a 4880-wide summary cell gives the label
    // 4099 and leaves 781 for the value.
    table.m_dColumnWidth = {labelWidth, 1.0 - labelWidth};
    table.m_nAlign[0] = {2, 1};
    table.Cell(0, 0) = label;
    table.Cell(0, 1) = value;
    return table;
}

void DrawLabelCell(CReportCanvas &canvas, const TwipsRect &r, const QFont &font, double labelWidth,
                   const QString &label, const QString &value)
{
    // The bottom returned by Draw is dropped; callers that need a grown height measure it through
    // LabelCell instead.
    LabelCell(r, font, labelWidth, label, value).Draw(canvas);
}

// Page 2: where the building information section starts, and the room its tables take in
// the section's body.
constexpr int kBuildingSectionTop = -6600;
TwipsRect BuildingInfoRect(const TwipsRect &body)
{
    // Only the bottom is fixed, at -9000; the tables in it take the height their texts need, and
    // BuildingInfoBottom gives where they really end.
    return {body.left, body.top, body.right, -9000};
}

// The body of a content section whose top is top (its content decides the bottom).
TwipsRect ContentSectionBody(int top)
{
    // Matches the body DrawSectionHeading gives a section from 800 to 10800: 64 in from each side
    // and 428 below the top, under the 300-high heading bar. The 400 of height is only a starting
    // size for content that grows.
    return {864, top - 428, 10736, top - 428 - 400};
}

// A cell of a summary result box whose top is top: row 1 to 3, left or right column. The
// cells are laid out as if every box were 1400 high.
// grown: how much each row has grown to hold its cells.
TwipsRect SummaryCell(int top, int row, bool rightColumn, const std::array<int, 3> &grown = {})
{
    // Rows are 430 apart and 350 high: for top 0, row 1 starts at -80, row 2 at -510 and row 3 at
    // -940.
    int cellTop = top - 80 - 430 * (row - 1);
    // Each row above this one pushes it down by its growth: with grown {100, 0, 0}, row 3 starts
    // at -1040 instead of -940.
    for (int r = 1; r < row; ++r)
        cellTop -= grown[static_cast<size_t>(r) - 1];
    // Left cells run from 880 to 5760 and right cells from 5840 to 10720, so each is 4880 wide
    // with 80 between them; the row's own growth makes the cell deeper.
    return TwipsRect{rightColumn ? 5840 : 880, cellTop, rightColumn ? 10720 : 5760,
                     cellTop - 350 - grown[static_cast<size_t>(row) - 1]};
}

// Where the blocks of a page end: above its footer rule.
constexpr int kFixedPageEnd = -14100;
// Where the blocks of a page of the two-direction layout end: a line above the page's foot.
constexpr int kTwoDirectionPageEnd = -15700;
// The lowest top of page 1's footer: its logos and note still end on the page.
constexpr int kLowestSummaryFooter = -13300;

} // namespace

// --- page 1 --------------------------------------------------------------------------------

QPoint CTestReport::DrawReportSummaryPage(CPageFlow &flow, int d, int x, int y, int L)
{
    // The deviation lists of every completed test are worked out anew, so that the answers
    // on deviations are current.
    const std::array<int, 2> counts = RecheckAllDeviations();
    // Every measure comes from the line height L, so this call and the one in LayOutPlannedPage
    // give the same layout.
    const SummaryLayout s = MakeSummaryLayout(L);
    // The header box may carry on to further parts; its returned bottom is on whichever part the
    // flow is on now.
    const int bottom = DrawSummaryHeaderBox(flow, s, x, y);
    flow.m_nY = bottom - s.g;
    // Keeps the report number row and the space below it together: if 400 + s11 does not fit, the
    // flow moves to the next part before anything is drawn.
    flow.Need(400 + s.s11);
    y = DrawSummaryReportNumber(flow.Canvas(), s, flow.m_nY);

    // The client and building boxes stand side by side below the report number; both grow
    // to hold the longer of their contents.
    const int y0 = y - (s.s11 - 100);
    const int boxBottom = DrawSummaryAddressBoxes(flow, s, y0);

    // Four result boxes, each g below the one before. A box with no room left above the footer
    // carries on, with those after it, on the next page; page 1 keeps its footer.
    const std::array<int, 3> informationRows = SummaryTestInformationRows(s, d);
    // Only the test information box changes height: rows grown {0, 200, 0} make it 1600. The
    // deviation box's 1750 leaves room for its closing line between 1400 and 1750 below its top.
    const int heights[4] = {1000, 1400 + informationRows[0] + informationRows[1] + informationRows[2], 1400, 1750};
    flow.m_nY = boxBottom - s.g;
    for (int k = 0; k < 4; ++k) {
        // A box is never split: if its whole height does not fit, Need moves the flow to the next
        // part first.
        flow.Need(heights[k]);
        CReportCanvas &c = flow.Canvas();
        const int top = flow.m_nY;
        DrawSummaryResultBoxFrame(c, s, k, top, heights[k]);
        if (k == 0)
            DrawSummaryTestResults(c, s, top);
        else if (k == 1)
            DrawSummaryTestInformation(c, s, d, top, informationRows);
        else if (k == 2)
            DrawSummaryLeakageCurve(c, s, d, top);
        else
            DrawSummaryDeviationQuestions(c, s, d, counts, top);
        // The next box starts g below this one's bottom: top -6000, height 1000 and g 160 give
        // -7160.
        flow.m_nY = top - heights[k] - s.g;
    }
    // Footer: rule, logos, note and page number (drawn already when the page carried on).
    if (flow.Part() == 0)
        DrawSummaryFooter(flow.Canvas(), s, flow.m_nY + s.g);
    // 800 is the page's left margin; the y is where following content may continue.
    return QPoint(800, flow.m_nY);
}

std::array<int, 2> CTestReport::RecheckAllDeviations()
{
    // Both counts are clamped to 0..kMaxTests, so a count outside that range cannot reach past the
    // deviation lists.
    const std::array<int, 2> counts{std::clamp(m_Session.graph.m_nCompletedTests[0], 0, kMaxTests),
                                    std::clamp(m_Session.graph.m_nCompletedTests[1], 0, kMaxTests)};
    // The callback passes each direction, test and flag that RecheckDeviations hands it straight
    // on to the run link's CheckTestDeviations.
    m_Session.pages.m_Deviations.RecheckDeviations(1, counts, [this](int dir, int test, bool current) {
        m_Session.runLink.CheckTestDeviations(dir, test, current);
    });
    // Returned so that the deviation questions use the same clamped counts as the recheck.
    return counts;
}

CTestReport::SummaryLayout CTestReport::MakeSummaryLayout(int L) const
{
    SummaryLayout s;
    s.L = L;
    // With L 240: s11 is 264, s12 is 288 and g is 160 (480 / 3, integer division).
    s.s11 = static_cast<int>(L * 1.1);
    s.s12 = static_cast<int>(L * 1.2);
    s.g = (2 * L) / 3;
    s.normal = m_Fonts.normal;
    // Scale factors are relative to the report's normal font, and 700 is the bold weight, so the
    // title is bold at 1.84 times the normal size.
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
    // Header box with the title and the six fields (below the page's own title when the
    // head has carried on to a further page).
    const int boxTop = flow.Part() == 0 ? -500 : flow.ContinuedTop();
    // The box ends at 8000 at most, even when x lies further right.
    const int right = std::min(x, 8000);
    // The box is at least 2300 deep; a lower y can only make it deeper.
    const int nominalBottom = std::min(y, boxTop - 2300);
    const int titleTop = boxTop - L / 2;

    const CBuildingInfoDialogUK &client = m_Session.pages.m_ClientInfo;
    const int W = right - 800;
    // Coordinates fall downwards, so H is negative and so is rowH, and adding rowH moves down:
    // titleTop -620 and nominalBottom -2800 give H -2180 and rowH -519.
    const int H = nominalBottom - titleTop;
    // The width splits into 4.4 column widths: the first label at 1150, its value from 1000 + colW
    // - 300, the second label at 850 + 2 colW and its value from 850 + 3 colW - 300.
    const int colW = static_cast<int>(W / 4.4);
    const int rowH = static_cast<int>(H / 4.2);
    // Each row holds two label words, the first value, two label words and the second value; the
    // values sit at indexes 2 and 5, which laidValue reaches as 2 + 3 * column.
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
    // The left value ends 100 before the second label starts; the right value ends 60 inside the
    // box's right edge.
    const int valueRight[2] = {850 + 2 * colW - 100, right - 60};
    // The value is laid out again each time it is used, once to measure the row and once to draw
    // it, always with a smallest font of 0.9.
    auto laidValue = [&](int k, int column) {
        return LayOutReportText(MarkupPlainText(rows[k][2 + 3 * column]), value,
                                valueRight[column] - valueLeft[column], 0.9);
    };
    CReportCanvas *canvas = &flow.Canvas();
    canvas->SetFont(s.title);
    canvas->DrawText({800, titleTop, right, nominalBottom}, TextFlag::Centre, kReportTitle);

    auto field = [&](const TwipsRect &r, const QString &first, const QString &second, const LaidOutText &text,
                     int left) {
        // A label's second word goes 2.05 times the label rectangle's 100 lower, so 205 down, and
        // "Date of" and "Issue:" stand on two lines.
        const int shift = static_cast<int>(2.05 * r.Height());
        canvas->SetFont(normal);
        if (!first.isEmpty())
            canvas->DrawText(r, TextFlag::Left, first);
        if (!second.isEmpty())
            canvas->DrawText(r.Moved(0, -shift), TextFlag::Left, second + QLatin1Char(' '));
        // Only the top-left corner counts here: the 1-wide rectangle puts the value at its
        // column's left and the row's top, and the laid-out text keeps its own size.
        canvas->DrawLaidOut({left, r.top, left + 1, r.top - 1}, text, 0);
    };
    int frameTop = boxTop;
    int tk = titleTop + rowH;
    for (int k = 0; k < 3; ++k) {
        // A row is as deep as the nominal row height or the taller of its two laid-out values,
        // whichever is more, so a value wrapping to three lines pushes every later row down.
        const int h = std::max({std::abs(rowH), laidValue(k, 0).Height(), laidValue(k, 1).Height()});
        // The first row always stays where it is, so the box never leaves its title behind on a
        // part of its own.
        if (tk - h < flow.End() && k > 0) {
            // The frame on this part is closed at the part's end before the flow moves on; the
            // rows that follow are drawn in a new frame.
            canvas->Rectangle({800, frameTop, right, flow.End()}, false);
            flow.NextPart();
            canvas = &flow.Canvas();
            frameTop = flow.ContinuedTop();
            // Rows on the new part start half a line below its top, as the first row does below
            // the title.
            tk = frameTop - L / 2;
        }
        const QString *row = rows[k];
        field({1150, tk, 1000 + colW, tk - 100}, row[0], row[1], laidValue(k, 0), valueLeft[0]);
        field({850 + 2 * colW, tk, 850 + 3 * colW, tk - 100}, row[3], row[4], laidValue(k, 1), valueLeft[1]);
        // h is positive, so this moves tk down; tk is the top that both labels and values of a row
        // align to.
        tk -= h;
    }
    // The box closes a fifth of a row below the last row, but never above nominalBottom on its
    // first part, and at least 400 below the top on a later part.
    const int bottom = std::min(tk - std::abs(rowH) / 5, frameTop == boxTop ? nominalBottom : frameTop - 400);
    canvas->Rectangle({800, frameTop, right, bottom}, false);
    return bottom;
}

int CTestReport::DrawSummaryReportNumber(CReportCanvas &canvas, const SummaryLayout &s, int y)
{
    canvas.SetFont(s.normal);
    CReportTable table;
    // The 400 of height is only nominal; Draw returns the row's real bottom.
    table.m_rcTable = {800, y, 10800, y - 400};
    table.m_nRows = 1;
    table.m_nColumns = 2;
    table.m_CellFont = s.normal;
    table.Allocate();
    // 0.16 of the 10000-wide table is 1600, so the red title drawn below starts at 2400, exactly
    // where the second column begins.
    table.m_dColumnWidth = {0.16, 0.84};
    table.m_nAlign[0] = {0, 1};
    table.Cell(0, 0) = QStringLiteral("Report Number");
    y = table.Draw(canvas);
    // With no file title, only the label row is drawn and the value cell stays empty.
    if (!m_Context.fileTitle.isEmpty()) {
        canvas.SetFont(s.emphasis);
        canvas.SetTextColour(kRed);
        // Drawn from the table's top down to the bottom Draw returned, so the title stays centred
        // in the row however tall the row grew.
        canvas.DrawText({800 + 1600, table.m_rcTable.top, 10800, y},
                        TextFlag::Centre | TextFlag::VCentre | TextFlag::SingleLine, m_Context.fileTitle);
        // Colour goes back to black so that later text on this canvas is not drawn red.
        canvas.SetTextColour(Qt::black);
    }
    return y;
}

std::vector<CTestReport::SummaryBoxEntry> CTestReport::SummaryBoxEntries(const SummaryLayout &s, int box,
                                                                          int labelWidth, int valueWidth) const
{
    const CBuildingInfoDialogUK &client = m_Session.pages.m_ClientInfo;
    std::vector<SummaryBoxEntry> entries;
    // Labels are laid out as they are; values go through MarkupPlainText and may shrink to 0.9
    // before wrapping. step is the least distance down to the next entry.
    auto add = [&](const QString &label, const QString &value, int step) {
        entries.push_back({LayOutReportText(label, s.label, labelWidth),
                           LayOutReportText(MarkupPlainText(value), s.value, valueWidth, 0.9), step});
    };
    // Lines of an address, each only when it is there; the label stands beside the first.
    auto address = [&](const QString &label, std::initializer_list<QString> lines) {
        // first stays true until a line has taken the label.
        bool first = true;
        for (const QString &line : lines)
            if (!line.isEmpty()) {
                add(first ? label : QString(), line, s.s11);
                first = false;
            }
        // An address with no lines at all still shows its label, with an empty value.
        if (first)
            add(label, QString(), s.s11);
    };
    // Box 0 is the client box; any other value gives the building box.
    if (box == 0) {
        // The Client and Region entries step at least 2L, while address lines step only s11, so an
        // address reads as one block.
        add(QStringLiteral("Client:"), client.m_strClientName, 2 * s.L);
        add(QStringLiteral("Region:"), client.m_strClientNameLine2, 2 * s.L);
        address(QStringLiteral("Address:"), {client.m_strClientAddress, client.m_strClientAddressLine2,
                                             client.m_strClientCity, client.m_strClientState, client.m_strClientZip});
    } else {
        // The plot number steps s12, and the next two entries step L + s12.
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
    const int L = s.L;
    // The client box on the left, the building box on the right: frame, label column, values.
    struct Columns {
        int frameLeft, frameRight, labelLeft, labelRight, valueLeft, valueRight;
    };
    // The label column takes a quarter of the client box (820 to 2052) and 26 % of the building
    // box (5870 to 7151); values start 150 right of the labels and end 60 inside the frame.
    const int clientLabels = 820 + (5750 - 820) / 4;
    const int buildingLabels = 5870 + static_cast<int>((10800 - 5870) * 0.26);
    const Columns columns[2] = {{800, 5750, 820, clientLabels, clientLabels + 150, 5750 - 60},
                                {5850, 10800, 5870, buildingLabels, buildingLabels + 150, 10800 - 60}};
    // Both boxes are laid out before anything is drawn, because on each part they share one frame
    // bottom.
    std::vector<SummaryBoxEntry> entries[2];
    for (int k = 0; k < 2; ++k)
        entries[k] = SummaryBoxEntries(s, k, columns[k].labelRight - columns[k].labelLeft,
                                       columns[k].valueRight - columns[k].valueLeft);

    // Where each entry goes: top to bottom, and what reaches page 1's footer at the top of the
    // next page, where both boxes carry on.
    const int firstTop = y0 - L / 2;
    const int continuedTop = flow.ContinuedTop() - L / 2;
    // (Parts counted from the part the boxes start on.)
    const int startPart = flow.Part();
    // part is counted from startPart; only page 1 (part 0 overall) has to stop 100 above the
    // lowest footer top, and later parts run down to the flow's end.
    auto lowestOn = [&](int part) { return startPart + part == 0 ? kLowestSummaryFooter + 100 : flow.End(); };
    struct Placed {
        int part;
        int y;
    };
    std::vector<Placed> placed[2];
    std::map<int, int> lowest; // the lowest y the entries reach on each part
    int lastPart = 0;
    for (int k = 0; k < 2; ++k) {
        int part = 0;
        int y = firstTop;
        for (size_t i = 0; i < entries[k].size(); ++i) {
            const SummaryBoxEntry &entry = entries[k][i];
            const int h = std::max(entry.label.Height(), entry.value.Height());
            // An entry that would end below the part's limit moves to the next part, unless it is
            // already the first entry there; an entry taller than a whole part therefore stays put
            // instead of moving on forever.
            if (y - h < lowestOn(part) && y != (part == 0 ? firstTop : continuedTop)) {
                ++part;
                y = continuedTop;
            }
            placed[k].push_back({part, y});
            // lowest keeps, for each part, the lowest bottom reached by an entry of either box;
            // both frames on that part end below it.
            lowest[part] = std::min(lowest.count(part) ? lowest[part] : y, y - h);
            // The next line of an address follows its value; a labelled one clears this label too.
            const bool nextLabelled = i + 1 < entries[k].size() && entries[k][i + 1].label.LineCount() > 0;
            // With L 240, an address line of value height 300 followed by an unlabelled line moves
            // max(264, 300 + 60) = 360 down; if a labelled entry follows, the whole entry height
            // is cleared instead.
            y -= std::max(entry.step, (nextLabelled ? h : entry.value.Height()) + L / 4);
        }
        // lastPart is the last part either box reaches; both boxes get a frame on every part up to
        // it.
        lastPart = std::max(lastPart, part);
    }

    int bottom = y0;
    for (int part = 0; part <= lastPart; ++part) {
        CReportCanvas &canvas = flow.Canvas();
        const int top = part == 0 ? y0 : flow.ContinuedTop();
        // Frames end half a line below the lowest entry; a part with no entries gives its own top,
        // and the floor below then decides.
        const int reached = lowest.count(part) ? lowest[part] - L / 2 : top;
        // Parts before the last run to their limit. On the last part the frame takes the lower of
        // its entries and a floor: on page 1 the floor is 3200 below y0 but not past the footer
        // limit, elsewhere 400 below the top. y0 -3000 with entries reaching -5000 gives -6200;
        // with entries reaching -7000 it gives -7000.
        bottom = part < lastPart ? lowestOn(part) : std::min(part == 0 ? std::max(y0 - 3200, lowestOn(0)) : top - 400, reached);
        for (int k = 0; k < 2; ++k) {
            const Columns &c = columns[k];
            for (size_t i = 0; i < entries[k].size(); ++i) {
                if (placed[k][i].part != part)
                    continue;
                const int y = placed[k][i].y;
                // The label is right-aligned against the value column and the value left-aligned;
                // the L-high rectangles only place the texts, which keep their laid-out heights.
                canvas.DrawLaidOut({c.labelLeft, y, c.labelRight, y - L},
                                entries[k][i].label, CMarkupTextDrawer::kAlignRight);
                canvas.DrawLaidOut({c.valueLeft, y, c.valueRight, y - L},
                                entries[k][i].value, CMarkupTextDrawer::kAlignLeft);
            }
            canvas.Rectangle({c.frameLeft, top, c.frameRight, bottom}, false);
        }
        if (part < lastPart) {
            // m_OnLeaveFirstPart places page 1's footer from m_nY + g, so setting m_nY first puts
            // that footer at the frames' bottom, or at kLowestSummaryFooter if that is higher.
            flow.m_nY = bottom - s.g;
            flow.NextPart();
        }
    }
    // The bottom of the frames on the last part, which is the part the flow is on now.
    return bottom;
}

void CTestReport::DrawSummaryResultBoxFrame(CReportCanvas &canvas, const SummaryLayout &s, int k, int top, int height)
{
    static const char *const titles[4] = {"Test Results", "Test Information", "Building Leakage Curve",
                                           "Testing Deviations"};
    // The frame spans the full width from 800 to 10800; the grey title fills the left cell of row
    // 1.
    canvas.Rectangle({800, top, 10800, top - height}, false);
    canvas.SetFont(s.value);
    canvas.DrawFilledTextBox(QString::fromLatin1(titles[k]), SummaryCell(top, 1, false), kHeadingGrey, Qt::white);
    canvas.SetFont(s.normal);
}

void CTestReport::DrawSummaryTestResults(CReportCanvas &canvas, const SummaryLayout &s, int top)
{
    const CTestResultsDialog &results = m_Session.results;
    const QString flowUnit = CTestResultsDialog::FlowUnitLabel();
    const QString apUnit = CDwellingInfoDialog::GetAirPermeabilityUnit();
    // The flow value follows the bold prefix as it is stored, without a MarkupPlainText pass.
    DrawLabelCell(canvas, SummaryCell(top, 1, true), s.label, 0.84,
                  QStringLiteral("Q\\sub50\\reg: Airflow (%1):").arg(flowUnit),
                  QStringLiteral("\\bold") + results.m_strFlowValue);
    {
        const TwipsRect r = SummaryCell(top, 2, false);
        // The label is drawn with an empty value, and the measured value is then drawn over the
        // value column in the larger red font.
        DrawLabelCell(canvas, r, s.label, 0.84,
                      QStringLiteral("Measured Air Permeability (") + apUnit + QStringLiteral(")@50Pa"), QString());
        const QString text = results.m_strAirPermeabilityText;
        const int blank = text.indexOf(u' ');
        // Only the text before the first blank is shown: "3.45 m3/(h.m2)" gives "3.45".
        const QString shown = blank >= 0 ? text.left(blank) : QString();
        canvas.SetFont(s.emphasis);
        canvas.SetTextColour(kRed);
        // The value starts 84 % across the cell, matching the label width of 0.84: for a left cell
        // that is 880 + 4099 = 4979.
        canvas.DrawText({r.left + static_cast<int>(r.Width() * 0.84), r.top, r.right, r.bottom},
                        TextFlag::Centre | TextFlag::VCentre | TextFlag::SingleLine, shown);
        canvas.SetTextColour(Qt::black);
        canvas.SetFont(s.normal);
    }
    const QString design = m_Session.pages.m_DwellingInfo.m_strDesignAirPermeability;
    DrawLabelCell(canvas, SummaryCell(top, 2, true), s.label, 0.84,
                  QStringLiteral("Design Air Permeability (") + apUnit + QStringLiteral(")@50Pa"),
                  QStringLiteral("\\bold") + (design.isEmpty() ? QString() : FormatNumberText(design, 2)));
}

std::vector<CTestReport::SummaryCellText> CTestReport::SummaryTestInformationCells(int d) const
{
    const CTestSettingsDialog &settings = m_Session.pages.m_TestSettings;
    // Direction 1 reads mode character 1; every other d reads character 0.
    const QChar mode = settings.m_chTestMode[d == 1 ? 1 : 0];
    // Each entry gives row, right column, label fraction, label and value; right cells give their
    // label 60 % of the cell and left ones 84 %.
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

std::vector<CTestReport::SummaryCellText> CTestReport::SummaryTestInformationCells(const SummaryLayout &s,
                                                                                   int d) const
{
    // A value too long for its column takes the room its label does not need.
    std::vector<SummaryCellText> cells = SummaryTestInformationCells(d);
    // A cell keeps its label width when its value fits beside the label: its measured width within
    // the value column less the padding, and WholeInWidthProbe agreeing.
    for (SummaryCellText &cell : cells) {
        const TwipsRect r = SummaryCell(0, cell.row, cell.right);
        CReportTable table = LabelCell(r, s.label, cell.labelWidth, cell.label, cell.value);
        // pad is twice a quarter of the row unit, rounded down at the quarter: a row unit of 250
        // gives 2 * 62 = 124.
        const int pad = 2 * (table.RowUnit(s.normal) / 4);
        CMarkupTextDrawer drawer;
        if (drawer.MeasureTextBlock(s.label, WidthProbe(cell.value)).width() <= r.Width() * (1.0 - cell.labelWidth) - pad &&
            WholeInWidthProbe(cell.value))
            continue;
        // Otherwise the label column shrinks to the label's measured width plus pad plus 40, and
        // never grows: a 1500-wide label in a 4880-wide cell with pad 124 gives 1664 / 4880 =
        // 0.341 in place of 0.6.
        const int label = drawer.MeasureTextBlock(s.label, cell.label).width() + pad + 40;
        cell.labelWidth = std::min(cell.labelWidth, static_cast<double>(label) / r.Width());
    }
    return cells;
}

std::array<int, 3> CTestReport::SummaryTestInformationRows(const SummaryLayout &s, int d) const
{
    // How much each row grows for the typed texts that wrap in it.
    std::array<int, 3> grown{};
    // Uses the adjusted label widths, so the growth found here matches what
    // DrawSummaryTestInformation draws.
    for (const SummaryCellText &cell : SummaryTestInformationCells(s, d)) {
        // A top of 0 is enough, since only the difference in height is wanted.
        const TwipsRect r = SummaryCell(0, cell.row, cell.right);
        const int height = LabelCell(r, s.label, cell.labelWidth, cell.label, cell.value).Height(s.normal);
        int &g = grown[static_cast<size_t>(cell.row) - 1];
        // g starts at 0 and keeps only the largest difference, so a cell that needs no more than
        // its 350 adds nothing and the row takes its tallest cell's growth.
        g = std::max(g, height - r.Height());
    }
    return grown;
}

void CTestReport::DrawSummaryTestInformation(CReportCanvas &canvas, const SummaryLayout &s, int d, int top,
                                             const std::array<int, 3> &grown)
{
    canvas.SetFont(s.normal);
    for (const SummaryCellText &cell : SummaryTestInformationCells(s, d)) {
        // grown moves the cell down by the growth of the rows above it.
        TwipsRect r = SummaryCell(top, cell.row, cell.right, grown);
        r.bottom = r.top - 350; // the cell's own table grows as far as its text needs
        DrawLabelCell(canvas, r, s.label, cell.labelWidth, cell.label, cell.value);
    }
}

void CTestReport::DrawSummaryLeakageCurve(CReportCanvas &canvas, const SummaryLayout &s, int d, int top)
{
    const QFont &label = s.label;
    const CTestResultsDialog &results = m_Session.results;
    const QString perPressure = CTestResultsDialog::FlowPerPressureUnitLabel();
    // Row 2 is used here because row 1 holds the box title.
    DrawLabelCell(canvas, SummaryCell(top, 2, false), label, 0.84,
                  QStringLiteral("Air Flow Coefficient (C\\subenv\\reg) (%1):").arg(perPressure),
                  QStringLiteral("\\bold") + ResultNumber(d, RQ_EnvelopeFlowCoefficient, "%5.1f"));
    DrawLabelCell(canvas, SummaryCell(top, 2, true), label, 0.84,
                  QStringLiteral("Air Leakage Coefficient (C\\subL\\reg) (%1):").arg(perPressure),
                  QStringLiteral("\\bold") + ResultNumber(d, RQ_LeakageCoefficient, "%5.1f"));
    DrawLabelCell(canvas, SummaryCell(top, 3, false), label, 0.84, QStringLiteral("Exponent(n):"),
                  QStringLiteral("\\bold") + ResultNumber(d, RQ_FlowExponent, "%5.3f"));
    // "-" stands when the fit has no valid correlation.
    QString r2 = QStringLiteral("-");
    if (results.IsValid(d, RQ_Correlation)) {
        const double r = results.Value(d, RQ_Correlation);
        // r² is the square of the correlation coefficient: r 0.995 gives 0.990025, shown as
        // "0.9900".
        r2 = Fmt("%5.4f", r * r);
    }
    DrawLabelCell(canvas, SummaryCell(top, 3, true), label, 0.84, QStringLiteral("Coefficient of Determination (r²):"),
                  QStringLiteral("\\bold") + r2);
}

std::array<QString, 2> CTestReport::SummaryDeviationAnswers(int d, const std::array<int, 2> &counts)
{
    CTestInfoPages &pages = m_Session.pages;
    // Composed from the same clamped counts as the recheck, so it covers the same tests.
    QString measured = pages.m_Deviations.ComposeDeviationText(counts);
    QString marker;
    // The text is cut after its first test's marker only when the chosen direction has tests: d 0
    // looks for the pressurization marker and d 1 for the depressurization one.
    if (counts[0] > 0 && d == 0)
        marker = QStringLiteral("Pressurization Test 1:");
    else if (counts[1] > 0 && d == 1)
        marker = QStringLiteral("Depressurization Test 1:");
    if (!marker.isEmpty()) {
        const int at = measured.indexOf(marker);
        // A marker that is not in the text leaves the whole text.
        if (at >= 0)
            measured = measured.mid(at + marker.size());
    }
    // The first answer reads only the first 14 characters after the cut, lower-cased: "None
    // recorded" gives NO and any other start gives YES. The second reads the first 12 characters
    // of the typed building deviations the same way.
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
        // The questions take rows 2 and 3, because row 1 holds the box title.
        const TwipsRect left = SummaryCell(top, 2 + k, false);
        // The row spans both columns, from 880 to 10720.
        const TwipsRect row{880, left.top, 10720, left.bottom};
        DrawLabelCell(canvas, row, s.normal, 0.925, questions[k], QString());
        canvas.SetFont(s.emphasis);
        canvas.SetTextColour(kRed);
        // The answer sits in the last 7.5 % of the row, from 880 + 9102 = 9982 on, beside the
        // label width of 0.925.
        canvas.DrawText({row.left + static_cast<int>(row.Width() * 0.925), row.top, row.right, row.bottom},
                        TextFlag::Centre | TextFlag::VCentre | TextFlag::SingleLine, answers[k]);
        canvas.SetTextColour(Qt::black);
    }
    canvas.SetFont(s.emphasis);
    // 1400 to 1750 below the top is the last 350 of this 1750-high box.
    canvas.DrawText({800, top - 1400, 10800, top - 1750}, TextFlag::Centre | TextFlag::VCentre | TextFlag::SingleLine,
                    QStringLiteral("DEVIATIONS MUST BE CONSIDERED WHEN DETERMINING COMPLIANCE"));
}

int CTestReport::DrawSummaryFooter(CReportCanvas &canvas, const SummaryLayout &s, int top)
{
    const int L = s.L;
    canvas.SetFont(s.normal);
    // The rule is a quarter line below top, and the logos start a line and a half below the rule.
    int y = top - L / 4;
    canvas.DrawRule(L, 800, y);
    y -= (3 * L) / 2;
    // The logo box is 1200 wide and 1600 high, but its bottom stops at -15000.
    TwipsRect box{800, y + 100, 2000, std::max(y + 100 - 1600, -15000)};
    for (int position = 1; position <= 3; ++position) {
        // The three logo positions are drawn left to right; the box moves right by the width
        // DrawReportLogos reports plus 600.
        const QSize size = DrawReportLogos(canvas, box, position);
        box = box.Moved(size.width() + 600, 0);
    }
    // After the loop the box is where a fourth logo would go; the note starts 500 left of that
    // box's right edge and runs 1000 past it.
    TwipsRect note{box.right - 500, box.top - 50, box.right + 1000, box.bottom};
    canvas.SetFont(s.label);
    canvas.DrawText(note, TextFlag::Centre,
                    QStringLiteral("This test report shall not be\nreproduced except in full, without\nwritten "
                                   "approval of the testing body"));
    // The same band is widened to the right margin, so the page number is right-aligned level with
    // the note.
    note.right = 10800;
    canvas.SetFont(s.value);
    canvas.DrawText(note, TextFlag::Right | TextFlag::VCentre | TextFlag::SingleLine,
                    QStringLiteral("Page %1 of %2").arg(m_nPage).arg(PageCount()));
    canvas.SetFont(s.normal);
    // Returns where the logos start, a line and a half below the rule.
    return y;
}

// --- the frame of the later pages ----------------------------------------------------------------

int CTestReport::FixedPageTop(int L)
{
    // Later pages' content starts a line and a half below the title rule at -700: L 240 gives
    // -1060.
    return -700 - L - L / 2;
}

void CTestReport::DrawFixedPage(CReportCanvas &canvas, int page, int part, int d, int L)
{
    const QFont heading = ReportFonts::Scaled(m_Fonts.normal, 1.24, 700);
    const QFont footer = ReportFonts::Scaled(m_Fonts.normal, 1.0, 700);
    canvas.SetFont(heading);
    canvas.DrawText({800, -400, 10800, -700}, TextFlag::Centre, kReportTitle);
    canvas.DrawRule(L, 800, -700);
    canvas.SetFont(m_Fonts.normal);

    // Pages: 2 graph and building, then each test's pages, last the closing page; what a page
    // of the plan has no room for carries on over further printed pages (its parts).
    bool longPage = false;
    // Draws this part of the planned page; longPage comes back true only for part 0 of a test's
    // first page with more than 18 readings.
    LayOutPlannedPage(&canvas, part, page, d, L, &longPage);

    // Such a long first test page also starts 200 higher, and its footer drops by 300 to give the
    // readings more room.
    const int rule = longPage ? -14500 : -14200;
    canvas.DrawRule(L, 800, rule);
    const TwipsRect box = longPage ? TwipsRect{1100, -14700, 10800, -14800} : TwipsRect{1100, -14400, 10800, -14500};
    canvas.SetFont(footer);
    // The report number goes left and the page number right, in the same box.
    canvas.DrawText(box, TextFlag::Left, QStringLiteral("Report Number:  ") + m_Context.fileTitle);
    canvas.DrawText(box, TextFlag::Right, QStringLiteral("Page %1 of %2").arg(m_nPage).arg(PageCount()));
    canvas.SetFont(m_Fonts.normal);
}

int CTestReport::LayOutPlannedPage(CReportCanvas *canvas, int part, int page, int d, int L, bool *longPageOut)
{
    const int top = FixedPageTop(L);
    int parts = 1;
    // Page 1 returns the number of parts its head and summary take, in both the one- and the
    // two-direction layout.
    if (page == 1) {
        // Page 1's head and summary; further parts below the head of the later pages. Page 1
        // keeps its footer (one-direction layout) when it carries on.
        const QString title = CStringTable::Get(Str::DwellingAirtightnessTestingReport);
        // Without the two-direction layout, later parts start at top, below the later pages'
        // title; 720 is the head's left margin.
        QPoint further(720, top);
        if (TwoDirectionLayout()) {
            // A small scratch image only gives the painter a target: with measure-only set,
            // DrawReportHeader returns where the head of a page without a number ends, and nothing
            // is drawn.
            QImage scratch(8, 8, QImage::Format_ARGB32);
            QPainter painter(&scratch);
            CReportCanvas head(painter, 11900, 16840);
            head.SetMeasureOnly(true);
            further = DrawReportHeader(head, 0, title, m_Fonts.title, m_Fonts.normal, 720, -720);
        }
        // Canvas (null when only counting), the part to draw (-1 when counting), the first part's
        // top, the top of later parts and where each part ends.
        CPageFlow flow(canvas, part, -720, further.y(), TwoDirectionLayout() ? kTwoDirectionPageEnd : kFixedPageEnd);
        // Progress is reported only while counting, when there is no canvas.
        flow.m_OnProgress = canvas ? nullptr : m_OnCountProgress;
        const SummaryLayout s = MakeSummaryLayout(L);
        if (!TwoDirectionLayout()) {
            // Page 1's content must stop 100 above the lowest footer top so that the footer still
            // fits below it.
            flow.SetFirstEnd(kLowestSummaryFooter + 100);
            // When the flow leaves part 0, this draws page 1's footer g below the content, but
            // never lower than kLowestSummaryFooter. It captures flow and s by reference, so it is
            // only valid while this block runs.
            flow.m_OnLeaveFirstPart = [&](CReportCanvas &c) {
                DrawSummaryFooter(c, s, std::max(flow.m_nY + s.g, kLowestSummaryFooter));
            };
        }
        flow.Canvas().SetFont(m_Fonts.bold);
        // With the flow passed in, the head itself may carry on to further parts; p is where the
        // summary may start.
        const QPoint p = DrawReportHeader(flow.Canvas(), 1, title, m_Fonts.title, m_Fonts.normal, 720, -720, &flow);
        flow.Canvas().SetFont(m_Fonts.normal);
        if (TwoDirectionLayout())
            DrawTwoDirectionSummary(flow, p.x());
        else
            DrawReportSummaryPage(flow, d, p.x(), p.y(), L);
        // Parts() is how many printed pages this page of the plan needs.
        return flow.Parts();
    }
    if (TwoDirectionLayout()) {
        // Only pages 1 and 2 can take more than one part in this layout.
        if (page > 2)
            return 1;
        // Below the page head; further parts below the head of a page without a number's own.
        QImage scratch(8, 8, QImage::Format_ARGB32);
        QPainter painter(&scratch);
        CReportCanvas head(painter, 11900, 16840);
        head.SetMeasureOnly(true);
        head.SetFont(m_Fonts.bold);
        const QString title = CStringTable::Get(Str::DwellingAirtightnessTestingReport);
        // first is where content starts under the page's own head, further where it starts under a
        // head without a page number.
        const QPoint first = DrawReportHeader(head, page, title, m_Fonts.title, m_Fonts.normal, 720, -720);
        const QPoint further = DrawReportHeader(head, 0, title, m_Fonts.title, m_Fonts.normal, 720, -720);
        CPageFlow flow(canvas, part, first.y(), further.y(), kTwoDirectionPageEnd);
        flow.m_OnProgress = canvas ? nullptr : m_OnCountProgress;
        if (page == 1)
            DrawTwoDirectionSummary(flow, first.x());
        else
            DrawTwoDirectionBuildingPage(flow);
        return flow.Parts();
    }
    int direction = 0;
    int test = 0;
    int extra = 0;
    if (page == 2) {
        // Page 2 starts and carries on at the same top.
        CPageFlow flow(canvas, part, top, top, kFixedPageEnd);
        flow.m_OnProgress = canvas ? nullptr : m_OnCountProgress;
        DrawGraphAndBuildingPage(flow, d);
        parts = flow.Parts();
    } else if (page >= ReportPagePlan::kFirstTestPage && page < m_Plan.FirstTestPage()) {
        if (canvas)
            FlowBuildingTexts(canvas, page - ReportPagePlan::kFirstTestPage);
    } else if (page == m_Plan.m_nReportPageCount && page >= 3) {
        if (canvas)
            DrawCalculationMethodPage(*canvas, top);
    } else if (m_Plan.TestOfPage(page, &direction, &test, &extra)) {
        const bool longPage = extra == 0 && part == 0 && m_Session.graph.m_nStationLength[direction][test] > 18;
        // A first test page with more than 18 readings starts its first part 200 higher; its later
        // parts start at top as usual.
        CPageFlow flow(canvas, part, extra == 0 && m_Session.graph.m_nStationLength[direction][test] > 18 ? top + 200 : top,
                       top, kFixedPageEnd);
        flow.m_OnProgress = canvas ? nullptr : m_OnCountProgress;
        if (extra == 0)
            DrawMeasurementDataPage(flow, direction, test);
        else
            DrawMeasurementContinuation(flow, direction, test, extra);
        parts = flow.Parts();
        if (longPageOut)
            *longPageOut = longPage;
    }
    // parts stays 1 for pages that do not flow.
    return parts;
}

int CTestReport::PartsOfPlannedPage(int page, int d)
{
    // Counting uses the same L as drawing, so the counts match the drawn pages.
    const int L = CReportCanvas::LineHeight(m_Fonts.normal);
    // A null canvas and part -1 lay the page out without drawing, only to count its parts.
    return LayOutPlannedPage(nullptr, -1, page, d, L);
}

TwipsRect CTestReport::DrawSectionHeading(CReportCanvas &canvas, const QString &title, const QColor &fill,
                                          const QColor &textColour, bool frameBody, const TwipsRect &rc)
{
    // The outer frame comes first; the heading bar is inset 64 and 300 high.
    canvas.Rectangle(rc, false);
    canvas.DrawFilledTextBox(title, {rc.left + 64, rc.top - 64, rc.right - 64, rc.top - 364}, fill, textColour);
    // The body lies between the heading bar and 64 above the frame's bottom: rc from 800 to 10800
    // and -1000 to -3000 gives 864 to 10736 and -1428 to -2936.
    const TwipsRect body{rc.left + 64, rc.top - 428, rc.right - 64, rc.bottom + 64};
    if (frameBody)
        canvas.Rectangle(body, true);
    return body;
}

int CTestReport::DrawContentSection(CReportCanvas &canvas, const QString &title, int top,
                                    const std::function<int(const TwipsRect &)> &content)
{
    // The content is drawn first, into a body of nominal height, and returns where it ended; the
    // frame is then drawn to fit, so the content never has to know its frame's bottom in advance.
    const int contentBottom = content(ContentSectionBody(top));
    // The frame ends 64 below the content, matching the body's inset.
    const int bottom = contentBottom - 64;
    DrawSectionHeading(canvas, title, kHeadingGrey, Qt::white, false, {800, top, 10800, bottom});
    return bottom;
}

void CTestReport::DrawTableSection(CPageFlow &flow, const QString &title, CReportTable &table, int headingRows)
{
    // The section's heading bar and frame take 428 above the table and 64 below it.
    const TwipsRect body = ContentSectionBody(0);
    // Only the sideways extent comes from the body; the flow places the table down the page, part
    // by part.
    table.m_rcTable.left = body.left;
    table.m_rcTable.right = body.right;
    // Each part's frame gets the title, with " (Continued)" after it from the second part on.
    DrawFlowingTable(flow, table, headingRows, 428, 64, [&](CReportCanvas &canvas, int top, int bottom, bool first) {
        DrawSectionHeading(canvas, first ? title : title + QStringLiteral(" (Continued)"), kHeadingGrey, Qt::white,
                           false, {800, top, 10800, bottom});
    });
}

void CTestReport::DrawFlowingTable(CPageFlow &flow, CReportTable &table, int headingRows, int above, int below,
                                   const std::function<void(CReportCanvas &, int, int, bool)> &around)
{
    // Heights are measured with the canvas's current font, so the caller must set the font before
    // the table is flowed.
    const QFont font = flow.Canvas().Font();
    const std::vector<int> heights = table.RowHeights(font);
    const int titleHeight = table.TitleHeight(font);
    int headingHeight = 0;
    // The heading rows are drawn again on each part, so their height comes off every part's room.
    for (int r = 0; r < std::min(headingRows, table.m_nRows); ++r)
        headingHeight += heights[static_cast<size_t>(r)];
    // row is the first body row still to be drawn.
    int row = std::min(headingRows, table.m_nRows);
    bool first = true;
    for (;;) {
        // The rows that fit below what goes above the table, its title and its heading rows.
        int room = flow.Room() - above - below - (first ? titleHeight : 0) - headingHeight;
        int count = 0;
        // Only whole rows are taken: room 5000 less 428, 64, a 300 title and 500 of headings
        // leaves 3708, and rows 300 high give 12 rows with 108 left.
        while (row + count < table.m_nRows && heights[static_cast<size_t>(row + count)] <= room) {
            room -= heights[static_cast<size_t>(row + count)];
            ++count;
        }
        const bool rowsLeft = row < table.m_nRows;
        // If no row fits, or not even the headings do, on a part already in use, the flow moves to
        // a fresh part and tries again; a fresh part is never skipped, so the loop cannot go on
        // forever.
        if (((rowsLeft && count == 0) || room < 0) && !flow.AtTop()) {
            flow.NextPart();
            continue;
        }
        if (rowsLeft && count == 0)
            count = 1; // a row taller than a page starts one all the same
        CReportCanvas &canvas = flow.Canvas();
        const int top = flow.m_nY;
        // The table starts `above` below the part's top; DrawPart returns its bottom, and the
        // frame ends `below` under that.
        const int bottom = table.DrawPart(canvas, top - above, headingRows, row, row + count, first) - below;
        // The heading and frame go on after the rows, once their bottom is known.
        if (around)
            around(canvas, top, bottom, first);
        flow.m_nY = bottom;
        row += count;
        first = false;
        // A table with no body rows stops after its first part.
        if (row >= table.m_nRows)
            break;
        flow.NextPart();
    }
}

int CTestReport::DrawFlowingSection(CPageFlow &flow, const QString &title, int height,
                                    const std::function<int(CReportCanvas &, const TwipsRect &)> &content)
{
    // A section drawn this way never splits: it either fits on the current part or moves whole to
    // the next.
    flow.Need(height);
    CReportCanvas &canvas = flow.Canvas();
    flow.m_nY = DrawContentSection(canvas, title, flow.m_nY,
                                   [&](const TwipsRect &body) { return content(canvas, body); });
    return flow.m_nY;
}

// --- page 2 --------------------------------------------------------------------------------------

void CTestReport::DrawGraphAndBuildingPage(CPageFlow &flow, int d)
{
    {
        CReportCanvas &canvas = flow.Canvas();
        // The graph section runs from the flow's y down to -6400, with its body framed.
        const TwipsRect graphBody =
            DrawSectionHeading(canvas, QStringLiteral("Air Leakage Graph"), kHeadingGrey, Qt::white, true,
                               {800, flow.m_nY, 10800, -6400});
        // DrawReportGraph runs only when the flow is drawing, not while parts are counted.
        if (flow.Drawing())
            DrawReportGraph(canvas, graphBody);
    }
    // The building section always starts at kBuildingSectionTop, wherever the graph section ended.
    flow.m_nY = kBuildingSectionTop;

    // The building information below the graph; tables that have grown past the page carry
    // on, one below the other, over further pages.
    const TwipsRect body = ContentSectionBody(kBuildingSectionTop);
    // If the whole building information fits above the flow's end, it is one section holding all
    // three tables; if not, each table flows as a section of its own.
    if (BuildingInfoBottom(BuildingInfoRect(body)) - 64 >= flow.End()) {
        CReportCanvas &canvas = flow.Canvas();
        flow.m_nY = DrawContentSection(canvas, QStringLiteral("Building Information"), kBuildingSectionTop,
                                       [&](const TwipsRect &b) { return DrawBuildingInfoTable(canvas, BuildingInfoRect(b)); });
    } else {
        std::array<CReportTable, 3> tables = BuildingInfoTables(BuildingInfoRect(body));
        for (CReportTable &table : tables) {
            DrawTableSection(flow, QStringLiteral("Building Information"), table, 0);
            // 200 is kept free between the tables.
            flow.m_nY -= 200;
        }
        return; // the texts carry on over the text pages
    }

    CReportCanvas &canvas = flow.Canvas();
    const std::array<QStringList, 2> lines = BuildingTextLines();
    const std::array<int, 2> capacity = Page2TextCapacity();
    // With a null canvas this only works out on which text page each text carries on, for the
    // note.
    const TextFlow texts = FlowBuildingTexts(nullptr, -1);
    const QFont font = TextFont();
    const int step = QFontMetrics(font).height();
    for (int k = 0; k < 2; ++k) {
        if (capacity[k] == 0 && !lines[k].isEmpty())
            continue; // no room left on this page: the text is on the text pages
        const TwipsRect section = Page2TextSection(k);
        const TwipsRect textBody =
            DrawSectionHeading(canvas, kBuildingTextTitles[k], kHeadingGrey, Qt::white, false, section);
        canvas.SetFont(font);
        canvas.SetTextColour(k == 1 ? kRed : QColor(Qt::black));
        // At most capacity lines are shown: 9 lines with a capacity of 4 show 4.
        const int shown = std::min(static_cast<int>(lines[k].size()), capacity[k]);
        const int lineTop =
            canvas.DrawLines(textBody.left + 200, textBody.right - 200, textBody.top, step, lines[k].mid(0, shown));
        // When lines remain, the note goes in the line DrawLines reached, which capacity kept free
        // for it.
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

std::array<QStringList, 2> CTestReport::BuildingTextLines() const
{
    const CCommentsDialog &conditions = m_Session.pages.m_TestingConditions;
    // Lines must fit between the body's 64 insets and the 200 margins that DrawLines keeps on each
    // side: 10000 - 128 - 400 = 9472.
    const int width = Page2TextSection(0).Width() - 2 * 64 - 400;
    return {CReportCanvas::WrapText(TextFont(), conditions.m_strComments, width),
            CReportCanvas::WrapText(TextFont(), conditions.m_strDeviations, width)};
}

TwipsRect CTestReport::Page2TextSection(int k) const
{
    // The building information above ends where its three tables end, grown as their texts need.
    const TwipsRect body = ContentSectionBody(kBuildingSectionTop);
    // The same bottom DrawBuildingInfoTable reaches, plus the 64 of its section frame.
    const int buildingBottom = BuildingInfoBottom(BuildingInfoRect(body)) - 64;
    const int top = buildingBottom - 200;
    const int F = std::max(0, top + 14400); // none left when the building information reaches the page's end
    // The two sections share F, with 200 between them and 500 kept free: a top of -10000 gives F
    // 4400 and a height of 1600, so sections from -10000 to -11600 and from -11800 to -13400.
    const int height = (F - 200) / 2 - 500;
    const int sectionTop = top - k * (height + 200);
    return {800, sectionTop, 10800, sectionTop - height};
}

std::array<int, 2> CTestReport::Page2TextCapacity() const
{
    const std::array<QStringList, 2> lines = BuildingTextLines();
    const int step = QFontMetrics(TextFont()).height();
    std::array<int, 2> capacity{};
    // Building information that has grown past the page leaves the texts no room on it.
    const bool roomLeft = Page2TextSection(1).Height() >= 428 + 64 + 2 * step;
    for (int k = 0; k < 2; ++k) {
        const TwipsRect section = Page2TextSection(k);
        // Lines fit in the height less the heading's 428 and the frame's 64: height 1600 with a
        // step of 200 gives 5, so a 9-line text shows 4 and the note.
        const int room = roomLeft ? std::max(0, (section.Height() - 428 - 64) / step) : 0;
        // A text that does not fit gives its last line to the note where it carries on.
        capacity[k] = lines[k].size() <= room ? room : std::max(0, room - 1);
    }
    return capacity;
}

CTestReport::TextFlow CTestReport::FlowBuildingTexts(CReportCanvas *canvas, int drawPage)
{
    const std::array<QStringList, 2> lines = BuildingTextLines();
    const std::array<int, 2> capacity = Page2TextCapacity();
    const QFont font = TextFont();
    const int step = QFontMetrics(font).height();
    const int L = CReportCanvas::LineHeight(m_Fonts.normal);
    // The same top as FixedPageTop gives for this L.
    const int pageTop = -700 - L - L / 2;
    // Text pages end at -14000.
    const int pageBottom = -14000;
    TextFlow flow;
    int page = -1;
    int y = pageBottom; // no page open yet
    for (int k = 0; k < 2; ++k) {
        int next = std::min(static_cast<int>(lines[k].size()), capacity[k]);
        while (next < lines[k].size()) {
            // These are the lines that fit below y on the page; less than one opens a new page, so
            // the first section always opens page 0.
            int room = (y - 428 - 64 - pageBottom) / step;
            if (room < 1) {
                ++page;
                y = pageTop;
                room = (y - 428 - 64 - pageBottom) / step;
            }
            // firstPage is set only while it is still 0, so it keeps the first page the text
            // reaches.
            if (flow.firstPage[k] == 0)
                flow.firstPage[k] = ReportPagePlan::kFirstTestPage + page;
            const int count = std::min(room, static_cast<int>(lines[k].size()) - next);
            // Section bottom: 428 for the heading, the lines, then 64 twice for inset and frame; y
            // -1060 with 10 lines of 200 gives -3616.
            const int bottom = y - 428 - count * step - 64 - 64;
            // Every text page is laid out on each call, but only the one asked for is drawn.
            if (canvas && page == drawPage) {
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
            // The next section starts 200 below this one.
            y = bottom - 200;
        }
    }
    // page is still -1 when nothing overflowed, which gives 0 pages.
    flow.pages = page + 1;
    return flow;
}

std::array<CReportTable, 3> CTestReport::BuildingInfoTables(const TwipsRect &rect) const
{
    const CDwellingInfoDialog &b = m_Session.pages.m_DwellingInfo;
    const int W = rect.Width();
    // H is negative, since coordinates fall downwards.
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
    // Exactly "0" shows as not required; any other value is formatted with 0 and its leading
    // spaces dropped.
    const QString penetrations =
        b.m_strPenetrations == QStringLiteral("0") ? QStringLiteral("Not Required")
                                                   : TrimLeading(FormatNumberText(b.m_strPenetrations, 0));
    // The left table takes half the width less a 64 gap: 864 to 10736 gives a right edge of 10736
    // - 4968 = 5768, and the second table, moved by 4904 + 64, runs from 5832 to 10736.
    const TwipsRect first{rect.left, rect.top, rect.right - (W + 64) / 2, rect.bottom};
    // The yes/no rows read Yes for a positive value and No for zero or less.
    return {table(first, 0.52,
                  {{QStringLiteral("Building Type"), Bold(b.m_strBuildingType)},
                   {QStringLiteral("Envelope Area"), Bold(TrimLeading(FormatNumberText(b.m_strEnvelopeArea, 2)))},
                   {QStringLiteral("Footprint"), Bold(TrimLeading(FormatNumberText(b.m_strFootprint, 2)))},
                   {QStringLiteral("No. Storeys"), Bold(b.m_strStoreys)},
                   {QStringLiteral("Adjacency to Unheated Space"), Bold(b.m_strNonStandardAdjacency)},
                   {QStringLiteral("Warm Roof Construction"),
                    b.m_bWarmRoof > 0 ? QStringLiteral("\\boldYes") : QStringLiteral("\\boldNo")},
                   {QStringLiteral("No. Significant Penetrations"), Bold(penetrations)}}),
            table(first.Moved(first.Width() + 64, 0), 0.5,
                  {{QStringLiteral("Building Classification"), Bold(b.m_strBuildingClassification)},
                   {QStringLiteral("Primary Construction"), Bold(b.m_strConstructionType)},
                   {QStringLiteral("Primary Heating"), Bold(b.m_strHeating)},
                   {QStringLiteral("Primary Air Conditioning"), Bold(b.m_strAirConditioning)},
                   {QStringLiteral("Envelope Area Verified"),
                    b.m_bEnvelopeAreaVerified > 0 ? QStringLiteral("\\boldYes") : QStringLiteral("\\boldNo")},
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
    // min picks the lower bottom; the first two tables are drawn first because the third one's
    // place depends on them.
    const int B = std::min(tables[0].Draw(canvas), tables[1].Draw(canvas));
    // Moves the third table so its top is 64 below the lower of the two: a top of -7028 and B
    // -8000 move it by -1036.
    tables[2].m_rcTable = tables[2].m_rcTable.Moved(0, B - 64 - rect.top);
    const int bottom = tables[2].Draw(canvas);
    canvas.SetFont(m_Fonts.normal);
    return bottom;
}

int CTestReport::BuildingInfoBottom(const TwipsRect &rect) const
{
    const std::array<CReportTable, 3> tables = BuildingInfoTables(rect);
    const QFont small = SmallFont();
    // The same arithmetic without drawing; it must stay in step with DrawBuildingInfoTable, since
    // page 2 decides from it whether the section fits.
    return rect.top - std::max(tables[0].Height(small), tables[1].Height(small)) - 64 - tables[2].Height(small);
}

// --- a test's measurement page ----------------------------------------------------------------------

TwipsRect CTestReport::DrawMeasurementDataPage(CPageFlow &flow, int d, int t)
{
    const int f = std::clamp(m_Session.graph.m_nStationLength[d][t], 0, kMaxPoints);
    // n counts readings only up to two more than the first page's table shows.
    const int n = std::min(f, kRowsOnTestPage + 2);
    // Fewer readings spread the sections further apart: n 8 gives a gap of 200, n 12 gives 160,
    // and each further reading takes 10 off.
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
    // The test number is shown only when the direction has more than one completed test.
    const QString title = m_Plan.m_nCompletedTests[d] > 1
                              ? QStringLiteral("Measurement Data - Test %1").arg(t + 1)
                              : QStringLiteral("Measurement Data");
    // Only the first kRowsOnTestPage readings go here; the rest go on continuation pages.
    CReportTable measurements = MeasurementTable(room, d, t, 0, kRowsOnTestPage);
    DrawTableSection(flow, title, measurements, 1);
    flow.m_nY -= gap;
    CReportTable equipment = EquipmentTable(room);
    DrawTableSection(flow, QStringLiteral("Equipment Information"), equipment, 1);
    flow.m_nY -= gap;
    // The deviation box is at least 700 high.
    flow.Need(700);
    const int top = flow.m_nY;
    // The first part of a long test's first page runs lower, to -14560, in step with the footer
    // that DrawFixedPage moves down.
    const int end = flow.Part() == 0 && f > 18 ? -14560 : -14100;
    CReportCanvas &canvas = flow.Canvas();
    const TwipsRect body =
        DrawSectionHeading(canvas, QStringLiteral("Deviation From Standard - Measurement Data & Equipment"),
                           kHeadingGrey, Qt::white, false, {800, top, 10800, std::min(end, top - 700)});
    // Fits after any shrinking LayoutDeviationList does; otherwise only a note is drawn here.
    if (LayoutDeviationList(body, d, t).fits) {
        DrawTestDeviationList(canvas, body, d, t);
        return body;
    }
    // The list takes a page of its own after the test's further pages of readings.
    const int page = PrintedPageOf(m_Plan.FirstPageOfTest(d, t) + OneDirectionExtraPages(f) + 1);
    canvas.SetFont(SmallFont());
    canvas.DrawText({body.left + 200, body.top - 40, body.right - 200, body.top - 400}, TextFlag::Left,
                    CStringTable::Get(d == 0 ? Str::PressurizationTest : Str::DepressurizationTest) +
                        QStringLiteral(" %1: continued on page %2").arg(t + 1).arg(page));
    canvas.SetFont(m_Fonts.normal);
    // The body is returned so that DeviationsApart can measure the same room.
    return body;
}

bool CTestReport::DeviationsApart(int d, int t)
{
    // Lays the test's page out without drawing it to find the room its list has.
    const int L = CReportCanvas::LineHeight(m_Fonts.normal);
    const int y = FixedPageTop(L);
    // Uses the same first top LayOutPlannedPage gives a long test's first page, so the room found
    // matches the drawn page.
    CPageFlow flow(nullptr, -1, m_Session.graph.m_nStationLength[d][t] > 18 ? y + 200 : y, y, kFixedPageEnd);
    flow.m_OnProgress = m_OnCountProgress;
    const TwipsRect body = DrawMeasurementDataPage(flow, d, t);
    // True when the list needs a page of its own.
    return !LayoutDeviationList(body, d, t).fits;
}

QStringList CTestReport::TestDeviationEntries(int d, int t) const
{
    const CDeviationsFromStandard &deviations = m_Session.pages.m_Deviations;
    QStringList entries;
    for (int slot = 0; slot < CDeviationsFromStandard::kSlotCount; ++slot) {
        const QString text = deviations.GetDeviation(slot, d, t);
        if (!text.isEmpty())
            entries << QStringLiteral("- ") + text;
    }
    // A test with no deviation gets the none label as its one entry, so the list is never empty.
    if (entries.isEmpty())
        entries << CStringTable::Get(Str::NoneLabel);
    return entries;
}

CTestReport::DeviationListLayout CTestReport::LayoutDeviationList(const TwipsRect &body, int d, int t) const
{
    // The test's own list under its heading; a list longer than the room takes a smaller
    // font, down to 70 %.
    const QStringList entries = TestDeviationEntries(d, t);
    // The inner room is 200 in from the sides and 40 in from the top and bottom.
    const TwipsRect inner{body.left + 200, body.top - 40, body.right - 200, body.bottom + 40};
    const QFont small = SmallFont();
    DeviationListLayout layout;
    layout.font = small;
    // The font shrinks by 5 % a step until the list fits or the 70 % floor is reached: 20 px tries
    // 19, 18, 17, 16, 15 and 14, and 14 stops the loop as 70 % of 20.
    for (int px = small.pixelSize();; px = static_cast<int>(px * 0.95)) {
        layout.font.setPixelSize(std::max(px, static_cast<int>(small.pixelSize() * 0.7)));
        layout.lines.clear();
        for (const QString &entry : entries)
            layout.lines << CReportCanvas::WrapText(layout.font, entry, inner.Width() - 200);
        // One line more than the list, for the bold heading above it.
        const int needed = (static_cast<int>(layout.lines.size()) + 1) * QFontMetrics(layout.font).height();
        layout.fits = needed <= inner.Height();
        if (layout.fits || px <= small.pixelSize() * 0.7)
            break;
    }
    // fits can still be false at the floor; the caller then moves the list to a page of its own.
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
    // The heading takes the first line; the list starts one step below it, indented another 200.
    canvas.DrawText({inner.left, inner.top, inner.right, inner.top - step}, TextFlag::Left, heading);
    canvas.SetFont(font);
    canvas.SetTextColour(kRed);
    canvas.Painter().save();
    // The clip keeps a list that is still too long at 70 % inside its box.
    canvas.Painter().setClipRect(CReportCanvas::ToPainter(body));
    canvas.DrawLines(inner.left + 200, inner.right, inner.top - step, step, lines);
    canvas.Painter().restore();
    canvas.SetTextColour(Qt::black);
    canvas.SetFont(m_Fonts.normal);
}

void CTestReport::DrawMeasurementContinuation(CPageFlow &flow, int d, int t, int part)
{
    // Parts beyond the readings' continuation pages hold only the deviation list, under a
    // continued heading down to -14000.
    if (part > OneDirectionExtraPages(m_Session.graph.m_nStationLength[d][t])) {
        const TwipsRect body = DrawSectionHeading(
            flow.Canvas(), QStringLiteral("Deviation From Standard - Measurement Data & Equipment (Continued)"),
            kHeadingGrey, Qt::white, false, {800, flow.m_nY, 10800, -14000});
        DrawTestDeviationList(flow.Canvas(), body, d, t);
        return;
    }
    // Part 1 starts at the first reading the test page did not show; part 2 starts kRowsOnTestPage
    // + kRowsOnContinuationPage rows in.
    const int first = kRowsOnTestPage + (part - 1) * kRowsOnContinuationPage;
    CReportTable table = MeasurementTable(ContentSectionBody(0), d, t, first, kRowsOnContinuationPage);
    DrawTableSection(flow, QStringLiteral("Measurement Data - Test %1 (continued)").arg(t + 1), table, 1);
}

CReportTable CTestReport::EnvironmentalTable(const TwipsRect &rc, int d, int t) const
{
    const CTestGraph1 &g = m_Session.graph;
    CReportTable table;
    table.m_rcTable = rc;
    table.m_nRows = 4;
    table.m_nColumns = 5;
    table.m_TitleFont = SmallFont();
    table.m_CellFont = SmallFont();
    table.Allocate();
    table.m_dColumnWidth = {0.12, 0.22, 0.22, 0.22, 0.22};
    // The head row is 1.8 row units high for the two-line heads.
    table.m_dRowHeight[0] = 1.8;
    const QStringList head = {QStringLiteral(" \\nTime"), QStringLiteral("Internal Temperature\\n(°C)"),
                              QStringLiteral("External Temperature\\n(°C)"), QStringLiteral("Barometric Pressure\\n(mbar)"),
                              QStringLiteral("Wind Speed\\n(m.s⁻¹)")};
    for (int c = 0; c < 5; ++c)
        table.Cell(0, c) = head[c];
    // Pressures are divided by 100 for the mbar column, so a stored 101300 shows as 1013.0.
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
        // The average is the mean of pre and post, with two decimals except wind speed (c 3),
        // which has one: 20.0 and 21.5 give 20.75.
        table.Cell(3, c + 1) = BoldNumber(c == 3 ? "%0.1f" : "%0.2f", (pre[c] + post[c]) / 2.0);
    }
    return table;
}

int CTestReport::DrawZeroFlowTable(CReportCanvas &canvas, const TwipsRect &rc, int d, int t)
{
    const CTestGraph1 &g = m_Session.graph;
    TwipsRect left = rc;
    // The room is halved with a 64 gap, and both halves are moved 280 down to leave room for the
    // captions.
    left.right -= (rc.Width() + 64) / 2;
    left = left.Moved(0, -280);
    const TwipsRect right = left.Moved(left.Width() + 64, 0);
    const double values[2][3] = {{g.m_dZeroFlowMinusPre[d][t], g.m_dZeroFlowPlusPre[d][t], g.m_dZeroFlowAvgPre[d][t]},
                                 {g.m_dZeroFlowMinusPost[d][t], g.m_dZeroFlowPlusPost[d][t], g.m_dZeroFlowAvgPost[d][t]}};
    int bottom = 0;
    for (int k = 0; k < 2; ++k) {
        const TwipsRect r = k == 0 ? left : right;
        canvas.SetFont(SmallFont());
        // The caption fills the 280 band above its table.
        canvas.DrawText({r.left, r.top + 280, r.right, r.top}, TextFlag::Centre | TextFlag::VCentre | TextFlag::SingleLine,
                        k == 0 ? QStringLiteral("Pre-Test") : QStringLiteral("Post-Test"));
        CReportTable table;
        table.m_rcTable = r;
        table.m_nRows = 2;
        table.m_nColumns = 3;
        table.m_TitleFont = SmallFont();
        table.m_CellFont = SmallFont();
        table.Allocate();
        // The subscripts "0,1" and "0,2" tell the pre-test values from the post-test ones.
        const QString sub = k == 0 ? QStringLiteral("0,1") : QStringLiteral("0,2");
        table.Cell(0, 0) = QStringLiteral("Δp\\sub%1\\reg-").arg(sub);
        table.Cell(0, 1) = QStringLiteral("Δp\\sub%1\\reg+").arg(sub);
        table.Cell(0, 2) = QStringLiteral("Δp\\sub%1\\reg").arg(sub);
        for (int c = 0; c < 3; ++c)
            table.Cell(1, c) = BoldNumber("%0.1f", values[k][c]);
        // Both tables have the same rows, so the last bottom stands for both.
        bottom = table.Draw(canvas);
    }
    canvas.SetFont(m_Fonts.normal);
    return bottom;
}

CReportTable CTestReport::MeasurementTable(const TwipsRect &rc, int d, int t, int firstRow, int rowCount) const
{
    const CTestGraph1 &g = m_Session.graph;
    const int f = std::clamp(g.m_nStationLength[d][t], 0, kMaxPoints);
    const int start = std::clamp(g.m_nStationStart[d][t], 0, kMaxPoints);
    // The station's first and last readings give the zero-flow pressure z and are not rows: start
    // 0 and f 10 show readings 1 to 8, while readings 0 and 9 give z. A station that runs past
    // kMaxPoints is cut there.
    const int dataRows = std::max(0, std::min(f, kMaxPoints - start) - 2);
    // Rows from firstRow on, at most rowCount: 8 data rows, firstRow 6 and rowCount 6 give 2.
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
    // With 17 or more readings the rows are squeezed to 0.82 of their height.
    for (int r = 1; r < table.m_nRows; ++r)
        table.m_dRowHeight[static_cast<size_t>(r)] = f >= 17 ? 0.82 : 1.0;
    const QString unit = CTestResultsDialog::FlowUnitLabel();
    const QStringList head = {QStringLiteral("Building Pressure\\n(Pa)"), QStringLiteral("Fan Pressure\\n(Pa)"),
                              QStringLiteral("Uncorrected Flow\\n(%1)").arg(unit),
                              QStringLiteral("Corrected Flow\\n(%1)").arg(unit), QStringLiteral("Error\\n(%)"),
                              QStringLiteral("Fan\\nConfiguration")};
    for (int c = 0; c < 6; ++c)
        table.Cell(0, c) = head[c];
    // With fewer than 2 readings, or a station running past kMaxPoints, the rows stay blank.
    if (f >= 2 && start + f <= kMaxPoints) {
        const double z = CTestDataModel::StationZeroFlow(g.m_dBuildingPressure[d][start],
                                                          g.m_dBuildingPressure[d][start + f - 1]);
        // The error column needs both fitted values.
        const bool fitted = m_Session.results.IsValid(d, RQ_LeakageCoefficient) &&
                            m_Session.results.IsValid(d, RQ_FlowExponent);
        const double C = m_Session.results.Value(d, RQ_LeakageCoefficient);
        const double n = m_Session.results.Value(d, RQ_FlowExponent);
        const QChar fan = m_Session.pages.m_EquipmentInfo.m_chFanCode;
        for (int k = 0; k < shown; ++k) {
            const int i = start + 1 + firstRow + k;
            const int row = k + 1;
            // The corrected flow is the reading times the test's flow factor.
            const double qc = g.m_dFlow[d][i] * g.m_dFlowFactor[d][t];
            table.Cell(row, 0) = BoldNumber("%7.1f", g.m_dBuildingPressure[d][i]);
            table.Cell(row, 1) = BoldNumber("%7.1f", g.m_dFanPressure[d][i]);
            table.Cell(row, 2) = BoldNumber("%6.0f", g.m_dFlow[d][i]);
            table.Cell(row, 3) = BoldNumber("%6.0f", qc);
            // The fitted flow is taken at the reading's pressure measured from z: C 100, n 0.65
            // and a difference of 50 give about 1272.
            const double qfit = C * std::pow(std::fabs(g.m_dBuildingPressure[d][i] - z), n);
            // The error is a percentage of the fitted flow: qc 105 and qfit 100 give 5.0; "-"
            // shows when there is no fit or the fitted flow is 0.
            table.Cell(row, 4) = fitted && qfit != 0.0 ? BoldNumber("%5.1f", (qc - qfit) * 100.0 / qfit)
                                                       : QStringLiteral("\\bold-");
            const int ring = g.m_nRingCode[d][i];
            QString config;
            if (!g.IsReading(d, i)) {
                config = QStringLiteral("-"); // a reading the file could not give
            } else if (ring <= 0) {
                config = CStringTable::Get(Str::Open);
            } else {
                // Fan codes 3, 4 and 5 name rings by letter, others by digit: ring 3 gives "C" or
                // "3".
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
    const CEquipmentInfoDialogUK &e = m_Session.pages.m_EquipmentInfo;
    const QString fanModel = ReportedFanModel();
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
    // The head row is 1.8 row units high for the two-line heads.
    table.m_dRowHeight[0] = 1.8;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            table.Cell(r, c) = rows[r][c];
    return table;
}

// --- the closing page ----------------------------------------------------------------------------------

void CTestReport::DrawCalculationMethodPage(CReportCanvas &canvas, int y)
{
    // Each section has a fixed place: the first from y to -3000, the report information from -3200
    // to -5200 and the closing bar from -5400 to -5820.
    TwipsRect body = DrawSectionHeading(canvas, QStringLiteral("Measurement Calculations as Specified in the Test Standard"),
                                        kHeadingGrey, Qt::white, true, {800, y, 10800, -3000});
    canvas.DrawText({body.left + 200, body.top - 200, body.right - 200, body.bottom + 200}, TextFlag::Left,
                    QStringLiteral("The test calculation method can be found in the ATTMA test standards, which can be "
                                   "downloaded\nfrom www.attma.org."));
    body = DrawSectionHeading(canvas, QStringLiteral("Report Information"), kHeadingGrey, Qt::white, true,
                              {800, -3200, 10800, -5200});
    canvas.DrawText({body.left + 200, body.top - 200, body.right - 200, body.bottom + 200}, TextFlag::Left,
                    QStringLiteral("This report has been generated using ZELVORN Vovedor UK Version %1")
                        .arg(m_Context.versionText));
    // The closing bar is black, with 40 dashes on each side of its label.
    const QString dashes(40, u'-');
    DrawSectionHeading(canvas, dashes + QStringLiteral(" END OF DATA ") + dashes, Qt::black, Qt::white, false,
                       {800, -5400, 10800, -5820});
}
