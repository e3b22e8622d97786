/*
 * Turns a font character-set number into a code page and a language, and builds the text
 * operations on that pair: case mapping, stripping, matching tables and conversion to and from
 * UTF-16. Operations on running text step by whole characters, since a double-byte set uses two
 * bytes for some of them, whereas the 256-entry tables treat each byte alone. DetectCharset works
 * the other way round, trying character sets until one can hold a given text. Sets 1, 186 and 238
 * also depend on the system or the user's language, so their results can differ between machines.
 */
#include "common/Charsets.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <initializer_list>
#include <unicode/uchar.h>

namespace {

constexpr int kLangGreek = 8;
constexpr int kLangEnglish = 9;
constexpr int kLangRussian = 25;
constexpr int kLangTurkish = 31;
constexpr int kLangCzech = 5;
constexpr int kLangLatvian = 38;
// Sublanguage 1, placed above the ten bits of the primary language in a Windows language
// identifier.
constexpr uint16_t kSubLangDefault = 0x400;

/// The character sets tried after ANSI, in this order, when a text's character set is guessed.
constexpr std::array<int, 13> kBestFitCharsets = {238, 161, 162, 204, 186, 177, 163,
                                                  222, 128, 136, 129, 134, 148};

int UserLanguage()
{
    // Keeps the primary language and drops the sublanguage bits: 0x0427 becomes 0x27, which is 39.
    return UserDefaultLangId() & 0xFF;
}

bool IsOneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

/// Upper-cases the character at pos in place; returns its length in bytes.
size_t UpperCharAt(std::string &text, size_t pos, int codePage, uint16_t langId)
{
    // pos must be the start of a character, not the second byte of a pair. The length returned is
    // that of the original character, so callers can step on by it only because case mapping keeps
    // the length.
    const size_t length = CharLengthInCodePage(text, pos, codePage);
    const std::string mapped = MapCaseInCodePage(std::string_view(text).substr(pos, length),
                                                 codePage, langId, TCaseMapping::Upper);
    text.replace(pos, length, mapped);
    return length;
}

/// Upper-cases the first character and every character that follows a blank.
std::string UpperFirstOfEachWord(std::string text, int charset)
{
    const int codePage = CharsetToCodePage(charset);
    const uint16_t langId = CharsetToLangId(charset);
    bool wordStart = true;
    for (size_t pos = 0; pos < text.size();) {
        // Read before the character is mapped, and only at character starts, so the second byte of
        // a pair is never taken for a blank. In "new york" the blank at 3 marks position 4 as a
        // word start, giving "New York"; "mary-ann" becomes "Mary-ann", as a hyphen is no blank.
        const bool blank = text[pos] == ' ';
        const size_t length = wordStart ? UpperCharAt(text, pos, codePage, langId)
                                        : CharLengthInCodePage(text, pos, codePage);
        wordStart = blank;
        pos += length;
    }
    return text;
}

void FoldRange(TCharMap &map, std::initializer_list<std::pair<int, int>> ranges, char base)
{
    // Both ends of a range are included; a single byte is written as a range with equal ends.
    for (const auto &[first, last] : ranges) {
        for (int byte = first; byte <= last; ++byte)
            map[byte] = static_cast<uint8_t>(base);
    }
}

/// Folds the accented Latin letters of the ANSI character set to their plain letters.
void FoldAnsiAccents(TCharMap &map)
{
    // The map is indexed by the original byte, so capital and small letters both need their
    // ranges, even though the map already upper-cases.
    FoldRange(map, {{192, 197}, {224, 229}}, 'A');
    FoldRange(map, {{200, 203}, {232, 235}}, 'E');
    FoldRange(map, {{204, 207}, {236, 239}}, 'I');
    // 215 and 247 are left out because they are the multiplication and division signs, which sit
    // among the letters.
    FoldRange(map, {{210, 214}, {216, 216}, {242, 246}, {248, 248}}, 'O');
    FoldRange(map, {{217, 220}, {249, 252}}, 'U');
    FoldRange(map, {{209, 209}, {241, 241}}, 'N');
    FoldRange(map, {{199, 199}, {231, 231}}, 'C');
    FoldRange(map, {{138, 138}, {154, 154}}, 'S');
    FoldRange(map, {{142, 142}, {158, 158}}, 'Z');
    FoldRange(map, {{159, 159}, {255, 255}}, 'Y');
}

} // namespace

int CharsetToCodePage(int charset)
{
    switch (charset) {
    case 1:
        return SystemAnsiCodePage();
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
    case 148:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 1252;
    }
}

int CharsetOfAnsiCodePage(int codePage)
{
    switch (codePage) {
    case 1250:
        return 238;
    case 1251:
        return 204;
    case 1253:
        return 161;
    case 1254:
        return 162;
    case 1257:
        return 186;
    // Other pages, 1252 among them, give the default set. CharsetToCodePage turns that back into
    // the same page only when the argument was the system's own.
    default:
        return 1;
    }
}

uint16_t CharsetToLangId(int charset)
{
    switch (charset) {
    case 1:
        return LANG_USER_DEFAULT;
    case 161:
        return kLangGreek;
    case 162:
        return kLangTurkish;
    case 186: {
        // Several languages share this set, so the user's own is taken when it is one of them.
        // Language 39 gives 39 + 1024 = 1063; a user with language 9 gets 38.
        const int language = UserLanguage();
        return IsOneOf(language, {37, 38, 39}) ? static_cast<uint16_t>(language | kSubLangDefault)
                                               : kLangLatvian;
    }
    case 204:
        return kLangRussian;
    case 238: {
        // The same choice for Central European, but without a sublanguage: 21 stays 21, while 9
        // falls back to 5.
        const int language = UserLanguage();
        return IsOneOf(language, {5, 14, 21, 26, 27, 36, 37}) ? static_cast<uint16_t>(language)
                                                              : kLangCzech;
    }
    default:
        return kLangEnglish;
    }
}

std::string MapStringForCharset(std::string_view text, int charset, uint32_t mapFlags)
{
    // Tested first, so upper case wins when both flags are set.
    if (mapFlags & LCMAP_UPPERCASE)
        return MapCaseInCodePage(text, CharsetToCodePage(charset), CharsetToLangId(charset),
                                 TCaseMapping::Upper);
    if (mapFlags & LCMAP_LOWERCASE)
        return MapCaseInCodePage(text, CharsetToCodePage(charset), CharsetToLangId(charset),
                                 TCaseMapping::Lower);
    return std::string(text);
}

std::string LowerCaseForCharset(std::string_view text, int charset)
{
    return MapStringForCharset(text, charset, LCMAP_LOWERCASE);
}

std::string ApplyCaseMode(std::string_view text, int mode, int charset)
{
    // Empty text must leave here, because mode 3 goes on to map the character at position 0.
    if (text.empty() || mode == 0)
        return std::string(text);
    switch (mode) {
    case 1:
        return MapStringForCharset(text, charset, LCMAP_UPPERCASE);
    case 2:
        return MapStringForCharset(text, charset, LCMAP_LOWERCASE);
    case 3: {
        std::string result(text);
        UpperCharAt(result, 0, CharsetToCodePage(charset), CharsetToLangId(charset));
        return result;
    }
    default:
        return UpperFirstOfEachWord(std::string(text), charset);
    }
}

std::string UpperFirstChar(std::string_view text)
{
    std::string result(text);
    // UpperCharAt needs a character at position 0, so empty text is returned as it is.
    if (!result.empty())
        UpperCharAt(result, 0, SystemAnsiCodePage(), LANG_USER_DEFAULT);
    return result;
}

std::string RemoveSpaceAndPunctuation(std::string_view text, int charset)
{
    const int codePage = CharsetToCodePage(charset);
    std::string result;
    result.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        // Takes the whole character, so that the second byte of a pair is not judged as
        // punctuation by itself and a character is kept or dropped entire.
        const std::string_view character =
            text.substr(pos, CharLengthInCodePage(text, pos, codePage));
        if (!IsSpaceOrPunctuation(character, codePage))
            result += character;
        pos += character.size();
    }
    return result;
}

void BuildCharMap(TCharMap &map, int charset, uint32_t mapFlags)
{
    // Each byte is mapped alone: in a double-byte set neighbouring bytes would pair up.
    if (mapFlags & (LCMAP_UPPERCASE | LCMAP_LOWERCASE)) {
        map = ByteCaseMapOfCodePage(CharsetToCodePage(charset), CharsetToLangId(charset),
                                    mapFlags & LCMAP_UPPERCASE ? TCaseMapping::Upper
                                                               : TCaseMapping::Lower);
        return;
    }
    // Without a case flag each byte maps to itself.
    for (int byte = 0; byte < 256; ++byte)
        map[byte] = static_cast<uint8_t>(byte);
}

void BuildAlphaNumericTable(std::array<bool, 256> &table, int charset)
{
    const int codePage = CharsetToCodePage(charset);
    for (int byte = 0; byte < 256; ++byte) {
        const std::string character(1, static_cast<char>(byte));
        const std::u16string wide = CodePageToWide(character, codePage);
        // A byte the code page leaves undefined is read as some character, but holds none.
        bool inexact = false;
        // The byte must give exactly one UTF-16 unit, that unit must be a letter or digit, and
        // converting it back without best fit must return the same byte.
        table[byte] = wide.size() == 1 && u_isalnum(wide[0]) &&
                      WideToCodePage(wide, codePage, false, &inexact) == character && !inexact;
    }
}

void BuildFoldMap(TCharMap &map, int charset)
{
    // This fills the whole table, so it has to come before the accents, which overwrite single
    // entries; the other way round, the folding would be lost.
    BuildCharMap(map, charset, LCMAP_UPPERCASE);
    // The byte ranges are those of the ANSI code page: on a system with another code page the
    // default character set's bytes are other letters, which must not fold to Latin ones.
    if (charset == 0 || (charset == 1 && CharsetToCodePage(1) == 1252))
        FoldAnsiAccents(map);
}

bool SameTextFolded(std::string_view a, std::string_view b, int charset)
{
    // Lengths are compared in bytes, and the check also keeps std::equal from reading past the end
    // of b.
    if (a.size() != b.size())
        return false;
    TCharMap map;
    BuildFoldMap(map, charset);
    // In set 0, byte 201 (E with acute) and "e" (101) both map to "E" (69), so they match. The
    // table is rebuilt on each call.
    return std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
        return map[static_cast<uint8_t>(x)] == map[static_cast<uint8_t>(y)];
    });
}

std::u16string AnsiToWide(std::string_view text, int charset)
{
    return CodePageToWide(text, CharsetToCodePage(charset));
}

std::string WideToAnsi(std::u16string_view text, int charset)
{
    return WideToCodePage(text, CharsetToCodePage(charset), true);
}

std::u16string Utf8ToWide(std::string_view text)
{
    return Utf8ToUtf16(text);
}

std::string WideToUtf8(std::u16string_view text)
{
    return Utf16ToUtf8(text);
}

bool CanEncodeInCharset(std::u16string_view text, int charset)
{
    bool usedDefault = false;
    // Best fit is off, so a character that could only be replaced by a similar one counts as
    // missing. Empty text passes.
    WideToCodePage(text, CharsetToCodePage(charset), false, &usedDefault);
    return !usedDefault;
}

int DetectCharset(std::u16string_view text)
{
    // Plain ASCII is in every code page: no need to convert the clues of a large puzzle.
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; }))
        return 0;
    if (CanEncodeInCharset(text, 0))
        return 0;
    // Exact matches come first, and the first set that holds the whole text wins, so the order of
    // the list decides between several that would do. Greek alpha is not in 1252 or 1250, so the
    // result is 161.
    for (const int charset : kBestFitCharsets) {
        if (CanEncodeInCharset(text, charset))
            return charset;
    }
    // Question marks of the text itself must not read as characters the best fit missed.
    std::u16string probe(text);
    // "A" exists in each of these code pages, so a "?" found after the conversion can only stand
    // for a character that had no replacement.
    std::replace(probe.begin(), probe.end(), u'?', u'A');
    for (const int charset : kBestFitCharsets) {
        if (WideToAnsi(probe, charset).find('?') == std::string::npos)
            return charset;
    }
    // No set fits even with replacements; converting the text with set 0 then loses the characters
    // it lacks.
    return 0;
}
