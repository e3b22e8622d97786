/*
 * Turns the text of a clue record into fields and back, and orders records. Fields are known by
 * position alone, so parsing and writing must agree on the sequence. Dates are kept as fixed-width
 * year-month-day text, which lets plain string comparison sort them by time; they become calendar
 * dates only for display. The key and hash are worked out from the answer at each call, so they
 * follow any change to it.
 */
#include "clues/ClueData.h"

#include "clues/AnswerKey.h"
#include "clues/ClueLine.h"
#include "common/WordFormat.h"

#include <algorithm>
#include <cstdio>

namespace {

// Digits in the year-month-day places: a text of that length with dashes in the right places but
// other characters around them (a line break, say) would be written back in another form and
// then no longer read as a date.
bool IsIsoShaped(std::string_view text)
{
    if (text.size() != 10)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i == 4 || i == 7 ? text[i] != '-' : text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

} // namespace

std::string NormalizeClueDate(std::string_view text)
{
    if (IsIsoShaped(text))
        return std::string(text);
    const std::optional<TCalendarDate> date = ReadLocaleShortDate(text);
    return date ? DateToIsoText(*date) : std::string();
}

void TClueData::ParseLine(std::string_view line)
{
    std::vector<std::string> fields = SplitClueFields(line);
    const auto take = [&fields](size_t i, std::string &field) {
        if (i < fields.size() && !fields[i].empty())
            field = std::move(fields[i]);
    };
    take(0, Answer);
    take(1, Clue);
    // Unlike an empty field, a text that cannot be read as a date clears the date already held.
    if (fields.size() > 2 && !fields[2].empty())
        Date = NormalizeClueDate(fields[2]);
    take(3, Citation);
    // Extras are appended to those already there, so parsing into a used record adds to its list
    // rather than replacing it.
    for (size_t i = 4; i < fields.size(); ++i)
        Extras.push_back(std::move(fields[i]));
    while (!Extras.empty() && Extras.back().empty())
        Extras.pop_back();
}

std::string TClueData::GetLine() const
{
    std::string line = GetAnswerAndClue();
    if (Date.empty() && Citation.empty() && Extras.empty())
        return line;
    // Once a later field is set, an empty date is still written, or the citation would be read
    // back in the date's place.
    line += ',' + QuoteClueField(Date);
    if (Citation.empty() && Extras.empty())
        return line;
    line += ',' + QuoteClueField(Citation);
    for (const std::string &extra : Extras)
        line += ',' + QuoteClueField(extra);
    return line;
}

std::string TClueData::GetAnswerAndClue() const
{
    return QuoteClueField(Answer) + ',' + QuoteClueField(Clue);
}

std::string TClueData::GetShortDate() const
{
    // A stored date such as 2001-13-01 has the right shape but no valid month, so it shows as
    // empty while the record keeps its text.
    const std::optional<TCalendarDate> date = IsoTextToDate(Date);
    return date ? LocaleShortDate(*date) : std::string();
}

std::string TClueData::GetEnumeration() const
{
    return MakeWordFormat(Answer);
}

std::string TClueData::GetKey() const
{
    return NormalizeAnswer(Answer);
}

uint32_t TClueData::GetHash() const
{
    return AnswerHash(GetKey());
}

bool TClueData::SameCitationAndExtras(const TClueData &other) const
{
    return Citation == other.Citation && Extras == other.Extras;
}

std::string DateToIsoText(const TCalendarDate &date)
{
    char text[32];
    // Zero padding keeps years up to 9999 at ten characters, as IsIsoShaped demands: 6 May 987
    // becomes 0987-05-06.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.Year, date.Month, date.Day);
    return text;
}

std::optional<TCalendarDate> IsoTextToDate(std::string_view text)
{
    if (!IsIsoShaped(text))
        return std::nullopt;
    const auto number = [&text](size_t start, size_t length) {
        int value = 0;
        for (size_t i = start; i < start + length; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const TCalendarDate date{number(0, 4), number(5, 2), number(8, 2)};
    if (date.Year < 1 || date.Month < 1 || date.Month > 12 || date.Day < 1 || date.Day > 31)
        return std::nullopt;
    return date;
}

// Dates and extras take no part, so a result of 0 does not mean that the records are identical.
int CompareClueData(const TClueData &a, const TClueData &b)
{
    if (const int answer = a.Answer.compare(b.Answer); answer != 0)
        return answer;
    if (const int clue = a.Clue.compare(b.Clue); clue != 0)
        return clue;
    return a.Citation.compare(b.Citation);
}

void InsertClueByDate(TClueRecords &list, std::unique_ptr<TClueData> record)
{
    // The list must already be in date order. With 2001-05-06 and 2003-01-01 present, another
    // 2001-05-06 goes between them. An undated record sorts before every dated one, as its text is
    // empty.
    const auto later = std::find_if(list.begin(), list.end(), [&record](const auto &other) {
        return other->Date > record->Date;
    });
    // The record is moved only after the search, which reads its date through the pointer; it must
    // not be null.
    list.insert(later, std::move(record));
}
