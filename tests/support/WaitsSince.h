#pragma once
// What the calling thread (a test's, which is the window's) has waited on since this was
// made, and how many device waits every thread began meanwhile (common/CThreadWaits). A wait
// on a gauge or a pumped wait on the window's thread holds the window however fast the machine;
// that it made none is what a test holds it to, the time it took is a benchmark's figure.
#include "common/CThreadWaits.h"

class CWaitsSince {
public:
    unsigned DeviceWaitsHere() const { return CThreadWaits::OnThisThread().deviceWaits - m_Here.deviceWaits; }
    unsigned PumpedWaitsHere() const { return CThreadWaits::OnThisThread().pumpedWaits - m_Here.pumpedWaits; }
    unsigned DeviceWaitsAnywhere() const { return CThreadWaits::DeviceWaits() - m_nAnywhere; }

private:
    CThreadWaits::Counts m_Here = CThreadWaits::OnThisThread();
    unsigned m_nAnywhere = CThreadWaits::DeviceWaits();
};
