/*
 * Paints a leakage graph, building pressure against flow on log-log axes, into a rectangle with a
 * QPainter. Draw builds a Frame from the rectangle's width, snaps both axes through AxisTicks and
 * keeps the drawn limits in members. It then draws the frame, axes, titles, target lines, legend,
 * fit curves and markers in that order. Map and Inside read those limits and m_rcDrawn, so they
 * only make sense after a Draw. The marker rectangles stay in m_Markers for hit tests.
 */
#include "testrun/ui/CLeakageGraphPainter.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "calc/CZelMathFunctions.h"
#include "testrun/LeakageGraphBuilder.h"

namespace {

QFont GraphFont(int height, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPixelSize(std::max(1, height));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

// A line split into 60 parts, two drawn and one skipped, ending at the end point.
void DrawDashedLine(QPainter &painter, QPointF a, QPointF b)
{
    // i steps 0, 3, ..., 57, so 20 dashes two sixtieths long are drawn, each followed by a
    // one-sixtieth gap.
    const QPointF step = (b - a) / 60.0;
    for (int i = 0; i < 60; i += 3)
        painter.drawLine(a + step * i, a + step * std::min(i + 2, 60));
}

} // namespace

QColor CLeakageGraphPainter::StationColour(int colourIndex)
{
    static const QColor colours[6] = {QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(0, 0, 255),
                                      QColor(128, 128, 0), QColor(128, 0, 128), QColor(0, 128, 128)};
    // Negative indexes fold to 0; above 5 the index drops by 5 until in range, so 6 gives 1, 10
    // gives 5 and 11 gives 1.
    int i = std::max(colourIndex, 0);
    while (i > 5)
        i -= 5;
    return colours[i];
}

QPointF CLeakageGraphPainter::Map(double pressure, double flow) const
{
    // Positions are fractions of the drawn decades. With 1 to 100 Pa across a 400 pixel frame at
    // left 0, 10 Pa maps to (1 - 0) / 2 * 400 = 200. Pressure is taken by magnitude, flow is not,
    // and y is flipped so flow grows upward. Both coordinates are truncated to whole pixels.
    const double pDecades = std::log10(m_dDrawnPressureMax / m_dDrawnPressureMin);
    const double qDecades = std::log10(m_dDrawnFlowMax / m_dDrawnFlowMin);
    const double x = m_rcDrawn.left() +
                     (std::log10(std::fabs(pressure)) - std::log10(m_dDrawnPressureMin)) / pDecades * m_rcDrawn.width();
    const double y = m_rcDrawn.top() + m_rcDrawn.height() -
                     (std::log10(flow) - std::log10(m_dDrawnFlowMin)) / qDecades * m_rcDrawn.height();
    return QPointF(std::trunc(x), std::trunc(y));
}

bool CLeakageGraphPainter::Inside(double pressure, double flow) const
{
    const double p = std::fabs(pressure);
    // A lower limit at or below zero gives no usable log scale, so then nothing counts as inside.
    return m_dDrawnPressureMin > 0.0 && m_dDrawnFlowMin > 0.0 && p >= m_dDrawnPressureMin &&
           p <= m_dDrawnPressureMax && flow >= m_dDrawnFlowMin && flow <= m_dDrawnFlowMax;
}

std::vector<bool> CLeakageGraphPainter::LabelsShown(const std::vector<LeakageGraphTick> &ticks,
                                                    const std::vector<QRectF> &boxes)
{
    // boxes must hold one rectangle per tick, at the same index. A tick is a decade when its
    // exponent is within 1e-9 of a whole number: 100 (exponent 2) keeps its label, while 200
    // (about 2.30) waits for the second pass.
    std::vector<bool> shown(ticks.size(), false);
    for (size_t i = 0; i < ticks.size(); ++i) {
        const double exponent = std::log10(ticks[i].value);
        const bool decade = std::fabs(exponent - std::round(exponent)) < 1e-9;
        shown[i] = decade || i == 0 || i + 1 == ticks.size();
    }
    // In between: in order, each clear of every label kept so far.
    for (size_t i = 0; i < ticks.size(); ++i) {
        if (shown[i])
            continue;
        bool clear = true;
        // A label kept in this pass counts against the ones after it, so of two overlapping
        // in-between labels the earlier one wins.
        for (size_t k = 0; k < ticks.size() && clear; ++k)
            if (shown[k] && boxes[k].intersects(boxes[i]))
                clear = false;
        shown[i] = clear;
    }
    return shown;
}

// The frame being drawn and what its width sets: the scale, the pens and the font.
struct CLeakageGraphPainter::Frame {
    // s is one unit per 400 pixels of width, at least 1. Example: a 1200 pixel frame gives s = 3,
    // a 42 pixel font (bold unless for a report), a 4 pixel black pen and a 2 pixel grey one.
    Frame(const QRect &frame, bool forReport)
        : rect(frame), W(frame.width()), s(std::max(W / 400, 1)),
          black(Qt::black, std::max(W / 300, 1), Qt::SolidLine, Qt::FlatCap),
          grey(QColor(92, 92, 92), std::max(W / 450, 1), Qt::SolidLine, Qt::FlatCap),
          font(GraphFont(14 * s, !forReport)), fm(font), left(frame.left()), top(frame.top()),
          right(frame.left() + frame.width()), bottom(frame.top() + frame.height())
    {
    }
    QRect rect;
    int W;
    int s;
    QPen black;
    QPen grey;
    QFont font;
    // fm is built from font, so font must stay declared before it.
    QFontMetrics fm;
    int left;
    int top;
    // right and bottom are one past the last pixel, unlike QRect's right() and bottom().
    int right;
    int bottom;
};

void CLeakageGraphPainter::Draw(QPainter &painter, const QRect &rect, const LeakageGraph &graph,
                                const CZelMathFunctions &math)
{
    // A frame under 50 pixels either way draws nothing and leaves the limits, m_rcDrawn and
    // m_Markers from the last drawing.
    if (rect.width() < 50 || rect.height() < 50)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const Frame frame(rect, graph.forReport);
    painter.setFont(frame.font);

    DrawFrame(painter, frame);
    // Both axes snapped to one significant digit: the scale everything after is mapped on.
    const std::vector<LeakageGraphTick> pTicks = LeakageGraphBuilder::AxisTicks(
        math, graph.pressureMin, graph.pressureMax, &m_dDrawnPressureMin, &m_dDrawnPressureMax);
    const std::vector<LeakageGraphTick> qTicks =
        LeakageGraphBuilder::AxisTicks(math, graph.flowMin, graph.flowMax, &m_dDrawnFlowMin, &m_dDrawnFlowMax);

    // The flow axis returns its top label's width for the flow title, and the markers come last so
    // they sit above the grid, lines and curves.
    DrawPressureAxis(painter, frame, pTicks);
    DrawPressureTitle(painter, frame);
    const int lastLabelWidth = DrawFlowAxis(painter, frame, qTicks);
    DrawFlowTitle(painter, frame, graph, lastLabelWidth);
    DrawTargetLines(painter, frame, graph);
    if (graph.legend)
        DrawLegend(painter, frame, graph);
    DrawFitCurves(painter, frame, graph);
    DrawPointMarkers(painter, frame, graph);
    painter.restore();
}

// The white graph area with its black outline; the rectangle the points are mapped into.
void CLeakageGraphPainter::DrawFrame(QPainter &painter, const Frame &frame)
{
    painter.setPen(frame.black);
    painter.setBrush(Qt::white);
    painter.drawRect(frame.rect);
    // The whole frame is the mapping rectangle, so points map edge to edge with no inner margin.
    m_rcDrawn = frame.rect;
}

// Pressure ticks, labels and grid. Every decade and both ends keep their labels; a label in
// between that would touch one of those or the one before it is left out (its tick stays), so
// crowded decades stay readable.
void CLeakageGraphPainter::DrawPressureAxis(QPainter &painter, const Frame &frame,
                                            const std::vector<LeakageGraphTick> &pTicks) const
{
    const int s = frame.s;
    const QFontMetrics &fm = frame.fm;
    std::vector<QRectF> pLabels(pTicks.size());
    for (size_t i = 0; i < pTicks.size(); ++i) {
        const double x = Map(pTicks[i].value, m_dDrawnFlowMin).x();
        const int w = fm.horizontalAdvance(pTicks[i].label);
        // These boxes, w + 2s wide around the tick, serve only the overlap test. The text is drawn
        // in a rectangle twice the label's width, centred s pixels right of the tick.
        pLabels[i] = QRectF(x + s - w / 2.0 - s, frame.bottom + 5 * s, w + 2 * s, fm.height());
    }
    const std::vector<bool> pShown = LabelsShown(pTicks, pLabels);
    for (size_t i = 0; i < pTicks.size(); ++i) {
        const double x = Map(pTicks[i].value, m_dDrawnFlowMin).x();
        painter.setPen(frame.black);
        painter.drawLine(QPointF(x, frame.bottom), QPointF(x, frame.bottom + 4 * s));
        const int w = fm.horizontalAdvance(pTicks[i].label);
        if (pShown[i])
            painter.drawText(QRectF(x + s - w, frame.bottom + 5 * s, 2 * w, fm.height()),
                             Qt::AlignHCenter | Qt::AlignTop, pTicks[i].label);
        // The end ticks get no grid line.
        if (i > 0 && i + 1 < pTicks.size()) {
            painter.setPen(QPen(frame.grey.color(), frame.grey.widthF(), Qt::CustomDashLine, Qt::FlatCap));
            QPen dashed = painter.pen();
            // Dash patterns are in pen widths, so dividing by the width gives 5s-pixel dashes and
            // 2s-pixel gaps at any grey pen width.
            dashed.setDashPattern({5.0 * s / frame.grey.widthF(), 2.0 * s / frame.grey.widthF()});
            painter.setPen(dashed);
            painter.drawLine(QPointF(x, frame.top + 1), QPointF(x, frame.bottom));
        }
    }
}

// "Building Pressure (Pa)" centred under the pressure axis, below its labels.
void CLeakageGraphPainter::DrawPressureTitle(QPainter &painter, const Frame &frame)
{
    painter.setPen(frame.black);
    const QString pressureTitle = QStringLiteral("Building Pressure (Pa)");
    // The title starts 1.4 label heights plus 5s below the frame, under the labels that start 5s
    // below it.
    const int pTitleTop = frame.bottom + static_cast<int>(1.4 * frame.fm.height()) + 5 * frame.s;
    painter.drawText(QRect(frame.left, pTitleTop, frame.W, frame.fm.height() * 2), Qt::AlignHCenter | Qt::AlignTop,
                     pressureTitle);
}

// Flow ticks, labels and grid, the labels chosen as on the pressure axis. Returns the width of
// the last (highest) label, which places the flow axis title.
int CLeakageGraphPainter::DrawFlowAxis(QPainter &painter, const Frame &frame,
                                       const std::vector<LeakageGraphTick> &qTicks) const
{
    const int s = frame.s;
    const QFontMetrics &fm = frame.fm;
    int lastLabelWidth = 0;
    std::vector<QRectF> qLabels(qTicks.size());
    for (size_t i = 0; i < qTicks.size(); ++i) {
        const double y = Map(m_dDrawnPressureMin, qTicks[i].value).y();
        const int w = fm.horizontalAdvance(qTicks[i].label);
        // Label boxes end 6s left of the frame and are centred 1.5s below their tick; the same box
        // serves the overlap test and the text.
        qLabels[i] = QRectF(frame.left - 6 * s - w, y + 1.5 * s - fm.height() / 2.0, w, fm.height());
    }
    const std::vector<bool> qShown = LabelsShown(qTicks, qLabels);
    for (size_t i = 0; i < qTicks.size(); ++i) {
        const double y = Map(m_dDrawnPressureMin, qTicks[i].value).y();
        painter.setPen(frame.black);
        painter.drawLine(QPointF(frame.left - 4 * s, y), QPointF(frame.left, y));
        // Set for every tick, so the width returned is the last tick's; it is 0 when there are no
        // ticks.
        lastLabelWidth = fm.horizontalAdvance(qTicks[i].label);
        if (qShown[i])
            painter.drawText(qLabels[i], Qt::AlignRight | Qt::AlignVCenter, qTicks[i].label);
        if (i > 0 && i + 1 < qTicks.size()) {
            QPen dashed(frame.grey.color(), frame.grey.widthF(), Qt::CustomDashLine, Qt::FlatCap);
            dashed.setDashPattern({5.0 * s / frame.grey.widthF(), 2.0 * s / frame.grey.widthF()});
            painter.setPen(dashed);
            painter.drawLine(QPointF(frame.left + s, y), QPointF(frame.right - s, y));
        }
    }
    return lastLabelWidth;
}

// "Building Leakage (unit)" on three lines, left of the flow labels.
void CLeakageGraphPainter::DrawFlowTitle(QPainter &painter, const Frame &frame, const LeakageGraph &graph,
                                         int lastLabelWidth)
{
    const int s = frame.s;
    painter.setPen(frame.black);
    const QString flowTitle = QStringLiteral("Building\nLeakage\n(") + graph.flowUnitLabel + QLatin1Char(')');
    int titleWidth = 0;
    for (const QString &line : flowTitle.split(u'\n'))
        titleWidth = std::max(titleWidth, frame.fm.horizontalAdvance(line));
    // On paper the title is centred on left - 6s - 2w - 15, clear of the labels and inside
    // the graph's box.
    const int titleCentre = graph.forReport ? frame.left - 6 * s - 2 * lastLabelWidth - 15
                                            : (8 + frame.left - 6 * s - lastLabelWidth) / 2;
    const int titleTop = frame.top + frame.rect.height() / 2 - 30 * s;
    // The box is twice the widest line's width, centred on titleCentre, with room for four lines.
    painter.drawText(QRect(titleCentre - titleWidth, titleTop, 2 * titleWidth, frame.fm.height() * 4),
                     Qt::AlignHCenter | Qt::AlignTop, flowTitle);
}

// The test screen's blue target lines and red cruise line, where they fall on the scale.
void CLeakageGraphPainter::DrawTargetLines(QPainter &painter, const Frame &frame, const LeakageGraph &graph) const
{
    painter.setPen(QPen(QColor(0, 0, 255), 1));
    for (double target : graph.targetLines)
        if (std::fabs(target) >= m_dDrawnPressureMin && std::fabs(target) <= m_dDrawnPressureMax) {
            const double x = Map(target, m_dDrawnFlowMin).x();
            painter.drawLine(QPointF(x, frame.top + 1), QPointF(x, frame.bottom));
        }

    if (graph.cruiseLine >= m_dDrawnPressureMin && graph.cruiseLine <= m_dDrawnPressureMax) {
        painter.setPen(QPen(QColor(255, 0, 0), 2));
        const double x = Map(graph.cruiseLine, m_dDrawnFlowMin).x();
        painter.drawLine(QPointF(x, frame.top + 1), QPointF(x, frame.bottom));
    }
}

namespace {

// One row of the legend: the direction's marker, its name and a sample of its curve's line.
void DrawLegendRow(QPainter &painter, const QRect &box, int f, int y, bool circle, const QString &name,
                   const QString &sample)
{
    // The marker is two thirds of a row high, centred in the row and half a row in from the box's
    // left; the line sample is right-aligned a row short of the box's right.
    const int marker = 2 * f / 3;
    painter.setPen(Qt::black);
    painter.setBrush(QColor(192, 192, 192));
    const QRect m(box.left() + f / 2, y + (f - marker) / 2, marker, marker);
    if (circle)
        painter.drawEllipse(m);
    else
        painter.drawRect(m);
    painter.drawText(QRect(m.right() + f / 2, y, box.width(), f), Qt::AlignLeft | Qt::AlignVCenter, name);
    painter.drawText(QRect(box.left(), y, box.width() - f, f), Qt::AlignRight | Qt::AlignVCenter, sample);
}

} // namespace

// The box in the top left corner naming the two directions' markers and lines.
void CLeakageGraphPainter::DrawLegend(QPainter &painter, const Frame &frame, const LeakageGraph &graph)
{
    const QFont legendFont = GraphFont(12 * frame.s, !graph.forReport);
    // Row height and box size come from the frame font, though the rows' text uses the 12s legend
    // font.
    const int f = frame.fm.height();
    const QRect box(frame.left + f, frame.top + f, 10 * f, 3 * f);
    painter.setPen(frame.grey);
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    painter.setFont(legendFont);
    const int row1 = box.top() + f / 2;
    DrawLegendRow(painter, box, f, row1, true, QStringLiteral("Depressurize"), QStringLiteral("____  "));
    // When legendHasDepressurisation is false the Pressurize row takes the first row's y;
    // otherwise it sits 1.25 rows lower.
    DrawLegendRow(painter, box, f, graph.legendHasDepressurisation ? row1 + 5 * f / 4 : row1, false,
                  QStringLiteral("Pressurize"), QStringLiteral("_ _ _  "));
    // The frame font is set back by hand because this method does not save the painter.
    painter.setFont(frame.font);
}

// Fitted curves, clipped to the frame.
void CLeakageGraphPainter::DrawFitCurves(QPainter &painter, const Frame &frame, const LeakageGraph &graph) const
{
    painter.save();
    painter.setClipRect(frame.rect.adjusted(0, 0, 1, 1));
    painter.setPen(QPen(Qt::black, std::max(frame.W / 400, 1), Qt::SolidLine, Qt::FlatCap));
    for (const LeakageGraphCurve &curve : graph.curves) {
        // Each curve is flow = c * p^n, a straight line on log-log axes, so one segment between
        // the pressure limits draws it; the clip cuts any part outside the frame.
        const QPointF a = Map(m_dDrawnPressureMin, curve.c * std::pow(m_dDrawnPressureMin, curve.n));
        const QPointF b = Map(m_dDrawnPressureMax, curve.c * std::pow(m_dDrawnPressureMax, curve.n));
        // A flow at or below zero at either end gives an infinite or undefined log, and that curve
        // is skipped.
        if (!std::isfinite(a.y()) || !std::isfinite(b.y()))
            continue;
        if (curve.dashed)
            DrawDashedLine(painter, a, b);
        else
            painter.drawLine(a, b);
    }
    painter.restore();
}

// Markers of the points inside the limits, each kept for the click that hits it.
void CLeakageGraphPainter::DrawPointMarkers(QPainter &painter, const Frame &frame, const LeakageGraph &graph)
{
    // The half-size is a 120th of the width, rounded: a 1200 pixel frame gives 10, so markers are
    // 21 pixels square, centred on the point.
    const int half = static_cast<int>(std::lround(frame.W / 120.0));
    painter.setPen(QPen(Qt::black, std::max(frame.W / 600, 1)));
    // m_Markers holds one rectangle per point at the point's index; points outside the limits keep
    // an empty QRect, which contains no click.
    m_Markers.assign(graph.points.size(), QRect());
    for (size_t k = 0; k < graph.points.size(); ++k) {
        const LeakageGraphPoint &p = graph.points[k];
        if (!Inside(p.pressure, p.flow))
            continue;
        const QPointF c = Map(p.pressure, p.flow);
        const QRectF m(c.x() - half, c.y() - half, 2 * half + 1, 2 * half + 1);
        m_Markers[k] = m.toRect();
        painter.setBrush(StationColour(p.colourIndex));
        // Shape 1 draws a circle; any other value draws a square.
        if (p.shape == 1)
            painter.drawEllipse(m);
        else
            painter.drawRect(m.adjusted(0, 0, -1, -1));
    }
}
