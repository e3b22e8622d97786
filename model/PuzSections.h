#pragma once

#include <cstdint>
#include <string>

class TGrid;
class TMemoryStream;

/// How a .puz file writes its texts: version 1 files in the ANSI code page, version 2 in UTF-8.
enum class TPuzTextCoding
{
    Ansi,
    Utf8,
};

/// A text of a .puz file as wide text.
std::u16string PuzTextToWide(const std::string &text, TPuzTextCoding coding);

/// The scrambled solution of a locked .puz file as the file holds it (row by row, one byte a
/// square) and the file's checksum of the real solution, kept so that the puzzle can be written
/// locked again. Empty for a puzzle that did not come from a locked file.
struct TLockedPuzSolution
{
    std::string Solution;
    uint16_t Checksum = 0;

    bool IsEmpty() const { return Solution.empty(); }
};

/// What a puzzle opened from a .puz file keeps of the file's form, so that an export writes the
/// same form again: a version 2 file writes its texts in UTF-8, and a diagramless puzzle (puzzle
/// type 0x0401) marks its blocks ":", which solving programs pass over when they unscramble a
/// locked solution. Other puzzles are written in the version 1.3 form.
struct TPuzFileForm
{
    bool Utf8 = false;
    bool Diagramless = false;

    bool IsDefault() const { return !Utf8 && !Diagramless; }
};

/// Reads what follows the clues of a .puz file into the grid: the notes become the grid's
/// description, and the extra sections give rebus squares (GRBS with its table RTBL) and circled
/// squares (GEXT). The sections are walked by their tags and lengths in whatever order they
/// come; a section whose data are not one byte per square is passed over. The checksums are not
/// compared. A damaged tail ends the reading quietly, keeping what was read before it; a rebus
/// text longer than a square holds is refused (RequireRebusTextLength).
void ReadPuzExtraSections(TMemoryStream &stream, TGrid &grid,
                          TPuzTextCoding coding = TPuzTextCoding::Ansi);

/// Tells that the exported puzzle lost the formatting of its clues, over the grid's window.
void ShowFormattingLostWarning(TGrid &grid);
/// Refuses an export whose format cannot hold a feature of the puzzle (the feature named in the
/// message): throws ECaptionedError (caption "Error").
[[noreturn]] void RaiseUnsupportedFeature(const std::string &feature);
/// Refuses an export whose format cannot hold the puzzle's numbering: throws ECaptionedError
/// (caption "Error").
[[noreturn]] void RaiseUnsupportedNumbering();
