#pragma once

#include "common/Exceptions.h"
#include "platform/LocaleFormats.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// A malformed record met while a clue database is indexed; the message names the line.
class EDatabaseException : public EQvError
{
public:
    using EQvError::EQvError;
};

/// One saved clue: a record of a clue database.
class TClueData
{
public:
    /// Fields 5 and later, in their order.
    std::vector<std::string> Extras;
    /// The answer as the user wrote it (blanks, hyphens and apostrophes included).
    std::string Answer;
    std::string Clue;
    std::string Citation;
    /// Year-month-day ("2001-05-06"), or empty.
    std::string Date;

    /// Sets the fields the record's text has: answer, clue, date, citation, then extras. A date
    /// of 10 characters, digits with "-" at its 5th and 8th, is taken as it stands; any other is
    /// read in the locale's short date format, and a text that is no date gives none. Empty
    /// fields leave their fields as they were; empty extras keep their places unless no extra
    /// follows them.
    void ParseLine(std::string_view line);
    /// The record as a database line: answer and clue, then date, citation and extras as far as
    /// any of them is set.
    std::string GetLine() const;
    /// Answer and clue, each quoted as a record stores it, joined by a comma.
    std::string GetAnswerAndClue() const;
    /// The date in the locale's short date format with a two-digit year; empty without a date.
    std::string GetShortDate() const;
    /// The word-length format of the answer (3,4 for ICE CREAM).
    std::string GetEnumeration() const;
    /// NormalizeAnswer of the answer.
    std::string GetKey() const;
    /// AnswerHash of the key.
    uint32_t GetHash() const;
    /// Equal citations (case-sensitive), and the same extras (or none on both sides).
    bool SameCitationAndExtras(const TClueData &other) const;
};

using TClueRecords = std::vector<std::unique_ptr<TClueData>>;

/// A date field as a record keeps it: a text of 10 characters, digits with "-" at its 5th and
/// 8th, as it stands, a date in the locale's short date format as year-month-day, anything else
/// empty.
std::string NormalizeClueDate(std::string_view text);

/// "2001-05-06".
std::string DateToIsoText(const TCalendarDate &date);
/// The date of a year-month-day text; nothing when it is not one.
std::optional<TCalendarDate> IsoTextToDate(std::string_view text);

/// Ordinal comparison of answer, then clue, then citation.
int CompareClueData(const TClueData &a, const TClueData &b);

/// Inserts the record before the first one whose date text is greater (ordinal), else at the
/// end, so records of equal dates keep the order they came in.
void InsertClueByDate(TClueRecords &list, std::unique_ptr<TClueData> record);
