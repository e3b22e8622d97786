#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

/// A byte stream with a position, the base of the program's file records.
/// Integers are read and written little-endian, field by field.
class TStream
{
public:
    virtual ~TStream() = default;

    /// Reads up to count bytes; returns how many were read.
    virtual size_t Read(void *buffer, size_t count) = 0;
    /// Writes all count bytes or throws EFileError.
    virtual void Write(const void *buffer, size_t count) = 0;
    virtual int64_t Position() const = 0;
    virtual void Seek(int64_t position) = 0;
    virtual int64_t Size() const = 0;

    int64_t Remaining() const;
    /// Reads exactly count bytes or throws EStreamError, so a short record never passes as data.
    void ReadExact(void *buffer, size_t count);
    /// Throws EStreamError unless count bytes remain: checks a length read from a file before use.
    void RequireRemaining(int64_t count) const;

    uint8_t ReadUInt8();
    uint16_t ReadUInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    std::string ReadBytes(size_t count);

    void WriteUInt8(uint8_t value);
    void WriteUInt16(uint16_t value);
    void WriteInt32(int32_t value);
    void WriteUInt32(uint32_t value);
    void WriteBytes(const std::string &bytes);
};

/// A stream over bytes held in memory.
class TMemoryStream : public TStream
{
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string bytes) : data_(std::move(bytes)) {}

    size_t Read(void *buffer, size_t count) override;
    void Write(const void *buffer, size_t count) override;
    int64_t Position() const override { return position_; }
    void Seek(int64_t position) override;
    int64_t Size() const override { return static_cast<int64_t>(data_.size()); }

    const std::string &Data() const { return data_; }
    void Clear();

private:
    std::string data_;
    int64_t position_ = 0;
};

/// A stream over an open file.
class TFileStream : public TStream
{
public:
    enum class Mode
    {
        Read,
        Create,
        ReadWrite
    };

    /// Opens the file or throws EFileError naming it.
    TFileStream(const std::string &path, Mode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream &) = delete;
    TFileStream &operator=(const TFileStream &) = delete;

    size_t Read(void *buffer, size_t count) override;
    void Write(const void *buffer, size_t count) override;
    int64_t Position() const override;
    void Seek(int64_t position) override;
    int64_t Size() const override;

    /// Reads exactly count bytes from the given position, or throws EStreamError, in one call
    /// into the system where the stream would seek and read: for a reader that visits many
    /// parts of a file. The stream's own position and buffer are left as they were.
    void ReadExactAt(int64_t position, void *buffer, size_t count);
    /// Flushes the stream and the file's data to the disk.
    void Flush();
    const std::string &Path() const { return path_; }
    /// The descriptor of the open file, for asking the system about the file itself.
    int Descriptor() const;

private:
    std::FILE *file_ = nullptr;
    std::string path_;
};
