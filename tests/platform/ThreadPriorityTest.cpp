/*
 * Checks the niceness that each thread priority gives, first without the permission to raise
 * priorities and then, when run as root, with it. Each change is made to a parked helper thread,
 * so the test's own thread keeps its niceness.
 */
#include "platform/ThreadPriority.h"

#include "tests/support/NicePermission.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

/// A thread that waits until the test is done with it.
class IdleThread
{
public:
    // Returns only once the thread has published its id, so Id and Niceness need no lock
    // afterwards.
    IdleThread()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              id_ = CurrentThreadId();
              changed_.notify_all();
              changed_.wait(lock, [this] { return done_; });
          })
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return id_ != 0; });
    }
    ~IdleThread()
    {
        {
            // Set under the mutex, so the change cannot fall between the thread's check of done_
            // and its going to sleep.
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    int Id() const { return id_; }
    int Niceness() const { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(id_)); }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int id_ = 0;
    bool done_ = false;
    // Declared last, because the thread starts during construction and uses the members above at
    // once.
    std::thread thread_;
};

TEST(ThreadPriorityTest, EachPriorityHasItsNicenessAndARefusedRaiseChangesNothing)
{
    const int base = ::getpriority(PRIO_PROCESS, 0);
    IdleThread thread;
    {
        const test_support::WithoutNicePermission plainUser;
        EXPECT_FALSE(SetThreadPriority(thread.Id(), tpHigher));
        EXPECT_EQ(thread.Niceness(), base);
        // From a base of 0 these give 6, 12 and 19; from 10, tpLowest would be 22 and is capped at
        // 19.
        const std::pair<TThreadPriority, int> lowering[] = {
            {tpLower, base + 6}, {tpLowest, base + 12}, {tpIdle, 19}};
        for (const auto &[priority, niceness] : lowering) {
            EXPECT_TRUE(SetThreadPriority(thread.Id(), priority)) << int(priority);
            EXPECT_EQ(thread.Niceness(), std::min(niceness, 19)) << int(priority);
        }
        EXPECT_FALSE(SetThreadPriority(thread.Id(), tpNormal)) << "a lowered thread stays low";
        EXPECT_EQ(thread.Niceness(), 19);
    }
    if (::geteuid() != 0)
        return;
    EXPECT_TRUE(SetThreadPriority(thread.Id(), tpNormal));
    EXPECT_EQ(thread.Niceness(), base);
    EXPECT_TRUE(SetThreadPriority(thread.Id(), tpHigher));
    EXPECT_EQ(thread.Niceness(), std::max(base - 5, -20)) << "higher is above normal";
}

} // namespace
