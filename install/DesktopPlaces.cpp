#include "install/DesktopPlaces.h"

#include "common/Exceptions.h"
#include "common/OSProcs.h"
#include "install/Setup.h"

#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace {

/// The codes of GetSpecialFolder for the places of the desktop files; the folder above the
/// user's autostart folder is the user's configuration folder.
constexpr int DesktopCode = 0, UserProgramsCode = 3, UserAutostartCode = 6, CommonDesktopCode = 15,
              CommonProgramsCode = 17;

fs::path withoutSlash(const std::string &folder)
{
    std::string text = folder;
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// The first of $XDG_CONFIG_DIRS, where machine-wide menus and default applications live.
fs::path machineConfigFolder()
{
    const char *dirs = std::getenv("XDG_CONFIG_DIRS");
    const std::string first = dirs ? std::string(dirs).substr(0, std::string(dirs).find(':')) : "";
    return !first.empty() && first[0] == '/' ? fs::path(first) : fs::path("/etc/xdg");
}

fs::path desktopFolder(bool machineWide)
{
    try {
        return withoutSlash(GetSpecialFolder(machineWide ? CommonDesktopCode : DesktopCode));
    } catch (const EQvError &) {
        return {};
    }
}

} // namespace

TDesktopPlaces TDesktopPlaces::For(bool machineWide)
{
    const std::string name = TBack::DesktopName();
    // The programs folder is the data home's "applications" folder.
    const fs::path dataHome =
        withoutSlash(GetSpecialFolder(machineWide ? CommonProgramsCode : UserProgramsCode))
            .parent_path();
    const fs::path configHome =
        machineWide ? machineConfigFolder()
                    : withoutSlash(GetSpecialFolder(UserAutostartCode)).parent_path();
    const fs::path desktop = desktopFolder(machineWide);
    TDesktopPlaces places;
    places.MenuEntry = dataHome / "applications" / (name + ".desktop");
    places.DesktopIcon = desktop.empty() ? fs::path() : desktop / (name + ".desktop");
    places.MenuDirectory = dataHome / "desktop-directories" / (name + ".directory");
    places.MenuFolder = configHome / "menus/applications-merged" / (name + ".menu");
    places.MimeFolder = dataHome / "mime";
    places.MimePackage = places.MimeFolder / "packages" / (name + ".xml");
    places.MimeTypesFolder = places.MimeFolder / "application";
    places.MimeAppsList = configHome / "mimeapps.list";
    return places;
}
