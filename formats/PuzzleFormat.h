#pragma once

#include "formats/ImportSession.h"

#include <string>
#include <vector>

class TExportSettings;
class TGrid;

/// What a puzzle file format can do and hold, one bit each.
enum TFormatCapability : unsigned
{
    fcRead = 1u << 0,         ///< the program opens its files
    fcWrite = 1u << 1,        ///< the program exports puzzles to it
    fcRebus = 1u << 2,        ///< squares of several letters
    fcCircles = 1u << 3,      ///< circled squares
    fcBars = 1u << 4,         ///< bars between squares
    fcPictures = 1u << 5,     ///< pictures on the grid
    fcClueSquares = 1u << 6,  ///< arrowword clue squares
    fcCodedPuzzles = 1u << 7, ///< puzzles of numbered letters
    fcWordSearches = 1u << 8,
    fcSudoku = 1u << 9,
};
/// A set of TFormatCapability bits.
using TFormatCapabilities = unsigned;

/// One file type of the Open dialog, such as "Across puzzles" with "*.PUZ".
struct TOpenFilter
{
    std::string Caption;
    /// One "*.ext" pattern: the extension the format reads, in any letter case.
    std::string Pattern;
    /// The pattern is among the dialog's "Crossword files" too.
    bool IsCrosswordFile = true;
};

/// A puzzle file format of another program, or the program's puzzle XML: its name, the files
/// it reads, what it can hold, and its reader and writer side by side. Both report failure by
/// throwing: ECaptionedError carries the text and caption the user sees, EExportError a
/// refusal of the export in the program's words, and EAbort ends quietly when the user has
/// been told already.
class TPuzzleFormat
{
public:
    virtual ~TPuzzleFormat() = default;

    /// The "format" value of an export settings list and the format's caption in the export
    /// dialog.
    virtual std::string Name() const = 0;
    /// The extension an export is written with, without the dot.
    virtual std::string Extension() const = 0;
    /// The file types the Open dialog offers for the format.
    virtual std::vector<TOpenFilter> OpenFilters() const = 0;
    virtual TFormatCapabilities Capabilities() const = 0;
    bool Can(TFormatCapability capability) const { return (Capabilities() & capability) != 0; }

    /// Whether an export of the grid is offered: the format holds the grid's kind of puzzle,
    /// its clue squares and its pictures.
    virtual bool Holds(const TGrid &grid) const;

    /// Opens the request's file as a new puzzle of the target.
    virtual TImportResult Read(TImportTarget &target, const TImportRequest &request) const = 0;
    /// Writes the grid to the file, whole or not at all, with the options of the settings list.
    /// A format that cannot write refuses with EExportError "Invalid export format".
    virtual void Write(TGrid &grid, const TExportSettings &settings,
                       const std::string &fileName) const;
};
