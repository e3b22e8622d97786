/*
 * Decides whether a path may be acted on, by comparing it with lists of places built once in the
 * constructor. Both sides go through Resolved first, so a path that reaches a place by another
 * route still matches, and one whose links lead elsewhere does not. The queries differ in the list
 * they consult and in whether a place itself counts or just what lies inside it.
 */
#include "install/UninstallScope.h"

#include "install/DesktopPlaces.h"
#include "install/InstallChoices.h"
#include "platform/RegHive.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

bool isLink(const fs::path &path)
{
    // symlink_status looks at the link itself, where status would follow it. A path that cannot be
    // examined counts as no link.
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path, error));
}

bool insideAny(const fs::path &path, const std::vector<fs::path> &folders)
{
    return std::any_of(folders.begin(), folders.end(), [&](const fs::path &folder) {
        return TUninstallScope::IsInside(path, folder);
    });
}

} // namespace

fs::path TUninstallScope::Resolved(const fs::path &path)
{
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : resolved;
}

bool TUninstallScope::IsInside(const fs::path &path, const fs::path &folder)
{
    if (folder.empty())
        return false;
    // With the folder /opt/p, the path /opt/p/a gives "a" and is inside; /opt/q gives "../q" and
    // is not; /opt/p itself gives "." and is not.
    const fs::path relative = Resolved(path).lexically_relative(Resolved(folder));
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

TUninstallScope::TUninstallScope(const fs::path &programFolder, bool machineWide)
{
    const TInstallPlace place = PlaceOfInstallation(programFolder.string(), machineWide);
    for (const std::string &folder : {place.InstallRoot, place.DataFolder, place.PuzzlesFolder})
        fileFolders_.push_back(Resolved(folder));
    // The folders added from here on count for HoldsFolder, but do not by themselves make a file
    // acceptable to HoldsFile.
    ownFolders_ = fileFolders_;
    ownFolders_.push_back(
        Resolved(RegistryFolder(machineWide ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER)));
    const TDesktopPlaces desktop = TDesktopPlaces::For(machineWide);
    // The folder of the type database that the installer makes for the definitions of its types.
    ownFolders_.push_back(Resolved(desktop.MimeTypesFolder));
    for (const fs::path &file : {desktop.MenuEntry, desktop.DesktopIcon, desktop.MenuDirectory,
                                 desktop.MenuFolder, desktop.MimePackage})
        if (!file.empty())
            desktopFiles_.push_back(Resolved(file));
    mimeAppsList_ = Resolved(desktop.MimeAppsList);
    mimeFolder_ = Resolved(desktop.MimeFolder);
}

bool TUninstallScope::HoldsFile(const fs::path &file) const
{
    // This must be asked of the path as named: once resolved, the link would have been replaced by
    // its target.
    if (isLink(file))
        return false;
    const fs::path resolved = Resolved(file);
    return insideAny(resolved, fileFolders_) ||
           std::find(desktopFiles_.begin(), desktopFiles_.end(), resolved) != desktopFiles_.end();
}

bool TUninstallScope::HoldsFolder(const fs::path &folder) const
{
    if (isLink(folder))
        return false;
    const fs::path resolved = Resolved(folder);
    return insideAny(resolved, ownFolders_) ||
           std::find(ownFolders_.begin(), ownFolders_.end(), resolved) != ownFolders_.end();
}

bool TUninstallScope::LeadsToPlace(const fs::path &folder) const
{
    if (isLink(folder))
        return false;
    const fs::path resolved = Resolved(folder);
    // The test is turned round: the place has to lie inside the folder, so a place is not on the
    // way to itself.
    const auto onTheWay = [&resolved](const fs::path &place) { return IsInside(place, resolved); };
    return std::any_of(ownFolders_.begin(), ownFolders_.end(), onTheWay) ||
           std::any_of(desktopFiles_.begin(), desktopFiles_.end(), onTheWay) ||
           onTheWay(mimeAppsList_);
}

bool TUninstallScope::HoldsEditedFile(const fs::path &file) const
{
    // A link is allowed here, since the list may be one; both sides are resolved, so link and
    // target compare equal.
    return Resolved(file) == mimeAppsList_;
}

bool TUninstallScope::HoldsGeneratedFolder(const fs::path &folder) const
{
    return !isLink(folder) && Resolved(folder) == mimeFolder_;
}
