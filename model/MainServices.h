#pragma once

#include <string>
#include <vector>

class TClueDatabase;
class TRandomGenerator;
class TWordList;

/// A word list by name, with the open list the main window keeps for it (none when closed).
struct TWordListEntry
{
    std::string Name;
    TWordList *List = nullptr;
};

/// The main window's preferences for clues taken from a clue database.
struct TDatabaseCluePrefs
{
    /// "Default database clue": 0 "&Oldest", 1 "&Most recent", 2 "&Random".
    int DefaultClue = 0;
    /// "Most recent database clue first".
    bool MostRecentFirst = false;
    /// "Prefer solution &format in database".
    bool PreferSolutionFormat = false;
    /// "Format &insensitive database clue sorting".
    bool FormatInsensitive = false;
};

/// What a grid asks of the main window: settings it reads, shared resources it borrows and
/// the status bar.
class TMainServices
{
public:
    virtual ~TMainServices() = default;

    /// Sets the second panel of the status bar; an empty text clears it.
    virtual void SetStatusText(const std::string &text) = 0;
    /// Refreshes the captions of the puzzle windows (modified marks).
    virtual void UpdateWindowCaptions() = 0;
    /// "Edit with nums": numbers are shown while editing.
    virtual bool EditWithNumbers() const = 0;
    /// "Changing grid does not delete clue": clues with text stay where they are.
    virtual bool KeepCluesWithText() const = 0;
    virtual void SetKeepCluesWithText(bool keep) = 0;
    /// Returns one use of a clue database to the main window's cache; none does nothing.
    virtual void ReleaseClueDatabase(TClueDatabase *database) = 0;
    /// The program's running random generator.
    virtual TRandomGenerator &ProgramRandom() = 0;
    /// The open word lists, sorted by name.
    virtual std::vector<TWordListEntry> OpenWordLists() const = 0;
    /// "Use global lists": every puzzle uses the global word lists.
    virtual bool UseGlobalLists() const = 0;
    virtual std::string GlobalDefaultListName() const = 0;
    virtual void SetGlobalDefaultListName(const std::string &name) = 0;
    /// Deletes one word from the named open word list.
    virtual void DeleteWordFromList(const std::string &listName, const std::string &word) = 0;
    /// Shows a one-time hint with the given message-box style unless the hint bit is set in the
    /// shown-hints mask; returns the button pressed, or 0 when the hint was not shown.
    virtual int ShowHintOnce(const std::string &caption, const std::string &text, unsigned style,
                             unsigned hintBit) = 0;
    /// The preferences for clues taken from a clue database.
    virtual TDatabaseCluePrefs DatabaseCluePrefs() const { return {}; }
};
