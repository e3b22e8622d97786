/*
 * Turns a grid image into the starting state of a fill search. BuildWordSlots drives the steps: it
 * picks the incomplete word at the cursor, makes a slot for each incomplete word, follows
 * crossings to gather the slots connected to the first, and gives each slot a word list and a
 * domain of matching words. Crossing slots then narrow each other's domains until nothing changes
 * or one runs empty. The steps share slots_, indexed by slot id, and order_, the ids of the
 * connected slots. Each step reads what earlier ones stored, so their order matters.
 */
#include "common/WordFormat.h"
#include "fill/GridFillSearch.h"
#include "words/WordList.h"

#include <algorithm>
#include <deque>

namespace {

constexpr char Blank = UnfilledLetterCode;

bool hasBlank(const std::string &word)
{
    return word.find(Blank) != std::string::npos;
}

} // namespace

// The two atomics are held by reference and must outlive the search.
TGridFillSearch::TGridFillSearch(TFillGridImage image, TGridFillOptions options,
                                 TRandomBelow randomBelow, std::atomic<int32_t> &command,
                                 std::atomic<int32_t> &refillDepth)
    : image_(std::move(image)), options_(options), randomBelow_(std::move(randomBelow)),
      command_(command), refillDepth_(refillDepth)
{
    // letters_ is a working copy of the cell letters, read from the member because the parameter
    // has been moved from.
    letters_.resize(image_.Cells.size());
    for (size_t i = 0; i < image_.Cells.size(); ++i)
        letters_[i] = image_.Cells[i].Letter;
}

TGridFillSearch::~TGridFillSearch() = default;

// Keeps the raw list pointer, so the list must still exist when makeList merges it. Call this
// before BuildWordSlots, which is where the lists are made.
void TGridFillSearch::SetTheme(TWordList *themeList, std::vector<std::string> themeStrings)
{
    themeList_ = themeList;
    themeStrings_ = std::move(themeStrings);
}

// Null for a length out of range and for one that no list has been made for.
TAutoWordList *TGridFillSearch::ListOfLength(int length) const
{
    return length >= 0 && length <= TWordSlot::MaxLength ? lists_[length].get() : nullptr;
}

// Tries the cursor's own direction first, then the other one. The output arguments are set only
// when srReady is returned.
TSetupResult TGridFillSearch::findStartWord(TPoint &start, TWordDirection &direction) const
{
    const TPoint cursor = image_.Cursor;
    if (!image_.Inside(cursor.X, cursor.Y))
        return srNoIncompleteWord;
    for (const TWordDirection d : {image_.Direction, OtherDirection(image_.Direction)}) {
        const TPoint first = image_.FindWordStart(cursor, d);
        std::string word;
        for (const int cell : image_.WordCells(first, d))
            word += letters_[cell];
        // A run of one cell is not a word, and a run without blanks has nothing to fill.
        if (word.size() >= 2 && hasBlank(word)) {
            start = first;
            direction = d;
            return srReady;
        }
    }
    return srNoIncompleteWord;
}

// Fills map so that map[direction][cell] is the id of the slot covering that cell, leaving -1
// where there is none. Complete words get no slot, so a crossing with one counts as no crossing.
void TGridFillSearch::createSlots(std::vector<std::vector<int>> &map)
{
    for (int x = 1; x <= image_.Width; ++x)
        for (int y = 1; y <= image_.Height; ++y)
            for (const TWordDirection d : {wdDown, wdAcross}) {
                if (!image_.Cell(x, y).IsLetter || !image_.StartsWord(x, y, d))
                    continue;
                std::vector<int> cells = image_.WordCells({x, y}, d);
                std::string word;
                for (const int cell : cells)
                    word += letters_[cell];
                if (!hasBlank(word))
                    continue;
                // The id is the slot's place in slots_, so slots must not be removed or reordered
                // afterwards.
                const int id = static_cast<int>(slots_.size());
                slots_.push_back(std::make_unique<TWordSlot>(x, y, d, word, cells));
                slots_.back()->Id = id;
                // Such a slot stays in slots_ to keep the ids in step, but it is not entered in
                // map, so no crossing leads to it.
                if (slots_.back()->Length == 0)
                    continue;
                for (const int cell : slots_.back()->Cells)
                    map[d][cell] = id;
            }
}

// Makes at most one list per length and returns the existing one on later calls, so slots of equal
// length share it.
TAutoWordList *TGridFillSearch::makeList(int length, TWordList &baseList)
{
    if (lists_[length])
        return lists_[length].get();
    const int minScore = options_.MinScore;
    switch (options_.Mode) {
    // This mode comes before the pangram test below, so the pangram option does not affect the
    // kind of list made here.
    case foThemeWords:
        lists_[length] = TThemeWOrdList::CreateMerged(
            length, baseList, themeList_, themeStrings_.empty() ? nullptr : &themeStrings_,
            minScore, randomBelow_);
        break;
    case foStronger:
    case foMaximum:
    case foFillReliability:
        lists_[length] =
            std::make_unique<TOptWordList>(length, baseList, minScore, true, randomBelow_);
        break;
    default:
        if (options_.Pangram)
            lists_[length] =
                std::make_unique<TOptWordList>(length, baseList, minScore, true, randomBelow_);
        else
            lists_[length] =
                std::make_unique<TAutoWordList>(length, baseList, minScore, true, randomBelow_);
    }
    return lists_[length].get();
}

// Walks depth first from one slot through its crossings, appending each slot to order_ before
// those reached through it. Pass 1 also records the crossings and open cells; pass 2 only follows
// the recorded crossings to build a new order. Collected must be false on the slots before each
// pass, as it is what ends the recursion.
bool TGridFillSearch::collectConnected(int id, const std::vector<std::vector<int>> &map, int pass,
                                       TSetupResult &result, TGridFillEvents &events)
{
    TWordSlot &slot = *slots_[id];
    if (slot.Length == 0) {
        result = srTooLong;
        events.MoveCursorTo({slot.X, slot.Y});
        return false;
    }
    slot.Collected = true;
    order_.push_back(id);
    const TWordDirection other = OtherDirection(slot.Direction);
    for (int p = 0; p < slot.Length; ++p) {
        if (slot.Pattern[p] != Blank)
            continue;
        const int cell = slot.Cells[p];
        // Repeating this in pass 2 would double CrossingCount and add the cells to fillCells_
        // again.
        if (pass == 1) {
            fillCells_.push_back(cell);
            const int crossing = map[other][cell];
            if (crossing >= 0) {
                ++slot.CrossingCount;
                slot.Positions[p].Crossing = crossing;
                // Less one, because CrossingPos is used as a zero-based position when reviseAll
                // queues it.
                slot.Positions[p].CrossingPos =
                    TWordSlot::CrossingPosition(*slots_[crossing], slot) - 1;
            }
        }
    }
    for (int p = 0; p < slot.Length; ++p) {
        const int crossing = slot.Positions[p].Crossing;
        if (crossing < 0 || slots_[crossing]->Collected)
            continue;
        if (!collectConnected(crossing, map, pass, result, events))
            return false;
    }
    return true;
}

// Must run after the lists are made and before primeCandidates builds its indexes from them.
void TGridFillSearch::markCompleteWords()
{
    for (int x = 1; x <= image_.Width; ++x)
        for (int y = 1; y <= image_.Height; ++y)
            for (const TWordDirection d : {wdDown, wdAcross}) {
                if (!image_.Cell(x, y).IsLetter || !image_.StartsWord(x, y, d))
                    continue;
                std::string word;
                for (const int cell : image_.WordCells({x, y}, d))
                    word += letters_[cell];
                TAutoWordList *list = ListOfLength(static_cast<int>(word.size()));
                if (hasBlank(word) || !list)
                    continue;
                // So that no word already in the grid is used again.
                const int index = list->Find(word);
                if (index >= 0) {
                    // The entry stays in the list, so word indices and the count hold, but it no
                    // longer spells the word. In a five-letter list byte 4, the last letter,
                    // becomes 0 and byte 5, the score, is overwritten.
                    list->Word(index)[list->Length() - 1] = 0;
                    list->Word(index)[list->Length()] = CompleteWordScore;
                }
            }
}

// Builds one index per list, shared by the slots of that length, then gives each connected slot
// the words that fit its pattern. Stops at the first slot that no word fits and moves the cursor
// there.
bool TGridFillSearch::primeCandidates(TGridFillEvents &events)
{
    for (int length = 0; length <= TWordSlot::MaxLength; ++length)
        if (lists_[length]) {
            indexes_[length] = std::make_unique<TLetterIndex>(*lists_[length]);
            usedBy_[length].assign(lists_[length]->Count(), -1);
            ignored_[length].assign(lists_[length]->Count(), false);
        }
    for (const int id : order_) {
        TWordSlot &slot = *slots_[id];
        slot.Index = indexes_[slot.Length].get();
        slot.Domain = TSlotDomain::Matching(*slot.Index, slot.Pattern);
        if (slot.Domain.Empty()) {
            events.MoveCursorTo({slot.X, slot.Y});
            return false;
        }
    }
    return true;
}

void TGridFillSearch::putEasiestSlotFirst()
{
    const auto best = easiestSlot();
    // Moves the best slot to the front and keeps the others in order: with 4, 8, 2, 6 and 2 the
    // easiest, the result is 2, 4, 8, 6.
    if (best != order_.end())
        std::rotate(order_.begin(), best, best + 1);
}

std::vector<int>::iterator TGridFillSearch::easiestSlot()
{
    auto best = order_.begin();
    // The strict comparison leaves the earliest slot in front on a tie.
    for (auto it = order_.begin(); it != order_.end(); ++it)
        if (SlotOrderScore(*slots_[*it]) < SlotOrderScore(*slots_[*best]))
            best = it;
    return best;
}

// Passes over setUpFirst_ and returns end() when no other slot is left; on a tie the earliest
// wins.
std::vector<int>::iterator TGridFillSearch::fewestWordsSlot()
{
    auto fewest = order_.end();
    for (auto it = order_.begin(); it != order_.end(); ++it)
        if (*it != setUpFirst_ && (fewest == order_.end() ||
                                   slots_[*it]->Domain.Count() < slots_[*fewest]->Domain.Count()))
            fewest = it;
    return fewest;
}

bool TGridFillSearch::initialFilter(TGridFillEvents &events)
{
    const int emptied = reviseAll();
    if (emptied >= 0)
        events.MoveCursorTo({slots_[emptied]->X, slots_[emptied]->Y});
    return emptied < 0;
}

// Returns the id of the first slot whose domain runs empty, or -1 when all crossings agree. A
// queued pair (id, p) means that the slot is to be checked against its crossing at position p.
// When a slot loses words, the slots crossing it elsewhere are queued again: if its position 2
// crosses slot 9 at position 4, (9, 4) is added.
int TGridFillSearch::reviseAll()
{
    std::deque<std::pair<int, int>> queue;
    for (const int id : order_)
        for (int p = 0; p < slots_[id]->Length; ++p)
            if (slots_[id]->Positions[p].Crossing >= 0)
                queue.emplace_back(id, p);
    while (!queue.empty()) {
        const auto [id, p] = queue.front();
        queue.pop_front();
        TWordSlot &slot = *slots_[id];
        if (!revise(slot, *slots_[slot.Positions[p].Crossing], p))
            continue;
        if (slot.Domain.Empty())
            return id;
        for (int r = 0; r < slot.Length; ++r) {
            const int crossing = slot.Positions[r].Crossing;
            // The crossing at p is left out because the words just removed had no partner there,
            // so their loss takes no support from it.
            if (crossing >= 0 && r != p)
                queue.emplace_back(crossing, slot.Positions[r].CrossingPos);
        }
    }
    return -1;
}

// Checks that each alphabet letter is in the grid or in some list, then weights letters by rarity.
// Passing does not prove that a pangram exists, since whole lists are counted rather than the
// slots' domains.
TSetupResult TGridFillSearch::preparePangram()
{
    std::array<int64_t, 256> counts{};
    for (const auto &list : lists_)
        if (list)
            for (int w = 0; w < list->Count(); ++w)
                for (int p = 0; p < list->Length(); ++p)
                    ++counts[list->Word(w)[p]];
    TLetterSet present;
    for (size_t i = 0; i < image_.Cells.size(); ++i)
        if (image_.Cells[i].IsLetter && letters_[i] != Blank)
            present.set(static_cast<unsigned char>(letters_[i]));
    TLetterSet alphabet;
    for (const char c : image_.Alphabet)
        alphabet.set(static_cast<unsigned char>(c));
    for (int c = 0; c < 256; ++c)
        if (alphabet.test(c) && !present.test(c) && counts[c] == 0)
            return srPangramLettersMissing;
    int64_t total = 0;
    for (const int64_t count : counts)
        total += count;
    for (int c = 0; c < 256; ++c) {
        // Shares are in whole three-hundredths, rounded down. With 30000 letters in all, a letter
        // seen 150 times has share 1 and weight 2, one seen 250 times has share 2 and weight 1,
        // and one seen 1800 times has share 18 and weight 0. A letter that never occurs also gets
        // 0.
        const int64_t share = total == 0 ? 0 : counts[c] * 300 / total;
        pangramWeights_[c] = counts[c] != 0 && share <= 1 ? 2 : share >= 2 && share <= 17 ? 1 : 0;
    }
    weightsInForce_ = pangramWeights_;
    // A word with a letter outside the alphabet can never be placed.
    for (const int id : order_) {
        TWordSlot &slot = *slots_[id];
        // Collected first and removed afterwards, so the domain does not change while ForEach is
        // walking it.
        std::vector<int> outside;
        slot.Domain.ForEach([&](int word) {
            const unsigned char *letters = slot.List->Word(word);
            for (int p = 0; p < slot.Length; ++p)
                if (!alphabet.test(letters[p])) {
                    outside.push_back(word);
                    break;
                }
        });
        for (const int word : outside)
            slot.Domain.Remove(word);
    }
    return srReady;
}

// Expects a newly constructed search, because slots_, order_ and fillCells_ are appended to
// without being cleared first.
TSetupResult TGridFillSearch::BuildWordSlots(TWordList &baseList, TGridFillEvents &events)
{
    if (findStartWord(start_, startDirection_) != srReady)
        return srNoIncompleteWord;
    std::vector<std::vector<int>> map(2, std::vector<int>(image_.Cells.size(), -1));
    createSlots(map);
    if (slots_.empty())
        return srNoSlots;
    int first = map[startDirection_][image_.IndexOf(start_.X, start_.Y)];
    if (first < 0) {
        // The cursor's word is longer than any slot can be.
        events.MoveCursorTo(start_);
        return srTooLong;
    }
    TSetupResult result = srReady;
    if (!collectConnected(first, map, 1, result, events))
        return result;
    // Lists are made only for the lengths of connected slots; one empty list is enough to make the
    // fill impossible.
    for (const int id : order_) {
        TWordSlot &slot = *slots_[id];
        slot.List = makeList(slot.Length, baseList);
        if (slot.List->Count() == 0)
            return srUnfillable;
    }
    // A cell where two slots cross was recorded once by each, so 12, 7, 12 becomes 7, 12.
    std::sort(fillCells_.begin(), fillCells_.end());
    fillCells_.erase(std::unique(fillCells_.begin(), fillCells_.end()), fillCells_.end());
    markCompleteWords();
    if (!primeCandidates(events))
        return srUnfillable;
    putEasiestSlotFirst();
    // The second pass orders the slots as they connect from the new first slot.
    first = order_.front();
    for (const int id : order_)
        slots_[id]->Collected = false;
    order_.clear();
    // The result is not tested because pass 1 has already been through these slots without
    // failing.
    collectConnected(first, map, 2, result, events);
    if (!initialFilter(events))
        return srUnfillable;
    // Filtering has narrowed the domains, so the easiest slot is chosen again; the rest keep their
    // connected order.
    putEasiestSlotFirst();
    if (options_.Pangram)
        return preparePangram();
    return srReady;
}
