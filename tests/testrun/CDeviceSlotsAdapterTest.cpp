// The device slots while an exchange runs beside the window: what the window reads of a slot
// is the copy taken before the exchange, never the device the exchange holds, and slots handed
// in meanwhile take effect once it has ended.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "devices/CZelCommunications.h"
#include "testrun/CDeviceSlotsAdapter.h"

namespace {

// Until flag is set, at most ten seconds: on the exchange's thread, where no event loop runs
// for WaitFor to turn.
void AwaitFlag(const std::atomic<bool> &flag)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!flag.load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void MarkConnected(CZelCommunications &device, const QString &label)
{
    device.m_bPortOpen = true;
    device.m_bConnected = true;
    device.m_bGauge = true;
    device.m_strModelSerial = label;
}

} // namespace

TEST(DeviceSlots, TheWindowReadsTheCopyTakenBeforeAnExchangeAndTheDeviceAfterIt)
{
    CZelCommunications device;
    MarkConnected(device, QStringLiteral("KM410 - 1234"));
    CDeviceSlotsAdapter devices;
    devices.SetSlots({.devices = {&device}, .portNumbers = {3, 0, 0, 0}});

    // The gauge goes silent during the exchange; the window refreshes meanwhile.
    std::atomic<bool> gone{false};
    std::atomic<bool> read{false};
    bool connectedDuring = false;
    bool faultDuring = true;
    QString labelDuring;
    devices.m_Pump = [&] {
        if (!gone.load() || read.load())
            return;
        connectedDuring = devices.SlotConnected(0);
        faultDuring = devices.HasFault(0);
        labelDuring = devices.DeviceLabel(0);
        read = true;
    };
    devices.RunExchange([&] {
        device.m_bPortOpen = false;
        device.m_bConnected = false;
        device.m_bFault = true;
        device.m_strModelSerial.clear();
        gone = true;
        AwaitFlag(read);
    });
    ASSERT_TRUE(read.load());
    EXPECT_TRUE(connectedDuring);
    EXPECT_FALSE(faultDuring);
    EXPECT_EQ(labelDuring, QStringLiteral("KM410 - 1234"));
    // Once it has ended, the window sees what the exchange left.
    EXPECT_FALSE(devices.SlotConnected(0));
    EXPECT_TRUE(devices.HasFault(0));
    EXPECT_EQ(devices.DeviceLabel(0), QString());
}

TEST(DeviceSlots, SlotsHandedInDuringAnExchangeTakeEffectWhenItEnds)
{
    CZelCommunications first;
    CZelCommunications second;
    MarkConnected(first, QStringLiteral("KM410 - 1"));
    MarkConnected(second, QStringLiteral("KM410 - 2"));
    CDeviceSlotsAdapter devices;
    devices.SetSlots({.devices = {&first}, .portNumbers = {3, 0, 0, 0}});

    std::atomic<bool> handedIn{false};
    QString labelAfterHandingIn;
    bool configuredAfterHandingIn = true;
    devices.m_Pump = [&] {
        if (handedIn.load())
            return;
        devices.SetSlots({.devices = {&second}});
        labelAfterHandingIn = devices.DeviceLabel(0);
        configuredAfterHandingIn = devices.SlotConfigured(0);
        handedIn = true;
    };
    first.m_bWifiLink = second.m_bWifiLink = true;
    devices.RunExchange([&] {
        AwaitFlag(handedIn);
        devices.ClearWifiLink(0); // the exchange still works on the slots it began with
    });
    ASSERT_TRUE(handedIn.load());
    EXPECT_EQ(labelAfterHandingIn, QStringLiteral("KM410 - 1"));
    EXPECT_TRUE(configuredAfterHandingIn);
    EXPECT_EQ(first.m_bWifiLink, 0);
    EXPECT_EQ(second.m_bWifiLink, 1);
    EXPECT_EQ(devices.DeviceLabel(0), QStringLiteral("KM410 - 2"));
    EXPECT_FALSE(devices.SlotConfigured(0));
}
