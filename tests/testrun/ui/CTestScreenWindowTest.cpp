// The test screen's window driven as an engineer drives it, against the engine's simulated
// building: Start pressed, prompts answered, points appearing on the graph, pause, a ring
// picked by key, Stop; the keys and buttons of each method and phase; the prompts as
// dialogs; the screen through the view (Next and Goto); and pictures of it at the usual
// screen sizes.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSlider>
#include <QCheckBox>

#include "app/ui/CCommandTable.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "app/ui/CPageHost.h"
#include "app/ui/CTestRunHost.h"
#include "calc/CZelMathFunctions.h"
#include "common/Globals.h"
#include "common/ui/CFileDialogService.h"
#include "common/ui/CommandIds.h"
#include "resources/StringIds.h"
#include "testinfo/CEquipmentInfoDialogUK.h"
#include "testinfo/ui/CEquipmentInfoWindow.h"
#include "calc/CFanCalibrationDialog.h"
#include "testinfo/CEnvironmentalConditionsDialog.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestSettingsDialog.h"
#include "testinfo/CTestInfoPages.h"
#include "testinfo/ui/CEnvironmentalConditionsWindow.h"
#include "testrun/CTestScreenState.h"
#include "testrun/CTestSession.h"
#include "testrun/ui/CManualDataEntryWindow.h"
#include "testrun/ui/CTestPromptDialogs.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "tests/app/ui/ShownMainFrame.h"
#include "tests/calc/CalcFixtures.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WaitFor.h"
#include "tests/testrun/sim/CScriptedPrompts.h"
#include "tests/testrun/sim/CSimBuilding.h"

namespace {
using Win = CTestScreenWindow;

void Click(QWidget *widget, QPoint at = {-1, -1})
{
    ClickAt(widget, at.x() < 0 ? QPointF(widget->width() / 2.0, widget->height() / 2.0) : QPointF(at));
}

void Key(QWidget *target, int key, const QString &text = {}, bool release = true)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    if (release) {
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &up);
    }
}

// Every visible text of the window fits its control.
void ExpectNothingClipped(QWidget *window)
{
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (!control->isVisibleTo(window) || control->parentWidget() != window)
            continue;
        const QFontMetrics metrics(control->font());
        QString text;
        int room = control->width();
        if (auto *label = qobject_cast<QLabel *>(control))
            text = label->text(), room -= 2 * label->frameWidth();
        else if (auto *button = qobject_cast<QPushButton *>(control))
            text = button->text(), room -= 8;
        else if (auto *box = qobject_cast<QComboBox *>(control))
            text = box->itemText(box->count() - 1), room -= 24;
        if (text.isEmpty())
            continue;
        EXPECT_LE(metrics.horizontalAdvance(text), room) << text.toStdString();
        EXPECT_LE(metrics.height(), control->height()) << text.toStdString();
        EXPECT_TRUE(window->rect().contains(control->geometry())) << text.toStdString();
    }
}

// The engine on the simulated building with its window in a stand-in view area.
struct ScreenRig : ::testing::Test {
    CScriptedMessages messages;
    CTestSession session;
    CTestGraph1 &graph = session.graph;
    CSimBuilding sim;
    CScriptedPrompts prompts{graph, sim};
    QWidget area;
    std::unique_ptr<Win> window;
    CZelMathFunctions math;
    std::function<int(QDialog &)> modal;
    int screenActive = 1;
    int cruiseZeroFlow = -1;
    QString cruisePressure;

    ScreenRig()
    {
        messages.AnswerAllWith(zv::kIdOk);
        graph.SetEngineSeams(&sim, &sim, &prompts);
        graph.m_pEnvironment = &session.pages.m_Environment;
        graph.m_nGauges = 1;
        graph.m_nGaugeChannels[0] = 2;
        graph.m_nChannelsInUse = 2;
        auto &settings = session.pages.m_TestSettings;
        settings.m_chTestMode[0] = QLatin1Char('P');
        settings.m_chTestMode[1] = QLatin1Char('D');
        SetMethod(QLatin1Char('A'));
        graph.m_Settings.highPressureLimit = 90.0;
        prompts.m_Recalculate = [this](int t) { session.runLink.RecalculateResults(t); };
        prompts.m_nStartRing = 2;
        graph.RestartAutoZeroTimer();
    }
    void SetMethod(QChar method)
    {
        auto &settings = session.pages.m_TestSettings;
        settings.m_chTestMethod[0] = settings.m_chTestMethod[1] = method;
        settings.m_nTestMethod = method == QLatin1Char('M') ? 0 : method == QLatin1Char('A') ? 1 : 2;
    }
    void Open(QSize size = {1366, 620}) // the view of a 1366×768 screen
    {
        area.resize(size);
        area.show();
        Win::Links links;
        links.math = &math;
        links.runModal = [this](QDialog &dialog) { return modal ? modal(dialog) : int(QDialog::Rejected); };
        links.setScreenActive = [this](int active) { return std::exchange(screenActive, active); };
        links.flowUnitLabel = QStringLiteral("m³/h");
        links.cruiseZeroFlow = &cruiseZeroFlow;
        links.cruisePressureText = &cruisePressure;
        window.reset();
        window = std::make_unique<Win>(graph, links, &area);
        const double scale = std::min(size.width() / 640.0, size.height() / 440.0);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(std::max(1, static_cast<int>(11 * scale)));
        window->Relabel();
        window->setGeometry(0, 0, static_cast<int>(640 * scale), static_cast<int>(440 * scale));
        window->ApplyScale(scale, font);
        window->show();
        window->Initialise();
        QApplication::setActiveWindow(window.get());
        WaitFor([this] { return window->isActiveWindow(); });
    }
    QWidget *Control(int id) const { return window->Control(id); }
    bool Enabled(int id) const { return Control(id)->isEnabled(); }
    QString Text(int id) const
    {
        if (auto *label = qobject_cast<QLabel *>(Control(id)))
            return label->text();
        return static_cast<QPushButton *>(Control(id))->text();
    }
    // The view's timer: steps of the run, with the window shown between them.
    void Step(int steps)
    {
        for (int i = 0; i < steps && graph.m_bRunning; ++i) {
            graph.AutoTestStep();
            if (i % 40 == 0) {
                window->RefreshFromEngine();
                QApplication::processEvents();
            }
        }
        window->RefreshFromEngine();
        window->grab(); // paints
    }
    void StepUntil(const std::function<bool()> &done, int maxSteps = 20000)
    {
        for (int i = 0; i < maxSteps && graph.m_bRunning && !done(); ++i)
            Step(1);
    }
    // Clicks the third marker of the graph; the data point dialog is handled by act. The
    // pressure the dialog showed (empty when none opened).
    QString PickThirdMarker(const std::function<void(CDataPointSelected &)> &act)
    {
        window->grab();
        if (window->Painter().m_Markers.size() < 3 || window->Painter().m_Markers[2].isEmpty()) {
            ADD_FAILURE() << "no third marker";
            return {};
        }
        QString shown;
        modal = [&shown, &act](QDialog &dialog) {
            auto *picked = qobject_cast<CDataPointSelected *>(&dialog);
            if (!picked)
                return int(QDialog::Rejected);
            shown = picked->ShownPressure();
            act(*picked);
            return picked->result();
        };
        Click(window.get(), window->Painter().m_Markers[2].center());
        modal = nullptr;
        return shown;
    }
};

} // namespace

// --- what the screen shows -------------------------------------------------------------------

TEST_F(ScreenRig, EachMethodShowsItsControlsAndTitle)
{
    const struct {
        QChar method;
        const char *title;
        bool live;
    } cases[] = {{QLatin1Char('A'), "Test Graph (Auto Method)", true},
                 {QLatin1Char('S'), "Test Graph (Semi-Auto Method)", true},
                 {QLatin1Char('M'), "Test Graph (Manual Method)", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        SetMethod(c.method);
        Open();
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(c.title));
        for (int id : {Win::StartStop, Win::Cruise, Win::Sample, Win::Pause, Win::Slider, Win::Status, Win::Flow})
            EXPECT_EQ(Control(id)->isVisible(), c.live) << id;
        EXPECT_EQ(Control(Win::DataTable)->isVisible(), !c.live);
        for (int id : {Win::Next, Win::Previous, Win::Help, Win::Direction, Win::FanType})
            EXPECT_TRUE(Control(id)->isVisible()) << id;
        EXPECT_EQ(Text(Win::Direction), QStringLiteral("Pressurization"));
        EXPECT_EQ(Text(Win::PreviousText), QStringLiteral("to Test Settings"));
        // The semi-automatic method leaves the fan to the operator's hand.
        if (c.live) {
            EXPECT_EQ(Control(Win::Slider)->isEnabled(), c.method == QLatin1Char('A'));
        }
        // Keys do nothing on the manual screen.
        const double before = graph.m_dFanCommand;
        Key(window.get(), Qt::Key_Up);
        if (!c.live) {
            EXPECT_EQ(graph.m_dFanCommand, before);
        }
    }
}

TEST_F(ScreenRig, IdleButtonsFollowTheDevicesAndTheTestData)
{
    Open();
    EXPECT_EQ(Text(Win::StartStop), QStringLiteral("Start Test"));
    EXPECT_EQ(Text(Win::Cruise), QStringLiteral("Cruise"));
    EXPECT_TRUE(Enabled(Win::StartStop));
    EXPECT_TRUE(Enabled(Win::Cruise));
    for (int id : {Win::Sample, Win::Pause, Win::Clear, Win::Next, Win::EditEnvData})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(Win::Previous));
    graph.m_nGauges = 0;
    window->RefreshFromEngine();
    EXPECT_FALSE(Enabled(Win::StartStop));
    EXPECT_FALSE(Enabled(Win::Cruise));
}

// Keys of the ring list: 0 and O open; the letters for a blower fan; the digits for a duct
// fan, and only the rings it has (Sorvane A has no ring 4).
TEST(TestScreenState, RingKeysPickOnlyTheRingsOfTheFan)
{
    const struct {
        char key;
        char fan;
        int ring;
    } cases[] = {{'0', '3', 0}, {'o', 'A', 0}, {'c', '3', 3}, {'E', '5', 5}, {'1', '3', -1}, {'2', 'A', 2},
                 {'4', 'A', -1}, {'4', 'B', 4}, {'5', 'B', -1}, {'B', 'B', -1}, {'x', '4', -1}};
    for (const auto &c : cases)
        EXPECT_EQ(TestScreenState::RingForKey(QLatin1Char(c.key), QLatin1Char(c.fan)), c.ring)
            << c.key << " on " << c.fan;
}

TEST_F(ScreenRig, IdleKeysStepTheFanAndPickRings)
{
    graph.m_Settings.fanCode = QLatin1Char('A');
    Open();
    graph.ResetRunState();
    // The first arrow after a reset moves the fan.
    QWidget *slider = Control(Win::Slider);
    slider->setFocus();
    Key(slider, Qt::Key_Up, {}, false);
    EXPECT_GT(graph.m_dFanCommand, 0.0);
    EXPECT_EQ(graph.m_bFanKeyHeld, 1);
    const double one = graph.m_dFanCommand;
    Key(slider, Qt::Key_Up, {}, false); // held: the step grows
    EXPECT_GT(graph.m_dFanCommand - one, one);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(slider, &up);
    EXPECT_EQ(graph.m_bFanKeyHeld, 0);
    EXPECT_EQ(graph.m_nFanKeyStep, 1);
    Key(slider, Qt::Key_PageUp);
    EXPECT_NEAR(graph.m_dFanCommand, one + 3 + 20, 1e-9);
    EXPECT_EQ(sim.m_nFanCommand, static_cast<int>(graph.m_dFanCommand));

    // Rings by key: '4' is no ring of Sorvane A, '2' is.
    Key(slider, Qt::Key_4, QStringLiteral("4"));
    EXPECT_EQ(graph.m_nRing[0], 0);
    Key(slider, Qt::Key_2, QStringLiteral("2"));
    EXPECT_EQ(graph.m_nRing[0], 2);
    EXPECT_EQ(static_cast<QComboBox *>(Control(Win::RingCombo))->currentIndex(), 2);
    // F shows the fan value and hides it again.
    Key(slider, Qt::Key_F, QStringLiteral("f"));
    EXPECT_TRUE(Control(Win::FanValue)->isVisible());
    Key(slider, Qt::Key_F, QStringLiteral("f"));
    EXPECT_FALSE(Control(Win::FanValue)->isVisible());
    // Esc, Enter and S while idle neither leave the page nor wait in the queue for the next run.
    Key(slider, Qt::Key_Escape);
    Key(slider, Qt::Key_S, QStringLiteral("s"));
    EXPECT_TRUE(graph.OperatorInput().Empty());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ScreenRig, AStartAboveTheHighPressureLimitIsRefused)
{
    graph.m_Settings.highPressureLimit = 50.0;
    Open();
    Click(Control(Win::StartStop));
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_TRUE(messages.Asked()[0].text.contains(QStringLiteral("(70.0 Pa)")));
    EXPECT_TRUE(messages.Asked()[0].text.contains(QStringLiteral("(50.0 Pa)")));
    EXPECT_FALSE(graph.m_bRunning);
    EXPECT_EQ(prompts.m_nRingTypeAsked, 0);
    EXPECT_EQ(screenActive, 1); // given back
}

// A whole test driven from the window: Start pressed, the ring asked, points appearing on
// the graph, a pause, a ring picked by key, Start/Stop asking the step to end; then the
// other direction, both drawn together with their legend.
TEST_F(ScreenRig, AWholeTestDrivenFromTheScreen)
{
    Open();
    Click(Control(Win::StartStop));
    ASSERT_TRUE(graph.m_bRunning);
    EXPECT_EQ(prompts.m_nRingTypeAsked, 1);
    EXPECT_EQ(Text(Win::StartStop), QStringLiteral("Stop Test"));
    EXPECT_FALSE(Enabled(Win::Cruise));
    EXPECT_FALSE(Enabled(Win::Next));
    EXPECT_FALSE(Enabled(Win::Previous));
    EXPECT_EQ(screenActive, 1);

    StepUntil([this] { return graph.m_nPointCount[0] >= 5; });
    ASSERT_GE(graph.m_nPointCount[0], 5);
    EXPECT_GE(window->Graph().points.size(), 3u);
    EXPECT_FALSE(window->Graph().targetLines.empty());
    EXPECT_FALSE(Text(Win::BuildingPressure).isEmpty());
    EXPECT_FALSE(Text(Win::Baseline).isEmpty());

    // Pause: the next step asks, the operator proceeds.
    StepUntil([this] { return Enabled(Win::Pause); });
    prompts.m_PauseAnswers.push_back(11);
    Click(Control(Win::Pause));
    StepUntil([this] { return !prompts.m_PauseIds.empty(); }, 5);
    EXPECT_EQ(prompts.m_PauseIds.size(), 1u);
    EXPECT_TRUE(graph.m_bRunning);

    // The window made again mid-run shows the run's phase.
    Open();
    EXPECT_EQ(Text(Win::StartStop), QStringLiteral("Stop Test"));
    EXPECT_FALSE(Enabled(Win::Previous));
    EXPECT_TRUE(graph.m_bRunning);

    // A ring picked by key during the run is handed to the engine.
    StepUntil([this] { return !graph.m_bSampling; });
    Key(Control(Win::Slider), Qt::Key_D, QStringLiteral("d"));
    graph.PumpMessages();
    EXPECT_EQ(graph.m_nForcedRing, 4);
    ExpectNothingClipped(window.get());
    EXPECT_FALSE(SaveScreenshot(window.get(), QStringLiteral("test-screen-mid-test")).isEmpty());

    // Start/Stop during the run asks the step to end; it never starts a second run.
    const int asked = prompts.m_nRingTypeAsked;
    Click(Control(Win::StartStop));
    graph.PumpMessages();
    EXPECT_EQ(graph.m_bStopRequest, 1);
    EXPECT_EQ(graph.m_bEndRequest, 1);
    EXPECT_EQ(prompts.m_nRingTypeAsked, asked);
    graph.m_bStopRequest = 0;
    graph.m_bEndRequest = 0;
    Step(20000);
    ASSERT_FALSE(graph.m_bRunning);
    EXPECT_EQ(graph.m_nCompletedTests[0], 1);
    EXPECT_EQ(Text(Win::StartStop), QStringLiteral("Start Test"));
    EXPECT_TRUE(Enabled(Win::Next));
    EXPECT_TRUE(Enabled(Win::Clear));
    EXPECT_EQ(Text(Win::Completed), QStringLiteral("1"));

    // The other direction.
    graph.m_nCurrentDirection = 1;
    sim.m_bDepressurise = 1;
    sim.m_nRing = 2;
    window->Relabel();
    EXPECT_EQ(Text(Win::Direction), QStringLiteral("Depressurization"));
    Click(Control(Win::StartStop));
    ASSERT_TRUE(graph.m_bRunning);
    Step(20000);
    ASSERT_EQ(graph.m_nCompletedTests[1], 1);
    window->RefreshFromEngine();
    window->grab();
    EXPECT_TRUE(window->Graph().legend);
    EXPECT_EQ(window->Graph().curves.size(), 2u);
    EXPECT_TRUE(window->Graph().curves[0].dashed);
    EXPECT_FALSE(window->Graph().curves[1].dashed);
    ExpectNothingClipped(window.get());
    EXPECT_FALSE(SaveScreenshot(window.get(), QStringLiteral("test-screen-two-directions")).isEmpty());

    // The large meters take the graph's place.
    graph.m_bLargeMeters = 1;
    window->RefreshFromEngine();
    window->grab();
    EXPECT_FALSE(window->MeterBoxes()[2].isEmpty());
    EXPECT_TRUE(window->rect().contains(window->MeterBoxes()[2]));
    EXPECT_TRUE(window->rect().contains(CLargeDigitalMeter::CaptionRect(window->MeterBoxes()[2], 1)));
    EXPECT_FALSE(SaveScreenshot(window.get(), QStringLiteral("test-screen-large-meters")).isEmpty());
}

// A ring picked during a semi-automatic test is the ring fitted from then on: the list keeps
// it, the live flows use its coefficients and the points measured after it carry it.
TEST_F(ScreenRig, ARingPickedDuringASemiAutomaticTestIsTaken)
{
    SetMethod(QLatin1Char('S'));
    prompts.m_nStartRing = 3;
    int settled = 0;
    int lastStep = -1;
    sim.m_OnReading = [&](int) {
        if (!graph.m_bRunning || graph.m_bOnTarget)
            return;
        if (graph.m_nStep != lastStep) {
            lastStep = graph.m_nStep;
            settled = 0;
            sim.m_nFanCommand = static_cast<int>(sim.CommandFor(graph.m_dTargetPressure[0][graph.m_nStep], sim.m_nRing));
        }
        if (++settled == 15)
            graph.OperatorInput().Push(OperatorEvent::kSampleKey);
    };
    Open();
    Click(Control(Win::StartStop));
    ASSERT_TRUE(graph.m_bRunning);
    StepUntil([this] { return graph.m_nPointCount[0] >= 4 && !graph.m_bSampling; });
    const int picked = graph.m_nPointCount[0];
    sim.m_nRing = 4; // the operator fits ring D and says so by key
    lastStep = -1;
    Key(Control(Win::Slider), Qt::Key_D, QStringLiteral("d"));
    Step(3);
    auto *rings = static_cast<QComboBox *>(Control(Win::RingCombo));
    EXPECT_EQ(rings->currentIndex(), 4) << "the list keeps the pick";
    EXPECT_EQ(graph.m_nRing[0], 4);
    const int fan = CFanCalibrationDialog::FanIndexOfCode(graph.m_Settings.fanCode);
    EXPECT_EQ(session.fans.m_dSelectedC, session.fans.m_dC[fan][4]);
    Step(20000);
    ASSERT_EQ(graph.m_nCompletedTests[0], 1);
    for (int i = picked; i < graph.m_nPointCount[0] - 1; ++i)
        EXPECT_EQ(graph.m_nRingCode[0][i], 4) << i;
    EXPECT_EQ(graph.m_nRingCode[0][1], 3);
    EXPECT_EQ(sim.m_nFanCommandsSent, 0) << "the semi-automatic method never drives the fan";
}

// While a point's readings are collected the ring list and the slider rest, and a pick that
// reaches the run all the same (queued before the list was disabled) is refused: the point
// keeps one ring. Between points the list is back, showing the run's ring.
TEST_F(ScreenRig, NoRingIsTakenWhileAPointIsCollected)
{
    Open();
    Click(Control(Win::StartStop));
    ASSERT_TRUE(graph.m_bRunning);
    StepUntil([this] { return graph.m_bSampling != 0 && graph.m_nSampleCount >= 1; });
    ASSERT_TRUE(graph.m_bSampling);
    window->RefreshFromEngine();
    EXPECT_FALSE(Enabled(Win::RingCombo));
    EXPECT_FALSE(Enabled(Win::Slider));
    const int ring = graph.m_nRing[0];
    const int point = graph.m_nPointCount[0];
    graph.OperatorInput().Push(OperatorEvent::kRingPicked, ring == 1 ? 2 : 1);
    StepUntil([this] { return graph.m_bSampling == 0; });
    EXPECT_EQ(graph.m_nRing[0], ring);
    ASSERT_GT(graph.m_nPointCount[0], point);
    EXPECT_EQ(graph.m_nRingCode[0][point], ring);
    window->RefreshFromEngine();
    EXPECT_TRUE(Enabled(Win::RingCombo));
    EXPECT_TRUE(Enabled(Win::Slider));
    EXPECT_EQ(static_cast<QComboBox *>(Control(Win::RingCombo))->currentIndex(), ring);
}

// A second station of a direction asks first, with "Proceed with Test" and "Cancel Test".
TEST_F(ScreenRig, ASecondStationAsksToCombineTheData)
{
    CTestDataBuilder(graph).Station(0, 0.1, {{20, 600, 20}, {35, 850, 35}, {50, 1050, 50}}, 0.1);
    Open();
    const struct {
        int answer;
        bool starts;
    } cases[] = {{zv::kIdNo, false}, {zv::kIdYes, true}};
    for (const auto &c : cases) {
        messages.Clear();
        messages.Answer(c.answer);
        Click(Control(Win::StartStop));
        ASSERT_FALSE(messages.Asked().empty());
        const zv::MessageRequest &asked = messages.Asked().front();
        EXPECT_TRUE(asked.text.startsWith(QStringLiteral("Data from more than one test")));
        EXPECT_EQ(asked.buttonSet, zv::kButtonSetProceedCancelTest);
        EXPECT_EQ(bool(graph.m_bRunning), c.starts) << c.answer;
        if (!c.starts) {
            window->RefreshFromEngine();
            EXPECT_EQ(Text(Win::Status), QStringLiteral("Idle - Monitoring"));
        }
    }
}

// While a point is collected the cross-hair is gone, each reading is plotted, and the live
// texts change once a second rather than with every reading.
TEST_F(ScreenRig, CollectionPlotsItsReadingsAndShowsTheValuesOnceASecond)
{
    Open();
    Click(Control(Win::StartStop));
    ASSERT_TRUE(graph.m_bRunning);
    StepUntil([this] { return graph.m_bSampling && graph.m_nSampleCount >= 2; });
    ASSERT_TRUE(graph.m_bSampling);
    const int readingsBefore = sim.m_nReadings;
    const std::int64_t start = sim.NowMs();
    int changes = 0;
    QString shown = Text(Win::BuildingPressure);
    for (int i = 0; i < 40 && graph.m_bSampling; ++i) {
        Step(1);
        if (Text(Win::BuildingPressure) != shown) {
            shown = Text(Win::BuildingPressure);
            ++changes;
        }
    }
    ASSERT_TRUE(graph.m_bSampling);
    const int seconds = static_cast<int>((sim.NowMs() - start) / 1000);
    EXPECT_GT(sim.m_nReadings - readingsBefore, 2 * (seconds + 1));
    EXPECT_LE(changes, seconds + 1);
    EXPECT_TRUE(graph.m_bCrossHairHidden);
    // The readings are on the graph, in navy.
    ASSERT_GE(graph.m_LiveSamples.size(), 10u);
    const QImage picture = window->grab().toImage();
    const CTestGraph1::LiveSample &last = graph.m_LiveSamples.back();
    const QPoint at = window->Painter().Map(last.pressure, last.flow).toPoint();
    EXPECT_EQ(picture.pixelColor(at * picture.devicePixelRatio()), QColor(0, 0, 128));
}

// While the fan is adjusted toward a target the cross-hair follows the reading and leaves
// nothing behind: before the first point the graph holds no navy pixel at all.
TEST_F(ScreenRig, TheCrossHairLeavesNoTrailWhileTheFanIsAdjusted)
{
    Open();
    Click(Control(Win::StartStop));
    ASSERT_TRUE(graph.m_bRunning);
    int shown = 0;
    QSet<QPoint> places;
    for (int i = 0; i < 3000 && graph.m_bRunning && graph.m_nStep == 0 && !graph.m_bOnTarget; ++i) {
        Step(1);
        if (!graph.m_bCrossHairHidden && window->Painter().Inside(graph.m_dCrossHairPressure, graph.m_dCrossHairFlow)) {
            ++shown;
            places.insert(window->Painter().Map(graph.m_dCrossHairPressure, graph.m_dCrossHairFlow).toPoint());
        }
    }
    ASSERT_GE(shown, 10);
    ASSERT_GE(places.size(), 3) << "the reading moved over the graph";
    graph.m_bCrossHairHidden = 1; // the picture without the cross-hair itself
    const QImage picture = window->grab().toImage();
    // The step that accepted the target may have begun the point: its readings are drawn.
    QVector<QPoint> collected;
    for (const CTestGraph1::LiveSample &sample : graph.m_LiveSamples)
        collected << window->Painter().Map(sample.pressure, sample.flow).toPoint();
    int navy = 0;
    const QRect area = window->GraphRect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const bool reading = std::any_of(collected.begin(), collected.end(), [&](QPoint c) {
                return std::abs(c.x() - x) <= 2 && std::abs(c.y() - y) <= 2;
            });
            if (!reading && picture.pixelColor(QPoint(x, y) * picture.devicePixelRatio()) == QColor(0, 0, 128))
                ++navy;
        }
    EXPECT_EQ(navy, 0);
}

// The ring changed during a test to one of smaller flows: the points already measured on
// the larger ring stay inside the axes, which take them in rather than the new ring's range.
TEST_F(ScreenRig, PointsOfALargerRingStayInsideTheAxesAfterARingChange)
{
    Open();
    Click(Control(Win::StartStop));
    ASSERT_TRUE(graph.m_bRunning);
    StepUntil([this] { return graph.m_nPointCount[0] >= 4 && !graph.m_bSampling; });
    Key(Control(Win::Slider), Qt::Key_D, QStringLiteral("d"));
    StepUntil([this] { return graph.m_nRing[0] == 4; }, 2000);
    ASSERT_EQ(graph.m_nRing[0], 4);
    Step(1);
    ASSERT_TRUE(graph.m_bRunning);
    const LeakageGraph &drawn = window->Graph();
    ASSERT_GE(drawn.points.size(), 3u);
    double largest = 0.0;
    for (const LeakageGraphPoint &p : drawn.points) {
        largest = std::max(largest, p.flow);
        EXPECT_GE(p.flow, drawn.flowMin);
        EXPECT_LE(p.flow, drawn.flowMax);
        EXPECT_GE(p.pressure, drawn.pressureMin);
        EXPECT_LE(p.pressure, drawn.pressureMax);
        EXPECT_TRUE(window->Painter().Inside(p.pressure, p.flow)) << p.pressure << " Pa, " << p.flow;
    }
    EXPECT_GT(largest, graph.m_dAxisFlowMax[0]) << "the new ring's range alone would leave points out";
}

// Zonal testing given up at the start (too few channels for the zones): the sensors are
// zeroed before the next idle reading, as after any change of the channels in use.
TEST_F(ScreenRig, ZonalTestingGivenUpAtTheStartZeroesTheSensorsBeforeTheNextIdleReading)
{
    Open();
    graph.MonitorStep(); // the first idle step zeroes once, as every new screen does
    auto &settings = session.pages.m_TestSettings;
    settings.m_bZonalPressures = 1;
    settings.m_bZoneActive[0][3] = 1; // zone A, and no channel for it
    prompts.m_bAbandonAtRingType = true;
    messages.Clear();
    messages.Answer(zv::kIdYes); // deactivate zonal testing and proceed
    Click(Control(Win::StartStop));
    ASSERT_FALSE(messages.Asked().empty());
    EXPECT_TRUE(messages.Asked()[0].text.startsWith(QStringLiteral("Cannot start the test because there are not enough")));
    ASSERT_FALSE(graph.m_bRunning);
    const int zeroed = sim.m_nAutoZeros;
    graph.MonitorStep();
    EXPECT_EQ(sim.m_nAutoZeros, zeroed + 1);
}

// Esc while the ring list has the focus does not reach the run; elsewhere it asks to pause.
TEST_F(ScreenRig, EscOnTheRingListLeavesTheRunAlone)
{
    Open();
    Click(Control(Win::StartStop));
    ASSERT_TRUE(graph.m_bRunning);
    Step(5);
    graph.OperatorInput().Clear();
    QWidget *rings = Control(Win::RingCombo);
    rings->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), rings);
    Key(rings, Qt::Key_Escape);
    EXPECT_TRUE(graph.OperatorInput().Empty());
    Control(Win::Slider)->setFocus();
    Key(Control(Win::Slider), Qt::Key_Escape);
    EXPECT_FALSE(graph.OperatorInput().Empty());
}

// A running cruise: Start/Stop and Cruise are requests to stop it, never a second start.
TEST_F(ScreenRig, StartStopDuringACruiseIsAStopRequest)
{
    Open();
    modal = [](QDialog &dialog) {
        auto *cruise = qobject_cast<CCruiseDialog *>(&dialog);
        if (!cruise)
            return int(QDialog::Rejected);
        cruise->PressureEdit()->setText(QStringLiteral("30"));
        cruise->ZeroFlowRadio(0)->setChecked(true);
        cruise->accept();
        return cruise->result();
    };
    Click(Control(Win::Cruise));
    ASSERT_TRUE(graph.m_bRunning);
    EXPECT_EQ(graph.m_nCruiseMode, 1);
    EXPECT_EQ(graph.m_dCruiseTarget, 30.0);
    EXPECT_EQ(cruisePressure, QStringLiteral("30"));
    EXPECT_EQ(Text(Win::Cruise), QStringLiteral("Stop Cruise"));
    Step(200);
    const int asked = prompts.m_nRingTypeAsked;
    window->OnStartStop();
    graph.PumpMessages();
    EXPECT_EQ(graph.m_bStopRequest, 1);
    messages.Answer(zv::kIdYes); // end cruising
    EXPECT_EQ(prompts.m_nRingTypeAsked, asked);
    Step(20000);
    EXPECT_FALSE(graph.m_bRunning);
    EXPECT_EQ(graph.m_nCompletedTests[0], 0);
}

// When a run ends (a test to its end, a cruise stopped, a start given up) the status line
// shows the idle screen's device status at once, not the run's last text.
TEST_F(ScreenRig, TheStatusLineShowsTheIdleScreenOnceARunEnds)
{
    const QString idle = QStringLiteral("Idle - Monitoring");
    Open();
    Click(Control(Win::StartStop));
    ASSERT_TRUE(graph.m_bRunning);
    Step(20000);
    ASSERT_FALSE(graph.m_bRunning);
    ASSERT_EQ(graph.m_nCompletedTests[0], 1);
    EXPECT_EQ(Text(Win::Status), idle);

    // A start given up at the ring question.
    graph.SetStatusText(Str::MeasuringZeroFlowPressure, {});
    prompts.m_bAbandonAtRingType = true;
    messages.AnswerAllWith(zv::kIdOk);
    messages.Answer(zv::kIdYes); // "Proceed with Test" with the data of the first
    Click(Control(Win::StartStop));
    ASSERT_FALSE(graph.m_bRunning);
    window->RefreshFromEngine();
    EXPECT_EQ(Text(Win::Status), idle);
    prompts.m_bAbandonAtRingType = false;

    // A cruise stopped; off line, the idle screen says so.
    modal = [](QDialog &dialog) {
        auto *cruise = qobject_cast<CCruiseDialog *>(&dialog);
        if (!cruise)
            return int(QDialog::Rejected);
        cruise->PressureEdit()->setText(QStringLiteral("30"));
        cruise->ZeroFlowRadio(0)->setChecked(true);
        cruise->accept();
        return cruise->result();
    };
    Click(Control(Win::Cruise));
    ASSERT_TRUE(graph.m_bRunning);
    Step(200);
    window->OnStartStop();
    messages.Answer(zv::kIdYes);
    graph.m_bOffLine = 1;
    Step(200);
    ASSERT_FALSE(graph.m_bRunning);
    EXPECT_EQ(Text(Win::Status), QStringLiteral("OFF LINE: Communication with devices disabled"));
    // A status given by its id after a free text is shown again.
    graph.m_bOffLine = 0;
    graph.SetStatusText(Str::IdleMonitoring, {});
    graph.SetStatus(QStringLiteral("Sampling Data"));
    graph.SetStatusText(Str::IdleMonitoring, {});
    EXPECT_EQ(graph.m_strStatus, idle);
}

TEST_F(ScreenRig, ClearEmptiesTheGraphAfterTheQuestion)
{
    Open();
    Click(Control(Win::StartStop));
    Step(20000);
    ASSERT_EQ(graph.m_nCompletedTests[0], 1);
    messages.Answer(zv::kIdNo);
    Click(Control(Win::Clear));
    EXPECT_EQ(graph.m_nCompletedTests[0], 1);
    messages.Answer(zv::kIdYes);
    Click(Control(Win::Clear));
    EXPECT_EQ(graph.m_nCompletedTests[0], 0);
    EXPECT_EQ(graph.m_nPointCount[0], 0);
    window->grab();
    EXPECT_TRUE(window->Graph().points.empty());
    EXPECT_FALSE(Enabled(Win::Clear));
}

// A click on a marker offers the point; ticking Delete asks "Are you sure?" at the point
// clicked, with the question mark, and Yes removes it.
TEST_F(ScreenRig, APointPickedOnTheGraphIsDeleted)
{
    Open();
    Click(Control(Win::StartStop));
    Step(20000);
    ASSERT_EQ(graph.m_nCompletedTests[0], 1);
    const int before = graph.m_nPointCount[0];
    messages.Clear();
    messages.Answer(zv::kIdYes);
    window->grab();
    ASSERT_GE(window->Painter().m_Markers.size(), 3u);
    const QPoint click = window->mapToGlobal(window->Painter().m_Markers[2].center());
    const QString shown = PickThirdMarker([](CDataPointSelected &picked) {
        picked.DeleteBox()->setChecked(true);
        picked.accept();
    });
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(graph.m_nPointCount[0], before - 1);
    ASSERT_EQ(messages.Asked().size(), 1u);
    const zv::MessageRequest &sure = messages.Asked()[0];
    EXPECT_EQ(sure.text, QStringLiteral("Are you sure?"));
    EXPECT_EQ(sure.icon, zv::kIconQuestion);
    EXPECT_EQ(sure.buttonSet, zv::kButtonSetYesNo);
    EXPECT_TRUE(sure.sizable);
    EXPECT_EQ(QPoint(sure.screenX, sure.screenY), click);
}

// The data point dialog opens 20 pixels right of and below the click, every time: where
// the operator moved it before does not count.
TEST_F(ScreenRig, ThePointDialogOpensBesideTheClickEveryTime)
{
    CTestDataBuilder(graph).Station(0, 0.0, {{20.0, 600, 20}, {35.0, 850, 35}, {50.0, 1050, 50}, {65.0, 1250, 65}},
                                    0.0);
    Open();
    window->grab(); // draws the markers
    const int points = graph.m_nPointCount[0];
    const QPoint click = window->mapToGlobal(window->Painter().m_Markers.size() > 2
                                                 ? window->Painter().m_Markers[2].center()
                                                 : QPoint());
    QPoint opened;
    const auto moveTo = [&opened](QPoint to, bool ok) {
        return [&opened, to, ok](CDataPointSelected &picked) {
            opened = picked.pos();
            picked.move(to);
            ok ? picked.accept() : picked.reject();
        };
    };
    PickThirdMarker(moveTo({300, 200}, true));
    EXPECT_EQ(opened, click + QPoint(20, 20));
    PickThirdMarker(moveTo({500, 120}, false));
    EXPECT_EQ(opened, click + QPoint(20, 20));
    PickThirdMarker(moveTo({0, 0}, true));
    EXPECT_EQ(opened, click + QPoint(20, 20));
    EXPECT_EQ(graph.m_nPointCount[0], points); // nothing deleted on the way
}

// A depressurisation point picked on the graph shows its pressure with its sign, and the
// dialog's Help shows its topic.
TEST_F(ScreenRig, APickedDepressurisationPointShowsItsSignAndHelp)
{
    struct Help : IHelpService {
        void ShowHelpTopic(int topic) override { topics.push_back(topic); }
        std::vector<int> topics;
    } help;
    graph.m_nCurrentDirection = 1;
    CTestDataBuilder(graph).Station(1, -0.2, {{-20.2, 600, 20}, {-35.2, 850, 35}, {-50.2, 1050, 50}, {-65.2, 1250, 65}},
                                    -0.2);
    Open();
    window->SetHelpService(&help);
    const QString shown = PickThirdMarker([](CDataPointSelected &picked) { picked.HelpButton()->click(); });
    EXPECT_TRUE(shown.startsWith(QLatin1Char('-'))) << shown.toStdString();
    EXPECT_EQ(help.topics, std::vector<int>{209});
}

// --- the prompts ---------------------------------------------------------------------------------

TEST(TestPrompts, CruisePressureIsCheckedAtOk)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const struct {
        const char *text;
        bool accepted;
        double value;
    } cases[] = {{"100", true, 100.0}, {"-100", true, -100.0}, {"", true, 0.0}, {"100.1", false, 0},
                 {"-150", false, 0},   {"1e999", false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        messages.Clear();
        CCruiseDialog dialog;
        dialog.PressureEdit()->setText(QString::fromLatin1(c.text));
        dialog.Button(CCruiseDialog::Ok)->click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(messages.AskedId(Str::CruisePressureRange), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dialog.m_dCruisePressure, c.value);
        }
    }
    // Letters never reach the field.
    CCruiseDialog dialog;
    dialog.PressureEdit()->setText(QStringLiteral("2x5"));
    EXPECT_EQ(dialog.PressureEdit()->text(), QStringLiteral("25"));
}

TEST(TestPrompts, PromptsCloseOnlyThroughTheirButtons)
{
    CTestPauseDialog pause(false, QStringLiteral("Cruising is paused!"), 136);
    EXPECT_EQ(pause.Button(CTestPauseDialog::Proceed)->text(), QStringLiteral("Proceed with Cruise"));
    EXPECT_EQ(pause.Button(CTestPauseDialog::Stop)->text(), QStringLiteral("Stop Cruise"));
    pause.show();
    Key(&pause, Qt::Key_Escape);
    Key(&pause, Qt::Key_Return);
    EXPECT_TRUE(pause.isVisible());
    pause.Button(CTestPauseDialog::Stop)->click();
    EXPECT_EQ(pause.result(), CTestPauseDialog::kStop);
    // A long message is painted smaller than a seventh of the band, a short one at most that.
    CTestPauseDialog longer(true, QStringLiteral("WARNING! Excessive building pressure fluctuation\r\nfor the "
                                                 "current target pressure."),
                            136);
    longer.show();
    CTestPauseDialog shorter(true, QStringLiteral("Hi"), 136);
    shorter.show();
    EXPECT_LT(longer.MessageFontHeight(), longer.MessageBand().height() / 7);
    EXPECT_LE(shorter.MessageFontHeight(), shorter.MessageBand().height() / 7);
    EXPECT_FALSE(SaveScreenshot(&longer, QStringLiteral("test-pause-prompt")).isEmpty());
}

TEST(TestPrompts, RingTypeOffersTheRingsOfTheFan)
{
    const struct {
        char fan;
        const char *names;
    } cases[] = {{'A', "None 1 2 3"}, {'B', "None 1 2 3 4"}, {'5', "None A B C D E"}};
    for (const auto &c : cases) {
        CRingTypeDialog dialog(QLatin1Char(c.fan), 0, false);
        QStringList names;
        for (int k = 0; k <= 5; ++k)
            if (QRadioButton *radio = dialog.Radio(k))
                names << radio->text();
        EXPECT_EQ(names.join(QLatin1Char(' ')), QString::fromLatin1(c.names)) << c.fan;
        EXPECT_EQ(dialog.Button(CRingTypeDialog::Proceed)->text(), QStringLiteral("Proceed with Test"));
    }
    CRingTypeDialog cruise(QLatin1Char('3'), 2, true);
    EXPECT_EQ(cruise.Button(CRingTypeDialog::Terminate)->text(), QStringLiteral("Terminate Cruise"));
    EXPECT_TRUE(cruise.Radio(2)->isChecked());
    cruise.Radio(4)->click();
    cruise.Button(CRingTypeDialog::Proceed)->click();
    EXPECT_EQ(cruise.m_nRing, 4);
}

// --- through the view ------------------------------------------------------------------------------

struct ViewScreen : ::testing::Test {
    CScriptedMessages messages;
    std::unique_ptr<CMainFrame> frame;
    COstrun1View *view = nullptr;

    void SetUp() override
    {
        CMainFrame::s_bShowStartupPanel = false;
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->Create());
        view = frame->View();
        frame->resize(1366, 740);
        frame->show();
        view->m_RunModal = [](QDialog &) { return int(QDialog::Accepted); };
        messages.AnswerAllWith(zv::kIdOk);
        ASSERT_TRUE(view->Commands().Execute(Cmd::NewTest));
        CTestInfoPages &pages = view->TestInfo();
        pages.m_TestSettings.m_nTestMethod = 1;
        pages.m_TestSettings.m_chTestMethod[0] = pages.m_TestSettings.m_chTestMethod[1] = QLatin1Char('A');
        g_CurrentDirection = 0;
    }
    void TearDown() override
    {
        view->TestFile().m_bTestOpen = 0;
        frame.reset();
    }
    CTestScreenWindow *Screen() const { return ShownTestScreen(view); }
};

TEST_F(ViewScreen, NextOnTestSettingsAndGotoShowTheScreen)
{
    ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph));
    WaitFor([this] { return Screen() != nullptr; });
    ASSERT_NE(Screen(), nullptr);
    EXPECT_TRUE(view->TestGraph()->WindowExists());
    EXPECT_TRUE(Screen()->isVisible());
    ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestSettings));
    WaitFor([this] { return !view->TestGraph()->WindowExists(); });
    EXPECT_FALSE(view->TestGraph()->WindowExists());
    view->OnPageNavigate(PageCode::TestSettings, NavKind::Next);
    WaitFor([this] { return view->TestGraph()->WindowExists(); });
    EXPECT_TRUE(view->TestGraph()->WindowExists());
    CTestScreenWindow *screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isVisible());
    // Display Large Meters switches the graph for the meters and back.
    EXPECT_FALSE(view->Commands().IsChecked(Cmd::DisplayLargeMeters));
    ASSERT_TRUE(view->Commands().Execute(Cmd::DisplayLargeMeters));
    EXPECT_TRUE(view->Commands().IsChecked(Cmd::DisplayLargeMeters));
    ASSERT_TRUE(view->Commands().Execute(Cmd::DisplayLargeMeters));
    EXPECT_EQ(view->TestGraph()->m_bLargeMeters, 0);
    // The manual method has no live readings to show large.
    CTestSettingsDialog &settings = view->TestInfo().m_TestSettings;
    for (const char method : {'M', 'S', 'A'}) {
        settings.m_chTestMethod[0] = settings.m_chTestMethod[1] = QLatin1Char(method);
        EXPECT_EQ(view->Commands().IsEnabled(Cmd::DisplayLargeMeters), method != 'M') << method;
    }
}

// The view's timer monitors the gauges and steps a run only while the screen is open: the
// window lets it when it opens, Next takes it back, and a command of the screen holds it
// only while its dialog is up. The device viewer keeps the timer's device check away from
// the gauges it reads.
TEST_F(ViewScreen, TheOpenScreenLetsTheTimerStepIt)
{
    EXPECT_EQ(g_TestScreenActive, 0); // New Test
    ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph));
    WaitFor([this] { return Screen() != nullptr; });
    CTestScreenWindow *screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(g_TestScreenActive, 1);

    view->TestGraph()->m_nGauges = 1;
    int activeInside = -1, viewerOpenInside = -1;
    view->m_RunModal = [&](QDialog &dialog) {
        if (QString(dialog.metaObject()->className()) == QStringLiteral("CDeviceDataDialog")) {
            activeInside = g_TestScreenActive;
            viewerOpenInside = view->m_Timer.m_bDeviceViewerOpen;
        }
        return int(QDialog::Accepted);
    };
    Click(screen->Control(CTestScreenWindow::DataBoxInfo));
    EXPECT_EQ(activeInside, 0);
    EXPECT_EQ(viewerOpenInside, 1);
    EXPECT_EQ(view->m_Timer.m_bDeviceViewerOpen, 0);
    EXPECT_EQ(g_TestScreenActive, 1);

    Click(screen->Control(CTestScreenWindow::Previous));
    WaitFor([this] { return !view->TestGraph()->WindowExists(); });
    EXPECT_FALSE(view->TestGraph()->WindowExists());
    EXPECT_EQ(g_TestScreenActive, 0);
    ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph));
    WaitFor([this] { return Screen() != nullptr; });
    EXPECT_EQ(g_TestScreenActive, 1);
    ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestSettings));
    WaitFor([this] { return !view->TestGraph()->WindowExists(); });
    EXPECT_EQ(g_TestScreenActive, 0);
}

// Data Table with an empty equipment field: the message says the readings are about to be
// entered (not that a test starts), the equipment page comes up, and Cancel there leaves
// the grid closed.
TEST_F(ViewScreen, DataTableWithIncompleteEquipmentAsksForItBeforeTheDataAreEntered)
{
    CTestInfoPages &pages = view->TestInfo();
    pages.m_TestSettings.m_nTestMethod = 0;
    pages.m_TestSettings.m_chTestMethod[0] = pages.m_TestSettings.m_chTestMethod[1] = QLatin1Char('M');
    pages.m_TestingConditions.m_strComments = QStringLiteral("None");
    pages.m_TestingConditions.m_strDeviations = QStringLiteral("None");
    pages.m_EquipmentInfo.m_strFanSerial.clear();
    ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph));
    WaitFor([this] { return Screen() != nullptr; });
    ASSERT_NE(Screen(), nullptr);
    QStringList shown;
    view->m_RunModal = [&shown](QDialog &dialog) {
        shown << QString::fromLatin1(dialog.metaObject()->className());
        return int(QDialog::Rejected);
    };
    messages.Clear();
    Click(Screen()->Control(CTestScreenWindow::DataTable));
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].text, QStringLiteral("All Equipment Information data fields must be filled.\n\n"
                                                       "Please complete the Equipment Information data entry\n"
                                                       "before entering the test data."));
    EXPECT_EQ(shown, QStringList{QStringLiteral("CEquipmentInfoWindow")});
}

// The idle screen at the view sizes of a 1366×768 and a 1920×1080 screen: nothing clipped.
TEST_F(ViewScreen, PicturesAtTheUsualScreenSizes)
{
    const struct {
        QSize frame;
        const char *name;
    } sizes[] = {{{1366, 740}, "test-screen-idle-1366x768"}, {{1920, 1050}, "test-screen-idle-1920x1080"}};
    view->TestGraph()->m_nGauges = 1;
    for (const auto &size : sizes) {
        SCOPED_TRACE(size.name);
        frame->resize(size.frame);
        WaitFor([&] { return frame->size() == size.frame; });
        ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph));
        WaitFor([this] { return Screen() != nullptr; });
        CTestScreenWindow *screen = Screen();
        ASSERT_NE(screen, nullptr);
        EXPECT_LE(screen->width(), size.frame.width());
        EXPECT_LE(screen->height(), size.frame.height());
        ExpectNothingClipped(screen);
        EXPECT_FALSE(SaveScreenshot(screen, QString::fromLatin1(size.name)).isEmpty());
        ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestSettings));
        WaitFor([this] { return !view->TestGraph()->WindowExists(); });
    }
}

// The meter boxes of a graph rectangle 600 pixels high, and where their texts go.
TEST(LargeMeters, BoxesCaptionsAndDigitsOfA600PixelArea)
{
    QRect boxes[3];
    LayoutLargeMeters(QRect(0, 0, 1000, 600), boxes);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(boxes[k].width(), 330);
        EXPECT_EQ(boxes[k].height(), 100);
        EXPECT_EQ(boxes[k].x() + boxes[k].width(), 950);
    }
    EXPECT_EQ(boxes[0].y(), 50);
    EXPECT_EQ(boxes[1].y(), 175);
    EXPECT_EQ(boxes[2].y(), 300);
    const QRect caption = CLargeDigitalMeter::CaptionRect(boxes[1], 1);
    EXPECT_EQ(caption.width(), 495);
    EXPECT_EQ(boxes[1].x() - (caption.x() + caption.width()), 14);
    const QRect digits = CLargeDigitalMeter::ValueRect(boxes[1]);
    EXPECT_EQ(boxes[1].y() - digits.y(), 12);
    EXPECT_EQ(boxes[1].width() - digits.width(), 12);
    EXPECT_EQ(digits.y() + digits.height() - (boxes[1].y() + boxes[1].height()), 6);
}

// The live texts of a reading: "Low" at the ring's minimum fan pressure, one decimal for
// Sorvane B on ring 4, no baseline while idle.
TEST_F(ScreenRig, LiveTextsOfAReading)
{
    graph.UpdateFanCalibration(0);
    const double minFan = session.fans.m_dSelectedMinFanPressure;
    graph.ShowLiveValues(1, 40.04, 0.0, minFan, 812.34, 0);
    EXPECT_EQ(graph.m_strFlow, QStringLiteral("Low"));
    EXPECT_TRUE(graph.m_strBaseline.isEmpty());
    graph.ShowLiveValues(0, 40.04, 0.76, minFan + 0.01, 812.34, 0);
    EXPECT_EQ(graph.m_strFlow, QStringLiteral("812"));
    EXPECT_EQ(graph.m_strBuildingPressure, QStringLiteral("40.0"));
    EXPECT_EQ(graph.m_strBaseline, QStringLiteral("0.8"));
    graph.m_Settings.fanCode = QLatin1Char('B');
    graph.m_nRing[0] = 4;
    graph.ShowLiveValues(0, 40.0, 0.0, 1e6, 30.14, 0);
    EXPECT_EQ(graph.m_strFlow, QStringLiteral("30.1"));
    graph.m_nRing[0] = 3;
    graph.ShowLiveValues(0, 40.0, 0.0, 1e6, 30.14, 0);
    EXPECT_EQ(graph.m_strFlow, QStringLiteral("30"));
    Open();
    window->RefreshFromEngine();
    EXPECT_EQ(Text(Win::Flow), QStringLiteral("30"));
}

// Idle monitoring shows its one-second means as the live values do: "Low" with the fan off,
// no baseline, the air change rate near 50 Pa, the zones less their zero flow, and a
// Sorvane B on ring 4 with its decimal.
TEST_F(ScreenRig, IdleMonitoringShowsTheLiveValues)
{
    auto &settings = session.pages.m_TestSettings;
    settings.m_bZonalPressures = 1;
    session.pagesLink.m_bAutoSelect = false;
    settings.m_bZoneActive[0][3] = 1;
    session.pages.m_DwellingInfo.m_dVolume[0] = 250.0;
    sim.m_ZoneFractions = {0.5};
    sim.m_dNoise = 0.0;
    sim.m_dBaseline = 0.0;
    graph.m_nGaugeChannels[0] = 3;
    graph.m_nChannelsInUse = 3;
    graph.m_dZoneZero[3] = 1.0;
    graph.m_strBaseline = QStringLiteral("0.8"); // left by the last test
    Open();
    const auto monitorOneSecond = [this] {
        for (int i = 0; i < 25; ++i)
            graph.MonitorStep();
        window->RefreshFromEngine();
    };
    monitorOneSecond();
    EXPECT_EQ(Text(Win::Flow), QStringLiteral("Low"));
    EXPECT_EQ(Text(Win::Baseline), QString());
    EXPECT_EQ(graph.m_strAirChangeRate, QString());

    const struct {
        QChar fan;
        int ring;
        bool decimal;
    } cases[] = {{QLatin1Char('3'), 0, false}, {QLatin1Char('B'), 4, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ring);
        graph.m_Settings.fanCode = sim.m_chFanCode = c.fan;
        graph.m_nRing[0] = sim.m_nRing = c.ring;
        graph.UpdateFanCalibration(0);
        // A building that this fan and ring hold at 50 Pa.
        const double deltaP = 50.0;
        const int command = 10000;
        sim.m_dLeakageC = sim.Flow(command, c.ring) / std::pow(deltaP, sim.m_dLeakageN);
        sim.SetFanSpeedControl(command);
        sim.Delay(5000);
        monitorOneSecond();
        monitorOneSecond();
        const QString flow = Text(Win::Flow);
        EXPECT_EQ(flow.contains(QLatin1Char('.')), c.decimal) << flow.toStdString();
        EXPECT_NE(flow, QStringLiteral("Low"));
        EXPECT_FALSE(graph.m_strAirChangeRate.isEmpty());
        const double building = graph.m_strBuildingPressure.toDouble();
        EXPECT_NEAR(building, deltaP, 3.0);
        // The zone's last reading less its zero flow.
        EXPECT_NEAR(Text(Win::ZoneValueFirst).toDouble(), graph.m_dZoneReading[3] - 1.0, 0.051);
        EXPECT_NEAR(Text(Win::ZoneValueFirst).toDouble(), 0.5 * deltaP - 1.0, 2.0);
    }
}

// The settings panel of the pause prompt: no minus sign, the four settings stored on OK.
TEST(TestPrompts, SettingsPanelStoresItsFourSettings)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    CTestSettingsDialog settings;
    CAdjustSettingsDialog panel(settings);
    panel.Edit(CAdjustSettingsDialog::TargetTolerance)->setText(QStringLiteral("-3.5"));
    EXPECT_EQ(panel.Edit(CAdjustSettingsDialog::TargetTolerance)->text(), QStringLiteral("3.5"));
    panel.Edit(CAdjustSettingsDialog::HighPressureLimit)->setText(QStringLiteral("95"));
    panel.accept();
    EXPECT_EQ(settings.m_dTargetTolerance, 3.5);
    EXPECT_EQ(settings.m_strHighPressureLimit, QStringLiteral("95"));
    EXPECT_EQ(settings.m_dHighPressureLimit, 95.0);
    std::vector<int> topics;
    panel.m_ShowHelp = [&topics](int topic) { topics.push_back(topic); };
    panel.HelpButton()->click();
    EXPECT_EQ(topics, std::vector<int>{137});
}

// The ring list dropped down holds the view's timer off the screen.
TEST_F(ScreenRig, TheOpenRingListHoldsTheTimer)
{
    Open();
    auto *combo = static_cast<QComboBox *>(Control(Win::RingCombo));
    combo->showPopup();
    WaitFor([this] { return graph.RingListOpen(); });
    EXPECT_TRUE(graph.RingListOpen());
    combo->hidePopup();
    WaitFor([this] { return !graph.RingListOpen(); });
    EXPECT_FALSE(graph.RingListOpen());
}

// A gauge whose battery is low: the amber badge under the status line names it.
TEST_F(ScreenRig, LowBatteryBadgeUnderTheStatusLine)
{
    Open();
    graph.m_bBatteryBadgeShown = 1;
    graph.m_nBatteryBadgeSlot = 0;
    window->RefreshFromEngine();
    const QImage image = window->grab().toImage();
    const QRect badge = window->BatteryBadgeRect();
    ASSERT_TRUE(window->rect().contains(badge));
    EXPECT_EQ(image.pixelColor(badge.left() + 2, badge.top() + 2), QColor(255, 228, 0));
    EXPECT_FALSE(SaveScreenshot(window.get(), QStringLiteral("test-screen-battery-badge")).isEmpty());
}

// Zones A, B and D active, C not: the panel shows A and B, the graph leaves room above it.
TEST_F(ScreenRig, ZonePanelShowsTheZonesUpToTheFirstInactiveOne)
{
    Open();
    const int plainTop = window->GraphRect().top();
    auto &settings = session.pages.m_TestSettings;
    settings.m_bZonalPressures = 1;
    settings.m_bZoneActive[0][3] = settings.m_bZoneActive[0][4] = settings.m_bZoneActive[0][6] = 1;
    settings.m_bZoneActive[0][5] = 1; // A to D in use first, for the picture
    for (int z = 5; z <= 6; ++z) {
        graph.m_strZoneCaption[z] = QStringLiteral("Flat %1").arg(z - 2);
        graph.m_strZoneChannelText[z] = QStringLiteral("Aux Port 2 Ch %1").arg(QChar(u'A' + z - 5));
        graph.m_strZoneValue[z] = QStringLiteral("-0.4");
    }
    graph.m_strZoneCaption[3] = QStringLiteral("Flat 1");
    graph.m_strZoneCaption[4] = QStringLiteral("Flat 2");
    graph.m_strZoneChannelText[3] = QStringLiteral("Aux Port 1 Ch A");
    graph.m_strZoneChannelText[4] = QStringLiteral("Aux Port 1 Ch B");
    graph.m_strZoneValue[3] = QStringLiteral("49.8");
    graph.m_strZoneValue[4] = QStringLiteral("12.1");
    Open();
    for (int z = 0; z < 4; ++z)
        EXPECT_TRUE(Control(Win::ZoneValueFirst + z)->isVisible()) << z;
    ExpectNothingClipped(window.get());
    EXPECT_FALSE(SaveScreenshot(window.get(), QStringLiteral("test-screen-zones")).isEmpty());
    settings.m_bZoneActive[0][5] = 0;
    Open();
    EXPECT_TRUE(Control(Win::ZoneValueFirst)->isVisible());
    EXPECT_TRUE(Control(Win::ZoneValueFirst + 1)->isVisible());
    EXPECT_FALSE(Control(Win::ZoneValueFirst + 2)->isVisible());
    EXPECT_FALSE(Control(Win::ZoneValueFirst + 3)->isVisible());
    EXPECT_EQ(Text(Win::ZoneValueFirst + 1), QStringLiteral("12.1"));
    EXPECT_GT(window->GraphRect().top(), 3 * plainTop);
}

// The status line in the status colour, the battery badge and the zones' channel texts only
// while every device the test needs is connected and not off line; after the environmental
// data are edited the same choice is made again.
TEST_F(ScreenRig, DeviceAreasFollowTheConnectedDevices)
{
    auto &settings = session.pages.m_TestSettings;
    settings.m_bZonalPressures = 1;
    settings.m_bZoneActive[0][3] = 1;
    graph.m_strZoneCaption[3] = QStringLiteral("Flat 1");
    graph.m_strZoneChannelText[3] = QStringLiteral("KM410 - 1234 Ch A");
    graph.m_bBatteryBadgeShown = 1;
    graph.m_nBatteryBadgeSlot = 0;
    Open();
    const QColor amber(255, 228, 0);
    auto badge = [this] {
        const QImage picture = window->grab().toImage();
        const QRect r = window->BatteryBadgeRect();
        return picture.pixelColor(r.left() + 2, r.center().y());
    };
    auto statusColour = [this] { return Control(Win::Status)->palette().color(QPalette::Window); };
    EXPECT_TRUE(window->DeviceAreasLive());
    EXPECT_EQ(badge(), amber);
    EXPECT_FALSE(window->ZoneChannelTextRect(3).isEmpty());
    EXPECT_EQ(statusColour(), QColor(Qt::white));
    const struct {
        int gauges;
        int offLine;
    } down[] = {{0, 0}, {1, 1}};
    for (const auto &c : down) {
        graph.m_nGauges = c.gauges;
        graph.m_bOffLine = c.offLine;
        window->RefreshFromEngine();
        EXPECT_FALSE(window->DeviceAreasLive());
        EXPECT_NE(badge(), amber);
        EXPECT_TRUE(window->ZoneChannelTextRect(3).isEmpty());
        EXPECT_EQ(statusColour(), window->palette().color(QPalette::Button));
    }
    graph.m_nGauges = 1;
    graph.m_bOffLine = 0;
    window->OnEditEnvData();
    EXPECT_TRUE(window->DeviceAreasLive());
    EXPECT_EQ(badge(), amber);
    EXPECT_FALSE(window->ZoneChannelTextRect(3).isEmpty());
}

// Long device names: each zone's name and green channel text stay clear of every zone value
// box and of each other, at the view sizes of a 1366×768 and a 1920×1080 screen.
TEST_F(ScreenRig, ZoneChannelTextsOverlapNothing)
{
    auto &settings = session.pages.m_TestSettings;
    settings.m_bZonalPressures = 1;
    for (int z = 3; z <= 8; ++z) {
        settings.m_bZoneActive[0][z] = 1;
        graph.m_strZoneCaption[z] = QStringLiteral("Flat %1 upstairs").arg(z - 2);
        graph.m_strZoneChannelText[z] = QStringLiteral("KM6200 - 123456 Ch %1").arg(z % 2 ? 'A' : 'B');
        graph.m_strZoneValue[z] = QStringLiteral("-12.3");
    }
    graph.m_nChannelsInUse = 8;
    const struct {
        QSize area;
        const char *name;
    } sizes[] = {{{1366, 620}, "test-screen-zones-1366x768"}, {{1920, 930}, "test-screen-zones-1920x1080"}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(size.name);
        Open(size.area);
        window->grab();
        std::vector<QRect> taken;
        for (int z = 3; z <= 8; ++z) {
            const QRect box = Control(Win::ZoneValueFirst + z - 3)->geometry();
            ASSERT_TRUE(Control(Win::ZoneValueFirst + z - 3)->isVisible());
            taken.push_back(box);
            taken.push_back(window->ZoneNameRect(z));
            taken.push_back(window->ZoneChannelTextRect(z));
            EXPECT_FALSE(window->ZoneChannelTextRect(z).isEmpty());
        }
        for (size_t a = 0; a < taken.size(); ++a) {
            EXPECT_TRUE(window->rect().contains(taken[a])) << a;
            EXPECT_LT(taken[a].bottom(), window->GraphRect().top()) << a;
            for (size_t b = a + 1; b < taken.size(); ++b)
                EXPECT_FALSE(taken[a].intersects(taken[b])) << a << " " << b;
        }
        EXPECT_FALSE(SaveScreenshot(window.get(), QString::fromLatin1(size.name)).isEmpty());
    }
}

// The manual method's Data Table opens the grid once the preparation and the equipment are
// complete.
TEST_F(ViewScreen, DataTableOpensTheManualGrid)
{
    CTestInfoPages &pages = view->TestInfo();
    pages.m_TestSettings.m_nTestMethod = 0;
    pages.m_TestSettings.m_chTestMethod[0] = pages.m_TestSettings.m_chTestMethod[1] = QLatin1Char('M');
    CompletePreparation(pages);
    int grids = 0;
    view->m_RunModal = [&grids](QDialog &dialog) {
        if (qobject_cast<CManualDataEntryWindow *>(&dialog))
            ++grids;
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph));
    WaitFor([this] { return Screen() != nullptr; });
    CTestScreenWindow *screen = Screen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->Control(CTestScreenWindow::DataTable)->isVisible());
    Click(screen->Control(CTestScreenWindow::DataTable));
    EXPECT_EQ(grids, 1);
    EXPECT_TRUE(view->TestGraph()->WindowExists());
}

// A station entered in the grid is checked against the standard when the grid closes, as a
// measured test is at its end, and the data are marked with the program's version.
TEST_F(ViewScreen, TheDataTableChecksTheEnteredStation)
{
    CTestInfoPages &pages = view->TestInfo();
    pages.m_TestSettings.m_nTestMethod = 0;
    pages.m_TestSettings.m_chTestMethod[0] = pages.m_TestSettings.m_chTestMethod[1] = QLatin1Char('M');
    pages.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
    pages.m_DwellingInfo.m_dVolume[0] = 200;
    pages.m_DwellingInfo.m_dEnvelopeArea[0] = 180;
    pages.m_DwellingInfo.m_bEnvelopeAreaVerified = 0;
    CompletePreparation(pages);
    view->m_RunModal = [this](QDialog &dialog) {
        if (!qobject_cast<CManualDataEntryWindow *>(&dialog))
            return int(QDialog::Rejected);
        // (what the grid hands to the test data on OK)
        CTestDataBuilder(*view->TestGraph())
            .Station(0, 0.1, {{20, 600, 20}, {35, 850, 35}, {50, 1050, 50}, {65, 1250, 65}}, 0.1);
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph));
    WaitFor([this] { return Screen() != nullptr; });
    CTestScreenWindow *screen = Screen();
    ASSERT_NE(screen, nullptr);
    Click(screen->Control(CTestScreenWindow::DataTable));
    EXPECT_EQ(pages.m_Deviations.OwnDeviation(6, 0, 0), QStringLiteral("Envelope area not verified."));
    EXPECT_FALSE(view->RunHost().m_strVersionLabel.isEmpty());
}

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

    CTestGraph1 &Graph() const { return *view->TestGraph(); }
    QString Shown(int id) const { return static_cast<QLabel *>(screen->Control(id))->text(); }

    void Prepare(QChar method)
    {
        CTestInfoPages &pages = view->TestInfo();
        CompletePreparation(pages);
        pages.m_TestSettings.m_nTestMethod = method == QLatin1Char('A') ? 1 : 2;
        pages.m_TestSettings.m_chTestMethod[0] = pages.m_TestSettings.m_chTestMethod[1] = method;
        pages.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
        pages.m_TestSettings.m_bZonalPressures = 1;
        pages.m_TestSettings.m_bZoneActive[0][3] = 1;
        pages.m_EquipmentInfo.m_chFanCode = QLatin1Char('3');
        sim.m_ZoneFractions = {0.5};
        view->m_Timer.m_bTimersSuspended = 1; // the test steps the run itself
        ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph));
        WaitFor([this] { return Screen() != nullptr; });
        screen = Screen();
        ASSERT_NE(screen, nullptr);
        CTestGraph1 &g = Graph();
        g.SetEngineSeams(&sim, &sim, &view->RunHost());
        g.m_nGauges = 1;
        g.m_nGaugeChannels[0] = 3;
        g.m_nChannelsInUse = 3;
        g.RestartAutoZeroTimer();
        sim.m_OnAutoZero = [this] { NoteScreen(); };
        view->m_RunModal = [this](QDialog &dialog) { return Answer(dialog); };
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
            CEnvironmentalConditionsDialog &page = view->TestInfo().m_Environment;
            for (int f = 0; f < CEnvironmentalConditionsDialog::kFieldCount; ++f) {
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
        if (Graph().m_bSampling && !Shown(CTestScreenWindow::ZoneValueFirst).isEmpty())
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
        Graph().SetEngineSeams(nullptr, nullptr, &view->RunHost());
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
    ASSERT_TRUE(g.m_bRunning);
    bool paused = false;
    for (int i = 0; i < 20000 && g.m_bRunning; ++i) {
        if (!paused && g.m_nPointCount[0] >= 4 && screen->Control(CTestScreenWindow::Pause)->isEnabled()) {
            Click(screen->Control(CTestScreenWindow::Pause));
            paused = true;
        }
        g.AutoTestStep();
        if (i % 50 == 0)
            NoteScreen();
    }
    ASSERT_FALSE(g.m_bRunning);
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
    view->TestGraph()->m_ChannelConfig[0].Clear();
    view->TestGraph()->m_nFileGauges = 0;
    const QString path = savedPath;
    const auto previous = CFileDialogService::SetChooser([&path](const FileDialogRequest &) { return path; });
    ASSERT_TRUE(view->Commands().Execute(Cmd::RetrieveExistingTest));
    CFileDialogService::SetChooser(previous);
    EXPECT_EQ(view->TestGraph()->m_nFileGauges, 1);
    EXPECT_EQ(view->TestGraph()->m_ChannelConfig[0].m_strSerialNumber, QStringLiteral("4711"));
    EXPECT_EQ(view->TestGraph()->m_ChannelConfig[0].m_strFirmwareVersion, QStringLiteral("21"));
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
        if (!g.m_bRunning || g.m_bOnTarget || g.m_bMeasuringZeroFlow)
            return;
        if (g.m_nStep != lastStep) {
            lastStep = g.m_nStep;
            settled = 0;
            sim.m_nFanCommand = static_cast<int>(sim.CommandFor(g.m_dTargetPressure[0][g.m_nStep], sim.m_nRing));
        }
        if (++settled % 15 == 0)
            press = true;
    };
    // Asked to cover the fan inlet at the end, the operator switches the fan off (the other
    // auto-zeroes are the start's, with the fan off, and each point's, while sampling).
    sim.m_OnAutoZero = [&] {
        if (g.m_bRunning && !g.m_bSampling)
            sim.m_nFanCommand = 0;
        NoteScreen();
    };
    Click(screen->Control(CTestScreenWindow::StartStop));
    ASSERT_TRUE(g.m_bRunning);
    for (int i = 0; i < 20000 && g.m_bRunning; ++i) {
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
    ASSERT_FALSE(g.m_bRunning);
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

// Another fan chosen on the equipment page: the ring list starts again at Open with the new
// fan's rings, and the live flows use the new fan's open coefficients.
TEST_F(ViewScreen, AnotherFanPutsTheRingBackToOpen)
{
    view->TestInfo().m_EquipmentInfo.m_chFanCode = QLatin1Char('3');
    ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph));
    WaitFor([this] { return Screen() != nullptr; });
    CTestScreenWindow *screen = Screen();
    ASSERT_NE(screen, nullptr);
    QWidget *slider = screen->Control(CTestScreenWindow::Slider);
    slider->setFocus();
    Key(slider, Qt::Key_E, QStringLiteral("e")); // ring E of the Model T
    ASSERT_EQ(view->TestGraph()->m_nRing[0], 5);
    view->m_RunModal = [](QDialog &dialog) {
        auto *window = qobject_cast<CEquipmentInfoWindow *>(&dialog);
        if (!window)
            return int(QDialog::Rejected);
        static_cast<QComboBox *>(window->Control(CEquipmentInfoWindow::FanModel))->setCurrentIndex(3); // Sorvane A
        static_cast<QPushButton *>(window->Control(CEquipmentInfoWindow::Ok))->click();
        return window->result();
    };
    ASSERT_TRUE(view->Commands().Execute(Cmd::EquipmentInfo));
    ASSERT_EQ(view->TestInfo().m_EquipmentInfo.m_chFanCode, QLatin1Char('A'));
    screen->RefreshFromEngine();
    EXPECT_EQ(view->TestGraph()->m_nRing[0], 0);
    auto *rings = static_cast<QComboBox *>(screen->Control(CTestScreenWindow::RingCombo));
    EXPECT_EQ(rings->count(), 4) << "Open and rings A to C of the Sorvane A";
    EXPECT_EQ(rings->currentIndex(), 0);
    const CFanCalibrationDialog &fans = view->FanCalibration();
    const int sorvaneA = CFanCalibrationDialog::FanIndexOfCode(QLatin1Char('A'));
    EXPECT_EQ(fans.m_dSelectedC, fans.m_dC[sorvaneA][0]);
    EXPECT_EQ(fans.m_dSelectedN, fans.m_dN[sorvaneA][0]);
}

// Alt hands the keyboard to the view (the menus' keys reach no control of the screen) and
// letting it go gives the focus back to the control that had it.
TEST_F(ViewScreen, AltHandsTheKeyboardToTheViewAndBack)
{
    view->TestGraph()->m_nGauges = 1;
    ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph));
    WaitFor([this] { return Screen() != nullptr; });
    CTestScreenWindow *screen = Screen();
    ASSERT_NE(screen, nullptr);
    QApplication::setActiveWindow(frame.get());
    QWidget *slider = screen->Control(CTestScreenWindow::Slider);
    slider->setFocus(Qt::OtherFocusReason);
    WaitFor([slider] { return QApplication::focusWidget() == slider; });
    ASSERT_EQ(QApplication::focusWidget(), slider);
    const double command = view->TestGraph()->m_dFanCommand;
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(slider, &alt);
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(screen->isAncestorOf(focus));
    EXPECT_EQ(screen->FocusControlId(), CTestScreenWindow::Slider);
    Key(focus, Qt::Key_Right); // a menu key, not a fan key
    EXPECT_EQ(view->TestGraph()->m_dFanCommand, command);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(focus, &up);
    EXPECT_EQ(QApplication::focusWidget(), slider);
}

// Picks an entry of a drop-down list as a user does: a click opens it, keys choose the entry.
void PickFromList(QComboBox *list, int index)
{
    Click(list);
    QAbstractItemView *items = list->view();
    ASSERT_TRUE(WaitFor([items] { return items->isVisible(); }));
    // The arrow keys move through the open list and Enter takes the entry.
    for (int row = list->currentIndex(); row != index; row += row < index ? 1 : -1)
        Key(items, row < index ? Qt::Key_Down : Qt::Key_Up);
    Key(items, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([items] { return !items->isVisible(); }));
}

// The environmental conditions window run as a modal dialog, shown and active for keys;
// null for any other dialog.
CEnvironmentalConditionsWindow *ActiveEnvironmentPage(QDialog &dialog)
{
    auto *page = qobject_cast<CEnvironmentalConditionsWindow *>(&dialog);
    if (!page)
        return nullptr;
    page->show();
    QApplication::setActiveWindow(page);
    WaitFor([page] { return page->isActiveWindow(); });
    return page;
}

// The direction list of the idle screen makes the other direction the current test with the
// reminder about the reference tap, and keeps the tests of the first.
TEST_F(ViewScreen, TheDirectionListSwitchesToTheOtherDirectionAndKeepsTheFirst)
{
    CTestInfoPages &pages = view->TestInfo();
    pages.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
    CTestGraph1 &g = *view->TestGraph();
    g.m_nCompletedTests[0] = 1; // a pressurization test measured before
    ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph));
    WaitFor([this] { return Screen() != nullptr; });
    CTestScreenWindow *screen = Screen();
    ASSERT_NE(screen, nullptr);
    auto *list = qobject_cast<QComboBox *>(screen->Control(CTestScreenWindow::DirectionList));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    EXPECT_FALSE(screen->Control(CTestScreenWindow::Direction)->isVisible());
    EXPECT_EQ(list->currentText(), QStringLiteral("Pressurization"));

    PickFromList(list, 1);
    EXPECT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked().back().stringId, Str::ReminderDepressurize);
    EXPECT_EQ(g_CurrentDirection, 1);
    EXPECT_EQ(g.m_nCurrentDirection, 1);
    EXPECT_EQ(pages.m_TestSettings.m_chTestMode[1], QLatin1Char('D'));
    EXPECT_EQ(pages.m_TestSettings.m_nTestIndex, 1);
    EXPECT_EQ(g.m_nCompletedTests[0], 1);
    EXPECT_EQ(list->currentText(), QStringLiteral("Depressurization"));

    // The settings page shows the new direction and leaves it as it is.
    ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestSettings));
    WaitFor([this] { return Screen() == nullptr; });
    view->OnPageNavigate(PageCode::TestSettings, NavKind::Next);
    WaitFor([this] { return Screen() != nullptr; });
    EXPECT_EQ(g_CurrentDirection, 1);
    EXPECT_EQ(pages.m_TestSettings.m_chTestMode[1], QLatin1Char('D'));
    screen = Screen();
    ASSERT_NE(screen, nullptr);
    list = qobject_cast<QComboBox *>(screen->Control(CTestScreenWindow::DirectionList));

    // The same direction again asks nothing; back to pressurization with its reminder.
    PickFromList(list, 1);
    EXPECT_EQ(messages.Asked().size(), 1u);
    PickFromList(list, 0);
    ASSERT_EQ(messages.Asked().size(), 2u);
    EXPECT_EQ(messages.Asked().back().stringId, Str::ReminderPressurize);
    EXPECT_EQ(g_CurrentDirection, 0);
    EXPECT_EQ(g.m_nCompletedTests[0], 1);
}

// During a run the direction is a text; the list comes back when the run ends.
TEST_F(ScreenRig, TheDirectionIsAListOnlyWhileNoTestRuns)
{
    int switches = 0;
    Open();
    EXPECT_FALSE(Control(Win::DirectionList)->isVisible()) << "without the settings there is no list";
    Win::Links links;
    links.math = &math;
    links.runModal = [this](QDialog &dialog) { return modal ? modal(dialog) : int(QDialog::Rejected); };
    links.setScreenActive = [this](int active) { return std::exchange(screenActive, active); };
    links.setTestMode = [&switches](QChar) { return ++switches > 0; };
    links.cruiseZeroFlow = &cruiseZeroFlow;
    links.cruisePressureText = &cruisePressure;
    window = std::make_unique<Win>(graph, links, &area);
    window->Relabel();
    window->setGeometry(0, 0, 640, 440);
    window->show();
    window->Initialise();
    EXPECT_TRUE(Control(Win::DirectionList)->isVisible());
    Click(Control(Win::StartStop));
    ASSERT_TRUE(graph.m_bRunning);
    window->RefreshFromEngine();
    EXPECT_FALSE(Control(Win::DirectionList)->isVisible());
    EXPECT_TRUE(Control(Win::Direction)->isVisible());
    EXPECT_EQ(Text(Win::Direction), QStringLiteral("Pressurization"));
    graph.m_bStopRequest = graph.m_bEndRequest = 1;
    Step(20000);
    ASSERT_FALSE(graph.m_bRunning);
    EXPECT_TRUE(Control(Win::DirectionList)->isVisible());
    EXPECT_EQ(switches, 0);

    // The arrow keys on the list choose the other direction; they never step the fan.
    QWidget *list = Control(Win::DirectionList);
    list->setFocus();
    const double fan = graph.m_dFanCommand;
    Key(list, Qt::Key_Down);
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(graph.m_dFanCommand, fan);
}

// Edit Env. Data lists every completed test of both directions; a change made to the second
// pressurization test and kept reaches that test alone.
TEST_F(ViewScreen, EditEnvDataListsTheCompletedTestsAndChangesTheOneChosen)
{
    CTestInfoPages &pages = view->TestInfo();
    pages.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
    CTestGraph1 &g = *view->TestGraph();
    g.m_nCompletedTests[0] = 2;
    g.m_nCompletedTests[1] = 1;
    using Env = CEnvironmentalConditionsDialog;
    for (int d = 0; d < 2; ++d)
        for (int test = 0; test < 2; ++test)
            for (int f = 0; f < Env::kFieldCount; ++f)
                pages.m_Environment.Text(f, d, test) = f == Env::PretestBarometricPressure || f == Env::PosttestBarometricPressure
                                                           ? QStringLiteral("1000")
                                                           : QString::number(10 + test);
    QStringList entries;
    QString cancelCaption;
    view->m_RunModal = [&](QDialog &dialog) {
        CEnvironmentalConditionsWindow *page = ActiveEnvironmentPage(dialog);
        if (!page)
            return int(QDialog::Rejected);
        auto *list = static_cast<QComboBox *>(page->Control(CEnvironmentalConditionsWindow::TestNumber));
        for (int i = 0; i < list->count(); ++i)
            entries << list->itemText(i);
        cancelCaption = static_cast<QPushButton *>(page->Control(CEnvironmentalConditionsWindow::Cancel))->text();
        if (list->count() < 2)
            return int(QDialog::Rejected);
        PickFromList(list, 1);
        auto *outdoor = static_cast<QLineEdit *>(page->Control(CEnvironmentalConditionsWindow::PretestOutdoor));
        EXPECT_EQ(outdoor->text(), QStringLiteral("11"));
        Click(outdoor);
        outdoor->selectAll();
        Key(outdoor, Qt::Key_7, QStringLiteral("7"));
        messages.Answer(zv::kIdYes);
        Click(page->Control(CEnvironmentalConditionsWindow::Ok));
        return page->result();
    };
    ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph));
    WaitFor([this] { return Screen() != nullptr; });
    CTestScreenWindow *screen = Screen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->Control(CTestScreenWindow::EditEnvData)->isEnabled());
    Click(screen->Control(CTestScreenWindow::EditEnvData));
    EXPECT_EQ(entries.size(), 3);
    EXPECT_EQ(cancelCaption, QStringLiteral("Cancel"));
    EXPECT_EQ(pages.m_Environment.Text(Env::PretestOutdoorTemperature, 0, 1), QStringLiteral("7"));
    EXPECT_EQ(pages.m_Environment.Text(Env::PretestOutdoorTemperature, 0, 0), QStringLiteral("10"));
    EXPECT_EQ(pages.m_Environment.Text(Env::PretestOutdoorTemperature, 1, 0), QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(g.m_dOutdoorTempPre[0][1], 7.0);
    EXPECT_FALSE(g.m_bRunning);
}

// The conditions of Pressurization Test 2 changed while depressurisation is the current
// direction: the pressurisation results follow at once, so that the saved results are
// those of the saved data.
TEST_F(ViewScreen, EditEnvDataRecomputesTheDirectionWhoseDataChanged)
{
    CTestInfoPages &pages = view->TestInfo();
    pages.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
    pages.m_TestSettings.m_chTestMode[1] = QLatin1Char('D');
    g_CurrentDirection = 1;
    CTestGraph1 &g = *view->TestGraph();
    for (const int t : {0, 0, 1}) {
        const double sign = t == 0 ? 1.0 : -1.0;
        std::vector<PointSpec> points;
        for (const double p : {25.0, 35.0, 45.0, 55.0})
            points.push_back({sign * p, 80 * std::pow(p, 0.62), p});
        CTestDataBuilder(g).Station(t, 0.0, points, 0.0);
    }
    using Env = CEnvironmentalConditionsDialog;
    for (const auto [d, test] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 0}})
        for (int f = 0; f < Env::kFieldCount; ++f)
            pages.m_Environment.Text(f, d, test) =
                f == Env::PretestBarometricPressure || f == Env::PosttestBarometricPressure ? QStringLiteral("1013.25")
                                                                                              : QStringLiteral("20");
    view->TestResults().ComputeTestResults(0);
    view->TestResults().ComputeTestResults(1);
    const double before = view->TestResults().Value(0, RQ_FlowAtReference);
    view->m_RunModal = [&](QDialog &dialog) {
        CEnvironmentalConditionsWindow *page = ActiveEnvironmentPage(dialog);
        if (!page)
            return int(QDialog::Rejected);
        auto *list = static_cast<QComboBox *>(page->Control(CEnvironmentalConditionsWindow::TestNumber));
        PickFromList(list, 1); // Pressurization Test 2
        auto *outdoor = static_cast<QLineEdit *>(page->Control(CEnvironmentalConditionsWindow::PretestOutdoor));
        Click(outdoor);
        outdoor->selectAll();
        Key(outdoor, Qt::Key_Minus, QStringLiteral("-"));
        Key(outdoor, Qt::Key_2, QStringLiteral("2"));
        Key(outdoor, Qt::Key_0, QStringLiteral("0"));
        messages.Answer(zv::kIdYes);
        Click(page->Control(CEnvironmentalConditionsWindow::Ok));
        return page->result();
    };
    ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph));
    WaitFor([this] { return Screen() != nullptr; });
    ASSERT_NE(Screen(), nullptr);
    Click(Screen()->Control(CTestScreenWindow::EditEnvData));
    ASSERT_EQ(pages.m_Environment.Text(Env::PretestOutdoorTemperature, 0, 1), QStringLiteral("-20"));
    EXPECT_NE(view->TestResults().Value(0, RQ_FlowAtReference), before);

    // Saved and opened again: the results written are the results of the data written.
    const QString path = CTestEnvironment::NewFolder(QStringLiteral("envedit")) + QStringLiteral("/edited.bld");
    ASSERT_TRUE(view->TestFile().SaveFile(path, 1));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString saved = CTestFile::DecodeFileBytes(file.readAll());
    CTestSession reopened;
    ASSERT_EQ(reopened.file.OpenTestFile(path), CTestFile::OpenResult::Loaded);
    const QString key = QStringLiteral("\nP_Q_at_Selected_Pressure:");
    const qsizetype at = saved.indexOf(key);
    ASSERT_GE(at, 0);
    const double written = saved.mid(at + key.size(), saved.indexOf(QLatin1Char('\n'), at + 1) - at - key.size()).toDouble();
    EXPECT_NEAR(written, reopened.results.Value(0, RQ_FlowAtReference), 1e-5);
}

// The seconds text shows what the engine gives, and nothing once its window opens.
TEST_F(ScreenRig, TheSecondsTextShowsWhatTheEngineGives)
{
    graph.m_strSeconds = QStringLiteral("12");
    Open();
    EXPECT_TRUE(graph.m_strSeconds.isEmpty());
    EXPECT_FALSE(Control(Win::Seconds)->isVisible());
    EXPECT_FALSE(Control(Win::SecondsLabel)->isVisible());
    graph.m_strSeconds = QStringLiteral("5");
    window->RefreshFromEngine();
    EXPECT_TRUE(Control(Win::Seconds)->isVisible());
    EXPECT_EQ(Text(Win::Seconds), QStringLiteral("5"));
    EXPECT_EQ(Text(Win::SecondsLabel), QStringLiteral("Seconds"));
}

// Zonal testing with fewer channels than active zones: No keeps the screen idle, Yes switches
// zonal testing off and starts.
TEST_F(ScreenRig, TooFewChannelsForTheZonesAsksToDropZonalTesting)
{
    auto &settings = session.pages.m_TestSettings;
    settings.m_bZonalPressures = 1;
    settings.m_bZoneActive[0][3] = settings.m_bZoneActive[0][4] = 1;
    int switched = -1;
    Open();
    // (the rig's links: the switch is the settings page's)
    Win::Links links;
    links.math = &math;
    links.setScreenActive = [this](int active) { return std::exchange(screenActive, active); };
    links.setZonalTesting = [&](bool on) {
        switched = on ? 1 : 0;
        settings.m_bZonalPressures = on ? 1 : 0;
    };
    window = std::make_unique<Win>(graph, links, &area);
    window->Relabel();
    window->setGeometry(0, 0, 640, 440);
    window->show();
    window->Initialise();
    messages.Answer(zv::kIdNo);
    Click(Control(Win::StartStop));
    EXPECT_FALSE(graph.m_bRunning);
    EXPECT_EQ(switched, -1);
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].helpTopic, 30);
    messages.Answer(zv::kIdYes);
    Click(Control(Win::StartStop));
    EXPECT_EQ(switched, 0);
    EXPECT_TRUE(graph.m_bRunning);
}
