#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// What the uninstaller may act on of what an install record names. The record is a file, which
/// others than the installer may have written, so each path it names, its links resolved, is
/// held against the places the installer itself writes to: the program folder, the data and
/// puzzles folders of the installation, the registry's folder and the desktop files of the
/// program (its menu entry, desktop icon, menu folder, type package, the type database's folder
/// of its type definitions and the desktop's list of default applications).
class TUninstallScope
{
public:
    /// programFolder: the installation's program folder as its settings name it, without a
    /// final "/"; machineWide: its settings are the machine's.
    TUninstallScope(const std::filesystem::path &programFolder, bool machineWide);

    /// A file the installer can have written: inside the program, data or puzzles folder, or one
    /// of the program's desktop files; never a symbolic link.
    bool HoldsFile(const std::filesystem::path &file) const;
    /// A folder of the installer's own: one of its places or a folder inside one.
    bool HoldsFolder(const std::filesystem::path &folder) const;
    /// A folder on the way to one of its places or desktop files, which the installer made only
    /// when it was missing (the record says which).
    bool LeadsToPlace(const std::filesystem::path &folder) const;
    /// The desktop's list of default applications, which holds entries of ours among others':
    /// the list or the file its link leads to.
    bool HoldsEditedFile(const std::filesystem::path &file) const;
    /// The desktop's type database that the installation's type package made.
    bool HoldsGeneratedFolder(const std::filesystem::path &folder) const;
    /// Whether the path, its links resolved, lies inside the folder (as named, or resolved).
    static bool IsInside(const std::filesystem::path &path, const std::filesystem::path &folder);
    /// The path with its links resolved, as far as it exists.
    static std::filesystem::path Resolved(const std::filesystem::path &path);

private:
    /// The folders whose files the installer writes.
    std::vector<std::filesystem::path> fileFolders_;
    /// Those and the folders that the installer makes for itself alone.
    std::vector<std::filesystem::path> ownFolders_;
    /// The desktop files, each a path of its own.
    std::vector<std::filesystem::path> desktopFiles_;
    std::filesystem::path mimeAppsList_;
    std::filesystem::path mimeFolder_;
};
