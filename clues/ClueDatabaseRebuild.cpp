// Indexing a clue database, and the tidy and conversion that rewrite it first.
#include "clues/AnswerKey.h"
#include "clues/ClueDatabase.h"
#include "clues/ClueDatabaseHost.h"
#include "clues/ClueLine.h"
#include "clues/ClueRecordReader.h"
#include "clues/DatabaseFile.h"
#include "clues/DatabaseTidy.h"
#include "common/Exceptions.h"
#include "common/OSProcs.h"
#include "platform/LocaleFormats.h"

#include <cstdint>
#include <limits>

namespace {

const std::string Caption = "Clue Database";
// The first line is looked for in this many bytes, and must end within LastFirstLineEnd.
constexpr size_t FirstBytes = 1000;
constexpr size_t LastFirstLineEnd = 990;

[[noreturn]] void Refuse(const std::string &message)
{
    throw ECaptionedError(message, Caption);
}

// Checks the first line of the file: a database has PC line ends and comma-separated fields. A
// file whose first line is separated by the locale's list separator may be converted: the
// separator to convert from is returned when the host agrees. Without a host it is refused as
// any other file that is not comma separated.
std::optional<char> CheckFirstLine(const TOpenFile &file, const std::string &fileName,
                                   TClueDatabaseHost *host)
{
    const std::string head = file.ReadAt(0, FirstBytes);
    if (head.empty())
        return std::nullopt;
    const size_t feed = head.find('\n');
    const size_t p = feed == std::string::npos ? 0 : feed + 1;
    if (p > LastFirstLineEnd || p == 1 || (p > 1 && head[p - 2] != '\r'))
        Refuse("The database is invalid, possibly because it is in UNIX rather than PC text "
               "format.");
    const std::string firstLine = p > 0 ? head.substr(0, p - 1) : head;
    const bool commaSeparated =
        p > 0 ? firstLine.find(',') != std::string::npos : head.size() <= LastFirstLineEnd;
    if (commaSeparated)
        return std::nullopt;
    const char separator = LocaleListSeparator();
    if (host && p > 0 && separator != ',' && firstLine.find(separator) != std::string::npos) {
        if (!host->AllowConversion(fileName))
            throw EAbort();
        return separator;
    }
    Refuse("The database is invalid. Should be lines of plain text with comma separated values.");
}

bool TidyFitsInMemory(uint64_t fileSize)
{
    return static_cast<uint64_t>(std::max(AvailablePhysicalMemory(), 0)) > 2 * fileSize + 1000000;
}

} // namespace

void TClueDatabase::Rebuild(TRebuildMode mode)
{
    std::optional<char> separator;
    {
        const TOpenFile file(fileName_, true);
        separator = CheckFirstLine(file, fileName_, host_);
    }
    if (separator || mode != TRebuildMode::IndexOnly)
        rewriteDatabaseFile(separator.value_or(','), mode);
    rebuildIndex();
}

void TClueDatabase::rebuildIndex()
{
    forgetIndex();
    const TOpenFile file(fileName_, true);
    const TFileIdentity identity = file.Identity();
    std::vector<TClueIndexEntry> entries;
    TClueRecordReader reader(file.Descriptor(), ',', TRecordReading::Strict);
    TClueRecord record;
    while (reader.Next(record)) {
        if (!IsIndexedRecord(record.Text))
            continue;
        if (record.Offset > std::numeric_limits<uint32_t>::max())
            throw EFileError("The clue database \"" + fileName_ + "\" is too large to be indexed");
        const uint32_t hash = AnswerHash(LineAnswerKey(record.Text));
        if (hash != 0)
            entries.push_back({hash, static_cast<uint32_t>(record.Offset)});
    }
    setIndexed(std::move(entries), identity, file.Stamp());
    storeIndex();
}

void TClueDatabase::rewriteDatabaseFile(char separator, TRebuildMode mode)
{
    const TOpenFile file(fileName_, true);
    const bool inMemory = TidyFitsInMemory(file.Identity().Size);
    TReplacementFile out(fileName_);
    std::vector<std::string> lines;
    TClueRecordReader reader(file.Descriptor(), separator, TRecordReading::Lenient);
    TClueRecord record;
    while (reader.Next(record)) {
        std::string line =
            ReformatDatabaseLine(WithoutStrayCarriageReturns(record.Text), separator);
        if (line.empty())
            continue;
        if (inMemory) {
            lines.push_back(std::move(line));
        } else {
            out.Write(line);
            out.Write("\r\n");
        }
    }
    if (inMemory) {
        SortTidiedLines(lines);
        for (const std::string &line :
             MergeTidiedCopies(std::move(lines), mode == TRebuildMode::TidyMergingForms)) {
            out.Write(line);
            out.Write("\r\n");
        }
    }
    KeepBackupOf(fileName_);
    out.Commit();
}
