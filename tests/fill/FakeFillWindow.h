#pragma once

#include "fill/FillHost.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"
#include "tests/support/PostedCalls.h"

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

/// A puzzle window for filler threads: the test's own thread is its user-interface thread, which
/// runs the posted calls when the test pumps them. It records what the fill asked of it.
class FakeFillWindow : public TFillHost
{
public:
    struct Box
    {
        std::string Text;
        std::string Caption;
        unsigned Style;
    };
    struct Message
    {
        unsigned Id;
        int WParam;
        int LParam;
    };

    explicit FakeFillWindow(TGrid &grid) : grid_(grid) {}

    void Post(std::function<void()> call) override { calls_.Post(std::move(call)); }
    int AskUser(const std::string &text, const std::string &caption, unsigned style) override
    {
        Boxes.push_back({text, caption, style});
        if (Answers.empty())
            return IDOK;
        const int answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    void PaintProgress(const std::vector<TFillPreview> &letters) override
    {
        ++Paints;
        for (const TFillPreview &preview : letters)
            if (TSquare *square = grid_.SquareAt(preview.Square))
                square->PreviewLetter = static_cast<uint8_t>(preview.Letter);
    }
    void WindowMessage(unsigned id, int wParam, int lParam) override
    {
        Messages.push_back({id, wParam, lParam});
        if (OnMessage)
            OnMessage(Messages.back());
    }
    void SetFillState(int state) override { FillState = state; }
    void ShowStatus(const std::string &text) override { Statuses.push_back(text); }
    void FillFinished() override { Finished = true; }
    void ShowCrashReport(const std::string &message, int, uint32_t) override
    {
        Crashes.push_back(message);
    }

    /// Runs posted calls until done() holds; false when that takes longer than the timeout.
    bool PumpUntil(const std::function<bool()> &done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        return calls_.PumpUntil(done, std::chrono::steady_clock::now() + timeout);
    }
    /// Waits, running nothing, until a call is posted: a thread that synchronises then waits on
    /// the window. False when none comes within the timeout.
    bool WaitForPost(std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        return calls_.WaitForPost(timeout);
    }
    /// Runs the calls posted so far.
    void PumpPending() { calls_.PumpPending(); }

    /// What the window does with a message once it is recorded, such as show a box.
    std::function<void(const Message &)> OnMessage;
    std::deque<int> Answers;
    std::vector<Box> Boxes;
    std::vector<Message> Messages;
    std::vector<std::string> Statuses;
    std::vector<std::string> Crashes;
    int FillState = 0;
    int Paints = 0;
    bool Finished = false;

private:
    TGrid &grid_;
    PostedCalls calls_;
};
