/*
 * Brings clue database text into one standard form, in steps that share no state and pass plain
 * strings along. Single records are split, normalised and quoted again, while stray carriage
 * returns are dropped from a whole text. The sort and the merge work on the lines that result. The
 * merge finds copies by a key and not by neighbourhood, so the order of its input decides only
 * which copy counts as first and where the survivor stands.
 */
#include "clues/DatabaseTidy.h"

#include "clues/AnswerKey.h"
#include "clues/ClueData.h"
#include "clues/ClueLine.h"
#include "common/LocaleCompare.h"
#include "common/TextUtils.h"
#include "common/WordFormat.h"

#include <algorithm>
#include <unordered_map>

namespace {

// What makes two records copies of each other: the same answer and clue, with ignoreFormat
// after both lost their word punctuation and case.
std::string CopyKey(const TClueData &record, bool ignoreFormat)
{
    // The zero byte keeps the parts apart: without it "ab" with "c" and "a" with "bc" would share
    // a key.
    if (!ignoreFormat)
        return record.Answer + '\0' + record.Clue;
    return NormalizeAnswer(StripWordPunctuation(record.Answer)) + '\0' +
           NormalizeAnswer(StripWordPunctuation(record.Clue));
}

} // namespace

std::string ReformatDatabaseLine(std::string_view line, char separator)
{
    line = TrimBlanksAndControls(line);
    if (line.empty() || line == std::string_view(&separator, 1) || line == "\"")
        return {};
    std::vector<std::string> fields = SplitClueFields(line, separator);
    // A third field that is no date stays as it is: a tidy loses no text.
    if (fields.size() > 2) {
        if (std::string date = NormalizeClueDate(fields[2]); !date.empty())
            fields[2] = std::move(date);
    }
    std::string result;
    for (const std::string &field : fields)
        result += QuoteClueField(field) + ',';
    // Takes off the comma the loop put after the last field, and any others left at the end.
    while (!result.empty() && result.back() == ',')
        result.pop_back();
    return result;
}

std::string WithoutStrayCarriageReturns(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    // "a\rb\r\n" becomes "ab\r\n"; a carriage return at the very end goes too.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || (i + 1 < text.size() && text[i + 1] == '\n'))
            result += text[i];
    return result;
}

void SortTidiedLines(std::vector<std::string> &lines)
{
    // Each key is computed once, and the index beside it breaks ties, so lines with equal keys
    // keep their order.
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        keys.emplace_back(LocaleSortKey(lines[i]), i);
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> sorted;
    sorted.reserve(lines.size());
    for (const auto &key : keys)
        sorted.push_back(std::move(lines[key.second]));
    lines = std::move(sorted);
}

std::vector<std::string> MergeTidiedCopies(std::vector<std::string> sorted, bool ignoreFormat)
{
    struct TGroup
    {
        size_t Kept = 0;
        std::string Date;
    };
    std::vector<std::string> merged;
    std::unordered_map<std::string, TGroup> groups;
    for (std::string &line : sorted) {
        TClueData record;
        record.ParseLine(line);
        // merged.size() is the place the line takes if it is new; for a known key try_emplace
        // leaves the group as it was.
        const auto [group, isNew] =
            groups.try_emplace(CopyKey(record, ignoreFormat), TGroup{merged.size(), record.Date});
        if (isNew) {
            merged.push_back(std::move(line));
            continue;
        }
        std::string &kept = merged[group->second.Kept];
        if (line.size() > kept.size()) {
            kept = std::move(line);
        } else if (record.Date > group->second.Date) {
            group->second.Date = record.Date;
            kept = std::move(line);
        }
    }
    return merged;
}
