// The test engine of the test screen: the automatic test step, the fan control and the
// ring decision, the start and end of a test, the zero-flow measurement and the readings
// of all channels. It runs on the interface thread and reaches the devices, the clock,
// the operator and the prompts only through its seams.
#include <algorithm>
#include <cmath>

#include "calc/CFanCalibrationDialog.h"
#include "platform/CMessageService.h"
#include "platform/CSteadyClock.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testrun/CTestGraph1.h"
#include "testrun/CTestViewServices.h"

namespace {

constexpr double kGaugeFullScale = 16127.0;
constexpr double kBoxFullScale = 4095.0;
constexpr int kHistory = 10;

int Sign(double v)
{
    return v < 0.0 ? -1 : 1; // a change of exactly 0 counts as +1
}

QString Text(int id)
{
    return CStringTable::Get(id);
}

} // namespace

// --- seams -------------------------------------------------------------------------------

std::int64_t CSteadyTestClock::NowMs()
{
    return zv::SteadyMs();
}

void CSteadyTestClock::Delay(int ms)
{
    zv::SleepMs(ms);
}

bool COperatorInput::TakeFirst(OperatorEvent::Kind a, OperatorEvent::Kind b, OperatorEvent *taken)
{
    for (auto it = m_Events.begin(); it != m_Events.end(); ++it)
        if (it->kind == a || it->kind == b) {
            if (taken)
                *taken = *it;
            m_Events.erase(it);
            return true;
        }
    return false;
}

bool COperatorInput::TakeFront(OperatorEvent *taken)
{
    if (m_Events.empty())
        return false;
    *taken = m_Events.front();
    m_Events.pop_front();
    return true;
}

int TestRunSettings::SampleCount() const
{
    if (!std::isfinite(dataSamples) || dataSamples < 1.0)
        return 1;
    return static_cast<int>(std::min(std::floor(dataSamples), 100000.0));
}

void CTestGraph1::SetEngineSeams(ITestDevices *devices, ITestClock *clock, ITestPrompts *prompts)
{
    m_pDevices = devices;
    m_pClock = clock;
    m_pPrompts = prompts;
}

int CTestGraph1::Ask(int stringId, const QString &text, int icon, int buttonSet, int helpTopic, bool *turnOffTicked)
{
    zv::MessageRequest request;
    request.stringId = stringId;
    request.text = text.isEmpty() && stringId ? Text(stringId) : text;
    request.icon = icon;
    request.buttonSet = buttonSet;
    request.helpTopic = helpTopic;
    request.showTurnOff = turnOffTicked != nullptr;
    // Without prompts (a tool, a test of one step) the message service answers.
    const zv::MessageAnswer answer = m_pPrompts ? m_pPrompts->AskMessage(request) : zv::CMessageService::Ask(request);
    AfterModalPrompt();
    if (turnOffTicked)
        *turnOffTicked = answer.turnOffTicked;
    return answer.result;
}

bool CTestGraph1::IsSemiAutomatic() const
{
    // The method letter of the direction is the one source for the semi-automatic method.
    return m_pPages->TestMethodLetter(m_nCurrentDirection) == QLatin1Char('S');
}

bool CTestGraph1::PauseEnabled() const
{
    return m_bRunning && !m_bSampling && !m_bZeroFlowPhase && !m_bAutoZeroing;
}

void CTestGraph1::AfterModalPrompt()
{
    // A modal prompt takes the key-up and the button-up of whatever the operator held.
    m_bFanKeyHeld = 0;
    m_bSliderHeld = 0;
    m_nFanKeyStep = 1;
}

int CTestGraph1::PauseDialog(int stringId, int helpTopic, bool test)
{
    const int r = m_pPrompts ? m_pPrompts->PauseDialog(stringId, Text(stringId), helpTopic, test) : 12;
    AfterModalPrompt();
    return r;
}

void CTestGraph1::SetStatus(const QString &text)
{
    m_strStatus = text;
    m_nStatusId = -1; // a free text: the next status given by its id is always shown
    if (m_pPrompts)
        m_pPrompts->SetStatusText(text);
}

// The start's zero flow: the fan inlet covered, the sensors auto-zeroed, then the
// measurement into count. False, with a stop request, when the auto-zero failed.
bool CTestGraph1::MeasureStartZeroFlow(int *count, double *mean, double *sd)
{
    ShowMessageAndRestartTimer(Str::CoverFanInletStart, 102);
    m_bMeasuringZeroFlow = 1;
    if (!AutoZeroSensors()) {
        m_bMeasuringZeroFlow = 0;
        m_bStopRequest = 1;
        return false;
    }
    *count = 0;
    *mean = MeasureZeroFlow(&m_dZeroFlowPressure, sd, count, 1);
    m_bMeasuringZeroFlow = 0;
    return true;
}

void CTestGraph1::ShowMessageAndRestartTimer(int stringId, int helpTopic)
{
    Ask(stringId, {}, zv::kIconCaution, 0, helpTopic);
    RestartFluctuationTimer();
}

// --- operator input ----------------------------------------------------------------------

void CTestGraph1::PumpMessages()
{
    if (m_pPrompts)
        m_pPrompts->PumpMessages();
    // Handle what the window queued, as its handlers would: requests only.
    COperatorInput kept;
    OperatorEvent e;
    while (m_Input.TakeFront(&e)) {
        switch (e.kind) {
        case OperatorEvent::kStartStop:
            if (m_bRunning) {
                m_bEndRequest = 1;
                m_bStopRequest = 1;
            }
            break;
        case OperatorEvent::kPause:
            if (PauseEnabled())
                m_bPauseRequest = 1;
            break;
        case OperatorEvent::kSample:
            if (m_bRunning && !m_bAutoZeroing && m_nCruiseMode == 0)
                m_bTakeSample = 1;
            break;
        case OperatorEvent::kRingPicked: {
            // The ring picked is fitted from now on: its points carry it and its coefficients;
            // the automatic method and a cruise also change the fan over to it.
            const int t = m_nCurrentDirection == 1 ? 1 : 0;
            if ((m_bRunning || m_bStarting) && e.value >= 0 && e.value <= LargestRing(m_Settings.fanCode) &&
                e.value != m_nRing[t]) {
                m_nRing[t] = e.value;
                UpdateFanCalibration(t);
                if (m_bRunning)
                    m_nForcedRing = e.value;
            }
            break;
        }
        case OperatorEvent::kFanKeyDown:
            m_bFanKeyHeld = 1;
            StepFanByKey(e.value);
            break;
        case OperatorEvent::kFanKeyUp:
            m_bFanKeyHeld = 0;
            m_nFanKeyStep = 1;
            break;
        case OperatorEvent::kSliderDown:
            m_bSliderHeld = 1;
            break;
        case OperatorEvent::kSliderMoved:
            m_dSliderCommand = e.value;
            StepFanByKey(kKeySlider);
            break;
        case OperatorEvent::kSliderUp:
            m_bSliderHeld = 0;
            break;
        default:
            // Keys the step looks for itself stay queued.
            kept.Push(e.kind, e.value);
            break;
        }
    }
    while (kept.TakeFront(&e))
        m_Input.Push(e.kind, e.value);
}

bool CTestGraph1::CheckEscapeKey()
{
    return m_Input.TakeFirst(OperatorEvent::kEscape, OperatorEvent::kEnter, nullptr);
}

bool CTestGraph1::CheckSampleKey()
{
    return m_Input.TakeFirst(OperatorEvent::kSampleKey, OperatorEvent::kSampleKey, nullptr);
}

void CTestGraph1::UpdateStartCruiseCaptions()
{
    m_strStartCaption = Text(Str::StartTest);
    m_strSamples.clear();
    m_strCruiseCaption = Text(Str::Cruise);
    m_bSampleEnabled = 0;
    m_bPauseEnabled = 0;
}

// --- fan ----------------------------------------------------------------------------------

double CTestGraph1::FullScale() const
{
    return !m_pDevices || m_pDevices->IsGauge(0) ? kGaugeFullScale : kBoxFullScale;
}

int CTestGraph1::LargestRing(QChar fanCode)
{
    switch (fanCode.unicode()) {
    case '3':
    case '4':
    case '5':
        return 5;
    case 'B':
        return 4;
    default:
        return 3;
    }
}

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
    SetFanSpeed(FullScale() * percent / 100.0);
}

void CTestGraph1::StepFanByKey(int key)
{
    if (m_bSampling || IsSemiAutomatic())
        return;
    double value = m_dSliderCommand;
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
    case kKeyPageDown:
        value -= 20;
        break;
    case kKeyPageUp:
        value += 20;
        break;
    default:
        break;
    }
    value = std::clamp(value, 0.0, FullScale());
    m_dSliderCommand = value;
    m_dFanCommand = value;
    m_dPrevFanCommand = value;
    if (m_pDevices)
        m_pDevices->SetFanSpeedControl(static_cast<int>(value));
    if (key != kKeySlider)
        m_nFanKeyStep = std::min(step + 2, 100);
}

double CTestGraph1::AdjustStepSize(double error)
{
    const double a = std::fabs(error);
    return a < 10.0 ? a / 2.0 : 5.0;
}

double CTestGraph1::MinOfValues(const double *values, int count)
{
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
    m_dGain = 1.0;
}

void CTestGraph1::UpdateFanCalibration(int t)
{
    if (!m_pFanCalibration)
        return;
    m_pFanCalibration->GetFanFlowRange(m_Settings.fanCode, m_nRing[t], &m_dAxisFlowMin[t], &m_dAxisFlowMax[t]);
    m_pFanCalibration->SelectFanCoefficients(m_Settings.fanCode, m_nRing[t]);
}

void CTestGraph1::ApplyFanChange()
{
    const int t = m_nCurrentDirection == 1 ? 1 : 0;
    m_nRing[t] = 0;
    m_nForcedRing = -1;
    UpdateFanCalibration(t);
}

int CTestGraph1::AdjustFanToTarget(double fanPressure, double buildingPressure, double p0, double target, double rate,
                                   int directionFlag)
{
    SetStatus(Text(Str::AdjustingFanForTarget).replace(QStringLiteral("%3.1f"), QString::number(target, 'f', 1)));
    if (IsSemiAutomatic())
        return 0;
    const double s = directionFlag == 1 ? -1.0 : 1.0;
    if (target < -9999.9) {
        SetFanSpeed(0.0);
        return 1;
    }
    double previousDeltaP = buildingPressure;
    const int sampleBefore = m_bTakeSample;
    for (int pass = 1; pass <= 10; ++pass) {
        // A press the pumping handed over (here or before the adjustment began) ends it here.
        if (m_bStopRequest || m_bPauseRequest || (m_bTakeSample && !sampleBefore))
            return 0;
        // The operator's buttons and keys.
        OperatorEvent e;
        if (m_Input.TakeFirst(OperatorEvent::kStartStop, OperatorEvent::kStartStop, &e)) {
            m_bStopRequest = 1;
            m_bEndRequest = 1;
            return 0;
        }
        if (m_Input.TakeFirst(OperatorEvent::kPause, OperatorEvent::kPause, &e) && PauseEnabled()) {
            m_bPauseRequest = 1;
            return 0;
        }
        if (m_Input.TakeFirst(OperatorEvent::kSample, OperatorEvent::kSample, &e)) {
            if (!m_bAutoZeroing && m_nCruiseMode == 0) {
                m_bTakeSample = 1;
                return 0;
            }
        }
        if (m_Input.TakeFirst(OperatorEvent::kEscape, OperatorEvent::kEscape, &e)) {
            if (PauseEnabled()) {
                m_bPauseRequest = 1;
            } else {
                m_bStopRequest = 1;
                m_bEndRequest = 1;
            }
            return 0;
        }
        m_Input.TakeFirst(OperatorEvent::kEnter, OperatorEvent::kEnter, &e);
        if (CheckSampleKey() && !m_bAutoZeroing && m_nCruiseMode == 0) {
            m_bTakeSample = 1;
            return 0;
        }
        if (!m_bRingListOpen)
            PumpMessages();
        if (pass == 1 && directionFlag == 1)
            target = -target;
        double building = 0.0;
        double fan = 0.0;
        int failing = 0;
        const int gauges = m_nGauges;
        if (!ReadAllChannels(&building, &fan, &failing, 0)) {
            if (m_pDevices && m_pDevices->IsWifi(failing)) {
                m_nGauges = gauges;
                if (ReconnectWifiGauge(failing) == gauges) {
                    SetStatus(m_strStatus);
                    Clock().Delay(500);
                    SetFanSpeed(m_dFanCommand);
                    ResetHistories();
                    m_bStopRequest = 0;
                    RestartFluctuationTimer();
                    return 2;
                }
            }
            m_bStopRequest = 1;
            return 0;
        }
        m_dBuildingReading = building;
        const double deltaP = building - p0;
        const double change = deltaP - previousDeltaP;
        previousDeltaP = deltaP;
        const double error = deltaP - target;
        if (!m_bFanKeyHeld && !m_bSliderHeld) {
            double step;
            if (error > 0.0)
                step = change < 0.0 ? 0.0 : -s * rate * AdjustStepSize(error);
            else
                step = change > 0.0 ? 0.0 : s * rate * AdjustStepSize(error);
            if (pass >= 2)
                m_dFanCommand += step;
            m_dFanCommand = std::clamp(m_dFanCommand, 0.0, FullScale());
        }
        const bool limit = std::fabs(deltaP) > m_Settings.highPressureLimit;
        const bool buildingSign = directionFlag == 1 ? deltaP > 20.0 : deltaP < -20.0;
        const bool fanSign = fanPressure < -20.0;
        bool restart = false;
        if (limit || buildingSign || fanSign) {
            m_bSampling = 1;
            SetFanSpeed(0.0);
            bool terminate = false;
            if (!buildingSign && !fanSign) {
                const int r = PauseDialog(Str::WarnMaxBuildingPressureExceeded, 130, m_nCruiseMode == 0);
                if (r == 12) {
                    terminate = true;
                    m_bEndRequest = 1;
                } else {
                    restart = true;
                }
                m_bPauseRequest = 0;
            } else {
                const int id = fanSign ? Str::WarnWrongSignFanPressure : Str::WarnWrongSignBuildingPressure;
                QString text = Text(id) + QStringLiteral("\r\n\r\n");
                if (m_nCruiseMode == 0) {
                    text += Text(Str::AskTerminateTest);
                    if (Ask(id, text, zv::kIconStop, 4, fanSign ? 116 : 113) == zv::kIdYes) {
                        terminate = true;
                        m_bEndRequest = 1;
                        m_bSkipEndPrompt = 1;
                    } else {
                        restart = true;
                    }
                } else {
                    text += Text(Str::PressOkToTerminateCruise);
                    m_dFanCommand = 0.0;
                    m_dSliderCommand = 0.0;
                    Ask(id, text, zv::kIconStop, 0, fanSign ? zv::kNoHelpTopic : 113);
                    m_bEndConfirmed = 1;
                    terminate = true;
                }
            }
            RestartFluctuationTimer();
            m_bSampling = 0;
            if (terminate) {
                m_bStopRequest = 1;
                SetFanSpeed(0.0);
                break;
            }
        }
        if (restart) {
            SetFanPercent(m_Settings.fanStartPercent);
            if (fanSign)
                break;
        } else {
            SetFanSpeed(m_dFanCommand);
        }
        if (m_bFanKeyHeld || m_bSliderHeld)
            break;
    }
    return 1;
}

int CTestGraph1::DecideRingChange(double fanPressure, double deltaP, int directionFlag, int ring, double target,
                                  double tolerance, const double *deltaPs, const double *commands, int count, int full,
                                  int *status, double minFanPressure)
{
    (void)commands;
    if (m_nForcedRing != -1) {
        *status = 0;
        m_nPrevRing = ring;
        const int forced = m_nForcedRing;
        m_nForcedRing = -1;
        return forced;
    }
    const int largest = LargestRing(m_Settings.fanCode);
    if (directionFlag == 1)
        target = -target;
    if (full) {
        const double lo = MinOfValues(deltaPs, count);
        const double hi = MaxOfValues(deltaPs, count);
        if (lo >= target - tolerance && hi <= target + tolerance && lo < target && target < hi) {
            if (fanPressure >= minFanPressure) {
                *status = 1;
                m_nPrevRing = -1;
                return -1;
            }
            if (fanPressure < 2.0) {
                *status = 6;
                return -1;
            }
            if (ring == largest) {
                *status = 3;
                return -1;
            }
            if (ring + 1 == m_nPrevRing) {
                *status = 1;
                m_nPrevRing = -1;
                return -1;
            }
            *status = 0;
            m_nPrevRing = ring;
            return ring + 1;
        }
    } else {
        *status = 0;
        return -1;
    }
    const double fullScale = FullScale();
    if (m_dFanCommand > fullScale / 2.0 && std::fabs(fanPressure) < 2.0) {
        *status = 9;
        return -1;
    }
    if (m_dFanCommand > fullScale - 1.0) {
        const bool noBuilding = directionFlag == 1 ? deltaP > -2.0 : deltaP < 2.0;
        if (noBuilding) {
            *status = std::fabs(fanPressure) < 10.0 ? 8 : 7;
            return -1;
        }
        if (ring == 0) {
            *status = 2;
            return -1;
        }
        if (m_nPrevRing == ring - 1) {
            *status = 2;
            m_nPrevRing = -1;
            return -1;
        }
        *status = 0;
        m_nPrevRing = ring;
        return ring - 1;
    }
    *status = 0;
    return -1;
}

int CTestGraph1::HandleFlowTooSmall()
{
    const int t = m_nCurrentDirection;
    if (m_nRing[t] == LargestRing(m_Settings.fanCode)) {
        SetStatus(Text(Str::WaitingForOperatorResponse));
        const QString text =
            Text(Str::WarnFlowTooSmall) + QStringLiteral("\r\n\r\n") + Text(Str::PressOkToTerminateTest);
        return Ask(Str::WarnFlowTooSmall, text, zv::kIconStop, 0, 114) == zv::kIdOk ? 0 : 1;
    }
    if (!PromptRingChange(m_nRing[t] + 1, m_Settings.fanCode))
        return 0;
    m_nPrevRing = m_nRing[t];
    m_nRing[t] += 1;
    return 1;
}

void CTestGraph1::ShowTerminateWarning(int status)
{
    int id = 0;
    int help = 0;
    switch (status) {
    case 3: id = Str::WarnFlowTooSmall, help = 114; break;
    case 6: id = Str::WarnNotDetectingFanPressure, help = 117; break;
    case 7: id = Str::WarnFullFanSpeedLowPressure, help = 121; break;
    case 8: id = Str::WarnNotDetectingFanOrBuilding, help = 120; break;
    case 9: id = Str::WarnNotDetectingFanPressure, help = 117; break;
    default: return;
    }
    SetFanSpeed(0.0);
    SetStatus(Text(Str::WaitingForOperatorResponse));
    const QString text = Text(id) + QStringLiteral("\r\n\r\n") +
                         Text(m_nCruiseMode == 0 ? Str::PressOkToTerminateTest : Str::PressOkToTerminateCruise);
    Ask(id, text, zv::kIconStop, 0, help);
    RestartFluctuationTimer();
}

int CTestGraph1::PromptRingChange(int ring, QChar fanCode)
{
    if (ring < 0 || ring > 5)
        return 0;
    QString caption;
    if (ring == 0) {
        caption = Text(Str::RemoveAllRings);
    } else {
        const bool letters = fanCode == QLatin1Char('3') || fanCode == QLatin1Char('5') || fanCode == QLatin1Char('4');
        const QChar name = letters ? QChar(u'A' + ring - 1) : QChar(u'1' + ring - 1);
        caption = Text(Str::InstallRing) + QLatin1Char(' ') + name + QLatin1Char(' ') +
                  Text(Str::PressHereToContinueTest);
    }
    const QString endCaption = Text(m_nCruiseMode == 0 ? Str::PressHereToEndTest : Str::PressHereToEndCruise);
    SetStatus(Text(Str::WaitingForOperatorResponse));
    if (!m_pPrompts)
        return 0;
    const int r = m_pPrompts->ChangeRingDialog(ring, caption, endCaption, ring == 0 ? 125 : 124);
    AfterModalPrompt();
    return r == 1 ? 1 : 0;
}

// --- readings -----------------------------------------------------------------------------

int CTestGraph1::ReadAllChannels(double *buildingPressure, double *fanPressure, int *failingSlot, int zeroFlow)
{
    *failingSlot = 0;
    const int gauges = std::clamp(m_nGauges, 0, kEngineSlots);
    double values[kEngineSlots][kEngineChannels] = {};
    int channels[kEngineSlots] = {};
    for (int j = 0; j < gauges; ++j)
        channels[j] = std::clamp(m_nGaugeChannels[j], 0, kEngineChannels);
    if (gauges == 0 || !m_pDevices || !m_pDevices->ReadChannels(gauges, channels, values, failingSlot)) {
        m_bStopRequest = 1;
        m_bReadFailed = 1;
        m_nGauges = 0;
        return 0;
    }
    double *zones = zeroFlow ? m_dZoneZero : m_dZoneReading;
    int zoneChannel = 0;
    for (int j = 0; j < gauges; ++j)
        for (int c = 0; c < channels[j]; ++c) {
            if (j == 0 && c == 0) {
                *buildingPressure = values[0][0];
            } else if (j == 0 && c == 1) {
                *fanPressure = -values[0][1];
            } else {
                const int zone = ZoneOfChannel(zoneChannel++);
                if (zone >= 3 && zone <= 8)
                    zones[zone] = values[j][c];
            }
        }
    if (channels[0] < 2)
        *fanPressure = 0.0;
    g_FanPressure = *fanPressure;
    if (m_pPrompts)
        m_pPrompts->DeviceExchangeSucceeded();
    return 1;
}

int CTestGraph1::ZoneOfChannel(int k) const
{
    // The zone channels carry the active zones in order, whichever they are (zones A and
    // C active: the first zone channel is zone 3, the second zone 5).
    const int t = m_nCurrentDirection;
    const bool zonal = m_pPages->ZonalPressuresInUse();
    int seen = 0;
    for (int z = 3; z <= 8; ++z) {
        if (zonal && !m_pPages->ZoneActive(t, z))
            continue;
        if (seen++ == k)
            return z;
    }
    return 0;
}

int CTestGraph1::AutoZeroSensors()
{
    const int warned = CheckBatteryVoltage();
    if (m_bBatteryTooLow) {
        if (m_pPrompts)
            m_pPrompts->StopAllDevices();
        else if (m_pDevices)
            m_pDevices->StopAll();
        m_nGauges = 0;
        m_nChannelsInUse = 0;
        return 0; // the battery message has told the user
    }
    if (warned) {
        CheckBatteryVoltage();
        return 0;
    }
    m_bAutoZeroing = 1;
    m_bSampleEnabled = 0;
    m_bPauseEnabled = 0;
    SetStatus(QStringLiteral("Auto Zeroing Pressure Sensors"));
    const bool ok = m_nGauges > 0 && m_pDevices && m_pDevices->AutoZero(m_nGauges);
    m_bAutoZeroing = 0;
    RestartAutoZeroTimer();
    if (!ok) {
        m_nGauges = 0;
        m_bReadFailed = 1;
        return 0;
    }
    if (m_pPrompts)
        m_pPrompts->DeviceExchangeSucceeded();
    return 1;
}

int CTestGraph1::ReconnectWifiGauge(int slot)
{
    const int gauges = m_nGauges;
    if (!m_pDevices || !m_pDevices->IsGauge(slot))
        return 0;
    m_bReconnectingWifi = 1;
    int result = 0;
    for (int attempt = 0; attempt < 30 && result == 0; ++attempt) {
        // Time spent reconnecting does not count against reaching the target.
        RestartFluctuationTimer();
        if (m_Input.TakeFirst(OperatorEvent::kStartStop, OperatorEvent::kEscape, nullptr))
            break;
        PumpMessages();
        // The other WiFi gauges get no keep-alive from the view meanwhile.
        if (gauges != 1)
            for (int j = 0; j < std::min(gauges, kEngineSlots); ++j)
                if (j != slot && m_pDevices->IsGauge(j) && m_pDevices->IsWifi(j) && !m_pDevices->KeepAlive(j))
                    break;
        SetStatus(QStringLiteral("Lost Connection - Attempting Reconnect"));
        m_strStartCaption = Text(Str::StopTest);
        if (m_pDevices->ReconnectWifi(slot)) {
            m_pDevices->DrainWifiInput();
            result = gauges;
            m_bReadFailed = 0; // the reading that failed no longer ends the run
        }
    }
    m_bDeviceNotConnected = 0;
    m_bReconnectingWifi = 0;
    return result;
}

int CTestGraph1::CheckDevicesBeforeStart()
{
    // The device check runs on this thread: it cannot be under way here.
    const int running = m_bRunning;
    m_bRunning = 1; // the view's timer leaves the devices alone meanwhile
    const bool ready = DevicesReady() || AssignGaugeChannels();
    m_bRunning = running;
    UpdateReadings(1);
    return ready ? 1 : 0;
}

void CTestGraph1::UpdateAirChangeRate(double buildingPressure, double flow, double n, int show)
{
    const int t = m_nCurrentDirection;
    const double volume = m_pPages->BuildingVolume(t);
    const double p = std::fabs(buildingPressure);
    if (volume <= 0.01 || p <= 40.0 || p >= 60.0 || !show) {
        m_strAirChangeRate.clear();
        return;
    }
    if (m_nCompletedTests[t] <= 0)
        n = ZelMath::kAssumedExponent;
    // Flows and volumes are held in m³/h and m³: the unit factors are 1 here.
    const double rate = (60.0 * flow / volume) / 60.0 * std::pow(50.0 / p, n);
    m_strAirChangeRate = QString::asprintf("%3.2f", rate).trimmed();
}

void CTestGraph1::OnCommunicationLost(const QString &detail, int testRunning)
{
    QString text = QStringLiteral("Communication lost.");
    if (testRunning)
        text += QStringLiteral("\r\n\r\nThe test will be terminated");
    if (m_Settings.verboseWifiErrors && !detail.isEmpty())
        text += QStringLiteral("\r\n\r\n") + detail;
    Ask(0, text, zv::kIconCaution, 0, m_nCruiseMode != 0 ? 122 : 106);
}

int CTestGraph1::IsSampleCountReached(int count)
{
    if (count < m_Settings.SampleCount())
        return 0;
    if (m_pDevices)
        m_pDevices->DrainWifiInput();
    return 1;
}

// --- zero flow ---------------------------------------------------------------------------

int CTestGraph1::ReadOneSecondAverage(double *buildingPressure, int *failingSlot)
{
    m_AverageClock = Clock().NowMs();
    double sum = 0.0;
    double zoneSum[9] = {};
    int readings = 0;
    do {
        double building = 0.0;
        double fan = 0.0;
        if (!ReadAllChannels(&building, &fan, failingSlot, 1)) {
            *buildingPressure = 0.0;
            return 0;
        }
        sum += building;
        for (int z = 3; z <= 8; ++z)
            zoneSum[z] += m_dZoneZero[z];
        ++readings;
    } while (Clock().NowMs() - m_AverageClock <= 1000);
    *buildingPressure = sum / readings;
    for (int z = 3; z <= 8; ++z)
        m_dZoneZero[z] = zoneSum[z] / readings;
    return 1;
}

double CTestGraph1::MeasureZeroFlow(double *p0, double *sd, int *count, int pretest)
{
    const int t = m_nCurrentDirection;
    m_bZeroFlowDeviceLost = 0;
    const int gauges = m_nGauges;
    SetStatus(Text(Str::MeasuringZeroFlowPressure));
    m_bZeroFlowPhase = 1;
    // The fan is covered: no flow, fan or building reading of before stays on screen.
    m_strFlow.clear();
    m_strAirChangeRate.clear();
    m_strFanPressure.clear();
    m_strBuildingPressure.clear();
    *sd = 1.0;
    const double entryP0 = *p0;
    const int entryCount = *count;
    const bool zonesInUse = m_pPages->ZonalPressuresInUse();
    const int zoneTop = std::min(m_nChannelsInUse, 8);
    double zoneEntry[9] = {};
    for (int z = 3; z <= 8; ++z)
        zoneEntry[z] = m_dZoneZero[z];
    // A key pressed before the measurement does not end it.
    m_Input.TakeFirst(OperatorEvent::kEscape, OperatorEvent::kEnter, nullptr);

    double mean = 0.0;
    double sum = 0.0;
    double zoneSum[9] = {};
    double zoneAverage[9] = {};
    double zoneMean[9] = {};
    double zoneSd[9] = {};
    double plusSum = 0.0, minusSum = 0.0;
    int plusCount = 0, minusCount = 0;
    int i = 0;
    const auto restartState = [&] {
        i = 0;
        mean = 0.0;
        *p0 = entryP0;
        *count = entryCount;
        sum = entryCount * entryP0;
        for (int z = 3; z <= 8; ++z) {
            zoneSum[z] = entryCount * zoneEntry[z];
            zoneMean[z] = zoneSd[z] = 0.0;
        }
        plusSum = minusSum = 0.0;
        plusCount = minusCount = 0;
        m_dZeroFlowPlus = m_dZeroFlowMinus = 0.0;
    };
    restartState();
    const QString status = m_strStatus;
    const int s = m_nCompletedTests[t];
    for (;;) {
        bool askEnd = m_Input.TakeFirst(OperatorEvent::kStartStop, OperatorEvent::kStartStop, nullptr) ||
                      CheckEscapeKey();
        if (askEnd) {
            const int id = m_nCruiseMode == 0 ? Str::AskEndTesting : Str::AskEndCruising;
            const int answer = Ask(id, {}, zv::kIconCaution, 4, m_nCruiseMode == 0 ? 126 : 127);
            if (m_pDevices)
                m_pDevices->DrainWifiInput();
            RestartFluctuationTimer();
            if (answer == zv::kIdYes) {
                m_strSamples = QStringLiteral("0");
                *p0 = 0.0;
                m_strBaseline = QString::asprintf("%3.1f", 0.0);
                m_nCruiseMode = 0;
                m_bShowFitCurves = m_nCompletedTests[t] > 0 ? 1 : 0;
                m_bStopRequest = 1;
                m_bZeroFlowPhase = 0;
                return 0.0;
            }
        } else {
            PumpMessages();
        }
        double reading = 0.0;
        int failing = 0;
        bool ok;
        if (m_nCruiseMode != 2) {
            ok = ReadOneSecondAverage(&reading, &failing);
        } else {
            double fan = 0.0;
            ok = ReadAllChannels(&reading, &fan, &failing, 1);
        }
        if (!ok) {
            if (m_pDevices && m_pDevices->IsWifi(failing)) {
                m_nGauges = gauges;
                m_nGauges = ReconnectWifiGauge(failing);
                if (m_nGauges == gauges && gauges > 0) {
                    restartState();
                    AutoZeroSensors();
                    m_nGauges = gauges;
                    m_bStopRequest = 0;
                    Clock().Delay(500);
                    RestartFluctuationTimer();
                    SetStatus(status);
                    continue;
                }
            }
            const QString detail =
                m_Settings.verboseWifiErrors && m_pDevices ? m_pDevices->LastError(0) : QString();
            OnCommunicationLost(detail, 1);
            if (m_pDevices) {
                m_pDevices->ClearWifiLink(0);
                m_pDevices->DrainWifiInput();
            }
            m_bStopRequest = 1;
            m_bZeroFlowDeviceLost = 1;
            m_bZeroFlowPhase = 0;
            return 0.0;
        }
        if (std::fabs(reading) > m_Settings.highPressureLimit) {
            const int r = PauseDialog(Str::WarnMaxBuildingPressureExceeded, 130, m_nCruiseMode == 0);
            m_bPauseRequest = 0;
            RestartFluctuationTimer();
            if (r == 12) {
                m_bEndRequest = 1;
                m_bStopRequest = 1;
                m_bZeroFlowPhase = 0;
                UpdateStartCruiseCaptions();
                return 0.0;
            }
        }
        const bool test = m_nCruiseMode != 2;
        if (test && s < kMaxTests && i < kBaselineAverages)
            (pretest ? m_dBaselinePre : m_dBaselinePost)[t][s][i] = reading;
        m_pMath->RunningMeanAndDeviation(&mean, sd, i, reading);
        sum += reading;
        *count += 1;
        *p0 = sum / *count;
        if (test) {
            m_dZeroFlowAverage = *p0;
            if (reading >= 0.0) {
                ++plusCount;
                plusSum += reading;
                m_dZeroFlowPlus = plusSum / plusCount;
            }
            if (reading <= 0.0) {
                ++minusCount;
                minusSum += reading;
                m_dZeroFlowMinus = minusSum / minusCount;
            }
        }
        if (zonesInUse)
            for (int z = 3; z <= zoneTop; ++z)
                if (m_pPages->ZoneActive(t, z)) {
                    m_pMath->RunningMeanAndDeviation(&zoneMean[z], &zoneSd[z], i, m_dZoneZero[z]);
                    zoneSum[z] += m_dZoneZero[z];
                    zoneAverage[z] = zoneSum[z] / *count;
                    FormatZoneValue(z, zoneAverage);
                }
        m_strSamples = QString::number(i + 1);
        m_strBaseline = QString::asprintf("%3.1f", *p0);
        ++i;
        if (test ? i >= kBaselineAverages : IsSampleCountReached(i) != 0)
            break;
    }
    const int n = m_nPointCount[t];
    if (zonesInUse)
        for (int z = 3; z <= zoneTop; ++z)
            if (m_pPages->ZoneActive(t, z)) {
                if (n < kMaxPoints) {
                    m_dZonePressureSD[t][z - 3][n] = zoneSd[z];
                    m_dZonePressure[t][z - 3][n] = zoneMean[z];
                }
                m_dZoneZero[z] = *count > 0 ? zoneSum[z] / *count : 0.0;
            }
    m_bZeroFlowPhase = 0;
    return mean;
}

void CTestGraph1::ShowZeroFlowResult(int pretest)
{
    const int t = m_nCurrentDirection;
    const int s = std::min(m_nCompletedTests[t], kMaxTests - 1);
    const double avg = pretest ? m_dZeroFlowAvgPre[t][s] : m_dZeroFlowAvgPost[t][s];
    const double plus = pretest ? m_dZeroFlowPlusPre[t][s] : m_dZeroFlowPlusPost[t][s];
    const double minus = pretest ? m_dZeroFlowMinusPre[t][s] : m_dZeroFlowMinusPost[t][s];
    QString text = Text(Str::ZeroFlowPressureAverages);
    text = QString::asprintf(text.toUtf8().constData(), avg, plus, minus);
    Ask(Str::ZeroFlowPressureAverages, text, zv::kIconCaution, 0, 135);
    RestartFluctuationTimer();
    if (!pretest) {
        CheckZeroFlowPressure(1, m_dZeroFlowPlusPre[t][s], m_dZeroFlowMinusPre[t][s], m_dZeroFlowPlusPost[t][s],
                              m_dZeroFlowMinusPost[t][s], t, s);
        RestartFluctuationTimer();
    } else {
        ShowMessageAndRestartTimer(Str::RemoveFanInletCover, 103);
    }
}

// --- start and end ------------------------------------------------------------------------

void CTestGraph1::BuildTargetPressures()
{
    const int t = m_nCurrentDirection;
    static const double kDefault[] = {25, 30, 35, 40, 45, 50, 55, 60, 65, 70};
    for (int k = 0; k <= kMaxTargetPressures; ++k)
        m_dTargetPressure[t][k] = 0.0;
    if (m_Settings.pressureSet == QLatin1Char('U')) {
        for (int k = 0; k < kMaxTargetPressures; ++k) {
            const double v = m_Settings.customTargets[t][k];
            m_dTargetPressure[t][k] = std::isfinite(v) ? v : 0.0;
        }
    } else {
        for (int k = 0; k < 10; ++k)
            m_dTargetPressure[t][k] = kDefault[k];
    }
    m_dTargetPressure[t][kMaxTargetPressures] = 0.0;
    for (int k = 0; k < kMaxTargetPressures; ++k)
        m_dTargetPressure[1 - t][k] = m_dTargetPressure[t][k];
    m_dTargetPressure[1 - t][kMaxTargetPressures] = 0.0;
}

int CTestGraph1::CountTargets() const
{
    const int t = m_nCurrentDirection;
    int n = 0;
    while (n < kMaxTargetPressures && m_dTargetPressure[t][n] > 0.001)
        ++n;
    return n;
}

bool CTestGraph1::DropUnclosedRun(int t)
{
    // Readings of a run that lost its ending zero-flow reading (a device lost, a failed
    // auto-zero) are kept on the screen but belong to no station; a new test cannot follow
    // them, or its opening reading would close them as a station.
    int closed = 0;
    bool opening = true;
    for (int i = 0; i < std::min(m_nPointCount[t], kMaxPoints); ++i)
        if (m_nRingCode[t][i] == kZeroFlowRing) {
            if (!opening)
                closed = i + 1;
            opening = !opening;
        }
    if (m_nPointCount[t] <= closed)
        return true;
    const int readings = m_nPointCount[t] - closed;
    const QString text =
        QStringLiteral("The last test of this direction has no ending zero flow pressure, so its %1 "
                       "readings do not form a test.\r\n\r\nStarting a new test removes them. "
                       "Do you wish to start the new test?")
            .arg(readings);
    if (Ask(0, text, zv::kIconCaution, 4, zv::kNoHelpTopic) != zv::kIdYes)
        return false;
    m_nPointCount[t] = closed;
    FindStations();
    return true;
}

bool CTestGraph1::StationStatsSlot(int t) const
{
    return m_nCompletedTests[t] >= 0 && m_nCompletedTests[t] < kMaxTests;
}

int CTestGraph1::StartTestSequence()
{
    const int t = m_nCurrentDirection;
    const auto abandon = [this] {
        m_bStarting = 0;
        ShowIdleStatus();
        return 0;
    };
    m_bStarting = 1;
    m_bReadFailed = 0;
    if (!DropUnclosedRun(t))
        return abandon();
    m_bEndConfirmed = 0;
    m_bZeroFlowPhase = 0;
    m_bTakeSample = 0;
    m_nStep = 0;
    m_dZeroFlowPressure = 0.0;
    m_nRunStartPoints = m_nPointCount[t];
    // A ring picked while idle belongs to no run.
    m_nForcedRing = -1;
    if (m_pPages->ZonalPressuresInUse())
        for (int z = 3; z <= std::min(m_nChannelsInUse, 8); ++z)
            m_dZoneZero[z] = 0.0;
    m_nLowPressureCount = 0;
    m_nDirectionFlag[t] = IsDepressurization(t) ? 1 : 0;
    BuildTargetPressures();
    ComputeStationFlowFactors(t);
    UpdateFanCalibration(t);
    if (m_nCompletedTests[t] > 0 && m_nCruiseMode == 0) {
        m_nStartPointCount[t] = m_nPointCount[t];
        FitLeakageCurve(m_dBuildingPressure[t], m_dFlow[t], m_nRingCode[t], m_nPointCount[t], &m_dTestN[t],
                        &m_dTestC[t], t);
    }
    SetFanSpeed(0.0);
    m_bCrossHairHidden = 1;
    m_nPrevRing = -1;
    m_bStopRequest = 0;
    m_bEndRequest = 0;
    SetStatus(Text(Str::WaitingForOperatorResponse));

    if (m_nCruiseMode == 0) {
        if (m_dTargetPressure[t][0] == 0.0) {
            ShowMessageAndRestartTimer(Str::NoTestPressuresAvailable, 112);
            return abandon();
        }
        // A direction that is full takes no further test.
        if (!CanStartStation(t))
            return abandon();
        if (m_pPrompts && !m_pPrompts->CheckPreparationFields())
            return abandon();
        if (m_pPrompts && !m_pPrompts->CheckEquipmentComplete())
            return abandon();
        const int s = m_nCompletedTests[t];
        if (m_pPrompts)
            m_pPrompts->CheckAllCalibrations(t, s);
        CheckTargetPlan(m_dTargetPressure[t], CountTargets());
        if (!EnterEnvironmentalData(0, 1, t, s))
            return abandon();
        m_dFlowFactor[t][s] = m_pMath->DensityFlowFactor(ZelMath::kAssumedExponent, m_pPages->TemperatureUnit(),
                                                         m_dIndoorTempPre[t][s], m_dOutdoorTempPre[t][s],
                                                         m_dBaroPressurePre[t][s], m_nDirectionFlag[t]);
        double mean = 0.0;
        double sd = 1.0;
        if (MeasureStartZeroFlow(&m_nZeroFlowCount, &mean, &sd)) {
            const int n = m_nPointCount[t];
            m_dBuildingPressure[t][n] = mean;
            m_dBuildingPressureSD[t][n] = sd;
            if (!m_bStopRequest) {
                SetStatus(Text(Str::WaitingForOperatorResponse));
                if (StationStatsSlot(t)) {
                    m_dZeroFlowPlusPre[t][s] = m_dZeroFlowPlus;
                    m_dZeroFlowMinusPre[t][s] = m_dZeroFlowMinus;
                    m_dZeroFlowAvgPre[t][s] = m_dZeroFlowAverage;
                }
                ShowZeroFlowResult(1);
            }
        }
    } else if (m_nCruiseMode == 2) {
        SetStatus(Text(Str::WaitingForOperatorResponse));
        double mean = 0.0;
        double sd = 0.0;
        if (MeasureStartZeroFlow(&m_nCruiseZeroFlowCount, &mean, &sd)) {
            if (!m_bStopRequest) {
                SetStatus(Text(Str::WaitingForOperatorResponse));
                ShowMessageAndRestartTimer(Str::RemoveFanInletCover, 103);
            }
        }
    } else {
        if (!AutoZeroSensors())
            m_bStopRequest = 1;
    }
    SetStatus(Text(Str::WaitingForOperatorResponse));
    if (m_bStopRequest)
        return abandon();

    int ring = m_nRing[t];
    const int result = m_pPrompts ? m_pPrompts->RingTypeDialog(m_Settings.fanCode, &ring) : 6;
    if (IsSemiAutomatic())
        Clock().Delay(3000);
    if (result == 6) {
        if (m_nCruiseMode != 0) {
            m_nCruiseMode = 0;
            m_bShowFitCurves = m_nCompletedTests[t] > 0 ? 1 : 0;
        }
        return abandon();
    }
    m_nRing[t] = std::clamp(ring, 0, LargestRing(m_Settings.fanCode));
    if (m_nCruiseMode == 0) {
        const int n = m_nPointCount[t];
        m_nRingCode[t][n] = kZeroFlowRing;
        m_dPointTarget[t][n] = 0.0;
        m_dFlow[t][n] = 0.0;
        m_dFanPressure[t][n] = 0.0;
        m_dFlowSD[t][n] = 0.0;
        m_nPointCount[t] = n + 1;
    }
    UpdateFanCalibration(t);
    RestartFluctuationTimer();
    RestartDisplayClock();
    ResetHistories();
    m_nPrevTrend = m_nTrend = -1;
    m_nSampleCount = 0;
    m_dBuildingReading = 0.1;
    m_dFlowReading = 0.1;
    m_dPrevFanCommand = 0.0;
    m_bOnTarget = 0;
    m_bSampling = 0;
    m_dMaxAbsDeltaP = 0.0;
    SetFanPercent(m_Settings.fanStartPercent);
    m_bRunning = 1;
    m_bStarting = 0;
    return 1;
}

void CTestGraph1::EndTestSequence()
{
    const int t = m_nCurrentDirection;
    m_bCrossHairHidden = 1;
    if (m_nPointCount[t] > m_nStartPointCount[t] + 1) {
        const int n = m_nPointCount[t];
        SetFanSpeed(0.0);
        m_dFanCommand = 0.0;
        m_dSliderCommand = 0.0;
        m_dGain = 1.0;
        SetStatus(Text(Str::WaitingForOperatorResponse));
        ShowMessageAndRestartTimer(Str::CoverFanInletEnd, 123);
        const int s = m_nCompletedTests[t];
        if (!AutoZeroSensors()) {
            // Without a closing reading the station cannot be closed: say so and keep the
            // points measured, as an open station the operator may measure again.
            m_bStopRequest = 1;
            m_dBuildingPressure[t][n] = 0.0;
            UpdateStartCruiseCaptions();
            Ask(0,
                QStringLiteral("The sensors could not be auto-zeroed, so the ending zero flow pressure "
                               "was not measured.\r\n\r\nThe test was not completed."),
                zv::kIconStop, 0, zv::kNoHelpTopic);
            m_nStep = 0;
            return;
        }
        m_bMeasuringZeroFlow = 1;
        double sd = 1.0;
        const double mean = MeasureZeroFlow(&m_dZeroFlowPressure, &sd, &m_nZeroFlowCount, 0);
        m_dBuildingPressure[t][n] = mean;
        m_dBuildingPressureSD[t][n] = sd;
        m_bMeasuringZeroFlow = 0;
        UpdateStartCruiseCaptions();
        if (m_bZeroFlowDeviceLost) {
            // The closing reading was lost with the device: the station stays open.
            if (m_pPrompts)
                m_pPrompts->StopAllDevices();
            m_nGauges = 0;
            m_nChannelsInUse = 0;
            m_nStep = 0;
            return;
        }
        if (m_bStopRequest) {
            m_nPointCount[t] = m_nRunStartPoints;
            UpdateStartCruiseCaptions();
            m_nStep = 0;
            return;
        }
        StoreDeviceConfiguration();
        if (StationStatsSlot(t)) {
            m_dZeroFlowPlusPost[t][s] = m_dZeroFlowPlus;
            m_dZeroFlowMinusPost[t][s] = m_dZeroFlowMinus;
            m_dZeroFlowAvgPost[t][s] = mean;
        }
        SetStatus(Text(Str::WaitingForOperatorResponse));
        ShowZeroFlowResult(0);
        EnterEnvironmentalData(0, 2, t, s);
        m_nStep = 0;
        m_nCompletedTests[t] += 1;
        m_nRingCode[t][n] = kZeroFlowRing;
        m_dPointTarget[t][n] = 0.0;
        m_dFlow[t][n] = 0.0;
        m_dFanPressure[t][n] = 0.0;
        m_dFlowSD[t][n] = 0.0;
        m_nPointCount[t] = n + 1;
        m_nStartPointCount[t] = m_nPointCount[t];
        FindStations();
        ComputeStationFlowFactors(t);
        FitLeakageCurve(m_dBuildingPressure[t], m_dFlow[t], m_nRingCode[t], m_nPointCount[t], &m_dTestN[t],
                        &m_dTestC[t], t);
        m_strFanPressure.clear();
        m_strBuildingPressure.clear();
        m_nZoneAverageCount = 0;
        m_dLiveFanPressure = m_dLiveBuildingPressure = m_dLiveFlow = 0.0;
        std::fill(std::begin(m_dZoneLiveMean), std::end(m_dZoneLiveMean), 0.0);
        m_bShowFitCurves = 1;
        m_nPrevRing = -1;
        m_bOnTarget = 0;
        ResetHistories();
        m_bCrossHairHidden = 1;
        if (m_pPrompts)
            m_pPrompts->RecalculateResults(t);
        CheckTestAgainstStandard(1, t, m_nCompletedTests[t] - 1);
        UpdateStartCruiseCaptions();
    }
    if (m_pPrompts)
        m_pPrompts->SetVersionLabel();
}

// --- the step ------------------------------------------------------------------------------

void CTestGraph1::ClearLoneZeroFlowPoint(int t)
{
    // A run that measured nothing leaves no lone opening reading behind, whatever station.
    if (m_nCruiseMode == 0 && m_nPointCount[t] == m_nStartPointCount[t] + 1)
        m_nPointCount[t] = m_nStartPointCount[t];
}

void CTestGraph1::FinishRun()
{
    const int t = m_nCurrentDirection;
    m_bCrossHairHidden = 1;
    ClearLoneZeroFlowPoint(t);
    m_bRunning = 0;
    UpdateStartCruiseCaptions();
    m_nCruiseMode = 0;
}

void CTestGraph1::StopHandling()
{
    const int t = m_nCurrentDirection;
    const bool semi = IsSemiAutomatic();
    m_strCompletedTests = QString::number(m_nCompletedTests[0] + m_nCompletedTests[1]);
    if (!semi) {
        m_dRememberedCommand = m_dFanCommand;
        SetFanSpeed(0.0);
        m_dFanCommand = 0.0;
    }
    if (!m_bEndRequest && !m_bEndConfirmed) {
        // A run stopped by its devices ends here; what it measured stays on the screen.
        if (m_bReadFailed && m_bRunning) {
            const QString detail =
                m_Settings.verboseWifiErrors && m_pDevices ? m_pDevices->LastError(0) : QString();
            OnCommunicationLost(detail, 1);
        }
        m_bReadFailed = 0;
        ClearLoneZeroFlowPoint(t);
        UpdateStartCruiseCaptions();
        m_bRunning = 0;
        m_nCruiseMode = 0;
        return;
    }
    if (m_nCruiseMode == 0) {
        bool yes;
        if (m_bEndConfirmed) {
            yes = true;
        } else if (m_bSkipEndPrompt) {
            m_bSkipEndPrompt = 0;
            yes = true;
        } else {
            yes = Ask(Str::AskEndTesting, {}, zv::kIconCaution, 4, 126) == zv::kIdYes;
            RestartFluctuationTimer();
        }
        if (yes) {
            bool keep = false;
            if (m_bEndRequest && m_nStep > 0)
                keep = Ask(Str::AskRetainTestData, {}, zv::kIconCaution, 4, 133) == zv::kIdYes;
            if (keep) {
                m_bStopRequest = 0;
                EndTestSequence();
                m_strCompletedTests = QString::number(m_nCompletedTests[0] + m_nCompletedTests[1]);
            } else {
                m_dFanCommand = 0.0;
                m_dSliderCommand = 0.0;
                m_dGain = 1.0;
                m_bSampling = 0;
                // The points of this run and its opening reading go; never below the
                // stations already completed.
                m_nPointCount[t] = std::max(m_nStartPointCount[t], m_nPointCount[t] - (m_nStep + 1));
                m_bShowFitCurves = (m_nCompletedTests[0] > 0 || m_nCompletedTests[1] > 0) ? 1 : 0;
                m_nPrevRing = -1;
                m_bOnTarget = 0;
                m_nHistoryIndex = m_nHistoryCount = 0;
                m_bEndConfirmed = 0;
            }
            m_nStep = 0;
            FinishRun();
            return;
        }
        m_bSampling = 0;
        m_bOnTarget = 0;
        m_strStartCaption = Text(Str::StopTest);
        m_bEndRequest = 0;
        m_bStopRequest = 0;
        RestartFluctuationTimer();
        SetFanPercent(m_Settings.fanStartPercent);
        return;
    }
    const bool yes =
        m_bEndConfirmed || Ask(Str::AskEndCruising, {}, zv::kIconCaution, 4, 127) == zv::kIdYes;
    if (!m_bEndConfirmed)
        RestartFluctuationTimer();
    if (yes) {
        m_dFanCommand = 0.0;
        m_dSliderCommand = 0.0;
        UpdateStartCruiseCaptions();
        m_nCruiseMode = 0;
        UpdateFanCalibration(t);
        m_bShowFitCurves = m_nCompletedTests[t] > 0 ? 1 : 0;
        m_bEndConfirmed = 0;
        m_bRunning = 0;
        m_bCrossHairHidden = 1;
        return;
    }
    SetFanSpeed(m_dRememberedCommand);
    m_bEndRequest = 0;
    m_bStopRequest = 0;
}

void CTestGraph1::StoreDataPoint()
{
    const int t = m_nCurrentDirection;
    const int n = m_nPointCount[t];
    m_dFlow[t][n] = g_MeanFlow;
    m_dBuildingPressure[t][n] = g_MeanBuildingPressure;
    if (m_pPages->ZonalPressuresInUse())
        for (int z = 3; z <= std::min(m_nChannelsInUse, 8); ++z)
            if (m_pPages->ZoneActive(t, z)) {
                m_dZonePressure[t][z - 3][n] = g_ZoneMeanPressure[z];
                m_dZonePressureSD[t][z - 3][n] = g_ZoneSdPressure[z];
            }
    m_dFanPressure[t][n] = g_MeanFanPressure;
    m_nRingCode[t][n] = m_nRing[t];
    m_dPointTarget[t][n] = m_dTargetPressure[t][std::clamp(m_nStep, 0, kMaxTargetPressures)];
    m_dFlowSD[t][n] = g_SdFlow;
    m_dBuildingPressureSD[t][n] = g_SdBuildingPressure;
}

void CTestGraph1::AutoTestStep()
{
    const int t = m_nCurrentDirection;
    const bool semi = IsSemiAutomatic();
    const bool cruise = m_nCruiseMode != 0;
    // 1. Pause.
    if (m_bPauseRequest) {
        SetFanSpeed(0.0);
        const int id = cruise ? Str::CruisePaused : Str::TestPaused;
        const int r = PauseDialog(id, 136, !cruise);
        RestartFluctuationTimer();
        if (r == 12) {
            m_bEndRequest = 1;
            m_bStopRequest = 1;
        } else {
            SetFanPercent(m_Settings.fanStartPercent);
        }
        m_bPauseRequest = 0;
        return;
    }
    // 2.
    m_nDirectionFlag[t] = IsDepressurization(t) ? 1 : 0;
    // 3. Stop.
    if (m_bStopRequest) {
        StopHandling();
        if (!m_bRunning)
            ShowIdleStatus();
        return;
    }
    // 5. Take-sample request.
    const double minFan = m_pFanCalibration ? m_pFanCalibration->m_dSelectedMinFanPressure : 0.0;
    if (m_bTakeSample) {
        if (g_FanPressure >= minFan) {
            m_bOnTarget = 1;
            m_nSampleCount = 0;
            m_bTakeSample = 0;
            m_bSampleEnabled = 0;
            m_bPauseEnabled = 0;
        } else if (!semi && g_FanPressure < 0.2) {
            SetFanSpeed(0.0);
            SetStatus(Text(Str::WaitingForOperatorResponse));
            Ask(Str::WarnNotDetectingFanPressure, {}, zv::kIconStop, zv::kButtonSetEndTest, 117);
            m_bEndConfirmed = 1;
            m_bStopRequest = 1;
            m_bTakeSample = 0;
            return;
        } else {
            if (!semi)
                SetFanSpeed(0.0);
            if (HandleFlowTooSmall()) {
                UpdateFanCalibration(t);
                m_bTakeSample = 0;
            } else {
                m_bTakeSample = 0;
                EndTestSequence();
                m_bStopRequest = 1;
                return;
            }
        }
    }
    // 6, 7.
    PumpMessages();
    if (AutoZeroDue() && !AutoZeroSensors()) {
        m_bStopRequest = 1;
        UpdateStartCruiseCaptions();
        return;
    }
    // 8. Reading.
    const int gauges = m_nGauges;
    double building = 0.0;
    double fan = 0.0;
    int failing = 0;
    if (!ReadAllChannels(&building, &fan, &failing, 0)) {
        if (m_pDevices && m_pDevices->IsWifi(failing)) {
            m_nGauges = gauges;
            if (ReconnectWifiGauge(failing) == gauges && gauges > 0) {
                m_nGauges = gauges;
                PumpMessages();
                m_bSampling = 0;
                m_bOnTarget = 0;
                Clock().Delay(500);
                SetFanSpeed(m_dFanCommand);
                ResetHistories();
                m_bStopRequest = 0;
                RestartFluctuationTimer();
                return;
            }
        }
        m_bStopRequest = 1;
        UpdateStartCruiseCaptions();
        return;
    }
    m_dBuildingReading = building;
    const double p0 = m_dZeroFlowPressure;
    const double deltaP = building - p0;
    // 9, 10.
    m_dMaxAbsDeltaP = std::max(m_dMaxAbsDeltaP, std::fabs(deltaP));
    if (fan > 50.0 && static_cast<int>(m_dFanCommand) > 0 && m_bWarnNoBuildingPressure &&
        m_Settings.warnNoBuildingPressure) {
        if (std::fabs(building) < 0.3)
            ++m_nLowPressureCount;
        if (m_dMaxAbsDeltaP < 1.0 || m_nLowPressureCount > 4) {
            SetFanSpeed(0.0);
            SetStatus(Text(Str::WaitingForOperatorResponse));
            bool turnOff = false;
            Ask(Str::WarnNotDetectingBuildingPressure, {}, zv::kIconStop, zv::kButtonSetEndTest, 131, &turnOff);
            if (turnOff)
                m_bWarnNoBuildingPressure = 0;
            RestartFluctuationTimer();
            m_bEndConfirmed = 1;
            m_bStopRequest = 1;
            UpdateStartCruiseCaptions();
            return;
        }
        if (std::fabs(building) >= 0.3)
            m_nLowPressureCount = 0;
    }
    // 11.
    const bool zones = m_pPages->ZonalPressuresInUse();
    if (zones)
        for (int z = 3; z <= std::min(m_nChannelsInUse, 8); ++z)
            if (m_pPages->ZoneActive(t, z))
                m_dZoneLiveMean[z] = m_pMath->UpdateRunningMean(m_dZoneLiveMean[z], m_nZoneAverageCount,
                                                               m_dZoneReading[z]);
    ++m_nZoneAverageCount;
    // 12. Histories.
    g_DeltaPHistory[m_nHistoryIndex] = deltaP;
    g_FanPressureHistory[m_nHistoryIndex] = fan;
    g_BuildingPressureHistory[m_nHistoryIndex] = building;
    g_FanCommandHistory[m_nHistoryIndex] = m_dFanCommand;
    m_nHistoryIndex = (m_nHistoryIndex + 1) % kHistory;
    if (m_nHistoryCount >= kHistory) {
        g_bHistoryFull = 1;
    } else {
        ++m_nHistoryCount;
        g_bHistoryFull = 0;
    }
    g_MeanDeltaP = m_pMath->Mean(g_DeltaPHistory, m_nHistoryCount);
    const double c = m_pFanCalibration ? m_pFanCalibration->m_dSelectedC : 0.0;
    const double nFan = m_pFanCalibration ? m_pFanCalibration->m_dSelectedN : 0.0;
    m_dFlowReading = c * std::pow(std::fabs(fan), nFan);
    // 13, 14.
    g_bReadingTooSmall = (m_dFlowReading < 0.1 || std::fabs(deltaP) < 0.1) ? 1 : 0;
    const int station = std::clamp(m_nCompletedTests[t], 0, kMaxTests - 1);
    const double factor = m_dFlowFactor[t][station];
    if (!g_bReadingTooSmall && !m_bSampling) {
        bool show = true;
        if (semi) {
            show = DisplayClockElapsed();
            if (show)
                RestartDisplayClock();
        }
        if (show) {
            m_bCrossHairHidden = 0;
            m_dCrossHairPressure = deltaP;
            m_dCrossHairFlow = m_dFlowReading * factor;
            ShowLiveValues(0, deltaP, m_dZeroFlowPressure, fan, m_dFlowReading * factor, cruise ? 1 : 0);
        }
    }
    // 15-17.
    if (m_bSampling && m_Input.TakeFirst(OperatorEvent::kStartStop, OperatorEvent::kStartStop, nullptr)) {
        m_bEndRequest = 1;
        m_bStopRequest = 1;
        return;
    }
    if ((m_bSampling || (semi && !m_bOnTarget)) && CheckEscapeKey()) {
        m_bStopRequest = 1;
        m_bEndRequest = 1;
        return;
    }
    if (!cruise && semi && !m_bAutoZeroing && !m_bOnTarget && CheckSampleKey()) {
        m_bTakeSample = 1;
        return;
    }
    // 18.
    PumpMessages();
    // 23. Cruise.
    if (cruise) {
        if (m_nForcedRing != -1) {
            SetFanSpeed(0.0);
            if (!PromptRingChange(m_nForcedRing, m_Settings.fanCode)) {
                m_bStopRequest = 1;
                UpdateStartCruiseCaptions();
                m_nForcedRing = -1;
                return;
            }
            m_nRing[t] = m_nForcedRing;
            UpdateFanCalibration(t);
            SetFanPercent(m_Settings.fanStartPercent);
            m_nForcedRing = -1;
        } else {
            m_nPrevTrend = Sign(m_dFanCommand - m_dPrevFanCommand);
        }
        m_dPrevFanCommand = m_dFanCommand;
        AdjustFanToTarget(fan, building, p0, m_dCruiseTarget, m_dGain * m_Settings.fanAdjust, m_nDirectionFlag[t]);
        if (m_bStopRequest)
            return;
        m_nTrend = Sign(m_dFanCommand - m_dPrevFanCommand);
        m_dGain = m_nTrend == m_nPrevTrend ? std::min(m_dGain * 1.2, 20.0) : 1.0;
        return;
    }
    const int step = std::clamp(m_nStep, 0, kMaxTargetPressures);
    const double target = m_dTargetPressure[t][step];
    // 20. Adjusting.
    if (!m_bOnTarget) {
        if (semi) {
            g_NextRing = -1;
            SetStatus(Text(Str::AdjustingFanForTarget).replace(QStringLiteral("%3.1f"), QString::number(target, 'f', 1)));
            const bool limit = std::fabs(deltaP) > m_Settings.highPressureLimit;
            const bool buildingSign = m_nDirectionFlag[t] == 1 ? deltaP > 20.0 : deltaP < -20.0;
            const bool fanSign = fan < -20.0;
            if (buildingSign || fanSign) {
                const int id = fanSign ? Str::WarnWrongSignFanPressure : Str::WarnWrongSignBuildingPressure;
                const QString text = Text(id) + QStringLiteral("\r\n\r\n") + Text(Str::AskTerminateTest);
                if (Ask(id, text, zv::kIconStop, 4, fanSign ? 116 : 113) == zv::kIdYes) {
                    m_bStopRequest = 1;
                    m_bEndRequest = 1;
                    return;
                }
            } else if (limit) {
                const int r = PauseDialog(Str::WarnMaxBuildingPressureExceeded, 130, true);
                if (r == 12) {
                    m_bStopRequest = 1;
                    m_bEndRequest = 1;
                    return;
                }
            }
        } else {
            m_nPrevTrend = Sign(m_dFanCommand - m_dPrevFanCommand);
            m_dPrevFanCommand = m_dFanCommand;
            if (m_bPredictCommand && m_nStep > 0 && m_dTargetPressure[t][step - 1] > 0.0) {
                double e = m_dTestN[t] > 0.0 ? m_dTestN[t] : 0.65;
                e = std::clamp(e, 0.5, 1.0);
                const double scaled = m_dFanCommand * std::pow(target / m_dTargetPressure[t][step - 1], e);
                // The prediction stays within the fan's range like every other command.
                m_dFanCommand = std::clamp(scaled, 0.0, FullScale());
                m_nPrevTrend = Sign(m_dFanCommand - m_dPrevFanCommand);
                m_dPrevFanCommand = m_dFanCommand;
                SetFanSpeed(m_dFanCommand);
                m_bPredictCommand = 0;
            }
            const int adjusted = AdjustFanToTarget(fan, building, p0, target, m_dGain * m_Settings.fanAdjust,
                                                   m_nDirectionFlag[t]);
            if (adjusted == 2 || m_bStopRequest)
                return;
            m_nTrend = Sign(m_dFanCommand - m_dPrevFanCommand);
            if (m_nTrend == m_nPrevTrend)
                m_dGain = std::min(m_dGain * 1.2, m_pDevices && !m_pDevices->IsGauge(0) ? 20.0 : 80.0);
            else
                m_dGain = 1.0;
            g_NextRing = DecideRingChange(fan, deltaP, m_nDirectionFlag[t], m_nRing[t], target,
                                          m_Settings.targetTolerance, g_DeltaPHistory, g_FanCommandHistory, kHistory,
                                          g_bHistoryFull, &g_DecisionStatus, minFan);
            if (g_DecisionStatus > 1) {
                if (g_DecisionStatus == 2) {
                    const int id = m_nRing[t] == 0 ? Str::WarnCannotReachTargetOpenFan : Str::WarnCannotReachTarget;
                    if (m_pPrompts)
                        m_pPrompts->ShowTimedMessage(id, Text(id), 4000);
                    RestartFluctuationTimer();
                    g_DecisionStatus = 1;
                    g_bCollectAtHighest = 1;
                    ResetHistories();
                } else {
                    ShowTerminateWarning(g_DecisionStatus);
                    m_dFanCommand = 0.0;
                    m_dSliderCommand = 0.0;
                    if (g_DecisionStatus == 3) {
                        ResetHistories();
                        EndTestSequence();
                        m_bStopRequest = 1;
                        return;
                    }
                    m_bShowFitCurves = 0;
                    m_bStopRequest = 1;
                    UpdateStartCruiseCaptions();
                    m_bEndConfirmed = 1;
                    return;
                }
            }
            if (FluctuationTimeout()) {
                SetFanSpeed(0.0);
                m_dSliderCommand = 0.0;
                ResetHistories();
                if (g_DecisionStatus == 1)
                    g_DecisionStatus = 0;
                const int r = PauseDialog(Str::WarnExcessiveFluctuation, 118, true);
                RestartFluctuationTimer();
                if (r == 11) {
                    SetFanPercent(m_Settings.fanStartPercent);
                } else {
                    m_bStopRequest = 1;
                    m_bEndRequest = 1;
                    return;
                }
            }
            if (g_DecisionStatus == 1 && m_dGain <= 1.4 &&
                (g_bCollectAtHighest || std::fabs(std::fabs(deltaP) - std::fabs(target)) <= m_Settings.targetTolerance)) {
                m_bOnTarget = 1;
                m_nSampleCount = 0;
            }
        }
        // 21. Ring change.
        if (!semi && g_NextRing != -1) {
            SetFanSpeed(0.0);
            m_nPrevRing = m_nRing[t];
            if (!PromptRingChange(g_NextRing, m_Settings.fanCode)) {
                EndTestSequence();
                m_bStopRequest = 1;
                return;
            }
            RestartFluctuationTimer();
            m_nRing[t] = g_NextRing;
            UpdateFanCalibration(t);
            m_bShowFitCurves = m_nStep > 0 && (m_nCompletedTests[0] > 0 || m_nCompletedTests[1] > 0) ? 1 : 0;
            ResetHistories();
            m_bCrossHairHidden = 1;
            SetFanPercent(m_Settings.fanStartPercent);
            g_NextRing = -1;
            return;
        }
    }
    if (!m_bOnTarget)
        return;
    // 22. Collection.
    if (m_nSampleCount == 0) {
        if (!g_bReadingTooSmall)
            m_bCrossHairHidden = 1;
        m_LiveSamples.clear();
        m_bSampling = 1;
        if (!AutoZeroSensors()) {
            m_bStopRequest = 1;
            UpdateStartCruiseCaptions();
            return;
        }
        if (!ReadAllChannels(&building, &fan, &failing, 0)) {
            m_bStopRequest = 1;
            UpdateStartCruiseCaptions();
            return;
        }
        m_dBuildingReading = building;
        m_dFlowReading = c * std::pow(std::fabs(fan), nFan);
    }
    const QString sampling = QStringLiteral("Sampling Data");
    if (m_strStatus != sampling)
        SetStatus(sampling);
    g_MeanFanPressure = m_pMath->UpdateRunningMean(g_MeanFanPressure, m_nSampleCount, fan);
    m_pMath->RunningMeanAndDeviation(&g_MeanBuildingPressure, &g_SdBuildingPressure, m_nSampleCount, building);
    m_pMath->RunningMeanAndDeviation(&g_MeanFlow, &g_SdFlow, m_nSampleCount, m_dFlowReading);
    if (zones)
        for (int z = 3; z <= std::min(m_nChannelsInUse, 8); ++z)
            if (m_pPages->ZoneActive(t, z))
                m_pMath->RunningMeanAndDeviation(&g_ZoneMeanPressure[z], &g_ZoneSdPressure[z], m_nSampleCount,
                                                 m_dZoneReading[z]);
    if (!g_bReadingTooSmall) {
        m_dSampleFlow = factor * m_dFlowReading;
        m_LiveSamples.push_back({building - p0, m_dSampleFlow});
        if (DisplayClockElapsed()) {
            ShowLiveValues(0, building - p0, p0, fan, m_dSampleFlow, 0);
            RestartDisplayClock();
        }
    }
    ++m_nSampleCount;
    m_strSamples = QString::number(m_nSampleCount);
    if (!IsSampleCountReached(m_nSampleCount))
        return;
    if (m_pPrompts)
        m_pPrompts->CheckAdjustedPressureLimit(std::fabs(g_MeanDeltaP));
    else
        TestViewServices::CheckAdjustedPressureLimit(std::fabs(g_MeanDeltaP), m_Settings.fanCode);
    RestartFluctuationTimer();
    m_bSampling = 0;
    ResetHistories();
    m_bCrossHairHidden = 1;
    // Room for this point and the closing zero-flow reading; a full direction ends here.
    if (m_nPointCount[t] + 2 > kMaxPoints) {
        Ask(0,
            QStringLiteral("A test direction holds at most %1 readings.\r\n\r\nThe test ends here with its "
                           "ending zero flow pressure; the readings of this target are not kept.")
                .arg(kMaxPoints),
            zv::kIconStop, 0, zv::kNoHelpTopic);
        m_bOnTarget = 0;
        EndTestSequence();
        m_bStopRequest = 1;
        return;
    }
    StoreDataPoint();
    ++m_nStep;
    ++m_nPointCount[t];
    m_bOnTarget = 0;
    if (g_bCollectAtHighest) {
        m_nHistoryCount = std::max(m_nHistoryCount - 1, 0);
        g_bHistoryFull = 0;
        g_bCollectAtHighest = 0;
    }
    if (m_nStep >= kMaxTargetPressures || m_dTargetPressure[t][m_nStep] == 0.0) {
        EndTestSequence();
        m_bStopRequest = 1;
        return;
    }
    if (!m_pDevices || m_pDevices->IsGauge(0))
        m_bPredictCommand = 1;
}
