#pragma once

#include <functional>
#include <memory>
#include <string>

class TWordList;

/// What the progress display of a word-list rebuild is asked to show.
struct TProgressSetup
{
    /// The text beside "Adding From:".
    std::string Caption;
    bool HideAdded = false;
    bool HideRemoved = false;
    bool HideDuplicates = false;
    /// Show only the hourglass cursor, no dialog.
    bool HourglassOnly = false;
    /// Close by itself at the end instead of showing the totals until the user presses OK.
    bool CloseQuietly = false;
    /// False: at the end the display just goes, showing nothing more.
    bool ShowSummary = true;
};

/// The progress display of one rebuild (the "Changing Word List" dialog in the program). It is
/// destroyed when the rebuild ends; destroying it without Finish means the rebuild failed or was
/// cancelled, and it closes at once.
class TWordListProgress
{
public:
    virtual ~TWordListProgress() = default;

    virtual void ShowLetterCount(int letters) = 0;
    virtual void ShowAdded(int count) = 0;
    virtual void ShowRemoved(int count) = 0;
    virtual void ShowChanged(int count) = 0;
    /// Clears the text beside "Adding From:".
    virtual void ClearCaption() = 0;
    /// Lets pending messages run, so the display repaints and its Cancel button, which calls
    /// TWordList::Cancel, can be pressed.
    virtual void ProcessMessages() = 0;
    /// The rebuild succeeded: the cursor returns to normal and the display closes or shows the
    /// totals, as set up.
    virtual void Finish() = 0;
};

/// Makes the progress display of a rebuild of a list, owned by the window the program chooses
/// (the word-list manager when it is open, else the main window); null shows nothing.
using TProgressFactory =
    std::function<std::unique_ptr<TWordListProgress>(TWordList &list, const TProgressSetup &setup)>;
