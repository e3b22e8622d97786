#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Character sets and charset-aware text. All 8-bit text is read in the character set of the font
// that shows it; character sets are the Windows font character-set numbers (0 ANSI, 1 default,
// 128 Shift-JIS, 129 Hangeul, 134 and 148 GB2312, 136 Big5, 161 Greek, 162 Turkish,
// 163 Vietnamese, 177 Hebrew, 186 Baltic, 204 Cyrillic, 222 Thai, 238 Central European).

/// Map flags of MapStringForCharset and BuildCharMap.
constexpr uint32_t LCMAP_LOWERCASE = 0x00000100;
constexpr uint32_t LCMAP_UPPERCASE = 0x00000200;

/// A table from every byte to its mapped byte.
using TCharMap = std::array<uint8_t, 256>;

/// The code page of a character set (1 gives the system's ANSI code page, unknown sets 1252).
int CharsetToCodePage(int charset);
/// The character set of a system ANSI code page: 238, 204, 161, 162, 186, else 1.
int CharsetOfAnsiCodePage(int codePage);
/// The language identifier whose case rules apply to text in a character set.
uint16_t CharsetToLangId(int charset);

/// The text upper-cased (LCMAP_UPPERCASE) or lower-cased (LCMAP_LOWERCASE) in the language of
/// the character set; other flags leave it unchanged. The result has the text's length.
std::string MapStringForCharset(std::string_view text, int charset, uint32_t mapFlags);
std::string LowerCaseForCharset(std::string_view text, int charset);
/// Mode 0 the text as it is, 1 upper case, 2 lower case, 3 the first character upper-cased,
/// any other the first character and every character after a blank upper-cased.
std::string ApplyCaseMode(std::string_view text, int mode, int charset);
/// The first character upper-cased in the system's code page and the user's language.
std::string UpperFirstChar(std::string_view text);
/// The text without its white space, punctuation and symbol characters.
std::string RemoveSpaceAndPunctuation(std::string_view text, int charset);

/// Every byte mapped alone with MapStringForCharset.
void BuildCharMap(TCharMap &map, int charset, uint32_t mapFlags);
/// For every byte, whether it is by itself a letter or a digit of the character set (letters
/// without a case, such as the sharp s or the ordinal indicators, included).
void BuildAlphaNumericTable(std::array<bool, 256> &table, int charset);
/// The upper-case map; for character sets 0 and 1 the accented Latin letters also fold to their
/// base letters, so that matching ignores case and accents.
void BuildFoldMap(TCharMap &map, int charset);
/// True when both texts have the same length and match byte for byte through the fold map.
bool SameTextFolded(std::string_view a, std::string_view b, int charset);

/// 8-bit text in a character set to UTF-16.
std::u16string AnsiToWide(std::string_view text, int charset);
/// UTF-16 to 8-bit text in a character set; best-fit replacements allowed, "?" for the rest.
std::string WideToAnsi(std::u16string_view text, int charset);
std::u16string Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::u16string_view text);
/// True when the character set holds every character of the text exactly.
bool CanEncodeInCharset(std::u16string_view text, int charset);
/// A character set that can hold the text: 0 for plain text and when none fits.
int DetectCharset(std::u16string_view text);
