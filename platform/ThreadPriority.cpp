#include "platform/ThreadPriority.h"

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Niceness added to the process's own, by priority. Higher needs the system's permission to
// lower a niceness (CAP_SYS_NICE or a large enough RLIMIT_NICE).
constexpr int NicenessSteps[] = {19, 12, 6, 0, -5};
constexpr int LeastNiceness = -20;
constexpr int MostNiceness = 19;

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
    const int niceness = std::clamp(base + NicenessSteps[priority], LeastNiceness, MostNiceness);
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), niceness) == 0;
}
