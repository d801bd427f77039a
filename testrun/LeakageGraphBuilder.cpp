/*
 * Turns the stored test data into the plain LeakageGraph the painter draws, changing nothing in
 * the model. CollectPoints reads each station's points against its zero-flow baseline; WantedAxes
 * derives one direction's pressure and flow limits from its targets, those points and its fitted
 * curve. The report and screen builders take the first direction's axes and widen them by the
 * other's, then add curves, points, target lines and legend flags. AxisTicks snaps the limits
 * through the math helper and lists ticks of one to nine per decade.
 */
#include "testrun/LeakageGraphBuilder.h"

#include <algorithm>
#include <cmath>

#include "calc/CTestDataModel.h"
#include "calc/CZelMathFunctions.h"
#include "common/CNumberText.h"

namespace {

// NaN or infinite values are kept out, as they would carry through std::min and std::max into the
// axis limits.
bool Finite(double v)
{
    return std::isfinite(v);
}

// The points of the completed tests of direction t as they are drawn: pressure above the
// station's zero-flow mean, flow corrected by the station's flow factor (with currentFactors,
// that of a completed station's conditions as they are now, whatever was stored).
void CollectPoints(const CTestDataModel &model, int t, std::vector<LeakageGraphPoint> &points, int extraStations = 0,
                   int runStart = -1, bool currentFactors = false)
{
    // Counts are clamped so a damaged count cannot index past the arrays; extraStations adds the
    // station under way after the completed ones.
    const int stations = std::clamp(model.m_nCompletedTests[t] + extraStations, 0, kMaxTests);
    const int pointCount = std::clamp(model.m_nPointCount[t], 0, kMaxPoints);
    for (int s = 0; s < stations; ++s) {
        int first = model.m_nStationStart[t][s];
        int length = model.m_nStationLength[t][s];
        // The station being measured has no closing zero flow yet: from its opening one on.
        const bool open = extraStations > 0 && s == stations - 1 && runStart >= 0 && runStart < pointCount &&
                          model.m_nRingCode[t][runStart] == kZeroFlowRing;
        // The open station is taken only when runStart is a zero-flow point inside the recorded
        // points.
        if (open) {
            first = runStart;
            // Length reaches one past the data so the point loop runs to the last point: runStart
            // 10 and pointCount 15 give last 15 and points 11 to 14.
            length = pointCount - runStart + 1; // as though closed after the last point
        }
        // A station with fewer than two points, or one running past the recorded points (by one
        // allowed for the open station), draws nothing.
        if (first < 0 || length < 2 || first + length > pointCount + (open ? 1 : 0))
            continue;
        const int last = first + length - 1;
        // A closed station ending on a zero-flow reading combines its opening and closing
        // pressures; otherwise the opening pressure alone is the baseline, so the open station
        // never reads index last.
        const double baseline = !open && model.m_nRingCode[t][last] == kZeroFlowRing
                                    ? CTestDataModel::StationZeroFlow(model.m_dBuildingPressure[t][first],
                                                                      model.m_dBuildingPressure[t][last])
                                    : model.m_dBuildingPressure[t][first];
        // Only completed stations take the recomputed factor; the station under way keeps what is
        // stored.
        const double stored =
            currentFactors && s < model.m_nCompletedTests[t] ? model.StationFlowFactor(t, s) : model.m_dFlowFactor[t][s];
        // A factor of zero or less counts as 1, so the raw flow is still drawn.
        const double factor = stored > 0.0 ? stored : 1.0;
        // The station's first and last readings are left out, as are zero-flow readings between
        // them.
        for (int i = first + 1; i < last; ++i) {
            if (model.m_nRingCode[t][i] == kZeroFlowRing)
                continue;
            const double d = std::fabs(model.m_dBuildingPressure[t][i] - baseline);
            const double q = std::fabs(factor * model.m_dFlow[t][i]);
            // Points 1 Pa or less from the baseline are dropped; shape 0 marks pressurisation and
            // 1 depressurisation.
            if (d > 1.0 && Finite(d) && Finite(q))
                points.push_back({d, q, t == 0 ? 0 : 1, s, t, i});
        }
    }
}

} // namespace

namespace LeakageGraphBuilder {

LeakageGraphAxes WantedAxes(const CTestDataModel &model, int t, bool automaticMethod, double keptFlowMin,
                            double keptFlowMax, int openStations, int runStart, bool currentFactors)
{
    LeakageGraphAxes axes;
    // The kept flow range only counts when positive and increasing: 200 to 150 leaves the default
    // 100 to 6000.
    if (Finite(keptFlowMin) && Finite(keptFlowMax) && keptFlowMin > 0.0 && keptFlowMax > keptFlowMin) {
        axes.flowMin = keptFlowMin;
        axes.flowMax = keptFlowMax;
    }
    // A direction outside the range gets only the defaults and any kept flow range.
    if (t < 0 || t >= kDirectionCount)
        return axes;
    double min = 4.0;
    double max = 50.0;
    // Every target of the list is inside the scale, the twelfth to the twentieth as well.
    for (int i = 0; i < kMaxTargetPressures; ++i) {
        const double target = std::fabs(model.m_dTargetPressure[t][i]);
        if (target > 0.001 && Finite(target)) {
            // Each target opens the window around it: a target of 60 raises the maximum to 70, one
            // of 3 lowers the minimum to 2.
            min = std::min(min, target - 1.0);
            max = std::max(max, target + 10.0);
        }
    }
    // The floor of 1 Pa keeps the logarithmic axis positive.
    min = std::max(min, 1.0);
    // The range from the targets alone is kept for the case with fewer than two points, where the
    // points do not count.
    const double targetMin = min;
    const double targetMax = max;

    // The points of the station being measured count too: one measured on a larger ring
    // stays on the graph after the ring (and with it the kept flow range) has changed.
    std::vector<LeakageGraphPoint> points;
    CollectPoints(model, t, points, openStations, runStart, currentFactors);
    for (const LeakageGraphPoint &p : points) {
        // Each point raises the maximum to 10 Pa above it and may lower the minimum to its own
        // pressure.
        max = std::max(std::fabs(max), p.pressure + 10.0);
        min = std::min(std::fabs(min), p.pressure);
    }
    min = std::max(min, 1.0);

    const int pointCount = std::clamp(model.m_nPointCount[t], 0, kMaxPoints);
    // With fewer than two points the automatic method shows its target range and the other methods
    // a fixed 4 to 70 Pa, and the flow limits stay as set above.
    if (pointCount < 2) {
        axes.pressureMin = automaticMethod ? targetMin : 4.0;
        axes.pressureMax = automaticMethod ? targetMax : 70.0;
        return axes;
    }
    axes.pressureMin = min;
    axes.pressureMax = max;
    const double n = model.m_dTestN[t];
    const double c = model.m_dTestC[t];
    // With a valid fit the flow limits follow the curve at the pressure limits: C 100 and n 0.65
    // over 4 to 70 Pa give about 246 to 1582.
    if (n > 0.0 && c > 0.0 && Finite(n) && Finite(c)) {
        axes.flowMin = c * std::pow(min, n);
        axes.flowMax = c * std::pow(max, n);
    }
    for (const LeakageGraphPoint &p : points) {
        axes.flowMin = std::min(axes.flowMin, p.flow);
        axes.flowMax = std::max(axes.flowMax, p.flow);
    }
    // Flow is floored at 1 and the top kept at least twice the bottom, so 300 to 400 becomes 300
    // to 600.
    axes.flowMin = std::max(axes.flowMin, 1.0);
    axes.flowMax = std::max(axes.flowMax, axes.flowMin * 2.0);
    return axes;
}

namespace {
// The graph's axes become those of one direction.
void TakeAxes(LeakageGraph &graph, const LeakageGraphAxes &axes)
{
    graph.pressureMin = axes.pressureMin;
    graph.pressureMax = axes.pressureMax;
    graph.flowMin = axes.flowMin;
    graph.flowMax = axes.flowMax;
}

// The graph's axes widen to take in those of another direction.
void WidenAxes(LeakageGraph &graph, const LeakageGraphAxes &axes)
{
    // The result is the union of both ranges, whichever direction came first.
    graph.pressureMin = std::min(graph.pressureMin, axes.pressureMin);
    graph.pressureMax = std::max(graph.pressureMax, axes.pressureMax);
    graph.flowMin = std::min(graph.flowMin, axes.flowMin);
    graph.flowMax = std::max(graph.flowMax, axes.flowMax);
}
} // namespace

LeakageGraph BuildReportGraph(const CTestDataModel &model, int currentDirection, const QString &flowUnitLabel,
                              bool automaticMethod)
{
    LeakageGraph graph;
    graph.forReport = true;
    graph.flowUnitLabel = flowUnitLabel;
    const bool has[2] = {model.m_nCompletedTests[0] > 0, model.m_nCompletedTests[1] > 0};
    // Without completed tests the report has the wanted axes of the current direction, with no
    // points or curves; any direction but 1 counts as 0.
    if (!has[0] && !has[1]) {
        TakeAxes(graph, WantedAxes(model, currentDirection == 1 ? 1 : 0, automaticMethod));
        return graph;
    }
    bool first = true;
    for (int t = 0; t < kDirectionCount; ++t) {
        if (!has[t])
            continue;
        // The report uses neither a kept flow range nor an open station, only completed data.
        const LeakageGraphAxes axes = WantedAxes(model, t, automaticMethod);
        if (first) {
            TakeAxes(graph, axes);
            first = false;
        } else {
            WidenAxes(graph, axes);
        }
    }
    const bool both = has[0] && has[1];
    for (int t = 0; t < kDirectionCount; ++t) {
        if (!has[t])
            continue;
        const double n = model.m_dTestN[t];
        const double c = model.m_dTestC[t];
        if (n > 0.0 && c > 0.0 && Finite(n) && Finite(c))
            graph.curves.push_back({n, c, t == 0 && both});
        CollectPoints(model, t, graph.points);
    }
    // The legend names both directions when the one not current has tests too.
    const int other = currentDirection == 1 ? 0 : 1;
    // The legend appears when the direction not current has tests of its own.
    graph.legend = has[other];
    graph.legendHasDepressurisation = has[1];
    return graph;
}

LeakageGraph BuildScreenGraph(const CTestDataModel &model, const ScreenGraphState &state, const QString &flowUnitLabel,
                              bool *showFitCurves)
{
    LeakageGraph graph;
    graph.flowUnitLabel = flowUnitLabel;
    const int current = state.currentDirection == 1 ? 1 : 0;
    const bool has[2] = {model.m_nCompletedTests[0] > 0, model.m_nCompletedTests[1] > 0};
    bool curves = state.showFitCurves;
    auto take = [&graph](const LeakageGraphAxes &axes) { TakeAxes(graph, axes); };
    // The direction being run adds one open station, but only while a step is under way.
    auto extra = [&state](int t) { return state.stepUnderWay && state.runningDirection == t ? 1 : 0; };
    // With nothing completed the current direction's axes and its open station's points show, with
    // no curves.
    if (!has[0] && !has[1]) {
        take(WantedAxes(model, current, state.automaticMethod, state.keptFlowMin[current], state.keptFlowMax[current],
                        extra(current), state.runStartPoint, true));
        CollectPoints(model, current, graph.points, extra(current), state.runStartPoint, true);
    } else {
        // lone is -1 when both directions have tests, else the one that has them.
        const int lone = has[0] && has[1] ? -1 : (has[0] ? 0 : 1);
        // For example only pressurisation tested and depressurisation being run falls to the
        // combined branch, so the running direction's points fit too.
        if (lone >= 0 && state.runningDirection != 1 - lone) {
            // One direction tested and the other not being run: that direction's axes.
            take(WantedAxes(model, lone, state.automaticMethod, state.keptFlowMin[lone], state.keptFlowMax[lone],
                            extra(lone), state.runStartPoint, true));
            // A lone tested direction always shows its curve, whatever the setting.
            curves = true;
        } else {
            bool first = true;
            for (int t = 0; t < kDirectionCount; ++t) {
                // A direction being run counts even before its first completed test.
                if (!has[t] && state.runningDirection != t)
                    continue;
                const LeakageGraphAxes axes = WantedAxes(model, t, state.automaticMethod, state.keptFlowMin[t],
                                                         state.keptFlowMax[t], extra(t), state.runStartPoint, true);
                if (first) {
                    take(axes);
                    first = false;
                } else {
                    WidenAxes(graph, axes);
                }
            }
        }
        for (int t = 0; t < kDirectionCount; ++t) {
            const double n = model.m_dTestN[t];
            const double c = model.m_dTestC[t];
            // Curves come only from directions with completed tests and a valid fit; points come
            // from every direction, the open station included.
            if (has[t] && curves && n > 0.0 && c > 0.0 && Finite(n) && Finite(c))
                graph.curves.push_back({n, c, t == 0 && has[1]});
            CollectPoints(model, t, graph.points, extra(t), state.runStartPoint, true);
        }
    }
    // The cruise target is pulled into the pressure scale, keeping the minimum at 1 Pa or more.
    if (state.cruising && state.automaticMethod) {
        // The cruise target is inside the pressure scale.
        const double target = std::fabs(state.cruiseTarget);
        if (target > 0.001 && Finite(target)) {
            graph.pressureMin = std::max(1.0, std::min(graph.pressureMin, target - 1.0));
            graph.pressureMax = std::max(graph.pressureMax, target + 10.0);
        }
    }
    if (state.automaticMethod) {
        // In a cruise the single cruise line replaces the list of target lines.
        if (state.cruising) {
            graph.cruiseLine = std::fabs(state.cruiseTarget);
        } else {
            for (int i = 0; i < kMaxTargetPressures; ++i) {
                const double target = std::fabs(model.m_dTargetPressure[current][i]);
                if (target > 0.001 && Finite(target))
                    graph.targetLines.push_back(target);
            }
        }
    }
    graph.legend = has[current == 1 ? 0 : 1];
    graph.legendHasDepressurisation = has[1];
    // The caller learns whether curves were on, including when a lone direction forced them.
    if (showFitCurves)
        *showFitCurves = curves;
    return graph;
}

std::vector<LeakageGraphTick> AxisTicks(const CZelMathFunctions &math, double min, double max, double *snappedMin,
                                        double *snappedMax)
{
    int digit = 0;
    int power = 0;
    int maxDigit = 0;
    int maxPower = 0;
    // The minimum is floored at 1e-6 so the helper never sees zero or a negative, and the maximum
    // is never below the snapped minimum.
    double low = math.NiceAxisValue(std::max(min, 1e-6), false, &digit, &power);
    double high = math.NiceAxisValue(std::max(max, low), true, &maxDigit, &maxPower);
    // A snapped range that does not rise (or is NaN) becomes one decade above the minimum.
    if (!(high > low)) {
        high = low * 10.0;
        maxDigit = digit;
        maxPower = power + 1;
    }
    *snappedMin = low;
    *snappedMax = high;
    std::vector<LeakageGraphTick> ticks;
    int d = std::max(digit, 1);
    int p = power;
    // At most a few decades: a damaged limit must not make a million ticks.
    for (int guard = 0; guard < 90; ++guard) {
        const double value = d * std::pow(10.0, p);
        // The small tolerance keeps a top tick equal to the maximum from being lost to rounding.
        if (value > high * (1.0 + 1e-9))
            break;
        ticks.push_back({value, CNumberText::Format("%-3.0f", value).trimmed()});
        // Digits run 1 to 9 and then start the next decade: with digit 4, power 0 and a top of 70
        // the ticks are 4 to 9 and 10 to 70, thirteen in all.
        if (++d > 9) {
            d = 1;
            ++p;
        }
    }
    return ticks;
}

} // namespace LeakageGraphBuilder
