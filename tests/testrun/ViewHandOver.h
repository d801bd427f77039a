#pragma once
// What the view hands the engine (its test settings, the direction the screen shows, off
// line or not), changed as a test needs and handed over again, under the run's lock.
#include <functional>

#include "testrun/CTestGraph1.h"

inline void ChangeHandOver(CTestGraph1 &graph, const std::function<void(CTestGraph1::ViewHandOver &)> &change)
{
    const CRunDataLock::Guard held(graph.DataLock());
    CTestGraph1::ViewHandOver handOver = graph.HandedOver();
    change(handOver);
    graph.TakeViewHandOver(handOver);
}
inline void ChangeRunSettings(CTestGraph1 &graph, const std::function<void(TestRunSettings &)> &change)
{
    ChangeHandOver(graph, [&](CTestGraph1::ViewHandOver &h) { change(h.settings); });
}
inline void ShowDirection(CTestGraph1 &graph, int t)
{
    ChangeHandOver(graph, [t](CTestGraph1::ViewHandOver &h) { h.direction = t; });
}
inline void SetOffLine(CTestGraph1 &graph, bool offLine)
{
    ChangeHandOver(graph, [offLine](CTestGraph1::ViewHandOver &h) { h.offLine = offLine; });
}

// A ring picked on the idle screen for the direction it shows, and the engine's next pass
// (made here, as its thread would) taking it.
inline void PickRingOnScreen(CTestGraph1 &graph, int ring)
{
    const CRunDataLock::Guard held(graph.DataLock());
    graph.Send(PressOn(graph.Snapshot(), OperatorEvent::kRingPicked, ring));
    graph.EnginePass();
}
// The flow axis direction t keeps, as the run shows it now.
inline double KeptFlowMin(CTestGraph1 &graph, int t)
{
    const CRunDataLock::Guard held(graph.DataLock());
    return graph.Snapshot().graph.keptFlowMin[t];
}
inline double KeptFlowMax(CTestGraph1 &graph, int t)
{
    const CRunDataLock::Guard held(graph.DataLock());
    return graph.Snapshot().graph.keptFlowMax[t];
}
