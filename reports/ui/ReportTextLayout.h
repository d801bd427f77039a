#pragma once
// The one way report text is laid out: a text in report markup (ReportMarkup.h) broken into
// lines no wider than a width. Lines end at the text's own "\n" tags, then at its blanks; a
// word wider than the width is broken where it reaches the edge (after its last hyphen or
// slash that fits, when it has one). Nothing is ever cut or shortened: every character of the
// text is on one of the lines. Each line costs a handful of measures (found by doubling and
// halving), never one per character, so a text of thousands of characters is laid out at once.
#include <QFont>
#include <QString>
#include <QStringList>

class QPainter;
class QRect;

struct LaidOutText {
    QFont font;        // the font the lines are drawn in
    QStringList lines; // each line in markup, carrying the style tags it is drawn with
    int LineCount() const { return static_cast<int>(lines.size()); }
    // The height the lines take, one line step each (0 for no lines).
    int Height() const;
    // True when the text's own pieces had to be broken to fit the width.
    bool wrapped = false;
};

// smallestScale below 1: a text whose pieces do not fit the width takes a font down to that
// share of its size when that keeps each piece on one line; otherwise it wraps in the font as
// given.
LaidOutText LayOutReportText(const QString &markup, const QFont &font, int width, double smallestScale = 1.0);

// Enough of a text to tell whether it is wider than any column of a page: a long answer is
// not measured whole to learn that it does not fit.
inline QString WidthProbe(const QString &text) { return text.left(300); }
// Whether a text is no longer than its width probe, so that the probe's width is its own.
inline bool WholeInWidthProbe(const QString &text) { return text.size() <= 300; }

// Plain text as the engineer typed it (no markup; laid out as TypedTextAsLaidOut gives a text
// that takes lines) broken into display lines no wider than width. Empty lines of the text stay; an empty text
// gives none.
QStringList WrapPlainText(const QFont &font, const QString &text, int width);

// Draws the lines one below the other from the top of rect (the painter's coordinates):
// left, centred or right (0, 1, 2). Returns the height taken.
int DrawLaidOutText(QPainter &painter, const QRect &rect, const LaidOutText &text, int align);
