/*
 * Translates a fill menu command into a call on the fill thread, a changed command sent to it, or
 * nothing. The result tells the caller which of these happened. The non-stop counter is settled
 * first, since any command ends a run under way.
 */
#include "app/FillCommand.h"

#include "fill/FillThread.h"
#include "fill/GridFillSearch.h"

namespace {

// Relies on the non-stop commands being numbered in one unbroken range.
bool isNonStop(int32_t command)
{
    return command >= fcNext10 && command <= fcFrom100;
}

} // namespace

TFillCommandResult RunFillCommand(TFillThread &thread, int fillState, int32_t command,
                                  bool ctrlHeld, bool builder)
{
    // A second press of a non-stop item ends the run without resuming the thread.
    if (isNonStop(command) && thread.NonStopCounter() != 0) {
        thread.SetNonStop(0, false);
        return TFillCommandResult::Ignored;
    }
    thread.SetNonStop(0, false);
    const int shown = thread.ShownIndex();
    // Decides whether going forward can use a stored fill or needs the thread to find another.
    const bool newestShown = shown >= thread.HistoryCount();
    switch (command) {
    case fcRefillWithNewOptions:
        command = fcCancel;
        break;
    case fcPrevious:
        if (shown <= 1)
            return TFillCommandResult::Ignored;
        if (ctrlHeld)
            thread.DeleteShownFill(true);
        else
            thread.StepFill(false);
        return TFillCommandResult::Stepped;
    case fcNext:
    case fcDeleteFill:
        // With Ctrl, Next on an older fill deletes it; on the newest one Ctrl does not delete.
        if (command == fcNext && !newestShown && ctrlHeld)
            command = fcDeleteFill;
        if (command == fcDeleteFill) {
            thread.DeleteShownFill(false);
            return TFillCommandResult::Stepped;
        }
        if (builder || !newestShown) {
            thread.StepFill(true);
            return TFillCommandResult::Stepped;
        }
        break;
    case fcNext10:
    case fcNext100:
    case fcFrom10:
    case fcFrom100:
        thread.SetNonStop(command == fcNext10 || command == fcFrom10 ? 9 : 99,
                          command == fcFrom10 || command == fcFrom100);
        // A thread that is not paused gets only the new counter; a paused one must also be sent
        // the command.
        if (!thread.Paused())
            return TFillCommandResult::Ignored;
        break;
    default:
        break;
    }
    // In any other state, accepting is replaced by fcNone, which is still sent.
    if (fillState != 1 && command == fcAccept)
        command = fcNone;
    thread.SendCommand(command, ctrlHeld);
    return TFillCommandResult::Sent;
}
