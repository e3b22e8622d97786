#pragma once

#include "model/GridTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// The eight directions of a word search, with y growing downwards: 0 north-east, 1 east,
/// 2 south-east, 3 south, 4 south-west, 5 west, 6 north-west, 7 north. Direction d and
/// (d + 4) % 8 are opposite.
constexpr std::array<TPoint, 8> WordSearchSteps = {
    {{1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}}};

/// The letter grid of a word-search layout: W x H cells indexed from 0, each empty (0), not
/// usable (1: a block, void or other square that takes no letter) or holding a letter. Words may
/// share letters; a shared cell counts how many further words use its letter, so that taking
/// words back in any order leaves each letter as long as a word or the puzzle still needs it.
class TGridDF
{
public:
    static constexpr uint8_t Empty = 0;
    static constexpr uint8_t Unusable = 1;

    struct TSharedCell
    {
        TPoint Cell;
        int Shares = 0;
    };

    TGridDF(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Inside(TPoint p) const { return p.X >= 0 && p.Y >= 0 && p.X < width_ && p.Y < height_; }
    uint8_t Cell(TPoint p) const { return cells_[index(p)]; }
    void SetCell(uint8_t letter, TPoint p);
    void ClearCell(TPoint p);

    /// The word fits from start in direction d: both ends inside, every cell empty or holding
    /// the same letter.
    bool Fits(const std::string &word, TPoint start, int direction) const;
    /// Fits for the start k letters before the crossing point (the word's (k+1)-th letter there).
    /// Throws EQvError "Wrong shift!" when k is not inside the word.
    bool FitsAt(const std::string &word, TPoint crossing, int direction, int k) const;
    void Place(const std::string &word, TPoint start, int direction);
    /// Place from the start k letters before the crossing point; returns the start.
    TPoint PlaceAt(const std::string &word, TPoint crossing, int direction, int k);
    /// Takes a placed word back: a shared cell loses one share and keeps its letter, any other
    /// cell is emptied.
    void Remove(const std::string &word, TPoint start, int direction);

    int PlacedWords() const { return placedWords_; }
    int LetterCount() const { return letterCount_; }
    int CharCount(uint8_t c) const { return charCounts_[c]; }
    int TotalShares() const { return totalShares_; }
    const std::vector<TSharedCell> &SharedCells() const { return shared_; }
    int CountEmpty() const;
    bool operator==(const TGridDF &other) const;

private:
    int index(TPoint p) const { return p.X * height_ + p.Y; }
    static TPoint startFor(TPoint crossing, int direction, int k);

    int width_;
    int height_;
    std::vector<uint8_t> cells_;
    int placedWords_ = 0;
    int letterCount_ = 0;
    std::array<int, 256> charCounts_{};
    std::vector<TSharedCell> shared_;
    int totalShares_ = 0;
};
