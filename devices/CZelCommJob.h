#pragma once
// A job of short device tasks: its workers (CZelCommThreads) start together and are waited
// for together with one deadline. A worker that misses it counts as failed and keeps its own
// share of the results until its task ends.
#include <memory>
#include <vector>

#include "devices/CZelCommThreads.h"

class CZelCommunications;

class CZelCommJob {
public:
    static constexpr int kWaitMs = 10000;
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

    // Starts every worker and waits for all of them together at most waitMs. True when
    // every worker ended in time. A device that still runs an earlier worker gets none.
    bool Run(int waitMs = kWaitMs);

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
