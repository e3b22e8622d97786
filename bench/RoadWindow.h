#pragma once

#include "fill/FillHost.h"
#include "tests/support/PostedCalls.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

/// The puzzle window of a road's build: the calling thread runs what the builder's thread posts
/// to it, answers every question with OK and keeps what the builder told the user.
class RoadWindow : public TFillHost
{
public:
    void Post(std::function<void()> call) override { calls_.Post(std::move(call)); }
    int AskUser(const std::string &text, const std::string &caption, unsigned style) override;
    void PaintProgress(const std::vector<TFillPreview> &) override {}
    void ShowCrashReport(const std::string &message, int, uint32_t) override;

    /// Runs posted calls until done() holds or the deadline passes; whether done() holds.
    bool PumpUntil(const std::function<bool()> &done,
                   std::chrono::steady_clock::time_point deadline)
    {
        return calls_.PumpUntil(done, deadline);
    }

    /// The messages the builder showed the user, in order.
    const std::vector<std::string> &Told() const { return told_; }

private:
    PostedCalls calls_;
    std::vector<std::string> told_;
};
