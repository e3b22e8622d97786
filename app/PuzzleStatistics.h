#pragma once

#include "model/GridTypes.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

class TGrid;
class TKeyWord;

/// A word the statistics list: an entry of the grid, or a key word of a word search.
struct TStatWord
{
    std::string Text; // the answer as clue lists show it, or the key word's letters
    TPoint Start;
    TWordDirection Direction = wdAcross;
    int Length = 0;              // characters of the grid word
    TKeyWord *KeyWord = nullptr; // the key word of a word search
};

/// What the statistics count of a puzzle's squares, words, letters and clues.
struct TPuzzleStatistics
{
    static constexpr int ShortestCounted = 2;
    static constexpr int LongestCounted = 50;

    bool WordSearch = false;
    int AcrossWords = 0;
    int DownWords = 0;
    int KeyWordCount = 0;
    int Blocks = 0;
    int LetterSquares = 0;
    int EmptyLetterSquares = 0;
    int VoidSquares = 0; // voids and squares covered by pictures
    int ClueSquares = 0;
    int Givens = 0;
    int Incomplete = 0;
    int Unwritten = 0;
    int ClueCharacters = 0;
    int Interlocking = 0;
    int NonInterlocking = 0;
    int TwoLetterWords = 0;
    int Repeats = 0;
    int TotalLetters = 0;
    /// Words of each length from 2 to 50; words of other lengths are not counted here.
    std::array<int, LongestCounted - ShortestCounted + 1> LengthCounts{};
    std::vector<TStatWord> Words;
    /// How often each letter code stands alone in a square.
    std::array<int, 256> LetterCounts{};
    /// The multi-letter square texts with their counts, in the order first met.
    std::vector<std::pair<std::string, int>> MultiLetterTexts;
    std::string Alphabet;

    /// Across and down words, or the key words of a word search.
    int WordCount() const { return WordSearch ? KeyWordCount : AcrossWords + DownWords; }
    int LargestLengthCount() const;
    /// Blocks and clue squares in percent of those and the letter squares; 0 without any.
    double BlockPercent() const;
    /// The block percentage as the dialog shows it: two decimals and "%".
    std::string BlockPercentText() const;
    /// Blocks take a sixth of the grid or more.
    bool TooManyBlocks() const;
    /// Letters per word with two decimals; empty without words.
    std::string MeanLengthText() const;
    /// The letters used, in code order.
    std::string UsedLetters() const;
    /// The letters of the puzzle's alphabet that no square uses.
    std::string UnusedLetters() const;
    /// Every used letter belongs to the alphabet and every letter of it is used.
    bool IsPangram() const;
    /// The counts of the letters, of the squares, of the multi-letter texts and the letters by
    /// frequency, as one text.
    std::string LetterReport() const;
};

/// Counts the puzzle as it stands; a word search counts its key words as its words. The
/// clues are first brought in line with the answers.
TPuzzleStatistics ComputeStatistics(TGrid &grid);
