#include "reports/ui/CReportTable.h"

#include <QFontMetrics>

#include "common/ui/CMarkupTextDrawer.h"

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

int CReportTable::Draw(CReportCanvas &canvas)
{
    const int u = RowUnit(canvas.Font());
    CMarkupTextDrawer drawer;
    QPainter &painter = canvas.Painter();

    // Column edges.
    const int width = m_rcTable.Width();
    std::vector<int> columnLeft(static_cast<size_t>(m_nColumns) + 1, m_rcTable.left);
    for (int c = 0; c < m_nColumns; ++c)
        columnLeft[static_cast<size_t>(c) + 1] =
            columnLeft[static_cast<size_t>(c)] + static_cast<int>(width * m_dColumnWidth[static_cast<size_t>(c)]);

    TwipsRect body = m_rcTable;
    if (!m_strTitle.isEmpty()) {
        body = m_rcTable.Moved(0, -(5 * u) / 4);
        const TwipsRect band{m_rcTable.left, m_rcTable.top, m_rcTable.right, body.top};
        drawer.DrawTextBlock(&painter, CReportCanvas::ToPainter(band), m_TitleFont ? *m_TitleFont : canvas.Font(),
                             m_strTitle, CMarkupTextDrawer::kAlignCentre);
    }

    // Row edges, downward from the body's top.
    std::vector<int> rowTop(static_cast<size_t>(m_nRows) + 1, body.top);
    for (int r = 0; r < m_nRows; ++r) {
        const int h = m_nRows == 1 ? m_rcTable.Height() : static_cast<int>(u * m_dRowHeight[static_cast<size_t>(r)]);
        rowTop[static_cast<size_t>(r) + 1] = rowTop[static_cast<size_t>(r)] - h;
    }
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
            if (align == 0)
                cell.left += pad;
            else if (align == 2)
                cell.right -= pad;
            cell = cell.Moved(0, -u / 8);
            drawer.DrawTextLines(&painter, CReportCanvas::ToPainter(cell), m_CellFont,
                                 m_pRows[static_cast<size_t>(r)][c], align);
        }
    }
    FreeRows();
    return bottom;
}
