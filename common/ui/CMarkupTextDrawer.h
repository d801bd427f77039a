#pragma once
// Draws report markup (see ReportMarkup.h) through a QPainter: the results page in
// widget pixels, the report pages in twips. Coordinates are the painter's logical ones
// with y pointing down. No word wrapping and no page breaking: callers place the blocks.
#include <utility>

#include <QRect>
#include <QSize>
#include <QString>

class QFont;
class QPaintDevice;
class QPainter;

// The font after a style tag of weight, italic or underline (MarkupTag); false for any other
// tag, which leaves it as it is. The drawer and the report's line breaking both use it.
bool ApplyMarkupStyle(QFont &font, int tag);

class CMarkupTextDrawer {
public:
    enum Align { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

    CMarkupTextDrawer() = default;

    // Draws text from the top left of rect (left), centred in it or right-aligned in it,
    // with font as the base font; returns the rectangle the text occupies. The painter's
    // font, pen and background are as before on return.
    QRect DrawTextBlock(QPainter *painter, const QRect &rect, const QFont &font, const QString &text,
                        int nAlign);
    // Width and height of text as DrawTextBlock would draw it, drawing nothing.
    QSize MeasureTextBlock(const QFont &font, const QString &text);
    // Cuts text at each "\n" and draws the pieces one below the other, every one of them.
    void DrawTextLines(QPainter *painter, const QRect &rect, const QFont &font, const QString &text,
                       int nAlign);
    // Takes the next tag or run off the front of text; (position, tag) as TakeMarkupToken.
    std::pair<int, int> NextToken(QString &text, QString &run, QString &colour);

    // Set by "\indent"; kept from one block to the next on the same drawer.
    int m_nIndent = 0;

    // What the drawer draws on: the screen (the results page, in pixels) or a report page
    // (in twips). A subscript moves a seventh of the font height right of its text on the
    // screen and left of it on paper, as the printed reports have always placed it.
    // Automatic: a report page when the painter draws on a printer or a PDF writer.
    enum class Target { Automatic, Screen, ReportPage };
    Target m_Target = Target::Automatic;

private:
    struct Pass;
    bool OnReportPage(const QPaintDevice *device) const;
    void RunPass(Pass &pass, bool draw);
};
