/*
 * Simulates the data box's answers to single command bytes. Each answer's first byte is queued
 * with Send at once. The rest wait in m_Pending, and each 0xCC the program sends fetches one of
 * them. Any command without the top bit discards what was left over. The test thread fills the
 * register, count and zero tables under m_Lock, and OnByte reads them on the instrument thread. A
 * 0x80 makes the next two bytes a fan value instead of commands.
 */
#include "tests/devices/sim/CSimDataBox.h"

#include <cmath>
#include <cstdlib>

CSimDataBox::CSimDataBox(int type)
{
    SetRegister(18, 0, type);
    SetRegister(19, 0, 123);
    SetRegister(20, 0, 61519); // 15 June 2019
    SetRegister(21, 0, 500000);
    SetDecimal(17, 0, 1.0);
    SetDecimal(17, 1, 1.0);
    for (int c = 1; c <= 8; ++c) {
        SetDecimal(c, 0, 1.0);
        SetDecimal(c, 1, 1.0);
    }
}

void CSimDataBox::SetRegister(int reg, int range, int digits)
{
    std::lock_guard lock(m_Lock);
    m_Registers[{reg, range}] = digits;
}

void CSimDataBox::SetDecimal(int reg, int range, double value)
{
    // Scales to six decimal places: 1.0 becomes 1000000, a leading digit 1 and six zeros.
    SetRegister(reg, range, static_cast<int>(std::lround(value * 1000000.0)));
}

void CSimDataBox::SetCount(int boxChannel, int range, int count, bool status)
{
    std::lock_guard lock(m_Lock);
    m_Counts[{boxChannel, range}] = {count, status};
}

void CSimDataBox::SetZeroTenths(int boxChannel, int range, int tenths)
{
    std::lock_guard lock(m_Lock);
    m_Zero[{boxChannel, range}] = tenths;
}

void CSimDataBox::SetZeroSilent(int boxChannel)
{
    std::lock_guard lock(m_Lock);
    m_nZeroSilent = boxChannel;
}

void CSimDataBox::SetSecondByteMissing(bool missing)
{
    std::lock_guard lock(m_Lock);
    m_bSecondMissing = missing;
}

std::vector<int> CSimDataBox::FanValues() const
{
    std::lock_guard lock(m_Lock);
    return m_FanValues;
}

void CSimDataBox::OnByte(std::uint8_t byte)
{
    // The two bytes after a 0x80 are data and never reach HoldIfStalled: 0x12 then 0x30 store 0x12
    // << 4 | 0x30 >> 4 = 0x123 (291).
    if (m_nFanBytesDue > 0) {
        if (--m_nFanBytesDue == 1) {
            m_nFanFirst = byte;
        } else {
            m_FanValues.push_back(m_nFanFirst << 4 | byte >> 4);
        }
        return;
    }
    HoldIfStalled(byte);
    if (byte == 0xCC) {
        if (!m_Pending.empty()) {
            Send(m_Pending.front());
            m_Pending.pop_front();
        }
        return;
    }
    if (byte == 0x80) {
        m_nFanBytesDue = 2;
        return;
    }
    if (byte & 0x80)
        return; // nothing else with the top bit means anything to the box
    m_Pending.clear();
    const int range = (byte & 0x08) ? 0 : 1;
    if (byte & 0x40) {
        // Register read: seven decimal digits, one in four bits.
        const int reg = (byte & 0x37) + 1;
        const auto it = m_Registers.find({reg, range});
        if (it == m_Registers.end())
            return; // no such register: silence
        int digits[7];
        int v = it->second;
        for (int i = 6; i >= 0; --i) {
            digits[i] = v % 10;
            v /= 10;
        }
        // The leading digit goes alone and the other six go two to a byte: 500000 sends 0x00 and
        // leaves 0x50, 0x00, 0x00 for three 0xCC.
        Send(static_cast<std::uint8_t>(digits[0]));
        for (int i = 1; i < 7; i += 2)
            m_Pending.push_back(static_cast<std::uint8_t>(digits[i] << 4 | digits[i + 1]));
        return;
    }
    if (byte & 0x20) {
        const int channel = (byte & 0x07) + 1;
        // m_Pending was already cleared, so a 0xCC after a silent channel gets nothing either.
        if (channel == m_nZeroSilent)
            return;
        const int tenths = m_Zero.count({channel, range}) ? m_Zero[{channel, range}] : 0;
        const int magnitude = std::abs(tenths) & 0x3FFF;
        // Fourteen bits of magnitude with the sign in bit 7: -300 tenths (0x12C) sends 0x81 and
        // leaves 0x2C.
        Send(static_cast<std::uint8_t>((magnitude >> 8) | (tenths < 0 ? 0x80 : 0)));
        m_Pending.push_back(static_cast<std::uint8_t>(magnitude & 0xFF));
        return;
    }
    // The mask keeps bit 0x10, so channels run 1 to 8 and 17 to 24; a channel never set reports 0
    // with its status clear.
    const int channel = (byte & 0x17) + 1;
    const auto it = m_Counts.find({channel, range});
    const int count = it == m_Counts.end() ? 0 : it->second.first;
    const bool status = it != m_Counts.end() && it->second.second;
    const int magnitude = std::abs(count) & 0x0FFF;
    // Twelve bits of magnitude, status in bit 6, sign in bit 7: -5 with its status set sends 0xC0
    // and leaves 0x05.
    Send(static_cast<std::uint8_t>((magnitude >> 8) | (status ? 0x40 : 0) | (count < 0 ? 0x80 : 0)));
    // With the second byte missing nothing is pending, so the program's following 0xCC goes
    // unanswered.
    if (!m_bSecondMissing)
        m_Pending.push_back(static_cast<std::uint8_t>(magnitude & 0xFF));
}

void CSimModem::OnByte(std::uint8_t byte)
{
    // Every byte is echoed; a carriage return is then followed by LF, O, K, CR, LF.
    Send(byte);
    if (byte == '\r')
        Send({'\n', 'O', 'K', '\r', '\n'});
}
