/*
 * Reads a database through an open descriptor, identifies it, writes its replacement through a
 * buffer and keeps a backup. Reads take explicit offsets, so they share no file position. A
 * replacement is filled by Write and CopyFrom and finished by Commit, which must come last because
 * it also flushes the buffer. Failures are raised as EFileError, apart from a missing file, which
 * the caller can have reported as EAbort, and IdentityOfFile, which returns nothing.
 */
#include "clues/DatabaseFile.h"

#include "clues/ClueIndexFile.h"
#include "common/Exceptions.h"
#include "common/RegularFile.h"
#include "platform/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr size_t SampleBytes = 64 * 1024;
constexpr size_t BufferBytes = 256 * 1024;

TFileIdentity IdentityOfStatus(const struct stat &status)
{
    // The time is one count of nanoseconds: 2 s and 5 ns give 2000000005.
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
            static_cast<uint64_t>(status.st_size),
            static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

[[noreturn]] void FailOn(const std::string &action, const std::string &path)
{
    // The message uses errno, so this must be called before anything else can change it.
    throw EFileError(action + " \"" + path + "\": " + std::strerror(errno));
}

} // namespace

TOpenFile::TOpenFile(const std::string &path, bool missingIsAbort) : path_(path)
{
    descriptor_ = OpenRegularFile(path, O_RDONLY);
    if (descriptor_ >= 0)
        return;
    if (missingIsAbort && errno == ENOENT)
        throw EAbort();
    FailOn("Cannot open", path);
}

TOpenFile::~TOpenFile()
{
    ::close(descriptor_);
}

TFileIdentity TOpenFile::Identity() const
{
    struct stat status
    {
    };
    // This examines the open file itself, even when another file has since taken its path;
    // IdentityOfFile looks at the path instead.
    if (::fstat(descriptor_, &status) != 0)
        FailOn("Cannot examine", path_);
    return IdentityOfStatus(status);
}

std::string TOpenFile::ReadAt(uint64_t offset, size_t count) const
{
    std::string bytes(count, '\0');
    size_t got = 0;
    // A read may return less than was asked for, so the loop goes on until the end of the file. A
    // short result therefore tells the caller that the file ended, which TDatabaseEdit relies on.
    while (got < count) {
        const ssize_t read =
            ::pread(descriptor_, bytes.data() + got, count - got, static_cast<off_t>(offset + got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            FailOn("Cannot read", path_);
        if (read == 0)
            break;
        got += static_cast<size_t>(read);
    }
    bytes.resize(got);
    return bytes;
}

TDatabaseStamp TOpenFile::Stamp() const
{
    const TFileIdentity identity = Identity();
    uint64_t sample = HashBytes64(ReadAt(0, SampleBytes));
    // A file of up to 64 KiB is covered by the first sample. For one of 100 KiB the second starts
    // at 36 KiB and overlaps the first, continuing its hash.
    if (identity.Size > SampleBytes)
        sample = HashBytes64(ReadAt(identity.Size - SampleBytes, SampleBytes), sample);
    return {identity.Size, identity.ModifiedNs, sample};
}

std::optional<TFileIdentity> IdentityOfFile(const std::string &path)
{
    struct stat status
    {
    };
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return IdentityOfStatus(status);
}

TReplacementFile::TReplacementFile(const std::string &path)
{
    try {
        file_ = std::make_unique<SafeFile>(path);
    } catch (const std::system_error &error) {
        throw EFileError(error.what());
    }
    buffer_.reserve(BufferBytes);
}

TReplacementFile::~TReplacementFile() = default;

void TReplacementFile::Write(std::string_view bytes)
{
    written_ += bytes.size();
    // Waiting bytes go out first, also ahead of a large block written directly, or the order in
    // the file would change. With 200 KiB waiting, another 100 KiB causes a flush and then waits
    // itself.
    if (buffer_.size() + bytes.size() > BufferBytes)
        flush();
    if (bytes.size() >= BufferBytes) {
        try {
            file_->Write(bytes);
        } catch (const std::system_error &error) {
            throw EFileError(error.what());
        }
        return;
    }
    buffer_ += bytes;
}

void TReplacementFile::CopyFrom(const TOpenFile &file, uint64_t from, uint64_t to)
{
    while (from < to) {
        const std::string bytes =
            file.ReadAt(from, static_cast<size_t>(std::min<uint64_t>(to - from, BufferBytes)));
        // No bytes before the end of the range means that the file has become shorter than
        // expected.
        if (bytes.empty())
            throw EFileError("The clue database ended early while it was copied");
        Write(bytes);
        from += bytes.size();
    }
}

void TReplacementFile::flush()
{
    try {
        file_->Write(buffer_);
    } catch (const std::system_error &error) {
        throw EFileError(error.what());
    }
    // The buffer is emptied only after the write succeeded.
    buffer_.clear();
}

void TReplacementFile::Commit()
{
    flush();
    try {
        file_->Commit();
    } catch (const std::system_error &error) {
        throw EFileError(error.what());
    }
}

void KeepBackupOf(const std::string &path)
{
    // The extension is replaced, not added to: clues.dat is kept as clues.bak.
    const std::string backup = fs::path(path).replace_extension(".bak").string();
    // A second name for the present content, renamed over the old backup: the database itself
    // is never moved, so it stays in place whatever happens next.
    const std::string link = backup + ".new";
    ::unlink(link.c_str());
    // Both names now share one file, so the database must next be replaced by a new file; writing
    // into it would change the backup too.
    if (::link(path.c_str(), link.c_str()) == 0) {
        if (::rename(link.c_str(), backup.c_str()) != 0) {
            ::unlink(link.c_str());
            FailOn("Cannot replace", backup);
        }
        return;
    }
    // Where no hard link can be made, the content is copied instead.
    const TOpenFile current(path);
    TReplacementFile copy(backup);
    copy.CopyFrom(current, 0, current.Identity().Size);
    copy.Commit();
}
