#include "common/Rtf2Html.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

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
    // Tags follow the order b, i, u, sub, sup, not the order of the rich text.
    {"\\i\\b x", "<b><i>x</b></i>", "<b><i>x</b></i>"},
    {"\\ul u\\ulnone  n", "<u>u</u> n", "<u>u</u> n"},
    {"\\ul u\\ul0  n", "<u>u</u> n", "<u>u</u> n"},
    {"H\\sub 2\\nosupersub O", "H<sub>2</sub>O", "H<sub>2</sub>O"},
    {"x\\super 2\\nosupersub", "x<sup>2</sup>", "x<sup>2</sup>"},
    {"\\b\\i x\\plain y", "<b><i>x</b></i>y", "<b><i>x</b></i>y"},
    {"A & B < C > D \"E\"", "A &amp; B &lt; C &gt; D &quot;E&quot;", "A & B << C > D \"E\""},
    {"caf\\'e9 \\'E9", "caf&#233; &#233;", "caf\xe9 \xe9"},
    {"\\'a1\\'a9\\'bf", "&iexcl;&copy;&iquest;", "\xa1\xa9\xbf"},
    {"\\emdash \\endash ", "&#151;&#150;", "--"},
    {"\\lquote x\\rquote \\ldblquote y\\rdblquote ", "&#145;x&#146;&#147;y&#148;", "'x'\"y\""},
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
    // Unicode escapes are not converted; their fallback comes out as text.
    {"\\u233\\'e9 \\u8364?", "&#233; ?", "\xe9 ?"},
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
};

TEST(RtfToHtml, ConvertsInBothModes)
{
    for (const TConversionCase &c : ConversionCases) {
        EXPECT_EQ(RtfToHtml(c.rtf, true, false), c.html) << c.rtf;
        EXPECT_EQ(RtfToHtml(c.rtf, false, false), c.tags) << c.rtf;
    }
}

TEST(RtfToHtml, KeepHighKeepsCodesFrom123)
{
    EXPECT_EQ(RtfToHtml("caf\\'e9 \\emdash  {x}", true, true), "caf\xe9 \x97 x");
    EXPECT_EQ(RtfToHtml("\\{\\'a9\\}", true, true), "{\xa9}");
    EXPECT_EQ(RtfToHtmlCallback("\\b a&b\\'e9", true), "<b>a&amp;b\xe9</b>");
    EXPECT_EQ(RtfToHtmlCallback("\\b a&b\\'e9", false), "<b>a&amp;b&#233;</b>");
}

TEST(RtfToHtml, NoLineBreaksJoinsParagraphs)
{
    TRtfSwitchScope noBreaks(RtfNoLineBreaks);
    EXPECT_EQ(RtfToHtml("one\\par two", true, false), "onetwo");
    EXPECT_EQ(RtfToHtml("\\b one\\par two", true, false), "<b>one</b><b>two</b>");
}

TEST(RtfToHtml, KeepSmartPunctuationInTagMode)
{
    TRtfSwitchScope keepSmart(RtfKeepSmartPunctuation);
    EXPECT_EQ(RtfToHtml("\\emdash \\lquote x\\rdblquote ", false, false), "\x97\x91x\x94");
    EXPECT_EQ(RtfToHtml("\\emdash ", true, false), "&#151;");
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
    for (const std::string &rtf : cases) {
        EXPECT_NO_THROW(RtfToHtml(rtf, true, false)) << rtf;
        EXPECT_NO_THROW(RtfToHtml(rtf, false, true)) << rtf;
    }
    EXPECT_EQ(RtfToHtml("x\\'4", true, true), "x@");
    EXPECT_EQ(RtfToHtml("{\\fonttbl{\\f0 never closed", true, false), "");
    EXPECT_EQ(RtfToHtml("}}}x{{{", true, false), "x");

    // Deep nesting and long runs are scanned without recursion.
    const std::string deep = std::string(200000, '{') + "\\b x" + std::string(200000, '}');
    EXPECT_EQ(RtfToHtml(deep, true, false), "<b>x</b>");
    const std::string skipped = "{\\*" + std::string(200000, '{') + "y" + "}z";
    EXPECT_EQ(RtfToHtml(skipped, true, false), "");
}

TEST(RtfSwitches, ScopeClearsAlsoOnFailure)
{
    EXPECT_FALSE(RtfNoLineBreaks.IsSet());
    try {
        TRtfSwitchScope outer(RtfNoLineBreaks);
        {
            TRtfSwitchScope inner(RtfNoLineBreaks);
            EXPECT_TRUE(RtfNoLineBreaks.IsSet());
        }
        EXPECT_TRUE(RtfNoLineBreaks.IsSet());
        throw std::runtime_error("job failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(RtfNoLineBreaks.IsSet());
    EXPECT_FALSE(RtfKeepSmartPunctuation.IsSet());
}

TEST(RtfSwitches, OverlappingScopesOnThreads)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i) {
                TRtfSwitchScope scope(RtfKeepSmartPunctuation);
                EXPECT_EQ(RtfPlainChar(151), "\x97");
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_FALSE(RtfKeepSmartPunctuation.IsSet());
    EXPECT_EQ(RtfPlainChar(151), "-");
}

TEST(HtmlCharEntity, Table)
{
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
        {128, "&#128;", "\x80"},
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
    EXPECT_EQ(WideTextToHtml(u"a<b>&\"c\"\r\nnext\x0142\ttab"),
              u"a&lt;b&gt;&amp;&quot;c&quot;<br />\r\nnext\x0142tab");
}

TEST(DecodeHtmlEntities, OneLevel)
{
    EXPECT_EQ(DecodeHtmlEntities("&amp;lt;"), "&lt;");
    EXPECT_EQ(DecodeHtmlEntities("&lt;b&gt; &quot;x&quot; &amp; &#233;"), "<b> \"x\" & &#233;");
    EXPECT_EQ(DecodeHtmlEntities(""), "");
}

TEST(HtmlFont, FamiliesSizesAndTag)
{
    EXPECT_EQ(HtmlFontFamilies("Arial"), "Arial,Helvetica,Sans Serif");
    EXPECT_EQ(HtmlFontFamilies("Times New Roman"), "Times New Roman,Times");
    EXPECT_EQ(HtmlFontFamilies("Book Antiqua"), "Book Antiqua,Palatino");
    EXPECT_EQ(HtmlFontFamilies("arial"), "arial");

    const int expectedSizes[] = {6, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6};
    for (int points = 0; points < 19; ++points)
        EXPECT_EQ(HtmlFontSize(points), expectedSizes[points]) << points;
    EXPECT_EQ(HtmlFontSize(72), 6);

    EXPECT_EQ(HtmlFontTag("Arial", 12), "<font face=\"Arial,Helvetica,Sans Serif\" size=\"4\">");
    EXPECT_EQ(HtmlFontTag("Courier", -2), "<font face=\"Courier\" size=\"2\">");
    EXPECT_EQ(HtmlFontTag("Evil\"><script>", 10),
              "<font face=\"Evil&quot;&gt;&lt;script&gt;\" size=\"3\">");
}

} // namespace
