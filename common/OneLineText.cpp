#include "common/OneLineText.h"

#include <algorithm>

#include "common/ReportMarkup.h"

qsizetype LineBreakLengthAt(QStringView text, qsizetype i)
{
    if (i < 0 || i >= text.size() || LayoutOfTypedChar(text[i]) != TypedCharLayout::LineBreak)
        return 0;
    return text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
}

bool HasLineBreak(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (LineBreakLengthAt(text, i) > 0)
            return true;
    return false;
}

QString OneLineText(const QString &text, int *caret)
{
    if (!HasLineBreak(text))
        return text;
    QString line;
    line.reserve(text.size());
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

QString FirstCellText(const QString &text, int *caret)
{
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'\t' && LineBreakLengthAt(text, end) == 0)
        ++end;
    if (end == text.size())
        return text;
    const qsizetype restEnd = caret && *caret > end ? std::min<qsizetype>(*caret, text.size()) : text.size();
    QString first = text.left(end) + text.mid(restEnd);
    int at = static_cast<int>(end);
    first = OneLineText(first, &at);
    if (caret)
        *caret = at;
    return first;
}

QString CellsOnLinesText(const QString &pasted)
{
    QString lines;
    lines.reserve(pasted.size());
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
