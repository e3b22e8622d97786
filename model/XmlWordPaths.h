#pragma once

#include "model/GridTypes.h"

#include <vector>

class TGrid;

/// One straight part of a word of puzzle XML: its first square, direction and length.
struct TXmlWordPart
{
    TPoint Start;
    TWordDirection Direction = wdAcross;
    int Length = 1;

    TPoint Last() const { return StepPoint(Start, Direction, Length - 1); }
};

/// How the squares of a word lie on the grid.
enum class TXmlWordShape
{
    Straight,  // one straight run: the entry that starts on its first square
    Linked,    // whole entries of the grid, each named once: a linked group
    Continued, // a whole entry, then parts that turn off its end as the grid's runs allow
    Astray,    // anything else: no squares, diagonal, bent or jumping paths, parts of entries
};

/// A word's squares read as parts of the grid's entries.
struct TXmlWordPath
{
    TXmlWordShape Shape = TXmlWordShape::Astray;
    std::vector<TXmlWordPart> Parts;
};

/// Reads the word's squares, in order, against the grid's runs of letters. A word that runs
/// straight is one part whatever the grid holds; a word of several parts must follow the grid:
/// either every part is a whole entry (a linked group, no entry twice), or the first part is a
/// whole entry and each later part starts on the square after the end of the one before, turned
/// into the other direction, and runs to the end of its run (continued parts). Any other path
/// would link or mark squares that belong to other entries.
TXmlWordPath ReadXmlWordPath(const TGrid &grid, const std::vector<TPoint> &squares);
