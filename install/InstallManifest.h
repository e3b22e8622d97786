#pragma once

#include "platform/RegTypes.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

/// The record an installation leaves in its program folder: every file it installed with the MD5
/// digests of the contents that are its own (what it wrote; while a file is being replaced, what
/// it held before too; for the default word list, what the program's first start makes of it),
/// the folders it made, the folders generated from its files, the
/// shared files it added entries to and the registry hive that holds its settings. The
/// uninstaller removes nothing that is not named here.
struct TInstallManifest
{
    /// The file name in the program folder.
    static constexpr const char *FileName = "install.manifest";

    /// Installed files and the digests (32 hexadecimal digits) of the contents that are the
    /// installation's own, one "file" line each.
    std::map<std::filesystem::path, std::set<std::string>> Files;
    /// Folders made, in the order they were made (a parent before its children).
    std::vector<std::filesystem::path> Folders;
    /// The identity (FolderIdentity) of each folder made, taken once it was made: what tells a
    /// folder the installation made from one of the same name the user had or made since.
    std::map<std::filesystem::path, std::string> FolderIdentities;
    /// Folders the desktop's tools generated from our files alone.
    std::vector<std::filesystem::path> GeneratedFolders;
    /// Shared files (the desktop's list of default applications) that hold entries of ours.
    std::set<std::filesystem::path> EditedFiles;
    /// The registry hives the settings were written to.
    std::set<HKEY> Hives;

    /// Reads a manifest; a missing file gives an empty one. A damaged one throws EQvError
    /// naming the file and the line.
    static TInstallManifest Read(const std::filesystem::path &file);
    /// Reads the text of a manifest; sourceName names it in the error a damaged one throws.
    static TInstallManifest Parse(std::string_view text, const std::filesystem::path &sourceName);
    /// The text of the manifest.
    std::string Text() const;
    /// Writes it through a safe replacement, readable by its user alone.
    void Write(const std::filesystem::path &file) const;
    /// Takes in the entries of a later installation into the same folder; a file it names has
    /// the later installation's digests alone.
    void Merge(const TInstallManifest &later);
};

/// A folder's identity in the record: its device and inode numbers.
std::string FolderIdentity(const struct stat &status);

/// The MD5 digest of a file as 32 hexadecimal digits; empty when it cannot be read.
std::string FileDigest(const std::filesystem::path &file);
