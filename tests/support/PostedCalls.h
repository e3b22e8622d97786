#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

/// The calls a filler's thread posts to its window, run on the thread that pumps them: the test's
/// or the benchmark's own thread stands in for the user-interface thread.
class PostedCalls
{
public:
    void Post(std::function<void()> call)
    {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(call));
        }
        posted_.notify_all();
    }

    /// Runs posted calls until done() holds or the deadline passes; whether done() holds.
    bool PumpUntil(const std::function<bool()> &done,
                   std::chrono::steady_clock::time_point deadline)
    {
        while (!done()) {
            std::function<void()> call;
            {
                // The condition may come true without a posted call (the thread ends), so the
                // wait looks at it again every few milliseconds.
                std::unique_lock lock(mutex_);
                if (!posted_.wait_for(lock, std::chrono::milliseconds(2),
                                      [&] { return !queue_.empty(); })) {
                    if (std::chrono::steady_clock::now() > deadline)
                        return done();
                    continue;
                }
                call = takeFirst();
            }
            call();
        }
        return true;
    }

    /// Waits, running nothing, until a call is posted; false when none comes within the timeout.
    bool WaitForPost(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex_);
        return posted_.wait_for(lock, timeout, [&] { return !queue_.empty(); });
    }

    /// Runs the calls posted so far.
    void PumpPending()
    {
        for (;;) {
            std::function<void()> call;
            {
                std::lock_guard lock(mutex_);
                if (queue_.empty())
                    return;
                call = takeFirst();
            }
            call();
        }
    }

private:
    std::function<void()> takeFirst()
    {
        std::function<void()> call = std::move(queue_.front());
        queue_.pop_front();
        return call;
    }

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
};
