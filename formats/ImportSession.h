#pragma once

#include "common/ReadReport.h"
#include "model/GridTypes.h"

#include <string>
#include <string_view>
#include <vector>

class TGrid;
struct TXmlReadReport;

/// One import as the main window asks for it.
struct TImportRequest
{
    std::string FileName;     // the imported file; the new puzzle is named after it
    std::string TemplateName; // the template to build the puzzle from; empty for the default
    bool CtrlHeld = false;    // letters are read as "?" (the solution stays hidden)
};

/// What the importers ask of the main window. The window keeps the importing flag, opens a
/// template into a new puzzle window of the imported size, and closes that window again when
/// the import fails halfway.
class TImportTarget
{
public:
    virtual ~TImportTarget() = default;

    /// Sets or clears the importing flag: while it is set, a template opened for the import
    /// never brings its own layout.
    virtual void SetImporting(bool on) = 0;
    /// Opens the request's template (the default template when none is named) into a new
    /// puzzle window of width x height squares, named after the imported file, and returns its
    /// grid.
    virtual TGrid &NewGridForImport(const TImportRequest &request, int width, int height) = 0;
    /// Closes the window of a grid whose import failed after the window was opened.
    virtual void DiscardImport(TGrid &grid) = 0;
};

/// An imported puzzle, with what the import tells the user about it.
struct TImportResult
{
    TGrid *Grid = nullptr;
    TReadReport Report;
};

/// The frame of one import: checks the size, keeps the importing flag set from then on, opens
/// the new grid with undo recording off, and finishes the puzzle with an empty undo history,
/// links that hold together and its texts as every file gives them back (TidyImportedPuzzle).
/// What the import could not keep is told in one notice at the end.
/// Whatever ends the import early, the flag is cleared and a grid opened for it is discarded.
class TImportSession
{
public:
    TImportSession(TImportTarget &target, const TImportRequest &request);
    ~TImportSession();
    TImportSession(const TImportSession &) = delete;
    TImportSession &operator=(const TImportSession &) = delete;

    /// Refuses a side outside 1 to the largest side, then opens the grid for the import.
    TGrid &Begin(int width, int height, int maxSide = MaxGridSide);
    /// Numbering normal, kind crossword, then as FinishAsRead, the grid renumbered and its
    /// statistics shown. The grid is the target's from here on.
    TImportResult Finish();
    /// The end of an import whose file brings the puzzle's kind and numbering: links that do
    /// not hold together are dropped, undo recording is back on with nothing recorded, and the
    /// notice on what was left out closes the report. The grid is the target's from here on.
    TImportResult FinishAsRead();
    /// Keeps the clues that the grid could not hold and the pictures it could not read, to name
    /// them in the closing notice.
    void NoteUnplacedClues(const TXmlReadReport &report);
    /// Keeps the notices of a reading into the grid for the report.
    void NoteReport(const TReadReport &report);

private:
    void handOver();
    TImportResult result() const;

    TImportTarget &target_;
    const TImportRequest &request_;
    TGrid *grid_ = nullptr;
    bool importing_ = false;
    bool finished_ = false;
    std::vector<std::string> unplacedClues_;
    size_t unplacedCount_ = 0;
    std::vector<std::string> unreadPictures_;
    bool linksDropped_ = false;
    TReadReport report_;
};

/// The caption of the importers' messages.
inline constexpr const char *ImportCaption = "File Open";

/// Refuses the file: throws ECaptionedError with the message and the importers' caption.
[[noreturn]] void RefuseImport(const std::string &text);
/// Refuses a grid side outside 1 to the largest side (the file limit of 50 squares, or less
/// where a format holds less).
void CheckImportSize(int width, int height, int maxSide = MaxGridSide);
/// Refuses a file that ends before the puzzle it describes is complete.
[[noreturn]] void RefuseTruncatedImport();
/// The whole file; refuses a file too large to be a puzzle of another program.
std::string ReadImportFile(const std::string &fileName);
