/*
 * Makes an installation undoable: before a file, folder or registry hive is changed, its former
 * state is kept, and either Commit makes the changes final or Rollback, also run by the
 * destructor, puts the old state back. Callers must therefore announce a change before making it.
 * Two accounts run side by side: the in-memory lists that Rollback works from, and record_, a
 * manifest that also carries earlier installations' entries and is written to disk as the work
 * proceeds. Saved copies lie in a locked temporary folder, whose lock tells a running installation
 * from an abandoned one.
 */
#include "install/InstallJournal.h"

#include "common/Exceptions.h"
#include "common/Md5.h"
#include "install/DesktopFiles.h"
#include "platform/RegHive.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Shared by backupFolder, which makes such names, and RemoveAbandonedJournalCopies, which looks
// for them; the two must agree.
constexpr const char *BackupPrefix = "qvinstall-";

// An empty file gives an empty string, not nothing: restoreHives writes the one back and deletes
// the file for the other.
std::optional<std::string> readWhole(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string digestOf(std::string_view content)
{
    TMd5Digest digest;
    Md5OfBuffer(content.data(), content.size(), digest);
    return DigestToHex(digest);
}

// A lock on the folder that lasts as long as the descriptor; -1 when it is held already.
int lockFolder(const fs::path &folder)
{
    // A link in the folder's place is refused, and the descriptor is not passed on to programs
    // started meanwhile, which would otherwise keep the lock alive.
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

void addOnce(std::vector<fs::path> &list, const fs::path &path)
{
    if (std::find(list.begin(), list.end(), path) == list.end())
        list.push_back(path);
}

// The folder is made open to its owner alone, so that nothing of what the folder it is made in
// passes on (its default access list) lets anyone else in meanwhile, and then given its mode,
// which narrows an inherited access list to it. The name is the one just made, in a folder that
// only the user may change.
void makeFolder(const fs::path &folder, mode_t mode)
{
    const int parent = ::open(folder.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // The second call also undoes the effect of the umask: with a umask of 077 a plain mkdir with
    // 0755 would give 0700.
    const bool made = parent >= 0 && ::mkdirat(parent, folder.filename().c_str(), 0700) == 0 &&
                      ::fchmodat(parent, folder.filename().c_str(), mode, 0) == 0;
    // Taken before close, which may overwrite errno.
    const int error = errno;
    if (parent >= 0)
        ::close(parent);
    if (!made)
        throw fs::filesystem_error("Cannot make the folder", folder,
                                   std::error_code(error, std::generic_category()));
}

bool isOwnFolder(const fs::path &folder)
{
    // The status of the name itself, so a link to one of the user's folders does not count.
    struct stat status
    {
    };
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid();
}

} // namespace

void RemoveAbandonedJournalCopies()
{
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    for (auto it = fs::directory_iterator(temporary, error);
         !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path folder = it->path();
        if (folder.filename().string().rfind(BackupPrefix, 0) != 0 || !isOwnFolder(folder))
            continue;
        // A journal still at work holds this lock, so its folder is skipped. For an abandoned one
        // the lock is kept until the removal is over.
        const int lock = lockFolder(folder);
        if (lock < 0)
            continue;
        // Separate from error, which ends the loop: a folder that cannot be removed must not stop
        // the search.
        std::error_code removal;
        fs::remove_all(folder, removal);
        ::close(lock);
    }
}

TInstallJournal::TInstallJournal() = default;

// An exception that unwinds past the journal thus undoes the installation; after Commit just the
// harmless second dropBackup is left.
TInstallJournal::~TInstallJournal()
{
    if (!finished_)
        Rollback();
    dropBackup();
}

fs::path TInstallJournal::backupFolder()
{
    // Made at the first file that needs saving, so an installation that replaces nothing leaves no
    // temporary folder.
    if (!backup_) {
        std::string pattern =
            (fs::temp_directory_path() / (std::string(BackupPrefix) + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw EQvError("Cannot make a temporary folder: " + std::string(std::strerror(errno)));
        backup_ = pattern;
        backupLock_ = lockFolder(pattern);
    }
    return *backup_;
}

void TInstallJournal::dropBackup()
{
    std::error_code error;
    if (backup_)
        fs::remove_all(*backup_, error);
    backup_.reset();
    if (backupLock_ >= 0)
        ::close(backupLock_);
    backupLock_ = -1;
}

// Silent until KeepRecord names the file, while record_ goes on collecting, and again once
// finished_ is set.
void TInstallJournal::writeRecord()
{
    if (recordFile_ && !finished_)
        record_.Write(*recordFile_);
}

void TInstallJournal::KeepRecord(const fs::path &recordFile)
{
    TInstallManifest record = TInstallManifest::Read(recordFile);
    // Saves the former record before the first write to it, so that Rollback brings back the
    // earlier installation's manifest.
    BeforeFileChange(recordFile);
    recordFile_ = recordFile;
    record.Merge(record_);
    record_ = std::move(record);
    writeRecord();
}

void TInstallJournal::MakeFolders(const fs::path &folder, mode_t mode)
{
    std::vector<fs::path> missing;
    // Climbs from the wanted folder to the first that exists. With only "/opt" there, "/opt/q/a"
    // collects "/opt/q/a" and then "/opt/q"; the loop below runs backwards to make parents first.
    for (fs::path part = folder; !part.empty() && !fs::exists(part); part = part.parent_path()) {
        missing.push_back(part);
        if (part == part.parent_path())
            break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // Recorded before it is made, so that an interruption in between cannot leave a folder the
        // record does not name. folders_ gets it afterwards, since Rollback should remove just
        // what was really made.
        addOnce(record_.Folders, *it);
        writeRecord();
        makeFolder(*it, mode);
        folders_.push_back(*it);
        struct stat status
        {
        };
        if (::lstat(it->c_str(), &status) == 0) {
            record_.FolderIdentities[*it] = FolderIdentity(status);
            writeRecord();
        }
    }
}

void TInstallJournal::BeforeFileChange(const fs::path &file, TFileOwner owner)
{
    // The first call alone saves a copy; a later one would find the installer's own content and
    // lose the original.
    if (!seen_.insert(file).second)
        return;
    FileChange change{file, std::nullopt, owner};
    std::error_code error;
    // Looks at a link itself, so even one leading nowhere is saved, as a link.
    if (fs::exists(fs::symlink_status(file, error))) {
        // The number of earlier entries is a unique name: the third file announced is saved as
        // "2", whether or not the first two had content to save.
        const fs::path saved = backupFolder() / std::to_string(files_.size());
        fs::copy_file(file, saved, fs::copy_options::copy_symlinks);
        change.Saved = saved;
    }
    files_.push_back(change);
    if (owner == TFileOwner::Shared) {
        record_.EditedFiles.insert(file);
        writeRecord();
    }
}

void TInstallJournal::BeforeFileWrite(const fs::path &file, std::string_view content)
{
    BeforeFileChange(file);
    // Added at each call, even for a file already seen, so a file written twice has both digests
    // in the record, whichever write an interruption leaves.
    record_.Files[file].insert(digestOf(content));
    writeRecord();
}

void TInstallJournal::AcceptDigests(const fs::path &file, const std::set<std::string> &digests)
{
    // Kept apart from record_ because changes computes a file's digests afresh and has to add
    // these to them.
    accepted_[file].insert(digests.begin(), digests.end());
    record_.Files[file].insert(digests.begin(), digests.end());
    writeRecord();
}

void TInstallJournal::BeforeRegistryChange(HKEY root)
{
    if (hives_.count(root))
        return;
    // Pending changes must reach the file first, or the copy read below would lack them and
    // Rollback would lose them.
    FlushRegistry();
    // The user's settings are the user's alone to read, as the program makes their folder.
    MakeFolders(RegistryFolder(root), root == HKEY_CURRENT_USER ? 0700 : 0755);
    hives_[root] = readWhole(RegistryFileName(root));
    record_.Hives.insert(root);
    writeRecord();
}

void TInstallJournal::NoteGeneratedFolder(const fs::path &folder)
{
    if (std::find(generated_.begin(), generated_.end(), folder) != generated_.end())
        return;
    generated_.push_back(folder);
    addOnce(record_.GeneratedFolders, folder);
    writeRecord();
}

// Not part of the record: the list just tells Rollback which databases to rebuild.
void TInstallJournal::NoteTypeDatabase(const fs::path &folder)
{
    addOnce(typeDatabases_, folder);
}

void TInstallJournal::restoreFiles()
{
    for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
        std::error_code error;
        // The new file must go first, since copy_file without an overwrite option fails on an
        // existing target. A file that had no former content is simply gone after this.
        fs::remove(it->File, error);
        if (it->Saved)
            fs::copy_file(*it->Saved, it->File, fs::copy_options::copy_symlinks, error);
    }
}

void TInstallJournal::restoreHives()
{
    // What this process still holds of a hive must not be written over the restored file.
    UnloadRegistryHives();
    for (const auto &[root, content] : hives_) {
        const std::string file = RegistryFileName(root);
        try {
            if (content)
                WriteFileSafely(file, *content);
            else
                ::unlink(file.c_str());
        } catch (const std::exception &) {
        }
    }
    UnloadRegistryHives();
}

void TInstallJournal::Rollback()
{
    if (finished_)
        return;
    // Set before the work, so that a second call returns at once and nothing here rewrites the
    // record. Files come back before the type databases are rebuilt from them, and folders go
    // last, when they have been emptied.
    finished_ = true;
    restoreFiles();
    restoreHives();
    std::error_code error;
    for (const fs::path &folder : generated_)
        RemoveGeneratedMimeFolder(folder.string());
    for (const fs::path &folder : typeDatabases_)
        if (fs::is_directory(folder, error))
            UpdateMimeDatabase(folder.string());
    // Newest first, so children go before parents. A folder that still holds something is not
    // removed, and the error is ignored.
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it)
        fs::remove(*it, error);
    dropBackup();
}

TInstallManifest TInstallJournal::changes() const
{
    TInstallManifest manifest;
    manifest.Folders = folders_;
    manifest.GeneratedFolders = generated_;
    for (const auto &[root, content] : hives_)
        manifest.Hives.insert(root);
    for (const FileChange &change : files_) {
        std::error_code error;
        // The record does not list itself.
        if (change.File == recordFile_)
            continue;
        if (change.Owner == TFileOwner::Shared)
            manifest.EditedFiles.insert(change.File);
        else if (fs::is_regular_file(change.File, error)) {
            // The digest of the file as it is now, which may differ from what BeforeFileWrite
            // announced.
            std::set<std::string> digests = {FileDigest(change.File)};
            if (const auto accepted = accepted_.find(change.File); accepted != accepted_.end())
                digests.insert(accepted->second.begin(), accepted->second.end());
            manifest.Files[change.File] = digests;
        }
    }
    return manifest;
}

void TInstallJournal::Commit()
{
    // Done while finished_ is still false: if writing the settings throws, the destructor rolls
    // everything back.
    FlushRegistry();
    record_.Merge(changes());
    // Files this installation deleted (a word list of the other English) are no longer ours.
    for (const FileChange &change : files_) {
        std::error_code error;
        // Has to follow the merge, since the entry may come from an earlier installation's record,
        // which changes does not know.
        if (change.Owner == TFileOwner::Ours && !fs::exists(change.File, error))
            record_.Files.erase(change.File);
    }
    // Must precede finished_, after which writeRecord does nothing.
    writeRecord();
    finished_ = true;
    dropBackup();
}
