// Any text as a KM-6200 calibration reply: every key looked up, never past the text,
// never a coefficient that is not finite.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "devices/CWifiLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const WifiCalibration cal = CWifiLink::ParseCalibrationJson(json);
    for (float c : cal.m_Coefficients)
        if (!std::isfinite(c))
            __builtin_trap();
    CWifiLink::GetJsonValue("day", json);
    CWifiLink::HexPairToByte(json);
    return 0;
}
