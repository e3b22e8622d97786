#include "install/WrittenFolders.h"

#include "install/DesktopPlaces.h"
#include "install/FolderAccess.h"
#include "install/UninstallScope.h"
#include "install/UserGroups.h"
#include "platform/RegHive.h"

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char *AskToLockOthersOut =
    "Please let no other user write there, then install again.";

// Why another user could change what goes into the folder, judging one folder of its path as
// lstat sees it; nothing when no other user can. A folder above the one written into may be one
// that others write into (the temporary folder) when only owners may remove or rename in it. A
// default access control list counts only on a folder that receives what the installer makes,
// which inherits it: the folder written into, and the folder that receives the first folder made
// on the way; above those nothing inherits it.
std::optional<std::string> foreignWriter(const fs::path &folder, bool writtenInto, bool receives,
                                         const TWrittenFolder &place)
{
    struct stat status
    {
    };
    if (::lstat(folder.c_str(), &status) != 0)
        return std::nullopt;
    const auto problem = [&](const std::string &why) {
        return "The folder " + folder.string() + " " + why + ", so another user could change " +
               place.Kept + ". " + place.Advice;
    };
    if (status.st_uid != ::geteuid() && status.st_uid != 0)
        return problem("belongs to another user");
    if (S_ISLNK(status.st_mode))
        return std::nullopt;
    const TForeignWriteAccess access = ForeignWriteAccess(folder, status, GroupOfUserAlone);
    const bool renamable = writtenInto || !(status.st_mode & S_ISVTX);
    if (access.ByModeBits && renamable)
        return problem("can be written by other users");
    if (access.ByAccessList && renamable)
        return problem("can be written by other users through its access control list");
    if (access.ByDefaultList && receives)
        return problem("gives other users the right to write in what is made in it, through its "
                       "default access control list");
    return std::nullopt;
}

bool atOrBelow(const fs::path &path, const fs::path &folder)
{
    const fs::path relative = path.lexically_relative(folder);
    return !folder.empty() && !relative.empty() && *relative.begin() != "..";
}

TWrittenFolder placeOf(const fs::path &folder, const std::string &kept)
{
    return {fs::path(folder).lexically_normal(), kept, AskToLockOthersOut};
}

} // namespace

fs::path ReceivingFolder(const fs::path &path)
{
    fs::path part, deepest;
    for (const fs::path &component : path) {
        part /= component;
        struct stat status
        {
        };
        if (::lstat(part.c_str(), &status) != 0)
            break;
        deepest = part;
    }
    return deepest;
}

TWrittenFolder ProgramFolderWritten(const fs::path &folder)
{
    return {folder.lexically_normal(), "the program installed below it",
            "Please choose a folder of your own."};
}

std::optional<std::string> ForeignWriterProblem(const TWrittenFolder &folder)
{
    std::error_code error;
    const fs::path named = folder.Receiver.empty() ? ReceivingFolder(folder.Folder)
                                                   : folder.Receiver.lexically_normal();
    const fs::path canonical = fs::weakly_canonical(folder.Folder, error);
    const struct
    {
        fs::path path, receiver;
    } paths[] = {
        {folder.Folder, named},
        {canonical,
         folder.Receiver.empty() ? ReceivingFolder(canonical) : fs::weakly_canonical(named, error)},
    };
    for (const auto &[path, receiver] : paths) {
        fs::path part;
        for (const fs::path &component : path) {
            part /= component;
            if (const auto problem =
                    foreignWriter(part, part == path, atOrBelow(part, receiver), folder))
                return problem;
        }
    }
    return std::nullopt;
}

std::vector<TWrittenFolder> FoldersWrittenInto(const TInstallPlace &place)
{
    const TDesktopPlaces desktop = TDesktopPlaces::For(place.MachineWide);
    const HKEY hive = place.MachineWide ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    std::vector<TWrittenFolder> folders = {
        ProgramFolderWritten(place.InstallRoot),
        placeOf(place.DataFolder, "the word lists and templates installed below it"),
        placeOf(place.PuzzlesFolder, "the puzzles installed below it"),
        placeOf(RegistryFolder(hive), "the program's settings kept in it"),
        placeOf(desktop.MenuEntry.parent_path(), "the program's menu entry kept in it"),
        placeOf(desktop.MenuDirectory.parent_path(), "the program's menu folder kept in it"),
        placeOf(desktop.MenuFolder.parent_path(), "the program's menu folder kept in it"),
        placeOf(desktop.MimePackage.parent_path(), "the puzzle file types kept in it"),
        // The type database that update-mime-database builds from the package, and the folder
        // of the media type where it writes the definition of each of the program's types.
        placeOf(desktop.MimeFolder, "the puzzle file types kept in it"),
        placeOf(desktop.MimeTypesFolder, "the puzzle file types kept in it"),
        placeOf(desktop.MimeAppsList.parent_path(), "the list of default applications kept in it"),
    };
    if (!desktop.DesktopIcon.empty())
        folders.push_back(
            placeOf(desktop.DesktopIcon.parent_path(), "the program's desktop icon kept in it"));
    return folders;
}

std::optional<std::string> WrittenFoldersProblem(const TInstallPlace &place)
{
    for (const TWrittenFolder &folder : FoldersWrittenInto(place))
        if (const auto problem = ForeignWriterProblem(folder))
            return problem;
    return std::nullopt;
}

std::optional<std::string> WrittenFolderProblem(const TInstallPlace &place, const fs::path &folder,
                                                const fs::path &receiver)
{
    // The deepest place that holds the folder names what is kept there.
    TWrittenFolder holder = placeOf(folder, "what the installer puts in it");
    size_t depth = 0;
    for (const TWrittenFolder &written : FoldersWrittenInto(place)) {
        const size_t length = std::distance(written.Folder.begin(), written.Folder.end());
        const bool holds = folder.lexically_normal() == written.Folder ||
                           TUninstallScope::IsInside(folder, written.Folder);
        if (holds && length > depth) {
            holder = written;
            depth = length;
        }
    }
    holder.Folder = folder.lexically_normal();
    holder.Receiver = receiver;
    return ForeignWriterProblem(holder);
}
