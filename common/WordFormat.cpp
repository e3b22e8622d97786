/*
 * Splits an answer into words by a format of lengths, builds such a format from an answer, and
 * cleans or converts words byte by byte. ApplyWordFormat hands a non-empty format to formatAnswer,
 * which notes mismatches in a TMismatchReport and collects the text in a TFormattedText capped at
 * 255 bytes. Unfilled-letter codes become question marks only afterwards, so they count as letters
 * while the lengths are checked. The functions return new strings and share no state.
 */
#include "common/WordFormat.h"

#include "common/Charsets.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

namespace {

constexpr size_t MaxFormattedLength = 255;
constexpr size_t MaxCountedDigits = 50;
constexpr size_t MaxEntryLength = 255;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isUncountedMark(char c)
{
    return c == '!' || c == '\'' || c == '.' || c == '?';
}

// A word length typed by the user may be any run of digits: one past the 32-bit range simply
// exceeds every answer, which the caller reports as a mismatch.
int64_t wordLength(const std::string &digits)
{
    // Clamping after every digit keeps the product well inside 64 bits, however long the run is;
    // an empty run gives 0.
    constexpr int64_t limit = std::numeric_limits<int32_t>::max();
    int64_t length = 0;
    for (const char digit : digits)
        length = std::min(limit, length * 10 + (digit - '0'));
    return length;
}

// Remembers a length mismatch.
class TMismatchReport
{
public:
    void Report() { failed_ = true; }
    bool Failed() const { return failed_; }

private:
    bool failed_ = false;
};

// The formatted text, never longer than MaxFormattedLength.
class TFormattedText
{
public:
    // The start is clamped because append throws when it lies past the source's end; the count is
    // cut to the room left, so overlong text is truncated without notice.
    void Append(const std::string &source, size_t from, size_t count)
    {
        const size_t room = MaxFormattedLength - text_.size();
        text_.append(source, std::min(from, source.size()), std::min(count, room));
    }
    void Append(char c) { Append(std::string(1, c), 0, 1); }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// Gathers digits until another character closes the number, copies that many bytes of the answer,
// then writes the separator. ONEWORDSTYLE with 3,4-5 gives ONE WORD-STYLE; the final 5 has no
// separator and is handled after the loop.
std::string formatAnswer(const std::string &answer, const std::string &format,
                         TMismatchReport &report)
{
    const auto answerLength = static_cast<int64_t>(answer.size());
    int64_t used = 0;
    std::string digits;
    TFormattedText out;
    for (const char c : format) {
        if (isDigit(c)) {
            if (digits.size() < MaxCountedDigits)
                digits += c;
            continue;
        }
        int64_t length = wordLength(digits);
        digits.clear();
        // Clamping to what is left keeps used within the answer's length, so later numbers in the
        // loop copy nothing.
        if (used + length > answerLength) {
            report.Report();
            length = answerLength - used;
        }
        out.Append(answer, static_cast<size_t>(used), static_cast<size_t>(length));
        used += length;
        out.Append(c == ',' ? ' ' : c);
    }

    const int64_t lastLength = wordLength(digits);
    const int64_t next = used;
    out.Append(answer, static_cast<size_t>(next),
               static_cast<size_t>(std::min(lastLength, answerLength - next)));
    // Added unclamped, so that a last length that is too large counts as a mismatch: ABCD with 3,4
    // gives ABC D, with used at 7 against 4.
    used += lastLength;
    // A format without lengths leaves used at 0, which is no mismatch; the whole answer then
    // follows its separators.
    if (used != answerLength && used != 0)
        report.Report();
    // Letters the format does not cover are still shown: ABCD with 2 gives AB, then CD.
    if (used < answerLength)
        out.Append(answer, static_cast<size_t>(used), answer.size());
    return out.Take();
}

std::string replaceChar(std::string text, char from, char to)
{
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

template <typename Predicate> std::string withoutChars(const std::string &text, Predicate drop)
{
    std::string result;
    result.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(result),
                 [&drop](char c) { return !drop(c); });
    return result;
}

} // namespace

// Each separator closes the count before it, so DON'T GO gives 4,2 and two blanks in a row give a
// length of 0 between them.
std::string MakeWordFormat(const std::string &answer)
{
    std::string format;
    int count = 0;
    for (size_t i = 0; i < answer.size(); ++i) {
        const char c = answer[i];
        if (c == ' ' || c == '-') {
            // A separator at the very end belongs to no word and leaves no mark.
            if (i + 1 < answer.size()) {
                format += std::to_string(count) + (c == ' ' ? ',' : '-');
                count = 0;
            }
        } else if (!isUncountedMark(c)) {
            ++count;
        }
    }
    if (count != 0)
        format += std::to_string(count);
    return format;
}

TWordFormatResult ApplyWordFormat(const std::string &answer, const std::string &format,
                                  bool emptyOnError)
{
    TMismatchReport report;
    std::string text = format.empty() ? answer : formatAnswer(answer, format, report);
    text = replaceChar(std::move(text), UnfilledLetterCode, '?');
    if (report.Failed() && emptyOnError)
        text.clear();
    return {std::move(text), report.Failed()};
}

std::string WildcardsToQuestionMarks(const std::string &word, int charset)
{
    if (!HasUnknownLetters(word))
        return word;
    return ApplyCaseMode(replaceChar(word, UnfilledLetterCode, '?'), 1, charset);
}

std::string QuestionMarksToWildcards(const std::string &word)
{
    return replaceChar(word, '?', UnfilledLetterCode);
}

int CountUnknownLetters(const std::string &word)
{
    return static_cast<int>(std::count(word.begin(), word.end(), UnfilledLetterCode));
}

bool HasUnknownLetters(const std::string &word)
{
    return CountUnknownLetters(word) != 0;
}

std::string EscapeRtfHighChars(const std::string &text)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // As a signed char a high byte would be negative, pass the test below and go unescaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            escaped += c;
            continue;
        }
        escaped += "\\'";
        escaped += hexDigits[byte >> 4];
        escaped += hexDigits[byte & 0x0F];
    }
    return escaped;
}

std::string StripWordPunctuation(const std::string &word)
{
    return withoutChars(word, [](char c) {
        return c == '\t' || c == ' ' || c == '!' || c == '\'' || c == ',' || c == '-' || c == '.' ||
               c == '?' || c == '_';
    });
}

std::string PackWordUpper(const char *characters, size_t length)
{
    std::string packed = withoutChars(std::string(characters, length), [](char c) {
        return c == ' ' || c == '\'' || c == '-' || c == '_';
    });
    for (char &c : packed) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return packed;
}

std::string CleanWordEntry(const std::string &entry)
{
    // The unsigned cast keeps bytes from 128 up, which as negative chars would pass for control
    // characters.
    std::string clean = withoutChars(entry, [](char c) {
        return static_cast<unsigned char>(c) < 32 || c == '!' || c == '"' || c == ',' || c == '.' ||
               c == ':' || c == ';' || c == '?';
    });
    clean.erase(0, clean.find_first_not_of(' '));
    if (clean.size() > MaxEntryLength)
        clean.resize(MaxEntryLength);
    // Trimmed after the cut, since cutting at 255 can leave a blank at the end; on an empty string
    // npos + 1 wraps to 0, which erase accepts.
    clean.erase(clean.find_last_not_of(' ') + 1);
    return clean;
}
