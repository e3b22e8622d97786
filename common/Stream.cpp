/*
 * Implements the byte streams over memory and over a stdio file. The integer and string calls of
 * the base class go through the virtual Read and Write, so both kinds of stream store records in
 * the same byte form. Bounds are judged by Remaining, which rests on Size and Position. Reads,
 * writes and seeks share one position per stream; ReadExactAt alone works beside it.
 */
#include "common/Stream.h"

#include "common/Exceptions.h"
#include "common/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Builds the value by shifts, so the result does not depend on the machine's byte order: bytes 34
// 12 (hex) give 0x1234.
template <typename T> T readLittleEndian(TStream &stream)
{
    unsigned char bytes[sizeof(T)];
    stream.ReadExact(bytes, sizeof(T));
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return static_cast<T>(value);
}

template <typename T> void writeLittleEndian(TStream &stream, T value)
{
    unsigned char bytes[sizeof(T)];
    // A negative value is sign-extended to 64 bits and the loop stores only its low bytes, so an
    // int32_t of -1 becomes four FF bytes.
    const auto bits = static_cast<uint64_t>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    stream.Write(bytes, sizeof(T));
}

// Reads errno, so it must run before another library call can change it.
std::string systemError()
{
    return std::strerror(errno);
}

} // namespace

int64_t TStream::Remaining() const
{
    // A position beyond the end would make this negative; it is reported as 0 bytes left.
    const int64_t left = Size() - Position();
    return left > 0 ? left : 0;
}

void TStream::ReadExact(void *buffer, size_t count)
{
    if (Read(buffer, count) != count)
        throw EStreamError("Stream read error");
}

void TStream::RequireRemaining(int64_t count) const
{
    if (count < 0 || count > Remaining())
        throw EStreamError("Stream read error");
}

uint8_t TStream::ReadUInt8()
{
    return readLittleEndian<uint8_t>(*this);
}
uint16_t TStream::ReadUInt16()
{
    return readLittleEndian<uint16_t>(*this);
}
int32_t TStream::ReadInt32()
{
    return readLittleEndian<int32_t>(*this);
}
uint32_t TStream::ReadUInt32()
{
    return readLittleEndian<uint32_t>(*this);
}

std::string TStream::ReadBytes(size_t count)
{
    // Checked before the string is allocated, so a damaged length throws instead of claiming a
    // huge block of memory.
    RequireRemaining(static_cast<int64_t>(count));
    std::string bytes(count, '\0');
    ReadExact(bytes.data(), count);
    return bytes;
}

void TStream::WriteUInt8(uint8_t value)
{
    writeLittleEndian(*this, value);
}
void TStream::WriteUInt16(uint16_t value)
{
    writeLittleEndian(*this, value);
}
void TStream::WriteInt32(int32_t value)
{
    writeLittleEndian(*this, value);
}
void TStream::WriteUInt32(uint32_t value)
{
    writeLittleEndian(*this, value);
}
void TStream::WriteBytes(const std::string &bytes)
{
    Write(bytes.data(), bytes.size());
}

size_t TMemoryStream::Read(void *buffer, size_t count)
{
    // Past the end this is 0: nothing is copied and the position stays where it is.
    const auto available = static_cast<size_t>(Remaining());
    const size_t n = count < available ? count : available;
    if (n > 0)
        std::memcpy(buffer, data_.data() + position_, n);
    position_ += static_cast<int64_t>(n);
    return n;
}

void TMemoryStream::Write(const void *buffer, size_t count)
{
    const auto end = static_cast<size_t>(position_) + count;
    // Grows only when the write passes the end; bytes after an overwrite inside the data are kept.
    // If the position was beyond the end, resize fills the gap with zero bytes.
    if (end > data_.size())
        data_.resize(end);
    if (count > 0)
        std::memcpy(data_.data() + position_, buffer, count);
    position_ = static_cast<int64_t>(end);
}

void TMemoryStream::Seek(int64_t position)
{
    if (position < 0)
        throw EStreamError("Stream seek error");
    position_ = position;
}

void TMemoryStream::Clear()
{
    data_.clear();
    position_ = 0;
}

TFileStream::TFileStream(const std::string &path, Mode mode) : path_(path)
{
    // Create also asks for read access, so what was written can be read back. ReadWrite passes no
    // O_CREAT.
    const int access = mode == Mode::Read     ? O_RDONLY
                       : mode == Mode::Create ? O_RDWR | O_CREAT | O_TRUNC
                                              : O_RDWR;
    const int descriptor = OpenRegularFile(path, access);
    if (descriptor < 0) {
        const std::string verb = mode == Mode::Create ? "create" : "open";
        throw EFileError("Cannot " + verb + " file \"" + path + "\". " + systemError());
    }
    // "r+b" serves Create as well: fdopen does not truncate, and emptying the file is left to
    // O_TRUNC above.
    file_ = ::fdopen(descriptor, mode == Mode::Read ? "rb" : "r+b");
    if (!file_) {
        // Taken before close, which may change errno.
        const std::string error = systemError();
        ::close(descriptor);
        throw EFileError("Cannot open file \"" + path + "\". " + error);
    }
}

TFileStream::~TFileStream()
{
    if (file_)
        std::fclose(file_);
}

// C's stdio requires a Seek or Flush between a write and a following read on the same file.
size_t TFileStream::Read(void *buffer, size_t count)
{
    return std::fread(buffer, 1, count, file_);
}

void TFileStream::Write(const void *buffer, size_t count)
{
    // Success means that stdio took the bytes, perhaps only into its buffer; an error in writing
    // them out can surface as late as Flush.
    if (std::fwrite(buffer, 1, count, file_) != count)
        throw EFileError("Cannot write file \"" + path_ + "\". " + systemError());
}

int64_t TFileStream::Position() const
{
    return ftello(file_);
}

void TFileStream::Seek(int64_t position)
{
    if (position < 0 || fseeko(file_, position, SEEK_SET) != 0)
        throw EStreamError("Stream seek error");
}

int64_t TFileStream::Size() const
{
    // Measures by seeking to the end and back. The seek also writes out buffered output, so the
    // size includes it.
    const off_t here = ftello(file_);
    fseeko(file_, 0, SEEK_END);
    const off_t size = ftello(file_);
    fseeko(file_, here, SEEK_SET);
    return size;
}

void TFileStream::ReadExactAt(int64_t position, void *buffer, size_t count)
{
    if (position < 0)
        throw EStreamError("Stream seek error");
    auto *bytes = static_cast<char *>(buffer);
    while (count > 0) {
        // pread takes its own offset and bypasses the stdio buffer, so bytes written but not yet
        // flushed are not seen here. It may return fewer bytes than asked, hence the loop; 0 means
        // the end of the file and throws.
        const ssize_t got = ::pread(fileno(file_), bytes, count, position);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw EStreamError("Stream read error");
        bytes += got;
        position += got;
        count -= static_cast<size_t>(got);
    }
}

int TFileStream::Descriptor() const
{
    return fileno(file_);
}

void TFileStream::Flush()
{
    // The order matters: fflush hands the buffer to the system, and only then can fsync force
    // those bytes to the disk.
    if (std::fflush(file_) != 0 || fsync(fileno(file_)) != 0)
        throw EFileError("Cannot write file \"" + path_ + "\". " + systemError());
}
