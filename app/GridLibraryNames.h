#pragma once

#include <string>
#include <vector>

class TGrid;

/// The default name pattern of grid patterns added from puzzle files.
inline constexpr const char *DefaultPatternName = "%W words, %B blocks";

/// A grid pattern's name from a name pattern, its codes replaced by values of the grid: "%W"
/// words, "%C" letter squares, "%N" the running number, "%B" blocks and clue squares, "%Q" clue
/// squares and "%L" the word-length list ("9x2 7x4 ..." from the longest length) cut to its
/// first d items when a digit d follows (3 without one) each at its first place only; and every
/// "%X" followed by a length k, the item of that list for length k ("kxN"). A "%X" without a
/// length stays as it is.
std::string ExpandPatternName(const std::string &pattern, const TGrid &grid, int number);

/// The grid libraries of the folder: the names of its ".glb" files (extension in any case)
/// without the extension, sorted; none when the folder is missing.
std::vector<std::string> ListGridLibraries(const std::string &folder);

/// The library a grid's pattern goes to unless the user chooses another: for a grid of blocks
/// and letter squares alone, the American library when more than three quarters of its squares
/// are letter squares, else the standard one; none (empty) for a grid with bars, voids or clue
/// squares.
std::string DefaultGridLibrary(const TGrid &grid);
