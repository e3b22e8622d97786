/*
 * Checks how a phrase is split into bare letters plus a format of word lengths and separators, and
 * put together again. MakeWordFormat and ApplyWordFormat are tested first on fixed tables, then
 * against each other on random phrases, where the second must undo the first. Further tests cover
 * the gap character \a, its question mark form and the cleaning of typed words. Expected capitals
 * come from the system's charmaps and ICU, so the word list, the charmaps and gzip must be
 * installed.
 */
#include "common/WordFormat.h"

#include "ScratchFolder.h"
#include "platform/ScriptedMessageBoxes.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <unicode/uchar.h>

namespace {

// Leaves the bare answer that ApplyWordFormat expects. Other punctuation stays in, so the caller
// must pass phrases whose remaining characters are all counted by MakeWordFormat.
std::string withoutSeparators(const std::string &phrase)
{
    std::string letters;
    for (const char c : phrase) {
        if (c != ' ' && c != '-')
            letters += c;
    }
    return letters;
}

// The words of the British English list that the format keeps letter for letter.
std::vector<std::string> dictionaryWords()
{
    // A list that cannot be opened gives an empty vector; the caller's size check then stops the
    // test.
    std::ifstream list("/usr/share/dict/british-english");
    std::vector<std::string> words;
    for (std::string word; std::getline(list, word);) {
        // MakeWordFormat does not count an apostrophe: "I'M" has format "2". Such a word would
        // leave more characters than its format places, and the rebuilt phrase would differ.
        if (!word.empty() && word.find_first_of("!'.? -") == std::string::npos)
            words.push_back(word);
    }
    return words;
}

// Byte to Unicode of a charmap that glibc ships.
std::map<unsigned char, char32_t> glibcCharmap(const std::string &name)
{
    streams_test::ScratchFolder folder;
    std::istringstream lines(streams_test::RunProgram(
        {"gzip", "-dc", "/usr/share/i18n/charmaps/" + name + ".gz"}, folder));
    std::map<unsigned char, char32_t> map;
    for (std::string line; std::getline(lines, line);) {
        unsigned codePoint = 0, byte = 0;
        // A line such as "<U00E9> /xe9" fills both numbers. Header lines and ranges fail to match
        // one of the two and are skipped.
        if (std::sscanf(line.c_str(), "<U%X> /x%X", &codePoint, &byte) == 2)
            map[static_cast<unsigned char>(byte)] = codePoint;
    }
    return map;
}

} // namespace

TEST(MakeWordFormat, CountsLettersBetweenBlanksAndHyphens)
{
    const struct
    {
        // A comma stands for a blank, and a separator with no letters before it gives a 0: "AB
        // CD" becomes "2,0,2". Separators at the end leave no trace, so "ABC-" and "ABC" share the
        // format "3".
        const char *answer, *format;
    } cases[] = {
        {"ONE WORD-STYLE", "3,4-5"},
        {"ABC-", "3"},
        {"AB CD ", "2,2"},
        {"I'M", "2"},
        {"AB  CD", "2,0,2"},
        {" AB", "0,2"},
        {"WHO?", "3"},
        {"", ""},
        {"-", ""},
        {"A.B.C.", "3"},
        {"GO!", "2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MakeWordFormat(c.answer), c.format) << c.answer;
}

TEST(ApplyWordFormat, PlacesSeparatorsAndReportsMismatches)
{
    const struct
    {
        // "3,4-5" takes ONE, a blank, WORD, a hyphen and STYLE. A count larger than the letters
        // left takes what there is and fails; letters left over after the counts are still
        // appended but also fail. A format without any count, such as ",-", just puts its
        // separators in front and succeeds. With emptyOnError a failure returns no text at all.
        std::string answer, format;
        bool emptyOnError;
        const char *text;
        bool failed;
    } cases[] = {
        {"ONEWORDSTYLE", "3,4-5", false, "ONE WORD-STYLE", false},
        {"ONEWORDSTYLE", "3,4", false, "ONE WORDSTYLE", true},
        {"ONEWORDSTYLE", "20,3", false, "ONEWORDSTYLE ", true},
        {"ONEWORDSTYLE", "3,4", true, "", true},
        {"ONEWORDSTYLE", ",-", false, " -ONEWORDSTYLE", false},
        {"ONEWORDSTYLE", "3/9", false, "ONE/WORDSTYLE", false},
        {"ONEWORDSTYLE", "", false, "ONEWORDSTYLE", false},
        {"AB\aD", "2,2", false, "AB ?D", false},
        {"AB\aD", "", true, "AB?D", false},
        {"ABCD", "2,9", false, "AB CD", true},
        {"", "3", false, "", true},
        {"ABC", "99999999999999999999,2", false, "ABC ", true},
        {"ABC", std::string(60, '9'), false, "ABC", true},
        {"ABCD", "2,0002", false, "AB CD", false},
    };
    for (const auto &c : cases) {
        ScriptedMessageBoxes boxes;
        const TWordFormatResult result = ApplyWordFormat(c.answer, c.format, c.emptyOnError);
        EXPECT_EQ(result.Text, c.text) << c.answer << " / " << c.format;
        EXPECT_EQ(result.WordFormatFailed, c.failed) << c.answer << " / " << c.format;
        EXPECT_TRUE(boxes.ShownBoxes().empty()) << "the caller tells the user";
    }
}

TEST(ApplyWordFormat, OutputStopsAt255Characters)
{
    const std::string answer(50, 'A');
    // Reaching the limit is not a mismatch: none of the 50 letters was placed, yet the call does
    // not fail.
    const TWordFormatResult separators = ApplyWordFormat(answer, std::string(400, ','), false);
    EXPECT_EQ(separators.Text, std::string(255, ' '));
    EXPECT_FALSE(separators.WordFormatFailed);

    std::string format;
    // Six characters a round for 50 rounds would make 300, so the cut falls inside the 43rd group.
    for (int i = 0; i < 50; ++i)
        format += "1-----";
    const TWordFormatResult words = ApplyWordFormat(answer, format, false);
    EXPECT_EQ(words.Text.size(), 255u);
    EXPECT_EQ(words.Text.substr(0, 12), "A-----A-----");
}

TEST(ApplyWordFormat, RebuildsDictionaryPhrasesFromTheirFormat)
{
    // The list holds single words only, so phrases are made from its words joined by blanks
    // and hyphens, doubled and leading separators included.
    const std::vector<std::string> words = dictionaryWords();
    ASSERT_GT(words.size(), 10000u);
    const char *const separators[] = {" ", "-", "  ", " - ", "--"};
    // The fixed seed makes the phrases the same in each run, so a failing one can be reproduced.
    uint32_t seed = 1;
    // Returns a number from 0 to n - 1: seed is below 2^32, so seed * n / 2^32 is below n. The
    // product needs 64 bits.
    const auto draw = [&seed](uint32_t n) {
        seed = seed * 134775813u + 1;
        return static_cast<uint32_t>((uint64_t{seed} * n) >> 32);
    };
    ScriptedMessageBoxes boxes;
    for (int trial = 0; trial < 20000; ++trial) {
        std::string phrase = draw(10) == 0 ? separators[draw(5)] : "";
        const uint32_t wordCount = 2 + draw(3);
        for (uint32_t i = 0; i < wordCount; ++i) {
            // Three gaps in four are a single blank or hyphen; the rest may draw a doubled or
            // mixed separator.
            if (i > 0)
                phrase += draw(4) == 0 ? separators[draw(5)] : separators[draw(2)];
            // The phrase ends with a word on purpose, because a separator at the end would be
            // missing from the format and could not be rebuilt.
            phrase += words[draw(static_cast<uint32_t>(words.size()))];
        }
        const std::string format = MakeWordFormat(phrase);
        const TWordFormatResult rebuilt = ApplyWordFormat(withoutSeparators(phrase), format, false);
        ASSERT_EQ(rebuilt.Text, phrase) << format;
        ASSERT_FALSE(rebuilt.WordFormatFailed) << phrase;
    }
    EXPECT_TRUE(boxes.ShownBoxes().empty());
}

TEST(UnfilledLetters, QuestionMarksAndCounts)
{
    // A word is upper-cased only if it has a gap; "abcd" comes back unchanged.
    EXPECT_EQ(WildcardsToQuestionMarks("ab\acd", 0), "AB?CD");
    EXPECT_EQ(WildcardsToQuestionMarks("abcd", 0), "abcd");
    EXPECT_EQ(WildcardsToQuestionMarks("\xE9t\a\xFF", 0), "\xC9T?\x9F");
    EXPECT_EQ(QuestionMarksToWildcards("a?b??"), "a\ab\a\a");
    EXPECT_EQ(CountUnknownLetters("a\ab\a\a"), 3);
    EXPECT_TRUE(HasUnknownLetters("\a"));
    EXPECT_FALSE(HasUnknownLetters("abc?"));
}

// A word with a gap is upper-cased in its own character set, as the C library's charmap of that
// set and ICU's case mapping say.
TEST(UnfilledLetters, UpperCasingFollowsTheWordsCharacterSet)
{
    const struct
    {
        int charset;
        const char *charmap;
    } cases[] = {{0, "CP1252"}, {238, "CP1250"}, {204, "CP1251"}, {161, "CP1253"}};
    for (const auto &c : cases) {
        const std::map<unsigned char, char32_t> charmap = glibcCharmap(c.charmap);
        // Stops on a missing or half-read charmap, which would otherwise show up as a long run of
        // misleading mismatches below.
        ASSERT_GT(charmap.size(), 230u) << c.charmap;
        std::map<char32_t, unsigned char> byteOf;
        for (const auto &[byte, codePoint] : charmap)
            byteOf[codePoint] = byte;
        for (int value = 0; value < 256; ++value) {
            const auto byte = static_cast<unsigned char>(value);
            // The gap character itself turns into a question mark, so it has no case to compare.
            if (byte == '\a')
                continue;
            // A byte stays as it is if the set does not define it or lacks its capital. The micro
            // sign 0xB5 of CP1252 is such a case: its capital is the Greek Mu, which CP1252 does
            // not have.
            unsigned char expected = byte;
            if (charmap.contains(byte)) {
                const char32_t upper = static_cast<char32_t>(u_toupper(charmap.at(byte)));
                if (byteOf.contains(upper))
                    expected = byteOf.at(upper);
            }
            // The gap is needed to trigger the upper-casing; only the first byte of the result is
            // compared.
            const std::string word = std::string(1, static_cast<char>(byte)) + '\a';
            EXPECT_EQ(static_cast<unsigned char>(WildcardsToQuestionMarks(word, c.charset)[0]),
                      expected)
                << c.charmap << " byte " << value;
        }
    }
}

TEST(WordCleaning, RtfHighCharsPunctuationAndPacking)
{
    // Bytes from 0x80 up become \'hh with lower-case digits. Braces and backslashes pass through,
    // so existing RTF markup survives.
    EXPECT_EQ(EscapeRtfHighChars("caf\xE9 \x80\xFF{\\}"), "caf\\'e9 \\'80\\'ff{\\}");
    EXPECT_EQ(StripWordPunctuation("a\tb c!d'e,f-g.h?i_j\xE9;"), "abcdefghij\xE9;");
    const std::string buffer = "it's a_b-c \xE9z";
    // Only ASCII letters are raised here: \xE9 stays small, unlike in WildcardsToQuestionMarks.
    // The length argument decides where reading stops, so 4 characters of "it's a_b-c" give "ITS".
    EXPECT_EQ(PackWordUpper(buffer.data(), buffer.size()), "ITSABC\xE9Z");
    EXPECT_EQ(PackWordUpper(buffer.data(), 4), "ITS");
    EXPECT_EQ(PackWordUpper(buffer.data(), 0), "");
}

TEST(WordCleaning, CleanWordEntry)
{
    const struct
    {
        // Blanks inside an entry stay while those at its ends go. Leading blanks do not use up the
        // 255 characters. In the last case the cut comes after 254 letters and one blank, and that
        // blank is then trimmed too, leaving 254.
        std::string entry, clean;
    } cases[] = {
        {"  A.B, C? ", "AB C"},
        {"\t\x01x\x1F:y;\"z\"\r\n", "xyz"},
        {"caf\xE9\x7F", "caf\xE9\x7F"},
        {" ?!. ", ""},
        {"", ""},
        {" " + std::string(300, 'w'), std::string(255, 'w')},
        {std::string(254, 'w') + "  x", std::string(254, 'w')},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CleanWordEntry(c.entry), c.clean) << c.entry;
}
