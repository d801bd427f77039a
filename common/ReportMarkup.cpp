#include "common/ReportMarkup.h"

#include "common/Globals.h"

namespace {

// Stands for a backslash typed by the user; from the Unicode private use area, so it
// never occurs in the program's own texts and no tag can start with it.
constexpr char16_t kPlainBackslash = u'\uF05C';
constexpr int kNoTagPosition = 1000000;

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
    for (int tag = 0; tag < g_MarkupTags.size(); ++tag) {
        const QString &name = g_MarkupTags[tag];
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
            const int count = ParseMarkupCount(text.left(2));
            text.remove(0, 2);
            run = QString(count, u' ');
            return {count, kTagSpaces};
        }
        case kTagIndent:
            indent = ParseMarkupCount(text.left(2));
            text.remove(0, 2);
            return {0, kTagIndent};
        case kTagColour:
            colour = text.left(3);
            text.remove(0, 3);
            return {-1, kTagColour};
        default:
            return {-1, tag};
        }
    }

    run = text.left(nearest);
    text.remove(0, nearest);
    return {text.isEmpty() ? 0 : nearest, kTagNone};
}

QString MarkupPlainText(const QString &userText)
{
    QString plain = userText;
    plain.replace(u'\\', QChar(kPlainBackslash));
    return plain;
}

QString MarkupRunDisplayText(const QString &run)
{
    if (!run.contains(QChar(kPlainBackslash)))
        return run;
    QString shown = run;
    shown.replace(QChar(kPlainBackslash), u'\\');
    return shown;
}

QStringList SplitMarkupLines(const QString &text)
{
    static const QString kLineTag = g_MarkupTags[kTagNewLine];
    static const QString kNormTag = g_MarkupTags[kTagNorm];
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
