/*
 * Draws the test screen's large digital meters with a QPainter and places them. DrawFrame paints
 * the white box and its sunken bevel. DrawCaption and DrawValue write text into rectangles that
 * CaptionRect and ValueRect derive from the box, each saving and restoring the painter.
 * LayoutLargeMeters stacks three boxes at the right of an area.
 */
#include "testrun/ui/CLargeDigitalMeter.h"

#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QPolygon>

#include <algorithm>

namespace {

QFont MeterFont(int height)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Bold);
    font.setPixelSize(std::max(1, height));
    return font;
}

int Right(const QRect &r)
{
    return r.x() + r.width();
}

int Bottom(const QRect &r)
{
    return r.y() + r.height();
}

} // namespace

void CLargeDigitalMeter::DrawFrame(QPainter &painter, const QRect &box) const
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    const int l = box.x(), t = box.y(), r = Right(box), b = Bottom(box);
    // The dark shadow band on the top left and the light band on the bottom right, each two pixels
    // wide outside the box, make the box look sunk into the panel.
    const QPolygon topLeft({QPoint(l - 2, b + 2), QPoint(l - 2, t - 2), QPoint(r + 2, t - 2), QPoint(r, t),
                            QPoint(l, t), QPoint(l, b)});
    const QPolygon bottomRight({QPoint(r, t), QPoint(r, b), QPoint(l, b), QPoint(l - 2, b + 2), QPoint(r + 2, b + 2),
                                QPoint(r + 2, t - 2)});
    painter.setBrush(QPalette().color(QPalette::Shadow));
    painter.drawPolygon(topLeft);
    painter.setBrush(QPalette().color(QPalette::Light));
    painter.drawPolygon(bottomRight);
    painter.restore();
}

QRect CLargeDigitalMeter::CaptionRect(const QRect &box, int side)
{
    const int w = box.width(), h = box.height();
    // Example: a 100 by 40 box gives gap 107, so a caption on the right starts 107 pixels past the
    // box's left edge, and one on the left ends 7 pixels before it.
    const int gap = w + h / 8 + 2;
    if (side)
        return QRect(box.x() - gap - w / 2, box.y(), w + w / 2, h);
    return QRect(box.x() + gap, box.y(), w + w / 2, h);
}

QRect CLargeDigitalMeter::ValueRect(const QRect &box)
{
    const int h = box.height();
    // The value area rises h/8 above the box, reaches h/16 below it and stops h/8 short of its
    // right edge, which leaves a margin at the right of the oversized digits.
    return QRect(box.x(), box.y() - h / 8, box.width() - h / 8, h + h / 8 + h / 16);
}

void CLargeDigitalMeter::DrawCaption(QPainter &painter, const QRect &box, const QString &text, int side,
                                     double factor) const
{
    painter.save();
    painter.setFont(MeterFont(static_cast<int>(box.height() * factor)));
    painter.setPen(Qt::black);
    painter.drawText(CaptionRect(box, side), (side ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter |
                                                 Qt::TextSingleLine | Qt::TextDontClip,
                     text);
    painter.restore();
}

void CLargeDigitalMeter::DrawValue(QPainter &painter, const QRect &box, const QString &text) const
{
    const int h = box.height();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    // The digits are taller than the box, as on a panel meter.
    painter.setFont(MeterFont(h + h / 8));
    painter.setPen(Qt::black);
    painter.setClipRect(ValueRect(box));
    painter.drawText(ValueRect(box), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}

void LayoutLargeMeters(const QRect &area, QRect boxes[3])
{
    // A sixth of the height, unless the captions beside the boxes would then leave the area.
    const int u = std::min(area.height() / 6, static_cast<int>(area.width() / 9));
    // Example: a 600 by 300 area gives u = min(50, 66) = 50 and w = 165. The first box sits 25
    // pixels in from the top and right, and the next two sit 62 pixels lower each.
    const int w = static_cast<int>(5 * u * 0.66);
    boxes[0] = QRect(area.x() + area.width() - u / 2 - w, area.y() + u / 2, w, u);
    boxes[1] = boxes[0].translated(0, u + u / 4);
    boxes[2] = boxes[1].translated(0, u + u / 4);
}
