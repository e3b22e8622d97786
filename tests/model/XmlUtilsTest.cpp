/*
 * Checks the text conversions of the XML format on their own: colours, arrow sides, cell and
 * numbering names, ranges, numbers and element names. Each test passes literal texts straight to
 * free functions, so no grid or document is built and the tests do not depend on their order.
 * Unusable input is met in two ways: the colour, name and side lookups answer with a default,
 * while the range, integer and real parsers throw EXmlValueError.
 */
#include "model/XmlUtils.h"

#include <gtest/gtest.h>

namespace {

// None of the readable colour texts below has this value, so getting it back proves that the text
// was refused.
constexpr TColor Fallback = 0x123456;

TEST(XmlUtils, ColourTextsReadAsTheirValuesOrTheDefault)
{
    // A decimal part keeps its low byte, so 300 gives 300 - 256 = 44. Hex digits are taken in
    // pairs from the left: "#12345" splits into 12, 34 and 5, and the EE after six digits is
    // ignored.
    const struct
    {
        const char *text;
        TColor expected;
    } cases[] = {
        {"#ff0000", RGB(255, 0, 0)},
        {"#FF0000", RGB(255, 0, 0)},
        {"996633", RGB(153, 102, 51)},
        {"#996633EE", RGB(153, 102, 51)},
        {"0, 128,255", RGB(0, 128, 255)},
        {" 300 , 2, 3", RGB(44, 2, 3)},
        {"#12345", RGB(0x12, 0x34, 0x5)},
        {"#F00", Fallback},
        {"", Fallback},
        {"1,2", Fallback},
        {"1,2,3 ", Fallback},
        {"#GG0000", Fallback},
        {"#12-456", Fallback},
        {"red", Fallback},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XmlToColor(c.text, Fallback), c.expected) << c.text;
}

TEST(XmlUtils, ColoursWriteAsSixUpperCaseDigits)
{
    EXPECT_EQ(ColorToXml(RGB(153, 102, 51)), "#996633");
    EXPECT_EQ(ColorToXml(clBlack), "#000000");
    EXPECT_EQ(ColorToXml(clDefault, "kept"), "kept");
    EXPECT_EQ(ColorToXml(clDefault), "");
    // A system colour gives its current value, not digits of the system-colour number.
    EXPECT_EQ(ColorToXml(clWindowText), ColorToXml(ColorToRGB(clWindowText)));
    EXPECT_EQ(ColorToXml(clWindow), "#FFFFFF");
    for (const TColor colour : {clBlack, clWhite, clRed, clTeal, RGB(1, 2, 3)})
        EXPECT_EQ(XmlToColor(ColorToXml(colour), Fallback), colour);
}

TEST(XmlUtils, ArrowSidesNameEveryKindOnce)
{
    // Kinds count from 1, as 0 means no such arrow. A pair of sides listed twice would fail here,
    // since the lookup can return only one of its kinds.
    for (int kind = 1; kind <= 12; ++kind)
        EXPECT_EQ(ArrowKindFromSides(ArrowSideNames[kind].From, ArrowSideNames[kind].To), kind);
    EXPECT_EQ(ArrowKindFromSides("left", "left"), 0);
    EXPECT_EQ(ArrowKindFromSides("right", "left"), 11);
    EXPECT_EQ(ArrowKindFromSides("Right", "left"), 0);
    EXPECT_EQ(ArrowSideOffset("bottom"), (TPoint{0, 1}));
    EXPECT_EQ(ArrowSideOffset("left"), (TPoint{-1, 0}));
    EXPECT_EQ(ArrowSideOffset("top"), (TPoint{0, -1}));
    EXPECT_EQ(ArrowSideOffset("right"), (TPoint{1, 0}));
    EXPECT_EQ(ArrowSideOffset("up"), (TPoint{0, 0}));
    EXPECT_EQ(ArrowSideOffset(""), (TPoint{0, 0}));
}

TEST(XmlUtils, NamesAreMatchedExactly)
{
    EXPECT_EQ(CellTypeFromXml("block"), stBlock);
    // Wrong case raises no error: "Block" quietly becomes a letter square, as "Sequential" below
    // becomes the standard scheme.
    EXPECT_EQ(CellTypeFromXml("Block"), stLetter);
    EXPECT_EQ(CellTypeFromXml("void"), stVoid);
    EXPECT_EQ(CellTypeFromXml("clue"), stClue);
    EXPECT_EQ(CellTypeFromXml(""), stLetter);
    EXPECT_EQ(NumberingSchemeFromXml("Sequential"), nsStandard);
    EXPECT_EQ(NumberingSchemeFromXml("sequential"), nsSequential);
    EXPECT_EQ(NumberingSchemeFromXml("none"), nsNone);
    // Covered squares share their name with voids, so one written by this name reads back as
    // stVoid.
    EXPECT_STREQ(SquareTypeNames[stCovered], "void");
}

TEST(XmlUtils, RangesReadAsWrittenAndRefuseWhatIsNoInteger)
{
    EXPECT_EQ(ParseXmlRange("12"), (TXmlRange{12, 12}));
    EXPECT_EQ(ParseXmlRange("2-9"), (TXmlRange{2, 9}));
    // The ends are kept in their written order, not swapped.
    EXPECT_EQ(ParseXmlRange("5-3"), (TXmlRange{5, 3}));
    EXPECT_EQ(ParseXmlRange(" 4 - 4 "), (TXmlRange{4, 4}));
    for (const char *bad : {"", "-", "-3", "3-", "x", "1-y", "1.5", "99999999999", "0x10"})
        EXPECT_THROW(ParseXmlRange(bad), EXmlValueError) << bad;
    EXPECT_EQ(XmlRangeText(4, 4), "4-4");
}

TEST(XmlUtils, NumbersBooleansAndReals)
{
    EXPECT_EQ(ParseXmlInteger("-7"), -7);
    // Only the empty text counts as zero; other text that is no number still throws.
    EXPECT_EQ(XmlIntegerOrZero(""), 0);
    EXPECT_THROW(XmlIntegerOrZero("seven"), EXmlValueError);
    EXPECT_TRUE(ParseXmlBool("True"));
    EXPECT_TRUE(ParseXmlBool("true"));
    EXPECT_TRUE(ParseXmlBool("1"));
    EXPECT_FALSE(ParseXmlBool(""));
    EXPECT_FALSE(ParseXmlBool("False"));
    EXPECT_FALSE(ParseXmlBool("yes"));
    EXPECT_EQ(XmlRealText(0.7), "0.7");
    EXPECT_EQ(XmlRealText(0.25), "0.25");
    EXPECT_EQ(XmlRealText(1), "1");
    EXPECT_EQ(XmlRealText(33 / 100.0), "0.33");
    EXPECT_DOUBLE_EQ(ParseXmlReal("0.75"), 0.75);
    EXPECT_DOUBLE_EQ(ParseXmlReal("2"), 2);
    for (const char *bad : {"", "0,75", "nan", "inf", "1e999", "."})
        EXPECT_THROW(ParseXmlReal(bad), EXmlValueError) << bad;
}

TEST(XmlUtils, ElementNamesAndSafeText)
{
    for (const char16_t *good : {u"date", u"_x", u"r\u00e9dacteur", u"a-b.c1"})
        EXPECT_TRUE(IsValidXmlElementName(good));
    for (const char16_t *bad : {u"", u"my key", u"1st", u"x:y", u"a<b", u"-a", u"\xD800x"})
        EXPECT_FALSE(IsValidXmlElementName(bad));
    // The literals are split because a hex escape takes every hex digit after it: unsplit, \x07
    // would swallow the b.
    EXPECT_EQ(XmlSafeText(u"a\x07"
                          u"b\x08\tc\r\n\xFFFF\xD800"),
              u"ab\tc\r\n");
    // A surrogate pair stays whole, while the lone \xD800 above is dropped.
    EXPECT_EQ(XmlSafeText(u"\xD83D\xDE00"), u"\xD83D\xDE00");
    // XML has no vertical tab or form feed, but they break lines: they part the words as line
    // feeds. NEL and the Unicode separators are characters of XML and stay.
    EXPECT_EQ(XmlSafeText(u"a\vb\fc\x85"
                          u"d\x2028"
                          u"e"),
              u"a\nb\nc\x85"
              u"d\x2028"
              u"e");
}

} // namespace
