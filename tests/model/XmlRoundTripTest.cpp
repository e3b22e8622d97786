/*
 * Checks that a puzzle written as XML and read back is still the same puzzle. DescribeGrid turns a
 * grid into lines of text, with DescribeSquare doing the squares, so that two grids can be
 * compared and a difference can be read. ExpectRoundTrip is the common path for whole puzzles:
 * fill in the reader's defaults, write, lint, read, compare, then write and read again until the
 * text must repeat itself. The remaining tests do their own writing and reading, where they look
 * at something narrower or start from a document typed by hand. A property of a puzzle is covered
 * by the comparison only if the describing functions print it.
 */
#include "XmlTestSupport.h"
#include "common/RtfReader.h"
#include "common/RtfWriter.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace xml_test;

namespace {

// Everything of a square that a document carries, as one line.
std::string DescribeSquare(const TSquare &s)
{
    // The short labels between the values keep neighbouring fields apart, so that the one that
    // changed can be found in a failed comparison.
    std::ostringstream out;
    out << s.Col() << "," << s.Row() << " t" << int(s.SquareType) << " L" << int(s.Letter) << " E"
        << s.EntryText << " bars" << int(s.LeftBar) << int(s.TopBar) << " c" << int(s.Circle)
        << " h" << s.IsHintLetter() << " n" << s.NumberText << " k" << s.CornerText << " nc"
        << s.NoClue << " cont" << s.ContinuesWord(wdAcross) << s.ContinuesWord(wdDown);
    // A square formatted for nothing would take room in every native save.
    out << " formatted" << ((s.Flags & sfFormatted) != 0);
    // Only the colours that apply to the square's kind are printed, so a difference in a block's
    // letter or background colour does not count.
    if (s.SquareType == stBlock)
        out << " bc" << s.BlockColor;
    else
        out << " bg" << s.BackColor << " fg" << s.LetterColor;
    for (const TWordDirection d : {wdAcross, wdDown}) {
        // A direction without a clue prints nothing, while a clue with empty text still prints its
        // brackets, so a clue lost or gained on the way shows up.
        const TClue *clue = s.Clue(d);
        if (!clue)
            continue;
        out << (d == wdAcross ? " A[" : " D[") << clue->Text << "|" << clue->PlainText << "|"
            << clue->Format << "|" << clue->DisplayAnswer << "|" << clue->Citation;
        // A link names its neighbours by their square positions, not by address, which is why it
        // can be compared between two separate grids.
        if (clue->Link)
            out << "|link " << clue->Link->PrevX << "," << clue->Link->PrevY << ">"
                << clue->Link->NextX << "," << clue->Link->NextY << " " << clue->Link->GroupLabel
                << " " << clue->Link->ReferenceText;
        out << "]";
    }
    // The check has to come before the cast: arrows and lines are fields of TClueSquare and can be
    // read only from a square of that kind.
    if (s.SquareType == stClue) {
        const auto &clueSquare = static_cast<const TClueSquare &>(s);
        out << " arrows" << clueSquare.Arrows << " off" << clueSquare.LeftArrowOffset << "/"
            << clueSquare.RightArrowOffset << " lines";
        for (const std::string &line : clueSquare.ClueLines)
            out << "[" << line << "]";
    }
    return out.str();
}

std::vector<std::string> DescribeGrid(const TGrid &grid)
{
    // Squares come first in index order, then the key words in list order, then one line of
    // settings. The vectors are compared item by item, so key words that came back in another
    // order would count as a difference.
    std::vector<std::string> lines;
    for (int i = 0; i < grid.SquareCount(); ++i)
        lines.push_back(DescribeSquare(grid.SquareAtIndex(i)));
    for (const auto &keyWord : grid.KeyWords) {
        std::ostringstream out;
        out << "key " << keyWord->Start.X << "," << keyWord->Start.Y << "-" << keyWord->End.X << ","
            << keyWord->End.Y << " n" << keyWord->SquareCount << " " << keyWord->DisplayText;
        lines.push_back(out.str());
    }
    // Title and metadata are not part of this line; ExpectRoundTrip compares them on their own.
    std::ostringstream settings;
    settings << "kind" << int(grid.Kind) << " numbering" << int(grid.Numbering.Scheme) << " order"
             << int(grid.ClueSettings.ClueProps.ClueOrder) << " alphabet " << grid.Alphabet
             << " thick" << grid.Layout.ThickBorder << " italian" << grid.ItalianBlocks << " sides"
             << grid.Numbering.NumberSides << " custom arrows" << grid.Arrows.CustomArrows << " "
             << grid.Arrows.ArrowHeadLength << " continued" << grid.Arrows.ArrowsForContinued;
    lines.push_back(settings.str());
    return lines;
}

// What the reader fills in where a document is silent: the letters A to Z as the alphabet, and
// each clue's answer length as its format.
void GiveReaderDefaults(TGrid &grid)
{
    // An alphabet that is already set stays, such as the 1234 of the Sudoku test.
    if (grid.Alphabet.empty())
        grid.Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int i = 0; i < grid.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown}) {
            TClue *clue = grid.SquareAtIndex(i).Clue(d);
            // Only an empty format is filled: CATS gets "4" from its four letters, while the "3-2"
            // given to REDOX stays.
            if (clue && clue->Format.empty())
                clue->Format =
                    std::to_string(grid.GetWord(grid.SquareAtIndex(i).Position(), d, true).size());
        }
}

// Writes the grid, checks the document with xmllint, reads it into a new grid and expects the
// same puzzle; from then on writing and reading change nothing.
void ExpectRoundTrip(GridFixture &original)
{
    // This changes the caller's grid and has to come before both the write and the comparison. The
    // copy will hold the reader's defaults, and an original without them would differ from it.
    GiveReaderDefaults(*original.Grid);
    TXmlSaveOptions options = FileSaveOptions();
    const std::string text = WriteDocument(*original.Grid, options);
    const LintResult lint = RunXmlLint(text);
    // An ASSERT here leaves only this helper; the calling test goes on after it.
    ASSERT_EQ(lint.Status, 0) << lint.Messages << text;
    const std::unique_ptr<GridFixture> copy = ReadDocument(text);
    // The repeated writing below could not replace this comparison: a field that the writer drops
    // each time would still give two equal documents.
    EXPECT_EQ(DescribeGrid(*copy->Grid), DescribeGrid(*original.Grid)) << text;
    EXPECT_EQ(copy->Grid->Info.Title, original.Grid->Info.Title);
    EXPECT_EQ(copy->Grid->Info.Metadata, original.Grid->Info.Metadata);
    EXPECT_EQ(copy->Grid->Info.CustomMetadata, original.Grid->Info.CustomMetadata);
    // The text repeated here is that of the copy, not the first one. The first document is judged
    // by the lint and by what is read from it.
    TXmlSaveOptions again = FileSaveOptions();
    const std::string second = WriteDocument(*copy->Grid, again);
    const std::unique_ptr<GridFixture> third = ReadDocument(second);
    EXPECT_EQ(WriteDocument(*third->Grid, again), second);
}

TEST(XmlRoundTrip, Crossword)
{
    GridFixture f({
        "CATS#", //
        "A#O#A", //
        "REDOX", //
        "E#O#E", //
        "SLOPS",
    });
    f.Grid->Info.Title = u"Caf\u00e9 puzzle";
    f.Grid->Info.Metadata = {u"date=2024-05-01", u"editor=Ed"};
    f.Grid->Info.CustomMetadata = {u"theme=animals"};
    f.Grid->SetLetterFont(f.Grid->GetLetterFont());
    f.At(1, 1).GetOrCreateClue(wdAcross).Text = "Pets & <friends>";
    f.At(1, 1).GetOrCreateClue(wdDown).Text = "Looks after";
    TClue &redox = f.At(1, 3).GetOrCreateClue(wdAcross);
    redox.Text = "Kind of reaction";
    redox.DisplayAnswer = "red-ox";
    // The format differs from the plain length 5, so it shows whether the document's own format
    // wins over the reader's default. The hyphen in the display answer has to come back as well.
    redox.Format = "3-2";
    redox.Citation = "Chemistry 101";
    f.At(3, 1).GetOrCreateClue(wdDown).Text = "List of jobs";
    f.At(5, 2).GetOrCreateClue(wdDown).Text = "Cutters";
    f.At(1, 5).GetOrCreateClue(wdAcross).Text = "Pig food";
    // The square at (2, 2) is a block and takes a block colour; the letter squares below take a
    // background and a letter colour. DescribeSquare prints the two kinds separately.
    f.At(2, 2).SetBlockColor(clRed);
    f.At(3, 3).SetCircle(true);
    f.At(3, 3).SetBackgroundColor(clAqua);
    f.At(4, 3).SetFontColor(clBlue);
    f.At(1, 1).SetHintLetter(true);
    // The square at (3, 5), the O of SLOPS, now holds two letters, so its entry text can no longer
    // be told from a single letter.
    f.At(3, 5).SetEntryText("OO");
    ExpectRoundTrip(f);
}

TEST(XmlRoundTrip, RichClueComesBackWithItsStyles)
{
    GridFixture f({"AB", "CD"});
    TRichDocument rich;
    rich.Fonts.push_back({"fnil", -1, 0, u"Arial"});
    TRichCharFormat plain;
    plain.FontIndex = 0;
    TRichCharFormat styled = plain;
    styled.Bold = true;
    styled.Italic = true;
    TRichCharFormat raised = plain;
    raised.VerticalAlign = TRichVerticalAlign::Superscript;
    rich.Paragraphs[0].Append(u"E = mc", plain);
    rich.Paragraphs[0].Append(u"2", raised);
    rich.Paragraphs[0].Append(u" \u00e9t\u00e9", styled);
    // The list starts empty and goes to the grid only after WriteClueMarkup has worked with it, so
    // that the grid gets the fonts the markup uses.
    std::vector<std::string> fonts;
    TClue &clue = f.At(1, 1).GetOrCreateClue(wdAcross);
    clue.Text = WriteClueMarkup(fonts, rich);
    clue.PlainText = false;
    f.Grid->SetRtfFontList(fonts);
    TXmlSaveOptions options = FileSaveOptions();
    const std::string text = WriteDocument(*f.Grid, options);
    const std::unique_ptr<GridFixture> copy = ReadDocument(text);
    const TClue *read = copy->At(1, 1).Clue(wdAcross);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->PlainText);
    // The markup is parsed again, with the font list of the copy, instead of being compared as a
    // string. That checks text and style but leaves open how the markup spells them.
    const TRichDocument back = ReadClueMarkup(copy->Grid->RtfFontList(), read->Text);
    ASSERT_EQ(back.Paragraphs.size(), 1u);
    std::vector<std::u16string> runs;
    // Each run is reduced to its text and a suffix for each style it has, so the superscript 2
    // becomes 2/sup. A run that was split, merged or restyled on the way changes the list.
    for (const TRichRun &run : back.Paragraphs[0].Runs)
        runs.push_back(
            run.Text + (run.Format.Bold ? u"/b" : u"") + (run.Format.Italic ? u"/i" : u"") +
            (run.Format.VerticalAlign == TRichVerticalAlign::Superscript ? u"/sup" : u""));
    // The last run begins with a blank that must stay in the styled run and not be trimmed or
    // moved into the one before.
    const std::vector<std::u16string> expected = {u"E = mc", u"2/sup", u" \u00e9t\u00e9/b/i"};
    EXPECT_EQ(runs, expected);
}

TEST(XmlRoundTrip, BarredGridWithLinkedAndContinuedEntries)
{
    GridFixture f({
        "ABCD", //
        "EFGH", //
        "IJKL", //
        "MNOP",
    });
    // The left bars part the first two rows after column 2, into AB and CD, EF and GH. The top
    // bars part the first two columns after row 2, into AE and IM, BF and JN. Rows 3 and 4 and
    // columns 3 and 4 run the full length. Numbering follows the bars, so Renumber comes after
    // them.
    f.Grid->ToggleLeftBar(false, f.At(3, 1));
    f.Grid->ToggleLeftBar(false, f.At(3, 2));
    f.Grid->ToggleTopBar(false, f.At(1, 3));
    f.Grid->ToggleTopBar(false, f.At(2, 3));
    f.Grid->Renumber();
    f.At(1, 3).GetOrCreateClue(wdAcross).Text = "Last two rows";
    // 1 down (A E) continues across at E into F.
    f.At(1, 1).GetOrCreateClue(wdDown).Text = "Continued";
    f.At(1, 2).SetContinuesWord(wdAcross, true);
    // 5 across (I J K L) links on to 3 down (C G K O)... as a group headed by row 3.
    TClue &head = f.At(1, 4).GetOrCreateClue(wdAcross);
    head.Text = "Linked pair";
    TClue &member = f.At(3, 1).GetOrCreateClue(wdDown);
    // A link is stored at both ends, and the two have to agree. The head at (1, 4), M N O P
    // across, names (3, 1) down as its next entry; C G K O, which starts there, names (1, 4)
    // across as its previous one. Each clue owns its own TLink, so a change to the pair means
    // changing both.
    head.Link = std::make_unique<TLink>();
    head.Link->NextX = 3;
    head.Link->NextY = 1;
    head.Link->NextDir = wdDown;
    head.Link->GroupLabel = "6/3";
    member.Link = std::make_unique<TLink>();
    member.Link->PrevX = 1;
    member.Link->PrevY = 4;
    member.Link->PrevDir = wdAcross;
    member.Link->ReferenceText = "See 6";
    // Numbered once more, because the continued entry and the links were set after the first
    // Renumber.
    f.Grid->Renumber();
    ExpectRoundTrip(f);
}

TEST(XmlRoundTrip, ClueSquares)
{
    GridFixture f({
        "*AB", //
        "C..", //
        "D..",
    });
    TClueSquare &square = f.ClueAt(1, 1);
    // The first clue takes two lines and the second one, with "-" between them. The description
    // prints line by line, so joining "Across" and "clue" into one line would fail.
    square.ClueLines = {"Across", "clue", "-", "Down clue"};
    square.Arrows = ArrowBit(akRight) | ArrowBit(akDown);
    square.RightArrowOffset = 1;
    // These two settings belong to the whole grid and are compared through the last line of
    // DescribeGrid, not through the square.
    f.Grid->Arrows.CustomArrows = true;
    f.Grid->Arrows.ArrowHeadLength = 25;
    f.Grid->Renumber();
    ExpectRoundTrip(f);
}

TEST(XmlRoundTrip, Sudoku)
{
    GridFixture f(4, 4);
    f.Grid->MakeSudoku();
    // The symbols are digits here. As the alphabet is not empty, GiveReaderDefaults leaves it
    // alone, and the document has to bring it back itself.
    f.Grid->Alphabet = "1234";
    f.Grid->SetSudokuBoxes(2, 2);
    f.Build({
        "1234", //
        "3412", //
        "2143", //
        "4321",
    });
    // The size comes back through these two arguments; starting from 0 makes sure that the 2s
    // checked below were set by the call.
    int boxWidth = 0;
    int boxHeight = 0;
    f.Grid->FindSudokuBoxSize(boxWidth, boxHeight);
    EXPECT_EQ(boxWidth, 2);
    EXPECT_EQ(boxHeight, 2);
    ExpectRoundTrip(f);
}

TEST(XmlRoundTrip, WordSearch)
{
    GridFixture f({
        "CATX", //
        "ODOG", //
        "WXYZ", //
        "BIRD",
    });
    f.Grid->MakeWordSearch();
    // Adds one key word to the grid, which then owns it. The start and end squares have to be set
    // before GetKeyWordText is called, because the letters are read from the squares between them.
    // The display text is given separately, in lower case.
    const auto line = [&](TPoint start, TPoint end, const std::string &text) {
        auto keyWord = std::make_unique<TKeyWord>();
        keyWord->Start = start;
        keyWord->End = end;
        keyWord->DisplayText = text;
        keyWord->DisplayLetters = f.Grid->GetKeyWordText(*keyWord, true);
        f.Grid->KeyWords.push_back(std::move(keyWord));
    };
    line({1, 1}, {3, 1}, "cat");
    line({2, 2}, {4, 2}, "dog");
    line({1, 1}, {1, 3}, "cow");
    // This word runs backwards, from D at (4, 4) to B at (1, 4), through the row BIRD. Start and
    // end are printed in that order, so a reader that swapped them would fail. The words cat and
    // cow both start at (1, 1), which shows that a square can serve two key words.
    line({4, 4}, {1, 4}, "drib");
    ExpectRoundTrip(f);
}

TEST(XmlRoundTrip, Coded)
{
    GridFixture f({
        "CAT", //
        "A#O", //
        "BOY",
    });
    // The scheme has to be set before Renumber, since the squares' numbers are worked out from it.
    // The grid has no clues, so the comparison rests on letters, numbers and settings.
    f.Grid->Numbering.Scheme = nsCoded;
    f.Grid->Renumber();
    ExpectRoundTrip(f);
}

TEST(XmlRoundTrip, LoadingLeavesNothingToUndo)
{
    GridFixture f({"AB", "C#"});
    TXmlSaveOptions options = FileSaveOptions();
    const std::unique_ptr<GridFixture> copy = ReadDocument(WriteDocument(*f.Grid, options));
    // Filling the new grid must not be recorded as steps a user could take back. Undo is called as
    // well, to show that with an empty history it leaves the grid unchanged.
    EXPECT_EQ(copy->Grid->History().Count(), 0);
    const std::vector<std::string> before = DescribeGrid(*copy->Grid);
    copy->Grid->Undo();
    EXPECT_EQ(DescribeGrid(*copy->Grid), before);
}

// A puzzle whose clues all run one way has one clue list, and that list's heading and style come
// back to its own direction; written again the document is the same.
TEST(XmlRoundTrip, OneClueListKeepsItsHeading)
{
    for (const TWordDirection d : {wdAcross, wdDown}) {
        GridFixture f({"CAT", "A#O", "BEE"});
        // The two headings differ, so one that came back on the wrong side would be noticed. Only
        // the heading of the direction with clues is checked, because the other has no list to
        // carry it.
        f.Grid->ClueSettings.ClueProps.AcrossHeading = "Over";
        f.Grid->ClueSettings.ClueProps.DownHeading = "Under";
        f.Grid->ClueSettings.ClueProps.HeadingStyle = 3;
        f.At(1, 1).GetOrCreateClue(d).Text = "Taxi";
        f.At(3, 1).GetOrCreateClue(d).Text = d == wdAcross ? "Hive dweller" : "Plaything";
        TXmlSaveOptions options = FileSaveOptions();
        const std::unique_ptr<GridFixture> copy = ReadDocument(WriteDocument(*f.Grid, options));
        // The document written from the first copy is the one that has to repeat; the loop below
        // checks both the first copy and the one read from this text.
        const std::string second = WriteDocument(*copy->Grid, options);
        const std::unique_ptr<GridFixture> third = ReadDocument(second);
        for (const TGrid *grid : {copy->Grid.get(), third->Grid.get()}) {
            const TCluePropRec &props = grid->ClueSettings.ClueProps;
            EXPECT_EQ(d == wdAcross ? props.AcrossHeading : props.DownHeading,
                      d == wdAcross ? "Over" : "Under");
            EXPECT_EQ(props.HeadingStyle, 3);
        }
        EXPECT_EQ(WriteDocument(*third->Grid, options), second);
    }
}

// Characters that an XML document cannot carry (a damaged file's control characters) are left
// out as the document is read, as the writer leaves them out: what was read is written, and
// reads back the same.
TEST(XmlRoundTrip, CharactersADocumentCannotCarryAreLeftOutOnReading)
{
    // Typed by hand, because the writer would leave these characters out. Two literals are broken
    // after an escape, since a hex escape takes in each hex digit that follows: \x01 would swallow
    // the a of "at", and \x14 the 3 of the format.
    const std::string document =
        "<rectangular-puzzle><metadata><title>Small\x02</title></metadata><crossword>"
        "<grid width=\"3\" height=\"1\"><cell x=\"1\" y=\"1\" solution=\"C\"/>"
        "<cell x=\"2\" y=\"1\" solution=\"A\"/><cell x=\"3\" y=\"1\" solution=\"T\"/></grid>"
        "<word id=\"1\" x=\"1-3\" y=\"1\" solution=\"c\x01"
        "at\"/>"
        "<clues><title>Across\x1F</title><clue word=\"1\" number=\"1\" format=\"\x14\x14"
        "3\">Fe\x03line</clue></clues></crossword></rectangular-puzzle>";
    const std::unique_ptr<GridFixture> read = ReadDocument(document);
    EXPECT_EQ(read->Grid->Info.Title, u"Small");
    const TClue *clue = read->At(1, 1).Clue(wdAcross);
    // The clue names word 1, which spans columns 1 to 3 of row 1, so it belongs to the across
    // entry at (1, 1). The ASSERT ends the test before a missing clue is dereferenced.
    ASSERT_NE(clue, nullptr);
    EXPECT_EQ(clue->Format, "3");
    // The solution of the word element, in lower case and freed of its control character, becomes
    // the display answer of the clue.
    EXPECT_EQ(clue->DisplayAnswer, "cat");
    EXPECT_EQ(read->Grid->ClueTextLine(*clue), "Feline");
    TXmlSaveOptions options = FileSaveOptions();
    const std::string written = WriteDocument(*read->Grid, options);
    EXPECT_EQ(WriteDocument(*ReadDocument(written)->Grid, options), written);
}

// A cell named twice takes the kind the later one gives, and the entries around it follow: a
// letter square that becomes a clue square ends the entry that ran into it.
TEST(XmlRoundTrip, ACellNamedTwiceLeavesTheEntriesAroundItRight)
{
    // After the first four cells, O at (2, 2) and X at (2, 3) form a down entry of two letters.
    // The fifth cell turns (2, 3) into a clue square, which leaves O alone, so (2, 2) must no
    // longer start a down entry.
    const std::string document =
        "<rectangular-puzzle><crossword><grid width=\"2\" height=\"3\">"
        "<cell x=\"1\" y=\"1\" solution=\"A\"/><cell x=\"1\" y=\"2\" solution=\"B\"/>"
        "<cell x=\"2\" y=\"2\" solution=\"O\"/><cell x=\"2\" y=\"3\" solution=\"X\"/>"
        "<cell x=\"2\" y=\"3\" type=\"clue\"/></grid></crossword></rectangular-puzzle>";
    const std::unique_ptr<GridFixture> read = ReadDocument(document);
    EXPECT_EQ(read->At(2, 3).SquareType, stClue);
    EXPECT_FALSE(read->At(2, 2).StartsWord(wdDown)) << "one letter is no entry";
    TXmlSaveOptions options = FileSaveOptions();
    const std::string written = WriteDocument(*read->Grid, options);
    EXPECT_EQ(WriteDocument(*ReadDocument(written)->Grid, options), written);
}

} // namespace
