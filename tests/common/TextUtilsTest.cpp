/*
 * Fixes the behaviour of the text helpers for paths, web addresses, CSV, RTF, line breaks,
 * trimming and searching. Most cases stand in tables of input and expected result, so a new case
 * is usually one more row. The helpers share no state here, and the tests can run in any order.
 * Several functions work on 8-bit text, where bytes above 127 must pass through untouched, and the
 * searches count positions from 1 and use 0 for not found.
 */
#include "common/TextUtils.h"

#include <gtest/gtest.h>

// An empty path stays empty, since a lone backslash would name the root. Removal takes one
// backslash at most, so a doubled one leaves one behind.
TEST(PathHelpers, TrailingBackslash)
{
    EXPECT_EQ(AddTrailingBackslash(""), "");
    EXPECT_EQ(AddTrailingBackslash("C:\\Lists"), "C:\\Lists\\");
    EXPECT_EQ(AddTrailingBackslash("C:\\Lists\\"), "C:\\Lists\\");
    EXPECT_EQ(RemoveTrailingBackslash("C:\\"), "C:");
    EXPECT_EQ(RemoveTrailingBackslash("C:\\Lists\\\\"), "C:\\Lists\\");
    EXPECT_EQ(RemoveTrailingBackslash("Lists"), "Lists");
    EXPECT_EQ(RemoveTrailingBackslash(""), "");
}

TEST(PathHelpers, ValidFileNames)
{
    EXPECT_FALSE(IsValidFileName(""));
    // Putting the character between two letters shows that it is refused anywhere in the name, not
    // just at the ends.
    for (const char bad : std::string("\"*/:<>?\\|"))
        EXPECT_FALSE(IsValidFileName(std::string("a") + bad + "b")) << bad;
    EXPECT_TRUE(IsValidFileName("My puzzle (2).qvn"));
    EXPECT_TRUE(IsValidFileName("tab\there"));
}

// Prefixes match in any case and need no slashes, so "http:x" counts, but "www" needs its dot. A
// path must have a slash or backslash after its dots, which rules out ".hidden".
TEST(AddressHelpers, UrlPrefixes)
{
    const struct
    {
        const char *text;
        bool urlPrefix, urlOrPath;
    } cases[] = {
        {"https://example.org", true, true},
        {"WwW.example.org", true, true},
        {"http:x", true, true},
        {"Ftp://host", true, true},
        {"file:///tmp/a", true, true},
        {"mailto:a@b.c", false, false},
        {"www", false, false},
        {"./page.html", false, true},
        {".\\page.html", false, true},
        {"/abs", false, true},
        {"\\\\server\\share", false, true},
        {"../up", false, true},
        {"..\\up", false, true},
        {".hidden", false, false},
        {"", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HasUrlPrefix(c.text), c.urlPrefix) << c.text;
        EXPECT_EQ(IsUrlOrPath(c.text), c.urlOrPath) << c.text;
    }
}

// Text that is already a URL or a path, and the empty text, come back unchanged.
TEST(AddressHelpers, HttpPrefixOnlyForBareAddresses)
{
    EXPECT_EQ(AddHttpPrefix("ftp://host/x"), "ftp://host/x");
    EXPECT_EQ(AddHttpPrefix("./page.html"), "./page.html");
    EXPECT_EQ(AddHttpPrefix("\\\\server\\share"), "\\\\server\\share");
    EXPECT_EQ(AddHttpPrefix("/abs"), "/abs");
    EXPECT_EQ(AddHttpPrefix(""), "");
    EXPECT_EQ(AddHttpPrefix("example.org/puzzles"), "http://example.org/puzzles");
}

// Encoding works byte by byte, so the single byte 0xE9 gives %E9. The underscore, tilde and dot
// are encoded too, although URLs allow them as they are.
TEST(AddressHelpers, UrlEncodeKeepsOnlyLettersDigitsApostropheAndHyphen)
{
    EXPECT_EQ(UrlEncode("a b/c"), "a%20b%2Fc");
    EXPECT_EQ(UrlEncode("it's-OK_09"), "it's-OK%5F09");
    EXPECT_EQ(UrlEncode("caf\xE9~."), "caf%E9%7E%2E");
    EXPECT_EQ(UrlEncode(std::string("\0", 1)), "%00");
}

// A comma or a quote makes the field quoted, and quotes inside are doubled: a"b grows from 3
// characters to 6. A line break alone does not cause quoting.
TEST(TextHelpers, CsvQuoting)
{
    const struct
    {
        std::string field, quoted;
    } cases[] = {
        {"a\"b", "\"a\"\"b\""},
        {"a,b", "\"a,b\""},
        {"\"", "\"\"\"\""},
        {"plain", "plain"},
        {"two\r\nlines", "two\r\nlines"},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CsvQuote(c.field), c.quoted) << c.field;
        EXPECT_EQ(CsvUnquote(c.quoted), c.field) << c.quoted;
    }
    EXPECT_EQ(CsvQuote("a\"b").size(), 6u);
    // A lone quote is not a complete quoted field; it must give an empty text without reading past
    // the end.
    EXPECT_EQ(CsvUnquote("\""), "");
}

TEST(TextHelpers, RtfEscapingAndHex)
{
    EXPECT_EQ(EscapeRtfText("{a}\\b\xE9"), "\\{a\\}\\\\b\xE9");
    const unsigned char data[] = {0x00, 0x9F, 0xAB, 0xFF};
    // BytesToHex writes two digits per byte and no terminator. The dashes show this: three bytes
    // fill six places, and the last two dashes and the literal's own zero remain.
    char hex[9] = "--------";
    BytesToHex(data, 3, hex);
    EXPECT_STREQ(hex, "009FAB--");
    // One byte replaces the first two digits and leaves "9FAB--" from the call before.
    BytesToHex(data + 3, 1, hex);
    EXPECT_STREQ(hex, "FF9FAB--");
}

TEST(TextHelpers, SmallStringHelpers)
{
    // The literal is split because a hex escape takes in all hex digits that follow, and c, b and
    // a are hex digits.
    EXPECT_EQ(ReverseString("abc\xE9"), "\xE9"
                                        "cba");
    EXPECT_EQ(IfThenStr(true, "a", "b"), "a");
    EXPECT_EQ(IfThenStr(false, "a", "b"), "b");
    EXPECT_EQ(CountChar('a', "banana"), 3);
    EXPECT_EQ(CountChar('z', ""), 0);
}

// A tab or a line break (CR LF counting as one) becomes one blank in a text made one line; in a
// text of several lines a tab does, and each line break becomes the one asked for. Blanks already
// there, other control characters and bytes of other characters stay.
TEST(TextHelpers, TabsAndLineBreaksAsBlanks)
{
    // In the row "a \r\n\r\n\tb", the blank, two line breaks and the tab give four blanks on one
    // line, so runs are not collapsed. With lines kept, the same text gives "a || b".
    const struct
    {
        std::u16string text;
        std::u16string oneLine;
        std::u16string lines;
    } cases[] = {
        {u"Theme:\tFRUIT\tand\tNUTS", u"Theme: FRUIT and NUTS", u"Theme: FRUIT and NUTS"},
        {u"a\r\nb\nc\rd", u"a b c d", u"a|b|c|d"},
        {u"a \r\n\r\n\tb", u"a    b", u"a || b"},
        {u"a\vb\fc\x85"
         u"d\x2028"
         u"e\x2029"
         u"f",
         u"a b c d e f", u"a|b|c|d|e|f"},
        {u"\n\x01\x7F\u00E9\t", u" \x01\x7F\u00E9 ", u"|\x01\x7F\u00E9 "},
        {u"", u"", u""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(OneLineText(c.text), c.oneLine);
        EXPECT_EQ(TextOfLines(c.text, u"|"), c.lines);
    }
    // The same rules hold for 8-bit text: the tab, the CR LF and the final LF give one blank each,
    // and the high byte stays.
    EXPECT_EQ(OneLineText(std::string_view("Sun\tday\r\nPuzzle\xE9\n")), "Sun day Puzzle\xE9 ");
}

// Every kind of line break gives the one asked for, CR LF counting as one and two line breaks
// giving two; nothing else changes. In 8-bit text only the control bytes are line breaks: 0x85
// is an ellipsis in the Windows code pages, and UTF-8 spells NEL, LS and PS with several bytes.
TEST(TextHelpers, EveryKindOfLineBreakIsReplaced)
{
    const struct
    {
        const char *Name;
        std::u16string LineBreak;
    } lineBreaks[] = {
        {"CR LF", u"\r\n"}, {"CR", u"\r"},    {"LF", u"\n"},     {"VT", u"\v"},
        {"FF", u"\f"},      {"NEL", u"\x85"}, {"LS", u"\x2028"}, {"PS", u"\x2029"},
    };
    for (const auto &lineBreak : lineBreaks) {
        SCOPED_TRACE(lineBreak.Name);
        const std::u16string text = u"a\t" + lineBreak.LineBreak + u"b" + lineBreak.LineBreak;
        EXPECT_EQ(ReplaceLineBreaks(text, u"<br>"), u"a\t<br>b<br>");
        // The extra break makes two in a row at the end, and both must be replaced separately.
        EXPECT_EQ(ReplaceLineBreaks(text + lineBreak.LineBreak, u"\n"), u"a\t\nb\n\n");
        for (const char16_t c : lineBreak.LineBreak)
            EXPECT_TRUE(IsLineBreak(c));
        // Breaks below 0x80 are single bytes in 8-bit text too, so the narrow version is tested
        // with the same characters. NEL, LS and PS are left out here.
        if (lineBreak.LineBreak.front() < 0x80) {
            const std::string bytes(lineBreak.LineBreak.begin(), lineBreak.LineBreak.end());
            EXPECT_EQ(ReplaceLineBreaks("a" + bytes + "b" + bytes, " "), "a b ");
        }
    }
    EXPECT_EQ(ReplaceLineBreaks(u"\n\r", u"|"), u"||") << "LF CR is two line breaks";
    // 0x84, 0x2027 and 0x202A lie directly beside NEL, LS and PS, so a range that is one too wide
    // would show.
    for (const char16_t c : {u'\t', u' ', u'\x01', u'\x1C', u'\x84', u'\x2027', u'\x202A'})
        EXPECT_FALSE(IsLineBreak(c)) << int(c);
    EXPECT_EQ(ReplaceLineBreaks(std::string_view("a\x85"
                                                 "b\xE2\x80\xA8"
                                                 "c\xC2\x85"),
                                " "),
              "a\x85"
              "b\xE2\x80\xA8"
              "c\xC2\x85");
}

// Each trim has one meaning of blank; none takes anything from inside the text or a byte above
// 32 (0xA0 is the Windows-1252 no-break space).
TEST(TextHelpers, ThreeTrimsThreeMeaningsOfBlank)
{
    // The explicit length keeps the leading zero byte. All of these controls lie below 32, but
    // none is a tab, CR or LF, so just the first trim removes them.
    const std::string controls("\0\x1A\fx\v", 5);
    const struct
    {
        std::string text;
        std::string withoutControls;
        std::string withoutXmlSpace;
        std::string withoutTabs;
    } cases[] = {
        {" \t a b \r\n", "a b", "a b", "a b \r\n"},
        {controls, "x", controls, controls},
        {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},
        {" \t\r\n", "", "", "\r\n"},
        {"", "", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TrimBlanksAndControls(c.text), c.withoutControls) << c.text;
        EXPECT_EQ(TrimXmlWhiteSpace(c.text), c.withoutXmlSpace) << c.text;
        EXPECT_EQ(TrimBlanksAndTabs(c.text), c.withoutTabs) << c.text;
    }
}

// The start position is included in the search: from 3, the n at 3 is found, and from 4 the next
// one at 5. A start beyond the last character gives 0.
TEST(Positions, CharacterSearches)
{
    EXPECT_EQ(PosChar('n', "banana"), 3);
    EXPECT_EQ(PosChar('x', "banana"), 0);
    EXPECT_EQ(LastPosChar('n', "banana"), 5);
    EXPECT_EQ(LastPosChar('x', ""), 0);
    EXPECT_EQ(PosCharFrom('n', "banana", 1), 3);
    EXPECT_EQ(PosCharFrom('n', "banana", 3), 3);
    EXPECT_EQ(PosCharFrom('n', "banana", 4), 5);
    EXPECT_EQ(PosCharFrom('n', "banana", 6), 0);
    EXPECT_EQ(PosCharFrom('a', "banana", 6), 6);
    EXPECT_EQ(PosCharFrom('a', "banana", 7), 0);
    EXPECT_EQ(PosCharFrom('a', "banana", 100), 0);
}

// The offset counts from 0 and the result from 1, so the search starts at position offset + 2. In
// "abab", offset 0 skips the match at 1 and finds 3, while -1 is needed to search from the
// beginning. An empty search text gives 0.
TEST(Positions, PosStrAfterStartsTwoPastTheOffset)
{
    const struct
    {
        const char *sub, *text;
        int offset, position;
    } cases[] = {
        {"ab", "abab", 0, 3}, {"ab", "abab", -1, 1}, {"ab", "abab", 2, 0},
        {"ab", "abab", 1, 3}, {"b", "abab", 2, 4},   {"ab", "abab", 50, 0},
        {"", "abab", -1, 0},  {"ab", "", -1, 0},     {"abc", "ab", -1, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PosStrAfter(c.sub, c.text, c.offset), c.position)
            << c.sub << " in " << c.text << " after " << c.offset;
}
