#pragma once

#include "platform/qt/UiCallQueue.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QWidget;

/// Runs one long search of a dialog on a worker thread while the dialog stays responsive: the
/// wait cursor shows over the dialog and Cancel (or a newer search) lets the dialog go on at
/// once. A cancelled search's result is dropped; its thread is joined before the next search
/// starts and when the dialog goes, so what it reads must outlive the dialog.
class TBackgroundSearch : public QObject
{
    Q_OBJECT

public:
    explicit TBackgroundSearch(QWidget *owner);
    ~TBackgroundSearch() override;

    /// Runs work on the worker thread and waits (running events) until it has finished or the
    /// search is cancelled; true when it finished. An error the work throws is rethrown here.
    bool Run(const std::function<void()> &work);
    /// Ends the wait of the running search; its result is dropped.
    void Cancel();
    bool Running() const { return running_; }

signals:
    void runningChanged(bool running);

private:
    struct TState;
    void join();

    QWidget *owner_;
    // The worker's word that it has finished reaches the waiting dialog through it.
    TUiCallQueue finished_;
    std::thread worker_;
    std::shared_ptr<TState> state_;
    bool running_ = false;
};
