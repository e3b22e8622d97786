#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace test_support {

/// Asks again, every interval, until the condition holds or the timeout has passed; true when it
/// held. Tests wait with it for what another thread or process does, rather than sleep a fixed
/// time and hope it was enough.
inline bool WaitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout,
                      std::chrono::milliseconds interval = std::chrono::milliseconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(interval);
    }
    return true;
}

} // namespace test_support
