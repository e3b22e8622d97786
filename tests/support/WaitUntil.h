#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace test_support {

/// How long a test waits for what must come before it calls that a failure: far above what a
/// sanitized build takes on a loaded machine, where every test program runs beside the others.
/// A wait ends as soon as its condition holds, so a passing test never waits this long.
inline constexpr std::chrono::milliseconds PatientWait = std::chrono::seconds(60);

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
