#pragma once
// The view's side of the test engine: the devices of its four slots, the prompts of a run
// and the view's services, handed to the test screen as its seams. The pause, ring change,
// ring-type and cruise prompts are the test screen's own dialogs, run through the view's
// RunModal. The prompts run on the window's thread (the engine's thread asks them through
// CPromptsOnWindowThread); the devices are the engine thread's.
#include "testrun/CDeviceSlotsAdapter.h"
#include "testrun/CSteadyTestClock.h"
#include "testrun/ITestPrompts.h"

class COstrun1View;

class CTestRunHost : public ITestPrompts {
public:
    explicit CTestRunHost(COstrun1View &view);

    // Copies what the engine reads of the pages, the equipment and the view's port settings
    // (the port settings reach the devices at the engine's next pass). Window's thread, with
    // the run's lock held, in the same hold as the change of the pages it hands over.
    void SyncSettings();

    zv::MessageAnswer AskMessage(const zv::MessageRequest &request) override { return zv::CMessageService::Ask(request); }
    int PauseDialog(int stringId, const QString &text, zv::HelpTopic helpTopic, bool test) override;
    int ChangeRingDialog(int ring, const QString &continueCaption, const QString &endCaption,
                         zv::HelpTopic helpTopic) override;
    int RingTypeDialog(QChar fanCode, bool cruise, int *ring) override;
    bool CruiseDialog(double highPressureLimit, double *target, bool *zeroFlowFirst) override;
    void ShowTimedMessage(int stringId, const QString &text, int ms) override;
    // The window shows the engine's status on its own refresh.
    void ShowStatus(const RunStatus &) override {}
    bool CheckPreparationFields() override;
    bool CheckEquipmentComplete() override { return CheckEquipmentComplete(true); }
    // Not startingTest: the readings are about to be typed into the Data Table, as the
    // message says.
    bool CheckEquipmentComplete(bool startingTest);
    void CheckAllCalibrations(int t, int s) override;
    void CheckAdjustedPressureLimit(double meanDeltaP) override;
    void RecalculateResults(int t) override;
    void SetVersionLabel() override;
    void SwitchZonalTestingOff() override;
    bool ShowEnvironmentDialog() override;
    void RecheckDeviations() override;
    void RunWithDevices(const std::function<void()> &work) override { work(); }

    CDeviceSlotsAdapter m_Devices;
    CSteadyTestClock m_Clock;
    QString m_strVersionLabel;
    // What the cruise dialog remembers from the last cruise.
    int m_nCruiseZeroFlow = -1;
    QString m_strCruisePressure;

private:
    COstrun1View &m_View;
    // The port settings of the last sync, taken by the engine's pass (under the run's lock).
    DeviceSlotsSettings m_SlotSettings;
    bool m_bSlotsChanged = false;
};
