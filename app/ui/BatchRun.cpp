/*
 * Runs one step over a list of puzzle files while the main window is held busy. The constructor
 * sets up the batch flag, the disabled window and the progress display, and their members undo
 * this when the object goes.
 */
#include "app/ui/BatchRun.h"

#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "common/Exceptions.h"
#include "common/ui/CaptionedErrorBox.h"
#include "platform/MessageBox.h"

TBatchRun::TBatchRun(TMain &main, const std::string &caption)
    : main_(main), caption_(caption), batch_(main.Batch, true), busy_(main), progress_(&main)
{
    progress_.setWindowTitle(QString::fromStdString(caption));
    progress_.setCancelButton(nullptr);
    // An equal minimum and maximum show a busy indicator without a percentage.
    progress_.setRange(0, 0);
    progress_.show();
}

bool TBatchRun::ForEachFile(const std::vector<std::string> &files,
                            const std::function<void(const std::string &, TGrid &)> &step)
{
    try {
        for (const std::string &file : files)
            if (const std::unique_ptr<TCWWin> read = main_.ReadUnseen(file))
                step(file, read->Grid());
        return true;
    } catch (const EAbort &) {
        return false;
    } catch (const ECaptionedError &error) {
        progress_.hide();
        ShowCaptionedError(&main_, error);
        return false;
    } catch (const std::exception &error) {
        progress_.hide();
        RunMessageBox(&main_, error.what(), caption_, MB_OK | MB_ICONERROR);
        return false;
    }
}
