#pragma once
// The prompts of a run as the engine's thread asks them: each runs on the window's thread
// through the view's own prompts while the engine waits, with the run's lock let go meanwhile
// (the window reads the run while it asks). Once the calls are given up (the program closes),
// each answers at once with its safe answer: the one that asks nothing more of the run (No,
// OK, Stop, End, Cancel). The devices refuse their exchanges by then, so a run still going
// stops at its next reading.
#include "testrun/CRunDataLock.h"
#include "testrun/CWindowThreadCall.h"
#include "testrun/ITestPrompts.h"

class CPromptsOnWindowThread : public ITestPrompts {
public:
    CPromptsOnWindowThread(ITestPrompts &window, CWindowThreadCall &call, CRunDataLock &lock)
        : m_Window(window), m_Call(call), m_Lock(lock)
    {
    }

    zv::MessageAnswer AskMessage(const zv::MessageRequest &request) override;
    int PauseDialog(int stringId, const QString &text, zv::HelpTopic helpTopic, bool test) override;
    int ChangeRingDialog(int ring, const QString &continueCaption, const QString &endCaption,
                         zv::HelpTopic helpTopic) override;
    int RingTypeDialog(QChar fanCode, bool cruise, int *ring) override;
    bool CruiseDialog(double highPressureLimit, double *target, bool *zeroFlowFirst) override;
    void ShowTimedMessage(int stringId, const QString &text, int ms) override;
    // The window shows the published status: nothing crosses.
    void ShowStatus(const RunStatus &) override {}
    bool CheckPreparationFields() override;
    bool CheckEquipmentComplete() override;
    void CheckAllCalibrations(int t, int s) override;
    void CheckAdjustedPressureLimit(double meanDeltaP) override;
    void RecalculateResults(int t) override;
    void SetVersionLabel() override;
    void SwitchZonalTestingOff() override;
    void RecheckDeviations() override;
    bool ShowEnvironmentDialog() override;
    void RunWithDevices(const std::function<void()> &work) override;

private:
    // Runs work on the window's thread with the run's lock let go; its result, or the safe
    // answer when the calls are given up.
    template <class Result> Result OnWindow(std::function<Result()> work, Result safe)
    {
        return m_Lock.Released([&] { return m_Call.Call<Result>(std::move(work)).value_or(safe); });
    }
    void OnWindow(std::function<void()> work)
    {
        m_Lock.Released([&] { m_Call.Run(std::move(work)); });
    }

    ITestPrompts &m_Window;
    CWindowThreadCall &m_Call;
    CRunDataLock &m_Lock;
};
