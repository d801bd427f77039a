/*
 * Turns template geometry into view geometry. FitPage picks one scale for a page in an area,
 * ScaleRect applies that scale to each control's rectangle, and the font functions derive the page
 * font height from the area and the screen density.
 */
#include "common/ui/CPagePlacement.h"

#include <algorithm>

namespace CPagePlacement {

PageFit FitPage(QSize pageSize, QPoint areaOrigin, QSize areaSize)
{
    PageFit fit;
    // A page with no width or height gives the default fit: scale 1 and an empty rect.
    if (pageSize.width() <= 0 || pageSize.height() <= 0)
        return fit;
    const double sx = static_cast<double>(areaSize.width()) / pageSize.width();
    const double sy = static_cast<double>(areaSize.height()) / pageSize.height();
    // The smaller ratio keeps the whole page inside: a 590x380 page in 1180x570 gives sx 2, sy
    // 1.5, so scale 1.5.
    fit.scale = std::min(sx, sy);
    const int width = static_cast<int>(pageSize.width() * fit.scale);
    const int height = static_cast<int>(pageSize.height() * fit.scale);
    const int left = areaOrigin.x() + 3;
    const int top = areaOrigin.y() + 5;
    const int right = left + width - 8;
    const int bottom = top + height;
    // The width can go negative when the scaled page is under 8 pixels wide, so it is clamped to
    // 0.
    fit.rect = QRect(QPoint(left, top), QSize(std::max(0, right - left), std::max(0, bottom - top)));
    return fit;
}

QRect ScaleRect(const QRect &rect, const PlacementOffsets &offsets, double scale)
{
    // Edges as the window system keeps them: right and bottom exclusive.
    const int left = static_cast<int>((rect.left() + offsets.left) * scale);
    const int top = static_cast<int>((rect.top() + offsets.top) * scale);
    // Each edge is truncated on its own, so two controls sharing an edge still share it after
    // scaling.
    const int right = static_cast<int>((rect.left() + rect.width() + offsets.right) * scale);
    const int bottom = static_cast<int>((rect.top() + rect.height() + offsets.bottom) * scale);
    return QRect(QPoint(left, top), QSize(std::max(0, right - left), std::max(0, bottom - top)));
}

double PageFontScale(QSize areaSize)
{
    if (areaSize.width() <= 0 || areaSize.height() <= 0)
        return 0.0;
    return std::min(areaSize.width() / 590.0, areaSize.height() / 380.0);
}

double ScreenCorrection(double dotsPerInch)
{
    if (dotsPerInch <= 0)
        return 1.0;
    // At 96 dpi this is 1; at 168 dpi it is 96 / (72/7 + 96), about 0.90.
    return 96.0 / ((dotsPerInch - 96.0) / 7.0 + 96.0);
}

int PageFontPixelHeight(QSize areaSize, double dotsPerInch, double factor)
{
    const double scale = PageFontScale(areaSize) * factor * ScreenCorrection(dotsPerInch);
    // For a 590x380 area at 96 dpi with factor 1, this gives 11 pixels.
    return static_cast<int>(11.0 * scale);
}

} // namespace CPagePlacement
