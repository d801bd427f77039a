// Whole tests run through the whole program's view against the simulated building: the view's
// own engine thread runs them with the building as its devices and clock, the prompts are the
// screen's own dialogs answered by their buttons, what the screen shows is noted as the run
// goes, and the saved file is read back.
#include <gtest/gtest.h>

#include <atomic>

#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QSet>

#include "common/CFileTextIndex.h"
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
#include "tests/testrun/EngineOnThread.h"
#include "tests/testrun/ui/TestScreenRigs.h"

namespace {

// The simulated building read by a three-channel gauge (the third for a zone at half the
// building pressure), its hooks on the engine's thread set once, before the view's engine
// starts, and steered by what the test asks.
struct WatchedSim : CSimBuilding {
    WatchedSim() { m_ZoneFractions = {0.5}; }
    bool SelectDevices(int channels[kEngineSlots], QString *) override
    {
        channels[0] = 3;
        return true;
    }
    int ReportedChannels(int slot) override { return slot == 0 ? 3 : 0; }
};

// A whole test through the view against the simulated building, zone A on the gauge's third
// channel at half the building pressure: the view's engine thread runs it, the run's prompts
// are the screen's own dialogs, answered by pressing their buttons, and what the screen shows
// is noted as it goes.
struct ViewRun : ViewScreen {
    WatchedSim sim;
    CTestScreenWindow *screen = nullptr;
    int startRing = 2;
    QStringList seen;        // the prompts answered
    QSet<QString> statuses;  // the status line as the operator sees it
    QStringList zonePairs;   // "building zone" as shown together while a point is collected
    QString savedPath;
    // The operator sets the fan by hand for each target and asks for a Sample once the
    // building has settled (the semi-automatic method); read on the engine's thread.
    std::atomic<bool> setsTheFan{false};
    std::atomic<bool> samplePress{false};
    // While a run is watched, each auto-zero holds the engine until the window has shown it.
    std::atomic<bool> watching{false};
    std::atomic<bool> zeroing{false};

    ViewRun()
    {
        engineDevices = &sim;
        engineClock = &sim;
        sim.m_OnReading = [this](int) { OperatorHand(); };
        sim.m_OnAutoZero = [this] { AtAutoZero(); };
    }

    QString Shown(int id) const { return static_cast<QLabel *>(screen->Control(id))->text(); }
    TestRunSnapshot Run() const { return view->TestGraph()->Snapshot(); }
    // The test data as the window reads it.
    template <class Read> auto Data(Read &&read) const
    {
        const CRunDataLock::Guard held(view->TestGraph()->DataLock());
        return read(view->TestGraph()->TestData());
    }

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
        modals.answer = [this](QDialog &dialog) { return Answer(dialog); };
        ASSERT_NO_FATAL_FAILURE(GoToScreen());
        screen = Screen();
        // The view's device check finds the building's gauge, with its three channels.
        ASSERT_NO_FATAL_FAILURE(WaitForTheGauge());
        ASSERT_TRUE(WaitFor([this] { return Run().channelsInUse == 3; })) << Run().channelsInUse;
    }
    // Start Test pressed on the window, and the run watched until it has ended, the window
    // refreshed as the view's timer does; atEachLook is the operator at the window meanwhile.
    bool RunToTheEnd(const std::function<void()> &atEachLook)
    {
        Click(screen->Control(CTestScreenWindow::StartStop));
        watching = true;
        bool started = false;
        const bool ended = WaitFor(
            [&] {
                if (zeroing.load()) {
                    NoteScreen();
                    zeroing = false;
                }
                NoteScreen();
                if (atEachLook)
                    atEachLook();
                started = started || Run().Busy();
                return started && !Run().Busy();
            },
            kWholeRunWaitMs);
        watching = false;
        zeroing = false;
        screen->RefreshFromEngine();
        return ended;
    }
    // On the engine's thread before each reading: the operator's hand in the semi-automatic
    // method, setting the fan while the run waits for it (not in a zero flow, nor while a
    // point is collected).
    int m_nSettled = 0;
    int m_nLastStep = -1;
    void OperatorHand()
    {
        if (!setsTheFan.load())
            return;
        const TestRunSnapshot run = Run();
        if (run.phase != RunPhase::Adjusting || run.status.kind != RunStatus::kAdjustingFan)
            return;
        if (run.step != m_nLastStep) {
            m_nLastStep = run.step;
            m_nSettled = 0;
            sim.m_nFanCommand = static_cast<int>(sim.CommandFor(run.status.target, sim.m_nRing));
        }
        if (++m_nSettled % 15 == 0)
            samplePress = true;
    }
    // On the engine's thread as each auto-zero begins: asked to cover the fan inlet at the end,
    // the operator of the semi-automatic method switches the fan off (the other auto-zeroes
    // are the start's, with the fan off, and each point's, while sampling); while a run is
    // watched, the engine waits until the window has shown the auto-zero.
    void AtAutoZero()
    {
        const TestRunSnapshot run = Run();
        if (setsTheFan.load() && run.Running() && run.phase != RunPhase::Sampling)
            sim.m_nFanCommand = 0;
        if (!watching.load())
            return;
        zeroing = true;
        WaitWithoutEvents([this] { return !zeroing.load(); });
    }
    // The dialogs of the run, on the window's thread while the engine waits for the answer.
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
        if (screen->Shown().phase == RunPhase::Sampling && !Shown(CTestScreenWindow::BuildingPressure).isEmpty())
            zonePairs << Shown(CTestScreenWindow::BuildingPressure) + QLatin1Char(' ') +
                             Shown(CTestScreenWindow::ZoneValueFirst);
    }
    // Every building text shown while collecting has a zone text beside it, half of it (the
    // zone reads half the building pressure; both less their zero flow).
    void ExpectZonesShownWithTheBuilding()
    {
        ASSERT_FALSE(zonePairs.isEmpty());
        for (const QString &pair : zonePairs) {
            const QStringList both = pair.split(QLatin1Char(' '));
            if (both.size() != 2 || both[1].isEmpty() || std::fabs(both[1].toDouble() - 0.5 * both[0].toDouble()) > 1.5) {
                ADD_FAILURE() << "building and zone shown: " << pair.toStdString();
                return;
            }
        }
    }
    // Idle monitoring after the run: the fan is off, so the flow reads "Low", no baseline is
    // shown and the zone reads about nothing.
    void ExpectIdleTexts()
    {
        const auto idle = [this] {
            const QString zone = Shown(CTestScreenWindow::ZoneValueFirst);
            return Shown(CTestScreenWindow::Flow) == QStringLiteral("Low") &&
                   Shown(CTestScreenWindow::Baseline).isEmpty() &&
                   !Shown(CTestScreenWindow::BuildingPressure).isEmpty() && !zone.isEmpty() &&
                   std::fabs(zone.toDouble()) <= 1.5;
        };
        WaitFor([&] {
            screen->RefreshFromEngine();
            return idle();
        });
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
    // The operator pauses the run once four points are measured, while the window offers it.
    // A press that lands as the run accepts its target is refused (Pause is offered no longer
    // there): the operator presses again the next time the window offers it.
    CTestGraph1 &engine = *view->TestGraph();
    const auto pausesRefused = [&engine] {
        const CRunDataLock::Guard held(engine.DataLock());
        return engine.CommandCounts().Refused(OperatorEvent::kPause);
    };
    int pausePresses = 0;
    ASSERT_TRUE(RunToTheEnd([&] {
        if (!seen.contains(QStringLiteral("pause")) && screen->Shown().pointCount[0] >= 4 &&
            screen->Control(CTestScreenWindow::Pause)->isEnabled() && pausePresses == pausesRefused()) {
            Click(screen->Control(CTestScreenWindow::Pause));
            ++pausePresses;
        }
    })) << "the run did not end";
    EXPECT_EQ(Run().completedTests[0], 1);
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
    CTestGraph1 &g = *view->TestGraph();
    // (a new test keeps the records of the last until it measures: forget them here)
    ASSERT_TRUE(view->Commands().Execute(Cmd::NewTest));
    {
        const CRunDataLock::Guard held(g.DataLock());
        g.ReadFileGauges(CFileTextIndex(QString()), 0);
    }
    const QString path = savedPath;
    const auto previous = CFileDialogService::SetChooser([&path](const FileDialogRequest &) { return path; });
    ASSERT_TRUE(view->Commands().Execute(Cmd::RetrieveExistingTest));
    CFileDialogService::SetChooser(previous);
    const CRunDataLock::Guard held(g.DataLock());
    EXPECT_EQ(g.FileGaugeCount(), 1);
    EXPECT_EQ(g.GaugeRecord(0).m_strSerialNumber, QStringLiteral("4711"));
    EXPECT_EQ(g.GaugeRecord(0).m_strFirmwareVersion, QStringLiteral("21"));
}

// A whole semi-automatic test through the view: the operator sets the fan by hand for each
// target and presses Sample once the building has settled; the engine sends no fan command.
// The status line asks for each target, zeroes the sensors and samples; the zone and the
// idle texts are shown; the saved file names the gauge.
TEST_F(ViewRun, ASemiAutomaticTestThroughTheView)
{
    startRing = 3;
    ASSERT_NO_FATAL_FAILURE(Prepare(QLatin1Char('S')));
    setsTheFan = true;
    ASSERT_TRUE(RunToTheEnd([&] {
        if (samplePress.exchange(false) && screen->Control(CTestScreenWindow::Sample)->isEnabled())
            Click(screen->Control(CTestScreenWindow::Sample));
    })) << "the run did not end";
    setsTheFan = false;
    EXPECT_EQ(Run().completedTests[0], 1);
    EXPECT_EQ(Run().pointCount[0], 12);
    int fanCommandsSent = -1;
    view->RunWithDevices([&] { fanCommandsSent = sim.m_nFanCommandsSent; });
    ASSERT_TRUE(WaitFor([&] { return fanCommandsSent >= 0; }));
    EXPECT_EQ(fanCommandsSent, 0);
    EXPECT_NEAR(Data([](const CTestDataModel &data) { return data.m_dTestN[0]; }), sim.m_dLeakageN, 0.03);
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
