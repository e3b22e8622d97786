#include "words/MappingGuard.h"

#include "common/Exceptions.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace {

/// A guarded mapping: where it begins and ends (0 when the slot is free), and whether it was
/// lost. Plain atomics, so that the signal handler may read them on any thread.
struct TGuardSlot
{
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};
    std::atomic<bool> lost{false};
};

/// More mappings than the searches of all threads keep open at once.
constexpr size_t SlotCount = 64;
TGuardSlot Slots[SlotCount];
struct sigaction PreviousAction;
std::once_flag HandlerInstalled;

void OnBusError(int signal, siginfo_t *info, void *context)
{
    const auto at = reinterpret_cast<uintptr_t>(info->si_addr);
    for (TGuardSlot &slot : Slots) {
        const uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        const uintptr_t end = slot.end.load(std::memory_order_acquire);
        if (begin == 0 || at < begin || at >= end)
            continue;
        // Zeros in place of the whole mapping: the read that failed, and every later one,
        // finds them, and the reader's checks turn them away.
        void *zeros = ::mmap(reinterpret_cast<void *>(begin), end - begin, PROT_READ,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros != MAP_FAILED) {
            slot.lost.store(true, std::memory_order_release);
            return;
        }
    }
    // Not a guarded mapping: as if there were no guard. A handler of its own is called; else
    // its action is put back and the failing read, run again, meets it.
    if ((PreviousAction.sa_flags & SA_SIGINFO) && PreviousAction.sa_sigaction) {
        PreviousAction.sa_sigaction(signal, info, context);
        return;
    }
    if (PreviousAction.sa_handler != SIG_DFL && PreviousAction.sa_handler != SIG_IGN) {
        PreviousAction.sa_handler(signal);
        return;
    }
    ::sigaction(SIGBUS, &PreviousAction, nullptr);
}

void InstallHandler()
{
    struct sigaction action
    {
    };
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &PreviousAction);
}

} // namespace

TMappingGuard::TMappingGuard(const void *address, size_t bytes)
{
    std::call_once(HandlerInstalled, InstallHandler);
    const auto begin = reinterpret_cast<uintptr_t>(address);
    // A mapping takes whole pages, and a read of its last bytes may reach into the rest.
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t end = begin + (bytes + page - 1) / page * page;
    for (slot_ = 0; slot_ < SlotCount; ++slot_) {
        uintptr_t free = 0;
        TGuardSlot &slot = Slots[slot_];
        if (slot.begin.compare_exchange_strong(free, begin, std::memory_order_acq_rel)) {
            slot.lost.store(false, std::memory_order_relaxed);
            slot.end.store(end, std::memory_order_release);
            return;
        }
    }
    throw EFileError("Too many word-list copies are open at once.");
}

TMappingGuard::~TMappingGuard()
{
    TGuardSlot &slot = Slots[slot_];
    slot.end.store(0, std::memory_order_release);
    slot.begin.store(0, std::memory_order_release);
}

bool TMappingGuard::Lost() const
{
    return Slots[slot_].lost.load(std::memory_order_acquire);
}
