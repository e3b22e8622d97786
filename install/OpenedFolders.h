#pragma once

#include <filesystem>
#include <map>
#include <string>

/// Folders opened once each, and what the uninstaller removes in them removed through the folder
/// opened, never through a path again. A folder is opened at its path with links resolved, one
/// folder at a time from the root and no link followed, so that the folder opened is the one
/// whose resolved path was checked; a folder renamed or swapped for a link after that (while a
/// question waits for its answer) changes nothing of what is removed. Each folder is opened as a
/// place only, which needs no more than the right to pass through the folders on the way (as a
/// home below a folder of mode 0711 gives); a folder that cannot be passed even so is told from
/// one that is gone.
class TOpenedFolders
{
public:
    /// A file or folder named in a folder opened.
    struct TEntry
    {
        /// The open folder; -1 when it could not be opened without following a link.
        int Folder = -1;
        /// The entry's path, its folder's links resolved as it was opened.
        std::filesystem::path Path;
        std::string Name;
        /// The folder on the way that is there but could not be opened, so that whatever is
        /// below it could not be reached; empty when the folder was opened or is gone.
        std::filesystem::path Blocked = {};
    };

    TOpenedFolders() = default;
    ~TOpenedFolders();
    TOpenedFolders(const TOpenedFolders &) = delete;
    TOpenedFolders &operator=(const TOpenedFolders &) = delete;

    /// The entry of an absolute path, its folder opened unless a folder of that name was
    /// before: the folder opened first under a name stays the folder of that name.
    TEntry Entry(const std::filesystem::path &path);

    /// Whether there is anything of the entry's name in its folder, a link included.
    static bool Exists(const TEntry &entry);
    /// Whether the entry is a regular file or a folder, as it is itself (never a link).
    static bool IsFile(const TEntry &entry);
    static bool IsFolder(const TEntry &entry);
    /// The entry's device and inode numbers (FolderIdentity), empty when it is no folder.
    static std::string FolderIdentityOf(const TEntry &entry);
    /// The MD5 digest of a regular file as FileDigest gives it; empty for anything else.
    static std::string Digest(const TEntry &entry);
    static bool IsEmptyFile(const TEntry &entry);
    /// Removes the entry when it is a regular file (or a link, which goes itself); false when
    /// it is there and stays, because its folder may not be changed.
    static bool RemoveFile(const TEntry &entry);
    /// Removes the entry when it is an empty folder; false when it is an empty folder and stays.
    /// A folder that still holds something stays, and that is no failure.
    static bool RemoveFolder(const TEntry &entry);

private:
    struct TOpened
    {
        std::filesystem::path Resolved;
        int Descriptor = -1;
        std::filesystem::path Blocked;
    };

    static TOpened open(const std::filesystem::path &resolved);

    /// By the name the folder was asked for.
    std::map<std::filesystem::path, TOpened> folders_;
};
