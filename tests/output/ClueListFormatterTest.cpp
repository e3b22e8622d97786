// Clue lists as rich text and HTML, checked by reading the rich text with unrtf.
#include "output/ClueListFormatter.h"

#include "OutputFixture.h"
#include "common/RtfReader.h"
#include "common/RtfWriter.h"
#include "common/WordFormat.h"

#include <gtest/gtest.h>

namespace {

// The text shown for an entry that has no clue; EntryWithoutClueShowsThePlaceholder searches for
// these words.
const TClueListContext context{"No clue yet"};

// The text unrtf reads from a rich-text document.
std::string unrtfText(const std::string &rtf)
{
    // The folder and the file in it are deleted on return, so unrtf must have finished by then.
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/list.rtf";
    WriteWholeFile(path, rtf);
    int status = -1;
    const std::string text =
        RunAndRead({"unrtf", "--nopict", "--text", path}, status, dir.path().toStdString());
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed run is
    // recorded here and the caller goes on with whatever text came out.
    EXPECT_EQ(status, 0) << rtf;
    return text;
}

// The positions of the texts in order, each found after the one before.
void expectInOrder(const std::string &text, const std::vector<std::string> &parts)
{
    size_t at = 0;
    for (const std::string &part : parts) {
        const size_t found = text.find(part, at);
        // Stopping here keeps npos out of the sum below. ASSERT leaves only this helper, so the
        // calling test carries on after a failure.
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << part << "\n" << text;
        // The search resumes behind the match, so a text listed twice must also occur twice.
        at = found + part.size();
    }
}

// Counts the open groups, leaving out escaped braces. In "{a\}}" the depth goes to 1, the escaped
// brace is skipped and the last one brings it back to 0, so the text balances.
bool bracesBalance(const std::string &rtf)
{
    int depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            // Skips the character after the backslash, which also keeps the second half of an
            // escaped backslash from starting an escape of its own. In a control word this passes
            // over a letter, which changes no depth.
            ++i;
            continue;
        }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        // Without this early end "}{" would pass, as its depth also finishes at 0.
        if (depth < 0)
            return false;
    }
    return depth == 0;
}

const std::vector<std::string> acrossClues = {"Second across clue", "Third across clue",
                                              "Fourth across clue", "Fifth across clue"};
const std::vector<std::string> downClues = {"First down clue", "Second down clue",
                                            "Third down clue", "Fourth down clue",
                                            "Fifth down clue"};

struct LayoutCase
{
    TClueOrder Order;
    // Runs from 0 to 3 in the cases below; 3 hides the numbers.
    uint8_t NumberAlign;
    bool OnePara;
};

class ClueListLayouts : public testing::TestWithParam<LayoutCase>
{
};

// Every order and number layout gives a document that unrtf reads, with balanced groups and
// every clue text in it.
TEST_P(ClueListLayouts, EveryClueReadsBackThroughUnrtf)
{
    PuzzleFixture f("test.jpz");
    f.Grid->ClueSettings.ClueProps.ClueOrder = GetParam().Order;
    f.Grid->ClueSettings.ClueProps.NumberAlign = GetParam().NumberAlign;
    f.Grid->ClueSettings.ClueProps.AcrossHeading = "Across";
    f.Grid->ClueSettings.ClueProps.DownHeading = "Down";
    TFormattedOpts options;
    // Must come before FormatClueList: it stores the index of the clue font in options.Font, and
    // the list is formatted with these options.
    const std::string header = BuildClueRtfHeader(*f.Grid, options.Font);
    options.OnePara = GetParam().OnePara;
    // The header opens the document's outermost group and leaves it open, hence the closing brace
    // added here.
    const std::string rtf = header + FormatClueList(*f.Grid, ciClues, options, context) + "}";
    EXPECT_TRUE(bracesBalance(rtf)) << rtf;
    const std::string text = unrtfText(rtf);
    // Only the presence of each clue is checked, because its place depends on the order under
    // test.
    for (const auto &clue : acrossClues)
        EXPECT_NE(text.find(clue), std::string::npos) << clue << "\n" << text;
    for (const auto &clue : downClues)
        EXPECT_NE(text.find(clue), std::string::npos) << clue << "\n" << text;
    // The sequence is known in advance only for the normal order: all across clues under their
    // heading, then all down clues.
    if (GetParam().Order == coNormal && !GetParam().OnePara) {
        std::vector<std::string> order = {"Across"};
        order.insert(order.end(), acrossClues.begin(), acrossClues.end());
        order.push_back("Down");
        order.insert(order.end(), downClues.begin(), downClues.end());
        expectInOrder(text, order);
    }
}

// A selection rather than every combination: the normal order runs with all four number layouts,
// the other orders with one or two each.
INSTANTIATE_TEST_SUITE_P(
    OrdersAndLayouts, ClueListLayouts,
    testing::Values(LayoutCase{coNormal, 0, false}, LayoutCase{coNormal, 1, false},
                    LayoutCase{coNormal, 2, false}, LayoutCase{coNormal, 3, false},
                    LayoutCase{coNormal, 0, true}, LayoutCase{coByPosition, 0, false},
                    LayoutCase{coByPosition, 1, true}, LayoutCase{coAlphabetical, 0, false},
                    LayoutCase{coRandom, 2, false}, LayoutCase{coRandom, 0, true}));

TEST(ClueList, NumbersAndHeadingsInNormalOrder)
{
    PuzzleFixture f("test.jpz");
    f.Grid->ClueSettings.ClueProps.AcrossHeading = "ACROSS";
    f.Grid->ClueSettings.ClueProps.DownHeading = "DOWN";
    f.Grid->ClueSettings.ClueProps.NumberPeriod = true;
    // ClueListRtfDocument returns a complete document, so no header or closing brace is added as
    // with FormatClueList.
    const std::string text = unrtfText(ClueListRtfDocument(*f.Grid, ciClues, context));
    expectInOrder(text, {"ACROSS", "5.", "Second across clue", "DOWN", "7.", "Fifth down clue"});
    // Hidden numbers leave the headings and drop every label.
    f.Grid->ClueSettings.ClueProps.NumberAlign = 3;
    const std::string hidden = unrtfText(ClueListRtfDocument(*f.Grid, ciClues, context));
    EXPECT_NE(hidden.find("ACROSS"), std::string::npos);
    // This holds only while no clue text of the puzzle itself contains "5.".
    EXPECT_EQ(hidden.find("5."), std::string::npos) << hidden;
}

TEST(ClueList, EntryWithoutClueShowsThePlaceholder)
{
    PuzzleFixture f("test.jpz");
    // Only the clue goes; the word stays in the grid, so its entry must still be listed between
    // the first and the third.
    f.Grid->SquareAt(1, 2)->AcrossClue.reset();
    const std::string text = unrtfText(ClueListRtfDocument(*f.Grid, ciClues, context));
    expectInOrder(text, {"First across clue", "No clue yet", "Third across clue"});
}

TEST(ClueList, AnswersEndWithAPeriodWhereTheLastCommaWas)
{
    PuzzleFixture f("test.jpz");
    TFormattedOpts options;
    const std::string rtf = FormatClueList(*f.Grid, ciAnswers, options, context);
    // The last answer is followed by ". " where the others have ", ". The brace is part of the
    // list's own output, since no header is used here.
    EXPECT_TRUE(rtf.ends_with("Mq@. }")) << rtf;
    options.Html = true;
    const std::string html = FormatClueList(*f.Grid, ciAnswers, options, context);
    EXPECT_NE(html.find("Abcd, "), std::string::npos) << html;
    EXPECT_NE(html.find(". "), std::string::npos) << html;
}

TEST(ClueList, HtmlMarksTheDownListOnlyWhenBothAreListed)
{
    PuzzleFixture f("test.jpz");
    TFormattedOpts options;
    options.Html = true;
    const std::string both = FormatClueList(*f.Grid, ciClues, options, context);
    EXPECT_NE(both.find("<!--DOWN-->"), std::string::npos);
    EXPECT_LT(both.find("Fifth across clue"), both.find("<!--DOWN-->"));
    EXPECT_LT(both.find("<!--DOWN-->"), both.find("First down clue"));
    // A single row has no down words: only the across list, without the marker.
    PuzzleFixture row({"ABC"}, TextRows());
    // A grid built from text rows starts from letters alone, so the clue is created here.
    row.Grid->SquareAt(1, 1)->GetOrCreateClue(wdAcross).Text = "Row clue";
    const std::string across = FormatClueList(*row.Grid, ciClues, options, context);
    EXPECT_NE(across.find("Row clue"), std::string::npos) << across;
    EXPECT_EQ(across.find("<!--DOWN-->"), std::string::npos);
}

TEST(ClueList, ByPositionJoinsTheCluesOfARow)
{
    // AB, CD and EF start at columns 1, 4 and 7 of the same row, which gives the clues c1, c4 and
    // c7.
    PuzzleFixture f({"AB#CD#EF", "########"}, TextRows());
    for (int x : {1, 4, 7})
        f.Grid->SquareAt(x, 1)->GetOrCreateClue(wdAcross).Text = "c" + std::to_string(x);
    f.Grid->ClueSettings.ClueProps.ClueOrder = coByPosition;
    TFormattedOpts options;
    options.Html = true;
    options.RowSeparator = " / ";
    const std::string html = FormatClueList(*f.Grid, ciClues, options, context);
    // The number stands once, before the first clue, and RowSeparator parts the clues that follow.
    EXPECT_NE(html.find("1&nbsp;c1 / c4 / c7"), std::string::npos) << html;
}

TEST(ClueList, FormattedClueLosesItsColoursAndKeepsItsStyles)
{
    PuzzleFixture f("test.jpz");
    TClue &clue = f.Grid->SquareAt(1, 2)->GetOrCreateClue(wdAcross);
    clue.PlainText = false;
    // The clue brings its own colour table and a use of it. Both must go, as \cf1 would otherwise
    // point into whatever table the whole document has. The first space after \b0 ends the control
    // word and the second is text, hence "Bold red" below.
    clue.Text = "{{\\colortbl;\\red255\\green0\\blue0;}\\pard\\cf1\\b Bold\\b0  red\\par\r\n}";
    TFormattedOpts options;
    const std::string header = BuildClueRtfHeader(*f.Grid, options.Font);
    const std::string rtf = header + FormatClueList(*f.Grid, ciClues, options, context) + "}";
    EXPECT_EQ(rtf.find("\\cf"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("colortbl"), std::string::npos) << rtf;
    EXPECT_TRUE(bracesBalance(rtf)) << rtf;
    // Reading the result back shows that the word itself is bold, which a search for \b in the raw
    // text would not.
    const TRichDocument document = ReadRtf(rtf);
    bool boldSeen = false;
    for (const auto &paragraph : document.Paragraphs)
        for (const auto &run : paragraph.Runs)
            boldSeen =
                boldSeen || (run.Format.Bold && run.Text.find(u"Bold") != std::u16string::npos);
    EXPECT_TRUE(boldSeen);
    EXPECT_NE(unrtfText(rtf).find("Bold red"), std::string::npos);
}

TEST(ClueList, FillInListsByLength)
{
    PuzzleFixture f("test.jpz");
    EXPECT_EQ(FillInHeading(*f.Grid, 5, true), "5 letter word");
    EXPECT_EQ(FillInHeading(*f.Grid, 5, false), "5 letter words");
    const auto lists = AnswersByLength(*f.Grid, 3);
    ASSERT_EQ(lists.size(), 49u);
    // Index 2 holds the four-letter answers, sorted by character, so the one starting with a digit
    // comes before the letters.
    EXPECT_EQ(lists[2], (std::vector<std::string>{"12$@", "Abcd", "Efgh", "Nopq"}));
    TFormattedOpts options;
    const std::string header = BuildClueRtfHeader(*f.Grid, options.Font);
    const std::string text = unrtfText(EscapeRtfHighChars(
        header + FormatClueList(*f.Grid, ciFillInWords, options, context) + "}"));
    expectInOrder(text, {"4 letter words", "Abcd", "Nopq", "5 letter words"});
}

TEST(ClueList, RandomOrderLabelsNeverRunOutOfLetters)
{
    // Labels grow like spreadsheet columns. With three letters, 0 to 2 take one letter, 3 to 11
    // two, and 12 onwards three. For 19, 19 - 12 = 7 = 0*9 + 2*3 + 1, which picks A, C and B.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "A"}, {2, "C"}, {3, "AA"}, {5, "AC"}, {11, "CC"}, {12, "AAA"}, {19, "ACB"}};
    for (const auto &[i, label] : cases)
        EXPECT_EQ(RandomOrderLabel("ABC", i), label) << i;
    EXPECT_EQ(RandomOrderLabel("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 27), "AB");
    // 26 one-letter and 676 two-letter labels come first, so 702 is the first with three letters.
    EXPECT_EQ(RandomOrderLabel("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 702), "AAA");
}

TEST(ClueList, HintLinksOnlyToWebAddresses)
{
    // An address without a scheme gets http; a scheme such as javascript or file gives an empty
    // text, even when "//" follows it.
    EXPECT_EQ(HintUrl("example.org/x"), "http://example.org/x");
    EXPECT_EQ(HintUrl("https://example.org/a"), "https://example.org/a");
    EXPECT_EQ(HintUrl("javascript://alert(1)"), "");
    EXPECT_EQ(HintUrl("file:///etc/passwd"), "");
}

TEST(ClueList, HeaderAppendsTheClueFontWhenTheTableLacksIt)
{
    PuzzleFixture f("test.jpz");
    f.Grid->ClueSettings.ClueFont.Name = "Times New Roman";
    f.Grid->ClueSettings.ClueFont.SetSize(11);
    f.Grid->ClueSettings.ClueFont.Charset = 0;
    // The table's only font takes index 0, so the missing clue font is appended as \f1 and the
    // index comes back as 1.
    f.Grid->SetRtfFontList({"fswiss\\fcharset0 Arial;"});
    int index = -1;
    const std::string header = BuildClueRtfHeader(*f.Grid, index);
    EXPECT_EQ(index, 1);
    // RTF gives font sizes in half points, so 11 points become \fs22.
    EXPECT_EQ(header, "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                      "{\\f1\\nil Times New Roman;}}\\pard\\f1\\fs22");
    // Every size is replaced by the clue font's, but \fsx has no digits and is left as it is.
    EXPECT_EQ(SetRtfFontSizes(*f.Grid, "{\\fs20 a\\fsx\\fs8}"), "{\\fs22 a\\fsx\\fs22}");
    // The group that held only the paragraph ends goes along with its braces; the outer closing
    // brace stays.
    EXPECT_EQ(StripTrailingParagraph("abc{\\par\\par}}"), "abc}");
}

} // namespace
