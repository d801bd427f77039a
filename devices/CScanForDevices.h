#pragma once
// The device scan: every COM port that opens as a free serial port is probed by a worker
// of its own (a gauge, the data box or a modem), the WiFi gauges that announce themselves
// are heard and each free one is tried with a test connection, and the result is kept in
// the members below and written as a report. The test screen runs it without a window
// when it selects its devices itself; the scan dialog shows the report.
//
// The scan owns every device object and worker it starts and ends only when all of them
// have ended, so a late worker never finds its device gone.
#include <array>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "devices/CZelCommJob.h"
#include "devices/WifiDeviceInfo.h"
#include "platform/CWaitCancel.h"

class CScanForDevices {
public:
    static constexpr int kPortCount = 256;
    static constexpr int kWifiSlots = 10;
    static constexpr int kDiscoverySeconds = 4;

    CScanForDevices();
    ~CScanForDevices();
    CScanForDevices(const CScanForDevices &) = delete;
    CScanForDevices &operator=(const CScanForDevices &) = delete;

    // One whole scan: resets and fills the members and the report; returns m_nComDeviceCount.
    int ScanForDevices();

    static QString GetModelName(int model) { return WifiModelName(model); }
    // "IP <host>:<port>:  <label>".
    static QString FormatWifiDeviceLine(const QString &host, int port, const QString &label);

    // --- set before a scan --------------------------------------------------------------
    // The scan dialog's: called on the window's thread every CPumpedWait::kPumpIntervalMs while
    // the scan waits for its workers, the WiFi announcements and the test connections (the
    // window's messages). Without it the caller simply blocks.
    std::function<void()> m_Pump;
    // The report is always written. Without a window (the test screen's selection) the
    // discovery's error text also goes to m_strWifiError[0], when verbose WiFi errors are on.
    bool m_bHasWindow = false;
    bool m_bVerboseWifiErrors = false;
    int m_nUdpPort;
    int m_nDiscoverySeconds = kDiscoverySeconds;
    // How long the port workers are waited for: by default as long as the byte time-out of
    // their devices makes a silent port's probes take.
    int m_nWorkerWaitMs = CZelCommJob::kWaitForDevices;
    // What cuts the scan short (the test engine's devices being stopped): every probe,
    // listening and test connection under way ends at once, and the scan finds nothing more.
    std::shared_ptr<const zv::CWaitCancel> m_pCancel;

    // --- results ------------------------------------------------------------------------
    std::array<QString, kPortCount> m_strPortDevice;  // model and serial of the device found
    std::array<int, kPortCount> m_nPortNumber{};       // COM number where a device was found, else -1
    std::array<QString, kPortCount> m_strPortPath;     // the device path behind each COM number
    int m_nComDeviceCount = 0;
    std::array<QString, kWifiSlots> m_strWifiError;
    int m_nWifiCount = 0; // WiFi gauges whose test connection succeeded
    std::array<QString, kWifiSlots> m_strWifiLabel;
    std::array<WifiDeviceInfo, kWifiSlots> m_WifiDevices;
    int m_nWifiNotListed = 0;    // gauges heard beyond the ten slots
    bool m_bTaskFailure = false; // a worker did not end within the wait
    // The first WiFi record is a free gauge whose WiFi module can be configured.
    bool m_bWifiConfigurable = false;
    QString m_strReport;

    // What the protocol itself made the scan wait: the listening time of the discovery
    // (to the end of its whole second), the settling of each test connection and the
    // short pause after them. For the benchmark.
    int m_nPrescribedWaitMs = 0;

private:
    void Body();
    void ScanWifi(QString &wifiText);

    bool m_bWifiListed = false;
    bool m_bWifiAvailable = false;
};
