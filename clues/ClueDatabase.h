#pragma once

#include "clues/ClueIndexFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TClueDatabaseHost;
class TClueList;
class TClueLookup;

/// What Rebuild does before it indexes the file.
enum class TRebuildMode
{
    IndexOnly = 0,
    /// Rewrites every record in the standard form, sorted, with exact copies merged.
    Tidy = 1,
    /// Tidy, merging also answers and clues that differ only in punctuation or case.
    TidyMergingForms = 2,
};

/// How opening goes about questions.
enum class TOpenMode
{
    Interactive,
    /// Imports an old-format file without offering to delete it.
    Quiet,
};

/// The user's preferences for the order of an answer's clues.
struct TDatabaseClueOrder
{
    /// "Most recent database clue first".
    bool MostRecentFirst = false;
    /// "Format insensitive database clue sorting": records in other letter forms are not put
    /// after those of the exact form.
    bool FormatInsensitive = false;
};

/// A record found through the index: its text and where it starts in the file.
struct TFoundLine
{
    std::string Text;
    uint32_t Offset = 0;
};

/// A line to add to a database; Replace makes it take the place of its old version whatever
/// the dates.
struct TClueLineToAdd
{
    std::string Line;
    bool Replace = false;
};

/// Identifies one state of the database file, so a change by anyone is noticed.
struct TFileIdentity
{
    uint64_t Device = 0;
    uint64_t Inode = 0;
    uint64_t Size = 0;
    int64_t ModifiedNs = 0;

    bool operator==(const TFileIdentity &other) const = default;
};

/// One clue database: a text file of comma-separated records, one saved clue each, with the
/// answer first, and the index beside it (".~ix") that maps the hash of every answer key to
/// the offset of its record, so that the clues of an answer are found without reading the
/// file. The index is trusted only for the very file it was built from; any other (older,
/// damaged, copied from elsewhere) is rebuilt. Every change writes a new file beside the old
/// one and renames it over, the database first and its index after it, so that the files on
/// disk always hold the old database or the new one. Used on one thread at a time.
class TClueDatabase
{
public:
    /// Opens a database with its index. A ".CDB" name (any case) is first imported into a new
    /// ".csv" file in databaseFolder, for which the object then stands. The host, which must
    /// outlive the object, is asked its questions now and on every later rebuild; without one
    /// nothing is asked. Throws ECaptionedError for a file that is no database, EAbort when the
    /// file does not exist or the host refuses a conversion, EFileError when a file cannot be
    /// read, EDatabaseException for a malformed record.
    TClueDatabase(const std::string &fileName, const std::string &databaseFolder, TOpenMode mode,
                  TClueDatabaseHost *host = nullptr);
    ~TClueDatabase();
    TClueDatabase(const TClueDatabase &) = delete;
    TClueDatabase &operator=(const TClueDatabase &) = delete;

    const std::string &FileName() const { return fileName_; }
    /// The index file of a database file.
    static std::string IndexFileName(const std::string &fileName);
    /// The number of indexed records.
    int Count() const { return static_cast<int>(entries_.size()); }
    const std::vector<TClueIndexEntry> &Entries() const { return entries_; }

    /// The display fonts; none when the database has none.
    const std::optional<TDatabaseFonts> &Fonts() const { return fonts_; }
    /// Gives the database display fonts; WriteIndex stores them.
    void SetFonts(const TDatabaseFonts &fonts) { fonts_ = fonts; }

    /// Reads the index, or rebuilds it when it is missing, unreadable or not that of the file.
    void ReadIndex();
    /// Rebuilds the index when the file changed since the index was read or written.
    void CheckIndex();
    /// Writes the index file.
    void WriteIndex();
    /// Indexes the file again, first tidying it in the tidy modes. Checks the file's first line
    /// (ECaptionedError for a file that is no database) and asks the host whether to convert a
    /// file with the locale's list separator.
    void Rebuild(TRebuildMode mode);

    /// Fills the list with the records of a word (Records, Word and Database), in the order the
    /// preferences give; with dropOtherForms, records in other letter forms are left out when
    /// records of the exact form exist. Returns the number of records.
    int GetClues(const std::string &word, TClueList &list, bool dropOtherForms,
                 const TDatabaseClueOrder &order);
    /// The records whose answer hash equals that of the word's key, or with byPrefix whose hash
    /// has the same top 16 bits (the same first two key characters), in file order. Returns
    /// their number.
    int FindAnswer(const std::string &word, std::vector<TFoundLine> &lines, bool byPrefix);
    /// The records with exactly this hash, in file order.
    int FindHash(uint32_t hash, std::vector<TFoundLine> &lines);
    /// One item per starting letters (the first one or two key characters) of the indexed
    /// records, sorted by bytes.
    std::vector<std::string> GetStartLetters();

    /// Deletes every record with the answer and clue of a line of deletes, then adds the lines
    /// of adds. With merge an added line that matches a record's answer, clue, citation and
    /// extras takes that record's place when it is newer (or marked Replace) and is dropped
    /// otherwise; a record of the same answer and clue but another citation gives way to it.
    /// Nothing changes when any line is not a well-formed record (EDatabaseException).
    void AddAndDeleteClues(const std::vector<TClueLineToAdd> &adds,
                           const std::vector<std::string> &deletes, bool merge);
    /// Adds the records of another database that this one lacks (compared as exact text). Throws
    /// ECaptionedError, changing nothing, when the two would not fit in memory.
    void MergeFile(const std::string &otherFileName);

private:
    struct TLookupCache;

    void rebuildIndex();
    /// Writes the index file when it can; the index in memory serves without it.
    void storeIndex();
    /// Drops the index in memory, so that the next use builds it again.
    void forgetIndex();
    void setIndexed(std::vector<TClueIndexEntry> entries, const TFileIdentity &identity,
                    const TDatabaseStamp &stamp);
    int findEntries(uint32_t hash, uint32_t mask, std::vector<TFoundLine> &lines);
    bool readFound(uint32_t hash, uint32_t mask, std::vector<TFoundLine> &lines);
    std::vector<size_t> matchingEntries(uint32_t hash, uint32_t mask);
    void rewriteDatabaseFile(char separator, TRebuildMode mode);
    void applyEdits(const std::vector<TClueLineToAdd> &adds,
                    const std::vector<std::string> &deletes, bool merge);

    std::string fileName_;
    TClueDatabaseHost *host_;
    std::vector<TClueIndexEntry> entries_;
    std::optional<TFileIdentity> identity_;
    TDatabaseStamp stamp_;
    std::optional<TDatabaseFonts> fonts_;
    std::unique_ptr<TLookupCache> lookup_;
};
