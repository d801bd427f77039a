#pragma once
// Short device tasks on worker threads: one worker runs one task on one device object,
// and a job waits for all its workers together with one deadline. The task runs on the
// device object's own long-lived thread (CZelCommunications::RunOnWorker).
//
// A worker that misses the deadline counts as failed and keeps running on its device
// until its task ends (every blocking call in it has its own deadline). Its device
// object stays in use until then: IsWorkerActive() tells callers to leave it alone, the
// next job will not start on it, and the object's destructor waits for the worker.
#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "devices/ChannelDescriptor.h"

class CZelCommunications;

class CZelCommThreads {
public:
    enum Task { kAutoZero = 1, kReadChannels = 2, kIdentifyPort = 3, kConnect = 4 };
    // Exit codes: every task ends with 0, the auto-zero with 10 when the gauge's dash
    // display would not switch on.
    static constexpr int kExitDone = 0;
    static constexpr int kExitDashFailed = 10;
    static constexpr int kMaxReadings = 8;
    static constexpr int kTries = 3;

    // Runs the task on the calling thread; returns the exit code.
    int Run();

    static double ConvertBoxReading(const ChannelDescriptor &channel, double raw);
    bool IsRunning() const { return m_bRunning.load(std::memory_order_acquire); }

    CZelCommunications *m_pDevice = nullptr; // not owned
    int m_nPortStatus = 0;
    int m_nChannelCount = 0;
    int m_nFoundType = 0;
    bool m_bEnableDashFirst = false;
    int m_nTask = kAutoZero;
    std::array<double, kMaxReadings> m_Readings{};
    int m_nPortIndex = 0; // kept for the caller

private:
    friend class CZelCommJob;
    int AutoZero();
    int ReadChannels();
    int IdentifyPort();
    int ConnectDevice();
    void NarrowToPort(short &first, short &last);
    // The type of the device just connected: the gauge's, or the box's.
    void NoteFoundType();

    std::atomic<bool> m_bRunning{false};
};
