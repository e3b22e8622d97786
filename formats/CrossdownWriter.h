#pragma once

#include <string>

class TGrid;

/// Writes the puzzle as a Crossdown file (".xwd"): one little-endian record of 14,156 bytes
/// with the cells, the entry numbers, up to 179 clues and the author. A puzzle the record cannot
/// hold (another numbering or clue order, a grid that is not square or wider than 23, clue
/// squares, pictures, bars, links, more than 179 entries) is refused with an error box before
/// anything is written, and the export ends silently. Afterwards the user is told when clues
/// lost their formatting.
void ExportCrossdown(TGrid &grid, const std::string &fileName);
