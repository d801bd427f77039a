#pragma once
// Draws a leakage graph description (testrun/LeakageGraph.h) with a QPainter into a
// rectangle of the painter's coordinates (y downward): logarithmic axes with their ticks,
// grid and titles, the legend, the fitted curves and the point markers. The test screen
// and the printed report both draw through this one painter.
#include <QColor>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <vector>

#include "testrun/LeakageGraph.h"

class QPainter;
class CZelMathFunctions;

class CLeakageGraphPainter {
public:
    // The graph's frame is rect; labels and titles go into the margins around it.
    void Draw(QPainter &painter, const QRect &rect, const LeakageGraph &graph, const CZelMathFunctions &math);

    // The scale of the graph last drawn.
    double m_dDrawnPressureMin = 0.0;
    double m_dDrawnPressureMax = 0.0;
    double m_dDrawnFlowMin = 0.0;
    double m_dDrawnFlowMax = 0.0;

    // Which tick labels an axis shows, given each label's box: every decade and both ends,
    // and each label in between that touches none of those and none shown before it.
    static std::vector<bool> LabelsShown(const std::vector<LeakageGraphTick> &ticks, const std::vector<QRectF> &boxes);

    // The colour of a station's markers (stations beyond six reuse the colours from the second).
    static QColor StationColour(int colourIndex);
    // Where a pressure and a flow land in the rectangle last drawn.
    QPointF Map(double pressure, double flow) const;
    // Whether a pressure and a flow lie within the limits last drawn.
    bool Inside(double pressure, double flow) const;
    // The marker last drawn for each point of the graph, in its order (empty when the point
    // was outside the limits): what a click on the screen's graph hits.
    std::vector<QRect> m_Markers;

private:
    // The steps of Draw, in their order.
    struct Frame;
    void DrawFrame(QPainter &painter, const Frame &frame);
    void DrawPressureAxis(QPainter &painter, const Frame &frame, const std::vector<LeakageGraphTick> &pTicks) const;
    static void DrawPressureTitle(QPainter &painter, const Frame &frame);
    int DrawFlowAxis(QPainter &painter, const Frame &frame, const std::vector<LeakageGraphTick> &qTicks) const;
    static void DrawFlowTitle(QPainter &painter, const Frame &frame, const LeakageGraph &graph, int lastLabelWidth);
    void DrawTargetLines(QPainter &painter, const Frame &frame, const LeakageGraph &graph) const;
    static void DrawLegend(QPainter &painter, const Frame &frame, const LeakageGraph &graph);
    void DrawFitCurves(QPainter &painter, const Frame &frame, const LeakageGraph &graph) const;
    void DrawPointMarkers(QPainter &painter, const Frame &frame, const LeakageGraph &graph);

    QRect m_rcDrawn;
};
