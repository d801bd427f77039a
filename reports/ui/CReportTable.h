#pragma once
// A ruled table of report markup cells with an optional centred title, drawn onto a report
// page. Rows are sized from the height of a text line and grow to hold their cells' lines;
// the caller decides where the page ends, and a long table is drawn in parts (DrawPart).
#include <optional>
#include <vector>

#include <QFont>
#include <QString>
#include <QStringList>

#include "reports/ui/CReportCanvas.h"
#include "reports/ui/ReportTextLayout.h"

class CReportTable {
public:
    // The table's left, right and top edges; the bottom only sizes a table of one row.
    TwipsRect m_rcTable;
    int m_nRows = 0;
    int m_nColumns = 0;
    // Font of the title and of the row unit; without one the canvas's font gives the unit.
    std::optional<QFont> m_TitleFont;
    QFont m_CellFont;
    QString m_strTitle;
    std::vector<QStringList> m_pRows;
    std::vector<double> m_dColumnWidth;    // fractions of the table width
    std::vector<std::vector<int>> m_nAlign; // 0 left, 1 centred, 2 right
    std::vector<double> m_dRowHeight;      // in row units
    // A cell's text a little too wide for its column keeps its lines in a font down to this
    // share of the cell font; a text that still does not fit wraps, and its row grows to hold
    // every line (nothing in a cell is ever cut).
    double m_dSmallestFont = 0.7;

    // Makes the rows of empty cells and the default widths, alignments and heights.
    void Allocate();
    void SetColumnAlignment(int nFirstRow, int nColumn, int nAlign);
    // The cell; rows and columns outside the table give a scratch cell nobody draws.
    QString &Cell(int row, int column);
    // Draws the table and returns the y of its bottom edge; the rows are gone afterwards.
    int Draw(CReportCanvas &canvas);
    // The height Draw will take (title included), for a page that places what follows
    // before it draws; canvasFont as for RowUnit.
    int Height(const QFont &canvasFont) const;
    void FreeRows();
    bool HasRows() const { return !m_pRows.empty(); }

    // A table too long for the room left on its page is drawn in parts: the heading rows
    // (the first headingRows) and the title again at the top of every part.
    // The heights of the rows as drawn, each grown to hold its cells' lines.
    std::vector<int> RowHeights(const QFont &canvasFont) const;
    // The height of the title band (0 without a title).
    int TitleHeight(const QFont &canvasFont) const;
    // Draws the title (when withTitle), the heading rows and rows [first, last) with its top at
    // top; returns the y of the part's bottom edge. The rows stay for the next part.
    int DrawPart(CReportCanvas &canvas, int top, int headingRows, int first, int last, bool withTitle);

    // A row taller than a page is drawn in slices, each below the title (when withTitle) and the
    // heading rows, at most room high: of every cell the lines from next[c] on that fit, at
    // least one; next moves past them, and done tells whether every line is drawn now. Returns
    // the y of the slice's bottom edge.
    int DrawRowSlice(CReportCanvas &canvas, int top, int headingRows, int row, std::vector<int> &next, int room,
                     bool withTitle, bool *done);
    // The least room a slice needs: the tallest first line of the row's cells.
    int SliceMinimum(const QFont &canvasFont, int row) const;

    // The text of a cell as the table draws it in a column of room across.
    LaidOutText CellText(const QString &text, int room) const;

    // The row unit: 1.24 line heights of the title font (or of font when there is none).
    int RowUnit(const QFont &canvasFont) const;

    // A cell and where its text stands: the cell's span in its row (from top, height high),
    // the room its text has across (clear of the rules on both sides), the text as laid out in
    // that room, the box it is drawn from (an eighth of a unit down, a quarter unit in from the
    // rule on its aligned side) and the least height of a row that holds it. The rows' heights
    // and their drawing both take a cell's box from here.
    struct CellBox {
        TwipsRect cell;
        int room = 0;
        LaidOutText text;
        TwipsRect box;
        int needed = 0; // 0 for a cell without text
    };
    // canvasFont as for RowUnit.
    CellBox CellBoxOf(int row, int column, int top, int height, const QFont &canvasFont) const;

private:
    // Of a row drawn in slices: each cell's first line and how many lines the slice shows.
    struct Slice {
        int row = -1;
        std::vector<int> first;
        std::vector<int> count;
        int height = 0;
    };
    // The title (withTitle), the rows and, when given, a slice of a further row below them.
    int DrawRows(CReportCanvas &canvas, int top, const std::vector<int> &rows, bool withTitle, const Slice *slice);
    CellBox CellBoxOf(int row, int column, int top, int height, int unit, const std::vector<int> &columnLeft) const;
    std::vector<LaidOutText> RowTexts(int row, int unit) const;
    // Left edges of the columns and the right edge of the last; tops of the rows and the
    // bottom of the last, from the body's top.
    std::vector<int> ColumnEdges() const;
    std::vector<int> RowEdges(int bodyTop, int unit) const;
    int RowHeight(int row, int unit, const std::vector<int> &columnLeft) const;
    int BodyTop(int unit) const;
    QString m_strScratch;
};
