/*
 * Simulates the gauge's answers byte by byte: most commands are answered with their own value plus
 * one, then any data. Two-part commands, an EEPROM read after 0x20 and a fan speed after 0x10,
 * move m_Expect. The bytes that follow are then taken as data, echoed, and kept from
 * HoldIfStalled. Setters change the EEPROM image, the readings and the faults under m_Lock from
 * the test thread. OnByte uses them on the instrument thread and updates the counters the getters
 * read.
 */
#include "tests/devices/sim/CSimGauge.h"

#include <algorithm>

#include "tests/devices/sim/SimGaugeFloat.h"

CSimGauge::CSimGauge(int serial, int channels)
{
    const char *name = "KM410";
    for (int i = 0; i < 5; ++i)
        m_Eeprom[243 + i] = static_cast<std::uint8_t>(name[i]);
    m_Eeprom[240] = 0x54;
    m_Eeprom[248] = static_cast<std::uint8_t>(channels);
    m_Eeprom[249] = 0x11;
    m_Eeprom[250] = 0x22;
    // The serial is stored low byte first: 4321 (0x10E1) puts 0xE1 at 251 and 0x10 at 252.
    m_Eeprom[251] = static_cast<std::uint8_t>(serial & 0xFF);
    m_Eeprom[252] = static_cast<std::uint8_t>((serial >> 8) & 0xFF);
    m_Eeprom[253] = 3;  // March
    m_Eeprom[254] = 5;  // 5th
    m_Eeprom[255] = 21; // 2021
    // Twelve three-byte coefficients fill addresses 0 to 35; every third one is 1 + i/8 (1.0,
    // 1.375, 1.75, 2.125) and the rest are 0.0.
    for (int i = 0; i < 12; ++i)
        SetCoefficient(i, (i % 3 == 0) ? 1.0 + i / 8.0 : 0.0);
    m_Reading[0] = EncodeGaugeFloat(0.0);
    m_Reading[1] = EncodeGaugeFloat(0.0);
}

void CSimGauge::SetReading(int channel, double pascal)
{
    SetReadingBytes(channel, EncodeGaugeFloat(pascal));
}

void CSimGauge::SetReadingBytes(int channel, std::array<std::uint8_t, 3> bytes)
{
    std::lock_guard lock(m_Lock);
    // Channel 2 selects slot 1 and any other value selects slot 0, the slots that commands 0x02
    // and 0x01 answer from.
    m_Reading[channel == 2 ? 1 : 0] = bytes;
}

void CSimGauge::SetEeprom(int address, std::uint8_t value)
{
    std::lock_guard lock(m_Lock);
    // The address is masked into the 256-byte image: 300 writes address 44.
    m_Eeprom[address & 0xFF] = value;
}

void CSimGauge::SetCoefficient(int index, double value)
{
    const auto b = EncodeGaugeFloat(value);
    std::lock_guard lock(m_Lock);
    for (int k = 0; k < 3; ++k)
        m_Eeprom[3 * index + k] = b[k];
}

void CSimGauge::SetBatteryByte(std::uint8_t b)
{
    std::lock_guard lock(m_Lock);
    m_nBattery = b;
}

void CSimGauge::SetReadingBytesSent(int count)
{
    std::lock_guard lock(m_Lock);
    m_nReadingBytes = count;
}

void CSimGauge::SetReadingPace(int ms)
{
    std::lock_guard lock(m_Lock);
    m_nReadingPaceMs = ms;
}

void CSimGauge::SetAutoZero(int delayMs, int dataBytes)
{
    std::lock_guard lock(m_Lock);
    m_nAutoZeroDelayMs = delayMs;
    m_nAutoZeroBytes = dataBytes;
}

void CSimGauge::SetMissingEeprom(int address)
{
    std::lock_guard lock(m_Lock);
    m_nMissingEeprom = address;
}

void CSimGauge::SetReadingSource(ReadingSource source)
{
    std::lock_guard lock(m_Lock);
    m_ReadingSource = std::move(source);
}

int CSimGauge::ReadingCount() const { std::lock_guard lock(m_Lock); return m_nReadingsAsked; }
int CSimGauge::FanSpeed() const { std::lock_guard lock(m_Lock); return m_nFanSpeed; }
int CSimGauge::LargestFanSpeed() const { std::lock_guard lock(m_Lock); return m_nLargestFanSpeed; }
void CSimGauge::ResetLargestFanSpeed() { std::lock_guard lock(m_Lock); m_nLargestFanSpeed = -1; }
int CSimGauge::FanCommands() const { std::lock_guard lock(m_Lock); return m_nFanCommands; }
int CSimGauge::AutoZeroCount() const { std::lock_guard lock(m_Lock); return m_nAutoZeros; }
bool CSimGauge::DashOn() const { std::lock_guard lock(m_Lock); return m_bDash; }
int CSimGauge::OwnAutoZeroOnCount() const { std::lock_guard lock(m_Lock); return m_nOwnAutoZeroOn; }

void CSimGauge::OnByte(std::uint8_t byte)
{
    // The echo wraps in eight bits: 0xFF is echoed as 0x00.
    const std::uint8_t echo = static_cast<std::uint8_t>(byte + 1);
    switch (m_Expect) {
    case Expect::EepromAddress:
        m_Expect = Expect::Command;
        Send(echo);
        // The address echo always goes; only the data byte is left out for the missing address.
        if (byte != m_nMissingEeprom)
            Send(m_Eeprom[byte]);
        return;
    case Expect::FanLow:
        m_nFanLow = byte;
        m_Expect = Expect::FanHigh;
        Send(echo);
        return;
    case Expect::FanHigh:
        m_nFanHigh = byte;
        m_Expect = Expect::FanEnd;
        Send(echo);
        return;
    case Expect::FanEnd:
        m_Expect = Expect::Command;
        Send(echo);
        // Only a closing 0xB0 takes the speed, as a signed 16-bit value built from high and low:
        // 0xFF, 0xD8 gives -40. Any other closing byte is just echoed, and the speed stays as it
        // was.
        if (byte == 0xB0) {
            m_nFanSpeed = static_cast<std::int16_t>(m_nFanHigh << 8 | m_nFanLow);
            m_nLargestFanSpeed = std::max(m_nLargestFanSpeed, m_nFanSpeed);
            ++m_nFanCommands;
            Send(0xB0);
        }
        return;
    case Expect::Command:
        break;
    }
    // Reached only for bytes taken as commands, so the data bytes handled above never start a
    // stall or a hold.
    HoldIfStalled(byte);
    switch (byte) {
    case 0x81:
        Send(0x82);
        break;
    case 0x01:
    case 0x02:
        // PauseBeforeNext covers only the next Send, so it is repeated before each data byte for
        // the pace to reach all four.
        PauseBeforeNext(m_nReadingPaceMs);
        Send(echo);
        ++m_nReadingsAsked;
        if (m_ReadingSource)
            m_Reading[byte - 1] = EncodeGaugeFloat(m_ReadingSource(byte, m_nFanSpeed));
        // Capped at three: SetReadingBytesSent(1) sends the echo and the first data byte only.
        for (int i = 0; i < m_nReadingBytes && i < 3; ++i) {
            PauseBeforeNext(m_nReadingPaceMs);
            Send(m_Reading[byte - 1][i]);
        }
        break;
    case 0x06:
        Send({echo, m_nFirmware});
        break;
    case 0x07:
        Send({echo, m_nBattery});
        break;
    case 0x08:
        ++m_nAutoZeros;
        Send(echo);
        // Zeroing takes a while before the gauge reports.
        if (m_nAutoZeroBytes > 0) {
            // Only the first data byte waits out the delay; with the defaults (20 ms, 4 bytes)
            // 0x30 to 0x33 follow it with no further pause.
            PauseBeforeNext(m_nAutoZeroDelayMs);
            for (int i = 0; i < m_nAutoZeroBytes; ++i)
                Send(static_cast<std::uint8_t>(0x30 + i));
        }
        break;
    case 0x0A:
        ++m_nOwnAutoZeroOn;
        Send(echo);
        break;
    case 0x0B:
        m_bDash = true;
        Send(echo);
        break;
    case 0x0C:
        m_bDash = false;
        Send(echo);
        break;
    case 0x10:
        m_Expect = Expect::FanLow;
        Send(echo);
        break;
    case 0x20:
        m_Expect = Expect::EepromAddress;
        Send(echo);
        break;
    default:
        break; // unknown commands get no answer
    }
}
