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
/// for the lower priorities, the process's own for normal and higher (a user without the
/// system's permission may not run a thread above the process). A thread cannot always be
/// raised again once lowered without that permission either: false when the system refused.
bool SetThreadPriority(int threadId, TThreadPriority priority);
