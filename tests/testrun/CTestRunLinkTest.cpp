#include <gtest/gtest.h>

#include "calc/CFanCoefficients.h"
#include "calc/CTestInfoPagesLink.h"
#include "calc/CTestResults.h"
#include "common/CFileTextIndex.h"
#include "testinfo/CTestInfoPages.h"
#include "testrun/CTestGraph1.h"
#include "testrun/CTestRunLink.h"
#include "tests/calc/CalcFixtures.h"
#include "tests/testrun/ViewHandOver.h"

namespace {
// The objects as the view links them.
struct Linked {
    Linked()
    {
        graph.m_pPages = &pagesLink;
        graph.m_pFanCalibration = &fans;
        graph.m_pResults = &results;
        results.m_pTestGraph = &graph;
        pages.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
        pages.m_DwellingInfo.m_dVolume[0] = 200;
        pages.m_DwellingInfo.m_dEnvelopeArea[0] = 180;
        pages.m_DwellingInfo.m_bEnvelopeAreaVerified = false;
    }
    CTestInfoPages pages;
    CTestInfoPagesLink pagesLink{pages};
    CFanCoefficients fans;
    CTestResults results;
    CTestGraph1 graph;
    CTestRunLink link{graph, results, fans};
};
} // namespace

TEST(TestRunLink, ResultsAndDeviationsReachTheInformationRecords)
{
    Linked l;
    CTestDataBuilder(l.graph).Station(0, 0.1, {{20, 600, 20}, {35, 850, 35}, {50, 1050, 50}, {65, 1250, 65}}, 0.1);
    l.link.RecalculateResults(0);
    EXPECT_TRUE(l.results.IsValid(0, RQ_AirChangeRate));
    EXPECT_FALSE(l.results.m_strFlowText.isEmpty());
    l.link.CheckTestDeviations(0, 0, false);
    EXPECT_EQ(l.pages.m_Deviations.OwnDeviation(6, 0, 0), QStringLiteral("Envelope area not verified."));
    EXPECT_FALSE(l.pages.m_Deviations.OwnDeviation(7, 0, 0).isEmpty());
    EXPECT_EQ(l.link.CompletedTests(0), 1);
    l.link.SetCompletedTests(1, 500);
    EXPECT_EQ(l.graph.m_nCompletedTests[1], kMaxTests);
}

TEST(TestRunLink, StationConditionsAndFileSections)
{
    Linked l;
    l.link.SetStationEnvironment(1, 3, {20, 21, 5, 6, 101300, 101200, 2.5, 3.5});
    EXPECT_EQ(l.graph.m_dIndoorTempPost[1][3], 21);
    EXPECT_EQ(l.graph.m_dOutdoorTempPre[1][3], 5);
    EXPECT_EQ(l.graph.m_dBaroPressurePost[1][3], 101200);
    EXPECT_EQ(l.graph.m_dWindSpeedPost[1][3], 3.5);
    l.link.SetStationEnvironment(1, kMaxTests, {}); // outside the table: ignored

    l.fans.m_dC[0][0] = 1;
    const CFileTextIndex file(QStringLiteral("ZELVORN_Vovedor_Version: 4.0.1.0\nFan_Calib_ModelT_Ring1: 330.0 0.49\n"
                                             "Selected_Pressure_of_Airflow_Data_Pa: 75\n"));
    l.link.LoadFanCalibrations(file);
    EXPECT_DOUBLE_EQ(l.fans.m_dC[0][0], 861.1); // reset before the load
    EXPECT_DOUBLE_EQ(l.fans.m_dC[0][1], 330.0);
    l.link.ReadReferencePressure(file);
    EXPECT_EQ(l.results.m_strReferencePressure, QStringLiteral("75"));
    EXPECT_TRUE(l.link.BuildFanCalibrationText().contains(QStringLiteral("Fan_Calib_ModelT_Ring1: 330.0 0.49\n")));

    QString problem;
    EXPECT_FALSE(l.link.ValidateTestData(CFileTextIndex(QStringLiteral("D_Station_count: 200\n")), 4000100, &problem));
    EXPECT_FALSE(problem.isEmpty());
}

// The settings and the equipment reach the fan store and the graph through the link: the
// test's fan becomes the store's fan, its ring's flow range the graph's flow axis.
TEST(TestRunLink, FanOfTheTestReachesTheStoreAndTheGraph)
{
    Linked l;
    l.fans.m_nFanIndex = 0;
    l.link.SelectFan(4); // Sorvane B
    EXPECT_EQ(l.fans.m_nFanIndex, 4);
    // Ring 4 picked on the screen for depressurisation.
    ChangeHandOver(l.graph, [](CTestGraph1::ViewHandOver &h) {
        h.direction = 1;
        h.settings.fanCode = QLatin1Char('B');
    });
    PickRingOnScreen(l.graph, 4);
    ASSERT_EQ(l.graph.Ring(1), 4);
    l.link.RefreshFanRange(1);
    EXPECT_DOUBLE_EQ(KeptFlowMin(l.graph, 1), 2 * l.fans.m_dFlowUnitFactor);
    EXPECT_DOUBLE_EQ(KeptFlowMax(l.graph, 1), 30 * l.fans.m_dFlowUnitFactor);
    EXPECT_DOUBLE_EQ(l.fans.m_dSelectedC, l.fans.m_dC[4][4]);
    EXPECT_DOUBLE_EQ(l.fans.m_dSelectedMinFanPressure, 5);
    EXPECT_EQ(KeptFlowMax(l.graph, 0), 6000) << "the other index keeps its range";

    // An unknown fan code is no fan model: nothing custom, and the graph keeps its range.
    l.link.SelectFan(-1);
    EXPECT_EQ(l.fans.m_nFanIndex, -1);
    EXPECT_EQ(l.fans.HasCustomRingCalibration(0), 0);
    l.link.RefreshFanRange(0);
    EXPECT_EQ(KeptFlowMax(l.graph, 0), 6000);

    // A settings copy takes the ranges, and the ring only when asked.
    l.link.CopyTestIndex(0, 1, 0);
    EXPECT_DOUBLE_EQ(KeptFlowMin(l.graph, 0), 2 * l.fans.m_dFlowUnitFactor);
    EXPECT_DOUBLE_EQ(KeptFlowMax(l.graph, 0), 30 * l.fans.m_dFlowUnitFactor);
    EXPECT_EQ(l.graph.Ring(0), 0);
    l.link.CopyTestIndex(0, 1, 1);
    EXPECT_EQ(l.graph.Ring(0), 4);
    l.link.CopyTestIndex(2, 1, 1); // not a test index: ignored
}
