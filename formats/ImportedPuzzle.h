#pragma once

#include <string>

class TGrid;

/// Makes an imported puzzle one that the program's writers write and their readers read back
/// alike, before it is the user's: the texts of its information are kept with tabs and line
/// breaks as blanks where they hold one line (its metadata pairs among them) and every line break
/// as a line feed where they hold several, without other control characters and without blanks
/// at their ends (TidyInfoText), and a rebus square whose letter is a mark such as "." (which
/// one-letter files read as a block) shows the first letter or digit of its text instead.
/// Refuses, with ECaptionedError and the importers' caption, a text of the information longer
/// than MaxInfoTextLength and a rebus text without a letter or digit.
void TidyImportedPuzzle(TGrid &grid);

/// What opens must save: the native file and the puzzle XML document of the imported puzzle are
/// measured as its saves would write them, and the puzzle the document opens as as its native
/// save would write that; a puzzle larger than any of these files may hold is refused
/// (ECaptionedError with the importers' caption, naming the file) now, not at a save.
void RequireImportSaves(TGrid &grid, const std::string &fileName);
