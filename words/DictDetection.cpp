// Finding the dictionary programs that Debian installs, by their executables and desktop files.
#include "common/TextUtils.h"
#include "platform/Registry.h"
#include "words/Dict.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A dictionary to look for and the entry made for it. The "%s" in a program line is left for the
// look-up and gives the entry the command-line route; a line without it is reached by KeyMacro.
struct TKnownDictionary
{
    const char *Name;
    const char *Executable;
    // Null when there is no desktop file to fall back on.
    const char *DesktopFile;
    /// The program line, "%p" standing for the program found; terminal programs run in xterm.
    const char *ProgramLine;
    const char *KeyMacro;
    bool NeedsTerminal;
};

// Probed in this order; a program found replaces an entry of the same name.
constexpr TKnownDictionary KnownDictionaries[] = {
    {"GoldenDict", "goldendict", "goldendict.desktop", "%p %s", "", false},
    {"GNOME Dictionary", "gnome-dictionary", "org.gnome.Dictionary.desktop", "%p --look-up=%s", "",
     false},
    {"Artha", "artha", "artha.desktop", "%p", "{STARTPAUSE2}^v{ENTER}", false},
    {"dict", "dict", nullptr, "%t -hold -e %p %s", "", true},
    {"WordNet", "wn", nullptr, "%t -hold -e %p %s -over", "", true},
    {"StarDict (sdcv)", "sdcv", nullptr, "%t -hold -e %p %s", "", true},
};

// Links are followed, and a missing file gives false, not an exception. Only the execute bit for
// others counts: mode 0755 passes, 0700 does not.
bool IsExecutableFile(const fs::path &path)
{
    std::error_code error;
    return fs::is_regular_file(path, error) &&
           (fs::status(path, error).permissions() & fs::perms::others_exec) != fs::perms::none;
}

// A name with a slash is taken as a path and not sought in the folders. Otherwise the first folder
// holding it wins; an empty result means not found.
std::string FindExecutable(const std::string &name, const TDictionaryProbe &probe)
{
    if (name.find('/') != std::string::npos)
        return IsExecutableFile(name) ? name : std::string();
    for (const std::string &folder : probe.ExecutableFolders)
        if (IsExecutableFile(fs::path(folder) / name))
            return (fs::path(folder) / name).string();
    return {};
}

// The program a desktop file starts: the first word of its Exec line, when it exists.
std::string DesktopFileProgram(const char *desktopFile, const TDictionaryProbe &probe)
{
    if (!desktopFile)
        return {};
    // A file that does not open is passed over for the next folder. The first Exec line with a
    // program in it settles the answer, even when that program is not found.
    for (const std::string &folder : probe.DesktopFolders) {
        std::ifstream file(fs::path(folder) / desktopFile);
        std::string line;
        while (file && std::getline(file, line))
            if (line.rfind("Exec=", 0) == 0) {
                const std::vector<std::string> words = SplitCommandLine(line.substr(5));
                if (!words.empty())
                    return FindExecutable(words.front(), probe);
            }
    }
    return {};
}

// The search goes on behind the inserted text, so a mark inside it is not replaced and the loop
// ends. The mark must not be empty, as it would be found again and again.
std::string Replaced(std::string text, const std::string &mark, const std::string &by)
{
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
    return text;
}

// A path holding a blank goes into the program line in double quotes, so it stays one argument.
std::string Quoted(const std::string &path)
{
    return path.find(' ') == std::string::npos ? path : '"' + path + '"';
}

// Web entries have no program that could be missing. For the others an empty ProgramFile counts as
// gone, as does a path that cannot be examined.
bool ProgramIsGone(const TDict &dict)
{
    if (RouteOf(dict) == TDictRoute::Web)
        return false;
    std::error_code error;
    return dict.ProgramFile.empty() || !fs::exists(dict.ProgramFile, error);
}

// An unset and an empty variable both give the fallback. Empty parts are dropped: "/a::/b" gives
// "/a" and "/b".
std::vector<std::string> SplitFolders(const char *list, const std::string &fallback)
{
    std::vector<std::string> folders;
    std::stringstream stream(list && *list ? list : fallback);
    std::string folder;
    while (std::getline(stream, folder, ':'))
        if (!folder.empty())
            folders.push_back(folder);
    return folders;
}

} // namespace

TDictionaryProbe SystemDictionaryProbe()
{
    TDictionaryProbe probe;
    probe.ExecutableFolders = SplitFolders(std::getenv("PATH"), "/usr/local/bin:/usr/bin:/bin");
    std::vector<std::string> data;
    // The user's own data folder goes before the system's, because the first desktop file that
    // names a program wins.
    if (const char *home = std::getenv("XDG_DATA_HOME"); home && *home)
        data.push_back(home);
    else if (const char *user = std::getenv("HOME"); user && *user)
        data.push_back(std::string(user) + "/.local/share");
    for (const std::string &folder :
         SplitFolders(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share"))
        data.push_back(folder);
    for (const std::string &folder : data)
        probe.DesktopFolders.push_back(folder + "/applications");
    return probe;
}

void DetectDictionaryPrograms(TRegistry &reg, const TDictionaryProbe &probe)
{
    TDictList list;
    list.LoadFromRegistry(reg);
    const std::string dicts = "\\" + reg.CurrentPath();
    // Runs backwards, so that erasing an entry does not shift those still to be visited.
    for (size_t i = list.Items.size(); i-- > 0;) {
        TDict &dict = list.Items[i];
        if (ProgramIsGone(dict) || dict.Name == "Search Encarta Dictionary") {
            reg.OpenKey(dicts, true);
            // Saving the list leaves the subkeys of unlisted entries alone, so the subkey has to
            // go here. The entry is erased afterwards, since dict refers to it.
            reg.DeleteKey(dicts + "\\" + dict.GetKeyName());
            list.Items.erase(list.Items.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    const std::string terminal = FindExecutable("xterm", probe);
    for (const TKnownDictionary &known : KnownDictionaries) {
        std::string program = FindExecutable(known.Executable, probe);
        if (program.empty())
            program = DesktopFileProgram(known.DesktopFile, probe);
        // A program not found is only skipped: an entry of that name that outlived the loop above
        // stays.
        if (program.empty() || (known.NeedsTerminal && terminal.empty()))
            continue;
        // "%t -hold -e %p %s" becomes, for instance, "/usr/bin/xterm -hold -e /usr/bin/dict %s".
        std::string line = Replaced(known.ProgramLine, "%p", Quoted(program));
        line = Replaced(line, "%t", Quoted(terminal));
        // ProgramFile gets the path without quotes, as ProgramIsGone looks for that very file next
        // time.
        TDict dict(known.Name, line, program);
        dict.KeyMacro = known.KeyMacro;
        AddOrReplaceDict(list, std::move(dict));
    }
    // SaveToRegistry takes the registry's current key as the parent of the entries, so it must
    // stand on the list's key.
    reg.OpenKey(dicts, true);
    list.SaveToRegistry(reg);
}
