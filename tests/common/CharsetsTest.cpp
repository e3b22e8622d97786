/*
 * Checks the character set functions: code pages and languages of charset numbers, changes of
 * case, removal of blanks and punctuation, folding for comparison, conversion to and from UTF-16,
 * and detection. Texts are mostly byte strings with hex escapes, so that the expected bytes do not
 * depend on the encoding of the source. Some functions follow the system code page or the user's
 * language, which are shared by the whole process; tests that change them use the fixture, which
 * sets both back. Folding is compared with glibc's own character map, and detection is run over
 * the Polish and Bulgarian word lists, which must be installed.
 */
#include "common/Charsets.h"

#include "../platform/GlibcCharmap.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <vector>

namespace {

// A Windows language identifier holds the primary language in its low ten bits and the sublanguage
// above them: 0x0409 is primary language 9, English, with sublanguage 1.
constexpr uint16_t kEnglish = 0x0409;

/// Tests that change the system code page or the user's language restore them.
class Charsets : public ::testing::Test
{
protected:
    // This runs after a failed assertion too, so the next test still starts from code page 1252
    // and English.
    void TearDown() override
    {
        SetSystemAnsiCodePage(1252);
        SetUserDefaultLangId(kEnglish);
    }
};

TEST_F(Charsets, CodePageOfEveryCharset)
{
    // Charset 1 follows the system, which is at 1252 here. Two numbers can share a code page, as
    // 134 and 148 do, and 2, 178 and 255 come out as 1252 like charset 0.
    const std::vector<std::pair<int, int>> table = {
        {0, 1252},   {1, 1252},   {2, 1252},   {128, 932},  {129, 949},  {134, 936},
        {148, 936},  {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255},
        {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {178, 1252}, {255, 1252}};
    for (const auto &[charset, codePage] : table)
        EXPECT_EQ(CharsetToCodePage(charset), codePage) << charset;
    // With another system code page charset 1 moves along, while charset 0 stays at 1252.
    SetSystemAnsiCodePage(1250);
    EXPECT_EQ(CharsetToCodePage(1), 1250);
    EXPECT_EQ(CharsetToCodePage(0), 1252);
}

TEST(CharsetsTables, CharsetOfAnsiCodePage)
{
    // This is no full inverse of CharsetToCodePage: 177 gives 1255, but 1255 gives 1 here, and so
    // do 932 and 0.
    const std::vector<std::pair<int, int>> table = {{1250, 238}, {1251, 204}, {1252, 1},
                                                    {1253, 161}, {1254, 162}, {1255, 1},
                                                    {1257, 186}, {932, 1},    {0, 1}};
    for (const auto &[codePage, charset] : table)
        EXPECT_EQ(CharsetOfAnsiCodePage(codePage), charset) << codePage;
}

TEST_F(Charsets, LanguageOfEveryCharsetFollowsTheUser)
{
    struct Case
    {
        uint16_t userLangId;
        int charset;
        uint16_t langId;
    };
    // For charset 238 some user languages are kept, reduced to their primary part: 0x0415 gives
    // 0x15, which is 21. Others, such as 0x0419 or English, give 5. Charset 186 keeps the whole
    // identifier for 0x0425, 0x0426 and 0x0427 and otherwise gives 38. Charset 1 gives 0x0400 for
    // both users tried.
    const std::vector<Case> cases = {
        {kEnglish, 0, 9},    {kEnglish, 1, 0x0400}, {kEnglish, 161, 8},    {kEnglish, 162, 31},
        {kEnglish, 204, 25}, {kEnglish, 128, 9},    {kEnglish, 238, 5},    {0x0415, 238, 21},
        {0x040E, 238, 14},   {0x0424, 238, 36},     {0x0425, 238, 37},     {0x0419, 238, 5},
        {kEnglish, 186, 38}, {0x0425, 186, 0x0425}, {0x0427, 186, 0x0427}, {0x0426, 186, 0x0426},
        {0x0415, 186, 38},   {0x0415, 1, 0x0400},
    };
    for (const Case &c : cases) {
        SetUserDefaultLangId(c.userLangId);
        EXPECT_EQ(CharsetToLangId(c.charset), c.langId)
            << std::hex << c.userLangId << " " << std::dec << c.charset;
    }
}

TEST_F(Charsets, CaseModes)
{
    struct Case
    {
        std::string text;
        int mode;
        int charset;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"the old man", 0, 0, "the old man"},
        {"the old man", 1, 0, "THE OLD MAN"},
        {"The OLD Man", 2, 0, "the old man"},
        {"the old man", 3, 0, "The old man"},
        {"the old man", 4, 0, "The Old Man"},
        {"mcDonald", 4, 0, "McDonald"},
        {"two  blanks ", 7, 0, "Two  Blanks "},
        {"x-ray vision", -1, 0, "X-ray Vision"},
        {"", 1, 0, ""},
        {"", 4, 0, ""},
        {"\xE9t\xE9 \xE0 paris", 4, 0, "\xC9t\xE9 \xC0 Paris"},
        {"istanbul izmir", 4, 162, "\xDDstanbul \xDDzmir"},
        {"istanbul", 1, 162, "\xDDSTANBUL"},
        {"ISTANBUL", 2, 162, "\xFDstanbul"},
        {"istanbul", 1, 0, "ISTANBUL"},
        {"\xE1\xEB\xF6\xE1", 3, 161, "\xC1\xEB\xF6\xE1"},
        {"\xEF\xE4\xE0 \xF0\xE5\xF1\xE5", 4, 204, "\xCF\xE4\xE0 \xD0\xE5\xF1\xE5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.mode));
        EXPECT_EQ(ApplyCaseMode(c.text, c.mode, c.charset), c.result);
    }
    // Charset 1 follows the system: Cyrillic on a Cyrillic system.
    SetSystemAnsiCodePage(1251);
    EXPECT_EQ(ApplyCaseMode("\xE0\xE1\xE2", 1, 1), "\xC0\xC1\xC2");
}

TEST_F(Charsets, UpperFirstCharUsesTheSystemCodePage)
{
    // There is no charset argument, so byte 0xE9 is read in the system code page, 1252 at this
    // point.
    EXPECT_EQ(UpperFirstChar("\xE9lan vital"), "\xC9lan vital");
    EXPECT_EQ(UpperFirstChar(""), "");
    EXPECT_EQ(UpperFirstChar("1st"), "1st");
    SetSystemAnsiCodePage(1251);
    EXPECT_EQ(UpperFirstChar("\xE0\xE1"), "\xC0\xE1");
    SetSystemAnsiCodePage(1254);
    // The code page and the user's language are both Turkish before the dotted capital, 0xDD in
    // code page 1254, is expected.
    SetUserDefaultLangId(0x041F);
    EXPECT_EQ(UpperFirstChar("izmir"), "\xDDzmir");
}

TEST(CharsetsText, MapStringKeepsLengthAndIgnoresOtherFlags)
{
    // Sharp s has no single-byte capital here and stays 0xDF instead of growing to SS, so six
    // bytes remain six. The final e is written as \x65 because a plain e after \xDF would be read
    // as another hex digit.
    EXPECT_EQ(MapStringForCharset("Stra\xDF\x65", 0, LCMAP_UPPERCASE), "STRA\xDF\x45");
    EXPECT_EQ(MapStringForCharset("Stra\xDF\x65", 0, LCMAP_LOWERCASE), "stra\xDF\x65");
    EXPECT_EQ(MapStringForCharset("MiXed", 0, 0), "MiXed");
    // The literal is split for the same reason: D is a hex digit and would join the escape before
    // it. Each byte is lowered by the rules of charset 238, 0xA3 to 0xB3 for instance.
    EXPECT_EQ(LowerCaseForCharset("\xA3\xD3"
                                  "D\xDC",
                                  238),
              "\xB3\xF3\x64\xFC");
}

TEST(CharsetsText, RemoveSpaceAndPunctuation)
{
    struct Case
    {
        std::string text;
        int charset;
        std::string result;
    };
    // Letters and digits stay. Currency signs and arithmetic signs go along with blanks and
    // punctuation, so "$5 + 3% = " and a pound sign before x leave "53x". What a byte counts as
    // depends on the charset, and in a double-byte one characters are judged whole.
    const std::vector<Case> cases = {
        {"rock 'n' roll!", 0, "rocknroll"},
        {"A.B-C,D;E:F?G\"H(I)J", 0, "ABCDEFGHIJ"},
        {"one\ttwo\r\nthree", 0, "onetwothree"},
        {"$5 + 3% = \xA3x", 0, "53x"},
        {"caf\xE9\xA0\x96 cr\xE8me", 0, "caf\xE9\x63r\xE8me"}, // no-break space, en dash
        {"\x07\x07", 0, "\x07\x07"},                           // unfilled letters stay
        {"\xAB\xD2\xE8\xF5\xE8\xE9 \xC4\xEE\xED\xBB", 204, "\xD2\xE8\xF5\xE8\xE9\xC4\xEE\xED"},
        {"", 0, ""},
        // Shift-JIS: ideographic space and full stop go; "so" keeps its 0x5C trail byte.
        {"\x83\x5C\x81\x40\x83\x5C\x81\x42", 128, "\x83\x5C\x83\x5C"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RemoveSpaceAndPunctuation(c.text, c.charset), c.result);
    }
}

TEST(CharsetsText, RemoveSpaceAndPunctuationTakesAnyLength)
{
    std::string text;
    std::string expected;
    // The input grows to 12,000 bytes and the result to 6,000, far longer than the other texts
    // tried here.
    for (int i = 0; i < 3000; ++i) {
        text += "ab, ";
        expected += "ab";
    }
    EXPECT_EQ(RemoveSpaceAndPunctuation(text, 0), expected);
}

/// Byte names of glibc's map of code page 1252, the reference for the letters that fold.
TEST(CharsetsFold, AnsiFoldMapFoldsAccentedLatinLettersToTheirBase)
{
    const Charmap charmap = ReadGlibcCharmap(1252);
    // The second group is the base letter, so both the capital and the small e with acute are
    // expected to fold to a capital E.
    static const std::regex accentedLetter(R"(^LATIN (CAPITAL|SMALL) LETTER ([A-Z]) WITH .*$)");
    TCharMap fold;
    BuildFoldMap(fold, 0);
    int folded = 0;
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        // Bytes without a character in the code page have no entry; their empty name does not
        // match, so they are checked as unaccented.
        const std::string name = charmap[byte] ? charmap[byte]->name : "";
        // Of the letters with a diacritic, f with hook and y with acute do not fold.
        std::smatch match;
        // The exclusion names Y with acute in full because y with diaeresis does fold.
        const bool accented = std::regex_match(name, match, accentedLetter) &&
                              name.find("HOOK") == std::string::npos &&
                              name.find("Y WITH ACUTE") == std::string::npos;
        if (accented) {
            EXPECT_EQ(fold[byte], static_cast<uint8_t>(match[2].str()[0])) << name;
            ++folded;
        } else {
            // Any other byte must equal its upper-case form: a becomes A, and a digit or sign
            // stays itself.
            const std::string upper =
                MapStringForCharset(std::string(1, static_cast<char>(byte)), 0, LCMAP_UPPERCASE);
            EXPECT_EQ(fold[byte], static_cast<uint8_t>(upper[0])) << name;
        }
    }
    // The count makes sure the names were really read and matched; with an unreadable map the loop
    // alone would find no accented letter to check.
    EXPECT_EQ(folded, 58);
    // The listed exceptions keep their upper-cased value.
    const std::vector<std::pair<int, int>> kept = {{198, 198}, {208, 208}, {221, 221},
                                                   {222, 222}, {223, 223}, {230, 198},
                                                   {240, 208}, {253, 221}, {254, 222}};
    for (const auto &[byte, value] : kept)
        EXPECT_EQ(fold[byte], value) << byte;
}

TEST_F(Charsets, FoldMapOfOtherCharsetsOnlyUpperCases)
{
    TCharMap fold;
    TCharMap upper;
    BuildFoldMap(fold, 238);
    BuildCharMap(upper, 238, LCMAP_UPPERCASE);
    // Comparing whole maps covers all bytes at once; the checks below pick out two accented
    // letters as examples.
    EXPECT_EQ(fold, upper);
    EXPECT_EQ(fold[0xB9], 0xA5); // a with ogonek to its capital, not to A
    EXPECT_EQ(fold[0xE9], 0xC9);
    // Charset 1 folds like ANSI on an ANSI system, but never Cyrillic letters to Latin ones.
    BuildFoldMap(fold, 1);
    EXPECT_EQ(fold[0xE9], 'E');
    SetSystemAnsiCodePage(1251);
    BuildFoldMap(fold, 1);
    // On a system with code page 1251 charset 1 must give the very map of charset 204, with
    // capitals but no folding to base letters.
    BuildCharMap(upper, 204, LCMAP_UPPERCASE);
    EXPECT_EQ(fold, upper);
    EXPECT_EQ(fold[0xE0], 0xC0);
}

TEST(CharsetsFold, CharMapOfADoubleByteCharsetMapsSingleBytes)
{
    TCharMap map;
    BuildCharMap(map, 128, LCMAP_UPPERCASE);
    EXPECT_EQ(map['a'], 'A');
    EXPECT_EQ(map[0x82], 0x82); // a lead byte alone is no character
    // Without a mapping flag each byte maps to itself.
    BuildCharMap(map, 0, 0);
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(map[byte], byte);
}

TEST(CharsetsFold, SameTextFolded)
{
    struct Case
    {
        std::string a;
        std::string b;
        int charset;
        bool same;
    };
    // In charset 0 both case and accents are ignored; in charset 238 only case is, so an accented
    // o differs from O. A text of another length is never the same, and two empty texts are. The
    // literal for the accented "sana" is split because a is a hex digit.
    const std::vector<Case> cases = {
        {"caf\xE9", "CAFE", 0, true},
        {"Na\xEFve", "naive", 0, true},
        {"\x8A"
         "a\xF1"
         "a",
         "SANA", 0, true},
        {"cafe", "cafes", 0, false},
        {"", "", 0, true},
        {"abc", "abd", 0, false},
        {"\xBF\xF3\xB3w", "\xAF\xD3\xA3W", 238, true}, // zolw with accents, both cases
        {"\xBF\xF3\xB3w", "ZOLW", 238, false},
        {"\xF3", "O", 238, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SameTextFolded(c.a, c.b, c.charset), c.same) << c.a << " " << c.b;
}

TEST(CharsetsConversion, AnsiAndWide)
{
    EXPECT_EQ(AnsiToWide("\xEF\xF0\xE8\xE2\xE5\xF2", 204), u"привет");
    EXPECT_EQ(WideToAnsi(u"привет", 204), "\xEF\xF0\xE8\xE2\xE5\xF2");
    EXPECT_EQ(AnsiToWide("\xB9\xE6", 238), u"ąć");
    // Byte 0x80 is the euro sign in code page 1252, not the control character U+0080.
    EXPECT_EQ(AnsiToWide("\x80", 0), u"€");
    // A letter the code page lacks becomes a similar one if there is a best fit, as A with macron
    // gives A, and otherwise a question mark.
    EXPECT_EQ(WideToAnsi(u"Ā to Ω", 0), "A to ?");
    EXPECT_EQ(WideToAnsi(u"日本", 128), "\x93\xFA\x96\x7B");
    EXPECT_EQ(AnsiToWide("\x93\xFA\x96\x7B", 128), u"日本");
    // A character beyond U+FFFF takes four bytes in UTF-8 and a surrogate pair, two units, in
    // UTF-16.
    EXPECT_EQ(Utf8ToWide("\xF0\x9F\x98\x80"), u"\U0001F600");
    EXPECT_EQ(WideToUtf8(u"żółw"), "\xC5\xBC\xC3\xB3\xC5\x82w");
}

TEST(CharsetsConversion, CanEncodeInCharset)
{
    // The question mark belongs to the text and must not be taken for the sign of a failed
    // conversion.
    EXPECT_TRUE(CanEncodeInCharset(u"caf\u00E9?", 0));
    EXPECT_TRUE(CanEncodeInCharset(u"", 204));
    // WideToAnsi would turn this letter into a plain A, which loses the macron, so it does not
    // count as encodable. Charset 186 has the letter itself.
    EXPECT_FALSE(CanEncodeInCharset(u"\u0100", 0)); // only by best fit
    EXPECT_TRUE(CanEncodeInCharset(u"\u0100", 186));
    EXPECT_TRUE(CanEncodeInCharset(u"e\u0301", 0)); // composes to e acute
    EXPECT_FALSE(CanEncodeInCharset(u"\u03A9", 204));
}

TEST(CharsetsDetect, EdgeCases)
{
    struct Case
    {
        std::u16string text;
        int charset;
    };
    // Charset 0 is the answer in two situations: when it holds the text, and when no charset does.
    // Where several would do, the order in which they are tried decides, so changing that order
    // changes these results.
    const std::vector<Case> cases = {
        {u"", 0},
        {u"plain ASCII text", 0},
        {u"?", 0},
        {u"café", 0},
        {u"Łódź", 238},
        {u"αβγ", 161},
        {u"Ölçü ığdır", 162},
        {u"Москва", 204}, // Central European, Greek and Turkish fail first
        {u"Rīga", 186},
        {u"שלום", 177},
        {u"Tiếng Việt", 163},
        {u"ภาษาไทย", 222},
        {u"ひらがな", 128},
        {u"한국어", 129},
        {u"?\u0227", 238},      // a with dot above: best fit only; its "?" is no failure
        {u"\u0227\u03B1", 161}, // best fit: Greek holds alpha and gives a for the other
        {u"\u1200", 0},         // Ethiopic: no character set holds it
        {u"α Ж", 128},          // Shift-JIS holds Greek and Cyrillic letters
    };
    for (const Case &c : cases)
        EXPECT_EQ(DetectCharset(c.text), c.charset) << WideToUtf8(c.text);
}

/// Every nth line of a UTF-8 word list.
std::vector<std::u16string> SampleWords(const std::string &path, size_t stride)
{
    // A missing file gives an empty list here; the callers notice it by asserting the number of
    // words.
    std::ifstream file(path, std::ios::binary);
    std::vector<std::u16string> words;
    size_t line = 0;
    for (std::string word; std::getline(file, word); ++line) {
        if (line % stride == 0 && !word.empty())
            words.push_back(Utf8ToWide(word));
    }
    return words;
}

// An empty word counts as below any limit.
bool AllBelow(const std::u16string &word, char16_t limit)
{
    return std::all_of(word.begin(), word.end(), [&](char16_t c) { return c < limit; });
}

TEST(CharsetsDetect, PolishWordsAreCentralEuropeanUnlessLatin1Holds)
{
    const std::vector<std::u16string> words = SampleWords("/usr/share/dict/polish", 20);
    // More than 100,000 words at a stride of 20 means a list of over two million lines, so a short
    // or cut-off file is caught as well.
    ASSERT_GT(words.size(), 100000u) << "the Debian package wpolish is missing";
    int centralEuropean = 0;
    for (const std::u16string &word : words) {
        // Of the Polish letters, o with acute is U+00F3 and below 0x100, so a word with no other
        // special letter stays in charset 0. A with ogonek is U+0105 and calls for 238.
        const int expected = AllBelow(word, 0x100) ? 0 : 238;
        centralEuropean += expected == 238;
        // ASSERT stops at the first wrong word, which keeps a general failure from printing a
        // message for each of the many words.
        ASSERT_EQ(DetectCharset(word), expected) << WideToUtf8(word);
    }
    // This shows that the sample held plenty of words for charset 238 and did not pass on Latin-1
    // words alone.
    EXPECT_GT(centralEuropean, 10000);
}

TEST(CharsetsDetect, BulgarianWordsAreCyrillic)
{
    const std::vector<std::u16string> words = SampleWords("/usr/share/dict/bulgarian", 4);
    ASSERT_GT(words.size(), 100000u) << "the Debian package wbulgarian is missing";
    // The limit is 0x80 here because a Cyrillic letter is far above it: only a word of pure ASCII
    // may give 0, and any other must give 204.
    for (const std::u16string &word : words)
        ASSERT_EQ(DetectCharset(word), AllBelow(word, 0x80) ? 0 : 204) << WideToUtf8(word);
}

} // namespace
