/*
 * Turns text that may hold line breaks into one line for fields and file lines, keeping a caller's
 * caret in step. Each break becomes one blank, except where an insertion ends: the breaks that end
 * it are cut out (InsertedOneLineText), or everything after a first cell is cut (FirstCellText).
 * Both cuts go through CutOneLine, which joins the two sides and lets OneLineText move the caret.
 */
#include "common/OneLineText.h"

#include <algorithm>

QString OneLineText(const QString &text, int *caret)
{
    if (!HasLineBreak(text))
        return text;
    QString line;
    line.reserve(text.size());
    // Only a CR LF pair shortens the text, since every other break becomes exactly one blank; so
    // "a\r\nb" with caret 4 becomes "a b" with caret 3.
    int moved = caret ? *caret : 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = LineBreakLengthAt(text, i);
        if (length == 0) {
            line += text[i++];
            continue;
        }
        line += u' ';
        // A caret after a CR LF pair, or between its two, moves back by the character that went.
        if (caret && length == 2 && *caret > i)
            --moved;
        i += length;
    }
    if (caret)
        *caret = std::clamp(moved, 0, static_cast<int>(line.size()));
    return line;
}

QString OneLineText(const QString &text)
{
    return OneLineText(text, nullptr);
}

namespace {

// The text without its characters from `from` up to `to`, made one line, the caret where they
// stood.
QString CutOneLine(const QString &text, qsizetype from, qsizetype to, int *caret)
{
    int at = static_cast<int>(from);
    // The caret starts where the cut began, and OneLineText then moves it back for any CR LF pair
    // before it.
    QString line = OneLineText(text.left(from) + text.mid(to), &at);
    if (caret)
        *caret = at;
    return line;
}

} // namespace

qsizetype EndingLineBreaksStart(QStringView text, qsizetype end)
{
    // A CR LF pair is stepped over as two breaks, since both of its characters lay out as a line
    // break.
    qsizetype start = std::clamp<qsizetype>(end, 0, text.size());
    while (start > 0 && LayoutOfTypedChar(text[start - 1]) == TypedCharLayout::LineBreak)
        --start;
    return start;
}

QString InsertedOneLineText(const QString &text, int *caret)
{
    const qsizetype end = caret ? std::clamp<qsizetype>(*caret, 0, text.size()) : text.size();
    const qsizetype start = EndingLineBreaksStart(text, end);
    // With "ab\r\n" and caret 4, start is 2, so the pair is cut and the result is "ab" with caret
    // 2.
    return start == end ? OneLineText(text, caret) : CutOneLine(text, start, end, caret);
}

QString FileLineValue(const QString &value)
{
    return FileSafeText(OneLineText(value));
}

QString FirstCellText(const QString &text, int *caret)
{
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'\t' && LineBreakLengthAt(text, end) == 0)
        ++end;
    if (end == text.size())
        return text;
    // The rest runs to the caret only when the caret lies past the first cell; for "12\t34" with
    // caret 5, "\t34" goes and the result is "12" with caret 2.
    const qsizetype restEnd = caret && *caret > end ? std::min<qsizetype>(*caret, text.size()) : text.size();
    return CutOneLine(text, end, restEnd, caret);
}

QString BreaksAsLineEnds(const QString &text, QStringView lineEnd)
{
    if (!HasLineBreak(text))
        return text;
    QString lines;
    lines.reserve(text.size() + lineEnd.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = LineBreakLengthAt(text, i);
        if (length == 0) {
            lines += text[i++];
            continue;
        }
        lines += lineEnd;
        i += length;
    }
    return lines;
}

QString CellsOnLinesText(const QString &pasted)
{
    QString lines;
    lines.reserve(pasted.size());
    // A separator run before the first cell also gives a line feed, so " 1 2" becomes "\n1\n2",
    // and a trailing run ends the text with one.
    bool apart = false;
    for (qsizetype i = 0; i < pasted.size(); ++i) {
        const TypedCharLayout layout = LayoutOfTypedChar(pasted[i]);
        if (layout == TypedCharLayout::Space || layout == TypedCharLayout::LineBreak) {
            apart = true;
            continue;
        }
        if (apart)
            lines += u'\n';
        apart = false;
        lines += pasted[i];
    }
    if (apart)
        lines += u'\n';
    return lines;
}
