#pragma once
// The leakage graph of the test screen as its window paints it: drawn whole into a kept
// picture after each change, the readings of the point being collected added to the picture
// as they come, and the cross-hair of the latest reading moved over it; or, in the graph's
// place, the large meters. It shows the run's snapshot and the session's test data and keeps
// nothing of the engine.
#include <vector>

#include <QPixmap>
#include <QRect>
#include <QRegion>

#include "testrun/LeakageGraph.h"
#include "testrun/TestRunSnapshot.h"
#include "testrun/ui/CLargeDigitalMeter.h"
#include "testrun/ui/CLeakageGraphPainter.h"

class CTestDataModel;
class CZelMathFunctions;
class QPainter;

class CTestScreenGraph {
public:
    // The graph's frame in the window; false when it stays as it was.
    bool SetRect(const QRect &rect);
    QRect Rect() const { return m_rcGraph; }
    // Drawn whole at the next paint (a new point, a ring change, a rescale).
    void MarkDirty() { m_bDirty = true; }
    bool Dirty() const { return m_bDirty; }

    // The part dirty of the window: the kept picture (drawn anew when it changed or the
    // window's size did), then the cross-hair. Returns whether the graph wants the fitted
    // curves the run does not yet draw (one direction tested, its axes in use).
    bool Paint(QPainter &painter, const QRect &dirty, QSize windowSize, qreal ratio, const TestRunSnapshot &run,
               bool largeMeters, const CTestDataModel &data, const QString &flowUnitLabel,
               const CZelMathFunctions *math);
    // The graph alone, drawn into a painter in rect (the picture of a benchmark).
    bool Draw(QPainter &painter, const QRect &rect, const TestRunSnapshot &run, const CTestDataModel &data,
              const QString &flowUnitLabel, const CZelMathFunctions *math);
    // A reading of the run: the readings of the point being collected join the kept picture
    // and the cross-hair moves. Returns the parts of the window to paint again.
    QRegion FollowReading(const TestRunSnapshot &run, bool largeMeters);

    // The large meters in the graph's place: frames and captions, and their three values.
    void PaintLargeMeters(QPainter &painter, const TestRunSnapshot &run, const QString &flowUnitLabel);
    // The parts of the window the meters' values take (painted again with each reading).
    QRegion MeterValues() const;
    const QRect *MeterBoxes() const { return m_rcMeter; }

    // The markers under a point of the window, at most four, of points a click may pick.
    std::vector<const LeakageGraphPoint *> MarkersAt(QPoint position, const CTestDataModel &data) const;
    // The markers offered drawn hollow on the kept picture while the operator chooses.
    void DrawHollow(const std::vector<const LeakageGraphPoint *> &markers);

    const CLeakageGraphPainter &Painter() const { return m_Painter; }
    const LeakageGraph &Graph() const { return m_Graph; }

private:
    // Where the cross-hair of the latest reading goes; empty when none is shown.
    QRect CrossHairRect(const TestRunSnapshot &run, bool largeMeters) const;
    void PaintCrossHair(QPainter &painter, const TestRunSnapshot &run, bool largeMeters);
    QRegion PlotLiveSamples(const TestRunSnapshot &run);

    CLeakageGraphPainter m_Painter;
    LeakageGraph m_Graph;
    CLargeDigitalMeter m_LargeMeter;
    QRect m_rcGraph;
    QRect m_rcMeter[3];
    QRect m_rcCrossHair; // where the cross-hair was painted last
    QPixmap m_Picture;
    bool m_bDirty = true;
    size_t m_nSamplesPlotted = 0; // readings of the point being collected already drawn
};
