#pragma once
// The fixture of a test of the program as it ships: a session against the simulated
// building, whose failures on the way and unexpected windows fail the test before the
// program ends.
#include <gtest/gtest.h>

#include "tests/app/program/CProgramDriver.h"

struct ProgramFixture : ::testing::Test, CProgramSession {
    void TearDown() override
    {
        for (const QString &problem : Problems())
            ADD_FAILURE() << problem.toStdString();
        EndProgram();
    }
};
