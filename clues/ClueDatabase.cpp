#include "clues/ClueDatabase.h"

#include "clues/AnswerKey.h"
#include "clues/ClueData.h"
#include "clues/ClueLine.h"
#include "clues/ClueList.h"
#include "clues/DatabaseFile.h"
#include "clues/OldClueDatabase.h"
#include "common/Exceptions.h"
#include "common/StreamUtils.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// A lookup reads this much at a record's offset first; longer records are read on.
constexpr size_t FirstReadBytes = 1024;
constexpr uint32_t WholeHash = 0xFFFFFFFFu;
constexpr uint32_t PrefixMask = 0xFFFF0000u;
// Bytes of an index file beyond its entries: the header with two fonts, and the trailer.
constexpr uint64_t IndexOverheadBytes = 4 + 2 * (1 + 255 + 13) + 4 + 40;

bool IsOldDatabaseName(const std::string &fileName)
{
    std::string extension = fs::path(fileName).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension == ".CDB";
}

// The index of a file of this size cannot be larger: every indexed record takes at least three
// bytes and a line end.
uint64_t LargestIndexFor(uint64_t databaseSize)
{
    return IndexOverheadBytes + 8 * (databaseSize / 3 + 1);
}

std::optional<std::string> ReadWholeFile(const std::string &path, uint64_t largest)
{
    try {
        return ReadBoundedFile(path, static_cast<int64_t>(largest), "The index is too large");
    } catch (const EFileError &) {
        return std::nullopt;
    }
}

// The record at an index entry, when the entry really names one: it starts a line, is complete,
// and its answer key has the entry's hash. Anything else means the index is not that of the file.
std::optional<std::string> RecordAt(const TOpenFile &file, uint64_t offset, uint32_t hash)
{
    const uint64_t from = offset == 0 ? 0 : offset - 1;
    size_t want = FirstReadBytes;
    while (true) {
        const std::string bytes = file.ReadAt(from, want);
        const size_t start = static_cast<size_t>(offset - from);
        if (bytes.size() <= start || (offset > 0 && bytes[0] != '\n'))
            return std::nullopt;
        const bool ends = bytes.size() < want;
        const TRecordExtent extent = FindRecordEnd(bytes, start, ',', ends);
        if (extent.Status == TRecordStatus::NeedMore && want < MaxClueRecordBytes + 3) {
            want = MaxClueRecordBytes + 3;
            continue;
        }
        if (extent.Status != TRecordStatus::Complete)
            return std::nullopt;
        std::string text = bytes.substr(start, extent.TextEnd - start);
        if (!IsIndexedRecord(text) || AnswerHash(LineAnswerKey(text)) != hash)
            return std::nullopt;
        return text;
    }
}

} // namespace

/// Entry numbers grouped by a mix of their hashes, each group in file order, so that finding an
/// answer visits only the entries that share its group.
struct TClueDatabase::TLookupCache
{
    explicit TLookupCache(const std::vector<TClueIndexEntry> &entries)
    {
        uint32_t buckets = 16;
        while (buckets < entries.size() / 2 && buckets < (1u << 30))
            buckets <<= 1;
        Shift = 32 - static_cast<uint32_t>(__builtin_ctz(buckets));
        Starts.assign(buckets + 1, 0);
        for (const TClueIndexEntry &entry : entries)
            ++Starts[Bucket(entry.Hash) + 1];
        for (uint32_t i = 0; i < buckets; ++i)
            Starts[i + 1] += Starts[i];
        Order.resize(entries.size());
        std::vector<uint32_t> next(Starts.begin(), Starts.end() - 1);
        for (uint32_t i = 0; i < entries.size(); ++i)
            Order[next[Bucket(entries[i].Hash)]++] = i;
    }

    uint32_t Bucket(uint32_t hash) const { return (hash * 0x9E3779B1u) >> Shift; }

    uint32_t Shift = 0;
    std::vector<uint32_t> Starts;
    std::vector<uint32_t> Order;
};

TClueDatabase::TClueDatabase(const std::string &fileName, const std::string &databaseFolder,
                             TOpenMode mode, TClueDatabaseHost *host)
    : fileName_(fileName), host_(host)
{
    if (IsOldDatabaseName(fileName)) {
        TOldDatabaseImport import = ImportOldDatabase(
            fileName, databaseFolder, mode == TOpenMode::Interactive ? host : nullptr);
        fileName_ = import.FileName;
        const TOpenFile file(fileName_);
        setIndexed(std::move(import.Entries), file.Identity(), file.Stamp());
        storeIndex();
        return;
    }
    ReadIndex();
}

TClueDatabase::~TClueDatabase() = default;

std::string TClueDatabase::IndexFileName(const std::string &fileName)
{
    return fs::path(fileName).replace_extension(".~ix").string();
}

void TClueDatabase::ReadIndex()
{
    const TOpenFile file(fileName_, true);
    const TFileIdentity identity = file.Identity();
    const std::optional<std::string> bytes =
        ReadWholeFile(IndexFileName(fileName_), LargestIndexFor(identity.Size));
    if (bytes) {
        try {
            TClueIndexFile index = ReadClueIndex(*bytes);
            fonts_ = index.Fonts;
            const TDatabaseStamp stamp = file.Stamp();
            if (index.Stamp == stamp && file.Identity() == identity) {
                setIndexed(std::move(index.Entries), identity, stamp);
                return;
            }
        } catch (const EStreamError &) {
            // A damaged index is built again from the database.
        }
    }
    Rebuild(TRebuildMode::IndexOnly);
}

void TClueDatabase::CheckIndex()
{
    if (!identity_ || IdentityOfFile(fileName_) != identity_)
        Rebuild(TRebuildMode::IndexOnly);
}

void TClueDatabase::WriteIndex()
{
    const TClueIndexFile index{fonts_, entries_, stamp_};
    TReplacementFile file(IndexFileName(fileName_));
    file.Write(WriteClueIndex(index));
    file.Commit();
}

void TClueDatabase::storeIndex()
{
    try {
        WriteIndex();
    } catch (const EFileError &) {
        // The index in memory serves all the same (a database in a folder the user may not
        // write, or on a full disk), and the index file left on the disk names another state of
        // the database, so it is built again when the database is next opened.
    }
}

void TClueDatabase::setIndexed(std::vector<TClueIndexEntry> entries, const TFileIdentity &identity,
                               const TDatabaseStamp &stamp)
{
    std::erase_if(entries, [](const TClueIndexEntry &entry) { return entry.Hash == 0; });
    entries_ = std::move(entries);
    identity_ = identity;
    stamp_ = stamp;
    lookup_.reset();
}

void TClueDatabase::forgetIndex()
{
    identity_.reset();
    entries_.clear();
    lookup_.reset();
}

std::vector<size_t> TClueDatabase::matchingEntries(uint32_t hash, uint32_t mask)
{
    std::vector<size_t> found;
    if (mask != WholeHash) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if ((entries_[i].Hash & mask) == (hash & mask))
                found.push_back(i);
        return found;
    }
    if (!lookup_)
        lookup_ = std::make_unique<TLookupCache>(entries_);
    const uint32_t bucket = lookup_->Bucket(hash);
    for (uint32_t i = lookup_->Starts[bucket]; i < lookup_->Starts[bucket + 1]; ++i)
        if (entries_[lookup_->Order[i]].Hash == hash)
            found.push_back(lookup_->Order[i]);
    return found;
}

// False when the file is not the one the entries describe.
bool TClueDatabase::readFound(uint32_t hash, uint32_t mask, std::vector<TFoundLine> &lines)
{
    const TOpenFile file(fileName_, true);
    if (file.Identity() != identity_)
        return false;
    for (const size_t i : matchingEntries(hash, mask)) {
        std::optional<std::string> text = RecordAt(file, entries_[i].Offset, entries_[i].Hash);
        if (!text)
            return false;
        lines.push_back({std::move(*text), entries_[i].Offset});
    }
    return true;
}

int TClueDatabase::findEntries(uint32_t hash, uint32_t mask, std::vector<TFoundLine> &lines)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        CheckIndex();
        lines.clear();
        if (readFound(hash, mask, lines))
            return static_cast<int>(lines.size());
        // The file is not the one the index describes: index it again and look once more.
        identity_.reset();
    }
    lines.clear();
    throw EFileError("The clue database \"" + fileName_ + "\" changed while it was read");
}

int TClueDatabase::FindAnswer(const std::string &word, std::vector<TFoundLine> &lines,
                              bool byPrefix)
{
    return findEntries(AnswerHash(NormalizeAnswer(word)), byPrefix ? PrefixMask : WholeHash, lines);
}

int TClueDatabase::FindHash(uint32_t hash, std::vector<TFoundLine> &lines)
{
    return findEntries(hash, WholeHash, lines);
}

std::vector<std::string> TClueDatabase::GetStartLetters()
{
    CheckIndex();
    std::vector<uint32_t> prefixes;
    prefixes.reserve(entries_.size());
    for (const TClueIndexEntry &entry : entries_)
        prefixes.push_back(AnswerHashPrefix(entry.Hash));
    std::sort(prefixes.begin(), prefixes.end());
    prefixes.erase(std::unique(prefixes.begin(), prefixes.end()), prefixes.end());
    std::vector<std::string> letters;
    for (const uint32_t prefix : prefixes)
        letters.push_back(StartLettersOfHash(prefix << 16));
    std::sort(letters.begin(), letters.end());
    return letters;
}

int TClueDatabase::GetClues(const std::string &word, TClueList &list, bool dropOtherForms,
                            const TDatabaseClueOrder &order)
{
    const std::string key = NormalizeAnswer(word);
    list.Clear();
    list.Word = word;
    list.Database = this;
    std::vector<TFoundLine> lines;
    if (FindAnswer(word, lines, false) == 0)
        return 0;
    TClueRecords dated;
    TClueRecords undated;
    for (const TFoundLine &line : lines) {
        if (LineAnswerKey(line.Text) != key)
            continue;
        auto record = std::make_unique<TClueData>();
        record->ParseLine(line.Text);
        if (record->Date.empty())
            undated.push_back(std::move(record));
        else
            InsertClueByDate(dated, std::move(record));
    }
    TClueRecords all = std::move(undated);
    std::move(dated.begin(), dated.end(), std::back_inserter(all));
    if (order.MostRecentFirst)
        std::reverse(all.begin(), all.end());
    if (order.FormatInsensitive) {
        list.Records = std::move(all);
        return list.Count();
    }
    TClueRecords others;
    for (auto &record : all)
        (record->Answer == word ? list.Records : others).push_back(std::move(record));
    if (!dropOtherForms || list.Records.empty())
        std::move(others.begin(), others.end(), std::back_inserter(list.Records));
    return list.Count();
}
