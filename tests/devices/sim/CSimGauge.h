#pragma once
// A KM gauge on its serial line: one-byte commands answered by the byte plus one, an
// EEPROM of 256 bytes, readings as three-byte floats.
//
// Nothing on the serial line tells one model from another: EEPROM byte 248 (the device
// type) holds the number of pressure channels, 2 for the usual gauge with channels A and
// B. The wider-range KM-6200 makes itself known only over WiFi.
#include <array>
#include <cstdint>
#include <functional>

#include "tests/devices/sim/CPtyInstrument.h"

class CSimGauge : public CPtyInstrument {
public:
    // Commands a test names (HoldOnce, StallOnce).
    static constexpr std::uint8_t kReadChannelA = 0x01;
    static constexpr std::uint8_t kReadChannelB = 0x02;
    static constexpr std::uint8_t kAutoZero = 0x08;

    explicit CSimGauge(int serial = 4321, int channels = 2);
    // The thread calls OnByte: it must end before this part of the object goes.
    ~CSimGauge() override { Stop(); }

    void SetReading(int channel, double pascal);
    void SetReadingBytes(int channel, std::array<std::uint8_t, 3> bytes);
    void SetEeprom(int address, std::uint8_t value);
    void SetCoefficient(int index, double value);
    void SetBatteryByte(std::uint8_t b);
    // Readings stop after this many of their three bytes (3: whole).
    void SetReadingBytesSent(int count);
    // Each byte of a reading's answer (its echo and three data bytes) waits this long before
    // it goes: a gauge slow to answer, yet within the wait for every byte (0: at once).
    void SetReadingPace(int ms);
    // Auto-zero: how long before its first data byte, and how many data bytes follow.
    void SetAutoZero(int delayMs, int dataBytes);
    // The EEPROM read at this address gets no data byte.
    void SetMissingEeprom(int address);
    // Readings taken from what the gauge is connected to: called on the gauge's thread, with
    // the channel (1 or 2) and the fan speed last received, for every reading asked.
    using ReadingSource = std::function<double(int channel, int fanSpeed)>;
    void SetReadingSource(ReadingSource source);

    int FanSpeed() const;
    // The largest fan speed received so far (-1 before the first).
    int LargestFanSpeed() const;
    // Forgets the fan speeds received so far: the largest counts from now on.
    void ResetLargestFanSpeed();
    // Pressure readings asked for (either channel).
    int ReadingCount() const;
    int FanCommands() const;
    int AutoZeroCount() const;
    bool DashOn() const;
    int OwnAutoZeroOnCount() const;

protected:
    void OnByte(std::uint8_t byte) override;

private:
    enum class Expect { Command, EepromAddress, FanLow, FanHigh, FanEnd };

    std::array<std::uint8_t, 256> m_Eeprom{};
    std::array<std::array<std::uint8_t, 3>, 2> m_Reading{};
    std::uint8_t m_nBattery = 112; // (112 + 13) / 25 = 5.0 V
    std::uint8_t m_nFirmware = 17;
    int m_nReadingBytes = 3;
    int m_nReadingPaceMs = 0;
    int m_nAutoZeroDelayMs = 20;
    int m_nAutoZeroBytes = 4;
    int m_nMissingEeprom = -1;
    ReadingSource m_ReadingSource;
    int m_nReadingsAsked = 0;
    Expect m_Expect = Expect::Command;
    int m_nFanLow = 0;
    int m_nFanHigh = 0;
    int m_nFanSpeed = -1;
    int m_nFanCommands = 0;
    int m_nLargestFanSpeed = -1;
    int m_nAutoZeros = 0;
    bool m_bDash = false;
    int m_nOwnAutoZeroOn = 0;
};
