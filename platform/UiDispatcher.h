#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

/// Runs calls on the user-interface thread for the worker threads (fillers, downloads), which
/// must not touch windows, grids or dialogs themselves.
class TUiDispatcher
{
public:
    virtual ~TUiDispatcher() = default;

    /// Whether the calling thread is the user-interface thread.
    virtual bool OnUiThread() const = 0;
    /// Runs call on the user-interface thread and waits until it has returned; an exception it
    /// throws is rethrown to the caller. Runs it directly when already on that thread. The
    /// user-interface thread must not be waiting for the caller meanwhile.
    virtual void RunOnUiThread(const std::function<void()> &call) = 0;
    /// Queues call to run later on the user-interface thread and returns at once. Posted calls
    /// run in the order posted; one that throws has its error written to the error stream
    /// (nobody waits for it).
    virtual void PostToUiThread(std::function<void()> call) = 0;
};

/// The dispatcher for programs without a window system and for tests: the calling thread counts
/// as the user-interface thread, so calls run where they are made. A call posted while a
/// dispatched call runs on the same thread waits until that outermost call has returned, so
/// posted calls never run inside another one.
class TImmediateUiDispatcher : public TUiDispatcher
{
public:
    bool OnUiThread() const override { return true; }
    void RunOnUiThread(const std::function<void()> &call) override;
    void PostToUiThread(std::function<void()> call) override;
};

/// The program's dispatcher: a TImmediateUiDispatcher until SetUiDispatcher installs another.
TUiDispatcher &UiDispatcher();

/// Installs the program's dispatcher, once at start before any worker thread runs (tests may
/// restore the previous one); null installs a TImmediateUiDispatcher. Returns the previous one.
std::unique_ptr<TUiDispatcher> SetUiDispatcher(std::unique_ptr<TUiDispatcher> dispatcher);

/// Runs a posted call, writing an exception that escapes it to the error stream: a helper for
/// dispatchers.
void RunPostedCall(const std::function<void()> &call) noexcept;

/// Runs call on the user-interface thread, waits, and returns its result (see
/// TUiDispatcher::RunOnUiThread).
template <class Call> std::invoke_result_t<Call &> RunOnUiThread(Call &&call)
{
    using Result = std::invoke_result_t<Call &>;
    if constexpr (std::is_void_v<Result>) {
        UiDispatcher().RunOnUiThread([&call] { call(); });
    } else {
        std::optional<Result> result;
        UiDispatcher().RunOnUiThread([&call, &result] { result.emplace(call()); });
        return std::move(*result);
    }
}

/// Posts call to the user-interface thread (see TUiDispatcher::PostToUiThread).
inline void PostToUiThread(std::function<void()> call)
{
    UiDispatcher().PostToUiThread(std::move(call));
}
