/*
 * Helpers for paths, addresses, CSV, RTF, hex, trimming, line breaks and searching, none of which
 * keeps changing state. The public functions are mostly thin covers over the templates and small
 * helpers at the top, so a change there reaches several of them. Search functions count positions
 * from 1 and return 0 for "not found". The trimming functions return views into the caller's text,
 * which must outlive them.
 */
#include "common/TextUtils.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// Changes a to z only, whatever the locale; bytes from 128 up pass unchanged.
char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Only the text is folded to upper case, so the prefix must already be in upper case to match.
bool startsWithNoCase(const std::string &text, const std::string &upperPrefix)
{
    if (text.size() < upperPrefix.size())
        return false;
    return std::equal(upperPrefix.begin(), upperPrefix.end(), text.begin(),
                      [](char prefixChar, char c) { return prefixChar == upperAscii(c); });
}

bool isUrlKeptByte(unsigned char c)
{
    return c == '\'' || c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z');
}

int toPosition(size_t index)
{
    // Index 0 becomes position 1, which leaves 0 free to mean "not found".
    return index == std::string::npos ? 0 : static_cast<int>(index) + 1;
}

std::string replaceAll(std::string text, const std::string &from, const std::string &to)
{
    // The search resumes after the inserted text, so replacing one quote by two does not find its
    // own output again. An empty "from" would match at every place and never end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

template <typename IsBlank> std::string_view trimWith(std::string_view text, IsBlank isBlank)
{
    // The cast to unsigned char keeps bytes from 128 up from turning negative, where a test such
    // as c <= ' ' would take them for blanks.
    while (!text.empty() && isBlank(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// In a text of 8-bit characters only the control bytes end lines: byte 0x85 is NEL only in
// Latin-1, and in the Windows code pages the program reads it is a character ("..." in 1252).
bool isLineBreakByte(char c)
{
    return c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The number of characters of the line break at the position: 2 for CR LF, 1 for any other
// line break, 0 where none starts.
template <typename Char, typename IsBreak>
size_t lineBreakLength(std::basic_string_view<Char> text, size_t at, IsBreak isBreak)
{
    // Reads text[at] unchecked, so the position must lie inside the text.
    if (!isBreak(text[at]))
        return 0;
    return text[at] == Char('\r') && at + 1 < text.size() && text[at + 1] == Char('\n') ? 2 : 1;
}

template <typename Char, typename IsBreak>
std::basic_string<Char> replaceLineBreaks(std::basic_string_view<Char> text,
                                          std::basic_string_view<Char> lineBreak, IsBreak isBreak)
{
    std::basic_string<Char> result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t length = lineBreakLength(text, i, isBreak);
        if (length == 0) {
            result += text[i++];
            continue;
        }
        // A CR LF pair is skipped as a whole and gives one replacement, while two line feeds give
        // two: with " ", "a\r\nb\n\nc" becomes "a b  c".
        result += lineBreak;
        i += length;
    }
    return result;
}

template <typename Char> std::basic_string<Char> tabsToBlanks(std::basic_string_view<Char> text)
{
    std::basic_string<Char> result(text);
    std::replace(result.begin(), result.end(), Char('\t'), Char(' '));
    return result;
}

} // namespace

std::string AddTrailingBackslash(const std::string &path)
{
    // An empty path stays empty; adding a backslash would turn it into the root.
    if (path.empty() || path.back() == '\\')
        return path;
    return path + '\\';
}

std::string RemoveTrailingBackslash(const std::string &path)
{
    if (!path.empty() && path.back() == '\\')
        return path.substr(0, path.size() - 1);
    return path;
}

bool IsValidFileName(const std::string &name)
{
    return !name.empty() && name.find_first_of("\"*/:<>?\\|") == std::string::npos;
}

std::string LowerFileExtension(const std::string &fileName)
{
    const size_t dot = fileName.rfind('.');
    const size_t separator = fileName.find_last_of("\\/");
    // A dot before the last separator belongs to a folder: "a.b\file" has no extension, while
    // "x.tar.GZ" gives ".gz".
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return {};
    std::string extension = fileName.substr(dot);
    for (char &c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

std::vector<std::string> SplitTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Stops when start reaches the size, so a final line feed adds no empty line: "a\r\n\nb\n"
    // gives "a", "" and "b".
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Removes one carriage return, the one that belongs to CR LF; others stay in the line.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

bool HasUrlPrefix(const std::string &text)
{
    // In upper case, as startsWithNoCase requires.
    static const std::array<std::string, 5> prefixes = {"WWW.", "HTTP:", "HTTPS:", "FTP:", "FILE:"};
    return std::any_of(prefixes.begin(), prefixes.end(), [&text](const std::string &prefix) {
        return startsWithNoCase(text, prefix);
    });
}

bool IsUrlOrPath(const std::string &text)
{
    // Only relative and rooted starts count; a path with a drive letter such as "C:\x" matches
    // none of them.
    static const std::array<const char *, 6> pathStarts = {"./", ".\\", "/", "\\", "../", "..\\"};
    return HasUrlPrefix(text) ||
           std::any_of(pathStarts.begin(), pathStarts.end(),
                       [&text](const char *start) { return text.starts_with(start); });
}

std::string AddHttpPrefix(const std::string &text)
{
    // Text that already has a scheme, or that starts like a path, is returned as it is; an empty
    // text stays empty too.
    if (text.empty() || text.find("://") != std::string::npos || text[0] == '.' || text[0] == '/' ||
        text[0] == '\\')
        return text;
    return "http://" + text;
}

std::string UrlEncode(const std::string &text)
{
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUrlKeptByte(byte)) {
            encoded += c;
        } else {
            // Works byte by byte, high half first: a blank (0x20) becomes "%20", and a UTF-8
            // character gives one group for each of its bytes. "/" and ":" are encoded as well, so
            // pass one part of an address, not a whole one.
            encoded += '%';
            encoded += HexDigits[byte >> 4];
            encoded += HexDigits[byte & 0x0F];
        }
    }
    return encoded;
}

std::string CsvQuote(const std::string &field)
{
    // A quote is tested first, because it needs doubling as well as the outer quotes, which then
    // cover any comma too: a"b becomes "a""b".
    if (field.find('"') != std::string::npos)
        return '"' + replaceAll(field, "\"", "\"\"") + '"';
    if (field.find(',') != std::string::npos)
        return '"' + field + '"';
    return field;
}

std::string CsvUnquote(const std::string &field)
{
    if (field.empty() || field[0] != '"')
        return field;
    // Drops the first and last characters, taking the last as the closing quote. A field that is a
    // lone quote gives the empty text, since the size test keeps size - 2 from wrapping below
    // zero.
    const std::string inner = field.size() >= 2 ? field.substr(1, field.size() - 2) : std::string();
    return replaceAll(inner, "\"\"", "\"");
}

std::string EscapeRtfText(const std::string &text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Braces and the backslash are RTF syntax, so each gets a backslash before it; all other
        // bytes pass unchanged.
        if (c == '{' || c == '}' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Writes exactly 2 * count characters and no closing zero; the caller provides the room. Byte 0x3F
// gives "3F".
void BytesToHex(const void *bytes, size_t count, char *text)
{
    const auto *in = static_cast<const unsigned char *>(bytes);
    for (size_t i = 0; i < count; ++i) {
        text[2 * i] = HexDigits[in[i] >> 4];
        text[2 * i + 1] = HexDigits[in[i] & 0x0F];
    }
}

std::string_view TrimBlanksAndControls(std::string_view text)
{
    // Covers the blank and all control bytes from 0 to 31, zero bytes included.
    return trimWith(text, [](unsigned char c) { return c <= ' '; });
}

std::string_view TrimXmlWhiteSpace(std::string_view text)
{
    return trimWith(
        text, [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

std::string_view TrimBlanksAndTabs(std::string_view text)
{
    return trimWith(text, [](unsigned char c) { return c == ' ' || c == '\t'; });
}

bool IsLineBreak(char16_t c)
{
    // In UTF-16 the value 0x85 is unambiguously NEL, so it counts here, unlike in isLineBreakByte.
    return c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\x85' || c == u'\x2028' ||
           c == u'\x2029';
}

std::u16string ReplaceLineBreaks(std::u16string_view text, std::u16string_view lineBreak)
{
    return replaceLineBreaks(text, lineBreak, IsLineBreak);
}

std::string ReplaceLineBreaks(std::string_view text, std::string_view lineBreak)
{
    return replaceLineBreaks(text, lineBreak, isLineBreakByte);
}

std::string OneLineText(std::string_view text)
{
    return ReplaceLineBreaks(tabsToBlanks(text), " ");
}

std::u16string OneLineText(std::u16string_view text)
{
    return TextOfLines(text, u" ");
}

std::u16string TextOfLines(std::u16string_view text, std::u16string_view lineBreak)
{
    // Tabs are changed before the breaks, so a tab inside lineBreak itself would survive. The
    // temporary string lives until the call returns its own copy.
    return ReplaceLineBreaks(tabsToBlanks(text), lineBreak);
}

std::string ReverseString(const std::string &text)
{
    return {text.rbegin(), text.rend()};
}

std::string IfThenStr(bool flag, const std::string &a, const std::string &b)
{
    return flag ? a : b;
}

int CountChar(char character, const std::string &text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), character));
}

int PosChar(char character, const std::string &text)
{
    return toPosition(text.find(character));
}

int PosCharFrom(char character, const std::string &text, int start)
{
    // Turns the 1-based start into an index: 3 becomes 2, and anything up to 1 searches the whole
    // text.
    const size_t from = start > 1 ? static_cast<size_t>(start - 1) : 0;
    if (from >= text.size())
        return 0;
    return toPosition(text.find(character, from));
}

int LastPosChar(char character, const std::string &text)
{
    return toPosition(text.rfind(character));
}

int PosStrAfter(const std::string &sub, const std::string &text, int offset)
{
    // find would report an empty sub as a match; here it counts as not found.
    if (sub.empty() || text.empty())
        return 0;
    // Position offset + 2 is index offset + 1; an offset below -1 would start before the text.
    const size_t from = offset > -1 ? static_cast<size_t>(offset) + 1 : 0;
    if (from >= text.size())
        return 0;
    // For "a" in "banana" with offset 2 the search starts at index 3 and returns position 4; the
    // "a" at position 2 is passed over.
    return toPosition(text.find(sub, from));
}
