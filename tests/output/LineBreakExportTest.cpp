// A line break that a clue or the notes hold, of whatever kind, comes out of every export as a line
// break of that file, or as one blank where the file keeps the text on one line: never as nothing,
// which would join the words on either side. Each file is read by an outside program where one
// reads it (xmllint, unrtf) and by the program's own reader; the .puz file's cases are with the
// other checks of the outside .puz reader.
#include "OutputFixture.h"
#include "common/Charsets.h"
#include "common/RichText.h"
#include "common/RtfReader.h"
#include "common/RtfWriter.h"
#include "model/WideClueText.h"
#include "output/ClueListFormatter.h"
#include "output/Exporter.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

class NoDialogHost : public TExportHost
{
public:
    std::string AskExportFileName(const std::string &) override { return {}; }
};

// A line break as the notes may hold it. 8-bit text, a plain clue's, holds the first five; a clue
// holds the others as rich text, whose paragraph has a line break of its own.
struct LineBreak
{
    const char *Name;
    std::u16string Wide;
    bool InPlainClue;
};

const LineBreak lineBreaks[] = {
    {"CR LF", u"\r\n", true}, {"CR", u"\r", true},      {"LF", u"\n", true},
    {"VT", u"\v", true},      {"FF", u"\f", true},      {"NEL", u"\x85", false},
    {"LS", u"\x2028", false}, {"PS", u"\x2029", false},
};

// The 3 x 3 puzzle CAT / ABE / TEN whose notes hold the line break between "line3" and "line4",
// and whose first across clue holds it between "first" and "second", plain, or else as rich text
// with "first" in bold.
struct LineBreakPuzzle
{
    PuzzleFixture Puzzle{{"CAT", "ABE", "TEN"}, TextRows{}};
    TGrid &Grid = *Puzzle.Grid;

    explicit LineBreakPuzzle(const LineBreak &lineBreak)
    {
        for (int i = 0; i < Grid.SquareCount(); ++i)
            for (const TWordDirection d : {wdAcross, wdDown})
                if (Grid.SquareAtIndex(i).StartsWord(d))
                    giveClue(Grid.SquareAtIndex(i), d);
        TClue &first = *Grid.GetSquare(1, 1).Clue(wdAcross);
        if (lineBreak.InPlainClue)
            first.Text = "first" + WideToUtf8(lineBreak.Wide) + "second";
        else
            SetClueDocument(Grid, first, richClue());
        Grid.Info.Description = u"line3" + lineBreak.Wide + u"line4";
    }

    TRichDocument richClue() const
    {
        TRichDocument document = ClueRichDocument(Grid);
        TRichCharFormat bold = ClueRichFormat(Grid);
        bold.Bold = true;
        document.Paragraphs.front().Append(u"first", bold);
        document.Paragraphs.front().Append(RichLineSeparator + std::u16string(u"second"),
                                           ClueRichFormat(Grid));
        return document;
    }

    void giveClue(TSquare &square, TWordDirection d)
    {
        auto clue = std::make_unique<TClue>();
        clue->Text = "Clue";
        clue->Answer = Grid.GetWord(square.Position(), d, false);
        square.ClueSlot(d) = std::move(clue);
    }
};

// The file an export of the format writes with the settings, in a folder of its own.
struct Exported
{
    QTemporaryDir Scratch;
    std::string Folder = Scratch.path().toStdString();
    std::string File;

    Exported(TGrid &grid, const std::string &format, std::vector<std::string> settings,
             const char *name)
        : File(Folder + "/" + name)
    {
        NoDialogHost host;
        TExportEnvironment environment;
        environment.ExportsFolder = Folder;
        environment.Clues.NoClueText = "No clue yet";
        TExporter exporter(grid, host, environment);
        settings.insert(settings.begin(), "format=" + format);
        exporter.ExportByFormat(FormatIndexOfName(format), TExportSettings(settings), File);
    }

    std::string Bytes() const { return ReadWholeFile(File); }
    std::string Run(const std::vector<std::string> &arguments, int &status) const
    {
        return RunAndRead(arguments, status, Folder);
    }
};

// The bytes with their line ends shown, for a failure's message.
std::string visible(const std::string &text)
{
    std::string shown;
    for (const char c : text)
        shown += c == '\r' ? std::string("<CR>") : c == '\n' ? "<LF>\n" : std::string(1, c);
    return shown;
}

// The plain-text export writes a clue on one line, so the clue's line break is one blank there;
// the notes keep their lines, each ended as the file's lines are.
TEST(LineBreakExport, PlainTextHasAClueOnOneLineAndTheNotesOnTheirLines)
{
    for (const LineBreak &lineBreak : lineBreaks) {
        SCOPED_TRACE(lineBreak.Name);
        LineBreakPuzzle puzzle(lineBreak);
        const Exported text(puzzle.Grid, "Plain text",
                            {"Clues=1", "Puzzle info=1", "TxtClueNum=^t"}, "clues.txt");
        const std::string bytes = text.Bytes();
        // The list writes a blank after a formatted clue.
        EXPECT_TRUE(std::regex_search(bytes, std::regex("\r\n1\tfirst second ?\r\n4\tClue\r\n")))
            << visible(bytes);
        EXPECT_NE(bytes.find("<DESCRIPTION>\r\nline3\r\nline4\r\n<BODY>\r\n"), std::string::npos)
            << visible(bytes);
    }
}

// The rich-text document keeps the clue's line break as its own line break, which unrtf reads as
// the end of a line.
TEST(LineBreakExport, RichTextKeepsTheClueLineBreak)
{
    for (const LineBreak &lineBreak : lineBreaks) {
        SCOPED_TRACE(lineBreak.Name);
        LineBreakPuzzle puzzle(lineBreak);
        const Exported document(puzzle.Grid, "Rich text", {"Clues=1"}, "clues.rtf");
        int status = -1;
        const std::string text =
            document.Run({"unrtf", "--nopict", "--text", document.File}, status);
        EXPECT_EQ(status, 0);
        EXPECT_NE(text.find("first\nsecond"), std::string::npos) << text;
    }
}

// The XML save writes every line break of the notes as the line feed that XML keeps, so xmllint
// reads the two lines (and prints the line end of its own after them) and the program's reader
// gives them back; the clue's line break comes back as a line break of the clue, plain or rich.
TEST(LineBreakExport, XmlKeepsTheLineBreaksThroughSaveAndReopen)
{
    for (const LineBreak &lineBreak : lineBreaks) {
        SCOPED_TRACE(lineBreak.Name);
        LineBreakPuzzle puzzle(lineBreak);
        const Exported xml(puzzle.Grid, "XML puzzle", {}, "puzzle.xml");
        int status = -1;
        EXPECT_EQ(
            xml.Run({"xmllint", "--xpath", "string(//*[local-name()='description'])", xml.File},
                    status),
            "line3\nline4\n");
        EXPECT_EQ(status, 0) << visible(xml.Bytes());
        // A rich clue's pieces are elements of their own, the line break beginning the second.
        const char *const secondLine = lineBreak.InPlainClue
                                           ? "string(//*[local-name()='clue'][1])"
                                           : "string(//*[local-name()='clue'][1]/*[2])";
        EXPECT_EQ(xml.Run({"xmllint", "--xpath", secondLine, xml.File}, status),
                  lineBreak.InPlainClue ? "first\nsecond\n" : "\nsecond\n")
            << visible(xml.Bytes());

        PuzzleFixture back({"...", "...", "..."}, TextRows{});
        back.Grid->LoadFromXml(ReadXmlPuzzleFile(xml.File).PuzzleXml);
        EXPECT_EQ(back.Grid->Info.Description, u"line3\nline4");
        const TClue &clue = *back.Grid->GetSquare(1, 1).Clue(wdAcross);
        EXPECT_EQ(clue.PlainText, lineBreak.InPlainClue);
        EXPECT_EQ(back.Grid->ClueTextLine(clue), "first second");
        if (clue.PlainText)
            EXPECT_EQ(clue.Text, "first\nsecond");
        else
            EXPECT_EQ(RichTextToPlainText(ReadClueMarkup(back.Grid->RtfFontList(), clue.Text)),
                      u"first\r\nsecond");
    }
}

// In an HTML clue list the clue's line break is a line end of the page's text, which parts the
// words as a blank would.
TEST(LineBreakExport, HtmlClueListsPartTheWordsOfTheClue)
{
    for (const LineBreak &lineBreak : lineBreaks) {
        SCOPED_TRACE(lineBreak.Name);
        LineBreakPuzzle puzzle(lineBreak);
        TFormattedOpts options;
        options.Html = true;
        const std::string html =
            FormatClueList(puzzle.Grid, ciClues, options, TClueListContext{"No clue"});
        EXPECT_NE(html.find("first"), std::string::npos) << html;
        EXPECT_NE(html.find("\r\nsecond"), std::string::npos) << html;
    }
}

} // namespace
