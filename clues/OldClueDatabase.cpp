/*
 * Converts an old clue database, one clue a line, into a new CSV file and collects the index
 * entries for it on the way. Each line is cut at its first blank into answer and clue text; the
 * text then loses its citation and its enumeration from the end. The enumeration shapes the
 * answer, and the date is lifted out of the citation. The old file is offered for deletion only
 * after the new one has been committed, so a failure before that leaves it in place.
 */
#include "clues/OldClueDatabase.h"

#include "clues/AnswerKey.h"
#include "clues/ClueDatabaseHost.h"
#include "clues/ClueLine.h"
#include "clues/ClueRecordReader.h"
#include "clues/DatabaseFile.h"
#include "common/TextUtils.h"
#include "common/WordFormat.h"
#include "platform/CodePage.h"

#include <filesystem>
#include <limits>

namespace {

namespace fs = std::filesystem;

constexpr uint16_t EnglishLangId = 0x0409;
constexpr int LongestEnumerationNumber = 50;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits, commas, hyphens and apostrophes, beginning with a number of at most 50.
bool IsEnumeration(std::string_view inner)
{
    size_t digits = 0;
    int number = 0;
    // Stopping once the number passes 50 keeps a long run of digits from overflowing: "1984" ends
    // at 198 and is refused.
    while (digits < inner.size() && IsDigit(inner[digits]) && number <= LongestEnumerationNumber)
        number = number * 10 + (inner[digits++] - '0');
    if (digits == 0 || number > LongestEnumerationNumber)
        return false;
    for (const char c : inner)
        if (!IsDigit(c) && c != ',' && c != '-' && c != '\'')
            return false;
    return true;
}

// Takes a trailing "(enumeration)" or "(\citation)" off the text.
void TakeTrailingParentheses(std::string &text, TOldClueText &parts)
{
    const size_t open = text.rfind('(');
    const size_t close = text.rfind(')');
    // At least one character must stand between the last "(" and the last ")", so inner[0] below
    // exists.
    if (open == std::string::npos || open + 1 >= text.size() ||
        !(IsDigit(text[open + 1]) || text[open + 1] == '\\') || close == std::string::npos ||
        close <= open + 1)
        return;
    const std::string inner = text.substr(open + 1, close - open - 1);
    if (inner[0] == '\\') {
        // A citation that SplitOldClueText has already found wins, but the parentheses are still
        // removed from the clue.
        if (parts.Citation.empty())
            parts.Citation = inner.substr(1);
    } else if (IsEnumeration(inner)) {
        parts.Enumeration = inner;
    } else {
        return;
    }
    text.erase(open);
    if (!text.empty() && text.back() == ' ')
        text.pop_back();
}

// The date a citation holds after "D:": the 10 characters after the colon, trimmed, when they
// are 10 and the second of them is a digit; the citation then ends before "D:". A text that is
// still no date there gives none, as it would when the new database is read.
std::string TakeDate(std::string &citation)
{
    const size_t mark = citation.find("D:");
    if (mark == std::string::npos || mark + 3 >= citation.size() || !IsDigit(citation[mark + 3]))
        return {};
    // With "Book 1 D:2001/02/03" this takes "2001/02/03", the separators become hyphens, and "Book
    // 1 " stays as the citation.
    std::string date(TrimBlanksAndControls(std::string_view(citation).substr(mark + 2, 10)));
    if (date.size() != 10)
        return {};
    date[4] = '-';
    date[7] = '-';
    citation.erase(mark);
    return NormalizeClueDate(date);
}

std::string NewDatabaseName(const std::string &oldFileName, const std::string &folder)
{
    // The folder is joined as it stands, so it must end with a path separator.
    const std::string stem = fs::path(oldFileName).stem().string();
    std::string name = folder + stem + ".csv";
    for (int n = 1;; ++n) {
        std::error_code error;
        // An empty file's name is used again. If the size cannot be read, file_size gives a value
        // other than 0 and the name counts as taken.
        if (!fs::exists(name, error) || fs::file_size(name, error) == 0)
            return name;
        name = folder + stem + "_" + std::to_string(n) + ".csv";
    }
}

void OfferToDelete(const std::string &oldFileName, TClueDatabaseHost &host)
{
    if (!host.AllowDeleteOldDatabase(oldFileName))
        return;
    // Errors are dropped on purpose of the flow: the import is complete by now, and a missing
    // index is no failure.
    std::error_code error;
    fs::remove(oldFileName, error);
    // Both spellings are tried because the file system may tell upper and lower case apart.
    for (const char *extension : {".IND", ".ind"})
        fs::remove(fs::path(oldFileName).replace_extension(extension), error);
}

} // namespace

TOldClueText SplitOldClueText(std::string_view text)
{
    TOldClueText parts;
    std::string rest(text);
    const size_t citation = rest.find(" \\(");
    // A text that begins with the citation mark is not split here, as no clue would be left before
    // it.
    if (citation != std::string::npos && citation >= 1) {
        parts.Citation = rest.substr(citation + 3);
        if (!parts.Citation.empty() && parts.Citation.back() == ')')
            parts.Citation.pop_back();
        rest.erase(citation);
    }
    // The citation has to be off first, so that the enumeration is last: "Feline pet (3) \(Book
    // 1)" gives citation "Book 1", enumeration "3" and clue "Feline pet".
    TakeTrailingParentheses(rest, parts);
    parts.Clue = std::move(rest);
    return parts;
}

std::optional<TClueData> OldLineToClue(std::string_view line)
{
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos || blank < 1 || blank + 1 >= line.size())
        return std::nullopt;
    TOldClueText parts = SplitOldClueText(line.substr(blank + 1));
    std::string answer(line.substr(0, blank));
    // The enumeration has no field of its own in the record; it lives on only in the form it gives
    // the answer.
    if (!parts.Enumeration.empty())
        answer = ApplyWordFormat(answer, parts.Enumeration, false).Text;
    TClueData record;
    record.Answer =
        MapCaseInCodePage(answer, SystemAnsiCodePage(), EnglishLangId, TCaseMapping::Lower);
    record.Clue = std::move(parts.Clue);
    // Must run before the citation is stored, since it cuts the date off its end.
    record.Date = TakeDate(parts.Citation);
    record.Citation = std::string(TrimBlanksAndControls(parts.Citation));
    return record;
}

TOldDatabaseImport ImportOldDatabase(const std::string &oldFileName,
                                     const std::string &databaseFolder, TClueDatabaseHost *host)
{
    // Opened first, so an unreadable old file throws before a new one is begun. It also has to
    // outlive the reader, which uses its descriptor.
    const TOpenFile old(oldFileName);
    TOldDatabaseImport import{NewDatabaseName(oldFileName, databaseFolder), {}};
    TReplacementFile out(import.FileName);
    TClueRecordReader reader(old.Descriptor(), ',', TRecordReading::Lines);
    TClueRecord line;
    while (reader.Next(line)) {
        const std::optional<TClueData> record = OldLineToClue(line.Text);
        if (!record)
            continue;
        const std::string text = record->GetLine();
        // A hash of 0 stands for "not indexed" here; such a record is still written.
        const uint32_t hash = IsIndexedRecord(text) ? AnswerHash(LineAnswerKey(text)) : 0;
        // The offset is taken before the write, so it points at the record's first byte. Entries
        // hold 32 bits: a record that starts beyond 4294967295 goes into the file but not into the
        // index.
        if (hash != 0 && out.Written() <= std::numeric_limits<uint32_t>::max())
            import.Entries.push_back({hash, static_cast<uint32_t>(out.Written())});
        out.Write(text);
        out.Write("\r\n");
    }
    out.Commit();
    if (host)
        OfferToDelete(oldFileName, *host);
    return import;
}
