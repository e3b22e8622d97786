#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Paths here are the program's own names as the settings hold them: folder names end with "\".

/// The path with "\" appended, unless it is empty or already ends with "\".
std::string AddTrailingBackslash(const std::string &path);
/// The path without one final "\".
std::string RemoveTrailingBackslash(const std::string &path);
/// True when the name is not empty and holds none of " * / : < > ? \ |.
bool IsValidFileName(const std::string &name);
/// The extension of a file name with its dot, in lower case: what follows the last dot of the
/// name's last part (".xml" also for a file named ".xml"); empty when that part has no dot.
std::string LowerFileExtension(const std::string &fileName);

/// True when the text begins, in any case, with "WWW.", "HTTP:", "HTTPS:", "FTP:" or "FILE:".
bool HasUrlPrefix(const std::string &text);
/// HasUrlPrefix, or the text begins with "./", ".\", "/", "\", "../" or "..\".
bool IsUrlOrPath(const std::string &text);
/// "http://" + text, unless the text is empty, holds "://" or begins with ".", "/" or "\".
std::string AddHttpPrefix(const std::string &text);
/// Every byte but the apostrophe, "-", digits and ASCII letters as "%" and two upper-case hex
/// digits.
std::string UrlEncode(const std::string &text);

/// The text as a CSV field: with a double quote, every quote doubled and the whole quoted; else
/// with a comma, the whole quoted; else unchanged.
std::string CsvQuote(const std::string &field);
/// Reverses CsvQuote for a field that begins with a double quote; other fields unchanged.
std::string CsvUnquote(const std::string &field);
/// "{", "}" and "\" each preceded by "\"; other bytes unchanged.
std::string EscapeRtfText(const std::string &text);
/// Writes 2 x count upper-case hexadecimal digits, high nibble first, into text (no terminator).
void BytesToHex(const void *bytes, size_t count, char *text);

// Trimming gives a view into the text it was given. Each function has one meaning of blank.

/// The text without the blanks and control characters (bytes 0 to 32) at either end: what the
/// program means by trimming a line, a field or a name.
std::string_view TrimBlanksAndControls(std::string_view text);
/// The text without XML white space (blank, tab, carriage return, line feed) at either end.
std::string_view TrimXmlWhiteSpace(std::string_view text);
/// The text without blanks and tabs at either end (the space around "=" in a settings line).
std::string_view TrimBlanksAndTabs(std::string_view text);

/// The lines of a text, each without its line feed or carriage return and line feed; a line
/// break at the end opens no further line.
std::vector<std::string> SplitTextLines(std::string_view text);
/// True for a character that ends a line: carriage return, line feed, vertical tab, form feed,
/// next line (U+0085), and the line and paragraph separators (U+2028, U+2029). A CR directly
/// followed by an LF is one line break with it.
bool IsLineBreak(char16_t c);
/// The text with each line break (CR LF counting as one) replaced by lineBreak; nothing else
/// changes. Every reader and writer that gives a field's line breaks a form of its own goes through
/// here, so that all of them agree on what a line break is.
std::u16string ReplaceLineBreaks(std::u16string_view text, std::u16string_view lineBreak);
/// The same for 8-bit text, in which only CR, LF, VT and FF end lines: the byte of NEL is a
/// character of the Windows code pages (an ellipsis in 1252), and UTF-8 spells the other line
/// breaks with several bytes, so such text is decoded before its line breaks are replaced.
std::string ReplaceLineBreaks(std::string_view text, std::string_view lineBreak);
/// The text as one line: each tab and each line break becomes one blank; nothing else changes.
/// What an imported field that holds one line makes of them, and what an export that writes a
/// field on one line makes of its line breaks.
std::string OneLineText(std::string_view text);
std::u16string OneLineText(std::u16string_view text);
/// Each tab as one blank and each line break as lineBreak; nothing else changes. What an imported
/// field of several lines makes of them, in the line break of the form it is kept in.
std::u16string TextOfLines(std::u16string_view text, std::u16string_view lineBreak);
/// The characters in reverse order.
std::string ReverseString(const std::string &text);
/// a when the flag is set, else b.
std::string IfThenStr(bool flag, const std::string &a, const std::string &b);

// Positions are 1-based; 0 means not found.

/// The number of occurrences of the character in the text.
int CountChar(char character, const std::string &text);
/// The position of the first occurrence of the character.
int PosChar(char character, const std::string &text);
/// The position of the first occurrence at position start or later.
int PosCharFrom(char character, const std::string &text, int start);
/// The position of the last occurrence of the character.
int LastPosChar(char character, const std::string &text);
/// The position of the first occurrence of sub that begins at position offset + 2 or later:
/// callers pass the position of an earlier match, and -1 searches from the first character.
int PosStrAfter(const std::string &sub, const std::string &text, int offset);
