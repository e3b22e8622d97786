#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>

/// Replaces a file as a whole without ever leaving it half written: the one way the program
/// writes a file (tools/check-safe-writes keeps it so). The new content goes to a temporary file
/// in the same folder, which Commit flushes to disk and renames over the file. Until Commit
/// succeeds the old file stays as it was; an object destroyed without a successful Commit
/// removes its temporary file, and the next SafeFile in the folder removes those of writers that
/// were killed. Errors throw std::system_error naming the file.
///
/// A writer that writes through a path of its own (a library that opens files by name) may write
/// TempName() before Commit; one that writes a Qt device uses SafeFileDevice.
class SafeFile
{
public:
    /// mode: permission bits of the new file. Without it the old file's bits are kept, and a new
    /// file gets 0666 less the umask. A symbolic link is followed, so the file it names is
    /// replaced and the link stays.
    explicit SafeFile(const std::string &fileName, std::optional<mode_t> mode = std::nullopt);
    ~SafeFile();
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    /// The file that Commit replaces.
    const std::string &FileName() const { return fileName_; }
    /// The temporary file; a caller may also write it through its own stream before Commit.
    const std::string &TempName() const { return tempName_; }

    /// Appends bytes to the temporary file.
    void Write(std::string_view data);
    /// Flushes the temporary file to disk and renames it over the file.
    void Commit();
    /// As Commit, but only when no file has the name yet: false, and the temporary file
    /// removed, when one has. A file made this way is never there half written or empty.
    bool CommitNew();

private:
    void makeTemporary(const std::string &folder);
    void flushToDisk();
    void finishCommit();
    [[noreturn]] void fail(const std::string &action);
    void removeTemporary();

    std::string fileName_;
    std::string tempName_;
    int descriptor_ = -1;
};

/// Replaces the file's content with data through a SafeFile.
void WriteFileSafely(const std::string &fileName, std::string_view data,
                     std::optional<mode_t> mode = std::nullopt);

/// Creates the file with data through a SafeFile; false, and nothing written, when a file of
/// that name is there already.
bool CreateFileSafely(const std::string &fileName, std::string_view data,
                      std::optional<mode_t> mode = std::nullopt);

/// Replaces target with a copy of source, taking the source's permission bits.
void CopyFileSafely(const std::string &source, const std::string &target);

/// Removes the temporary files that writers killed before they could finish left in the folder;
/// those of running writers stay. Every SafeFile does so in its folder; a folder about to be
/// removed is tidied so. A folder that cannot be read is left alone.
void RemoveLeftoverTemporaries(const std::string &folder);
