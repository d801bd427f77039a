#pragma once
// A job of short device tasks: its workers (CZelCommThreads) start together and are waited
// for together with one deadline. A worker that misses it counts as failed and keeps its own
// share of the results until its task ends.
#include <algorithm>
#include <memory>
#include <vector>

#include "devices/CZelCommThreads.h"

class CZelCommunications;

class CZelCommJob {
public:
    // How long a job waits for its workers unless told: 10 s, or, on a link slow enough that a
    // task on a device gone silent takes longer, as many of its devices' byte time-outs as
    // such a task waits through (its reads, and the quiet line before each retry).
    static constexpr int kWaitMs = 10000;
    static constexpr int kWaitByteTimeouts = 8;
    static int WaitMs(int byteTimeoutMs) { return std::max(kWaitMs, kWaitByteTimeouts * byteTimeoutMs); }
    static constexpr int kWaitForDevices = -1;
    // The exit code of a worker that did not end in time, or was never started.
    static constexpr int kNoExitCode = -1;

    CZelCommJob() = default;
    // A late worker keeps its own share of the results and of the worker object.
    ~CZelCommJob() = default;
    CZelCommJob(const CZelCommJob &) = delete;
    CZelCommJob &operator=(const CZelCommJob &) = delete;

    // A new worker for the device and task; set its members before Run.
    std::shared_ptr<CZelCommThreads> Add(CZelCommunications *device, int task);
    // A worker kept from an earlier job (the test run keeps one per device).
    void Add(std::shared_ptr<CZelCommThreads> worker);

    // Starts every worker and waits for all of them together at most waitMs (kWaitForDevices:
    // WaitMs of the longest byte time-out among the job's devices). True when every worker
    // ended in time. A device that still runs an earlier worker gets none.
    bool Run(int waitMs = kWaitForDevices);

    int Count() const { return static_cast<int>(m_Workers.size()); }
    CZelCommThreads &Worker(int i) const { return *m_Workers.at(i); }
    // True when the worker ended within the wait; its results may then be read.
    bool Ended(int i) const;
    int ExitCode(int i) const;

private:
    struct Shared;
    std::vector<std::shared_ptr<CZelCommThreads>> m_Workers;
    std::shared_ptr<Shared> m_pShared;
};
