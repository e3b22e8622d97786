#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

/// Calls that any thread queues to run later on the thread that made the queue, one at a time
/// and in the order queued. A call travels through our own mutex, and Qt's event only tells the
/// queue's thread to take the next one: Qt's event queue locks in ways that ThreadSanitizer
/// cannot see, so a call carried inside the event would seem to race with everything its
/// thread wrote before queuing it. Calls still queued when the queue goes are dropped unrun.
class TUiCallQueue : public QObject
{
    Q_OBJECT

public:
    explicit TUiCallQueue(QObject *parent = nullptr);

    /// Queues call and returns at once (any thread). An exception it throws is written to the
    /// error stream.
    void Post(std::function<void()> call);

private:
    /// Runs the oldest queued call (the queue's thread, once for each Post).
    Q_INVOKABLE void runNext();

    std::mutex mutex_;
    std::deque<std::function<void()>> calls_;
};
