#pragma once
// The prompts of a run answered by script: the operator fits every ring asked for on the
// simulated fan, enters fixed environmental conditions, and answers the pause dialogs as
// queued. A pause or ring prompt that nobody scripted fails the test.
#include <deque>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "testrun/CTestGraph1.h"
#include "testrun/CTestScreenState.h"
#include "tests/testrun/sim/CSimBuilding.h"

class CScriptedPrompts : public ITestPrompts {
public:
    // The view's services that a headless test has no use for.
    bool CheckPreparationFields() override { return true; }
    bool CheckEquipmentComplete() override { return true; }
    void CheckAllCalibrations(int, int) override {}
    void CheckAdjustedPressureLimit(double) override {}
    void SetVersionLabel() override {}
    // The view's work with the devices runs at once: no engine thread holds them here.
    void RunWithDevices(const std::function<void()> &work) override { work(); }
    CScriptedPrompts(CTestGraph1 &graph, CSimBuilding &sim) : m_Graph(graph), m_Sim(sim) {}

    int PauseDialog(int stringId, const QString &text, zv::HelpTopic helpTopic, bool test) override
    {
        m_PauseIds.push_back(stringId);
        if (m_OnPauseDialog)
            m_OnPauseDialog();
        if (m_PauseAnswers.empty()) {
            ADD_FAILURE() << "unexpected pause dialog " << stringId << ": " << text.toStdString();
            return 12;
        }
        const int r = m_PauseAnswers.front();
        m_PauseAnswers.pop_front();
        return r;
    }
    int ChangeRingDialog(int ring, const QString &continueCaption, const QString &endCaption,
                         zv::HelpTopic helpTopic) override
    {
        m_RingsAsked.push_back(ring);
        m_RingCaptions.push_back(continueCaption);
        if (!m_RingAnswers.empty()) {
            const int r = m_RingAnswers.front();
            m_RingAnswers.pop_front();
            if (r == 1)
                m_Sim.m_nRing = ring;
            return r;
        }
        if (!m_bFitEveryRing) {
            ADD_FAILURE() << "unexpected ring change to " << ring;
            return 0;
        }
        m_Sim.m_nRing = ring;
        return 1;
    }
    int RingTypeDialog(QChar fanCode, bool cruise, int *ring) override
    {
        ++m_nRingTypeAsked;
        if (m_bAbandonAtRingType)
            return 6;
        *ring = m_nStartRing;
        m_Sim.m_nRing = m_nStartRing;
        return 1;
    }
    // The operator types the conditions of the test the dialog shows and presses OK.
    bool ShowEnvironmentDialog() override
    {
        CEnvironmentalConditions *page = m_Graph.EnvironmentPage();
        m_EnvModes.push_back(page ? page->m_nEntryMode : -1);
        if (m_bCancelEnvironment || !page)
            return false;
        using F = CEnvironmentalConditions;
        const QString values[F::kFieldCount] = {QStringLiteral("20"), QStringLiteral("10"), QStringLiteral("20"),
                                                QStringLiteral("10"), QStringLiteral("1013.25"),
                                                QStringLiteral("1013.25"), QStringLiteral("2"), QStringLiteral("2")};
        for (int f = 0; f < F::kFieldCount; ++f) {
            const bool post = f == F::PosttestIndoorTemperature || f == F::PosttestOutdoorTemperature ||
                              f == F::PosttestBarometricPressure || f == F::PosttestWindSpeed;
            if (post && page->m_nEntryMode == 1)
                continue;
            page->m_strField[f] = values[f];
            page->Text(f, page->m_nDirection, page->m_nTest) = values[f];
        }
        return true;
    }
    void ShowTimedMessage(int stringId, const QString &text, int ms) override { m_TimedIds.push_back(stringId); }
    void RecalculateResults(int t) override
    {
        ++m_nRecalculations;
        if (m_Recalculate)
            m_Recalculate(t);
    }
    // The cruise dialog: the operator enters the pressure queued, or cancels.
    bool CruiseDialog(double highPressureLimit, double *target, bool *zeroFlowFirst) override
    {
        ++m_nCruiseAsked;
        if (m_bCancelCruise)
            return false;
        *target = m_dCruiseTarget;
        *zeroFlowFirst = m_bCruiseZeroFlowFirst;
        return true;
    }
    void SwitchZonalTestingOff() override
    {
        ++m_nZonalSwitchedOff;
        if (m_SwitchZonalTestingOff)
            m_SwitchZonalTestingOff();
    }
    std::function<void()> m_SwitchZonalTestingOff;
    double m_dCruiseTarget = 50.0;
    bool m_bCruiseZeroFlowFirst = false;
    bool m_bCancelCruise = false;
    int m_nCruiseAsked = 0;
    int m_nZonalSwitchedOff = 0;
    // The run's message boxes: this session's own answers when it has them, else the
    // process's scripted messages.
    zv::MessageAnswer AskMessage(const zv::MessageRequest &request) override
    {
        m_Messages.push_back(request);
        if (m_AnswerMessage)
            return {m_AnswerMessage(request), false};
        return zv::CMessageService::Ask(request);
    }
    std::function<int(const zv::MessageRequest &)> m_AnswerMessage;
    std::vector<zv::MessageRequest> m_Messages;
    // Every status text, in order, without repeats.
    void ShowStatus(const RunStatus &status) override
    {
        const QString text = TestScreenTexts::Status(status);
        if (m_Statuses.empty() || m_Statuses.back() != text)
            m_Statuses.push_back(text);
    }
    std::vector<QString> m_Statuses;
    void RecheckDeviations() override {}

    std::deque<int> m_PauseAnswers;
    // Called as a pause dialog opens (the operator looks at the fan meanwhile).
    std::function<void()> m_OnPauseDialog;
    std::deque<int> m_RingAnswers;
    bool m_bFitEveryRing = true;
    bool m_bAbandonAtRingType = false;
    bool m_bCancelEnvironment = false;
    int m_nStartRing = 0;
    std::function<void(int)> m_Recalculate;

    std::vector<int> m_PauseIds;
    std::vector<int> m_RingsAsked;
    std::vector<QString> m_RingCaptions;
    std::vector<int> m_EnvModes;
    std::vector<int> m_TimedIds;
    int m_nRingTypeAsked = 0;
    int m_nRecalculations = 0;

private:
    CTestGraph1 &m_Graph;
    CSimBuilding &m_Sim;
};
