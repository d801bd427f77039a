#pragma once
// A simulated gauge with a full battery on a pseudo-terminal that the stored port choice names
// as COM1, where the program looks for its primary device (auto-select off), and the rig's byte
// time-out for the devices the program makes unless the test is about a silent gauge. Both are
// taken out of the settings again when it ends.
#include <gtest/gtest.h>

#include <QSettings>
#include <QString>

#include "tests/devices/SimPorts.h"
#include "tests/devices/sim/CSimGauge.h"
#include "tests/support/RigByteTimeout.h"
#include "tests/support/StoredPortChoice.h"

struct GaugeOnCom1 {
    CSimPorts ports;
    CSimGauge gauge;
    // False where the gauge falls silent and the program's checks of it are the test's subject:
    // they wait the protocol's time for each byte.
    bool rigByteTimeout = true;

    // Starts the gauge and stores the choice (a fatal failure of the test when it cannot).
    void Plug()
    {
        ASSERT_TRUE(gauge.Ok());
        // A full battery: the idle screen's auto-zero refuses a gauge whose battery is low.
        gauge.SetBatteryByte(212); // 9 V
        gauge.Start();
        ASSERT_EQ(ports.Add(gauge), 1);
        QSettings settings;
        StorePortChoice(settings, {1, 0, 0, 0});
        if (rigByteTimeout)
            StoreRigByteTimeout(settings);
    }
    ~GaugeOnCom1()
    {
        QSettings settings;
        settings.remove(QStringLiteral("Preferences/PortsConfiguration"));
        settings.remove(QStringLiteral("Preferences/AutoSelect"));
        settings.remove(QStringLiteral("Preferences/SerialByteTimeout"));
    }
};
