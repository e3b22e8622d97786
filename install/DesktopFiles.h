#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

/// A desktop entry that starts a program: what a shortcut or a file association becomes on a
/// freedesktop desktop.
struct TDesktopEntry
{
    std::string Name;
    std::string Comment;
    /// The program (an absolute path) and the arguments before the files it is given.
    std::string Program;
    std::vector<std::string> Arguments;
    std::string WorkingFolder;
    std::vector<std::string> MimeTypes;
    /// Shown in the applications menu; otherwise the entry only serves the file types.
    bool InMenu = false;
};

/// The characters a desktop reads as quoting or shell syntax in the Exec key, so that an
/// argument holding one must be quoted to reach the program as it is.
inline constexpr const char *ExecReservedCharacters = " \t\n\"'\\><~|&;$*?#()`";

/// Whether an argument of the Exec key (the program among them) must be written in quotes: it is
/// empty or holds a reserved character. The generic launcher of xdg-utils takes quotes
/// literally and splits the line on blanks, so it cannot start a program whose path needs them.
bool ExecArgumentNeedsQuoting(const std::string &argument);

/// The text of a ".desktop" file for the entry. Throws EQvError when a text holds a line break
/// or another control character, which an entry cannot carry.
std::string DesktopEntryText(const TDesktopEntry &entry);

/// The text of a ".directory" file naming a menu folder.
std::string MenuDirectoryText(const std::string &name);

/// The text of a ".menu" file that puts one entry into a folder of its own in the applications
/// menu.
std::string MenuFolderText(const std::string &folderName, const std::string &directoryFile,
                           const std::string &desktopFile);

/// One file type of a shared-mime-info package.
struct TMimeType
{
    std::string Type;
    std::string Comment;
    std::vector<std::string> Globs;
    /// A little-endian 32-bit number at the start of the file that marks the type; 0 for none.
    uint32_t Magic = 0;
};

/// The text of a shared-mime-info package defining the types.
std::string MimePackageText(const std::vector<TMimeType> &types);

/// Whether the type database of a data folder (its "mime/globs2") or of the system's data
/// folders already gives a type to file names matching the pattern ("*.jpz").
bool MimeGlobClaimed(const std::string &pattern, const std::vector<std::string> &dataFolders);

/// The data folders of the desktop: $XDG_DATA_HOME and those of $XDG_DATA_DIRS.
std::vector<std::string> DesktopDataFolders();

/// The list of default applications ("mimeapps.list") with the entry as the default for each
/// type of defaults and among the added associations for each type of added; lines of others
/// stay as they were.
std::string WithMimeAppsEntries(const std::string &text, const std::string &desktopFile,
                                const std::vector<std::string> &defaults,
                                const std::vector<std::string> &added);

/// The file that the list of default applications is: the one its link leads to, since a list
/// kept with one's other settings files is often a link into their folder, and the link stays.
/// Throws EQvError, whose text says why in a clause ("... is not a file of your own"), when that
/// is there but is not a regular file of the user's own, which the program leaves alone, or
/// cannot be found.
std::filesystem::path EditableMimeAppsList(const std::filesystem::path &list);

/// The list without the entry: it is taken out of every type's list and a type whose list is
/// then empty goes; the other entries stay.
std::string WithoutMimeAppsEntries(const std::string &text, const std::string &desktopFile);

/// Rebuilds the type database of a "mime" folder with update-mime-database; a failure is only
/// returned, since the files stay right and the next rebuild takes them in.
bool UpdateMimeDatabase(const std::string &mimeFolder);

/// Removes a type-database folder that update-mime-database generated for our package once no
/// package is left in its "packages" folder; a folder that still serves others stays.
void RemoveGeneratedMimeFolder(const std::string &mimeFolder);
