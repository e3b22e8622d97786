#pragma once

#include <string>

class TClueDatabase;

/// The caption of the messages a puzzle file carries for the user.
inline constexpr const char *FileMessageCaption = "Open Puzzle";

/// How opening a clue database for a grid reports a failure.
enum class TDatabaseOpening
{
    /// Any failure gives no database.
    Quiet,
    /// A malformed database raises its format error; any other failure gives no database.
    RaiseFormatErrors,
};

/// What reading and writing a puzzle file asks of the main window and of the puzzle window that
/// shows the grid. Each default is what a grid read or written without the program around it
/// gets: no clue databases, no dialogs.
class TGridFileServices
{
public:
    virtual ~TGridFileServices() = default;

    /// The program's default word-list name, which a file's "Default" stands for.
    virtual std::string DefaultWordListName() const { return "Default"; }
    /// The program's clue-database folder, with its trailing separator.
    virtual std::string ClueDatabaseFolder() const { return {}; }
    /// Opens the clue database of a full path, or shares an open one: one counted use that the
    /// grid returns through TMainServices::ReleaseClueDatabase; null on a failure it does not
    /// raise.
    virtual TClueDatabase *OpenClueDatabase(const std::string &, TDatabaseOpening)
    {
        return nullptr;
    }
    /// The full path of an open clue database.
    virtual std::string ClueDatabasePath(const TClueDatabase &) const { return {}; }
    /// The folder of the theme lists, which holds the blacklist of the accidental-word scan.
    virtual std::string ThemeListFolder() const { return {}; }
    /// Dots per inch of the screen, which turns the stored square size into pixels.
    virtual int ScreenPixelsPerInch() const { return 96; }
    /// Hides the Find Word and Find Anagrams dialogs before a grid is read.
    virtual void HideSearchDialogs() {}
    /// Hides the puzzle window's clue menu (word searches and sudokus have no clues to edit).
    virtual void HideClueMenu() {}
    /// Sets the puzzle window's margin around the grid, in pixels (room for side labels).
    virtual void SetGridMargin(int) {}
};
