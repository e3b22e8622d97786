#pragma once

#include "app/ui/BusyMainWindow.h"
#include "common/ValueRollback.h"

#include <QProgressDialog>
#include <functional>
#include <string>
#include <vector>

class TMain;
class TGrid;

/// One batch command over puzzle files: while it lives the main window is busy with its batch
/// flag set, and a progress window without Cancel shows the caption.
class TBatchRun
{
public:
    TBatchRun(TMain &main, const std::string &caption);

    QProgressDialog &Progress() { return progress_; }
    /// Reads each file without a window and hands its grid to the step (files that cannot be
    /// opened are passed over quietly). False when the run stopped: the user ended it, or an
    /// error, which the user has been shown.
    bool ForEachFile(const std::vector<std::string> &files,
                     const std::function<void(const std::string &, TGrid &)> &step);

private:
    TMain &main_;
    std::string caption_;
    TValueRollback<bool> batch_;
    TBusyMainWindow busy_;
    QProgressDialog progress_;
};
