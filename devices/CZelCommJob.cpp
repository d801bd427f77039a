#include "devices/CZelCommJob.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "common/CThreadWaits.h"
#include "devices/CZelCommunications.h"

struct CZelCommJob::Shared {
    std::mutex lock;
    std::condition_variable ended;
    int remaining = 0;
    std::vector<int> exitCodes; // kNoExitCode until the worker ends
};

std::shared_ptr<CZelCommThreads> CZelCommJob::Add(CZelCommunications *device, int task)
{
    auto worker = std::make_shared<CZelCommThreads>();
    worker->m_pDevice = device;
    worker->m_nTask = task;
    Add(worker);
    return worker;
}

void CZelCommJob::Add(std::shared_ptr<CZelCommThreads> worker)
{
    m_Workers.push_back(std::move(worker));
}

bool CZelCommJob::Run(int waitMs)
{
    if (waitMs < 0) {
        int byteTimeoutMs = 0;
        for (const auto &worker : m_Workers)
            if (worker->m_pDevice)
                byteTimeoutMs = std::max(byteTimeoutMs, worker->m_pDevice->m_nByteTimeout);
        waitMs = WaitMs(byteTimeoutMs);
    }
    auto shared = std::make_shared<Shared>();
    shared->exitCodes.assign(m_Workers.size(), kNoExitCode);
    m_pShared = shared;

    int started = 0;
    for (std::size_t i = 0; i < m_Workers.size(); ++i) {
        std::shared_ptr<CZelCommThreads> worker = m_Workers[i];
        CZelCommunications *device = worker->m_pDevice;
        // Neither the worker nor its device may be in use by a worker that is still late.
        if (worker->IsRunning() || !device || device->IsWorkerActive())
            continue;
        worker->m_bRunning.store(true, std::memory_order_release);
        device->BeginWorker();
        ++started;
        {
            std::lock_guard guard(shared->lock);
            ++shared->remaining;
        }
        device->RunOnWorker([shared, worker, device, i] {
            const int code = worker->Run();
            // Free the worker and the device before the job can see the end, so that the
            // caller may start the next job on them at once. EndWorker is the last touch of
            // the device: its destructor may go ahead from there.
            worker->m_bRunning.store(false, std::memory_order_release);
            device->EndWorker();
            bool last;
            {
                std::lock_guard guard(shared->lock);
                shared->exitCodes[i] = code;
                last = --shared->remaining == 0;
            }
            if (last)
                shared->ended.notify_all();
        });
    }

    bool all;
    {
        CThreadWaits::NoteDeviceWait();
        std::unique_lock guard(shared->lock);
        all = shared->ended.wait_for(guard, std::chrono::milliseconds(waitMs), [&] { return shared->remaining == 0; });
    }
    if (!all)
        CThreadWaits::NoteDeviceJobRunOut();
    // A worker that was never started (its device still busy) counts as failed too.
    return all && started == static_cast<int>(m_Workers.size());
}

bool CZelCommJob::Ended(int i) const
{
    if (!m_pShared || i < 0 || i >= Count())
        return false;
    std::lock_guard guard(m_pShared->lock);
    // Every task ends with an exit code of its own.
    return m_pShared->exitCodes[i] != kNoExitCode;
}

int CZelCommJob::ExitCode(int i) const
{
    if (!m_pShared || i < 0 || i >= Count())
        return kNoExitCode;
    std::lock_guard guard(m_pShared->lock);
    return m_pShared->exitCodes[i];
}
