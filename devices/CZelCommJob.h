#pragma once
// A job of short device tasks: its workers (CZelCommThreads) start together and are waited
// for together with one deadline. A worker that misses it counts as failed and keeps its own
// share of the results until its task ends.
//
// The deadline follows the byte time-out of the job's devices. A task is a run of exchanges,
// and what it waits for is bytes: on a link set up as slower than the protocol every one of its
// waits grows to the link's byte time-out (the protocol's longer waits only to it). So the 10 s
// a job is given at the protocol's 200 ms, fifty byte times, stays fifty byte times on the
// slower link. A device that has fallen silent costs its task a few byte times a try (the
// unanswered byte and the quiet line after it): a port probed for a gauge, the data box and a
// modem takes about a dozen. The longest such task is a silent gauge's auto-zero, whose every
// try waits out the 3.5 s the gauge may take to zero itself (some forty byte times at 200 ms,
// two a try on a link slower than 3.5 s): within the deadline at every byte time-out a link
// may have.
#include <memory>
#include <vector>

#include "devices/CZelCommThreads.h"

class CZelCommunications;

class CZelCommJob {
public:
    // A job's deadline at the protocol's byte time-out.
    static constexpr int kWaitMs = 10000;
    // Run's deadline when none is given: WaitMsFor the longest byte time-out of its devices.
    static constexpr int kByteTimeoutWait = -1;
    // The exit code of a worker that did not end in time, or was never started.
    static constexpr int kNoExitCode = -1;

    // The deadline of a job whose devices wait byteTimeoutMs for a byte: kWaitMs at the
    // protocol's 200 ms (or less), and as many byte times as that on a slower link.
    static int WaitMsFor(int byteTimeoutMs);

    CZelCommJob() = default;
    // A late worker keeps its own share of the results and of the worker object.
    ~CZelCommJob() = default;
    CZelCommJob(const CZelCommJob &) = delete;
    CZelCommJob &operator=(const CZelCommJob &) = delete;

    // A new worker for the device and task; set its members before Run.
    std::shared_ptr<CZelCommThreads> Add(CZelCommunications *device, int task);
    // A worker kept from an earlier job (the test run keeps one per device).
    void Add(std::shared_ptr<CZelCommThreads> worker);

    // Starts every worker and waits for all of them together at most waitMs (by default as
    // the devices' byte time-out gives it). True when every worker ended in time. A device
    // that still runs an earlier worker gets none.
    bool Run(int waitMs = kByteTimeoutWait);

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
