/*
 * Keeps the letters of a word-search layout together with running counts, so that words can be
 * placed and taken back step by step. A caller tests a position with Fits or FitsAt, writes the
 * word with Place or PlaceAt, and undoes it with Remove, passing the same word, start and
 * direction. SetCell and ClearCell keep the letter counts in step with the cells, while shared_
 * records the cells whose letter has more than one use.
 */
#include "fill/GridDF.h"

#include "common/Exceptions.h"

#include <algorithm>

TGridDF::TGridDF(int width, int height)
    : width_(width), height_(height), cells_(static_cast<size_t>(width) * height, Empty)
{
}

void TGridDF::SetCell(uint8_t letter, TPoint p)
{
    // Clearing first takes an old letter out of the counts, so overwriting it does not count the
    // cell twice.
    ClearCell(p);
    cells_[index(p)] = letter;
    if (letter > Unusable) {
        ++letterCount_;
        ++charCounts_[letter];
    }
}

void TGridDF::ClearCell(TPoint p)
{
    uint8_t &cell = cells_[index(p)];
    if (cell > Unusable) {
        --letterCount_;
        --charCounts_[cell];
    }
    cell = Empty;
}

bool TGridDF::Fits(const std::string &word, TPoint start, int direction) const
{
    const TPoint step = WordSearchSteps[direction];
    const int last = static_cast<int>(word.size()) - 1;
    // The path is straight, so when both ends are inside, the cells between them are too.
    if (!Inside(start) || !Inside({start.X + step.X * last, start.Y + step.Y * last}))
        return false;
    TPoint p = start;
    for (const char c : word) {
        const uint8_t cell = Cell(p);
        if (cell != Empty && cell != static_cast<uint8_t>(c))
            return false;
        p = {p.X + step.X, p.Y + step.Y};
    }
    return true;
}

TPoint TGridDF::startFor(TPoint crossing, int direction, int k)
{
    const TPoint step = WordSearchSteps[direction];
    // A crossing at (5, 2), direction 1 (east) and k = 2 give the start (3, 2).
    return {crossing.X - step.X * k, crossing.Y - step.Y * k};
}

bool TGridDF::FitsAt(const std::string &word, TPoint crossing, int direction, int k) const
{
    if (k < 0 || k >= static_cast<int>(word.size()))
        throw EQvError("Wrong shift!");
    return Fits(word, startFor(crossing, direction, k), direction);
}

// Expects a position that Fits accepted: nothing is checked here, and a different letter in the
// way would be overwritten.
void TGridDF::Place(const std::string &word, TPoint start, int direction)
{
    const TPoint step = WordSearchSteps[direction];
    TPoint p = start;
    for (const char c : word) {
        const uint8_t letter = static_cast<uint8_t>(c);
        if (Cell(p) == letter) {
            auto found = std::find_if(shared_.begin(), shared_.end(),
                                      [&](const TSharedCell &s) { return s.Cell == p; });
            if (found == shared_.end())
                shared_.push_back({p, 1});
            else
                ++found->Shares;
            ++totalShares_;
        } else {
            SetCell(letter, p);
        }
        p = {p.X + step.X, p.Y + step.Y};
    }
    ++placedWords_;
}

TPoint TGridDF::PlaceAt(const std::string &word, TPoint crossing, int direction, int k)
{
    const TPoint start = startFor(crossing, direction, k);
    Place(word, start, direction);
    return start;
}

void TGridDF::Remove(const std::string &word, TPoint start, int direction)
{
    const TPoint step = WordSearchSteps[direction];
    TPoint p = start;
    for (size_t i = 0; i < word.size(); ++i) {
        // Two words crossing at a cell give it Shares 1. Removing either one erases the entry and
        // leaves the letter; removing the other then clears the cell. A letter set beforehand
        // through SetCell gains a share from its first word, so it survives that word's removal.
        auto found = std::find_if(shared_.begin(), shared_.end(),
                                  [&](const TSharedCell &s) { return s.Cell == p; });
        if (found != shared_.end()) {
            --totalShares_;
            if (--found->Shares == 0)
                shared_.erase(found);
        } else {
            ClearCell(p);
        }
        p = {p.X + step.X, p.Y + step.Y};
    }
    --placedWords_;
}

int TGridDF::CountEmpty() const
{
    return static_cast<int>(std::count(cells_.begin(), cells_.end(), Empty));
}

bool TGridDF::operator==(const TGridDF &other) const
{
    return width_ == other.width_ && height_ == other.height_ && cells_ == other.cells_ &&
           placedWords_ == other.placedWords_ && letterCount_ == other.letterCount_ &&
           charCounts_ == other.charCounts_ && totalShares_ == other.totalShares_ &&
           shared_.size() == other.shared_.size() &&
           std::equal(shared_.begin(), shared_.end(), other.shared_.begin(),
                      [](const TSharedCell &a, const TSharedCell &b) {
                          return a.Cell == b.Cell && a.Shares == b.Shares;
                      });
}
