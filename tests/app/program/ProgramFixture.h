#pragma once
// The fixture of a test of the program as it ships: a session against the simulated
// building, whose failures on the way and unexpected windows fail the test before the
// program ends.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "app/ui/CMainFrame.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/support/Screenshot.h"

struct ProgramFixture : ::testing::Test, CProgramSession {
    void TearDown() override
    {
        for (const QString &problem : Problems())
            ADD_FAILURE() << problem.toStdString();
        EndProgram();
    }
};

// The runs of the program through its pages, its test screen and its files (one fixture for
// the files that share its tests' names), with a picture of the windows worth a look.
struct ProgramRun : ProgramFixture {
    void SetUp() override
    {
        ASSERT_TRUE(rig.gauge.Ok());
        m_TakePicture = [](QWidget *w, const QString &name) { SaveScreenshot(w, name); };
    }
    void StartProgram(const std::vector<std::pair<int, const CSimGauge *>> &ports = {},
                      std::array<int, 4> portNumbers = {3, 0, 0, 0})
    {
        ASSERT_TRUE(CProgramSession::StartProgram(ports, portNumbers));
    }
    void Snap(const QString &name) { SaveScreenshot(frame, QStringLiteral("program-") + name); }
};
