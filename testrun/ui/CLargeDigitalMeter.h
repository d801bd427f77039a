#pragma once
// One large digital meter of the test screen: a white box with a sunken bevel, a caption
// beside it and a value taller than the box, drawn with a QPainter. It keeps nothing.
#include <QRect>
#include <QString>

class QPainter;

class CLargeDigitalMeter {
public:
    virtual ~CLargeDigitalMeter() = default;
    void DrawFrame(QPainter &painter, const QRect &box) const;
    // side not 0: the caption stands left of the box, right-aligned; 0: right of it.
    void DrawCaption(QPainter &painter, const QRect &box, const QString &text, int side, double factor) const;
    void DrawValue(QPainter &painter, const QRect &box, const QString &text) const;
    // Where DrawCaption and DrawValue put their text.
    static QRect CaptionRect(const QRect &box, int side);
    static QRect ValueRect(const QRect &box);
};

// The three meter boxes in an area (the graph's rectangle with the room left of it): 0 air
// change rate, 1 flow, 2 building pressure, at the right of the area with their captions left
// of them.
void LayoutLargeMeters(const QRect &area, QRect boxes[3]);
