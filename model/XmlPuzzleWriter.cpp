// Writes a grid as the "rectangular-puzzle" element of puzzle XML.
#include "common/Charsets.h"
#include "common/Rtf2Html.h"
#include "common/RtfReader.h"
#include "common/TextUtils.h"
#include "common/WordFormat.h"
#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "model/LinkChain.h"
#include "model/PictureBase64.h"
#include "model/XmlPuzzle.h"
#include "model/XmlUtils.h"

#include <algorithm>
#include <set>

namespace {

// Set by CheckClueSquare when some clue of a clue square ends with no "word" attribute. It
// replaces an XmlMoreArrowsError left by an earlier square, but no other message.
const char *const NotLinkedError = "Some clue square clues are not linked to words";

// True for an empty text too, as all_of holds on an empty range. Control characters up to the
// space count as blank.
bool IsBlank(const std::u16string &text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= u' '; });
}

// A text of several lines with each of its line breaks as XML keeps a line end, a line feed: a
// reader turns a carriage return into one, but an XML 1.0 reader takes NEL and the Unicode
// separators for characters of the line, and the document has no place for a vertical tab or a
// form feed.
std::u16string XmlLines(const std::u16string &text)
{
    // An empty text stays one without line breaks, so callers need no test of their own before the
    // call.
    return ReplaceLineBreaks(text, u"\n");
}

// A clue square's text as one clue of the document: each line break (with one blank before it)
// as the two characters "\n", as the format writes a line of a clue square.
std::string ClueSquareTextToXml(const std::string &text)
{
    // With each break brought to a single "\r" first, the loop has one form to look for. The text
    // "ab \rcd" becomes ab, a backslash, n, cd: the blank before the break goes with it, and the
    // output holds no real line end.
    const std::string lines = ReplaceLineBreaks(text, "\r");
    std::string result;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == ' ' && i + 1 < lines.size() && lines[i + 1] == '\r') {
            result += "\\n";
            // Skips the "\r" that belongs to the blank just handled; without it the same break
            // would be written twice.
            ++i;
        } else if (lines[i] == '\r') {
            result += "\\n";
        } else {
            result += lines[i];
        }
    }
    return result;
}

// The clues of a clue square: its lines cut at divider lines (a lone "-"). A divider at the
// very end leaves no empty clue after it, but a square whose text is empty has one empty clue.
std::vector<std::string> SplitClueSquareText(const std::vector<std::string> &lines)
{
    // The lines are joined and trimmed as one text before they are cut, so empty lines at either
    // end of the square do not become part of a clue. The lines "A", "-", "B" give the clues "A"
    // and "B"; "A", "-" gives "A" alone.
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i)
        joined += (i > 0 ? "\r\n" : "") + lines[i];
    joined = std::string(TrimXmlWhiteSpace(joined));
    std::vector<std::string> pieces;
    std::string piece;
    // Tells a piece that has no line yet from one whose first line is empty; testing piece.empty()
    // instead would lose the line break after an empty first line.
    bool pieceHasLine = false;
    size_t start = 0;
    // The test is <= so that an empty text still passes through once. After the last line, end is
    // the size and start becomes size + 2, which ends the loop.
    while (start <= joined.size()) {
        size_t end = joined.find("\r\n", start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string line = joined.substr(start, end - start);
        if (line == "-") {
            pieces.emplace_back(TrimXmlWhiteSpace(piece));
            piece.clear();
            pieceHasLine = false;
        } else {
            piece += (pieceHasLine ? "\r\n" : "") + line;
            pieceHasLine = true;
        }
        start = end + 2;
    }
    // The pieces.empty() half keeps the result from ever being empty, so WriteClueSquare has at
    // least one clue to hang an arrow on.
    if (pieces.empty() || !TrimXmlWhiteSpace(piece).empty())
        pieces.emplace_back(TrimXmlWhiteSpace(piece));
    return pieces;
}

// The clue's closing paragraph mark is no line of its text: a line end followed by nothing but
// closing tags goes.
std::string WithoutFinalLineEnd(std::string tagged)
{
    // Looks at the last line end alone: "<b>text\r\n</b>" becomes "<b>text</b>", while "a\r\nb" is
    // returned as it is because the scan stops at the "b", short of the end.
    const size_t lineEnd = tagged.rfind("\r\n");
    if (lineEnd == std::string::npos)
        return tagged;
    size_t pos = lineEnd + 2;
    while (pos < tagged.size() && tagged.compare(pos, 2, "</") == 0) {
        const size_t close = tagged.find('>', pos);
        if (close == std::string::npos)
            return tagged;
        pos = close + 1;
    }
    if (pos == tagged.size())
        tagged.erase(lineEnd, 2);
    return tagged;
}

// Which clue of a clue square's c clues an arrow of a kind links to its entry (1-based).
int ClueIndexForArrow(int kind, int count, int leftOffset, int rightOffset)
{
    // A negative offset takes the first clue, a positive one the last, and 0 the middle, rounded
    // towards the first: of 3 clues the second, of 4 also the second, of 2 the first.
    const auto byOffset = [count](int offset) {
        return offset < 0 ? 1 : offset > 0 ? count : (count + 1) / 2;
    };
    // Kinds not named here go to the last clue. The result lies in 1 to count as long as count is
    // at least 1, which the caller checks before it indexes with it.
    switch (kind) {
    case akUpLeft:
    case akUp:
    case akUpRight:
    case akRightDown:
    case akLeftDown:
        return 1;
    case akRight:
        return byOffset(rightOffset);
    case akLeft:
        return byOffset(leftOffset);
    default:
        return count;
    }
}

// One run of the writer: its ids, tallies and cell elements live only as long as the run.
class TXmlPuzzleWriter
{
public:
    // Keeps references to the grid, options and error text and a plain pointer to the answers, so
    // all of them must outlive the writer. Cells gets one null node per square here.
    TXmlPuzzleWriter(TGrid &grid, TXmlSaveOptions &options, std::vector<std::string> *answers,
                     std::string &error)
        : Grid(grid), Options(options), Answers(answers), Error(error),
          Cells(static_cast<size_t>(grid.SquareCount()))
    {
    }

    // The order of the steps matters. The kind element and grid must exist before anything is put
    // in them; entries get their ids before clue squares, pictures and clue lists look them up;
    // cells exist before arrows are added to them; key words feed the word search clues; and the
    // tallies are read last.
    void Write(pugi::xml_node parent)
    {
        // Comes first because WriteClue later reads the reference texts of linked clues, and the
        // test for listing a clue asks for link text as well.
        Grid.FillLinkTexts();
        if (Answers)
            Answers->clear();
        // Cleared at the start of the run so that a result from an earlier save cannot linger;
        // MarkUnwrittenEntries is the one place that sets it again.
        Options.Unwritten = false;
        Puzzle = parent.append_child(XmlPuzzleElement);
        Puzzle.append_attribute("xmlns") = XmlNamespaceOf(XmlPuzzleElement).c_str();
        SetAttr(Puzzle, "alphabet", Grid.GridTextToWide(Grid.Alphabet));
        WriteMetadata();
        WriteKindElement();
        WriteGridElement();
        if (!Grid.IsSudoku() && !Grid.IsWordSearch())
            WriteEntries();
        WriteCells();
        WritePictureCells();
        WriteClueSquaresAndContinuations();
        WriteKeyWords();
        WriteWordSearchClues();
        WriteClueLists();
        MarkUnwrittenEntries();
    }

private:
    // --- Small helpers ----------------------------------------------------------------------
    static void SetAttr(pugi::xml_node node, const char *name, const std::u16string &value)
    {
        // pugixml copies the string it is given, so passing the c_str() of a temporary is fine
        // here and in the other helpers.
        node.append_attribute(name) = XmlTextFromWide(value).c_str();
    }

    static void SetAttrUtf8(pugi::xml_node node, const char *name, const std::string &value)
    {
        node.append_attribute(name) = value.c_str();
    }

    static void SetTrue(pugi::xml_node node, const char *name)
    {
        node.append_attribute(name) = "True";
    }

    static void SetText(pugi::xml_node node, const std::u16string &text)
    {
        // The text goes in unescaped, since pugixml escapes markup characters itself when the
        // document is written out with its usual settings. Escaping here as well would do it
        // twice.
        node.append_child(pugi::node_pcdata).set_value(XmlTextFromWide(text).c_str());
    }

    static pugi::xml_node AddTextChild(pugi::xml_node parent, const char *name,
                                       const std::u16string &text)
    {
        pugi::xml_node child = parent.append_child(name);
        SetText(child, text);
        return child;
    }

    // Row by row from 0, while points count from 1: in a grid 5 wide, column 2 of row 3 is 2 * 5 +
    // 1 = 11. Cells is addressed by this index.
    int Index(TPoint p) const { return (p.Y - 1) * Grid.Width() + (p.X - 1); }
    // Gives a null node for a point outside the grid and for a square that got no cell. Callers
    // test for it before adding an arrow or attribute, as pugixml silently drops what is added to
    // a null node.
    pugi::xml_node CellAt(TPoint p) const
    {
        return Grid.IsInside(p) ? Cells[static_cast<size_t>(Index(p))] : pugi::xml_node();
    }

    // The reference lets WriteEntries reset and assign the id on the square itself. The ids
    // therefore stay on the grid's squares after the run.
    static int32_t &IdOf(TSquare &square, TWordDirection d)
    {
        return d == wdAcross ? square.AcrossWordId : square.DownWordId;
    }
    // Once WriteEntries has run, the id is 0 except at the first square of a listed entry, so
    // callers with a square from the middle of a word must go through FindWordStart first.
    int IdAt(TPoint p, TWordDirection d) const
    {
        const TSquare &square = Grid.GetSquare(p);
        return d == wdAcross ? square.AcrossWordId : square.DownWordId;
    }

    void CountWritten(std::vector<bool> &tally, int id)
    {
        // Ids start at 1 and the tallies at 0. An id of 0, or one past the last entry, changes
        // nothing, which also covers a puzzle kind whose tallies were never sized.
        if (id >= 1 && id <= static_cast<int>(tally.size()))
            tally[static_cast<size_t>(id - 1)] = true;
    }

    // x and y of the run of length squares from start in direction d.
    static void SetRange(pugi::xml_node node, TPoint start, TWordDirection d, int length)
    {
        // Both ends are inclusive, hence length - 1: an across run of 4 from column 3 covers
        // columns 3 to 6, with a single number for y.
        const TPoint end = StepPoint(start, d, length - 1);
        if (d == wdAcross) {
            SetAttrUtf8(node, "x", XmlRangeText(start.X, end.X));
            SetAttrUtf8(node, "y", std::to_string(start.Y));
        } else {
            SetAttrUtf8(node, "x", std::to_string(start.X));
            SetAttrUtf8(node, "y", XmlRangeText(start.Y, end.Y));
        }
    }

    int RunLength(TPoint start, TWordDirection d) const
    {
        const TPoint end = Grid.FindWordEnd(start, d);
        // Counts both end squares: from column 3 to column 6 is 6 - 3 + 1 = 4.
        return (d == wdAcross ? end.X - start.X : end.Y - start.Y) + 1;
    }

    // --- Metadata ---------------------------------------------------------------------------
    void WriteMetadata()
    {
        pugi::xml_node metadata = Puzzle.append_child("metadata");
        AddTextChild(metadata, "title", Grid.Info.Title);
        AddTextChild(metadata, "creator", Grid.Info.Author);
        AddTextChild(metadata, "copyright", Grid.Info.Copyright);
        AddTextChild(metadata, "description", XmlLines(Grid.Info.Description));
        // Both lists go through the same function; the flag decides whether blank values or the
        // four standard names are the ones left out.
        for (const std::u16string &line : Grid.Info.Metadata)
            WriteMetadataPair(metadata, line, false);
        for (const std::u16string &line : Grid.Info.CustomMetadata)
            WriteMetadataPair(metadata, line, true);
        if (!Grid.Info.Instructions.empty())
            AddTextChild(Puzzle, "instructions", XmlLines(Grid.Info.Instructions));
    }

    // A pair whose name cannot be an element name is left out, so that one odd name typed by
    // the user cannot stop every save and the check before output.
    static void WriteMetadataPair(pugi::xml_node metadata, const std::u16string &line, bool custom)
    {
        const size_t equals = line.find(u'=');
        // Cut at the first "=", so "a=b=c" is the name "a" with the value "b=c". Without any "=",
        // find gives npos, the whole line is the name and the value is empty.
        const std::u16string name = line.substr(0, equals);
        const std::u16string value =
            equals == std::u16string::npos ? std::u16string() : line.substr(equals + 1);
        if (custom && IsBlank(value))
            return;
        // These four were already written from their own fields by WriteMetadata, and a second
        // element of the same name would compete with the first. A custom pair may still use such
        // a name.
        if (!custom && (name == u"title" || name == u"copyright" || name == u"creator" ||
                        name == u"description"))
            return;
        // Also turns away the empty name that a line starting with "=" or an empty line yields.
        if (!IsValidXmlElementName(name))
            return;
        AddTextChild(metadata, WideToUtf8(name).c_str(), value);
    }

    // --- Kind and grid ----------------------------------------------------------------------
    void WriteKindElement()
    {
        // The element made here holds the grid, words and clues, so later steps append to Kind
        // without asking which puzzle it is. The tests run in order and the first that holds
        // decides; crossword is what remains.
        if (Grid.IsSudoku()) {
            Kind = Puzzle.append_child("sudoku");
            int boxWidth = 0;
            int boxHeight = 0;
            Grid.FindSudokuBoxSize(boxWidth, boxHeight);
            Kind.append_attribute("box-width") = boxWidth;
            Kind.append_attribute("box-height") = boxHeight;
        } else if (Grid.IsWordSearch()) {
            Kind = Puzzle.append_child("word-search");
        } else if (Grid.IsCoded()) {
            Kind = Puzzle.append_child("coded");
        } else {
            Kind = Puzzle.append_child("crossword");
        }
    }

    void WriteGridElement()
    {
        GridNode = Kind.append_child("grid");
        // Bars drawn from enumerations are added only to a grid without bars of its own; mixed
        // together, a reader could not tell the two sorts apart.
        EnumerationBars = Options.CollocationBars && !Grid.HasBars();
        // Has to run before WriteCells, where WriteCell reads BreakLeft and BreakAbove of each
        // square whenever EnumerationBars is set.
        if (EnumerationBars)
            Grid.MarkEnumerationBreaks();
        GridNode.append_attribute("width") = Grid.Width();
        GridNode.append_attribute("height") = Grid.Height();
        WriteGridLook();
        // A sudoku has no entries, so its answer list is a single string with the solution of the
        // whole grid.
        if (Grid.IsSudoku() && Answers)
            Answers->push_back(Grid.GridTextToUtf8(Grid.GetSolutionString()));
    }

    void WriteGridLook()
    {
        // Yes-or-no settings are written when they are on and left out otherwise, so a missing
        // attribute stands for "off".
        pugi::xml_node look = GridNode.append_child("grid-look");
        if (Grid.ItalianBlocks)
            SetTrue(look, "italian-style");
        if (EnumerationBars)
            SetTrue(look, "bars-in-collocations");
        if (Grid.Layout.ThickBorder)
            SetTrue(look, "thick-border");
        SetAttrUtf8(look, "numbering-scheme", NumberingSchemeNames.at(Grid.Numbering.Scheme));
        // A PictureSize of 0 means that no size was asked for: the attribute is left out here, and
        // pictures are encoded with a side of -1 instead of a pixel count.
        if (Options.PictureSize != 0)
            look.append_attribute("cell-size-in-pixels") = Options.PictureSize;
        SetColour(look, "grid-line-color", Grid.Layout.LineColour);
        SetColour(look, "block-color", Grid.Layout.BlockColour);
        SetColour(look, "font-color", Grid.GetLetterFont().Color);
        SetColour(look, "number-color", Grid.Display.NumberColour);
        SetAttrUtf8(look, "clue-square-divider-width", Grid.Display.FullClueDividers ? "1" : "0.7");
        if (Grid.Numbering.NumberSides)
            WriteNumberedSides(look);
        if (Grid.Arrows.CustomArrows)
            WriteArrowSettings(look);
    }

    static void SetColour(pugi::xml_node node, const char *name, TColor colour)
    {
        // A colour of 0 writes no attribute, nor does a colour for which ColorToXml gives an empty
        // text.
        const std::string text = colour != 0 ? ColorToXml(colour) : std::string();
        if (!text.empty())
            SetAttrUtf8(node, name, text);
    }

    void WriteNumberedSides(pugi::xml_node look)
    {
        // Joins the labels with commas in one attribute, in order from 1: a grid 3 wide gives
        // three labels and two commas. Conversion to wide text happens once, on the joined string.
        const auto labels = [this](bool columns, int count) {
            std::string text;
            for (int n = 1; n <= count; ++n)
                text += (n > 1 ? "," : "") + Grid.PositionLabel(columns, n);
            return Grid.GridTextToWide(text);
        };
        pugi::xml_node sides = look.append_child("numbered-sides");
        SetAttr(sides, "top", labels(true, Grid.Width()));
        SetAttr(sides, "left", labels(false, Grid.Height()));
    }

    void WriteArrowSettings(pugi::xml_node look)
    {
        pugi::xml_node arrows = look.append_child("arrows");
        const std::pair<const char *, int> settings[] = {
            {"stem", Grid.Arrows.ArrowStraightStart},
            {"bend-start", Grid.Arrows.ArrowBendStart},
            {"bend-end", Grid.Arrows.ArrowBendEnd},
            {"bend-side-offset", Grid.Arrows.ArrowBendSideOffset},
            {"head-width", Grid.Arrows.ArrowHeadWidth},
            {"head-length", Grid.Arrows.ArrowHeadLength},
        };
        // The grid stores percentages while the document takes fractions: 25 is written as 0.25.
        // Dividing by 100.0 rather than 100 keeps the division from being cut to a whole number.
        for (const auto &[name, percent] : settings)
            SetAttrUtf8(arrows, name, XmlRealText(percent / 100.0));
    }

    // --- Entries ----------------------------------------------------------------------------
    void WriteEntries()
    {
        // The across entries are numbered before the down ones, so with 10 across entries the
        // first down entry has id 11. The words stand in the document in the same order.
        for (const TWordDirection d : {wdAcross, wdDown}) {
            for (int i = 0; i < Grid.SquareCount(); ++i) {
                TSquare &square = Grid.SquareAtIndex(i);
                // Clears what an earlier save left on the square. Without it a square that no
                // longer starts an entry would still link clues to an old id.
                IdOf(square, d) = 0;
                if (square.IsLetterSquare() && square.IsListedEntry(d))
                    WriteEntry(square, d);
            }
        }
        // Sized when the number of entries is final. Key words get ids later from the same counter
        // and have no place in these tallies.
        WrittenInList.assign(Entries.size(), false);
        LinkedFromClueSquare.assign(Entries.size(), false);
    }

    void WriteEntry(TSquare &square, TWordDirection d)
    {
        const TPoint p = square.Position();
        pugi::xml_node word = Kind.append_child("word");
        // LastId and Entries grow together, which keeps the entry with id n at Entries[n - 1].
        // MarkUnwrittenEntries relies on that, so nothing else may take an id before the entries
        // are done.
        IdOf(square, d) = ++LastId;
        Entries.push_back({p, d});
        word.append_attribute("id") = LastId;
        SetRange(word, p, d, RunLength(p, d));
        const std::string display = Grid.GetDisplayAnswer(p, d);
        // The last argument asks for the letters of the whole entry, continued runs included;
        // DisplayReadsBack compares this with the same call given false.
        const std::string letters = Grid.GetWord(p, d, true);
        // The letters come first, then a backspace character as divider, then the display form.
        // The caller has to split at that character.
        if (Answers)
            Answers->push_back(Grid.GridTextToUtf8(letters) + '\x08' +
                               Grid.GridTextToUtf8(display));
        const TClue *clue = square.Clue(d);
        // No solution is written on the word when a letter is still unknown. With the letters
        // "ICECREAM" the display "ICE CREAM" is worth writing, while a display that a reader would
        // work out by itself is left to the cells.
        if (Options.WithAnswers && !HasUnknownLetters(letters) &&
            DisplayIsMoreThanLetters(p, d, clue, display, letters) &&
            DisplayReadsBack(p, d, clue, display, letters))
            SetAttr(word, "solution", Grid.GridTextToWide(display));
        // A linked entry takes its further parts from the links of its clue; any other takes them
        // from the marks in the grid. The two are never combined for one word.
        if (clue && clue->Link)
            WriteLinkedParts(word, p, d, *clue);
        else
            WriteContinuedParts(word, p, d);
    }

    // The display form is worth writing when it is more than the letters of the whole entry, in
    // whatever case the grid holds them, or when a reader without it would show the entry
    // otherwise (a display answer in capitals, say): what the reader keeps is written.
    bool DisplayIsMoreThanLetters(TPoint p, TWordDirection d, const TClue *clue,
                                  const std::string &display, const std::string &letters) const
    {
        const int charset = Grid.Charset();
        // Compares in capitals under the grid's character set, so a difference in case alone does
        // not count here. It can still count in the second test, which compares exactly with the
        // answer as it would be laid out.
        if (MapStringForCharset(display, charset, LCMAP_UPPERCASE) !=
            MapStringForCharset(letters, charset, LCMAP_UPPERCASE))
            return true;
        // The format is passed on only if WriteClue will write it too; otherwise the layout has to
        // be the one a reader gets without any format.
        return display !=
               Grid.LaidOutAnswer(p, d, clue && WritesFormat(*clue) ? clue->Format : std::string());
    }

    // A reader keeps the display answer of a continued entry while it spells the letters of
    // every run, or while it is the entry laid out by the clue's format, which must then be
    // written too; any other is not written, as it would not read back.
    bool DisplayReadsBack(TPoint p, TWordDirection d, const TClue *clue, const std::string &display,
                          const std::string &letters) const
    {
        // If the letters with and without the continued runs are the same, the entry is not a
        // continued one and the rule does not apply. The remaining comparison ignores case, spaces
        // and punctuation.
        if (!clue || clue->Link || letters == Grid.GetWord(p, d, false) || WritesFormat(*clue))
            return true;
        const int charset = Grid.Charset();
        return SameTextFolded(RemoveSpaceAndPunctuation(display, charset),
                              RemoveSpaceAndPunctuation(letters, charset), charset);
    }

    // The later members of the entry's group, each as the whole entry it belongs to. Links come
    // from files, so the walk ends at a member outside the grid or on no entry of the grid, and
    // at an entry already written: the reader takes a group only when every part is a whole
    // entry, named once.
    void WriteLinkedParts(pugi::xml_node word, TPoint head, TWordDirection headDirection,
                          const TClue &headClue)
    {
        // The head is in the list from the start, so a link that leads back to it ends the walk
        // instead of looping.
        std::vector<std::pair<TPoint, TWordDirection>> written{{head, headDirection}};
        const TClue *clue = &headClue;
        while (clue && clue->Link && clue->Link->HasNext()) {
            const TPoint next{clue->Link->NextX, clue->Link->NextY};
            const TWordDirection d = clue->Link->NextDir;
            if (!Grid.IsInside(next) || !Grid.GetSquare(next).IsLetterSquare())
                return;
            // A link may name a square in the middle of an entry. The range is written from the
            // start of that entry, and the start is also what is compared for repeats.
            const TPoint start = Grid.FindWordStart(next, d);
            if (!Grid.GetSquare(start).StartsWord(d) ||
                std::find(written.begin(), written.end(), std::pair{start, d}) != written.end())
                return;
            written.emplace_back(start, d);
            SetRange(word.append_child("cells"), start, d, RunLength(start, d));
            clue = Grid.GetSquare(next).Clue(d);
        }
    }

    // The parts the entry goes on to across continue-word marks, as the grid reads them.
    void WriteContinuedParts(pugi::xml_node word, TPoint start, TWordDirection d)
    {
        // Holds the start and direction of each run already taken, so marks that lead round in a
        // circle end the walk.
        std::vector<std::pair<TPoint, TWordDirection>> seen{{start, d}};
        TPoint end = Grid.FindWordEnd(start, d);
        while (Grid.GetSquare(end).ContinuesWord(OtherDirection(d))) {
            // Each part turns the other way. An across run ending at column 5 of row 1 with a mark
            // goes on down from column 5, row 2; the corner square belongs to the first run alone.
            d = OtherDirection(d);
            const TPoint next = StepPoint(end, d);
            if (!Grid.IsInside(next) || Grid.GetSquare(next).Breaks(d) ||
                std::find(seen.begin(), seen.end(), std::pair{next, d}) != seen.end())
                return;
            seen.emplace_back(next, d);
            SetRange(word.append_child("cells"), next, d, RunLength(next, d));
            end = Grid.FindWordEnd(next, d);
        }
    }

    // --- Cells ------------------------------------------------------------------------------
    void WriteCells()
    {
        // A square that is skipped below keeps its null node, which CellAt hands on as "no cell".
        std::fill(Cells.begin(), Cells.end(), pugi::xml_node());
        for (int x = 1; x <= Grid.Width(); ++x)
            for (int y = 1; y <= Grid.Height(); ++y)
                WriteCell(*Grid.SquareAt(x, y));
    }

    // A void square is written only for what it carries: a bar, a colour, or a picture of its
    // own, which would otherwise be lost.
    bool HasCell(const TSquare &square) const
    {
        // Comes before the other tests: a covered square gets no cell even if it carries bars, a
        // colour or a picture.
        if (square.SquareType == stCovered)
            return false;
        if (square.SquareType != stVoid)
            return true;
        return square.LeftBar != 0 || square.TopBar != 0 ||
               (square.BackColor != clDefault && square.BackColor != clNone) ||
               HasOwnPicture(square);
    }

    static bool HasOwnPicture(const TSquare &square)
    {
        return square.Picture && !square.Picture->SourcePicture.Empty();
    }

    void WriteCell(TSquare &square)
    {
        if (!HasCell(square))
            return;
        pugi::xml_node cell = GridNode.append_child("cell");
        // Kept so that the later passes for arrows, clue squares and key word circles can reach
        // the cell without searching the document.
        Cells[static_cast<size_t>(Index(square.Position()))] = cell;
        cell.append_attribute("x") = square.Col();
        cell.append_attribute("y") = square.Row();
        // BreakLeft counts only while EnumerationBars is on, so marks left on the squares by other
        // work do not appear as bars.
        if (square.LeftBar != 0 || (EnumerationBars && square.BreakLeft != 0))
            SetTrue(cell, "left-bar");
        if (square.TopBar != 0 || (EnumerationBars && square.BreakAbove != 0))
            SetTrue(cell, "top-bar");
        if (!square.IsLetterSquare())
            SetAttrUtf8(cell, "type", SquareTypeNames.at(square.SquareType));
        else
            WriteLetterCell(cell, square);
        // A picture meant for the solution alone is left out unless it is a rebus and answers are
        // being written; a picture without that mark is always written.
        if (HasOwnPicture(square) &&
            ((square.PictureRebus != 0 && Options.WithAnswers) || square.SolutionOnly == 0)) {
            // One pixel less than the cell: a size of 40 gives a side of 39. With no size set, -1
            // is passed for both sides.
            const int side = Options.PictureSize == 0 ? -1 : Options.PictureSize - 1;
            WritePicture(cell, square.Picture->SourcePicture, side, side, square.PictureRebus != 0);
        }
        WriteCellColour(cell, square);
    }

    // The picture as an image file inside the cell: "background-picture" holding
    // "encoded-image".
    static void WritePicture(pugi::xml_node cell, const TPicture &picture, int width, int height,
                             bool rebus)
    {
        const TXmlPictureData data = EncodeXmlPicture(picture, width, height);
        pugi::xml_node element = cell.append_child("background-picture");
        element.append_child("encoded-image")
            .append_child(pugi::node_pcdata)
            .set_value(data.Text.c_str());
        SetAttrUtf8(element, "format", data.Format);
        if (rebus)
            SetTrue(element, "rebus");
    }

    void WriteLetterCell(pugi::xml_node cell, const TSquare &square)
    {
        const std::string letters = square.GetEntryText();
        // In a word search the letters are the puzzle itself and are written even without answers.
        // Elsewhere, without answers, only the hint letters appear, as the rest would give the
        // solution away.
        if (!letters.empty() &&
            (Grid.IsWordSearch() || Options.WithAnswers || square.IsHintLetter()))
            SetAttr(cell, "solution", Grid.GridTextToWide(letters));
        if (square.IsHintLetter() && !Grid.IsWordSearch())
            SetTrue(cell, "hint");
        if (!square.NumberText.empty())
            SetAttr(cell, "number", Grid.GridTextToWide(square.NumberText));
        if (!square.CornerText.empty())
            SetAttr(cell, "top-right-number", Grid.GridTextToWide(square.CornerText));
        if (square.Circle != 0 && square.SolutionOnly == 0)
            SetAttrUtf8(cell, "background-shape", "circle");
        // The colour fields count only with the sfFormatted flag set, here as in WriteCellColour,
        // and not when the look belongs to the solution alone.
        if ((square.Flags & sfFormatted) != 0 && square.SolutionOnly == 0 &&
            square.LetterColor != clDefault)
            SetAttrUtf8(cell, "foreground-color", ColorToXml(square.LetterColor));
        if (square.NoClue != 0)
            cell.append_attribute("noclue") = square.NoClue;
    }

    void WriteCellColour(pugi::xml_node cell, const TSquare &square)
    {
        // A square with a picture of its own gets no background colour. A block takes its colour
        // from BlockColor, any other square from BackColor.
        if ((square.Flags & sfFormatted) == 0 || square.SolutionOnly != 0 || HasOwnPicture(square))
            return;
        if (square.SquareType == stBlock) {
            if (square.BlockColor != clDefault)
                SetAttrUtf8(cell, "background-color", ColorToXml(square.BlockColor));
        } else if (square.BackColor != clDefault && square.BackColor != clNone) {
            SetAttrUtf8(cell, "background-color", ColorToXml(square.BackColor));
        }
    }

    static pugi::xml_node AddArrow(pugi::xml_node cell, int kind)
    {
        pugi::xml_node arrow = cell.append_child("arrow");
        SetAttrUtf8(arrow, "from", ArrowSideNames.at(kind).From);
        SetAttrUtf8(arrow, "to", ArrowSideNames.at(kind).To);
        return arrow;
    }

    // --- Pictures placed over several squares -----------------------------------------------
    void WritePictureCells()
    {
        for (const auto &picture : Grid.Pictures)
            WritePictureCell(*picture);
    }

    void WritePictureCell(const TPasteImage &picture)
    {
        // One cell stands for the whole rectangle. It is not entered in Cells, so CellAt never
        // returns it and later passes cannot add arrows to it by mistake.
        pugi::xml_node cell = GridNode.append_child("cell");
        // The last column and row are inclusive: a picture 3 wide starting at column 2 ends at
        // column 4.
        const int right = picture.BlockLeft + picture.BlockWidth - 1;
        const int bottom = picture.BlockTop + picture.BlockHeight - 1;
        SetAttrUtf8(cell, "x", XmlRangeText(picture.BlockLeft, right));
        SetAttrUtf8(cell, "y", XmlRangeText(picture.BlockTop, bottom));
        SetAttrUtf8(cell, "type", picture.ArrowKind != 0 ? "clue" : "block");
        const int size = Options.PictureSize;
        // The size covers all the squares under the picture: with cells of 40, a picture 3 wide is
        // 119 across. Without a size both values come out as -1, the height because 0 times any
        // number less 1 is -1.
        WritePicture(cell, picture.SourcePicture, size == 0 ? -1 : size * picture.BlockWidth - 1,
                     size * picture.BlockHeight - 1, false);
        if (picture.ArrowKind != 0)
            WritePictureArrow(cell, picture);
    }

    // The entry the picture's arrow leads into is linked from the picture's cell, which counts
    // it as written; the arrow itself goes into the cell of the square it points into.
    void WritePictureArrow(pugi::xml_node cell, const TPasteImage &picture)
    {
        // ArrowTargetSquare sets the direction through this variable; the value given here is just
        // a start.
        TWordDirection d = wdAcross;
        const TSquare *target =
            Grid.ArrowTargetSquare({picture.ArrowX, picture.ArrowY}, picture.ArrowKind, d);
        if (!target)
            return;
        const int id = IdAt(Grid.FindWordStart(target->Position(), d), d);
        if (id != 0) {
            cell.append_child("clue").append_attribute("word") = id;
            // Both tallies are marked because the picture takes the place of a printed clue.
            // Whichever of the two MarkUnwrittenEntries reads, the entry is not reported.
            CountWritten(WrittenInList, id);
            CountWritten(LinkedFromClueSquare, id);
        }
        if (const pugi::xml_node targetCell = CellAt(target->Position()))
            AddArrow(targetCell, picture.ArrowKind);
    }

    // --- Clue squares and continued-word marks ------------------------------------------------
    void WriteClueSquaresAndContinuations()
    {
        for (int i = 0; i < Grid.SquareCount(); ++i) {
            TSquare &square = Grid.SquareAtIndex(i);
            if (square.SquareType == stClue) {
                // The cast depends on the test of SquareType just before it, so the two must stay
                // together. Clue squares are handled whatever the arrow settings; the marks
                // further down need both settings on.
                WriteClueSquare(static_cast<TClueSquare &>(square));
                continue;
            }
            if (!Grid.Arrows.CustomArrows || !Grid.Arrows.ArrowsForContinued)
                continue;
            const pugi::xml_node cell = CellAt(square.Position());
            if (!cell)
                continue;
            // ContinuesWord takes the direction the entry goes on in, as in WriteContinuedParts.
            // If both directions are marked, across wins and one arrow is drawn.
            if (square.ContinuesWord(wdAcross))
                SetTrue(AddArrow(cell, akDownRight), "continue-word");
            else if (square.ContinuesWord(wdDown))
                SetTrue(AddArrow(cell, akRightDown), "continue-word");
        }
    }

    void WriteClueSquare(TClueSquare &square)
    {
        const pugi::xml_node cell = CellAt(square.Position());
        std::vector<pugi::xml_node> clues;
        // The nodes are kept in the order of the text so that ClueIndexForArrow can choose among
        // them by number.
        for (const std::string &piece : SplitClueSquareText(square.ClueLines))
            clues.push_back(
                AddTextChild(cell, "clue", Grid.GridTextToWide(ClueSquareTextToXml(piece))));
        const int count = static_cast<int>(clues.size());
        int links = 0;
        // Walks the kinds by value, so akUpLeft to akLeftDown must stay an unbroken range with the
        // other arrow kinds inside it. The order also decides which arrow has the last word when
        // several reach the same clue.
        for (int kind = akUpLeft; kind <= akLeftDown; ++kind) {
            if (!square.HasArrow(kind))
                continue;
            TWordDirection d = wdAcross;
            const TSquare *target = Grid.ArrowTargetSquare(square.Position(), kind, d);
            if (!target)
                continue;
            const int id = IdAt(Grid.FindWordStart(target->Position(), d), d);
            // An arrow to a square without a listed entry links no clue, but it is still drawn in
            // the target's cell below.
            if (id != 0 && count != 0) {
                const int index =
                    ClueIndexForArrow(kind, count, square.LeftArrowOffset, square.RightArrowOffset);
                pugi::xml_node clue = clues[static_cast<size_t>(index - 1)];
                // A clue holds one link, so a later arrow replaces the earlier one. Appending
                // without removing would leave two "word" attributes on one element, which XML
                // does not allow.
                clue.remove_attribute("word");
                clue.append_attribute("word") = id;
                // Counts arrows, not clues. One clue with two arrows keeps the second id but gives
                // 2 links, which CheckClueSquare then sees as more than its 1 clue. Both entries
                // are tallied as linked.
                ++links;
                CountWritten(LinkedFromClueSquare, id);
            }
            const pugi::xml_node targetCell = CellAt(target->Position());
            if (!targetCell)
                continue;
            pugi::xml_node arrow = AddArrow(targetCell, kind);
            const int offset = kind == akLeft    ? square.LeftArrowOffset
                               : kind == akRight ? square.RightArrowOffset
                                                 : 0;
            // Turns the offset into a place along the side, with 0.5 as the middle: -1 gives 0.25
            // and 1 gives 0.75. The middle itself is not written.
            if (offset != 0)
                SetAttrUtf8(arrow, "from-fraction", XmlRealText(offset * 0.25 + 0.5));
        }
        CheckClueSquare(square, clues, links);
    }

    void CheckClueSquare(TClueSquare &square, const std::vector<pugi::xml_node> &clues, int links)
    {
        // Neither check stops the writing. The document is finished, while the caller finds the
        // message in Error and the squares concerned selected in the grid.
        const bool unlinked = std::any_of(clues.begin(), clues.end(), [](pugi::xml_node clue) {
            return !clue.attribute("word");
        });
        if (unlinked) {
            SelectSquare(square);
            if (Error.empty() || Error == XmlMoreArrowsError)
                Error = NotLinkedError;
        }
        if (links > static_cast<int>(clues.size())) {
            SelectSquare(square);
            if (Error.empty())
                Error = XmlMoreArrowsError;
        }
    }

    void SelectSquare(TSquare &square)
    {
        // Saving changes the grid's selection: squares are added to whatever was selected before,
        // and nothing in this writer clears it.
        square.SetSelected(true);
        Grid.HasSelection = true;
    }

    // --- Key words --------------------------------------------------------------------------
    void WriteKeyWords()
    {
        // The place of a word in a word search is its solution, so without answers no word
        // elements are made. WriteWordSearchClues then collects the texts itself.
        if (!Options.WithAnswers && Grid.IsWordSearch())
            return;
        for (const auto &keyWord : Grid.KeyWords) {
            pugi::xml_node word = Kind.append_child("word");
            // Carries on from the ids of the entries, so ids are unique across both sorts of word.
            // With 20 entries the first key word gets 21.
            word.append_attribute("id") = ++LastId;
            const std::string display = Grid.GetKeyWordText(*keyWord, false);
            // A key word in a straight line is written as one range from start to end; any other
            // lists its squares one by one, in the order of the word.
            if (keyWord->IsLine()) {
                SetAttrUtf8(word, "x", XmlRangeText(keyWord->Start.X, keyWord->End.X));
                SetAttrUtf8(word, "y", XmlRangeText(keyWord->Start.Y, keyWord->End.Y));
                if (Grid.IsWordSearch())
                    AddWordSearchClue(*keyWord, display, LastId);
            } else {
                for (const TPoint &p : keyWord->SquarePositions()) {
                    pugi::xml_node cells = word.append_child("cells");
                    cells.append_attribute("x") = p.X;
                    cells.append_attribute("y") = p.Y;
                }
            }
            if (!Grid.IsWordSearch()) {
                SetTrue(word, "keyword");
                if (Grid.Display.KeyWordsInPuzzle)
                    CircleKeyWordCells(*keyWord);
            }
            if (Options.WithAnswers)
                SetAttr(word, "solution", Grid.GridTextToWide(display));
        }
    }

    void AddWordSearchClue(TKeyWord &keyWord, const std::string &display, int id)
    {
        // Id 0 marks a clue that must not be linked. It is used when no word element was written
        // for the key word.
        WordSearchClues.emplace_back(display, id);
        if (Answers)
            Answers->push_back(Grid.GridTextToUtf8(Grid.GetKeyWordText(keyWord, true)) + '\x08' +
                               Grid.GridTextToUtf8(display));
    }

    void CircleKeyWordCells(const TKeyWord &keyWord)
    {
        for (int x = 1; x <= Grid.Width(); ++x)
            for (int y = 1; y <= Grid.Height(); ++y) {
                pugi::xml_node cell = CellAt({x, y});
                // A cell that already has a shape keeps it; a second attribute of the same name
                // would make the XML ill-formed.
                if (cell && keyWord.ContainsSquare({x, y}) && !cell.attribute("background-shape"))
                    cell.append_attribute("background-shape") = "circle";
            }
    }

    void WriteWordSearchClues()
    {
        if (!Grid.IsWordSearch())
            return;
        // With answers the list was already filled by WriteKeyWords. Filling it here as well would
        // double the clues and the answers, so exactly one of the two places does it.
        if (!Options.WithAnswers)
            for (const auto &keyWord : Grid.KeyWords)
                if (keyWord->IsLine())
                    AddWordSearchClue(*keyWord, Grid.GetKeyWordText(*keyWord, false), 0);
        if (WordSearchClues.empty())
            return;
        const int charset = Grid.Charset();
        // Compares in capitals, so "apple" and "Apple" rank as equal; the stable sort then leaves
        // them in the order of the key words.
        std::stable_sort(WordSearchClues.begin(), WordSearchClues.end(),
                         [charset](const auto &a, const auto &b) {
                             return MapStringForCharset(a.first, charset, LCMAP_UPPERCASE) <
                                    MapStringForCharset(b.first, charset, LCMAP_UPPERCASE);
                         });
        AddClueList(nullptr);
        for (const auto &[text, id] : WordSearchClues) {
            pugi::xml_node clue = ClueList.append_child("clue");
            if (id != 0)
                clue.append_attribute("word") = id;
            SetText(clue, Grid.GridTextToWide(text));
        }
    }

    // --- Clue lists -------------------------------------------------------------------------
    void AddClueList(const std::string *heading)
    {
        // ClueList always means the list begun last. SetListOptions and WriteClue add to it, so
        // this call has to come before them. A null heading gives a list without a title.
        ClueList = Kind.append_child("clues");
        if (!heading)
            return;
        pugi::xml_node inner = ClueList.append_child("title");
        // Bit 1 is bold and bit 2 italic. A style of 3 nests both, with the text inside i, inside
        // b, inside title.
        if ((Grid.ClueSettings.ClueProps.HeadingStyle & 1) != 0)
            inner = inner.append_child("b");
        if ((Grid.ClueSettings.ClueProps.HeadingStyle & 2) != 0)
            inner = inner.append_child("i");
        SetText(inner, Grid.ClueTextToWide(*heading));
    }

    void SetListOptions(const char *ordering)
    {
        SetAttrUtf8(ClueList, "ordering", ordering);
        if (Grid.ClueSettings.ClueProps.NumberAlign == 3)
            SetTrue(ClueList, "hide-numbers");
    }

    void WriteClueLists()
    {
        if (Grid.IsSudoku() || Grid.IsWordSearch() || Grid.IsCoded() ||
            Grid.CountCluesWithText() == 0)
            return;
        // The sorted orders put both directions in one list without a heading; the other orders
        // make one headed list per direction.
        switch (Grid.ClueSettings.ClueProps.ClueOrder) {
        case coAlphabetical:
            WriteSortedList("alphabetical", Grid.AnswersByLetter(), false);
            break;
        case coRandom:
            WriteSortedList("random", Grid.AnswersInRandomOrder(), true);
            break;
        default:
            for (const TWordDirection d : {wdAcross, wdDown})
                WriteDirectionList(d);
        }
    }

    void WriteDirectionList(TWordDirection d)
    {
        const bool byPosition = Grid.ClueSettings.ClueProps.ClueOrder == coByPosition;
        AddClueList(d == wdAcross ? &Grid.ClueSettings.ClueProps.AcrossHeading
                                  : &Grid.ClueSettings.ClueProps.DownHeading);
        SetListOptions(byPosition ? "by-position" : "normal");
        const bool any = byPosition ? WriteByPosition(d) : WriteNormalOrder(d);
        // The list has to exist before clues can be added to it, so an empty one is taken out
        // afterwards rather than tested for in advance.
        if (!any)
            Kind.remove_child(ClueList);
    }

    bool WriteNormalOrder(TWordDirection d)
    {
        bool any = false;
        int count = 0;
        for (int y = 1; y <= Grid.Height(); ++y)
            for (int x = 1; x <= Grid.Width(); ++x) {
                TSquare &square = *Grid.SquareAt(x, y);
                if (!square.IsNumbered())
                    continue;
                // Counted before the test for a clue, so a numbered square with nothing in this
                // direction still uses up its number. That keeps the across and down lists in
                // step: if square 1 has a down entry only, the first across clue may be number 2.
                ++count;
                if (!square.HasClueOrLinkText(d) && !HasEmptyOwnClue(square, d))
                    continue;
                any = true;
                WriteClue(d, square, square.GetClueLabel(d, std::to_string(count)));
            }
        return any;
    }

    // An entry whose clue is still empty keeps it in the list, so that reading the document
    // gives the entry its clue back; a later member of a group has none of its own to keep.
    static bool HasEmptyOwnClue(const TSquare &square, TWordDirection d)
    {
        const TClue *clue = square.Clue(d);
        return clue && !clue->Link && square.HasEntry(d);
    }

    bool WriteByPosition(TWordDirection d)
    {
        bool any = false;
        int previous = 0;
        for (int index = 0; index < Grid.SquareCount(); ++index) {
            const TSquare &found = Grid.SquareInReadingOrder(index, d);
            if (!found.HasEntry(d))
                continue;
            any = true;
            TSquare &square = *Grid.SquareAt(found.Position());
            const int c = d == wdAcross ? square.Row() : square.Col();
            // The row or column label goes on its first clue alone: two across clues in row 3 get
            // the label of row 3 and an empty one.
            const std::string label = c != previous ? Grid.PositionLabel(d == wdDown, c) : "";
            // A square that wrote no clue does not use up the label, so the next clue of the same
            // line still gets it.
            if (WriteClue(d, square, label))
                previous = c;
        }
        return any;
    }

    void WriteSortedList(const char *ordering, const std::vector<TAnswerEntry> &answers,
                         bool random)
    {
        AddClueList(nullptr);
        SetListOptions(ordering);
        for (size_t j = 0; j < answers.size(); ++j) {
            const TAnswerEntry &answer = answers[j];
            // Entry packs two things: the square index in the low 16 bits and, above them, the
            // direction. 0x10005 is the across entry at index 5, and 5 alone is the down entry
            // there.
            const TWordDirection d = answer.Entry >= 0x10000 ? wdAcross : wdDown;
            TSquare &square = Grid.SquareAtIndex(answer.Entry & 0xFFFF);
            // In alphabetical order the label is the first letter of the answer, or nothing for an
            // empty answer.
            const std::string label =
                random ? RandomOrderLabel(j) : answer.Word.substr(0, answer.Word.empty() ? 0 : 1);
            WriteClue(d, square, label);
        }
    }

    // Letters of the alphabet label the clues of the random order: one letter, then two. Beyond
    // what two letters can label, or with no alphabet at all, the clue's place in the list is
    // its label.
    std::string RandomOrderLabel(size_t j) const
    {
        const size_t length = Grid.Alphabet.size();
        // With 26 letters, places 0 to 25 get A to Z, 26 gets AA and 701 gets ZZ. For 702, j /
        // length is 27, more than 26, so the label is the number 703. The zero test comes first to
        // avoid dividing by 0.
        if (length == 0 || j / length > length)
            return std::to_string(j + 1);
        if (j / length == 0)
            return std::string(1, Grid.Alphabet[j % length]);
        return std::string{Grid.Alphabet[j / length - 1], Grid.Alphabet[j % length]};
    }

    // In an alphabetical or random list a link would tell the solver where the answer goes, so it
    // is written there only along with the answers. The other orders show the place anyway.
    bool LinksToWord() const
    {
        const TClueOrder order = Grid.ClueSettings.ClueProps.ClueOrder;
        return Options.WithAnswers ||
               (order != coAlphabetical && order != coRandom && !Grid.IsWordSearch());
    }

    bool WriteClue(TWordDirection d, TSquare &square, const std::string &label)
    {
        const TClue *clue = square.Clue(d);
        if (!clue)
            return false;
        pugi::xml_node element = ClueList.append_child("clue");
        const bool hidden = Grid.ClueSettings.ClueProps.NumberAlign == 3;
        // A later member of a linked group has a reference in place of a clue and links to the
        // head's entry. If its reference text is empty it is written like an ordinary clue
        // instead.
        if (clue->Link && !clue->Link->IsHead() && !clue->Link->ReferenceText.empty()) {
            TWordDirection headDirection = d;
            const TPoint head = FindLinkChainStart(Grid, *clue->Link, headDirection);
            const int headId = IdAt(head, headDirection);
            if (LinksToWord() && headId != 0) {
                element.append_attribute("word") = headId;
                CountWritten(WrittenInList, headId);
            }
            if (!hidden)
                SetAttr(element, "number", Grid.ClueTextToWide(label));
            element.append_attribute("is-link") = LinkChainIndex(Grid, *clue->Link);
            SetText(element, Grid.ClueTextToWide(clue->Link->ReferenceText));
            return true;
        }
        const int id = IdAt(square.Position(), d);
        if (LinksToWord() && id != 0) {
            element.append_attribute("word") = id;
            CountWritten(WrittenInList, id);
        }
        // With numbers hidden, an ordinary clue still carries an empty "number", whereas a
        // reference to a linked clue leaves the attribute out.
        SetAttr(element, "number", hidden ? std::u16string() : Grid.ClueTextToWide(label));
        if (WritesFormat(*clue))
            SetAttr(element, "format", Grid.ClueTextToWide(clue->Format));
        if (!clue->Citation.empty()) {
            // One field serves two purposes: a web address or path becomes a hint address, other
            // text a citation. A citation also needs answers to be on, as it can give the answer
            // away.
            const bool address = IsUrlOrPath(clue->Citation);
            if (!address && Options.WithAnswers && Options.Citations)
                SetAttr(element, "citation", AnsiToWide(clue->Citation, 1));
            if (address && Options.HintUrls)
                SetAttr(element, "hint-url", AnsiToWide(clue->Citation, 1));
        }
        WriteClueText(element, *clue);
        return true;
    }

    // Also consulted by DisplayIsMoreThanLetters and DisplayReadsBack, which decide on the
    // solution by what a reader will have. A change here changes which solutions are written. With
    // ShowLengths at 2 a plain "5" is left out, unless Options.Formats asks for it.
    bool WritesFormat(const TClue &clue) const
    {
        const TCluePropRec &props = Grid.ClueSettings.ClueProps;
        return !clue.Format.empty() &&
               (Options.Formats || (props.ShowLengths != 0 && props.ClueOrder != coByPosition &&
                                    !(props.ShowLengths == 2 && IsAllDigits(clue.Format))));
    }

    void WriteClueText(pugi::xml_node element, const TClue &clue)
    {
        if (clue.PlainText) {
            SetText(element, Grid.ClueTextToWide(clue.Text));
            return;
        }
        // The stored text loses its first character because the header built here takes its place.
        // The test for empty is needed: substr(1) on an empty string throws.
        const std::string rtf = BuildRtfHeader(Grid.RtfFontList()) +
                                (clue.Text.empty() ? clue.Text : clue.Text.substr(1));
        // The entity form carries every character, those the clue font's character set lacks
        // included.
        WriteFormattedText(
            WithoutFinalLineEnd(RtfToHtml(rtf, true, false, Grid.ClueSettings.ClueFont.Charset)),
            element);
    }

    // Text with the tags b, i, u, sub and sup as nested elements: every piece of text becomes
    // the innermost of a chain of the tags open around it, in sorted order, or a "span".
    void WriteFormattedText(const std::string &tagged, pugi::xml_node element)
    {
        if (tagged.find('<') == std::string::npos) {
            // Entities are decoded after the search for tags, here and in WriteStyledPiece.
            // Decoded earlier, a "<" typed in the clue would be taken for a tag.
            SetText(element, DecodeHtmlText(tagged));
            return;
        }
        // A set, so the order in which tags were opened does not matter: bold in italic and italic
        // in bold both come out as i inside b. Pieces are independent of each other, which lets
        // overlapping tags be written as well.
        std::set<std::string> open;
        size_t pos = 0;
        while (pos < tagged.size()) {
            const size_t tag = tagged.find('<', pos);
            // When no tag is left, tag is npos and the length is cut to what remains, so the last
            // piece needs no case of its own. In "a<b>c</b>" the pieces are "a", put in a span,
            // and "c", put in b.
            const std::string piece = tagged.substr(pos, tag - pos);
            if (!piece.empty())
                WriteStyledPiece(element, open, piece);
            if (tag == std::string::npos)
                break;
            const size_t close = tagged.find('>', tag);
            std::string name = tagged.substr(tag + 1, close - tag - 1);
            if (!name.empty() && name.front() == '/')
                open.erase(name.substr(1));
            else
                open.insert(name);
            // A tag that is never closed ends the loop; adding 1 to npos would wrap to 0 and start
            // the text over.
            pos = close == std::string::npos ? tagged.size() : close + 1;
        }
    }

    void WriteStyledPiece(pugi::xml_node element, const std::set<std::string> &open,
                          const std::string &piece)
    {
        pugi::xml_node inner = element;
        if (open.empty())
            inner = inner.append_child("span");
        // Only style elements: by them the text of the document is told from its layout.
        for (const std::string &name : open)
            inner = inner.append_child(IsXmlTextStyleName(name) ? name.c_str() : "span");
        SetText(inner, DecodeHtmlText(piece));
    }

    // --- Unwritten entries ------------------------------------------------------------------
    void MarkUnwrittenEntries()
    {
        if (Grid.IsWordSearch() || Grid.IsSudoku() || Grid.IsCoded())
            return;
        // In a grid with clue squares an entry counts as written when an arrow reaches it, and a
        // clue in the list alone is not enough. In other grids the list decides.
        const std::vector<bool> &tally =
            Grid.HasClueSquares() ? LinkedFromClueSquare : WrittenInList;
        for (size_t id = 0; id < tally.size(); ++id) {
            if (tally[id])
                continue;
            Options.Unwritten = true;
            std::vector<TSquare *> squares;
            // The index is the id less 1, the same as in Entries. The squares of the entry are
            // selected so that the user can see which one has no clue in the document.
            Grid.CollectWordSquares(Entries[id].first, Entries[id].second, squares, true);
            for (TSquare *square : squares)
                SelectSquare(*square);
        }
    }

    TGrid &Grid;
    TXmlSaveOptions &Options;
    // Null when the caller wants no answers. Otherwise it is emptied first and then filled in the
    // order in which the entries, or the clues of a word search, are written.
    std::vector<std::string> *Answers;
    std::string &Error;
    std::vector<pugi::xml_node> Cells; // by square index
    pugi::xml_node Puzzle;
    pugi::xml_node Kind;
    pugi::xml_node GridNode;
    // Replaced with each new list; for a crossword in the normal order it is first the across
    // list, then the down list.
    pugi::xml_node ClueList;
    // Decided once in WriteGridElement and read for each cell afterwards, so the grid element has
    // to be written before the cells.
    bool EnumerationBars = false;
    int LastId = 0;
    std::vector<std::pair<TPoint, TWordDirection>> Entries; // by id - 1
    std::vector<bool> WrittenInList;
    std::vector<bool> LinkedFromClueSquare;
    std::vector<std::pair<std::string, int>> WordSearchClues;
};

} // namespace

void TGrid::SaveToXml(pugi::xml_node parent, TXmlSaveOptions &options,
                      std::vector<std::string> *answers, std::string &error)
{
    // An empty error after the call means that no clue square failed its check. Options.Unwritten
    // reports entries without a clue separately, so a caller has to look at both.
    error.clear();
    // The writer lives for this one call. What lasts is the element added to parent, the filled
    // answers and options, and the ids and selection set on this grid.
    TXmlPuzzleWriter(*this, options, answers, error).Write(parent);
}
