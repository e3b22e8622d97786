#pragma once

#include <filesystem>

/// Where the installer puts the program's desktop files, for this user or for every user of the
/// machine: the uninstaller looks for them there alone.
struct TDesktopPlaces
{
    /// The program's desktop entry: its menu entry and the application of its file types.
    std::filesystem::path MenuEntry;
    /// The copy of the entry on the desktop; empty when the desktop folder is not known.
    std::filesystem::path DesktopIcon;
    /// The menu folder's name file and the menu file that puts the entry into that folder.
    std::filesystem::path MenuDirectory;
    std::filesystem::path MenuFolder;
    /// The desktop's type database, and the package of the program's file types in it.
    std::filesystem::path MimeFolder;
    std::filesystem::path MimePackage;
    /// The folder of the database where update-mime-database writes the definitions of the
    /// program's types, all of the media type "application".
    std::filesystem::path MimeTypesFolder;
    /// The desktop's list of default applications.
    std::filesystem::path MimeAppsList;

    static TDesktopPlaces For(bool machineWide);
};
