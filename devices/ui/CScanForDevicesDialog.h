#pragma once
// The dialog "Scan for Ports and Devices": Start Scan runs the device scan and shows its
// report; "Configure ZEL Wifi Link" opens the WiFi link configuration for the first WiFi
// gauge found. The window keeps answering while the scan waits, and only OK or the close
// box end it, never while a scan runs.
#include <memory>

#include "common/ui/CFieldDialog.h"

class CScanForDevices;
class IDeviceDialogHost;
class QPlainTextEdit;

class CScanForDevicesDialog : public CFieldDialog {
    Q_OBJECT
public:
    enum Id { Instructions = 2184, StartScan = 2183, ConfigureWifi = 2505, Report = 2187, Ok = 1 };

    explicit CScanForDevicesDialog(IDeviceDialogHost &host, QWidget *parent = nullptr);
    ~CScanForDevicesDialog() override;

    // One whole scan; the number of COM ports with a device.
    int ScanForDevices();
    void OnConfigureWifiLink();
    void EnableScanButtons(bool enable);
    const CScanForDevices &Scan() const { return *m_pScan; }
    QString ReportText() const;
    bool Scanning() const { return m_bScanning; }
    // Where the scan listens for WiFi gauges and how long (tests use a port of their own).
    void SetDiscovery(int udpPort, int seconds);
    // How long the WiFi link configuration lets a module settle after connecting (-1: its own).
    void SetWifiSettleMs(int ms) { m_nWifiSettleMs = ms; }

public slots:
    void reject() override;

protected:
    void FocusNextInput() override { focusNextChild(); }

private:
    IDeviceDialogHost &m_Host;
    std::unique_ptr<CScanForDevices> m_pScan;
    QPlainTextEdit *m_pReport = nullptr;
    bool m_bScanning = false;
    int m_nWifiSettleMs = -1;
};
