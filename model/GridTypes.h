#pragma once

#include "common/WordFormat.h"
#include "platform/Graphics.h"

#include <cstdint>

/// Direction of a word and index of a square's two clue slots.
enum TWordDirection : uint8_t
{
    wdDown = 0,
    wdAcross = 1
};

/// The direction that crosses d.
constexpr TWordDirection OtherDirection(TWordDirection d)
{
    return d == wdAcross ? wdDown : wdAcross;
}

/// The square count steps from p along d (backwards for a negative count).
constexpr TPoint StepPoint(TPoint p, TWordDirection d, int count = 1)
{
    return d == wdAcross ? TPoint{p.X + count, p.Y} : TPoint{p.X, p.Y + count};
}

/// Symmetry that editing applies to blocks, voids, clue squares and bars.
enum TSymmetry : uint8_t
{
    symNone = 0,
    symNormal = 1,    // half turn
    symDual = 2,      // half and quarter turns
    symLeftRight = 3, // mirror about the middle column
    symTopBottom = 4, // mirror about the middle row
};

enum TNumberingScheme : uint8_t
{
    nsStandard = 0,
    nsSequential = 1,
    nsCoded = 2,
    nsNone = 3
};

enum TPuzzleKind : uint8_t
{
    pkCrossword = 0,
    pkSudoku = 1,
    pkWordSearch = 2
};

/// What a grid shows: the grid for editing, the puzzle as the solver sees it, the solution.
enum TGridView : uint8_t
{
    gvEdit = 0,
    gvPuzzle = 1,
    gvSolution = 2
};

enum TSideLabels : uint8_t
{
    slNumbers = 0,
    slLetters = 1,
    slRoman = 2
};

enum TStyleCheck : uint8_t
{
    scOff = 0,
    scAmerican = 1,  // two-letter words and unchecked letters
    scCryptic = 2,   // two-letter words and consecutive unchecked letters
    scTwoLetter = 3, // two-letter words only
};

enum TClueOrder : uint8_t
{
    coNormal = 0,
    coAlphabetical = 1,
    coByPosition = 2,
    coRandom = 3,
};

enum TSquareType : uint8_t
{
    stLetter = 0,
    stBlock = 1,
    stVoid = 2,    // outside the grid's shape
    stClue = 3,    // arrowword clue square, always a TClueSquare
    stCovered = 4, // covered by a placed picture
};

/// Greatest grid side that puzzle files may hold.
constexpr int MaxGridSide = 50;
/// Greatest grid side the program builds (the resize dialog may go beyond the file limit).
constexpr int MaxEditableSide = 999;
