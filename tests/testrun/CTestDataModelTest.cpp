/*
 * Checks CTestGraph1's per-direction tables of readings and stations. The tests cover which
 * directions hold tests and how stations are found and numbered from the zero-flow readings around
 * their points. They also check that deleting a point on the idle screen shortens its station and
 * is recorded, and that ResetTest returns counts, rings, conditions and flow factors to their
 * starting values. Manual rows are imported, and point and station counts are bounded with a
 * message. Data is built through CTestDataBuilder, and on-screen changes are sent as a press and
 * taken by one EnginePass with the run data lock held.
 */
#include <vector>

#include <gtest/gtest.h>

#include "calc/CFanCoefficients.h"
#include "testrun/CTestGraph1.h"
#include "testrun/DeviceLabel.h"
#include "testrun/CTestScreenState.h"
#include "tests/calc/CalcFixtures.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/testrun/ViewHandOver.h"

namespace {
// ZF, p, p, p, ZF, ZF, p, p, ZF
void TwoStations(CTestGraph1 &graph)
{
    // Each Station call adds an opening zero-flow reading, the listed points and a closing
    // zero-flow reading. These two calls give direction 0 nine readings, in stations of 5 and 4.
    CTestDataBuilder(graph)
        .Station(0, 0.1, {{20, 500, 20}, {40, 800, 40}, {60, 1000, 60}}, 0.2)
        .Station(0, 0.3, {{30, 600, 30}, {50, 900, 50}}, 0.4);
}

// Point i of direction t deleted on the idle screen, as the engine's next pass takes it.
void DeletePointOnScreen(CTestGraph1 &graph, int t, int i)
{
    const CRunDataLock::Guard held(graph.DataLock());
    graph.Send(PressOn(graph.Snapshot(), OperatorEvent::kDeletePoint, i, t));
    graph.EnginePass();
}
} // namespace

TEST(TestDataModel, FreshProgramHasNoTests)
{
    CTestGraph1 graph;
    // With no direction tested the value is -1. The next test shows 0 for the first direction
    // only, 1 for the second only and 2 for both.
    EXPECT_EQ(graph.GetTestsPresent(), -1);
    EXPECT_EQ(graph.m_nPointCount[0], 0);
    EXPECT_EQ(graph.m_nPointCount[1], 0);
    for (int s = 0; s < kMaxTests; ++s)
        EXPECT_EQ(graph.m_dFlowFactor[1][s], 1.0);
}

TEST(TestDataModel, PresenceOfTheDirections)
{
    CTestGraph1 graph;
    TwoStations(graph);
    EXPECT_EQ(graph.GetTestsPresent(), 0);
    // Asked from direction 1, the other direction (0) has tests, so the answer is 1; asked from
    // direction 0, direction 1 has none.
    EXPECT_EQ(graph.OtherDirectionHasTests(1), 1);
    EXPECT_EQ(graph.OtherDirectionHasTests(0), 0);
    graph.m_nCompletedTests[1] = 1;
    EXPECT_EQ(graph.GetTestsPresent(), 2);
    graph.m_nCompletedTests[0] = 0;
    EXPECT_EQ(graph.GetTestsPresent(), 1);
}

TEST(TestDataModel, StationTablesAndNumbers)
{
    CTestGraph1 graph;
    TwoStations(graph);
    graph.FindStations();
    EXPECT_EQ(graph.m_nStationStart[0][0], 0);
    EXPECT_EQ(graph.m_nStationLength[0][0], 5);
    EXPECT_EQ(graph.m_nStationStart[0][1], 5);
    EXPECT_EQ(graph.m_nStationLength[0][1], 4);
    EXPECT_EQ(graph.m_nStationStart[0][2], -1);
    graph.NumberStations(0);
    // Following the order in TwoStations' comment, the opening readings at 0 and 5 get -1, every
    // point gets 0, and the closing readings at 4 and 8 get 1 and 2.
    const int expected[] = {-1, 0, 0, 0, 1, -1, 0, 0, 2};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(graph.m_nStationNumber[0][i], expected[i]) << i;

    // An opening reading without its closing one leaves the station's length 0.
    graph.m_nPointCount[0] = 7;
    graph.FindStations();
    EXPECT_EQ(graph.m_nStationStart[0][1], 5);
    EXPECT_EQ(graph.m_nStationLength[0][1], 0);
}

TEST(TestDataModel, DeletingAPointShortensItsStation)
{
    CTestGraph1 graph;
    CTestDataBuilder(graph).Station(0, 0.1, {{20, 500, 20}, {40, 800, 40}, {60, 1000, 60}}, 0.2);
    // The readings are ZF, 20, 40, 60, ZF. Deleting index 2 moves the 60 point into index 2 and
    // the closing zero flow into index 3, so the count and the station length both fall from 5 to
    // 4.
    DeletePointOnScreen(graph, 0, 2);
    EXPECT_EQ(graph.m_nPointCount[0], 4);
    EXPECT_EQ(graph.m_nStationStart[0][0], 0);
    EXPECT_EQ(graph.m_nStationLength[0][0], 4);
    EXPECT_EQ(graph.m_dBuildingPressure[0][2], 60);
    EXPECT_EQ(graph.m_nRingCode[0][3], kZeroFlowRing);
    DeletePointOnScreen(graph, 0, 99); // outside the points: nothing happens
    EXPECT_EQ(graph.m_nPointCount[0], 4);
    EXPECT_EQ(graph.m_nLastDeletedPoint[0], 0); // the one deleted point is recorded
}

// Beyond twelve records a point still goes, without a record.
TEST(TestDataModel, DeletedPointRecordsStopAtTwelve)
{
    CTestGraph1 graph;
    std::vector<PointRow> points;
    // There is one point more than there are records, so after kMaxDeletedPoints deletions a point
    // is still left to delete past the last record.
    for (int k = 0; k <= kMaxDeletedPoints; ++k)
        points.push_back({20.0 + k, 500.0 + k, 20.0 + k});
    CTestDataBuilder(graph).Station(0, 0.1, points, 0.2);
    const int count = graph.m_nPointCount[0];
    for (int k = 0; k < kMaxDeletedPoints; ++k) {
        DeletePointOnScreen(graph, 0, 1);
        EXPECT_EQ(graph.m_nLastDeletedPoint[0], k);
    }
    DeletePointOnScreen(graph, 0, 1);
    // The count falls by every deletion, including the one past the records, while the record
    // index stays at the last slot.
    EXPECT_EQ(graph.m_nPointCount[0], count - kMaxDeletedPoints - 1);
    EXPECT_EQ(graph.m_nLastDeletedPoint[0], kMaxDeletedPoints - 1);
    EXPECT_TRUE(graph.m_strDeletedPoint[0][11].endsWith(QStringLiteral(" END-1")));
}

// The flow factors go back to 1.0 too: a new test must not inherit the last one's corrections.
TEST(TestDataModel, ResetClearsCountsConditionsAndFlowFactors)
{
    CTestGraph1 graph;
    CTestPageValues pages;
    graph.m_pPages = &pages;
    TwoStations(graph);
    pages.AddDeviation(3, QStringLiteral("x"), 0, 0);
    graph.m_dFlowFactor[0][0] = 1.25;
    ShowDirection(graph, 1);
    PickRingOnScreen(graph, 3);
    ASSERT_EQ(graph.Ring(1), 3);
    {
        const CRunDataLock::Guard held(graph.DataLock());
        graph.SetFlowAxis(1, 10.0, 500.0);
        graph.m_nLastDeletedPoint[0] = 2;
        graph.ResetTest();
    }
    EXPECT_EQ(graph.m_nPointCount[0], 0);
    EXPECT_EQ(graph.m_nCompletedTests[0], 0);
    EXPECT_EQ(graph.m_nLastDeletedPoint[0], -1);
    EXPECT_EQ(graph.Ring(1), 0);
    EXPECT_EQ(graph.m_dBaroPressurePre[0][0], 0.0);
    EXPECT_EQ(graph.m_dFlowFactor[0][0], 1.0);
    EXPECT_FALSE(pages.HasDeviationList(0, 0));
    // The snapshot is read under the lock. After the reset it shows the start caption and a kept
    // flow maximum of 6000 for direction 1, rather than the 500 given to SetFlowAxis.
    const CRunDataLock::Guard held(graph.DataLock()); // the run made whole now
    EXPECT_EQ(TestScreenTexts::Caption(graph.Snapshot().startCaptionId), QStringLiteral("Start Test"));
    EXPECT_EQ(graph.Snapshot().graph.keptFlowMax[1], 6000.0);
}

TEST(TestDataModel, RingLabels)
{
    EXPECT_EQ(CTestGraph1::GetRingLabel(5, QLatin1Char('3')), QStringLiteral("E"));
    EXPECT_EQ(CTestGraph1::GetRingLabel(1, QLatin1Char('4')), QStringLiteral("A"));
    EXPECT_EQ(CTestGraph1::GetRingLabel(4, QLatin1Char('B')), QStringLiteral("4"));
    EXPECT_EQ(CTestGraph1::GetRingLabel(5, QLatin1Char('B')), QStringLiteral("Open"));
    EXPECT_EQ(CTestGraph1::GetRingLabel(-1, QLatin1Char('4')), QStringLiteral("Open"));
    EXPECT_EQ(GetDeviceLabel(5), QStringLiteral("Primary Device"));
    EXPECT_EQ(GetDeviceLabel(2), QStringLiteral("Aux 2 Device"));
}

TEST(ManualImport, ZeroFlowRowsAndTheNudgedPoint)
{
    CScriptedMessages messages;
    CTestGraph1 graph;
    const CRunDataLock::Guard held(graph.DataLock()); // as the grid imports its rows
    CFanCoefficients fans;
    graph.m_pFanCalibration = &fans;
    ManualEntryRows grid;
    grid.preTestZeroFlow = QStringLiteral("0.5");
    grid.rows = {{QStringLiteral("20"), QStringLiteral("100"), 1},
                 {QStringLiteral("0.5"), QStringLiteral("50"), 1},
                 {QStringLiteral("50"), QStringLiteral("200"), 2}};
    ASSERT_TRUE(graph.ImportManualEntry(0, grid));
    EXPECT_EQ(graph.m_nPointCount[0], 5);
    EXPECT_EQ(graph.m_nCompletedTests[0], 1);
    EXPECT_EQ(graph.m_nRingCode[0][0], kZeroFlowRing);
    EXPECT_EQ(graph.m_dBuildingPressure[0][4], 0.5);
    // The row at 0.5, equal to the pre-test zero-flow value, is stored at 0.51 while its target
    // stays 0.5.
    EXPECT_DOUBLE_EQ(graph.m_dBuildingPressure[0][2], 0.51);
    EXPECT_DOUBLE_EQ(graph.m_dPointTarget[0][2], 0.5);
    // The third row's flow is computed from its value 200 through the attached fan calibration,
    // and the import asked no message.
    EXPECT_NEAR(graph.m_dFlow[0][3], 103.1 * std::pow(200.0, 0.4955), 1e-9);
    EXPECT_TRUE(messages.Asked().empty());

    grid.rows.clear();
    // Importing an empty grid still succeeds and clears the direction: no points, no completed
    // test and no deleted-point record.
    ASSERT_TRUE(graph.ImportManualEntry(0, grid));
    EXPECT_EQ(graph.m_nPointCount[0], 0);
    EXPECT_EQ(graph.m_nCompletedTests[0], 0);
    EXPECT_EQ(graph.m_nLastDeletedPoint[0], -1);
}

TEST(Bounds, MoreRowsThanATestHoldsAreRefusedWithAMessage)
{
    CScriptedMessages messages;
    messages.Answer(zv::kIdOk);
    CTestGraph1 graph;
    const CRunDataLock::Guard held(graph.DataLock());
    ManualEntryRows grid;
    // Three rows became five readings in the import above, so kMaxPoints - 1 rows would overrun
    // the table. The import is refused with one message and direction 1 stays empty.
    grid.rows.resize(kMaxPoints - 1, {QStringLiteral("50"), QStringLiteral("100"), 0});
    EXPECT_FALSE(graph.ImportManualEntry(1, grid));
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(graph.m_nPointCount[1], 0);
}

TEST(Bounds, NoPointOrStationBeyondTheTables)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    CTestGraph1 graph;
    // The point limit falls between kMaxPoints - 1, which is allowed, and kMaxPoints, which is
    // not. A direction whose completed tests reach kMaxTests can start no station. Two of the four
    // checks refuse, and two messages are asked in all.
    graph.m_nPointCount[0] = kMaxPoints - 1;
    EXPECT_TRUE(graph.CanAddPoint(0));
    graph.m_nPointCount[0] = kMaxPoints;
    EXPECT_FALSE(graph.CanAddPoint(0));
    graph.m_nPointCount[1] = 10;
    graph.m_nCompletedTests[1] = kMaxTests;
    EXPECT_FALSE(graph.CanStartStation(1));
    graph.m_nCompletedTests[1] = 3;
    EXPECT_TRUE(graph.CanStartStation(1));
    EXPECT_EQ(messages.Asked().size(), 2u);
}
