#include "reports/ui/ReportTextLayout.h"

#include <algorithm>
#include <functional>

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QRect>

#include "common/ReportMarkup.h"
#include "common/ui/CMarkupTextDrawer.h"

namespace {

using Measure = std::function<int(const QString &)>;

// The largest n in [1, limit] for which fits(n) holds, given that fits(1) does: from hint
// (the last line's count, which the next line usually matches) by doubling steps up or down
// until the answer is bracketed, then by halving; a few calls whatever the limit.
int LargestFitting(int limit, const std::function<bool(int)> &fits, int hint = 1)
{
    hint = std::clamp(hint, 1, limit);
    int good = 1;
    int bad = limit + 1; // fails, or lies beyond the limit
    int step = 1;
    if (hint == 1 || fits(hint)) {
        good = hint;
        while (good + step <= limit && fits(good + step)) {
            good += step;
            step *= 2;
        }
        bad = std::min(good + step, limit + 1);
    } else {
        bad = hint;
        while (bad - step > 1 && !fits(bad - step)) {
            bad -= step;
            step *= 2;
        }
        good = std::max(1, bad - step);
    }
    while (bad - good > 1) {
        const int mid = good + (bad - good) / 2;
        if (fits(mid))
            good = mid;
        else
            bad = mid;
    }
    return good;
}

// Where a word too wide for the line is broken: after the last hyphen or slash of the part
// that fits when that leaves the line at least half full, else where it reaches the edge
// (at least one character a line).
int WordBreak(const QString &word, int fitting)
{
    for (int j = fitting - 1; j >= std::max(1, fitting / 2); --j)
        if (word[j - 1] == u'-' || word[j - 1] == u'/')
            return j;
    return fitting;
}

// The font a run is drawn in after the style tags of prefix.
QFont StyledFont(const QFont &font, const QString &prefix)
{
    QFont f = font;
    QString rest = prefix;
    QString run;
    QString colour;
    int indent = 0;
    while (!rest.isEmpty())
        ApplyMarkupStyle(f, TakeMarkupToken(rest, run, colour, indent).tag);
    return f;
}

// A text that is plain after its style tags (as every typed answer is): measured in its font
// at once, not through the drawer.
bool PlainAfterStyle(const QString &text, int prefix)
{
    for (int k = prefix; k < text.size(); ++k)
        if (text[k] == u'\\' || LayoutOfTypedChar(text[k]) == TypedCharLayout::LineBreak)
            return false;
    return true;
}

// The width of a line as the markup drawer draws it.
int MeasureMarkup(CMarkupTextDrawer &drawer, const QFont &font, const QString &text)
{
    const int p = MarkupStylePrefixLength(text);
    if (!PlainAfterStyle(text, p))
        return drawer.MeasureTextBlock(font, text).width();
    return QFontMetrics(StyledFont(font, text.left(p))).horizontalAdvance(MarkupRunDisplayText(text.mid(p)));
}

// How many characters of a word are measured first to learn whether it fits a line.
constexpr int kWordProbe = 200;

// One piece (no line tags in it) broken at its blanks into lines of at most width.
QStringList BreakPiece(const QString &piece, int width, const Measure &measure, bool *wrapped)
{
    if (measure(piece) <= width)
        return {piece};
    const int p = MarkupStylePrefixLength(piece);
    QStringList words = piece.mid(p).split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {piece};
    *wrapped = true;
    QString carry = piece.left(p);
    QStringList lines;
    int i = 0;
    int lastWords = 1;
    int lastCharacters = 1;
    const int n = static_cast<int>(words.size());
    auto joined = [&](int count) { return words.mid(i, count).join(u' '); };
    while (i < n) {
        // A long word is known to be too wide from its first characters: the rest of it is
        // not measured on every line it is broken over.
        const QString &next = words[i];
        if (measure(carry + next.left(kWordProbe)) > width ||
            (next.size() > kWordProbe && measure(carry + next) > width)) {
            QString &word = words[i];
            const int fitting = LargestFitting(
                static_cast<int>(word.size()), [&](int c) { return measure(carry + word.left(c)) <= width; },
                lastCharacters);
            lastCharacters = fitting;
            if (fitting >= word.size()) // only the carried style was in the way
                break;
            const QString head = word.left(WordBreak(word, fitting));
            lines << carry + head;
            carry += MarkupStyleTagsOf(head);
            word.remove(0, head.size());
            continue;
        }
        const int count =
            LargestFitting(n - i, [&](int k) { return measure(carry + joined(k)) <= width; }, lastWords);
        lastWords = count;
        const QString line = joined(count);
        lines << carry + line;
        carry += MarkupStyleTagsOf(line);
        i += count;
    }
    if (i < n) // a style wider than the line itself: the rest as it is, one word a line
        for (; i < n; ++i)
            lines << carry + words[i];
    return lines;
}

// Pages are laid out more than once (counted, then drawn): the same text in the same room is
// broken once.
QHash<QString, LaidOutText> &LayoutCache()
{
    thread_local QHash<QString, LaidOutText> cache;
    if (cache.size() > 4096)
        cache.clear();
    return cache;
}

} // namespace

int LaidOutText::Height() const
{
    return LineCount() * QFontMetrics(font).height();
}

LaidOutText LayOutReportText(const QString &markup, const QFont &font, int width, double smallestScale)
{
    const QString key = font.key() + QChar(0x1f) + QString::number(width) + QChar(0x1f) +
                        QString::number(smallestScale) + QChar(0x1f) + markup;
    QHash<QString, LaidOutText> &cache = LayoutCache();
    if (auto found = cache.constFind(key); found != cache.constEnd())
        return *found;

    CMarkupTextDrawer drawer;
    LaidOutText laid;
    laid.font = font;
    const QStringList pieces = SplitMarkupLines(markup);
    auto widest = [&](const QFont &f) {
        int w = 0;
        for (const QString &piece : pieces)
            w = std::max(w, MeasureMarkup(drawer, f, piece));
        return w;
    };
    bool fitted = widest(font) <= width;
    if (!fitted && smallestScale < 1.0) {
        // A text a little too wide keeps its lines in a somewhat smaller font.
        const int size = std::max(1, font.pixelSize());
        const int floor = std::max(1, static_cast<int>(size * smallestScale));
        QFont f = font;
        for (int px = std::min(size - 1, static_cast<int>(size * 0.96)); px >= floor && !fitted;
             px = std::min(px - 1, static_cast<int>(px * 0.96))) {
            f.setPixelSize(px);
            if (widest(f) <= width) {
                laid.font = f;
                fitted = true;
            }
        }
    }
    if (fitted) {
        laid.lines = pieces;
    } else {
        for (const QString &piece : pieces) {
            // Every line of a plain piece starts with the piece's style tags: one font measures all.
            const int p = MarkupStylePrefixLength(piece);
            const QFontMetrics metrics(StyledFont(font, piece.left(p)));
            const Measure measure = PlainAfterStyle(piece, p)
                                        ? Measure([&](const QString &s) {
                                              return metrics.horizontalAdvance(MarkupRunDisplayText(s.mid(p)));
                                          })
                                        : Measure([&](const QString &s) { return MeasureMarkup(drawer, font, s); });
            laid.lines << BreakPiece(piece, width, measure, &laid.wrapped);
        }
    }
    cache.insert(key, laid);
    return laid;
}

QStringList WrapPlainText(const QFont &font, const QString &text, int width)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    thread_local QHash<QString, QStringList> cache;
    if (cache.size() > 1024)
        cache.clear();
    const QString key = font.key() + QChar(0x1f) + QString::number(width) + QChar(0x1f) + text;
    if (auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    const QFontMetrics metrics(font);
    const Measure measure = [&](const QString &s) { return metrics.horizontalAdvance(MarkupRunDisplayText(s)); };
    // Tabs and other spacing are blanks it may break at, separators line ends, as drawn.
    QString normalised = TypedTextAsLaidOut(text, true);
    if (normalised.endsWith(u'\n'))
        normalised.chop(1);
    bool wrapped = false;
    for (const QString &paragraph : normalised.split(u'\n')) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        // Plain text has no tags: its backslashes are carried so none is read as one.
        for (const QString &line : BreakPiece(MarkupPlainText(paragraph), width, measure, &wrapped))
            lines << MarkupRunDisplayText(line);
    }
    cache.insert(key, lines);
    return lines;
}

int DrawLaidOutText(QPainter &painter, const QRect &rect, const LaidOutText &text, int align)
{
    CMarkupTextDrawer drawer;
    const int step = QFontMetrics(text.font).height();
    QRect r = rect;
    for (const QString &line : text.lines) {
        drawer.DrawTextBlock(&painter, r, text.font, line, align);
        r.translate(0, step);
    }
    return text.LineCount() * step;
}
