#include "platform/CodePage.h"

#include "GlibcCharmap.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

std::string Bytes(std::initializer_list<int> bytes)
{
    std::string text;
    for (const int byte : bytes)
        text += static_cast<char>(byte);
    return text;
}

std::string Byte(int byte)
{
    return Bytes({byte});
}

constexpr uint16_t kEnglish = 0x0409;
constexpr uint16_t kTurkish = 0x041F;

/// Restores the system code page and user language that a test changes.
class CodePageSettings : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SetSystemAnsiCodePage(1252);
        SetUserDefaultLangId(kEnglish);
    }
};

class SingleBytePage : public ::testing::TestWithParam<int>
{
};

TEST_P(SingleBytePage, EveryByteConvertsAsGlibcMapsIt)
{
    const int codePage = GetParam();
    const Charmap charmap = ReadGlibcCharmap(codePage);
    ASSERT_GT(std::count_if(charmap.begin(), charmap.end(), [](auto &e) { return e.has_value(); }),
              200);
    std::set<char16_t> characters;
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const std::u16string wide = CodePageToWide(Byte(byte), codePage);
        ASSERT_EQ(wide.size(), 1u);
        // A byte glibc leaves undefined stands for the code point of the same value.
        const char32_t expected = charmap[byte] ? charmap[byte]->codePoint : byte;
        EXPECT_EQ(wide[0], expected);
        bool usedDefault = true;
        EXPECT_EQ(WideToCodePage(wide, codePage, false, &usedDefault), Byte(byte));
        EXPECT_FALSE(usedDefault);
        characters.insert(wide[0]);
    }
    EXPECT_EQ(characters.size(), 256u) << "two bytes read as the same character";
}

/// Upper and lower case of every letter follow the character names: SMALL LETTER X pairs with
/// CAPITAL LETTER X when the page holds both; the few pairs whose names differ are listed.
TEST_P(SingleBytePage, CaseFollowsTheCharacterNames)
{
    const int codePage = GetParam();
    const Charmap charmap = ReadGlibcCharmap(codePage);
    std::map<std::string, int> byteOfName;
    for (int byte = 0; byte < 256; ++byte) {
        if (charmap[byte])
            byteOfName[charmap[byte]->name] = byte;
    }
    const std::map<std::string, std::string> upperOfOddNames = {
        {"LATIN SMALL LETTER DOTLESS I", "LATIN CAPITAL LETTER I"},
        {"GREEK SMALL LETTER FINAL SIGMA", "GREEK CAPITAL LETTER SIGMA"},
        {"MICRO SIGN", "GREEK CAPITAL LETTER MU"}};
    const std::map<std::string, std::string> lowerOfOddNames = {
        {"LATIN CAPITAL LETTER I WITH DOT ABOVE", "LATIN SMALL LETTER I"}};
    static const std::regex letter(R"(^(\w+) (SMALL|CAPITAL) (LETTER|LIGATURE) (.*)$)");

    const auto partner = [&](const std::string &name, bool upper) {
        const auto &odd = upper ? upperOfOddNames : lowerOfOddNames;
        std::string wanted = odd.count(name) ? odd.at(name) : "";
        std::smatch match;
        if (wanted.empty() && std::regex_match(name, match, letter) &&
            (match[2] == "SMALL") == upper)
            wanted = match[1].str() + (upper ? " CAPITAL " : " SMALL ") + match[3].str() + " " +
                     match[4].str();
        const auto found = byteOfName.find(wanted);
        return found != byteOfName.end() ? found->second : -1;
    };

    int pairs = 0;
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const std::string name = charmap[byte] ? charmap[byte]->name : "";
        const int upper = partner(name, true);
        const int lower = partner(name, false);
        pairs += upper >= 0;
        EXPECT_EQ(MapCaseInCodePage(Byte(byte), codePage, kEnglish, TCaseMapping::Upper),
                  Byte(upper >= 0 ? upper : byte));
        EXPECT_EQ(MapCaseInCodePage(Byte(byte), codePage, kEnglish, TCaseMapping::Lower),
                  Byte(lower >= 0 ? lower : byte));
    }
    EXPECT_GE(pairs, 26);
}

INSTANTIATE_TEST_SUITE_P(Windows125x, SingleBytePage, ::testing::Range(1250, 1259));

/// glibc's iconv as the outside reference for the Thai and double-byte pages.
struct IconvPage
{
    int codePage;
    const char *glibcName;
};

class IconvCheckedPage : public ::testing::TestWithParam<IconvPage>
{
};

/// The one UTF-16 code unit glibc decodes the bytes to.
std::optional<char16_t> DecodeWithGlibc(iconv_t converter, std::string bytes)
{
    char out[8];
    char *in = bytes.data();
    size_t inLeft = bytes.size();
    char *outPos = out;
    size_t outLeft = sizeof out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &in, &inLeft, &outPos, &outLeft) == static_cast<size_t>(-1) ||
        inLeft != 0 || outPos - out != 2)
        return std::nullopt;
    return static_cast<char16_t>(static_cast<uint8_t>(out[0]) | static_cast<uint8_t>(out[1]) << 8);
}

TEST_P(IconvCheckedPage, CharactersDecodeAsGlibcDecodesThemAndEncodeBack)
{
    const auto [codePage, glibcName] = GetParam();
    const iconv_t converter = iconv_open("UTF-16LE", glibcName);
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    int checked = 0;
    for (int first = 0; first < 256; ++first) {
        for (int second = -1; second < 256; ++second) {
            const std::string bytes = second < 0 ? Byte(first) : Bytes({first, second});
            const std::optional<char16_t> expected = DecodeWithGlibc(converter, bytes);
            if (!expected)
                continue;
            SCOPED_TRACE(testing::Message() << std::hex << first << " " << second);
            ASSERT_EQ(CharLengthInCodePage(bytes, 0, codePage), bytes.size());
            const std::u16string wide = CodePageToWide(bytes, codePage);
            ASSERT_EQ(wide, std::u16string(1, *expected));
            // Duplicate codes (the NEC and IBM rows of 932) encode to one of them.
            bool usedDefault = true;
            const std::string back = WideToCodePage(wide, codePage, false, &usedDefault);
            EXPECT_FALSE(usedDefault);
            EXPECT_EQ(CodePageToWide(back, codePage), wide);
            ++checked;
        }
    }
    iconv_close(converter);
    EXPECT_GT(checked, 200);
}

INSTANTIATE_TEST_SUITE_P(ThaiAndDoubleByte, IconvCheckedPage,
                         ::testing::Values(IconvPage{874, "CP874"}, IconvPage{932, "CP932"},
                                           IconvPage{936, "CP936"}, IconvPage{949, "CP949"},
                                           IconvPage{950, "CP950"}));

TEST(CodePage, DoubleByteTextKeepsItsPairsTogether)
{
    // "ソ" is 0x83 0x5C in 932: its trail byte is the ASCII backslash.
    const std::string text = Bytes({'a', 0x83, 0x5C, 'b'});
    EXPECT_EQ(CharLengthInCodePage(text, 1, 932), 2u);
    EXPECT_EQ(CodePageToWide(text, 932), u"a\u30BDb");
    EXPECT_EQ(WideToCodePage(u"a\u30BDb", 932, false), text);
    // A lead byte without its trail byte reads as U+FFFD, and the text keeps its other bytes.
    EXPECT_EQ(CodePageToWide(Bytes({'x', 0x83}), 932), u"x\uFFFD");
    EXPECT_EQ(CharLengthInCodePage(Bytes({0x83}), 0, 932), 1u);
}

TEST(CodePage, CompositeCharactersAreComposedBeforeEncoding)
{
    bool usedDefault = true;
    EXPECT_EQ(WideToCodePage(u"e\u0301t\u00E9", 1252, false, &usedDefault), "\xE9t\xE9");
    EXPECT_FALSE(usedDefault);
    // Vietnamese keeps many letters as base letter plus tone mark: e with circumflex and acute.
    EXPECT_EQ(WideToCodePage(u"\u1EBF", 1258, false, &usedDefault), "\xEA\xEC");
    EXPECT_FALSE(usedDefault);
    EXPECT_EQ(WideToCodePage(u"e\u0302\u0301", 1258, false, &usedDefault), "\xEA\xEC");
    // Reading prefers the precomposed character.
    EXPECT_EQ(CodePageToWide("e\xEC", 1258), u"\u00E9");
    // A compatibility ideograph is not a composite: it keeps its own code.
    EXPECT_EQ(CodePageToWide(Bytes({0xED, 0x80}), 932), u"\uFA10");
    EXPECT_EQ(CodePageToWide(WideToCodePage(u"\uFA10", 932, false), 932), u"\uFA10");
}

TEST(CodePage, BestFitReplacesOnlyWhenAllowed)
{
    struct Case
    {
        std::u16string text;
        int codePage;
        std::string bestFit;
    };
    const std::vector<Case> cases = {
        {u"\u0100bc", 1252, "Abc"},             // A with macron
        {u"\uFF21\uFF42", 1252, "Ab"},          // fullwidth letters
        {u"\u0142", 1252, "?"},                 // l with stroke has no base letter
        {u"\u4E00", 1251, "?"},                 // a CJK ideograph
        {u"\u0105", 1252, "a"},                 // a with ogonek
        {u"\u03B1", 1250, "?"},                 // Greek alpha in Central European
        {u"\U0001D400", 1252, "A"},             // mathematical bold A, a surrogate pair
        {u"\U0001F600", 1252, "?"},             // an emoji: one default character
        {std::u16string(1, 0xD800), 1252, "?"}, // an unpaired surrogate
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bestFit);
        bool usedDefault = false;
        EXPECT_EQ(WideToCodePage(c.text, c.codePage, true, &usedDefault), c.bestFit);
        EXPECT_EQ(usedDefault, c.bestFit.find('?') != std::string::npos);
        const std::string exact = WideToCodePage(c.text, c.codePage, false, &usedDefault);
        EXPECT_TRUE(usedDefault);
        EXPECT_NE(exact.find('?'), std::string::npos);
    }
}

TEST(CodePage, QuestionMarksOfTheTextAreNoDefaultCharacters)
{
    bool usedDefault = true;
    EXPECT_EQ(WideToCodePage(u"?", 1252, false, &usedDefault), "?");
    EXPECT_FALSE(usedDefault);
    EXPECT_EQ(WideToCodePage(u"", 932, false, &usedDefault), "");
    EXPECT_FALSE(usedDefault);
}

TEST(CodePage, TurkishCaseDependsOnTheLanguage)
{
    EXPECT_EQ(MapCaseInCodePage("istanbul", 1254, kTurkish, TCaseMapping::Upper), "\xDDSTANBUL");
    EXPECT_EQ(MapCaseInCodePage("istanbul", 1254, kEnglish, TCaseMapping::Upper), "ISTANBUL");
    EXPECT_EQ(MapCaseInCodePage("ISPARTA \xDD", 1254, kTurkish, TCaseMapping::Lower),
              "\xFDsparta i");
    EXPECT_EQ(MapCaseInCodePage("ISPARTA", 1254, kEnglish, TCaseMapping::Lower), "isparta");
    // Dotless i upper-cases to I in every language.
    EXPECT_EQ(MapCaseInCodePage("\xFD", 1254, kEnglish, TCaseMapping::Upper), "I");
    // Azeri shares the Turkish i.
    EXPECT_EQ(MapCaseInCodePage("i", 1254, 0x042C, TCaseMapping::Upper), "\xDD");
}

TEST_F(CodePageSettings, UserDefaultLanguageFollowsTheSetting)
{
    EXPECT_EQ(MapCaseInCodePage("i", 1254, LANG_USER_DEFAULT, TCaseMapping::Upper), "I");
    SetUserDefaultLangId(kTurkish);
    EXPECT_EQ(MapCaseInCodePage("i", 1254, LANG_USER_DEFAULT, TCaseMapping::Upper), "\xDD");
}

TEST(CodePage, GreekCaseKeepsAccentsAndFinalSigma)
{
    // "άλφα ζωής" upper-cases with tonos kept and final sigma to sigma.
    const std::string lower = "\xDC\xEB\xF6\xE1 \xE6\xF9\xDE\xF2";
    const std::string upper = "\xA2\xCB\xD6\xC1 \xC6\xD9\xB9\xD3";
    EXPECT_EQ(MapCaseInCodePage(lower, 1253, 8, TCaseMapping::Upper), upper);
    // Lower-casing gives the plain sigma: the mapping looks at one character at a time.
    EXPECT_EQ(MapCaseInCodePage(upper, 1253, 8, TCaseMapping::Lower),
              "\xDC\xEB\xF6\xE1 \xE6\xF9\xDE\xF3");
}

TEST(CodePage, CaseMappingKeepsTheLength)
{
    // Sharp s stays; y with diaeresis has its capital at 0x9F; micro sign has none in 1252.
    EXPECT_EQ(MapCaseInCodePage("stra\xDF\x65 \xFF \xB5", 1252, kEnglish, TCaseMapping::Upper),
              "STRA\xDF\x45 \x9F \xB5");
    // Fullwidth a (0x82 0x81) to fullwidth A (0x82 0x60) in 932; a lone lead byte is kept.
    EXPECT_EQ(MapCaseInCodePage(Bytes({'a', 0x82, 0x81, 0x82}), 932, kEnglish, TCaseMapping::Upper),
              Bytes({'A', 0x82, 0x60, 0x82}));
    EXPECT_EQ(MapCaseInCodePage("", 1250, kEnglish, TCaseMapping::Upper), "");
}

TEST(CodePage, SpaceAndPunctuationTypes)
{
    struct Case
    {
        std::string character;
        int codePage;
        bool spaceOrPunctuation;
    };
    const std::vector<Case> cases = {
        {" ", 1252, true},
        {"\t", 1252, true},
        {"\xA0", 1252, true}, // no-break space
        {"-", 1252, true},
        {"'", 1252, true},
        {"\x96", 1252, true}, // en dash
        {"$", 1252, true},
        {"+", 1252, true},
        {"\xAB", 1252, true}, // guillemet
        {"a", 1252, false},
        {"7", 1252, false},
        {"\xE9", 1252, false},
        {"\x07", 1252, false},
        {"\x81", 1252, false},
        {"\xE0", 1251, false},
        {"\xA1", 1257, false},            // undefined in 1257, though U+00A1 is punctuation
        {Bytes({0x81, 0x40}), 932, true}, // ideographic space
        {Bytes({0x81, 0x42}), 932, true}, // ideographic full stop
        {Bytes({0x83, 0x5C}), 932, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.character);
        EXPECT_EQ(IsSpaceOrPunctuation(c.character, c.codePage), c.spaceOrPunctuation);
    }
}

TEST(CodePage, Utf8ConversionsSubstituteIllFormedSequences)
{
    EXPECT_EQ(Utf8ToUtf16("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), u"A\u00E9\u20AC\U0001F600");
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b\xC3"),
              u"a\uFFFDb\uFFFD");
    // An encoded surrogate is no UTF-8.
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80").find(u'\xD800'), std::u16string::npos);
    EXPECT_EQ(Utf8ToUtf16(""), u"");
    EXPECT_EQ(Utf16ToUtf8(u"A\u00E9\u20AC\U0001F600"), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'x', 0xDC00}), "x\xEF\xBF\xBD");
    EXPECT_EQ(Utf16ToUtf8(u""), "");
}

TEST_F(CodePageSettings, UnsupportedCodePagesAreRefused)
{
    EXPECT_THROW(CodePageToWide("a", 437), std::invalid_argument);
    EXPECT_THROW(WideToCodePage(u"a", 65001, true), std::invalid_argument);
    EXPECT_THROW(SetSystemAnsiCodePage(437), std::invalid_argument);
    EXPECT_EQ(SystemAnsiCodePage(), 1252);
    SetSystemAnsiCodePage(1251);
    EXPECT_EQ(SystemAnsiCodePage(), 1251);
    EXPECT_TRUE(IsSupportedCodePage(949));
    EXPECT_FALSE(IsSupportedCodePage(0));
}

TEST(CodePage, FirstUseFromManyThreadsBuildsOneTable)
{
    std::vector<std::thread> threads;
    std::vector<std::u16string> results(8);
    for (size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&results, i] {
            const std::string text = Bytes({0xB0, 0xA1, 'x'}); // Hangul GA in 949
            results[i] = CodePageToWide(WideToCodePage(CodePageToWide(text, 949), 949, true), 949);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (const std::u16string &result : results)
        EXPECT_EQ(result, u"\uAC00x");
}

} // namespace
