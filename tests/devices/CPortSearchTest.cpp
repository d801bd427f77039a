// COM numbers to device paths, and the order in which a device object searches its ports.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>

#include "devices/CComPortMap.h"
#include "devices/CSerialPort.h"
#include "devices/CZelCommunications.h"
#include "tests/devices/SimPorts.h"
#include "tests/devices/sim/CSimDataBox.h"
#include "tests/devices/sim/CSimGauge.h"
#include "tests/support/RigByteTimeout.h"

namespace {

void Touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(ComPortMap, EnumerationOrderAndExplicitEntries)
{
    CSimPorts ports; // clears the explicit entries
    const QString dev = CTestEnvironment::NewFolder(QStringLiteral("dev"));
    const QString byId = CTestEnvironment::NewFolder(QStringLiteral("by-id"));
    for (const char *name : {"ttyS0", "ttyUSB10", "ttyUSB2", "ttyACM0", "ttyUSBx", "other"})
        Touch(dev + QLatin1Char('/') + QLatin1String(name));
    QFile::link(dev + QStringLiteral("/ttyUSB10"), byId + QStringLiteral("/usb-Gauge_123-if00"));
    CComPortMap::SetEnumerationRoots(byId, dev);

    // The by-id link first; its tty is not counted twice; ttyUSB2 before ttyUSB10.
    const QStringList expected = {byId + QStringLiteral("/usb-Gauge_123-if00"), dev + QStringLiteral("/ttyUSB2"),
                                  dev + QStringLiteral("/ttyACM0"), dev + QStringLiteral("/ttyS0")};
    EXPECT_EQ(CComPortMap::Enumerate(), expected);
    EXPECT_EQ(CComPortMap::PathOf(1), expected[0]);
    EXPECT_EQ(CComPortMap::PathOf(4), expected[3]);
    EXPECT_TRUE(CComPortMap::PathOf(5).isEmpty());
    EXPECT_TRUE(CComPortMap::PathOf(0).isEmpty());
    EXPECT_TRUE(CComPortMap::PathOf(257).isEmpty());

    // An explicit COM2 takes its number; the device it names is not enumerated again.
    QSettings().setValue(QStringLiteral("SerialPorts/COM2"), dev + QStringLiteral("/ttyS0"));
    EXPECT_EQ(CComPortMap::PathOf(1), expected[0]);
    EXPECT_EQ(CComPortMap::PathOf(2), dev + QStringLiteral("/ttyS0"));
    EXPECT_EQ(CComPortMap::PathOf(3), expected[1]);
    EXPECT_EQ(CComPortMap::PathOf(4), expected[2]);
    EXPECT_TRUE(CComPortMap::PathOf(5).isEmpty());
}

TEST(ComPortMap, PortStatus)
{
    CSimPorts ports;
    CSimGauge gauge;
    const int port = ports.Add(gauge);
    const QString file = CTestEnvironment::NewFolder(QStringLiteral("plain")) + QStringLiteral("/ttyS0");
    Touch(file);
    QSettings().setValue(QStringLiteral("SerialPorts/COM9"), file);
    CZelCommunications device;
    EXPECT_EQ(device.PortExists(port - 1), 0);
    EXPECT_EQ(device.PortExists(7), 2);  // COM8: nothing
    EXPECT_EQ(device.PortExists(8), -1); // COM9: opens, but is no terminal
    CSerialPort holder;
    ASSERT_EQ(holder.Open(QString::fromStdString(gauge.DevicePath())), CSerialPort::kOpened);
    EXPECT_EQ(device.PortExists(port - 1), 5); // another program holds it
}

struct SearchRig {
    SearchRig()
    {
        for (auto *g : {&first, &second})
            g->Start();
    }
    CSimPorts ports;
    CSimGauge first{1111};
    CSimGauge second{2222};
};

TEST(PortSearch, StartsAtTheLastGoodPortAndWraps)
{
    SearchRig rig;
    rig.ports.Add(rig.first); // COM1
    QSettings().setValue(QStringLiteral("SerialPorts/COM256"), QString::fromStdString(rig.second.DevicePath()));

    CZelCommunications device;
    device.m_nByteTimeout = kRigByteTimeoutMs;
    device.m_nLastGoodPort = 255;
    ASSERT_EQ(device.OpenPort(), 1);
    EXPECT_EQ(device.m_nLastGoodPort, 255);
    EXPECT_EQ(device.m_nSerialNumber, 2222);
    device.Disconnect();

    // With COM256 gone the walk wraps round to COM1.
    QSettings().remove(QStringLiteral("SerialPorts/COM256"));
    ASSERT_EQ(device.OpenPort(), 1);
    EXPECT_EQ(device.m_nLastGoodPort, 0);
    EXPECT_EQ(device.m_nSerialNumber, 1111);
}

TEST(PortSearch, SkipsHeldSilentAndUnidentifiedPorts)
{
    SearchRig rig;
    CSimGauge badType;
    badType.SetEeprom(248, 9);
    CSimModem modem;
    badType.Start();
    modem.Start();
    rig.ports.Add(rig.first);  // COM1: held by another program
    rig.ports.Add(badType);    // COM2: a gauge of an unknown type
    rig.ports.Add(modem);      // COM3: answers, but neither gauge nor box
    rig.ports.Add(rig.second); // COM4
    CSerialPort holder;
    ASSERT_EQ(holder.Open(QString::fromStdString(rig.first.DevicePath())), CSerialPort::kOpened);

    CZelCommunications device;
    device.m_nByteTimeout = kRigByteTimeoutMs;
    device.m_nPortCount = 8;
    ASSERT_EQ(device.OpenPort(), 1);
    EXPECT_EQ(device.m_nLastGoodPort, 3);
    EXPECT_EQ(device.m_nSerialNumber, 2222);
    EXPECT_TRUE(rig.first.Received().empty());
}

TEST(PortSearch, ReversedRangeIsTheSinglePortFirst)
{
    SearchRig rig;
    rig.ports.Add(rig.first); // COM1, outside the range
    QSettings().setValue(QStringLiteral("SerialPorts/COM5"), QString::fromStdString(rig.second.DevicePath()));
    CZelCommunications device;
    device.m_nByteTimeout = kRigByteTimeoutMs;
    device.m_nFirstPort = 5;
    device.m_nLastPort = 3;
    ASSERT_EQ(device.OpenPort(), 1);
    EXPECT_EQ(device.m_nLastPort, 5);
    EXPECT_EQ(device.m_nLastGoodPort, 4);
    device.Disconnect();

    // Nothing on the one port: no other port is tried.
    QSettings().remove(QStringLiteral("SerialPorts/COM5"));
    EXPECT_EQ(device.OpenPort(), 0);
    EXPECT_EQ(device.m_nLastGoodPort, -1);
    EXPECT_TRUE(rig.first.Received().empty());
}

TEST(PortSearch, ConnectFailingLeavesNoPort)
{
    CSimPorts ports;
    CZelCommunications device;
    device.m_nFirstPort = device.m_nLastPort = 1;
    device.Connect();
    EXPECT_EQ(device.m_bConnected, 0);
    EXPECT_EQ(device.m_bPortOpen, 0);
    EXPECT_EQ(device.m_nLastGoodPort, -1);
}

} // namespace
