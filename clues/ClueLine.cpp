/*
 * Divides raw database text into records and records into fields, puts field text back into its
 * stored form, and derives the answer key of a record. Splitting takes the bounds of a field from
 * FieldEnd and its content from FieldText, while FindRecordEnd scans by itself and has to follow
 * the same quote rule as FieldEnd. No state is kept between calls. Comparisons work on unquoted,
 * trimmed fields, so lines that differ only in their quoting count as equal.
 */
#include "clues/ClueLine.h"

#include "clues/AnswerKey.h"
#include "common/TextUtils.h"
#include "common/WordFormat.h"

#include <algorithm>

namespace {

// The end of the field that begins at start: the first separator outside quotes, or the end of
// the text.
size_t FieldEnd(std::string_view text, size_t start, char separator)
{
    // A separator at the very end makes start equal to the text's size; the field is then empty
    // and ends there.
    if (start >= text.size() || text[start] != '"') {
        const size_t end = text.find(separator, start);
        return end == std::string_view::npos ? text.size() : end;
    }
    bool inQuotes = true;
    size_t end = start + 1;
    // A doubled quote toggles twice and so changes nothing. In "a,b",c the comma at 2 lies inside
    // quotes and the field ends at 5.
    for (; end < text.size() && (inQuotes || text[end] != separator); ++end)
        if (text[end] == '"')
            inQuotes = !inQuotes;
    return end;
}

// A quoted field without its quotes, doubled quotes undone. A field whose closing quote is
// missing keeps all of its text.
std::string UnquoteField(std::string_view raw)
{
    // The field must begin with a quote, which FieldText has checked; on an empty view substr(1)
    // would throw.
    std::string_view inner = raw.substr(1);
    if (!inner.empty() && inner.back() == '"')
        inner.remove_suffix(1);
    std::string field;
    field.reserve(inner.size());
    for (size_t i = 0; i < inner.size(); ++i) {
        field += inner[i];
        if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"')
            ++i;
    }
    return field;
}

std::string FieldText(std::string_view raw)
{
    raw = TrimBlanksAndControls(raw);
    if (raw.empty() || raw.front() != '"')
        return std::string(raw);
    // The second trim removes blanks that stood inside the quotes.
    return std::string(TrimBlanksAndControls(UnquoteField(raw)));
}

std::string UpperWithoutPunctuation(const std::string &text)
{
    return NormalizeAnswer(StripWordPunctuation(text));
}

} // namespace

TRecordExtent FindRecordEnd(std::string_view data, size_t start, char separator, bool dataEnds)
{
    TRecordExtent extent;
    bool fieldStart = true;
    bool quotedField = false;
    bool inQuotes = false;
    // The two extra bytes leave room for the CR LF after a record of the full length.
    const size_t limit = std::min(data.size(), start + MaxClueRecordBytes + 2);
    for (size_t i = start; i < limit; ++i) {
        const char c = data[i];
        if (c == '"') {
            ++extent.Quotes;
            if (fieldStart)
                quotedField = true;
            // Quotes within a field that did not begin with one are counted but open nothing, so
            // 5" disk,x still splits at its comma.
            if (quotedField)
                inQuotes = !inQuotes;
            fieldStart = false;
            continue;
        }
        fieldStart = false;
        if (inQuotes)
            continue;
        if (c == separator) {
            fieldStart = true;
            quotedField = false;
        } else if (c == '\n') {
            extent.TextEnd = i > start && data[i - 1] == '\r' ? i - 1 : i;
            extent.Next = i + 1;
            return extent;
        } else if (c == '\r' && i + 1 < data.size() && data[i + 1] != '\n') {
            extent.StrayCarriageReturn = true;
        } else if (c == '\r' && i + 1 == data.size() && dataEnds) {
            // A last line ended by a carriage return alone.
            extent.TextEnd = i;
            extent.Next = i + 1;
            return extent;
        }
    }
    // The scan used up its allowance without finding an end. The second test covers data that
    // stops exactly at the limit, where asking for more could not help.
    if (limit < data.size() || (limit - start >= MaxClueRecordBytes + 2)) {
        extent.Status = TRecordStatus::TooLong;
        return extent;
    }
    if (!dataEnds) {
        extent.Status = TRecordStatus::NeedMore;
        return extent;
    }
    extent.TextEnd = extent.Next = data.size();
    if (inQuotes)
        extent.Status = TRecordStatus::Unterminated;
    return extent;
}

std::string QuoteClueField(std::string_view field)
{
    std::string text;
    text.reserve(field.size() + 2);
    bool quote = false;
    bool hasQuote = false;
    for (size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\r' || c == '\n') {
            // CR LF is taken as one break, so it does not become two.
            if (c == '\r' && i + 1 < field.size() && field[i + 1] == '\n')
                ++i;
            text += "\r\n";
            quote = true;
            continue;
        }
        if (c == '"') {
            text += '"';
            hasQuote = true;
        } else if (c == ',') {
            quote = true;
        }
        text += c;
    }
    if (!quote && !hasQuote)
        return text;
    return '"' + text + '"';
}

std::vector<std::string> SplitClueFields(std::string_view text, char separator)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t end = FieldEnd(text, start, separator);
        fields.push_back(FieldText(text.substr(start, end - start)));
        // Only the last field reaches the end of the text. For "a," the first field ends at 1, and
        // one more turn adds the empty field after the comma.
        if (end >= text.size())
            return fields;
        start = end + 1;
    }
}

std::string FirstCsvField(std::string_view line)
{
    const size_t end = FieldEnd(line, 0, ',');
    // Without a comma outside quotes a quoted line gives no answer, whereas an unquoted one is
    // returned whole.
    if (!line.empty() && line.front() == '"' && end >= line.size())
        return {};
    return FieldText(line.substr(0, end));
}

TClueLineParts SplitClueLine(std::string_view line)
{
    std::vector<std::string> fields = SplitClueFields(line);
    // Short records are padded so that the indexes up to 3 exist; longer ones keep their size.
    fields.resize(std::max<size_t>(fields.size(), 4));
    return {std::move(fields[0]), std::move(fields[1]), std::move(fields[3])};
}

bool SameAnswerAndClue(std::string_view line, const std::string &answer, const std::string &clue,
                       bool ignoreFormat)
{
    const std::vector<std::string> fields = SplitClueFields(line);
    if (fields.size() < 2)
        return false;
    if (!ignoreFormat)
        return fields[0] == answer && fields[1] == clue;
    return UpperWithoutPunctuation(fields[0]) == UpperWithoutPunctuation(answer) &&
           UpperWithoutPunctuation(fields[1]) == UpperWithoutPunctuation(clue);
}

int FindSameClueLine(std::string_view line, const std::vector<std::string> &lines)
{
    // A line of a single field is not found even among identical lines, because SameAnswerAndClue
    // demands two fields.
    const TClueLineParts parts = SplitClueLine(line);
    for (size_t i = 0; i < lines.size(); ++i)
        if (SameAnswerAndClue(lines[i], parts.Answer, parts.Clue, false))
            return static_cast<int>(i);
    return -1;
}

bool IsIndexedRecord(std::string_view text)
{
    // This looks at the raw text, so a comma inside quotes counts too. A record blanked by
    // TDatabaseEdit starts with its comma and therefore gets no entry.
    const size_t comma = text.find(',');
    return text.size() >= 3 && comma != std::string_view::npos && comma >= 1;
}

std::string LineAnswerKey(std::string_view line)
{
    return NormalizeAnswer(FirstCsvField(line));
}
