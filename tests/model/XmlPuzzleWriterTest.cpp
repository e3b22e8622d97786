/*
 * Checks what the XML writer puts into a document and what it reports back to its caller. A test
 * fills a small grid through GridFixture, has WriteDocument turn it into text, and judges that
 * text by linting it, by parsing it with pugixml and looking at single nodes, or by comparing
 * strings. Some checks look instead at what the write leaves behind: the Unwritten flag in the
 * options, the answer list, the error text and the selection in the grid. Clues, headings and
 * arrows have to be in the grid before the write, since nothing is added to the text afterwards.
 */
#include "XmlTestSupport.h"
#include "common/RtfReader.h"
#include "common/RtfWriter.h"

#include <gtest/gtest.h>

using namespace xml_test;

namespace {

// A 5 x 5 crossword with blocks in the corners of the middle row.
const std::vector<std::string> Crossword = {
    "CATS#", //
    "A#O#A", //
    "REDOX", //
    "E#O#E", //
    "SLOPS",
};

// Parses into the caller's document because the returned node is only a handle into it, so the
// document must outlive the use of the node. A failed parse is recorded without ending the test,
// since a gtest ASSERT cannot stand in a function that returns a value.
pugi::xml_node Puzzle(pugi::xml_document &document, const std::string &text)
{
    EXPECT_TRUE(ParseXmlText(document, text));
    return GetPuzzleBinding(document);
}

// Gives clues to three of the six entries of Crossword: CATS across, CARES down and REDOX across.
// The other three entries stay without, which lets a test tell a list of entries from a list of
// clues.
void SetPlainClues(GridFixture &f)
{
    f.At(1, 1).GetOrCreateClue(wdAcross).Text = "Pets";
    f.At(1, 1).GetOrCreateClue(wdDown).Text = "Look after";
    f.At(1, 3).GetOrCreateClue(wdAcross).Text = "Kind of reaction";
}

TEST(XmlPuzzleWriter, WritesAWellFormedDocumentTwiceAlike)
{
    GridFixture f(Crossword);
    SetPlainClues(f);
    // The < and & cannot stand raw in XML text, so a title copied without escaping would fail the
    // lint below.
    f.Grid->Info.Title = u"Title with <angle> & \"quotes\"";
    TXmlSaveOptions options = FileSaveOptions();
    const std::string first = WriteDocument(*f.Grid, options);
    const std::string second = WriteDocument(*f.Grid, options);
    // Both writes use the same grid and the same options object, so a write must not change either
    // in a way that shows in the next document.
    EXPECT_EQ(first, second);
    const LintResult lint = RunXmlLint(first);
    EXPECT_EQ(lint.Status, 0) << lint.Messages << first;
}

TEST(XmlPuzzleWriter, EntriesAcrossFirstThenDownWithRanges)
{
    GridFixture f(Crossword);
    SetPlainClues(f);
    TXmlSaveOptions options = FileSaveOptions();
    pugi::xml_document document;
    const pugi::xml_node crossword =
        XmlChild(Puzzle(document, WriteDocument(*f.Grid, options)), "crossword");
    // An ASSERT, because the checks that follow all read from this node.
    ASSERT_TRUE(crossword);
    std::vector<std::string> words;
    // Each word becomes id:x/y, with a range on the axis the entry runs along. CATS covers columns
    // 1 to 4 of row 1 and gives 1:1-4/1; AXES runs down column 5 from row 2, below the block, and
    // gives 6:5/2-5. The ids run on from the across entries into the down entries, so they are not
    // the numbers printed in the grid: 1 across and 1 down have the ids 1 and 4.
    for (const pugi::xml_node &word : XmlChildren(crossword, "word"))
        words.push_back(std::string(XmlAttr(word, "id")) + ":" + XmlAttr(word, "x").data() + "/" +
                        XmlAttr(word, "y").data());
    const std::vector<std::string> expected = {
        "1:1-4/1", "2:1-5/3", "3:1-5/5", "4:1/1-5", "5:3/1-5", "6:5/2-5",
    };
    EXPECT_EQ(words, expected);
    const pugi::xml_node grid = XmlChild(crossword, "grid");
    // Blocks are written as cells too, so the count is the full 5 x 5.
    EXPECT_EQ(XmlChildren(grid, "cell").size(), 25u);
    // The second cell holds an A that starts no entry, so it has a solution but its number reads
    // as empty.
    EXPECT_EQ(std::string(XmlAttr(XmlChildren(grid, "cell")[1], "solution")), "A");
    EXPECT_EQ(std::string(XmlAttr(XmlChildren(grid, "cell")[1], "number")), "");
    const pugi::xml_node look = XmlChild(grid, "grid-look");
    EXPECT_EQ(std::string(XmlAttr(look, "numbering-scheme")), "normal");
    EXPECT_EQ(std::string(XmlAttr(look, "clue-square-divider-width")), "0.7");
    // Black is left out; the default line colour is the window-text colour, which is black too
    // but not the value 0.
    EXPECT_TRUE(XmlAttr(look, "block-color").empty());
    EXPECT_FALSE(XmlAttr(look, "grid-line-color").empty());
}

TEST(XmlPuzzleWriter, ControlCharactersAndOddMetadataNamesStillGiveAWellFormedDocument)
{
    GridFixture f(Crossword);
    // XML 1.0 does not allow the bell and backspace characters even as character references, so
    // escaping is no help and the writer has to drop them.
    f.At(1, 1).GetOrCreateClue(wdAcross).Text = "Bell\x07 and backspace\x08 marks";
    f.Grid->Info.Title = u"Tab\tand\x01start";
    // The second item repeats the field that Info.Title already fills; only one title element may
    // come out.
    f.Grid->Info.Metadata = {u"date=2024-01-01", u"title=not twice"};
    // A custom name becomes an element name. A blank or a leading digit is not legal there, and a
    // prefix would need a declared namespace, so the first three are left out. The last has
    // nothing but blanks as its value and is left out too, which leaves good-key.
    f.Grid->Info.CustomMetadata = {u"my key=blank in the name", u"x:y=prefix", u"1st=digit first",
                                   u"good-key=kept", u"empty=  "};
    TXmlSaveOptions options = FileSaveOptions();
    const std::string text = WriteDocument(*f.Grid, options);
    const LintResult lint = RunXmlLint(text);
    EXPECT_EQ(lint.Status, 0) << lint.Messages << text;
    pugi::xml_document document;
    const pugi::xml_node metadata = XmlChild(Puzzle(document, text), "metadata");
    std::vector<std::string> names;
    for (pugi::xml_node child = metadata.first_child(); child; child = child.next_sibling())
        names.push_back(child.name());
    const std::vector<std::string> expected = {"title",       "creator", "copyright",
                                               "description", "date",    "good-key"};
    EXPECT_EQ(names, expected);
    // The tab is legal in XML and stays, while \x01 goes without leaving a blank in its place.
    EXPECT_EQ(XmlChildText(metadata, "title"), "Tab\tandstart");
}

TEST(XmlPuzzleWriter, EmptyCluesWriteNoListAndCountAsUnwritten)
{
    GridFixture f(Crossword);
    TXmlSaveOptions options = FileSaveOptions();
    pugi::xml_document document;
    const pugi::xml_node crossword =
        XmlChild(Puzzle(document, WriteDocument(*f.Grid, options)), "crossword");
    EXPECT_FALSE(XmlChild(crossword, "clues"));
    // The write reports entries without clues in two places: this flag in the caller's options and
    // a selection left in the grid.
    EXPECT_TRUE(options.Unwritten);
    EXPECT_TRUE(f.Grid->HasSelection);
}

TEST(XmlPuzzleWriter, RichClueBecomesSpanAndStyleElements)
{
    GridFixture f(Crossword);
    SetPlainClues(f);
    f.Grid->SetRtfFontList({"fnil\\fcharset0 Arial;"});
    TRichDocument rich;
    rich.Fonts.push_back({"fnil", -1, 0, u"Arial"});
    TRichCharFormat plain;
    plain.FontIndex = 0;
    TRichCharFormat bold = plain;
    bold.Bold = true;
    rich.Paragraphs[0].Append(u"Plain ", plain);
    rich.Paragraphs[0].Append(u"bold & <b>", bold);
    rich.Paragraphs[0].Append(u" end", plain);
    // The markup is written against a copy of the grid's own font list, so that the fonts it uses
    // are ones the grid knows.
    std::vector<std::string> fonts = f.Grid->RtfFontList();
    TClue &clue = f.At(1, 1).GetOrCreateClue(wdAcross);
    clue.Text = WriteClueMarkup(fonts, rich);
    // Text now holds markup, so this flag has to change along with it.
    clue.PlainText = false;
    TXmlSaveOptions options = FileSaveOptions();
    const std::string text = WriteDocument(*f.Grid, options);
    EXPECT_EQ(RunXmlLint(text).Status, 0);
    pugi::xml_document document;
    const pugi::xml_node list = XmlChild(XmlChild(Puzzle(document, text), "crossword"), "clues");
    const pugi::xml_node element = XmlChild(list, "clue");
    std::vector<std::string> parts;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        parts.push_back(std::string(child.name()) + "=" + child.child_value());
    // Three runs give three sibling elements: span for the plain ones and b for the bold one. The
    // parser has already undone the escapes, so & and <b> show as they were typed. The blanks at
    // the inner ends of the plain runs are text and have to survive.
    const std::vector<std::string> expected = {"span=Plain ", "b=bold & <b>", "span= end"};
    EXPECT_EQ(parts, expected);
}

// Inside a clue or a heading of styled runs every blank and line break is text: any other
// reader's text of each is the clue's own, with nothing of the document's layout in it.
TEST(XmlPuzzleWriter, StyledCluesAndHeadingsAreTheirOwnTextToAnyReader)
{
    GridFixture f(Crossword);
    f.Grid->SetRtfFontList({"fnil\\fcharset0 Arial;"});
    TCluePropRec &props = f.Grid->ClueSettings.ClueProps;
    props.HeadingStyle = 1 | 2; // bold and italic
    props.AcrossHeading = "Across clues";
    props.DownHeading = "Down clues";
    TRichCharFormat plain;
    plain.FontIndex = 0;
    TRichCharFormat italic = plain;
    italic.Italic = true;
    TRichCharFormat boldItalic = italic;
    boldItalic.Bold = true;
    TRichCharFormat sub = plain;
    sub.VerticalAlign = TRichVerticalAlign::Subscript;
    using Runs = std::vector<std::pair<std::u16string, TRichCharFormat>>;
    // The cases stand in the order in which the document lists the clues, across before down,
    // because the loop below finds each clue by its place. The last case has no blank between its
    // runs, so an indent or line break put between the two elements would show up in its text.
    const struct
    {
        TPoint At;
        TWordDirection Direction;
        Runs Clue;
        const char *Text;
    } cases[] = {
        {{1, 1}, wdAcross, {{u"big", italic}, {u" cat", plain}}, "big cat"},
        {{1, 3},
         wdAcross,
         {{u"H", plain}, {u"2", sub}, {u"O", plain}, {u" and ", plain}, {u"more", boldItalic}},
         "H2O and more"},
        {{1, 1}, wdDown, {{u"Look", boldItalic}, {u"after", italic}}, "Lookafter"},
    };
    for (const auto &c : cases) {
        TRichDocument rich;
        rich.Fonts.push_back({"fnil", -1, 0, u"Arial"});
        for (const auto &[text, format] : c.Clue)
            rich.Paragraphs[0].Append(text, format);
        std::vector<std::string> fonts = f.Grid->RtfFontList();
        TClue &clue = f.At(c.At.X, c.At.Y).GetOrCreateClue(c.Direction);
        clue.Text = WriteClueMarkup(fonts, rich);
        clue.PlainText = false;
    }
    TXmlSaveOptions options = FileSaveOptions();
    const std::string text = WriteDocument(*f.Grid, options);
    // Matching on local-name() finds the elements whatever namespace they are in.
    const std::string lists = "//*[local-name()='clues']";
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The parentheses make the index count over all the lists together; without them [1] would
        // pick the first clue of each list. XPath counts from 1, hence i + 1: the case with i = 2
        // is the third clue, the one that reads Lookafter.
        const std::string clue =
            "(" + lists + "/*[local-name()='clue'])[" + std::to_string(i + 1) + "]";
        const LintResult lint = XmlLintString(text, clue);
        ASSERT_EQ(lint.Status, 0) << lint.Messages;
        EXPECT_EQ(lint.Output, cases[i].Text) << text;
    }
    int list = 1;
    for (const std::string &heading : {props.AcrossHeading, props.DownHeading}) {
        const std::string title =
            "(" + lists + "/*[local-name()='title'])[" + std::to_string(list++) + "]";
        EXPECT_EQ(XmlLintString(text, title).Output, heading) << text;
    }
}

TEST(XmlPuzzleWriter, ClueSquareCluesLinkToTheirEntriesAndReportProblems)
{
    GridFixture f({
        "*AB", //
        "C..", //
        "D..",
    });
    TClueSquare &square = f.ClueAt(1, 1);
    // A line of just "-" divides the clues of a square, so these three lines are two clues, one
    // for each arrow set below.
    square.ClueLines = {"Across clue", "-", "Down clue"};
    square.Arrows = ArrowBit(akRight) | ArrowBit(akDown);
    square.RightArrowOffset = -1;
    f.Grid->Renumber();
    TXmlSaveOptions options = FileSaveOptions();
    std::string error;
    const std::string text = WriteDocument(*f.Grid, options, nullptr, &error);
    EXPECT_EQ(RunXmlLint(text).Status, 0);
    EXPECT_EQ(error, "");
    pugi::xml_document document;
    const pugi::xml_node grid = XmlChild(XmlChild(Puzzle(document, text), "crossword"), "grid");
    const pugi::xml_node clueCell = XmlChildren(grid, "cell").front();
    const std::vector<pugi::xml_node> clues = XmlChildren(clueCell, "clue");
    ASSERT_EQ(clues.size(), 2u);
    EXPECT_EQ(std::string(clues[0].child_value()), "Across clue");
    EXPECT_FALSE(XmlAttr(clues[0], "word").empty());
    EXPECT_FALSE(XmlAttr(clues[1], "word").empty());
    // The arrow into (2, 1) starts a quarter square above the middle.
    bool sawFraction = false;
    // An arrow is written under the cell it points into, so the search goes over all cells and not
    // just the clue cell.
    for (const pugi::xml_node &cell : XmlChildren(grid, "cell"))
        for (const pugi::xml_node &arrow : XmlChildren(cell, "arrow"))
            if (XmlAttr(arrow, "from") == "left")
                sawFraction = XmlAttr(arrow, "from-fraction") == "0.25";
    EXPECT_TRUE(sawFraction);

    // Three clues meet two arrows, so one clue has no entry to go to; with the single clue further
    // down it is an arrow that is left over. The same string receives both messages, so each write
    // has to replace what it held.
    square.ClueLines = {"Only one", "-", "Two", "-", "Three"};
    WriteDocument(*f.Grid, options, nullptr, &error);
    EXPECT_EQ(error, "Some clue square clues are not linked to words");
    square.ClueLines = {"Only one"};
    WriteDocument(*f.Grid, options, nullptr, &error);
    EXPECT_EQ(error, "Some clue square clues have more arrows than clues");
    // The square with the problem is selected in the grid after these writes.
    EXPECT_TRUE(f.At(1, 1).Selected != 0);
}

// A line of a clue square that holds a line break itself (as files of earlier versions may give
// it) is two lines of the square in the document, not one line of both words.
TEST(XmlPuzzleWriter, ALineBreakInsideAClueSquareLineIsALineOfTheDocument)
{
    // Every variant has to give the same text: "\r\n" counts as one break, not two, and the blank
    // before "\n" disappears with the break.
    for (const char *lineBreak : {"\n", "\r", "\r\n", " \n", "\f"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(lineBreak)));
        GridFixture f({"*AB"});
        TClueSquare &square = f.ClueAt(1, 1);
        // With no "-" among them all the lines belong to one clue, and the two strings make three
        // lines.
        square.ClueLines = {std::string("first") + lineBreak + "second", "third"};
        square.Arrows = ArrowBit(akRight);
        f.Grid->Renumber();
        TXmlSaveOptions options = FileSaveOptions();
        pugi::xml_document document;
        const pugi::xml_node grid = XmlChild(
            XmlChild(Puzzle(document, WriteDocument(*f.Grid, options)), "crossword"), "grid");
        // The expected text holds a backslash followed by the letter n, two ordinary characters,
        // at each line end; hence the doubled backslashes.
        EXPECT_EQ(XmlChildText(grid.find_child_by_attribute("type", "clue"), "clue"),
                  "first\\nsecond\\nthird");
    }
}

TEST(XmlPuzzleWriter, AnswerListHoldsWordsAndDisplayForms)
{
    GridFixture f(Crossword);
    SetPlainClues(f);
    f.At(1, 3).GetOrCreateClue(wdAcross).DisplayAnswer = "red ox";
    f.At(1, 3).Clue(wdAcross)->Answer = "REDOX";
    TXmlSaveOptions options = FileSaveOptions();
    // The old item must be gone after the write. Six answers are expected, one for each entry,
    // although only three entries have clues.
    std::vector<std::string> answers = {"stale"};
    WriteDocument(*f.Grid, options, &answers);
    ASSERT_EQ(answers.size(), 6u);
    // A backspace character parts the word from its display form. The literal is split after \x08
    // because c and a are hex digits and would be read as part of the escape. CATS has no display
    // answer, so its lower-case form serves; REDOX shows the one set above.
    EXPECT_EQ(answers[0], "CATS\x08"
                          "cats");
    EXPECT_EQ(answers[1], "REDOX\x08red ox");
}

TEST(XmlPuzzleWriter, RandomOrderWithoutAlphabetStillLabelsEveryClue)
{
    GridFixture f(Crossword);
    SetPlainClues(f);
    // An empty alphabet offers no letters to label clues with, yet the number attribute of each
    // clue must still be filled.
    f.Grid->Alphabet.clear();
    f.Grid->ClueSettings.ClueProps.ClueOrder = coRandom;
    TXmlSaveOptions options = FileSaveOptions();
    const std::string text = WriteDocument(*f.Grid, options);
    pugi::xml_document document;
    const pugi::xml_node list = XmlChild(XmlChild(Puzzle(document, text), "crossword"), "clues");
    EXPECT_EQ(std::string(XmlAttr(list, "ordering")), "random");
    const std::vector<pugi::xml_node> clues = XmlChildren(list, "clue");
    // In random order the two across clues and the one down clue stand together in a single list.
    EXPECT_EQ(clues.size(), 3u);
    for (const pugi::xml_node &clue : clues)
        EXPECT_FALSE(XmlAttr(clue, "number").empty());
}

} // namespace
