#pragma once
// The test screen's window as a headless test has it: the engine asks for it and it is made.
#include "testrun/ITestScreenWindowMaker.h"

struct CHeadlessWindowMaker : ITestScreenWindowMaker {
    bool MakeTestWindow() override { return true; }
    void DropTestWindow() override {}
};
