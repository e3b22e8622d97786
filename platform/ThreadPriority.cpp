#include "platform/ThreadPriority.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Niceness added to the process's own, by priority.
constexpr int NicenessSteps[] = {19, 12, 6, 0, 0};

} // namespace

int CurrentThreadId()
{
    return static_cast<int>(::syscall(SYS_gettid));
}

bool SetThreadPriority(int threadId, TThreadPriority priority)
{
    if (threadId <= 0 || priority > tpHigher)
        return false;
    errno = 0;
    const int base = ::getpriority(PRIO_PROCESS, 0);
    if (base == -1 && errno != 0)
        return false;
    int niceness = base + NicenessSteps[priority];
    if (niceness > 19)
        niceness = 19;
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), niceness) == 0;
}
