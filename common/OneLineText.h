#pragma once
// A value that the program keeps on one line (a field of a page or a dialog, a file line, a
// lodgement element) and what it makes of a line break handed to it. A line break is what
// the reports lay out as one (LayoutOfTypedChar): line feed, carriage return, vertical tab,
// form feed, NEL, line and paragraph separator, a carriage return and line feed pair being
// one.
#include <QString>

#include "common/TypedChars.h"

// The text as a one-line value: each line break one blank, every other character as it is.
// A text without a line break comes back as it is (shared, not copied).
QString OneLineText(const QString &text);
// The same, with a caret in the text moved along with the characters before it.
QString OneLineText(const QString &text, int *caret);
// What a one-line field keeps of its text after an insertion (typed, pasted, dropped, given by
// an input method or set) that ended at the caret: the line breaks that end the insertion go,
// as a cell copied with its line end is the cell, and every other one becomes a blank
// (OneLineText). The caret stands after what it stood after. The field held one line before,
// so every break in the text came with the insertion.
QString InsertedOneLineText(const QString &text, int *caret);
// Where the line breaks that end the text up to `end` begin (`end` itself when no break ends
// it): a cell or rows copied with their line end are the cell or the rows, and that line end is
// no part of what was put in.
qsizetype EndingLineBreaksStart(QStringView text, qsizetype end);
// A value as a file line holds it: one line (OneLineText: a break a blank, wherever it
// stands, since a writer cannot tell where an insertion ended), without the characters no
// file holds (FileSafeText).
QString FileLineValue(const QString &value);

// What a number field keeps of an insertion of several cells (a spreadsheet row or column,
// cells ended by a tab or a line break): its first cell. The field held one cell before, so
// the first tab or line break of its text begins the rest of the insertion, which runs to the
// caret (the end of what was inserted); it goes, and the caret stands where it began. A single
// cell copied with its line end keeps the cell. Any line break still left then becomes a blank.
QString FirstCellText(const QString &text, int *caret);

// The text with each line break of any kind (a CR LF pair being one) as lineEnd: in a box,
// every break is one row end, as Enter and Shift+Enter give. A text without a line break comes
// back as it is (shared, not copied).
QString BreaksAsLineEnds(const QString &text, QStringView lineEnd);

// What a box of numbers one a line (a readings list) makes of a pasted text: each run of
// blanks, tabs and line breaks between cells one line feed, so that no two cells share a line.
QString CellsOnLinesText(const QString &pasted);
