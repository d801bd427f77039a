#pragma once
// The gauges' three-byte floating-point number (readings and calibration coefficients).
#include <cmath>
#include <cstdint>

// b0 = 0 is 0.0; otherwise +-(1 + ((b1 & 0x7F) * 256 + b2) / 32768) * 2^(b0 - 129), the
// sign in bit 7 of b1. 81 00 00 is 1.0, 88 48 00 is 200.0, 88 C8 00 is -200.0.
inline double DecodeThreeByteFloat(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2)
{
    if (b0 == 0)
        return 0.0;
    const double mantissa = 1.0 + (((b1 & 0x7F) << 8) | b2) / 32768.0;
    const double value = std::ldexp(mantissa, static_cast<int>(b0) - 129);
    return (b1 & 0x80) ? -value : value;
}
