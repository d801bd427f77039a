// Whole tests run through the whole program's view against the simulated building: the
// prompts are the screen's own dialogs answered by their buttons, what the screen shows is
// noted as the run goes, and the saved file is read back.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QSet>

#include "common/CFileTextIndex.h"
#include "app/ui/CTestRunHost.h"
#include "common/ui/CFileDialogService.h"
#include "common/ui/CommandIds.h"
#include "testinfo/CEnvironmentalConditions.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "testinfo/ui/CEnvironmentalConditionsWindow.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "tests/app/ui/ShownMainFrame.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/WaitFor.h"
#include "tests/testrun/sim/CSimBuilding.h"
#include "tests/testrun/EngineRig.h"
#include "tests/testrun/ui/TestScreenRigs.h"

namespace {

// The simulated building read by a three-channel gauge (the third for a zone), with its
// auto-zero watched: the status line while the sensors are zeroed.
struct WatchedSim : CSimBuilding {
    std::function<void()> m_OnAutoZero;
    bool SelectDevices(int channels[kEngineSlots], QString *) override
    {
        channels[0] = 3;
        return true;
    }
    int ReportedChannels(int slot) override { return slot == 0 ? 3 : 0; }
    bool AutoZero(int gauges) override
    {
        if (m_OnAutoZero)
            m_OnAutoZero();
        return CSimBuilding::AutoZero(gauges);
    }
};

// A whole test through the view against the simulated building, zone A on the gauge's third
// channel at half the building pressure: the run's prompts are the screen's own dialogs,
// answered by pressing their buttons, and what the screen shows is noted as it goes.
struct ViewRun : ViewScreen {
    WatchedSim sim;
    CTestScreenWindow *screen = nullptr;
    int startRing = 2;
    QStringList seen;        // the prompts answered
    QSet<QString> statuses;  // the status line as the operator sees it
    QStringList zonePairs;   // "building zone" as shown together while a point is collected
    QString savedPath;
    // The view's side of the run, asked directly on this thread (the test steps the run).
    std::unique_ptr<CTestRunHost> host;

    CTestGraph1 &Graph() const { return *view->TestGraph(); }
    QString Shown(int id) const { return static_cast<QLabel *>(screen->Control(id))->text(); }

    void Prepare(QChar method)
    {
        CTestInfoPages &pages = view->TestInfo();
        CompletePreparation(pages);
        pages.m_TestSettings.m_nTestMethod = method == QLatin1Char('A') ? 1 : 2;
        pages.m_TestSettings.m_chTestMethod[0] = pages.m_TestSettings.m_chTestMethod[1] = method;
        pages.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
        pages.m_TestSettings.m_bZonalPressures = true;
        pages.m_TestSettings.m_bZoneActive[0][3] = true;
        pages.m_EquipmentInfo.m_chFanCode = QLatin1Char('3');
        sim.m_ZoneFractions = {0.5};
        view->m_Timer.m_bTimersSuspended = true; // the test steps the run itself
        ASSERT_NO_FATAL_FAILURE(GoToScreen());
        screen = Screen();
        CTestGraph1 &g = Graph();
        {
            // The engine's thread runs beside the test: the run is changed under its lock, and
            // published as the lock is let go.
            const CRunDataLock::Guard held(g.DataLock());
            host = std::make_unique<CTestRunHost>(*view);
            g.SetEngineSeams(&sim, &sim, host.get());
            g.m_nGauges = 1;
            g.m_nGaugeChannels[0] = 3;
            g.m_nChannelsInUse = 3;
            g.RestartAutoZeroTimer();
        }
        sim.m_OnAutoZero = [this] { NoteScreen(); };
        modals.answer = [this](QDialog &dialog) { return Answer(dialog); };
        screen->RefreshFromEngine();
    }
    int Answer(QDialog &dialog)
    {
        if (auto *ring = qobject_cast<CRingTypeDialog *>(&dialog)) {
            seen << QStringLiteral("ring type");
            ring->Radio(startRing)->click();
            sim.m_nRing = startRing;
            ring->Button(CRingTypeDialog::Proceed)->click();
            return ring->result();
        }
        if (auto *change = qobject_cast<CChangeRingDialog *>(&dialog)) {
            // "Install Ring C and press here ...": the operator fits the ring named.
            const QString caption = change->Button(CChangeRingDialog::Continue)->text();
            const int at = caption.indexOf(QStringLiteral("Ring "));
            seen << QStringLiteral("ring change");
            if (at >= 0)
                sim.m_nRing = caption.at(at + 5).unicode() - 'A' + 1;
            change->Button(CChangeRingDialog::Continue)->click();
            return change->result();
        }
        if (auto *pause = qobject_cast<CTestPauseDialog *>(&dialog)) {
            seen << QStringLiteral("pause");
            pause->Button(CTestPauseDialog::Proceed)->click();
            return pause->result();
        }
        if (QString(dialog.metaObject()->className()) == QStringLiteral("CEnvironmentalConditionsWindow")) {
            seen << QStringLiteral("environment");
            CEnvironmentalConditions &page = view->TestInfo().m_Environment;
            for (int f = 0; f < CEnvironmentalConditions::kFieldCount; ++f) {
                const QString value = f < 4 ? QStringLiteral("15") : f < 6 ? QStringLiteral("1013") : QStringLiteral("2");
                page.m_strField[f] = value;
                page.Text(f, page.m_nDirection, page.m_nTest) = value;
            }
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    }
    // The window brought up to date as the view's timer does; the status line and, while a
    // point is collected, the building and zone texts noted.
    void NoteScreen()
    {
        screen->RefreshFromEngine();
        statuses.insert(Shown(CTestScreenWindow::Status));
        if (Graph().Phase() == RunPhase::Sampling && !Shown(CTestScreenWindow::ZoneValueFirst).isEmpty())
            zonePairs << Shown(CTestScreenWindow::BuildingPressure) + QLatin1Char(' ') +
                             Shown(CTestScreenWindow::ZoneValueFirst);
    }
    // Every zone text shown while collecting is half the building text shown with it (the
    // zone reads half the building pressure; both less their zero flow).
    void ExpectZonesShownWithTheBuilding()
    {
        ASSERT_FALSE(zonePairs.isEmpty());
        for (const QString &pair : zonePairs) {
            const QStringList both = pair.split(QLatin1Char(' '));
            if (both.size() != 2 || std::fabs(both[1].toDouble() - 0.5 * both[0].toDouble()) > 1.5) {
                ADD_FAILURE() << "building and zone shown: " << pair.toStdString();
                return;
            }
        }
    }
    // One second of idle monitoring after the run: the fan is off, so the flow reads "Low",
    // no baseline is shown and the zone reads about nothing.
    void ExpectIdleTexts()
    {
        CTestGraph1 &g = Graph();
        for (int i = 0; i < 60; ++i)
            g.MonitorStep();
        screen->RefreshFromEngine();
        EXPECT_EQ(Shown(CTestScreenWindow::Flow), QStringLiteral("Low"));
        EXPECT_EQ(Shown(CTestScreenWindow::Baseline), QString());
        EXPECT_FALSE(Shown(CTestScreenWindow::BuildingPressure).isEmpty());
        const QString zone = Shown(CTestScreenWindow::ZoneValueFirst);
        ASSERT_FALSE(zone.isEmpty());
        EXPECT_NEAR(zone.toDouble(), 0.0, 1.5) << zone.toStdString();
    }
    // Saves the test under name and returns the file's text.
    QString SaveAndRead(const QString &name)
    {
        Graph().SetEngineSeams(nullptr, nullptr, host.get());
        const QString path = savedPath = CTestEnvironment::NewFolder(QStringLiteral("measured")) + QLatin1Char('/') + name;
        const auto previous = CFileDialogService::SetChooser([&path](const FileDialogRequest &) { return path; });
        EXPECT_TRUE(view->Commands().Execute(Cmd::SaveCurrentTestFile));
        CFileDialogService::SetChooser(previous);
        QFile saved(path);
        if (!saved.open(QIODevice::ReadOnly))
            return {};
        return CTestFile::DecodeFileBytes(saved.readAll());
    }
    // The gauge that measured the test, in the saved text.
    static void ExpectGaugeSection(const QString &text)
    {
        EXPECT_TRUE(text.contains(QStringLiteral("\nCONNECTED MANOMETER(S) INFO\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\nMicromanometer_Serial_Number: 4711\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("\nMicromanometer_Custom_Calibration_Date_ZEL_Univ: 20260303\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("\nPr_Channels: 2\n")));
    }
};

} // namespace

// A whole automatic test through the view: the prompts are the screen's own dialogs; the
// status line, the zone and the idle texts are shown; the saved file names the gauge.
TEST_F(ViewRun, ATestThroughTheViewAnswersThePromptWindows)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(QLatin1Char('A')));
    CTestGraph1 &g = Graph();
    Click(screen->Control(CTestScreenWindow::StartStop));
    // The test steps the run as the engine's thread would, holding the run's lock: the window
    // shows the run as made now, and the engine's own thread waits meanwhile.
    const CRunDataLock::Guard held(g.DataLock());
    g.TakeScreenCommands(); // the engine's next pass takes the start
    ASSERT_TRUE(g.TestRunning());
    bool paused = false;
    for (int i = 0; i < 20000 && g.TestRunning(); ++i) {
        if (!paused && g.m_nPointCount[0] >= 4 && screen->Control(CTestScreenWindow::Pause)->isEnabled()) {
            Click(screen->Control(CTestScreenWindow::Pause));
            paused = true;
        }
        g.AutoTestStep();
        if (i % 50 == 0)
            NoteScreen();
    }
    ASSERT_FALSE(g.TestRunning());
    EXPECT_EQ(g.m_nCompletedTests[0], 1);
    EXPECT_TRUE(statuses.contains(QStringLiteral("Sampling Data")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Auto Zeroing Pressure Sensors")));
    EXPECT_TRUE(seen.contains(QStringLiteral("ring type")));
    EXPECT_TRUE(seen.contains(QStringLiteral("ring change")));
    EXPECT_TRUE(seen.contains(QStringLiteral("pause")));
    EXPECT_TRUE(seen.contains(QStringLiteral("environment")));
    ExpectZonesShownWithTheBuilding();
    ExpectIdleTexts();

    // Saved and opened again, the file still names the gauge that measured the test.
    const QString text = SaveAndRead(QStringLiteral("Plot 4.bld"));
    ExpectGaugeSection(text);
    // (a new test keeps the records of the last until it measures: forget them here)
    ASSERT_TRUE(view->Commands().Execute(Cmd::NewTest));
    view->TestGraph()->ReadFileGauges(CFileTextIndex(QString()), 0);
    const QString path = savedPath;
    const auto previous = CFileDialogService::SetChooser([&path](const FileDialogRequest &) { return path; });
    ASSERT_TRUE(view->Commands().Execute(Cmd::RetrieveExistingTest));
    CFileDialogService::SetChooser(previous);
    EXPECT_EQ(view->TestGraph()->FileGaugeCount(), 1);
    EXPECT_EQ(view->TestGraph()->GaugeRecord(0).m_strSerialNumber, QStringLiteral("4711"));
    EXPECT_EQ(view->TestGraph()->GaugeRecord(0).m_strFirmwareVersion, QStringLiteral("21"));
}

// A whole semi-automatic test through the view: the operator sets the fan by hand for each
// target and presses Sample once the building has settled; the engine sends no fan command.
// The status line asks for each target, zeroes the sensors and samples; the zone and the
// idle texts are shown; the saved file names the gauge.
TEST_F(ViewRun, ASemiAutomaticTestThroughTheView)
{
    startRing = 3;
    ASSERT_NO_FATAL_FAILURE(Prepare(QLatin1Char('S')));
    CTestGraph1 &g = Graph();
    int settled = 0;
    int lastStep = -1;
    bool press = false;
    sim.m_OnReading = [&](int) {
        // The operator sets the fan while the run waits for it (not in a zero flow, nor
        // while a point is collected).
        const TestRunSnapshot run = RunNow(g);
        if (run.phase != RunPhase::Adjusting)
            return;
        if (run.step != lastStep) {
            lastStep = run.step;
            settled = 0;
            sim.m_nFanCommand = static_cast<int>(sim.CommandFor(g.m_dTargetPressure[0][run.step], sim.m_nRing));
        }
        if (++settled % 15 == 0)
            press = true;
    };
    // Asked to cover the fan inlet at the end, the operator switches the fan off (the other
    // auto-zeroes are the start's, with the fan off, and each point's, while sampling).
    sim.m_OnAutoZero = [&] {
        if (g.TestRunning() && g.Phase() != RunPhase::Sampling)
            sim.m_nFanCommand = 0;
        NoteScreen();
    };
    Click(screen->Control(CTestScreenWindow::StartStop));
    // The test steps the run as the engine's thread would, holding the run's lock: the window
    // shows the run as made now, and the engine's own thread waits meanwhile.
    const CRunDataLock::Guard held(g.DataLock());
    g.TakeScreenCommands(); // the engine's next pass takes the start
    ASSERT_TRUE(g.TestRunning());
    for (int i = 0; i < 20000 && g.TestRunning(); ++i) {
        if (press) {
            press = false;
            NoteScreen();
            if (screen->Control(CTestScreenWindow::Sample)->isEnabled())
                Click(screen->Control(CTestScreenWindow::Sample));
        }
        g.AutoTestStep();
        if (i % 50 == 0)
            NoteScreen();
    }
    sim.m_OnReading = nullptr;
    ASSERT_FALSE(g.TestRunning());
    EXPECT_EQ(g.m_nCompletedTests[0], 1);
    EXPECT_EQ(g.m_nPointCount[0], 12);
    EXPECT_EQ(sim.m_nFanCommandsSent, 0);
    EXPECT_NEAR(g.m_dTestN[0], sim.m_dLeakageN, 0.03);
    EXPECT_TRUE(statuses.contains(QStringLiteral("Adjusting Fan for 25.0 Pa Target Pressure")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Sampling Data")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Auto Zeroing Pressure Sensors")));
    EXPECT_TRUE(seen.contains(QStringLiteral("ring type")));
    EXPECT_FALSE(seen.contains(QStringLiteral("ring change")));
    EXPECT_TRUE(seen.contains(QStringLiteral("environment")));
    ExpectZonesShownWithTheBuilding();
    ExpectIdleTexts();
    ExpectGaugeSection(SaveAndRead(QStringLiteral("Plot 5.bld")));
}
