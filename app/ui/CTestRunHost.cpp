/*
 * Links the view to the test engine as its prompt interface. SyncSettings copies the pages' test
 * settings, the equipment's fan code and the view's port settings into the engine's hand-over, and
 * parks the port settings in m_SlotSettings until the engine's pass hands them to m_Devices
 * through the taker set in the constructor. Each prompt builds its dialog with the view as parent
 * and help service, and runs it through the view's RunModal. The checks and recalculations forward
 * to the pages, the test file, the session results and TestViewServices. Changes to the pages that
 * the engine also reads are made with the run's data lock held and followed by SyncSettings.
 */
#include "app/ui/CTestRunHost.h"

#include <cmath>
#include <utility>

#include <QDate>
#include <QDialog>

#include "app/ui/COstrun1View.h"
#include "calc/CTestResults.h"
#include "common/ui/CommandIds.h"
#include "devices/CZelCommunications.h"
#include "devices/ui/CDeviceSelectionDialog.h"
#include "platform/CMessageService.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "testinfo/ui/CEnvironmentalConditionsWindow.h"
#include "testrun/CTestGraph1.h"
#include "testrun/CTestSession.h"
#include "testrun/CTestViewServices.h"
#include "testrun/ui/CAdjustSettingsDialog.h"
#include "testrun/ui/CChangeRingDialog.h"
#include "testrun/ui/CCruiseDialog.h"
#include "testrun/ui/CRingTypeDialog.h"
#include "testrun/ui/CTestPauseDialog.h"

CTestRunHost::CTestRunHost(COstrun1View &view) : m_View(view)
{
    // The engine's pass hands the port settings of the last sync to the devices, between
    // their exchanges.
    if (CTestGraph1 *graph = m_View.TestGraph())
        graph->SetDeviceSettingsTaker([this] {
            // std::exchange reads and clears the flag in one step, so the devices get the settings
            // once per sync and passes in between leave them alone.
            if (std::exchange(m_bSlotsChanged, false))
                m_Devices.SetSlots(m_SlotSettings);
        });
}

void CTestRunHost::SyncSettings()
{
    // Without a test graph there is nothing to hand over: the slot settings stay as they were and
    // the change flag is not set.
    CTestGraph1 *graph = m_View.TestGraph();
    if (!graph)
        return;
    const CTestInfoPages &pages = m_View.TestInfo();
    const CTestSettings &settings = pages.m_TestSettings;
    // Starts from the engine's current hand-over, so any field not written below keeps its value.
    CTestGraph1::ViewHandOver handOver = graph->HandedOver();
    TestRunSettings &run = handOver.settings;
    for (int t = 0; t < kDirectionCount; ++t)
        run.testMethod[t] = settings.m_chTestMethod[t];
    run.fanCode = pages.m_EquipmentInfo.m_chFanCode;
    run.pressureSet = settings.m_chPressureSet;
    for (int t = 0; t < kDirectionCount; ++t)
        for (int k = 0; k < kMaxTargetPressures; ++k)
            run.customTargets[t][k] = pages.m_CustomPressures.m_dTargetPressure[t][k];
    run.targetTolerance = settings.m_dTargetTolerance;
    run.dataSamples = settings.m_dDataSamples;
    run.highPressureLimit = settings.m_dHighPressureLimit;
    run.fanStartPercent = settings.m_dFanStartPercent;
    run.fanAdjust = settings.m_dFanAdjust;
    run.verboseWifiErrors = g_bVerboseWifiErrors;
    run.zonalSwitch = settings.m_bZonalPressures;
    // The zone bounds are inclusive: every zone from kFirstZone through kLastZone is copied for
    // each direction.
    for (int t = 0; t < kDirectionCount; ++t)
        for (int z = kFirstZone; z <= kLastZone; ++z)
            run.zoneNames[t][z] = settings.m_strZoneName[t][z];
    handOver.direction = settings.CurrentDirection();
    DeviceSlotsSettings slotSettings;
    for (int j = 0; j < kEngineSlots; ++j) {
        slotSettings.devices[j] = m_View.Device(j);
        slotSettings.portNumbers[j] = m_View.m_nPortNumbers[j];
    }
    slotSettings.autoSelect = m_View.m_bAutoSelect;
    slotSettings.verboseWifiErrors = g_bVerboseWifiErrors;
    m_SlotSettings = slotSettings;
    // The engine's pass takes and clears this through the taker set in the constructor.
    m_bSlotsChanged = true;
    handOver.offLine = m_View.m_Timer.m_bOffLine;
    graph->TakeViewHandOver(handOver);
}

int CTestRunHost::PauseDialog(int stringId, const QString &text, zv::HelpTopic helpTopic, bool test)
{
    (void)stringId;
    CTestPauseDialog dialog(test, text, helpTopic, &m_View);
    dialog.SetHelpService(&m_View);
    // The nested settings dialog edits the pages' test settings directly; only an accepted edit is
    // copied to the engine, under the run's lock so the engine never reads a half-made hand-over.
    dialog.m_AdjustSettings = [this, &dialog] {
        CAdjustSettingsDialog settings(m_View.TestInfo().m_TestSettings, &dialog);
        settings.m_ShowHelp = [this](zv::HelpTopic topic) { m_View.ShowHelpTopic(topic); };
        if (m_View.RunModal(settings) == QDialog::Accepted) {
            const CRunDataLock::Guard held(m_View.TestGraph()->DataLock());
            SyncSettings(); // the run goes on with the new settings
        }
    };
    const int r = m_View.RunModal(dialog);
    // Any result other than kProceed, closing the dialog included, returns 12.
    return r == CTestPauseDialog::kProceed ? 11 : 12;
}

int CTestRunHost::ChangeRingDialog(int ring, const QString &continueCaption, const QString &endCaption,
                                   zv::HelpTopic helpTopic)
{
    (void)ring;
    CChangeRingDialog dialog(continueCaption, endCaption, helpTopic, &m_View);
    dialog.SetHelpService(&m_View);
    return m_View.RunModal(dialog) == 1 ? 1 : 0;
}

int CTestRunHost::RingTypeDialog(QChar fanCode, bool cruise, int *ring)
{
    CRingTypeDialog dialog(fanCode, *ring, cruise, &m_View);
    dialog.SetHelpService(&m_View);
    const int r = m_View.RunModal(dialog);
    // Only a result of 1 changes *ring; every other result, kTerminate among them, returns 6 and
    // leaves the caller's ring as it was.
    if (r == CRingTypeDialog::kTerminate || r != 1)
        return 6;
    *ring = dialog.m_nRing;
    return 1;
}

void CTestRunHost::ShowTimedMessage(int stringId, const QString &text, int ms)
{
    (void)ms;
    m_View.ShowMessage(stringId, text, zv::kIconStop, zv::kButtonSetNone, zv::kNoHelpTopic);
}

bool CTestRunHost::CruiseDialog(double highPressureLimit, double *target, bool *zeroFlowFirst)
{
    CCruiseDialog dialog(&m_View);
    // The dialog opens with the zero-flow choice and pressure text of the last accepted cruise;
    // before any cruise the choice is -1.
    dialog.m_nZeroFlow = m_nCruiseZeroFlow;
    dialog.m_strCruisePressure = m_strCruisePressure;
    for (;;) {
        // Refills the dialog before each run, so a re-entry starts from what was typed last.
        dialog.TransferData(false);
        if (m_View.RunModal(dialog) != QDialog::Accepted)
            return false;
        *target = dialog.m_dCruisePressure;
        // The limit bounds the magnitude: with a limit of 50, a target of -60 gives 60 > 50 and
        // raises the question, while -40 passes. Retry loops back to the dialog; any other answer
        // keeps the out-of-range value.
        if (std::fabs(*target) <= highPressureLimit)
            break;
        zv::MessageRequest request;
        request.text = QStringLiteral("WARNING! Your Cruise target pressure\r\nexceeds the maximum allowable "
                                      "building pressure.\r\n\r\nDo you wish to reenter a new Cruise pressure\r\n"
                                      "or to proceed with the entered value. ");
        request.icon = zv::kIconQuestion;
        request.buttonSet = zv::kButtonSetReenterProceed;
        request.helpTopic = zv::kHelpMaxBuildingPressure;
        if (zv::CMessageService::Ask(request).result != zv::kIdRetry)
            break;
    }
    // Remembered only here, after a target was accepted; a cancelled dialog returns above without
    // changing them.
    m_nCruiseZeroFlow = dialog.m_nZeroFlow;
    m_strCruisePressure = dialog.m_strCruisePressure;
    *zeroFlowFirst = dialog.m_nZeroFlow == 1;
    return true;
}

void CTestRunHost::SwitchZonalTestingOff()
{
    {
        // The engine reads the switch through the pages as well.
        const CRunDataLock::Guard held(m_View.TestGraph()->DataLock());
        m_View.TestInfo().m_TestSettings.m_bZonalPressures = false;
        SyncSettings();
    }
    // Outside the lock's scope, so the test screen is relabelled after the lock is released.
    m_View.RelabelTestScreen();
}

void CTestRunHost::RecheckDeviations()
{
    m_View.TestFile().RecheckDeviations(true);
}

bool CTestRunHost::CheckPreparationFields()
{
    const CComments &conditions = m_View.TestInfo().m_TestingConditions;
    int emptyField = 0;
    // The graph reports the empty field through emptyField, which is used only when the check
    // fails.
    if (m_View.TestGraph()->CheckPreparationFields(conditions.m_strComments, conditions.m_strDeviations,
                                                   &emptyField))
        return true;
    // The testing conditions page opens with the empty field in focus.
    m_View.TestInfo().m_TestingConditions.m_nFocusControlId = emptyField;
    m_View.OnGotoPage(Cmd::GotoTestingConditions);
    return false;
}

bool CTestRunHost::CheckEquipmentComplete(bool startingTest)
{
    // The equipment dialog comes up until the information is complete; Cancel abandons.
    while (!m_View.TestInfo().m_EquipmentInfo.CheckEquipmentComplete(startingTest))
        if (m_View.ApplyEquipmentChanges(true) != QDialog::Accepted)
            return false;
    return true;
}

void CTestRunHost::CheckAllCalibrations(int t, int s)
{
    // Calibrations are checked against today's date.
    m_View.TestInfo().m_EquipmentInfo.CheckAllCalibrations(1, t, s, QDate::currentDate());
}

void CTestRunHost::CheckAdjustedPressureLimit(double meanDeltaP)
{
    TestViewServices::CheckAdjustedPressureLimit(meanDeltaP, m_View.TestInfo().m_EquipmentInfo.m_chFanCode);
}

void CTestRunHost::RecalculateResults(int t)
{
    CTestResults &results = m_View.Session().results;
    // The texts are built from the freshly computed results, so this order matters.
    results.ComputeTestResults(t);
    results.BuildResultTexts();
}

void CTestRunHost::SetVersionLabel()
{
    m_strVersionLabel = TestViewServices::GetVersionLabel();
}


bool CTestRunHost::ShowEnvironmentDialog()
{
    // The "Test Number" list offers the completed tests; the manual method clears instead of
    // cancelling.
    const CTestSettings &settings = m_View.TestInfo().m_TestSettings;
    // Manual when CurrentMethodLetter gives 'M'.
    const bool manual = settings.CurrentMethodLetter() == QLatin1Char('M');
    CEnvironmentalConditionsWindow window(m_View.TestInfo().m_Environment, m_View.TestRunLink(), manual,
                                          settings.CurrentDirection(), &m_View);
    window.TransferData(false);
    // True only when the dialog is accepted.
    return m_View.RunModal(window) == QDialog::Accepted;
}
