#pragma once

#include <string>

class TClue;
class TGrid;

/// The clue's text without any mark-up, in the clue font's character set; empty for no clue or
/// a clue without text.
std::string GetCluePlainText(const TClue *clue, const TGrid &grid);
