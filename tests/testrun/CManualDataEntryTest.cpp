// The manual data entry grid without its window: the checks of a cell, the flow of a row,
// the check on OK, the hand-over to the test data, the grid's lines in the test file and a
// manual test saved, opened and saved again.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <QFile>

#include "common/CFileTextIndex.h"
#include "common/Globals.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testinfo/CTestFile.h"
#include "testrun/CManualDataEntryUK.h"
#include "testrun/CTestSession.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

namespace {
using Grid = CManualDataEntryUK;

// Fixture shared by the grid cases: grid is a reference to the session's own manual entry grid,
// and because members are initialised in declaration order it must stay declared after s. The
// scripted messages collect the questions asked, read back with Asked, and hand out the answers a
// case queues.
struct ManualGrid : ::testing::Test {
    CScriptedMessages messages;
    CTestSession s;
    Grid &grid = s.manualEntry;

    // Each case starts on direction 0; Open moves to the other direction when a case needs it.
    void SetUp() override { s.pages.m_TestSettings.SetCurrentDirection(0); }
    // The grid as the Data Table command opens it for direction t.
    void Open(int t, QChar fan, QChar mode)
    {
        // The direction, fan code and test mode are set before PrepareForOpening, which reads
        // them: the cases use grid.m_chFanCode for ring texts afterwards, and the same call
        // derives each direction's row count from the test data.
        s.pages.m_TestSettings.SetCurrentDirection(t);
        s.pages.m_EquipmentInfo.m_chFanCode = fan;
        s.pages.m_TestSettings.m_chTestMode[t] = mode;
        grid.PrepareForOpening();
    }
    // Fills one grid row the way typing would and then computes its flow. The ring text comes from
    // the grid's own fan code, so Open must run first. Any problem from the flow is dropped here,
    // so a bad row only shows up in a later check.
    void Row(int t, int row, const char *building, int ring, const char *fan)
    {
        grid.m_strBuildingPressure[t][row] = QString::fromLatin1(building);
        grid.m_nFanConfig[t][row] = ring;
        grid.m_strFanConfig[t][row] = Grid::RingText(ring, grid.m_chFanCode);
        grid.m_strFanPressure[t][row] = QString::fromLatin1(fan);
        Grid::Problem ignored;
        // Besides writing the row's flow, ComputeRowFlow rewrites the typed fan pressure, for
        // example "  100" becomes "100".
        grid.ComputeRowFlow(t, row, &ignored);
    }
    // Point i of direction t deleted on the test screen, as the engine's next pass takes it.
    void DeletePointOnScreen(int t, int i)
    {
        // The guard holds the data lock across both the send and the engine pass, so the delete
        // event, built from the current snapshot, is applied in the pass before the lock is
        // released.
        const CRunDataLock::Guard held(s.graph.DataLock());
        s.graph.Send(PressOn(s.graph.Snapshot(), OperatorEvent::kDeletePoint, i, t));
        s.graph.EnginePass();
    }
    void ZeroFlowAndEnvironment(int t, const char *pre, const char *post)
    {
        // The zero-flow averages go in as text on the baseline page, and every environment field
        // gets "10" so that the environmental check on OK passes. TakeZeroFlowTexts then copies
        // both averages into the grid, where validation places them in rows 0 and 21.
        s.pages.m_Baseline.m_Record[t].PretestZeroFlowAverage = QString::fromLatin1(pre);
        s.pages.m_Baseline.m_Record[t].PosttestZeroFlowAverage = QString::fromLatin1(post);
        for (QString &field : s.pages.m_Environment.m_strField)
            field = QStringLiteral("10");
        grid.TakeZeroFlowTexts();
    }
};

// Each case writes one value into row 7 of direction 0 and checks it with ValidateCell. Ranges
// traced here: building pressure up to 150 Pa by magnitude. On fan '3' ring 1, the fan pressure
// must be at least 25, and 600 is too high. The open fan, ring 0, goes to 50000 on fan '3', 65000
// on fan '4' and only 500 on fan 'B'. With ring -1, no minimum applies.
TEST_F(ManualGrid, CellChecksKeepEachColumnInsideItsRange)
{
    struct Case {
        const char *name;
        char fan;
        int ring;
        int column;
        const char *text;
        int expectedId; // -1 passes; 0 the building pressure range text
    };
    const Case cases[] = {
        {"building 150 passes", '3', 1, Grid::BuildingPressureColumn, "150", -1},
        {"building 150.1 out of range", '3', 1, Grid::BuildingPressureColumn, "150.1", 0},
        {"limit on the magnitude", '3', 1, Grid::BuildingPressureColumn, "-150.1", 0},
        {"huge", '3', 1, Grid::BuildingPressureColumn, "9999999999999999999999999999999", 0},
        {"fan 600 on ring A", '3', 1, Grid::FanPressureColumn, "600", Str::FanFlowAboveMaxPressureOrConfig},
        {"fan 600 open Model T", '3', 0, Grid::FanPressureColumn, "600", -1},
        {"open Model T up to 50000", '3', 0, Grid::FanPressureColumn, "50000.1", Str::FanFlowAboveMaxPressureOrConfig},
        {"open Model V up to 65000", '4', 0, Grid::FanPressureColumn, "65000", -1},
        {"open duct fan keeps 500", 'B', 0, Grid::FanPressureColumn, "500.1", Str::FanFlowAboveMaxPressureOrConfig},
        {"negative fan pressure by magnitude", '3', 1, Grid::FanPressureColumn, "-600", Str::FanFlowAboveMaxPressureOrConfig},
        {"below ring A minimum", '3', 1, Grid::FanPressureColumn, "24.9", Str::FanFlowBelowMinimum},
        {"ring A minimum", '3', 1, Grid::FanPressureColumn, "25", -1},
        {"no ring yet: no minimum", '3', -1, Grid::FanPressureColumn, "3", -1},
        {"the box checks its row's fan pressure", '3', 1, Grid::FanConfigColumn, "600", Str::FanFlowAboveMaxConfigOrPressure},
        {"the box below the ring's minimum", 'B', 4, Grid::FanConfigColumn, "4", Str::FanFlowBelowMinimum},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open(0, QLatin1Char(c.fan), QLatin1Char('P'));
        // Row 7 is reset on every pass, so that no case sees the ring or the values left by the
        // one before.
        grid.m_nFanConfig[0][7] = c.ring;
        grid.m_strFanConfig[0][7] = Grid::RingText(c.ring, grid.m_chFanCode);
        grid.m_strBuildingPressure[0][7].clear();
        grid.m_strFanPressure[0][7].clear();
        (c.column == Grid::BuildingPressureColumn ? grid.m_strBuildingPressure : grid.m_strFanPressure)[0][7] =
            QString::fromLatin1(c.text);
        Grid::Problem problem;
        // A Failed result fills the Problem with its string id, row, column and text; a passing
        // cell's Problem is not read.
        const Grid::CellResult result = grid.ValidateCell(0, 7, c.column, &problem);
        if (c.expectedId < 0) {
            EXPECT_EQ(result, Grid::CellResult::Passed);
            continue;
        }
        ASSERT_EQ(result, Grid::CellResult::Failed);
        EXPECT_EQ(problem.stringId, c.expectedId);
        EXPECT_EQ(problem.row, 7);
        EXPECT_EQ(problem.column, c.column);
        // The building range message is compared whole. The fan messages are compared only by
        // their ending, which names row 7's two cells: fan pressure first when that column failed,
        // fan configuration first when the box failed.
        if (c.expectedId == 0) {
            EXPECT_EQ(problem.text, QStringLiteral("Building Pressure Out of Range.\r\n\r\nPlease reenter the value for\r\n"));
        } else if (c.expectedId == Str::FanFlowAboveMaxPressureOrConfig) {
            EXPECT_TRUE(problem.text.endsWith(QStringLiteral("Fan Pressure #7 or Fan Configuration #7.")));
        } else if (c.expectedId == Str::FanFlowAboveMaxConfigOrPressure) {
            EXPECT_TRUE(problem.text.endsWith(QStringLiteral("Fan Configuration #7 or Fan Pressure #7.")));
        }
    }
    grid.m_strBuildingPressure[0][7].clear();
    // An empty cell is Skipped rather than Passed, and a null Problem pointer is accepted for it.
    EXPECT_EQ(grid.ValidateCell(0, 7, Grid::BuildingPressureColumn, nullptr), Grid::CellResult::Skipped);
}

// The test mode decides the sign. With 'D', a positive value fails, while 0 and a lone "-" pass.
// With 'P', a negative value fails, and blanks before 40 are accepted. An id of 0 means no
// problem.
TEST_F(ManualGrid, BuildingPressureSignFollowsTheDirection)
{
    struct Case {
        char mode;
        const char *text;
        int expectedId;
    };
    const Case cases[] = {{'D', "25", Str::BuildingPressureMustBeNegative}, {'D', "-25", 0}, {'D', "0", 0},
                          {'D', "-", 0}, {'P', "-3", Str::BuildingPressureMustBePositive}, {'P', "  40", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, c.mode) + c.text);
        Open(0, QLatin1Char('3'), QLatin1Char(c.mode));
        grid.m_strBuildingPressure[0][2] = QString::fromLatin1(c.text);
        EXPECT_EQ(grid.CheckBuildingPressureSign(0, 2).stringId, c.expectedId);
    }
}

TEST_F(ManualGrid, RowFlowFromTheFanStore)
{
    // C 100, n 0.5 at 100 Pa: 1000, with a decimal only for the duct fan on ring 4.
    for (int fan : {0, 4})
        for (int ring = 0; ring < kRingCount; ++ring) {
            // Every ring of fan tables 0 and 4 gets C 100 and n 0.5, so 100 Pa gives 100·100^0.5 =
            // 1000 on whichever ring a row uses.
            s.fans.m_dC[fan][ring] = 100.0;
            s.fans.m_dN[fan][ring] = 0.5;
        }
    Open(0, QLatin1Char('3'), QLatin1Char('P'));
    Row(0, 1, "50", 1, "  100");
    // The leading blanks are taken off the fan pressure, and fan '3' on ring 1 shows the flow with
    // no decimal.
    EXPECT_EQ(grid.m_strFanPressure[0][1], QStringLiteral("100"));
    EXPECT_EQ(grid.m_strFlow[0][1], QStringLiteral("1000"));
    // With fan 'B', ring 4 alone gets one decimal, 1000.0; ring 3 of the same fan goes back to
    // 1000.
    Open(0, QLatin1Char('B'), QLatin1Char('P'));
    Row(0, 1, "50", 4, "100");
    EXPECT_EQ(grid.m_strFlow[0][1], QStringLiteral("1000.0"));
    Row(0, 1, "50", 3, "100");
    EXPECT_EQ(grid.m_strFlow[0][1], QStringLiteral("1000"));

    // A fan pressure in a row without a ring is taken back and the ring asked for.
    grid.m_nFanConfig[0][2] = -1;
    grid.m_strFanPressure[0][2] = QStringLiteral("100");
    Grid::Problem problem;
    // ComputeRowFlow returns false, points the problem at the configuration box and empties the
    // fan pressure cell.
    EXPECT_FALSE(grid.ComputeRowFlow(0, 2, &problem));
    EXPECT_EQ(problem.stringId, Str::RingConfigurationMustBeSet);
    EXPECT_EQ(problem.column, Grid::FanConfigColumn);
    EXPECT_TRUE(grid.m_strFanPressure[0][2].isEmpty());
}

// Row 5 is left empty, so OK takes rows 1 to 4 only and clears row 6, which was filled after the
// gap.
TEST_F(ManualGrid, OkTakesTheRowsUpToTheFirstEmptyOne)
{
    Open(0, QLatin1Char('3'), QLatin1Char('P'));
    ZeroFlowAndEnvironment(0, "0.5", "0.7");
    for (int row : {1, 2, 3, 4, 6})
        Row(0, row, "20", 1, "100");
    Grid::Problem problem;
    ASSERT_EQ(grid.ValidateManualData(0, &problem), 0) << problem.text.toStdString();
    EXPECT_EQ(grid.m_nRowCount[0], 4);
    EXPECT_EQ(grid.m_nFanConfig[0][6], -1);
    EXPECT_TRUE(grid.m_strBuildingPressure[0][6].isEmpty());
    // Validation puts the pre-test zero flow in row 0 and the post-test one in row 21, and sets
    // the gauge of direction 0 to 0. With pressures of 20 Pa, no question is asked.
    EXPECT_EQ(grid.m_strBuildingPressure[0][0], QStringLiteral("0.5"));
    EXPECT_EQ(grid.m_strBuildingPressure[0][21], QStringLiteral("0.7"));
    EXPECT_EQ(grid.m_nManualGauge[0], 0);
    EXPECT_TRUE(messages.Asked().empty());

    // The import gives the 4 rows plus the two zero-flow points, 6 points, as one completed test;
    // point 5 is the post-test zero flow, 0.7.
    grid.ImportIntoTestData();
    EXPECT_EQ(s.graph.m_nPointCount[0], 6);
    EXPECT_EQ(s.graph.m_nCompletedTests[0], 1);
    EXPECT_DOUBLE_EQ(s.graph.m_dBuildingPressure[0][5], 0.7);
}

TEST_F(ManualGrid, OkRefusesWhatIsMissingOrWrong)
{
    // Each case starts from three valid rows and zero-flow texts, then breaks exactly one thing
    // through its arrange function.
    struct Case {
        const char *name;
        std::function<void(ManualGrid &)> arrange;
        QString message;
        int row;
        int column;
    };
    const Case cases[] = {
        {"a row without its fan pressure", [](ManualGrid &f) { f.grid.m_strFanPressure[0][3].clear(); f.grid.m_strFlow[0][3].clear(); },
         QStringLiteral("The data in Row 3 is incomplete."), 3, Grid::FanPressureColumn},
        {"a row without its building pressure", [](ManualGrid &f) { f.grid.m_strBuildingPressure[0][2] = QStringLiteral("-"); },
         QStringLiteral("The data in Row 2 is incomplete."), 2, Grid::BuildingPressureColumn},
        {"no pre-test zero flow", [](ManualGrid &f) { f.grid.m_strPreZeroFlow.clear(); },
         QStringLiteral("Pre-Test Zero Flow Pressure must be entered."), 0, 0},
        {"no post-test zero flow", [](ManualGrid &f) { f.grid.m_strPostZeroFlow.clear(); },
         QStringLiteral("Post-Test Zero Flow Pressure must be entered."), 0, 0},
        {"environment incomplete", [](ManualGrid &f) { f.s.pages.m_Environment.m_strField[7].clear(); },
         QStringLiteral("All Environmental Data must be entered"), 0, 0},
        // A value left in its cell after its check failed is not taken.
        {"a building pressure out of range", [](ManualGrid &f) { f.grid.m_strBuildingPressure[0][2] = QStringLiteral("151"); },
         QStringLiteral("Building Pressure Out of Range.\r\n\r\nPlease reenter the value for\r\n"), 2, Grid::BuildingPressureColumn},
        {"a sign against the direction", [](ManualGrid &f) { f.grid.m_strBuildingPressure[0][3] = QStringLiteral("-20"); },
         QStringLiteral("Building pressure must be positive\r\nfor Pressurization Mode."), 3, Grid::BuildingPressureColumn},
        {"a fan pressure above its ring", [](ManualGrid &f) { f.grid.m_strFanPressure[0][1] = QStringLiteral("900"); },
         QStringLiteral("Fan Flow above the maximum range\r\nfor the selected Fan Configuration.\r\n\r\nPlease reenter the value for\r\nFan Pressure #1 or Fan Configuration #1."),
         1, Grid::FanPressureColumn},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open(0, QLatin1Char('3'), QLatin1Char('P'));
        ZeroFlowAndEnvironment(0, "0.5", "0.7");
        for (int row : {1, 2, 3})
            Row(0, row, "20", 1, "100");
        c.arrange(*this);
        Grid::Problem problem;
        // ValidateManualData returns -1 on a refusal and 0 on acceptance.
        EXPECT_EQ(grid.ValidateManualData(0, &problem), -1);
        EXPECT_EQ(problem.text, c.message);
        EXPECT_EQ(problem.row, c.row);
        // Problems with row 0, such as a missing zero flow or missing environment data, belong to
        // no cell, so their column is not compared.
        if (c.row) {
            EXPECT_EQ(problem.column, c.column);
        }
        // Refused rows stay as they were typed.
        EXPECT_FALSE(grid.m_strBuildingPressure[0][3].isEmpty());
    }
}

// A direction holding five points and a completed test is opened with no grid rows. The empty grid
// passes OK, and the import empties that direction.
TEST_F(ManualGrid, AnEmptyGridPassesAndClearsTheDirection)
{
    s.graph.m_nPointCount[0] = 5;
    s.graph.m_nCompletedTests[0] = 1;
    Open(0, QLatin1Char('3'), QLatin1Char('P'));
    Grid::Problem problem;
    ASSERT_EQ(grid.ValidateManualData(0, &problem), 0);
    grid.ImportIntoTestData();
    EXPECT_EQ(s.graph.m_nPointCount[0], 0);
    EXPECT_EQ(s.graph.m_nCompletedTests[0], 0);
}

// A zero flow of 0 leaves the typed pressures as they are. With fan '3', both 86 and 90 exceed 80
// Pa, yet only one warning is asked, and answering OK lets validation return 0.
TEST_F(ManualGrid, AdjustedPressureWarningOncePerCheck)
{
    Open(0, QLatin1Char('3'), QLatin1Char('P'));
    ZeroFlowAndEnvironment(0, "0", "0");
    Row(0, 1, "86", 0, "1000");
    Row(0, 2, "90", 0, "1000");
    messages.Answer(zv::kIdOk);
    Grid::Problem problem;
    ASSERT_EQ(grid.ValidateManualData(0, &problem), 0);
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_TRUE(messages.Asked()[0].text.contains(QStringLiteral("greater than 80  Pa")));
    // The duct fan's threshold is 105.
    messages.Clear();
    // For fan 'B' the limit is 105, and 105 itself does not warn, so neither row raises a
    // question.
    Open(0, QLatin1Char('B'), QLatin1Char('P'));
    Row(0, 1, "105", 0, "100");
    Row(0, 2, "90", 0, "100");
    ASSERT_EQ(grid.ValidateManualData(0, &problem), 0);
    EXPECT_TRUE(messages.Asked().empty());
}

// The other direction's test data came from an automatic test (or an older file that kept
// no grid rows): accepting the grid of this direction must leave them alone.
TEST_F(ManualGrid, OkLeavesTheOtherDirectionWithoutGridRowsAlone)
{
    // Direction 1 gets 30 points and two completed tests but no grid rows. PrepareForOpening
    // derives 28 rows from the 30 points, two fewer, and accepting direction 0 must leave
    // direction 1's data untouched.
    s.graph.m_nPointCount[1] = 30;
    s.graph.m_nCompletedTests[1] = 2;
    s.graph.m_dBuildingPressure[1][5] = -42.0;
    Open(0, QLatin1Char('3'), QLatin1Char('P'));
    EXPECT_EQ(grid.m_nRowCount[1], 28);
    ZeroFlowAndEnvironment(0, "0.5", "0.7");
    Row(0, 1, "20", 1, "100");
    Grid::Problem problem;
    ASSERT_EQ(grid.ValidateManualData(0, &problem), 0);
    grid.ImportIntoTestData();
    EXPECT_EQ(s.graph.m_nPointCount[1], 30);
    EXPECT_EQ(s.graph.m_nCompletedTests[1], 2);
    EXPECT_EQ(s.graph.m_dBuildingPressure[1][5], -42.0);
    // One typed row plus the two zero-flow points give 3 points for direction 0.
    EXPECT_EQ(s.graph.m_nPointCount[0], 3);
}

TEST_F(ManualGrid, BothDirectionsGoToTheTestDataAndAnEmptyOneHandsOver)
{
    // Direction 1 uses mode 'D', so its building pressures and zero flows are negative; two rows
    // plus two zero-flow points give 4 points.
    Open(1, QLatin1Char('3'), QLatin1Char('D'));
    ZeroFlowAndEnvironment(1, "-0.5", "-0.3");
    Row(1, 1, "-20", 1, "100");
    Row(1, 2, "-40", 1, "150");
    Grid::Problem problem;
    ASSERT_EQ(grid.ValidateManualData(1, &problem), 0);
    grid.ImportIntoTestData();
    EXPECT_EQ(s.graph.m_nPointCount[1], 4);

    // Pressurisation typed, depressurisation emptied: the pressurisation test becomes the
    // current one.
    Open(0, QLatin1Char('3'), QLatin1Char('P'));
    ZeroFlowAndEnvironment(0, "0.5", "0.7");
    Row(0, 1, "30", 1, "120");
    ASSERT_EQ(grid.ValidateManualData(0, &problem), 0);
    grid.ImportIntoTestData();
    EXPECT_EQ(s.graph.m_nPointCount[0], 3);
    EXPECT_EQ(s.graph.m_nPointCount[1], 4);
    // With direction 1 current, its grid is cleared, passes OK empty and is imported. Its points
    // drop to 0, and the current direction is handed to direction 0, which still holds its
    // completed test.
    s.pages.m_TestSettings.SetCurrentDirection(1);
    grid.ClearManualData(1);
    ASSERT_EQ(grid.ValidateManualData(1, &problem), 0);
    grid.ImportIntoTestData();
    EXPECT_EQ(s.graph.m_nPointCount[1], 0);
    EXPECT_EQ(s.graph.m_nCompletedTests[0], 1);
    EXPECT_EQ(s.pages.m_TestSettings.CurrentDirection(), 0);
}

TEST_F(ManualGrid, DeletedPointTakesItsRowAlong)
{
    s.pages.m_TestSettings.m_chTestMethod[0] = QLatin1Char('M');
    Open(0, QLatin1Char('3'), QLatin1Char('P'));
    ZeroFlowAndEnvironment(0, "0.5", "0.7");
    Row(0, 1, "20", 1, "100");
    Row(0, 2, "30", 2, "110");
    Row(0, 3, "40", 3, "120");
    Grid::Problem problem;
    ASSERT_EQ(grid.ValidateManualData(0, &problem), 0);
    grid.ImportIntoTestData();
    // The grid rows are points 1 to 3, after the pre-test zero-flow point 0. Deleting point 2
    // removes row 2 ("30"): row 3 ("40", ring 3) moves up into row 2, row 3 is emptied, and the
    // post-test zero flow stays in row 21.
    DeletePointOnScreen(0, 2);
    EXPECT_EQ(grid.m_strBuildingPressure[0][2], QStringLiteral("40"));
    EXPECT_EQ(grid.m_nFanConfig[0][2], 3);
    EXPECT_EQ(grid.m_nFanConfig[0][3], -1);
    EXPECT_TRUE(grid.m_strFlow[0][3].isEmpty());
    EXPECT_EQ(grid.m_strBuildingPressure[0][21], QStringLiteral("0.7"));
}

// The lines as the file format gives them: prefix, key with the row number, ring, building
// pressure, fan pressure and flow, each after one blank; the zero-flow rows with ring -1 and
// "0.0" for both fan values; then Manual_Gauge.
TEST_F(ManualGrid, FileLinesWrittenAndReadBack)
{
    // Rows 1 and 3 are written straight into the cells without ComputeRowFlow. Row 1 keeps its
    // typed flow of 999; row 3 has no flow, so its line ends with the blank after 80. Row 2 is
    // empty and gets no line.
    Open(1, QLatin1Char('3'), QLatin1Char('D'));
    ZeroFlowAndEnvironment(1, "-0.4", "-0.6");
    grid.m_strBuildingPressure[1][1] = QStringLiteral("-20");
    grid.m_nFanConfig[1][1] = 1;
    grid.m_strFanPressure[1][1] = QStringLiteral("120");
    grid.m_strFlow[1][1] = QStringLiteral("999");
    grid.m_strBuildingPressure[1][3] = QStringLiteral("-35.5");
    grid.m_nFanConfig[1][3] = 2;
    grid.m_strFanPressure[1][3] = QStringLiteral("80");
    grid.m_strBuildingPressure[1][0] = QStringLiteral("-0.4");
    grid.m_strBuildingPressure[1][21] = QStringLiteral("-0.6");
    grid.m_nManualGauge[1] = 0;
    const QString expected = QStringLiteral("D_Manual_Entry_Data_Row_0: -1 -0.4 0.0 0.0\n"
                                            "D_Manual_Entry_Data_Row_1: 1 -20 120 999\n"
                                            "D_Manual_Entry_Data_Row_3: 2 -35.5 80 \n"
                                            "D_Manual_Entry_Data_Row_21: -1 -0.6 0.0 0.0\n"
                                            "D_Manual_Gauge: 0\n");
    // Direction 1 writes the D prefix. Direction 0 has no rows and yields an empty text, not even
    // a gauge line.
    EXPECT_EQ(grid.BuildManualDataText(1), expected);
    EXPECT_TRUE(grid.BuildManualDataText(0).isEmpty());

    CManualDataEntryUK back;
    // Reading the text back, after a version line, and writing it again gives the same lines. Rows
    // 0 and 21 also fill the pre- and post-test zero-flow texts, and direction 0, which has no
    // gauge line, is left at 1.
    back.LoadManualData(CFileTextIndex(QStringLiteral("ZELVORN_Vovedor_Version: 4.0.60.2\n") + expected), 4006002);
    EXPECT_EQ(back.BuildManualDataText(1), expected);
    EXPECT_EQ(back.m_nFanConfig[1][3], 2);
    EXPECT_EQ(back.m_strFlow[1][3], QString());
    EXPECT_EQ(back.m_strPreZeroFlow, QStringLiteral("-0.4"));
    EXPECT_EQ(back.m_strPostZeroFlow, QStringLiteral("-0.6"));
    EXPECT_EQ(back.m_nManualGauge[1], 0);
    EXPECT_EQ(back.m_nManualGauge[0], 1);

    // A row with no building pressure written still has its row: nothing is written when
    // row 1 is empty.
    grid.m_strBuildingPressure[1][1].clear();
    EXPECT_TRUE(grid.BuildManualDataText(1).isEmpty());
}

TEST_F(ManualGrid, DamagedAndOlderRowsInAFile)
{
    // Older key set: the current direction only, no prefix.
    s.pages.m_TestSettings.SetCurrentDirection(0);
    // Older keys carry no direction prefix and go to the current direction, 0. The D_ line is not
    // read from this older file, which leaves direction 1 empty. "2 25 100 700" gives row 1 a
    // building pressure of 25, and row 2 gets a flow of 720.
    const QString older = QStringLiteral("Manual_Entry_Data_1: 2 25 100 700\nManual_Entry_Data_2: 1 30 110 720\n"
                                         "Manual_Gauge: 0\nD_Manual_Entry_Data_Row_1: 1 -5 100 1\n");
    grid.LoadManualData(CFileTextIndex(older), 3070900);
    EXPECT_EQ(grid.m_strBuildingPressure[0][1], QStringLiteral("25"));
    EXPECT_EQ(grid.m_strFlow[0][2], QStringLiteral("720"));
    EXPECT_EQ(grid.m_nManualGauge[0], 0);
    EXPECT_TRUE(grid.m_strBuildingPressure[1][1].isEmpty());

    // Rows filled up to the first missing blank; a ring outside the fan's is no ring.
    grid.ClearManualData(0);
    // Row 1 has only "3", with no blank after it, so nothing is taken and its ring stays -1. Row 2
    // takes ring 2 but not 25, and row 3 takes 25 but not 100. Rings 99 and -7 lie outside the
    // fan's and become -1, yet their flows are still read; row 5's flow takes all the rest, "700
    // more". After ClearManualData and this load, the gauge is 1 for the text "00".
    const QString damaged = QStringLiteral("P_Manual_Entry_Data_Row_1: 3\n"
                                           "P_Manual_Entry_Data_Row_2: 2 25\n"
                                           "P_Manual_Entry_Data_Row_3: 2 25 100\n"
                                           "P_Manual_Entry_Data_Row_4: 99 25 100 700\n"
                                           "P_Manual_Entry_Data_Row_5: -7 25 100 700 more\n"
                                           "P_Manual_Gauge: 00\n");
    grid.LoadManualData(CFileTextIndex(damaged), 4006002);
    EXPECT_EQ(grid.m_nFanConfig[0][1], -1);
    EXPECT_EQ(grid.m_nFanConfig[0][2], 2);
    EXPECT_TRUE(grid.m_strBuildingPressure[0][2].isEmpty());
    EXPECT_EQ(grid.m_strBuildingPressure[0][3], QStringLiteral("25"));
    EXPECT_TRUE(grid.m_strFanPressure[0][3].isEmpty());
    EXPECT_EQ(grid.m_nFanConfig[0][4], -1);
    EXPECT_EQ(grid.m_strFlow[0][4], QStringLiteral("700"));
    EXPECT_EQ(grid.m_nFanConfig[0][5], -1);
    EXPECT_EQ(grid.m_strFlow[0][5], QStringLiteral("700 more"));
    EXPECT_EQ(grid.m_nManualGauge[0], 1);
}

// An unreadable file yields an empty array, so a failed read shows up as a mismatch in the byte
// comparisons rather than as an error.
QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A manual test typed into the grid, accepted, saved, opened and saved again: the same
// bytes. Before the grid had its lines the rows were lost on the save.
TEST_F(ManualGrid, ManualTestSavedOpenedAndSavedGivesTheSameBytes)
{
    // Every question is answered OK, so that no prompt during the import, results, saving or
    // opening stops the run. The global version text is the same for every file written here.
    messages.AnswerAllWith(zv::kIdOk);
    g_VersionText = QStringLiteral("4.0.60.2");
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("manual"));
    s.file.NewTest(folder);
    s.pages.m_TestSettings.m_nTestMethod = 0;
    s.pages.m_TestSettings.m_chTestMethod[0] = s.pages.m_TestSettings.m_chTestMethod[1] = QLatin1Char('M');
    s.pages.m_ClientInfo.m_strAccreditationBody = QStringLiteral("ATTMA");
    s.pages.m_ClientInfo.m_strClientName = QStringLiteral("Client");
    Open(0, QLatin1Char('4'), QLatin1Char('P'));
    ZeroFlowAndEnvironment(0, "0.5", "0.7");
    Row(0, 1, "25.3", 1, "110");
    Row(0, 2, "40", 2, "95.5");
    Row(0, 3, "55", 2, "140");
    Grid::Problem problem;
    ASSERT_EQ(grid.ValidateManualData(0, &problem), 0) << problem.text.toStdString();
    grid.ImportIntoTestData();
    s.results.ComputeTestResults(0);
    const QString first = folder + QStringLiteral("/a.bld");
    ASSERT_TRUE(s.file.SaveFile(first, 1));
    const QString text = CTestFile::DecodeFileBytes(ReadBytes(first));
    // The check stops after the fan pressure, so the flow that ComputeRowFlow wrote for row 2 is
    // not compared; direction 0 is written with the P prefix.
    EXPECT_TRUE(text.contains(QStringLiteral("P_Manual_Entry_Data_Row_2: 2 40 95.5 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("P_Manual_Gauge: 0\n")));

    CTestSession back;
    // Opening the saved file must load the grid's rows too, and a freshly opened test counts as
    // unchanged.
    ASSERT_EQ(back.file.OpenTestFile(first), CTestFile::OpenResult::Loaded);
    EXPECT_EQ(back.manualEntry.m_strFanPressure[0][2], QStringLiteral("95.5"));
    EXPECT_FALSE(back.file.IsTestChanged());
    const QString second = folder + QStringLiteral("/b.bld");
    ASSERT_TRUE(back.file.SaveFile(second, 1));
    // The grid's lines and the points come back as they were written (the first open also
    // adds what a new test leaves empty and the deviations found on opening).
    const auto manualLines = [](const QString &path) {
        QStringList lines = CTestFile::DecodeFileBytes(ReadBytes(path)).split(QLatin1Char('\n'));
        lines.removeIf([](const QString &line) { return !line.contains(QStringLiteral("Manual_")) && !line.contains(QStringLiteral("Data_pt_")); });
        return lines;
    };
    // The grid lines are rows 0, 1, 2, 3 and 21 plus the gauge; the points are the three rows and
    // the two zero-flow points.
    EXPECT_EQ(manualLines(first).size(), 12); // six grid lines, the zero-flow source, five points
    EXPECT_EQ(manualLines(first), manualLines(second));
    // A third session opens the second file and saves it again; from the second save on, the bytes
    // must match exactly.
    CTestSession again;
    ASSERT_EQ(again.file.OpenTestFile(second), CTestFile::OpenResult::Loaded);
    const QString third = folder + QStringLiteral("/c.bld");
    ASSERT_TRUE(again.file.SaveFile(third, 1));
    EXPECT_TRUE(ReadBytes(second) == ReadBytes(third));

    // A change in the grid alone is a change of the test.
    back.manualEntry.m_strFanPressure[0][2] = QStringLiteral("96");
    // Editing one cell through the opened session's grid, with nothing else touched, turns
    // IsTestChanged true.
    EXPECT_TRUE(back.file.IsTestChanged());
}

// In the cases traced, GetValueFormat returns a one-decimal format only when the points between
// the zero-flow markers are all on ring 4 of fan 'B'; a mix of rings, or another fan code, gives
// an empty string. fill resets the count and writes only ring codes.
TEST(ValueFormat, DuctFanOnRingFourAloneShowsOneDecimal)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    CTestSession s;
    s.pages.m_EquipmentInfo.m_chFanCode = QLatin1Char('B');
    const auto fill = [&s](int t, std::initializer_list<int> rings) {
        s.graph.m_nPointCount[t] = 0;
        for (int ring : rings)
            s.graph.m_nRingCode[t][s.graph.m_nPointCount[t]++] = ring;
    };
    fill(0, {-1, 4, 4, 4, -1});
    EXPECT_EQ(s.graph.GetValueFormat(QStringLiteral("%5.0f "), 0), QStringLiteral("%5.1f "));
    fill(0, {-1, 4, 3, 4, -1});
    EXPECT_TRUE(s.graph.GetValueFormat(QStringLiteral("%5.0f "), 0).isEmpty());
    fill(0, {-1, 4, -1});
    s.pages.m_EquipmentInfo.m_chFanCode = QLatin1Char('A');
    EXPECT_TRUE(s.graph.GetValueFormat(QStringLiteral("%5.0f "), 0).isEmpty());

    // The results page of a duct-fan test: 30.1 m³/h stays 30.1.
    s.pages.m_EquipmentInfo.m_chFanCode = QLatin1Char('B');
    // A duct-fan pressurisation direction with volume 20 and envelope area 60; each point's target
    // equals its building pressure.
    s.pages.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
    s.pages.m_DwellingInfo.m_dVolume[0] = 20;
    s.pages.m_DwellingInfo.m_dEnvelopeArea[0] = 60;
    s.pages.m_TestSettings.SetCurrentDirection(0);
    s.pages.m_EquipmentInfo.m_chFanCode = QLatin1Char('B');
    s.graph.m_nPointCount[0] = 0;
    const double pressures[] = {20, 30, 40, 50, 60};
    const auto add = [&s](double p, double q, int ring) {
        const int i = s.graph.m_nPointCount[0]++;
        s.graph.m_dBuildingPressure[0][i] = p;
        s.graph.m_dPointTarget[0][i] = p;
        s.graph.m_dFlow[0][i] = q;
        s.graph.m_dFanPressure[0][i] = 100;
        s.graph.m_nRingCode[0][i] = ring;
    };
    add(0.0, 0, -1);
    // The flows follow 30.1·(p/50)^0.65, so the point at 50 Pa carries exactly 30.1, and all five
    // points sit on ring 4 between two zero-flow points.
    for (double p : pressures)
        add(p, 30.1 * std::pow(p / 50.0, 0.65), 4);
    add(0.0, 0, -1);
    s.graph.m_nCompletedTests[0] = 1;
    // Equal indoor and outdoor temperatures before and after, and the same barometric pressure,
    // are given for the single completed test.
    s.graph.m_dIndoorTempPre[0][0] = s.graph.m_dIndoorTempPost[0][0] = 20;
    s.graph.m_dOutdoorTempPre[0][0] = s.graph.m_dOutdoorTempPost[0][0] = 20;
    s.graph.m_dBaroPressurePre[0][0] = s.graph.m_dBaroPressurePost[0][0] = 101325;
    // FindStations runs on the filled points before RecalculateResults. The flow text on the
    // results page must keep the one decimal that the ring-4 format gives, so it starts with "30.1
    // ".
    s.graph.FindStations();
    s.runLink.RecalculateResults(0);
    EXPECT_TRUE(s.results.m_strFlowText.startsWith(QStringLiteral("30.1 "))) << s.results.m_strFlowText.toStdString();
}

} // namespace
