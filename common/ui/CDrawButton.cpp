/*
 * Paints a whole push button from a rectangle and two flags. It draws a light bevel along the top
 * and left, a shadow bevel along the bottom and right, and a face filled in the palette's
 * highlight colour, or the button colour when disabled. Then it draws the caption and, with focus,
 * a frame. The painter's state is saved first and restored at the end, so the caller's pen, brush
 * and hints are left as they were.
 */
#include "common/ui/CDrawButton.h"

#include <QPainter>
#include <QPalette>
#include <QPolygon>

void CDrawButton::DrawItem(QPainter &painter, const Request &request, const QString &caption,
                           const QPalette &palette) const
{
    painter.save();
    // Without antialiasing the bevel polygons stay on whole pixels, so the two bands meet without
    // a blended seam.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Face rectangle with exclusive right and bottom edges, 2 pixels inside the button.
    const QRect &r = request.rect;
    // Example: a button at (0,0) sized 80×24 gives left 2, top 2, right 78 and bottom 22, so the
    // bevels below run from 0 to 80 across and 0 to 24 down.
    const int left = r.x() + 2;
    const int top = r.y() + 2;
    const int right = r.x() + r.width() - 2;
    const int bottom = r.y() + r.height() - 2;

    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.color(QPalette::Active, QPalette::Light));
    // An L-shaped band 2 pixels wide along the top and left; its ends are cut on the diagonal at
    // the top-right and bottom-left corners, where the shadow band fills the other half.
    painter.drawPolygon(QPolygon({QPoint(left - 2, bottom + 2), QPoint(left - 2, top - 2), QPoint(right + 2, top - 2),
                                  QPoint(right, top), QPoint(left, top), QPoint(left, bottom)}));
    painter.setBrush(palette.color(QPalette::Active, QPalette::Shadow));
    painter.drawPolygon(QPolygon({QPoint(right, top), QPoint(right, bottom), QPoint(left, bottom),
                                  QPoint(left - 2, bottom + 2), QPoint(right + 2, bottom + 2),
                                  QPoint(right + 2, top - 2)}));

    const QColor face = request.disabled ? palette.color(QPalette::Active, QPalette::Button)
                                         : palette.color(QPalette::Active, QPalette::Highlight);
    const QColor text = request.disabled ? palette.color(QPalette::Disabled, QPalette::WindowText)
                                         : palette.color(QPalette::Active, QPalette::HighlightedText);
    // QRect takes both corners as inclusive, hence the -1s: with the example above the face covers
    // x 2 to 77, 76 pixels wide.
    const QRect faceRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    painter.fillRect(faceRect, face);

    painter.setPen(QPen(text, 2));
    painter.setBrush(Qt::NoBrush);
    // TextDontClip lets a caption wider or taller than the face spill over it rather than be cut.
    if (caption.contains(u'\n'))
        painter.drawText(faceRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, caption);
    else
        painter.drawText(faceRect, Qt::AlignCenter | Qt::TextDontClip | Qt::TextSingleLine, caption);

    if (request.focus) {
        // The 2-pixel pen straddles the edge of the rectangle one pixel inside the face.
        painter.drawRect(QRectF(left + 1, top + 1, (right - 1) - (left + 1), (bottom - 1) - (top + 1)));
    }
    painter.restore();
}
