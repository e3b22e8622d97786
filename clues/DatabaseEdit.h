#pragma once

#include "clues/ClueIndexFile.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class TOpenFile;
class TReplacementFile;

/// Raised when an index entry does not name a record of the file being edited: the index is
/// not that of the file, and the edit starts again on a new one.
class EStaleClueIndex : public std::exception
{
public:
    const char *what() const noexcept override { return "The clue index is stale"; }
};

/// The changes of one edit of a database, gathered before anything is written: records blanked
/// or overwritten in place, and new records after the end. Lookups see the changes made so far.
class TDatabaseEdit
{
public:
    /// A record of the edited database as it stands now.
    struct TRecord
    {
        size_t Entry = 0;
        std::string Text;
    };

    TDatabaseEdit(const TOpenFile &file, uint64_t size, std::vector<TClueIndexEntry> entries);

    /// The records with this answer hash, in file order. Throws EStaleClueIndex.
    std::vector<TRecord> Find(uint32_t hash);
    /// Blanks a record: a comma and blanks, as long as it was; its entry goes.
    void Blank(const TRecord &record);
    /// Writes a line of the record's length over it.
    void Overwrite(const TRecord &record, const std::string &line);
    /// Adds a line after the end, with an index entry when it has an answer.
    void Append(const std::string &line);

    bool Changed() const { return !patches_.empty() || !appended_.empty(); }
    /// Writes the edited database.
    void WriteTo(TReplacementFile &out) const;
    /// The entries of the edited database, in file order.
    std::vector<TClueIndexEntry> TakeEntries() { return std::move(entries_); }

private:
    std::string textAt(size_t entry) const;
    void replace(const TRecord &record, std::string text);
    std::unordered_map<uint32_t, std::vector<size_t>> &byHash();

    const TOpenFile &file_;
    uint64_t size_;
    std::vector<TClueIndexEntry> entries_;
    std::optional<std::unordered_map<uint32_t, std::vector<size_t>>> byHash_;
    /// Replacements of old records, by offset; each as long as the record it replaces.
    std::map<uint64_t, std::string> patches_;
    /// New records, by offset.
    std::map<uint64_t, std::string> appended_;
    /// The line end that the old file lacks at its end, written before the new records.
    std::string lineEndFirst_;
    uint64_t end_;
};
