/*
 * Talks to a pressure gauge or a data box over a serial port, or over WiFi through the OverWifi
 * branches. Sending, echo checks and purges sit at the bottom. SearchComPorts and ProbeOpenPort
 * find the port and tell gauge from box. Connect and Disconnect keep m_bPortOpen and m_bConnected
 * in step. The identity readers fill the members that FormatDeviceInfo turns into text.
 * Measurements and auto-zero report trouble through m_bFault, m_bOverRange and m_bBoxStatus, which
 * ClearFlags resets at the start of each exchange.
 */
#include "devices/CZelCommunications.h"

#include <algorithm>
#include <cmath>

#include <QDate>

#include "common/CNumberText.h"
#include "common/CThreadWaits.h"
#include "devices/CComPortMap.h"
#include "devices/ThreeByteFloat.h"
#include "platform/CMessageService.h"
#include "platform/SteadyClock.h"

namespace {

// Gauge commands: each is answered by the command byte plus one.
constexpr std::uint8_t kCmdReadChannelA = 0x01;
constexpr std::uint8_t kCmdReadChannelB = 0x02;
constexpr std::uint8_t kCmdFirmware = 0x06;
constexpr std::uint8_t kCmdBattery = 0x07;
constexpr std::uint8_t kCmdAutoZero = 0x08;
constexpr std::uint8_t kCmdOwnAutoZeroOn = 0x0A;
constexpr std::uint8_t kCmdDashOn = 0x0B;
constexpr std::uint8_t kCmdDashOff = 0x0C;
constexpr std::uint8_t kCmdFanSpeed = 0x10;
constexpr std::uint8_t kCmdEeprom = 0x20;
constexpr std::uint8_t kCmdProbe = 0x81;
constexpr std::uint8_t kProbeAnswer = 0x82;
constexpr std::uint8_t kFanSpeedEnd = 0xB0;
constexpr std::uint8_t kEepromMarker = 0x54; // 'T' at address 240

// Gauge EEPROM addresses.
constexpr int kEepromMarkerAddress = 240;
constexpr int kEepromModel = 243;
constexpr int kEepromType = 248;
constexpr int kEepromSerialLow = 251;
constexpr int kEepromSerialHigh = 252;
constexpr int kEepromCalMonth = 253;
constexpr int kEepromCalDay = 254;
constexpr int kEepromCalYear = 255;

// Box requests and registers.
constexpr std::uint8_t kBoxNextByte = 0xCC;
constexpr std::uint8_t kBoxFanSpeed = 0x80;
constexpr int kRegFactors = 17;
constexpr int kRegType = 18;
constexpr int kRegSerial = 19;
constexpr int kRegCalDate = 20;
constexpr int kRegSupply = 21;
constexpr int kBoxOverRangeCount = 4094;
constexpr int kLowestCalDate = 10190; // 1 January 1990

constexpr int kProbeTimeoutMs = 500;
constexpr int kAutoZeroFirstByteMs = 3500;
constexpr int kBoxAutoZeroFirstByteMs = 1500;
constexpr int kBoxDecimalByteMs = 100;

constexpr double kFaultLimitPa = 5000.0;
constexpr double kOverRangeKM410Pa = 1250.0;
constexpr double kOverRangeKM6200Pa = 2500.0;

constexpr int kMinFanSpeed = 40;
constexpr int kMaxBoxFanSpeed = 4095;

// Example: 10190 gives month 1, then day 101 - 100 = 1, then two-digit year 10190 - 10000 - 100 =
// 90. Since 90 is not below 90, the year is 1990.
void DecodeCalDateNumber(int number, int &year, int &month, int &day)
{
    month = number / 10000;
    day = number / 100 - month * 100;
    const int twoDigit = number - month * 10000 - day * 100;
    year = twoDigit < 90 ? 2000 + twoDigit : 1900 + twoDigit;
}

} // namespace

// --- link level ----------------------------------------------------------------------------

int CZelCommunications::AnswerWaitMs(int protocolMs) const
{
    // Only a link slower than the protocol changes the wait. Example: with a byte time-out of 1000
    // ms, a 500 ms wait becomes 1000 ms, while a 3500 ms wait stays 3500 ms.
    return m_nByteTimeout > kProtocolByteTimeoutMs ? std::max(protocolMs, m_nByteTimeout) : protocolMs;
}

std::uint16_t CZelCommunications::ReadByte(int timeoutMs)
{
    if (OverWifi())
        return GetWifiByte(timeoutMs);
    const int b = m_hComPort.ReadByte(timeoutMs);
    // A negative result from the port means no byte came, and becomes kNoByte.
    return b < 0 ? kNoByte : static_cast<std::uint16_t>(b);
}

int CZelCommunications::sendbyte(std::uint8_t byte)
{
    if (OverWifi())
        return WifiSendByte(byte);
    // After a failed exchange the port waits for the line to be quiet this long first.
    m_hComPort.SetQuietTime(m_nByteTimeout);
    return m_hComPort.WriteByte(byte) ? 1 : 0;
}

int CZelCommunications::SendFollowingByte(std::uint8_t byte)
{
    if (OverWifi())
        return WifiSendByte(byte);
    return m_hComPort.WriteMoreByte(byte) ? 1 : 0;
}

int CZelCommunications::SendCommandByte(std::uint8_t byte, int timeoutMs, const char *)
{
    return sendbyte(byte) && Echoed(byte, timeoutMs) ? 1 : 0;
}

bool CZelCommunications::Echoed(std::uint8_t byte, int timeoutMs)
{
    const std::uint16_t answer = ReadByte(timeoutMs);
    // The echo is the sent byte plus one, wrapped to eight bits, so 0xFF expects 0x00.
    if (answer == static_cast<std::uint8_t>(byte + 1))
        return true;
    // A wrong byte makes the port resynchronise; a plain time-out does not.
    if (answer != kNoByte)
        ExchangeFailed();
    return false;
}

bool CZelCommunications::SendEchoedCommand(std::initializer_list<std::uint8_t> bytes)
{
    bool first = true;
    bool echoed = true;
    for (std::uint8_t b : bytes) {
        // The first byte goes through sendbyte and the rest through SendFollowingByte. A send that
        // fails stops the command at once.
        const bool sent = first ? sendbyte(b) : SendFollowingByte(b);
        first = false;
        if (!sent)
            return false;
        // The gauge takes a command's bytes in order, whenever they come: once an echo is
        // missing the rest still go, unechoed, or the gauge would take the next command's
        // bytes for the ones it waits for. Their answers are thrown away before the next
        // command.
        echoed = echoed && Echoed(b, m_nByteTimeout);
    }
    return echoed;
}

void CZelCommunications::ExchangeFailed()
{
    if (!OverWifi())
        m_hComPort.ExchangeFailed();
}

void CZelCommunications::Purge()
{
    if (!OverWifi())
        m_hComPort.Purge();
}

void CZelCommunications::PurgeInput()
{
    if (!OverWifi())
        m_hComPort.PurgeInput();
}

void CZelCommunications::Delay(int ms)
{
    CThreadWaits::NoteDeviceWait();
    zv::CWaitCancel::Sleep(m_pCancel.get(), ms);
}

std::uint16_t CZelCommunications::ReadEeprom(std::uint16_t address)
{
    if (OverWifi())
        return ReadWifiEeprom(address);
    ClearFlags();
    // The address is cut to eight bits before it is sent as the second command byte.
    if (!SendEchoedCommand({kCmdEeprom, static_cast<std::uint8_t>(address)}))
        return kNoByte;
    return ReadByte(m_nByteTimeout);
}

// --- ports ---------------------------------------------------------------------------------

bool CZelCommunications::OpenWithLinkSettings(const QString &path)
{
    return m_hComPort.Open(path) == CSerialPort::kOpened;
}

int CZelCommunications::OpenPort()
{
    if (OverWifi())
        return OpenWifiConnection(m_WifiDevice);
    return SearchComPorts();
}

int CZelCommunications::SearchComPorts()
{
    // The port count is clamped to 1..kMaxPort, so the search tries at least one port.
    const int count = std::clamp(m_nPortCount, 1, CComPortMap::kMaxPort);
    int tries = count;
    bool single = false;
    // m_nFirstPort counts from 1, and the table index is one less. Example: first 1 and last 3
    // start at index 0 and try at most three ports.
    if (m_nFirstPort >= 0) {
        if (m_nLastPort < m_nFirstPort)
            m_nLastPort = m_nFirstPort;
        m_nLastGoodPort = m_nFirstPort - 1;
        tries = std::min(count, m_nLastPort - m_nFirstPort + 1);
        single = tries == 1;
    }
    int index = m_nLastGoodPort;
    // A stored index outside the table restarts the search at index 0.
    if (index < 0 || index >= count)
        index = 0;
    const QStringList table = m_PortTable.isEmpty() ? CComPortMap::Table() : m_PortTable;
    // The search goes round the table from the last good port. Example: with four ports and last
    // good index 2, it tries 2, 3, 0, 1.
    for (int t = 0; t < tries && !Cancelled(); ++t) {
        const QString path = index < table.size() ? table.at(index) : QString();
        if (OpenWithLinkSettings(path)) {
            if (ProbeOpenPort()) {
                m_nLastGoodPort = index;
                return 1;
            }
            m_hComPort.Close();
        }
        if (single) {
            // A failed single-port attempt forgets the last good port.
            m_nLastGoodPort = -1;
            return 0;
        }
        if (++index >= count)
            index = 0;
    }
    return 0;
}

bool CZelCommunications::ProbeOpenPort()
{
    m_bGauge = false;
    Purge();
    // The first probe's answer is read and dropped. Only the second probe's answer decides.
    sendbyte(kCmdProbe);
    ReadByte(AnswerWaitMs(kProbeTimeoutMs));
    Purge();
    sendbyte(kCmdProbe);
    const std::uint16_t answer = ReadByte(AnswerWaitMs(kProbeTimeoutMs));
    // A gauge must also echo the EEPROM command and return the marker byte from the marker
    // address. Any other answer counts as a box and must pass the box identity.
    if (answer == kProbeAnswer) {
        Purge();
        sendbyte(kCmdEeprom);
        if (ReadByte(m_nByteTimeout) != kCmdEeprom + 1)
            return false;
        SendFollowingByte(kEepromMarkerAddress);
        // The echo of the address is read to keep the bytes in step, but its result does not
        // decide.
        Echoed(kEepromMarkerAddress, m_nByteTimeout);
        if (ReadByte(m_nByteTimeout) != kEepromMarker)
            return false;
        m_bGauge = true;
        return ReadDeviceIdentity() != 0;
    }
    PurgeInput();
    if (ReadDeviceIdentity() == 0)
        return false;
    PurgeInput();
    return true;
}

QString CZelCommunications::PortPath(int index) const
{
    // Without a port table, index 0 maps to port number 1. With a table, an index outside it gives
    // an empty path.
    if (m_PortTable.isEmpty())
        return CComPortMap::PathOf(index + 1);
    return index >= 0 && index < m_PortTable.size() ? m_PortTable.at(index) : QString();
}

int CZelCommunications::OpenPortNumber(int portNumber)
{
    m_hComPort.Close();
    // portNumber counts from 1 while PortPath takes a 0-based index. Any port already open is
    // closed first.
    return OpenWithLinkSettings(PortPath(portNumber - 1)) ? 1 : 0;
}

int CZelCommunications::PortExists(int portIndex)
{
    return CSerialPort::Probe(PortPath(portIndex));
}

int CZelCommunications::ClosePort()
{
    ReleaseComPort();
    m_bPortOpen = false;
    return 1;
}

void CZelCommunications::ReleaseComPort()
{
    // The close lets what was written (the fan's last command) leave first and drops only
    // what came in.
    if (m_hComPort.IsOpen())
        m_hComPort.Close();
}

void CZelCommunications::Connect()
{
    ClearFlags();
    if (!m_bPortOpen) {
        // After a fresh open the identity is read once more, and its result does not decide the
        // connect.
        m_bPortOpen = OpenPort();
        ReadDeviceIdentity();
    } else {
        bool identified = false;
        // An already open port gets up to ten identity tries before a full close and search again.
        // A cancel ends the tries early.
        for (int i = 0; i < 10 && !identified && !Cancelled(); ++i)
            identified = ReadDeviceIdentity() > 0;
        if (!identified) {
            Disconnect();
            m_bPortOpen = OpenPort();
        }
    }
    if (m_bPortOpen) {
        m_bConnected = true;
        // A new identification makes the shown texts stale.
        m_bInfoFormatted = false;
        FormatDeviceInfo();
    } else {
        // A failed connect forgets the last good port, so the next search starts at index 0.
        m_nLastGoodPort = -1;
        m_bConnected = false;
    }
}

int CZelCommunications::Disconnect()
{
    if (OverWifi() && m_bPortOpen) {
        if (!m_bKM6200)
            DisableDashKM410Display();
        // If the WiFi close fails, 0 is returned and m_bPortOpen stays true.
        if (!CloseWifiConnection())
            return 0;
        m_bPortOpen = false;
        return 1;
    }
    if (m_bGauge && !m_bKM6200 && m_hComPort.IsOpen()) {
        // A serial-line gauge has its dash display switched off and its own auto-zero switched
        // back on while the port is still open.
        DisableDashKM410Display();
        SendCommandByte(kCmdOwnAutoZeroOn, m_nByteTimeout, "own auto-zero on");
    }
    ReleaseComPort();
    m_bPortOpen = false;
    return 1;
}

int CZelCommunications::ClearConnected()
{
    m_bConnected = false;
    return 0;
}

void CZelCommunications::InitChannelTable()
{
    static constexpr short kCodes[kChannelTableSize] = {1, 2, 3, 4, 5, 6, 7, 8, 20, 19, 18, 17, 24, 23, 22, 21};
    for (int i = 0; i < kChannelTableSize; ++i) {
        m_Channels[i].m_nCode = kCodes[i];
        // Table entry 1 starts on range 0 and every other entry on range 1; all gains start at 1.
        m_Channels[i].m_nRange = i == 1 ? 0 : 1;
        m_Channels[i].m_Gain1 = 1.0;
        m_Channels[i].m_Gain2 = 1.0;
    }
}

// --- identity ------------------------------------------------------------------------------

void CZelCommunications::SetCalDate(int year, int month, int day)
{
    m_strCalDateDigits = FormatDateDigits(year, month, day);
    m_strCalDateShort = FormatJsonDate(m_strCalDateDigits);
}

QString CZelCommunications::FormatDateDigits(int year, int month, int day)
{
    // Month and day are padded to two digits, so month 4 becomes "04" and the text has eight
    // digits.
    auto two = [](int v) { return v > 9 ? QString::number(v) : QStringLiteral("0") + QString::number(v); };
    return QString::number(year) + two(month) + two(day);
}

QString CZelCommunications::FormatJsonDate(const QString &digits)
{
    // Only exactly eight digits are converted for display; any other text gives an empty string.
    if (digits.size() != 8)
        return {};
    bool ok = true;
    for (QChar c : digits)
        ok = ok && c.isDigit();
    if (!ok)
        return {};
    return CNumberText::DateTextToDisplay(digits);
}

void CZelCommunications::ClearGaugeIdentity()
{
    m_nGaugeType = 0;
    m_strModel.clear();
    m_nCalMonth = m_nCalDay = m_nCalYear = 0;
    m_strCalDateDigits.clear();
    m_strCalDateShort.clear();
    m_Battery = 0.0;
    m_nFirmware = 0;
    m_Coefficients.fill(0.0f);
}

std::uint16_t CZelCommunications::ReadDeviceIdentity()
{
    if (m_bDisabled)
        return 0;
    if (OverWifi())
        return ReadWifiIdentity();
    return m_bGauge ? ReadGaugeIdentity() : ReadBoxIdentity();
}

std::uint16_t CZelCommunications::ReadGaugeIdentity()
{
    // Every failure below goes through this lambda. It purges the port, clears the gauge identity
    // and returns 0, so a half-read identity is never left behind.
    auto fail = [this]() -> std::uint16_t {
        Purge();
        ClearGaugeIdentity();
        return 0;
    };
    const std::uint16_t type = ReadEeprom(kEepromType);
    // Gauge types above 8 are refused.
    if (type == kNoByte || type > 8)
        return fail();
    m_nGaugeType = type;
    // These two addresses are only checked for an answer; their values are not kept.
    if (ReadEeprom(249) == kNoByte || ReadEeprom(250) == kNoByte)
        return fail();

    const std::uint16_t low = ReadEeprom(kEepromSerialLow);
    const std::uint16_t high = low == kNoByte ? kNoByte : ReadEeprom(kEepromSerialHigh);
    if (high == kNoByte)
        return fail();
    // Example: high byte 3 and low byte 20 give serial number 3 * 256 + 20 = 788.
    m_nSerialNumber = high * 256 + low;

    m_strModel.clear();
    for (int a = kEepromModel; a < kEepromModel + 5; ++a) {
        const std::uint16_t c = ReadEeprom(static_cast<std::uint16_t>(a));
        if (c == kNoByte)
            return fail();
        if (c != 0)
            m_strModel += QChar::fromLatin1(static_cast<char>(c));
    }

    const std::uint16_t month = ReadEeprom(kEepromCalMonth);
    const std::uint16_t day = month == kNoByte ? kNoByte : ReadEeprom(kEepromCalDay);
    const std::uint16_t year = day == kNoByte ? kNoByte : ReadEeprom(kEepromCalYear);
    if (year == kNoByte)
        return fail();
    m_nCalMonth = month;
    m_nCalDay = day;
    m_nCalYear = year;
    // The gauge keeps a two-digit year, so 2000 is added for the date texts.
    SetCalDate(year + 2000, month, day);

    if (!SendCommandByte(kCmdBattery, m_nByteTimeout, "battery"))
        return fail();
    const std::uint16_t battery = ReadByte(m_nByteTimeout);
    if (battery == kNoByte)
        return fail();
    // Example: a battery byte of 87 gives (87 + 13) / 25 = 4.0 V.
    m_Battery = (battery + 13) / 25.0;

    if (!SendCommandByte(kCmdFirmware, m_nByteTimeout, "firmware"))
        return fail();
    const std::uint16_t firmware = ReadByte(m_nByteTimeout);
    if (firmware == kNoByte)
        return fail();
    m_nFirmware = firmware;

    // The twelve coefficients take EEPROM addresses 0 to 35, three bytes each. A byte that is
    // missing or decodes to a non-finite value fails the whole identity.
    for (int i = 0; i < 12; ++i) {
        std::uint16_t b[3];
        for (int k = 0; k < 3; ++k) {
            b[k] = ReadEeprom(static_cast<std::uint16_t>(3 * i + k));
            if (b[k] == kNoByte)
                return fail();
        }
        const double v = DecodeThreeByteFloat(b[0], b[1], b[2]);
        if (!std::isfinite(v))
            return fail();
        m_Coefficients[i] = static_cast<float>(v);
    }
    // The type counts the gauge's pressure channels (2 for channels A and B); it does not
    // tell the models apart. Over a serial line every gauge is driven as a KM-410: only a
    // WiFi identity makes a gauge a KM-6200 (m_bKM6200).
    return m_nGaugeType;
}

std::uint16_t CZelCommunications::ReadBoxIdentity()
{
    const int type = read_box(kRegType, 0);
    // read_box also returns 0 when the box does not answer, so a type of 0 stands for either case.
    if (type == 0) {
        m_nDeviceType = 0;
        return 0;
    }
    m_BoxSupply = static_cast<float>(read_box(kRegSupply, 0)) / 100000.0f;
    m_BoxFactorA = ReadBoxDecimal(kRegFactors, 0);
    m_BoxFactorB = ReadBoxDecimal(kRegFactors, 1);
    auto within = [](double v, double low, double high) { return v > low && v < high; };
    // The box is accepted only with a type from 2 to 8, a supply between 4 and 6 V and both
    // factors between 0.5 and 1.5, all bounds exclusive.
    if (type < 2 || type > 8 || !within(m_BoxSupply, 4.0, 6.0) || !within(m_BoxFactorA, 0.5, 1.5)
        || !within(m_BoxFactorB, 0.5, 1.5)) {
        m_nDeviceType = 0;
        return 0;
    }
    m_nDeviceType = static_cast<short>(type);

    for (int i = 0; i < type; ++i) {
        // A type 2 box reads entry i from its own code. A larger type reads entry i from the code
        // of entry 7 - i; for example, entry 0 of a type 8 box reads register 8.
        const int reg = type == 2 ? m_Channels[i].m_nCode : m_Channels[7 - i].m_nCode;
        if (reg < 1 || reg > 8)
            continue;
        m_Channels[i].m_Gain1 = ReadBoxDecimal(static_cast<std::uint16_t>(reg), 0);
        m_Channels[i].m_Gain2 = ReadBoxDecimal(static_cast<std::uint16_t>(reg), 1);
    }
    // Entries 8 and above take the box-wide factors as their gains.
    for (int i = 8; i < kChannelTableSize; ++i) {
        m_Channels[i].m_Gain1 = m_BoxFactorA;
        m_Channels[i].m_Gain2 = m_BoxFactorB;
    }
    m_nBoxSerial = read_box(kRegSerial, 0);

    // Only a number that is no date at all falls back to the lowest date.
    int year = 0, month = 0, day = 0;
    m_nCalDateNumber = read_box(kRegCalDate, 0);
    DecodeCalDateNumber(m_nCalDateNumber, year, month, day);
    // A number that decodes to no valid date is replaced by kLowestCalDate before the texts are
    // made.
    if (!QDate(year, month, day).isValid()) {
        m_nCalDateNumber = kLowestCalDate;
        DecodeCalDateNumber(m_nCalDateNumber, year, month, day);
    }
    SetCalDate(year, month, day);
    return static_cast<std::uint16_t>(m_nDeviceType);
}

std::uint16_t CZelCommunications::GetDeviceType()
{
    if (m_bDisabled)
        return 0;
    if (OverWifi() && m_bKM6200) {
        // A WiFi KM6200 is not asked for its type; it reports 2 while open and 0 otherwise.
        m_nDeviceType = m_bPortOpen ? 2 : 0;
    } else if (m_bGauge) {
        const std::uint16_t type = ReadEeprom(kEepromType);
        m_nDeviceType = type == kNoByte ? 0 : static_cast<short>(type);
    } else {
        const int type = read_box(kRegType, 0);
        // A register value outside the range of short is stored as 0.
        m_nDeviceType = type >= 0 && type <= 32767 ? static_cast<short>(type) : 0;
    }
    return static_cast<std::uint16_t>(m_nDeviceType);
}

void CZelCommunications::FormatDeviceInfo()
{
    // The texts are built once per identification; Connect clears m_bInfoFormatted to force a
    // rebuild.
    if (m_bInfoFormatted)
        return;
    if (m_bGauge) {
        // A closed port clears the texts without setting the flag, so they are built again once
        // the port is open.
        if (!m_bPortOpen) {
            m_strDeviceType.clear();
            m_strModelSerial.clear();
            m_strBattery.clear();
            for (QString &s : m_strCoefficients)
                s.clear();
            return;
        }
        m_strDeviceType = QString::number(m_nGaugeType);
        m_strModelSerial = QStringLiteral("%1 - %2").arg(m_strModel).arg(m_nSerialNumber);
        m_strBattery = CNumberText::Format(m_bKM6200 ? "%0.2f Volts" : "%0.1f Volts", m_Battery);
        m_strFirmware = QString::number(m_nFirmware);
        for (int i = 0; i < 12; ++i)
            m_strCoefficients[i] = CNumberText::Format(i % 3 == 0 ? "%0.6f" : "%0.6e", static_cast<double>(m_Coefficients[i]));
        m_bInfoFormatted = true;
        return;
    }
    if (!m_bPortOpen) {
        m_strDeviceType.clear();
        m_strModelSerial.clear();
        m_strFactorA.clear();
        m_strFactorB.clear();
        m_strBattery.clear();
        for (QString &s : m_strChannelGains)
            s.clear();
        return;
    }
    m_strDeviceType = QString::number(m_nDeviceType);
    // The model digit is 2 for types up to 2 and 8 for larger ones.
    m_strModelSerial = QStringLiteral("ZAR%1 - %2").arg(m_nDeviceType <= 2 ? 2 : 8).arg(m_nBoxSerial);
    m_strFactorA = CNumberText::Format("%f", m_BoxFactorA);
    m_strFactorB = CNumberText::Format("%f", m_BoxFactorB);
    m_strBattery = CNumberText::Format("%0.2f Volts", m_BoxSupply);
    for (int k = 1; k <= 8; ++k) {
        // The table entry of channel k holds the gains the identification read for it.
        const bool shown = k <= 2 || m_nDeviceType >= k;
        const ChannelDescriptor &c = m_Channels[k - 1];
        m_strChannelGains[2 * k - 2] = shown ? CNumberText::Format("%f", c.m_Gain2) : QString();
        m_strChannelGains[2 * k - 1] = shown ? CNumberText::Format("%f", c.m_Gain1) : QString();
    }
    m_bInfoFormatted = true;
}

// --- measurements --------------------------------------------------------------------------

double CZelCommunications::ApplyGaugeLimits(double value)
{
    const double magnitude = std::fabs(value);
    // Example: 1300 Pa marks an over-range on a KM-410 but passes on a KM6200. 6000 Pa, or a value
    // that is not finite, is a fault on either.
    if (!std::isfinite(value) || magnitude > kFaultLimitPa) {
        m_bFault = true;
        return 0.0;
    }
    if (magnitude > (m_bKM6200 ? kOverRangeKM6200Pa : kOverRangeKM410Pa)) {
        m_bOverRange = true;
        return 0.0;
    }
    return value;
}

double CZelCommunications::ReadChannel(ChannelDescriptor *channel)
{
    // Flags are reset before the exchange so that only this reading's faults remain set.
    ClearFlags();
    if (!channel) {
        m_bFault = true;
        return 0.0;
    }
    if (OverWifi()) {
        float value = 0.0f;
        // Over WiFi, code 1 reads channel 1 and every other code reads channel 2.
        if (!ReadWifiChannel(channel->m_nCode == 1 ? 1 : 2, &value)) {
            m_bFault = true;
            return 0.0;
        }
        return ApplyGaugeLimits(value);
    }
    return m_bGauge ? ReadGaugeChannel(*channel) : ReadBoxChannel(*channel);
}

double CZelCommunications::ReadGaugeChannel(const ChannelDescriptor &channel)
{
    std::uint8_t command;
    // Only codes 1 and 2 exist on a gauge; any other code is a fault.
    if (channel.m_nCode == 1)
        command = kCmdReadChannelA;
    else if (channel.m_nCode == 2)
        command = kCmdReadChannelB;
    else {
        m_bFault = true;
        return 0.0;
    }
    // The echo and three bytes of the reading come back to back.
    m_hComPort.ExpectReply(4);
    if (!SendCommandByte(command, m_nByteTimeout, "reading")) {
        m_bFault = true;
        return 0.0;
    }
    std::uint16_t b[3];
    for (auto &byte : b) {
        byte = ReadByte(m_nByteTimeout);
        if (byte == kNoByte) {
            m_bFault = true;
            return 0.0;
        }
    }
    return ApplyGaugeLimits(DecodeThreeByteFloat(b[0], b[1], b[2]));
}

int CZelCommunications::BoxChannelOf(int code) const
{
    // Box types 3 to 8 number their pressure channels the other way round. For example, code 1
    // becomes channel 8, while a type 2 box keeps code 1.
    if (code >= 1 && code <= 8 && m_nDeviceType >= 3 && m_nDeviceType <= 8)
        return 9 - code;
    return code;
}

double CZelCommunications::ReadBoxChannel(const ChannelDescriptor &channel)
{
    const int c = BoxChannelOf(channel.m_nCode);
    if (c < 1 || c > 32) {
        m_bFault = true;
        return 0.0;
    }
    // The request is the 0-based channel, with bit 0x08 added on range 0. For example, channel 3
    // on range 0 sends 0x0A.
    const std::uint8_t request = static_cast<std::uint8_t>(channel.m_nRange == 0 ? ((c - 1) | 0x08) : (c - 1));
    // A byte that does not come leaves the rest of the answer to be read and thrown away
    // before the next command.
    sendbyte(request);
    const std::uint16_t first = ReadByte(m_nByteTimeout);
    if (first == kNoByte) {
        m_bFault = true;
        return 0.0;
    }
    SendFollowingByte(kBoxNextByte);
    const std::uint16_t second = ReadByte(AnswerWaitMs(m_nSecondByteTimeout));
    if (second == kNoByte) {
        m_bFault = true;
        return 0.0;
    }
    // The count has twelve bits. Bit 0x40 of the first byte is the box status and bit 0x80 the
    // sign. Example: 0x83 then 0x10 gives 3 * 256 + 16 = 784, which the sign bit makes -784.
    int count = (first & 0x0F) * 256 + second;
    // Counts above kBoxOverRangeCount are still returned, with m_bOverRange set.
    if (count > kBoxOverRangeCount)
        m_bOverRange = true;
    if (first & 0x40)
        m_bBoxStatus = true;
    if (first & 0x80)
        count = -count;
    return count;
}

double CZelCommunications::ConvertBoxReading(const ChannelDescriptor &channel, double raw)
{
    // Codes up to 8 are pressure channels and use the smaller divisors. Example: raw 784 on range
    // 1 with offset 4 and gain 1 gives (784 - 4) / 10 = 78.
    const bool pressure = channel.m_nCode <= 8;
    if (channel.m_nRange == 0)
        return (raw - channel.m_Offset1) * channel.m_Gain1 / (pressure ? 2.0 : 1000.0);
    return (raw - channel.m_Offset2) * channel.m_Gain2 / (pressure ? 10.0 : 10000.0);
}

void CZelCommunications::StartAutoZero(ChannelDescriptor *channel)
{
    ClearFlags();
    if (!channel) {
        m_bFault = true;
        return;
    }
    if (OverWifi()) {
        StartWifiAutoZero();
        return;
    }
    if (m_bGauge)
        GaugeAutoZero(*channel);
    else
        BoxAutoZero(*channel);
}

void CZelCommunications::GaugeAutoZero(ChannelDescriptor &channel)
{
    // Both offsets are cleared, since the gauge zeroes itself and readings need no correction.
    channel.m_Offset1 = 0.0;
    channel.m_Offset2 = 0.0;
    if (channel.m_nCode == 2)
        return; // one command zeroes the whole gauge
    Purge();
    const int firstByteMs = AnswerWaitMs(kAutoZeroFirstByteMs);
    // The port is told in advance that the first answer byte may be slow.
    m_hComPort.ExpectSlowAnswer(firstByteMs);
    if (!SendCommandByte(kCmdAutoZero, m_nByteTimeout, "auto-zero")) {
        m_bFault = true;
        return;
    }
    // A byte that does not come leaves what the gauge still sends to be read and thrown away
    // before the next command.
    if (ReadByte(firstByteMs) == kNoByte) {
        m_bFault = true;
        return;
    }
    // Three more answer bytes must follow the first one. A missing byte here purges the port at
    // once.
    for (int i = 0; i < 3; ++i) {
        if (ReadByte(m_nByteTimeout) == kNoByte) {
            Purge();
            m_bFault = true;
            return;
        }
    }
}

void CZelCommunications::BoxAutoZero(ChannelDescriptor &channel)
{
    const int c = BoxChannelOf(channel.m_nCode);
    if (c < 1 || c > 8) {
        m_bFault = true;
        return;
    }
    // The request is the 0-based channel with 0x20 added, or 0x28 on range 0.
    const std::uint8_t request = static_cast<std::uint8_t>((c - 1) | (channel.m_nRange == 0 ? 0x28 : 0x20));
    sendbyte(request);
    const std::uint16_t first = ReadByte(AnswerWaitMs(kBoxAutoZeroFirstByteMs));
    if (first == kNoByte) {
        m_bFault = true;
        return;
    }
    SendFollowingByte(kBoxNextByte);
    const std::uint16_t second = ReadByte(AnswerWaitMs(m_nSecondByteTimeout));
    if (second == kNoByte) {
        m_bFault = true;
        return;
    }
    // The offset has fourteen bits in tenths. Example: 0x01 then 0x2C gives (256 + 44) / 10 =
    // 30.0.
    double value = ((first & 0x3F) * 256 + second) / 10.0;
    if (first & 0x40)
        m_bBoxStatus = true;
    if (first & 0x80)
        value = -value;
    (channel.m_nRange == 0 ? channel.m_Offset1 : channel.m_Offset2) = value;
}

double CZelCommunications::ReadBatteryVoltage()
{
    if (OverWifi())
        return ReadWifiBattery();
    if (!m_bGauge) {
        // The box reports its supply in a register.
        const int supply = read_box(kRegSupply, 0);
        // Example: a supply register of 500000 gives 5.0 V.
        return supply / 100000.0;
    }
    if (!SendCommandByte(kCmdBattery, m_nByteTimeout, "battery")) {
        m_Battery = 0.0;
        return 0.0;
    }
    const std::uint16_t b = ReadByte(m_nByteTimeout);
    // A missing answer byte leaves m_Battery at 0.
    m_Battery = b == kNoByte ? 0.0 : (b + 13) / 25.0;
    return m_Battery;
}

int CZelCommunications::EnableDashKM410Display()
{
    return DashDisplay(true);
}

int CZelCommunications::DisableDashKM410Display()
{
    return DashDisplay(false);
}

int CZelCommunications::DashDisplay(bool on)
{
    // A KM6200 has no dash display to switch, so the call reports success without sending
    // anything.
    if (m_bKM6200)
        return 1;
    if (OverWifi())
        return WifiDashDisplay(on);
    // On a serial line only an open gauge can be switched.
    if (!m_bPortOpen || !m_bGauge)
        return 0;
    Purge();
    return SendCommandByte(on ? kCmdDashOn : kCmdDashOff, m_nByteTimeout);
}

short CZelCommunications::SetFanSpeedControl(short value)
{
    if (m_bDisabled)
        return value;
    if (OverWifi())
        return WifiFanSpeed(value);
    // Values below kMinFanSpeed are raised to it, for the gauge and the box alike.
    short v = value < kMinFanSpeed ? static_cast<short>(kMinFanSpeed) : value;
    if (m_bGauge) {
        // The gauge gets the value low byte first, then high byte, framed by the fan command and
        // the end byte. After the echoes it must send the end byte once more.
        if (!SendEchoedCommand({kCmdFanSpeed, static_cast<std::uint8_t>(v & 0xFF),
                                static_cast<std::uint8_t>((v >> 8) & 0xFF), kFanSpeedEnd}))
            return -1;
        const std::uint16_t last = ReadByte(m_nByteTimeout);
        if (last == kFanSpeedEnd)
            return v;
        if (last != kNoByte)
            ExchangeFailed();
        return -1;
    }
    // The box takes twelve bits; a larger value would wrap to a slow fan.
    if (v > kMaxBoxFanSpeed)
        v = kMaxBoxFanSpeed;
    sendbyte(kBoxFanSpeed);
    // Example: v = 1000 sends 1000 >> 4 = 62 and then (1000 & 0x0F) << 4 = 128.
    if (!SendFollowingByte(static_cast<std::uint8_t>(v >> 4)))
        return -1;
    if (!SendFollowingByte(static_cast<std::uint8_t>((v & 0x0F) << 4)))
        return -1;
    return v;
}

// --- box registers -------------------------------------------------------------------------

int CZelCommunications::ReadBoxDigits(std::uint8_t request, int timeoutMs, bool rejectEcho, std::array<int, 7> &digits)
{
    // The first answer byte brings one digit in its low four bits. Each further byte is fetched
    // with kBoxNextByte and brings two digits, seven digits in all.
    sendbyte(request);
    const std::uint16_t d0 = ReadByte(timeoutMs);
    if (d0 == kNoByte)
        return 0;
    // An echo is a gauge's answer, not the box's: whatever else it sends is thrown away.
    if (rejectEcho && d0 == static_cast<std::uint8_t>(request + 1)) {
        ExchangeFailed();
        return 0;
    }
    std::uint16_t d[3];
    for (auto &byte : d) {
        SendFollowingByte(kBoxNextByte);
        byte = ReadByte(timeoutMs);
        if (byte == kNoByte)
            return 0;
    }
    digits = {d0 & 0x0F, d[0] >> 4, d[0] & 0x0F, d[1] >> 4, d[1] & 0x0F, d[2] >> 4, d[2] & 0x0F};
    // Every four bits carry one decimal digit; anything else is a garbled answer, whose rest
    // may still come.
    for (int digit : digits)
        if (digit > 9) {
            ExchangeFailed();
            return 0;
        }
    return 1;
}

static std::uint8_t RegisterRequest(std::uint16_t reg, std::uint16_t range)
{
    // Example: register 21 on range 1 gives 0x40 | 20 = 0x54, and on range 0 gives 0x5C.
    const int r = (reg - 1) & 0xFF;
    return static_cast<std::uint8_t>(range == 0 ? (0x40 | r | 0x08) : (0x40 | r));
}

int CZelCommunications::read_box(std::uint16_t reg, std::uint16_t range)
{
    if (m_bGauge) {
        zv::CMessageService::Show(QStringLiteral("no calls to read_box are allowed for KMX00"));
        return 0;
    }
    std::array<int, 7> digits{};
    if (!ReadBoxDigits(RegisterRequest(reg, range), m_nByteTimeout, true, digits))
        return 0;
    int value = 0;
    // The digits form a decimal number, most significant first. For example, 0,5,0,0,0,0,0 gives
    // 500000. A failed read returns 0, the same as a register that holds 0.
    for (int digit : digits)
        value = value * 10 + digit;
    return value;
}

double CZelCommunications::ReadBoxDecimal(std::uint16_t reg, std::uint16_t range)
{
    // A gauge has no box registers, so every factor reads as 1.0.
    if (m_bGauge)
        return 1.0;
    std::array<int, 7> digits{};
    // Decimal registers get a wait stretched for slow links and skip the echo check that read_box
    // applies.
    if (!ReadBoxDigits(RegisterRequest(reg, range), AnswerWaitMs(kBoxDecimalByteMs), false, digits))
        return 0.0;
    // The first digit is the integer part and the other six are decimals. For example,
    // 1,0,2,5,0,0,0 gives 1.025.
    QByteArray text;
    text += char('0' + digits[0]);
    text += '.';
    for (int i = 1; i < 7; ++i)
        text += char('0' + digits[i]);
    return CNumberText::ParseDouble(QString::fromLatin1(text));
}
