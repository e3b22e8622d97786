#pragma once

#include <string>
#include <vector>

class TGrid;

// Puzzle files for two outside solving programs, in the layouts the program's own importers
// read: a file written here opens again with the same grid, answers, numbers and clues.

/// The largest side of a grid the ".puz" file takes.
constexpr int MaxPuzSide = 39;

/// What the ".puz" export's boxes ask of the file.
struct TPuzExportOptions
{
    /// The file marks its solution as restricted: solving programs do not reveal it.
    bool Restrict = false;
    /// The solution is scrambled with the four-digit key; solving programs unscramble it when
    /// the solver gives the key, and check it against the file's checksum of the real letters.
    bool Scramble = false;
    int ScrambleKey = 0;
};

/// The ".puz" file (version 1.3 layout with its checksums) of a puzzle: solution, empty player
/// grid, title, author, copyright, the clues square by square (across before down), the
/// description as the notes, then the rebus squares and their texts (GRBS, RTBL) and the
/// circled squares (GEXT) when there are any. A puzzle opened from a locked file is written
/// with that file's scrambled solution and checksum. A puzzle opened from a version 2 file is
/// written as version 2.0 with its texts in UTF-8, and a diagramless one as diagramless
/// (TGrid::PuzFileForm). Throws EExportError "Unsupported size" for
/// a side over MaxPuzSide; bars and empty letter squares, which the file cannot hold, are
/// refused through RaiseUnsupportedFeature; a solution whose letters are not known ("?"), a
/// scramble key that is not four digits and a scrambled solution of letters other than A to Z
/// throw ECaptionedError.
std::string BuildPuzFile(const TGrid &grid, const TPuzExportOptions &options = {});
/// The characters of the puzzle's titles, notes and clues that its ".puz" file cannot hold, each
/// once and followed by a blank but the last: none for a file of version 2.0, which holds every
/// character; in version 1.3 those outside the code page of the text (the ANSI code page for
/// the titles and notes, the clue font's for the clues).
std::u16string PuzUnwritableCharacters(const TGrid &grid);

/// What the ".cmo" export's boxes ask of the file.
struct TCmoExportOptions
{
    /// The cells carry no letters: the solution is left out of the file.
    bool Restrict = false;
    /// Each clue ends with its word-length format in brackets.
    bool Cryptic = true;
    /// The bars are written; a grid with bars is refused without it.
    bool Barred = true;
};

/// A ".cmo" file and what it could not hold of the puzzle (one line each, for the warning).
struct TCmoFile
{
    std::string Bytes;
    std::vector<std::string> Losses;
};

/// The ".cmo" file of a puzzle: titles, each square (block, in the grid, its bars on the right
/// and below, its letter), then the clues, the across entries before the down entries. A clue
/// with its word-length format keeps it in brackets; the head of linked entries names the
/// others before its text, the later members refer to the head. Throws EExportError
/// "Unsupported size" for a side over 255; texts are cut to the 255 bytes a field holds, and
/// circles and the further letters of rebus squares are left out: the losses name each.
TCmoFile BuildCmoFile(const TGrid &grid, const TCmoExportOptions &options = {});
