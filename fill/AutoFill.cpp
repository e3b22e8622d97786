/*
 * Runs a grid fill on a worker thread and passes its results to the window. Execute sets up the
 * search on a copy of the grid, runs it and closes with endFill; when the search completes a fill
 * it calls CompleteFill, which stores and shows it and, unless a series of fills is running, waits
 * for the window's command. The window answers through Command and RefillDepth, while
 * historyMutex_ and ignoredMutex_ guard the remembered fills and the ignored words. Squares carry
 * previews until finishSearch has the shown fill written or the squares cleared.
 */
#include "fill/AutoFill.h"

#include "common/WordFormat.h"
#include "model/Grid.h"
#include "model/RandomGenerator.h"
#include "platform/MessageBox.h"
#include "words/WordList.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// Posted when no fill can be had: the set-up gave srUnfillable, or the search ended with an empty
// history.
constexpr unsigned FillFailedMessage = 0x64A;
constexpr unsigned SearchStartedMessage = 0x64E;
// Compared with the fill timer's ticks for the first fill only: 5 ticks stay silent, 6 beep.
constexpr int BeepAfterSeconds = 5;
constexpr char Blank = UnfilledLetterCode;
const char *const StoppedPrefix = "Fill stopped: ";

// Replaces the first "%u" only; a text without one comes back unchanged.
std::string withNumber(const std::string &format, int number)
{
    std::string text = format;
    const size_t at = text.find("%u");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

std::string twoDecimals(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

// The base class is built first, so SearchSeed can start from its Seed. The search works on
// image_, which is taken here, and not on the live squares.
TAutoFill::TAutoFill(TFillHost &host, TGrid &grid, TWordList *baseList, int minScore,
                     TWordList *themeList, std::vector<std::string> themeStrings)
    : TFillThread(host, grid, baseList, minScore), SearchSeed(Seed),
      image_(TFillGridImage::FromGrid(grid)), themeList_(themeList),
      themeStrings_(std::move(themeStrings))
{
}

TAutoFill::~TAutoFill()
{
    // The thread must end before the search it runs is freed.
    Close();
}

// --- Thread body ---------------------------------------------------------------------------------

void TAutoFill::Execute()
{
    // EFillClosed leaves at once and skips endFill. Any other exception is held until endFill has
    // run, so the window gets out of its filling state before the error goes on.
    std::exception_ptr error;
    try {
        runSetUp();
        reportSetUp();
    } catch (const EFillClosed &) {
        throw;
    } catch (...) {
        error = std::current_exception();
    }
    SetProgress(300);
    Synchronize([this] { endFill(); });
    SetProgress(301);
    if (error)
        std::rethrow_exception(error);
}

// Copies the options into the search, so changes to them after this point do not reach it.
void TAutoFill::runSetUp()
{
    TGridFillOptions options;
    options.Mode = Optimization;
    options.ThemeLevel = ThemeLevel;
    options.Pangram = Pangram;
    options.PaintEveryStep = PaintEveryStep;
    options.MinScore = MinScore;
    // The callback shares ownership of the generator, which therefore lives as long as the search
    // keeps the callback.
    auto random = std::make_shared<TRandomGenerator>(SearchSeed);
    search_ = std::make_unique<TGridFillSearch>(
        image_, options, [random](uint32_t n) { return random->Below(n); }, Command, RefillDepth);
    search_->SetTheme(themeList_, themeStrings_);
    // A missing base list takes the same path as a grid that cannot be filled, so reportSetUp
    // needs no case of its own for it.
    setup_ = BaseList ? search_->BuildWordSlots(*BaseList, *this) : srUnfillable;
    if (!search_->FillCells().empty())
        Synchronize([this] { markFillSquares(); });
}

void TAutoFill::reportSetUp()
{
    SetProgress(105);
    const std::string status =
        withNumber("Filling %u word slots...", search_ ? search_->SlotCount() : 0);
    Synchronize([&] { Host.ShowStatus(status); });
    switch (setup_) {
    case srReady: {
        // The window tells the user that the fill starts, and the search waits until it has:
        // a message posted alongside a quick search would only show once the fill was done.
        Synchronize([this] { Host.WindowMessage(SearchStartedMessage, 0, 0); });
        // Search stays in this call for the whole fill; CompleteFill, PaintWord and MoveCursorTo
        // are called from inside it. Only this case goes on to finishSearch.
        const TSearchOutcome outcome = search_->Search(*this);
        finishSearch(outcome == TSearchOutcome::Accepted);
        break;
    }
    case srTooLong:
        AskUser("Grid contains words that are too long to fill", "AutoFill", MB_OK | MB_ICONERROR);
        break;
    case srUnfillable:
        PostWindowMessage(FillFailedMessage, 0, 1);
        break;
    case srNoIncompleteWord:
        AskUser("There are no incomplete words at the cursor position.\r\rPut the cursor on a word "
                "slot with blanks in and try again.",
                "AutoFill", MB_OK | MB_ICONERROR);
        break;
    case srPangramLettersMissing:
        AskUser("Word list doesn't contain all the necessary\r\nletters for a pangrammatic fill",
                "Fill Grid", MB_OK | MB_ICONERROR);
        break;
    case srNoSlots:
        break;
    }
}

// --- Publishing fills
// ------------------------------------------------------------------------------

bool TAutoFill::CompleteFill()
{
    // A counter of 3 lets three fills pass without a wait, each taking one off, and the fourth
    // pauses, provided the window leaves the counter alone.
    const bool pausing = NonStopCounter() == 0;
    if (pausing)
        BeginPause();
    // The pause has begun before the window learns of the fill, so a command sent as soon as the
    // fill shows finds it under way.
    Synchronize([this] { Host.SetFillState(2); });
    storeFill();
    Synchronize([this] { showFillStatus(); });
    if (!pausing) {
        // A series of fills goes on without waiting, unless the window wrote a command.
        nonStop_.fetch_sub(1, std::memory_order_acq_rel);
        // The exchange succeeds only while Command is still fcNone, so a command the window has
        // just written is kept.
        int32_t none = fcNone;
        if (fromBeginning_.load(std::memory_order_acquire)) {
            RefillDepth.store(0, std::memory_order_release);
            Command.compare_exchange_strong(none, fcRefillFromSlot, std::memory_order_acq_rel);
        } else {
            Command.compare_exchange_strong(none, fcNext, std::memory_order_acq_rel);
        }
        return false;
    }
    if (HistoryCount() == 1)
        Synchronize([this] {
            if (Host.FillTimerTicks() > BeepAfterSeconds)
                Host.Beep();
        });
    Suspend();
    // Ignored words are handed to the search before the command is read, so the refill that comes
    // with them already leaves them out.
    applyIgnoredWords();
    int32_t command = Command.load(std::memory_order_acquire);
    const int32_t read = command;
    // Only fcNextHigherScore sets a bar, the total of the fill just shown; any other outcome
    // resets it to -1. This must come before the next step turns that command into plain fcNext.
    search_->SetScoreThreshold(command == fcNextHigherScore ? lastTotal_ : -1);
    if (command == fcNextHigherScore || command == fcNext10 || command == fcNext100)
        command = fcNext;
    if (command == fcFrom10 || command == fcFrom100) {
        RefillDepth.store(0, std::memory_order_release);
        command = fcRefillFromSlot;
    }
    // The simplified command goes back only if Command still holds the value read above. If the
    // window wrote another meanwhile, the exchange fails, expected receives the newer one, and the
    // steps below follow that.
    int32_t expected = read;
    if (!Command.compare_exchange_strong(expected, command, std::memory_order_acq_rel))
        command = expected;
    // Next with Ctrl held drops the fill on show. The window reads the fills it shows without
    // holding the history's lock, so a fill leaves the history only on the window's thread.
    const bool dropShown = command == fcNext && CtrlHeld.load(std::memory_order_acquire);
    if (command == fcNext || command == fcRefillFromSlot)
        Synchronize([this, dropShown] {
            if (dropShown)
                dropShownFill();
            showSearching();
        });
    // True, which ends the search as accepted, only when the wait ended with no command written.
    return read == fcNone;
}

void TAutoFill::storeFill()
{
    const std::vector<int> &cells = search_->FillCells();
    const std::string &letters = search_->Letters();
    // Depth counts from 0, so a last painted depth of 9 among 12 slots gives 10 records; the slot
    // count is the upper limit.
    const int count = std::min(search_->LastPaintedDepth() + 1, search_->SlotCount());
    std::vector<TPreviousFill::TSlotRecord> records;
    std::vector<int> marks(cells.size(), 0);
    for (int i = 0; i < count; ++i) {
        const TWordSlot &slot = search_->SlotAt(i);
        TPreviousFill::TSlotRecord record;
        record.X = slot.X;
        record.Y = slot.Y;
        record.Direction = slot.Direction;
        record.List = slot.List;
        // A slot without a word keeps a null pointer, which ListWordsUsed turns into an entry with
        // no word and a score of -1.
        record.Word = slot.Word >= 0 ? slot.List->Word(slot.Word) : nullptr;
        records.push_back(record);
        if (Optimization == foThemeWords && search_->IsThemeWord(i))
            for (const int cell : slot.Cells) {
                // The binary search needs FillCells in ascending order. Each cell gets bit 1 for
                // an across theme word and bit 2 for a down one, so a crossing of two theme words
                // holds 3.
                const auto at = std::lower_bound(cells.begin(), cells.end(), cell);
                if (at != cells.end() && *at == cell)
                    marks[at - cells.begin()] |= slot.Direction == wdAcross ? 1 : 2;
            }
    }
    auto fill = std::make_unique<TPreviousFill>(std::move(records));
    for (size_t k = 0; k < cells.size(); ++k) {
        // Letters and ThemeMarks run parallel to FillCells, while the search's letters are indexed
        // by grid cell. Marks are stored as digits, '0' to '3', and ShowStoredFill subtracts '0'
        // again.
        fill->Letters += letters[cells[k]];
        if (Optimization == foThemeWords)
            fill->ThemeMarks += static_cast<char>('0' + marks[k]);
    }
    AppendFill(std::move(fill));
}

void TAutoFill::showFillStatus()
{
    int themeWords = 0;
    // The total is also kept in lastTotal_, the score to beat if the user asks for a higher one.
    const int total = search_->TotalScore(&themeWords);
    lastTotal_ = total;
    // At least 1, so the division below holds without slots. A total of 150 over 40 slots shows as
    // 3.75.
    const int slots = std::max(search_->SlotCount(), 1);
    std::string status =
        Pangram ? "Fill No: %u"
                : "Fill No: %u.  Mean Score: " + twoDecimals(static_cast<double>(total) / slots);
    if (Optimization == foThemeWords)
        status += " Theme Words: " + std::to_string(themeWords) + "/" +
                  std::to_string(search_->SlotCount());
    Host.SetFillTimer(false);
    {
        std::lock_guard lock(historyMutex_);
        StatusText = status;
        // The stored status still contains "%u"; the number is put in only when the text is shown,
        // from the history count at that time.
        if (!history_.empty())
            history_.back()->Status = status;
    }
    if (Host.IsActiveChild() && NonStopCounter() == 0) {
        Host.SetFillPanelState(2);
        Host.ShowStatus(withNumber(status, HistoryCount()));
    }
}

void TAutoFill::dropShownFill()
{
    std::lock_guard lock(historyMutex_);
    const int shown = ShownIndex();
    if (shown >= 1 && shown <= static_cast<int>(history_.size())) {
        // Fills are numbered from 1. Dropping fill 3 of 5 leaves four and moves the shown index to
        // 2; dropping fill 1 leaves index 0, which means none is on show.
        history_.erase(history_.begin() + (shown - 1));
        shownIndex_.store(shown - 1, std::memory_order_release);
    }
}

void TAutoFill::showSearching()
{
    {
        std::lock_guard lock(historyMutex_);
        StatusText = "Finding the next fill...";
    }
    Host.ShowStatus("Finding the next fill...");
    Host.SetFillState(1);
    Host.SetFillPanelState(1);
    Host.SetFillTimer(true);
}

void TAutoFill::PaintWord(const std::vector<int> &cells, const std::string &letters, bool theme)
{
    // The previews are built here and moved into the posted call, which then needs neither the
    // caller's cells nor its letters.
    std::vector<TFillPreview> previews;
    for (size_t p = 0; p < cells.size(); ++p)
        previews.push_back({image_.PointOf(cells[p]), letters[p]});
    const bool themeMode = Optimization == foThemeWords;
    TWordDirection direction = wdAcross;
    // Neighbours in an across word are one index apart: cells 20 and 21 give across, 20 and 35
    // give down. A single cell counts as across.
    if (cells.size() > 1 && cells[1] - cells[0] != 1)
        direction = wdDown;
    PostToUi([this, previews = std::move(previews), theme, themeMode, direction] {
        if (themeMode)
            for (const TFillPreview &preview : previews)
                if (TSquare *square = Grid.SquareAt(preview.Square)) {
                    const int mark = direction == wdAcross ? 1 : 2;
                    // Only this direction's bit changes, so the mark of a crossing theme word
                    // stays.
                    square->PreviewFlags =
                        theme ? (square->PreviewFlags | mark) : (square->PreviewFlags & ~mark);
                }
        Host.PaintProgress(previews);
    });
}

void TAutoFill::MoveCursorTo(TPoint point)
{
    Synchronize([this, point] { Grid.MoveCursorTo(point); });
}

// --- End of the search -------------------------------------------------------------------------

void TAutoFill::finishSearch(bool accepted)
{
    SetProgress(104);
    // With fcNone, accepted tells a fill the user took from a search that ran out; fcAccept here
    // means the search was stopped.
    int32_t command = Command.load(std::memory_order_acquire);
    if (!accepted && command == fcNone && HistoryCount() == 0) {
        // Nothing was found: there is nothing to write.
        PostWindowMessage(FillFailedMessage, 0, 1);
        return;
    }
    const bool stopped = command == fcAccept;
    if (stopped && HistoryCount() == 0) {
        stopBeforeFirstFill();
        return;
    }
    bool declined = false;
    if ((!accepted && command == fcNone) || stopped) {
        // A Stop shows the last fill without asking; only a search that ran out puts the question.
        const bool show = stopped || AskUser("No more fills found. Show last successful fill?",
                                             "AutoFill", MB_OKCANCEL | MB_ICONINFORMATION) == IDOK;
        if (show) {
            lastNavigable_.store(HistoryCount(), std::memory_order_release);
            // Stop has been acted on; the fill now waits for Accept or Cancel.
            int32_t stop = fcAccept;
            // Exchanged rather than stored, so a Cancel that arrived in the meantime is not
            // overwritten.
            Command.compare_exchange_strong(stop, fcNone, std::memory_order_acq_rel);
            BeginPause();
            Synchronize([this, stopped] { showLastFill(stopped); });
            Suspend();
        } else {
            // The fill on show keeps its clues: declining writes nothing.
            declined = true;
        }
    }
    // Read again because the window may have written a command during the wait. Cancel clears the
    // squares, no command or Accept writes the fill, and other commands do neither.
    command = Command.load(std::memory_order_acquire);
    if (declined || command == fcCancel) {
        Synchronize([this] { clearFillSquares(); });
    } else if (command == fcNone || command == fcAccept) {
        if (stopped)
            endStatus_ = StoppedPrefix + ("kept " + GetStatusText());
        Synchronize([this] { WriteFillToGrid(); });
    }
}

void TAutoFill::stopBeforeFirstFill()
{
    // The slots of a fill are all joined through their crossings, so a fill short of complete
    // leaves every word it placed crossed by one still open: kept, the words would leave
    // fragments of words all over the grid.
    int placed = 0;
    for (int i = 0; i < search_->SlotCount(); ++i)
        placed += search_->SlotAt(i).Word >= 0;
    // Only stored here; endFill shows it as its last step. With 12 of 40 slots filled it ends in
    // "(12 of 40 words placed)".
    endStatus_ = StoppedPrefix + std::string("no complete fill yet, nothing kept (") +
                 std::to_string(placed) + " of " + std::to_string(search_->SlotCount()) +
                 " words placed)";
    Synchronize([this] { clearFillSquares(); });
}

void TAutoFill::showLastFill(bool stopped)
{
    // The index can be 0 after the shown fill was dropped, and ShowStoredFill ignores 0, so the
    // first fill is the lowest choice.
    ShowStoredFill(std::max(ShownIndex(), 1));
    Host.SetFillTimer(false);
    Host.SetFillState(2);
    if (Host.IsActiveChild()) {
        Host.SetFillPanelState(2);
        const std::string status = withNumber(GetStatusText(), HistoryCount());
        Host.ShowStatus(stopped ? StoppedPrefix + ("showing " + status) : status);
    }
}

void TAutoFill::clearFillSquares()
{
    THistList &history = Grid.History();
    // Recording is switched off around the painting, so that blanking the previews is not recorded
    // as a change.
    history.Recording = false;
    Host.PaintProgress(previews(std::string(search_->FillCells().size(), Blank)));
    history.Recording = true;
}

// Selects the squares to be filled and gives them a blank preview letter; endFill takes back both.
void TAutoFill::markFillSquares()
{
    for (const int cell : search_->FillCells()) {
        TSquare *square = Grid.SquareAt(image_.PointOf(cell));
        if (!square)
            continue;
        square->PreviewLetter = static_cast<uint8_t>(Blank);
        if (!square->Selected)
            square->SetSelected(true);
    }
}

// Runs on the user-interface thread after success, failure and errors alike, so it must not count
// on a fill being there.
void TAutoFill::endFill()
{
    Grid.HasSelection = true;
    Host.SetFillPanelState(0);
    Host.ShowStatus({});
    if (Optimization == foThemeWords)
        Grid.ClearMarks();
    Grid.ClearPreviewLetters(true);
    Grid.ClearSelection();
    if (Grid.Numbering.Scheme == nsCoded)
        Grid.RenumberAndShowStats();
    Host.FillFinished();
    // A copy, so ignoredMutex_ is not held while the question is open.
    const std::vector<std::string> ignored = IgnoredWords();
    if (!ignored.empty() && BaseList &&
        Host.AskUser("Delete ignored words from list permanently?", "AutoFill",
                     MB_YESNO | MB_ICONQUESTION) == IDYES)
        BaseList->UpdateWords({}, ignored, {.Quiet = true});
    Host.SetFillState(0);
    // Last, so that nothing the window does at the fill's end writes over it.
    if (!endStatus_.empty())
        Host.ShowStatus(endStatus_);
}

// --- Remembered fills and the grid
// -------------------------------------------------------------------

std::vector<TFillPreview> TAutoFill::previews(const std::string &letters) const
{
    std::vector<TFillPreview> list;
    const std::vector<int> &cells = search_->FillCells();
    // Stops at the shorter of the two, so a short letter string leaves the remaining cells out.
    for (size_t k = 0; k < cells.size() && k < letters.size(); ++k)
        list.push_back({image_.PointOf(cells[k]), letters[k]});
    return list;
}

void TAutoFill::ShowStoredFill(int index)
{
    const TPreviousFill *fill = nullptr;
    {
        std::lock_guard lock(historyMutex_);
        if (index < 1 || index > static_cast<int>(history_.size()))
            return;
        shownIndex_.store(index, std::memory_order_release);
        // The pointer is used after the lock is released. That holds because fills leave the
        // history only on the user-interface thread, where this runs, and each fill is owned
        // through its own pointer, so appending another does not move it.
        fill = history_[index - 1].get();
        StatusText = fill->Status;
    }
    if (Optimization == foThemeWords) {
        const std::vector<int> &cells = search_->FillCells();
        for (size_t k = 0; k < cells.size() && k < fill->ThemeMarks.size(); ++k)
            if (TSquare *square = Grid.SquareAt(image_.PointOf(cells[k])))
                square->PreviewFlags = fill->ThemeMarks[k] - '0';
    }
    Host.PaintProgress(previews(fill->Letters));
}

void TAutoFill::StepFill(bool forward)
{
    const int count = HistoryCount();
    // Without fills the range below would be 1 to 0, which std::clamp does not allow.
    if (count == 0)
        return;
    // Stepping stops at the ends: back from fill 1 stays at 1, forward from fill 4 of 4 stays at
    // 4.
    ShowStoredFill(std::clamp(ShownIndex() + (forward ? 1 : -1), 1, count));
}

void TAutoFill::SaveUndoState()
{
    // The cursor's square goes last: Undo takes a step back at once when its newest square is
    // the cursor's, and only shows where the step lies otherwise.
    const TSquare *cursor = Grid.SquareAt(Grid.Cursor);
    // Stays false when the cursor is outside the cells being filled or on no square, and then
    // nothing is pushed for it.
    bool cursorFilled = false;
    for (const int cell : search_->FillCells())
        if (const TSquare *square = Grid.SquareAt(image_.PointOf(cell))) {
            if (square == cursor)
                cursorFilled = true;
            else
                Grid.PushEmptyUndo(*square);
        }
    if (cursorFilled)
        Grid.PushEmptyUndo(*cursor);
}

// Writes the fill on show, which need not be the newest. It pushes no undo entries itself;
// SaveUndoState does that.
void TAutoFill::WriteFillLetters()
{
    const TPreviousFill *fill = ShownFill();
    if (!fill)
        return;
    const std::vector<int> &cells = search_->FillCells();
    for (size_t k = 0; k < cells.size() && k < fill->Letters.size(); ++k)
        if (TSquare *square = Grid.SquareAt(image_.PointOf(cells[k]))) {
            square->Letter = fill->Letters[k];
            square->PreviewLetter = 0;
        }
}

// --- Words used and ignored
// ----------------------------------------------------------------------------

void TAutoFill::RefillFrom(int slotIndex)
{
    // The depth is published before the command that makes the thread read it.
    RefillDepth.store(std::max(slotIndex, 0), std::memory_order_release);
    SendCommand(fcRefillFromSlot);
}

void TAutoFill::IgnoreWord(const std::string &word, int slotIndex)
{
    {
        std::lock_guard lock(ignoredMutex_);
        // The word may come in the form ListWordsUsed shows, so a theme word's star is cut off:
        // "*CAT" is kept as "CAT" followed by the score byte 1.
        std::string entry = !word.empty() && word[0] == '*' ? word.substr(1) : word;
        entry += '\x01';
        if (std::find(ignoredWords_.begin(), ignoredWords_.end(), entry) == ignoredWords_.end()) {
            ignoredWords_.push_back(entry);
            std::sort(ignoredWords_.begin(), ignoredWords_.end());
        }
        // The slot is queued even if the word was already on the list, and before RefillFrom sends
        // the command, so the worker finds it when it acts on that command.
        pendingIgnores_.push_back(slotIndex);
    }
    RefillFrom(slotIndex);
}

void TAutoFill::applyIgnoredWords()
{
    std::vector<int> slots;
    {
        std::lock_guard lock(ignoredMutex_);
        // Swapping empties the queue under the lock and lets the search work without it; a slot
        // queued meanwhile waits for the next call.
        slots.swap(pendingIgnores_);
    }
    for (const int slot : slots)
        search_->IgnoreWord(slot);
}

std::vector<std::string> TAutoFill::IgnoredWords() const
{
    std::lock_guard lock(ignoredMutex_);
    return ignoredWords_;
}

std::vector<TWordUsed> TAutoFill::ListWordsUsed(bool live) const
{
    std::vector<TWordUsed> items;
    if (!search_)
        return items;
    // Fills in the word and score of one entry; without a list or a word the item keeps its
    // defaults.
    const auto entry = [&](TAutoWordList *list, const unsigned char *word, TWordUsed &item) {
        if (!list || !word)
            return;
        item.Word = list->GetWordForm(word);
        if (Pangram)
            return;
        // The score is the byte right after the word's letters. A value above HighestListScore
        // marks a theme word: the offset is taken off again and a star put before the word.
        const int score = word[list->Length()];
        item.Score = score > HighestListScore ? score - ThemeScoreOffset : score;
        if (score > HighestListScore)
            item.Word = "*" + item.Word;
    };
    // The search still holds the newest fill, so it is read directly; older fills exist only as
    // stored records.
    if (live || ShownIndex() == HistoryCount()) {
        for (int i = 0; i < search_->SlotCount(); ++i) {
            const TWordSlot &slot = search_->SlotAt(i);
            TWordUsed item;
            item.Number = i + 1;
            item.SlotIndex = i;
            std::string letters;
            for (const int cell : slot.Cells)
                letters += search_->Letters()[cell];
            // An unfinished slot shows its pattern and no score: C, blank, T becomes "C?T" with
            // -1.
            if (HasUnknownLetters(letters) || slot.Word < 0)
                item.Word = WildcardsToQuestionMarks(letters, image_.Charset);
            else
                entry(slot.List, slot.List->Word(slot.Word), item);
            items.push_back(item);
        }
        return items;
    }
    const TPreviousFill *fill = ShownFill();
    // With no fill on show the loop does not run and the list is empty.
    for (int i = 0; fill && i < fill->SlotCount(); ++i) {
        TWordUsed item;
        item.Number = i + 1;
        item.SlotIndex = i;
        entry(fill->Records[i].List, fill->Records[i].Word, item);
        items.push_back(item);
    }
    return items;
}
