// The view's services over its four device objects.
#include <gtest/gtest.h>

#include "devices/CDeviceServices.h"
#include "devices/CZelCommunications.h"

namespace {

// Four device objects owned in place, with each slot pointing at its own device, so a test sets
// flags on the devices and hands the slots to the services.
struct FourDevices {
    FourDevices()
    {
        for (int i = 0; i < 4; ++i)
            deviceSlots[i] = &devices[i];
    }
    CZelCommunications devices[4];
    DeviceSlots deviceSlots{};
};

TEST(DeviceServices, AllRequiredDevicesConnected)
{
    // One row per situation: gauges in use, the port configured for each slot, auto-select, which
    // devices are connected and the expected answer. For example, two gauges with only slot 0
    // given a port and auto-select off count as all connected with just device 0 up, but giving
    // slot 1 port 2 makes its unconnected device required.
    struct Case {
        const char *name;
        int gauges;
        std::array<int, 4> ports;
        bool autoSelect;
        std::array<int, 4> connected;
        bool expected;
    } cases[] = {
        {"no gauge in use yet", 0, {1, 2, 3, 4}, true, {1, 1, 1, 1}, false},
        {"slot 1 not configured", 2, {1, 0, 0, 0}, false, {1, 0, 0, 0}, true},
        {"slot 1 configured", 2, {1, 2, 0, 0}, false, {1, 0, 0, 0}, false},
        {"auto-select needs every slot", 2, {1, 0, 0, 0}, true, {1, 0, 0, 0}, false},
        {"beyond the gauges in use", 1, {1, 2, 0, 0}, true, {1, 0, 0, 0}, true},
        {"more gauges than deviceSlots", 9, {1, 2, 3, 4}, true, {1, 1, 1, 1}, true},
    };
    for (const Case &c : cases) {
        // A fresh set per case, so connected flags from one row never carry into the next.
        FourDevices four;
        for (int i = 0; i < 4; ++i)
            four.devices[i].m_bConnected = c.connected[i];
        EXPECT_EQ(DeviceServices::AllRequiredDevicesConnected(four.deviceSlots, c.gauges, c.ports, c.autoSelect), c.expected)
            << c.name;
    }
}

TEST(DeviceServices, StopAllDevices)
{
    // The fan stop runs once when a fan speed is set and not at all for 0.
    for (int fan : {0, 250}) {
        FourDevices four;
        four.devices[0].m_bConnected = four.devices[0].m_bPortOpen = true;
        four.devices[2].m_bConnected = four.devices[2].m_bPortOpen = true;
        four.devices[3].m_bPortOpen = true; // open but not connected: left as it is
        int fanStops = 0;
        // Only the connected devices have their ports closed.
        DeviceServices::StopAllDevices(four.deviceSlots, fan, [&] { ++fanStops; });
        EXPECT_EQ(fanStops, fan > 0 ? 1 : 0);
        EXPECT_EQ(four.devices[0].m_bPortOpen, 0);
        EXPECT_EQ(four.devices[2].m_bPortOpen, 0);
        EXPECT_EQ(four.devices[3].m_bPortOpen, 1);
    }
}

TEST(DeviceServices, PendingPortSettings)
{
    PendingPortSettings s;
    s.m_bAutoSelect = true;
    s.m_bPendingAutoSelect = false;
    s.m_bPendingOffLine = true;
    DeviceServices::ApplyPendingPortSettings(s);
    EXPECT_EQ(s.m_bAutoSelect, 1); // nothing pending: nothing changes
    EXPECT_EQ(s.m_bOffLine, 0);
    // Settings move over only once this flag is set, and applying them clears it.
    s.m_bPendingPortSettings = true;
    DeviceServices::ApplyPendingPortSettings(s);
    EXPECT_EQ(s.m_bAutoSelect, 0);
    EXPECT_EQ(s.m_bOffLine, 1);
    EXPECT_EQ(s.m_bPendingPortSettings, 0);
}

TEST(DeviceServices, EmptyWifiDeviceInfo)
{
    const WifiDeviceInfo info = DeviceServices::MakeEmptyWifiDeviceInfo();
    EXPECT_TRUE(info.m_strHost.isEmpty());
    // Each field on its own: a sum of 0 would let a -1 cancel a 1.
    EXPECT_EQ(info.m_nPort, 0);
    EXPECT_EQ(info.m_nSerial, 0);
    EXPECT_EQ(info.m_bInUse, 0);
    EXPECT_EQ(info.m_nStatus, 0);
    EXPECT_EQ(info.m_nModel, 0);
}

} // namespace
