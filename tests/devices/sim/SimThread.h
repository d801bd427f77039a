#pragma once
// The thread a simulated instrument answers from. A real gauge answers from hardware of its
// own, however busy the computer is; a simulator's thread is one among all the threads of a
// machine that also runs the rest of the tests, builds and other load. Left at ordinary
// priority it can wait half a second for a processor, and its answer then comes after the
// program's byte time-out: the program rightly reports the gauge as lost. So the simulator
// runs ahead of every ordinary thread where the system allows it (the lowest real-time
// priority), else as far ahead as the process's nice limit lets it, else as it is.
//
// Its threads sleep in poll() between bytes and never spin for longer than a fraction of a
// byte's wire time, so running ahead of ordinary threads costs the rest of the machine
// nothing but the answers themselves.
//
// This covers the simulator's own thread only. A pseudo-terminal hands the bytes on to the
// other side through a kernel worker of ordinary priority, which no setting here reaches: a
// machine loaded far past its cores can hold a byte there past the byte time-out, however
// promptly the simulator wrote it (README, "Extra checks").
#include <algorithm>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

inline void RunAheadAsAnInstrument()
{
    sched_param realTime{};
    realTime.sched_priority = sched_get_priority_min(SCHED_FIFO);
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &realTime) == 0)
        return;
    // Without privilege a thread's nice value goes down to 20 - RLIMIT_NICE, no further.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NICE, &limit) != 0 || limit.rlim_cur == 0)
        return;
    const int lowest = limit.rlim_cur == RLIM_INFINITY ? -20 : 20 - static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 40));
    if (lowest < 0)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), lowest);
}
