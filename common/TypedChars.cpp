/*
 * Classifies characters by how reports lay them out, finds line breaks and their length, and finds
 * and names the characters a data file may not hold. FileSafeText and AddFileCannotHoldCharNames
 * both judge by FileCannotHoldCharAt, character by character, so a surrogate is judged together
 * with its neighbour.
 */
#include "common/TypedChars.h"

#include <algorithm>

TypedCharLayout LayoutOfTypedChar(QChar c)
{
    // Tab, CR and the other breaks come first: by category alone the control characters would be
    // Hidden and the two separators Printed.
    switch (c.unicode()) {
    case u'\t':
        return TypedCharLayout::Space;
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085: // NEL
    case 0x2028: // line separator (Shift+Enter in a text box)
    case 0x2029: // paragraph separator
        return TypedCharLayout::LineBreak;
    default:
        break;
    }
    switch (c.category()) {
    case QChar::Separator_Space: // no-break, en, em, thin, ideographic spaces...
        return TypedCharLayout::Space;
    case QChar::Other_Control:
        return TypedCharLayout::Hidden;
    default:
        return TypedCharLayout::Printed;
    }
}

qsizetype LineBreakLengthAt(QStringView text, qsizetype i)
{
    if (i < 0 || i >= text.size() || LayoutOfTypedChar(text[i]) != TypedCharLayout::LineBreak)
        return 0;
    // At the LF of a CR LF pair this gives 1; callers that step by the length never stop there.
    return text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
}

bool HasLineBreak(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (LineBreakLengthAt(text, i) > 0)
            return true;
    return false;
}

bool FileCannotHoldCharAt(QStringView text, qsizetype i)
{
    if (i < 0 || i >= text.size())
        return false;
    const char16_t unit = text[i].unicode();
    // Below U+0020, only tab, CR and LF pass.
    if (unit < 0x20)
        return unit != u'\t' && unit != u'\r' && unit != u'\n';
    if (unit == 0xFFFE || unit == 0xFFFF || (unit >= 0xFDD0 && unit <= 0xFDEF))
        return true;
    // A high half followed by a low one passes here, and that low half passes below because of its
    // high neighbour.
    if (QChar::isHighSurrogate(unit))
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (QChar::isLowSurrogate(unit))
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

QString FileSafeText(const QString &text)
{
    qsizetype first = 0;
    // A text with no such character is returned without a copy; otherwise the good front is copied
    // at once and only the rest is filtered.
    while (first < text.size() && !FileCannotHoldCharAt(text, first))
        ++first;
    if (first == text.size())
        return text;
    QString safe = text.left(first);
    safe.reserve(text.size());
    for (qsizetype i = first; i < text.size(); ++i)
        if (!FileCannotHoldCharAt(text, i))
            safe += text[i];
    return safe;
}

QString FileCannotHoldCharName(QStringView text, qsizetype i)
{
    static const char *const kControlNames[0x20] = {
        "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT", "LF",  "VT",  "FF", "CR", "SO", "SI",
        "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US",
    };
    if (i < 0 || i >= text.size())
        return {};
    const char16_t unit = text[i].unicode();
    // Four upper-case hex digits, so U+FFFE gives "a non-character (U+FFFE)".
    const QString code = QStringLiteral("U+%1").arg(unit, 4, 16, QLatin1Char('0')).toUpper();
    if (unit < 0x20)
        return QStringLiteral("%1 (%2)").arg(QLatin1String(kControlNames[unit]), code);
    if (QChar::isSurrogate(unit))
        return QStringLiteral("a lone surrogate (%1)").arg(code);
    return QStringLiteral("a non-character (%1)").arg(code);
}

void AddFileCannotHoldCharNames(QStringView text, QStringList &names)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!FileCannotHoldCharAt(text, i))
            continue;
        const QString name = FileCannotHoldCharName(text, i);
        // The name holds the code, so each distinct character is listed once even across calls
        // that extend the same list.
        if (!names.contains(name))
            names << name;
    }
}
