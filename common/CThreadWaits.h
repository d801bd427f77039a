#pragma once
// The waits that can hold a thread for long, noted as they begin: an exchange with a device (a
// port or a link waited on, a device's delay, a job of device workers waited for) and a pumped
// wait. Each thread counts its own, so that a thread can tell what it has waited on: the
// window's thread never waits on a device or in a pumped wait while a test runs, the engine's
// does. A lock that must never be held across a device wait (the run's: the window's thread
// takes it to read the run) says when a thread holds it, and a device wait begun by a thread
// that holds one is counted for the whole process. A few increments a wait, always on.
namespace CThreadWaits {

struct Counts {
    unsigned deviceWaits = 0;
    unsigned pumpedWaits = 0;
};

// The waits the calling thread has begun so far.
Counts OnThisThread();
// The device waits begun so far by every thread.
unsigned DeviceWaits();
// The device waits begun so far by a thread that held a lock across which none may be made.
unsigned DeviceWaitsUnderLock();
// The waits for a job of device workers, by every thread, that ran out their whole limit with a
// worker still busy: what cutting a job's exchanges short (the engine stopped) never leaves.
unsigned DeviceJobsRunOut();

void NoteDeviceWait();
void NoteDeviceJobRunOut();
void NotePumpedWait();
// The calling thread has taken (true) or let go of (false) a lock across which no device wait
// may be made.
void NoteWaitlessLock(bool held);

} // namespace CThreadWaits
