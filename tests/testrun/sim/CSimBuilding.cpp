/*
 * Simulates the building and its gauge for the test engine. Fan pressure and flow follow the
 * fitted ring's curve. The building pressure moves toward the value its leakage curve gives, with
 * a first-order lag, each time the fake clock moves. Readings add Gaussian noise drawn from a
 * seeded engine. Every reading, auto-zero, reconnection and wait moves the clock through Advance,
 * so the pressure changes only as the engine calls in. Scripted faults are matched against the
 * running counts of readings, auto-zeros and reconnections. A hang waits on a condition variable
 * that CancelExchanges can release from another thread.
 */
#include "tests/testrun/sim/CSimBuilding.h"

#include <chrono>
#include <cmath>

#include "common/CNumberText.h"

CSimBuilding::CSimBuilding() = default;

// Finds the fitted fan by its code. An unknown code, or a ring outside 0..5, gives C = n = 0, the
// same as a ring the fan lacks.
CSimBuilding::FanCurve CSimBuilding::Curve(int ring) const
{
    // The calibration of each fan from its maker, in m³/h, rings 0 (open) to 5; a C of 0 is
    // a ring the fan does not have.
    static const struct {
        char code;
        double c[6];
        double n[6];
    } kFans[] = {
        {'3', {861.1, 323.0, 103.1, 36.31, 12.26, 4.632}, {0.4879, 0.4876, 0.4955, 0.5132, 0.4942, 0.5267}},
        {'5', {847.6, 323.0, 102.5, 34.78, 11.67, 4.786}, {0.4918, 0.4889, 0.4958, 0.5178, 0.5022, 0.5139}},
        {'4', {745.4, 273.2, 81.69, 19.3, 12.31, 4.761}, {0.4848, 0.4952, 0.4968, 0.5157, 0.5032, 0.5166}},
        {'A', {177.4, 66.69, 26.01, 10.64, 0, 0}, {0.5, 0.5, 0.5, 0.5, 0, 0}},
        {'B', {184.7, 68.81, 25.94, 9.922, 1.808, 0}, {0.5032, 0.5038, 0.5064, 0.514, 0.502, 0}},
    };
    if (ring < 0 || ring > 5)
        return {};
    for (const auto &fan : kFans)
        if (QLatin1Char(fan.code) == m_chFanCode)
            return {fan.c[ring], fan.n[ring]};
    return {};
}

// A zero or negative sd returns without drawing, so setting a noise to 0 also leaves the random
// sequence of later draws unchanged.
double CSimBuilding::Gauss(double sd)
{
    if (sd <= 0.0)
        return 0.0;
    // Box–Muller from the engine's own uniform numbers, so that runs repeat on any library.
    const double u1 = (static_cast<double>(m_Random()) + 1.0) / (static_cast<double>(m_Random.max()) + 2.0);
    const double u2 = static_cast<double>(m_Random()) / (static_cast<double>(m_Random.max()) + 1.0);
    return sd * std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

// Inverts the ring's curve so that flow grows linearly with the command. For example, half scale
// on a ring with n = 0.5 gives P = 1000·0.5² = 250 Pa. Commands outside 0..FullScale are clamped.
double CSimBuilding::FanPressure(double command, int ring) const
{
    const double fraction = std::clamp(command / FullScale(), 0.0, 1.0);
    // Q = C·P^n on the ring's curve, Q proportional to the command: P = Pmax·u^(1/n).
    return m_dMaxFanPressure * std::pow(fraction, 1.0 / Curve(ring).n);
}

// Since FanPressure inverts the same curve, this equals C·Pmax^n·fraction. For example, C = 177.4,
// n = 0.5 at half scale gives 177.4·√250 ≈ 2805 m³/h.
double CSimBuilding::Flow(double command, int ring) const
{
    const FanCurve curve = Curve(ring);
    return curve.c * std::pow(FanPressure(command, ring), curve.n);
}

// Solves the leakage curve Q = C·ΔPⁿ for ΔP. With the defaults, a flow of 60 m³/h holds 1 Pa.
double CSimBuilding::SteadyDeltaP(double command, int ring) const
{
    return std::pow(Flow(command, ring) / m_dLeakageC, 1.0 / m_dLeakageN);
}

// Sends the flow the leakage curve needs at deltaP through the ring's flow at full speed. With the
// defaults, 50 Pa needs 60·50^0.65 ≈ 763 m³/h. A ring giving 5610 m³/h at full speed then needs
// 0.136 of scale, about 2193 counts with a gauge. A pressure beyond the ring's reach clamps to
// full scale.
double CSimBuilding::CommandFor(double deltaP, int ring) const
{
    const double flow = m_dLeakageC * std::pow(deltaP, m_dLeakageN);
    const FanCurve curve = Curve(ring);
    const double full = curve.c * std::pow(m_dMaxFanPressure, curve.n);
    return std::clamp(flow / full, 0.0, 1.0) * FullScale();
}

// A step of zero or less changes neither the clock nor the pressure.
void CSimBuilding::Advance(int ms)
{
    if (ms <= 0)
        return;
    m_nNowMs += ms;
    const double target = SteadyDeltaP(m_nFanCommand, m_nRing);
    // Each step closes the share k = 1 − e^(−ms/lag) of the gap to the steady pressure. A 100 ms
    // reading with a 400 ms lag closes about 22%. A lag of 0 or less jumps straight to the target.
    const double k = m_dLagMs > 0.0 ? 1.0 - std::exp(-ms / m_dLagMs) : 1.0;
    m_dDeltaP += (target - m_dDeltaP) * k;
}

void CSimBuilding::Delay(int ms)
{
    // The hook runs before time moves, so a script sees the state at the start of the wait.
    if (m_OnDelay)
        m_OnDelay(ms);
    Advance(ms);
}

void CSimBuilding::CancelExchanges(bool cancel)
{
    {
        // The flag is written under the lock before the notify, so a waking Hang sees it. Passing
        // false re-arms later hangs.
        const std::lock_guard guard(m_HangLock);
        m_bCancelled = cancel;
    }
    m_HangCut.notify_all();
}

void CSimBuilding::Hang()
{
    std::unique_lock guard(m_HangLock);
    m_bHanging = true;
    // wait_for returns the predicate's value: true when a cancel ended the wait, false when
    // m_nHangMs of real time ran out. A cancel already set on entry returns at once and counts as
    // cut. With m_bHangIgnoresCancel the full time always passes. The fake clock does not move.
    const bool cut = m_HangCut.wait_for(guard, std::chrono::milliseconds(m_nHangMs),
                                        [this] { return m_bCancelled && !m_bHangIgnoresCancel; });
    m_bHanging = false;
    if (cut)
        ++m_nHangsCut;
}

bool CSimBuilding::ReadChannels(int gauges, const int *channels, double values[kEngineSlots][kEngineChannels],
                                int *failingSlot)
{
    // The count and the hook come before every check, so scripted fault numbers count failed
    // readings as well.
    ++m_nReadings;
    if (m_OnReading)
        m_OnReading(m_nReadings);
    *failingSlot = 0;
    // A hung reading fails before Advance, so it costs no fake time.
    if (m_bStopAnswering) {
        Hang();
        return false;
    }
    Advance(m_nReadMs);
    // Once lost, every reading fails until ReconnectWifi restores the link.
    if (m_bLost)
        return false;
    if (m_nWifiLostAt && m_nReadings == m_nWifiLostAt) {
        m_bLost = true;
        return false;
    }
    // The faulty readings run from m_nReadFaultAt to m_nReadFaultAt + count − 1. For example, at 5
    // with a count of 2, readings 5 and 6 fail.
    if (m_nReadFaultAt && m_nReadings >= m_nReadFaultAt && m_nReadings < m_nReadFaultAt + m_nReadFaultCount)
        return false;
    if (m_nOverRangeAt && m_nReadings == m_nOverRangeAt)
        return false;
    const double sign = m_bDepressurise ? -1.0 : 1.0;
    // The drift is measured from the clock's starting value of 1,000,000 ms. For example, 0.01
    // Pa/s after 60 s adds 0.6 Pa.
    const double baseline = m_dBaseline + m_dDrift * (m_nNowMs - 1'000'000) / 1000.0;
    const double building = sign * m_dDeltaP + baseline + Gauss(m_dNoise);
    const double fan = FanPressure(m_nFanCommand, m_nRing) * (1.0 + Gauss(m_dFanNoise));
    // Zone fractions are handed out in slot-then-channel order to every channel after slot 0's
    // first two. Channels past the end of the list read 0.
    std::size_t zone = 0;
    for (int j = 0; j < gauges; ++j)
        for (int c = 0; c < channels[j]; ++c) {
            double v;
            if (j == 0 && c == 0)
                v = building;
            else if (j == 0 && c == 1)
                v = -fan; // the gauge's fan channel reads with the sign inverted
            else
                v = zone < m_ZoneFractions.size() ? m_ZoneFractions[zone++] * sign * m_dDeltaP + m_dZoneBaseline + Gauss(m_dNoise)
                                                  : 0.0;
            values[j][c] = v;
        }
    return true;
}

void CSimBuilding::Sample(double *building, double *fanChannel)
{
    // Uses the same formulas as the first two channels of ReadChannels, but without counting,
    // hooks or faults. It still moves the clock and draws noise.
    Advance(m_nReadMs);
    const double sign = m_bDepressurise ? -1.0 : 1.0;
    const double baseline = m_dBaseline + m_dDrift * (m_nNowMs - 1'000'000) / 1000.0;
    *building = sign * m_dDeltaP + baseline + Gauss(m_dNoise);
    *fanChannel = -FanPressure(m_nFanCommand, m_nRing) * (1.0 + Gauss(m_dFanNoise));
}

bool CSimBuilding::AutoZero(int gauges)
{
    (void)gauges;
    ++m_nAutoZeros;
    if (m_OnAutoZero)
        m_OnAutoZero();
    // An auto-zero takes the time of two readings.
    Advance(2 * m_nReadMs);
    if (m_bLost)
        return false;
    return !(m_nAutoZeroFailAt && m_nAutoZeros == m_nAutoZeroFailAt);
}

void CSimBuilding::SetFanSpeedControl(int counts)
{
    ++m_nFanCommandsSent;
    m_nFanCommand = counts;
    // The maximum covers every command sent, StopAll's zero included.
    m_nMaxFanCommand = std::max(m_nMaxFanCommand, counts);
}

bool CSimBuilding::ReconnectWifi(int slot)
{
    (void)slot;
    // The hook receives the attempts made before this one. The count then rises, and each attempt
    // costs 1 s of fake time.
    if (m_OnReconnect)
        m_OnReconnect(m_nReconnects);
    ++m_nReconnects;
    Advance(1000);
    if (!m_bLost)
        return true;
    // With m_nWifiBackAfter = 1, the first attempt brings the link back. With 0 it never comes
    // back.
    if (m_nWifiBackAfter > 0 && m_nReconnects >= m_nWifiBackAfter) {
        m_bLost = false;
        return true;
    }
    return false;
}

DeviceInfoTexts CSimBuilding::DeviceInfo(int slot)
{
    DeviceInfoTexts info;
    // Only slot 0 is described. Other slots get a default-constructed info whose port is not open.
    if (slot != 0)
        return info;
    info.portOpen = true;
    info.isGauge = m_bGauge;
    info.deviceType = 2;
    info.modelAndSerial = m_bGauge ? QStringLiteral("KM410 - 4711") : QStringLiteral("ZAR2 - 4711");
    info.calibrationDateUniv = QStringLiteral("20260303");
    info.calibrationDateLocal = CNumberText::DateTextToDisplay(info.calibrationDateUniv); // as a gauge gives it
    info.voltage = QString::asprintf("%0.1f Volts", m_dBattery);
    info.firmware = QStringLiteral("21");
    // Twelve calibration texts running from 1.000000 to 1.011000.
    for (int j = 0; j < 12; ++j)
        info.calibration[j] = QString::asprintf("%0.6f", 1.0 + j / 1000.0);
    info.analogRange[0] = QStringLiteral("0.999000");
    info.analogRange[1] = QStringLiteral("1.001000");
    for (int c = 0; c < 2; ++c) {
        info.channelRange[c][0] = QStringLiteral("1.000000");
        info.channelRange[c][1] = QStringLiteral("2.000000");
    }
    return info;
}
