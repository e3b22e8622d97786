#pragma once

#include "platform/Graphics.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TRegistry;

/// The word finder's limits ("List Usage").
struct TListUsage
{
    int32_t MinAnagramScore = 5;
    int32_t MaxAnagrams = 5;
    int32_t MaxMatches = 10000;
    /// Its low byte is the word finder's minimum score.
    int32_t MinFindScore = 5;
};

/// The spelling checker's limits ("Spell data").
struct TSpellData
{
    int32_t MinScore = 5;
    /// Never below 2.
    int32_t MinLength = 2;
    bool IgnoreUpperCase = false;
    bool IgnoreCapitalised = false;
};

/// The program's settings as the main window holds them: read once at start from the settings
/// key, read by every other part under these names, and partly written back at exit. Folder
/// settings ending with "/" are noted; the others are held without it.
struct TSettings
{
    /// The folder of the program file, without a final "/".
    std::string ProgramFolder;

    // The puzzle hosting service: its address (scheme and host, without a final "/"), the
    // account and the proxy.
    std::string WebService = DefaultWebService();
    std::string UserName;
    std::string Password;
    std::string Domain;
    std::string ProxyName;
    std::string ProxyPass;
    int ProxyPort = 0;
    std::string ProxyServer;
    /// Without a keyring, the passwords are kept in the user's password file (the user chose
    /// it); else for the session only. Not a registry value: the file exists or not.
    bool KeepPasswordsInFile = false;

    bool RecentFirst = false;
    TFont WordsFont = DefaultWordsFont();
    uint8_t WordsFontPitch = 0;
    /// Ends with "/".
    std::string DatabaseDir;
    int UseCount = 0;
    /// The custom colours of the colour dialogs, as comma text; empty when there are none.
    std::string CustomColors;
    int V8FullInst = 0;
    bool AutofindAlternatives = false;
    bool InfoOnOpen = false;
    bool ExportSameFolder = false;
    TColor CursorColour = 0x0000FF;
    TColor PuzzleVisibleColour = 0xFF0000;
    TColor SelectedBackground = 0x80FFFF;
    TColor SelectedForeground = 0x000080;
    TColor SelectedKeyword = 0x0000FF;
    int TopMargin = 2500;
    int BottomMargin = 2300;
    int LeftMargin = 2400;
    int RightMargin = 2300;
    int DefDatabaseClue = 0;
    bool MakeBackups = false;
    bool RightDownToggle = true;
    bool CluesByDirection = false;
    int AutoDictavoFormat = 1;
    bool UppercaseAnswers = false;
    bool CheckIntersects = false;
    bool NewAtStartUp = true;
    bool NoUrls = false;
    /// The web look-up's address, "%s" standing for the word; empty for the program's own page.
    std::string DefWebLookup;
    int DatabaseFormats = 0;
    bool NoOrphanClues = false;
    bool EditWithNums = true;
    int BritishEnglish = 0;
    int ClueGutter = 5;
    int ClueWidth = 50;
    int ColumnSpace = 6;
    /// Most recent first.
    std::vector<std::string> RecentFiles;
    TListUsage ListUsage;
    TSpellData SpellData;
    std::string ListDir;
    std::string SettingsFile;
    std::string TemplateDir;
    std::string PuzzleDir;
    std::string GridLibrary;
    std::string NoClueText;
    int WindowHeight = 440;
    int WindowWidth = 410;
    int WindowLeft = 50;
    int WindowTop = 50;
    int ReviewHeight = 0;
    int ReviewWidth = 0;
    /// The vowel class of word patterns: "[" + the vowels + "]", 8-bit text.
    std::string Vowels;
    std::string AnagramList;
    std::string SpellingList;
    std::string HtmlExt = ".html";
    uint32_t ShownHints = 0;
    bool UseGlobalLists = false;
    std::vector<std::string> GlobalLists;
    std::string GlobalDefaultList;

    // Derived from the values above.
    std::string ThemesFolder() const { return ListDir + "/Themes"; }
    /// The folder of the clue editor's custom look-up files, beside the templates folder.
    std::string CustomLookupFolder() const;

    /// Courier New, 10 points, in the window-text colour.
    static TFont DefaultWordsFont();
    /// The address of the hosting service the program publishes to unless told otherwise.
    static std::string DefaultWebService();
};

/// The vowels of word patterns before they are wrapped in "[" and "]", 8-bit text.
const std::string &DefaultVowels();

/// Reads every setting from the open settings key in the order the program always has, writing
/// integer settings that are missing back with their defaults. afterShownHints runs right after
/// "Shown hints" is read (the word lists are loaded there); the global word lists are read after
/// it. The program folder must be set first.
void ReadSettings(TRegistry &reg, TSettings &settings,
                  const std::function<void()> &afterShownHints = {});

/// Keeps of the global word lists those that isOpen accepts; the global default list becomes the
/// default name when it is not open.
void ResolveGlobalLists(TSettings &settings, const std::function<bool(const std::string &)> &isOpen,
                        const std::string &defaultName);

/// Writes what the program keeps of a session when the main window closes. currentFolder becomes
/// "Puzzle Dir" unless it is empty. Passwords are never written in the clear: without a
/// protected store for them their values are removed.
void WriteExitSettings(TRegistry &reg, const TSettings &settings, const std::string &currentFolder);

/// Writes the settings the Preferences dialog edits, as "Save as default" keeps them for the next
/// start. The custom look-ups and the outside dictionaries are written by their own lists.
void WritePreferenceSettings(TRegistry &reg, const TSettings &settings);

/// The current folder is changed to "Puzzle Dir", else to the program's own "Puzzles" folder;
/// when neither can be entered it stays.
void EnterPuzzleFolder(const TSettings &settings);
