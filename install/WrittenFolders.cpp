#include "install/WrittenFolders.h"

#include "install/DesktopPlaces.h"
#include "install/FolderAccess.h"
#include "install/UninstallScope.h"
#include "platform/RegHive.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char *AskToLockOthersOut =
    "Please let no other user write there, then install again.";

// A group that only this user belongs to (the user's private group) lets no one else write.
bool groupOfUserAlone(gid_t gid)
{
    const passwd *user = ::getpwuid(::geteuid());
    const group *members = ::getgrgid(gid);
    if (!user || !members || gid != user->pw_gid || std::string(members->gr_name) != user->pw_name)
        return false;
    for (char **member = members->gr_mem; *member; ++member)
        if (std::string(*member) != user->pw_name)
            return false;
    return true;
}

// Why another user could change what goes into the folder, judging one folder of its path as
// lstat sees it; nothing when no other user can. A folder above the one written into may be one
// that others write into (the temporary folder) when only owners may remove or rename in it; a
// default access control list is refused on any of them, as what the installer makes in the
// folder inherits it.
std::optional<std::string> foreignWriter(const fs::path &folder, bool writtenInto,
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
    const TForeignWriteAccess access = ForeignWriteAccess(folder, status, groupOfUserAlone);
    const bool renamable = writtenInto || !(status.st_mode & S_ISVTX);
    if (access.ByModeBits && renamable)
        return problem("can be written by other users");
    if (access.ByAccessList && renamable)
        return problem("can be written by other users through its access control list");
    if (access.ByDefaultList)
        return problem("gives other users the right to write in what is made in it, through its "
                       "default access control list");
    return std::nullopt;
}

TWrittenFolder placeOf(const fs::path &folder, const std::string &kept)
{
    return {fs::path(folder).lexically_normal(), kept, AskToLockOthersOut};
}

} // namespace

TWrittenFolder ProgramFolderWritten(const fs::path &folder)
{
    return {folder.lexically_normal(), "the program installed below it",
            "Please choose a folder of your own."};
}

std::optional<std::string> ForeignWriterProblem(const TWrittenFolder &folder)
{
    std::error_code error;
    for (const fs::path &path : {folder.Folder, fs::weakly_canonical(folder.Folder, error)}) {
        fs::path part;
        for (const fs::path &component : path) {
            part /= component;
            if (const auto problem = foreignWriter(part, part == path, folder))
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

std::optional<std::string> WrittenFolderProblem(const TInstallPlace &place, const fs::path &folder)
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
    return ForeignWriterProblem(holder);
}
