/*
 * Draws and measures markup by walking the text one token at a time in RunPass. Style tags change
 * a working font; size, line and position tags move the box the next run starts in. Each run is
 * measured, and drawn only on a drawing pass. DrawTextBlock makes a measuring pass first when the
 * text is centred or right-aligned, then draws from a box shifted by the measured width.
 * MeasureTextBlock makes only the measuring pass, on a scratch image. Both put m_nIndent back
 * between passes, so an indent tag never counts twice. DrawTextLines stacks blocks, each below the
 * last by the height it returned.
 */
#include "common/ui/CMarkupTextDrawer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>

#include "common/ReportMarkup.h"

namespace {

// Edges as the layout rules state them: right and bottom are exclusive, so a width is
// right - left (QRect's right() is inclusive, which would shift every sum by one).
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // QRect(10, 20, 30, 40) becomes left 10, top 20, right 40, bottom 60.
    static Box From(const QRect &r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
    QRect ToRect() const { return QRect(left, top, right - left, bottom - top); }
    int Height() const { return bottom - top; }
    void Offset(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
};

// The font's em height in the painter's logical units: the size the tags scale.
int EmHeight(const QFont &font, const QPaintDevice *device)
{
    // A 12-point font on a 96 dpi device is 12 * 96 / 72 = 16 units high; with no device, 96 dpi
    // is assumed.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    const double dpi = device ? device->logicalDpiY() : 96.0;
    return static_cast<int>(std::lround(font.pointSizeF() * dpi / 72.0));
}

void SetSizeLike(QFont &font, const QFont &base)
{
    if (base.pixelSize() > 0)
        font.setPixelSize(base.pixelSize());
    else
        font.setPointSizeF(base.pointSizeF());
}

// A run may hold line ends of its own (a multi-line address); each starts a new line. Every
// kind of line end (CR LF and a lone CR too) comes out of the display text as one LF.
QStringList RunLines(const QString &run)
{
    return MarkupRunDisplayText(run).split(u'\n');
}

} // namespace

// The state of one walk. cur is the box of the next run; line is the first line's box, whose
// height every later line takes; lineStart is the start of the current line, which \reg returns
// to; bounds grows to cover every run; and firstRunX and reachedX give the text's width.
struct CMarkupTextDrawer::Pass {
    QPainter *painter = nullptr;
    QFont base;
    QFont working;
    // Left unset until the first tag, so runs before any tag use the base font.
    std::optional<QFont> current;
    QString text;
    QString colour;
    int baseHeight = 0;
    int blankWidth = 0;
    bool opaque = false;
    QBrush background;

    Box cur;
    Box line;
    Box lineStart;
    Box bounds;
    bool haveRun = false;
    int firstRunX = 0;
    int reachedX = 0;
};

bool ApplyMarkupStyle(QFont &font, int tag)
{
    switch (tag) {
    case kTagLight: font.setWeight(QFont::Light); return true;
    case kTagNorm: font.setWeight(QFont::Normal); return true;
    case kTagBold: font.setWeight(QFont::Bold); return true;
    case kTagItal: font.setItalic(true); return true;
    case kTagXital: font.setItalic(false); return true;
    case kTagUl: font.setUnderline(true); return true;
    case kTagXul: font.setUnderline(false); return true;
    default: return false;
    }
}

bool CMarkupTextDrawer::OnReportPage(const QPaintDevice *device) const
{
    // An explicit target always wins; Automatic counts any paged device as a report page.
    if (m_Target != Target::Automatic)
        return m_Target == Target::ReportPage;
    return dynamic_cast<const QPagedPaintDevice *>(device) != nullptr;
}

std::pair<int, int> CMarkupTextDrawer::NextToken(QString &text, QString &run, QString &colour)
{
    // The indent is passed by reference, so an indent tag changes the drawer's own m_nIndent.
    const MarkupToken token = TakeMarkupToken(text, run, colour, m_nIndent);
    return {token.position, token.tag};
}

void CMarkupTextDrawer::RunPass(Pass &pass, bool draw)
{
    QPainter *painter = pass.painter;
    const QPaintDevice *device = painter->device();
    const int h = pass.baseHeight;
    QString text = pass.text;
    QString run;

    for (;;) {
        run.clear();
        const auto [position, tag] = NextToken(text, run, pass.colour);
        // Spaces and indents take room like text, so they are measured and advance the box.
        const bool isRun = tag == kTagNone || tag == kTagSpaces || tag == kTagIndent;
        if (!isRun) {
            // Tags that ApplyMarkupStyle has already handled are mapped to kTagNone and fall to
            // the default case, so only size, line and position tags reach the cases below.
            switch (ApplyMarkupStyle(pass.working, tag) ? kTagNone : tag) {
            case kTagReg:
                SetSizeLike(pass.working, pass.base);
                // Going back to the line start's top and bottom undoes any vertical shift that
                // sub- and superscripts built up.
                pass.cur.top = pass.lineStart.top;
                pass.cur.bottom = pass.lineStart.bottom;
                break;
            case kTagSub:
                // With h = 20, a subscript is 18 pixels, moves 5 down and 2 right on screen, or 2
                // left on a report page.
                pass.working.setPixelSize(std::max(1, static_cast<int>(h * 0.9)));
                pass.cur.Offset(OnReportPage(device) ? -(h / 7) : h / 7, h / 4);
                break;
            case kTagSuper:
                // With h = 20, a superscript is 16 pixels and moves 2 up.
                pass.working.setPixelSize(std::max(1, h * 4 / 5));
                pass.cur.Offset(0, -(h / 8));
                break;
            case kTagNewLine: {
                // A current box 30 high steps down 27. Left restarts at the line's left plus the
                // indent in blanks: an indent of 2 with a blank 5 wide starts 10 in.
                const int step = static_cast<int>(0.92 * pass.cur.Height());
                pass.cur.top += step;
                pass.cur.bottom = pass.cur.top + pass.line.Height();
                pass.cur.left = pass.line.left + m_nIndent * pass.blankWidth;
                pass.cur.right = pass.line.right;
                pass.lineStart = pass.cur;
                SetSizeLike(pass.working, pass.base);
                break;
            }
            default: break; // the colour word changed; the font stays
            }
            // Set after every tag, even one that only changes the colour, so later runs use the
            // working font.
            pass.current = pass.working;
        } else {
            const QFont &font = pass.current ? *pass.current : pass.base;
            const QFontMetrics metrics(font, const_cast<QPaintDevice *>(device));
            const QStringList lines = RunLines(run);
            // A run with several lines is as wide as its widest line and as tall as its lines
            // together.
            int width = 0;
            for (const QString &l : lines)
                width = std::max(width, metrics.horizontalAdvance(l));
            pass.cur.right = pass.cur.left + width;
            pass.cur.bottom = pass.cur.top + metrics.height() * static_cast<int>(lines.size());
            // The first run fixes line, lineStart and bounds from its measured box, so later lines
            // take the first run's height.
            if (!pass.haveRun) {
                pass.haveRun = true;
                pass.line = pass.cur;
                pass.lineStart = pass.cur;
                pass.bounds = pass.cur;
                pass.firstRunX = pass.cur.left;
            }
            pass.bounds.right = std::max(pass.bounds.right, pass.cur.right);
            // Empty runs still advance nothing and draw nothing; the opaque fill is done here per
            // run because the painter itself was made transparent.
            if (draw && width > 0) {
                painter->setFont(font);
                if (pass.opaque)
                    painter->fillRect(pass.cur.ToRect(), pass.background);
                // Only the colour word "red" draws red; any other word draws black.
                painter->setPen(pass.colour == QLatin1String("red") ? QColor(255, 0, 0) : QColor(0, 0, 0));
                for (int i = 0; i < lines.size(); ++i)
                    painter->drawText(QPoint(pass.cur.left, pass.cur.top + metrics.ascent() + i * metrics.height()),
                                      lines[i]);
            }
            // The next run starts at this one's right edge; reachedX keeps that edge for the
            // width.
            pass.cur.Offset(width, 0);
            pass.reachedX = pass.cur.left;
        }
        // The walk ends only when the token has neither a positive position nor a tag of zero or
        // above.
        if (!(position > 0 || tag >= 0))
            break;
    }
}

QRect CMarkupTextDrawer::DrawTextBlock(QPainter *painter, const QRect &rect, const QFont &font,
                                       const QString &text, int nAlign)
{
    const Box area = Box::From(rect);
    if (text.isEmpty()) {
        Box empty;
        empty.bottom = area.bottom;
        return empty.ToRect();
    }

    // save and restore give back the caller's font, pen and background mode, which this method
    // changes.
    painter->save();
    Pass start;
    start.painter = painter;
    start.base = font;
    start.working = font;
    start.text = text;
    start.colour = QStringLiteral("blk");
    start.baseHeight = EmHeight(font, painter->device());
    start.blankWidth = QFontMetrics(font, painter->device()).horizontalAdvance(u' ');
    start.opaque = painter->backgroundMode() == Qt::OpaqueMode;
    start.background = painter->background();
    start.cur = start.line = start.lineStart = area;
    // Switched off so drawText does not fill behind its text; runs are filled in RunPass instead
    // when the caller asked for an opaque background.
    painter->setBackgroundMode(Qt::TransparentMode);

    // The measuring pass runs the indent tags too, so the indent is reset before the drawing pass
    // starts.
    const int indentAtStart = m_nIndent;
    Pass pass = start;
    if (nAlign == kAlignCentre || nAlign == kAlignRight) {
        RunPass(pass, false);
        // Centring w = 81 in 100..300 gives c = 200 and a box from 160 to 240; right-aligning it
        // starts it at 219.
        const int w = pass.reachedX - pass.firstRunX;
        Box placed = area;
        if (nAlign == kAlignCentre) {
            const int c = (area.left + area.right) / 2;
            placed.left = c - w / 2;
            placed.right = c + w / 2;
        } else {
            placed.left = area.right - w;
        }
        m_nIndent = indentAtStart;
        pass = start;
        pass.cur = pass.line = pass.lineStart = placed;
    }
    RunPass(pass, true);

    painter->restore();
    // The top and sides come from the runs; the bottom is where the last run ended.
    pass.bounds.bottom = pass.cur.bottom;
    return pass.bounds.ToRect();
}

QSize CMarkupTextDrawer::MeasureTextBlock(const QFont &font, const QString &text)
{
    if (text.isEmpty())
        return QSize(0, 0);
    // A one-pixel image gives the painter a device whose metrics can be read; it is made once and
    // reused.
    static QImage scratch(1, 1, QImage::Format_ARGB32);
    QPainter painter(&scratch);
    Pass pass;
    pass.painter = &painter;
    pass.base = font;
    pass.working = font;
    pass.text = text;
    pass.colour = QStringLiteral("blk");
    pass.baseHeight = EmHeight(font, painter.device());
    pass.blankWidth = QFontMetrics(font, painter.device()).horizontalAdvance(u' ');
    const int indentAtStart = m_nIndent;
    RunPass(pass, false);
    m_nIndent = indentAtStart;
    // Height runs from the first line's top to the bottom of the last run.
    return QSize(pass.reachedX - pass.firstRunX, pass.cur.bottom - pass.line.top);
}

void CMarkupTextDrawer::DrawTextLines(QPainter *painter, const QRect &rect, const QFont &font,
                                      const QString &text, int nAlign)
{
    QRect r = rect;
    // m_nIndent carries from piece to piece, as it does between any blocks on the same drawer.
    for (const QString &piece : SplitMarkupLines(text)) {
        const QRect drawn = DrawTextBlock(painter, r, font, piece, nAlign);
        r.translate(0, drawn.height());
    }
}
