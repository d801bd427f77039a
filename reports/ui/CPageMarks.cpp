#include "reports/ui/CPageMarks.h"

#include <algorithm>

#include <QFontMetrics>

#include "common/ReportMarkup.h"
#include "common/ui/CMarkupTextDrawer.h"
#include "reports/ui/CReportTable.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"

namespace {

// The head's lines span the content of the page.
constexpr int kContentLeft = 720;
constexpr int kContentRight = 10800;
// The foot of the one-direction layout's later pages: its texts below its rule, from here.
constexpr int kLaterFootLeft = 1100;
constexpr int kLaterFootBelowRule = 200;
// The foot of the zone pages: its rule, and its texts' top below it; the lowest a line of
// the foot may reach; and where the page's blocks end above it.
constexpr int kZoneFootRule = -15300;
constexpr int kZoneFootTop = -15450;
constexpr int kLowestZoneFootLine = -16200;
constexpr int kZonePageEnd = -15200;
// The least room between a foot's report number and its page number.
constexpr int kFootGap = 300;
// The number's row of the summary page: 400 high for a number of one line, its label in the
// first sixth of the page's width.
constexpr int kNumberRowHeight = 400;

// A text that holds the report number, laid out in width as every typed text is (its plain
// text after the markup style tags of style).
LaidOutText LayOutNumber(const QString &text, const QFont &font, int width, const QString &style = {})
{
    return LayOutReportText(style + MarkupPlainText(text), font, width, 0.9);
}

// The foot's "Report Number:" and number in a foot width wide: the page number keeps its place
// at the right, room for three figures of each number, whatever the page count.
LaidOutText FootNumber(const QString &reportNumber, const QFont &font, int width)
{
    const int pageRoom = CReportCanvas::TextExtent(font, QStringLiteral("Page 999 of 999")).width() + kFootGap;
    return LayOutNumber(QStringLiteral("Report Number:  ") + reportNumber, font, width - pageRoom);
}

// The one-row table of the summary's number row: its label, and the cell the number stands in.
CReportTable NumberRowTable(const QFont &normal, int top, int height)
{
    CReportTable table;
    table.m_rcTable = {800, top, 10800, top - height};
    table.m_nRows = 1;
    table.m_nColumns = 2;
    table.m_TitleFont = normal;
    table.m_CellFont = normal;
    table.Allocate();
    table.m_dColumnWidth = {0.16, 0.84};
    table.m_nAlign[0] = {0, 1};
    table.Cell(0, 0) = QStringLiteral("Report Number");
    return table;
}

} // namespace

// --- a head line ----------------------------------------------------------------------------

CPageMarks::HeadLine::HeadLine(const QString &text, const QFont &font)
    : m_Text(LayOutNumber(text, font, kContentRight - kContentLeft)), m_nStep(CReportCanvas::LineHeight(font))
{
}

int CPageMarks::HeadLine::FurtherLines() const
{
    return std::max(0, m_Text.LineCount() - 1);
}

int CPageMarks::HeadLine::Height(int step) const
{
    return step + FurtherLines() * QFontMetrics(m_Text.font).height();
}

int CPageMarks::HeadLine::Draw(CReportCanvas &canvas, int top, int align) const
{
    canvas.DrawLaidOut({kContentLeft, top, kContentRight, top - m_nStep}, m_Text, align);
    return Height();
}

// --- the marks ------------------------------------------------------------------------------

CPageMarks::CPageMarks(const QString &testDate, const QString &reportNumber, const ReportFonts &fonts)
    : m_Fonts(fonts), m_strTestDate(CStringTable::Get(Str::DateOfTest) + QLatin1Char(' ') + testDate),
      m_strReportNumber(reportNumber)
{
    const QString number = CStringTable::Get(Str::ReportNumber) + QStringLiteral(": ") + reportNumber;
    m_DateLine = HeadLine(m_strTestDate + QStringLiteral("  ") + number, fonts.normal);
    m_NumberLine = HeadLine(number, fonts.normal);
    m_LaterPageFoot = FootNumber(reportNumber, fonts.bold, kContentRight - kLaterFootLeft);
    m_ZonePageFoot = FootNumber(reportNumber, fonts.bold, kContentRight - kContentLeft);
    // The summary's number in red and its emphasis font, in the room its cell gives a text.
    const CReportTable row = NumberRowTable(fonts.normal, 0, kNumberRowHeight);
    m_NumberCell =
        LayOutNumber(reportNumber, ReportFonts::Scaled(fonts.normal, 1.05, 700),
                     row.CellBoxOf(0, 1, 0, kNumberRowHeight, fonts.normal).room, QStringLiteral("\\colred"));
}

QString CPageMarks::PageOf(int page) const
{
    return CStringTable::Get(Str::Page) + QStringLiteral(" %1 of %2").arg(page).arg(m_nPageCount);
}

int CPageMarks::DrawTitleLine(CReportCanvas &canvas, const QString &title, int x, int y, int page) const
{
    const QFont entry = canvas.Font();
    canvas.SetFont(m_Fonts.title);
    const int LH = CReportCanvas::LineHeight(m_Fonts.normal);
    const int height = canvas.DrawText({x, y, x + kContentRight - kContentLeft, y - 15 * LH}, TextFlag::Centre,
                                       title + QStringLiteral("   ") + PageOf(page));
    canvas.SetFont(entry);
    return height;
}

void CPageMarks::DrawPageNumber(CReportCanvas &canvas, const TwipsRect &box, int page, int flags) const
{
    const QFont entry = canvas.Font();
    canvas.SetFont(m_Fonts.bold);
    canvas.DrawText(box, flags, PageOf(page));
    canvas.SetFont(entry);
}

void CPageMarks::DrawFootTexts(CReportCanvas &canvas, const TwipsRect &box, const LaidOutText &number, int page) const
{
    canvas.DrawLaidOut(box, number, CMarkupTextDrawer::kAlignLeft);
    DrawPageNumber(canvas, box, page, TextFlag::Right);
}

void CPageMarks::DrawLaterPageFoot(CReportCanvas &canvas, int rule, int page) const
{
    canvas.DrawRule(CReportCanvas::LineHeight(m_Fonts.normal), 800, rule);
    const int top = rule - kLaterFootBelowRule;
    DrawFootTexts(canvas, {kLaterFootLeft, top, kContentRight, top - 100}, m_LaterPageFoot, page);
}

int CPageMarks::ZoneFootLift() const
{
    return std::max(0, kLowestZoneFootLine - (kZoneFootTop - m_ZonePageFoot.Height()));
}

int CPageMarks::ZonePageEnd() const
{
    return kZonePageEnd + ZoneFootLift();
}

void CPageMarks::DrawZonePageFoot(CReportCanvas &canvas, int page) const
{
    const int lift = ZoneFootLift();
    canvas.DrawRule(CReportCanvas::LineHeight(m_Fonts.normal), kContentLeft, kZoneFootRule + lift);
    const int top = kZoneFootTop + lift;
    DrawFootTexts(canvas, {kContentLeft, top, kContentRight, top - 200}, m_ZonePageFoot, page);
}

int CPageMarks::NumberRowGrown() const
{
    // The row grows with the number's lines, each as far from its rules as one line is.
    const int oneLine = QFontMetrics(m_NumberCell.font).height();
    return std::max(kNumberRowHeight, m_NumberCell.Height() + kNumberRowHeight - oneLine);
}

int CPageMarks::NumberRowHeight() const
{
    return NumberRowTable(m_Fonts.normal, 0, NumberRowGrown()).Height(m_Fonts.normal);
}

int CPageMarks::DrawNumberRow(CReportCanvas &canvas, int top) const
{
    CReportTable table = NumberRowTable(m_Fonts.normal, top, NumberRowGrown());
    const TwipsRect cell = table.CellBoxOf(0, 1, top, NumberRowGrown(), m_Fonts.normal).cell;
    const int bottom = table.Draw(canvas);
    if (!m_strReportNumber.isEmpty()) {
        const int middle = top - (top - bottom - m_NumberCell.Height()) / 2;
        canvas.DrawLaidOut({cell.left, middle, cell.right, bottom}, m_NumberCell, CMarkupTextDrawer::kAlignCentre);
    }
    return bottom;
}
