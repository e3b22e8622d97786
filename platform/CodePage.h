#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Windows code pages over ICU, in place of the national-language functions of the system the
// program's files come from: the single-byte pages 874 and 1250 to 1258 and the double-byte
// pages 932, 936, 949 and 950.
//
// Bytes 0 to 127 are ASCII in every page. Bytes a single-byte page leaves undefined (0x81 in 1252,
// 0xD2 in 1253, 0xFF in 1255 ...) stand for the code point of the same value, U+0080 to U+00FF, in
// both directions, as Windows does for most of them. None of those code points is otherwise held by
// the page, so every one of the 256 bytes survives a round trip and no real character is taken. A
// double-byte page does the same for an undefined byte that cannot start a pair; a lead byte
// without a valid trail byte reads as U+FFFD. An undefined byte has no case and is neither space
// nor punctuation.
//
// The tables of a page are built from ICU on its first use and are read-only afterwards, so every
// function here may be called from any thread.

/// The language identifier that stands for the user's default language.
constexpr uint16_t LANG_USER_DEFAULT = 0x0400;

/// True for the code pages listed above.
bool IsSupportedCodePage(int codePage);

/// The system's ANSI code page: 1252 unless set at start-up (or by a test).
int SystemAnsiCodePage();
/// Throws std::invalid_argument for a code page that is not supported.
void SetSystemAnsiCodePage(int codePage);

/// The user's default language identifier: 0x0409 (English) unless set at start-up or by a test.
uint16_t UserDefaultLangId();
void SetUserDefaultLangId(uint16_t langId);

/// 8-bit text in a code page to UTF-16, precomposed characters preferred.
/// Throws std::invalid_argument for an unsupported code page (so do all functions below that
/// take one).
std::u16string CodePageToWide(std::string_view text, int codePage);

/// UTF-16 text to a code page. A base character followed by combining marks is composed first
/// where the page holds the composed character, and a character the page holds only as base plus
/// marks is written so. With allowBestFit a character the page lacks may become a near one (ICU's
/// fallback mappings, else its base letter without accents); anything else becomes the default
/// character "?". usedDefaultChar, when given, tells whether that happened.
std::string WideToCodePage(std::u16string_view text, int codePage, bool allowBestFit,
                           bool *usedDefaultChar = nullptr);

/// Bytes in the character at pos (pos < text.size()): 2 for a lead byte of a double-byte page
/// followed by a valid trail byte, else 1.
size_t CharLengthInCodePage(std::string_view text, size_t pos, int codePage);

enum class TCaseMapping
{
    Upper,
    Lower
};

/// Case mapping of 8-bit text in a code page for a language (LANG_USER_DEFAULT for the user's).
/// Every character maps to one character of the same byte length, so the text keeps its length:
/// a character whose case partner is missing from the page, or longer (German sharp s), stays as
/// it is. The language decides the Turkish and Azeri dotted and dotless i.
std::string MapCaseInCodePage(std::string_view text, int codePage, uint16_t langId,
                              TCaseMapping mapping);

/// The case mapping of every byte taken alone, as MapCaseInCodePage maps it (a lead byte of a
/// double-byte page alone is no character and maps to itself).
const std::array<uint8_t, 256> &ByteCaseMapOfCodePage(int codePage, uint16_t langId,
                                                      TCaseMapping mapping);

/// The character type test for one character (one or two bytes) of a code page: true when the
/// character is white space, punctuation or a symbol, the characters the system's first
/// character-type table classes as space or punctuation.
bool IsSpaceOrPunctuation(std::string_view character, int codePage);

/// UTF-8 to UTF-16; each ill-formed sequence becomes U+FFFD, four-byte sequences surrogate pairs.
std::u16string Utf8ToUtf16(std::string_view text);
/// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
