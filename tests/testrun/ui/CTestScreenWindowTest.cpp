// The test screen's window as it shows itself: the controls and title of each method, the
// buttons and keys while idle, the live texts and the idle monitoring, the status line,
// the battery badge, the zone panel and the device areas, the direction list, the large
// meters; every text inside its control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

#include "tests/support/Screenshot.h"
#include "tests/support/WaitFor.h"
#include "tests/testrun/ui/TestScreenRigs.h"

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
        const double before = Now().fanCommand;
        Type(window.get(), Qt::Key_Up);
        if (!c.live) {
            EXPECT_EQ(Now().fanCommand, before);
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
    // The gauge unplugged and the devices found again (a new device scan): no gauge.
    Building([](CSimBuilding &building) { building.m_bConnected = false; });
    Send(OperatorEvent::kResetDevices);
    EXPECT_TRUE(WaitUntil([this] { return Run().gauges == 0 && !Enabled(Win::StartStop); }));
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
    Settings([](TestRunSettings &settings) { settings.fanCode = QLatin1Char('A'); });
    Open();
    // The first arrow of a fresh screen moves the fan; each key is taken by the engine.
    QWidget *slider = Control(Win::Slider);
    slider->setFocus();
    Type(slider, Qt::Key_Up, {}, false);
    const double one = Now().fanCommand;
    EXPECT_GT(one, 0.0);
    Type(slider, Qt::Key_Up, {}, false); // held: the step grows
    const double held = Now().fanCommand;
    EXPECT_GT(held - one, one);
    const unsigned passes = thread.Passes();
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(slider, &up);
    EXPECT_TRUE(Taken(passes));
    // Let go, the key starts again from the first step.
    Type(slider, Qt::Key_Up);
    EXPECT_NEAR(Now().fanCommand - held, one, 1e-9);
    Type(slider, Qt::Key_PageUp);
    EXPECT_NEAR(Now().fanCommand, one + 3 + one + 20, 1e-9);
    EXPECT_EQ(FromBuilding([](CSimBuilding &b) { return b.m_nFanCommand; }), static_cast<int>(Now().fanCommand));

    // Rings by key: '4' is no ring of Sorvane A, '2' is.
    Type(slider, Qt::Key_4, QStringLiteral("4"));
    EXPECT_EQ(Now().ring[0], 0);
    Type(slider, Qt::Key_2, QStringLiteral("2"));
    EXPECT_EQ(Now().ring[0], 2);
    EXPECT_EQ(static_cast<QComboBox *>(Control(Win::RingCombo))->currentIndex(), 2);
    // F shows the fan value and hides it again; the engine draws no curves of a direction
    // not yet tested.
    Type(slider, Qt::Key_F, QStringLiteral("f"));
    EXPECT_TRUE(Control(Win::FanValue)->isVisible());
    EXPECT_FALSE(Now().graph.showFitCurves);
    Key(slider, Qt::Key_F, QStringLiteral("f"));
    EXPECT_FALSE(Control(Win::FanValue)->isVisible());
    // Esc, Enter and S while idle neither leave the page nor wait in the queue for the next run.
    Key(slider, Qt::Key_Escape);
    Type(slider, Qt::Key_S, QStringLiteral("s"));
    EXPECT_TRUE(graph.OperatorInput().Empty());
    EXPECT_TRUE(window->isVisible());
}

// The keys reach the screen wherever the keyboard sits inside it: on the window itself (as a
// click on the graph leaves it, and as the semi-automatic screen, which has no slider to take
// it, opens) and on a widget made after the window was built.
TEST_F(ScreenRig, KeysReachTheScreenFromTheWindowItselfAndFromAWidgetMadeLater)
{
    SetMethod(QLatin1Char('S'));
    Open();
    EXPECT_EQ(window->focusWidget(), window.get());
    auto *later = new QLabel(QStringLiteral("later"), window.get());
    later->setFocusPolicy(Qt::StrongFocus);
    later->show();
    const struct {
        const char *name;
        QWidget *holder;
    } cases[] = {{"the window itself", window.get()}, {"a widget made later", later}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.holder->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(window->focusWidget(), c.holder);
        for (int shown = 0; shown < 2; ++shown) {
            Type(c.holder, Qt::Key_F, QStringLiteral("f"));
            EXPECT_EQ(Control(Win::FanValue)->isVisible(), shown == 0);
        }
    }
    // Esc on the idle screen leaves no page.
    window->setFocus(Qt::MouseFocusReason);
    Key(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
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
    Open();
    // The reading as the engine publishes it, on a Model 3 open or a Sorvane B on a ring.
    auto show = [this](bool low, std::optional<double> baseline, double flow, QChar fan = QLatin1Char('3'),
                       int ring = 0) {
        Publish([=](TestRunSnapshot &run) {
            run.live.flowLow = low;
            run.live.flow = flow;
            run.live.buildingPressure = 40.04;
            run.live.fanPressure = 100.0;
            run.live.baseline = baseline;
            run.fanCode = fan;
            run.ring[0] = ring;
        });
    };
    show(true, std::nullopt, 812.34);
    EXPECT_EQ(Text(Win::Flow), QStringLiteral("Low"));
    EXPECT_TRUE(Text(Win::Baseline).isEmpty());
    show(false, 0.76, 812.34);
    EXPECT_EQ(Text(Win::Flow), QStringLiteral("812"));
    EXPECT_EQ(Text(Win::BuildingPressure), QStringLiteral("40.0"));
    EXPECT_EQ(Text(Win::Baseline), QStringLiteral("0.8"));
    show(false, 0.0, 30.14, QLatin1Char('B'), 4);
    EXPECT_EQ(Text(Win::Flow), QStringLiteral("30.1"));
    show(false, 0.0, 30.14, QLatin1Char('B'), 3);
    EXPECT_EQ(Text(Win::Flow), QStringLiteral("30"));
}

// Idle monitoring shows its one-second means as the live values do: "Low" with the fan off,
// no baseline (a cruise has measured one), the air change rate near 50 Pa, the zones less
// their zero flow, and a Sorvane B on ring 4 with its decimal.
TEST_F(ScreenRig, IdleMonitoringShowsTheLiveValues)
{
    TestZones({3});
    session.pages.m_DwellingInfo.m_dVolume[0] = 250.0;
    sim.m_nChannels = 3; // the third for zone A
    sim.m_ZoneFractions = {0.5};
    sim.m_dZoneBaseline = 1.0;
    sim.m_dNoise = 0.0;
    sim.m_dFanNoise = 0.0;
    sim.m_dBaseline = 0.4;
    Open();
    // A cruise measures the zero flow first and is stopped: its baseline and zone zero stay.
    prompts.m_dCruiseTarget = 30.0;
    prompts.m_bCruiseZeroFlowFirst = true;
    Press(Win::Cruise);
    ASSERT_TRUE(WaitUntil([this] { return Run().phase == RunPhase::Cruising; }));
    EXPECT_EQ(Text(Win::Baseline), QStringLiteral("0.4"));
    messages.Answer(zv::kIdYes); // end cruising
    Press(Win::Cruise);
    ASSERT_TRUE(WaitForEnd());
    Building([](CSimBuilding &b) {
        b.m_dBaseline = 0.0;
        b.SetFanSpeedControl(0);
        b.Delay(5000);
    });
    const auto monitorOneSecond = [this] { ASSERT_TRUE(Readings(12)); };
    monitorOneSecond();
    monitorOneSecond();
    EXPECT_EQ(Text(Win::Flow), QStringLiteral("Low"));
    EXPECT_EQ(Text(Win::Baseline), QString());
    EXPECT_EQ(TestScreenTexts::AirChangeRate(window->Shown().live.airChangeRate), QString());

    const struct {
        QChar fan;
        int ring;
        bool decimal;
    } cases[] = {{QLatin1Char('3'), 0, false}, {QLatin1Char('B'), 4, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ring);
        // The fan of the equipment page, as the view hands it over, and the ring picked by
        // key on the idle screen.
        Building([&c](CSimBuilding &b) {
            b.m_chFanCode = c.fan;
            b.m_nRing = c.ring;
        });
        Settings([&c](TestRunSettings &settings) { settings.fanCode = c.fan; });
        {
            const CRunDataLock::Guard held(graph.DataLock());
            graph.ApplyFanChange();
        }
        ASSERT_TRUE(WaitUntil([this, &c] { return window->Shown().fanCode == c.fan; }));
        Control(Win::Slider)->setFocus();
        Type(Control(Win::Slider), c.ring == 0 ? Qt::Key_0 : Qt::Key_4, c.ring == 0 ? QStringLiteral("0") : QStringLiteral("4"));
        ASSERT_EQ(Now().ring[0], c.ring);
        // A building that this fan and ring hold at 50 Pa.
        const double deltaP = 50.0;
        Building([&c, deltaP](CSimBuilding &b) {
            const int command = 10000;
            b.m_dLeakageC = b.Flow(command, c.ring) / std::pow(deltaP, b.m_dLeakageN);
            b.SetFanSpeedControl(command);
            b.Delay(5000);
        });
        monitorOneSecond();
        monitorOneSecond();
        const QString flow = Text(Win::Flow);
        EXPECT_EQ(flow.contains(QLatin1Char('.')), c.decimal) << flow.toStdString();
        EXPECT_NE(flow, QStringLiteral("Low"));
        EXPECT_TRUE(window->Shown().live.airChangeRate.has_value());
        const double building = Text(Win::BuildingPressure).toDouble();
        EXPECT_NEAR(building, deltaP, 3.0);
        // The zone's reading (half the building's, over its zero flow of 1 Pa) less its zero flow.
        EXPECT_NEAR(Text(Win::ZoneValueFirst).toDouble(), 0.5 * building, 0.151) << Text(Win::ZoneValueFirst).toStdString();
    }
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
    Publish([](TestRunSnapshot &run) { run.batteryBadgeSlot = 0; });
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
    ChangePages([](CTestSettings &settings) {
        settings.m_bZonalPressures = true;
        settings.m_bZoneActive[0][3] = settings.m_bZoneActive[0][4] = settings.m_bZoneActive[0][6] = true;
        settings.m_bZoneActive[0][5] = true; // A to D in use first, for the picture
    });
    Publish([](TestRunSnapshot &run) {
        const double values[] = {49.8, 12.1, -0.4, -0.4};
        for (int z = 3; z <= 6; ++z) {
            run.zoneName[z] = QStringLiteral("Flat %1").arg(z - 2);
            run.zoneDevice[z] = QStringLiteral("Aux Port %1").arg(z < 5 ? 1 : 2);
            run.zoneChannel[z] = QChar(u'A' + (z - 3) % 2);
            run.live.zone[z] = values[z - 3];
        }
    });
    Open();
    for (int z = 0; z < 4; ++z)
        EXPECT_TRUE(Control(Win::ZoneValueFirst + z)->isVisible()) << z;
    ExpectNothingClipped(window.get());
    EXPECT_FALSE(SaveScreenshot(window.get(), QStringLiteral("test-screen-zones")).isEmpty());
    ChangePages([](CTestSettings &settings) { settings.m_bZoneActive[0][5] = false; });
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
    settings.m_bZonalPressures = true;
    settings.m_bZoneActive[0][3] = true;
    sim.m_nChannels = 3; // the third for zone A
    Publish([](TestRunSnapshot &run) {
        run.zoneName[3] = QStringLiteral("Flat 1");
        run.zoneDevice[3] = QStringLiteral("KM410 - 1234");
        run.zoneChannel[3] = QStringLiteral("A");
        run.batteryBadgeSlot = 0;
    });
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
        bool offLine;
    } down[] = {{0, false}, {1, true}};
    for (const auto &c : down) {
        if (c.gauges == 0) {
            // The gauge unplugged and the devices found again.
            Building([](CSimBuilding &building) { building.m_bConnected = false; });
            Send(OperatorEvent::kResetDevices);
        }
        ShowOffLine(c.offLine);
        EXPECT_TRUE(WaitUntil([this] { return !window->DeviceAreasLive(); }));
        EXPECT_NE(badge(), amber);
        EXPECT_TRUE(window->ZoneChannelTextRect(3).isEmpty());
        EXPECT_EQ(statusColour(), window->palette().color(QPalette::Button));
        // Plugged in again and found at the view's next device check.
        ShowOffLine(false);
        Building([](CSimBuilding &building) { building.m_bConnected = true; });
        Send(OperatorEvent::kCheckDevices);
        ASSERT_TRUE(WaitFor([this] { return Run().gauges == 1 && Run().devicesLive; }));
    }
    // After the environmental data are edited the window makes the choice again.
    const unsigned passes = thread.Passes();
    window->OnEditEnvData();
    ASSERT_TRUE(Taken(passes));
    EXPECT_TRUE(window->DeviceAreasLive());
    EXPECT_EQ(badge(), amber);
    EXPECT_FALSE(window->ZoneChannelTextRect(3).isEmpty());
}

// Long device names: each zone's name and green channel text stay clear of every zone value
// box and of each other, at the view sizes of a 1366×768 and a 1920×1080 screen.
TEST_F(ScreenRig, ZoneChannelTextsOverlapNothing)
{
    auto &settings = session.pages.m_TestSettings;
    settings.m_bZonalPressures = true;
    for (int z = 3; z <= 8; ++z)
        settings.m_bZoneActive[0][z] = true;
    Publish([](TestRunSnapshot &run) {
        for (int z = 3; z <= 8; ++z) {
            run.zoneName[z] = QStringLiteral("Flat %1 upstairs").arg(z - 2);
            run.zoneDevice[z] = QStringLiteral("KM6200 - 123456");
            run.zoneChannel[z] = z % 2 ? QStringLiteral("A") : QStringLiteral("B");
            run.live.zone[z] = -12.3;
        }
    });
    sim.m_nChannels = 8; // a channel for each of the six zones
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

// During a run the direction is a text; the list comes back when the run ends.
TEST_F(ScreenRig, TheDirectionIsAListOnlyWhileNoTestRuns)
{
    int switches = 0;
    Open({640, 440});
    EXPECT_FALSE(Control(Win::DirectionList)->isVisible()) << "without the settings there is no list";
    setTestMode = [&switches](QChar) { return ++switches > 0; };
    Open({640, 440});
    EXPECT_TRUE(Control(Win::DirectionList)->isVisible());
    Press(Win::StartStop);
    ASSERT_TRUE(Run().Busy());
    EXPECT_FALSE(Control(Win::DirectionList)->isVisible());
    EXPECT_TRUE(Control(Win::Direction)->isVisible());
    EXPECT_EQ(Text(Win::Direction), QStringLiteral("Pressurization"));
    // The operator ends the test and keeps nothing of it.
    messages.Answer(zv::kIdYes); // "This will end testing."
    messages.AnswerAllWith(zv::kIdNo);
    Click(Control(Win::StartStop));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(Asked(Str::AskEndTesting));
    EXPECT_EQ(Run().completedTests[0], 0);
    EXPECT_TRUE(WaitUntil([this] { return Control(Win::DirectionList)->isVisible(); }));
    EXPECT_EQ(switches, 0);

    // The arrow keys on the list choose the other direction; they never step the fan.
    QWidget *list = Control(Win::DirectionList);
    list->setFocus();
    const double fan = Now().fanCommand;
    Type(list, Qt::Key_Down);
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(Now().fanCommand, fan);
}

// The seconds text shows what the engine gives, and nothing once its window opens.
TEST_F(ScreenRig, TheSecondsTextShowsWhatTheEngineGives)
{
    Open();
    EXPECT_FALSE(Control(Win::Seconds)->isVisible());
    EXPECT_FALSE(Control(Win::SecondsLabel)->isVisible());
    Publish([](TestRunSnapshot &run) { run.live.seconds = 5; });
    window->RefreshFromEngine();
    EXPECT_TRUE(Control(Win::Seconds)->isVisible());
    EXPECT_EQ(Text(Win::Seconds), QStringLiteral("5"));
    EXPECT_EQ(Text(Win::SecondsLabel), QStringLiteral("Seconds"));
}
