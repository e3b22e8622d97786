#pragma once

#include "words/KeyMacro.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TRegistry;

/// One outside dictionary: a program or web page a word can be looked up in, and how the word
/// reaches it (see RouteOf).
struct TDict
{
    TDict() = default;
    TDict(std::string name, std::string programLine, std::string programFile);

    std::string Name;
    std::string ProgramFile;
    /// A web address, a command line holding "%s", or the program to start (an optional
    /// folder to start it in, then "||", before any of these).
    std::string ProgramLine;
    std::string DdeService;
    std::string DdeTopic;
    std::string DdeCommand;
    /// Keys played to the program's window after the word was put on the clipboard.
    std::string KeyMacro;
    /// The registry subkey the entry was read from; empty for a new entry.
    std::string KeyName;

    /// Reads and writes the values of the registry opened on the entry's subkey; empty fields
    /// are not stored.
    void LoadFromRegistry(TRegistry &reg);
    void SaveToRegistry(TRegistry &reg) const;
    /// The subkey name; a new entry takes its name, with separators replaced, so that it stays
    /// one subkey.
    const std::string &GetKeyName();
};

/// How a word reaches a dictionary.
enum class TDictRoute
{
    /// A web address with the word percent-encoded into it.
    Web,
    /// A command sent over the program's own command channel (its DDE service and topic).
    CommandChannel,
    /// A program started with an argument vector, the word in place of "%s".
    CommandLine,
    /// The word on the clipboard, and the keystroke macro played into the program's window.
    Keystrokes,
};

/// The folder before "||" (empty without one) and the program part after it.
struct TProgramLine
{
    std::string Folder;
    std::string Program;
};
TProgramLine SplitProgramLine(const std::string &line);

TDictRoute RouteOf(const TDict &dict);

/// The pattern with every "%s" (in any letter case) replaced by the text, literally.
std::string FormatWithWord(const std::string &pattern, const std::string &text);

/// The web address of a look-up: "%s" replaced by the percent-encoded word, "www." addresses
/// given "http://". Nothing unless the address is http or https.
std::optional<std::string> WebLookupAddress(const std::string &pattern, const std::string &word);

/// A command line cut into its arguments at blanks; double quotes group blanks into one
/// argument and are dropped. No other character is special.
std::vector<std::string> SplitCommandLine(const std::string &line);

/// The argument vector of a command-line look-up: the line cut into arguments, then "%s" (any
/// letter case) replaced by the word inside each argument, so the word never splits or joins
/// arguments, whatever it holds.
std::vector<std::string> LookupArguments(const std::string &programPart, const std::string &word);

/// The macro with "%s" replaced by the word, every character of the word that a macro reads as
/// a key (+ ^ @ ~ { }) written as its braced name, so that it is typed.
std::string FormatMacroWithWord(const std::string &macro, const std::string &word);

/// When the text begins with a double quote, what stands between it and the next one (or the
/// end); otherwise the text.
std::string UnquotePath(const std::string &text);

/// What a look-up asks of the desktop. The program implements it; tests record the calls.
class TDictServices
{
public:
    virtual ~TDictServices() = default;

    virtual void OpenUrl(const std::string &url) = 0;
    /// Starts a program from an argument vector, in the folder given (empty: the current one),
    /// never through a shell. False when it could not be started.
    virtual bool StartProgram(const std::vector<std::string> &arguments,
                              const std::string &folder) = 0;
    /// Sends a command over a program's command channel; false when no channel answered.
    virtual bool SendCommand(const std::string &service, const std::string &topic,
                             const std::string &command) = 0;
    virtual void SetClipboardText(const std::string &text) = 0;
    /// Why keystrokes cannot reach other programs here; empty when they can.
    virtual std::string KeystrokesUnavailable() = 0;
    /// Looks for a top-level window by its title (exact, else one containing it); true when one
    /// was found, which later calls then aim at.
    virtual bool FindWindow(const std::string &title, bool visibleOnly) = 0;
    virtual void BringWindowForward() = 0;
    /// Empties the edit box that has the focus in the found window.
    virtual void ClearFocusedEdit() = 0;
    /// Plays keys into the found window; false when it no longer has the keyboard focus.
    virtual bool SendKeys(const std::vector<TKeyStroke> &keys) = 0;
    /// Tells the found window its hot key was pressed.
    virtual void SendHotKey() = 0;
    /// Waits, letting the program's own events run; true when the user pressed Esc meanwhile.
    virtual bool Wait(int milliseconds) = 0;
    virtual void ShowError(const std::string &text) = 0;
};

/// Looks the word up in the dictionary by its route. Failures are told through ShowError.
void LookUpWord(const TDict &dict, const std::string &word, TDictServices &services);

/// The outside dictionaries, as the registry key "Dicts" holds them, one subkey each.
class TDictList
{
public:
    std::vector<TDict> Items;

    /// Reads one entry per subkey of the registry opened on the "Dicts" key, which it is left on.
    void LoadFromRegistry(TRegistry &reg);
    /// Writes each entry into its subkey anew; subkeys of entries no longer listed stay.
    void SaveToRegistry(TRegistry &reg);
};

/// Replaces the first entry of the same name (case-sensitive), or appends.
void AddOrReplaceDict(TDictList &list, TDict dict);

/// Where the detection looks: the folders of executables (the PATH) and of desktop files.
struct TDictionaryProbe
{
    std::vector<std::string> ExecutableFolders;
    std::vector<std::string> DesktopFolders;
};

/// The probe of this system: $PATH, and the applications folders of the XDG data folders.
TDictionaryProbe SystemDictionaryProbe();

/// Drops the entries whose programs are gone, adds or replaces the dictionary programs that are
/// installed (found by their executables and desktop files), and saves the list into the
/// registry opened on the "Dicts" key.
void DetectDictionaryPrograms(TRegistry &reg, const TDictionaryProbe &probe);
