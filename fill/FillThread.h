#pragma once

#include "fill/FillHost.h"
#include "fill/PreviousFill.h"
#include "model/RandomGenerator.h"
#include "platform/ThreadPriority.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TGrid;
class TWordList;

/// Raised inside a filler thread when its window closes while it waits: the thread ends quietly.
class EFillClosed : public std::exception
{
public:
    const char *what() const noexcept override { return "The fill's window closed."; }
};

/// The worker thread of one automatic fill and what every filler shares: the remembered fills
/// and the navigation through them, the command codes by which the window steers the fill, the
/// pause after a published fill, the calls made on the user-interface thread, and writing the
/// accepted fill into the grid.
///
/// The window writes commands and steps through the history on the user-interface thread; the
/// thread reads the command before each candidate and pauses at each published fill. Nothing of
/// the grid is touched by the thread except through Synchronize.
class TFillThread
{
public:
    /// The highest index "Next >" may reach while the search can still produce fills.
    static constexpr int Unlimited = 2147483647;

    /// Made on the user-interface thread; nothing runs until Start.
    TFillThread(TFillHost &host, TGrid &grid, TWordList *baseList, int minScore);
    /// Closes the fill (see Close).
    virtual ~TFillThread();
    TFillThread(const TFillThread &) = delete;
    TFillThread &operator=(const TFillThread &) = delete;

    /// Starts the thread once its options are set.
    void Start();
    /// The window closes: the fill ends without touching the grid again, and the call returns
    /// once the thread has ended, even when it waits for the user-interface thread or for a
    /// command. Safe to call twice.
    void Close();
    bool Finished() const { return finished_.load(std::memory_order_acquire); }
    /// Gives the running thread a priority; false when it has not started or the system
    /// refused (see SetThreadPriority).
    bool SetPriority(TThreadPriority priority);
    /// The priority last given; normal until one is set.
    TThreadPriority Priority() const { return priority_; }

    // --- The window's side (user-interface thread) --------------------------------------------
    /// Writes a command code; a thread paused at a fill goes on. ctrlHeld tells Next to drop the
    /// fill on show first.
    void SendCommand(int32_t command, bool ctrlHeld = false);
    /// The non-stop items: further fills without pausing, each from the first slot or not.
    void SetNonStop(int counter, bool fromBeginning);
    int NonStopCounter() const { return nonStop_.load(std::memory_order_acquire); }
    bool NonStopFromBeginning() const { return fromBeginning_.load(std::memory_order_acquire); }
    /// Whether the thread is paused and waiting for a command.
    bool Paused() const;
    /// The status text with the shown index filled in.
    std::string GetStatusText() const;
    int ShownIndex() const { return shownIndex_.load(std::memory_order_acquire); }
    int LastNavigableIndex() const { return lastNavigable_.load(std::memory_order_acquire); }
    int HistoryCount() const;
    /// Shows the previous or next remembered fill.
    virtual void StepFill(bool forward) = 0;
    /// Drops the fill on show from the history and shows its neighbour (the following one, or
    /// the previous one when showPrevious or when it was the newest).
    void DeleteShownFill(bool showPrevious);
    /// The display forms of the words of the fill on show.
    std::vector<std::string> ListFillWords() const;
    /// Attaches clue lines ("word,clue,..." as clue databases hold them) to the slots of the fill
    /// on show; a slot without a line is left alone.
    void AttachClues(const std::vector<std::string> &lines);

    /// The random seed of the newest filler thread, for the crash report.
    static uint32_t FillSeed() { return fillSeed_.load(std::memory_order_relaxed); }
    /// The progress code of the running fill, for the crash report.
    static int ProgressCode() { return progressCode_.load(std::memory_order_relaxed); }

protected:
    /// The thread body.
    virtual void Execute() = 0;
    /// Records in the grid's undo history the squares the accepted fill changes.
    virtual void SaveUndoState() = 0;
    /// Writes the letters of the fill on show into the grid's squares.
    virtual void WriteFillLetters() = 0;

    /// Runs call on the user-interface thread and waits for it; rethrows what it throws.
    /// Throws EFillClosed when the window closes meanwhile.
    void Synchronize(const std::function<void()> &call);
    /// Asks the user through the window.
    int AskUser(const std::string &text, const std::string &caption, unsigned style);
    /// The thread is about to show a fill and wait: from now on a command resumes it, and one
    /// already written resumes it at once.
    void BeginPause();
    /// Waits for the command that BeginPause announced. Throws EFillClosed when the window
    /// closes meanwhile.
    void Suspend();
    /// Posts a call to the user-interface thread that runs only while the fill is alive.
    void PostToUi(std::function<void()> call);
    /// Shows a remembered fill (user-interface thread).
    virtual void ShowStoredFill(int index) = 0;
    /// Posts a window message.
    void PostWindowMessage(unsigned message, int wParam, int lParam);
    /// Writes the fill on show into the grid as one undo step, with its clue formats and answer
    /// texts (user-interface thread).
    void WriteFillToGrid();
    /// Appends a fill to the history and shows it.
    void AppendFill(std::unique_ptr<TPreviousFill> fill);
    /// The fill on show; valid on the user-interface thread until that thread drops it.
    const TPreviousFill *ShownFill() const;
    static void SetProgress(int code) { progressCode_.store(code, std::memory_order_relaxed); }

    TFillHost &Host;
    TGrid &Grid;
    TWordList *BaseList;
    int MinScore;
    bool OldestFormat = false;
    uint32_t Seed;

    std::atomic<int32_t> Command{0};
    std::atomic<int32_t> RefillDepth{0};
    std::atomic<bool> CtrlHeld{false};
    std::atomic<int> nonStop_{0};
    std::atomic<bool> fromBeginning_{false};
    std::atomic<int> shownIndex_{0};
    std::atomic<int> lastNavigable_{Unlimited};
    mutable std::mutex historyMutex_;
    /// The filler thread only appends; entries are replaced or removed on the user-interface
    /// thread only, which reads the fill it shows without holding the lock.
    std::vector<std::unique_ptr<TPreviousFill>> history_;
    std::string StatusText;

private:
    struct TSyncCall;
    void run();

    std::thread thread_;
    std::atomic<bool> finished_{false};
    // The thread's system id, which it tells as its first step.
    std::atomic<int> threadId_{0};
    std::mutex startMutex_;
    std::condition_variable started_;
    TThreadPriority priority_ = tpNormal;
    /// Read and written on the user-interface thread only: posted calls check it before touching
    /// anything of the fill.
    std::shared_ptr<bool> alive_;
    mutable std::mutex pauseMutex_;
    std::condition_variable pauseCv_;
    bool awaiting_ = false;
    bool resumed_ = false;
    bool closing_ = false;
    std::shared_ptr<TSyncCall> pendingCall_;
    /// Random choices made on the user-interface thread (clue lines).
    TRandomGenerator uiRandom_;

    static std::atomic<uint32_t> fillSeed_;
    static std::atomic<int> progressCode_;
};
