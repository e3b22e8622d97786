/*
 * Keeps the list of recent puzzle names and shortens file names for display. The list is cut to
 * MaxCount whenever it is built or added to, and adding goes through removal, so a name added
 * again moves up instead of appearing twice. The short name is worked out from the text of the
 * path alone, without looking at the disk.
 */
#include "app/RecentFiles.h"

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr size_t FolderShownLength = 15;

std::string withTrailingSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

TRecentFiles::TRecentFiles(std::vector<std::string> names) : names_(std::move(names))
{
    if (names_.size() > MaxCount)
        names_.resize(MaxCount);
}

void TRecentFiles::Add(const std::string &fileName)
{
    Remove(fileName);
    names_.insert(names_.begin(), fileName);
    if (names_.size() > MaxCount)
        names_.resize(MaxCount);
}

void TRecentFiles::Remove(const std::string &fileName)
{
    std::erase(names_, fileName);
}

void TRecentFiles::DropMissing()
{
    // With an error code, exists does not throw: a lookup that fails gives false, so that entry
    // goes too.
    std::erase_if(names_, [](const std::string &name) {
        std::error_code error;
        return !fs::exists(name, error);
    });
}

std::string ShortDisplayName(const std::string &fileName, const std::string &currentFolder)
{
    const size_t slash = fileName.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : fileName.substr(0, slash + 1);
    const std::string stem = fs::path(fileName).stem().string();
    if (folder.empty() || folder == withTrailingSlash(currentFolder))
        return stem;
    if (folder.size() <= FolderShownLength)
        return folder + stem;
    std::string start = folder.substr(0, FolderShownLength);
    // Cut after the last separator among the 3rd to 15th characters.
    const size_t cut = start.rfind('/');
    // For "/home/user/puzzles/" the start is "/home/user/puzz", the cut is 10, and
    // "/home/user/.../" precedes the stem.
    if (cut != std::string::npos && cut >= 2)
        start.resize(cut + 1);
    return start + ".../" + stem;
}
