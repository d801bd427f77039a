#pragma once
// A ZAR data box on its serial line: register reads in decimal digits, channel counts,
// per-channel auto-zero and the fan speed output. Every answer after the first byte is
// fetched by the program with 0xCC.
#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "tests/devices/sim/CPtyInstrument.h"

class CSimDataBox : public CPtyInstrument {
public:
    // A plausible box: the given type, supply 5.0 V, factors 1.0, gains 1.0, serial 123,
    // calibrated 15 June 2019.
    explicit CSimDataBox(int type = 8);
    ~CSimDataBox() override { Stop(); }

    // A register as its seven decimal digits (0 to 9999999).
    void SetRegister(int reg, int range, int digits);
    // A register read as d.dddddd.
    void SetDecimal(int reg, int range, double value);
    // The signed count a box channel (as the box numbers it) reports, with its status bit.
    void SetCount(int boxChannel, int range, int count, bool status = false);
    // What a channel's auto-zero reports, in tenths.
    void SetZeroTenths(int boxChannel, int range, int tenths);
    // The auto-zero of this box channel gets no answer.
    void SetZeroSilent(int boxChannel);
    // Readings answer their first byte only.
    void SetSecondByteMissing(bool missing);

    // The fan speed values received (two bytes each, twelve bits).
    std::vector<int> FanValues() const;

protected:
    void OnByte(std::uint8_t byte) override;

private:
    std::map<std::pair<int, int>, int> m_Registers;
    std::map<std::pair<int, int>, std::pair<int, bool>> m_Counts;
    std::map<std::pair<int, int>, int> m_Zero;
    std::deque<std::uint8_t> m_Pending; // bytes the next 0xCC fetches
    bool m_bSecondMissing = false;
    int m_nZeroSilent = 0;
    int m_nFanBytesDue = 0;
    int m_nFanFirst = 0;
    std::vector<int> m_FanValues;
};

// A modem on a serial line: echoes what it gets and answers a carriage return with OK.
class CSimModem : public CPtyInstrument {
public:
    ~CSimModem() override { Stop(); }

protected:
    void OnByte(std::uint8_t byte) override;
};
