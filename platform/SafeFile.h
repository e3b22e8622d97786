#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

/// Replaces a file as a whole without ever leaving it half written. The new content goes to a
/// temporary file in the same folder, which Commit flushes to disk and renames over the file.
/// Until Commit succeeds the old file stays as it was; an object destroyed without a successful
/// Commit removes its temporary file. Errors throw std::system_error naming the file.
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

private:
    [[noreturn]] void fail(const std::string &action);
    void removeTemporary();

    std::string fileName_;
    std::string tempName_;
    int descriptor_ = -1;
};

/// Replaces the file's content with data through a SafeFile.
void WriteFileSafely(const std::string &fileName, std::string_view data,
                     std::optional<mode_t> mode = std::nullopt);
