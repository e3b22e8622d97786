#pragma once

#include <string>

class TGrid;

// Puzzle files for two outside solving programs, in the layouts the program's own importers
// read: a file written here opens again with the same grid, answers, numbers and clues.

/// The largest side of a grid the ".puz" file takes.
constexpr int MaxPuzSide = 39;

/// The ".puz" file (version 1.3 layout with its checksums) of a puzzle: solution, empty player
/// grid, title, author, copyright, the clues square by square (across before down) and the
/// description as the notes. Throws EExportError "Unsupported size" for a side over MaxPuzSide;
/// a grid with bars, squares of several letters or empty letter squares, which the file cannot
/// hold, is refused through RaiseUnsupportedFeature.
std::string BuildPuzFile(const TGrid &grid);

/// The ".cmo" file of a puzzle: titles, each square (block, in the grid, its bars on the right
/// and below, its letter), then the clues, the across entries before the down entries. A clue
/// with its word-length format keeps it in brackets; the head of linked entries names the
/// others before its text, the later members refer to the head. Throws EExportError
/// "Unsupported size" for a side over 255; texts are cut to the 255 bytes a field holds.
std::string BuildCmoFile(const TGrid &grid);
