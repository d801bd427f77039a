#include "common/ReportMarkup.h"

#include <algorithm>

namespace {

// Stands for a backslash typed by the user; from the Unicode private use area, so it
// never occurs in the program's own texts and no tag can start with it.
constexpr char16_t kPlainBackslash = u'\uF05C';
constexpr int kNoTagPosition = 1000000;

} // namespace

QString MarkupTagName(int tag)
{
    if (tag < 0 || tag >= kMarkupTagCount)
        return {};
    return QString::fromUtf16(kMarkupTags[tag].name);
}

namespace {

// The names of the table, made once.
const QStringList &TagNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (int tag = 0; tag < kMarkupTagCount; ++tag)
            list << MarkupTagName(tag);
        return list;
    }();
    return names;
}

} // namespace

int ParseMarkupCount(const QString &twoChars)
{
    int count = 0;
    for (int i = 0; i < twoChars.size() && i < 2; ++i) {
        const QChar c = twoChars[i];
        if (c < u'0' || c > u'9')
            break;
        count = count * 10 + (c.unicode() - u'0');
    }
    return count;
}

MarkupToken TakeMarkupToken(QString &text, QString &run, QString &colour, int &indent)
{
    if (text.isEmpty())
        return {0, kTagNone};

    int nearest = kNoTagPosition;
    const QStringList &names = TagNames();
    for (int tag = 0; tag < kMarkupTagCount; ++tag) {
        const QString &name = names[tag];
        const int at = text.indexOf(name, 0, Qt::CaseSensitive);
        if (at < 0)
            continue;
        if (at > 0) {
            nearest = std::min(nearest, at);
            continue;
        }
        text.remove(0, name.size());
        run.clear();
        switch (tag) {
        case kTagSpaces: {
            // A text cut short after the tag keeps what is there: the program's texts
            // always give two digits, a damaged one must not read past its end.
            const int length = kMarkupTags[tag].argumentLength;
            const int count = ParseMarkupCount(text.left(length));
            text.remove(0, length);
            run = QString(count, u' ');
            return {count, kTagSpaces};
        }
        case kTagIndent:
            indent = ParseMarkupCount(text.left(kMarkupTags[tag].argumentLength));
            text.remove(0, kMarkupTags[tag].argumentLength);
            return {0, kTagIndent};
        case kTagColour:
            colour = text.left(kMarkupTags[tag].argumentLength);
            text.remove(0, kMarkupTags[tag].argumentLength);
            return {-1, kTagColour};
        default:
            return {-1, tag};
        }
    }

    run = text.left(nearest);
    text.remove(0, nearest);
    return {text.isEmpty() ? 0 : nearest, kTagNone};
}

QString TypedTextAsLaidOut(const QString &typed, bool takesLines)
{
    // Most texts hold none of these: they go through untouched.
    const auto unchanged = [](QChar c) { return c == u' ' || LayoutOfTypedChar(c) == TypedCharLayout::Printed; };
    if (std::all_of(typed.begin(), typed.end(), unchanged))
        return typed;
    QString laid;
    laid.reserve(typed.size());
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed[i];
        switch (LayoutOfTypedChar(c)) {
        case TypedCharLayout::Printed:
            laid += c;
            break;
        case TypedCharLayout::Space:
            laid += u' ';
            break;
        case TypedCharLayout::LineBreak:
            // A CR LF pair is one line end; a one-line cell shows what a one-line field keeps.
            i += LineBreakLengthAt(typed, i) - 1;
            laid += takesLines ? u'\n' : u' ';
            break;
        case TypedCharLayout::Hidden:
            break;
        }
    }
    return laid;
}

QString MarkupPlainText(const QString &userText)
{
    QString plain = TypedTextAsLaidOut(userText, false);
    plain.replace(u'\\', QChar(kPlainBackslash));
    return plain;
}

QString MarkupRunDisplayText(const QString &run)
{
    QString shown = TypedTextAsLaidOut(run, true);
    if (shown.contains(QChar(kPlainBackslash)))
        shown.replace(QChar(kPlainBackslash), u'\\');
    return shown;
}

QStringList SplitMarkupLines(const QString &text)
{
    static const QString kLineTag = MarkupTagName(kTagNewLine);
    static const QString kNormTag = MarkupTagName(kTagNorm);
    QStringList pieces;
    int start = 0;
    int from = 0;
    for (;;) {
        int at = text.indexOf(kLineTag, from);
        // "\norm" starts with the line tag but is a weight, not a line break.
        while (at >= 0 && QStringView(text).mid(at).startsWith(kNormTag))
            at = text.indexOf(kLineTag, at + kNormTag.size());
        if (at < 0) {
            if (start < text.size())
                pieces.append(text.mid(start));
            break;
        }
        if (at > start)
            pieces.append(text.mid(start, at - start));
        start = at + kLineTag.size();
        from = start;
    }
    return pieces;
}

namespace {

// The tag that starts at position i of text (the first of the table that does), or kTagNone.
int TagAt(QStringView text, qsizetype i)
{
    if (text[i] != u'\\')
        return kTagNone;
    const QStringView rest = text.mid(i);
    for (int tag = 0; tag < kMarkupTagCount; ++tag)
        if (rest.startsWith(QStringView(kMarkupTags[tag].name)))
            return tag;
    return kTagNone;
}

// Walks the style tags of text as the parser takes them: from its front only (prefixOnly) or
// all through it; each with where it starts and how long it is, its letters included.
template <typename Visit>
void ForEachStyleTag(QStringView text, bool prefixOnly, Visit visit)
{
    for (qsizetype i = 0; i < text.size();) {
        const int tag = TagAt(text, i);
        if (tag == kTagNone) {
            if (prefixOnly)
                return;
            ++i;
            continue;
        }
        const qsizetype length =
            std::min(QStringView(kMarkupTags[tag].name).size() + kMarkupTags[tag].argumentLength, text.size() - i);
        if (kMarkupTags[tag].style)
            visit(static_cast<int>(i), static_cast<int>(length));
        else if (prefixOnly)
            return;
        i += length;
    }
}

} // namespace

QString MarkupStyleTagsOf(const QString &text)
{
    QString tags;
    ForEachStyleTag(text, false, [&](int start, int length) { tags += QStringView(text).mid(start, length); });
    return tags;
}

int MarkupStylePrefixLength(const QString &text)
{
    int length = 0;
    ForEachStyleTag(text, true, [&](int start, int tagLength) { length = start + tagLength; });
    return length;
}
