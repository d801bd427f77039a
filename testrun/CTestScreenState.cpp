#include "testrun/CTestScreenState.h"

#include <cmath>

#include "calc/CFanCalibrationDialog.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testinfo/CEquipmentInfoDialogUK.h"
#include "testrun/CTestGraph1.h"
#include "common/CNumberText.h"

void CTestGraph1::SetStatusText(int stringId, const QString &text)
{
    if (stringId) {
        if (stringId == m_nStatusId)
            return;
        SetStatus(CStringTable::Get(stringId));
        m_nStatusId = stringId;
        return;
    }
    SetStatus(text);
}

RunPhase CTestGraph1::Phase() const
{
    // The start's auto-zero belongs to its start; the closing one to the closing zero flow.
    if (m_bZeroFlowPhase)
        return RunPhase::ZeroFlow;
    if (m_bStarting)
        return RunPhase::Starting;
    if (m_bMeasuringZeroFlow)
        return RunPhase::ZeroFlow;
    if (!m_bRunning)
        return RunPhase::Idle;
    if (m_nCruiseMode != 0)
        return RunPhase::Cruising;
    return m_bSampling ? RunPhase::Sampling : RunPhase::Adjusting;
}

TestRunSnapshot CTestGraph1::Snapshot() const
{
    TestRunSnapshot s;
    s.phase = Phase();
    s.cruiseMode = m_nCruiseMode;
    s.direction = m_nCurrentDirection == 1 ? 1 : 0;
    for (int t = 0; t < kDirectionCount; ++t) {
        s.pointCount[t] = m_nPointCount[t];
        s.completedTests[t] = m_nCompletedTests[t];
        s.ring[t] = m_nRing[t];
        s.flowAxisMax[t] = m_dAxisFlowMax[t];
    }
    s.step = m_nStep;
    s.gauges = m_nGauges;
    s.fanCommand = m_dFanCommand;
    s.statusId = m_nStatusId;
    s.status = m_strStatus;
    s.startCaption = m_strStartCaption;
    s.cruiseCaption = m_strCruiseCaption;
    s.buttons = TestScreenState::Buttons(*this);
    return s;
}

void CTestGraph1::ShowLiveValues(int bNoBaseline, double buildingPressure, double baseline, double fanPressure,
                                 double flow, int bAirChange)
{
    const int t = m_nCurrentDirection == 1 ? 1 : 0;
    const double minFan = m_pFanCalibration ? m_pFanCalibration->m_dSelectedMinFanPressure : 0.0;
    bool flowShown = true;
    if (std::fabs(fanPressure) <= minFan) {
        m_strFlow = CStringTable::Get(Str::Low);
        flowShown = false;
    } else {
        // A duct fan on its smallest ring measures flows below ten: one decimal.
        const bool fine = m_Settings.fanCode == QLatin1Char('B') && m_nRing[t] == 4;
        m_strFlow = CNumberText::Format(fine ? "%4.1f" : "%4.0f", flow).trimmed();
    }
    if (bAirChange)
        UpdateAirChangeRate(buildingPressure, flow, m_dTestN[t], flowShown ? 1 : 0);
    m_strFanPressure = CNumberText::Format("%3.1f", fanPressure).trimmed();
    m_strBuildingPressure = CNumberText::Format("%3.1f", buildingPressure).trimmed();
    m_strBaseline = bNoBaseline ? QString() : CNumberText::Format("%3.1f", baseline).trimmed();
    if (m_pPages && m_pPages->ZonalPressuresInUse())
        ShowZoneValues();
    // The live zone means start again with the next reading.
    m_nZoneAverageCount = 0;
}

namespace TestScreenState {

TestScreenButtons Buttons(const CTestGraph1 &g)
{
    const int t = g.m_nCurrentDirection == 1 ? 1 : 0;
    const QChar method = g.m_pPages ? g.m_pPages->TestMethodLetter(t) : QLatin1Char('A');
    const bool semi = method == QLatin1Char('S');
    const bool anyCompleted = g.m_nCompletedTests[0] + g.m_nCompletedTests[1] > 0;
    TestScreenButtons b;
    if (!g.m_bRunning && !g.m_bStarting) {
        b.start = g.m_nGauges > 0;
        b.cruise = !semi && g.m_nGauges > 0;
        b.clear = anyCompleted;
        b.next = anyCompleted;
        b.editEnvironment = g.m_nCompletedTests[t] > 0;
        b.previous = true;
        return b;
    }
    const bool cruise = g.m_nCruiseMode != 0;
    // Starting, measuring the zero flow, adjusting or sampling: no navigation meanwhile.
    if (g.m_bStarting || g.m_bMeasuringZeroFlow || g.m_bZeroFlowPhase) {
        b.start = !cruise;
        b.cruise = cruise;
        return b;
    }
    if (cruise) {
        b.cruise = true;
        b.pause = true;
        return b;
    }
    b.start = true;
    if (!g.m_bSampling) {
        b.sample = true;
        b.pause = !semi;
    }
    return b;
}

QString WindowTitle(QChar method)
{
    if (method == QLatin1Char('A'))
        return QStringLiteral("Test Graph (Auto Method)");
    if (method == QLatin1Char('S'))
        return QStringLiteral("Test Graph (Semi-Auto Method)");
    return QStringLiteral("Test Graph (Manual Method)");
}

QString DirectionText(QChar testMode)
{
    return testMode == QLatin1Char('D') ? QStringLiteral("Depressurization") : QStringLiteral("Pressurization");
}

QString FanTypeText(QChar fanCode)
{
    return CEquipmentInfoDialogUK::FanModelText(CEquipmentInfoDialogUK::FanIndexFromCode(fanCode));
}

int RingForKey(QChar key, QChar fanCode)
{
    const QChar k = key.toUpper();
    if (k == QLatin1Char('0') || k == QLatin1Char('O'))
        return 0;
    const bool blower = fanCode == QLatin1Char('3') || fanCode == QLatin1Char('5') || fanCode == QLatin1Char('4');
    if (blower)
        return k >= QLatin1Char('A') && k <= QLatin1Char('E') ? k.unicode() - 'A' + 1 : -1;
    // A duct fan has only the rings it is made with (Sorvane A has no ring 4).
    if (k >= QLatin1Char('1') && k <= QLatin1Char('4')) {
        const int ring = k.unicode() - '0';
        return ring <= CTestGraph1::LargestRing(fanCode) ? ring : -1;
    }
    return -1;
}

bool ZoneChannelsSufficient(const CTestGraph1 &g)
{
    if (!g.m_pPages)
        return true;
    const int t = g.m_nCurrentDirection == 1 ? 1 : 0;
    int zones = 0;
    for (int z = 3; z <= 8; ++z)
        zones += g.m_pPages->ZoneActive(t, z) ? 1 : 0;
    return g.m_nChannelsInUse - 2 >= zones;
}

bool DeviceAreasLive(const CTestGraph1 &g)
{
    return !g.m_bOffLine && g.RequiredDevicesConnected();
}

} // namespace TestScreenState
