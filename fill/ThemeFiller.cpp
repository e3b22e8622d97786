/*
 * Fits theme words into the slots of a grid by a backtracking search. Fill lists the slots and
 * then the words by length, and placeWords takes the words longest first, trying the slots of a
 * word's length on letters_, a copy of the grid's letters. A complete fit goes to countFit, which
 * has writeFit put it into the grid once the wanted number is reached. The order matters:
 * collectWords checks the words against the slot lists, and shuffleSlots relies on that check.
 */
#include "fill/ThemeFiller.h"

#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/ValueRollback.h"
#include "common/WordFormat.h"
#include "model/Grid.h"
#include "model/RandomGenerator.h"
#include "words/WordListLetters.h"

#include <algorithm>

namespace {

// Steps are calls of placeWords, so a search of fewer than 100 calls ends without asking
// StopRequested.
constexpr int StepsPerStopCheck = 100;

/// Switches the main window's "C&hanging grid does not delete clue" off for a run, so that a
/// clue written for another answer leaves an entry that a theme word takes.
class TCluesFollowWords
{
public:
    // The initialisers run before the body, so kept_ holds the setting from before it is switched
    // off.
    explicit TCluesFollowWords(TMainServices &main) : main_(main), kept_(main.KeepCluesWithText())
    {
        main_.SetKeepCluesWithText(false);
    }
    // Runs on each way out of Fill, also when checkStop throws EAbort.
    ~TCluesFollowWords() { main_.SetKeepCluesWithText(kept_); }
    TCluesFollowWords(const TCluesFollowWords &) = delete;
    TCluesFollowWords &operator=(const TCluesFollowWords &) = delete;

private:
    TMainServices &main_;
    const bool kept_;
};

} // namespace

bool TThemeFiller::Fill(TGrid &grid, const std::vector<std::string> &words, int64_t seed,
                        int fitNumber)
{
    grid_ = &grid;
    const TValueRollback<bool> noUndo(grid.History().Recording, false);
    const TCluesFollowWords cluesFollow(grid.Main());
    // The test is made on 64 bits, before the cut to 32, so 4294967295 is a seed of its own and
    // not KeepSeed.
    if (seed != KeepSeed)
        grid.Main().ProgramRandom().SetSeed(static_cast<uint32_t>(seed));
    collectSlots();
    if (!collectWords(words))
        return false;
    if (fitNumber != 0)
        shuffleSlots();
    wanted_ = std::max(fitNumber, 1);
    letters_.clear();
    // The copy follows the order of the grid's square array, because TSlot::Index counts in that
    // order.
    for (int i = 0; i < grid.SquareCount(); ++i)
        letters_.push_back(grid.SquareAtIndex(i).Letter);
    chosen_.assign(words_.size(), -1);
    used_.assign(slots_.size(), false);
    counted_.clear();
    steps_ = 0;
    return placeWords(0);
}

void TThemeFiller::collectSlots()
{
    slots_.clear();
    for (std::vector<int> &list : slotsByLength_)
        list.clear();
    for (int i = 0; i < grid_->SquareCount(); ++i) {
        const TSquare &square = grid_->SquareAtIndex(i);
        for (const TWordDirection d : {wdDown, wdAcross}) {
            if (!square.StartsWord(d))
                continue;
            const int length = static_cast<int>(grid_->GetWord(square.Position(), d, false).size());
            if (length < MinWordLength || length > MaxWordLength)
                continue;
            // A slot's id is its position in slots_, so the id is taken before the slot is
            // appended.
            slotsByLength_[length].push_back(static_cast<int>(slots_.size()));
            slots_.push_back({square.Position(), d, length, i});
        }
    }
}

// Words are matched as the grid holds letters: without the characters a word list ignores, in
// upper case of the grid's character set.
bool TThemeFiller::collectWords(const std::vector<std::string> &lines)
{
    for (std::vector<TThemeWord> &list : wordsByLength_)
        list.clear();
    for (const std::string &line : lines) {
        const std::string display = CleanWordEntry(line);
        const std::string letters =
            MapStringForCharset(StripIgnored(display), grid_->Charset(), LCMAP_UPPERCASE);
        const int length = static_cast<int>(letters.size());
        if (length < MinWordLength || length > MaxWordLength)
            continue;
        if (slotsByLength_[length].empty())
            return false;
        wordsByLength_[length].push_back({display, letters});
    }
    words_.clear();
    for (int length = MaxWordLength; length >= MinWordLength; --length) {
        // Each word needs a slot of its own, and a word given twice counts twice: three words of 7
        // letters cannot go into two slots of 7.
        if (wordsByLength_[length].size() > slotsByLength_[length].size())
            return false;
        words_.insert(words_.end(), wordsByLength_[length].begin(), wordsByLength_[length].end());
    }
    return !words_.empty();
}

void TThemeFiller::shuffleSlots()
{
    TRandomGenerator &random = grid_->Main().ProgramRandom();
    for (int length = MinWordLength; length <= MaxWordLength; ++length) {
        if (wordsByLength_[length].empty())
            continue;
        std::vector<int> &list = slotsByLength_[length];
        // A Fisher-Yates shuffle from the end. The list has at least one slot, since collectWords
        // found no fewer slots than words, so size() - 1 cannot wrap round; a list of one slot
        // takes no draw.
        for (size_t k = list.size() - 1; k >= 1; --k)
            std::swap(list[k], list[random.Below(static_cast<uint32_t>(k + 1))]);
    }
}

bool TThemeFiller::fits(const TSlot &slot, const std::string &letters) const
{
    // Squares are stored row by row: in a grid 15 wide, a down slot from index 3 covers 3, 18, 33
    // and so on.
    const int step = slot.Direction == wdAcross ? 1 : grid_->Width();
    for (int i = 0; i < slot.Length; ++i) {
        const char there = letters_[slot.Index + i * step];
        if (there != UnfilledLetterCode && there != letters[i])
            return false;
    }
    return true;
}

void TThemeFiller::putLetters(const TSlot &slot, const std::string &letters)
{
    const int step = slot.Direction == wdAcross ? 1 : grid_->Width();
    for (int i = 0; i < slot.Length; ++i)
        letters_[slot.Index + i * step] = letters[i];
}

void TThemeFiller::checkStop()
{
    if (++steps_ % StepsPerStopCheck == 0 && StopRequested && StopRequested())
        throw EAbort();
}

// Every slot of its length is tried for each word, so a fit that needs two equal-length words
// the other way round is found too; the fits found are counted by the slots they take, so such a
// swap is never a fit of its own.
bool TThemeFiller::placeWords(size_t index)
{
    checkStop();
    if (index == words_.size())
        return countFit();
    const TThemeWord &word = words_[index];
    const std::vector<int> &candidates = slotsByLength_[word.Letters.size()];
    for (const int slotId : candidates) {
        const TSlot &slot = slots_[slotId];
        if (used_[slotId] || !fits(slot, word.Letters))
            continue;
        // Some squares may already hold letters of crossing words or of the grid itself, so the
        // old letters are put back after a failed try instead of blanks.
        std::string before(slot.Length, ' ');
        const int step = slot.Direction == wdAcross ? 1 : grid_->Width();
        for (int i = 0; i < slot.Length; ++i)
            before[i] = letters_[slot.Index + i * step];
        putLetters(slot, word.Letters);
        used_[slotId] = true;
        // Not cleared on the way back: the next try overwrites it, and countFit reads chosen_ only
        // when each word on the current path has its slot.
        chosen_[index] = slotId;
        if (placeWords(index + 1))
            return true;
        used_[slotId] = false;
        putLetters(slot, before);
    }
    return false;
}

bool TThemeFiller::countFit()
{
    std::vector<int> taken = chosen_;
    std::sort(taken.begin(), taken.end());
    // The order of the two tests matters: a set of slots seen before must not lower wanted_. With
    // wanted_ at 2, slots {3, 7} lower it to 1, {7, 3} sorts to the same set and is passed over,
    // and the next new set is written.
    if (!counted_.insert(std::move(taken)).second || --wanted_ > 0)
        return false;
    writeFit();
    return true;
}

void TThemeFiller::writeFit()
{
    for (size_t i = 0; i < words_.size(); ++i) {
        const TSlot &slot = slots_[chosen_[i]];
        grid_->PlaceWord(slot.Start, slot.Direction, false, &words_[i].Letters, true,
                         words_[i].Display);
    }
}
