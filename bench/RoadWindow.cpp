#include "bench/RoadWindow.h"

#include "platform/MessageBox.h"

void RoadWindow::Post(std::function<void()> call)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(call));
    }
    posted_.notify_all();
}

int RoadWindow::AskUser(const std::string &text, const std::string &, unsigned)
{
    told_.push_back(text);
    return IDOK;
}

void RoadWindow::ShowCrashReport(const std::string &message, int, uint32_t)
{
    told_.push_back(message);
}

bool RoadWindow::PumpUntil(const std::function<bool()> &done,
                           std::chrono::steady_clock::time_point deadline)
{
    while (!done()) {
        std::function<void()> call;
        {
            std::unique_lock lock(mutex_);
            if (!posted_.wait_for(lock, std::chrono::milliseconds(2),
                                  [&] { return !queue_.empty(); })) {
                if (std::chrono::steady_clock::now() > deadline)
                    return done();
                continue;
            }
            call = std::move(queue_.front());
            queue_.pop_front();
        }
        call();
    }
    return true;
}
