/*
 * Checks how CTestGraph1 writes one direction's test data section as text and reads it back
 * through a CFileTextIndex. The cases cover the section against a golden file, averages left out
 * for the manual method or when unmeasured, and a round trip of points, baselines and zero-flow
 * values. They also cover deleted-point texts, counts past the tables refused with a message,
 * older key names, cut-short data lines, zone pressures and the legacy environment line. The
 * fixture fills direction 0 with one station of two points, plus its SDs, fit, baselines and one
 * deleted point. FileOf wraps a section in a version line and the section title so the reader can
 * find it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/CFileTextIndex.h"
#include "testrun/CTestGraph1.h"
#include "tests/calc/CalcFixtures.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/GoldenFile.h"

namespace {
class TestDataSection : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pages.m_strExtras = QStringLiteral("P_Pretest_Indoor_Temperature_for_Test_1: 20.0\r\n");
        m_graph.m_pPages = &m_pages;
        // One station in direction 0: an opening zero flow, two points given as pressure, flow and
        // target, and a closing zero flow, four readings in all. The written line of reading 1
        // shows target 25, pressure 25.5 and flow 812.345678.
        CTestDataBuilder(m_graph).Station(0, 0.25, {{25.5, 812.345678, 25}, {50.125, 1234.5, 50}}, -0.125);
        // The SDs of reading 1, 0.4 and 12.25, appear as the sixth and seventh fields of its
        // written data line.
        m_graph.m_dBuildingPressureSD[0][0] = 0.05;
        m_graph.m_dBuildingPressureSD[0][1] = 0.4;
        m_graph.m_dFlowSD[0][1] = 12.25;
        m_graph.m_dFlow[0][0] = 7; // a zero-flow reading is written with no flow
        m_graph.m_dStationC[0][0] = 45.67891;
        m_graph.m_dStationN[0][0] = 0.6543;
        m_graph.m_dStationR[0][0] = 0.99912;
        // The pre-test baselines rise by 0.1 per slot. Read back, slot 29 gives 2.9, and the
        // pre-test zero-flow average is 0.1 × (0 + … + 29) / 30 = 1.45.
        for (int k = 0; k < kBaselineAverages; ++k) {
            m_graph.m_dBaselinePre[0][0][k] = 0.1 * k;
            m_graph.m_dBaselinePost[0][0][k] = -0.01 * k;
        }
        m_graph.m_dZeroFlowPlusPre[0][0] = 1.5;
        m_graph.m_dZeroFlowMinusPre[0][0] = -1.25;
        m_graph.m_dZeroFlowPlusPost[0][0] = 0.5;
        m_graph.m_dZeroFlowMinusPost[0][0] = -0.75;
        m_graph.m_strDeletedPoint[0][0] = QStringLiteral(" 2 40.000000 -3.500000 80.000000 900.000000 0.300000 "
                                                         "5.000000 END-1");
        m_graph.m_nLastDeletedPoint[0] = 0;
    }

    static QString FileOf(const QString &section)
    {
        // The reads below pass 4000100 together with this version line.
        return QStringLiteral("ZELVORN_Vovedor_Version: 4.0.1.0\n\nPRESSURIZATION TEST DATA\n") + section;
    }

    CTestPageValues m_pages;
    CTestGraph1 m_graph;
};
} // namespace

// test_data_section.txt: the test data section's layout (counts, the station title, the
// per-station keys, the DATA FORMAT line, points as "ring target p fan q sd sd END" with six
// decimals, the deleted points) filled with the fixture's values above; a rewrite is
// checked line by line against that layout and those values.
TEST_F(TestDataSection, GoldenPressurisationStation)
{
    ExpectGolden(QStringLiteral("tests/testrun/golden/test_data_section.txt"), m_graph.WriteTestDataSection(0, "P_"));
    // Writing also clears the flow held in memory for the zero-flow reading, not only the flow in
    // the text.
    EXPECT_EQ(m_graph.m_dFlow[0][0], 0.0);
}

TEST_F(TestDataSection, ManualMethodWritesNoAveragesAndUnmeasuredAveragesAreLeftOut)
{
    m_pages.m_chTestMethod[0] = QLatin1Char('M');
    QString text = m_graph.WriteTestDataSection(0, "P_");
    EXPECT_FALSE(text.contains(QStringLiteral("One_Second_Averages")));
    // The manual method still writes the plus-minus line, holding the pre plus, pre minus, post
    // plus and post minus zero-flow values in that order.
    EXPECT_TRUE(text.contains(QStringLiteral("\nP_Baseline_Plus_Minus_for_Test_1: 1.500000 -1.250000 0.500000 -0.750000 \n")));

    m_pages.m_chTestMethod[0] = QLatin1Char('A');
    // One absent value in the pre-test baseline drops that whole one-second line, while the
    // post-test line stays. Read back, the first and last pre slots both hold kNoBaselineValue and
    // the pre-test zero-flow average is 0.
    m_graph.m_dBaselinePre[0][0][0] = kNoBaselineValue;
    text = m_graph.WriteTestDataSection(0, "P_");
    EXPECT_FALSE(text.contains(QStringLiteral("Pretest_Baseline_One_Second")));
    EXPECT_TRUE(text.contains(QStringLiteral("Posttest_Baseline_One_Second")));

    CTestGraph1 back;
    back.m_pPages = &m_pages;
    ASSERT_TRUE(back.ReadTestDataSection(CFileTextIndex(FileOf(text)), 0, "P_", 4000100));
    EXPECT_EQ(back.m_dBaselinePre[0][0][0], kNoBaselineValue);
    EXPECT_EQ(back.m_dBaselinePre[0][0][29], kNoBaselineValue);
    EXPECT_EQ(back.m_dZeroFlowAvgPre[0][0], 0.0);
}

TEST_F(TestDataSection, RoundTripThroughTheFile)
{
    const QString written = m_graph.WriteTestDataSection(0, "P_");
    CTestGraph1 back;
    back.m_pPages = &m_pages;
    ASSERT_TRUE(back.ReadTestDataSection(CFileTextIndex(FileOf(written)), 0, "P_", 4000100));
    ASSERT_EQ(back.m_nPointCount[0], 4);
    EXPECT_EQ(back.m_nCompletedTests[0], 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(back.m_nRingCode[0][i], m_graph.m_nRingCode[0][i]);
        EXPECT_DOUBLE_EQ(back.m_dBuildingPressure[0][i], m_graph.m_dBuildingPressure[0][i]);
        EXPECT_DOUBLE_EQ(back.m_dPointTarget[0][i], m_graph.m_dPointTarget[0][i]);
        EXPECT_DOUBLE_EQ(back.m_dFlowSD[0][i], m_graph.m_dFlowSD[0][i]);
        // Flows pass through six decimals, so they match only within 5e-7.
        EXPECT_NEAR(back.m_dFlow[0][i], m_graph.m_dFlow[0][i], 5e-7);
    }
    EXPECT_DOUBLE_EQ(back.m_dZeroFlowMinusPost[0][0], -0.75);
    EXPECT_NEAR(back.m_dBaselinePre[0][0][29], 2.9, 1e-9);
    EXPECT_NEAR(back.m_dZeroFlowAvgPre[0][0], 0.1 * (29 * 30 / 2) / 30, 1e-9);
    // Saving again gives the same section, the deleted point's text included.
    back.m_dStationC[0][0] = m_graph.m_dStationC[0][0];
    back.m_dStationN[0][0] = m_graph.m_dStationN[0][0];
    back.m_dStationR[0][0] = m_graph.m_dStationR[0][0];
    EXPECT_EQ(back.WriteTestDataSection(0, "P_").toStdString(), written.toStdString());
}

TEST_F(TestDataSection, DeletedPointTextKeepsItsLeadingBlanks)
{
    const QString written = m_graph.WriteTestDataSection(0, "P_");
    // Two blanks follow the colon: one after the key, and one that the record's text begins with.
    // The record's END-1 is written as END.
    const QString line = QStringLiteral("P_Test1_Deleted_Data_Point_0:  2 40.000000 -3.500000 80.000000 900.000000 "
                                        "0.300000 5.000000 END\n");
    ASSERT_TRUE(written.contains(line));
    CTestGraph1 back;
    back.m_pPages = &m_pages;
    ASSERT_TRUE(back.ReadTestDataSection(CFileTextIndex(FileOf(written)), 0, "P_", 4000100));
    EXPECT_EQ(back.m_nLastDeletedPoint[0], 0);
    // Read back, the stored text ends in END-1 again and equals the fixture's record.
    EXPECT_EQ(back.m_strDeletedPoint[0][0], m_graph.m_strDeletedPoint[0][0]);
    EXPECT_TRUE(back.WriteTestDataSection(0, "P_").contains(line));
}

TEST_F(TestDataSection, DeletedPointsOfAnEarlierFileAreNotCarriedIntoTheNext)
{
    // The earlier test kept three deleted points; the next file holds records 0 and 2 only.
    for (int j = 0; j < 3; ++j)
        m_graph.m_strDeletedPoint[0][j] = QStringLiteral(" 9 99.000000 END-1");
    // ResetTest runs under the lock before the read. The file then fills slots 0 and 2, so the
    // last index is 2 and slot 1 is empty rather than holding the earlier 99.000000 text.
    m_graph.m_nLastDeletedPoint[0] = 2;
    const QString next = FileOf(QStringLiteral("P_Station_count: 0\nP_Completed_Tests: 1\n"
                                               "P_Test1_Deleted_Data_Point_0:  1 30.000000 END\n"
                                               "P_Test1_Deleted_Data_Point_2:  2 40.000000 END\n"));
    {
        const CRunDataLock::Guard held(m_graph.DataLock());
        m_graph.ResetTest();
    }
    ASSERT_TRUE(m_graph.ReadTestDataSection(CFileTextIndex(next), 0, "P_", 4000100));
    EXPECT_EQ(m_graph.m_nLastDeletedPoint[0], 2);
    EXPECT_TRUE(m_graph.m_strDeletedPoint[0][1].isEmpty());
    const QString written = m_graph.WriteTestDataSection(0, "P_");
    EXPECT_FALSE(written.contains(QStringLiteral("99.000000"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("P_Test1_Deleted_Data_Point_2:  2 40.000000 END\n")));
}

TEST_F(TestDataSection, FilesBeyondTheTablesAreRefused)
{
    // A point count of 129, a negative count and 33 completed tests each pass the tables' sizes of
    // 128 and 32. Every file also carries a data line at index 130.
    for (const char *counts : {"P_Station_count: 129\nP_Completed_Tests: 1\n", "P_Station_count: -4\n",
                               "P_Station_count: 4\nP_Completed_Tests: 33\n",
                               "P_Station_count: 99999999999999999999\nP_Completed_Tests: 1\n"}) {
        CScriptedMessages messages;
        messages.Answer(zv::kIdOk);
        const CFileTextIndex file(FileOf(QString::fromLatin1(counts) + QStringLiteral("P_Data_pt_130: 1 2 3 4 5 6 7 END\n")));
        QString problem;
        // Validation reports the damage with a problem text. The read is then refused after one
        // message, and the direction keeps no points and no completed test.
        const bool damaged = !CTestGraph1::ValidateTestData(file, &problem);
        CTestGraph1 graph;
        graph.m_pPages = &m_pages;
        const bool read = graph.ReadTestDataSection(file, 0, "P_", 4000100);
        // The twenty-digit count is picked out by its digits. It does not fit an int, so the read
        // succeeds with 0 points.
        if (QByteArray(counts).contains("99999")) {
            // A count that does not fit an int reads as none.
            EXPECT_TRUE(read);
            EXPECT_EQ(graph.m_nPointCount[0], 0);
            continue;
        }
        EXPECT_TRUE(damaged) << counts;
        EXPECT_FALSE(problem.isEmpty());
        EXPECT_FALSE(read) << counts;
        EXPECT_EQ(messages.Asked().size(), 1u);
        EXPECT_EQ(graph.m_nPointCount[0], 0);
        EXPECT_EQ(graph.m_nCompletedTests[0], 0);
    }
}

// The tables' own sizes are accepted: 128 points and 32 stations, one short of refusal.
TEST_F(TestDataSection, CountsAtTheSizeOfTheTablesAreAccepted)
{
    // Exactly 128 points, exactly 32 stations, and a section with no points or stations all
    // validate without a message.
    for (const char *counts : {"P_Station_count: 128\nP_Completed_Tests: 1\n", "P_Station_count: 4\nP_Completed_Tests: 32\n",
                               "P_Station_count: 0\nP_Completed_Tests: 0\n"}) {
        CScriptedMessages messages;
        const CFileTextIndex file(FileOf(QString::fromLatin1(counts)));
        QString problem;
        EXPECT_TRUE(CTestGraph1::ValidateTestData(file, &problem)) << counts << " " << problem.toStdString();
        EXPECT_TRUE(messages.Asked().empty()) << counts;
    }
}

// An older file's keys are read; a data line cut short is no reading: it is named, its
// ring still places it, it has no values (none kept from a test read before), and it is
// written back as it was read.
TEST_F(TestDataSection, OlderFileFormsAndShortDataLines)
{
    // Keys without the P_ prefix, and Complete_test, are the older forms; they are read with an
    // empty prefix at version 2000504. Data_pt_1 and Data_pt_2 stop after two fields.
    const QString file = FileOf(QStringLiteral("Station_count: 3\nComplete_test: 1\n"
                                               "Data_pt_0: -1 0.000000 0.300000 0.000000 0.000000 0.200000 0.000000 END\n"
                                               "Data_pt_1: 3 40.5 \n"
                                               "Data_pt_2: 2 40.5\n"));
    CTestGraph1 graph;
    graph.m_pPages = &m_pages;
    // The target of 77 left from an earlier read does not survive: both short lines end with NaN
    // target and flow.
    graph.m_dPointTarget[0][2] = 77; // of a test read before
    QString problem;
    ASSERT_TRUE(graph.ReadTestDataSection(CFileTextIndex(file), 0, QString(), 2000504, &problem));
    EXPECT_EQ(problem.split(QLatin1Char('\n')),
              QStringList({QStringLiteral("Data_pt_1: it is cut short at its building pressure; the reading is kept "
                                          "as it stands in the file and left out of the results."),
                           QStringLiteral("Data_pt_2: it is cut short at its target pressure; the reading is kept as "
                                          "it stands in the file and left out of the results.")}));
    EXPECT_EQ(graph.m_nPointCount[0], 3);
    EXPECT_EQ(graph.m_nCompletedTests[0], 1);
    // Data_pt_0's sixth field is 0.200000, yet at version 2000504 the building pressure SD reads
    // 0. The same file read at 2000505 gives 0.2.
    EXPECT_EQ(graph.m_dBuildingPressureSD[0][0], 0.0); // older than 2.0.5.5
    EXPECT_TRUE(graph.IsReading(0, 0));
    for (int i : {1, 2}) {
        EXPECT_FALSE(graph.IsReading(0, i));
        EXPECT_TRUE(std::isnan(graph.m_dPointTarget[0][i])) << i;
        EXPECT_TRUE(std::isnan(graph.m_dFlow[0][i])) << i;
    }
    EXPECT_EQ(graph.m_nRingCode[0][1], 3);
    EXPECT_EQ(graph.m_nRingCode[0][2], 2);
    const QString written = graph.WriteTestDataSection(0, QStringLiteral("P_"));
    // Written back under the P_ prefix, the short lines keep their text exactly as read, trailing
    // blank included.
    EXPECT_TRUE(written.contains(QStringLiteral("\nP_Data_pt_1: 3 40.5 \nP_Data_pt_2: 2 40.5\n")))
        << written.toStdString();

    CTestGraph1 newer;
    newer.m_pPages = &m_pages;
    ASSERT_TRUE(newer.ReadTestDataSection(CFileTextIndex(file), 0, QString(), 2000505));
    EXPECT_EQ(newer.m_dBuildingPressureSD[0][0], 0.2);
}

// Zone values are kept for either direction, the current one or the other: a two-direction
// file opened and saved again keeps every zone reading.
TEST_F(TestDataSection, ZoneValuesAreReadForBothDirections)
{
    m_pages.m_bZonalPressures = true;
    m_pages.m_bZoneActive[0][3] = true;
    m_pages.m_bZoneActive[1][3] = true;
    m_graph.m_dZonePressure[0][3][1] = 12.5;
    m_graph.m_dZonePressureSD[0][3][1] = 0.5;
    const QString written = m_graph.WriteTestDataSection(0, "P_");
    // Zone 3 is active in both directions, and reading 1's line carries 12.5 and 0.5 for it,
    // followed by the P4-Inactive fields.
    EXPECT_TRUE(written.contains(QStringLiteral(" 12.500000 0.500000 P4-Inactive P4-Inactive")));

    // Read with either direction current, the zone values come back alike, zone 4 stays 0, and the
    // flow SD ahead of the zone fields is still 12.25.
    for (int current : {0, 1}) {
        SCOPED_TRACE(current);
        m_pages.m_nCurrentDirection = current;
        CTestGraph1 back;
        back.m_pPages = &m_pages;
        ASSERT_TRUE(back.ReadTestDataSection(CFileTextIndex(FileOf(written)), 0, "P_", 4000100));
        EXPECT_EQ(back.m_dZonePressure[0][3][1], 12.5);
        EXPECT_EQ(back.m_dZonePressureSD[0][3][1], 0.5);
        EXPECT_EQ(back.m_dZonePressure[0][4][1], 0.0);
        EXPECT_EQ(back.m_dFlowSD[0][1], 12.25);
        EXPECT_TRUE(back.WriteTestDataSection(0, "P_").contains(
            QStringLiteral("P_Data_pt_1: 0 25.000000 25.500000 100.000000 812.345678 0.400000 12.250000 12.500000 0.500000")));
    }
    // Set back to 0 so the read without zonal pressures runs with direction 0 current.
    m_pages.m_nCurrentDirection = 0;

    // Without zonal pressures the zone fields of a line are passed over.
    m_pages.m_bZonalPressures = false;
    CTestGraph1 plain;
    plain.m_pPages = &m_pages;
    // With zonal pressures off, the zone value is not read, yet the flow SD on the same line still
    // is.
    ASSERT_TRUE(plain.ReadTestDataSection(CFileTextIndex(FileOf(written)), 0, "P_", 4000100));
    EXPECT_EQ(plain.m_dZonePressure[0][3][1], 0.0);
    EXPECT_EQ(plain.m_dFlowSD[0][1], 12.25);
}

TEST(LegacyEnvironmentLine, FieldsWithoutABlankStay)
{
    CTestGraph1 graph;
    graph.m_dIndoorTempPre[1][2] = 5;
    // The second argument picks pre (1) or post (0), and the last two index the tables. The
    // barometric field is scaled by 100, so 1013.2 becomes 101320.
    graph.ReadNumberList(QStringLiteral("21.5 3.5 1013.2 2.5"), 1, 1, 2);
    EXPECT_EQ(graph.m_dIndoorTempPre[1][2], 21.5);
    EXPECT_EQ(graph.m_dOutdoorTempPre[1][2], 3.5);
    EXPECT_DOUBLE_EQ(graph.m_dBaroPressurePre[1][2], 101320.0);
    EXPECT_EQ(graph.m_dWindSpeedPre[1][2], 2.5);
    graph.ReadNumberList(QString(), 0, 1, 2);
    EXPECT_EQ(graph.m_dWindSpeedPost[1][2], 0.0);
    // A list of one number after a blank sets the wind speed to 9 and leaves the indoor
    // temperature at 21.5.
    graph.ReadNumberList(QStringLiteral(" 9"), 1, 1, 2);
    EXPECT_EQ(graph.m_dIndoorTempPre[1][2], 21.5);
    EXPECT_EQ(graph.m_dWindSpeedPre[1][2], 9.0);
}
