/*
 * Holds the program's one dispatcher and the immediate dispatcher used when no other is installed.
 * The immediate one runs calls on the spot; a depth counter and a queue, both per thread, decide
 * whether a posted call runs now or waits for the outermost call to end.
 */
#include "platform/UiDispatcher.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>

namespace {

// Per thread: how deep the immediate dispatcher is inside dispatched calls, and the calls posted
// meanwhile.
thread_local int dispatchDepth = 0;
thread_local std::deque<std::function<void()>> postedWhileBusy;

// Runs the calls posted during a dispatched call once the outermost one has returned.
void runPostedWhileBusy()
{
    while (!postedWhileBusy.empty()) {
        const std::function<void()> call = std::move(postedWhileBusy.front());
        postedWhileBusy.pop_front();
        // The raised depth sends posts made by this call to the back of the queue, where a later
        // turn of the loop finds them. It also keeps a DispatchScope inside the call from reaching
        // zero and starting this loop again.
        ++dispatchDepth;
        RunPostedCall(call);
        --dispatchDepth;
    }
}

class DispatchScope
{
public:
    DispatchScope() { ++dispatchDepth; }
    // Runs during unwinding too, so a call that throws still has its posted calls run.
    // RunPostedCall lets no exception out, which a destructor could not survive.
    ~DispatchScope()
    {
        if (--dispatchDepth == 0)
            runPostedWhileBusy();
    }
    DispatchScope(const DispatchScope &) = delete;
    DispatchScope &operator=(const DispatchScope &) = delete;
};

std::mutex installMutex;
std::unique_ptr<TUiDispatcher> installed;
// Mirrors installed so that UiDispatcher can read it without the mutex; both change under
// installMutex.
std::atomic<TUiDispatcher *> current{nullptr};

} // namespace

void TImmediateUiDispatcher::RunOnUiThread(const std::function<void()> &call)
{
    const DispatchScope scope;
    call();
}

void TImmediateUiDispatcher::PostToUiThread(std::function<void()> call)
{
    if (dispatchDepth > 0) {
        postedWhileBusy.push_back(std::move(call));
        return;
    }
    const DispatchScope scope;
    RunPostedCall(call);
}

TUiDispatcher &UiDispatcher()
{
    if (TUiDispatcher *dispatcher = current.load(std::memory_order_acquire))
        return *dispatcher;
    std::lock_guard lock(installMutex);
    // Another thread may have installed one between the load above and the lock.
    if (!installed) {
        installed = std::make_unique<TImmediateUiDispatcher>();
        current.store(installed.get(), std::memory_order_release);
    }
    return *installed;
}

std::unique_ptr<TUiDispatcher> SetUiDispatcher(std::unique_ptr<TUiDispatcher> dispatcher)
{
    if (!dispatcher)
        dispatcher = std::make_unique<TImmediateUiDispatcher>();
    std::lock_guard lock(installMutex);
    std::unique_ptr<TUiDispatcher> previous = std::move(installed);
    installed = std::move(dispatcher);
    current.store(installed.get(), std::memory_order_release);
    // The caller now owns the old dispatcher; references got from UiDispatcher earlier last only
    // as long as the caller keeps it.
    return previous;
}

void RunPostedCall(const std::function<void()> &call) noexcept
{
    try {
        call();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Posted call failed: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "Posted call failed\n");
    }
}
