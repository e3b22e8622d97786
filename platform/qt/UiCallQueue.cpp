#include "platform/qt/UiCallQueue.h"

#include "platform/UiDispatcher.h"

#include <QMetaObject>

TUiCallQueue::TUiCallQueue(QObject *parent) : QObject(parent)
{
}

void TUiCallQueue::Post(std::function<void()> call)
{
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    // Invoked by name, Qt makes the wake-up event in its own code: a functor made here would be
    // written on this thread and read on the other one through Qt's queue alone.
    QMetaObject::invokeMethod(this, "runNext", Qt::QueuedConnection);
}

void TUiCallQueue::runNext()
{
    std::function<void()> call;
    {
        std::lock_guard lock(mutex_);
        if (calls_.empty())
            return;
        call = std::move(calls_.front());
        calls_.pop_front();
    }
    RunPostedCall(call);
}
