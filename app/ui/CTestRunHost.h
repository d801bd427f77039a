#pragma once
// The view's side of the test engine: the devices of its four slots, the prompts of a run
// and the view's services, handed to the test screen as its seams. The pause, ring change and
// ring-type prompts are the test screen's own dialogs, run through the view's RunModal.
#include "testrun/CDeviceSlotsAdapter.h"
#include "testrun/TestEngineSeams.h"

class COstrun1View;

class CTestRunHost : public ITestPrompts {
public:
    explicit CTestRunHost(COstrun1View &view);

    // Copies what the engine reads of the pages, the equipment and the view's port settings.
    void SyncSettings();

    zv::MessageAnswer AskMessage(const zv::MessageRequest &request) override { return zv::CMessageService::Ask(request); }
    int PauseDialog(int stringId, const QString &text, int helpTopic, bool test) override;
    int ChangeRingDialog(int ring, const QString &continueCaption, const QString &endCaption,
                         int helpTopic) override;
    int RingTypeDialog(QChar fanCode, int *ring) override;
    void ShowTimedMessage(int stringId, const QString &text, int ms) override;
    // The window shows the engine's status on its own refresh.
    void ShowStatus(const RunStatus &) override {}
    void PumpMessages() override;
    bool CheckPreparationFields() override;
    bool CheckEquipmentComplete() override { return CheckEquipmentComplete(1); }
    // startingTest 0: the readings are about to be typed into the Data Table, as the
    // message says.
    bool CheckEquipmentComplete(int startingTest);
    void CheckAllCalibrations(int t, int s) override;
    void CheckAdjustedPressureLimit(double meanDeltaP) override;
    void RecalculateResults(int t) override;
    void SetVersionLabel() override;
    void StopAllDevices() override;
    void ResetDeviceScan() override;
    void DeviceExchangeSucceeded() override;
    bool ShowEnvironmentDialog() override;
    bool CruiseDialog(CruiseChoice &choice) override;
    void SwitchZonalTestingOff() override;
    void RecheckDeviations() override;

    CDeviceSlotsAdapter m_Devices;
    CSteadyTestClock m_Clock;
    QString m_strVersionLabel;

private:
    COstrun1View &m_View;
};
