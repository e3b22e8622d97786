/*
 * Builds a crossword layout from a set of words by randomised backtracking on a work grid of its
 * own and copies the better layouts into the puzzle grid as they are found. Execute runs fillFree,
 * where the words may spread within the grid's size, or fillFixed, where blocks and given letters
 * stay. Both lead into placeNext, which recurses through collectCandidates, tryCandidates and
 * placeWord, and removeWord undoes each step in reverse order. A layout that beats the best goes
 * through setPlacedCount and publishFill into a history that StepFill walks. The recursion ends
 * early through stopping, on a command or a used-up try limit. Grid changes made by the search are
 * passed through Synchronize, and historyMutex_ guards the history and the status text.
 */
#include "fill/VocabFiller.h"

#include "common/Charsets.h"
#include "common/ValueRollback.h"
#include "fill/GridFillSearch.h"
#include "fill/VocabFillSettings.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/HistList.h"
#include "platform/MessageBox.h"
#include "words/AutoWordList.h"
#include "words/WordList.h"

#include <algorithm>

namespace {

constexpr unsigned ReopenDialogMessage = 0x64A;
constexpr int MaxListLength = 50;
constexpr int ProgressRunning = 1000;
// In a string of layout letters this marks a square that ApplyLetters leaves as it is; publishFill
// writes it for fixed cells, so blocks of a fixed grid survive.
constexpr char Untouched = 0;
/// Candidates gathered for one square and direction before they are tried.
constexpr size_t MaxCandidates = 60;

TWordDirection other(TWordDirection d)
{
    return d == wdAcross ? wdDown : wdAcross;
}

int dx(TWordDirection d)
{
    return d == wdAcross ? 1 : 0;
}

int dy(TWordDirection d)
{
    return d == wdAcross ? 0 : 1;
}

// Takes a copy by length, because placeWord overwrites the last letter in the list with 0 while
// the word is in the layout. The copy has to be made before that happens.
std::string wordLetters(const TAutoWordList &list, int word)
{
    return std::string(reinterpret_cast<const char *>(list.Word(word)), list.Length());
}

} // namespace

// --- Shared by the layout builders -------------------------------------------------------------

TVocabOptions VocabOptionsFrom(const TVocabFillSettings &settings, TVocabPage page, bool fixedGrid)
{
    TVocabOptions options;
    // Adjacent words are allowed for choice 0, and for choice 2 unless the word list page is in
    // use; choice 1 refuses them. So choice 2 gives true on the words page and false on the word
    // list page.
    options.VoidsAround = settings.SquareTypes == 1;
    options.AdjacencyAllowed =
        settings.AllowAdjacent == 0 || (settings.AllowAdjacent == 2 && page != vpWordList);
    options.MinLength = settings.MinLength;
    options.WordsWithClues = page == vpClues;
    options.FixedGrid = fixedGrid;
    options.CheckSubstrings = settings.VocabCheckSubstrings;
    options.SubstringLength = settings.VocabSubstringLength;
    options.AvoidSubWords = settings.AvoidVocabSubWords;
    return options;
}

TVocabFiller::TVocabFiller(TFillHost &host, TGrid &grid, int minScore)
    : TFillThread(host, grid, nullptr, minScore), SearchSeed(Seed), random_(Seed)
{
    // Kept in the order of square indices. SaveUndoState and RestoreGrid compare by the same
    // index, so the grid must keep its squares while the filler exists.
    for (int i = 0; i < grid.SquareCount(); ++i)
        undoSnapshot_.push_back(UndoActionFor(grid.SquareAtIndex(i)));
}

TVocabFiller::TVocabFiller(TFillHost &host, TGrid &grid, TWordList *list, int minScore,
                           std::vector<std::string> wordStrings, const TVocabOptions &options)
    : TVocabFiller(host, grid, minScore)
{
    options_ = options;
    width_ = grid.Width();
    height_ = grid.Height();
    // The free search works on an area at least as wide as it is high, so a grid of 10 by 15 is
    // searched as 15 by 10 and turned back when published. A square grid is turned by chance. A
    // fixed grid is not turned, so its cells match the squares directly.
    if (!options_.FixedGrid && (height_ > width_ || (height_ == width_ && random_.Below(2) == 1))) {
        transposed_ = true;
        std::swap(width_, height_);
    }
    options_.VoidsAround = options_.VoidsAround && !options_.FixedGrid;
    // A free layout may grow from its first word in either direction, so coordinates run from 1 -
    // width to width - 1 and likewise for the height. For 15 by 10 this makes 21 * 30 = 630 cells.
    // The swap above has to come first, as the size depends on which side is the width.
    cells_.resize(static_cast<size_t>(2 * height_ + 1) * 2 * width_);
    loadWordLists(list, std::move(wordStrings));
    setUpWorkGrid();
}

TVocabFiller::~TVocabFiller()
{
    Close();
}

void TVocabFiller::SaveUndoState()
{
    // Layouts are shown with recording switched off, so the undo entries are made here by
    // comparing each square with its state at construction. Squares that ended up as they began
    // add nothing to the history.
    for (int i = 0; i < Grid.SquareCount(); ++i) {
        const TSquare &square = Grid.SquareAtIndex(i);
        if (UndoActionFor(square) != undoSnapshot_[i])
            Grid.History().Push(square.Col(), square.Row(), undoSnapshot_[i]);
    }
}

void TVocabFiller::RestoreGrid()
{
    // Recording is off while the old states are put back, so that the restoring does not itself
    // enter the undo history.
    const TValueRollback<bool> noUndo(Grid.History().Recording, false);
    for (int i = 0; i < Grid.SquareCount(); ++i) {
        const TSquare &square = Grid.SquareAtIndex(i);
        if (UndoActionFor(square) != undoSnapshot_[i])
            Grid.UndoRecord({static_cast<uint16_t>(square.Col()),
                             static_cast<uint16_t>(square.Row()), undoSnapshot_[i], 0});
    }
    Grid.Host().InvalidateGrid();
}

void TVocabFiller::ApplyLetters(const std::string &letters, bool blocksForUnused)
{
    const int width = Grid.Width();
    // With a command beyond fcAccept the unused squares stay empty letter squares, even if the
    // caller asks for blocks.
    const bool pending = Command.load(std::memory_order_acquire) > fcAccept;
    for (int i = 0; i < static_cast<int>(letters.size()); ++i) {
        const char c = letters[i];
        // The letters run row by row from 0 while squares count from 1: with a width of 15, index
        // 17 is column 3 of row 2.
        TSquare *square = Grid.SquareAt(i % width + 1, i / width + 1);
        if (c == Untouched || !square)
            continue;
        // Squares that already have the wanted state are skipped here and in the branches below,
        // so showing a similar layout changes only the squares that differ.
        if (c != UnfilledLetterCode) {
            if (!square->IsLetterSquare() || square->Letter != c)
                Grid.SetLetter(c, *square);
        } else if (!blocksForUnused || pending) {
            if (!square->IsLetterSquare() || square->HasLetter())
                Grid.SetLetter(UnfilledLetterCode, *square);
        } else if (options_.VoidsAround) {
            if (square->SquareType != stVoid)
                Grid.MakeVoid(*square);
        } else if (square->SquareType != stBlock) {
            Grid.MakeBlock(*square);
        }
    }
    Grid.Host().InvalidateGrid();
}

bool TVocabFiller::StoreLayout(std::unique_ptr<TPreviousFill> fill, bool latest)
{
    std::lock_guard lock(historyMutex_);
    // A layout equal to the newest one is dropped, but its try counts as published, so a better
    // layout later in the same try replaces that entry instead of adding one.
    if (!history_.empty() && history_.back()->Letters == fill->Letters) {
        tryNumberPublished_ = tryNumber_.load();
        return false;
    }
    // Each try keeps one entry: if it reaches 5, then 6, then 7 words, only the layout of 7 stays.
    // A new try number appends instead.
    if (tryNumber_.load() == tryNumberPublished_ && !history_.empty())
        history_.back() = std::move(fill);
    else
        history_.push_back(std::move(fill));
    // Positions in the history count from 1, so the size is the position of the newest entry.
    // Someone who has stepped back to an older layout is left there.
    if (latest)
        shownIndex_.store(static_cast<int>(history_.size()), std::memory_order_release);
    tryNumberPublished_ = tryNumber_.load();
    return true;
}

// Posted before the end step, so that it reaches the window while the fill is still alive; the
// window holds it back until the thread has gone.
void TVocabFiller::RunEndFill()
{
    // A cancel that is to restart with new options posts nothing, and neither does an accepted
    // fill.
    if (Command.load(std::memory_order_acquire) == fcCancel &&
        !RestartWithNewOptions.load(std::memory_order_acquire))
        PostWindowMessage(ReopenDialogMessage, 1, 1);
    Synchronize([this] { EndFill(); });
}

void TVocabFiller::EndFill()
{
    Grid.History().EndTypingRun();
    Host.SetFillState(0);
    Host.SetFillPanelState(0);
    const int32_t command = Command.load(std::memory_order_acquire);
    std::string status;
    // A cancelled fill leaves the status empty, which also clears the text of the last layout
    // below, and does not mark the grid as modified.
    if (command <= fcAccept) {
        status = "Finished puzzle: " + std::to_string(BestPlaced()) + " of " +
                 std::to_string(TotalWords()) + " words, " + std::to_string(BestLinks()) +
                 " links, " + std::to_string(LettersShown()) + " letters";
        Grid.SetModified(true);
    }
    {
        std::lock_guard lock(historyMutex_);
        StatusText = status;
    }
    if (Host.IsActiveChild())
        Host.ShowStatus(status);
    Host.FillFinished();
    Grid.ShowCursor();
}

// --- Set-up
// ------------------------------------------------------------------------------------------

void TVocabFiller::loadWordLists(TWordList *list, std::vector<std::string> strings)
{
    const int longest = std::min(Grid.MaxSide(), MaxListLength);
    auto randomBelow = [this](uint32_t n) { return random_.Below(n); };
    if (list) {
        for (int length = std::max(options_.MinLength, 2); length <= longest; ++length)
            lists_[length] =
                std::make_unique<TAutoWordList>(length, *list, MinScore, true, randomBelow);
    } else {
        // Typed words ignore the minimum length of the dialog; 2 is the floor in both branches,
        // since a used word is marked in its last letter and must keep its first one for the
        // lookup by starting letter.
        options_.MinLength = 2;
        for (int length = 2; length <= longest; ++length)
            lists_[length] = TAutoWordList::CreateFromStrings(
                Grid.Charset(), length, strings, options_.WordsWithClues, options_.AllowDuplicates);
        // The strings are moved away only after the lists for the various lengths have been made
        // from them. Execute hands them to AttachClues once the fill is accepted.
        if (options_.WordsWithClues)
            wordStrings_ = std::move(strings);
    }
    int letters = 0;
    for (int length = 2; length <= longest; ++length) {
        if (!lists_[length] || lists_[length]->Count() == 0)
            continue;
        longestAvailable_ = std::max(longestAvailable_, length);
        totalWords_ += lists_[length]->Count();
        letters += length * lists_[length]->Count();
    }
    const int n = totalWords_;
    // An upper bound for the crossings: each uses two letters, an across and a down word share at
    // most one square, and a square holds at most one crossing. Four words of five letters give 20
    // / 2 = 10 and 2 * 2 = 4, so the target is 4 in any grid of at least 4 squares.
    linkTarget_ = std::min({letters / 2, (n / 2) * ((n + 1) / 2), width_ * height_});
    tryCounts_.assign(totalWords_ + 1, 0);
}

void TVocabFiller::setUpWorkGrid()
{
    // A free layout starts with an empty box of placed letters, which recomputeWindow recognises.
    // On a fixed grid box and window both cover the whole grid from the start, so given letters
    // are found by newCrossing before a word is placed.
    if (!options_.FixedGrid) {
        recomputeWindow();
        return;
    }
    leastX_ = leastY_ = 0;
    greatestX_ = width_ - 1;
    greatestY_ = height_ - 1;
    lowX_ = lowY_ = 0;
    highX_ = width_ - 1;
    highY_ = height_ - 1;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const TSquare &square = Grid.GetSquare(x + 1, y + 1);
            // Squares that are no letter squares become barriers for words. A letter already in
            // the puzzle is only noted as Given here; enterGivenLetters decides whether it becomes
            // part of the layout.
            if (!square.IsLetterSquare())
                cell(x, y).Fixed = true;
            else if (square.HasLetter())
                cell(x, y).Given = static_cast<uint8_t>(square.Letter);
        }
}

bool TVocabFiller::inWindow(int x, int y) const
{
    return inArray(x, y) && x >= lowX_ && x <= highX_ && y >= lowY_ && y <= highY_;
}

// A word may only lie where the layout still fits W x H around what is placed.
void TVocabFiller::recomputeWindow()
{
    if (options_.FixedGrid)
        return;
    // A right edge below the left edge means that nothing is placed yet.
    if (greatestX_ < leastX_) {
        lowX_ = 1 - width_;
        lowY_ = 1 - height_;
        highX_ = width_ - 1;
        highY_ = height_ - 1;
        return;
    }
    // With a width of 15 and letters in columns 0 to 6 the window runs from 6 - 15 + 1 = -8 to 14.
    // A word no longer than the width that stays inside cannot stretch the box beyond 15 columns.
    highX_ = leastX_ + width_ - 1;
    highY_ = leastY_ + height_ - 1;
    lowX_ = greatestX_ - width_ + 1;
    lowY_ = greatestY_ - height_ + 1;
}

// --- Thread body ---------------------------------------------------------------------------------

void TVocabFiller::Execute()
{
    SetProgress(ProgressRunning);
    // The constructor has already drawn from the generator. Starting again from SearchSeed makes
    // the search depend on the number that the error message below reports.
    random_.SetSeed(SearchSeed);
    if (totalWords_ == 0) {
        AskUser("There are no words that will fit in the grid!", "Fill", MB_OK | MB_ICONERROR);
        RunEndFill();
        return;
    }
    try {
        const bool accepted = options_.FixedGrid ? fillFixed() : fillFree();
        if (accepted)
            Synchronize([this] {
                // The old clues go before the new letters are written and before AttachClues adds
                // those of the vocabulary. A fixed grid keeps its clues.
                if (!options_.FixedGrid)
                    Grid.DeleteAllClues();
                WriteFillToGrid();
                if (options_.WordsWithClues)
                    AttachClues(wordStrings_);
            });
        else if (Command.load(std::memory_order_acquire) > fcAccept)
            Synchronize([this] { finishFill(); });
    } catch (const EFillClosed &) {
        // A closed fill is passed on without the error message, the restoring of the grid or
        // RunEndFill.
        throw;
    } catch (const std::exception &) {
        AskUser("There was an error during filling. Debug code is " + std::to_string(SearchSeed),
                "Error", MB_OK | MB_ICONERROR);
        Command.store(fcCancel, std::memory_order_release);
        Synchronize([this] { finishFill(); });
    }
    RunEndFill();
}

bool TVocabFiller::stopping() const
{
    // Tested after each step of the recursion, so that the search unwinds through removeWord and
    // leaves lists and cells balanced. restart_ ends just the current pass; a command ends the
    // fill or is judged by the caller.
    return restart_ || Command.load(std::memory_order_acquire) != fcNone;
}

// Pauses the thread until it is woken. True means accept; after false the caller has to look at
// Command, since fcNone, which StepFill sends to search on, gives false as well as a cancel.
bool TVocabFiller::waitForCommand()
{
    BeginPause();
    Suspend();
    return Command.load(std::memory_order_acquire) == fcAccept;
}

// Each pass starts from one first word in the middle of the work area; the try limits grow with
// every first word so that later passes search deeper.
bool TVocabFiller::fillFree()
{
    for (;;) {
        for (int length = longestAvailable_; length >= options_.MinLength; --length) {
            TAutoWordList *list = lists_[length].get();
            if (!list || list->Count() == 0)
                continue;
            const int count = list->Count();
            const int r = static_cast<int>(random_.Below(static_cast<uint32_t>(count)));
            // Starts at a random word and wraps round, so each word of this length gets a turn as
            // the first word before shorter ones are tried.
            for (int k = 0; k < count; ++k) {
                upperLimit_ += 30;
                lowerLimit_ += 10;
                // The first pass uses the adjacency rule left in force, the second the one from
                // the options. A first word that cannot be placed is given up at once.
                for (int pass = 0; pass < 2; ++pass) {
                    const int32_t command = Command.load(std::memory_order_acquire);
                    if (command != fcNone)
                        return command == fcAccept;
                    if (!tryFirstWord(*list, (r + k) % count, 0, 0, wdAcross))
                        break;
                    if (accepted_)
                        return true;
                    if (Command.load(std::memory_order_acquire) >= fcCancel)
                        return false;
                    // The search has run to its end under the user's own adjacency rule, so the
                    // user decides whether to go on. A pass cut off by the try limits, or run
                    // under the other rule, goes on without asking.
                    if (!restart_ && adjacencyInForce_ == options_.AdjacencyAllowed) {
                        if (waitForCommand())
                            return true;
                        if (Command.load(std::memory_order_acquire) >= fcCancel)
                            return false;
                    }
                    adjacencyInForce_ = options_.AdjacencyAllowed;
                }
            }
        }
    }
}

/// One pass from a first word; false when the word does not go there.
bool TVocabFiller::tryFirstWord(TAutoWordList &list, int word, int x, int y, TWordDirection d)
{
    ++tryNumber_;
    std::fill(tryCounts_.begin(), tryCounts_.end(), 0);
    restart_ = false;
    links_ = 0;
    if (placeWord(d, x, y, 0, list, word, true) != 0) {
        removeAll();
        return false;
    }
    const bool complete = !stopping() && placeNext(1);
    if (complete && (Command.load() == fcAccept || waitForCommand()))
        accepted_ = true;
    // An accept may also arrive in the middle of the search and then counts although the layout
    // was not complete.
    if (Command.load(std::memory_order_acquire) == fcAccept)
        accepted_ = true;
    removeAll();
    return true;
}

void TVocabFiller::removeAll()
{
    // Has to go from the last word to the first, as removeWord refuses any other order.
    while (!placements_.empty())
        removeWord(static_cast<int>(placements_.size()) - 1);
    queue_.clear();
    links_ = 0;
}

bool TVocabFiller::fillFixed()
{
    const bool saved = adjacencyInForce_;
    adjacencyInForce_ = true;
    bool loneLetter = false;
    const bool lettered = enterGivenLetters(loneLetter);
    adjacencyInForce_ = saved;
    if (loneLetter) {
        AskUser("You can't fill around individual letters.", "Vocab Fill", MB_OK | MB_ICONERROR);
        Command.store(fcCancel, std::memory_order_release);
        return false;
    }
    struct TSlot
    {
        int X;
        int Y;
        TWordDirection Direction;
        int Length;
    };
    std::vector<TSlot> slots;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            for (const TWordDirection d : {wdAcross, wdDown}) {
                // A slot starts where the cell before it is fixed or outside. A row of 15 with a
                // block at x = 7 gives two slots of 7, at x = 0 and x = 8.
                if (cell(x, y).Fixed ||
                    (inWindow(x - dx(d), y - dy(d)) && !cell(x - dx(d), y - dy(d)).Fixed))
                    continue;
                int length = 0;
                while (inWindow(x + dx(d) * length, y + dy(d) * length) &&
                       !cell(x + dx(d) * length, y + dy(d) * length).Fixed)
                    ++length;
                if (length >= options_.MinLength)
                    slots.push_back({x, y, d, length});
            }
    for (;;) {
        // Given letters are the starting point themselves, so the search begins at depth 0 without
        // a first word. The limits grow with each round, and the two passes differ in the
        // adjacency rule as in fillFree.
        if (lettered) {
            upperLimit_ += 30;
            lowerLimit_ += 10;
            for (int pass = 0; pass < 2; ++pass) {
                const int32_t command = Command.load(std::memory_order_acquire);
                if (command != fcNone)
                    return command == fcAccept;
                ++tryNumber_;
                std::fill(tryCounts_.begin(), tryCounts_.end(), 0);
                restart_ = false;
                links_ = 0;
                const bool complete = placeNext(0);
                removeAll();
                if (complete && (Command.load() == fcAccept || waitForCommand()))
                    return true;
                if (Command.load(std::memory_order_acquire) != fcNone)
                    return Command.load() == fcAccept;
                // A search that ran to its end finds nothing new: the user decides.
                if (!restart_ && adjacencyInForce_ == options_.AdjacencyAllowed && waitForCommand())
                    return true;
                if (Command.load(std::memory_order_acquire) != fcNone)
                    return Command.load() == fcAccept;
                adjacencyInForce_ = options_.AdjacencyAllowed;
            }
            continue;
        }
        if (slots.empty())
            return false;
        const TSlot &slot = slots[random_.Below(static_cast<uint32_t>(slots.size()))];
        // Without given letters a random slot gets one random word for each length that fits,
        // longest first, before another slot is drawn.
        for (int length = std::min(slot.Length, longestAvailable_); length >= options_.MinLength;
             --length) {
            TAutoWordList *list = lists_[length].get();
            if (!list || list->Count() == 0)
                continue;
            upperLimit_ += 30;
            lowerLimit_ += 10;
            const int word = static_cast<int>(random_.Below(static_cast<uint32_t>(list->Count())));
            // A word of 7 in a slot of 10 may start at offsets 0 to 3, hence the + 1.
            const int offset =
                static_cast<int>(random_.Below(static_cast<uint32_t>(slot.Length - length + 1)));
            tryFirstWord(*list, word, slot.X + dx(slot.Direction) * offset,
                         slot.Y + dy(slot.Direction) * offset, slot.Direction);
            if (accepted_)
                return true;
            const int32_t command = Command.load(std::memory_order_acquire);
            if (command != fcNone)
                return command == fcAccept;
            adjacencyInForce_ = options_.AdjacencyAllowed;
        }
    }
}

// The puzzle's own runs of letters become part of the layout for good (they are no placed words
// of the fill); a letter that belongs to no run cannot be crossed by a word of the set.
bool TVocabFiller::enterGivenLetters(bool &loneLetter)
{
    bool any = false;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (!cell(x, y).Given)
                continue;
            any = true;
            for (const TWordDirection d : {wdAcross, wdDown}) {
                // A run is handled once, from its first letter; cells further along have a given
                // letter before them and are skipped.
                if (inWindow(x - dx(d), y - dy(d)) && cell(x - dx(d), y - dy(d)).Given)
                    continue;
                int length = 0;
                while (inWindow(x + dx(d) * length, y + dy(d) * length) &&
                       cell(x + dx(d) * length, y + dy(d) * length).Given)
                    ++length;
                if (length < 2)
                    continue;
                std::string run;
                for (int i = 0; i < length; ++i) {
                    TCell &c = cell(x + dx(d) * i, y + dy(d) * i);
                    // Covering the run in its own direction keeps words from being laid along it,
                    // while they may still cross it. removeWord clears only cells that its word
                    // filled, so these letters stay through all passes.
                    c.Letter = c.Given;
                    ++c.Cover[d];
                    run += static_cast<char>(c.Given);
                }
                for (const auto &[ex, ey] : {std::pair{x - dx(d), y - dy(d)},
                                             std::pair{x + dx(d) * length, y + dy(d) * length}})
                    if (inArray(ex, ey))
                        ++cell(ex, ey).Ends;
                // A word of the set that the grid already holds is not placed again.
                if (length <= MaxListLength && lists_[length])
                    if (const int word = lists_[length]->Find(run); word >= 0)
                        lists_[length]->Word(word)[length - 1] = 0;
            }
        }
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (cell(x, y).Given && !cell(x, y).Letter)
                loneLetter = true;
    return any;
}

// --- Search
// ----------------------------------------------------------------------------------------

bool TVocabFiller::placeNext(int depth)
{
    const TCrossing *open = nullptr;
    // The queue holds cells where a letter stands beside another one, so that a word must still
    // run through them in the stated direction. The first one not yet covered is served before new
    // crossings are sought.
    for (const TCrossing &item : queue_)
        if (cell(item.X, item.Y).Cover[item.Direction] == 0) {
            open = &item;
            break;
        }
    // A layout with an open crossing is not published, because its adjacent letters do not form a
    // word. Otherwise more words win, then more links at the same number of words; a layout that
    // meets the link target is published too.
    if (!open && (depth > BestPlaced() ||
                  (depth == BestPlaced() && (links_ > BestLinks() || links_ == linkTarget_))))
        setPlacedCount(depth);
    // Placing all words is not enough while the link target is missed: false makes the callers
    // backtrack and look for a denser layout.
    if (depth == totalWords_)
        return !open && BestLinks() >= linkTarget_;
    if (stopping())
        return false;
    if (open)
        return serveCrossing(depth, *open);
    return newCrossing(depth);
}

bool TVocabFiller::newCrossing(int depth)
{
    // Nothing is placed and there is no fixed grid, so there is no letter to cross.
    if (greatestX_ < leastX_)
        return false;
    const int columns = greatestX_ - leastX_ + 1;
    const int cellsInBox = columns * (greatestY_ - leastY_ + 1);
    const int from = static_cast<int>(random_.Below(static_cast<uint32_t>(cellsInBox)));
    // The box may grow while candidates are tried, so its corner is kept.
    const int x0 = leastX_;
    const int y0 = leastY_;
    for (int n = 0; n < cellsInBox; ++n) {
        // Visits each cell of the box once from a random start. With 6 columns, position 14 is two
        // columns right and two rows down from the corner.
        const int at = (from + n) % cellsInBox;
        const int x = x0 + at % columns;
        const int y = y0 + at / columns;
        if (!hasLetter(x, y))
            continue;
        const TWordDirection first = random_.Below(2) == 0 ? wdAcross : wdDown;
        for (const TWordDirection d : {first, other(first)}) {
            if (cell(x, y).Cover[d] > 0)
                continue;
            std::vector<TCandidate> candidates;
            collectCandidates(x, y, d, candidates);
            if (tryCandidates(depth, candidates, d))
                return true;
            if (stopping())
                return false;
        }
    }
    return false;
}

bool TVocabFiller::serveCrossing(int depth, const TCrossing &item)
{
    // The reference points into queue_, which placeWord extends during the search and may move in
    // memory, so the crossing is copied first.
    const TCrossing copy = item;
    std::vector<TCandidate> candidates;
    collectCandidates(copy.X, copy.Y, copy.Direction, candidates);
    return tryCandidates(depth, candidates, copy.Direction);
}

// Words through (x, y) along d that agree with the letters there, sampled: at most fifteen at
// random for each start and length, the ones crossing most letters first.
void TVocabFiller::collectCandidates(int x, int y, TWordDirection d, std::vector<TCandidate> &out)
{
    // A word may run over letters already there, but a new letter must not fall on the cell just
    // before or after a placed word, which would lengthen that word.
    const auto usable = [&](int cx, int cy) {
        if (!inWindow(cx, cy))
            return false;
        const TCell &c = cell(cx, cy);
        return !c.Fixed && (c.Letter != 0 || c.Ends == 0);
    };
    int back = 0;
    while (back + 1 < longestAvailable_ && usable(x - dx(d) * (back + 1), y - dy(d) * (back + 1)))
        ++back;
    int ahead = 0;
    while (ahead + 1 < longestAvailable_ &&
           usable(x + dx(d) * (ahead + 1), y + dy(d) * (ahead + 1)))
        ++ahead;
    struct TScored
    {
        TCandidate Candidate;
        int Links;
    };
    std::vector<TScored> scored;
    std::vector<std::pair<int, int>> starts; // (offset back from the cell, length)
    // The word must reach the cell itself, so its length is at least s + 1. With 2 cells free
    // behind, 1 ahead, a minimum of 2 and long enough words, the offsets 0, 1 and 2 allow lengths
    // 2, 2 to 3 and 3 to 4: five starts.
    for (int s = 0; s <= back; ++s)
        for (int length = std::max(options_.MinLength, s + 1);
             length <= std::min(longestAvailable_, s + ahead + 1); ++length)
            starts.emplace_back(s, length);
    // Shuffled because gathering stops at a limit; without it the small offsets and short lengths
    // would crowd out the rest.
    for (size_t i = starts.size(); i > 1; --i)
        std::swap(starts[i - 1], starts[random_.Below(static_cast<uint32_t>(i))]);
    for (const auto &[s, length] : starts) {
        // Checked between starts, so the last batch may take the total above the limit.
        if (scored.size() >= MaxCandidates)
            break;
        TAutoWordList *list = lists_[length].get();
        if (!list || list->Count() == 0)
            continue;
        const int sx = x - dx(d) * s;
        const int sy = y - dy(d) * s;
        // A letter directly before or after would join the word and make a longer one.
        if (hasLetter(sx - dx(d), sy - dy(d)) ||
            hasLetter(sx + dx(d) * length, sy + dy(d) * length))
            continue;
        std::string pattern;
        int links = 0;
        for (int i = 0; i < length; ++i) {
            const uint8_t letter = cell(sx + dx(d) * i, sy + dy(d) * i).Letter;
            pattern += letter ? static_cast<char>(letter) : UnfilledLetterCode;
            links += letter ? 1 : 0;
        }
        int first = 0;
        int end = list->Count();
        // A known first letter narrows the search to the words that begin with it.
        if (pattern[0] != UnfilledLetterCode) {
            first = list->RunStart(static_cast<unsigned char>(pattern[0]));
            end = list->RunEnd(static_cast<unsigned char>(pattern[0]));
        }
        const int size = end - first;
        if (size <= 0)
            continue;
        const int from = static_cast<int>(random_.Below(static_cast<uint32_t>(size)));
        int taken = 0;
        for (int n = 0; n < size && taken < MaxSamples; ++n) {
            const int word = first + (from + n) % size;
            if (list->IsUsed(word))
                continue;
            const unsigned char *letters = list->Word(word);
            bool matches = true;
            for (int i = 0; i < length && matches; ++i)
                matches = pattern[i] == UnfilledLetterCode ||
                          letters[i] == static_cast<unsigned char>(pattern[i]);
            if (!matches)
                continue;
            scored.push_back({{list, word, sx, sy}, links});
            ++taken;
        }
    }
    // A stable sort keeps the random order among candidates with the same number of links.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const TScored &a, const TScored &b) { return a.Links > b.Links; });
    for (const TScored &s : scored)
        out.push_back(s.Candidate);
}

bool TVocabFiller::tryCandidates(int depth, const std::vector<TCandidate> &candidates,
                                 TWordDirection d)
{
    for (const TCandidate &candidate : candidates) {
        // Depth equals the number of placements here, so passesChecks compares with each word now
        // in the layout.
        if (candidate.List->IsUsed(candidate.Word) ||
            !passesChecks(wordLetters(*candidate.List, candidate.Word), depth))
            continue;
        if (placeWord(d, candidate.X, candidate.Y, depth, *candidate.List, candidate.Word, true) !=
            0) {
            if (stopping())
                return false;
            continue;
        }
        const int links = placements_.back().Links;
        // Added before going deeper, because placeNext compares links_ with the best and
        // setPlacedCount publishes it. On success the words stay in place for the caller to take
        // down; otherwise links and word are taken back together.
        links_ += links;
        if (!stopping() && placeNext(depth + 1))
            return true;
        links_ -= links;
        removeWord(depth);
        if (stopping())
            return false;
    }
    return false;
}

bool TVocabFiller::passesChecks(const std::string &word, int depth) const
{
    // With a length of 4, PLANET is refused beside PLANT because both contain PLAN. Sub-words are
    // tested both ways, so CAR and SCAR exclude each other in either order. A length of 0 is
    // skipped, as an empty piece would be found in any word.
    const size_t run = static_cast<size_t>(options_.SubstringLength);
    for (int i = 0; i < depth && i < static_cast<int>(placements_.size()); ++i) {
        const std::string &placed = placements_[i].Letters;
        if (options_.AvoidSubWords &&
            (word.find(placed) != std::string::npos || placed.find(word) != std::string::npos))
            return false;
        if (options_.CheckSubstrings && run > 0 && word.size() >= run)
            for (size_t at = 0; at + run <= word.size(); ++at)
                if (placed.find(word.substr(at, run)) != std::string::npos)
                    return false;
    }
    return true;
}

// 0 when placed; k > 0 when the k-th letter would stand beside another letter that no word may
// cross; -1 when the word does not go there at all.
int TVocabFiller::placeWord(TWordDirection d, int x, int y, int depth, TAutoWordList &list,
                            int word, bool counted)
{
    const int length = list.Length();
    const std::string letters = wordLetters(list, word);
    // This and the loop below only read the cells, so a refused word leaves nothing to undo.
    if (hasLetter(x - dx(d), y - dy(d)) || hasLetter(x + dx(d) * length, y + dy(d) * length))
        return -1;
    const TWordDirection across = other(d);
    std::vector<TCrossing> additions;
    int links = 0;
    for (int i = 0; i < length; ++i) {
        const int cx = x + dx(d) * i;
        const int cy = y + dy(d) * i;
        if (!inWindow(cx, cy))
            return -1;
        const TCell &c = cell(cx, cy);
        if (c.Fixed)
            return -1;
        if (c.Letter) {
            // Crossing is allowed on the same letter, but not where a word already runs in this
            // direction, which would lay one word over another.
            if (c.Letter != static_cast<uint8_t>(letters[i]) || c.Cover[d] > 0)
                return -1;
            ++links;
            continue;
        }
        if (c.Ends > 0 || (c.Given && c.Given != static_cast<uint8_t>(letters[i])))
            return -1;
        if (hasLetter(cx - dx(across), cy - dy(across)) ||
            hasLetter(cx + dx(across), cy + dy(across))) {
            if (!adjacencyInForce_)
                return i + 1;
            // With adjacency allowed the neighbours must still form a word, so the cell is queued
            // for one in the other direction and placeNext serves it.
            additions.push_back({cx, cy, across});
        }
    }
    if (counted && depth < static_cast<int>(tryCounts_.size())) {
        const int tries = ++tryCounts_[depth];
        // With limits of 10 and 30 and a best of 8 words, depth 4 ends the pass at its 11th try
        // and depth 5 at its 31st, so a search stuck far below its best is given up sooner. The
        // word is still placed, and the caller removes it on seeing stopping.
        if (tries > lowerLimit_ && (depth < BestPlaced() - 3 || tries > upperLimit_))
            restart_ = true;
    }
    TPlacement record;
    record.List = &list;
    record.Word = word;
    record.X = x;
    record.Y = y;
    record.Length = length;
    record.Direction = d;
    // Taken before the box grows below, since removeWord puts back exactly these values.
    record.Bounds = {leastX_, leastY_, greatestX_, greatestY_};
    record.Letters = letters;
    record.Links = links;
    record.Counted = counted;
    for (int i = 0; i < length; ++i) {
        const int cx = x + dx(d) * i;
        const int cy = y + dy(d) * i;
        TCell &c = cell(cx, cy);
        // Only letters that this word brings are recorded; a crossed letter belongs to another
        // word and must stay when this one goes.
        if (!c.Letter) {
            c.Letter = static_cast<uint8_t>(letters[i]);
            record.NewCells.push_back(index(cx, cy));
        }
        ++c.Cover[d];
    }
    for (const auto &[ex, ey] :
         {std::pair{x - dx(d), y - dy(d)}, std::pair{x + dx(d) * length, y + dy(d) * length}})
        if (inArray(ex, ey)) {
            // A count rather than a flag, because several words may end at the same cell and be
            // removed one by one.
            ++cell(ex, ey).Ends;
            record.EndCells.push_back(index(ex, ey));
        }
    // An empty box is first set to the word's start, as its old edges would distort the minimum
    // and maximum.
    if (greatestX_ < leastX_) {
        leastX_ = x;
        leastY_ = y;
        greatestX_ = x;
        greatestY_ = y;
    }
    leastX_ = std::min(leastX_, x);
    leastY_ = std::min(leastY_, y);
    greatestX_ = std::max(greatestX_, x + dx(d) * (length - 1));
    greatestY_ = std::max(greatestY_, y + dy(d) * (length - 1));
    recomputeWindow();
    unsigned char *stored = list.Word(word);
    record.LastLetter = stored[length - 1];
    // The zero marks the word as used until removeWord writes the kept letter back. The letters
    // were copied above, before this change.
    stored[length - 1] = 0;
    record.QueueAdded = static_cast<int>(additions.size());
    queue_.insert(queue_.end(), additions.begin(), additions.end());
    placements_.push_back(std::move(record));
    return 0;
}

void TVocabFiller::removeWord(int depth)
{
    // Works as a stack: bounds and queue are restored from the record, which is right only for the
    // word placed last.
    if (placements_.empty() || static_cast<int>(placements_.size()) != depth + 1)
        return;
    const TPlacement record = std::move(placements_.back());
    placements_.pop_back();
    record.List->Word(record.Word)[record.Length - 1] = record.LastLetter;
    for (int i = 0; i < record.Length; ++i)
        --cell(record.X + dx(record.Direction) * i, record.Y + dy(record.Direction) * i)
              .Cover[record.Direction];
    for (const int at : record.NewCells)
        cells_[at].Letter = 0;
    for (const int at : record.EndCells)
        --cells_[at].Ends;
    // The crossings this word queued are the last ones in the queue, since those of later words
    // went with them.
    queue_.resize(queue_.size() - record.QueueAdded);
    leastX_ = record.Bounds[0];
    leastY_ = record.Bounds[1];
    greatestX_ = record.Bounds[2];
    greatestY_ = record.Bounds[3];
    recomputeWindow();
}

// --- Publishing
// ------------------------------------------------------------------------------------

void TVocabFiller::setPlacedCount(int count)
{
    // Stored before publishing, because publishFill builds the status text from these values.
    bestPlaced_.store(count, std::memory_order_release);
    bestLinks_.store(links_, std::memory_order_release);
    Synchronize([this] { publishFill(); });
}

void TVocabFiller::publishFill()
{
    const TValueRollback<bool> noUndo(Grid.History().Recording, false);
    // Decided before the new layout is stored, which would change the count. If an older layout is
    // on show, the new one goes into the history and the grid is left alone.
    const bool latest = ShownIndex() == HistoryCount();
    std::string letters;
    int shown = 0;
    for (int gy = 0; gy < Grid.Height(); ++gy)
        for (int gx = 0; gx < Grid.Width(); ++gx) {
            int x = gx;
            int y = gy;
            if (!options_.FixedGrid) {
                // The box's corner becomes the top left square, and for a turned work area rows
                // and columns change places.
                x = leastX_ + (transposed_ ? gy : gx);
                y = leastY_ + (transposed_ ? gx : gy);
            }
            const TCell &c = cell(x, y);
            if (c.Fixed) {
                letters += Untouched;
            } else if (c.Letter) {
                letters += static_cast<char>(c.Letter);
                ++shown;
            } else {
                letters += UnfilledLetterCode;
            }
        }
    lettersShown_.store(shown, std::memory_order_release);
    std::vector<TPreviousFill::TSlotRecord> records;
    for (const TPlacement &placement : placements_) {
        TPreviousFill::TSlotRecord record;
        // A word across at (3, -2) in a box whose corner is (-1, -4) lies at (4, 2). Turned back
        // it runs down from (2, 4), which is column 3 and row 5 counted from 1.
        int x = placement.X - (options_.FixedGrid ? 0 : leastX_);
        int y = placement.Y - (options_.FixedGrid ? 0 : leastY_);
        TWordDirection d = placement.Direction;
        if (transposed_) {
            std::swap(x, y);
            d = other(d);
        }
        record.X = x + 1;
        record.Y = y + 1;
        record.Direction = d;
        record.List = placement.List;
        record.Word = placement.List->Word(placement.Word);
        records.push_back(record);
    }
    auto fill = std::make_unique<TPreviousFill>(std::move(records));
    fill->Letters = letters;
    fill->Status = "Fill %u (" + std::to_string(BestPlaced()) + " of " +
                   std::to_string(totalWords_) + " words, " + std::to_string(BestLinks()) +
                   " links, " + std::to_string(shown) + " letters)";
    const std::string status = fill->Status;
    // Nothing is redrawn for a repeated layout or while an older one is being looked at.
    if (!StoreLayout(std::move(fill), latest) || !latest)
        return;
    ApplyLetters(letters, true);
    {
        std::lock_guard lock(historyMutex_);
        StatusText = status;
    }
    if (Host.IsActiveChild()) {
        Host.SetFillPanelState(2);
        Host.ShowStatus(GetStatusText());
    }
    Grid.RenumberAndShowStats();
    Host.LayoutShown();
}

void TVocabFiller::StepFill(bool forward)
{
    const int count = HistoryCount();
    if (count == 0)
        return;
    const int shown = ShownIndex();
    // Stepping past the newest layout asks for a new one: the best values are cleared, the try
    // number rises so that the result is appended, and a paused search is woken. Otherwise the
    // step stays within 1 to count, so going back from 1 shows 1 again.
    if (forward && shown >= count) {
        ResetBestForNewTry();
        ++tryNumber_;
        if (Paused())
            SendCommand(fcNone);
        return;
    }
    const int next = std::clamp(shown + (forward ? 1 : -1), 1, count);
    shownIndex_.store(next, std::memory_order_release);
    ShowStoredFill(next);
}

void TVocabFiller::ResetBestForNewTry()
{
    // With the best at 0, placeNext publishes again from the first word on; otherwise a new try
    // would show nothing until it beat the old one.
    bestPlaced_.store(0);
    bestLinks_.store(0);
}

void TVocabFiller::ShowStoredFill(int index)
{
    const TValueRollback<bool> noUndo(Grid.History().Recording, false);
    std::string letters;
    {
        // Letters and status are copied out under the lock, as the entry may be replaced by
        // StoreLayout, and the grid is changed after the lock is released. A position outside 1 to
        // the size does nothing.
        std::lock_guard lock(historyMutex_);
        if (index < 1 || index > static_cast<int>(history_.size()))
            return;
        letters = history_[index - 1]->Letters;
        StatusText = history_[index - 1]->Status;
    }
    ApplyLetters(letters, true);
    Host.ShowStatus(GetStatusText());
    Grid.RenumberAndShowStats();
    Host.LayoutShown();
}

void TVocabFiller::WriteFillLetters()
{
    // There may be no layout to show, in which case the grid keeps its letters.
    const TPreviousFill *fill = ShownFill();
    if (fill)
        ApplyLetters(fill->Letters, true);
}

void TVocabFiller::finishFill()
{
    // Reached after a cancel or an error: the squares go back to their state from construction,
    // and the numbers are worked out again for the restored grid.
    RestoreGrid();
    Host.ShowStatus({});
    Grid.RenumberAndShowStats();
}
