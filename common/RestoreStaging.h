#pragma once

#include <filesystem>
#include <string>
#include <string_view>

/// One name of a file as a restore may use it: not empty, not "." or "..", at most 255 bytes,
/// and nothing a path could climb or branch with ("/", "\", ":" or control characters).
bool IsPlainFileName(std::string_view name);

/// A hidden folder inside a target folder that restored files wait in until they are whole; it
/// goes, with whatever is left in it, when the object goes. The folder is locked while the
/// object lives, so that the next one made in the target folder removes those of restores that
/// were killed.
class TStagingFolder
{
public:
    /// Throws EFileError when the folder cannot be made.
    explicit TStagingFolder(const std::string &insideFolder);
    ~TStagingFolder();
    TStagingFolder(const TStagingFolder &) = delete;
    TStagingFolder &operator=(const TStagingFolder &) = delete;

    const std::filesystem::path &Path() const { return path_; }

private:
    std::filesystem::path path_;
    int lock_ = -1;
};

/// Puts a staged file in place of target in one step: renamed when both are on one file
/// system, else copied to a temporary file beside target and renamed over it. A symbolic link
/// at target is replaced, never followed. Throws EFileError; target then stays as it was.
void MoveIntoPlace(const std::filesystem::path &staged, const std::filesystem::path &target);
