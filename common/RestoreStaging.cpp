#include "common/RestoreStaging.h"

#include "common/Exceptions.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || byte == 127 || c == '/' || c == '\\' || c == ':';
    });
}

namespace {

constexpr std::string_view stagingPrefix = ".restore-";
constexpr int stagingTries = 8;

// The folder is held locked by the restore that made it for as long as that restore runs, so an
// unlocked one is left over from a restore that was killed.
int openFolder(const fs::path &folder)
{
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The folder open and locked for this restore; -1 when another holds its lock or it is gone.
// Without locks (some network file systems) it is held open unlocked, and only never judged left
// over by others.
int holdFolder(const fs::path &folder)
{
    const int descriptor = openFolder(folder);
    if (descriptor < 0 || ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
        return descriptor;
    ::close(descriptor);
    return -1;
}

void removeLeftoverStagingFolders(const std::string &insideFolder)
{
    std::error_code error;
    fs::directory_iterator entries(insideFolder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path &folder = entries->path();
        if (!folder.filename().string().starts_with(stagingPrefix) ||
            !entries->is_directory(error) || entries->is_symlink(error))
            continue;
        const int descriptor = openFolder(folder);
        if (descriptor < 0)
            continue;
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
        ::close(descriptor);
    }
}

// Whether the descriptor is open on the folder that has the name: another restore's housekeeping
// may have taken a new folder for left over in the moment before its lock.
bool stillNamed(int descriptor, const fs::path &folder)
{
    struct stat opened
    {
    };
    struct stat named
    {
    };
    return ::fstat(descriptor, &opened) == 0 && ::lstat(folder.c_str(), &named) == 0 &&
           opened.st_ino == named.st_ino && opened.st_dev == named.st_dev;
}

} // namespace

TStagingFolder::TStagingFolder(const std::string &insideFolder)
{
    removeLeftoverStagingFolders(insideFolder);
    for (int tries = 0; lock_ < 0; ++tries) {
        std::string pattern = insideFolder + "/" + std::string(stagingPrefix) + "XXXXXX";
        if (tries == stagingTries || !mkdtemp(pattern.data()))
            throw EFileError(
                "Cannot write in " + insideFolder + ": " +
                std::generic_category().message(tries == stagingTries ? EBUSY : errno));
        lock_ = holdFolder(pattern);
        if (lock_ >= 0 && !stillNamed(lock_, pattern)) {
            ::close(lock_);
            lock_ = -1;
        }
        path_ = pattern;
    }
}

TStagingFolder::~TStagingFolder()
{
    std::error_code error;
    fs::remove_all(path_, error);
    ::close(lock_);
}

namespace {

void renameIntoPlace(const fs::path &from, const fs::path &to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (error)
        throw EFileError("Cannot restore " + to.string() + ": " + error.message());
}

// Across file systems the copy is made whole beside the target first, so that the last step is
// still one rename.
void copyIntoPlace(const fs::path &staged, const fs::path &target)
{
    std::ifstream in(staged, std::ios::binary);
    if (!in)
        throw EFileError("Cannot read " + staged.string());
    const TStagingFolder beside(target.parent_path().string());
    const fs::path copy = beside.Path() / "copy";
    try {
        SafeFile out(copy.string());
        char buffer[1 << 16];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
            out.Write(std::string_view(buffer, static_cast<size_t>(in.gcount())));
        if (in.bad())
            throw EFileError("Cannot read " + staged.string());
        out.Commit();
    } catch (const std::system_error &failure) {
        throw EFileError("Cannot restore " + target.string() + ": " + failure.what());
    }
    renameIntoPlace(copy, target);
}

} // namespace

void MoveIntoPlace(const fs::path &staged, const fs::path &target)
{
    std::error_code error;
    fs::rename(staged, target, error);
    if (error == std::errc::cross_device_link)
        copyIntoPlace(staged, target);
    else if (error)
        throw EFileError("Cannot restore " + target.string() + ": " + error.message());
}
