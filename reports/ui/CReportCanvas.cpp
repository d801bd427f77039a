/*
 * Turns the page's twips into Qt painting. Every drawing method goes through Paint, which drops
 * the step on a measure-only canvas, stores it while recording, or paints it at once. A
 * measure-only canvas still returns the same heights and y values a painting one does, so a layout
 * counted on the scratch canvas matches the one drawn. Each step copies the rectangle, font and
 * colour it needs when it is made, so a recorded step looks the same when replayed later, whatever
 * the canvas's state is by then.
 */
#include "reports/ui/CReportCanvas.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

#include "common/ReportMarkup.h"
#include "reports/ui/ReportTextLayout.h"

ReportFonts ReportFonts::Make(bool bothDirections)
{
    // The title is 220 in both layouts; only the body height changes.
    const int body = bothDirections ? 180 : 200;
    ReportFonts fonts;
    fonts.title = MakeFont(220, 700);
    fonts.bold = MakeFont(body, 700);
    fonts.normal = MakeFont(body, 400);
    fonts.underlined = MakeFont(body, 400, true);
    return fonts;
}

QFont ReportFonts::MakeFont(int height, int weight, bool underline)
{
    // Arial is the report's face; fontconfig gives Liberation Sans, which has its metrics.
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferNoHinting);
    // The pixel size is the height in twips, since the painter's transform maps twips to the
    // device; a zero or negative height becomes 1.
    font.setPixelSize(std::max(1, height));
    // Only two weights: 700 and above is bold, so 600 gives a normal font.
    font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setUnderline(underline);
    return font;
}

QFont ReportFonts::Scaled(const QFont &font, double factor, int weight)
{
    QFont scaled(font);
    // The new size is truncated: 200 × 1.05 gives 210, and 190 × 1.05 = 199.5 gives 199.
    scaled.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * factor)));
    if (weight > 0)
        scaled.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    return scaled;
}

CReportCanvas::CReportCanvas(QPainter &painter, int pageWidth, int pageHeight)
    : m_Painter(painter), m_nPageWidth(pageWidth), m_nPageHeight(pageHeight),
      m_Font(ReportFonts::MakeFont(200, 400))
{
}

QRect CReportCanvas::ToPainter(const TwipsRect &r)
{
    // The one place where the page's upward y becomes the painter's downward y.
    const int top = std::max(r.top, r.bottom);
    const int bottom = std::min(r.top, r.bottom);
    return QRect(r.left, -top, r.right - r.left, top - bottom);
}

void CReportCanvas::Paint(PaintStep step)
{
    // Checked before recording, so a measure-only canvas records nothing.
    if (m_bMeasureOnly)
        return;
    if (m_pRecording)
        m_pRecording->push_back(std::move(step));
    else
        step(m_Painter);
}

void CReportCanvas::SetFont(const QFont &font)
{
    m_Font = font;
}

int CReportCanvas::LineHeight(const QFont &font)
{
    const QFontMetrics metrics(font);
    return metrics.height() + metrics.leading();
}

QSize CReportCanvas::TextExtent(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    // Measured in the form DrawText shows a single-line text in.
    return QSize(metrics.horizontalAdvance(TypedTextAsLaidOut(text, false)), metrics.height());
}

QStringList CReportCanvas::WrapText(const QFont &font, const QString &text, int width)
{
    return WrapPlainText(font, text, width);
}

int CReportCanvas::DrawWrapped(const TwipsRect &r, const QFont &font, const QString &markup, int align,
                               double smallestScale)
{
    return DrawLaidOut(r, LayOutReportText(markup, font, r.Width(), smallestScale), align);
}

int CReportCanvas::DrawLaidOut(const TwipsRect &r, const LaidOutText &text, int align)
{
    // The same height with or without painting.
    if (m_bMeasureOnly)
        return text.Height();
    // The lambda holds its own copy of the laid-out text, so a recorded step does not depend on
    // the caller's.
    Paint([rect = ToPainter(r), text, align](QPainter &painter) { DrawLaidOutText(painter, rect, text, align); });
    return text.Height();
}

int CReportCanvas::DrawLines(int left, int right, int top, int step, const QStringList &lines)
{
    // The y the loop below would reach: three lines of step 240 from -1000 end at -1720.
    if (m_bMeasureOnly)
        return top - step * static_cast<int>(lines.size());
    int y = top;
    for (const QString &line : lines) {
        DrawText({left, y, right, y - step}, TextFlag::Left, line);
        y -= step;
    }
    return y;
}

int CReportCanvas::DrawText(const TwipsRect &r, int flags, const QString &text)
{
    int align = Qt::AlignLeft;
    // Centre wins when both Centre and Right are set.
    if (flags & TextFlag::Centre)
        align = Qt::AlignHCenter;
    else if (flags & TextFlag::Right)
        align = Qt::AlignRight;
    align |= (flags & TextFlag::VCentre) ? Qt::AlignVCenter : Qt::AlignTop;
    // Measured and drawn as laid out: no tab stops, no control characters.
    const QString shown = TypedTextAsLaidOut(text, !(flags & TextFlag::SingleLine));
    if (m_bMeasureOnly)
        return shown.isEmpty() ? 0 : static_cast<int>(shown.count(u'\n') + 1) * QFontMetrics(m_Font).height();
    // Font and colour are captured now, so later SetFont or SetTextColour calls do not reach a
    // recorded step.
    Paint([rect = ToPainter(r), font = m_Font, colour = m_TextColour, align, shown](QPainter &painter) {
        painter.save();
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(rect, align | Qt::TextDontClip, shown);
        painter.restore();
    });
    if (shown.isEmpty())
        return 0;
    return static_cast<int>(shown.count(u'\n') + 1) * QFontMetrics(m_Font).height();
}

QSize CReportCanvas::DrawTextAt(int width, int x, int y, const QString &text)
{
    // The box is 1 high, and TextDontClip lets the text run on below it.
    DrawText({x, y, x + width, y - 1}, TextFlag::Left, text);
    return TextExtent(m_Font, text);
}

void CReportCanvas::DrawRule(int thickness, int x, int y)
{
    // Thickness 230 at y -15300 puts the rule's centre at -15415.
    const int ruleY = y - thickness / 2;
    DrawLine(thickness, x, ruleY, x + 10000, ruleY);
}

void CReportCanvas::DrawLine(int width, int x1, int y1, int x2, int y2)
{
    if (m_bMeasureOnly)
        return;
    // Rounded to the nearest pen width: 235 gives 24, 8 gives 1.
    const int penWidth = std::max(1, static_cast<int>(width / 10.0 + 0.5));
    Paint([=](QPainter &painter) {
        painter.save();
        painter.setPen(QPen(Qt::black, penWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPoint(x1, -y1), QPoint(x2, -y2));
        painter.restore();
    });
}

void CReportCanvas::Rectangle(const TwipsRect &r, bool fillWhite)
{
    if (m_bMeasureOnly)
        return;
    Paint([rect = ToPainter(r), fillWhite](QPainter &painter) {
        painter.save();
        painter.setPen(QPen(Qt::black, kThinPen));
        painter.setBrush(fillWhite ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
        painter.drawRect(rect);
        painter.restore();
    });
}

void CReportCanvas::FillRect(const TwipsRect &r, const QColor &colour)
{
    if (m_bMeasureOnly)
        return;
    Paint([rect = ToPainter(r), colour](QPainter &painter) { painter.fillRect(rect, colour); });
}

void CReportCanvas::DrawFilledTextBox(const QString &text, const TwipsRect &r, const QColor &fill,
                                      const QColor &textColour)
{
    if (m_bMeasureOnly)
        return;
    // The box is painted as its own step before the text, so the text lands on top of the fill.
    Paint([rect = ToPainter(r), fill](QPainter &painter) {
        painter.save();
        painter.setPen(QPen(Qt::black, kThinPen));
        painter.setBrush(fill);
        painter.drawRect(rect);
        painter.restore();
    });
    // DrawText captures m_TextColour, so it is swapped in for this text and put back, and later
    // text keeps the colour it had.
    const QColor old = m_TextColour;
    m_TextColour = textColour;
    DrawText(r, TextFlag::Centre | TextFlag::VCentre | TextFlag::SingleLine, text);
    m_TextColour = old;
}
