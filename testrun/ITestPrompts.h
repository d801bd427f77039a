#pragma once
// The prompts and view services the test engine asks. The program gives it the real ones;
// tests give it scripted answers.
#include <functional>

#include <QChar>
#include <QString>

#include "platform/CMessageService.h"
#include "testrun/TestRunSnapshot.h"

// The prompts of a run and the view's services: the run's message boxes, the dialogs of
// their own and the view's work. The engine calls them from its own thread; the program's run
// each on the window's thread while the engine waits (CPromptsOnWindowThread).
class ITestPrompts {
public:
    virtual ~ITestPrompts() = default;
    // A message box of the run; the program shows it through the message service.
    virtual zv::MessageAnswer AskMessage(const zv::MessageRequest &request) = 0;
    // The pause dialog: 11 Proceed, 12 Stop.
    virtual int PauseDialog(int stringId, const QString &text, zv::HelpTopic helpTopic, bool test) = 0;
    // The ring change dialog: 1 the ring is fitted (continue), 0 end.
    virtual int ChangeRingDialog(int ring, const QString &continueCaption, const QString &endCaption,
                                 zv::HelpTopic helpTopic) = 0;
    // The ring type dialog at a start: the ring fitted goes to ring; 6 abandons. cruise: the
    // start of a cruise.
    virtual int RingTypeDialog(QChar fanCode, bool cruise, int *ring) = 0;
    // The cruise dialog before a cruise starts: its target pressure and whether the zero flow is
    // measured first; false when the operator cancelled.
    virtual bool CruiseDialog(double highPressureLimit, double *target, bool *zeroFlowFirst) = 0;
    // A message that closes itself after ms milliseconds.
    virtual void ShowTimedMessage(int stringId, const QString &text, int ms) = 0;
    // The status line changed (the window shows the status of the published run itself).
    virtual void ShowStatus(const RunStatus &status) = 0;
    // Services of the view.
    virtual bool CheckPreparationFields() = 0;
    virtual bool CheckEquipmentComplete() = 0;
    virtual void CheckAllCalibrations(int t, int s) = 0;
    virtual void CheckAdjustedPressureLimit(double meanDeltaP) = 0;
    virtual void RecalculateResults(int t) = 0;
    virtual void SetVersionLabel() = 0;
    // Zonal testing switched off on the test settings (a start with too few channels).
    virtual void SwitchZonalTestingOff() = 0;
    // The environmental conditions dialog, shown modally: true for OK, false for Cancel.
    virtual bool ShowEnvironmentDialog() = 0;
    // The deviations of every completed test evaluated again (after a point was deleted).
    virtual void RecheckDeviations() = 0;
    // The view's work with the devices (the port selection, the device information): it has
    // them to itself until it returns.
    virtual void RunWithDevices(const std::function<void()> &work) = 0;
};
