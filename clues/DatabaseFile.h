#pragma once

#include "clues/ClueDatabase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class SafeFile;

/// A file open for reading, closed with the object.
class TOpenFile
{
public:
    /// Opens the file; throws EFileError when it cannot or when it is not a regular file, or with
    /// missingIsAbort EAbort when it does not exist.
    explicit TOpenFile(const std::string &path, bool missingIsAbort = false);
    ~TOpenFile();
    TOpenFile(const TOpenFile &) = delete;
    TOpenFile &operator=(const TOpenFile &) = delete;

    int Descriptor() const { return descriptor_; }
    TFileIdentity Identity() const;
    /// Up to count bytes from offset; fewer at the end of the file.
    std::string ReadAt(uint64_t offset, size_t count) const;
    /// Identity and the stamp an index records of this file.
    TDatabaseStamp Stamp() const;

private:
    int descriptor_ = -1;
    std::string path_;
};

/// The identity of the file a name stands for now; none when it cannot be examined.
std::optional<TFileIdentity> IdentityOfFile(const std::string &path);

/// The new content of a file, written through a buffer to a temporary file beside it and
/// renamed over it by Commit; dropped when the object goes without a Commit.
class TReplacementFile
{
public:
    explicit TReplacementFile(const std::string &path);
    ~TReplacementFile();
    TReplacementFile(const TReplacementFile &) = delete;
    TReplacementFile &operator=(const TReplacementFile &) = delete;

    void Write(std::string_view bytes);
    /// Copies bytes [from, to) of a file.
    void CopyFrom(const TOpenFile &file, uint64_t from, uint64_t to);
    /// The number of bytes written so far.
    uint64_t Written() const { return written_; }
    /// Writes the rest to the disk and renames the new file over the old one.
    void Commit();

private:
    void flush();

    std::unique_ptr<SafeFile> file_;
    std::string buffer_;
    uint64_t written_ = 0;
};

/// Keeps the file's present content as its backup (the name with its extension replaced by
/// ".bak"), replacing an older backup in one step.
void KeepBackupOf(const std::string &path);
