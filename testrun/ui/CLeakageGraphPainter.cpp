#include "testrun/ui/CLeakageGraphPainter.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "calc/CZelMathFunctions.h"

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
    const QPointF step = (b - a) / 60.0;
    for (int i = 0; i < 60; i += 3)
        painter.drawLine(a + step * i, a + step * std::min(i + 2, 60));
}

} // namespace

QColor CLeakageGraphPainter::StationColour(int colourIndex)
{
    static const QColor colours[6] = {QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(0, 0, 255),
                                      QColor(128, 128, 0), QColor(128, 0, 128), QColor(0, 128, 128)};
    int i = std::max(colourIndex, 0);
    while (i > 5)
        i -= 5;
    return colours[i];
}

QPointF CLeakageGraphPainter::Map(double pressure, double flow) const
{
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
    return m_dDrawnPressureMin > 0.0 && m_dDrawnFlowMin > 0.0 && p >= m_dDrawnPressureMin &&
           p <= m_dDrawnPressureMax && flow >= m_dDrawnFlowMin && flow <= m_dDrawnFlowMax;
}

std::vector<bool> CLeakageGraphPainter::LabelsShown(const std::vector<LeakageGraphTick> &ticks,
                                                    const std::vector<QRectF> &boxes)
{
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
        for (size_t k = 0; k < ticks.size() && clear; ++k)
            if (shown[k] && boxes[k].intersects(boxes[i]))
                clear = false;
        shown[i] = clear;
    }
    return shown;
}

void CLeakageGraphPainter::Draw(QPainter &painter, const QRect &rect, const LeakageGraph &graph,
                                const CZelMathFunctions &math)
{
    if (rect.width() < 50 || rect.height() < 50)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int W = rect.width();
    const int s = std::max(W / 400, 1);
    const QPen black(Qt::black, std::max(W / 300, 1), Qt::SolidLine, Qt::FlatCap);
    const QPen grey(QColor(92, 92, 92), std::max(W / 450, 1), Qt::SolidLine, Qt::FlatCap);
    const QFont font = GraphFont(14 * s, !graph.forReport);
    const QFontMetrics fm(font);
    painter.setFont(font);

    painter.setPen(black);
    painter.setBrush(Qt::white);
    painter.drawRect(rect);
    m_rcDrawn = rect;

    const std::vector<LeakageGraphTick> pTicks = LeakageGraphBuilder::AxisTicks(
        math, graph.pressureMin, graph.pressureMax, &m_dDrawnPressureMin, &m_dDrawnPressureMax);
    const std::vector<LeakageGraphTick> qTicks =
        LeakageGraphBuilder::AxisTicks(math, graph.flowMin, graph.flowMax, &m_dDrawnFlowMin, &m_dDrawnFlowMax);

    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();

    // Pressure ticks, labels and grid. Every decade and both ends keep their labels; a label
    // in between that would touch one of those or the one before it is left out (its tick
    // stays), so crowded decades stay readable.
    std::vector<QRectF> pLabels(pTicks.size());
    for (size_t i = 0; i < pTicks.size(); ++i) {
        const double x = Map(pTicks[i].value, m_dDrawnFlowMin).x();
        const int w = fm.horizontalAdvance(pTicks[i].label);
        pLabels[i] = QRectF(x + s - w / 2.0 - s, bottom + 5 * s, w + 2 * s, fm.height());
    }
    const std::vector<bool> pShown = LabelsShown(pTicks, pLabels);
    for (size_t i = 0; i < pTicks.size(); ++i) {
        const double x = Map(pTicks[i].value, m_dDrawnFlowMin).x();
        painter.setPen(black);
        painter.drawLine(QPointF(x, bottom), QPointF(x, bottom + 4 * s));
        const int w = fm.horizontalAdvance(pTicks[i].label);
        if (pShown[i])
            painter.drawText(QRectF(x + s - w, bottom + 5 * s, 2 * w, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                             pTicks[i].label);
        if (i > 0 && i + 1 < pTicks.size()) {
            painter.setPen(QPen(grey.color(), grey.widthF(), Qt::CustomDashLine, Qt::FlatCap));
            QPen dashed = painter.pen();
            dashed.setDashPattern({5.0 * s / grey.widthF(), 2.0 * s / grey.widthF()});
            painter.setPen(dashed);
            painter.drawLine(QPointF(x, top + 1), QPointF(x, bottom));
        }
    }
    painter.setPen(black);
    const QString pressureTitle = QStringLiteral("Building Pressure (Pa)");
    const int pTitleTop = bottom + static_cast<int>(1.4 * fm.height()) + 5 * s;
    painter.drawText(QRect(left, pTitleTop, W, fm.height() * 2), Qt::AlignHCenter | Qt::AlignTop, pressureTitle);

    // Flow ticks, labels and grid, the labels chosen as on the pressure axis.
    int lastLabelWidth = 0;
    std::vector<QRectF> qLabels(qTicks.size());
    for (size_t i = 0; i < qTicks.size(); ++i) {
        const double y = Map(m_dDrawnPressureMin, qTicks[i].value).y();
        const int w = fm.horizontalAdvance(qTicks[i].label);
        qLabels[i] = QRectF(left - 6 * s - w, y + 1.5 * s - fm.height() / 2.0, w, fm.height());
    }
    const std::vector<bool> qShown = LabelsShown(qTicks, qLabels);
    for (size_t i = 0; i < qTicks.size(); ++i) {
        const double y = Map(m_dDrawnPressureMin, qTicks[i].value).y();
        painter.setPen(black);
        painter.drawLine(QPointF(left - 4 * s, y), QPointF(left, y));
        lastLabelWidth = fm.horizontalAdvance(qTicks[i].label);
        if (qShown[i])
            painter.drawText(qLabels[i], Qt::AlignRight | Qt::AlignVCenter, qTicks[i].label);
        if (i > 0 && i + 1 < qTicks.size()) {
            QPen dashed(grey.color(), grey.widthF(), Qt::CustomDashLine, Qt::FlatCap);
            dashed.setDashPattern({5.0 * s / grey.widthF(), 2.0 * s / grey.widthF()});
            painter.setPen(dashed);
            painter.drawLine(QPointF(left + s, y), QPointF(right - s, y));
        }
    }
    painter.setPen(black);
    const QString flowTitle = QStringLiteral("Building\nLeakage\n(") + graph.flowUnitLabel + QLatin1Char(')');
    int titleWidth = 0;
    for (const QString &line : flowTitle.split(u'\n'))
        titleWidth = std::max(titleWidth, fm.horizontalAdvance(line));
    // On paper the title is centred on left - 6s - 2w - 15, clear of the labels and inside
    // the graph's box.
    const int titleCentre = graph.forReport ? left - 6 * s - 2 * lastLabelWidth - 15
                                            : (8 + left - 6 * s - lastLabelWidth) / 2;
    const int titleTop = top + rect.height() / 2 - 30 * s;
    painter.drawText(QRect(titleCentre - titleWidth, titleTop, 2 * titleWidth, fm.height() * 4),
                     Qt::AlignHCenter | Qt::AlignTop, flowTitle);

    // Target lines (the test screen's).
    painter.setPen(QPen(QColor(0, 0, 255), 1));
    for (double target : graph.targetLines)
        if (std::fabs(target) >= m_dDrawnPressureMin && std::fabs(target) <= m_dDrawnPressureMax) {
            const double x = Map(target, m_dDrawnFlowMin).x();
            painter.drawLine(QPointF(x, top + 1), QPointF(x, bottom));
        }

    if (graph.cruiseLine >= m_dDrawnPressureMin && graph.cruiseLine <= m_dDrawnPressureMax) {
        painter.setPen(QPen(QColor(255, 0, 0), 2));
        const double x = Map(graph.cruiseLine, m_dDrawnFlowMin).x();
        painter.drawLine(QPointF(x, top + 1), QPointF(x, bottom));
    }

    // Legend.
    if (graph.legend) {
        const QFont legendFont = GraphFont(12 * s, !graph.forReport);
        const QFontMetrics lm(legendFont);
        const int f = fm.height();
        const QRect box(left + f, top + f, 10 * f, 3 * f);
        painter.setPen(grey);
        painter.setBrush(Qt::white);
        painter.drawRect(box);
        painter.setFont(legendFont);
        const int marker = 2 * f / 3;
        auto row = [&](int y, bool circle, const QString &name, const QString &sample) {
            painter.setPen(Qt::black);
            painter.setBrush(QColor(192, 192, 192));
            const QRect m(box.left() + f / 2, y + (f - marker) / 2, marker, marker);
            if (circle)
                painter.drawEllipse(m);
            else
                painter.drawRect(m);
            painter.drawText(QRect(m.right() + f / 2, y, box.width(), f), Qt::AlignLeft | Qt::AlignVCenter, name);
            painter.drawText(QRect(box.left(), y, box.width() - f, f), Qt::AlignRight | Qt::AlignVCenter, sample);
        };
        const int row1 = box.top() + f / 2;
        row(row1, true, QStringLiteral("Depressurize"), QStringLiteral("____  "));
        row(graph.legendHasDepressurisation ? row1 + 5 * f / 4 : row1, false, QStringLiteral("Pressurize"),
            QStringLiteral("_ _ _  "));
        painter.setFont(font);
    }

    // Fitted curves, clipped to the frame.
    painter.save();
    painter.setClipRect(rect.adjusted(0, 0, 1, 1));
    painter.setPen(QPen(Qt::black, std::max(W / 400, 1), Qt::SolidLine, Qt::FlatCap));
    for (const LeakageGraphCurve &curve : graph.curves) {
        const QPointF a = Map(m_dDrawnPressureMin, curve.c * std::pow(m_dDrawnPressureMin, curve.n));
        const QPointF b = Map(m_dDrawnPressureMax, curve.c * std::pow(m_dDrawnPressureMax, curve.n));
        if (!std::isfinite(a.y()) || !std::isfinite(b.y()))
            continue;
        if (curve.dashed)
            DrawDashedLine(painter, a, b);
        else
            painter.drawLine(a, b);
    }
    painter.restore();

    // Markers of the points inside the limits.
    const int half = static_cast<int>(std::lround(W / 120.0));
    painter.setPen(QPen(Qt::black, std::max(W / 600, 1)));
    m_Markers.assign(graph.points.size(), QRect());
    for (size_t k = 0; k < graph.points.size(); ++k) {
        const LeakageGraphPoint &p = graph.points[k];
        if (!Inside(p.pressure, p.flow))
            continue;
        const QPointF c = Map(p.pressure, p.flow);
        const QRectF m(c.x() - half, c.y() - half, 2 * half + 1, 2 * half + 1);
        m_Markers[k] = m.toRect();
        painter.setBrush(StationColour(p.colourIndex));
        if (p.shape == 1)
            painter.drawEllipse(m);
        else
            painter.drawRect(m.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}
