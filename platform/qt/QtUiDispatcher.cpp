/*
 * Carries calls to the application object's thread through its event queue, either waiting for the
 * call to end or returning at once. Without an application object both kinds skip the queue.
 */
#include "platform/qt/QtUiDispatcher.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <exception>

bool QtUiDispatcher::OnUiThread() const
{
    const QCoreApplication *application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

void QtUiDispatcher::RunOnUiThread(const std::function<void()> &call)
{
    // A blocking queued call to the thread's own queue would deadlock, so the call runs directly.
    if (OnUiThread()) {
        call();
        return;
    }
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&call, &error] {
            try {
                call();
            } catch (...) {
                // Exceptions must not pass through Qt's event loop; this one is rethrown in the
                // waiting caller.
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error)
        std::rethrow_exception(error);
}

void QtUiDispatcher::PostToUiThread(std::function<void()> call)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        RunPostedCall(call);
        return;
    }
    QMetaObject::invokeMethod(
        application, [call = std::move(call)] { RunPostedCall(call); }, Qt::QueuedConnection);
}
