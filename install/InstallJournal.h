#pragma once

#include "install/InstallManifest.h"
#include "platform/RegTypes.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

/// What one installation changed, so that a failed or cancelled installation can put the machine
/// back as it was, and any other leaves a record for the uninstaller. Every file the
/// installation writes, replaces or deletes, every folder it makes and every registry hive it
/// changes goes through here first. Replaced and deleted files are copied aside until the
/// installation is committed or rolled back. Once the record has its place, it is on disk before
/// each change is made, so that an installation cut short (killed, logged out, the machine
/// switched off) is still removed by its uninstaller and replaced by the next installation.
class TInstallJournal
{
public:
    TInstallJournal();
    ~TInstallJournal();
    TInstallJournal(const TInstallJournal &) = delete;
    TInstallJournal &operator=(const TInstallJournal &) = delete;

    /// Keeps the record in the file from now on, taking in the record an earlier installation
    /// left there, and writes it at once. Throws EQvError when the earlier record is damaged and
    /// std::system_error when the record cannot be written.
    void KeepRecord(const std::filesystem::path &recordFile);
    /// Makes the folder and the folders above it that are missing, recording each one before it
    /// is made, each with the mode given whatever the process's mask (0755, or 0700 for a folder
    /// only the user should read). Throws std::filesystem::filesystem_error when one cannot be
    /// made.
    void MakeFolders(const std::filesystem::path &folder, mode_t mode = 0755);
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
    /// Call before a file of ours is given this content: as BeforeFileChange, and the record
    /// names the file with the digest of the content before the file holds it. The digests it
    /// had in the record stay until the installation is committed, so that an installation cut
    /// short while it writes leaves a record that knows the file's old content or its new one.
    void BeforeFileWrite(const std::filesystem::path &file, std::string_view content);
    /// Call when the program may later rewrite a file of ours into contents of its own making
    /// (these digests): the record names those as the installation's too.
    void AcceptDigests(const std::filesystem::path &file, const std::set<std::string> &digests);
    /// A private folder for scratch files, which goes with the copies set aside (and, when the
    /// installation is killed, with those at the next one).
    std::filesystem::path ScratchFolder() { return backupFolder(); }
    /// Call before a registry hive is first changed: its file is kept as it was.
    void BeforeRegistryChange(HKEY root);
    /// Notes a generated folder (the desktop's type database) that exists only because of files
    /// this installation added; the uninstaller removes it with them.
    void NoteGeneratedFolder(const std::filesystem::path &folder);
    /// Notes a type database (a "mime" folder) about to be rebuilt with the installation's
    /// package: a rollback rebuilds it without the package, so that nothing of the
    /// installation's types stays in it.
    void NoteTypeDatabase(const std::filesystem::path &folder);

    /// Puts back every file, folder and hive as it was before, newest change first. Never throws.
    void Rollback();
    /// Keeps the changes: the record names every file as it now is, and the copies set aside go.
    void Commit();

private:
    struct FileChange
    {
        std::filesystem::path File;
        /// Where the old content waits; none when the file did not exist.
        std::optional<std::filesystem::path> Saved;
        TFileOwner Owner;
    };

    std::filesystem::path backupFolder();
    void dropBackup();
    void restoreFiles();
    void restoreHives();
    void writeRecord();
    TInstallManifest changes() const;

    std::vector<FileChange> files_;
    std::map<std::filesystem::path, std::set<std::string>> accepted_;
    std::set<std::filesystem::path> seen_;
    std::vector<std::filesystem::path> folders_;
    std::vector<std::filesystem::path> generated_;
    std::vector<std::filesystem::path> typeDatabases_;
    std::map<HKEY, std::optional<std::string>> hives_;
    std::optional<std::filesystem::path> backup_;
    /// Held on the backup folder while this installation lives, so that a later installer tells
    /// it from one a killed installation left.
    int backupLock_ = -1;
    std::optional<std::filesystem::path> recordFile_;
    /// The record as it is on disk: the earlier installation's and what this one did so far.
    TInstallManifest record_;
    bool finished_ = false;
};

/// Removes the folders of copies set aside that installations left when they were killed: the
/// user's own in the temporary folder that no running installer holds.
void RemoveAbandonedJournalCopies();
