// The program as it ships: started through the application's start-up function, a new test
// walked through its pages, tests run against the simulated building, saved and checked.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <tuple>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFontInfo>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>

#include "app/ui/COstrun1App.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "common/ui/CDrawPushButton.h"
#include "common/ui/CDrawButton.h"
#include "common/ui/CFieldDialog.h"
#include "common/ui/CMessageDialog.h"
#include <QTest>
#include "common/ui/CPageWindow.h"
#include "testinfo/CTestInfoPages.h"
#include "testinfo/ui/CBaselineDataEntryWindow.h"
#include "testinfo/ui/CBuildingInfoWindow.h"
#include "testinfo/ui/CClientInfoWindow.h"
#include "testinfo/ui/CCustomPressuresWindow.h"
#include "testinfo/ui/CEnvironmentalConditionsWindow.h"
#include "testinfo/ui/CEquipmentInfoWindow.h"
#include "testinfo/ui/CTestSettingsWindow.h"
#include "testrun/CManualDataEntryUK.h"
#include "testrun/CTestGraph1.h"
#include "testrun/ui/CLeakageGraphPainter.h"
#include "testrun/ui/CManualDataEntryWindow.h"
#include "testrun/ui/CTestPromptDialog.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/app/program/ProgramFixture.h"
#include "tests/reports/ReportFixture.h"
#include "tests/support/CGapMeter.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/Screenshot.h"
#include "tests/support/StoredPortChoice.h"
#include "tests/support/WaitFor.h"
#include "tests/support/WaitsSince.h"
#include "tests/support/WhenTheGaugeHears.h"

using namespace ProgramDriver;

namespace {

// The leakage the building has, at 50 Pa.
double SimQ50(const CBuildingRig &rig)
{
    return rig.LeakageC() * std::pow(50.0, rig.LeakageN());
}

// What the saved file says about the gauge that measured the test.
void ExpectGaugeSection(const QString &text)
{
    const qsizetype title = text.lastIndexOf(QStringLiteral("\nCONNECTED MANOMETER(S) INFO\n"));
    ASSERT_GE(title, 0);
    const QString section = text.mid(title);
    EXPECT_EQ(FileValue(section, QStringLiteral("Micromanometer_Model:")), QStringLiteral("KM410"));
    EXPECT_EQ(FileValue(section, QStringLiteral("Micromanometer_Serial_Number:")), QStringLiteral("4321"));
    EXPECT_EQ(FileValue(section, QStringLiteral("Pr_Channels:")), QStringLiteral("2"));
    EXPECT_EQ(FileValue(section, QStringLiteral("Device_Type:")), QStringLiteral("2"));
    EXPECT_EQ(FileValue(section, QStringLiteral("Firmware_Version:")), QStringLiteral("17"));
    EXPECT_FALSE(FileValue(section, QStringLiteral("PrB_Neg_C3_Calibration:")).isEmpty());
}

} // namespace

// An envelope area too large for the program, typed on the building information page: the
// engineer is told as the page is left, once, and the number is kept as typed.
TEST_F(ProgramRun, ABuildingNumberTooLargeToUseIsToldWhereItIsTyped)
{
    StartProgram();
    ASSERT_TRUE(Trigger(frame, QStringLiteral("New Test")));
    ASSERT_TRUE(WaitFor([&] { return OpenPage(frame) != nullptr; }, 20000));
    auto *building = NextTo<CBuildingInfoWindow>();
    ASSERT_NE(building, nullptr);
    const QString huge(400, u'9');
    const QString told = QStringLiteral("too large for the program to use");
    // The notice is read at the program's normal dialog size, never smaller than 8 points.
    int painted = 0;
    answers.On(told, [&painted](QWidget *w) {
        auto *box = qobject_cast<CMessageDialog *>(w);
        if (box && !SaveScreenshot(box, QStringLiteral("program-number-too-large")).isEmpty())
            painted = box->PaintedText().font.pixelSize();
        Click(Button(w, QStringLiteral("OK")));
    }, true);
    Type(building->Control(CBuildingInfoWindow::EnvelopeArea), huge);
    Click(building->Control(CBuildingInfoWindow::Next));
    ASSERT_TRUE(WaitFor([&] { return answers.Answered().contains(told); }, 20000));
    EXPECT_GE(painted, std::max(QFontInfo(QApplication::font()).pixelSize(),
                                int(std::ceil(8.0 * frame->logicalDpiY() / 72.0))));
    ASSERT_TRUE(WaitFor([&] { return OpenPage(frame) && OpenPage(frame) != building; }, 20000));
    // Back on the page, the area stands as typed; leaving it again tells nothing new.
    Click(Button(OpenPage(frame), QStringLiteral("Previous")));
    ASSERT_TRUE(WaitFor([&] { return qobject_cast<CBuildingInfoWindow *>(OpenPage(frame)) != nullptr; }, 20000));
    building = qobject_cast<CBuildingInfoWindow *>(OpenPage(frame));
    EXPECT_EQ(static_cast<QLineEdit *>(building->Control(CBuildingInfoWindow::EnvelopeArea))->text(), huge);
    Click(building->Control(CBuildingInfoWindow::Next));
    ASSERT_TRUE(WaitFor([&] { return OpenPage(frame) && OpenPage(frame) != building; }, 20000));
    EXPECT_EQ(answers.Answered().count(told), 1);
}

// The test date typed as six digits after a click on the empty field's day, the issue date
// part by part after Tab into it: both are the test's dates when it is saved.
TEST_F(ProgramRun, DatesTypedAfterAClickOrTabAreTheTestsDates)
{
    StartProgram();
    ASSERT_TRUE(Trigger(frame, QStringLiteral("New Test")));
    ASSERT_TRUE(WaitFor([&] { return qobject_cast<CClientInfoWindow *>(OpenPage(frame)) != nullptr; }, 20000));
    auto *client = qobject_cast<CClientInfoWindow *>(OpenPage(frame));
    auto *testDate = static_cast<QDateEdit *>(client->Control(CClientInfoWindow::TestDate));
    QLineEdit *text = testDate->findChild<QLineEdit *>();
    ASSERT_NE(text, nullptr);
    // The window in front, as the user has it, so that Tab moves the focus.
    frame->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == frame; }, 10000));
    // The click's focus, as the driver gives it, then the press on the day.
    testDate->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(4, text->height() / 2));
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == testDate; }, 10000));
    QTest::keyClicks(testDate, QStringLiteral("150627"));
    Key(testDate, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), testDate);
    EXPECT_EQ(testDate->text(), QStringLiteral("15/06/2027"));

    // Tab on past the test time, still empty, and the Sync button to the issue date.
    auto *issueDate = static_cast<QDateEdit *>(client->Control(CClientInfoWindow::IssueDate));
    ASSERT_EQ(QApplication::focusWidget(), client->Control(CClientInfoWindow::TestTime));
    for (int k = 0; k < 2; ++k)
        Key(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == issueDate; }, 10000));
    for (const char *part : {"16", "07", "2027"}) {
        QTest::keyClicks(issueDate, QString::fromLatin1(part));
        Key(issueDate, Qt::Key_Tab);
    }
    EXPECT_NE(QApplication::focusWidget(), issueDate);

    const QString saved = SaveAs(QStringLiteral("Dates.bld"));
    EXPECT_EQ(FileValue(saved, QStringLiteral("Test_Date_ZEL_Univ:")), QStringLiteral("20270615"));
    EXPECT_EQ(FileValue(saved, QStringLiteral("Test_Issue_Date_ZEL_Univ:")), QStringLiteral("20270716"));
}

// New Test, the pages, an automatic depressurisation test against the building to its
// results, saved: the file holds the building's leakage and the gauge that measured it.
TEST_F(ProgramRun, AutomaticDepressurisationTestRunsToItsResultsAndIsSaved)
{
    StartProgram();
    CTestScreenWindow *screen = NewTestToScreen(CTestSettingsWindow::Auto);
    ASSERT_NE(screen, nullptr);
    // The screen reads the gauge while idle, not only its identity.
    const int read = rig.gauge.ReadingCount();
    EXPECT_TRUE(WaitFor([&] { return rig.gauge.ReadingCount() > read + 20; }, 30000)) << Status().toStdString();
    ASSERT_TRUE(StartTest(true)) << Status().toStdString();
    ASSERT_TRUE(RunsToItsEnd(1)) << Status().toStdString();
    const QString text = SaveAs(QStringLiteral("Automatic.bld"));
    ASSERT_FALSE(text.isEmpty());
    const double q50 = FileValue(text, QStringLiteral("D_Q_at_Selected_Pressure:")).toDouble();
    EXPECT_NEAR(q50, SimQ50(rig), 0.01 * SimQ50(rig));
    EXPECT_NEAR(FileValue(text, QStringLiteral("D_n:")).toDouble(), rig.LeakageN(), 0.01);
    EXPECT_EQ(FileValue(text, QStringLiteral("Build_Test_Method:")), QStringLiteral("A"));
    ExpectGaugeSection(text);
}

// A semi-automatic test: the operator sets the fan by hand for each target the screen asks
// for and presses Sample once the building holds it; the program samples, stops for the
// ending zero flow and shows the results.
TEST_F(ProgramRun, SemiAutomaticTestFollowsTheOperatorsHand)
{
    StartProgram();
    CTestScreenWindow *screen = NewTestToScreen(CTestSettingsWindow::SemiAuto);
    ASSERT_NE(screen, nullptr);
    const CWaitsSince waits;
    ASSERT_TRUE(StartTest(true)) << Status().toStdString();
    const QString adjusting = QStringLiteral("Adjusting Fan for ");
    double target = 0.0;
    int samples = 0;
    const bool done = WaitFor(
        [&] {
            const QString status = Status();
            if (status.startsWith(adjusting)) {
                const double asked = status.mid(adjusting.size()).section(QLatin1Char(' '), 0, 0).toDouble();
                if (asked != target) {
                    target = asked;
                    rig.SetKnobFor(target);
                }
                // The operator samples once the building pressure shows the target.
                const double shown = static_cast<QLabel *>(Screen()->Control(CTestScreenWindow::BuildingPressure))
                                         ->text().toDouble();
                QWidget *sample = Screen()->Control(CTestScreenWindow::Sample);
                if (std::fabs(std::fabs(shown) - target) < 1.0 && sample->isEnabled()) {
                    Click(sample);
                    ++samples;
                }
            }
            return CompletedTests() == 1 && Status() == QStringLiteral("Idle - Monitoring");
        },
        240000);
    ASSERT_TRUE(done) << Status().toStdString();
    EXPECT_GE(samples, 10);
    // The start waits three seconds for the operator's hand to leave the knob: on the engine's
    // thread, never the window's.
    EXPECT_EQ(waits.DeviceWaitsHere(), 0u) << "the window's thread waited on the gauge";
    EXPECT_EQ(waits.PumpedWaitsHere(), 0u) << "the window's thread waited in a pumped wait";
    const QString text = SaveAs(QStringLiteral("Semi-automatic.bld"));
    EXPECT_EQ(FileValue(text, QStringLiteral("Build_Test_Method:")), QStringLiteral("S"));
    const double q50 = FileValue(text, QStringLiteral("D_Q_at_Selected_Pressure:")).toDouble();
    EXPECT_NEAR(q50, SimQ50(rig), 0.02 * SimQ50(rig));
}

// A one-channel gauge as the primary device on COM4 and a two-channel gauge as auxiliary 1
// on COM3: both answer, but the primary device cannot carry both the building and the fan
// pressure. The screen says so and never claims that a device is not connected.
TEST_F(ProgramRun, AOneChannelPrimaryGaugeIsToldAsTooFewChannels)
{
    CSimGauge single(5555, 1);
    single.SetBatteryByte(212);
    single.Start();
    ASSERT_TRUE(single.Ok());
    StartProgram({{4, &single}}, {4, 3, 0, 0});
    ASSERT_NE(NewTestToScreen(CTestSettingsWindow::Auto), nullptr);
    const QString tooFew = QStringLiteral("Insufficient channels for test");
    QStringList seen;
    const std::size_t heard = single.BytesExchanged();
    // Two device checks at least: the gauges are asked again and the status stays.
    const bool told = WaitFor(
        [&] {
            if (!seen.contains(Status()))
                seen << Status();
            return Status() == tooFew && single.BytesExchanged() > heard + 40 && rig.gauge.BytesExchanged() > 40;
        },
        30000);
    EXPECT_TRUE(told) << seen.join(QStringLiteral(" / ")).toStdString();
    for (const QString &status : seen)
        EXPECT_FALSE(status.contains(QStringLiteral("NOT CONNECTED"))) << status.toStdString();
}

// A manual test: the engineer reads the gauge at each pressure and types the rows into the
// Data Table with the zero-flow pressures and the environmental data; OK hands them to the
// test. The file holds the typed readings and their results, and no gauge: none measured.
TEST_F(ProgramRun, ManualTestThroughTheDataTable)
{
    StartProgram();
    CTestScreenWindow *screen = NewTestToScreen(CTestSettingsWindow::Manual);
    ASSERT_NE(screen, nullptr);
    rig.SetRing(kStartRing);
    answers.On(QStringLiteral("CBaselineDataEntryWindow"), [](QWidget *w) {
        auto *d = static_cast<CFieldDialog *>(w);
        using B = CBaselineDataEntryWindow;
        // The individual readings the engineer took with the fan covered, one a line.
        for (int id : {B::PreReadings, B::PostReadings}) {
            QWidget *list = d->Control(id);
            Type(list, QStringLiteral("0.8"));
            for (const char *reading : {"0.7", "0.9"}) {
                Key(list, Qt::Key_Return);
                QTest::keyClicks(list, QString::fromLatin1(reading));
            }
        }
        Click(Button(w, QStringLiteral("OK")));
    });
    // Seven stations, as few as the standard allows.
    const std::array<double, 7> targets = {25.0, 30.0, 35.0, 40.0, 45.0, 50.0, 55.0};
    std::array<QString, 7> fanTexts;
    bool gridClosed = false;
    answers.On(QStringLiteral("CManualDataEntryWindow"), [&](QWidget *w) {
        auto *grid = static_cast<CManualDataEntryWindow *>(w);
        for (int row = 1; row <= int(targets.size()); ++row) {
            const double target = targets[row - 1];
            Type(grid->Edit(row, CManualDataEntryUK::BuildingPressureColumn), QString::number(-target, 'f', 1));
            QComboBox *ring = grid->RingBox(row);
            ring->setFocus(Qt::TabFocusReason);
            while (ring->currentIndex() < kStartRing)
                Key(ring, Qt::Key_Down);
            fanTexts[row - 1] = QString::number(rig.FanPressureAt(target), 'f', 1);
            Type(grid->Edit(row, CManualDataEntryUK::FanPressureColumn), fanTexts[row - 1]);
        }
        Click(grid->Control(CManualDataEntryWindow::ZeroFlow));
        Click(grid->Control(CManualDataEntryWindow::EnvironmentalConditions));
        Click(grid->Control(CManualDataEntryWindow::Ok));
        gridClosed = !grid->isVisible();
    }, true);
    Click(screen->Control(CTestScreenWindow::DataTable));
    ASSERT_TRUE(WaitFor([&] { return gridClosed && QApplication::activeModalWidget() == nullptr; }, 30000))
        << answers.Answered().join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(answers.Answered().contains(QStringLiteral("CEnvironmentalConditionsWindow")));
    ASSERT_EQ(CompletedTests(), 1);

    const QString text = SaveAs(QStringLiteral("Manual.bld"));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(FileValue(text, QStringLiteral("Build_Test_Method:")), QStringLiteral("M"));
    const double q50 = FileValue(text, QStringLiteral("D_Q_at_Selected_Pressure:")).toDouble();
    EXPECT_NEAR(q50, SimQ50(rig), 0.02 * SimQ50(rig));
    EXPECT_NEAR(FileValue(text, QStringLiteral("D_n:")).toDouble(), rig.LeakageN(), 0.02);
    // The typed rows as the test's points between the two zero-flow readings (their mean):
    // ring, target, building and fan pressure as typed, and the fan's flow at that pressure,
    // which is the building's leakage there.
    for (int i : {0, int(targets.size()) + 1}) {
        const QStringList zero = FileValue(text, QStringLiteral("D_Data_pt_%1:").arg(i)).split(QLatin1Char(' '));
        ASSERT_GE(zero.size(), 3);
        EXPECT_EQ(zero[0], QStringLiteral("-1"));
        EXPECT_NEAR(zero[2].toDouble(), 0.8, 1e-6);
    }
    for (int i = 0; i < int(targets.size()); ++i) {
        SCOPED_TRACE(targets[i]);
        const QStringList point = FileValue(text, QStringLiteral("D_Data_pt_%1:").arg(i + 1)).split(QLatin1Char(' '));
        ASSERT_GE(point.size(), 5);
        EXPECT_EQ(point[0].toInt(), kStartRing);
        EXPECT_NEAR(point[1].toDouble(), -targets[i], 1e-6);
        EXPECT_NEAR(point[2].toDouble(), -targets[i], 1e-6);
        EXPECT_NEAR(point[3].toDouble(), fanTexts[i].toDouble(), 1e-6);
        const double leakage = rig.LeakageC() * std::pow(targets[i], rig.LeakageN());
        EXPECT_NEAR(point[4].toDouble(), leakage, 0.01 * leakage);
    }
    // All eight environmental values typed for the test.
    const std::pair<const char *, const char *> environment[] = {
        {"Pretest_Indoor_Temperature", "20"},  {"Posttest_Indoor_Temperature", "20"},
        {"Pretest_Outdoor_Temperature", "20"}, {"Posttest_Outdoor_Temperature", "20"},
        {"Pretest_Barometric_Pressure", "1013"}, {"Posttest_Barometric_Pressure", "1013"},
        {"Pretest_Wind_Speed", "2"},           {"Posttest_Wind_Speed", "2"}};
    for (auto [key, value] : environment)
        EXPECT_EQ(FileValue(text, QStringLiteral("D_Manual_Entry_%1_for_Test_1:").arg(QLatin1String(key))),
                  QLatin1String(value))
            << key;
    // A manual test was measured by no gauge the program read.
    EXPECT_FALSE(text.contains(QStringLiteral("\nCONNECTED MANOMETER(S) INFO\n")));
}

// Both directions in one file: after the depressurisation test the engineer picks
// Pressurization in the screen's direction list (which keeps the first test) and runs the
// second test; the saved file holds the results of both.
TEST_F(ProgramRun, BothDirectionsInOneFile)
{
    customTargets = {25, 30, 35, 40, 45, 50, 55}; // seven stations, as few as the standard allows
    StartProgram();
    CTestScreenWindow *screen = NewTestToScreen(CTestSettingsWindow::Auto);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(StartTest(true)) << Status().toStdString();
    ASSERT_TRUE(RunsToItsEnd(1)) << Status().toStdString();

    // The direction list shows the test just run; choosing the other reminds the engineer
    // where the reference tap goes.
    auto *direction = qobject_cast<QComboBox *>(Screen()->Control(CTestScreenWindow::DirectionList));
    ASSERT_NE(direction, nullptr);
    ASSERT_TRUE(WaitFor([&] { return direction->isVisible(); }, 10000));
    ASSERT_EQ(direction->count(), 2);
    EXPECT_TRUE(direction->itemText(0).startsWith(QStringLiteral("Pressuri"))) << direction->itemText(0).toStdString();
    EXPECT_TRUE(direction->currentText().startsWith(QStringLiteral("Depressuri")))
        << direction->currentText().toStdString();
    answers.OnClick(QStringLiteral("You have chosen Pressurize mode."), QStringLiteral("OK"), true);
    // The list dropped down by a click; Up moves to its first line and Enter takes it.
    Click(direction);
    QAbstractItemView *lines = direction->view();
    ASSERT_TRUE(WaitFor([&] { return lines->isVisible(); }, 10000));
    Key(lines, Qt::Key_Up);
    Key(lines, Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return answers.Answered().contains(QStringLiteral("You have chosen Pressurize mode.")); },
                        10000));
    ASSERT_TRUE(direction->currentText().startsWith(QStringLiteral("Pressuri")));
    ASSERT_TRUE(StartTest(false)) << Status().toStdString();
    ASSERT_TRUE(RunsToItsEnd(2)) << Status().toStdString();

    const QString text = SaveAs(QStringLiteral("Both directions.bld"));
    // Each direction's leakage is the building's, measured at pressures of its own sign.
    for (const auto &[prefix, sign] : {std::pair{"D_", -1.0}, std::pair{"P_", 1.0}}) {
        SCOPED_TRACE(prefix);
        const QString key = QLatin1String(prefix);
        const double q50 = FileValue(text, key + QStringLiteral("Q_at_Selected_Pressure:")).toDouble();
        EXPECT_NEAR(q50, SimQ50(rig), 0.01 * SimQ50(rig));
        EXPECT_NEAR(FileValue(text, key + QStringLiteral("n:")).toDouble(), rig.LeakageN(), 0.01);
        const QStringList point = FileValue(text, key + QStringLiteral("Data_pt_1:")).split(QLatin1Char(' '));
        ASSERT_GE(point.size(), 4);
        EXPECT_GT(sign * point[2].toDouble(), 20.0);
        EXPECT_GT(point[3].toDouble(), 0.0); // the fan pressure
    }
    EXPECT_TRUE(text.contains(QStringLiteral("\nDEPRESSURIZATION TEST RESULTS\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nPRESSURIZATION TEST RESULTS\n")));
    ExpectGaugeSection(text);
}

// While a point is collected ("Sampling Data") the engineer picks another ring in the ring
// list: the pick is refused, and the point is stored with the one ring its readings were
// taken with. Every stored point's flow is that ring's flow at the point's fan pressure.
TEST_F(ProgramRun, ARingPickedWhileSamplingIsRefusedAndThePointKeepsOneRing)
{
    // Three samples are taken in a blink, and a busy machine may show none of the points
    // while it is collected; a point of sixty samples stays "Sampling Data" long enough to be
    // seen, the longer the busier the machine.
    samplesPerPoint = QStringLiteral("60");
    StartProgram();
    CTestScreenWindow *screen = NewTestToScreen(CTestSettingsWindow::Auto);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(StartTest(true)) << Status().toStdString();
    const CTestGraph1 &graph = *frame->View()->TestGraph();
    // Into the middle of a point: its first readings are in.
    ASSERT_TRUE(WaitFor([&] { return Status() == QStringLiteral("Sampling Data") && graph.Snapshot().phase == RunPhase::Sampling; }, 120000))
        << Status().toStdString();
    auto *rings = qobject_cast<QComboBox *>(Screen()->Control(CTestScreenWindow::RingCombo));
    ASSERT_NE(rings, nullptr);
    const int ring = rings->currentIndex();
    const int point = graph.Snapshot().pointCount[1];
    EXPECT_FALSE(rings->isEnabled());
    // The list dropped down by a click, the next ring taken with Down and Enter.
    Click(rings);
    if (rings->view()->isVisible()) {
        Key(rings->view(), ring < rings->count() - 1 ? Qt::Key_Down : Qt::Key_Up);
        Key(rings->view(), Qt::Key_Return);
    }
    EXPECT_EQ(rings->currentIndex(), ring);
    ASSERT_TRUE(RunsToItsEnd(1)) << Status().toStdString();

    const QString text = SaveAs(QStringLiteral("Ring picked while sampling.bld"));
    ASSERT_FALSE(text.isEmpty());
    const QStringList picked = FileValue(text, QStringLiteral("D_Data_pt_%1:").arg(point)).split(QLatin1Char(' '));
    ASSERT_GE(picked.size(), 5);
    EXPECT_EQ(picked[0].toInt(), ring) << "the point keeps the ring it was measured with";
    // The fan's calibration lines: "C n" per ring.
    const QMap<QChar, QString> models = {{u'3', "ModelT"}, {u'5', "ModelT_230V"}, {u'4', "ModelV_230V"},
                                         {u'A', "SVA"},    {u'B', "SVB"}};
    const QString model = models.value(FileValue(text, QStringLiteral("Build_Fan_Model:")).at(0));
    ASSERT_FALSE(model.isEmpty());
    for (int i = 0; i < 128; ++i) {
        const QStringList p = FileValue(text, QStringLiteral("D_Data_pt_%1:").arg(i)).split(QLatin1Char(' '));
        if (p.size() < 5)
            break; // past the last point
        if (p[0].toInt() < 0)
            continue; // a zero-flow reading
        const QStringList cn =
            FileValue(text, QStringLiteral("Fan_Calib_%1_Ring%2:").arg(model).arg(p[0].toInt())).split(QLatin1Char(' '));
        ASSERT_EQ(cn.size(), 2) << i;
        const double expected = cn[0].toDouble() * std::pow(std::fabs(p[3].toDouble()), cn[1].toDouble());
        EXPECT_NEAR(p[4].toDouble(), expected, 0.02 * expected) << "point " << i << " ring " << p[0].toStdString();
    }
}

// COM Port Selection closed with OK while the screen monitors the gauge: the sensors are
// zeroed again before the screen goes on reading, not a minute later.
TEST_F(ProgramRun, PortSelectionZeroesTheSensorsAgain)
{
    StartProgram();
    ASSERT_NE(NewTestToScreen(CTestSettingsWindow::Auto), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Status() == QStringLiteral("Idle - Monitoring"); }, 30000)) << Status().toStdString();
    ASSERT_TRUE(WaitFor([&] { return rig.gauge.AutoZeroCount() > 0; }, 30000)); // the new screen's own
    const int read = rig.gauge.ReadingCount();
    ASSERT_TRUE(WaitFor([&] { return rig.gauge.ReadingCount() > read + 5; }, 30000));
    const int zeroed = rig.gauge.AutoZeroCount();
    answers.OnClick(QStringLiteral("COM Port Selection"), QStringLiteral("OK"), true);
    ASSERT_TRUE(Trigger(frame, QStringLiteral("COM Port Selection."))); // its menu text ends in four dots
    ASSERT_TRUE(WaitFor([&] { return answers.Answered().contains(QStringLiteral("COM Port Selection")); }, 20000));
    // The timed auto-zero would come 61 s after the screen was made again.
    EXPECT_TRUE(WaitFor([&] { return rig.gauge.AutoZeroCount() > zeroed; }, 30000)) << Status().toStdString();
    EXPECT_TRUE(WaitFor([&] { return Status() == QStringLiteral("Idle - Monitoring"); }, 30000)) << Status().toStdString();
}

// The operator fits a smaller ring in the middle of an automatic test (the D key): every
// point measured so far on the larger ring stays inside the graph's axes.
TEST_F(ProgramRun, PointsOfTheLargerRingStayOnTheGraphAfterTheRingIsChanged)
{
    StartProgram();
    CTestScreenWindow *screen = NewTestToScreen(CTestSettingsWindow::Auto);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(StartTest(true)) << Status().toStdString();
    // Three points take the opening zero flow's half minute and three targets, however slow
    // the machine.
    ASSERT_TRUE(WaitFor([&] { return Screen() && Screen()->Graph().points.size() >= 3; }, kRunLimitMs))
        << Status().toStdString();
    // The key is given while the screen offers a ring. A key that lands as the run accepts its
    // target is refused (no ring is picked while a point is collected): the engineer presses
    // it again once the screen offers the ring list again.
    CTestGraph1 &engine = *frame->View()->TestGraph();
    const auto ringPicksRefused = [&engine] {
        const CRunDataLock::Guard held(engine.DataLock());
        return engine.CommandCounts().Refused(OperatorEvent::kRingPicked);
    };
    int presses = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (engine.Snapshot().ring[1] == 4)
                return true;
            if (Screen() && Screen()->Control(CTestScreenWindow::RingCombo)->isEnabled() &&
                presses == ringPicksRefused()) {
                Key(Screen()->Control(CTestScreenWindow::Slider), Qt::Key_D);
                ++presses;
            }
            return false;
        },
        kRunLimitMs))
        << Status().toStdString() << "; " << presses << " presses of D";
    // Drawn as the screen shows it after the change.
    const auto allInside = [&] {
        Screen()->grab();
        const LeakageGraph &drawn = Screen()->Graph();
        return !drawn.points.empty() && std::all_of(drawn.points.begin(), drawn.points.end(), [&](const LeakageGraphPoint &p) {
            return Screen()->Painter().Inside(p.pressure, p.flow);
        });
    };
    EXPECT_TRUE(WaitFor(allInside));
    double largest = 0.0;
    for (const LeakageGraphPoint &p : Screen()->Graph().points) {
        largest = std::max(largest, p.flow);
        EXPECT_TRUE(Screen()->Painter().Inside(p.pressure, p.flow)) << p.pressure << " Pa, " << p.flow;
    }
    EXPECT_GT(largest, engine.Snapshot().graph.keptFlowMax[1]) << "the smaller ring's range alone leaves points out";
    // The engineer ends the test without keeping it.
    answers.OnClick(QStringLiteral("This will end testing."), QStringLiteral("Yes"), true);
    answers.OnClick(QStringLiteral("retain"), QStringLiteral("No"), true);
    Click(Screen()->Control(CTestScreenWindow::StartStop));
    EXPECT_TRUE(WaitFor([&] { return Status() == QStringLiteral("Idle - Monitoring"); }, kRunLimitMs))
        << Status().toStdString();
}

// A zonal test of both directions opened and saved as it is: every reading of both
// directions, zone readings included, is saved as the file held it.
TEST_F(ProgramRun, ATwoDirectionZonalFileOpenedAndSavedKeepsItsReadings)
{
    StartProgram();
    const QString fixture =
        CTestEnvironment::SourceDir() + QStringLiteral("/tests/testrun/session-corpus/two-directions-zonal.bld");
    OpenFile(fixture);
    const QString saved = SaveAs(QStringLiteral("Zonal.bld"));
    ASSERT_FALSE(saved.isEmpty());
    const QString text = TestFileText(fixture);
    ASSERT_FALSE(text.isEmpty());
    for (const char *prefix : {"D_", "P_"})
        for (int i = 0; i < 5; ++i) {
            const QString key = QStringLiteral("%1Data_pt_%2:").arg(QLatin1String(prefix)).arg(i);
            EXPECT_EQ(FileValue(saved, key), FileValue(text, key)) << key.toStdString();
        }
    EXPECT_EQ(FileValue(saved, QStringLiteral("P_Data_pt_3:")).section(QLatin1Char(' '), 11, 11),
              QStringLiteral("12.325000"));
}

// A test file with a reading that is no number, opened from the File menu: the engineer is
// told which reading it is; saved, the reading is kept as it stands (never as zeros), and the
// saved file opened again is told as damaged again.
TEST_F(ProgramRun, ADamagedReadingIsToldKeptAsItStandsAndToldAgain)
{
    StartProgram();
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("damaged"));
    QString text = TestFileText(CTestEnvironment::SourceDir() +
                                QStringLiteral("/tests/testrun/session-corpus/manual-test.bld"));
    const QString intact = QStringLiteral("D_Data_pt_3: 2 -35.000000 -35.000000 ");
    const QString damaged = QStringLiteral("D_Data_pt_3: 2 -35.000000 x35.000000 ");
    ASSERT_TRUE(text.contains(intact));
    text.replace(intact, damaged);
    QFile file(folder + QStringLiteral("/Damaged.bld"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\xFF\xFE", 2) +
               QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
    file.close();
    const QString told = QStringLiteral("D_Data_pt_3: its building pressure \"x35.000000\" is not a number");
    answers.OnClick(told, QStringLiteral("OK"));
    OpenFile(file.fileName());
    ASSERT_TRUE(WaitFor([&] { return answers.Answered().count(told) == 1; }, 20000));

    const QString path = folder + QStringLiteral("/Saved.bld");
    const QString saved = SaveAsPath(path);
    const QString line = damaged + text.mid(text.indexOf(damaged) + damaged.size()).section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(saved.contains(QLatin1Char('\n') + line + QLatin1Char('\n'))) << line.toStdString();
    EXPECT_FALSE(FileValue(saved, QStringLiteral("D_Q_at_Selected_Pressure:")).isEmpty());
    OpenFile(path);
    EXPECT_TRUE(WaitFor([&] { return answers.Answered().count(told) == 2; }, 20000));
}

// A test file of both directions whose building numbers are no numbers the building page
// takes, opened from the File menu: one notice names each of them; the page shows them as
// they stand; the certificate prints them as written, with "-" for the air permeability and
// the SAP question that wait on the envelope area; the design air permeability typed again
// on the page as words prints as the file's did; saved, every text is kept byte for byte and
// no result that waits on them is written.
TEST_F(ProgramRun, BuildingNumbersThePageWouldNotTakeAreToldOnceKeptAndUsedInNoResult)
{
    StartProgram();
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("page-numbers"));
    QString text = TestFileText(CTestEnvironment::SourceDir() +
                                QStringLiteral("/tests/testrun/session-corpus/two-directions-automatic.bld"));
    const std::pair<const char *, const char *> held[] = {
        {"Dwelling_Volume:", "-5"},
        {"Dwelling_Surface_Area:", "1e308"},
        {"Dwelling_Gross_Floor_Area:", "1 250"},
        {"Dwelling_Number_Of_Stories:", "0x10"},
        {"Dwelling_Number_Of_Significant_Penetrations:", "two hundred"},
        {"Design_Air_Permeability:", "two hundred"},
    };
    for (const auto &[key, value] : held) {
        const QString line = QLatin1String(key) + QStringLiteral(" 200\n");
        ASSERT_TRUE(text.contains(line)) << key;
        text.replace(line, QLatin1String(key) + u' ' + QLatin1String(value) + u'\n');
    }
    QFile file(folder + QStringLiteral("/Numbers.bld"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
    file.close();
    QStringList notices;
    answers.On(QStringLiteral("incomplete or damaged"), [&notices](QWidget *w) {
        notices << CModalAnswerer::Describe(w);
        Click(Button(w, QStringLiteral("OK")));
    });
    OpenFile(file.fileName());
    ASSERT_TRUE(WaitFor([&] { return !notices.isEmpty(); }, 20000));

    // The building page shows the texts as the file holds them.
    auto *building = NextTo<CBuildingInfoWindow>();
    ASSERT_NE(building, nullptr);
    const auto edit = [&](int id) { return static_cast<QLineEdit *>(building->Control(id)); };
    EXPECT_EQ(edit(CBuildingInfoWindow::Volume)->text(), QStringLiteral("-5"));
    EXPECT_EQ(edit(CBuildingInfoWindow::EnvelopeArea)->text(), QStringLiteral("1e308"));
    EXPECT_EQ(edit(CBuildingInfoWindow::Storeys)->text(), QStringLiteral("0x10"));
    const auto printToPdf = [&](const QString &name) {
        const QString path = folder + QLatin1Char('/') + name;
        AnswerFileDialogWith(path);
        EXPECT_TRUE(Trigger(frame, QStringLiteral("Print Report to PDF File/Test Report")));
        EXPECT_TRUE(WaitFor([&] { return ReportFixture::PdfPageCount(path) > 0; }, 60000)) << name.toStdString();
        QString printed;
        for (int page = 1; page <= ReportFixture::PdfPageCount(path); ++page)
            printed += ReportFixture::PdfPageText(path, page);
        return printed;
    };
    const QString printed = printToPdf(QStringLiteral("Numbers.pdf"));
    for (const char *pattern :
         {"Measured Air Permeability: \\(m³/\\(h\\.m²\\)\\)\\s+-\\s+-\\s+-\\s", "SAP calculations\\?\\s+-\\s",
          "Design Air Permeability: \\([^\\n]*\\)\\s+two hundred", "Envelope Area\\s+1e308\\s", "Footprint\\s+1 250\\s",
          "Storeys\\s+0x10\\s"})
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(pattern)).match(printed).hasMatch()) << pattern << "\n"
                                                                                              << printed.toStdString();

    // Typed on the page, the same words print the same.
    building = qobject_cast<CBuildingInfoWindow *>(OpenPage(frame));
    ASSERT_NE(building, nullptr);
    Type(edit(CBuildingInfoWindow::DesignPermeability), QStringLiteral("two hundred"));
    Click(building->Control(CBuildingInfoWindow::Next));
    ASSERT_TRUE(WaitFor([&] { return OpenPage(frame) && OpenPage(frame) != building; }, 20000));
    EXPECT_EQ(printToPdf(QStringLiteral("Typed.pdf")), printed);

    // Saved: every text as the file held it, and no result that waits on them.
    const QString saved = SaveAsPath(folder + QStringLiteral("/Saved.bld"));
    for (const auto &[key, value] : held)
        EXPECT_TRUE(saved.contains(u'\n' + QLatin1String(key) + u' ' + QLatin1String(value) + u'\n')) << key;
    for (const char *key : {"D_ACH_at_Selected_Pressure:", "P_ACH_at_Selected_Pressure:", "D_CLR:", "P_CLR:"})
        EXPECT_TRUE(FileValue(saved, QLatin1String(key)).isEmpty()) << key;
    EXPECT_FALSE(FileValue(saved, QStringLiteral("D_Q_at_Selected_Pressure:")).isEmpty());

    // One notice, naming each field once with its text.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(answers.Unexpected().isEmpty()) << answers.Unexpected().join(u'\n').toStdString();
    for (const auto &[key, value] : held)
        EXPECT_EQ(notices[0].count(QLatin1String(key) + QStringLiteral(" \"") + QLatin1String(value) + u'"'), 1)
            << key << "\n"
            << notices[0].toStdString();
}

// An export of the logging product with a zonal test of both directions, opened and printed
// to PDF from the File menu: the test pages leave out the fan columns that such a file does
// not measure, and the zone data report gives the zones' pressures at 50 Pa from the zones'
// zero-flow pressures.
TEST_F(ProgramRun, ALoggingProductExportPrintsItsReportsToPdf)
{
    StartProgram();
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("export"));
    QString text = TestFileText(CTestEnvironment::SourceDir() +
                                QStringLiteral("/tests/testrun/session-corpus/two-directions-zonal.bld"));
    ASSERT_FALSE(text.isEmpty());
    text.replace(QStringLiteral("\nBUSINESS INFO\n"), QStringLiteral("\nZELDURN_Export: True\n\nBUSINESS INFO\n"));
    QFile file(folder + QStringLiteral("/Export.bld"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\xFF\xFE", 2) +
               QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
    file.close();
    OpenFile(file.fileName());

    const auto printToPdf = [&](const QString &report, const QString &name) {
        const QString path = folder + QLatin1Char('/') + name;
        AnswerFileDialogWith(path);
        EXPECT_TRUE(Trigger(frame, QStringLiteral("Print Report to PDF File/") + report));
        EXPECT_TRUE(WaitFor([&] { return ReportFixture::PdfPageCount(path) > 0; }, 60000)) << name.toStdString();
        return path;
    };
    const QString report = printToPdf(QStringLiteral("Test Report"), QStringLiteral("Export.pdf"));
    ASSERT_EQ(ReportFixture::PdfPageCount(report), 5);
    ReportFixture::ExpectTestPagesWithoutFanColumns(report);
    const QString zones = printToPdf(QStringLiteral("Zone Data Report"), QStringLiteral("Zones.pdf"));
    const QString last = ReportFixture::PdfPageText(zones, ReportFixture::PdfPageCount(zones));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Loft over garage\\s+37\\.8\\s+12\\.2\\s+2\\.9")).match(last).hasMatch())
        << last.toStdString();
}

namespace {

// Clicks (or presses) with act() at a moment when the program talks to its gauge (the gauge
// has just received a byte), so that the click lands in the middle of an exchange; true once
// taken() says the click has been taken.
bool ActDuringAWait(CPtyInstrument &gauge, const std::function<bool()> &ready, const std::function<void()> &act,
                    const std::function<bool()> &taken)
{
    bool acted = false;
    const WhenTheGaugeHears hears(gauge, [&] {
        if (!acted && ready()) {
            acted = true;
            act();
        }
    });
    return WaitFor([&] { return acted && taken(); }, 30000);
}

// The item of a menu of the menu bar whose text starts so (ampersands kept), and its menu.
std::pair<QMenu *, QAction *> MenuItem(CMainFrame *frame, const QString &menuTitle, const QString &itemStart)
{
    for (QAction *title : frame->menuBar()->actions())
        if (title->text() == menuTitle && title->menu())
            for (QAction *item : title->menu()->actions())
                if (item->text().startsWith(itemStart))
                    return {title->menu(), item};
    return {nullptr, nullptr};
}

// The menu opened by a click on its title in the menu bar.
void OpenMenu(CMainFrame *frame, QMenu *menu)
{
    QMenuBar *bar = frame->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
}

void ClickItem(QMenu *menu, QAction *item)
{
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

QAbstractButton *ButtonContaining(QWidget *window, const QString &part)
{
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->text().remove(QLatin1Char('&')).contains(part))
            return b;
    return nullptr;
}

} // namespace

// A gauge slow to zero its sensors (two seconds) and, for a while, slow to answer its
// readings: the window answers throughout, as the screen opens (the gauge is found, settles
// and is zeroed) and through a whole automatic test. Its thread never waits on the gauge nor
// in a pumped wait meanwhile, and no wait on the gauge is made under the run's lock (which the
// window takes to read the run; the program's every test is watched for that): then only a
// busy machine keeps it from its events. How long it went without them is
// bench/responsiveness's figure; here it is printed, and held to no limit.
TEST_F(ProgramRun, TheWindowAnswersAsTheScreenOpensAndThroughATestOfASlowGauge)
{
    rig.gauge.SetAutoZero(2000, 4);
    StartProgram();
    const CWaitsSince opening;
    ASSERT_NE(NewTestToScreen(CTestSettingsWindow::Auto), nullptr);
    CGapMeter meter(frame, 10);
    const int zeroed = rig.gauge.AutoZeroCount();
    ASSERT_TRUE(WaitFor([&] { return rig.gauge.AutoZeroCount() > zeroed; })) << Status().toStdString();
    const int read = rig.gauge.ReadingCount();
    ASSERT_TRUE(WaitFor([&] { return rig.gauge.ReadingCount() > read + 10 && Status() == "Idle - Monitoring"; }));
    const qint64 openingGap = meter.LongestGapMs();
    EXPECT_EQ(opening.DeviceWaitsHere(), 0u) << "the window's thread waited on the gauge as the screen opened";
    EXPECT_EQ(opening.PumpedWaitsHere(), 0u) << "the window's thread waited in a pumped wait as the screen opened";
    EXPECT_GT(opening.DeviceWaitsAnywhere(), 0u) << "the gauge was found and zeroed without a wait on it";

    meter.Restart();
    const CWaitsSince test;
    ASSERT_TRUE(StartTest(true)) << Status().toStdString();
    // Once the fan is adjusted, four seconds of readings that take 0.8 s each.
    QElapsedTimer slow;
    const bool ended = WaitFor(
        [&] {
            if (!slow.isValid() && Status().startsWith(QStringLiteral("Adjusting Fan"))) {
                rig.gauge.SetReadingPace(100);
                slow.start();
            } else if (slow.isValid() && slow.elapsed() > 4000) {
                rig.gauge.SetReadingPace(0);
            }
            return CompletedTests() == 1 && Status() == QStringLiteral("Idle - Monitoring");
        },
        240000);
    rig.gauge.SetReadingPace(0);
    meter.Finish();
    ASSERT_TRUE(ended) << Status().toStdString();
    EXPECT_TRUE(slow.isValid()) << "the fan was never seen adjusted";
    EXPECT_EQ(test.DeviceWaitsHere(), 0u) << "the window's thread waited on the gauge during the test";
    EXPECT_EQ(test.PumpedWaitsHere(), 0u) << "the window's thread waited in a pumped wait during the test";
    EXPECT_GT(test.DeviceWaitsAnywhere(), 0u);
    std::printf("longest gap between window events: %lld ms as the screen opens, %lld ms through the test\n",
                static_cast<long long>(openingGap), static_cast<long long>(meter.LongestGapMs()));
}

// With the gauge read all the while, every click on Start Test, Previous, Next and the
// direction list, and every menu, is taken, however often; and a direction chosen in a
// reopened test while its gauge is still being found is kept.
TEST_F(ProgramRun, EveryCommandOfTheIdleScreenIsTakenWhileItsGaugeIsRead)
{
    StartProgram();
    ASSERT_NE(NewTestToScreen(CTestSettingsWindow::Auto), nullptr);
    ASSERT_TRUE(StartTest(true)) << Status().toStdString();
    ASSERT_TRUE(RunsToItsEnd(1)) << Status().toStdString();

    constexpr int kTimes = 6;
    const auto idle = [&] { return Screen() && Status() == QStringLiteral("Idle - Monitoring"); };
    const auto count = [&](const QString &window) { return int(answers.Answered().count(window)); };
    const QString combine = QStringLiteral("Data from more than one test");
    answers.On(combine, [](QWidget *w) { Click(ButtonContaining(w, QStringLiteral("Cancel"))); });
    const QString reminder = QStringLiteral("You have chosen");
    answers.OnClick(reminder, QStringLiteral("OK"));
    for (int k = 0; k < kTimes; ++k) {
        SCOPED_TRACE(k);
        // Start Test: the question of a second test in the direction comes up, and is cancelled.
        ASSERT_TRUE(WaitFor(idle, 30000)) << Status().toStdString();
        const int asked = count(combine);
        QWidget *start = Screen()->Control(CTestScreenWindow::StartStop);
        EXPECT_TRUE(ActDuringAWait(rig.gauge, [&] { return start->isEnabled(); }, [&] { Click(start); },
                                   [&] { return count(combine) > asked && idle(); }))
            << "Start Test";
        // Previous leads to the test settings, and Next back.
        CTestScreenWindow *screen = Screen();
        QWidget *previous = screen->Control(CTestScreenWindow::Previous);
        EXPECT_TRUE(ActDuringAWait(rig.gauge, [&] { return previous->isEnabled(); }, [&] { Click(previous); },
                                   [&] { return qobject_cast<CTestSettingsWindow *>(OpenPage(frame)); }))
            << "Previous";
        ASSERT_NE(NextTo<CTestScreenWindow>(), nullptr);
        ASSERT_TRUE(WaitFor(idle, 30000)) << Status().toStdString();
        // Next leads to the results, and Previous back.
        screen = Screen();
        QWidget *next = screen->Control(CTestScreenWindow::Next);
        EXPECT_TRUE(ActDuringAWait(rig.gauge, [&] { return next->isEnabled(); }, [&] { Click(next); },
                                   [&] { return OpenPage(frame) && OpenPage(frame) != screen; }))
            << "Next";
        if (QAbstractButton *back = ButtonContaining(OpenPage(frame), QStringLiteral("Previous")))
            Click(back);
        ASSERT_TRUE(WaitFor(idle, 30000)) << Status().toStdString();
        // The direction list: the other direction, then back.
        for (const char *wanted : {"Pressuri", "Depressuri"}) {
            auto *direction = qobject_cast<QComboBox *>(Screen()->Control(CTestScreenWindow::DirectionList));
            ASSERT_TRUE(WaitFor([&] { return direction->isVisible(); }, 10000));
            Click(direction);
            QAbstractItemView *lines = direction->view();
            ASSERT_TRUE(WaitFor([&] { return lines->isVisible(); }, 10000));
            const int reminded = count(reminder);
            EXPECT_TRUE(ActDuringAWait(
                rig.gauge, [] { return true; },
                [&] {
                    Key(lines, direction->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
                    Key(lines, Qt::Key_Return);
                },
                [&] { return count(reminder) > reminded && direction->currentText().startsWith(QLatin1String(wanted)); }))
                << wanted;
            ASSERT_TRUE(WaitFor(idle, 30000)) << Status().toStdString();
        }
        // The Goto menu opens with its items usable, and the one chosen is taken.
        QMenu *menu = nullptr;
        QAction *settings = nullptr;
        std::tie(menu, settings) = MenuItem(frame, QStringLiteral("&Goto"), QStringLiteral("Test &Settings"));
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(ActDuringAWait(rig.gauge, [] { return true; }, [&] { OpenMenu(frame, menu); },
                                   [&] { return menu->isVisible(); }))
            << "the Goto menu";
        EXPECT_TRUE(settings->isEnabled()) << "the Goto menu opened greyed";
        EXPECT_TRUE(ActDuringAWait(rig.gauge, [&] { return menu->isVisible(); }, [&] { ClickItem(menu, settings); },
                                   [&] { return qobject_cast<CTestSettingsWindow *>(OpenPage(frame)); }))
            << "Goto > Test Settings";
        ASSERT_NE(NextTo<CTestScreenWindow>(), nullptr);
    }

    // The test saved and opened again: Pressurization chosen while the screen still checks
    // its gauge is what the screen measures once the check is over. The gauge takes its
    // time to zero (well within what a gauge is allowed), so that the check lasts long
    // enough to be seen on a busy machine; finding it takes a blink.
    rig.gauge.SetAutoZero(2500, 4);
    const QString path = CTestEnvironment::NewFolder(QStringLiteral("reopened")) + QStringLiteral("/One direction.bld");
    // Saved once the screen, back from the settings, has checked its gauge: what the check
    // finds is recorded in the test, and a save taken before it ends leaves the test changed.
    ASSERT_TRUE(WaitFor(idle, 30000)) << Status().toStdString();
    SaveAsPath(path);
    const int dialogs = answers.Answered().count(QStringLiteral("QFileDialog"));
    AnswerFileDialogWith(path);
    QMenu *file = nullptr;
    QAction *retrieve = nullptr;
    std::tie(file, retrieve) = MenuItem(frame, QStringLiteral("&File"), QStringLiteral("Retrieve &Existing Test"));
    ASSERT_NE(retrieve, nullptr);
    OpenMenu(frame, file);
    ASSERT_TRUE(WaitFor([&] { return file->isVisible(); }, 10000));
    ClickItem(file, retrieve);
    // Opened: the file dialog answered and the test screen left for the first page.
    ASSERT_TRUE(WaitFor([&] { return answers.Answered().count(QStringLiteral("QFileDialog")) > dialogs && !Screen(); },
                        20000));
    ASSERT_TRUE(WaitFor([&] { return Trigger(frame, QStringLiteral("Test Graph")); }, 20000));
    ASSERT_TRUE(WaitFor([&] { return Screen() != nullptr; }, 20000));
    auto *direction = qobject_cast<QComboBox *>(Screen()->Control(CTestScreenWindow::DirectionList));
    const QStringList checking = {QStringLiteral("Scanning for Connected Devices"),
                                  QStringLiteral("Auto Zeroing Pressure Sensors")};
    ASSERT_TRUE(WaitFor([&] { return direction->isVisible() && checking.contains(Status()); }, 20000))
        << Status().toStdString();
    EXPECT_TRUE(direction->currentText().startsWith(QStringLiteral("Depressuri")));
    const QString chosenDuring = Status();
    const int reminded = count(reminder);
    Click(direction);
    ASSERT_TRUE(WaitFor([&] { return direction->view()->isVisible(); }, 10000));
    Key(direction->view(), Qt::Key_Up);
    Key(direction->view(), Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return count(reminder) > reminded && idle(); }, 30000))
        << "chosen during \"" << chosenDuring.toStdString() << "\", status " << Status().toStdString();
    EXPECT_TRUE(direction->currentText().startsWith(QStringLiteral("Pressuri"))) << direction->currentText().toStdString();
}

// A gauge that stops answering in the middle of a test: the test ends with "Communication
// lost.", the status says the gauge is not connected, no reading of it stays shown, and
// the window's thread never waits on it.
TEST_F(ProgramRun, AGaugeThatGoesSilentDuringATestEndsItAndLeavesNoReadings)
{
    StartProgram();
    ASSERT_NE(NewTestToScreen(CTestSettingsWindow::Auto), nullptr);
    answers.OnClick(QStringLiteral("Communication lost."), QStringLiteral("OK"));
    ASSERT_TRUE(StartTest(true)) << Status().toStdString();
    ASSERT_TRUE(WaitFor([&] { return Status().startsWith(QStringLiteral("Adjusting Fan")); }, 120000))
        << Status().toStdString();
    const CWaitsSince waits;
    rig.gauge.SetMode(CPtyInstrument::Mode::Silent);
    const QString lost = QStringLiteral("Primary Device IS NOT CONNECTED");
    const bool told =
        WaitFor([&] { return Status() == lost && answers.Answered().contains("Communication lost."); }, 60000);
    ASSERT_TRUE(told) << Status().toStdString();
    for (int id : {CTestScreenWindow::Flow, CTestScreenWindow::FanPressure, CTestScreenWindow::BuildingPressure})
        EXPECT_EQ(static_cast<QLabel *>(Screen()->Control(id))->text(), QString()) << id;
    // The engine waited out the silent gauge on its own thread.
    EXPECT_EQ(waits.DeviceWaitsHere(), 0u) << "the window's thread waited on the gauge";
    EXPECT_EQ(waits.PumpedWaitsHere(), 0u) << "the window's thread waited in a pumped wait";
}
