#pragma once

#include <cstdint>

/// The priorities a user can give a worker thread, in the order of the "Fill priority" menu.
enum TThreadPriority : uint8_t
{
    tpIdle = 0,
    tpLowest = 1,
    tpLower = 2,
    tpNormal = 3,
    tpHigher = 4
};

/// The system's identifier of the calling thread, for SetThreadPriority.
int CurrentThreadId();

/// Gives a thread of this process a priority: a scheduling niceness above the process's own
/// for the lower priorities, the process's own for normal and below it for higher. Lowering a
/// niceness takes the system's permission (CAP_SYS_NICE, or RLIMIT_NICE), which users seldom
/// have: without it higher is refused, and so is raising a thread again once it was lowered.
/// False when the system refused; the thread then keeps its priority.
bool SetThreadPriority(int threadId, TThreadPriority priority);
