/*
 * Converts rich text samples and compares the results with expected text, in an HTML mode that
 * writes entities and a tag mode that writes 8-bit characters. Two tables of samples drive most of
 * the checks, and the well-formedness test runs both again through xmllint. Process-wide switches
 * alter line breaks and punctuation; scope objects set them, so a test leaves them clear for the
 * next. The remaining tests cover the character, entity and font functions directly.
 */
#include "common/Rtf2Html.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

// One sample with its result in both modes. For "A & B < C" html holds &amp; and &lt;, while tags
// keeps the ampersand and doubles the less-than sign.
struct TConversionCase
{
    const char *rtf;
    const char *html;
    const char *tags;
};

// Each case in HTML mode and in tag mode, without the keep-high flag and with both switches off.
const TConversionCase ConversionCases[] = {
    {"", "", ""},
    {"a \\b bold\\b0  word", "a <b>bold</b> word", "a <b>bold</b> word"},
    {"\\b bold", "<b>bold</b>", "<b>bold</b>"},
    {"\\i italic \\b both", "<i>italic <b>both</b></i>", "<i>italic <b>both</b></i>"},
    // Styles that open together open in the order b, i, u, sub, sup; tags close innermost first.
    {"\\i\\b x", "<b><i>x</i></b>", "<b><i>x</i></b>"},
    // A style that ends inside another closes the inner one, which opens again.
    {"\\b a\\i b\\b0 c", "<b>a<i>b</i></b><i>c</i>", "<b>a<i>b</i></b><i>c</i>"},
    {"\\b\\i\\ul x\\i0 y\\plain z", "<b><i><u>x</u></i><u>y</u></b>z",
     "<b><i><u>x</u></i><u>y</u></b>z"},
    // Bold switched off before any text was bold gives no tag.
    {"\\b\\b0 x", "x", "x"},
    {"\\ul u\\ulnone  n", "<u>u</u> n", "<u>u</u> n"},
    {"\\ul u\\ul0  n", "<u>u</u> n", "<u>u</u> n"},
    {"H\\sub 2\\nosupersub O", "H<sub>2</sub>O", "H<sub>2</sub>O"},
    {"x\\super 2\\nosupersub", "x<sup>2</sup>", "x<sup>2</sup>"},
    {"\\b\\i x\\plain y", "<b><i>x</i></b>y", "<b><i>x</i></b>y"},
    {"A & B < C > D \"E\"", "A &amp; B &lt; C &gt; D &quot;E&quot;", "A & B << C > D \"E\""},
    {"caf\\'e9 \\'E9", "caf&#233; &#233;", "caf\xe9 \xe9"},
    {"\\'a1\\'a9\\'bf", "&iexcl;&copy;&iquest;", "\xa1\xa9\xbf"},
    {"\\emdash \\endash ", "&#8212;&#8211;", "--"},
    {"\\lquote x\\rquote \\ldblquote y\\rdblquote ", "&#8216;x&#8217;&#8220;y&#8221;", "'x'\"y\""},
    {"a\\tab b", "a b", "a b"},
    {"\\{x\\} \\\\", "&#123;x&#125; \\", "{x} \\"},
    {"~|", "&#126;&#124;", "~|"},
    {"one\\par two", "one\r\ntwo", "onetwo"},
    {"one\\par\r\ntwo\\par\r\n", "one\r\ntwo\r\n", "onetwo"},
    // A paragraph end closes the open styles and opens them again.
    {"\\b one\\par two", "<b>one</b><b>\r\ntwo</b>", "<b>one</b><b>two</b>"},
    {"line\r\nbreaks\tin\x01source", "linebreaksinsource", "linebreaksinsource"},
    // \'00 flushes the tags but adds no character.
    {"\\b\\'00\\b0 x", "<b></b>x", "<b></b>x"},
    // Unicode escapes give their character and skip its fallback.
    {"\\u233\\'e9 \\u8364?", "&#233; &#8364;", "\xe9 \x80"},
    {"\\fs24\\f0\\cf1\\highlight2 plain", "plain", "plain"},
    {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1 Symbol;}}"
     "{\\info{\\author Someone}{\\title A title}}{\\*\\generator Riched20 10.0;}"
     "{\\*\\lchars a}{\\*\\fchars b}\\horzdoc{x y}\\f0 text}",
     "text", "text"},
    {"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang2057{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
     "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 Some \\b bold\\b0  "
     "and \\i italic\\i0\\par\r\n}\r\n",
     "Some <b>bold</b> and <i>italic</i>\r\n", "Some <b>bold</b> and <i>italic</i>"},
    {"{\\*\\unknown {nested {deeper}} \\} still}after", "after", "after"},
    // A line break inside the paragraph ends a line, or parts the words where lines are not kept.
    {"\\b one\\line two\\b0", "<b>one\r\ntwo</b>", "<b>one two</b>"},
};

TEST(RtfToHtml, ConvertsInBothModes)
{
    for (const TConversionCase &c : ConversionCases) {
        // The second argument chooses HTML mode over tag mode; the third is the keep-high flag.
        EXPECT_EQ(RtfToHtml(c.rtf, true, false), c.html) << c.rtf;
        EXPECT_EQ(RtfToHtml(c.rtf, false, false), c.tags) << c.rtf;
    }
}

TEST(RtfToHtml, KeepHighKeepsCodesFrom123)
{
    // The em dash becomes byte 0x97, and the byte 0xE9 stays as it is. Plain braces mark a group
    // and vanish, whereas the escaped ones on the next line are text and are kept, as their codes
    // are 123 and 125.
    EXPECT_EQ(RtfToHtml("caf\\'e9 \\emdash  {x}", true, true), "caf\xe9 \x97 x");
    EXPECT_EQ(RtfToHtml("\\{\\'a9\\}", true, true), "{\xa9}");
    // Here the second argument is the keep-high flag. The ampersand is below 123 and becomes an
    // entity with either value.
    EXPECT_EQ(RtfToHtmlCallback("\\b a&b\\'e9", true), "<b>a&amp;b\xe9</b>");
    EXPECT_EQ(RtfToHtmlCallback("\\b a&b\\'e9", false), "<b>a&amp;b&#233;</b>");
}

TEST(RtfToHtml, NoLineBreaksJoinsParagraphs)
{
    // The switch stays set until the end of the test, where the scope clears it.
    TRtfSwitchScope noBreaks(RtfNoLineBreaks);
    EXPECT_EQ(RtfToHtml("one\\par two", true, false), "onetwo");
    EXPECT_EQ(RtfToHtml("\\b one\\par two", true, false), "<b>one</b><b>two</b>");
    // A line break within a paragraph still parts the words with a blank, while the paragraph end
    // above leaves nothing.
    EXPECT_EQ(RtfToHtml("one\\line two", true, false), "one two");
}

TEST(RtfToHtml, KeepSmartPunctuationInTagMode)
{
    TRtfSwitchScope keepSmart(RtfKeepSmartPunctuation);
    // The dash and the quotes stay the single bytes 0x97, 0x91 and 0x94 instead of turning into
    // plain ASCII. The next line shows that HTML mode does not heed the switch.
    EXPECT_EQ(RtfToHtml("\\emdash \\lquote x\\rdblquote ", false, false), "\x97\x91x\x94");
    EXPECT_EQ(RtfToHtml("\\emdash ", true, false), "&#8212;");
}

TEST(RtfToHtml, HostileInputGivesAResult)
{
    const std::string cases[] = {
        "}}}x{{{",
        "x\\",
        "x\\'",
        "x\\'4",
        "x\\'zz",
        "{\\*\\never closed",
        "{\\fonttbl{\\f0 never closed",
        "\\horzdoc{",
        "\\b0\\b0\\i0\\plain\\nosupersub",
        "\\u99999999999999999999999999 x",
        "\\",
        std::string(1, '\0') + "x\0y",
    };
    // The calls may give whatever text they like here but must return; exact results for three of
    // the samples follow.
    for (const std::string &rtf : cases) {
        EXPECT_NO_THROW(RtfToHtml(rtf, true, false)) << rtf;
        EXPECT_NO_THROW(RtfToHtml(rtf, false, true)) << rtf;
    }
    // A missing second digit counts as zero: 4 * 16 + 0 is 64, the code of @.
    EXPECT_EQ(RtfToHtml("x\\'4", true, true), "x@");
    // A skipped group that is never closed swallows the rest of the text.
    EXPECT_EQ(RtfToHtml("{\\fonttbl{\\f0 never closed", true, false), "");
    EXPECT_EQ(RtfToHtml("}}}x{{{", true, false), "x");

    // Deep nesting and long runs are scanned without recursion.
    const std::string deep = std::string(200000, '{') + "\\b x" + std::string(200000, '}');
    EXPECT_EQ(RtfToHtml(deep, true, false), "<b>x</b>");
    // 200001 groups are opened and one is closed, so z still lies inside the skipped group and is
    // not written.
    const std::string skipped = "{\\*" + std::string(200000, '{') + "y" + "}z";
    EXPECT_EQ(RtfToHtml(skipped, true, false), "");
}

// A sample read in a given character set. The same byte means different letters: 0xE1 is Greek
// alpha, entity 945, in set 161.
struct TCharsetCase
{
    const char *rtf;
    int charset;
    const char *entities;
    // Tag mode; HTML mode with the keep-high flag gives the same here.
    const char *kept;
};

// 8-bit characters and Unicode escapes in the character set of the text.
const TCharsetCase CharsetCases[] = {
    {"\\'b3", 238, "&#322;", "\xb3"},
    {"\\'a1\\'e9", 204, "&#1038;&#1081;", "\xa1\xe9"},
    {"\\'e1", 161, "&#945;", "\xe1"},
    {"\\'96", 1, "&#8211;", "-"},
    // A double-byte character written as two escapes, and a lead byte without its trail byte.
    {"\\'82\\'a0", 128, "&#12354;", "\x82\xa0"},
    {"\\'82", 128, "&#65533;", "\x82"},
    {"\\'82\\b x", 128, "&#65533;<b>x</b>", "\x82<b>x</b>"},
    {"\\u322?", 238, "&#322;", "\xb3"},
    // A character the set lacks leaves its fallback in 8-bit output.
    {"\\u322l", 0, "&#322;", "l"},
    {"\\uc2\\u12354\\'82\\'a0x", 0, "&#12354;x", "\x82\xa0x"},
    {"\\uc2\\u12354\\'82\\'a0x", 128, "&#12354;x", "\x82\xa0x"},
    {"\\u-10179?\\u-8704?", 0, "&#128512;", "??"},
    {"\\u55357?x", 0, "&#65533;x", "?x"},
    {"\\u-1?", 0, "&#65533;", "?"},
    {"\\u99999999999999999999999999 x", 0, "&#65533;", "x"},
    // The fallback size is the group's own; a brace ends a fallback early.
    {"{\\uc0\\u233}\\u233?", 0, "&#233;&#233;", "\xe9\xe9"},
    {"\\u233{\\b x}", 0, "&#233;<b>x</b>", "\xe9<b>x</b>"},
    {"\\u233\\emdash x", 0, "&#233;x", "\xe9x"},
    {"\\u233\\'e9\\'e9", 0, "&#233;&#233;", "\xe9\xe9"},
    {"\\u894;x", 0, "&#894;x", ";x"},
    {"\\u60?\\u38?", 0, "&lt;&amp;", "<<&"},
};

// Negative Unicode escapes stand for the number plus 65536. -10179 and -8704 become 55357 and
// 56832, a surrogate pair that joins into the single character 128512; a half without its partner
// becomes 65533, the replacement character.
TEST(RtfToHtml, CharactersOfTheTextsCharacterSet)
{
    for (const TCharsetCase &c : CharsetCases) {
        EXPECT_EQ(RtfToHtml(c.rtf, true, false, c.charset), c.entities) << c.rtf;
        EXPECT_EQ(RtfToHtml(c.rtf, false, true, c.charset), c.kept) << c.rtf;
    }
    // Character 322 exists in set 238 as byte 0xB3, so the keep-high flag yields that byte even
    // for a Unicode escape. The less-than sign on the next line is still escaped, as HTML needs
    // it.
    EXPECT_EQ(RtfToHtml("\\u322?", true, true, 238), "\xb3");
    EXPECT_EQ(RtfToHtml("\\u60?", true, true, 0), "&lt;");
}

TEST(HtmlCharEntity, CharacterOfTheCharacterSet)
{
    EXPECT_EQ(HtmlCharEntity(0xb3, false, 238), "&#322;");
    EXPECT_EQ(HtmlCharEntity(0xa1, false, 204), "&#1038;");
    // A character with a named entity gets the name in this set too, not its number.
    EXPECT_EQ(HtmlCharEntity(0xa9, false, 204), "&copy;");
    EXPECT_EQ(HtmlCharEntity(0xb3, true, 238), "\xb3");
}

// Every result in HTML mode, whatever the rich text, is a well-formed XHTML fragment as xmllint
// reads it: the three named entities declared as XHTML declares them.
TEST(RtfToHtml, ResultsAreWellFormedXhtml)
{
    // The samples of the first table carry no character set and are read with set 0; the second
    // table brings its own.
    std::vector<std::pair<std::string, int>> inputs;
    for (const TConversionCase &c : ConversionCases)
        inputs.emplace_back(c.rtf, 0);
    for (const TCharsetCase &c : CharsetCases)
        inputs.emplace_back(c.rtf, c.charset);
    // These add styles that end in a different order than they began, tags around no text,
    // unmatched braces and control characters, which XML 1.0 does not allow.
    for (const char *rtf : {"\\b a\\i b\\ul c\\b0 d\\i0 e\\par f\\ul0 g", "\\super\\b x\\sub y",
                            "\\b x\\deflang1033 y", "\\i\\b\\'00\\plain\\b0\\i0 z", "}\\b{\\i x",
                            "\\ul\\nosupersub\\super a\\nosupersub b", "\\'01\\'1f\\u1?\\u31?"})
        inputs.emplace_back(rtf, 0);
    streams_test::ScratchFolder folder;
    // XML itself knows none of these three names, so xmllint would reject them undeclared. The div
    // supplies the single root element that a document needs around a fragment.
    const std::string prologue = "<!DOCTYPE div [<!ENTITY iexcl \"&#161;\"><!ENTITY copy "
                                 "\"&#169;\"><!ENTITY iquest \"&#191;\">]>\n<div>";
    for (const auto &[rtf, charset] : inputs) {
        const std::string html = RtfToHtml(rtf, true, false, charset);
        const std::string file = folder.Write("fragment.xml", prologue + html + "</div>\n");
        // The check counts on RunProgram to throw when xmllint rejects the file. The same file is
        // rewritten for each sample, so the message has to carry the input and its result.
        EXPECT_NO_THROW(streams_test::RunProgram({"xmllint", "--noout", "--nonet", file}, folder))
            << rtf << " gave " << html;
    }
}

TEST(RtfSwitches, ScopeClearsAlsoOnFailure)
{
    EXPECT_FALSE(RtfNoLineBreaks.IsSet());
    try {
        TRtfSwitchScope outer(RtfNoLineBreaks);
        {
            TRtfSwitchScope inner(RtfNoLineBreaks);
            // Two scopes hold the same switch at this point. The end of the inner one must not
            // clear it, as the outer still needs it.
            EXPECT_TRUE(RtfNoLineBreaks.IsSet());
        }
        EXPECT_TRUE(RtfNoLineBreaks.IsSet());
        // Leaving by an exception destroys the outer scope on the way to the handler, which clears
        // the switch without any call in the handler.
        throw std::runtime_error("job failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(RtfNoLineBreaks.IsSet());
    EXPECT_FALSE(RtfKeepSmartPunctuation.IsSet());
}

TEST(RtfSwitches, OverlappingScopesOnThreads)
{
    std::vector<std::thread> threads;
    // Scopes on four threads begin and end at different moments. Were the switch a plain flag, one
    // thread ending its scope would clear it while another still relied on it, and code 151 would
    // come out as a hyphen there.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i) {
                TRtfSwitchScope scope(RtfKeepSmartPunctuation);
                EXPECT_EQ(RtfPlainChar(151), "\x97");
            }
        });
    }
    // The threads must have finished before the switch is read, since a running scope would still
    // hold it.
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_FALSE(RtfKeepSmartPunctuation.IsSet());
    EXPECT_EQ(RtfPlainChar(151), "-");
}

TEST(HtmlCharEntity, Table)
{
    // Codes below 32 give nothing in either column. The columns part at 123, the code of {, from
    // where the keep-high form is the byte itself. Code 128 maps to the euro sign, 8364, while 129
    // keeps its own number.
    const struct
    {
        unsigned char character;
        const char *plain;
        const char *keepHigh;
    } cases[] = {
        {0, "", ""},
        {9, "", ""},
        {31, "", ""},
        {' ', " ", " "},
        {'"', "&quot;", "&quot;"},
        {'&', "&amp;", "&amp;"},
        {'<', "&lt;", "&lt;"},
        {'>', "&gt;", "&gt;"},
        {'z', "z", "z"},
        {'{', "&#123;", "{"},
        {127, "&#127;", "\x7f"},
        {128, "&#8364;", "\x80"},
        {129, "&#129;", "\x81"},
        {161, "&iexcl;", "\xa1"},
        {169, "&copy;", "\xa9"},
        {191, "&iquest;", "\xbf"},
        {233, "&#233;", "\xe9"},
        {255, "&#255;", "\xff"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HtmlCharEntity(c.character, false), c.plain) << int(c.character);
        EXPECT_EQ(HtmlCharEntity(c.character, true), c.keepHigh) << int(c.character);
    }
}

TEST(RtfPlainChar, Table)
{
    // The less-than sign is doubled so that a reader can tell it from the start of a tag. Curly
    // quotes and dashes become their plain forms, but the byte 0x95 stays unchanged.
    const struct
    {
        unsigned char character;
        const char *text;
    } cases[] = {
        {'<', "<<"}, {10, ""},    {'&', "&"}, {'>', ">"}, {145, "'"},    {146, "'"},
        {147, "\""}, {148, "\""}, {150, "-"}, {151, "-"}, {149, "\x95"}, {233, "\xe9"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RtfPlainChar(c.character), c.text) << int(c.character);
}

TEST(WideTextToHtml, EntitiesAndLineBreaks)
{
    EXPECT_EQ(WideCharEntity(u'\x1f'), u"");
    EXPECT_EQ(WideCharEntity(u'\x2014'), u"\x2014");
    // A carriage return with its line feed is one break, and the tab is dropped without leaving a
    // blank.
    EXPECT_EQ(WideTextToHtml(u"a<b>&\"c\"\r\nnext\x0142\ttab"),
              u"a&lt;b&gt;&amp;&quot;c&quot;<br />\r\nnext\x0142tab");
    // Every kind of line break ends a line of the page: none joins the words on either side.
    EXPECT_EQ(WideTextToHtml(u"1\r2\n3\v4\f5\x85"
                             u"6\x2028"
                             u"7\x2029"
                             u"8\n\r9"),
              u"1<br />\r\n2<br />\r\n3<br />\r\n4<br />\r\n5<br />\r\n6<br />\r\n7<br />\r\n8"
              u"<br />\r\n<br />\r\n9");
}

TEST(DecodeHtmlEntities, OneLevel)
{
    // The text is decoded in one pass: &amp; gives an ampersand, and the &lt; that this creates is
    // not decoded again. Numeric entities such as &#233; are left alone by this function.
    EXPECT_EQ(DecodeHtmlEntities("&amp;lt;"), "&lt;");
    EXPECT_EQ(DecodeHtmlEntities("&lt;b&gt; &quot;x&quot; &amp; &#233;"), "<b> \"x\" & &#233;");
    EXPECT_EQ(DecodeHtmlEntities(""), "");
}

// The entity form of RtfToHtml decodes to every character it stands for, those beyond the
// 16-bit range included; what is no entity stands as written.
TEST(DecodeHtmlText, EntitiesByNameAndCodePoint)
{
    // 55296 is a surrogate and 1114112 is one past the last code point, so neither names a
    // character and both stay as written, like the unknown name nbsp.
    const std::pair<std::string, std::u16string> cases[] = {
        {"&lt;b&gt; &quot;x&quot; &amp; &#233;", u"<b> \"x\" & \u00E9"},
        {"&iexcl;&copy;&iquest;", u"\u00A1\u00A9\u00BF"},
        {"&#966; &#37327; &#128134;", u"\u03C6 \u91CF \U0001F486"},
        {"&nbsp; &#; &#55296; &#1114112; a & b", u"&nbsp; &#; &#55296; &#1114112; a & b"},
        {"", u""},
    };
    for (const auto &[html, text] : cases)
        EXPECT_EQ(DecodeHtmlText(html), text) << html;
    // The pair -10179 and -9082 stands for 55357 and 56454, which make up U+1F486. It becomes one
    // entity in the HTML and must come back as the same two 16-bit units.
    const std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 \\b \\u966?\\u-10179?\\u-9082?\\b0\\par}";
    EXPECT_EQ(DecodeHtmlText(RtfToHtml(rtf, true, false, 0)), u"<b>\u03C6\U0001F486</b>\r\n");
}

TEST(HtmlFont, FamiliesSizesAndTag)
{
    EXPECT_EQ(HtmlFontFamilies("Arial"), "Arial,Helvetica,Sans Serif");
    EXPECT_EQ(HtmlFontFamilies("Times New Roman"), "Times New Roman,Times");
    EXPECT_EQ(HtmlFontFamilies("Book Antiqua"), "Book Antiqua,Palatino");
    // Names are matched with their letter case, so arial gets no substitute families.
    EXPECT_EQ(HtmlFontFamilies("arial"), "arial");

    // The index is the size in points: 10 and 11 give 3, 12 and 13 give 4, and from 16 on the
    // result stays 6. Zero points also gives 6, not the smallest size.
    const int expectedSizes[] = {6, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6};
    for (int points = 0; points < 19; ++points)
        EXPECT_EQ(HtmlFontSize(points), expectedSizes[points]) << points;
    EXPECT_EQ(HtmlFontSize(72), 6);

    EXPECT_EQ(HtmlFontTag("Arial", 12), "<font face=\"Arial,Helvetica,Sans Serif\" size=\"4\">");
    EXPECT_EQ(HtmlFontTag("Courier", -2), "<font face=\"Courier\" size=\"2\">");
    // The quote and angle brackets in a font name are written as entities, so the name cannot end
    // the attribute it stands in.
    EXPECT_EQ(HtmlFontTag("Evil\"><script>", 10),
              "<font face=\"Evil&quot;&gt;&lt;script&gt;\" size=\"3\">");
}

} // namespace
