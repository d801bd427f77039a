/*
 * Wires the session's members together once, in the constructor: each gets pointers to the others
 * it reads, and the page link's callbacks forward to the manual entry and the test file.
 */
#include "testrun/CTestSession.h"

CTestSession::CTestSession()
{
    // The test screen reads the pages and the stores; the results read the test data.
    graph.m_pMath = &math;
    graph.m_pPages = &pagesLink;
    graph.m_pFanCalibration = &fans;
    graph.m_pResults = &results;
    results.m_pTestGraph = &graph;
    pages.m_TestSettings.m_pTestGraph = &runLink;
    manualEntry.m_pFanCalibration = &fans;
    manualEntry.m_pTestGraph = &graph;
    manualEntry.m_pPages = &pages;
    runLink.m_pManualEntry = &manualEntry;
    pagesLink.m_ClearManualData = [this](int t) { manualEntry.ClearManualData(t); };
    pagesLink.m_DeleteManualRow = [this](int t, int point) {
        // Only directions 0 and 1 index the graph's point counts; any other direction passes a
        // count of zero.
        manualEntry.DeleteRow(t, point, t == 0 || t == 1 ? graph.m_nPointCount[t] : 0);
    };
    pagesLink.m_BuildTestDataExtras = [this](int direction, int test) {
        return file.BuildTestDataExtras(direction, test);
    };
}
