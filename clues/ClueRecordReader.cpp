/*
 * Hands out the records or physical lines of a file in order, reading ahead into a buffer. Next
 * looks for an end in the unread part of the buffer and calls fill until one is found or the file
 * ends. At each step bufferOffset_ plus start_ is the file offset of the next record, and line_ is
 * the number of its first line. A refused record is not consumed, so start_ and line_ stay on it.
 */
#include "clues/ClueRecordReader.h"

#include "clues/ClueData.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr size_t ReadBytes = 256 * 1024;
// A message shows at most this much of the line it names.
constexpr size_t ShownLineBytes = 1024;

// The end of the physical line that starts at start, in the form FindRecordEnd gives.
TRecordExtent FindLineEnd(std::string_view data, size_t start, bool dataEnds)
{
    TRecordExtent extent;
    const size_t limit = std::min(data.size(), start + MaxClueRecordBytes + 2);
    // The search runs over a prefix of data, not a part cut at start, so the position found is
    // valid in data itself.
    const size_t feed = data.substr(0, limit).find('\n', start);
    if (feed != std::string_view::npos) {
        extent.TextEnd = feed > start && data[feed - 1] == '\r' ? feed - 1 : feed;
        extent.Next = feed + 1;
    } else if (limit - start >= MaxClueRecordBytes + 2) {
        extent.Status = TRecordStatus::TooLong;
    } else if (!dataEnds) {
        extent.Status = TRecordStatus::NeedMore;
    } else {
        extent.TextEnd = extent.Next = data.size();
    }
    return extent;
}

} // namespace

std::string DatabaseFormatError(uint64_t line, std::string_view text)
{
    // Without a line feed find gives npos, and the minimum then falls back to the length limit.
    text = text.substr(0, std::min(text.find('\n'), ShownLineBytes));
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    return "Database format error on line " + std::to_string(line) + ": " + std::string(text);
}

TClueRecordReader::TClueRecordReader(int descriptor, char separator, TRecordReading reading)
    : descriptor_(descriptor), separator_(separator), reading_(reading)
{
}

bool TClueRecordReader::fill()
{
    // Dropping the consumed bytes moves the buffer's content, which ends the validity of the last
    // record's Text.
    buffer_.erase(0, start_);
    bufferOffset_ += start_;
    start_ = 0;
    const size_t used = buffer_.size();
    buffer_.resize(used + ReadBytes);
    ssize_t got;
    do
        got = ::pread(descriptor_, buffer_.data() + used, ReadBytes,
                      static_cast<off_t>(bufferOffset_ + used));
    while (got < 0 && errno == EINTR);
    if (got < 0)
        throw EFileError(std::string("Cannot read the clue database: ") + std::strerror(errno));
    buffer_.resize(used + static_cast<size_t>(got));
    // Only a read of zero bytes marks the end of the file; a short read does not.
    endOfFile_ = got == 0;
    return got > 0;
}

bool TClueRecordReader::Next(TClueRecord &record)
{
    TRecordExtent extent;
    while (true) {
        // The view is taken anew on every turn because fill may reallocate the buffer.
        const std::string_view data(buffer_);
        if (start_ >= data.size() && endOfFile_)
            return false;
        extent = reading_ == TRecordReading::Lines
                     ? FindLineEnd(data, start_, endOfFile_)
                     : FindRecordEnd(data, start_, separator_, endOfFile_);
        const bool malformed =
            extent.Status == TRecordStatus::Unterminated || extent.Status == TRecordStatus::TooLong;
        // The first line alone is taken, and the next call goes on right after it. If that line is
        // too long as well, it is refused below.
        if (malformed && reading_ == TRecordReading::Lenient)
            extent = FindLineEnd(data, start_, endOfFile_);
        if (extent.Status == TRecordStatus::NeedMore || (start_ >= data.size() && !endOfFile_)) {
            fill();
            continue;
        }
        if (extent.Status != TRecordStatus::Complete)
            refuse(start_, line_);
        break;
    }
    const std::string_view data(buffer_);
    record.Text = data.substr(start_, extent.TextEnd - start_);
    record.Offset = bufferOffset_ + start_;
    record.Line = line_;
    // A record can end properly and still fail here: ab"c,d has one quote in an unquoted field.
    if (reading_ == TRecordReading::Strict &&
        (extent.StrayCarriageReturn || extent.Quotes % 2 != 0))
        refuse(start_, line_);
    // Line feeds inside quoted fields count too, so a record spread over three lines moves the
    // number on by 3.
    line_ += static_cast<uint64_t>(
        std::count(data.begin() + static_cast<std::ptrdiff_t>(start_),
                   data.begin() + static_cast<std::ptrdiff_t>(extent.Next), '\n'));
    start_ = extent.Next;
    return true;
}

void TClueRecordReader::refuse(size_t start, uint64_t line) const
{
    throw EDatabaseException(DatabaseFormatError(line, std::string_view(buffer_).substr(start)));
}
