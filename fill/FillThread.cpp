/*
 * Runs one fill on a worker thread while the window steers it. Start launches run, which calls the
 * derived Execute; that thread reaches the window through calls queued with Host.Post, which check
 * the shared alive_ flag before they act. pauseMutex_ guards the pause, closing and pending-call
 * state, and historyMutex_ guards the remembered fills, whose shown index counts from 1, with 0
 * for none. A published fill pauses the thread through BeginPause and then Suspend, until
 * SendCommand or Close wakes it. WriteFillToGrid and AttachClues work on the fill on show.
 */
#include "fill/FillThread.h"

#include "clues/ClueLine.h"
#include "common/WordFormat.h"
#include "model/Grid.h"
#include "model/UndoGroup.h"
#include "platform/MessageBox.h"
#include "words/AutoWordList.h"
#include "words/WordList.h"

#include <chrono>

std::atomic<uint32_t> TFillThread::fillSeed_{0};
std::atomic<int> TFillThread::progressCode_{0};

/// One call waiting to run on the user-interface thread. It outlives the thread if need be: a
/// call that runs after its window closed finds the fill gone and does nothing.
struct TFillThread::TSyncCall
{
    std::mutex Mutex;
    std::condition_variable Done;
    bool Finished = false;
    bool Abandoned = false;
    // Written before Finished is set under Mutex and read after the waiter has seen Finished, so
    // it needs no lock of its own.
    std::exception_ptr Error;
};

namespace {

constexpr int ProgressCreated = 100;

} // namespace

// alive_ is a shared flag because queued calls keep their own copy and may run after this object
// is gone.
TFillThread::TFillThread(TFillHost &host, TGrid &grid, TWordList *baseList, int minScore)
    : Host(host), Grid(grid), BaseList(baseList), MinScore(minScore),
      Seed(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())),
      alive_(std::make_shared<bool>(true)), uiRandom_(Seed)
{
    SetProgress(ProgressCreated);
    fillSeed_.store(Seed, std::memory_order_relaxed);
    if (BaseList)
        OldestFormat = BaseList->IsOldestLayout();
}

TFillThread::~TFillThread()
{
    // A derived class's members are already destroyed here, yet the thread runs that class's
    // Execute. A derived class whose thread may still be running has to call Close in its own
    // destructor; this call then finds nothing to join.
    Close();
}

void TFillThread::Start()
{
    thread_ = std::thread(&TFillThread::run, this);
}

void TFillThread::run()
{
    {
        std::lock_guard lock(startMutex_);
        threadId_.store(CurrentThreadId(), std::memory_order_release);
    }
    started_.notify_all();
    try {
        // EFillClosed is caught ahead of its base std::exception, because a closing window is a
        // normal end and must not produce a crash report.
        Execute();
    } catch (const EFillClosed &) {
    } catch (const std::exception &error) {
        const std::string message = error.what();
        // Read now and not in the queued call: progressCode_ is static, so another filler could
        // have changed it by the time the report runs.
        const int progress = ProgressCode();
        const uint32_t seed = Seed;
        TFillHost *host = &Host;
        Host.Post([alive = alive_, host, message, progress, seed] {
            if (*alive)
                host->ShowCrashReport(message, progress, seed);
        });
    }
    finished_.store(true, std::memory_order_release);
}

bool TFillThread::SetPriority(TThreadPriority priority)
{
    if (!thread_.joinable())
        return false;
    int id = 0;
    {
        // The thread tells its id as its first step.
        std::unique_lock lock(startMutex_);
        started_.wait(lock, [&] { return threadId_.load(std::memory_order_acquire) != 0; });
        id = threadId_.load(std::memory_order_acquire);
    }
    if (Finished() || !SetThreadPriority(id, priority))
        return false;
    priority_ = priority;
    return true;
}

// The thread is released from whichever wait it is in, Suspend or Synchronize, before the join.
// Joining first would deadlock, with the user-interface thread waiting for the filler and the
// filler waiting for it.
void TFillThread::Close()
{
    *alive_ = false;
    std::shared_ptr<TSyncCall> pending;
    {
        std::lock_guard lock(pauseMutex_);
        // Synchronize checks closing_ and registers its call under this same lock. Either it sees
        // closing_ and throws, or its call is found here and abandoned; none can slip in between
        // and block the join.
        closing_ = true;
        pending = pendingCall_;
        Command.store(2, std::memory_order_release);
    }
    pauseCv_.notify_all();
    if (pending) {
        {
            std::lock_guard lock(pending->Mutex);
            pending->Abandoned = true;
        }
        pending->Done.notify_all();
    }
    if (thread_.joinable())
        thread_.join();
}

// For the filler thread only: on the user-interface thread the wait would block the very thread
// that has to run the call. pendingCall_ has room for one call at a time.
void TFillThread::Synchronize(const std::function<void()> &call)
{
    auto sync = std::make_shared<TSyncCall>();
    {
        std::lock_guard lock(pauseMutex_);
        if (closing_)
            throw EFillClosed();
        pendingCall_ = sync;
    }
    // The call is only reached while the fill is alive, and then this thread is still waiting
    // for it, so the reference stays valid.
    const std::function<void()> *target = &call;
    Host.Post([sync, alive = alive_, target] {
        if (*alive) {
            try {
                (*target)();
            } catch (...) {
                // The exception is kept for the filler thread to rethrow, so it does not escape
                // into the host's queue.
                sync->Error = std::current_exception();
            }
        }
        {
            std::lock_guard lock(sync->Mutex);
            sync->Finished = true;
        }
        sync->Done.notify_all();
    });
    bool finished = false;
    {
        std::unique_lock lock(sync->Mutex);
        sync->Done.wait(lock, [&] { return sync->Finished || sync->Abandoned; });
        finished = sync->Finished && !sync->Abandoned;
    }
    {
        std::lock_guard lock(pauseMutex_);
        pendingCall_.reset();
    }
    if (!finished)
        throw EFillClosed();
    if (sync->Error)
        std::rethrow_exception(sync->Error);
}

void TFillThread::PostToUi(std::function<void()> call)
{
    Host.Post([alive = alive_, call = std::move(call)] {
        if (*alive)
            call();
    });
}

int TFillThread::AskUser(const std::string &text, const std::string &caption, unsigned style)
{
    int answer = IDCANCEL;
    Synchronize([&] { answer = Host.AskUser(text, caption, style); });
    return answer;
}

void TFillThread::BeginPause()
{
    std::lock_guard lock(pauseMutex_);
    awaiting_ = true;
    // A command written while the thread searched (Stop, Cancel, a refill) is acted on at once.
    resumed_ = Command.load(std::memory_order_acquire) != 0;
}

void TFillThread::Suspend()
{
    std::unique_lock lock(pauseMutex_);
    pauseCv_.wait(lock, [&] { return resumed_ || closing_; });
    if (closing_)
        throw EFillClosed();
    // Command is not cleared here; if it is still non-zero at the next BeginPause, that pause ends
    // at once.
    resumed_ = false;
    awaiting_ = false;
}

bool TFillThread::Paused() const
{
    std::lock_guard lock(pauseMutex_);
    return awaiting_;
}

void TFillThread::SendCommand(int32_t command, bool ctrlHeld)
{
    // Stored before Command, so a thread that acquires the new command also sees the matching
    // CtrlHeld.
    CtrlHeld.store(ctrlHeld, std::memory_order_release);
    {
        std::lock_guard lock(pauseMutex_);
        Command.store(command, std::memory_order_release);
        // A command that arrives after the fill was announced, even before the thread waits,
        // is never lost.
        if (awaiting_) {
            awaiting_ = false;
            resumed_ = true;
        }
    }
    pauseCv_.notify_all();
}

void TFillThread::SetNonStop(int counter, bool fromBeginning)
{
    fromBeginning_.store(fromBeginning, std::memory_order_release);
    nonStop_.store(counter, std::memory_order_release);
}

void TFillThread::PostWindowMessage(unsigned message, int wParam, int lParam)
{
    TFillHost *host = &Host;
    Host.Post([alive = alive_, host, message, wParam, lParam] {
        if (*alive)
            host->WindowMessage(message, wParam, lParam);
    });
}

int TFillThread::HistoryCount() const
{
    std::lock_guard lock(historyMutex_);
    return static_cast<int>(history_.size());
}

std::string TFillThread::GetStatusText() const
{
    std::lock_guard lock(historyMutex_);
    std::string text = StatusText;
    const size_t at = text.find("%u");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(ShownIndex()));
    return text;
}

void TFillThread::AppendFill(std::unique_ptr<TPreviousFill> fill)
{
    std::lock_guard lock(historyMutex_);
    history_.push_back(std::move(fill));
    shownIndex_.store(static_cast<int>(history_.size()), std::memory_order_release);
}

// The pointer outlives the lock because history_ holds unique_ptrs: an append may move the
// pointers, but not the fills they own.
const TPreviousFill *TFillThread::ShownFill() const
{
    std::lock_guard lock(historyMutex_);
    const int shown = ShownIndex();
    return shown >= 1 && shown <= static_cast<int>(history_.size()) ? history_[shown - 1].get()
                                                                    : nullptr;
}

void TFillThread::DeleteShownFill(bool showPrevious)
{
    int show = 0;
    {
        std::lock_guard lock(historyMutex_);
        const int shown = ShownIndex();
        if (shown < 1 || shown > static_cast<int>(history_.size()))
            return;
        history_.erase(history_.begin() + (shown - 1));
        const int count = static_cast<int>(history_.size());
        // With four fills and 2 on show, three remain and show stays 2, the former third. With 4
        // on show, 4 > 3 gives 3. With 1 on show and showPrevious, 0 is raised to 1 below; only an
        // emptied history leaves 0.
        show = showPrevious || shown > count ? shown - 1 : shown;
        if (show < 1 && count > 0)
            show = 1;
        // Unlimited means the search may still add fills, so the limit follows the count only once
        // it has been set to a number.
        if (LastNavigableIndex() != Unlimited)
            lastNavigable_.store(count, std::memory_order_release);
        shownIndex_.store(show, std::memory_order_release);
    }
    // Called after the lock is released: std::mutex is not recursive, and ShownFill, for one,
    // takes it again.
    if (show >= 1)
        ShowStoredFill(show);
}

std::vector<std::string> TFillThread::ListFillWords() const
{
    std::vector<std::string> words;
    const TPreviousFill *fill = ShownFill();
    if (!fill)
        return words;
    for (const auto &record : fill->Records)
        if (record.List && record.Word)
            words.push_back(record.List->GetWordForm(record.Word));
    return words;
}

void TFillThread::WriteFillToGrid()
{
    THistList &history = Grid.History();
    history.Recording = true;
    const TUndoGroup group(history);
    // The squares have to be recorded before WriteFillLetters overwrites them.
    SaveUndoState();
    WriteFillLetters();
    Grid.SyncCluesWithAnswers(true);
    const TPreviousFill *fill = ShownFill();
    if (!fill)
        return;
    for (const auto &record : fill->Records) {
        TSquare *square = Grid.SquareAt(record.X, record.Y);
        if (!square)
            continue;
        const TWordDirection d = record.Direction;
        const std::string word = Grid.GetWord({record.X, record.Y}, d, false);
        std::string display = record.List ? record.List->GetWordForm(record.Word) : std::string();
        if (display.empty())
            display = word;
        // An existing clue belongs to the previous answer, so its text is dropped and its format
        // becomes the bare letter count, "5" for five letters.
        if (TClue *clue = square->Clue(d)) {
            clue->DisplayAnswer.clear();
            clue->Text.clear();
            clue->PlainText = true;
            clue->Format = std::to_string(word.size());
        }
        // The oldest format keeps that count and gets no new clue. Otherwise a missing clue is
        // created, and the format comes from the display form.
        if (!OldestFormat) {
            TClue &clue = square->GetOrCreateClue(d);
            clue.Format = MakeWordFormat(display);
            clue.DisplayAnswer = display;
        }
        if (TClue *clue = square->Clue(d))
            clue->Answer = word;
    }
    Grid.SyncCluesWithAnswers(false);
}

void TFillThread::AttachClues(const std::vector<std::string> &lines)
{
    const TPreviousFill *fill = ShownFill();
    if (!fill)
        return;
    for (const auto &record : fill->Records) {
        TSquare *square = Grid.SquareAt(record.X, record.Y);
        if (!square)
            continue;
        // The comma ends the word: "CAT," matches "CAT,..." but not "CATS,...".
        const std::string key = Grid.GetDisplayAnswer({record.X, record.Y}, record.Direction) + ",";
        size_t first = 0;
        while (first < lines.size() && lines[first].compare(0, key.size(), key) != 0)
            ++first;
        if (first == lines.size())
            continue;
        // Only the unbroken run after the first match counts, so the lines of one word must stand
        // together. For lines of CAT, CAT and DOG, the key "CAT," gives first 0 and count 2.
        size_t count = 1;
        while (first + count < lines.size() &&
               lines[first + count].compare(0, key.size(), key) == 0)
            ++count;
        const size_t chosen =
            first +
            (Host.DefaultDatabaseClue() == 2 ? uiRandom_.Below(static_cast<uint32_t>(count)) : 0);
        const TClueLineParts databaseClue = SplitClueLine(lines[chosen]);
        TClue &clue = square->GetOrCreateClue(record.Direction);
        clue.Answer = Grid.GetWord({record.X, record.Y}, record.Direction, false);
        if (clue.Format.empty())
            clue.Format = std::to_string(clue.Answer.size());
        clue.Text = databaseClue.Clue;
        clue.PlainText = true;
        clue.Citation = databaseClue.Citation;
    }
}
