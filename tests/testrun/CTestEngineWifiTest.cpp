// The test engine over a WiFi gauge on loopback: the device object's text protocol over
// TCP, the workers, and a link that the gauge closes mid-test and the engine opens again.
#include <gtest/gtest.h>

#include "CSimAnnouncer.h"
#include "CSimWifiGauge.h"
#include "devices/CZelCommunications.h"
#include "tests/devices/SimPorts.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/testrun/sim/CScriptedPrompts.h"
#include "tests/testrun/HeadlessWindow.h"
#include "tests/testrun/sim/CSimBuilding.h"
#include "tests/support/WaitFor.h"
#include "tests/testrun/ViewHandOver.h"
#include "testrun/CDeviceSlotsAdapter.h"
#include "testrun/CTestEngineThread.h"
#include "testrun/CTestSession.h"

#include <atomic>

namespace {

// The adapter with the building behind the WiFi gauge: the fan follows the last "SF"
// command the gauge received.
class CBuildingBehindWifiGauge : public CDeviceSlotsAdapter {
public:
    CBuildingBehindWifiGauge(CSimBuilding &building, CSimWifiGauge &gauge) : m_Building(building), m_Gauge(gauge) {}

    bool ReadChannels(int gauges, const int *channels, double values[kEngineSlots][kEngineChannels],
                      int *failingSlot) override
    {
        const std::vector<std::string> lines = m_Gauge.Lines();
        for (std::size_t i = m_nSeen; i < lines.size(); ++i)
            if (lines[i].rfind("SF ", 0) == 0)
                m_nFan = std::atoi(lines[i].c_str() + 3);
        m_nSeen = lines.size();
        m_Building.SetFanSpeedControl(m_nFan);
        double building = 0.0;
        double fan = 0.0;
        m_Building.Sample(&building, &fan);
        m_Gauge.SetChannels(building, fan);
        ++m_nReads;
        if (m_nReads == m_nCloseAt)
            m_Gauge.SetMode(CSimWifiGauge::Mode::Close);
        const bool ok = CDeviceSlotsAdapter::ReadChannels(gauges, channels, values, failingSlot);
        if (!ok && m_nReads >= m_nCloseAt)
            m_Gauge.SetMode(CSimWifiGauge::Mode::Normal); // the gauge is back for the next connection
        return ok;
    }

    // The reads the engine's thread has made, and the one at which the gauge closes the link
    // (set from the test's thread).
    std::atomic<int> m_nCloseAt{0};
    std::atomic<int> m_nReads{0};

private:
    CSimBuilding &m_Building;
    CSimWifiGauge &m_Gauge;
    std::size_t m_nSeen = 0;
    int m_nFan = 0;
};

// A scan that listens for announcements on this port, one second.
DeviceScanSeams ScanOn(int udp)
{
    return {.udpPort = udp, .discoverySeconds = 1};
}

// The primary device, chosen by such a scan.
void AutoSelectOnScan(CDeviceSlotsAdapter &devices, CZelCommunications &device)
{
    device.InitChannelTable();
    devices.SetSlots({.devices = {&device}, .autoSelect = true});
}

// The view opens its test screen with the engine on its own thread over these devices and
// clock (the thread not yet started).
void OpenScreen(CTestGraph1 &graph, CTestEngineThread &thread, CHeadlessWindowMaker &window, ITestDevices &devices,
                ITestClock &clock)
{
    graph.SetEngineSeams(&devices, &clock, &thread.Prompts());
    const CRunDataLock::Guard held(graph.DataLock());
    CTestGraph1::ViewState view;
    view.screenActive = true;
    graph.SetViewState(view);
    graph.SetWindowMaker(&window);
    graph.CreateTestWindow();
    thread.SetPassPeriod(1);
}

} // namespace

TEST(TestEngineWifi, ShortTestWithALinkThatDropsAndComesBack)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    CSimWifiGauge gauge(CSimWifiGauge::Model::KM410);
    ASSERT_TRUE(gauge.Start());
    CZelCommunications device;
    device.InitChannelTable();
    device.m_bWifiLink = true;
    device.m_WifiDevice.m_strHost = QStringLiteral("127.0.0.1");
    device.m_WifiDevice.m_nPort = gauge.Port();
    device.m_WifiDevice.m_nSerial = 12345;
    device.m_WifiDevice.m_nModel = kWifiModelKM410;
    CSimBuilding building;
    building.m_nReadMs = 150;
    building.m_bWifi = true;
    CBuildingBehindWifiGauge devices(building, gauge);
    devices.SetSlots({.devices = {&device}, .autoSelect = true});
    devices.m_AutoSelectWifiDevice = device.m_WifiDevice; // the gauge an earlier scan chose
    CTestSession session;
    CTestGraph1 &graph = session.graph;
    CScriptedPrompts prompts(graph, building);
    prompts.m_nStartRing = 3;
    prompts.m_bFitEveryRing = false;
    graph.SetEnvironmentPage(&session.pages.m_Environment);
    auto &settings = session.pages.m_TestSettings;
    settings.m_chTestMode[0] = QLatin1Char('P');
    settings.m_chTestMethod[0] = QLatin1Char('A');
    settings.m_nTestMethod = 1;
    prompts.m_Recalculate = [&session](int t) { session.runLink.RecalculateResults(t); };
    ChangeHandOver(graph, [](CTestGraph1::ViewHandOver &h) {
        h.direction = 0;
        h.settings.pressureSet = QLatin1Char('U');
        h.settings.customTargets[0][0] = 30;
        h.settings.customTargets[0][1] = 50;
        h.settings.dataSamples = 10;
    });

    // The engine on its own thread, as the view runs it with its screen open; the view has
    // it find the devices, then Start Test is pressed.
    CHeadlessWindowMaker window;
    CTestEngineThread thread{graph, prompts};
    OpenScreen(graph, thread, window, devices, building);
    devices.m_nCloseAt = -1;
    thread.Start();
    const auto run = [&graph] { return graph.Snapshot(); };
    graph.Send({OperatorEvent::kCheckDevices});
    ASSERT_TRUE(WaitFor([&] { return run().gauges == 1 && run().devicesLive; }));
    const unsigned passes = thread.Passes();
    graph.Send(PressOn(run(), OperatorEvent::kStartStop));
    ASSERT_TRUE(WaitFor([&] { return thread.Passes() >= passes + 2; }));
    ASSERT_TRUE(run().Busy());
    // The link drops while the engine adjusts for the first target.
    devices.m_nCloseAt = devices.m_nReads + 5;
    ASSERT_TRUE(WaitFor([&] { return !run().Busy(); }, 240000));
    thread.Stop();
    EXPECT_GE(gauge.Connections(), 2); // opened again after the gauge closed it
    bool lost = false;
    for (const auto &m : prompts.m_Messages)
        lost |= m.text.startsWith(QStringLiteral("Communication lost."));
    for (const auto &m : messages.Asked())
        lost |= m.text.startsWith(QStringLiteral("Communication lost."));
    EXPECT_FALSE(lost);
    const TestRunSnapshot after = run();
    EXPECT_EQ(after.completedTests[0], 1);
    ASSERT_EQ(after.pointCount[0], 4);
    EXPECT_NEAR(graph.TestData().m_dBuildingPressure[0][2] - building.m_dBaseline, 50.0, 3.0);
}

// Auto-select with no device remembered: the scan hears two WiFi gauges and no COM device,
// the user picks the second from the list, and that gauge is connected and remembered.
TEST(TestEngineWifi, AutoSelectScansAndTheUserPicksAmongSeveralGauges)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    CSimPorts ports; // no serial port at all
    CSimWifiGauge first(CSimWifiGauge::Model::KM410);
    CSimWifiGauge second(CSimWifiGauge::Model::KM410);
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    const int udp = CSimAnnouncer::FreeUdpPort();
    CSimAnnouncer announcer(udp);
    announcer.Add(CSimAnnouncer::Fixed(777, first.Port(), 0, 0, '7'));
    announcer.Add(CSimAnnouncer::Fixed(778, second.Port(), 0, 0, '7'));
    announcer.Start(50, 3000);

    CZelCommunications device;
    CDeviceSlotsAdapter devices(ScanOn(udp));
    AutoSelectOnScan(devices, device);
    QStringList offered;
    devices.m_ChooseWifiGauge = [&offered](const QStringList &labels) {
        offered = labels;
        return 1;
    };
    int channels[kEngineSlots] = {};
    QString error;
    ASSERT_TRUE(devices.SelectDevices(channels, &error)) << error.toStdString();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("KM410-777"), QStringLiteral("KM410-778")}));
    EXPECT_EQ(device.m_WifiDevice.m_nPort, second.Port());
    EXPECT_EQ(devices.m_AutoSelectWifiDevice.m_nSerial, 778);
    EXPECT_EQ(device.m_bConnected, 1);
    EXPECT_GE(channels[0], 2);

    // No choice made: the selection fails and nothing is remembered.
    devices.ForgetAutoSelection();
    device.CloseWifiConnection();
    devices.m_ChooseWifiGauge = [](const QStringList &) { return -1; };
    EXPECT_FALSE(devices.SelectDevices(channels, &error));
    EXPECT_TRUE(devices.m_AutoSelectWifiDevice.IsEmpty());
}

// A KM-6200 tells its serial number only in its announcement: the gauge picked by the scan
// keeps that number through its identification, on the device information and in the
// saved gauge section.
TEST(TestEngineWifi, AKM6200KeepsTheSerialNumberOfItsAnnouncement)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    CSimPorts ports; // no serial port at all
    CSimWifiGauge gauge(CSimWifiGauge::Model::KM6200);
    ASSERT_TRUE(gauge.Start());
    const int udp = CSimAnnouncer::FreeUdpPort();
    CSimAnnouncer announcer(udp);
    announcer.Add(CSimAnnouncer::Json("6203", std::to_string(gauge.Port()), "free"));
    announcer.Start(50, 3000);

    CZelCommunications device;
    CDeviceSlotsAdapter devices(ScanOn(udp));
    AutoSelectOnScan(devices, device);

    // The engine on its own thread, as the view runs it with its screen open: its device
    // check scans and finds the gauge.
    CTestSession session;
    CTestGraph1 &graph = session.graph;
    CSimBuilding clock;
    CScriptedPrompts prompts(graph, clock);
    CHeadlessWindowMaker window;
    CTestEngineThread thread{graph, prompts};
    OpenScreen(graph, thread, window, devices, clock);
    thread.Start();
    graph.Send({OperatorEvent::kCheckDevices});
    ASSERT_TRUE(WaitFor([&graph] { return graph.Snapshot().gauges == 1; }));
    thread.Stop();
    ASSERT_EQ(device.m_bKM6200, 1);
    EXPECT_EQ(devices.DeviceInfo(0).modelAndSerial, QStringLiteral("KM6200 - 6203"));

    // The gauge the test used, as a test's end stores it.
    graph.StoreDeviceConfiguration();
    const QString section = graph.WriteGaugeSection();
    EXPECT_TRUE(section.contains(QStringLiteral("\nMicromanometer_Model: KM6200 \n"))) << section.toStdString();
    EXPECT_TRUE(section.contains(QStringLiteral("\nMicromanometer_Serial_Number: 6203\n"))) << section.toStdString();
    device.CloseWifiConnection();
}
