#pragma once
// The rig of the headless engine tests: a test session whose engine runs against the
// simulated building, one gauge of two channels, pressurisation then depressurisation by
// the automatic method, every question answered OK unless a test queues its own answers.
// The test screen's window tests build their rig on it.
#include <functional>
#include <initializer_list>

#include <gtest/gtest.h>

#include "resources/StringIds.h"
#include "testrun/CTestSession.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/testrun/sim/CScriptedPrompts.h"
#include "tests/testrun/sim/CSimBuilding.h"
#include "tests/testrun/ViewHandOver.h"

// The run made whole now, as the engine's pass publishes it: no engine thread runs here.
inline TestRunSnapshot RunNow(CTestGraph1 &graph)
{
    const CRunDataLock::Guard held(graph.DataLock());
    return graph.Snapshot();
}

struct EngineRig {
    EngineRig()
    {
        messages.AnswerAllWith(zv::kIdOk);
        graph.SetEngineSeams(&sim, &sim, &prompts);
        graph.SetEnvironmentPage(&session.pages.m_Environment);
        graph.m_nGauges = 1;
        graph.m_nGaugeChannels[0] = 2;
        graph.m_nChannelsInUse = 2;
        auto &settings = session.pages.m_TestSettings;
        settings.m_chTestMode[0] = QLatin1Char('P');
        settings.m_chTestMode[1] = QLatin1Char('D');
        settings.m_chTestMethod[0] = settings.m_chTestMethod[1] = QLatin1Char('A');
        settings.m_nTestMethod = 1;
        prompts.m_Recalculate = [this](int t) { session.runLink.RecalculateResults(t); };
        prompts.m_nStartRing = 2; // the operator fits ring B
        graph.RestartAutoZeroTimer();
    }

    // Starts a test of direction t and steps it until it ends (or maxSteps).
    bool RunTest(int t, int maxSteps = 20000)
    {
        ShowDirection(graph, t);
        sim.m_bDepressurise = t;
        if (!graph.StartTestSequence())
            return false;
        for (int i = 0; i < maxSteps && graph.TestRunning(); ++i)
            graph.AutoTestStep();
        return !graph.TestRunning();
    }

    // Zonal testing, the zones of the first direction chosen by hand.
    void TestZones(std::initializer_list<int> zones)
    {
        auto &settings = session.pages.m_TestSettings;
        settings.m_bZonalPressures = true;
        session.pagesLink.m_bAutoSelect = false;
        for (int zone : zones)
            settings.m_bZoneActive[0][zone] = true;
    }

    // The gauge fails for good `after` readings past the first reading at which `when` holds.
    void GaugeFailsWhen(std::function<bool()> when, int after = 0)
    {
        sim.m_OnReading = [this, when = std::move(when), after](int n) {
            if (when() && !sim.m_nReadFaultAt)
                sim.m_nReadFaultAt = n + after, sim.m_nReadFaultCount = 1000000;
        };
    }

    CScriptedMessages messages;
    CTestSession session;
    CTestGraph1 &graph = session.graph;
    CSimBuilding sim;
    CScriptedPrompts prompts{graph, sim};
};
