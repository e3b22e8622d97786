#pragma once

#include <string>

class TGrid;
class TMemoryStream;

/// Reads what follows the clues of a .puz file into the grid: the notes become the grid's
/// description, and the extra sections give rebus squares (GRBS with its table RTBL) and circled
/// squares (GEXT). The sections are walked by their tags and lengths in whatever order they
/// come; a section whose data are not one byte per square is passed over. The checksums are not
/// compared. A damaged tail ends the reading quietly, keeping what was read before it.
void ReadPuzExtraSections(TMemoryStream &stream, TGrid &grid);

/// Tells that the exported puzzle lost the formatting of its clues, over the grid's window.
void ShowFormattingLostWarning(TGrid &grid);
/// Refuses an export whose format cannot hold a feature of the puzzle (the feature named in the
/// message): throws ECaptionedError (caption "Error").
[[noreturn]] void RaiseUnsupportedFeature(const std::string &feature);
/// Refuses an export whose format cannot hold the puzzle's numbering: throws ECaptionedError
/// (caption "Error").
[[noreturn]] void RaiseUnsupportedNumbering();
