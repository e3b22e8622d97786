#pragma once

#include <string>
#include <vector>

class TClue;
class TGrid;

/// The database line of an entry's clue: the grid's record of it, with the citation given in
/// its place unless that is empty (a citation of one blank clears it). Empty while the word
/// still has unfilled squares, and for a clue without text.
std::string MakeClueDatabaseLine(const TGrid &grid, const std::string &word, const TClue &clue,
                                 const std::string &citation, const std::string &date);

/// The database lines of the puzzle's clues: every entry that has a clue text of its own and no
/// unfilled square, square by square and across before down, with the citation and date given
/// (as MakeClueDatabaseLine takes them).
std::vector<std::string> PuzzleClueLines(const TGrid &grid, const std::string &citation,
                                         const std::string &date);
