#pragma once
// How long the devices of a rig over pseudo-terminals wait for a byte where the test is not
// about that wait. A pseudo-terminal hands each byte on through a kernel worker of ordinary
// priority, which a busy machine can keep waiting past the protocol's 200 ms however promptly
// the simulator answers (README, "Extra checks"); a device that stops answering is told by its
// silence at any time-out. The rig's devices wait ten times as long, so that a test ends as it
// makes it end, not as the machine's load does. A device or a scan the test makes itself is
// given it (`m_nByteTimeout`; the test engine's scan takes its primary device's); the program,
// and a view a test builds, read it with their preferences at start from the setting, which
// StoreByteTimeout writes and CRigByteTimeout writes for as long as it lives.
#include <QSettings>
#include <QString>

constexpr int kRigByteTimeoutMs = 2000;

inline void StoreByteTimeout(QSettings &settings, int ms)
{
    settings.setValue(QStringLiteral("Preferences/SerialByteTimeout"), QString::number(ms));
}

inline void StoreRigByteTimeout(QSettings &settings)
{
    StoreByteTimeout(settings, kRigByteTimeoutMs);
}

struct CRigByteTimeout {
    CRigByteTimeout()
    {
        QSettings settings;
        StoreRigByteTimeout(settings);
    }
    ~CRigByteTimeout() { QSettings().remove(QStringLiteral("Preferences/SerialByteTimeout")); }
    CRigByteTimeout(const CRigByteTimeout &) = delete;
    CRigByteTimeout &operator=(const CRigByteTimeout &) = delete;
};
