#pragma once
// The gauges' three-byte number as the simulated gauges send it, serial and WiFi alike,
// written from the number format alone: the first byte is the exponent offset by 129, bit
// 7 of the second byte the sign, then fifteen fraction bits; 0.0 is three zero bytes.
#include <array>
#include <cmath>
#include <cstdint>

inline std::array<std::uint8_t, 3> EncodeGaugeFloat(double value)
{
    if (value == 0.0)
        return {0, 0, 0};
    const bool negative = value < 0;
    int exponent = 0;
    double m = std::frexp(std::fabs(value), &exponent); // m in [0.5, 1)
    m *= 2.0;
    exponent -= 1; // value = m * 2^exponent, m in [1, 2)
    long fraction = std::lround((m - 1.0) * 32768.0);
    if (fraction >= 32768) {
        fraction = 0;
        ++exponent;
    }
    const int b0 = exponent + 129;
    return {static_cast<std::uint8_t>(b0),
            static_cast<std::uint8_t>(((fraction >> 8) & 0x7F) | (negative ? 0x80 : 0)),
            static_cast<std::uint8_t>(fraction & 0xFF)};
}
