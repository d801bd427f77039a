#include "reports/ui/CReportTable.h"

#include <cmath>

#include <QFontMetrics>
#include <QRegularExpression>

#include "common/ReportMarkup.h"
#include "common/ui/CMarkupTextDrawer.h"

namespace {

// The height lines of text take: the last line's descent hangs free.
int NeededHeight(const QFont &font, int lines)
{
    const QFontMetrics metrics(font);
    return lines * metrics.height() - metrics.descent();
}

// The style tags at the front of a piece ("\bold", "\colred", ...), which every wrapped line
// of it takes again.
int StylePrefixLength(const QString &piece)
{
    static const QRegularExpression prefix(
        QStringLiteral("^(\\\\(light|norm|bold|ital|xital|ul|xul|col[a-z]{3}))*"));
    return static_cast<int>(prefix.match(piece).capturedLength());
}

// What becomes of a word wider than the room: cut into pieces where it reaches the edge,
// or shortened with an ellipsis.
enum class LongWord { Cut, Ellipsis };

// The word shortened until it and an ellipsis fit width (at least one character stays).
QString ShortenedWord(CMarkupTextDrawer &drawer, const QFont &f, const QString &style, const QString &word,
                      int width)
{
    qsizetype k = word.size();
    while (k > 1 && drawer.MeasureTextBlock(f, style + word.left(k) + QChar(0x2026)).width() > width)
        --k;
    return word.left(k) + QChar(0x2026);
}

// Each piece wrapped at its blanks to width; a piece with markup inside it stays whole.
QStringList WrapPieces(const QStringList &pieces, const QFont &f, int width, LongWord longWord,
                       bool *shortened = nullptr)
{
    CMarkupTextDrawer drawer;
    QStringList lines;
    for (const QString &piece : pieces) {
        const int p = StylePrefixLength(piece);
        const QString style = piece.left(p);
        const QString body = piece.mid(p);
        if (body.contains(u'\\') || drawer.MeasureTextBlock(f, piece).width() <= width) {
            lines << piece;
            continue;
        }
        QString line;
        for (const QString &word : body.split(u' ', Qt::SkipEmptyParts)) {
            const QString tried = line.isEmpty() ? word : line + u' ' + word;
            if (drawer.MeasureTextBlock(f, style + tried).width() <= width) {
                line = tried;
                continue;
            }
            if (!line.isEmpty())
                lines << style + line;
            if (drawer.MeasureTextBlock(f, style + word).width() <= width) {
                line = word;
                continue;
            }
            if (longWord == LongWord::Ellipsis) {
                lines << style + ShortenedWord(drawer, f, style, word, width);
                if (shortened)
                    *shortened = true;
                line.clear();
                continue;
            }
            // Cut where the word reaches the edge, at least one character a line. Each cut is
            // found from the front of what is left, so a word of thousands of characters (a
            // damaged file) costs no more per line than a short one.
            qsizetype from = 0;
            for (;;) {
                const qsizetype rest = word.size() - from;
                qsizetype k = 1;
                while (k < rest && drawer.MeasureTextBlock(f, style + word.mid(from, k + 1)).width() <= width)
                    ++k;
                if (k >= rest)
                    break; // what is left fits
                lines << style + word.mid(from, k);
                from += k;
            }
            line = word.mid(from);
        }
        if (!line.isEmpty())
            lines << style + line;
    }
    return lines;
}

} // namespace

CReportTable::FittedText CReportTable::WrapText(const QString &text, const QFont &font, int width)
{
    bool shortened = false;
    const QStringList lines = WrapPieces(SplitMarkupLines(text, 10), font, width, LongWord::Ellipsis, &shortened);
    return {font, lines.join(QStringLiteral("\\n")), shortened};
}

CReportTable::FittedText CReportTable::GrownCellText(const QString &text, const QFont &font, int width)
{
    // A text a little too wide keeps its one line in a font at most a tenth smaller; any
    // other wraps at the font's own size.
    CMarkupTextDrawer drawer;
    const QStringList pieces = SplitMarkupLines(text, 10);
    const int size = std::max(1, font.pixelSize());
    QFont f = font;
    for (int px = size; px >= size * 0.9; px = std::min(px - 1, static_cast<int>(px * 0.98))) {
        f.setPixelSize(px);
        int widest = 0;
        for (const QString &piece : pieces)
            widest = std::max(widest, drawer.MeasureTextBlock(f, piece).width());
        if (widest <= width)
            return {f, px == size ? text : pieces.join(QStringLiteral("\\n")), false};
    }
    return WrapText(text, font, width);
}

CReportTable::FittedText CReportTable::FitText(const QString &text, const QFont &font, int width, int height)
{
    CMarkupTextDrawer drawer;
    const QStringList pieces = SplitMarkupLines(text, 10);
    auto widest = [&](const QFont &f, const QStringList &lines) {
        int w = 0;
        for (const QString &line : lines)
            w = std::max(w, drawer.MeasureTextBlock(f, line).width());
        return w;
    };
    auto fits = [&](const QFont &f, const QStringList &lines) {
        return widest(f, lines) <= width && NeededHeight(f, static_cast<int>(lines.size())) <= height;
    };
    const QString newLine = QStringLiteral("\\n");
    if (pieces.isEmpty() || fits(font, pieces))
        return {font, text, false};

    // Shrink in steps of 5 % down to the floor.
    const int size = std::max(1, font.pixelSize());
    const int floor = std::max(1, static_cast<int>(size * 0.7));
    QFont f = font;
    for (int px = size; px >= floor; px = std::min(px - 1, static_cast<int>(px * 0.95))) {
        f.setPixelSize(px);
        if (fits(f, pieces))
            return {f, pieces.join(newLine), false};
    }
    f.setPixelSize(floor);

    // Wrap each piece at its blanks; a word wider than the cell is cut where it reaches the edge.
    QStringList lines = WrapPieces(pieces, f, width, LongWord::Cut);
    if (fits(f, lines))
        return {f, lines.join(newLine), false};

    // Shorten: as many lines as the height holds, each at most as wide as the cell.
    const QFontMetrics metrics(f);
    const int room = std::max(1, (height + metrics.descent()) / std::max(1, metrics.height()));
    bool cut = lines.size() > room;
    lines = lines.mid(0, room);
    for (int i = 0; i < lines.size(); ++i) {
        QString &line = lines[i];
        const bool last = i + 1 == lines.size();
        if (drawer.MeasureTextBlock(f, line).width() <= width && !(last && cut))
            continue;
        const int p = StylePrefixLength(line);
        while (line.size() > p + 1 && drawer.MeasureTextBlock(f, line + QChar(0x2026)).width() > width)
            line.chop(1);
        line += QChar(0x2026);
    }
    return {f, lines.join(newLine), true};
}

int CReportTable::FittedText::LineCount() const
{
    return static_cast<int>(SplitMarkupLines(text).size());
}

CReportTable::FittedText CReportTable::DrawFitted(CReportCanvas &canvas, const TwipsRect &rect, const QFont &font,
                                                  const QString &text, int align)
{
    FittedText fitted = FitText(text, font, rect.Width(), std::abs(rect.Height()));
    CMarkupTextDrawer drawer;
    drawer.DrawTextLines(&canvas.Painter(), CReportCanvas::ToPainter(rect), fitted.font, fitted.text, align);
    return fitted;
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
        m_strScratch.clear();
        return m_strScratch;
    }
    return m_pRows[static_cast<size_t>(row)][column];
}

void CReportTable::FreeRows()
{
    m_pRows.clear();
}

int CReportTable::RowUnit(const QFont &canvasFont) const
{
    const QFont &font = m_TitleFont ? *m_TitleFont : canvasFont;
    return static_cast<int>(1.24 * QFontMetrics(font).height());
}

std::vector<int> CReportTable::ColumnEdges() const
{
    const int width = m_rcTable.Width();
    std::vector<int> left(static_cast<size_t>(m_nColumns) + 1, m_rcTable.left);
    for (int c = 0; c < m_nColumns; ++c)
        left[static_cast<size_t>(c) + 1] =
            left[static_cast<size_t>(c)] + static_cast<int>(width * m_dColumnWidth[static_cast<size_t>(c)]);
    return left;
}

int CReportTable::TextRoom(int cellWidth, int unit)
{
    // The text keeps clear of the rules on both sides.
    return cellWidth - 2 * (unit / 4);
}

int CReportTable::BodyTop(int unit) const
{
    return m_strTitle.isEmpty() ? m_rcTable.top : m_rcTable.top - (5 * unit) / 4;
}

std::vector<int> CReportTable::RowEdges(int bodyTop, int unit) const
{
    const std::vector<int> columnLeft = ColumnEdges();
    std::vector<int> rowTop(static_cast<size_t>(m_nRows) + 1, bodyTop);
    for (int r = 0; r < m_nRows; ++r) {
        int h = m_nRows == 1 ? m_rcTable.Height() : static_cast<int>(unit * m_dRowHeight[static_cast<size_t>(r)]);
        if (m_bRowsGrow && r < static_cast<int>(m_pRows.size())) {
            for (int c = 0; c < m_nColumns; ++c) {
                const int room = TextRoom(columnLeft[static_cast<size_t>(c) + 1] - columnLeft[static_cast<size_t>(c)], unit);
                const FittedText grown = GrownCellText(m_pRows[static_cast<size_t>(r)][c], m_CellFont, room);
                // An eighth of a unit above the text and one below it; wrapped lines keep their
                // last descent clear of the rule as well.
                const int lines = grown.LineCount();
                const int descent = lines > 1 ? QFontMetrics(grown.font).descent() : 0;
                h = std::max(h, NeededHeight(grown.font, lines) + descent + unit / 4);
            }
        }
        rowTop[static_cast<size_t>(r) + 1] = rowTop[static_cast<size_t>(r)] - h;
    }
    return rowTop;
}

int CReportTable::Height(const QFont &canvasFont) const
{
    const int u = RowUnit(canvasFont);
    return m_rcTable.top - RowEdges(BodyTop(u), u).back();
}

int CReportTable::Draw(CReportCanvas &canvas)
{
    const int u = RowUnit(canvas.Font());
    CMarkupTextDrawer drawer;
    QPainter &painter = canvas.Painter();
    const std::vector<int> columnLeft = ColumnEdges();

    TwipsRect body = m_rcTable;
    body.top = BodyTop(u);
    if (!m_strTitle.isEmpty()) {
        const TwipsRect band{m_rcTable.left, m_rcTable.top, m_rcTable.right, body.top};
        drawer.DrawTextBlock(&painter, CReportCanvas::ToPainter(band), m_TitleFont ? *m_TitleFont : canvas.Font(),
                             m_strTitle, CMarkupTextDrawer::kAlignCentre);
    }

    // Row edges, downward from the body's top.
    const std::vector<int> rowTop = RowEdges(body.top, u);
    const int bottom = rowTop.back();

    canvas.Rectangle({body.left, body.top, body.right, bottom}, true);
    for (int r = 0; r + 1 < m_nRows; ++r)
        canvas.DrawLine(CReportCanvas::kThinPen * 10, body.left, rowTop[static_cast<size_t>(r) + 1], body.right,
                        rowTop[static_cast<size_t>(r) + 1]);
    for (int c = 1; c < m_nColumns; ++c)
        canvas.DrawLine(CReportCanvas::kThinPen * 10, columnLeft[static_cast<size_t>(c)], body.top,
                        columnLeft[static_cast<size_t>(c)], bottom);

    const int pad = u / 4;
    for (int r = 0; r < m_nRows && r < static_cast<int>(m_pRows.size()); ++r) {
        for (int c = 0; c < m_nColumns; ++c) {
            TwipsRect cell{columnLeft[static_cast<size_t>(c)], rowTop[static_cast<size_t>(r)],
                           columnLeft[static_cast<size_t>(c) + 1], rowTop[static_cast<size_t>(r) + 1]};
            const int align = m_nAlign[static_cast<size_t>(r)][static_cast<size_t>(c)];
            const int room = TextRoom(cell.Width(), u);
            if (align == 0)
                cell.left += pad;
            else if (align == 2)
                cell.right -= pad;
            cell = cell.Moved(0, -u / 8);
            // Below the text the same eighth of a unit as above it: digits of short rows
            // stay off the row's rule.
            const QString &text = m_pRows[static_cast<size_t>(r)][c];
            const FittedText fitted = m_bRowsGrow ? GrownCellText(text, m_CellFont, room)
                                                  : FitText(text, m_CellFont, room, std::abs(cell.Height()) - std::abs(u) / 4);
            drawer.DrawTextLines(&painter, CReportCanvas::ToPainter(cell), fitted.font, fitted.text, align);
        }
    }
    FreeRows();
    return bottom;
}
