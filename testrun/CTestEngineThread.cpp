#include "testrun/CTestEngineThread.h"

#include <pthread.h>

#include "common/CPumpedWait.h"
#include "common/CViewTimer.h"
#include "platform/CMessageService.h"
#include "testrun/CTestGraph1.h"

CTestEngineThread::CTestEngineThread(CTestGraph1 &engine, ITestPrompts &windowPrompts)
    : m_Engine(engine), m_Prompts(windowPrompts, m_Call, engine.DataLock()), m_nPassPeriodMs(kTimer1PeriodMs)
{
}

CTestEngineThread::~CTestEngineThread()
{
    Stop();
}

void CTestEngineThread::Start()
{
    if (m_Thread.joinable())
        return;
    m_bQuit = false;
    m_Call.Resume();
    m_Engine.CancelWaits(false);
    m_Thread = std::thread([this] { Run(); });
}

void CTestEngineThread::Stop()
{
    if (!m_Thread.joinable())
        return;
    m_bQuit = true;
    // Every wait the thread can be in ends: its devices, its delay, a question on the window's
    // thread and the wait for its next command.
    m_Engine.CancelWaits(true);
    m_Call.Cancel();
    m_Engine.OperatorInput().Wake();
    // The window's thread may hold the run's lock here (a handler that closes the program):
    // the engine needs it to end its pass.
    m_Engine.DataLock().Released([this] { m_Thread.join(); });
    m_Engine.SetDevicesOwner({});
    m_Engine.CancelWaits(false);
}

void CTestEngineThread::Run()
{
    pthread_setname_np(pthread_self(), kThreadName);
    // The devices are this thread's until it ends. It handles no window's events: it waits on
    // its gauges and its command queue, never in a pumped wait.
    CPumpedWait::ForbidOnThisThread();
    m_Engine.SetDevicesOwner(std::this_thread::get_id());
    // Every question asked on this thread (the engine's own, and those of the checks it calls)
    // is asked on the window's thread.
    zv::CMessageService::SetThisThreadsAsker([this](const zv::MessageRequest &request) {
        return m_Prompts.AskMessage(request);
    });
    {
        const CRunDataLock::Guard held(m_Engine.DataLock());
        while (!m_bQuit) {
            m_Engine.EnginePass();
            if (m_bQuit)
                break;
            m_Engine.DataLock().Released([this] {
                // The pass counts once the run it made is published, as the lock is let go.
                m_nPasses.fetch_add(1, std::memory_order_release);
                m_Engine.OperatorInput().WaitForCommand(m_nPassPeriodMs);
            });
        }
    }
}
