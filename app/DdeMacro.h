#pragma once

#include <string>
#include <vector>

/// One bracketed command of a macro that other programs send to the running program.
struct TDdeCommand
{
    enum TKind
    {
        Open,            ///< OPEN("file") or OPEN("file", "template")
        Close,           ///< CLOSE()
        Print,           ///< PRINT()
        ExportDialog,    ///< EXPORT()
        ExportFormat,    ///< EXPORT("saved format", "file")
        ExportClipboard, ///< EXPORT(n): the Copy to Clipboard item at position n
        ExportGroup,     ///< EXPORTGROUP("saved group", "file")
        Quit,            ///< QUIT()
    };

    TKind Kind = Open;
    std::string File;
    /// The template of OPEN, or the saved format or group of an export.
    std::string Name;
    int Item = 0;

    bool operator==(const TDdeCommand &other) const = default;
};

/// The commands of a macro in the order to run them.
struct TDdeMacro
{
    std::vector<TDdeCommand> Commands;
    /// False when the text broke off (a "[" without its "]", or a quote never closed): the
    /// commands before the break run, nothing after it.
    bool Complete = true;
};

/// The clipboard items that EXPORT(n) may name: 0 Puzzle to 12 Key word grid solution.
constexpr int DdeClipboardItemCount = 13;

/// Reads the commands of a macro: lines of bracketed commands written one after another. A
/// string argument is in double quotes, with a double quote inside it written twice, so no file
/// name can end its command early or add one; brackets and line ends inside quotes are plain
/// text. Command names are matched in any letter case; a command that does not fit its form
/// exactly, or that is not known, is left out.
TDdeMacro ParseDdeMacro(const std::string &text);

/// A text as a string argument of a macro: in double quotes, inner quotes doubled.
std::string DdeQuote(const std::string &text);

/// The macro that opens a file, with a template's settings when one is named.
std::string MakeDdeOpenCommand(const std::string &fileName, const std::string &templateName = {});

/// The arguments of a command line with the files as whole paths: names relative to the folder
/// the program started in are made whole, byte for byte, whatever they hold. A leading "-e" or
/// "-E", which asks only for no start-up puzzle, stays as it is.
std::vector<std::string> WholeFileNames(std::vector<std::string> arguments,
                                        const std::string &startFolder);

/// What a second start hands to the running copy: macros that open each file of its command
/// line in order (names relative to the folder it started in made whole), as many as the
/// channel needs to carry them, each within what it takes in one request; a leading "-e" or "-E"
/// asks only for no start-up puzzle and is left out. None when no file was named.
std::vector<std::string> SecondStartMacros(const std::vector<std::string> &arguments,
                                           const std::string &startFolder);
