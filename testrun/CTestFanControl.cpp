// Fan control: the fan commands, the adjustment toward a target, the decision on the
// ring from the last readings, and the prompts that go with them.
#include <algorithm>
#include <cmath>

#include "calc/CFanCoefficients.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testrun/CTestGraph1.h"
#include "testrun/CTestScreenState.h"
#include "testrun/FanAdjustment.h"
#include "testrun/RingDecision.h"
#include "testrun/TestEngineCommon.h"
#include "common/CNumberText.h"

using namespace engine;

double CTestGraph1::FullScale() const
{
    return !m_pDevices || m_pDevices->IsGauge(0) ? kGaugeFullScale : kBoxFullScale;
}

// A semi-automatic run leaves the fan alone, so the command, the slider and the device all keep
// their values. A non-finite command becomes 0, and the rest is clamped to 0..FullScale(). The
// device gets the truncated whole count, so a command of 812.9 is sent as 812. The slider follows
// the command, so the next key step starts from it.
void CTestGraph1::SetFanSpeed(double command)
{
    if (IsSemiAutomatic())
        return;
    // The device takes whole counts within its range; nothing outside it is ever sent.
    if (!std::isfinite(command))
        command = 0.0;
    m_dFanCommand = std::clamp(command, 0.0, FullScale());
    m_dSliderCommand = m_dFanCommand;
    if (m_pDevices)
        m_pDevices->SetFanSpeedControl(static_cast<int>(m_dFanCommand));
}

void CTestGraph1::SetFanPercent(double percent)
{
    if (IsSemiAutomatic())
        return;
    // Converts a percentage of full scale into a command, so 25 gives a quarter of FullScale().
    // Semi-automatic runs are filtered out here as well as in SetFanSpeed.
    SetFanSpeed(FullScale() * percent / 100.0);
}

void CTestGraph1::StepFanByKey(int key)
{
    // Keys are ignored while sampling or measuring zero flow, so a reading is never taken while
    // the fan is being changed by hand.
    if (m_Phase == RunPhase::Sampling || m_Phase == RunPhase::ZeroFlow || IsSemiAutomatic())
        return;
    double value = m_dSliderCommand;
    // The step grows while a key is held: 1, then 3, 5, 7 and so on, capped at 100. Releasing the
    // key or a modal prompt sets it back to 1, and max() keeps it at least 1.
    const int step = std::max(m_nFanKeyStep, 1);
    switch (key) {
    case kKeyRight:
    case kKeyUp:
        value += step;
        break;
    case kKeyLeft:
    case kKeyDown:
        value -= step;
        break;
    // Page keys always move the command by 20 counts, whatever the current step is.
    case kKeyPageDown:
        value -= 20;
        break;
    case kKeyPageUp:
        value += 20;
        break;
    // kKeySlider falls through to here: the caller has already stored the slider's position in
    // m_dSliderCommand, so that position is applied unchanged.
    default:
        break;
    }
    value = std::clamp(value, 0.0, FullScale());
    m_dSliderCommand = value;
    m_dFanCommand = value;
    // The slider, the fan command and the previous command all take the new value, so the next
    // adjustment starts from what the operator chose.
    m_dPrevFanCommand = value;
    if (m_pDevices)
        m_pDevices->SetFanSpeedControl(static_cast<int>(value));
    // Only the keys speed up; moving the slider never grows the step.
    if (key != kKeySlider)
        m_nFanKeyStep = std::min(step + 2, 100);
}

double CTestGraph1::MinOfValues(const double *values, int count)
{
    // values must hold at least one element: values[0] is read even when count is 0.
    double m = values[0];
    for (int i = 1; i < count; ++i)
        m = std::min(m, values[i]);
    return m;
}

double CTestGraph1::MaxOfValues(const double *values, int count)
{
    double m = values[0];
    for (int i = 1; i < count; ++i)
        m = std::max(m, values[i]);
    return m;
}

void CTestGraph1::ResetHistories()
{
    m_nHistoryIndex = 0;
    m_nHistoryCount = 0;
    // Gain returns to 1.0 together with the empty history.
    m_dGain = 1.0;
}

void CTestGraph1::UpdateFanCalibration(int t)
{
    if (!m_pFanCalibration)
        return;
    // The axis flow range and the fitting coefficients come from the fan code and direction t's
    // ring. Without a calibration source nothing changes.
    m_pFanCalibration->GetFanFlowRange(m_Settings.fanCode, m_nRing[t], &m_dAxisFlowMin[t], &m_dAxisFlowMax[t]);
    m_pFanCalibration->SelectFanCoefficients(m_Settings.fanCode, m_nRing[t]);
}

void CTestGraph1::ApplyFanChange()
{
    const int t = m_nCurrentDirection == 1 ? 1 : 0;
    // A new fan starts on ring 0 for the current direction, and any ring the operator had forced
    // is dropped (-1).
    m_nRing[t] = 0;
    m_nForcedRing = -1;
    UpdateFanCalibration(t);
}

// Returns 0 when the method is semi-automatic or an operator request breaks in, and 1 when the fan
// is switched off or the loop ends. It passes on ReadAdjustmentPressure's result on a failed read:
// 2 after a WiFi reconnection, 0 otherwise. It makes at most 10 passes.
int CTestGraph1::AdjustFanToTarget(double fanPressure, double buildingPressure, double p0, double target, double rate,
                                   int directionFlag)
{
    SetStatus(RunStatus::AdjustingFan(target));
    if (IsSemiAutomatic())
        return 0;
    // A target below -9999.9 means no target: the fan is stopped and the adjustment counts as
    // done.
    if (target < -9999.9) {
        SetFanSpeed(0.0);
        return 1;
    }
    double previousDeltaP = buildingPressure;
    // A sample requested before the adjustment began does not cut it short; only a new request
    // does.
    const bool sampleBefore = m_bTakeSample;
    for (int pass = 1; pass <= 10; ++pass) {
        if (TakeAdjustmentRequest(sampleBefore))
            return 0;
        if (!m_bRingListOpen)
            PumpMessages();
        // The comparisons use signed pressures: a depressurisation aims below zero.
        if (pass == 1 && directionFlag == 1)
            target = -target;
        double building = 0.0;
        int result = 0;
        if (!ReadAdjustmentPressure(&building, &result))
            return result;
        m_dBuildingReading = building;
        const double deltaP = building - p0;
        // On pass 1 the change is measured against the buildingPressure argument itself, not
        // against buildingPressure - p0.
        const double change = deltaP - previousDeltaP;
        previousDeltaP = deltaP;
        // One step toward the target, unless the operator steers the fan (pass 1 only measures).
        if (!m_bFanKeyHeld && !m_bSliderHeld)
            m_dFanCommand = NextFanCommand({.pass = pass,
                                            .command = m_dFanCommand,
                                            .error = deltaP - target,
                                            .change = change,
                                            .directionFlag = directionFlag,
                                            .rate = rate,
                                            .fullScale = FullScale()});
        const AdjustmentSafety safety = CheckAdjustmentSafety(fanPressure, deltaP, directionFlag);
        // The command goes to the fan, or after a safety stop it restarts at its start speed.
        if (safety == AdjustmentSafety::kTerminate)
            break;
        if (safety == AdjustmentSafety::kClear) {
            SetFanSpeed(m_dFanCommand);
        } else {
            // After a safety question the fan restarts at the configured start percent. A
            // wrong-signed fan pressure also ends the adjustment.
            SetFanPercent(m_Settings.fanStartPercent);
            if (safety == AdjustmentSafety::kRestartAfterFanSign)
                break;
        }
        // The operator steers the fan: the adjustment leaves it to them.
        if (m_bFanKeyHeld || m_bSliderHeld)
            break;
    }
    return 1;
}

bool CTestGraph1::TakeAdjustmentRequest(bool sampleBefore)
{
    // A press the pumping handed over (here or before the adjustment began) ends it here.
    if (m_bStopRequest || m_bPauseRequest || (m_bTakeSample && !sampleBefore))
        return true;
    // The operator's buttons and keys, as the table lets the adjustment take them.
    OperatorEvent e;
    if (!TakeCommand({OperatorEvent::kStartStop, OperatorEvent::kCruise, OperatorEvent::kPause, OperatorEvent::kSample,
                      OperatorEvent::kEscape, OperatorEvent::kSampleKey},
                     &e))
        return false;
    switch (e.kind) {
    case OperatorEvent::kPause:
        m_bPauseRequest = true;
        break;
    case OperatorEvent::kSample:
    case OperatorEvent::kSampleKey:
        m_bTakeSample = true;
        break;
    case OperatorEvent::kEscape:
        ServeRunKey(e.kind);
        break;
    // Both the run's stop and Cruise reach here, and both request a stop and the end of the run.
    default: // the run's stop
        m_bStopRequest = true;
        m_bEndRequest = true;
        break;
    }
    return true;
}

bool CTestGraph1::ReadAdjustmentPressure(double *building, int *result)
{
    double fan = 0.0;
    int failing = 0;
    const int gauges = m_nGauges;
    // A failed read reports in `failing` which channel failed.
    if (ReadAllChannels(building, &fan, &failing, false))
        return true;
    if (m_pDevices && m_pDevices->IsWifi(failing)) {
        // The count of gauges from before the read is restored, so the reconnection is judged
        // against the full set. It succeeds only when it returns that same count.
        m_nGauges = gauges;
        if (gauges > 0 && ReconnectWifiGauge(failing) == gauges) {
            // Shows the same status again so the display shows it once more after the
            // reconnection.
            SetStatus(m_Status);
            ResumeFanAfterReconnect();
            *result = 2;
            return false;
        }
    }
    // Any other failure stops the run.
    m_bStopRequest = true;
    *result = 0;
    return false;
}

CTestGraph1::AdjustmentSafety CTestGraph1::CheckAdjustmentSafety(double fanPressure, double deltaP, int directionFlag)
{
    const bool limit = std::fabs(deltaP) > m_Settings.highPressureLimit;
    // Example: pressurising (directionFlag not 1) with deltaP = -25 is a wrong building sign, and
    // so is depressurising with deltaP = 25. A fan pressure below -20 is always wrong.
    const bool buildingSign = directionFlag == 1 ? deltaP > 20.0 : deltaP < -20.0;
    const bool fanSign = fanPressure < -20.0;
    if (!limit && !buildingSign && !fanSign)
        return AdjustmentSafety::kClear;
    // No sample is taken while the operator is asked.
    if (m_Phase == RunPhase::Adjusting)
        EnterPhase(RunPhase::Sampling);
    SetFanSpeed(0.0);
    // A wrong sign takes precedence over the pressure limit, and a wrong fan sign over a wrong
    // building sign.
    const bool terminate = !buildingSign && !fanSign ? AskStopAtPressureLimit() : AskStopAtWrongSign(fanSign);
    RestartFluctuationTimer();
    LeaveSampling();
    if (terminate) {
        m_bStopRequest = true;
        SetFanSpeed(0.0);
        return AdjustmentSafety::kTerminate;
    }
    return fanSign ? AdjustmentSafety::kRestartAfterFanSign : AdjustmentSafety::kRestart;
}

bool CTestGraph1::AskStopAtPressureLimit()
{
    const int r = PauseDialog(Str::WarnMaxBuildingPressureExceeded, zv::kHelpMaxBuildingPressure, m_nCruiseMode == 0);
    // 12 means the run ends. Without prompts PauseDialog returns 12, so the run ends then too. A
    // pause request is cleared either way.
    const bool terminate = r == 12;
    if (terminate)
        m_bEndRequest = true;
    m_bPauseRequest = false;
    return terminate;
}

bool CTestGraph1::AskStopAtWrongSign(bool fanSign)
{
    const int id = fanSign ? Str::WarnWrongSignFanPressure : Str::WarnWrongSignBuildingPressure;
    QString text = Text(id) + QStringLiteral("\r\n\r\n");
    // In a test the operator may decline, and the adjustment then restarts. Ending also skips the
    // end-of-run prompt.
    if (m_nCruiseMode == 0) {
        text += Text(Str::AskTerminateTest);
        if (Ask(id, text, zv::kIconStop, zv::kButtonSetYesNo, fanSign ? zv::kHelpWrongSignFanPressure : zv::kHelpWrongSignBuildingPressure) != zv::kIdYes)
            return false;
        m_bEndRequest = true;
        m_bSkipEndPrompt = true;
        return true;
    }
    text += Text(Str::PressOkToTerminateCruise);
    // A cruise always ends here: the fan and slider commands are zeroed and the end counts as
    // confirmed once OK is pressed.
    m_dFanCommand = 0.0;
    m_dSliderCommand = 0.0;
    Ask(id, text, zv::kIconStop, zv::kButtonSetOk, fanSign ? zv::kNoHelpTopic : zv::kHelpWrongSignBuildingPressure);
    m_bEndConfirmed = true;
    return true;
}

int CTestGraph1::DecideRingChange(double fanPressure, double deltaP, int directionFlag, int ring, double target,
                                  double tolerance, const double *deltaPs, const double *commands, int count, bool full,
                                  int *status, double minFanPressure)
{
    (void)commands;
    RingDecisionInput in;
    in.fanPressure = fanPressure;
    in.deltaP = deltaP;
    in.directionFlag = directionFlag;
    in.ring = ring;
    in.target = target;
    in.tolerance = tolerance;
    in.deltaPs = deltaPs;
    in.count = count;
    in.full = full;
    in.minFanPressure = minFanPressure;
    in.fanCommand = m_dFanCommand;
    in.fullScale = FullScale();
    in.largestRing = TestScreenState::LargestRing(m_Settings.fanCode);
    // DecideRing may update the previous and forced rings; both are written back so the next
    // decision sees them.
    RingMemory memory{m_nPrevRing, m_nForcedRing};
    const RingDecisionResult r = DecideRing(in, memory);
    m_nPrevRing = memory.prevRing;
    m_nForcedRing = memory.forcedRing;
    *status = r.status;
    return r.nextRing;
}

bool CTestGraph1::HandleFlowTooSmall()
{
    const int t = m_nCurrentDirection;
    // On the largest ring there is no larger ring to go to: the operator is told, and the result
    // is true only if the answer was not OK.
    if (m_nRing[t] == TestScreenState::LargestRing(m_Settings.fanCode)) {
        SetStatus(Str::WaitingForOperatorResponse);
        const QString text =
            Text(Str::WarnFlowTooSmall) + QStringLiteral("\r\n\r\n") + Text(Str::PressOkToTerminateTest);
        return Ask(Str::WarnFlowTooSmall, text, zv::kIconStop, zv::kButtonSetOk, zv::kHelpFlowTooSmall) != zv::kIdOk;
    }
    // Otherwise the operator installs the next ring. Only if they continue is the old ring kept as
    // the previous one and the ring advanced.
    if (!PromptRingChange(m_nRing[t] + 1, m_Settings.fanCode))
        return false;
    m_nPrevRing = m_nRing[t];
    m_nRing[t] += 1;
    return true;
}

void CTestGraph1::ShowTerminateWarning(int status)
{
    int id = 0;
    zv::HelpTopic help = zv::kNoHelpTopic;
    // Only statuses 3, 6, 7, 8 and 9 warn; 6 and 9 share a message. Any other status shows nothing
    // and leaves the fan running.
    switch (status) {
    case 3: id = Str::WarnFlowTooSmall, help = zv::kHelpFlowTooSmall; break;
    case 6: id = Str::WarnNotDetectingFanPressure, help = zv::kHelpNoFanPressure; break;
    case 7: id = Str::WarnFullFanSpeedLowPressure, help = zv::kHelpFullFanSpeedLowPressure; break;
    case 8: id = Str::WarnNotDetectingFanOrBuilding, help = zv::kHelpNotDetectingFanOrBuilding; break;
    case 9: id = Str::WarnNotDetectingFanPressure, help = zv::kHelpNoFanPressure; break;
    default: return;
    }
    SetFanSpeed(0.0);
    SetStatus(Str::WaitingForOperatorResponse);
    const QString text = Text(id) + QStringLiteral("\r\n\r\n") +
                         Text(m_nCruiseMode == 0 ? Str::PressOkToTerminateTest : Str::PressOkToTerminateCruise);
    Ask(id, text, zv::kIconStop, zv::kButtonSetOk, help);
    RestartFluctuationTimer();
}

bool CTestGraph1::PromptRingChange(int ring, QChar fanCode)
{
    // Rings 0 to 5 only; any other ring is declined without asking.
    if (ring < 0 || ring > 5)
        return false;
    QString caption;
    if (ring == 0) {
        caption = Text(Str::RemoveAllRings);
    } else {
        const bool letters = fanCode == QLatin1Char('3') || fanCode == QLatin1Char('5') || fanCode == QLatin1Char('4');
        // Fan codes 3, 4 and 5 name rings by letter and the rest by digit, so ring 2 is "B" or
        // "2".
        const QChar name = letters ? QChar(u'A' + ring - 1) : QChar(u'1' + ring - 1);
        caption = Text(Str::InstallRing) + QLatin1Char(' ') + name + QLatin1Char(' ') +
                  Text(Str::PressHereToContinueTest);
    }
    const QString endCaption = Text(m_nCruiseMode == 0 ? Str::PressHereToEndTest : Str::PressHereToEndCruise);
    SetStatus(Str::WaitingForOperatorResponse);
    if (!m_pPrompts)
        return false;
    const int r = m_pPrompts->ChangeRingDialog(ring, caption, endCaption, ring == 0 ? zv::kHelpRemoveRings : zv::kHelpInstallRing);
    AfterModalPrompt();
    // Only a dialog result of 1 continues the run.
    return r == 1;
}
