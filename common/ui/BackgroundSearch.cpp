/*
 * Runs a caller's function on a worker thread while a nested event loop keeps the calling thread
 * handling events. Each run shares its own TState with its worker, and state_ still pointing at
 * that state marks the run as not cancelled. Finishing and Cancel both end the wait by quitting
 * that run's loop.
 */
#include "common/ui/BackgroundSearch.h"

#include <QApplication>
#include <QEventLoop>
#include <QWidget>
#include <exception>

/// What the worker and the waiting dialog share; the worker may outlive a cancelled wait.
struct TBackgroundSearch::TState
{
    QEventLoop *loop = nullptr;
    std::atomic<bool> finished{false};
    std::exception_ptr error;
};

TBackgroundSearch::TBackgroundSearch(QWidget *owner) : QObject(owner), owner_(owner)
{
}

TBackgroundSearch::~TBackgroundSearch()
{
    join();
}

void TBackgroundSearch::join()
{
    if (worker_.joinable())
        worker_.join();
}

bool TBackgroundSearch::Run(const std::function<void()> &work)
{
    Cancel();
    join();
    auto state = std::make_shared<TState>();
    QEventLoop loop;
    state->loop = &loop;
    state_ = state;
    worker_ = std::thread([state, work, this] {
        try {
            work();
        } catch (...) {
            state->error = std::current_exception();
        }
        state->finished.store(true, std::memory_order_release);
        finished_.Post([state] {
            // The wait may be over by the time this call runs; loop is null then.
            if (state->loop)
                state->loop->quit();
        });
    });
    running_ = true;
    emit runningChanged(true);
    owner_->setCursor(Qt::BusyCursor);
    if (!state->finished.load(std::memory_order_acquire))
        loop.exec();
    state->loop = nullptr;
    owner_->unsetCursor();
    running_ = false;
    emit runningChanged(false);
    // Cancel resets state_, so work that completes after a cancel still counts as dropped.
    const bool finished = state->finished.load(std::memory_order_acquire) && state_ == state;
    if (finished) {
        join();
        if (state->error)
            std::rethrow_exception(state->error);
    }
    return finished;
}

void TBackgroundSearch::Cancel()
{
    if (!state_ || !state_->loop)
        return;
    QEventLoop *loop = state_->loop;
    state_.reset();
    loop->quit();
}
