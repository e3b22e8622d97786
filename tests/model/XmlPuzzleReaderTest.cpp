/*
 * Feeds small puzzle documents, built as text, to the XML reader and checks the grid, the report
 * or the refusal that comes out. Document wraps the content of a puzzle kind, Cells and OpenGrid
 * supply its grid, and Load parses the text and hands the puzzle node to the grid of a
 * GridFixture, which has to be made in the size the document states. Tests that need the report of
 * unplaced clues call LoadFromXml themselves. Others write the grid out and read it again, and the
 * last ones exercise the import step before the grid and the zip functions beneath it.
 */
#include "XmlTestSupport.h"
#include "model/XmlPuzzleFile.h"
#include "model/XmlStepCount.h"
#include "model/ZipArchive.h"
#include "platform/RecordingCanvas.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/ReaderRefusal.h"

#include <gtest/gtest.h>

using namespace xml_test;

namespace {

// A 3 x 3 crossword document around the given kind content (grid cells, words, clues).
std::string Document(const std::string &inner, const std::string &kind = "crossword",
                     const std::string &kindAttributes = "")
{
    // kindAttributes is joined straight to the element name, so it must begin with a space. The
    // line end after the declaration matters too: the import test cuts the declaration off and
    // expects the rest to start with it.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<puzzles><rectangular-puzzle><metadata><title>T</title></metadata><" +
           kind + kindAttributes + ">" + inner + "</" + kind + "></rectangular-puzzle></puzzles>";
}

std::string Cells(const std::string &extra = "")
{
    std::string cells = "<grid width=\"3\" height=\"3\">";
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
            cells += "<cell x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                     "\" solution=\"" + std::string(1, char('A' + (y - 1) * 3 + x - 1)) + "\"/>";
    return cells + extra + "</grid>";
}

void Load(GridFixture &f, const std::string &text)
{
    pugi::xml_document document;
    // A failed ASSERT leaves only this function, and the calling test goes on with an untouched
    // grid. Exceptions from the load pass through to the caller, which the refusal tests depend
    // on.
    ASSERT_TRUE(ParseXmlText(document, text));
    f.Grid->LoadFromXml(XmlNodeText(GetPuzzleBinding(document)));
}

TEST(XmlPuzzleReader, OutOfRangeInputIsRefusedAndNothingOutsideTheGridChanges)
{
    // Each document has one fault in a place where the reader turns text into a number or a
    // position: cells, word ranges, key words, sudoku boxes and arrow fractions. The name
    // identifies the case in a failure message.
    const struct
    {
        const char *name;
        std::string document;
    } cases[] = {
        {"cell x 0", Document(Cells("<cell x=\"0\" y=\"1\" type=\"block\"/>"))},
        {"cell y 4", Document(Cells("<cell x=\"1\" y=\"4\" type=\"block\"/>"))},
        {"cell x huge", Document(Cells("<cell x=\"99999999999\" y=\"1\"/>"))},
        {"cell x text", Document(Cells("<cell x=\"Clue\" y=\"1\"/>"))},
        {"cell x empty", Document(Cells("<cell y=\"1\"/>"))},
        {"word range huge", Document(Cells() + "<word id=\"1\" x=\"1-99999\" y=\"1\"/><clues>"
                                               "<clue word=\"1\" number=\"1\">c</clue></clues>")},
        {"word range outside",
         Document(Cells() + "<word id=\"1\" x=\"2-4\" y=\"1\"/><clues>"
                            "<clue word=\"1\" number=\"1\">c</clue></clues>")},
        {"word cells outside",
         Document(Cells() + "<word id=\"1\"><cells x=\"1\" y=\"0\"/></word><clues>"
                            "<clue word=\"1\" number=\"1\">c</clue></clues>")},
        {"key word outside",
         Document(Cells() + "<word id=\"1\" x=\"1-3\" y=\"5\" keyword=\"true\"/>")},
        {"key word bent", Document(Cells() + "<word id=\"1\" x=\"1-3\" y=\"1-2\" keyword=\"1\"/>")},
        {"key word square outside",
         Document(Cells() + "<word id=\"1\" keyword=\"true\"><cells x=\"9\" y=\"1\"/></word>")},
        {"sudoku boxes", Document(Cells(), "sudoku", " box-width=\"2\" box-height=\"2\"")},
        {"sudoku boxes not numbers", Document(Cells(), "sudoku", " box-width=\"three\"")},
        {"arrow fraction",
         Document(Cells("<cell x=\"1\" y=\"1\" type=\"clue\"/><cell x=\"2\" y=\"1\"><arrow "
                        "from=\"left\" to=\"right\" from-fraction=\"lots\"/></cell>"))},
    };
    for (const auto &c : cases) {
        // A fresh grid for each case keeps what an earlier refused load may have left from hiding
        // or causing a failure.
        GridFixture f(3, 3);
        // An exception derived from EQvError passes as well, so the cases need not share one exact
        // type.
        EXPECT_THROW(Load(f, c.document), EQvError) << c.name;
        // The shared square outside the grid is as blank as ever.
        const TSquare &outside = f.Grid->GetSquare(0, 1);
        // Column 0 lies outside the grid. A reader that wrote the cell before checking its
        // position would show up here as a changed type or letter.
        EXPECT_EQ(outside.SquareType, stLetter) << c.name;
        EXPECT_EQ(outside.Letter, UnfilledLetterCode) << c.name;
        EXPECT_EQ(f.Grid->History().Count(), 0) << c.name;
    }
}

// A square named by more than one cell takes the type of the last; a change of type replaces
// the square's object, which must not be used afterwards.
TEST(XmlPuzzleReader, SquareNamedTwiceTakesItsLastCell)
{
    // Cells has already made x 2, y 2 a letter, so with the two cells of a case the square is
    // named three times. The cases change from clue to letter, to block and to clue again, and
    // from block to clue, with attributes or a child clue on the last cell that have to reach the
    // new object.
    const struct
    {
        const char *cells;
        TSquareType type;
    } cases[] = {
        {"<cell x=\"2\" y=\"2\" type=\"clue\"/><cell x=\"2\" y=\"2\" solution=\"L\" "
         "background-shape=\"circle\" left-bar=\"true\"/>",
         stLetter},
        {"<cell x=\"2\" y=\"2\" type=\"clue\"/><cell x=\"2\" y=\"2\" type=\"block\" "
         "background-color=\"#FF0000\"/>",
         stBlock},
        {"<cell x=\"2\" y=\"2\" type=\"block\"/><cell x=\"2\" y=\"2\" type=\"clue\">"
         "<clue>Go</clue></cell>",
         stClue},
        {"<cell x=\"2\" y=\"2\" type=\"clue\"/><cell x=\"2\" y=\"2\" type=\"clue\">"
         "<clue>Go</clue></cell>",
         stClue},
    };
    for (const auto &c : cases) {
        GridFixture f(3, 3);
        Load(f, Document(Cells(c.cells)));
        EXPECT_EQ(f.At(2, 2).SquareType, c.type) << c.cells;
        EXPECT_EQ(f.Grid->History().Count(), 0);
    }
}

TEST(XmlPuzzleReader, KeyWordOfMoreThanFiftySquaresIsRefused)
{
    // All 51 entries name the same square, which lies inside the grid, so no position is at fault
    // and only the number of squares passes the limit of 50.
    std::string cells;
    for (int i = 0; i < 51; ++i)
        cells += "<cells x=\"1\" y=\"1\"/>";
    GridFixture f(3, 3);
    EXPECT_THROW(
        Load(f, Document(Cells() + "<word id=\"1\" keyword=\"true\">" + cells + "</word>")),
        EXmlValueError);
}

TEST(XmlPuzzleReader, UnsupportedKindAndPicturelessRangeCellsAreRefusedWithAMessage)
{
    GridFixture f(3, 3);
    // RefusalOf runs the load and hands back the refusal's text and caption and the number of
    // message boxes shown, so the wording can be compared.
    const ReaderRefusal kind = RefusalOf([&] { Load(f, Document(Cells(), "acrostic")); });
    EXPECT_TRUE(kind.Refused);
    EXPECT_EQ(kind.Text, "Unsupported or missing puzzle type");
    EXPECT_EQ(kind.Caption, "Open Puzzle");
    // The cell spans columns 2 and 3 and brings no picture with it.
    const ReaderRefusal range =
        RefusalOf([&] { Load(f, Document(Cells("<cell x=\"2-3\" y=\"1\" type=\"block\"/>"))); });
    EXPECT_EQ(range.Text, "Quorvane doesn't support squares larger than 1 cell");
    // The reader reports by its refusal alone; showing a box is left to its caller.
    EXPECT_EQ(kind.BoxesShown + range.BoxesShown, 0u);
}

TEST(XmlPuzzleReader, NamespacesAndPrefixesPlayNoPart)
{
    const std::string plain = Document(Cells("<cell x=\"2\" y=\"2\" type=\"block\"/>"));
    // The same grid as the plain document, with a prefix on every element. Attributes carry none,
    // as is usual in XML.
    std::string prefixed =
        "<?xml version=\"1.0\"?><p:puzzles xmlns:p=\"urn:x\"><p:rectangular-puzzle>"
        "<p:crossword><p:grid width=\"3\" height=\"3\">";
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
            prefixed += "<p:cell x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                        "\" solution=\"" + std::string(1, char('A' + (y - 1) * 3 + x - 1)) + "\"/>";
    prefixed += "<p:cell x=\"2\" y=\"2\" type=\"block\"/></p:grid></p:crossword>"
                "</p:rectangular-puzzle></p:puzzles>";
    GridFixture a(3, 3);
    GridFixture b(3, 3);
    Load(a, plain);
    Load(b, prefixed);
    // Comparing the two grids shows that the prefix makes no difference, but two grids that were
    // both left unread would agree as well.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(a.Grid->SquareAtIndex(i).SquareType, b.Grid->SquareAtIndex(i).SquareType);
        EXPECT_EQ(a.Grid->SquareAtIndex(i).Letter, b.Grid->SquareAtIndex(i).Letter);
    }
    // The block shows that the cells were really read.
    EXPECT_EQ(a.At(2, 2).SquareType, stBlock);
}

TEST(XmlPuzzleReader, MissingPartsReadAsDefaults)
{
    GridFixture f(3, 3);
    // Both settings are given values first, to tell a reset from a setting left alone: the load
    // clears ThickBorder, while the clue order, which the document does not mention, stays
    // alphabetical.
    f.Grid->Layout.ThickBorder = true;
    f.Grid->ClueSettings.ClueProps.ClueOrder = coAlphabetical;
    Load(f, Document("<grid width=\"3\" height=\"3\"><cell x=\"1\" y=\"1\"/>"
                     "<cell x=\"2\" y=\"1\" type=\"Clue\"/></grid>"));
    EXPECT_FALSE(f.Grid->Layout.ThickBorder);
    EXPECT_FALSE(f.Grid->ItalianBlocks);
    EXPECT_EQ(f.Grid->Alphabet, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(f.Grid->ClueSettings.ClueProps.ClueOrder, coAlphabetical);
    EXPECT_EQ(f.At(1, 1).SquareType, stLetter);
    EXPECT_EQ(f.At(1, 1).Letter, UnfilledLetterCode);
    // Type names are case-sensitive, so "Clue" is not a clue square and falls back to a letter.
    EXPECT_EQ(f.At(2, 1).SquareType, stLetter);
    // The document has no cell for this square, and a square without a cell is a void.
    EXPECT_EQ(f.At(3, 3).SquareType, stVoid);
}

TEST(XmlPuzzleReader, WordCellsAreCutIntoRuns)
{
    GridFixture f(3, 3);
    // Both words give their squares one by one. The reader has to join neighbours into a run and
    // take the direction from it: word 1 goes along row 1 and word 2 down column 1, from the same
    // first square.
    Load(f, Document(Cells() +
                     "<word id=\"1\"><cells x=\"1\" y=\"1\"/><cells x=\"2\" y=\"1\"/>"
                     "<cells x=\"3\" y=\"1\"/></word>"
                     "<word id=\"2\"><cells x=\"1\" y=\"1\"/><cells x=\"1\" y=\"2\"/>"
                     "<cells x=\"1\" y=\"3\"/></word>"
                     "<clues><title>Across</title><clue word=\"1\" number=\"1\">One</clue></clues>"
                     "<clues><title>Down</title><clue word=\"2\" number=\"1\">Two</clue></clues>"));
    // Both clues are dereferenced below, so a missing one must end the test here.
    ASSERT_TRUE(f.At(1, 1).Clue(wdAcross));
    ASSERT_TRUE(f.At(1, 1).Clue(wdDown));
    EXPECT_EQ(f.At(1, 1).Clue(wdAcross)->Text, "One");
    EXPECT_EQ(f.At(1, 1).Clue(wdDown)->Text, "Two");
    // The document states no format; "3" is the length of the down entry through the three squares
    // of column 1.
    EXPECT_EQ(f.At(1, 1).Clue(wdDown)->Format, "3");
    EXPECT_EQ(f.Grid->ClueSettings.ClueProps.AcrossHeading, "Across");
}

// A 5 x 5 grid of letters with no blocks: an across entry starts each row and a down entry each
// column.
std::string OpenGrid()
{
    // The letters run from A to Y, since the last square, x 5, y 5, gives 'A' + 4 * 5 + 4. Without
    // blocks or bars each row and each column is one entry of five, which makes the results in the
    // table below easy to work out.
    std::string cells = "<grid width=\"5\" height=\"5\">";
    for (int y = 1; y <= 5; ++y)
        for (int x = 1; x <= 5; ++x)
            cells += "<cell x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                     "\" solution=\"" + std::string(1, char('A' + (y - 1) * 5 + x - 1)) + "\"/>";
    return cells + "</grid>";
}

// The clues of a grid, one line per clue slot ("x,y A|D text", with "<" and ">" for the
// neighbours of a linked member), then one line per continue-word mark.
std::vector<std::string> DescribeClues(const TGrid &grid)
{
    // Names an entry by its first square and direction, for example "5,1D".
    const auto name = [](int x, int y, TWordDirection d) {
        return std::to_string(x) + "," + std::to_string(y) + (d == wdAcross ? "A" : "D");
    };
    std::vector<std::string> lines;
    // The lines come out in grid order, across before down on a square, and the expected lists
    // must follow that order.
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &s = grid.SquareAtIndex(i);
        for (const TWordDirection d : {wdAcross, wdDown}) {
            if (const TClue *clue = s.Clue(d)) {
                std::string line = name(s.Col(), s.Row(), d) + " " + clue->Text;
                // A head has no entry before it, so its Prev fields are not read. In a group of
                // two the head shows only ">" and the member only "<".
                if (clue->Link && !clue->Link->IsHead())
                    line += " <" + name(clue->Link->PrevX, clue->Link->PrevY, clue->Link->PrevDir);
                if (clue->Link && clue->Link->HasNext())
                    line += " >" + name(clue->Link->NextX, clue->Link->NextY, clue->Link->NextDir);
                lines.push_back(line);
            }
            // A mark belongs to a square and direction that may hold no clue at all, so it is
            // tested outside the clue's condition.
            if (s.ContinuesWord(d))
                lines.push_back("mark " + name(s.Col(), s.Row(), d));
        }
    }
    return lines;
}

// Each entry holds one clue. A word that claims an entry another word holds, that runs off the
// grid's entries (diagonal, bent, repeating an entry, part of an entry) or starts where no entry
// starts is left out whole and named; it never links, marks or overwrites other entries.
TEST(XmlPuzzleReader, WordsThatDoNotFitTheGridAreLeftOutAndNamed)
{
    // Attributes alone, without an element, so that they fit in a word as well as in a cells
    // element.
    const std::string row1 = "x=\"1-5\" y=\"1\"";
    // Column 5 as a whole, including the corner it shares with row 1. Following row 1 it is a
    // complete second entry, which the reader links to the first.
    const std::string col5 = "<cells x=\"5\" y=\"1-5\"/>";
    // In the shared member case word 1 takes row 1 and column 5; word 2 wants row 3 and column 5,
    // and loses both although row 3 is free. The last case gives column 5 without its corner, as y
    // 2-5: the word turns off the end of row 1 and goes on, so the reader sets a continue-word
    // mark on 5,1D and makes no link.
    const struct
    {
        const char *name;
        std::string words; // word 1 and word 2, named by the across clues "One" and "Two"
        // What DescribeClues must return after the load.
        std::vector<std::string> clues;
        // The messages of the report: list heading, clue number, clue text and the reason.
        std::vector<std::string> unplaced;
    } cases[] = {
        {"same start and direction twice",
         "<word id=\"1\" " + row1 + "/><word id=\"2\" x=\"1-3\" y=\"1\"/>",
         {"1,1A One"},
         {"Across 2: Two (its entry already has a clue)"}},
        {"the same path twice",
         "<word id=\"1\" " + row1 + "/><word id=\"2\" " + row1 + "/>",
         {"1,1A One"},
         {"Across 2: Two (its entry already has a clue)"}},
        {"linked groups sharing a member",
         "<word id=\"1\" " + row1 + ">" + col5 + "</word><word id=\"2\" x=\"1-5\" y=\"3\">" + col5 +
             "</word>",
         {"1,1A One >5,1D", "5,1D  <1,1A"},
         {"Across 2: Two (it shares entries with another clue)"}},
        {"a word over another word's start",
         "<word id=\"1\" x=\"5\" y=\"1-5\"/><word id=\"2\" " + row1 + ">" + col5 + "</word>",
         {"5,1D One"},
         {"Across 2: Two (it shares entries with another clue)"}},
        {"an entry repeated in one word",
         "<word id=\"1\" " + row1 + ">" + col5 + "<cells " + row1 + "/>" + col5 + "</word>",
         {},
         {"Across 1: One (its squares do not follow the grid's entries)"}},
        {"a diagonal",
         "<word id=\"1\"><cells x=\"1\" y=\"1\"/><cells x=\"2\" y=\"2\"/><cells x=\"3\" "
         "y=\"3\"/></word><word id=\"2\" x=\"1-5\" y=\"2\"/>",
         {"1,2A Two"},
         {"Across 1: One (its squares do not follow the grid's entries)"}},
        {"a path that bends inside an entry",
         "<word id=\"1\" x=\"1-3\" y=\"1\"><cells x=\"3\" y=\"2-5\"/></word>",
         {},
         {"Across 1: One (its squares do not follow the grid's entries)"}},
        {"a start where no entry starts",
         "<word id=\"1\" x=\"3-5\" y=\"2\"/>",
         {},
         {"Across 1: One (no entry of the grid starts on its first square)"}},
        {"a word the document lacks",
         "<word id=\"7\" " + row1 + "/>",
         {},
         {"Across 1: One (it names no word of the puzzle)"}},
        {"a whole entry turning off its end",
         "<word id=\"1\" " + row1 + "><cells x=\"5\" y=\"2-5\"/></word>",
         {"1,1A One", "mark 5,1D"},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GridFixture f(5, 5);
        pugi::xml_document document;
        std::string clues = "<clues><title>Across</title><clue word=\"1\" number=\"1\">One</clue>";
        // A clue for a second word that does not exist would add an unplaced clue of its own to
        // the report, so it is written only when the case has that word.
        if (c.words.find("id=\"2\"") != std::string::npos)
            clues += "<clue word=\"2\" number=\"2\">Two</clue>";
        ASSERT_TRUE(ParseXmlText(document, Document(OpenGrid() + c.words + clues + "</clues>")));
        // Load drops the report, so the steps are spelled out here to keep it.
        const TXmlReadReport report = f.Grid->LoadFromXml(XmlNodeText(GetPuzzleBinding(document)));
        EXPECT_EQ(DescribeClues(*f.Grid), c.clues);
        EXPECT_EQ(report.UnplacedClues, c.unplaced);
        // These lists are short enough to be named in full; the count and the names part only
        // beyond the limit on names.
        EXPECT_EQ(report.UnplacedCount, c.unplaced.size());
        // Leaving a word out must not leave half a group behind, so the links still have to pass
        // their own check.
        EXPECT_NO_THROW(f.Grid->CheckLinks());
    }
}

// The across list comes first, so it can name the reference text of a member whose group is
// headed by a down entry; the text is kept all the same.
TEST(XmlPuzzleReader, MemberListedBeforeItsHeadKeepsItsReferenceText)
{
    GridFixture f(5, 5);
    // Word 1 runs down column 5 and then along row 1, so its head is 5,1 down and its first member
    // 1,1 across. The member's text "See 5" comes in the first list, before the head's clue has
    // been seen.
    Load(f, Document(OpenGrid() +
                     "<word id=\"1\" x=\"5\" y=\"1-5\"><cells x=\"1-5\" y=\"1\"/></word>"
                     "<clues><title>Across</title><clue word=\"1\" is-link=\"1\">See 5</clue>"
                     "</clues><clues><title>Down</title><clue word=\"1\" number=\"5\">Head</clue>"
                     "</clues>"));
    const TClue *head = f.At(5, 1).Clue(wdDown);
    const TClue *member = f.At(1, 1).Clue(wdAcross);
    // All four pointers are checked at once because the lines below go through them.
    ASSERT_TRUE(head && head->Link && member && member->Link);
    EXPECT_EQ(head->Text, "Head");
    EXPECT_EQ(member->Link->ReferenceText, "See 5");
}

// The nodes of a document: its elements and texts.
size_t nodeCount(const std::string &text)
{
    // The walker is called for each node beneath the document, at any depth. Attributes are not
    // nodes and do not count.
    struct TCounter : pugi::xml_tree_walker
    {
        size_t Nodes = 0;
        bool for_each(pugi::xml_node &) override
        {
            ++Nodes;
            // Returning false would end the traversal early.
            return true;
        }
    } counter;
    pugi::xml_document document;
    EXPECT_TRUE(ParseXmlText(document, text));
    document.traverse(counter);
    return counter.Nodes;
}

// Documents of many clues naming long words, and of many words and many clues, read in time
// proportional to their size: each word's path is read and placed once, and the clue list is
// indexed once.
TEST(XmlPuzzleReader, ManyCluesAndWordsReadInLinearTime)
{
    // The largest side the import accepts, written out again in the grid element below, so the two
    // must change together.
    const int side = 50;
    std::string cells = "<grid width=\"50\" height=\"50\">";
    for (int y = 1; y <= side; ++y)
        for (int x = 1; x <= side; ++x)
            cells += "<cell x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                     "\" solution=\"A\"/>";
    cells += "</grid>";
    // Every row, a group of fifty entries; and every other square of the grid, a path that
    // follows no entry.
    std::string words = "<word id=\"1\">";
    // One cells range per row makes a group of fifty across entries with 2500 squares in its path,
    // which is costly for a reader that goes over it again for each clue.
    for (int y = 1; y <= side; ++y)
        words += "<cells x=\"1-50\" y=\"" + std::to_string(y) + "\"/>";
    words += "</word><word id=\"2\">";
    // With i counting squares from 0, i = 52 gives x 3, y 2. The 1250 squares have a gap after
    // each one, so the word cannot be placed.
    for (int i = 0; i < side * side; i += 2)
        words += "<cells x=\"" + std::to_string(i % side + 1) + "\" y=\"" +
                 std::to_string(i / side + 1) + "\"/>";
    words += "</word>";
    std::string clues = "<clues>";
    // Three kinds of clue, 50000 of each: the head's clue for word 1, a reference text for its
    // member 9, and a clue for word 2, which has no place.
    for (int i = 0; i < 50000; ++i)
        clues += "<clue word=\"1\" number=\"1\">c</clue><clue word=\"1\" is-link=\"9\">r</clue>"
                 "<clue word=\"2\" number=\"2\">d</clue>";
    clues += "</clues>";
    std::string keyWords;
    std::string searchClues = "<clues>";
    // The 40000 words lie on the same three squares, which a word search permits. Each has its own
    // clue, so looking through the clue list for every word would show in the step count.
    for (int i = 0; i < 40000; ++i) {
        keyWords += "<word id=\"" + std::to_string(i) + "\" x=\"1-3\" y=\"1\"/>";
        searchClues += "<clue word=\"" + std::to_string(i) + "\">w" + std::to_string(i) + "</clue>";
    }
    searchClues += "</clues>";
    const std::string crosswordText = Document(cells + words + clues);
    const std::string searchText = Document(cells + keyWords + searchClues, "word-search");
    // Made ahead of both loads, whose steps it is to count.
    const TXmlStepCount steps;
    GridFixture crossword(side, side);
    pugi::xml_document document;
    ASSERT_TRUE(ParseXmlText(document, crosswordText));
    const TXmlReadReport report =
        crossword.Grid->LoadFromXml(XmlNodeText(GetPuzzleBinding(document)));
    const TClue *head = crossword.At(1, 1).Clue(wdAcross);
    // Members are counted from the head as 0: is-link 9 is the tenth entry of the group, the one
    // in row 10.
    const TClue *ninth = crossword.At(1, 10).Clue(wdAcross);
    ASSERT_TRUE(head && head->Link && ninth && ninth->Link);
    EXPECT_EQ(head->Text, "c");
    EXPECT_EQ(ninth->Link->ReferenceText, "r");
    // Just the clues of word 2 are counted; the repeated clues of word 1 add nothing.
    EXPECT_EQ(report.UnplacedCount, 50000u);
    // The names stop at a limit while the count goes on, so the report stays short for a document
    // like this one.
    EXPECT_EQ(report.UnplacedClues.size(), TXmlReadReport::MaxNamedClues);
    GridFixture search(side, side);
    Load(search, searchText);
    // Stops the test before back() is called on a list that might be empty.
    ASSERT_EQ(search.Grid->KeyWords.size(), 40000u);
    // The last word must have its own text, which shows that ids and clues are paired correctly
    // over the whole list.
    EXPECT_EQ(search.Grid->KeyWords.back()->DisplayText, "w39999");
    // Steps, not seconds, so that no machine is too fast or too busy for the verdict. This
    // reader steps over each node under three times; one that reads a word's path again for each
    // clue that names it or for each member's reference text, or searches the clue list for each
    // word, from eight to thousands of times.
    const size_t nodes = nodeCount(crosswordText) + nodeCount(searchText);
    // The limit of 4 leaves room above the reader's own three steps per node and stays well under
    // the eight of the cheapest slow reader.
    EXPECT_LT(steps.Steps(), 4 * nodes) << nodes << " nodes";
}

TEST(XmlPuzzleReader, LettersOfAnotherScriptInFormattedCluesSurviveReadAndWrite)
{
    // The letters are what must stand unbroken in the written document. In the second case the
    // clue is split by a tag, so only the part inside the tag is looked for.
    const struct
    {
        std::string clue, letters;
    } cases[] = {
        {"<b>αβγδε</b>", "αβγδε"},
        {"αβ<i>γδε</i>", "γδε"},
        {"<span>жизнь</span>", "жизнь"},
    };
    for (const auto &c : cases) {
        const std::string document =
            Document(Cells() +
                     "<word id=\"1\" x=\"1-3\" y=\"1\"/><clues><clue word=\"1\" "
                     "number=\"1\">" +
                     c.clue + "</clue></clues>");
        TXmlSaveOptions options = FileSaveOptions();
        const std::string written = WriteDocument(*ReadDocument(document)->Grid, options);
        // Searching the written text shows that the letters were neither replaced nor lost on the
        // way through the formatted form.
        EXPECT_NE(written.find(c.letters), std::string::npos) << written;
        // Reading the written document and writing it again must change nothing, so the clue is
        // already in its final form after one pass.
        EXPECT_EQ(WriteDocument(*ReadDocument(written)->Grid, options), written) << c.clue;
    }
}

TEST(XmlPuzzleReader, ArrowFractionsGiveOffsets)
{
    // A fraction below one half moves the arrow to -1 and one above it to 1, while 0.5 is the
    // middle. The fraction 0 also gives 0, although it is below one half.
    const struct
    {
        const char *fraction;
        int offset;
    } cases[] = {{"0.3", -1}, {"0.5", 0}, {"0.8", 1}, {"0", 0}};
    for (const auto &c : cases) {
        GridFixture f(3, 3);
        // The arrow stands in the letter cell it enters, but the offset belongs to the clue square
        // on its left. The second arrow, in x 2, y 2, has continue-word set and is there for the
        // ArrowsForContinued check.
        Load(f, Document("<grid width=\"3\" height=\"3\"><cell x=\"1\" y=\"1\" type=\"clue\">"
                         "<clue>Go</clue></cell><cell x=\"2\" y=\"1\"><arrow from=\"left\" "
                         "to=\"right\" from-fraction=\"" +
                         std::string(c.fraction) +
                         "\"/></cell><cell x=\"3\" y=\"1\"/><cell x=\"2\" y=\"2\"><arrow "
                         "continue-word=\"true\" from=\"top\" to=\"right\"/></cell></grid>"));
        // ClueAt needs a clue square there, so any other type must end the test.
        ASSERT_EQ(f.At(1, 1).SquareType, stClue);
        EXPECT_EQ(f.ClueAt(1, 1).RightArrowOffset, c.offset) << c.fraction;
        EXPECT_TRUE(f.ClueAt(1, 1).HasArrow(akRight));
        EXPECT_TRUE(f.Grid->Arrows.ArrowsForContinued);
        EXPECT_EQ(f.ClueAt(1, 1).ClueLines, std::vector<std::string>{"Go"});
    }
}

// Other programs write a clue of two lines in a clue square with a line break of any kind; the
// program's own documents with the two characters "\\n". Each gives two lines of the square, on
// screen as in the model, and the save writes them as the format does, to read back the same.
TEST(XmlPuzzleReader, EveryLineBreakInAClueSquareClueIsALineOfTheSquare)
{
    // An XML parser turns a raw CR LF into one line feed but leaves character references as they
    // are, so the two spellings reach the reader differently. The pair must still count as a
    // single break, or the square would get an empty line between the two.
    const struct
    {
        const char *Name;
        const char *LineBreak;
    } cases[] = {
        {"line feed reference", "&#10;"},
        {"line end", "\n"},
        {"CR LF references", "&#13;&#10;"},
        {"CR LF", "\r\n"},
        {"carriage return", "&#13;"},
        {"form feed", "&#12;"},
        {"next line", "\xC2\x85"},
        {"line separator", "\xE2\x80\xA8"},
        {"paragraph separator", "\xE2\x80\xA9"},
        {"the program's own", "\\n"},
    };
    const std::vector<std::string> lines = {"first", "second"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        GridFixture f(3, 3);
        // The clue cell replaces the letter at x 1, y 1, and the arrow in the next cell gives the
        // clue an entry to point to.
        Load(f, Document(Cells("<cell x=\"1\" y=\"1\" type=\"clue\"><clue>first" +
                               std::string(c.LineBreak) +
                               "second</clue></cell><cell x=\"2\" y=\"1\" solution=\"B\">"
                               "<arrow from=\"left\" to=\"right\"/></cell>")));
        ASSERT_EQ(f.At(1, 1).SquareType, stClue);
        EXPECT_EQ(f.ClueAt(1, 1).ClueLines, lines);
        // The layout has to be set to the same size that Draw is given below.
        f.Grid->ApplySquareSize(100);
        TRecordingCanvas canvas;
        // The baseline is measured on the canvas, so the letter font must be set before that.
        canvas.Font = f.Grid->GetLetterFont();
        f.At(1, 1).Draw(100, f.Grid->MeasureLetterBaseline(canvas), canvas);
        // Two separate texts in order show that the lines are drawn one by one, with no break
        // character left inside either of them.
        EXPECT_EQ(canvas.Texts(), (std::vector<std::u16string>{u"first", u"second"}));

        TXmlSaveOptions options = FileSaveOptions();
        const std::string written = WriteDocument(*f.Grid, options);
        pugi::xml_document document;
        ASSERT_TRUE(ParseXmlText(document, written));
        // The document has a single clue cell, so the first match is the right one.
        const pugi::xml_node cell =
            XmlChild(XmlChild(GetPuzzleBinding(document), "crossword"), "grid")
                .find_child_by_attribute("type", "clue");
        // Whichever break came in, the file gets a backslash followed by the letter n, not a line
        // end.
        EXPECT_EQ(XmlChildText(cell, "clue"), "first\\nsecond");
        EXPECT_EQ(ReadDocument(written)->ClueAt(1, 1).ClueLines, lines);
    }
}

TEST(XmlPuzzleReader, ImportSniffsZipAndChecksTheDocument)
{
    const std::string document = Document(Cells());
    const TXmlPuzzleImport plain = ReadXmlPuzzleContent(document);
    EXPECT_EQ(plain.Width, 3);
    EXPECT_EQ(plain.Height, 3);
    // The content is recognised by its own bytes, as no file name is passed along.
    const TXmlPuzzleImport zipped = ReadXmlPuzzleContent(MakeZipArchive("puzzle.xml", document));
    EXPECT_EQ(zipped.PuzzleXml, plain.PuzzleXml);
    EXPECT_EQ(ReadXmlPuzzleContent(Document(Cells(), "word-search")).TemplateName, "Word search");
    // Without its declaration, and after white space, a document reads the same.
    const std::string bare = document.substr(document.find("?>") + 2);
    // Makes sure that the cut fell just behind the declaration, so that the text really begins
    // with white space and not with a piece of it.
    ASSERT_EQ(bare.compare(0, 2, "\n<"), 0);
    EXPECT_EQ(ReadXmlPuzzleContent(bare).PuzzleXml, plain.PuzzleXml);
    EXPECT_EQ(ReadXmlPuzzleContent(" \r\n\t" + bare).PuzzleXml, plain.PuzzleXml);

    // The grid has no cells, as the size is to be refused before any would matter.
    const auto sized = [](const std::string &width, const std::string &height) {
        return "<?xml version=\"1.0\"?><p><rectangular-puzzle><crossword><grid width=\"" + width +
               "\" height=\"" + height + "\"/></crossword></rectangular-puzzle></p>";
    };
    // A document that unpacks to more than the limit; it compresses to almost nothing.
    const std::string bomb =
        MakeZipArchive("bomb.xml", Document(Cells()) + std::string(MaxXmlPuzzleFileSize, ' '));
    // The cases follow the order of the checks a document meets: finding XML, parsing it, finding
    // the puzzle and its grid, then the size. Sides of 51, 0 and -4 are numbers out of range,
    // while "wide", an empty value and 99999999999 cannot be read as a number at all. The last two
    // fail while unpacking.
    const struct
    {
        std::string content;
        const char *message;
    } cases[] = {
        {"<rectangular-puzzle/>", "No rectangular-puzzle data found in file"},
        {"<?xml?>", "File is not a valid XML file"},
        {"not xml at all, really not", "File is not a valid XML file"},
        {"<?xml version=\"1.0\"?><a><b></a>",
         "There is a problem with the file, possibly an inconsistent character set"},
        {"<?xml version=\"1.0\"?><rectangular-puzzle><grid/></rectangular-puzzle>",
         "No rectangular-puzzle data found in file"},
        {sized("51", "3"), "a side can have from 1 to 50 squares"},
        {sized("3", "0"), "a side can have from 1 to 50 squares"},
        {sized("-4", "3"), "a side can have from 1 to 50 squares"},
        {sized("wide", "3"), "The grid's width cannot be read"},
        {sized("3", "99999999999"), "The grid's height cannot be read"},
        {sized("", "3"), "The grid's width cannot be read"},
        {"PK\x03\x04 broken archive", "The file is not a readable zip archive."},
        {bomb, "The document in the zip archive is too large."},
    };
    for (const auto &c : cases) {
        const ReaderRefusal refusal = RefusalOf([&] { ReadXmlPuzzleContent(c.content); });
        EXPECT_TRUE(refusal.Refused) << c.message;
        // The message is searched for within the text, so the refusal may say more around it.
        EXPECT_NE(refusal.Text.find(c.message), std::string::npos) << refusal.Text;
        EXPECT_EQ(refusal.Caption, "File Open");
        EXPECT_EQ(refusal.BoxesShown, 0u) << c.message;
    }
    // The archive itself is small, so a limit on the packed size alone would not have caught it.
    EXPECT_LT(bomb.size(), 100000u);
}

TEST(ZipArchive, OneEntryInAndOut)
{
    // A long run of one letter compresses well, which lets the test see that the entry is really
    // compressed and not just stored.
    const std::string content(100000, 'x');
    const std::string archive = MakeZipArchive("a.xml", content);
    EXPECT_TRUE(IsZipData(archive));
    EXPECT_LT(archive.size(), content.size());
    EXPECT_EQ(ReadFirstZipEntry(archive), content);
    // The limit is one byte short of the content, so the check has to be exact at its edge.
    EXPECT_THROW(ReadFirstZipEntry(archive, content.size() - 1), EZipError);
    // An entry whose name has no extension is refused, even though its content is in order.
    EXPECT_THROW(ReadFirstZipEntry(MakeZipArchive("noextension", "x")), EZipError);
    EXPECT_THROW(ReadFirstZipEntry("PK garbage"), EZipError);
    // Cuts the archive at 0, 7, 14 bytes and so on up to its end. A cut archive may be refused
    // with EZipError, but any other exception leaves the loop and fails the test.
    for (size_t cut = 0; cut < archive.size(); cut += 7)
        try {
            ReadFirstZipEntry(archive.substr(0, cut));
        } catch (const EZipError &) {
        }
}

} // namespace
