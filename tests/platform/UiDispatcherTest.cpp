/*
 * Checks the calls that run work on the user interface thread, using the immediate dispatcher,
 * which runs them on the calling thread. Blocking calls return their result or exception to the
 * caller, while posted calls wait for the call in progress to end. The dispatcher is shared by the
 * whole process, so the last test restores the one it replaced.
 */
#include "platform/UiDispatcher.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

TEST(UiDispatcher, TheImmediateDispatcherRunsCallsWhereTheyAreMade)
{
    EXPECT_TRUE(UiDispatcher().OnUiThread());
    EXPECT_EQ(RunOnUiThread([] { return std::string("done"); }), "done");

    std::thread::id ranOn;
    std::thread worker([&] { RunOnUiThread([&] { ranOn = std::this_thread::get_id(); }); });
    // Read before join, after which the thread object no longer has an id.
    const std::thread::id workerId = worker.get_id();
    worker.join();
    EXPECT_EQ(ranOn, workerId);
}

TEST(UiDispatcher, AnExceptionOfABlockingCallReachesTheCaller)
{
    EXPECT_THROW(RunOnUiThread([]() -> int { throw std::runtime_error("no"); }),
                 std::runtime_error);
    int value = 0;
    PostToUiThread([&] { value = 1; });
    EXPECT_EQ(value, 1) << "the dispatcher still works after the exception";
}

// The nested blocking call runs at once; the posted one waits for the outer call, and what it
// posts itself waits again until it has ended.
TEST(UiDispatcher, CallsPostedDuringACallRunAfterIt)
{
    std::vector<std::string> order;
    RunOnUiThread([&] {
        PostToUiThread([&] {
            order.push_back("posted");
            PostToUiThread([&] { order.push_back("posted by posted"); });
            order.push_back("posted ends");
        });
        RunOnUiThread([&] { order.push_back("nested"); });
        order.push_back("outer ends");
    });
    EXPECT_EQ(order, (std::vector<std::string>{"nested", "outer ends", "posted", "posted ends",
                                               "posted by posted"}));
}

TEST(UiDispatcher, AFailingPostedCallDoesNotStopTheOthers)
{
    int ran = 0;
    RunOnUiThread([&] {
        PostToUiThread([] { throw std::runtime_error("posted call fails"); });
        PostToUiThread([&] { ++ran; });
    });
    EXPECT_EQ(ran, 1);
}

namespace {

// Counts blocking calls and leaves the work to the base class. The counter is held by reference
// and has to outlive the dispatcher.
class CountingDispatcher : public TImmediateUiDispatcher
{
public:
    explicit CountingDispatcher(int &count) : count_(count) {}
    void RunOnUiThread(const std::function<void()> &call) override
    {
        ++count_;
        TImmediateUiDispatcher::RunOnUiThread(call);
    }

private:
    int &count_;
};

} // namespace

TEST(UiDispatcher, AnInstalledDispatcherTakesTheCallsUntilReplaced)
{
    int count = 0;
    // The former dispatcher is handed back to the caller, which must keep it to be able to
    // reinstall it.
    std::unique_ptr<TUiDispatcher> previous =
        SetUiDispatcher(std::make_unique<CountingDispatcher>(count));
    RunOnUiThread([] {});
    EXPECT_EQ(count, 1);
    SetUiDispatcher(std::move(previous));
    RunOnUiThread([] {});
    EXPECT_EQ(count, 1);

    // Installing null brings in an immediate dispatcher, so UiDispatcher still has an object to
    // refer to.
    std::unique_ptr<TUiDispatcher> before = SetUiDispatcher(nullptr);
    EXPECT_NE(dynamic_cast<TImmediateUiDispatcher *>(&UiDispatcher()), nullptr);
    SetUiDispatcher(std::move(before));
}
