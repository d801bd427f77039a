#pragma once
// The engine's clock in the program: the steady clock and real waits.
#include "platform/CWaitCancel.h"
#include "testrun/ITestClock.h"

// The steady clock and real waits (on the engine's own thread: the window answers meanwhile).
class CSteadyTestClock : public ITestClock {
public:
    std::int64_t NowMs() override;
    void Delay(int ms) override;
    void CancelDelays(bool cancel) override { cancel ? m_Cancel.Cancel() : m_Cancel.Resume(); }

private:
    zv::CWaitCancel m_Cancel;
};
