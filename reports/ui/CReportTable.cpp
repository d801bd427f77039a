/*
 * Lays out and draws a ruled table in twips on a report canvas, with y rising upwards, so a row's
 * bottom is its top minus its height. Cells are sized once and then filled. Column widths are
 * shares of the table's width, and row heights are multiples of a unit taken from the title font
 * or the canvas's, each row grown to the tallest text among its cells. Drawing takes whole rows,
 * with heading rows optionally repeated at a part's top, or a slice of one tall row's lines
 * tracked per column between calls. A measuring canvas gets the bottom without any painting.
 */
#include "reports/ui/CReportTable.h"

#include <algorithm>

#include <QFontMetrics>

#include "common/ui/CMarkupTextDrawer.h"

namespace {

// The height lines of text take: the last line's descent hangs free.
int NeededHeight(const QFont &font, int lines)
{
    // Three lines of a font 240 high with a descent of 50 need 3 × 240 − 50 = 670.
    const QFontMetrics metrics(font);
    return lines * metrics.height() - metrics.descent();
}

} // namespace

LaidOutText CReportTable::CellText(const QString &text, int room) const
{
    return LayOutReportText(text, m_CellFont, room, m_dSmallestFont);
}

void CReportTable::Allocate()
{
    m_nRows = std::max(m_nRows, 0);
    m_nColumns = std::max(m_nColumns, 0);
    m_pRows.assign(static_cast<size_t>(m_nRows), QStringList());
    for (QStringList &row : m_pRows)
        for (int c = 0; c < m_nColumns; ++c)
            row << QString();
    m_dColumnWidth.assign(static_cast<size_t>(m_nColumns), m_nColumns > 0 ? 1.0 / m_nColumns : 0.0);
    // Every cell starts at alignment 1, which CellBoxOf pads on neither side; 0 pads the left and
    // 2 the right.
    m_nAlign.assign(static_cast<size_t>(m_nRows), std::vector<int>(static_cast<size_t>(m_nColumns), 1));
    m_dRowHeight.assign(static_cast<size_t>(m_nRows), 1.0);
}

void CReportTable::SetColumnAlignment(int nFirstRow, int nColumn, int nAlign)
{
    if (nColumn < 0 || nColumn >= m_nColumns)
        return;
    for (int r = std::max(nFirstRow, 0); r < static_cast<int>(m_nAlign.size()); ++r)
        m_nAlign[static_cast<size_t>(r)][static_cast<size_t>(nColumn)] = nAlign;
}

QString &CReportTable::Cell(int row, int column)
{
    if (row < 0 || row >= static_cast<int>(m_pRows.size()) || column < 0 ||
        column >= m_pRows[static_cast<size_t>(row)].size()) {
        // A cell out of range gets an emptied scratch string, so a write to it reaches no row of
        // the table.
        m_strScratch.clear();
        return m_strScratch;
    }
    return m_pRows[static_cast<size_t>(row)][column];
}

void CReportTable::FreeRows()
{
    // Only the texts go; heights, widths and alignments stay, and a row past the freed texts is
    // measured and ruled with no text.
    m_pRows.clear();
}

int CReportTable::RowUnit(const QFont &canvasFont) const
{
    const QFont &font = m_TitleFont ? *m_TitleFont : canvasFont;
    // A font 240 high gives a unit of 1.24 × 240 = 297.
    return static_cast<int>(1.24 * QFontMetrics(font).height());
}

std::vector<int> CReportTable::ColumnEdges() const
{
    const int width = m_rcTable.Width();
    std::vector<int> left(static_cast<size_t>(m_nColumns) + 1, m_rcTable.left);
    // Each edge adds its column's truncated share: 9000 twips in four equal columns give edges at
    // left +2250, +4500, +6750 and +9000.
    for (int c = 0; c < m_nColumns; ++c)
        left[static_cast<size_t>(c) + 1] =
            left[static_cast<size_t>(c)] + static_cast<int>(width * m_dColumnWidth[static_cast<size_t>(c)]);
    return left;
}

int CReportTable::BodyTop(int unit) const
{
    // Coordinates rise upwards, so a title puts the body 5/4 of a unit lower: a unit of 297 puts
    // it 371 lower.
    return m_strTitle.isEmpty() ? m_rcTable.top : m_rcTable.top - (5 * unit) / 4;
}

CReportTable::CellBox CReportTable::CellBoxOf(int row, int column, int top, int height, const QFont &canvasFont) const
{
    return CellBoxOf(row, column, top, height, RowUnit(canvasFont), ColumnEdges());
}

CReportTable::CellBox CReportTable::CellBoxOf(int row, int column, int top, int height, int unit,
                                              const std::vector<int> &columnLeft) const
{
    CellBox cell;
    if (column < 0 || column >= m_nColumns)
        return cell;
    const size_t c = static_cast<size_t>(column);
    cell.cell = {columnLeft[c], top, columnLeft[c + 1], top - height};
    // The text keeps clear of the rules on both sides.
    const int pad = unit / 4;
    cell.room = cell.cell.Width() - 2 * pad;
    cell.box = cell.cell;
    // A row out of range returns before any text is laid out, with the box unpadded.
    if (row < 0 || row >= static_cast<int>(m_pRows.size()))
        return cell;
    cell.text = CellText(m_pRows[static_cast<size_t>(row)][column], cell.room);
    const int lines = cell.text.LineCount();
    // With a unit of 297 and a font 240 high with a descent of 50, one line needs 190 + 37 = 227,
    // and two lines need 430 + 50 + 74 = 554.
    const QFontMetrics metrics(cell.text.font);
    // An eighth of a unit above the text; a text of several lines (its own or wrapped) keeps
    // its last descent and an eighth of a unit clear of the rule below as well, so that no
    // rule crosses a line of a head ("(Pa)" under "Building Pressure").
    if (lines > 0)
        cell.needed = cell.text.wrapped || lines > 1
                          ? NeededHeight(cell.text.font, lines) + metrics.descent() + unit / 4
                          : NeededHeight(cell.text.font, lines) + unit / 8;
    // A row lower than that and a whole line (the readings of a long test) gives up the space
    // above, so that its rule passes below the line's descent, not through its letters.
    const int above = lines == 1 ? std::clamp(height - metrics.height(), 0, unit / 8) : unit / 8;
    const int align = m_nAlign[static_cast<size_t>(row)][c];
    // The box moves down by above: a row 300 high with that one-line font gives clamp(60, 0, 37) =
    // 37, and a row 250 high gives only 10.
    cell.box = cell.box.Moved(0, -above);
    if (align == 0)
        cell.box.left += pad;
    else if (align == 2)
        cell.box.right -= pad;
    return cell;
}

int CReportTable::RowHeight(int row, int unit, const std::vector<int> &columnLeft) const
{
    // A table of one row gives it the table's whole height; otherwise the row's factor times the
    // unit.
    int h = m_nRows == 1 ? m_rcTable.Height() : static_cast<int>(unit * m_dRowHeight[static_cast<size_t>(row)]);
    for (int c = 0; c < m_nColumns; ++c)
        h = std::max(h, CellBoxOf(row, c, 0, h, unit, columnLeft).needed);
    return h;
}

std::vector<int> CReportTable::RowHeights(const QFont &canvasFont) const
{
    const int u = RowUnit(canvasFont);
    const std::vector<int> columnLeft = ColumnEdges();
    std::vector<int> heights;
    for (int r = 0; r < m_nRows; ++r)
        heights.push_back(RowHeight(r, u, columnLeft));
    return heights;
}

int CReportTable::TitleHeight(const QFont &canvasFont) const
{
    const int u = RowUnit(canvasFont);
    return m_rcTable.top - BodyTop(u);
}

std::vector<int> CReportTable::RowEdges(int bodyTop, int unit) const
{
    const std::vector<int> columnLeft = ColumnEdges();
    // rowTop[0] is the body's top and each next edge lies one row lower; back() is the bottom.
    std::vector<int> rowTop(static_cast<size_t>(m_nRows) + 1, bodyTop);
    for (int r = 0; r < m_nRows; ++r)
        rowTop[static_cast<size_t>(r) + 1] = rowTop[static_cast<size_t>(r)] - RowHeight(r, unit, columnLeft);
    return rowTop;
}

int CReportTable::Height(const QFont &canvasFont) const
{
    const int u = RowUnit(canvasFont);
    return m_rcTable.top - RowEdges(BodyTop(u), u).back();
}

int CReportTable::Draw(CReportCanvas &canvas)
{
    // The texts are freed after drawing, so a second Draw would rule the rows but write no text.
    const int bottom = DrawPart(canvas, m_rcTable.top, 0, 0, m_nRows, true);
    FreeRows();
    return bottom;
}

int CReportTable::DrawPart(CReportCanvas &canvas, int top, int headingRows, int first, int last, bool withTitle)
{
    // The rows of this part: the heading rows, then the part's own.
    std::vector<int> rows;
    // Heading rows are repeated only when the part starts after them: 2 heading rows and rows 10
    // to 20 give rows 0, 1 and 10 to 19.
    for (int r = 0; r < std::min(headingRows, first); ++r)
        rows.push_back(r);
    for (int r = std::max(first, 0); r < std::min(last, m_nRows); ++r)
        rows.push_back(r);
    return DrawRows(canvas, top, rows, withTitle, nullptr);
}

std::vector<LaidOutText> CReportTable::RowTexts(int row, int unit) const
{
    const std::vector<int> columnLeft = ColumnEdges();
    std::vector<LaidOutText> texts;
    for (int c = 0; c < m_nColumns; ++c)
        texts.push_back(CellBoxOf(row, c, 0, 0, unit, columnLeft).text);
    return texts;
}

int CReportTable::SliceMinimum(const QFont &canvasFont, int row) const
{
    const int u = RowUnit(canvasFont);
    // The least room a slice needs: one line of the tallest font among the columns that have text,
    // plus a quarter unit.
    int least = 0;
    for (const LaidOutText &text : RowTexts(row, u))
        if (text.LineCount() > 0)
            least = std::max(least, QFontMetrics(text.font).height() + u / 4);
    return least;
}

int CReportTable::DrawRowSlice(CReportCanvas &canvas, int top, int headingRows, int row, std::vector<int> &next,
                               int room, bool withTitle, bool *done)
{
    const int u = RowUnit(canvas.Font());
    const std::vector<int> columnLeft = ColumnEdges();
    std::vector<int> rows;
    for (int r = 0; r < std::min(headingRows, row); ++r)
        rows.push_back(r);
    // The title band and the repeated heading rows sit above the slice and use its room.
    int above = withTitle ? m_rcTable.top - BodyTop(u) : 0;
    for (int r : rows)
        above += RowHeight(r, u, columnLeft);
    const int left = std::max(room - above - u / 4, 0);
    const std::vector<LaidOutText> texts = RowTexts(row, u);
    next.resize(texts.size(), 0);
    Slice slice;
    slice.row = row;
    for (size_t c = 0; c < texts.size(); ++c) {
        const int step = QFontMetrics(texts[c].font).height();
        const int remaining = std::max(texts[c].LineCount() - next[c], 0);
        const int count = remaining == 0 ? 0 : std::clamp(left / std::max(step, 1), 1, remaining);
        slice.first.push_back(next[c]);
        slice.count.push_back(count);
        slice.height = std::max(slice.height, count * step + u / 4);
        // next is advanced in place, so the caller passes it back to draw the following slice.
        next[c] += count;
    }
    *done = true;
    for (size_t c = 0; c < texts.size(); ++c)
        *done = *done && next[c] >= texts[c].LineCount();
    return DrawRows(canvas, top, rows, withTitle, &slice);
}

int CReportTable::DrawRows(CReportCanvas &canvas, int top, const std::vector<int> &rows, bool withTitle,
                           const Slice *slice)
{
    const int u = RowUnit(canvas.Font());
    const std::vector<int> columnLeft = ColumnEdges();

    const bool title = withTitle && !m_strTitle.isEmpty();
    // The body's top moves with top as the table's own top would, so the table can be drawn at any
    // height on the page.
    const int bodyTop = title ? BodyTop(u) + top - m_rcTable.top : top;
    if (title && !canvas.MeasureOnly()) {
        const TwipsRect band{m_rcTable.left, top, m_rcTable.right, bodyTop};
        canvas.Paint([rect = CReportCanvas::ToPainter(band), font = m_TitleFont ? *m_TitleFont : canvas.Font(),
                      title = m_strTitle](QPainter &painter) {
            CMarkupTextDrawer().DrawTextBlock(&painter, rect, font, title, CMarkupTextDrawer::kAlignCentre);
        });
    }

    std::vector<int> rowTop{bodyTop};
    for (int r : rows)
        rowTop.push_back(rowTop.back() - RowHeight(r, u, columnLeft));
    if (slice)
        rowTop.push_back(rowTop.back() - slice->height);
    const int bottom = rowTop.back();
    // A measuring canvas gets the bottom with nothing drawn.
    if (canvas.MeasureOnly())
        return bottom;
    const TwipsRect body{m_rcTable.left, bodyTop, m_rcTable.right, bottom};

    canvas.Rectangle(body, true);
    // Rules are drawn only between rows, because the first and last edges belong to the body
    // rectangle.
    for (size_t k = 1; k + 1 < rowTop.size(); ++k)
        canvas.DrawLine(CReportCanvas::kThinPen * 10, body.left, rowTop[k], body.right, rowTop[k]);
    for (int c = 1; c < m_nColumns; ++c)
        canvas.DrawLine(CReportCanvas::kThinPen * 10, columnLeft[static_cast<size_t>(c)], body.top,
                        columnLeft[static_cast<size_t>(c)], bottom);

    const size_t drawn = rows.size() + (slice ? 1 : 0);
    for (size_t k = 0; k < drawn; ++k) {
        const bool sliced = k == rows.size();
        const int r = sliced ? slice->row : rows[k];
        // Rows whose texts were freed keep their rules but get no text.
        if (r >= static_cast<int>(m_pRows.size()))
            continue;
        for (int c = 0; c < m_nColumns; ++c) {
            CellBox cell = CellBoxOf(r, c, rowTop[k], rowTop[k] - rowTop[k + 1], u, columnLeft);
            if (sliced)
                cell.text.lines =
                    cell.text.lines.mid(slice->first[static_cast<size_t>(c)], slice->count[static_cast<size_t>(c)]);
            canvas.Paint([rect = CReportCanvas::ToPainter(cell.box), text = cell.text,
                          align = m_nAlign[static_cast<size_t>(r)][static_cast<size_t>(c)]](QPainter &painter) {
                DrawLaidOutText(painter, rect, text, align);
            });
        }
    }
    return bottom;
}
