#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The text of one record of a clue database: comma-separated fields, the answer first. A field
// that begins with a double quote is quoted: it runs to the first separator outside quotes (its
// opening quote starts the quoted state and every further double quote toggles it) and may then
// hold separators and line breaks; any other field runs to the next separator.

/// How a record found by FindRecordEnd ends.
enum class TRecordStatus
{
    Complete,     ///< at a line feed outside quotes, or at the end of the file
    Unterminated, ///< the file ends inside a quoted field
    TooLong,      ///< no end within MaxClueRecordBytes
    NeedMore,     ///< the data ends before the record does, and more of the file follows
};

/// The longest record a database may hold; a longer one is malformed.
constexpr size_t MaxClueRecordBytes = 64 * 1024;

/// Where a record ends: Text is the record without its line end (the line feed and a carriage
/// return right before it), Next where the next record begins.
struct TRecordExtent
{
    size_t TextEnd = 0;
    size_t Next = 0;
    TRecordStatus Status = TRecordStatus::Complete;
    /// A carriage return outside quotes that does not end the line.
    bool StrayCarriageReturn = false;
    /// The number of double quotes in the record.
    size_t Quotes = 0;
};

/// The extent of the record that begins at start. dataEnds tells that data holds the rest of
/// the file.
TRecordExtent FindRecordEnd(std::string_view data, size_t start, char separator, bool dataEnds);

/// The field as a record stores it: unchanged unless it holds a double quote (then quoted with
/// every inner quote doubled), a comma, a carriage return or a line feed (then quoted); its line
/// breaks, in whatever form, become CR LF.
std::string QuoteClueField(std::string_view field);

/// The fields of a record, each unquoted and trimmed of blanks and control characters at both
/// ends; a separator at the end gives an empty last field.
std::vector<std::string> SplitClueFields(std::string_view text, char separator = ',');

/// The first field, unquoted and trimmed; empty for a record that begins with a double quote and
/// has no comma outside quotes.
std::string FirstCsvField(std::string_view line);

/// The answer, clue and citation (fields 1, 2 and 4) of a record.
struct TClueLineParts
{
    std::string Answer;
    std::string Clue;
    std::string Citation;
};
TClueLineParts SplitClueLine(std::string_view line);

/// Whether the record's answer and clue are the given ones: exactly, or with ignoreFormat after
/// both sides lost their word punctuation and were upper-cased. A record of fewer than two
/// fields never matches.
bool SameAnswerAndClue(std::string_view line, const std::string &answer, const std::string &clue,
                       bool ignoreFormat);

/// The index of the first of the lines with the line's answer and clue (exactly), or -1.
int FindSameClueLine(std::string_view line, const std::vector<std::string> &lines);

/// Whether a record gets an index entry: at least 3 characters, with a comma at its second
/// character or later.
bool IsIndexedRecord(std::string_view text);

/// The key of a record's answer: NormalizeAnswer of its first field.
std::string LineAnswerKey(std::string_view line);
