/*
 * Places a picture in the middle half of the client area, keeping its height-to-width ratio, then
 * raises it by one thirty-second of that inner height.
 */
#include "app/CBackgroundLayout.h"

#include <cstdlib>

QRect BackgroundPictureRect(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight)
{
    const int w = std::abs(clientWidth);
    const int h = std::abs(clientHeight);
    if (w == 0 || h == 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return {};
    int mx = (w / 8) * 2;
    int my = (h / 8) * 2;
    const int w2 = w - 2 * mx;
    const int h2 = h - 2 * my;
    if (w2 <= 0 || h2 <= 0)
        return {};
    const double a = static_cast<double>(pictureHeight) / pictureWidth;
    const double r = static_cast<double>(h2) / w2;
    int pw, ph;
    // A picture relatively taller than the inner box is fitted by height, otherwise by width; e.g.
    // client 800x600 and picture 400x200 give a 400x300 box, a width fit, and the rect (200, 191,
    // 400, 200).
    if (a > r) {
        ph = h2;
        pw = static_cast<int>(h2 / a);
        mx += (w2 - pw) / 2;
    } else {
        pw = w2;
        ph = static_cast<int>(w2 * a);
        my += (h2 - ph) / 2;
    }
    my -= h2 / 32;
    return QRect(mx, my, pw, ph);
}
