/*
 * Runs one device scan. The COM map is resolved once, and every port that probes as free gets a
 * device object and an identify worker in one job. The job runs on a thread while WiFi discovery
 * and test connections run here. After the join, each port's outcome and the WiFi text are joined
 * into the report. All results are reset at the start, and every device object is released before
 * Body returns.
 */
#include "devices/CScanForDevices.h"

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "devices/CComPortMap.h"
#include "common/CPumpedWait.h"
#include "devices/CSerialPort.h"
#include "devices/CWifiDiscovery.h"
#include "devices/CWifiLink.h"
#include "devices/CZelCommJob.h"
#include "devices/CZelCommThreads.h"
#include "devices/CZelCommunications.h"
#include "platform/SteadyClock.h"

namespace {

const QString kIndent = QStringLiteral("          "); // ten blanks
const QString kErrorIndent = kIndent + kIndent;
const QString kLineEnd = QStringLiteral("\r\n");
constexpr int kPauseAfterWifiMs = 20;

// "COM3 (/dev/ttyUSB0)": the number the program uses and the device behind it.
QString PortName(int number, const QString &path)
{
    const QString com = QStringLiteral("COM%1").arg(number);
    return path.isEmpty() ? com : com + QStringLiteral(" (") + path + QLatin1Char(')');
}

} // namespace

CScanForDevices::CScanForDevices()
    : m_nUdpPort(CWifiDiscovery::ConfiguredPort()), m_nByteTimeout(CZelCommunications::kProtocolByteTimeoutMs)
{
    m_nPortNumber.fill(-1);
}

CScanForDevices::~CScanForDevices() = default;

QString CScanForDevices::FormatWifiDeviceLine(const QString &host, int port, const QString &label)
{
    // The empty string fills %3, so the colon follows the port at once.
    return QStringLiteral("IP %1:%2%3:  %4").arg(host).arg(port).arg(QString(), label);
}

int CScanForDevices::ScanForDevices()
{
    // With a pump, Body runs on its own thread while this one pumps; the count is read only after
    // Body has ended.
    if (m_Pump)
        CPumpedWait::Run([this] { Body(); }, m_Pump, CPumpedWait::kPumpIntervalMs);
    else
        Body(); // the test engine's selection, on the thread that owns the devices
    return m_nComDeviceCount;
}

void CScanForDevices::Body()
{
    // Every result is reset, so a scan repeated on the same object reports only what it finds this
    // time.
    m_nComDeviceCount = 0;
    m_nWifiCount = 0;
    m_nWifiNotListed = 0;
    m_bTaskFailure = false;
    m_bWifiConfigurable = false;
    m_bWifiListed = m_bWifiAvailable = false;
    m_nPrescribedWaitMs = 0;
    m_strReport.clear();
    for (QString &s : m_strWifiError)
        s.clear();
    for (QString &s : m_strPortDevice)
        s.clear();
    m_nPortNumber.fill(-1);

    // Which ports open as free serial ports; the others are never probed.
    const QStringList table = CComPortMap::Table();
    std::array<int, kPortCount> status{};
    for (int p = 0; p < kPortCount; ++p) {
        m_strPortPath[p] = p < table.size() ? table.at(p) : QString();
        // An empty path is never probed and counts as absent. The size check keeps a shorter table
        // from being read past its end.
        status[p] = m_strPortPath[p].isEmpty() ? CSerialPort::kAbsent : CSerialPort::Probe(m_strPortPath[p]);
    }

    // One worker per free port, each on a device object of its own. The objects outlive
    // the job: a worker still late at the end is waited for by its object's destructor.
    std::array<std::unique_ptr<CZelCommunications>, kPortCount> devices;
    std::array<int, kPortCount> workerOf;
    workerOf.fill(-1);
    CZelCommJob job;
    for (int p = 0; p < kPortCount; ++p) {
        if (status[p] != CSerialPort::kOpened)
            continue;
        devices[p] = std::make_unique<CZelCommunications>();
        CZelCommunications &d = *devices[p];
        d.m_nByteTimeout = m_nByteTimeout;
        d.m_nLastGoodPort = p;
        d.m_nPortCount = kPortCount;
        // All of the object's port settings name p alone.
        d.m_nFirstPort = d.m_nLastPort = static_cast<short>(p);
        // Resolving the table reads every device folder and link: once per scan is enough.
        d.m_PortTable = table;
        d.SetCancel(m_pCancel);
        d.InitChannelTable();
        // The worker's index is the job's count before it is added.
        workerOf[p] = job.Count();
        job.Add(&d, CZelCommThreads::kIdentifyPort)->m_nPortIndex = p;
    }
    // The workers run while this thread listens for WiFi gauges.
    std::thread comThread([this, &job] { job.Run(m_nWorkerWaitMs); });

    QString wifiText = QStringLiteral("\r\n    Wireless Connections:\r\n");
    ScanWifi(wifiText);

    QString comText = QStringLiteral("\r\n\r\n    COM Port Connections: \r\n");
    // Joined before any worker's result or device is read.
    comThread.join();
    bool comListed = false;
    for (int p = 0; p < kPortCount; ++p) {
        const QString name = PortName(p + 1, m_strPortPath[p]);
        if (workerOf[p] >= 0) {
            const int w = workerOf[p];
            // A worker still running makes the whole COM part a failure: the count goes to 0 and
            // the ports after it are not listed.
            if (!job.Ended(w)) {
                m_nComDeviceCount = 0;
                m_bTaskFailure = true;
                break;
            }
            const CZelCommThreads &worker = job.Worker(w);
            CZelCommunications &d = *devices[p];
            if (d.m_bConnected) {
                m_strPortDevice[p] = d.m_strModelSerial;
                m_nPortNumber[p] = p + 1;
                // The name uses the device's last good port, which was set to p when the object
                // was made.
                comText += kIndent + PortName(d.m_nLastGoodPort + 1, m_strPortPath[p]) + QStringLiteral(":  Device ")
                           + m_strPortDevice[p] + QStringLiteral(" is connected to this COM port.") + kLineEnd;
                // Disconnected so that the port is free after the scan.
                d.Disconnect();
                ++m_nComDeviceCount;
                comListed = true;
            } else {
                // Status 0 is a free port and 1 a modem; any other status adds no line.
                if (worker.m_nPortStatus == 0) {
                    comText += kIndent + name + QStringLiteral(":  Port exists and is available for use.") + kLineEnd;
                    comListed = true;
                } else if (worker.m_nPortStatus == 1) {
                    comText += kIndent + name + QStringLiteral(":  Port exists but a modem is connected.") + kLineEnd;
                    comListed = true;
                }
                m_strPortDevice[p].clear();
            }
        } else if (status[p] == CSerialPort::kAccessDenied) {
            comText += kLineEnd + kIndent + name
                       + QStringLiteral(":  Port exists but access is denied. This COM port may be in use by another program")
                       + kLineEnd;
            comListed = true;
        }
    }
    if (!comListed)
        comText += kIndent + QStringLiteral("None") + kLineEnd;
    m_strReport = comText + wifiText;
    // With nothing found, a failure replaces the whole report; without a failure, the port and
    // WiFi text stay behind the no-devices line.
    if (m_nComDeviceCount == 0 && m_nWifiCount == 0) {
        m_strReport = m_bTaskFailure ? QStringLiteral("\r\n   Scan failed due to task process error.")
                                     : QStringLiteral("\r\n          No ZAR or KM410 Devices are connected.\r\n  ") + m_strReport;
    }
    if (m_bTaskFailure)
        m_nComDeviceCount = 0;
    // The device objects go here; each waits for a worker of its own that is still late.
    for (auto &d : devices)
        d.reset();
}

void CScanForDevices::ScanWifi(QString &wifiText)
{
    for (WifiDeviceInfo &record : m_WifiDevices)
        record.Clear();
    for (QString &label : m_strWifiLabel)
        label.clear();

    CWifiDiscovery discovery(m_nUdpPort);
    discovery.SetCancel(m_pCancel);
    const std::int64_t listenStart = zv::SteadyMs();
    const int found = discovery.DiscoverWifiDevices(m_nDiscoverySeconds);
    // The search ends after the whole second in which its time ran out.
    m_nPrescribedWaitMs += static_cast<int>((discovery.m_StartTime + m_nDiscoverySeconds + 1) * 1000 - listenStart);

    if (found == 0) {
        // When no gauge is heard, the discovery's error, or None, ends the WiFi text with no line
        // end.
        wifiText += kIndent + (discovery.m_strError.isEmpty() ? QStringLiteral("None") : discovery.m_strError);
        if (!m_bHasWindow)
            m_strWifiError[0] = m_bVerboseWifiErrors ? discovery.m_strError : QString();
        return;
    }
    // At most ten are looked at; 13 heard gives 10 listed and 3 not listed.
    const int listed = std::min(found, kWifiSlots);
    m_nWifiNotListed = found - listed;
    bool anyConfigurableModel = false;
    // A cancel stops the loop before the next gauge.
    for (int i = 0; i < listed && !zv::CWaitCancel::Cancelled(m_pCancel.get()); ++i) {
        const WifiDeviceInfo record = discovery.SlotInfo(i);
        // Each record first lands in its own slot i. Gauges whose test connection succeeds are
        // then packed from slot 0 by m_nWifiCount, which never passes i, so an earlier slot can
        // end up holding a later gauge.
        m_WifiDevices[i] = record;
        if (record.m_nModel < kWifiModelKM6200)
            anyConfigurableModel = true;
        const QString label = QStringLiteral("%1 - %2").arg(GetModelName(record.m_nModel)).arg(record.m_nSerial);
        const QString line = FormatWifiDeviceLine(record.m_strHost, record.m_nPort, label);
        CZelCommunications device;
        device.m_nByteTimeout = m_nByteTimeout;
        device.SetCancel(m_pCancel);
        if (record.m_bInUse) {
            m_bWifiListed = true;
            wifiText += kIndent + line + QStringLiteral(" has been detected, but is busy.") + kLineEnd;
            continue;
        }
        // Non-zero means connected; the settling time is counted whether or not the connection
        // succeeded.
        const bool connected = device.OpenWifiConnection(record) != 0;
        m_nPrescribedWaitMs += CWifiLink::kSettleMs;
        if (!connected) {
            // A failure that leaves no error text adds no line.
            if (!device.m_strLastError.isEmpty()) {
                m_bWifiListed = true;
                wifiText += kIndent + line + QStringLiteral(" has been detected, but can not be connected.") + kLineEnd;
                if (m_bVerboseWifiErrors)
                    wifiText += kErrorIndent + device.m_strLastError + kLineEnd;
            }
            continue;
        }
        m_bWifiAvailable = true;
        wifiText += kIndent + line + QStringLiteral(" is available for connection.") + kLineEnd;
        m_WifiDevices[m_nWifiCount] = record;
        m_strWifiLabel[m_nWifiCount] = label;
        ++m_nWifiCount;
        device.CloseWifiConnection();
    }
    if (m_nWifiNotListed > 0)
        wifiText += kIndent + QStringLiteral("%1 more Wifi device(s) were detected but are not listed.").arg(m_nWifiNotListed)
                    + kLineEnd;
    // The pause stops early on a cancel and is counted as prescribed wait.
    zv::CWaitCancel::Sleep(m_pCancel.get(), kPauseAfterWifiMs);
    m_nPrescribedWaitMs += kPauseAfterWifiMs;
    if (!m_bWifiAvailable && m_nWifiCount == 0 && !m_bWifiListed)
        wifiText += kIndent + QStringLiteral("None");
    // Judged on slot 0 after packing: no discovery error kept, a serial above 0, not busy, and at
    // least one gauge looked at whose model is below kWifiModelKM6200.
    m_bWifiConfigurable = m_strWifiError[0].isEmpty() && m_WifiDevices[0].m_nSerial > 0 && !m_WifiDevices[0].m_bInUse
                          && anyConfigurableModel;
}
