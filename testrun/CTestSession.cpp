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
    pagesLink.m_BuildTestDataExtras = [this](int direction, int test) {
        return file.BuildTestDataExtras(direction, test);
    };
}
