#pragma once
// A ruled table of report markup cells with an optional centred title, drawn once onto a
// report page. Rows are sized from the height of a text line, so long tables simply grow:
// the caller decides where the page ends (see RowsThatFit).
#include <optional>
#include <vector>

#include <QFont>
#include <QString>
#include <QStringList>

#include "reports/CReportCanvas.h"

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
    // Rows grow to hold their cells' texts wrapped (GrownCellText; for texts the engineer
    // typed); only a single word wider than its column is shortened. Without it a row keeps
    // its height and its texts are fitted into it (FitText).
    bool m_bRowsGrow = false;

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

    // A cell's text fitted to its room: the font shrunk, down to a floor of 70 %, until it
    // fits; at the floor the words wrap onto further lines as far as the height allows;
    // whatever still does not fit is shortened with an ellipsis. Every table's cells go
    // through it, and so do the boxed values of the report pages.
    struct FittedText {
        QFont font;
        QString text; // pieces joined by the "\n" tag
        bool shortened = false;
        // The lines the text takes (its pieces).
        int LineCount() const;
    };
    static FittedText FitText(const QString &text, const QFont &font, int width, int height);
    // The text wrapped at its blanks to width in font, as many lines as it takes; a word
    // wider than width is shortened with an ellipsis.
    static FittedText WrapText(const QString &text, const QFont &font, int width);
    // A cell of a table whose rows grow: one line in a font up to a tenth smaller when that
    // fits, else WrapText.
    static FittedText GrownCellText(const QString &text, const QFont &font, int width);
    // FitText, then drawn from the top of rect (left, centred or right: 0, 1, 2); returns
    // what was drawn.
    static FittedText DrawFitted(CReportCanvas &canvas, const TwipsRect &rect, const QFont &font,
                                 const QString &text, int align);

    // The row unit: 1.24 line heights of the title font (or of font when there is none).
    int RowUnit(const QFont &canvasFont) const;

private:
    // Left edges of the columns and the right edge of the last; tops of the rows and the
    // bottom of the last, from the body's top.
    std::vector<int> ColumnEdges() const;
    std::vector<int> RowEdges(int bodyTop, int unit) const;
    int BodyTop(int unit) const;
    // The room a cell's text has across.
    static int TextRoom(int cellWidth, int unit);
    QString m_strScratch;
};
