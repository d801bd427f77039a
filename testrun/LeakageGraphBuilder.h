#pragma once
// The leakage graph built from the test data, which it only reads: the axes a direction
// wants, the graph of the printed report and the graph of the test screen.
#include <vector>

#include <QString>

#include "testrun/LeakageGraph.h"

class CTestDataModel;
class CZelMathFunctions;

// What the test screen's graph depends on besides the test data.
struct ScreenGraphState {
    int currentDirection = 0;
    bool automaticMethod = true; // method 'A' or 'S'
    int runningDirection = -1;   // the direction of the test being run, -1 when none runs
    bool stepUnderWay = false;   // a station of the running direction is being measured
    int runStartPoint = -1;      // where that station's points begin (its opening zero flow)
    bool showFitCurves = false;
    bool cruising = false;
    double cruiseTarget = 0.0;
    double keptFlowMin[2] = {100.0, 100.0}; // the flow axis each direction holds
    double keptFlowMax[2] = {6000.0, 6000.0};
};

namespace LeakageGraphBuilder {
// Limits from the direction's targets, points and fitted curve (n and C of the last fit of
// the whole test); the test data is only read.
// The flow axis starts from the kept limits (the fan's and ring's range the screen holds)
// until the direction has two points and a fitted curve; every point drawn widens both
// axes to take it in. openStations is 1 while a station of the direction is being measured
// (its points begin at runStart, its opening zero flow). With currentFactors the flows of
// the completed stations are corrected by their conditions as they are now.
LeakageGraphAxes WantedAxes(const CTestDataModel &model, int direction, bool automaticMethod,
                            double keptFlowMin = 100.0, double keptFlowMax = 6000.0, int openStations = 0,
                            int runStart = -1, bool currentFactors = false);
// The graph of the printed report: both directions with completed tests, their points and
// curves, the union of their limits, no target lines.
LeakageGraph BuildReportGraph(const CTestDataModel &model, int currentDirection, const QString &flowUnitLabel,
                              bool automaticMethod);
// The graph of the test screen: the current direction alone until a test is completed,
// then both directions, with the target lines of the current direction (or the cruise line).
// The completed stations' flows are corrected by their conditions as they are now (edited
// since the fit, too).
// showFitCurves is set when one direction has no test and the other's axes are used.
LeakageGraph BuildScreenGraph(const CTestDataModel &model, const ScreenGraphState &state, const QString &flowUnitLabel,
                              bool *showFitCurves);
// The ticks between the snapped limits: every digit 1 to 9 of every decade.
std::vector<LeakageGraphTick> AxisTicks(const CZelMathFunctions &math, double min, double max, double *snappedMin,
                                        double *snappedMax);
} // namespace LeakageGraphBuilder
