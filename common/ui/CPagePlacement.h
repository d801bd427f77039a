#pragma once
// The geometry of pages in the view: one scale for the page and all its controls, so a
// page laid out for a small window fills any frame and keeps its proportions.
#include <QPoint>
#include <QRect>
#include <QSize>

struct PageFit {
    double scale = 1.0;
    QRect rect; // where the page goes, in the coordinates of the area
};

// Added to a control's edges before it is scaled (template pixels).
struct PlacementOffsets {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

namespace CPagePlacement {
// The page of size pageSize placed over the area: scale = min of both ratios; the
// rectangle starts 3 right and 5 down of the area's origin and is 8 narrower than
// the scaled page.
PageFit FitPage(QSize pageSize, QPoint areaOrigin, QSize areaSize);
// Each edge plus its offset, times the scale, truncated.
QRect ScaleRect(const QRect &rect, const PlacementOffsets &offsets, double scale);
// min(area width / 590, height / 380)
double PageFontScale(QSize areaSize);
// 96 / ((dpi - 96) / 7 + 96): large screen fonts are damped a little.
double ScreenCorrection(double dotsPerInch);
// The page font's character height in pixels.
int PageFontPixelHeight(QSize areaSize, double dotsPerInch, double factor);
} // namespace CPagePlacement
