#pragma once

#include "clues/ClueLine.h"

#include <cstdint>
#include <string>
#include <string_view>

/// How a reader divides a file, and what it does with a malformed record.
enum class TRecordReading
{
    /// Records; a malformed one throws EDatabaseException naming its line: a quoted field open
    /// at the end of the file, a record longer than MaxClueRecordBytes, a stray carriage return
    /// or an odd number of double quotes. Indexing refuses such a database.
    Strict,
    /// Records; of a malformed one its first line alone is taken, as a tidy does.
    Lenient,
    /// Physical lines, whatever their quotes.
    Lines,
};

/// One record as the reader hands it over; Text stays valid until the next call.
struct TClueRecord
{
    std::string_view Text;
    uint64_t Offset = 0;
    /// The 1-based number of its first line.
    uint64_t Line = 0;
};

/// Reads the records of a database file one after another through a 256 KiB buffer, from a
/// file descriptor that the caller keeps open.
class TClueRecordReader
{
public:
    /// A line longer than MaxClueRecordBytes is refused in every way of reading.
    TClueRecordReader(int descriptor, char separator, TRecordReading reading);

    /// The next record; false at the end of the file. Throws EFileError when the file cannot
    /// be read.
    bool Next(TClueRecord &record);

private:
    bool fill();
    [[noreturn]] void refuse(size_t start, uint64_t line) const;

    int descriptor_;
    char separator_;
    TRecordReading reading_;
    std::string buffer_;
    size_t start_ = 0;
    uint64_t bufferOffset_ = 0;
    uint64_t line_ = 1;
    bool endOfFile_ = false;
};

/// The message of a malformed record: "Database format error on line %u: " and its line.
std::string DatabaseFormatError(uint64_t line, std::string_view text);
