#pragma once
// Everything a test is made of, built and linked together once: the information records,
// the test screen's data, the fan store, the calculations, the results and the test file
// that reads and writes them all. The view owns one; tools and tests can build their own.
#include "calc/CFanCoefficients.h"
#include "calc/CTestInfoPagesLink.h"
#include "calc/CTestResults.h"
#include "calc/CZelMathFunctions.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "testrun/CManualDataEntryUK.h"
#include "testrun/CTestGraph1.h"
#include "testrun/CTestRunLink.h"

class CTestSession {
public:
    CTestSession();
    CTestSession(const CTestSession &) = delete;
    CTestSession &operator=(const CTestSession &) = delete;

    // Declared in the order they are built; each refers only to those above it.
    CTestInfoPages pages;
    CZelMathFunctions math;
    CFanCoefficients fans;
    CTestResults results;
    CTestGraph1 graph;
    CManualDataEntryUK manualEntry;
    CTestInfoPagesLink pagesLink{pages};
    CTestRunLink runLink{graph, results, fans};
    CTestFile file{pages, runLink};
};
