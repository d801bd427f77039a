/*
 * Checks the manometer section of a test file through CTestGraph1. Device texts for a gauge and a
 * data box are stored with StoreDeviceConfiguration, inspected as per-device records through
 * GaugeRecord, and written out by WriteGaugeSection. ReadGaugeSection parses that text back into
 * records and returns how many it found. ReadFileGauges takes them as the test's own, so a later
 * write repeats them. The last test pins the key names the section uses.
 */
#include <gtest/gtest.h>

#include "common/CFileTextIndex.h"
#include "common/CNumberText.h"
#include "testrun/CTestGraph1.h"
#include "tests/support/GoldenFile.h"

namespace {
// Calibration j holds 1 + j/100, so entry 11 is "1.110000", the value the reading test expects.
DeviceInfoTexts Km410()
{
    DeviceInfoTexts d;
    d.portOpen = true;
    d.isGauge = true;
    d.deviceType = 2;
    d.modelAndSerial = QStringLiteral("KM410 - 1234");
    d.calibrationDateUniv = QStringLiteral("20250110");
    // The reader's expectation goes through the same conversion, so the two stay equal whatever
    // display form it gives.
    d.calibrationDateLocal = CNumberText::DateTextToDisplay(d.calibrationDateUniv); // the gauge's own text
    d.voltage = QStringLiteral("8.52 Volts");
    d.firmware = QStringLiteral("17");
    for (int j = 0; j < 12; ++j)
        d.calibration[j] = QString::asprintf("%0.6f", 1.0 + j / 100.0);
    return d;
}

// Channel c ranges from 1 + c to 2 + c, so channel 1's high end is "3.000000".
DeviceInfoTexts DataBox()
{
    DeviceInfoTexts d;
    d.portOpen = true;
    d.isGauge = false;
    d.deviceType = 2;
    d.modelAndSerial = QStringLiteral("ZAR2 - 77");
    d.voltage = QStringLiteral("12.1 Volts");
    d.analogRange[0] = QStringLiteral("0.998000");
    d.analogRange[1] = QStringLiteral("1.002000");
    for (int c = 0; c < 8; ++c) {
        d.channelRange[c][0] = QString::asprintf("%f", 1.0 + c);
        d.channelRange[c][1] = QString::asprintf("%f", 2.0 + c);
    }
    return d;
}
} // namespace

// gauge_section.txt: the gauge section's key table in its order, with the values of Km410()
// and DataBox() above in the table's number forms. A rewrite is checked against that table.
TEST(GaugeSection, GoldenGaugeAndDataBox)
{
    CTestGraph1 graph;
    const DeviceInfoTexts devices[] = {Km410(), DataBox()};
    graph.StoreDeviceConfiguration(devices, 2);
    // The model keeps the space before the dash, and the serial is the text after "- ".
    EXPECT_EQ(graph.GaugeRecord(0).m_strModel, QStringLiteral("KM410 "));
    EXPECT_EQ(graph.GaugeRecord(0).m_strSerialNumber, QStringLiteral("1234"));
    // Channels beyond the box's count are not captured.
    EXPECT_TRUE(graph.GaugeRecord(1).m_strChannelRange[2][0].isEmpty());
    ExpectGolden(QStringLiteral("tests/testrun/golden/gauge_section.txt"), graph.WriteGaugeSection());
}

TEST(GaugeSection, ReadFromItsOwnSectionNotTheEquipmentLines)
{
    CTestGraph1 writer;
    const DeviceInfoTexts devices[] = {Km410(), DataBox()};
    writer.StoreDeviceConfiguration(devices, 2);
    // The equipment lines name a different model ("KM-410"). Expecting "KM410 " below therefore
    // shows the values came from the manometer section.
    const QString file = QStringLiteral("ZELVORN_Vovedor_Version: 4.0.1.0\n\nEQUIPMENT INFO\n"
                                        "Micromanometer_Model: KM-410\nMicromanometer_Identifier: A7\n"
                                        "\nCONNECTED MANOMETER(S) INFO\n") +
                         writer.WriteGaugeSection();
    CTestGraph1 reader;
    // Both stored devices come back, so the count is 2.
    EXPECT_EQ(reader.ReadGaugeSection(CFileTextIndex(file), 0), 2);
    const ChannelConfigRecord &gauge = reader.GaugeRecord(0);
    EXPECT_EQ(gauge.m_strModel, QStringLiteral("KM410 "));
    EXPECT_EQ(gauge.m_strSerialNumber, QStringLiteral("1234"));
    EXPECT_EQ(gauge.m_strCalibrationDateLocal, CNumberText::DateTextToDisplay(QStringLiteral("20250110")));
    EXPECT_EQ(gauge.m_strVoltage, QStringLiteral("8.52 Volts"));
    EXPECT_EQ(gauge.m_strCalibration[11], QStringLiteral("1.110000"));
    const ChannelConfigRecord &box = reader.GaugeRecord(1);
    EXPECT_EQ(box.m_strModel, QStringLiteral("ZAR2 "));
    EXPECT_EQ(box.m_strVoltage, QStringLiteral("12.1 Volts"));
    EXPECT_EQ(box.m_strChannelRange[1][1], QStringLiteral("3.000000"));
    // Read as the test's own and written again, the section is the same.
    reader.ReadFileGauges(CFileTextIndex(file), 0);
    EXPECT_EQ(reader.FileGaugeCount(), 2);
    EXPECT_EQ(reader.WriteGaugeSection(), writer.WriteGaugeSection());

    // Without the section title there is no gauge section to read.
    EXPECT_EQ(reader.ReadGaugeSection(CFileTextIndex(QStringLiteral("Micromanometer_Model: KM-410\n")), 0), 0);

    // A comment that holds the title's words, earlier in the file, is not the section.
    const QString commented = QStringLiteral("ZELVORN_Vovedor_Version: 4.0.1.0\n\nCOMMENTS\nComments: pasted\n"
                                             "\nCONNECTED MANOMETER(S) INFO\nMicromanometer_Model: FAKE\n\f\n") + file;
    CTestGraph1 again;
    // The count 2 and serial "1234" exist only in the appended file, so reading the FAKE block
    // would fail both checks.
    EXPECT_EQ(again.ReadGaugeSection(CFileTextIndex(commented), 0), 2);
    EXPECT_EQ(again.GaugeRecord(0).m_strSerialNumber, QStringLiteral("1234"));
}

TEST(GaugeSection, ManualTestsAndOversizedChannelCounts)
{
    CTestPageValues pages;
    pages.m_chTestMethod[1] = QLatin1Char('M');
    CTestGraph1 graph;
    graph.m_pPages = &pages;
    const QString file = QStringLiteral("\nCONNECTED MANOMETER(S) INFO\n\nMicromanometer_Model: ZAR9 \n"
                                        "Micromanometer_Serial_Number: 3\nPr_Channels: 500\nDevice_Type: 1\n");
    // With index 1's method letter set to 'M', reading for index 1 gives no devices, while index 0
    // gives the file's one.
    EXPECT_EQ(graph.ReadGaugeSection(CFileTextIndex(file), 1), 0);
    EXPECT_EQ(graph.ReadGaugeSection(CFileTextIndex(file), 0), 1);
    graph.ReadFileGauges(CFileTextIndex(file), 0);
    const QString text = graph.WriteGaugeSection();
    // Although the file claims 500 channels, the written keys stop at Pr#7. Since numbering starts
    // at Pr#0, that is eight channel entries.
    EXPECT_TRUE(text.contains(QStringLiteral("Pr#7_HiRange_Calibration:")));
    EXPECT_FALSE(text.contains(QStringLiteral("Pr#8_")));
}

TEST(GaugeSection, Keys)
{
    // A nonzero auxiliary argument adds a prefix ("Aux2_", "Aux1_"); zero adds none.
    EXPECT_EQ(CTestGraph1::MakeCalibrationKey(0, 0), QStringLiteral("PrA_Pos_C1_Calibration:"));
    EXPECT_EQ(CTestGraph1::MakeCalibrationKey(5, 0), QStringLiteral("PrA_Neg_C3_Calibration:"));
    EXPECT_EQ(CTestGraph1::MakeCalibrationKey(7, 2), QStringLiteral("Aux2_PrB_Pos_C2_Calibration:"));
    EXPECT_EQ(CTestGraph1::MakeRangeKey(0, 0, 0, 0), QStringLiteral("Pr#0_LoRange_Calibration:"));
    EXPECT_EQ(CTestGraph1::MakeRangeKey(1, 1, 0, 1), QStringLiteral("Aux1_Analog_HiRange_Calibration:"));
}
