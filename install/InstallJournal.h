#pragma once

#include "install/InstallManifest.h"
#include "platform/RegTypes.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

/// What one installation changed, so that a failed or cancelled installation can put the machine
/// back as it was, and a finished one leaves a manifest for the uninstaller. Every file the
/// installation writes, replaces or deletes, every folder it makes and every registry hive it
/// changes goes through here first. Replaced and deleted files are copied aside until the
/// installation is committed or rolled back.
class TInstallJournal
{
public:
    TInstallJournal();
    ~TInstallJournal();
    TInstallJournal(const TInstallJournal &) = delete;
    TInstallJournal &operator=(const TInstallJournal &) = delete;

    /// Makes the folder and the folders above it that are missing, recording each one made.
    /// Throws std::filesystem::filesystem_error when one cannot be made.
    void MakeFolders(const std::filesystem::path &folder);
    /// Whether a changed file becomes the installation's own (removed by the uninstaller) or
    /// stays a shared file that only holds entries of ours.
    enum class TFileOwner
    {
        Ours,
        Shared
    };
    /// Call before a file is written, replaced or deleted: the first time, its old content is
    /// copied aside (or its absence noted). Throws when the copy cannot be made.
    void BeforeFileChange(const std::filesystem::path &file, TFileOwner owner = TFileOwner::Ours);
    /// Call before a registry hive is first changed: its file is kept as it was.
    void BeforeRegistryChange(HKEY root);
    /// Notes a generated folder (the desktop's type database) that exists only because of files
    /// this installation added; the uninstaller removes it with them.
    void NoteGeneratedFolder(const std::filesystem::path &folder);

    /// Puts back every file, folder and hive as it was before, newest change first. Never throws.
    void Rollback();
    /// Keeps the changes: writes the manifest (merged with the one an earlier installation left
    /// there) and drops the copies set aside.
    void Commit(const std::filesystem::path &manifestFile);

private:
    struct FileChange
    {
        std::filesystem::path File;
        /// Where the old content waits; none when the file did not exist.
        std::optional<std::filesystem::path> Saved;
        TFileOwner Owner;
    };

    std::filesystem::path backupFolder();
    void restoreFiles();
    void restoreHives();
    TInstallManifest changes() const;

    std::vector<FileChange> files_;
    std::set<std::filesystem::path> seen_;
    std::vector<std::filesystem::path> folders_;
    std::vector<std::filesystem::path> generated_;
    std::map<HKEY, std::optional<std::string>> hives_;
    std::optional<std::filesystem::path> backup_;
    bool finished_ = false;
};
