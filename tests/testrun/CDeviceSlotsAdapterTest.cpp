// The device slots on the thread that owns them: a gauge too slow for the wait of its
// reading fails that reading, its worker keeps the device until it has ended, and meanwhile
// the slot answers as it stood when the reading was sent, never from the device the late
// worker writes to.
#include <gtest/gtest.h>

#include "common/CThreadWaits.h"
#include "devices/CZelCommunications.h"
#include "tests/devices/SimPorts.h"
#include "tests/devices/sim/CSimGauge.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/RigByteTimeout.h"
#include "tests/support/WaitFor.h"
#include "tests/testrun/BuildingBehindGauge.h"
#include "tests/testrun/HeadlessWindow.h"
#include "tests/testrun/sim/CScriptedPrompts.h"
#include "tests/testrun/sim/CSimBuilding.h"
#include "testrun/CDeviceSlotsAdapter.h"
#include "testrun/CTestEngineThread.h"
#include "testrun/CTestSession.h"

namespace {

// A gauge on a port and the first slot's device over it, whose link waits this long for a
// byte; Connect has the slots select the gauge.
struct SlotOnGauge {
    explicit SlotOnGauge(int byteTimeoutMs)
    {
        gauge.SetEeprom(248, 2);
        gauge.Start();
        device.m_nByteTimeout = byteTimeoutMs;
        device.InitChannelTable();
        devices.SetSlots({.devices = {&device}, .portNumbers = {ports.Add(gauge), 0, 0, 0}});
    }
    ::testing::AssertionResult Connect()
    {
        int channels[kEngineSlots] = {};
        QString error;
        if (!devices.SelectDevices(channels, &error) || !devices.SlotConnected(0))
            return ::testing::AssertionFailure() << "the gauge was not connected: " << error.toStdString();
        return ::testing::AssertionSuccess();
    }
    // Reads both channels of the first slot; the failing slot into failing.
    bool Read(int *failing)
    {
        *failing = -1;
        const int wanted[kEngineSlots] = {2, 0, 0, 0};
        return devices.ReadChannels(1, wanted, values, failing);
    }

    CSimPorts ports;
    CSimGauge gauge;
    CZelCommunications device;
    CDeviceSlotsAdapter devices;
    double values[kEngineSlots][kEngineChannels] = {};
};

} // namespace

TEST(DeviceSlots, AGaugeLateForTheWaitFailsItsReadingAndItsSlotAnswersAsItWasSent)
{
    SlotOnGauge slot(kRigByteTimeoutMs); // a byte 150 ms late is within it at any load
    ASSERT_TRUE(slot.Connect());
    CDeviceSlotsAdapter &devices = slot.devices;
    const QString label = devices.DeviceLabel(0);

    // Every byte of a reading comes 150 ms late: within the wait for a byte, but two channels
    // take longer than the reading's whole wait.
    slot.gauge.SetReadingPace(150);
    devices.m_nWaitMs = 300;
    int failing = -1;
    EXPECT_FALSE(slot.Read(&failing));
    EXPECT_EQ(failing, 0);
    ASSERT_TRUE(slot.device.IsWorkerActive()) << "the late worker keeps its device";
    EXPECT_TRUE(devices.SlotConnected(0));
    EXPECT_FALSE(devices.HasFault(0));
    EXPECT_EQ(devices.DeviceLabel(0), label);
    // A reading asked while the worker is still late fails on it at once.
    EXPECT_FALSE(slot.Read(&failing));
    EXPECT_EQ(failing, 0);

    // Once the worker has ended the device is the slot's again, and a gauge back to its pace
    // is read.
    ASSERT_TRUE(WaitFor([&] { return !slot.device.IsWorkerActive(); }));
    slot.gauge.SetReadingPace(0);
    slot.gauge.SetReading(1, 12.5);
    devices.m_nWaitMs = CZelCommJob::kByteTimeoutWait;
    ASSERT_TRUE(slot.Read(&failing)) << devices.LastError(0).toStdString();
    EXPECT_NEAR(slot.values[0][0], 12.5, 0.05);
}

// On a link set up as slow, a gauge that falls silent keeps each try of a reading waiting a
// whole byte time-out, three tries in all: longer than the 10 s a reading is given at the
// protocol's 200 ms. The reading fails on the gauge's silence, with its worker ended and the
// device the slot's again, never because the wait ran out with the worker still busy.
TEST(DeviceSlots, ASilentGaugeOnASlowLinkFailsItsReadingOnceItsWorkerHasEnded)
{
    SlotOnGauge slot(4000);
    ASSERT_TRUE(slot.Connect());
    slot.gauge.SetMode(CPtyInstrument::Mode::Silent);
    const unsigned runOut = CThreadWaits::DeviceJobsRunOut();
    int failing = -1;
    EXPECT_FALSE(slot.Read(&failing));
    EXPECT_EQ(failing, 0);
    EXPECT_FALSE(slot.device.IsWorkerActive()) << "the worker ended within the reading's wait";
    EXPECT_EQ(CThreadWaits::DeviceJobsRunOut(), runOut);
    EXPECT_TRUE(slot.devices.HasFault(0));
}

// The engine's thread finds its gauge by a scan (auto-select) and runs a test over the
// gauge's protocol with the slots as the view has them: every wait of it is on the gauge or
// on its commands.
// A pumped wait reached on that thread stops the test at once.
TEST(DeviceSlots, TheEnginesThreadScansForItsGaugeAndRunsATestWithoutAPumpedWait)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    CSimPorts ports;
    CSimGauge gauge;
    gauge.SetEeprom(248, 2);
    gauge.SetBatteryByte(212); // 9 V: a run refuses a gauge whose battery is low
    gauge.Start();
    ports.Add(gauge);
    CZelCommunications device;
    device.m_nByteTimeout = kRigByteTimeoutMs; // and so the devices of its scan
    device.InitChannelTable();
    CSimBuilding building;
    building.m_nReadMs = 150;
    CBuildingBehindGauge devices{building, gauge, {.udpPort = 0, .discoverySeconds = 1}};
    devices.SetSlots({.devices = {&device}, .autoSelect = true});
    CHeadlessWindowMaker window;
    CTestSession session;
    CTestGraph1 &graph = session.graph;
    CScriptedPrompts prompts{graph, building};
    prompts.m_nStartRing = 3;
    prompts.m_bFitEveryRing = false;
    prompts.m_Recalculate = [&session](int t) { session.runLink.RecalculateResults(t); };
    CTestEngineThread thread{graph, prompts};
    graph.SetEngineSeams(&devices, &building, &thread.Prompts());
    graph.SetEnvironmentPage(&session.pages.m_Environment);
    SetShortAutomaticTest(session.pages.m_TestSettings, graph);
    {
        const CRunDataLock::Guard held(graph.DataLock());
        CTestGraph1::ViewState view;
        view.screenActive = true;
        view.methodLetter = 'A';
        graph.SetViewState(view);
        graph.SetWindowMaker(&window);
        graph.CreateTestWindow();
    }
    thread.SetPassPeriod(1);

    thread.Start();
    graph.Send({OperatorEvent::kCheckDevices, 0, 0});
    ASSERT_TRUE(WaitFor([&] { return graph.Snapshot().gauges == 1 && graph.Snapshot().devicesLive; }, 60000))
        << "the scan found no gauge";
    graph.Send(PressOn(graph.Snapshot(), OperatorEvent::kStartStop));
    ASSERT_TRUE(WaitFor([&] { return graph.Snapshot().Busy(); }, 60000));
    ASSERT_TRUE(WaitFor([&] { return !graph.Snapshot().Busy(); }, 240000));
    thread.Stop();
    EXPECT_EQ(graph.Snapshot().completedTests[0], 1);
    EXPECT_GT(gauge.FanCommands(), 10);
}
