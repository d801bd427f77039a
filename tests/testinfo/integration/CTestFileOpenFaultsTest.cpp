// Opening test files whose content decides the test: the fan a test was made with, and
// files that are damaged or incomplete, with the real test screen, results and fan store.
#include <gtest/gtest.h>

#include <cmath>

#include <vector>

#include <QFile>

#include "common/Globals.h"
#include "testinfo/CTestFile.h"
#include "testrun/CTestSession.h"
#include "tests/calc/CalcFixtures.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

namespace {

constexpr int kCalibrationSlot = 13;
const QString kDefaultCoefficients = QStringLiteral("Equipment specific calibration coefficients have not been used.");

QString ReadText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? CTestFile::DecodeFileBytes(f.readAll()) : QString();
}

void WriteText(const QString &path, const QString &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(CTestFile::EncodeFileText(text));
}

// One station of eight points on the given ring.
void AddStation(CTestGraph1 &graph, int t, int ring, double scale = 1.0)
{
    CTestDataBuilder(graph).Station(t, 0.2,
                                    {{25, 700 * scale, 25, ring},
                                     {30, 780 * scale, 30, ring},
                                     {35, 850 * scale, 35, ring},
                                     {40, 920 * scale, 40, ring},
                                     {45, 985 * scale, 45, ring},
                                     {50, 1050 * scale, 50, ring},
                                     {55, 1110 * scale, 55, ring},
                                     {60, 1170 * scale, 60, ring}},
                                    0.2);
}

struct TestPlan {
    QChar fanCode = QLatin1Char('3');
    bool customRing1 = false; // the fan's ring 1 with a coefficient of its own
    bool pressurisation = true;
    bool depressurisation = false;
    bool gauge = false; // measured with one gauge, named in the gauge section
};

// A test saved by the program itself; returns its path.
QString SaveTest(const QString &folder, const QString &name, const TestPlan &plan)
{
    CTestSession s;
    s.file.NewTest(folder);
    s.pages.m_ClientInfo.m_strClientName = name;
    CEquipmentInfo &equipment = s.pages.m_EquipmentInfo;
    equipment.m_chFanCode = plan.fanCode;
    equipment.m_nFanIndex = CEquipmentInfo::FanIndexFromCode(plan.fanCode);
    s.fans.m_nFanIndex = equipment.m_nFanIndex;
    if (plan.customRing1)
        s.fans.m_strCText[equipment.m_nFanIndex][1] = QStringLiteral("70.500");
    const QChar letter = plan.depressurisation && !plan.pressurisation ? QLatin1Char('D') : QLatin1Char('P');
    s.pages.m_TestSettings.m_chTestMode[0] = s.pages.m_TestSettings.m_chTestMode[1] = letter;
    s.pages.m_TestSettings.SetCurrentDirection(letter == QLatin1Char('D') ? 1 : 0);
    if (plan.pressurisation)
        AddStation(s.graph, 0, 1);
    if (plan.depressurisation)
        AddStation(s.graph, 1, 1, 1.1);
    if (plan.gauge) {
        DeviceInfoTexts gauge;
        gauge.portOpen = true;
        gauge.deviceType = 2;
        gauge.modelAndSerial = QStringLiteral("KM410 - 1234");
        s.graph.StoreDeviceConfiguration(&gauge, 1);
    }
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".bld");
    EXPECT_TRUE(s.file.SaveFile(path, 1));
    return path;
}

struct OpenFaults : ::testing::Test {
    CScriptedMessages messages;
    QString folder = CTestEnvironment::NewFolder(QStringLiteral("openfaults"));
    void SetUp() override { messages.AnswerAllWith(zv::kIdOk); }
};

} // namespace

// The calibration deviation follows the fan of the file, not the fan the store had
// selected before; a file with its own ring calibration keeps its deviations when it is
// saved and opened again. Empty calibration expiry dates are not announced on opening.
TEST_F(OpenFaults, FanOfTheFileDecidesTheCalibrationDeviation)
{
    TestPlan plan;
    plan.fanCode = QLatin1Char('B');
    plan.customRing1 = true;
    const QString custom = SaveTest(folder, QStringLiteral("custom"), plan);

    std::vector<QString> listings;
    for (int fanBefore : {0, 4, -1}) {
        CTestSession s;
        s.fans.m_nFanIndex = fanBefore;
        ASSERT_EQ(s.file.OpenTestFile(custom), CTestFile::OpenResult::Loaded);
        EXPECT_EQ(s.fans.m_nFanIndex, 4);
        EXPECT_TRUE(s.fans.HasCustomRingCalibration(1));
        EXPECT_TRUE(s.pages.m_Deviations.OwnDeviation(kCalibrationSlot, 0, 0).isEmpty()) << fanBefore;
        listings.push_back(s.pages.m_Deviations.m_strDeviationText);
        if (fanBefore == 0) {
            ASSERT_TRUE(s.file.SaveFile(folder + QStringLiteral("/again.bld"), 1));
        }
    }
    EXPECT_EQ(listings[1], listings[0]);
    EXPECT_EQ(listings[2], listings[0]);
    EXPECT_FALSE(listings[0].contains(kDefaultCoefficients));
    EXPECT_TRUE(messages.Asked().empty());

    CTestSession reopened;
    ASSERT_EQ(reopened.file.OpenTestFile(folder + QStringLiteral("/again.bld")), CTestFile::OpenResult::Loaded);
    EXPECT_EQ(reopened.pages.m_Deviations.m_strDeviationText, listings[0]);

    // The factory coefficients of the file's fan give the deviation whatever came before.
    const QString plain = SaveTest(folder, QStringLiteral("plain"), TestPlan{});
    for (int fanBefore : {0, 4}) {
        CTestSession s;
        s.fans.m_nFanIndex = fanBefore;
        ASSERT_EQ(s.file.OpenTestFile(plain), CTestFile::OpenResult::Loaded);
        EXPECT_EQ(s.fans.m_nFanIndex, 0);
        EXPECT_EQ(s.pages.m_Deviations.OwnDeviation(kCalibrationSlot, 0, 0), kDefaultCoefficients) << fanBefore;
    }
}

// A new test's fan (Model V) is the store's fan too.
TEST_F(OpenFaults, NewTestSelectsItsFanInTheStore)
{
    CTestSession s;
    s.fans.m_nFanIndex = 4;
    s.file.NewTest(folder);
    EXPECT_EQ(s.pages.m_EquipmentInfo.m_nFanIndex, 2);
    EXPECT_EQ(s.fans.m_nFanIndex, 2);
}

// A file cut short after another test was open: the readings it lacks are unknown, not the
// earlier test's, and the user is told once, by their names.
TEST_F(OpenFaults, TruncatedFileDoesNotKeepTheEarlierTestsReadings)
{
    TestPlan withGauge;
    withGauge.gauge = true;
    const QString full = SaveTest(folder, QStringLiteral("full"), withGauge);
    const QString text = ReadText(full);
    const QString cut = folder + QStringLiteral("/cut.bld");
    WriteText(cut, text.left(text.indexOf(QStringLiteral("P_Data_pt_5:"))));

    CTestSession s;
    ASSERT_EQ(s.file.OpenTestFile(full), CTestFile::OpenResult::Loaded);
    ASSERT_EQ(s.graph.m_dBuildingPressure[0][6], 50);
    ASSERT_FALSE(s.graph.GaugeRecord(0).m_strModel.isEmpty());
    ASSERT_TRUE(messages.Asked().empty());
    ASSERT_EQ(s.file.OpenTestFile(cut), CTestFile::OpenResult::Loaded);
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_TRUE(messages.Asked()[0].text.contains(QStringLiteral("P_Data_pt_5 to P_Data_pt_9 are missing.")))
        << messages.Asked()[0].text.toStdString();
    EXPECT_EQ(s.graph.m_nPointCount[0], 10);
    EXPECT_EQ(s.graph.m_dBuildingPressure[0][4], 40);
    for (int i = 5; i < 10; ++i) {
        EXPECT_FALSE(s.graph.IsReading(0, i)) << i;
        EXPECT_TRUE(std::isnan(s.graph.m_dBuildingPressure[0][i])) << i;
        EXPECT_TRUE(std::isnan(s.graph.m_dFlow[0][i])) << i;
        EXPECT_EQ(s.graph.m_nRingCode[0][i], kUnknownRing) << i;
    }
    EXPECT_EQ(s.graph.m_dZeroFlowPlusPre[0][0], 0.0);
    EXPECT_TRUE(s.graph.GaugeRecord(0).m_strModel.isEmpty()) << "the gauge section went with the cut";
}

// Readings missing in both directions of one file: one message names both.
TEST_F(OpenFaults, IncompleteFileSaysSoOnce)
{
    TestPlan both;
    both.depressurisation = true;
    QString text = ReadText(SaveTest(folder, QStringLiteral("both"), both));
    for (const QString &key : {QStringLiteral("P_Data_pt_3:"), QStringLiteral("D_Data_pt_4:")}) {
        const qsizetype at = text.indexOf(key);
        ASSERT_GE(at, 0);
        text.remove(at, text.indexOf(QLatin1Char('\n'), at) + 1 - at);
    }
    const QString path = folder + QStringLiteral("/holes.bld");
    WriteText(path, text);
    CTestSession s;
    ASSERT_EQ(s.file.OpenTestFile(path), CTestFile::OpenResult::Loaded);
    ASSERT_EQ(messages.Asked().size(), 1u);
    const QString &said = messages.Asked()[0].text;
    EXPECT_TRUE(said.contains(QStringLiteral("P_Data_pt_3 is missing.")));
    EXPECT_TRUE(said.contains(QStringLiteral("D_Data_pt_4 is missing.")));
    EXPECT_EQ(s.graph.m_nRingCode[0][3], kUnknownRing);
    EXPECT_EQ(s.graph.m_dBuildingPressure[1][3], 35);
}

// Readings whose count of completed tests is damaged belong to no test: the user is told
// once, before a save can drop them.
TEST_F(OpenFaults, ReadingsWithoutACompletedTestAreToldOfOnce)
{
    QString text = ReadText(SaveTest(folder, QStringLiteral("counted"), TestPlan{}));
    const qsizetype at = text.indexOf(QStringLiteral("P_Completed_Tests:"));
    ASSERT_GE(at, 0);
    text.replace(at, 18, QStringLiteral("P_Completed_T?sts:"));
    const QString path = folder + QStringLiteral("/uncounted.bld");
    WriteText(path, text);
    CTestSession s;
    ASSERT_EQ(s.file.OpenTestFile(path), CTestFile::OpenResult::Loaded);
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_TRUE(messages.Asked()[0].text.contains(
        QStringLiteral("The 10 readings of the pressurization test belong to no completed test")))
        << messages.Asked()[0].text.toStdString();
}

// A version line that does not start a line: the layout of the file is unknown, so it is
// refused and the open test stays as it was, rather than loaded without its readings.
TEST_F(OpenFaults, VersionLineInsideALineIsRefused)
{
    const QString text = ReadText(SaveTest(folder, QStringLiteral("versioned"), TestPlan{}));
    const QString path = folder + QStringLiteral("/shifted.bld");
    WriteText(path, QStringLiteral("Copied: ") + text);
    CTestSession s;
    s.file.NewTest(folder);
    s.pages.m_ClientInfo.m_strClientName = QStringLiteral("Open test");
    EXPECT_EQ(s.file.OpenTestFile(path), CTestFile::OpenResult::Refused);
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_TRUE(messages.Asked()[0].text.contains(QStringLiteral("version line")));
    EXPECT_EQ(s.pages.m_ClientInfo.m_strClientName, QStringLiteral("Open test"));
}

// A direction letter other than P or D: the direction comes from the counts of completed
// tests, so a depressurisation test stays one, and the user is told.
TEST_F(OpenFaults, UnknownDirectionLetterIsTakenFromTheCounts)
{
    TestPlan depressurisation;
    depressurisation.pressurisation = false;
    depressurisation.depressurisation = true;
    QString text = ReadText(SaveTest(folder, QStringLiteral("depress"), depressurisation));
    ASSERT_TRUE(text.contains(QStringLiteral("Build_Test_Mode: D\n")));
    text.replace(QStringLiteral("Build_Test_Mode: D\n"), QStringLiteral("Build_Test_Mode: X\n"));
    const QString path = folder + QStringLiteral("/letter.bld");
    WriteText(path, text);
    CTestSession s;
    ASSERT_EQ(s.file.OpenTestFile(path), CTestFile::OpenResult::Loaded);
    EXPECT_EQ(s.pages.m_TestSettings.CurrentDirection(), 1);
    EXPECT_EQ(s.pages.m_TestSettings.m_chTestMode[1], QLatin1Char('D'));
    EXPECT_TRUE(s.graph.IsDepressurization(1));
    EXPECT_EQ(s.pages.m_TestSettings.m_nTestIndex, 1);
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_TRUE(messages.Asked()[0].text.contains(QStringLiteral("taken as a depressurization test")));
    // Saved again, the file names its direction.
    ASSERT_TRUE(s.file.SaveFile(folder + QStringLiteral("/letter-saved.bld"), 1));
    EXPECT_TRUE(ReadText(folder + QStringLiteral("/letter-saved.bld")).contains(QStringLiteral("Build_Test_Mode: D\n")));
}

// A file cut short anywhere is told as incomplete, also where no reading is lost: inside
// the equipment section at an odd byte (half a code unit at the end), in the middle of a
// line, at a line end, and in the gauge section in the middle of a line.
TEST_F(OpenFaults, FileCutInItsLastSectionsIsToldAsIncomplete)
{
    TestPlan withGauge;
    withGauge.gauge = true;
    const QString full = SaveTest(folder, QStringLiteral("whole"), withGauge);
    QFile in(full);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    int points = 0;
    {
        CTestSession whole;
        ASSERT_EQ(whole.file.OpenTestFile(full), CTestFile::OpenResult::Loaded);
        points = whole.graph.m_nPointCount[0];
        ASSERT_GT(points, 0);
    }
    const QString text = CTestFile::DecodeFileBytes(bytes);
    const auto byteOf = [&](const QString &key, int unitsIn) {
        const qsizetype at = text.indexOf(key);
        EXPECT_GE(at, 0) << key.toStdString();
        return 2 + 2 * (at + unitsIn); // after the byte-order mark
    };
    const struct {
        const char *name;
        qsizetype length;
    } cuts[] = {
        {"odd byte in the equipment section", byteOf(QStringLiteral("Micromanometer_Model:"), 5) + 1},
        {"middle of an equipment line", byteOf(QStringLiteral("Barometer_Model:"), 4)},
        {"line end in the equipment section", byteOf(QStringLiteral("Thermometer_Manufacturer:"), 0)},
        {"odd byte in the gauge section", byteOf(QStringLiteral("Pr_Channels:"), 3) + 1},
        {"middle of a gauge line", byteOf(QStringLiteral("Firmware_Version:"), 8)},
    };
    for (const auto &cut : cuts) {
        SCOPED_TRACE(cut.name);
        const QString path = folder + QStringLiteral("/cut.bld");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes.left(cut.length));
        out.close();
        messages.Clear();
        CTestSession s;
        ASSERT_EQ(s.file.OpenTestFile(path), CTestFile::OpenResult::Loaded);
        ASSERT_EQ(messages.Asked().size(), 1u);
        EXPECT_TRUE(messages.Asked()[0].text.contains(QStringLiteral("incomplete or damaged")))
            << messages.Asked()[0].text.toStdString();
        EXPECT_EQ(s.graph.m_nPointCount[0], points) << "the readings before the cut are kept";
    }
    messages.Clear();
    CTestSession s;
    ASSERT_EQ(s.file.OpenTestFile(full), CTestFile::OpenResult::Loaded);
    EXPECT_TRUE(messages.Asked().empty()) << "a whole file is not damaged";
}
