/*
 * Carries out one device task per Run call on a CZelCommunications object: auto-zero, reading
 * channels, probing a single port for an instrument or a modem, and connecting. Each task returns
 * kExitDone, except AutoZero when the dash display refuses to switch on. Failures show instead in
 * the device's m_bFault, in m_nPortStatus or in a zero m_nFoundType. IdentifyPort and the serial
 * path of ConnectDevice narrow the device's port range to its last good port for a single attempt,
 * then put the caller's range back.
 */
#include "devices/CZelCommThreads.h"

#include "devices/CZelCommunications.h"

namespace {

// Every byte of a modem's answer is waited for at most this long. Nine reads mean a silent port
// costs about 900 ms.
constexpr int kModemByteMs = 100;
constexpr int kModemReplyBytes = 7;

} // namespace

// --- the tasks ---------------------------------------------------------------------------

double CZelCommThreads::ConvertBoxReading(const ChannelDescriptor &channel, double raw)
{
    return CZelCommunications::ConvertBoxReading(channel, raw);
}

int CZelCommThreads::Run()
{
    // A worker without a device does nothing and still reports done.
    if (!m_pDevice)
        return kExitDone;
    switch (m_nTask) {
    case kAutoZero:
        return AutoZero();
    case kReadChannels:
        return ReadChannels();
    case kIdentifyPort:
        return IdentifyPort();
    case kConnect:
        return ConnectDevice();
    default:
        return kExitDone;
    }
}

int CZelCommThreads::AutoZero()
{
    CZelCommunications &d = *m_pDevice;
    // The dash display is switched on only for a serial-line gauge that is not a KM6200, and only
    // when the caller asked for it.
    if (d.m_bGauge && !d.m_bKM6200 && m_bEnableDashFirst && !d.EnableDashKM410Display())
        return kExitDashFailed;
    // A gauge needs one auto-zero command for the whole instrument; a box zeroes each of its
    // channels.
    const int entries = d.m_bGauge ? 1 : m_nChannelCount;
    if (entries < 0 || entries > kChannelTableSize) {
        d.m_bFault = true;
        return kExitDone;
    }
    for (int i = 0; i < entries; ++i) {
        // Each entry gets up to kTries attempts. If an entry still faults after all of them, the
        // loop stops and leaves m_bFault set for the caller.
        for (int attempt = 0; attempt < kTries; ++attempt) {
            d.StartAutoZero(&d.m_Channels[i]);
            if (!d.m_bFault)
                break;
        }
        if (d.m_bFault)
            return kExitDone;
    }
    return kExitDone;
}

int CZelCommThreads::ReadChannels()
{
    CZelCommunications &d = *m_pDevice;
    if (d.m_bWifiConnected) {
        // Over WiFi, the two readings come from one request and stay 0 when it fails.
        // m_nChannelCount plays no part on this path.
        m_Readings[0] = m_Readings[1] = 0.0;
        float a = 0.0f, b = 0.0f;
        if (d.ReadWifiChannels(&a, &b)) {
            m_Readings[0] = a;
            m_Readings[1] = b;
        }
        return kExitDone;
    }
    // More channels than readings: a caller's mistake, refused rather than written past.
    if (m_nChannelCount < 0 || m_nChannelCount > kMaxReadings) {
        d.m_bFault = true;
        return kExitDone;
    }
    for (int i = 0; i < m_nChannelCount; ++i) {
        for (int attempt = 0; attempt < kTries; ++attempt) {
            d.Purge();
            // Purge before each attempt drops any bytes left over from a failed exchange.
            m_Readings[i] = d.ReadChannel(&d.m_Channels[i]);
            if (!d.m_bFault)
                break;
        }
        if (!d.m_bGauge)
            m_Readings[i] = ConvertBoxReading(d.m_Channels[i], m_Readings[i]);
        if (d.m_bFault)
            return kExitDone;
    }
    return kExitDone;
}

void CZelCommThreads::NoteFoundType()
{
    const CZelCommunications &d = *m_pDevice;
    m_nFoundType = d.m_bGauge ? d.m_nGaugeType : d.m_nDeviceType;
}

void CZelCommThreads::NarrowToPort(short &first, short &last)
{
    CZelCommunications &d = *m_pDevice;
    first = d.m_nFirstPort;
    last = d.m_nLastPort;
    // Example: with last good port index 2, first and last both become 3. The search then sets the
    // last good port back to 2 and probes only that index.
    d.m_nFirstPort = d.m_nLastPort = static_cast<short>(d.m_nLastGoodPort + 1);
}

int CZelCommThreads::IdentifyPort()
{
    CZelCommunications &d = *m_pDevice;
    if (d.m_bPortOpen)
        d.Disconnect();
    short first, last;
    NarrowToPort(first, last);
    const int index = d.m_nLastGoodPort;
    // Only a port status of 0 leads to a connect attempt here.
    m_nPortStatus = d.PortExists(index);
    m_nFoundType = 0;
    if (m_nPortStatus == 0) {
        d.Connect();
        if (d.m_bConnected)
            NoteFoundType();
        else if (d.OpenPortNumber(index + 1)) {
            // Something that answers AT commands with OK: a modem, not an instrument. "AT\r" is
            // one command sent byte by byte, whose answer is looked at whole: no byte of it
            // waits for a quiet line.
            d.Purge();
            // Each missing byte adds an 'A', so a silent port can never spell "OK".
            QByteArray text("A");
            const auto answer = [&d, &text] {
                const std::uint16_t b = d.ReadByte(kModemByteMs);
                text += b == kNoByte ? 'A' : static_cast<char>(b);
            };
            d.sendbyte('A');
            answer();
            d.SendFollowingByte('T');
            answer();
            d.SendFollowingByte('\r');
            for (int i = 0; i < kModemReplyBytes; ++i)
                answer();
            // Status 1 marks the port as answering AT commands.
            if (text.contains("OK"))
                m_nPortStatus = 1;
        }
    }
    // The caller's port range is restored and the port closed whatever was found.
    d.m_nFirstPort = first;
    d.m_nLastPort = last;
    d.Disconnect();
    return kExitDone;
}

int CZelCommThreads::ConnectDevice()
{
    CZelCommunications &d = *m_pDevice;
    m_nFoundType = 0;
    // A WiFi link has no port range to narrow; it only reconnects.
    if (d.m_bWifiLink) {
        d.Connect();
        if (d.m_bConnected)
            NoteFoundType();
        return kExitDone;
    }
    if (d.m_bPortOpen)
        d.ClosePort();
    short first, last;
    NarrowToPort(first, last);
    m_nPortStatus = d.PortExists(d.m_nLastGoodPort);
    if (m_nPortStatus == 0) {
        d.Connect();
        if (d.m_bConnected)
            NoteFoundType();
    }
    d.m_nFirstPort = first;
    d.m_nLastPort = last;
    return kExitDone;
}
