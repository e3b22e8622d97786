/*
 * Gathers the changes to a database in memory and writes the edited file in one pass. Old records
 * change only in place and at equal length, so the offsets of the others hold; new records get
 * offsets after the old end. Find reads a record through textAt, which prefers changed text to the
 * file and checks the entry against the record. The caller passes the records found to Blank or
 * Overwrite and calls WriteTo last. The file is held by reference and must outlive the edit.
 */
#include "clues/DatabaseEdit.h"

#include "clues/AnswerKey.h"
#include "clues/ClueLine.h"
#include "clues/DatabaseFile.h"
#include "common/Exceptions.h"

#include <limits>

namespace {

constexpr size_t FirstReadBytes = 1024;

// The line end a file lacks at its end before lines can follow it.
std::string MissingLineEnd(const TOpenFile &file, uint64_t size)
{
    if (size == 0)
        return {};
    const std::string last = file.ReadAt(size - 1, 1);
    if (last == "\n")
        return {};
    // A lone carriage return needs only the line feed to make a full CR LF.
    return last == "\r" ? "\n" : "\r\n";
}

} // namespace

// The initializer of end_ reads lineEndFirst_, so that member must stay declared before it. A file
// of 100 bytes without a line end puts the first new record at 102.
TDatabaseEdit::TDatabaseEdit(const TOpenFile &file, uint64_t size,
                             std::vector<TClueIndexEntry> entries)
    : file_(file), size_(size), entries_(std::move(entries)),
      lineEndFirst_(MissingLineEnd(file, size)), end_(size + lineEndFirst_.size())
{
}

std::unordered_map<uint32_t, std::vector<size_t>> &TDatabaseEdit::byHash()
{
    if (!byHash_) {
        byHash_.emplace();
        byHash_->reserve(entries_.size());
        for (size_t i = 0; i < entries_.size(); ++i)
            (*byHash_)[entries_[i].Hash].push_back(i);
    }
    return *byHash_;
}

// The record of an entry with the changes so far; an entry that names no record of the file
// with its answer means the index is stale.
std::string TDatabaseEdit::textAt(size_t entry) const
{
    const uint64_t offset = entries_[entry].Offset;
    if (const auto appended = appended_.find(offset); appended != appended_.end())
        return appended->second;
    if (const auto patch = patches_.find(offset); patch != patches_.end())
        return patch->second;
    // The byte before the record is read too, to check that it is a line feed.
    const uint64_t from = offset == 0 ? 0 : offset - 1;
    const size_t start = static_cast<size_t>(offset - from);
    std::string bytes = file_.ReadAt(from, FirstReadBytes);
    TRecordExtent extent = FindRecordEnd(bytes, start, ',', bytes.size() < FirstReadBytes);
    if (extent.Status == TRecordStatus::NeedMore) {
        // This covers the byte before, the longest record and its CR LF. The data may be called
        // complete although the file goes on, because a longer record comes back as TooLong.
        bytes = file_.ReadAt(from, MaxClueRecordBytes + 3);
        extent = FindRecordEnd(bytes, start, ',', true);
    }
    if (offset >= size_ || bytes.size() <= start || (offset > 0 && bytes[0] != '\n') ||
        extent.Status != TRecordStatus::Complete || extent.TextEnd > size_ - from)
        throw EStaleClueIndex();
    std::string text = bytes.substr(start, extent.TextEnd - start);
    if (AnswerHash(LineAnswerKey(text)) != entries_[entry].Hash)
        throw EStaleClueIndex();
    return text;
}

std::vector<TDatabaseEdit::TRecord> TDatabaseEdit::Find(uint32_t hash)
{
    std::vector<TRecord> records;
    const auto found = byHash().find(hash);
    if (found == byHash().end())
        return records;
    // Blanked entries stay listed under their old hash, so the hash is compared again.
    for (const size_t entry : found->second)
        if (entries_[entry].Hash == hash)
            records.push_back({entry, textAt(entry)});
    return records;
}

void TDatabaseEdit::replace(const TRecord &record, std::string text)
{
    const uint64_t offset = entries_[record.Entry].Offset;
    if (const auto appended = appended_.find(offset); appended != appended_.end())
        appended->second = std::move(text);
    else
        patches_[offset] = std::move(text);
}

void TDatabaseEdit::Blank(const TRecord &record)
{
    replace(record, ',' + std::string(record.Text.size() - 1, ' '));
    // The entry is marked, not erased, because byHash_ and TRecord hold positions in the vector.
    entries_[record.Entry].Hash = 0;
}

void TDatabaseEdit::Overwrite(const TRecord &record, const std::string &line)
{
    // The entry keeps its hash, so the new line must have the same answer key.
    replace(record, line);
}

void TDatabaseEdit::Append(const std::string &line)
{
    // Index entries store offsets in 32 bits.
    if (end_ > std::numeric_limits<uint32_t>::max())
        throw EFileError("The clue database is too large to take more clues");
    const uint32_t offset = static_cast<uint32_t>(end_);
    appended_.emplace(offset, line);
    // The two bytes are the CR LF that WriteTo puts after each new line.
    end_ += line.size() + 2;
    const uint32_t hash = IsIndexedRecord(line) ? AnswerHash(LineAnswerKey(line)) : 0;
    if (hash == 0)
        return;
    entries_.push_back({hash, offset});
    if (byHash_)
        (*byHash_)[hash].push_back(entries_.size() - 1);
}

void TDatabaseEdit::WriteTo(TReplacementFile &out) const
{
    uint64_t copied = 0;
    // The map runs in offset order. A patch of 20 bytes at 100 copies bytes 0 to 99, writes the
    // patch and resumes at 120, with the record's own line end.
    for (const auto &[offset, text] : patches_) {
        out.CopyFrom(file_, copied, offset);
        out.Write(text);
        copied = offset + text.size();
    }
    out.CopyFrom(file_, copied, size_);
    if (appended_.empty())
        return;
    out.Write(lineEndFirst_);
    for (const auto &[offset, text] : appended_) {
        out.Write(text);
        out.Write("\r\n");
    }
}
