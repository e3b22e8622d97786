#include "install/InstallJournal.h"

#include "common/Exceptions.h"
#include "install/DesktopFiles.h"
#include "platform/RegHive.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readWhole(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TInstallJournal::TInstallJournal() = default;

TInstallJournal::~TInstallJournal()
{
    if (!finished_)
        Rollback();
}

fs::path TInstallJournal::backupFolder()
{
    if (!backup_) {
        std::string pattern = (fs::temp_directory_path() / "qvinstall-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw EQvError("Cannot make a temporary folder: " + std::string(std::strerror(errno)));
        backup_ = pattern;
    }
    return *backup_;
}

void TInstallJournal::MakeFolders(const fs::path &folder)
{
    std::vector<fs::path> missing;
    for (fs::path part = folder; !part.empty() && !fs::exists(part); part = part.parent_path()) {
        missing.push_back(part);
        if (part == part.parent_path())
            break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        fs::create_directory(*it);
        folders_.push_back(*it);
    }
}

void TInstallJournal::BeforeFileChange(const fs::path &file, TFileOwner owner)
{
    if (!seen_.insert(file).second)
        return;
    FileChange change{file, std::nullopt, owner};
    std::error_code error;
    if (fs::exists(fs::symlink_status(file, error))) {
        const fs::path saved = backupFolder() / std::to_string(files_.size());
        fs::copy_file(file, saved, fs::copy_options::copy_symlinks);
        change.Saved = saved;
    }
    files_.push_back(change);
}

void TInstallJournal::BeforeRegistryChange(HKEY root)
{
    if (hives_.count(root))
        return;
    FlushRegistry();
    MakeFolders(RegistryFolder(root));
    hives_[root] = readWhole(RegistryFileName(root));
}

void TInstallJournal::NoteGeneratedFolder(const fs::path &folder)
{
    if (std::find(generated_.begin(), generated_.end(), folder) == generated_.end())
        generated_.push_back(folder);
}

void TInstallJournal::restoreFiles()
{
    for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
        std::error_code error;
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
    finished_ = true;
    restoreFiles();
    restoreHives();
    std::error_code error;
    for (const fs::path &folder : generated_)
        RemoveGeneratedMimeFolder(folder.string());
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it)
        fs::remove(*it, error);
    if (backup_)
        fs::remove_all(*backup_, error);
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
        if (change.Owner == TFileOwner::Shared)
            manifest.EditedFiles.insert(change.File);
        else if (fs::is_regular_file(change.File, error))
            manifest.Files[change.File] = FileDigest(change.File);
    }
    return manifest;
}

void TInstallJournal::Commit(const fs::path &manifestFile)
{
    FlushRegistry();
    TInstallManifest manifest = TInstallManifest::Read(manifestFile);
    manifest.Merge(changes());
    // Files this installation deleted (a word list of the other English) are no longer ours.
    for (const FileChange &change : files_) {
        std::error_code error;
        if (change.Owner == TFileOwner::Ours && !fs::exists(change.File, error))
            manifest.Files.erase(change.File);
    }
    manifest.Write(manifestFile);
    finished_ = true;
    std::error_code error;
    if (backup_)
        fs::remove_all(*backup_, error);
}
