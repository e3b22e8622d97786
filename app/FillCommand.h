#pragma once

#include <cstdint>

class TFillThread;

/// What a fill command did besides reaching the thread.
enum class TFillCommandResult : uint8_t
{
    Ignored, ///< nothing happened (a second non-stop press ended a run, or a running thread)
    Stepped, ///< another remembered fill is on show: the status and the buttons follow it
    Sent,    ///< the command was written to the thread
};

/// Passes a fill command of the fill tool bar (codes of TFillCommand) to a window's filler
/// thread on the user-interface thread: stepping through remembered fills happens here, the
/// rest is written for the thread to act on. fillState is the window's (1 searching, 2 a fill
/// on show); a vocabulary or word-search builder steps through its layouts whatever is shown.
/// Accept while a fill is on show is written as 0, which lets the thread end with that fill.
TFillCommandResult RunFillCommand(TFillThread &thread, int fillState, int32_t command,
                                  bool ctrlHeld, bool builder);
