/*
 * Works out what an installation wizard proposes and refuses. DetectInstallation reads the
 * registry hives, and its result steers DefaultInstallFolder, which falls back on the folder kept
 * in the user's settings. ProgramFolderProblem then tests a chosen folder, cheap checks of the
 * text first and the file system after, and returns the first objection as a sentence for the
 * user. PlaceOfInstallation turns a folder into the set of places to install to. Nothing here
 * changes the disk or the registry.
 */
#include "install/InstallChoices.h"

#include "common/OSProcs.h"
#include "common/StrConst.h"
#include "install/DesktopFiles.h"
#include "install/InstallManifest.h"
#include "install/Uninstall.h"
#include "install/WrittenFolders.h"
#include "platform/Registry.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::time_t OldProgramSeconds = 600 * 24 * 3600;

// Newest first, since earlierKey returns the first match: with both 7 and 5.0 present, 7 is the
// one examined.
const char *const EarlierKeys[] = {"\\SOFTWARE\\Quorvane\\7", "\\SOFTWARE\\Vorkant\\Quorvane\\6.0",
                                   "\\SOFTWARE\\Vorkant\\Quorvane\\5.0"};

bool hasKey(HKEY root, const std::string &key)
{
    TRegistry reg(root);
    return reg.KeyExists(key);
}

// An earlier version's key counts only when it holds its author.
std::optional<std::string> earlierKey(HKEY root)
{
    for (const char *key : EarlierKeys) {
        TRegistry reg(root);
        if (reg.OpenKeyReadOnly(key) && reg.ValueExists("Author"))
            return std::string(key);
    }
    return std::nullopt;
}

// An earlier version is confirmed by its program's path entry or the folder it was installed to.
bool confirmed(HKEY root, const std::string &key)
{
    // Program path entries are looked up in the machine's hive whichever root the key came from;
    // root matters just for the InstallRoot test below.
    TRegistry machine(HKEY_LOCAL_MACHINE);
    const std::string paths = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
    if (machine.KeyExists(paths + "qvn6.exe") || machine.KeyExists(paths + "qvn5.exe"))
        return true;
    TRegistry reg(root);
    return reg.OpenKeyReadOnly(key) && !reg.ReadString("InstallRoot").empty();
}

// Text of blanks alone gives an empty string, which callers read as no value.
std::string trimmed(std::string text)
{
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// This version's last folder, from the user's settings.
std::string readInstalledRoot()
{
    try {
        TRegistry reg(HKEY_CURRENT_USER);
        if (!reg.OpenKeyReadOnly(ProductKey()))
            return {};
        std::string root = trimmed(reg.ReadString("InstallRoot"));
        // The size test keeps a lone "/" from shrinking to nothing.
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
        return root;
    } catch (const std::exception &) {
        return {};
    }
}

// Compares by path components, not by text, so "/opt/ab" is not inside "/opt/a": the relative path
// is "../ab". "/opt/a/b" gives "b" and the same folder gives ".", which both count. An empty
// result means that no relative path exists.
bool isInsideOrSame(const fs::path &inner, const fs::path &outer)
{
    const fs::path relative = inner.lexically_relative(outer);
    return !relative.empty() && *relative.begin() != "..";
}

// Where on the folder's path a character lies, in the words of a refusal.
std::string whereOnThePath(const fs::path &folder, const fs::path &part)
{
    return part == folder ? "its name" : "the name of the folder " + part.string() + " on its path";
}

std::string characterName(char c)
{
    if (c == ' ')
        return "a blank";
    // The double quote itself is shown between single quotes, so that the message stays readable.
    const std::string quote = c == '"' ? "'" : "\"";
    return "the character " + quote + c + quote;
}

// Why the desktop could never start a program from the folder: the first folder on its path
// whose name holds a character that stops it, named with that character.
std::optional<std::string> unstartableName(const fs::path &folder)
{
    const std::string start =
        "The desktop cannot start a program from the folder " + folder.string() + ": ";
    // Grows with each component, so at a bad name it holds the path down to that folder, which
    // whereOnThePath compares with the whole.
    fs::path part;
    for (const fs::path &component : folder) {
        part /= component;
        const std::string name = component.string();
        // The desktop looks the program of an entry up before it reads "%%" as "%".
        if (name.find('%') != std::string::npos)
            return start + whereOnThePath(folder, part) +
                   " holds \"%\". Please choose another folder.";
        // The generic launcher of xdg-utils, which desktops without one of their own use,
        // splits the program's path on blanks and takes quotes literally.
        const size_t reserved = name.find_first_of(ExecReservedCharacters);
        if (reserved != std::string::npos)
            return start + whereOnThePath(folder, part) + " holds " +
                   characterName(name[reserved]) +
                   ", and no folder on a program's path may hold a blank or one of the characters "
                   "\" ' \\ < > ~ | & ; $ * ? # ( ) `. Please choose another folder.";
    }
    return std::nullopt;
}

} // namespace

TInstallDetection DetectInstallation()
{
    TInstallDetection result;
    try {
        std::optional<std::string> candidate;
        HKEY candidateRoot = HKEY_CURRENT_USER;
        // Without write access the machine's hive is passed over, even if it holds settings, and
        // the installation is for this user.
        const bool machineWritable = CanWriteLocalMachine();
        if (machineWritable && hasKey(HKEY_LOCAL_MACHINE, ProductKey())) {
            // This version's own key leaves candidate empty, so EarlierVersion stays false even
            // when older keys exist beside it.
            result.MachineWide = true;
        } else if (machineWritable && (candidate = earlierKey(HKEY_LOCAL_MACHINE))) {
            result.MachineWide = true;
            candidateRoot = HKEY_LOCAL_MACHINE;
        } else if (!hasKey(HKEY_CURRENT_USER, ProductKey())) {
            // Reached also by a user who may write the machine's hive but has no settings there.
            candidate = earlierKey(HKEY_CURRENT_USER);
        }
        result.EarlierVersion = candidate && confirmed(candidateRoot, *candidate);
    } catch (const std::exception &) {
        // A fresh value, not result, because MachineWide may already have been set when confirmed
        // threw.
        return {};
    }
    return result;
}

std::string VersionFolderName()
{
    std::string name = TBack::GetDisplayName();
    std::replace(name.begin(), name.end(), ' ', '-');
    return name;
}

std::string DefaultInstallFolder(const TInstallDetection &detection)
{
    std::string base;
    try {
        // The names below are appended without a separator, so base must end in "/", as the
        // fallback "/opt/" does.
        base = GetSpecialFolder(CanWriteLocalMachine() ? 19 : 1);
    } catch (const std::exception &) {
    }
    if (base.empty())
        base = "/opt/";
    // Comes before the last folder is read: a confirmed earlier version gets a new folder beside
    // it even if the settings name one.
    if (detection.EarlierVersion)
        return base + VersionFolderName();
    const std::string installed = readInstalledRoot();
    return installed.empty() ? base + ProductName() : installed;
}

TEnglishVariety VarietyOfLocale(const std::string &locale)
{
    // "en_US.UTF-8" is cut to "en_US"; a shorter name such as "C" stays whole and ends up as
    // British.
    const std::string region = locale.substr(0, 5);
    if (region == "en_US")
        return evAmerican;
    if (region == "en_CA")
        return evCanadian;
    if (region == "en_AU" || region == "en_NZ")
        return evAustralasian;
    return evBritish;
}

bool ProgramFileIsOld(const std::string &programFile, std::time_t now)
{
    struct stat status
    {
    };
    // The time is looked at after stat has succeeded, so an unreadable file counts as not old.
    return ::stat(programFile.c_str(), &status) == 0 &&
           now > status.st_mtim.tv_sec + OldProgramSeconds;
}

std::optional<std::string> ProgramFolderProblem(const std::string &folder,
                                                const std::string &sourceFolder)
{
    // The unsigned parameter matters: as a signed char, the bytes of a UTF-8 letter such as "é"
    // would be negative, fall below 0x20 and be refused.
    const bool control = std::any_of(folder.begin(), folder.end(),
                                     [](unsigned char c) { return c < 0x20 || c == 0x7F; });
    if (control || !IsAcceptableProgramFolder(folder))
        return "Could not create directory. Please check your directory entry.";
    // Resolves "." and ".." in the text first, so that "/opt/a b/../c" is judged as "/opt/c" and
    // not refused for a name it does not use.
    const fs::path chosen = fs::path(folder).lexically_normal();
    if (const auto problem = unstartableName(chosen))
        return problem;
    if (const auto problem = ForeignWriterProblem(ProgramFolderWritten(chosen)))
        return problem;
    std::error_code error;
    // Links are resolved in the part of the path that exists, so a link leading into the source
    // folder is recognised; the target itself need not exist yet.
    const fs::path source = fs::weakly_canonical(sourceFolder, error);
    const fs::path target = fs::weakly_canonical(chosen, error);
    if (isInsideOrSame(target, source) || isInsideOrSame(source, target))
        return "The program cannot be installed into the folder it is installed from. Please "
               "choose another folder.";
    if (!fs::exists(chosen, error))
        return std::nullopt;
    if (!fs::is_directory(chosen, error))
        return "Could not create directory. Please check your directory entry.";
    // A manifest marks a folder of an earlier installation, which may be installed over although
    // it is not empty.
    if (fs::is_empty(chosen, error) || fs::exists(chosen / TInstallManifest::FileName, error))
        return std::nullopt;
    return "The folder " + chosen.string() +
           " already holds other files. Please choose a new or empty folder.";
}

// The folder must come without a final "/", since one is added here: "/opt/Quorvane" gives
// "/opt/Quorvane/" and, for every user, "/opt/Quorvane/Puzzles".
TInstallPlace PlaceOfInstallation(const std::string &folder, bool machineWide)
{
    TInstallPlace place;
    place.InstallRoot = folder + "/";
    place.MachineWide = machineWide;
    if (machineWide) {
        place.DataFolder = place.InstallRoot;
        place.PuzzlesFolder = place.InstallRoot + "Puzzles";
    } else {
        place.DataFolder = GetSpecialFolder(1) + TBack::GetDisplayName() + "/";
        place.PuzzlesFolder = GetSpecialFolder(4) + "Puzzles";
    }
    return place;
}
