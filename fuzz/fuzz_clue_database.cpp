// Feeds arbitrary bytes to the clue-database reader as a database file. Every record it hands
// over must write back as a line that reads as the same record (line breaks in the written
// form) and writes again unchanged, and its standard form must be one well-formed record. A
// database that opens must answer look-ups, take an added clue and survive a tidy, after which it
// must open again without a format error.
#include "clues/ClueData.h"
#include "clues/ClueDatabase.h"
#include "clues/ClueLine.h"
#include "clues/ClueRecordReader.h"
#include "clues/DatabaseTidy.h"
#include "common/Exceptions.h"
#include "fuzz/ClueFuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

int MemoryFile(std::string_view bytes)
{
    static const int descriptor = memfd_create("fuzz.csv", 0);
    if (descriptor < 0 || ftruncate(descriptor, 0) != 0 ||
        pwrite(descriptor, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    return descriptor;
}

// Line breaks in one form, the form in which a record writes them.
std::string LineBreaksAsWritten(std::string text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        result += text[i] == '\r' ? '\n' : text[i];
    }
    return result;
}

bool SameRecord(const TClueData &a, const TClueData &b)
{
    const auto same = [](const std::string &x, const std::string &y) {
        return LineBreaksAsWritten(x) == LineBreaksAsWritten(y);
    };
    if (a.Extras.size() != b.Extras.size())
        return false;
    for (size_t i = 0; i < a.Extras.size(); ++i)
        if (!same(a.Extras[i], b.Extras[i]))
            return false;
    return same(a.Answer, b.Answer) && same(a.Clue, b.Clue) && a.Date == b.Date &&
           same(a.Citation, b.Citation);
}

bool IsOneRecord(const std::string &line)
{
    const TRecordExtent extent = FindRecordEnd(line, 0, ',', true);
    return extent.Status == TRecordStatus::Complete && extent.Next == line.size() &&
           !extent.StrayCarriageReturn && extent.Quotes % 2 == 0;
}

void CheckRecords(std::string_view bytes, TRecordReading reading)
{
    TClueRecordReader reader(MemoryFile(bytes), ',', reading);
    TClueRecord record;
    try {
        while (reader.Next(record)) {
            TClueData parsed;
            parsed.ParseLine(record.Text);
            const std::string line = parsed.GetLine();
            TClueData again;
            again.ParseLine(line);
            // Written once, a record reads back exactly as it was written.
            if (!SameRecord(parsed, again) || !IsOneRecord(line) || again.GetLine() != line)
                std::abort();
            const std::string tidied = ReformatDatabaseLine(record.Text, ',');
            if (!tidied.empty() && !IsOneRecord(tidied))
                std::abort();
        }
    } catch (const EDatabaseException &) {
    }
}

void UseDatabase(std::string_view bytes)
{
    const std::filesystem::path path = ClueFuzzFolder() / "Fuzz.csv";
    WriteFuzzFile(path, bytes);
    std::filesystem::remove(TClueDatabase::IndexFileName(path.string()));
    const std::string folder = ClueFuzzFolder().string() + "/";
    try {
        TClueDatabase database(path.string(), folder, TOpenMode::Quiet);
        std::vector<TFoundLine> lines;
        for (const std::string &letters : database.GetStartLetters())
            database.FindAnswer(letters, lines, true);
        database.AddAndDeleteClues({{"ADDED,\"A, \"\"new\"\" clue\",2001-05-06", false}},
                                   {"ADDED,x"}, true);
        database.Rebuild(TRebuildMode::TidyMergingForms);
    } catch (const EAbort &) {
        return;
    } catch (const ECaptionedError &) {
        // Refused: not a database.
        return;
    } catch (const EDatabaseException &) {
        return;
    }
    try {
        TClueDatabase tidied(path.string(), folder, TOpenMode::Quiet);
    } catch (const ECaptionedError &) {
        // A first line that grew too long to be told from another format.
    } catch (const EDatabaseException &) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    CheckRecords(bytes, TRecordReading::Strict);
    CheckRecords(bytes, TRecordReading::Lenient);
    UseDatabase(bytes);
    return 0;
}
