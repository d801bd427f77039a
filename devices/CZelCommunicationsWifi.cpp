// The WiFi side of the device object: every exchange goes through the WiFi link, and the
// link's outcome is mirrored into the object's flags and texts.
#include "devices/CZelCommunications.h"

#include "devices/CWifiLink.h"
#include "devices/CWorkerThread.h"
#include "platform/SteadyClock.h"

namespace {

// Marks the device busy for the keep-alive while a query waits for its reply.
class CBusyScope {
public:
    // Sets the flag on construction and clears it on destruction, so the flag falls back to false
    // however the block is left, including by an exception.
    explicit CBusyScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~CBusyScope() { m_flag = false; }

private:
    bool &m_flag;
};

} // namespace

// The WiFi link exists for the object's whole life; the worker thread is made only when first
// needed.
CZelCommunications::CZelCommunications() : m_pWifiLink(std::make_unique<CWifiLink>()) {}

CZelCommunications::~CZelCommunications()
{
    // A worker that outlived its job's wait still uses this object; every call it makes
    // has a deadline, so this wait ends.
    while (IsWorkerActive())
        zv::SleepMs(2);
    // The worker is released only after IsWorkerActive has turned false.
    m_pWorkerThread.reset();
}

void CZelCommunications::SetCancel(std::shared_ptr<const zv::CWaitCancel> cancel)
{
    m_hComPort.SetCancel(cancel);
    m_pWifiLink->SetCancel(cancel);
    // The pointer is moved into the member last, because the two calls above need it intact and
    // moving first would hand them an empty pointer.
    m_pCancel = std::move(cancel);
}

void CZelCommunications::RunOnWorker(std::function<void()> task)
{
    // Created on the first task; later tasks are posted to the same worker.
    if (!m_pWorkerThread)
        m_pWorkerThread = std::make_unique<CWorkerThread>();
    m_pWorkerThread->Post(std::move(task));
}

void CZelCommunications::SyncWifiState()
{
    // The link's error text is copied only when it has one, so a call that succeeds leaves the
    // last failure text in place.
    if (!m_pWifiLink->m_strLastError.isEmpty())
        m_strLastError = m_pWifiLink->m_strLastError;
    // When the link is found closed while the object still counts as connected, the object stops
    // calling itself connected and forgets the device.
    if (m_bWifiConnected && !m_pWifiLink->IsOpen()) {
        m_bWifiConnected = false;
        m_bPortOpen = false;
        m_WifiDevice.Clear();
    }
}

int CZelCommunications::OpenWifiConnection(WifiDeviceInfo device)
{
    // The previous device and the link's old error are cleared first, so a failed open neither
    // keeps the old device nor reports a stale error.
    m_WifiDevice.Clear();
    m_pWifiLink->m_strLastError.clear();
    if (!m_pWifiLink->Open(device.m_strHost, device.m_nPort)) {
        m_strLastError = m_pWifiLink->m_strLastError;
        return 0;
    }
    m_WifiDevice = device;
    m_bWifiConnected = true;
    m_bWifiLink = true;
    m_bPortOpen = true;
    // A WiFi device counts as a gauge, and the fault and box-status flags from an earlier session
    // are reset. The model code alone decides the KM6200 handling used by later reads.
    m_bGauge = true;
    m_bFault = false;
    m_bBoxStatus = false;
    m_bKM6200 = device.m_nModel == kWifiModelKM6200;
    return 1;
}

int CZelCommunications::CloseWifiConnection()
{
    // When closing fails, the connection flags and the device stay as they were; only the error
    // text changes.
    if (!m_pWifiLink->Close()) {
        m_strLastError = m_pWifiLink->m_strLastError;
        return 0;
    }
    m_bWifiConnected = false;
    m_bPortOpen = false;
    m_WifiDevice.Clear();
    return 1;
}

int CZelCommunications::SendWifiCommand(const QString &line)
{
    const bool sent = m_pWifiLink->SendCommand(CWifiLink::ToWire(line));
    if (!sent)
        m_strLastError = m_pWifiLink->m_strLastError;
    return sent ? 1 : 0;
}

void CZelCommunications::SendKeepAlive()
{
    if (!m_pWifiLink->SendKeepAlive())
        m_strLastError = m_pWifiLink->m_strLastError;
}

std::uint16_t CZelCommunications::GetWifiByte(int timeoutMs)
{
    const int b = m_pWifiLink->GetByte(timeoutMs);
    SyncWifiState();
    // Any value outside 0 to 255, such as a negative one, becomes kNoByte, so a caller compares
    // the result with kNoByte instead of testing a sign.
    return b < 0 || b > 255 ? kNoByte : static_cast<std::uint16_t>(b);
}

int CZelCommunications::WifiSendByte(std::uint8_t byte)
{
    // Without a WiFi connection nothing is sent, and 0 comes back without an error text being set.
    if (!m_bWifiConnected)
        return 0;
    const bool sent = m_pWifiLink->SendByte(byte);
    SyncWifiState();
    return sent ? 1 : 0;
}

int CZelCommunications::ReadWifiChannels(float *channelA, float *channelB)
{
    // The flags are cleared before the read so that a fault or over-range seen afterwards belongs
    // to this read.
    ClearFlags();
    float a = 0.0f, b = 0.0f;
    int result;
    {
        CBusyScope busy(m_bBusy);
        result = m_pWifiLink->ReadChannels(m_bKM6200, &a, &b);
    }
    // The link's fault flags are copied only after the busy scope has closed.
    m_bFault = m_pWifiLink->m_bFault;
    m_bOverRange = m_pWifiLink->m_bOverRange;
    SyncWifiState();
    // Both outputs are written even when the read failed, with whatever the link left in a and b
    // (0.0 unless it wrote them). Either pointer may be null.
    if (channelA)
        *channelA = a;
    if (channelB)
        *channelB = b;
    return result ? 1 : 0;
}

int CZelCommunications::ReadWifiChannel(int channel, float *value)
{
    float a = 0.0f, b = 0.0f;
    const int result = ReadWifiChannels(&a, &b);
    if (value)
        *value = channel == 1 ? a : b;
    return result;
}

int CZelCommunications::ReadWifiFirmwareVersion(std::uint16_t *version)
{
    int v = 0;
    bool ok;
    {
        CBusyScope busy(m_bBusy);
        ok = m_pWifiLink->ReadFirmwareVersion(&v);
    }
    SyncWifiState();
    // The version is written only on success and is cut to 16 bits.
    if (ok && version)
        *version = static_cast<std::uint16_t>(v);
    return ok ? 1 : 0;
}

QString CZelCommunications::ReadWifiSettings()
{
    ClearFlags();
    QByteArray text;
    {
        CBusyScope busy(m_bBusy);
        text = m_pWifiLink->ReadSettings();
    }
    m_bFault = m_pWifiLink->m_bFault;
    SyncWifiState();
    // Latin-1 maps each byte to one character, so no byte of the reply is lost or rejected.
    return QString::fromLatin1(text);
}

int CZelCommunications::StartWifiAutoZero()
{
    const bool ok = m_pWifiLink->StartAutoZero();
    SyncWifiState();
    return ok ? 1 : 0;
}

QString CZelCommunications::ReadCalibrationJson()
{
    QByteArray text;
    {
        CBusyScope busy(m_bBusy);
        text = m_pWifiLink->ReadCalibrationJson();
    }
    m_bFault = m_pWifiLink->m_bFault;
    SyncWifiState();
    return QString::fromLatin1(text);
}

std::uint16_t CZelCommunications::ReadWifiIdentity()
{
    WifiIdentity id;
    int type;
    {
        CBusyScope busy(m_bBusy);
        type = m_pWifiLink->ReadIdentity(m_bKM6200, &id);
    }
    SyncWifiState();
    // A type of zero or below, or the link's failure code, wipes the identity held so far instead
    // of leaving a half-updated one.
    if (type <= 0 || type == CWifiLink::kFailed) {
        ClearGaugeIdentity();
        return 0;
    }
    m_nGaugeType = static_cast<std::uint16_t>(type);
    // A KM-6200 tells no serial number over its link: the one its announcement gave stays.
    if (!m_bKM6200)
        m_nSerialNumber = id.m_nSerialNumber;
    m_strModel = id.m_strModel;
    m_nCalDay = static_cast<std::uint16_t>(id.m_nCalDay);
    m_nCalMonth = static_cast<std::uint16_t>(id.m_nCalMonth);
    m_nCalYear = static_cast<std::uint16_t>(id.m_nCalYear);
    // The stored year has two digits: 24 becomes 2024 for the calendar date, while m_nCalYear
    // keeps 24.
    SetCalDate(id.m_nCalYear + 2000, id.m_nCalMonth, id.m_nCalDay);
    m_Battery = id.m_Battery;
    m_nFirmware = static_cast<std::uint16_t>(id.m_nFirmware);
    m_Coefficients = id.m_Coefficients;
    return m_nGaugeType;
}

std::uint16_t CZelCommunications::ReadWifiEeprom(std::uint16_t address)
{
    ClearFlags();
    int b;
    {
        CBusyScope busy(m_bBusy);
        b = m_pWifiLink->ReadEeprom(address);
    }
    SyncWifiState();
    // The same range check as GetWifiByte: anything outside 0 to 255 becomes kNoByte.
    return b < 0 || b > 255 ? kNoByte : static_cast<std::uint16_t>(b);
}

double CZelCommunications::ReadWifiBattery()
{
    double volts;
    {
        CBusyScope busy(m_bBusy);
        volts = m_pWifiLink->ReadBatteryVoltage();
    }
    SyncWifiState();
    // A reading of 0.0 is still returned but does not overwrite the battery value kept from an
    // earlier read.
    if (volts != 0.0)
        m_Battery = volts;
    return volts;
}

int CZelCommunications::WifiDashDisplay(bool on)
{
    // Refused without a connection, like WifiSendByte, and no error text is set.
    if (!m_bWifiConnected)
        return 0;
    const bool ok = m_pWifiLink->SetDashDisplay(on);
    SyncWifiState();
    return ok ? 1 : 0;
}

short CZelCommunications::WifiFanSpeed(short value)
{
    // The value goes out as it is (no lower limit over WiFi); an acknowledged negative
    // value is returned like any other, only a failure gives -1.
    const bool acknowledged = m_pWifiLink->SetFanSpeed(value);
    SyncWifiState();
    return acknowledged ? value : static_cast<short>(-1);
}
