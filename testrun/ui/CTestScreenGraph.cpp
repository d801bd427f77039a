/*
 * Keeps the leakage graph in a pixmap of the window's size that is redrawn whole only when marked
 * dirty or when the window's pixel size changes. Between redraws, FollowReading adds dots for the
 * point being collected to that pixmap and returns what must be repainted: the new dots and the
 * cross-hair's old and new boxes. Paint copies the requested part of the pixmap and then
 * XOR-paints the cross-hair on top. While the graph is dirty, no dots or cross-hair are placed.
 * MarkersAt and DrawHollow rely on m_Graph.points and the painter's marker rectangles sharing the
 * index k.
 */
#include "testrun/ui/CTestScreenGraph.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "calc/CTestDataModel.h"
#include "calc/CZelMathFunctions.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testrun/CTestScreenState.h"

bool CTestScreenGraph::SetRect(const QRect &rect)
{
    // An unchanged frame leaves the dirty flag as it was, so no redraw is forced.
    if (rect == m_rcGraph)
        return false;
    m_rcGraph = rect;
    m_bDirty = true;
    return true;
}

bool CTestScreenGraph::Draw(QPainter &painter, const QRect &rect, const TestRunSnapshot &run,
                            const CTestDataModel &data, const QString &flowUnitLabel, const CZelMathFunctions *math)
{
    bool showFit = run.graph.showFitCurves;
    // The builder may turn showFit on. The return below is true only when it wants fitted curves
    // that the run does not yet draw.
    m_Graph = LeakageGraphBuilder::BuildScreenGraph(data, run.graph, flowUnitLabel, &showFit);
    // Used when no math object is passed; one static instance serves every graph.
    static const CZelMathFunctions fallbackMath;
    m_Painter.Draw(painter, rect, m_Graph, math ? *math : fallbackMath);
    return showFit && !run.graph.showFitCurves;
}

bool CTestScreenGraph::Paint(QPainter &painter, const QRect &dirty, QSize windowSize, qreal ratio,
                             const TestRunSnapshot &run, bool largeMeters, const CTestDataModel &data,
                             const QString &flowUnitLabel, const CZelMathFunctions *math)
{
    // The graph is drawn whole into a kept picture after each change; a live reading only
    // moves the cross-hair over it.
    bool wantsFit = false;
    // The size is compared in device pixels: a 640x420 window at ratio 1.5 needs a 960x630
    // picture.
    if (m_bDirty || m_Picture.size() != windowSize * ratio) {
        m_Picture = QPixmap(windowSize * ratio);
        m_Picture.setDevicePixelRatio(ratio);
        m_Picture.fill(Qt::transparent);
        QPainter picture(&m_Picture);
        wantsFit = Draw(picture, m_rcGraph, run, data, flowUnitLabel, math);
        m_bDirty = false;
    }
    const qreal r = m_Picture.devicePixelRatio();
    // The dirty rect is in logical pixels and the source rect is scaled by r. At r = 2, dirty
    // (10,20,100,50) reads (20,40,200,100) from the picture.
    painter.drawPixmap(dirty, m_Picture, QRectF(dirty.x() * r, dirty.y() * r, dirty.width() * r, dirty.height() * r));
    // Drawn after the picture so the XOR works against the graph; this also records where the
    // cross-hair now is.
    PaintCrossHair(painter, run, largeMeters);
    return wantsFit;
}

QRegion CTestScreenGraph::FollowReading(const TestRunSnapshot &run, bool largeMeters)
{
    // m_rcMeter stays empty until PaintLargeMeters has laid the boxes out.
    if (largeMeters && !m_rcMeter[2].isEmpty())
        return MeterValues(); // only the three value boxes are painted again
    if (m_rcGraph.isEmpty())
        return {};
    QRegion changed = PlotLiveSamples(run);
    // The cross-hair follows the reading over the kept picture: only its old and new places
    // are painted again. Only the readings of a point being collected stay on the picture;
    // the cross-hair of the fan's adjustment leaves nothing behind.
    const QRect now = CrossHairRect(run, largeMeters);
    if (now != m_rcCrossHair) {
        if (!m_rcCrossHair.isEmpty())
            changed += m_rcCrossHair.adjusted(-2, -2, 2, 2);
        if (!now.isEmpty())
            changed += now.adjusted(-2, -2, 2, 2);
    }
    return changed;
}

QRegion CTestScreenGraph::PlotLiveSamples(const TestRunSnapshot &run)
{
    const bool sampling = run.phase == RunPhase::Sampling;
    const std::vector<LiveSample> &samples = run.liveSamples;
    // Fewer readings than already plotted means a new list has begun, so counting starts over.
    if (!sampling || samples.size() < m_nSamplesPlotted)
        m_nSamplesPlotted = 0; // a new point's collection
    // The counter is not advanced here, so these readings are drawn at the first call after the
    // redraw.
    if (!sampling || m_bDirty || m_Picture.isNull())
        return {};
    // Each reading of the point being collected stays on the kept picture as a navy dot.
    QRegion changed;
    QPainter plot(&m_Picture);
    plot.setPen(QColor(0, 0, 128));
    for (; m_nSamplesPlotted < samples.size(); ++m_nSamplesPlotted) {
        const LiveSample &sample = samples[m_nSamplesPlotted];
        // Readings that are not finite or fall outside the axes are skipped but still counted as
        // plotted.
        if (!std::isfinite(sample.pressure) || !std::isfinite(sample.flow) ||
            !m_Painter.Inside(sample.pressure, sample.flow))
            continue;
        const QPointF c = m_Painter.Map(sample.pressure, sample.flow);
        plot.drawRect(QRectF(c.x() - 1, c.y() - 1, 2, 2));
        // Covers the 2x2 square and its pen, with a margin for the truncation of c.
        changed += QRect(static_cast<int>(c.x()) - 2, static_cast<int>(c.y()) - 2, 5, 5);
    }
    return changed;
}

QRect CTestScreenGraph::CrossHairRect(const TestRunSnapshot &run, bool largeMeters) const
{
    // While dirty, the painter's mapping belongs to the last full draw, so no position is given.
    if (!run.crossHairShown || largeMeters || m_bDirty)
        return {};
    const double p = run.crossHairPressure;
    const double q = run.crossHairFlow;
    if (!std::isfinite(p) || !std::isfinite(q) || !m_Painter.Inside(p, q))
        return {};
    const QPointF c = m_Painter.Map(p, q);
    // A 7x7 box around the point: c = (100.6, 50.2) gives (97,47,7,7), and PaintCrossHair recovers
    // (100,50) as its centre.
    return QRect(static_cast<int>(c.x()) - 3, static_cast<int>(c.y()) - 3, 7, 7);
}

void CTestScreenGraph::PaintCrossHair(QPainter &painter, const TestRunSnapshot &run, bool largeMeters)
{
    m_rcCrossHair = CrossHairRect(run, largeMeters);
    if (m_rcCrossHair.isEmpty())
        return;
    const QPointF c = m_rcCrossHair.topLeft() + QPointF(3, 3);
    painter.save();
    // XOR with white inverts the pixels beneath. The old cross-hair is removed by repainting its
    // box from the picture, not by drawing it again.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(c.x() - 3, c.y() - 3, 6, 6));
    painter.restore();
}

void CTestScreenGraph::PaintLargeMeters(QPainter &painter, const TestRunSnapshot &run, const QString &flowUnitLabel)
{
    // The captions stand left of the boxes, in the room of the flow axis as well.
    LayoutLargeMeters(QRect(8, m_rcGraph.top(), m_rcGraph.right() - 8, m_rcGraph.height()), m_rcMeter);
    m_LargeMeter.DrawFrame(painter, m_rcMeter[1]);
    m_LargeMeter.DrawCaption(painter, m_rcMeter[1],
                             CStringTable::Get(Str::Flow) + QStringLiteral(" (") + flowUnitLabel + QLatin1Char(')'), 1,
                             0.4);
    m_LargeMeter.DrawFrame(painter, m_rcMeter[2]);
    m_LargeMeter.DrawCaption(painter, m_rcMeter[2], CStringTable::Get(Str::BuildingPressurePa), 1, 0.4);
    m_LargeMeter.DrawValue(painter, m_rcMeter[0], TestScreenTexts::AirChangeRate(run.live.airChangeRate));
    m_LargeMeter.DrawValue(painter, m_rcMeter[1], TestScreenTexts::Flow(run));
    m_LargeMeter.DrawValue(painter, m_rcMeter[2], TestScreenTexts::Pressure(run.live.buildingPressure));
}

QRegion CTestScreenGraph::MeterValues() const
{
    QRegion values;
    for (const QRect &box : m_rcMeter)
        values += CLargeDigitalMeter::ValueRect(box).united(box);
    return values;
}

std::vector<const LeakageGraphPoint *> CTestScreenGraph::MarkersAt(QPoint position, const CTestDataModel &data) const
{
    std::vector<const LeakageGraphPoint *> hits;
    // k indexes both the graph's points and the painter's markers; the search stops at four hits.
    for (size_t k = 0; k < m_Graph.points.size() && k < m_Painter.m_Markers.size() && hits.size() < 4; ++k) {
        const LeakageGraphPoint &p = m_Graph.points[k];
        if (p.index < 0 || p.direction < 0 || p.direction >= kDirectionCount ||
            data.m_nCompletedTests[p.direction] <= 0 || p.colourIndex < 0 || p.colourIndex >= kMaxTests)
            continue;
        // Stations with three points or fewer offer no markers.
        if (data.m_nStationLength[p.direction][p.colourIndex] <= 3)
            continue;
        // Grown by one pixel so the right and bottom edges count, since QRect::right() is one less
        // than left + width.
        if (m_Painter.m_Markers[k].adjusted(0, 0, 1, 1).contains(position))
            hits.push_back(&p);
    }
    return hits;
}

void CTestScreenGraph::DrawHollow(const std::vector<const LeakageGraphPoint *> &markers)
{
    if (m_Picture.isNull())
        return;
    QPainter hollow(&m_Picture);
    hollow.setPen(QPen(Qt::black, 1));
    hollow.setBrush(Qt::white);
    for (const LeakageGraphPoint *p : markers) {
        // The pointer difference gives back k, so markers must come from MarkersAt on the current
        // m_Graph; a later Draw rebuilds m_Graph.
        const QRect marker = m_Painter.m_Markers[static_cast<size_t>(p - m_Graph.points.data())];
        // Shape 1 is a circle; any other shape is a square shrunk by one pixel to fit the pen
        // inside the marker.
        if (p->shape == 1)
            hollow.drawEllipse(marker);
        else
            hollow.drawRect(marker.adjusted(0, 0, -1, -1));
    }
}
