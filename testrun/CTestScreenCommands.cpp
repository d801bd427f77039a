// The test screen's commands while no run is under way, as the engine takes them from its
// queue: Start/Stop and Cruise start a run after their checks and questions; Clear, the
// environmental data, a ring picked, the fan's keys and slider, the fitted curves, a point
// deleted and the fan stopped as the screen is left. A run's step takes its own commands.
#include <algorithm>
#include <cmath>

#include "common/CNumberText.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testrun/CTestGraph1.h"
#include "testrun/CTestScreenState.h"

void CTestGraph1::TakeScreenCommands()
{
    OperatorEvent e;
    while (!m_bRunning && !m_bStarting && m_Input.TakeFront(&e)) {
        // A run begins only on the screen that is shown.
        const bool shown = m_bWindowExists != 0;
        switch (e.kind) {
        case OperatorEvent::kStartStop:
            // A Stop Test pressed as the run ended (value 1: the button read Stop) starts nothing.
            if (shown && e.value == 0)
                StartFromScreen();
            break;
        case OperatorEvent::kCruise:
            if (shown)
                CruiseFromScreen();
            break;
        case OperatorEvent::kClear:
            ClearFromScreen();
            break;
        case OperatorEvent::kEditEnvironment:
            EnterEnvironmentalData(1, 0, m_nCurrentDirection == 1 ? 1 : 0, 0);
            ++m_nScreenRevision;
            break;
        case OperatorEvent::kRingPicked:
            PickRingWhileIdle(e.value);
            break;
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
        case OperatorEvent::kSliderUp:
            m_bSliderHeld = 0;
            break;
        case OperatorEvent::kSliderMoved:
            m_dSliderCommand = e.value;
            StepFanByKey(kKeySlider);
            break;
        case OperatorEvent::kShowFitCurves:
            m_bShowFitCurves = 1;
            break;
        case OperatorEvent::kFanOff:
            // The semi-automatic method leaves the fan to the operator's hand.
            if (!IsSemiAutomatic())
                SetFanSpeed(0.0);
            break;
        case OperatorEvent::kDeletePoint:
            DeletePointFromScreen(e.detail, e.value);
            break;
        default:
            break; // Esc, Enter, S, Pause and Sample mean nothing while idle
        }
    }
}

void CTestGraph1::StartFromScreen()
{
    const int t = m_nCurrentDirection == 1 ? 1 : 0;
    const bool cruise = m_nCruiseMode != 0;
    if (!cruise && !TargetsWithinLimit(t))
        return;
    if (!cruise && !CheckDevicesBeforeStart())
        return;
    if (!cruise && !ZonesReadyForStart(t))
        return;
    if (cruise)
        m_nCruiseCaption = Str::StopCruise;
    else
        m_nStartCaption = Str::StopTest;
    SetStatus(Str::WaitingForOperatorResponse);
    // Anything pressed before the start belongs to no run.
    m_Input.Clear();
    if (!StartTestSequence())
        UpdateStartCruiseCaptions();
    m_nZoneAverageCount = 0;
}

bool CTestGraph1::TargetsWithinLimit(int t)
{
    BuildTargetPressures();
    double largest = 0.0;
    for (int i = 0; i < kMaxTargetPressures && m_dTargetPressure[t][i] > 0.001; ++i)
        largest = std::max(largest, std::fabs(m_dTargetPressure[t][i]));
    if (largest <= m_Settings.highPressureLimit)
        return true;
    Ask(0,
        QStringLiteral("The test can not be started because\nthe maximum Target Test Pressure (%1 Pa)\nis greater "
                       "than the Building High Pressure Limit (%2 Pa).\n\nPlease adjust either of these settings\nin "
                       "the Test Settings screen to correct this condition.")
            .arg(CNumberText::Format("%0.1f", largest), CNumberText::Format("%0.1f", m_Settings.highPressureLimit)),
        zv::kIconCaution, zv::kButtonSetOk, zv::kNoHelpTopic);
    return false;
}

bool CTestGraph1::ZonesReadyForStart(int t)
{
    // Zonal testing needs a channel for every active zone; a second station of the
    // direction combines its data with the first's.
    const bool zonesShort =
        m_pPages && m_pPages->ZonalPressuresInUse() && !TestScreenState::ZoneChannelsSufficient(*this);
    bool combine = m_nCompletedTests[t] > 0;
    if (zonesShort && m_nCompletedTests[t] == 0) {
        if (Ask(0,
                QStringLiteral("Cannot start the test because there are not enough\npressure channels for the "
                               "specified Zonal testing.\n\nDo you wish to deactivate Zonal testing\nand proceed "
                               "with the test?"),
                zv::kIconCaution, zv::kButtonSetYesNo, 30) != zv::kIdYes)
            return false;
        SwitchZonalTestingOff();
    } else if (zonesShort) {
        SetStatus(Str::WaitingForOperatorResponse);
        if (Ask(0,
                QStringLiteral("Cannot start the test because\r\nthere are not enough pressure channels\r\n for the "
                               "existing test data.\r\n\r\nDo you wish to clear the data, deactivate\r\nZonal "
                               "testing, and proceed with the test?"),
                zv::kIconCaution, zv::kButtonSetYesNo, 18) != zv::kIdYes)
            return false;
        ResetRunState();
        SwitchZonalTestingOff();
        m_bShowFitCurves = 0;
        ++m_nScreenRevision;
        combine = false;
    }
    if (!combine)
        return true;
    SetStatus(Str::WaitingForOperatorResponse);
    if (Ask(0, QStringLiteral("Data from more than one test\r\nwill be combined on the graph."), zv::kIconCaution,
            zv::kButtonSetProceedCancelTest, 129) == zv::kIdYes)
        return true;
    ShowIdleStatus();
    return false;
}

void CTestGraph1::SwitchZonalTestingOff()
{
    if (m_pPrompts)
        m_pPrompts->SwitchZonalTestingOff();
    ZonalPressuresSwitched();
}

void CTestGraph1::CruiseFromScreen()
{
    if (!CheckDevicesBeforeStart())
        return;
    CruiseChoice choice = m_LastCruise;
    for (;;) {
        SetStatus(Str::WaitingForOperatorResponse);
        const bool accepted = m_pPrompts && m_pPrompts->CruiseDialog(choice);
        AfterModalPrompt();
        if (!accepted)
            return;
        m_dCruiseTarget = choice.pressure;
        if (std::fabs(m_dCruiseTarget) <= m_Settings.highPressureLimit)
            break;
        const QString text = QStringLiteral("WARNING! Your Cruise target pressure\r\nexceeds the maximum allowable "
                                            "building pressure.\r\n\r\nDo you wish to reenter a new Cruise pressure\r\n"
                                            "or to proceed with the entered value. ");
        if (Ask(0, text, zv::kIconQuestion, zv::kButtonSetReenterProceed, 130) != zv::kIdRetry)
            break;
    }
    m_LastCruise = choice;
    m_nCruiseMode = choice.zeroFlow == 1 ? 2 : 1;
    m_bCrossHairHidden = 1;
    StartFromScreen();
}

void CTestGraph1::ClearFromScreen()
{
    if (Ask(0,
            QStringLiteral("This will clear all of the Current Test Data.\r\n\r\nDo you wish to clear the Current "
                           "Test Data?"),
            zv::kIconCaution, zv::kButtonSetYesNo, 105) != zv::kIdYes)
        return;
    ResetRunState();
    m_Live.samples.reset();
    // The flow axis and the coefficients of the fan and its ring.
    UpdateFanCalibration(m_nCurrentDirection == 1 ? 1 : 0);
    m_bShowFitCurves = 0;
    ++m_nScreenRevision;
}

void CTestGraph1::PickRingWhileIdle(int ring)
{
    const int t = m_nCurrentDirection == 1 ? 1 : 0;
    if (ring < 0 || ring > LargestRing(m_Settings.fanCode) || ring == m_nRing[t])
        return;
    m_nRing[t] = ring;
    UpdateFanCalibration(t);
    m_bCrossHairHidden = 1;
}

void CTestGraph1::DeletePointFromScreen(int t, int i)
{
    if (t < 0 || t >= kDirectionCount || i < 0 || i >= std::min(m_nPointCount[t], kMaxPoints))
        return;
    RecordDeletedPoint(t, i); // beyond twelve records it goes without one
    DeleteDataPoint(t, i);
    if (m_pPrompts)
        m_pPrompts->RecheckDeviations();
    ++m_nScreenRevision;
}
