/*
 * Connects the test engine's slot-numbered device calls to the view's CZelCommunications objects.
 * ReadChannels, AutoZero and SelectDevices hand each slot's device to that slot's reusable
 * CZelCommThreads worker, run them together in one CZelCommJob for at most m_nWaitMs, and then
 * check that each worker ended and that its device has no fault or over-range. NoteFacts takes a
 * snapshot of the slot before a worker is sent, so that Facts can answer from it while a late
 * worker still holds the device. Device hides such a device, and every device once cancelled, so
 * single-slot calls skip it. Auto-select uses slot 0 only and remembers the COM port or WiFi gauge
 * it found, so that later selections need no scan.
 */
#include "testrun/CDeviceSlotsAdapter.h"

#include <algorithm>

#include "devices/CDeviceServices.h"
#include "devices/CScanForDevices.h"
#include "devices/CWifiDiscovery.h"
#include "devices/CZelCommJob.h"
#include "devices/CZelCommThreads.h"
#include "devices/CZelCommunications.h"

// Workers are created once and reused for every job; each use first checks IsRunning, because a
// worker from an earlier job may not have ended.
CDeviceSlotsAdapter::CDeviceSlotsAdapter(DeviceScanSeams scan) : m_Scan(scan)
{
    for (auto &worker : m_Workers)
        worker = std::make_shared<CZelCommThreads>();
}

CDeviceSlotsAdapter::~CDeviceSlotsAdapter() = default;

// An out-of-range or empty slot gives the default SlotFacts: a gauge that is not connected and has
// no fault, label or error.
CDeviceSlotsAdapter::SlotFacts CDeviceSlotsAdapter::Facts(int slot) const
{
    if (slot < 0 || slot >= kEngineSlots)
        return {};
    const CZelCommunications *d = m_Slots.devices[slot];
    if (!d)
        return {};
    // The device's fields may still be changing under the running worker, so the snapshot taken
    // when the worker was sent is returned instead.
    if (d->IsWorkerActive())
        return m_SentFacts[slot];
    SlotFacts facts;
    facts.gauge = d->m_bGauge != 0;
    facts.wifi = d->m_bWifiLink != 0;
    facts.km6200 = d->m_bKM6200 != 0;
    // Connected needs both the open port and the device's own connected flag.
    facts.connected = d->m_bPortOpen && d->m_bConnected;
    facts.fault = d->m_bFault != 0;
    facts.overRange = d->m_bOverRange != 0;
    facts.label = d->m_strModelSerial;
    facts.lastError = d->m_strLastError;
    return facts;
}

// Called before the worker gets the device, while no worker is active, so Facts still reads the
// device itself. There is no bounds check: callers pass slots below kEngineSlots.
void CDeviceSlotsAdapter::NoteFacts(int slot)
{
    m_SentFacts[slot] = Facts(slot);
}

CZelCommunications *CDeviceSlotsAdapter::Device(int slot) const
{
    if (slot < 0 || slot >= kEngineSlots)
        return nullptr;
    CZelCommunications *device = m_Slots.devices[slot];
    // A device a late worker still holds is not ours to touch; none is once closed.
    return device && !device->IsWorkerActive() && !Closed() ? device : nullptr;
}

bool CDeviceSlotsAdapter::IsGauge(int slot) const
{
    return Facts(slot).gauge;
}

bool CDeviceSlotsAdapter::IsWifi(int slot) const
{
    return Facts(slot).wifi;
}

bool CDeviceSlotsAdapter::IsKM6200(int slot) const
{
    return Facts(slot).km6200;
}

// On success failingSlot stays 0. With gauges clamped to 0 the job runs empty and the call returns
// true even while closed.
bool CDeviceSlotsAdapter::ReadChannels(int gauges, const int *channels,
                                       double values[kEngineSlots][kEngineChannels], int *failingSlot)
{
    *failingSlot = 0;
    gauges = std::clamp(gauges, 0, kEngineSlots);
    if (Closed() && gauges > 0)
        return false;
    CZelCommJob job;
    // Every slot from 0 to gauges-1 is added in order, or the call returns, so job index j is slot
    // j in the Ended checks below.
    for (int j = 0; j < gauges; ++j) {
        CZelCommThreads &worker = *m_Workers[j];
        if (worker.IsRunning()) {
            // The last read of this slot has not ended yet: this one fails on it.
            *failingSlot = j;
            return false;
        }
        // The error a failure reports is this exchange's, never one left from before.
        if (m_Slots.devices[j])
            m_Slots.devices[j]->m_strLastError.clear();
        NoteFacts(j);
        worker.m_pDevice = m_Slots.devices[j];
        worker.m_nTask = CZelCommThreads::kReadChannels;
        // The count is bounded by the worker's reading array; a negative request reads nothing.
        worker.m_nChannelCount = std::clamp(channels[j], 0, CZelCommThreads::kMaxReadings);
        // Zeroed so that channels the worker does not fill read as 0 rather than as the last job's
        // values.
        worker.m_Readings.fill(0.0);
        job.Add(m_Workers[j]);
    }
    // A silent gauge keeps this waiting for the whole wait.
    job.Run(m_nWaitMs);
    for (int j = 0; j < gauges; ++j) {
        CZelCommunications *d = m_Slots.devices[j];
        // A worker that did not end in time still writes its results: none are taken.
        if (!job.Ended(j) || !d || d->m_bFault || d->m_bOverRange) {
            *failingSlot = j;
            return false;
        }
        // The copy is bounded by the width of values, whatever the caller asked for.
        for (int c = 0; c < std::min(channels[j], kEngineChannels); ++c)
            values[j][c] = m_Workers[j]->m_Readings[c];
        // A good WiFi read records the gauge's address, which ReconnectWifi falls back on if the
        // link later forgets its own.
        if (d->m_bWifiLink && !d->m_WifiDevice.m_strHost.isEmpty())
            m_LastWifiDevice[j] = d->m_WifiDevice;
    }
    return true;
}

// Follows ReadChannels, but an empty slot among the gauges fails the whole zero, and no failing
// slot is reported.
bool CDeviceSlotsAdapter::AutoZero(int gauges)
{
    gauges = std::clamp(gauges, 0, kEngineSlots);
    if (Closed() && gauges > 0)
        return false;
    CZelCommJob job;
    for (int j = 0; j < gauges; ++j) {
        CZelCommThreads &worker = *m_Workers[j];
        if (worker.IsRunning() || !m_Slots.devices[j])
            return false;
        m_Slots.devices[j]->m_strLastError.clear();
        NoteFacts(j);
        worker.m_pDevice = m_Slots.devices[j];
        worker.m_nTask = CZelCommThreads::kAutoZero;
        // The adapter's current setting is copied into the worker on each run.
        worker.m_bEnableDashFirst = m_bEnableDashFirst;
        worker.m_nChannelCount = 2;
        job.Add(m_Workers[j]);
    }
    job.Run(m_nWaitMs);
    for (int j = 0; j < gauges; ++j) {
        const CZelCommunications *d = m_Slots.devices[j];
        // The device cannot be null here: an empty slot returned false before the job ran.
        if (!job.Ended(j) || d->m_bFault || d->m_bOverRange)
            return false;
    }
    return true;
}

// Only slot 0's device gets the fan command. Counts are clamped into the short range: 40000 sends
// 32767 and -5 sends 0. Nothing is sent while slot 0 is held by a late worker or the adapter is
// closed.
void CDeviceSlotsAdapter::SetFanSpeedControl(int counts)
{
    // A silent gauge keeps the command waiting for its echoes.
    if (CZelCommunications *d = Device(0))
        d->SetFanSpeedControl(static_cast<short>(std::clamp(counts, 0, 32767)));
}

// Only a gauge on a WiFi link can be reconnected; a box or a COM link returns false at once.
bool CDeviceSlotsAdapter::ReconnectWifi(int slot)
{
    CZelCommunications *d = Device(slot);
    if (!d || !d->m_bGauge || !d->m_bWifiLink)
        return false;
    // If the device's own record has lost its host, the address this adapter last saw connected is
    // used.
    WifiDeviceInfo device = d->m_WifiDevice.m_strHost.isEmpty() ? m_LastWifiDevice[slot] : d->m_WifiDevice;
    d->CloseWifiConnection();
    // The gauge announces where it is now; without an announcement the last address is tried.
    if (m_nAnnouncementSeconds > 0 && device.m_nSerial > 0) {
        CWifiDiscovery discovery;
        discovery.SetCancel(m_pCancel);
        // Discovery listens for this serial only, and shares the adapter's cancel, so
        // CancelExchanges ends the listening too.
        const WifiDeviceInfo heard = discovery.DiscoverWifiDevice(m_nAnnouncementSeconds, device.m_nSerial);
        // Only an answer carrying both a serial and a host replaces the address.
        if (heard.m_nSerial > 0 && !heard.m_strHost.isEmpty())
            device = heard;
    }
    // With no address from the device, the adapter or the announcement, nothing is opened.
    if (device.m_strHost.isEmpty())
        return false;
    // Success needs both the open call and the port flag; the fault is cleared and the slot marked
    // connected so that Facts reports it.
    if (d->OpenWifiConnection(device) && d->m_bPortOpen) {
        m_LastWifiDevice[slot] = device;
        d->m_bFault = 0;
        d->m_bConnected = 1;
        return true;
    }
    // Both flags are cleared so that SlotConnected and Device's callers see the link as down.
    d->m_bConnected = 0;
    d->m_bPortOpen = 0;
    return false;
}

void CDeviceSlotsAdapter::DrainWifiInput()
{
    for (int j = 0; j < kEngineSlots; ++j) {
        CZelCommunications *d = Device(j);
        if (!d || !d->m_bWifiLink || !d->m_bPortOpen)
            continue;
        // Discards whatever is waiting; bounded so that a chattering gauge cannot hold us.
        for (int i = 0; i < 4096; ++i) {
            const std::uint16_t b = d->GetWifiByte(50);
            // A zero byte or kNoByte ends the draining; otherwise at most 4096 bytes are read per
            // slot.
            if (b == 0 || b == kNoByte)
                break;
        }
    }
}

// 0.0 for an unusable slot cannot be told apart from a reading of 0.
double CDeviceSlotsAdapter::BatteryVoltage(int slot)
{
    CZelCommunications *d = Device(slot);
    if (!d)
        return 0.0;
    return d->ReadBatteryVoltage();
}

QString CDeviceSlotsAdapter::LastError(int slot) const
{
    return Facts(slot).lastError;
}

void CDeviceSlotsAdapter::ClearWifiLink(int slot)
{
    if (CZelCommunications *d = Device(slot))
        d->m_bWifiLink = 0;
}

// With auto-select, slot 0 counts as configured whatever its port; for example, with autoSelect
// and all ports 0 only slot 0 is configured. Otherwise a slot needs a port above 0.
bool CDeviceSlotsAdapter::SlotConfigured(int slot) const
{
    if (slot < 0 || slot >= kEngineSlots)
        return false;
    return (m_Slots.autoSelect && slot == 0) || m_Slots.portNumbers[slot] > 0;
}

bool CDeviceSlotsAdapter::SlotConnected(int slot) const
{
    return Facts(slot).connected;
}

// 0 for an unusable slot; otherwise whatever GetDeviceType returns is taken as the slot's channel
// count.
int CDeviceSlotsAdapter::ReportedChannels(int slot)
{
    CZelCommunications *d = Device(slot);
    if (!d)
        return 0;
    // A silent gauge keeps this waiting for its reply.
    return d->GetDeviceType();
}

// Channels are zeroed first, so slots that are not selected report 0.
bool CDeviceSlotsAdapter::SelectDevices(int channels[kEngineSlots], QString *error)
{
    for (int j = 0; j < kEngineSlots; ++j)
        channels[j] = 0;
    if (Closed())
        return false;
    if (m_Slots.autoSelect)
        return SelectAutoDevice(channels, error);
    CZelCommJob job;
    // Slots without a port are not added, so a slot's position in the job can differ from its
    // number. For ports {0, 3, 5, 0}, slot 1 is job 0, slot 2 is job 1, and the others stay -1.
    std::array<int, kEngineSlots> jobIndex{};
    jobIndex.fill(-1);
    for (int j = 0; j < kEngineSlots; ++j) {
        if (m_Slots.portNumbers[j] <= 0)
            continue;
        CZelCommunications *d = Device(j);
        // Any configured slot that is unusable or still busy fails the selection before any worker
        // is sent.
        if (!d || m_Workers[j]->IsRunning())
            return false;
        // The setting's port number is stored one lower: port 3 becomes 2.
        d->m_nLastGoodPort = m_Slots.portNumbers[j] - 1;
        d->m_bInfoFormatted = 0;
        NoteFacts(j);
        CZelCommThreads &worker = *m_Workers[j];
        worker.m_pDevice = d;
        worker.m_nTask = CZelCommThreads::kConnect;
        worker.m_nFoundType = 0;
        jobIndex[j] = job.Count();
        job.Add(m_Workers[j]);
    }
    job.Run(m_nWaitMs);
    for (int j = 0; j < kEngineSlots; ++j) {
        if (jobIndex[j] < 0)
            continue;
        // The device is non-null here because Device returned it in the first loop. A late or
        // faulted slot fails the call, leaving earlier slots' channels already set.
        if (!job.Ended(jobIndex[j]) || m_Slots.devices[j]->m_bFault)
            return false;
        // A slot whose connect ended without a connection reports 0 channels.
        channels[j] = m_Slots.devices[j]->m_bConnected ? m_Workers[j]->m_nFoundType : 0;
    }
    (void)error;
    return true;
}

// With both cleared, the next SelectAutoDevice finds no port and no gauge, and scans.
void CDeviceSlotsAdapter::ForgetAutoSelection()
{
    m_nAutoSelectPort = -1;
    m_AutoSelectWifiDevice = WifiDeviceInfo();
}

// The device's WiFi record, serial and model flag are set before the open. A failed open forgets
// the remembered gauge, so the next selection scans, and drops the model flag again.
bool CDeviceSlotsAdapter::OpenAutoWifiGauge(CZelCommunications &d, const WifiDeviceInfo &device)
{
    d.m_WifiDevice = device;
    d.m_nSerialNumber = device.m_nSerial;
    d.m_bKM6200 = device.m_nModel == kWifiModelKM6200 ? 1 : 0;
    if (!d.OpenWifiConnection(device) || !d.m_bPortOpen) {
        m_AutoSelectWifiDevice = WifiDeviceInfo();
        d.m_bKM6200 = 0;
        return false;
    }
    // The gauge is remembered both for auto-select and as slot 0's last address, for
    // ReconnectWifi.
    m_AutoSelectWifiDevice = device;
    m_LastWifiDevice[0] = device;
    return true;
}

// Auto-select uses one device, in slot 0: the one an earlier scan found, or else the one a
// new scan finds (a COM device first; of several WiFi gauges the one the user picks).
bool CDeviceSlotsAdapter::SelectAutoDevice(int channels[kEngineSlots], QString *error)
{
    CZelCommunications *d = Device(0);
    if (!d)
        return false;
    // A remembered COM port skips both the reopening and the scan.
    int port = m_nAutoSelectPort;
    if (port < 1) {
        // The gauge chosen before is opened again and identified below, without a scan.
        const bool reopened = !m_AutoSelectWifiDevice.IsEmpty() && OpenAutoWifiGauge(*d, m_AutoSelectWifiDevice);
        // The scan runs only when there is no remembered gauge or reopening it fails.
        if (!reopened && !ScanForAutoDevice(*d, &port, error))
            return false;
    }
    // The 1-based scan port is stored one lower, as in SelectDevices; a device on a WiFi link
    // keeps its port as it is.
    if (!d->m_bWifiLink)
        d->m_nLastGoodPort = port - 1;
    d->m_bInfoFormatted = 0;
    d->Connect();
    // A failed connect returns false but keeps the remembered port or gauge for the next try.
    if (!d->m_bConnected)
        return false;
    if (d->m_bWifiLink)
        m_LastWifiDevice[0] = d->m_WifiDevice;
    // A gauge reports its gauge type and a box its device type, the same choice DeviceInfo makes.
    channels[0] = d->m_bGauge ? d->m_nGaugeType : d->m_nDeviceType;
    return true;
}

// A new scan: the first COM device it found (its port number into port), or else the WiFi
// gauge it heard, the user's pick where there are several, opened over its link.
bool CDeviceSlotsAdapter::ScanForAutoDevice(CZelCommunications &d, int *port, QString *error)
{
    // The caller passes a port below 1, so the search for a COM port below starts empty.
    CScanForDevices scan;
    // The scan's devices wait for a byte as the primary device, which takes over what it finds.
    scan.m_nByteTimeout = d.m_nByteTimeout;
    scan.m_pCancel = m_pCancel;
    scan.m_bVerboseWifiErrors = m_Slots.verboseWifiErrors;
    // A seam left at -1 keeps the scan's own setting.
    if (m_Scan.udpPort >= 0)
        scan.m_nUdpPort = m_Scan.udpPort;
    if (m_Scan.discoverySeconds >= 0)
        scan.m_nDiscoverySeconds = m_Scan.discoverySeconds;
    scan.ScanForDevices();
    // The first nonzero entry wins and stops the loop: entries {0, 0, 7, 4} give port 7.
    for (int i = 0; i < CScanForDevices::kPortCount && *port < 1; ++i)
        if (scan.m_nPortNumber[i] > 0)
            *port = scan.m_nPortNumber[i];
    if (*port > 0) {
        // Remembered so that the next SelectAutoDevice connects to it without a scan.
        m_nAutoSelectPort = *port;
    } else {
        // Without a usable WiFi gauge, the scan's first WiFi error is passed on whether or not
        // verbose errors are on.
        if (scan.m_nWifiCount <= 0 || scan.m_WifiDevices[0].m_strHost.isEmpty()) {
            if (error && !scan.m_strWifiError[0].isEmpty())
                *error = scan.m_strWifiError[0];
            return false;
        }
        // The count is bounded by the scan's WiFi array, whatever count it reports.
        const int count = std::min(scan.m_nWifiCount, CScanForDevices::kWifiSlots);
        int chosen = 0;
        // The user is asked only when there are several gauges and a chooser is set; otherwise
        // index 0 is used.
        if (count > 1 && m_ChooseWifiGauge) {
            QStringList labels;
            for (int i = 0; i < count; ++i) {
                const WifiDeviceInfo &w = scan.m_WifiDevices[i];
                labels << QStringLiteral("%1-%2")
                              .arg(w.m_nModel == kWifiModelKM6200 ? QStringLiteral("KM6200") : QStringLiteral("KM410"))
                              .arg(w.m_nSerial);
            }
            chosen = m_ChooseWifiGauge(labels);
            // An index outside the list, such as -1 for no choice, fails the selection.
            if (chosen < 0 || chosen >= count)
                return false;
        }
        // A WiFi error recorded by the scan fails the selection even after a pick; its text is
        // passed on only with verbose errors.
        if (!scan.m_strWifiError[0].isEmpty()) {
            if (m_Slots.verboseWifiErrors && error)
                *error = scan.m_strWifiError[0];
            return false;
        }
        // The device's own last error is passed on only with verbose errors and only when it is
        // not empty.
        if (!OpenAutoWifiGauge(d, scan.m_WifiDevices[chosen])) {
            if (m_Slots.verboseWifiErrors && error && !d.m_strLastError.isEmpty())
                *error = d.m_strLastError;
            return false;
        }
    }
    return true;
}

void CDeviceSlotsAdapter::Disconnect(int slot)
{
    if (CZelCommunications *d = Device(slot))
        if (d->m_bPortOpen) // a silent gauge makes the goodbye wait for its replies
            d->Disconnect();
}

void CDeviceSlotsAdapter::StopAll()
{
    // Stopping nothing here leaves the devices to whoever closed the adapter.
    if (Closed())
        return; // the closing program stops the devices itself
    // The slots are copied into the services' array; the callback turns the fan off through
    // Device, so a slot 0 held by a late worker is not touched.
    DeviceSlots devices{};
    for (int j = 0; j < kEngineSlots; ++j)
        devices[j] = m_Slots.devices[j];
    DeviceServices::StopAllDevices(devices, 1, [this] {
        if (CZelCommunications *d = Device(0))
            d->SetFanSpeedControl(0);
    });
}

// Only a box has this status: a gauge, or an unusable slot, always reports false. The status is
// taken after a fresh read of the box's first channel.
bool CDeviceSlotsAdapter::BoxBatteryLow(int slot)
{
    CZelCommunications *d = Device(slot);
    if (!d || d->m_bGauge)
        return false;
    d->ReadChannel(&d->m_Channels[0]);
    return d->m_bBoxStatus != 0;
}

QString CDeviceSlotsAdapter::DeviceLabel(int slot) const
{
    return Facts(slot).label;
}

DeviceInfoTexts CDeviceSlotsAdapter::DeviceInfo(int slot)
{
    DeviceInfoTexts info;
    CZelCommunications *d = Device(slot);
    if (!d)
        return info;
    // FormatDeviceInfo is called first so that the texts copied below are current.
    d->FormatDeviceInfo();
    info.portOpen = d->IsPortOpen();
    info.isGauge = d->m_bGauge != 0;
    info.deviceType = d->m_bGauge ? d->m_nGaugeType : d->m_nDeviceType;
    info.modelAndSerial = d->m_strModelSerial;
    info.calibrationDateUniv = d->m_strCalDateDigits;
    info.calibrationDateLocal = d->m_strCalDateShort;
    info.voltage = d->m_strBattery;
    info.firmware = d->m_strFirmware;
    for (int j = 0; j < 12; ++j)
        info.calibration[j] = d->m_strCoefficients[j];
    // The box's analog factors as its information table shows them: B the low range, A the high.
    info.analogRange[0] = d->m_strFactorB;
    info.analogRange[1] = d->m_strFactorA;
    // Each channel has two gain texts, the even one for the low range and the odd one for the
    // high: channel 3 takes gains 6 and 7.
    for (int c = 0; c < 8; ++c) {
        info.channelRange[c][0] = d->m_strChannelGains[2 * c];
        info.channelRange[c][1] = d->m_strChannelGains[2 * c + 1];
    }
    return info;
}

// Either flag alone counts as a fault.
bool CDeviceSlotsAdapter::HasFault(int slot) const
{
    const SlotFacts facts = Facts(slot);
    return facts.fault || facts.overRange;
}

bool CDeviceSlotsAdapter::OverRange(int slot) const
{
    return Facts(slot).overRange;
}

// Only devices that are usable and say they need a keep-alive are sent one.
void CDeviceSlotsAdapter::KeepAliveWifiGauges()
{
    if (Closed())
        return;
    for (int j = 0; j < kEngineSlots; ++j)
        if (CZelCommunications *d = Device(j); d && d->NeedsKeepAlive())
            d->SendKeepAlive();
}

// Sends the keep-alive command on an open WiFi link; a nonzero result from SendWifiCommand counts
// as success.
bool CDeviceSlotsAdapter::KeepAlive(int slot)
{
    if (Closed())
        return false;
    CZelCommunications *d = Device(slot);
    if (!d || !d->m_bWifiLink || !d->m_bPortOpen)
        return false;
    return d->SendWifiCommand(QStringLiteral("KA\r\n")) != 0;
}
