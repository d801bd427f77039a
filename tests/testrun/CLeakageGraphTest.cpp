// The leakage graph: its description built from test data (axes, points, curves, legend)
// and the one painter that draws it for the test screen and the report.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "calc/CTestDataModel.h"
#include "calc/CZelMathFunctions.h"
#include "testrun/LeakageGraph.h"
#include "testrun/LeakageGraphBuilder.h"
#include "testrun/ui/CLeakageGraphPainter.h"

namespace {

// One station of direction t: zero flow, the given pressures with Q = 100·ΔP^0.6, zero flow.
void AddStation(CTestDataModel &m, int t, std::initializer_list<double> pressures, double zero = 0.0)
{
    const double sign = t == 1 ? -1.0 : 1.0;
    int &i = m.m_nPointCount[t];
    m.m_nRingCode[t][i] = kZeroFlowRing;
    m.m_dBuildingPressure[t][i++] = zero;
    for (double p : pressures) {
        m.m_nRingCode[t][i] = 1;
        m.m_dBuildingPressure[t][i] = zero + sign * p;
        m.m_dFlow[t][i++] = 100.0 * std::pow(p, 0.6);
    }
    m.m_nRingCode[t][i] = kZeroFlowRing;
    m.m_dBuildingPressure[t][i++] = zero;
    m.m_dFlowFactor[t][m.m_nCompletedTests[t]] = 1.0;
    ++m.m_nCompletedTests[t];
    m.m_dTestN[t] = 0.6;
    m.m_dTestC[t] = 100.0;
    m.FindStations();
}

TEST(LeakageGraph, TicksAreEveryDigitOfEveryDecadeBetweenTheSnappedLimits)
{
    CZelMathFunctions math;
    double low = 0, high = 0;
    std::vector<LeakageGraphTick> ticks = LeakageGraphBuilder::AxisTicks(math, 4, 70, &low, &high);
    QStringList labels;
    for (const LeakageGraphTick &t : ticks)
        labels << t.label;
    EXPECT_EQ(labels.join(u' '), QStringLiteral("4 5 6 7 8 9 10 20 30 40 50 60 70"));
    LeakageGraphBuilder::AxisTicks(math, 5, 73, &low, &high);
    EXPECT_EQ(high, 80);
    ticks = LeakageGraphBuilder::AxisTicks(math, 230, 6000, &low, &high);
    EXPECT_EQ(low, 200);
    EXPECT_EQ(ticks.front().label, QStringLiteral("200"));
    EXPECT_EQ(ticks.back().label, QStringLiteral("6000"));
    // A damaged limit never makes an endless axis.
    EXPECT_LE(LeakageGraphBuilder::AxisTicks(math, 1e-300, 1e300, &low, &high).size(), 90u);
}

TEST(LeakageGraph, OnePointTakesThePressureAxisFromTheTargets)
{
    CTestDataModel m;
    const double targets[] = {25, 30, 35, 40, 45, 50, 55, 60, 65, 70};
    for (int i = 0; i < 10; ++i)
        m.m_dTargetPressure[0][i] = targets[i];
    m.m_nPointCount[0] = 1;
    const LeakageGraphAxes axes = LeakageGraphBuilder::WantedAxes(m, 0, true);
    EXPECT_EQ(axes.pressureMin, 4);
    EXPECT_EQ(axes.pressureMax, 80);
    EXPECT_EQ(axes.flowMin, 100);
    EXPECT_EQ(axes.flowMax, 6000);
}

// Until a direction has two points its flow axis is the one the screen holds (the fan's and
// ring's range), so that a live reading of a small ring is inside the graph.
TEST(LeakageGraph, TheFlowAxisStaysUntilThereAreTwoPoints)
{
    CTestDataModel m;
    m.m_dTargetPressure[0][0] = 50;
    ScreenGraphState state;
    state.keptFlowMin[0] = 8.0;
    state.keptFlowMax[0] = 210.0;
    for (int points : {0, 1}) {
        m.m_nPointCount[0] = points;
        const LeakageGraph graph = LeakageGraphBuilder::BuildScreenGraph(m, state, QStringLiteral("m³/h"), nullptr);
        EXPECT_EQ(graph.flowMin, 8.0) << points;
        EXPECT_EQ(graph.flowMax, 210.0) << points;
    }
    // Damaged kept limits leave the default axis.
    const LeakageGraphAxes axes = LeakageGraphBuilder::WantedAxes(m, 0, true, 0.0, -1.0);
    EXPECT_EQ(axes.flowMin, 100.0);
    EXPECT_EQ(axes.flowMax, 6000.0);
}

TEST(LeakageGraph, BothDirectionsShareTheAxesAndTheLegend)
{
    CTestDataModel m;
    AddStation(m, 0, {0.8, 20, 40, 60}, 0.2); // 0.8 Pa above zero flow is not drawn
    AddStation(m, 1, {30, 50, 70});
    m.m_dTestC[1] = 150.0;
    const LeakageGraph graph = LeakageGraphBuilder::BuildReportGraph(m, 0, QStringLiteral("m³.h⁻¹"), true);
    EXPECT_EQ(graph.points.size(), 6u);
    for (const LeakageGraphPoint &p : graph.points)
        EXPECT_GT(p.pressure, 1.0);
    ASSERT_EQ(graph.curves.size(), 2u);
    EXPECT_TRUE(graph.curves[0].dashed);   // pressurisation, with depressurisation beside it
    EXPECT_FALSE(graph.curves[1].dashed);
    EXPECT_TRUE(graph.legend);
    EXPECT_TRUE(graph.legendHasDepressurisation);
    EXPECT_EQ(graph.flowMax, 150.0 * std::pow(80.0, 0.6));   // the larger maximum
    EXPECT_LE(graph.flowMin, 100.0 * std::pow(20.0, 0.6));

    // One direction alone: its limits, its solid curve, no legend.
    CTestDataModel one;
    AddStation(one, 0, {20, 40, 60});
    const LeakageGraph alone = LeakageGraphBuilder::BuildReportGraph(one, 0, QString(), true);
    ASSERT_EQ(alone.curves.size(), 1u);
    EXPECT_FALSE(alone.curves[0].dashed);
    EXPECT_FALSE(alone.legend);
}

TEST(LeakageGraph, TheScreenShowsTheCurrentDirectionThenBoth)
{
    CTestDataModel m;
    for (int i = 0; i < 3; ++i)
        m.m_dTargetPressure[0][i] = 30.0 + 10 * i;
    ScreenGraphState state;
    state.runningDirection = 0;
    state.stepUnderWay = true;
    // The first station being measured: its points, the targets, no curve.
    AddStation(m, 0, {30, 40});
    m.m_nCompletedTests[0] = 0;
    bool curves = false;
    LeakageGraph graph = LeakageGraphBuilder::BuildScreenGraph(m, state, QString(), &curves);
    EXPECT_EQ(graph.points.size(), 2u);
    EXPECT_TRUE(graph.curves.empty());
    EXPECT_EQ(graph.targetLines, (std::vector<double>{30, 40, 50}));
    // Completed, nothing running: its axes and its curve.
    m.m_nCompletedTests[0] = 1;
    state.runningDirection = -1;
    state.stepUnderWay = false;
    graph = LeakageGraphBuilder::BuildScreenGraph(m, state, QString(), &curves);
    EXPECT_TRUE(curves);
    EXPECT_EQ(graph.curves.size(), 1u);
    EXPECT_FALSE(graph.legend);
    // Cruising: the red line in place of the targets.
    state.cruising = true;
    state.cruiseTarget = -45;
    graph = LeakageGraphBuilder::BuildScreenGraph(m, state, QString(), &curves);
    EXPECT_TRUE(graph.targetLines.empty());
    EXPECT_EQ(graph.cruiseLine, 45);
}

TEST(LeakageGraph, PainterDrawsStationMarkersInTheirColours)
{
    EXPECT_EQ(CLeakageGraphPainter::StationColour(6), CLeakageGraphPainter::StationColour(1)); // green again
    EXPECT_EQ(CLeakageGraphPainter::StationColour(10), QColor(0, 128, 128));
    EXPECT_EQ(CLeakageGraphPainter::StationColour(11), QColor(0, 255, 0));

    LeakageGraph graph;
    graph.points.push_back({30.0, 1000.0, 0, 0});
    graph.points.push_back({3000.0, 1000.0, 0, 1}); // outside the limits: not drawn
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CLeakageGraphPainter drawer;
    CZelMathFunctions math;
    drawer.Draw(painter, QRect(150, 30, 600, 450), graph, math);
    painter.end();
    EXPECT_EQ(drawer.m_dDrawnPressureMin, 4);
    EXPECT_EQ(drawer.m_dDrawnPressureMax, 70);
    const QPointF at = drawer.Map(30.0, 1000.0);
    EXPECT_EQ(image.pixelColor(at.toPoint()), QColor(255, 0, 0));
    EXPECT_GT(at.x(), 150);
    EXPECT_LT(at.x(), 750);
}

} // namespace

// Twenty targets: the scale takes in the last one too, not only the first eleven.
TEST(LeakageGraph, EveryTargetOfAFullListIsInsideTheScale)
{
    CTestDataModel m;
    for (int i = 0; i < kMaxTargetPressures; ++i)
        m.m_dTargetPressure[0][i] = 10.0 + 5.0 * i; // 10 .. 105 Pa
    const LeakageGraphAxes axes = LeakageGraphBuilder::WantedAxes(m, 0, true);
    EXPECT_DOUBLE_EQ(axes.pressureMax, 115.0);
    ScreenGraphState state;
    const LeakageGraph graph = LeakageGraphBuilder::BuildScreenGraph(m, state, QStringLiteral("m³/h"), nullptr);
    ASSERT_EQ(graph.targetLines.size(), 20u);
    CZelMathFunctions math;
    QImage image(800, 600, QImage::Format_ARGB32);
    QPainter painter(&image);
    CLeakageGraphPainter drawer;
    drawer.Draw(painter, QRect(100, 30, 500, 400), graph, math);
    EXPECT_GE(drawer.m_dDrawnPressureMax, 105.0);
}

// A cruise target of 30 Pa lies inside the default scale; 80 Pa widens it.
TEST(LeakageGraph, ACruiseTargetOutsideThePressureScaleWidensIt)
{
    CTestDataModel m;
    for (int i = 0; i < 10; ++i)
        m.m_dTargetPressure[0][i] = 25.0 + 5.0 * i;
    ScreenGraphState state;
    state.cruising = true;
    state.cruiseTarget = 30.0;
    LeakageGraph graph = LeakageGraphBuilder::BuildScreenGraph(m, state, QString(), nullptr);
    EXPECT_DOUBLE_EQ(graph.pressureMax, 80.0);
    EXPECT_DOUBLE_EQ(graph.cruiseLine, 30.0);
    state.cruiseTarget = -80.0;
    graph = LeakageGraphBuilder::BuildScreenGraph(m, state, QString(), nullptr);
    EXPECT_DOUBLE_EQ(graph.pressureMax, 90.0);
    EXPECT_DOUBLE_EQ(graph.cruiseLine, 80.0);
}
