#pragma once

#include <string>

class TClue;
class TGrid;

/// The database line of an entry's clue: the grid's record of it, with the citation given in
/// its place unless that is empty (a citation of one blank clears it). Empty while the word
/// still has unfilled squares, and for a clue without text.
std::string MakeClueDatabaseLine(const TGrid &grid, const std::string &word, const TClue &clue,
                                 const std::string &citation, const std::string &date);
