/*
 * Checks the RTF reader and writer, the HTML conversion and the clue mark-up helpers against fixed
 * expectations, against each other and against the external program unrtf. RTF bytes go through
 * ReadRtf into a TRichDocument whose paragraphs and runs are compared, or a document built in
 * memory goes through WriteRtf and back. The clue tests pass a font list from call to call: saving
 * a clue may append to it, and the \f numbers in the mark-up are positions in it, so loading needs
 * the same list. The comparison with unrtf needs that program, its stock text.conf and the data
 * files under the source directory.
 */
#include "ScratchFolder.h"
#include "common/Charsets.h"
#include "common/RichText.h"
#include "common/Rtf2Html.h"
#include "common/RtfReader.h"
#include "common/RtfWriter.h"

#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace {

using streams_test::ReadWholeFile;
using streams_test::RunProgram;
using streams_test::ScratchFolder;

std::string Utf8(const std::u16string &text)
{
    return WideToUtf8(text);
}

std::string DataFile(const std::string &name)
{
    return std::string(QV_TEST_SOURCE_DIR) + "/data/" + name;
}

// unrtf's plain-text personality, with every character outside ASCII (typographic quotes and
// dashes included) printed as a numeric entity, so that no character set stands between us.
std::string WriteUnrtfPersonality(const ScratchFolder &folder)
{
    std::string personality = ReadWholeFile("/usr/share/unrtf/text.conf");
    // The entity form has to match the pattern that UnrtfText scans for, or the characters would
    // stay in the text as literal entities.
    personality += "unisymbol_print\n\t&#%;\n";
    const std::pair<const char *, int> chars[] = {
        {"left_quote", 0x2018},      {"right_quote", 0x2019}, {"left_dbl_quote", 0x201c},
        {"right_dbl_quote", 0x201d}, {"endash", 0x2013},      {"emdash", 0x2014},
    };
    for (const auto &[name, code] : chars)
        personality += std::string("chars.") + name + "\n\t&#" + std::to_string(code) + ";\n";
    // The name plain.conf belongs to the "-t plain" option in UnrtfText, and the returned folder
    // path becomes the "-P" search path.
    folder.Write("plain.conf", personality);
    return folder.File("");
}

// unrtf's text of the document body as UTF-16: its header lines and comments dropped, numeric
// entities (code units, as unrtf writes them) decoded.
std::u16string UnrtfText(const std::string &path)
{
    // Declared before the run and kept until the function returns, because unrtf reads the
    // personality from this folder.
    ScratchFolder folder;
    const std::string searchPath = WriteUnrtfPersonality(folder);
    const std::string output =
        RunProgram({"unrtf", "--nopict", "--quiet", "-P", searchPath, "-t", "plain", path}, folder);
    // The header ends with a line of 17 dashes; with its newline the marker is 18 characters long,
    // hence the 18 added below. Without a marker the whole output counts as body.
    const size_t separator = output.find("-----------------\n");
    std::istringstream lines(output.substr(separator == std::string::npos ? 0 : separator + 18));
    std::u16string text;
    for (std::string line; std::getline(lines, line);) {
        // A line holding ### anywhere is dropped whole, so the data files should not use that
        // sequence in their text.
        if (line.find("###") != std::string::npos)
            continue;
        for (size_t pos = 0; pos < line.size(); ++pos) {
            unsigned code = 0;
            int length = 0;
            // sscanf returns 1 as soon as the number is read, even if the semicolon is missing. %n
            // is stored only after the semicolon has matched, so length > 0 proves a complete
            // entity. For "&#8364;" length is 7; pos moves on by 6 and the loop adds the last
            // step.
            if (std::sscanf(line.c_str() + pos, "&#%u;%n", &code, &length) == 1 && length > 0) {
                text += static_cast<char16_t>(code);
                pos += length - 1;
            } else {
                // Going through unsigned char keeps bytes above 0x7f positive; a signed 0xe9 would
                // otherwise widen to 0xffe9.
                text += static_cast<char16_t>(static_cast<unsigned char>(line[pos]));
            }
        }
        text += u'\n';
    }
    return text;
}

// Splits text at white space so that two texts can be compared without regard to where lines and
// paragraphs break. The stream splits at tabs and line ends by itself, but the line separator is
// an ordinary multi-byte sequence in UTF-8 and has to become a space first.
std::vector<std::string> Words(const std::u16string &text)
{
    std::u16string spaced = text;
    for (char16_t &unit : spaced) {
        if (unit == u'\t' || unit == u'\r' || unit == u'\n' || unit == RichLineSeparator)
            unit = u' ';
    }
    std::vector<std::string> words;
    std::istringstream stream(Utf8(spaced));
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// Only the words and their order are compared, since unrtf lays out lines in its own way. Formats
// are covered by the tests further down.
TEST(RtfReader, PlainTextAgreesWithUnrtf)
{
    for (const char *name : {"western-cp1252.rtf", "central-cp1250.rtf", "unicode-escapes.rtf",
                             "groups-and-destinations.rtf"}) {
        const std::string path = DataFile(name);
        const std::u16string ours = RichTextToPlainText(ReadRtf(ReadWholeFile(path)));
        EXPECT_EQ(Words(ours), Words(UnrtfText(path))) << name;
    }
}

TEST(RtfReader, CharacterSetsOfFonts)
{
    const TRichDocument central = ReadRtf(ReadWholeFile(DataFile("central-cp1250.rtf")));
    // An ASSERT, because the checks below index the paragraphs directly.
    ASSERT_EQ(central.Paragraphs.size(), 3u);
    EXPECT_EQ(Utf8(central.Paragraphs[0].Text()), "Zażółć gęślą jaźń, ŹÓŁĆ žąč");
    // The same byte in a font of another character set is another letter.
    EXPECT_EQ(Utf8(central.Paragraphs[2].Text()), "Café è č ł ő");

    const TRichDocument unicode = ReadRtf(ReadWholeFile(DataFile("unicode-escapes.rtf")));
    // The last character is outside the basic plane: two UTF-16 units in the model, which the
    // conversion has to join into one UTF-8 sequence.
    EXPECT_EQ(Utf8(unicode.Paragraphs[2].Text()), "Привет мир smile \U0001F600 end");
}

// Returns the first run, in document order, that contains the text, or null if there is none. Text
// spread over two runs is not found. The pointer points into the document, which must outlive it
// and stay unchanged.
const TRichRun *FindRun(const TRichDocument &document, const std::u16string &text)
{
    for (const TRichParagraph &paragraph : document.Paragraphs) {
        for (const TRichRun &run : paragraph.Runs) {
            if (run.Text.find(text) != std::u16string::npos)
                return &run;
        }
    }
    return nullptr;
}

TEST(RtfReader, FormatsFontsAndColours)
{
    const TRichDocument document = ReadRtf(ReadWholeFile(DataFile("western-cp1252.rtf")));
    ASSERT_EQ(document.Fonts.size(), 2u);
    // The first number is the \fprq pitch, with -1 for a font that states none; the second is the
    // \fcharset number.
    EXPECT_EQ(document.Fonts[0], (TRichFont{"fswiss", -1, 0, u"Arial"}));
    EXPECT_EQ(document.Fonts[1], (TRichFont{"froman", 2, 0, u"Times New Roman"}));

    // Each text must occur first in the run that is meant, because FindRun takes the first match:
    // "2" finds the subscript in H2O, not the later x2. Formats are compared whole, so a member
    // left out here must have its default value, and an attribute leaking from a neighbouring run
    // fails the test. Sizes are in half-points: 20 is 10 points.
    struct
    {
        std::u16string text;
        TRichCharFormat format;
    } const cases[] = {
        {u"Café", {.FontIndex = 0, .HalfPoints = 20}},
        {u"Straße", {.Bold = true, .FontIndex = 0, .HalfPoints = 20}},
        {u"Müller", {.Italic = true, .FontIndex = 0, .HalfPoints = 20}},
        {u"naïve", {.Underline = true, .FontIndex = 0, .HalfPoints = 20}},
        {u"red", {.FontIndex = 1, .HalfPoints = 24, .Color = RGB(255, 0, 0)}},
        {u" blue", {.FontIndex = 1, .HalfPoints = 24, .Color = RGB(0, 0, 128)}},
        {u"2", {.VerticalAlign = TRichVerticalAlign::Subscript, .FontIndex = 1, .HalfPoints = 24}},
    };
    for (const auto &c : cases) {
        const TRichRun *run = FindRun(document, c.text);
        ASSERT_NE(run, nullptr) << Utf8(c.text);
        EXPECT_EQ(run->Format, c.format) << Utf8(c.text);
    }
    // A \line stays inside its paragraph as U+2028 instead of starting a new one, and escaped
    // braces and backslashes come out as plain characters.
    EXPECT_EQ(Utf8(document.Paragraphs[2].Text()),
              "H2O and x2\ttabbed\u2028next line {braces} back\\slash");
}

TEST(RtfReader, GroupsRestoreFormats)
{
    // One space after a control word is its delimiter and not text, so "\b b " yields "b " and
    // "\plain  f", with two spaces, yields " f".
    const TRichDocument document =
        ReadRtf("{\\rtf1 a {\\b b {\\i c} d} {\\ul\\super e}\\plain  f\\b g}");
    const std::vector<TRichRun> &runs = document.Paragraphs[0].Runs;
    // The runs are "a ", "b ", "c", " d", " ", "e", " f" and "g": a new one begins wherever the
    // format changes.
    ASSERT_EQ(runs.size(), 8u);
    EXPECT_EQ(runs[0].Text, u"a ");
    EXPECT_TRUE(runs[1].Format.Bold && !runs[1].Format.Italic);
    EXPECT_TRUE(runs[2].Format.Bold && runs[2].Format.Italic);
    EXPECT_EQ(runs[3].Text, u" d");
    EXPECT_TRUE(runs[3].Format.Bold && !runs[3].Format.Italic);
    EXPECT_EQ(runs[4].Text, u" ");
    // Closing the bold group brings back the format from before it, here the default one, without
    // any \b0.
    EXPECT_EQ(runs[4].Format, TRichCharFormat());
    EXPECT_EQ(runs[5].Text, u"e");
    EXPECT_EQ(runs[5].Format.VerticalAlign, TRichVerticalAlign::Superscript);
    EXPECT_TRUE(runs[5].Format.Underline);
    EXPECT_EQ(runs[6].Text, u" f");
    EXPECT_EQ(runs[7].Text, u"g");
}

TEST(RtfReader, UnicodeEscapesAndTheirFallbacks)
{
    const struct
    {
        const char *rtf;
        // Where a letter that is also a hex digit follows an escape, the literal is split in two;
        // otherwise the compiler would read the letter as part of the number.
        std::u16string text;
    } cases[] = {
        {"\\u8364? a", u"\x20ac a"},
        {"\\u8364\\'80 a", u"\x20ac a"},
        {"{\\uc2 \\u8364\\'80\\'80 a}", u"\x20ac a"},
        {"{\\uc2 \\u8364 xy a}", u"\x20ac a"},
        {"{\\uc0 \\u8364 a}", u"\x20ac"
                              u"a"},
        // A group's end stops the skip, and \uc belongs to its group.
        {"{\\uc3 \\u8364}x{\\u8364 yz}", u"\x20acx\x20acz"},
        {"\\u-10179?\\u-8704?", u"\xd83d\xde00"},
        {"\\u65535? \\u0?", u"\xffff "},
        {"\\u99999999999999999999? \\u-99999?", u"\xfffd \xfffd"},
        {"\\uc99999999999 \\u97 bcd", u"a"},
    };
    // Indexing the first paragraph is fine for any input here, as even empty RTF yields one
    // paragraph.
    for (const auto &c : cases)
        EXPECT_EQ(ReadRtf(c.rtf).Paragraphs[0].Text(), c.text) << c.rtf;
}

// \par ends a paragraph, and the last one does not open another: "a\par" is one paragraph, while
// "a\par\par" is two, the second empty. \line never adds to the count.
TEST(RtfReader, LastParagraphMarkMergesIntoTheEnd)
{
    const struct
    {
        const char *rtf;
        size_t paragraphs;
    } cases[] = {
        {"", 1},       {"{\\rtf1 }", 1}, {"a", 1},
        {"a\\par", 1}, {"a\\par }", 1},  {"a\\par\\par", 2},
        {"\\par", 1},  {"a\\par b", 2},  {"a\\line\\par", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadRtf(c.rtf).Paragraphs.size(), c.paragraphs) << c.rtf;
}

TEST(RtfReader, HostileInputGivesAResultOrAClearError)
{
    // Malformed input that must still be read: unbalanced braces, cut-off escapes, numbers too
    // large for an int, font and colour indexes without an entry, lead bytes without their second
    // byte. The string with a zero byte is given its length of 6, since it would otherwise end
    // after the "a".
    const std::string readable[] = {
        "}}}}a{{{{b",
        "{\\rtf1 \\",
        "x\\'",
        "x\\'4",
        "x\\'zz",
        "x\\u",
        "x\\u-",
        "\\fs99999999999999999999 \\f-5 \\cf99999 \\f2147483647 x",
        "{\\fonttbl{\\f0\\fcharset99999999999 A;}{\\f1\\fcharset128 \\'82",
        "{\\colortbl\\red999\\green-5;;;}\\cf2 x\\cf1 y",
        std::string("a\0b\x01\x7f\xff", 6),
        "\\f0\\'82\\'a0\\'82",
        "{\\*" + std::string(100000, '{') + "}",
        "\\*" + std::string(1000, '}') + "x",
        std::string(1000, '\\'),
        "\\" + std::string(100000, 'a') + "1234567890123 x",
    };
    // The message is cut to 60 characters because some inputs are 100000 long.
    for (const std::string &rtf : readable)
        EXPECT_NO_THROW(ReadRtf(rtf)) << rtf.substr(0, 60);

    // Closing braces without a group are ignored, and groups still open at the end are closed by
    // it.
    EXPECT_EQ(ReadRtf("}}}}a{{{{b").Paragraphs[0].Text(), u"ab");
    // One hex digit is not enough for \', so the digit is kept as text.
    EXPECT_EQ(ReadRtf("x\\'4").Paragraphs[0].Text(), u"x4");
    // Nesting past the limit is the one input in this test that must raise an error; just below
    // the limit the text is read although no group is closed.
    const std::string deep = std::string(MaxRtfGroupDepth + 10, '{') + "x";
    EXPECT_THROW(ReadRtf(deep), ERtfError);
    const std::string shallow = std::string(MaxRtfGroupDepth - 1, '{') + "x";
    EXPECT_EQ(ReadRtf(shallow).Paragraphs[0].Text(), u"x");
}

TEST(RtfReader, RandomTokenSoupNeverCrashes)
{
    // Several tokens lack a trailing space on purpose of joining: "\fs" followed by "x" forms
    // another control word, and "\'" may take its digits from the next token.
    const char *const tokens[] = {"{",         "}",
                                  "\\",        "\\'",
                                  "\\'e9",     "\\u",
                                  "\\u-1",     "\\uc2 ",
                                  "\\par ",    "\\b ",
                                  "\\b0 ",     "\\*",
                                  "\\f1 ",     "\\fs",
                                  "\\cf3 ",    "x",
                                  " ",         ";",
                                  "\\fonttbl", "\\colortbl",
                                  "\\red9",    "\\fcharset128 ",
                                  "\\'82",     "\\sub ",
                                  "\\line ",   "\\tab",
                                  "\\plain",   "\r\n",
                                  "\xe9"};
    // The seed is fixed and the engine's sequence is laid down by the C++ standard. Using %
    // instead of a library distribution keeps the inputs the same on every platform, so a failure
    // can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        std::string rtf;
        const int count = static_cast<int>(random() % 60);
        for (int n = 0; n < count; ++n)
            rtf += tokens[random() % std::size(tokens)];
        // ERtfError is an accepted outcome; any other exception escapes and fails the test.
        try {
            const TRichDocument document = ReadRtf(rtf);
            const std::string written = WriteRtf(document);
            // Only the text is compared, not the whole model. The HTML results below are dropped,
            // as those calls just have to return or raise ERtfError.
            EXPECT_EQ(RichTextToPlainText(ReadRtf(written)), RichTextToPlainText(document)) << rtf;
            RtfToHtml(rtf, true, false);
            RtfToHtml(written, false, true);
        } catch (const ERtfError &) {
        }
    }
}

// A document that is hard to write: four character sets, a font name containing the semicolon and
// braces that delimit the font table, an odd size, and text that its font's character set cannot
// hold in full.
TRichDocument SampleDocument()
{
    TRichDocument document;
    document.Fonts = {
        {"fswiss", -1, 0, u"Arial"},
        {"froman", 2, 238, u"Times New Roman CE"},
        {"fnil", 0, 204, u"Cour;ier {x}"},
        {"fmodern", 1, 128, u"\xff2d\xff33 Gothic"},
    };
    const TRichCharFormat plain{.FontIndex = 0, .HalfPoints = 20};
    TRichCharFormat bold = plain;
    bold.Bold = true;
    TRichCharFormat styled{.Italic = true,
                           .Underline = true,
                           .StrikeOut = true,
                           .VerticalAlign = TRichVerticalAlign::Superscript,
                           .FontIndex = 1,
                           .HalfPoints = 31,
                           .Color = RGB(1, 2, 3)};
    TRichCharFormat lowered = styled;
    lowered.VerticalAlign = TRichVerticalAlign::Subscript;
    TRichCharFormat cyrillic{.FontIndex = 2, .HalfPoints = 20, .Color = RGB(255, 0, 0)};
    TRichCharFormat japanese{.FontIndex = 3, .HalfPoints = 20};

    // A new document already has one paragraph. Five are made and the last stays empty, so the
    // round trip also proves that a trailing empty paragraph survives.
    document.Paragraphs.clear();
    document.Paragraphs.resize(5);
    document.Paragraphs[0].Append(u"Caf\xe9 ", plain);
    document.Paragraphs[0].Append(u"bold", bold);
    document.Paragraphs[0].Append(u"; semicolon {braces} back\\slash \\f1 \x2014 \x2018q\x2019",
                                  plain);
    document.Paragraphs[1].Append(u"\x17c\xf3\x142\x107 \xe9 \x20ac \x3b1", styled);
    document.Paragraphs[1].Append(u"x2", lowered);
    document.Paragraphs[2].Append(u"\x41f\x440\x438\tvet\x2028line 1 \xe9", cyrillic);
    // In Shift-JIS the second character ends in byte 0x7b, the same as an opening brace, so its
    // bytes must not reach the stream unescaped. The rest adds a backslash, a one-byte katakana, a
    // surrogate pair and a letter the character set lacks.
    document.Paragraphs[2].Append(u"\x65e5\x672c \x5c \xff71 \xd83d\xde00 \xe9", japanese);
    document.Paragraphs[3].Append(u"back", plain);
    return document;
}

TEST(RtfWriter, RoundTripsTheModel)
{
    const TRichDocument document = SampleDocument();
    const std::string rtf = WriteRtf(document);
    // Compares the whole model, fonts and formats included; the next line checks that writing what
    // was read gives the same bytes again.
    EXPECT_EQ(ReadRtf(rtf), document) << rtf;
    EXPECT_EQ(WriteRtf(ReadRtf(rtf)), rtf);

    // A run without a font has no character set to go by, yet its accented letter must come back.
    TRichDocument bare;
    bare.Paragraphs[0].Append(u"no fonts \xe9", TRichCharFormat());
    EXPECT_EQ(ReadRtf(WriteRtf(bare)), bare);
    EXPECT_EQ(ReadRtf(WriteRtf(TRichDocument())), TRichDocument());
}

TEST(RtfWriter, WritesTheControlsForm)
{
    TRichDocument document;
    document.Fonts = {{"fswiss", -1, 0, u"Arial"}};
    const TRichCharFormat plain{.FontIndex = 0, .HalfPoints = 20};
    TRichCharFormat red = plain;
    red.Bold = true;
    red.Color = RGB(255, 0, 0);
    document.Paragraphs[0].Append(u"Caf\xe9 ", plain);
    document.Paragraphs[0].Append(u"bold", red);
    document.Paragraphs[0].Append(u" \x20ac\x107\x142", plain);
    document.Paragraphs.emplace_back();
    EXPECT_EQ(
        WriteRtf(document),
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "\\uc1\\pard\\f0\\fs20 Caf\\'e9 \\cf1\\b bold\\cf0\\b0  \\'80\\u263\\'63\\u322?\\par\r\n"
        "\\par\r\n"
        "}\r\n");
}

TEST(RtfWriter, HtmlOfWrittenTextKeepsEveryCharacter)
{
    TRichDocument document;
    document.Fonts = {{"fswiss", -1, 0, u"Arial"}};
    const TRichCharFormat plain{.FontIndex = 0};
    TRichCharFormat bold = plain;
    bold.Bold = true;
    TRichCharFormat sub = plain;
    sub.VerticalAlign = TRichVerticalAlign::Subscript;
    TRichCharFormat super = plain;
    super.VerticalAlign = TRichVerticalAlign::Superscript;
    document.Paragraphs[0].Append(u"a ", plain);
    document.Paragraphs[0].Append(u"b", bold);
    document.Paragraphs[0].Append(u";c\tl\xe9", plain);
    document.Paragraphs[0].Append(u"1", sub);
    document.Paragraphs[0].Append(u"2", super);
    document.Paragraphs[0].Append(u".", plain);
    // The tab comes out as a space, the accented letter as its single byte, and the paragraph ends
    // with a line break.
    EXPECT_EQ(RtfToHtml(WriteRtf(document), true, true),
              "a <b>b</b>;c l\xe9<sub>1</sub><sup>2</sup>.\r\n");
}

TEST(RtfWriter, PlainText)
{
    TRichDocument document;
    document.Paragraphs.resize(3);
    document.Paragraphs[0].Append(u"one\x2028two", TRichCharFormat());
    document.Paragraphs[2].Append(u"\tthree", TRichCharFormat{.Bold = true});
    // Line separators and paragraph ends both become \r\n, the empty middle paragraph adds a
    // second one, and nothing follows the last paragraph.
    EXPECT_EQ(RichTextToPlainText(document), u"one\r\ntwo\r\n\r\n\tthree");
    EXPECT_EQ(RichTextToPlainText(TRichDocument()), u"");
}

// A stream as the clue editor gives it, with fonts in the given order.
std::string StreamWithFonts(const std::vector<TRichFont> &fonts, const std::string &body)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (size_t n = 0; n < fonts.size(); ++n) {
        rtf += "{\\f" + std::to_string(n) + "\\" + fonts[n].Family + "\\fcharset" +
               std::to_string(fonts[n].Charset) + " " + Utf8(fonts[n].Name) + ";}";
    }
    // The stream ends in "}\r\n", so losing its last character in MapClueFontsToGrid leaves "}\r".
    return rtf + "}\r\n" + body + "}\r\n";
}

TEST(ClueMarkup, MapsFontsToTheGridsList)
{
    std::vector<std::string> fontList = {"fnil\\fcharset0 Other;"};
    std::string rtf = StreamWithFonts({{"fswiss", -1, 0, u"Arial"}, {"froman", -1, 0, u"Times"}},
                                      "\\pard\\f0 a \\f1\\b b\\f0\\b0  \\\\f1\\par\r\n");
    // The result is true when fonts were added to the list. Both are new here and go after the
    // existing entry, so \f0 becomes \f1 and \f1 becomes \f2, and the stream is changed in place.
    EXPECT_TRUE(MapClueFontsToGrid(fontList, rtf));
    EXPECT_EQ(fontList,
              (std::vector<std::string>{"fnil\\fcharset0 Other;", "fswiss\\fcharset0 Arial;",
                                        "froman\\fcharset0 Times;"}));
    // The stream is cut after the font table and loses its last character; a literal
    // backslash followed by f1 is text, not a font reference.
    EXPECT_EQ(rtf, "{\r\n\\pard\\f1 a \\f2\\b b\\f1\\b0  \\\\f1\\par\r\n}\r");

    // The same fonts in another order map to the same entries.
    std::string reordered =
        StreamWithFonts({{"froman", -1, 0, u"Times"}, {"fswiss", -1, 0, u"Arial"}}, "\\f0 t\\f1 a");
    // False, since both fonts are already listed; Times is entry 2 whatever its number in the
    // stream.
    EXPECT_FALSE(MapClueFontsToGrid(fontList, reordered));
    EXPECT_EQ(fontList.size(), 3u);
    EXPECT_EQ(reordered, "{\r\n\\f2 t\\f1 a}\r");
}

// Each number rises by one, which catches two mistakes: taking \f1 for the start of \f10, and
// renumbering a reference twice, as replacing \f0 by \f1 and then \f1 by \f2 would do.
TEST(ClueMarkup, TwelveFontsRenumberAsWholeNumbers)
{
    std::vector<TRichFont> fonts;
    std::string body;
    for (int n = 0; n < 12; ++n) {
        fonts.push_back(
            {"fnil", -1, 0, u"Font" + std::u16string(1, static_cast<char16_t>('A' + n))});
        body += "\\f" + std::to_string(n) + " t" + std::to_string(n) + " ";
    }
    std::vector<std::string> fontList = {"fnil\\fcharset0 Other;"};
    std::string rtf = StreamWithFonts(fonts, body);
    MapClueFontsToGrid(fontList, rtf);
    ASSERT_EQ(fontList.size(), 13u);
    std::string expected = "{\r\n";
    for (int n = 0; n < 12; ++n)
        expected += "\\f" + std::to_string(n + 1) + " t" + std::to_string(n) + " ";
    EXPECT_EQ(rtf, expected + "}\r");
}

TEST(ClueMarkup, StreamWithoutFontTableIsAnError)
{
    std::vector<std::string> fontList;
    // The loop copies each string because the function changes its argument. The three cases are
    // no font table, a table that is never closed, and an entry without a \f number.
    for (std::string rtf : {"{\\rtf1 text}", "{\\rtf1{\\fonttbl{\\f0\\fnil A;}", "{\\fonttbl{x}}"})
        EXPECT_THROW(MapClueFontsToGrid(fontList, rtf), ERtfError) << rtf;
    std::string emptyTable = "{\\rtf1{\\fonttbl}";
    EXPECT_NO_THROW(MapClueFontsToGrid(fontList, emptyTable));
    // Nothing follows the table here, so there is no last character to lose and the opening brace
    // remains.
    EXPECT_EQ(emptyTable, "{");
}

TEST(ClueMarkup, HeaderAndGroupEnd)
{
    // An entry's position in the list becomes its \f number, and entries bring their own
    // semicolon. The outer group is left open: four braces are opened and three closed.
    EXPECT_EQ(BuildRtfHeader({"fswiss\\fcharset0 Arial;", "froman\\fcharset238 Times;"}),
              "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
              "{\\f1\\froman\\fcharset238 Times;}}");
    EXPECT_EQ(BuildRtfHeader({}), "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl}");

    // The search starts inside the group and returns the index of its closing brace. From 1 it
    // steps over the nested pair at 2 and 4 and the escaped brace at 6 and stops at 8. An unclosed
    // group or a lone backslash at the end gives npos.
    const std::string text = "{a{b}\\}c}d";
    EXPECT_EQ(FindRtfGroupEnd(text, 1), 8u);
    EXPECT_EQ(FindRtfGroupEnd(text, 3), 4u);
    EXPECT_EQ(FindRtfGroupEnd("{never", 1), std::string::npos);
    EXPECT_EQ(FindRtfGroupEnd("x\\", 0), std::string::npos);
}

TEST(ClueMarkup, SaveAndLoadKeepTheFontList)
{
    std::vector<std::string> fontList = {"fswiss\\fcharset0 Arial;"};
    TRichDocument clue;
    clue.Fonts = {{"fswiss", -1, 0, u"Arial"}, {"froman", 2, 238, u"Times"}};
    clue.Paragraphs[0].Append(u"One ", TRichCharFormat{.FontIndex = 1, .HalfPoints = 20});
    clue.Paragraphs[0].Append(u"bold", TRichCharFormat{.Bold = true, .FontIndex = 0});
    clue.Paragraphs[0].Append(u" \x142word", TRichCharFormat{.FontIndex = 1});

    const std::string markup = WriteClueMarkup(fontList, clue);
    ASSERT_EQ(markup.front(), '{');
    ASSERT_EQ(fontList.size(), 2u);
    // The font's pitch of 2 is kept as \fprq2, and Arial, already listed, is not added again.
    EXPECT_EQ(fontList[1], "froman\\fprq2\\fcharset238 Times;");

    const TRichDocument loaded = ReadClueMarkup(fontList, markup);
    EXPECT_EQ(RichTextToPlainText(loaded), u"One bold \x142word");
    EXPECT_EQ(loaded.Paragraphs[0].Runs[1].Format.FontIndex, 0);
    EXPECT_EQ(loaded.Paragraphs[0].Runs[2].Format.FontIndex, 1);
    // Saving what was loaded must give the same mark-up and leave the list at two entries;
    // otherwise it would grow with each save.
    EXPECT_EQ(WriteClueMarkup(fontList, loaded), markup);
    EXPECT_EQ(fontList.size(), 2u);

    // Older mark-up may have lost its final brace.
    EXPECT_EQ(ReadClueMarkup(fontList, markup.substr(0, markup.rfind('}'))), loaded);
    // The Polish letter appears as the entity of its byte in charset 238: 0xb3 is 179.
    EXPECT_EQ(RtfToHtml(markup, true, false), "One <b>bold</b> &#179;word\r\n");
}

TEST(ClueMarkup, OldDashesLoadAsDashes)
{
    const std::vector<std::string> fontList = {"fswiss\\fcharset0 Arial;",
                                               "fswiss\\fcharset204 Arial;"};
    // Both dashes are control words, not bytes, so they must give the same characters in a font of
    // charset 0 and of charset 204.
    for (const char *markup :
         {"{\\f0 a\\emdash b\\endash c\\par\r\n}\r", "{\\f1 a\\emdash b\\endash c\\par\r\n}\r"})
        EXPECT_EQ(RichTextToPlainText(ReadClueMarkup(fontList, markup)), u"a\x2014"
                                                                         u"b\x2013"
                                                                         u"c");
    EXPECT_EQ(RichTextToPlainText(ReadClueMarkup(fontList, "")), u"");
}

TEST(RichText, IsPlainRichText)
{
    TFont clueFont;
    clueFont.Name = "Arial";
    clueFont.SetSize(10);
    // The formats below leave Color unset, and the first case expects them to match this window
    // text colour.
    clueFont.Color = clWindowText;
    TRichDocument document;
    document.Fonts = {{"fswiss", -1, 0, u"Arial"}, {"froman", -1, 0, u"Times"}};
    // 20 half-points equal the 10 points of clueFont.
    const TRichCharFormat clueFormat{.FontIndex = 0, .HalfPoints = 20};

    const struct
    {
        TRichCharFormat second;
        bool plain;
    } cases[] = {
        {clueFormat, true},
        {TRichCharFormat{.Bold = true, .FontIndex = 0, .HalfPoints = 20}, false},
        {TRichCharFormat{
             .VerticalAlign = TRichVerticalAlign::Subscript, .FontIndex = 0, .HalfPoints = 20},
         false},
        {TRichCharFormat{.FontIndex = 1, .HalfPoints = 20}, false},
        {TRichCharFormat{.FontIndex = 0, .HalfPoints = 24}, false},
        {TRichCharFormat{.FontIndex = 0, .HalfPoints = 20, .Color = clRed}, false},
    };
    // The first run matches the clue's font, so the second alone decides the result.
    for (const auto &c : cases) {
        TRichDocument text = document;
        text.Paragraphs[0].Append(u"a ", clueFormat);
        text.Paragraphs[0].Append(u"b", c.second);
        EXPECT_EQ(IsPlainRichText(text, clueFont), c.plain);
    }

    TRichDocument allBold = document;
    // No size is given, and that does not count as a difference. The bold run is plain only once
    // the clue's own font is bold too.
    allBold.Paragraphs[0].Append(u"bold", TRichCharFormat{.Bold = true, .FontIndex = 0});
    EXPECT_FALSE(IsPlainRichText(allBold, clueFont));
    clueFont.Style = fsBold;
    EXPECT_TRUE(IsPlainRichText(allBold, clueFont));
    EXPECT_TRUE(IsPlainRichText(TRichDocument(), clueFont));
}

} // namespace
