#pragma once

#include <QApplication>
#include <QWidget>

/// Disables the main window and shows the wait cursor for the length of a command.
class TBusyMainWindow
{
public:
    explicit TBusyMainWindow(QWidget &window) : window_(window)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        window_.setEnabled(false);
    }
    ~TBusyMainWindow()
    {
        window_.setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    TBusyMainWindow(const TBusyMainWindow &) = delete;
    TBusyMainWindow &operator=(const TBusyMainWindow &) = delete;

private:
    QWidget &window_;
};
