/*
 * Keeps one tree of keys per root in memory for the whole process and ties it to a file on disk. A
 * table under its own mutex maps each root to its folder override and its hive. The first request
 * for a root works out the file name, reads and checks the file, and stores the hive; later
 * requests share that object. Users change the tree under the hive's mutex and mark it changed,
 * and nothing reaches the disk until a write is asked for. Writing takes the two mutexes one after
 * the other, never together.
 */
#include "platform/RegHive.h"

#include "platform/Folders.h"
#include "platform/RegFile.h"
#include "platform/SafeFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Far beyond any settings file; a bigger file is not read into memory.
constexpr size_t MaxHiveFileSize = 64 << 20;

constexpr const char *FolderName = "quorvane";
constexpr const char *MachineFolder = "/etc/xdg/quorvane";

bool isUserHive(HKEY root)
{
    return root == HKEY_CURRENT_USER;
}

std::string homeFolder()
{
    // An empty HOME counts as unset. The user database is asked next, and "/" is the last resort.
    if (const char *home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd *entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

std::string defaultFolder(HKEY root)
{
    if (!isUserHive(root))
        return MachineFolder;
    const char *config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask. With it unset and HOME set to
    // /root, the folder is /root/.config/quorvane.
    const std::string base = config && config[0] == '/' ? config : homeFolder() + "/.config";
    return base + "/" + FolderName;
}

// Creates a folder and the folders above it that are missing, each with the given mode.
struct HiveTable
{
    // Guards both maps, but not the hives in them, which have mutexes of their own.
    std::mutex mutex;
    // Holds only folders that were set explicitly; a root missing here uses its default folder.
    std::map<HKEY, std::string> folders;
    // An entry may be null: SharedRegHive makes it before loading, and a load that throws leaves
    // it so.
    std::map<HKEY, std::shared_ptr<RegHive>> hives;
};

HiveTable &hiveTable()
{
    static HiveTable table;
    return table;
}

void requireKnownRoot(HKEY root)
{
    if (root != HKEY_CURRENT_USER && root != HKEY_LOCAL_MACHINE)
        throw ERegistryException("Unsupported registry root key");
}

// The caller holds table.mutex. SharedRegHive needs this form, since calling RegistryFolder would
// lock the same mutex twice.
std::string folderLocked(HiveTable &table, HKEY root)
{
    const auto found = table.folders.find(root);
    return found != table.folders.end() ? found->second : defaultFolder(root);
}

std::string hiveFileName(const std::string &folder, HKEY root)
{
    return folder + (isUserHive(root) ? "/user.reg" : "/machine.reg");
}

// The whole text of a hive file, or nothing when there is no such file.
std::optional<std::string> readHiveFile(const std::string &fileName)
{
    // Without waiting: a pipe in its place would hold the start for ever.
    const int descriptor = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        // Only a missing file counts as an empty hive. Other errors, such as a refused permission,
        // must throw, or an existing file would look empty and could later be overwritten.
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        throw ERegistryFileError(fileName, 0, std::strerror(errno));
    }
    std::string text;
    struct stat status
    {
    };
    // Problems are noted here and thrown after the descriptor is closed.
    const char *problem = nullptr;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        problem = "not a readable file";
    else if (static_cast<size_t>(status.st_size) > MaxHiveFileSize)
        problem = "the file is too large for a registry file";
    char buffer[65536];
    // The size is checked again while reading, because the file can grow after fstat.
    while (!problem) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            problem = std::strerror(errno);
        else if (count == 0)
            break;
        else if (text.size() + static_cast<size_t>(count) > MaxHiveFileSize)
            problem = "the file is too large for a registry file";
        else
            text.append(buffer, static_cast<size_t>(count));
    }
    ::close(descriptor);
    if (problem)
        throw ERegistryFileError(fileName, 0, problem);
    return text;
}

} // namespace

RegHive::RegHive(HKEY root, std::string fileName) : root_(root), fileName_(std::move(fileName))
{
}

void RegHive::Load()
{
    // With no file the tree stays empty and unmarked, so merely loading does not create one.
    const std::optional<std::string> text = readHiveFile(fileName_);
    if (!text)
        return;
    const RegFileContent content = ParseRegText(*text, fileName_);
    // ApplyRegFile ignores the roots, so they are all checked first; a foreign key throws before
    // the tree is changed.
    for (const RegFileKey &key : content.Keys)
        if (key.Root != root_)
            throw ERegistryFileError(fileName_, key.Line,
                                     std::string("a key outside ") + RootKeyName(root_));
    ApplyRegFile(content, tree_);
}

// The caller holds Mutex(), since this reads the tree and clears the flag.
void RegHive::WriteIfChanged()
{
    if (!changed_)
        return;
    const bool userOnly = isUserHive(root_);
    try {
        const size_t slash = fileName_.rfind('/');
        // A name without a folder, or one directly under "/", has no folder to create.
        if (slash != std::string::npos && slash > 0)
            CreateFolders(fileName_.substr(0, slash), userOnly ? 0700 : 0755);
        WriteFileSafely(fileName_, WriteRegText(root_, tree_), userOnly ? 0600 : 0644);
    } catch (const std::system_error &error) {
        throw ERegistryException("Cannot write the registry file: " + std::string(error.what()));
    }
    // Reached only when the write succeeded; an exception above leaves the mark in place.
    changed_ = false;
}

void SetRegistryFolder(HKEY root, const std::string &folder)
{
    requireKnownRoot(root);
    HiveTable &table = hiveTable();
    std::lock_guard lock(table.mutex);
    if (folder.empty())
        table.folders.erase(root);
    else
        table.folders[root] = folder;
    // The next SharedRegHive reads from the new folder. Changes not yet written stay with those
    // who still hold the old hive, and FlushRegistry no longer sees it.
    table.hives.erase(root);
}

std::string RegistryFolder(HKEY root)
{
    requireKnownRoot(root);
    HiveTable &table = hiveTable();
    std::lock_guard lock(table.mutex);
    return folderLocked(table, root);
}

std::string RegistryFileName(HKEY root)
{
    return hiveFileName(RegistryFolder(root), root);
}

std::shared_ptr<RegHive> SharedRegHive(HKEY root)
{
    requireKnownRoot(root);
    HiveTable &table = hiveTable();
    std::lock_guard lock(table.mutex);
    // The table stays locked while the file is read, so two threads cannot load two hives for one
    // root.
    std::shared_ptr<RegHive> &hive = table.hives[root];
    if (!hive) {
        auto loaded =
            std::make_shared<RegHive>(root, hiveFileName(folderLocked(table, root), root));
        loaded->Load();
        // Stored only after Load succeeds, so after a damaged file the next call tries again.
        hive = std::move(loaded);
    }
    return hive;
}

void FlushRegistry()
{
    // The hives are copied out so that the table is not locked during disk writes; the shared
    // pointers keep them alive if they are unloaded meanwhile.
    std::vector<std::shared_ptr<RegHive>> hives;
    {
        HiveTable &table = hiveTable();
        std::lock_guard lock(table.mutex);
        for (const auto &[root, hive] : table.hives)
            if (hive)
                hives.push_back(hive);
    }
    // A write that throws ends the loop; the hives after it keep their marks for a later flush.
    for (const auto &hive : hives) {
        std::lock_guard lock(hive->Mutex());
        hive->WriteIfChanged();
    }
}

void UnloadRegistryHives()
{
    HiveTable &table = hiveTable();
    std::lock_guard lock(table.mutex);
    // Folders set with SetRegistryFolder stay in force.
    table.hives.clear();
}
