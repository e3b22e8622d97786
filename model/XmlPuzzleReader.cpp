// Reads the "rectangular-puzzle" element of puzzle XML into a grid. Documents come from outside,
// so every position, range and size is checked against the grid before anything is written.
#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/RichText.h"
#include "common/RtfWriter.h"
#include "common/TextUtils.h"
#include "model/BmpCodec.h"
#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "model/GridFileServices.h"
#include "model/GridHost.h"
#include "model/PictureBase64.h"
#include "model/PictureFile.h"
#include "model/WideClueText.h"
#include "model/XmlPuzzle.h"
#include "model/XmlUtils.h"
#include "model/XmlWordPaths.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace {

// A code holds at most this many letters.
constexpr size_t MaxCodeNumber = 255;

// A cell's code number from 1 to MaxCodeNumber; 0 for anything else.
size_t codeNumber(std::string_view text)
{
    const std::string_view digits = TrimXmlWhiteSpace(text);
    size_t number = 0;
    const char *const end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, number);
    return error == std::errc() && stop == end && number <= MaxCodeNumber ? number : 0;
}

const char *const OpenPuzzleCaption = "Open Puzzle";
const char *const LetterAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
/// The deepest nesting of style elements read inside one clue.
constexpr int MaxClueNesting = 32;
/// The most pixels the pictures of one document may have together: each one is decoded while
/// the document is read, and a small picture file can stand for a very large picture.
constexpr int64_t MaxDocumentPicturePixels = 4 * MaxPicturePixels;

[[noreturn]] void RefuseImport(const std::string &message)
{
    throw ECaptionedError(message, OpenPuzzleCaption);
}

std::string PositionText(int x, int y)
{
    return "x=" + std::to_string(x) + ", y=" + std::to_string(y);
}

// Keeps a grid in batch mode with the window's redrawing off for the whole read, and puts it
// back, repainted and with an empty undo history, however the read ends.
class TReadScope
{
public:
    explicit TReadScope(TGrid &grid) : Grid(grid), WasBatch(grid.Batch)
    {
        Grid.Batch = true;
        Grid.History().Recording = true;
    }
    ~TReadScope()
    {
        Grid.Batch = WasBatch;
        Grid.History().Clear();
        Grid.Host().InvalidateGrid();
    }
    TReadScope(const TReadScope &) = delete;
    TReadScope &operator=(const TReadScope &) = delete;

private:
    TGrid &Grid;
    bool WasBatch;
};

class TXmlPuzzleReader
{
public:
    explicit TXmlPuzzleReader(TGrid &grid)
        : Grid(grid), PixelsPerInch(grid.FileServices ? grid.FileServices->ScreenPixelsPerInch()
                                                      : TGridFileServices().ScreenPixelsPerInch())
    {
    }

    TXmlReadReport Read(const std::string &text)
    {
        if (!ParseXmlText(Document, text) || !(Puzzle = GetPuzzleBinding(Document)))
            throw EXmlValueError("The puzzle XML cannot be read.");
        TReadScope scope(Grid);
        Grid.Alphabet = WideToAnsi(XmlWideText(TrimXmlWhiteSpace(XmlAttr(Puzzle, "alphabet"))), 1);
        ReadMetadata();
        if (const pugi::xml_node instructions = XmlChild(Puzzle, "instructions"))
            Grid.Info.Instructions = XmlWideText(XmlOwnText(instructions));
        ReadKind();
        if (Grid.Alphabet.empty())
            Grid.Alphabet = LetterAlphabet;
        ReadGridLook();
        BlankGrid();
        DetectLetterCharset();
        NoteUnknownLetters();
        ReadCells();
        if (Grid.IsCoded())
            ReadCodeOrder();
        ReadArrows();
        SetClueFont();
        ReadKeyWords();
        if (KindName == "crossword")
            ReadClueLists();
        // The clue lists mark continued entries, whose squares go on from another entry and
        // take no number of their own: only then is the grid's numbering the one the file's
        // numbers are measured against.
        Grid.Renumber();
        ReadNumbers();
        Grid.Layout.Zoom = 100;
        Grid.Host().ApplyZoom();
        return Report;
    }

private:
    // --- Metadata and kind ------------------------------------------------------------------
    void ReadMetadata()
    {
        Grid.Info.Metadata.clear();
        Grid.Info.CustomMetadata.clear();
        const pugi::xml_node metadata = XmlChild(Puzzle, "metadata");
        Grid.Info.Author = XmlWideText(XmlChildText(metadata, "creator"));
        Grid.Info.Title = XmlWideText(XmlChildText(metadata, "title"));
        Grid.Info.Description = XmlWideText(XmlChildText(metadata, "description"));
        Grid.Info.Copyright = XmlWideText(XmlChildText(metadata, "copyright"));
        for (pugi::xml_node child = metadata.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            const std::string name(XmlLocalName(child));
            const std::string listed = ";" + name + ";";
            if (std::string(";editor;rights;date;publisher;identifier;").find(listed) !=
                std::string::npos)
                SetPair(Grid.Info.Metadata, name, XmlOwnText(child));
            else if (std::string(";title;copyright;creator;description;").find(listed) ==
                     std::string::npos)
                SetPair(Grid.Info.CustomMetadata, name, XmlOwnText(child));
        }
    }

    // One value per name: a repeated name replaces the earlier value, an empty value removes it.
    static void SetPair(std::vector<std::u16string> &list, const std::string &name,
                        const std::string &value)
    {
        const std::u16string prefix = XmlWideText(name) + u"=";
        const auto found = std::find_if(list.begin(), list.end(), [&](const std::u16string &line) {
            return line.compare(0, prefix.size(), prefix) == 0;
        });
        if (value.empty()) {
            if (found != list.end())
                list.erase(found);
            return;
        }
        const std::u16string line = prefix + XmlWideText(value);
        if (found != list.end())
            *found = line;
        else
            list.push_back(line);
    }

    void ReadKind()
    {
        for (const char *name : {"sudoku", "word-search", "coded", "crossword"}) {
            if ((KindNode = XmlChild(Puzzle, name))) {
                KindName = name;
                break;
            }
        }
        if (!KindNode)
            RefuseImport("Unsupported or missing puzzle type");
        GridNode = XmlChild(KindNode, "grid");
        if (KindName == "sudoku")
            SetUpSudoku();
        else if (KindName == "word-search")
            Grid.MakeWordSearch();
        ReadBars = KindName != "sudoku";
    }

    // The solver behind a sudoku works with at most 32 symbols, and the boxes must tile the grid.
    void SetUpSudoku()
    {
        Grid.MakeSudoku();
        const int boxWidth = XmlIntegerOrZero(XmlAttr(KindNode, "box-width"));
        const int boxHeight = XmlIntegerOrZero(XmlAttr(KindNode, "box-height"));
        const long long symbols = static_cast<long long>(boxWidth) * boxHeight;
        if (boxWidth < 1 || boxHeight < 1 || symbols != Grid.Width() ||
            Grid.Width() != Grid.Height() || symbols > 32)
            throw EXmlValueError("The sudoku's boxes of " + std::to_string(boxWidth) + " x " +
                                 std::to_string(boxHeight) + " do not fit its grid of " +
                                 std::to_string(Grid.Width()) + " x " +
                                 std::to_string(Grid.Height()) + " squares.");
        if (Grid.Alphabet.empty())
            Grid.Alphabet = DefaultSudokuSymbols(static_cast<int>(symbols));
        Grid.SetSudokuBoxes(boxWidth, boxHeight);
    }

    // --- Grid look --------------------------------------------------------------------------
    void ReadGridLook()
    {
        const pugi::xml_node look = XmlChild(GridNode, "grid-look");
        Grid.ItalianBlocks = ParseXmlBool(XmlAttr(look, "italian-style"));
        if (ParseXmlBool(XmlAttr(look, "bars-in-collocations")))
            ReadBars = false;
        Grid.Layout.ThickBorder = ParseXmlBool(XmlAttr(look, "thick-border"));
        if (KindName != "sudoku" && KindName != "word-search") {
            Grid.Numbering.Scheme = NumberingSchemeFromXml(XmlAttr(look, "numbering-scheme"));
            if (Grid.Numbering.Scheme == nsNone)
                Grid.Numbering.NumbersWhileEditing = false;
        }
        Grid.Layout.LineColour = XmlToColor(XmlAttr(look, "grid-line-color"), clBlack);
        Grid.Layout.BlockColour = XmlToColor(XmlAttr(look, "block-color"), clBlack);
        TFont font = Grid.GetLetterFont();
        font.Color = XmlToColor(XmlAttr(look, "font-color"), clBlack);
        Grid.SetLetterFont(font);
        Grid.Display.NumberColour = XmlToColor(XmlAttr(look, "number-color"), clBlack);
        ReadNumberedSides(XmlChild(look, "numbered-sides"));
        if (const pugi::xml_node arrows = XmlChild(look, "arrows"))
            ReadArrowSettings(arrows);
        // A square size from the file is kept to what a screen can show.
        const int pixels = XmlIntegerOrZero(XmlAttr(look, "cell-size-in-pixels"));
        if (pixels != 0)
            Grid.Layout.PuzzleSquareSize =
                std::clamp(pixels, 1, 1000) * 2540 / std::max(PixelsPerInch, 1);
    }

    TSideLabels LabelKind(std::string_view labels) const
    {
        if (labels.empty())
            return slNumbers;
        if (labels.front() == 'I')
            return slRoman;
        if (!Grid.Alphabet.empty() && labels.front() == Grid.Alphabet.front())
            return slLetters;
        return slNumbers;
    }

    void ReadNumberedSides(const pugi::xml_node &sides)
    {
        const std::string_view top = XmlAttr(sides, "top");
        if (!sides || top.empty())
            return;
        Grid.Numbering.NumberSides = true;
        Grid.Numbering.ColumnLabels = LabelKind(top);
        Grid.Numbering.RowLabels = LabelKind(XmlAttr(sides, "left"));
        if (Grid.Numbering.ColumnLabels == slRoman && Grid.Width() > 16)
            Grid.Numbering.ColumnLabels = slNumbers;
        if (Grid.Numbering.RowLabels == slRoman && Grid.Height() > 16)
            Grid.Numbering.RowLabels = slNumbers;
    }

    // Percentages from the file are kept within ten times a square, so that no arrow is drawn
    // far outside the grid.
    static void ReadArrowSetting(const pugi::xml_node &arrows, const char *name, int &field)
    {
        const std::string_view text = XmlAttr(arrows, name);
        if (text.empty())
            return;
        field = static_cast<int>(std::lround(std::clamp(ParseXmlReal(text), -10.0, 10.0) * 100));
    }

    void ReadArrowSettings(const pugi::xml_node &arrows)
    {
        Grid.Arrows.CustomArrows = true;
        ReadArrowSetting(arrows, "stem", Grid.Arrows.ArrowStraightStart);
        ReadArrowSetting(arrows, "bend-start", Grid.Arrows.ArrowBendStart);
        ReadArrowSetting(arrows, "bend-end", Grid.Arrows.ArrowBendEnd);
        ReadArrowSetting(arrows, "bend-side-offset", Grid.Arrows.ArrowBendSideOffset);
        ReadArrowSetting(arrows, "head-width", Grid.Arrows.ArrowHeadWidth);
        ReadArrowSetting(arrows, "head-length", Grid.Arrows.ArrowHeadLength);
    }

    // --- Squares ----------------------------------------------------------------------------
    // Every square starts void and empty, so that nothing of the template's squares survives:
    // a cell element then builds its square from nothing.
    void BlankGrid()
    {
        Grid.SpareClues.clear();
        while (!Grid.Pictures.empty())
            Grid.RemovePicture(*Grid.Pictures.back());
        for (int i = 0; i < Grid.SquareCount(); ++i) {
            TSquare *square = &Grid.SquareAtIndex(i);
            if (square->SquareType == stClue)
                square = &Grid.ConvertToPlainSquare(static_cast<TClueSquare &>(*square));
            ResetSquare(*square);
            Grid.MakeVoid(*square);
        }
        CellOf.assign(static_cast<size_t>(Grid.SquareCount()), pugi::xml_node());
        Claimed.assign(static_cast<size_t>(2 * Grid.SquareCount()), false);
    }

    void ResetSquare(TSquare &square) const
    {
        for (const TWordDirection d : {wdDown, wdAcross}) {
            square.SetContinuesWord(d, false);
            square.ClueSlot(d).reset();
        }
        square.Letter = UnfilledLetterCode;
        // A sudoku's boxes are already laid out as bars.
        if (KindName != "sudoku") {
            square.LeftBar = 0;
            square.TopBar = 0;
        }
        square.Flags = 0;
        square.Bold = 0;
        square.Italic = 0;
        square.BackColor = clNone;
        square.LetterColor = clDefault;
        square.BlockColor = clDefault;
        square.FormatInSolution = 0;
        square.BlankInPuzzle = 0;
        square.SolutionOnly = 0;
        square.Circle = 0;
        square.EntryText.clear();
        square.CornerText.clear();
        square.SetNumberText({});
        square.FixedNumber = 0;
        square.NoClue = 0;
        square.PictureRebus = 0;
        square.Picture.reset();
    }

    std::vector<pugi::xml_node> Cells() const { return XmlChildren(GridNode, "cell"); }

    void DetectLetterCharset()
    {
        std::u16string solutions;
        for (const pugi::xml_node &cell : Cells())
            solutions += XmlWideText(XmlAttr(cell, "solution"));
        TFont font = Grid.GetLetterFont();
        font.Charset = static_cast<uint8_t>(DetectCharset(solutions));
        Grid.SetLetterFont(font);
    }

    // A puzzle whose letters are all written as "?" keeps its solution hidden, as one opened
    // from a locked file does: the letters its rebus squares stand for are not known either,
    // though their texts are.
    void NoteUnknownLetters()
    {
        bool unknown = false;
        for (const pugi::xml_node &cell : Cells()) {
            const std::u16string solution = XmlWideText(XmlAttr(cell, "solution"));
            if (solution.size() != 1)
                continue;
            if (solution != u"?")
                return;
            unknown = true;
        }
        LettersUnknown = unknown;
    }

    TPoint CheckedPosition(int x, int y, const char *what) const
    {
        if (!Grid.IsInside(x, y))
            throw EXmlValueError(
                std::string(what) + " lies outside the grid of " + std::to_string(Grid.Width()) +
                " x " + std::to_string(Grid.Height()) + " squares: " + PositionText(x, y) + ".");
        return {x, y};
    }

    void ReadCells()
    {
        for (const pugi::xml_node &cell : Cells()) {
            const std::string_view x = XmlAttr(cell, "x");
            const std::string_view y = XmlAttr(cell, "y");
            if (x.find('-') != std::string_view::npos || y.find('-') != std::string_view::npos)
                ReadPictureCell(cell);
            else
                ReadCell(cell, CheckedPosition(ParseXmlInteger(x), ParseXmlInteger(y), "A cell"));
        }
    }

    static bool HasPicture(const pugi::xml_node &cell)
    {
        return !TrimXmlWhiteSpace(
                    XmlChildText(XmlChild(cell, "background-picture"), "encoded-image"))
                    .empty();
    }

    // The picture of a cell in its format; a format other than "GIF", "JPG" and "PNG" gives an
    // empty picture. A picture that cannot be decoded ends the read: the document is damaged.
    TPicture CellPicture(const pugi::xml_node &cell, const std::string &where)
    {
        const pugi::xml_node element = XmlChild(cell, "background-picture");
        const std::string text = XmlChildText(element, "encoded-image");
        const std::string format(XmlAttr(element, "format"));
        TPicture picture;
        try {
            // The size the headers claim is counted before decoding: decoding takes time and
            // memory by that size, whatever the few bytes of data behind it.
            const TSize claimed = ClaimedPictureSize(text, format);
            PicturePixels += int64_t{claimed.Width} * claimed.Height;
            if (PicturePixels > MaxDocumentPicturePixels)
                throw EXmlValueError("The pictures of the puzzle are too large.");
            DecodePictureBase64(text, picture, format);
        } catch (const EXmlValueError &) {
            throw;
        } catch (const EQvError &error) {
            throw EXmlValueError("The picture of the cell at " + where +
                                 " cannot be read: " + error.what() + ".");
        }
        return picture;
    }

    // A cell over several squares is a picture placed over them, which covers them; its arrow,
    // if any, comes from an arrow element beside it. A picture in a format this program does not
    // read counts as none: it could not be shown, nor saved again.
    void ReadPictureCell(const pugi::xml_node &cell)
    {
        const TXmlRange x = ParseXmlRange(XmlAttr(cell, "x"));
        const TXmlRange y = ParseXmlRange(XmlAttr(cell, "y"));
        if (!HasPicture(cell))
            RefuseImport("Quorvane doesn't support squares larger than 1 cell");
        CheckedPosition(x.A, y.A, "A picture");
        CheckedPosition(x.B, y.B, "A picture");
        if (x.A > x.B || y.A > y.B)
            throw EXmlValueError("A picture's range runs backwards: x=" + XmlRangeText(x.A, x.B) +
                                 ", y=" + XmlRangeText(y.A, y.B) + ".");
        auto picture = std::make_unique<TPasteImage>();
        picture->SetPicture(CellPicture(cell, "x=" + std::string(XmlAttr(cell, "x")) +
                                                  ", y=" + std::string(XmlAttr(cell, "y"))));
        if (picture->SourcePicture.Empty())
            RefuseImport("Quorvane doesn't support squares larger than 1 cell");
        TPicturePlacement where;
        where.BlockLeft = x.A;
        where.BlockTop = y.A;
        where.BlockWidth = x.B - x.A + 1;
        where.BlockHeight = y.B - y.A + 1;
        // Framed by the grid lines, as such pictures are shown.
        where.Border = true;
        Grid.PlacePicture(where, std::move(picture));
    }

    void ReadSquarePicture(const pugi::xml_node &cell, TSquare &square)
    {
        TGridImage image;
        const std::string where = PositionText(square.Col(), square.Row());
        image.SetPicture(CellPicture(cell, where));
        if (image.SourcePicture.Empty()) {
            Report.UnreadPictures.push_back(
                where + " (" +
                std::string(XmlAttr(XmlChild(cell, "background-picture"), "format")) + ")");
            return;
        }
        square.SetPicture(&image);
        if (ParseXmlBool(XmlAttr(XmlChild(cell, "background-picture"), "rebus"))) {
            square.PictureRebus = 1;
            square.FormatInSolution = 1;
        }
    }

    // Other programs write a letter given to the solver as a "clue" cell with a solution and
    // no clue text: it is a letter square whose letter is given, in entries that run through it.
    static bool IsGivenLetterCell(const pugi::xml_node &cell)
    {
        return CellTypeFromXml(XmlAttr(cell, "type")) == stClue &&
               !XmlAttr(cell, "solution").empty() && !XmlChild(cell, "clue");
    }

    static TSquareType CellType(const pugi::xml_node &cell)
    {
        return IsGivenLetterCell(cell) ? stLetter : CellTypeFromXml(XmlAttr(cell, "type"));
    }

    void ReadCell(const pugi::xml_node &cell, TPoint p)
    {
        // A picture holds the squares it covers; only its own cell speaks for them.
        if (Grid.SquareAt(p)->SquareType == stCovered)
            return;
        const TSquareType type = CellType(cell);
        if (type == stLetter)
            Grid.SetLetter('?', *Grid.SquareAt(p));
        else if (type == stBlock)
            Grid.SetLetter(' ', *Grid.SquareAt(p));
        else if (type == stClue && Grid.SquareAt(p)->SquareType != stClue) {
            // A second cell can turn a letter square into a clue square: the entries that ran
            // through it end there.
            Grid.ConvertToClueSquare(*Grid.SquareAt(p));
            Grid.UpdateWordStarts(p);
        }
        // A change of type can replace the square's object (a second cell for a clue square
        // makes it a letter square again), so it is looked up only now.
        TSquare *square = Grid.SquareAt(p);
        CellOf[static_cast<size_t>(IndexOf(p))] = cell;
        if (HasPicture(cell))
            ReadSquarePicture(cell, *square);
        if (ReadBars)
            ReadCellBars(cell, *square);
        if (square->IsLetterSquare())
            ReadLetterCell(cell, *square);
        else if (square->SquareType == stClue)
            ReadClueSquare(cell, static_cast<TClueSquare &>(*square));
        if (square->SquareType == stBlock)
            SetOwnColour(*square, &TSquare::SetBlockColor, XmlAttr(cell, "background-color"));
        else
            square->SetBackgroundColor(XmlToColor(XmlAttr(cell, "background-color"), clNone));
    }

    // Only a colour of the cell's own formats a square that is not yet formatted (its colours
    // are then the defaults already): the writer leaves out default colours, and a square
    // formatted for nothing takes more room in every native save, so a puzzle near the largest
    // native file would not open again from the document it saved.
    static void SetOwnColour(TSquare &square, void (TSquare::*set)(TColor),
                             std::string_view attribute)
    {
        const TColor colour = XmlToColor(attribute, clDefault);
        if (colour != clDefault || (square.Flags & sfFormatted) != 0)
            (square.*set)(colour);
    }

    // A bar named twice stays one bar.
    void ReadCellBars(const pugi::xml_node &cell, TSquare &square)
    {
        if (ParseXmlBool(XmlAttr(cell, "left-bar")) && square.LeftBar == 0)
            Grid.ToggleLeftBar(false, square);
        if (ParseXmlBool(XmlAttr(cell, "top-bar")) && square.TopBar == 0)
            Grid.ToggleTopBar(false, square);
    }

    void ReadLetterCell(const pugi::xml_node &cell, TSquare &square)
    {
        const std::u16string solution = XmlWideText(XmlAttr(cell, "solution"));
        if (solution.empty()) {
            square.Letter = UnfilledLetterCode;
        } else {
            const std::string first = Grid.WideToGridText(solution.substr(0, 1));
            const std::string whole = Grid.WideToGridText(solution);
            RequireRebusTextLength(whole);
            square.Letter = first.empty() || LettersUnknown ? '?' : first.front();
            if (solution.size() > 1 || first.size() > 1)
                square.SetEntryText(whole);
        }
        square.SetHintLetter(KindName == "word-search" || ParseXmlBool(XmlAttr(cell, "hint")) ||
                             IsGivenLetterCell(cell));
        if (XmlAttr(cell, "background-shape") == "circle")
            square.SetCircle(true);
        SetOwnColour(square, &TSquare::SetFontColor, XmlAttr(cell, "foreground-color"));
        square.NoClue = std::clamp(XmlIntegerOrZero(XmlAttr(cell, "noclue")), 0, 3);
    }

    // The clue texts of a clue square, one divider line between two clues. Each line break in a
    // clue is a line of the square, and so is the two characters "\n" that the program's own
    // documents write for one. The links of its clues come from the arrows, not from the clues'
    // word attributes.
    void ReadClueSquare(const pugi::xml_node &cell, TClueSquare &square)
    {
        std::string joined;
        bool first = true;
        for (const pugi::xml_node &clue : XmlChildren(cell, "clue")) {
            if (!XmlHoldsOnlyText(clue))
                continue;
            if (!first)
                joined = std::string(TrimXmlWhiteSpace(joined)) + "\r-\r";
            joined += XmlOwnText(clue);
            first = false;
        }
        const std::u16string wide = TextOfLines(XmlWideText(joined), u"\r");
        std::string text(TrimXmlWhiteSpace(Grid.WideToGridText(wide)));
        for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at))
            text.replace(at, 2, "\r");
        if (!text.empty() && text.back() == '-')
            text.pop_back();
        text = std::string(TrimXmlWhiteSpace(text));
        std::vector<std::string> lines;
        size_t start = 0;
        while (start <= text.size()) {
            const size_t end = std::min(text.find('\r', start), text.size());
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        square.SetClueTexts(lines);
    }

    int IndexOf(TPoint p) const { return (p.Y - 1) * Grid.Width() + (p.X - 1); }

    // The code numbers of the cells give the code: number n is the letter of the cells that
    // carry n. Numbers no letter takes get the alphabet's other letters, so that the code stays
    // one number for each letter; a cell whose number disagrees keeps it as a fixed number.
    void ReadCodeOrder()
    {
        std::string code;
        for (int i = 0; i < Grid.SquareCount(); ++i) {
            const TSquare &square = Grid.SquareAtIndex(i);
            const pugi::xml_node cell = CellOf[static_cast<size_t>(i)];
            const size_t number = cell ? codeNumber(XmlAttr(cell, "number")) : 0;
            if (number == 0 || !square.HasLetter() || code.find(square.Letter) != std::string::npos)
                continue;
            code.resize(std::max(code.size(), number), '\0');
            if (code[number - 1] == '\0')
                code[number - 1] = square.Letter;
        }
        std::string unused;
        for (const char c : Grid.CodeLetterOrder())
            if (code.find(c) == std::string::npos)
                unused += c;
        for (char &c : code)
            if (c == '\0' && !unused.empty()) {
                c = unused.front();
                unused.erase(0, 1);
            }
        std::erase(code, '\0');
        Grid.Code.CodeOrder = (code + unused).substr(0, MaxCodeNumber);
        Grid.Code.SequentialCode = Grid.Code.CodeOrder == Grid.CodeLetterOrder();
    }

    // Numbers come after the grid is numbered, so that a cell without one clears the number
    // the numbering gave its square. A number the numbering would not give is kept as the
    // square's fixed number, so that saving and numbering again keep the file's numbers.
    void ReadNumbers()
    {
        for (int i = 0; i < Grid.SquareCount(); ++i) {
            const pugi::xml_node cell = CellOf[static_cast<size_t>(i)];
            TSquare &square = Grid.SquareAtIndex(i);
            if (!cell || !square.IsLetterSquare())
                continue;
            const std::string number = Grid.WideToGridText(XmlWideText(XmlAttr(cell, "number")));
            if (number != square.NumberText)
                square.FixedNumber = 1;
            square.SetNumberText(number);
            square.CornerText = Grid.WideToGridText(XmlWideText(XmlAttr(cell, "top-right-number")));
        }
    }

    void ReadArrows()
    {
        for (int x = 1; x <= Grid.Width(); ++x)
            for (int y = 1; y <= Grid.Height(); ++y) {
                const pugi::xml_node cell = CellOf[static_cast<size_t>(IndexOf({x, y}))];
                const TSquare &square = *Grid.SquareAt(x, y);
                if (cell && square.IsLetterSquare())
                    ReadArrows(cell, square);
            }
    }

    void ReadArrows(const pugi::xml_node &cell, const TSquare &target)
    {
        for (const pugi::xml_node &arrow : XmlChildren(cell, "arrow")) {
            if (ParseXmlBool(XmlAttr(arrow, "continue-word"))) {
                Grid.Arrows.ArrowsForContinued = true;
                continue;
            }
            const std::string_view from = XmlAttr(arrow, "from");
            const TPoint offset = ArrowSideOffset(from);
            const int kind = ArrowKindFromSides(from, XmlAttr(arrow, "to"));
            TSquare *source = Grid.SquareAt(target.Col() + offset.X, target.Row() + offset.Y);
            if (kind == 0 || !source)
                continue;
            if (source->SquareType == stCovered)
                GivePicturesArrow(source->Position(), kind);
            if (source->SquareType != stClue)
                continue;
            auto &clueSquare = static_cast<TClueSquare &>(*source);
            clueSquare.Arrows |= ArrowBit(kind);
            if (kind == akRight || kind == akLeft) {
                int &offsetField =
                    kind == akRight ? clueSquare.RightArrowOffset : clueSquare.LeftArrowOffset;
                const std::string_view fraction = XmlAttr(arrow, "from-fraction");
                const double f = fraction.empty() ? 0 : ParseXmlReal(fraction);
                if (f != 0 && f < 0.4)
                    offsetField = -1;
                else if (f > 0.6)
                    offsetField = 1;
            }
        }
    }

    // The arrow of a picture: every picture without an arrow that covers its square.
    void GivePicturesArrow(TPoint from, int kind)
    {
        for (const auto &picture : Grid.Pictures) {
            if (picture->ArrowKind != 0 || !picture->CoversSquare(from.X, from.Y))
                continue;
            ++Grid.ArrowCount;
            picture->ArrowKind = static_cast<uint8_t>(kind);
            picture->ArrowX = from.X;
            picture->ArrowY = from.Y;
        }
    }

    // --- Clue font and clue texts -----------------------------------------------------------
    std::vector<pugi::xml_node> ClueLists() const { return XmlChildren(KindNode, "clues"); }

    void SetClueFont()
    {
        std::u16string clueLetters;
        // Formatted clues count too: Greek that only a bold clue holds must stay Greek. Clues of
        // plain ASCII are left out: every character set holds them.
        for (const pugi::xml_node &list : ClueLists())
            for (const pugi::xml_node &clue : XmlChildren(list, "clue")) {
                const std::string text = XmlAllText(clue);
                if (!std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
                    clueLetters += XmlWideText(text);
            }
        Grid.ClueSettings.ClueFont.Charset = static_cast<uint8_t>(DetectCharset(clueLetters));
        // The grid's one font entry is written as the clue mark-up writer writes it, so that
        // clue texts read below refer to it as font 0.
        std::vector<std::string> fonts;
        WriteClueMarkup(fonts, ClueRichDocument(Grid));
        Grid.SetRtfFontList(fonts);
    }

    // A clue may hold line breaks, each kept as the line feed that XML makes of a line end; a tab
    // in it stands between two words.
    void ReadClueText(const pugi::xml_node &element, TClue &clue)
    {
        clue.PlainText = XmlHoldsOnlyText(element);
        if (clue.PlainText) {
            SetWideClueText(Grid, clue, TextOfLines(XmlWideText(XmlOwnText(element)), u"\n"));
            return;
        }
        TRichDocument document = ClueRichDocument(Grid);
        AppendRichFragment(element, ClueRichFormat(Grid), document.Paragraphs.front(), 0);
        SetClueDocument(Grid, clue, document);
    }

    // The runs of one node of a clue: b, i, u, sub and sup set their style for what they hold
    // (the writer writes underlined text as u, so it must read back); other elements (span) add
    // nothing. Text beside elements is kept as well, as other programs write clues that way.
    static void AppendRichFragment(const pugi::xml_node &node, TRichCharFormat format,
                                   TRichParagraph &paragraph, int depth)
    {
        const std::string_view name = XmlLocalName(node);
        if (name == "b")
            format.Bold = true;
        else if (name == "i")
            format.Italic = true;
        else if (name == "u")
            format.Underline = true;
        else if (name == "sub")
            format.VerticalAlign = TRichVerticalAlign::Subscript;
        else if (name == "sup")
            format.VerticalAlign = TRichVerticalAlign::Superscript;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                paragraph.Append(RichText(child.value()), format);
            else if (child.type() == pugi::node_element && depth < MaxClueNesting)
                AppendRichFragment(child, format, paragraph, depth + 1);
        }
    }

    // Line breaks inside a clue are line breaks of its one paragraph.
    static std::u16string RichText(const char *utf8)
    {
        return TextOfLines(XmlWideText(utf8), std::u16string(1, RichLineSeparator));
    }

    // --- Key words --------------------------------------------------------------------------
    void ReadKeyWords()
    {
        Grid.KeyWords.clear();
        const bool wordSearch = KindName == "word-search";
        for (const pugi::xml_node &word : XmlChildren(KindNode, "word")) {
            if (!wordSearch && !ParseXmlBool(XmlAttr(word, "keyword")))
                continue;
            auto keyWord = std::make_unique<TKeyWord>();
            keyWord->DisplayText = Grid.WideToGridText(XmlWideText(XmlAttr(word, "solution")));
            const std::vector<pugi::xml_node> cells = XmlChildren(word, "cells");
            if (!cells.empty())
                ReadKeyWordSquares(cells, *keyWord);
            else
                ReadKeyWordLine(word, *keyWord);
            if (wordSearch && cells.empty())
                TakeWordSearchText(word, *keyWord);
            keyWord->DisplayLetters = Grid.GetKeyWordText(*keyWord, true);
            Grid.KeyWords.push_back(std::move(keyWord));
        }
    }

    void ReadKeyWordSquares(const std::vector<pugi::xml_node> &cells, TKeyWord &keyWord)
    {
        if (cells.size() > TKeyWord::MaxSquares)
            throw EXmlValueError("A key word has " + std::to_string(cells.size()) +
                                 " squares; a key word can have at most " +
                                 std::to_string(TKeyWord::MaxSquares) + ".");
        for (const pugi::xml_node &cell : cells)
            keyWord.Squares[static_cast<size_t>(keyWord.SquareCount++)] =
                CheckedPosition(ParseXmlInteger(XmlAttr(cell, "x")),
                                ParseXmlInteger(XmlAttr(cell, "y")), "A key word's square");
    }

    // A line key word runs straight: along a row, a column or a diagonal.
    void ReadKeyWordLine(const pugi::xml_node &word, TKeyWord &keyWord)
    {
        const TXmlRange x = ParseXmlRange(XmlAttr(word, "x"));
        const TXmlRange y = ParseXmlRange(XmlAttr(word, "y"));
        keyWord.Start = CheckedPosition(x.A, y.A, "A key word");
        keyWord.End = CheckedPosition(x.B, y.B, "A key word");
        const int dx = std::abs(x.B - x.A);
        const int dy = std::abs(y.B - y.A);
        if (dx != 0 && dy != 0 && dx != dy)
            throw EXmlValueError("A key word from " + PositionText(x.A, y.A) + " to " +
                                 PositionText(x.B, y.B) + " is not a straight line.");
    }

    // The text of the last clue of the list that names the word. The list is indexed once, so
    // that many words and many clues cost no more than reading them.
    void TakeWordSearchText(const pugi::xml_node &word, TKeyWord &keyWord)
    {
        if (!WordSearchTextsRead) {
            for (const pugi::xml_node &clue : XmlChildren(XmlChild(KindNode, "clues"), "clue"))
                if (const std::string_view id = XmlAttr(clue, "word"); !id.empty())
                    WordSearchTexts[std::string(id)] = clue;
            WordSearchTextsRead = true;
        }
        const auto found = WordSearchTexts.find(std::string(XmlAttr(word, "id")));
        if (found != WordSearchTexts.end())
            keyWord.DisplayText = Grid.WideToGridText(XmlWideText(XmlOwnText(found->second)));
    }

    // --- Entries and clue lists -------------------------------------------------------------
    // The squares of a word element, part by part, each checked against the grid. A word never
    // holds more squares than the grid has. A part whose columns and rows are both ranges names
    // no path: the word then has no squares.
    std::vector<TPoint> WordSquares(const pugi::xml_node &word) const
    {
        std::vector<std::pair<std::string_view, std::string_view>> parts;
        if (!XmlAttr(word, "x").empty())
            parts.emplace_back(XmlAttr(word, "x"), XmlAttr(word, "y"));
        for (const pugi::xml_node &cells : XmlChildren(word, "cells"))
            parts.emplace_back(XmlAttr(cells, "x"), XmlAttr(cells, "y"));
        std::vector<TPoint> squares;
        for (const auto &[xText, yText] : parts) {
            const TXmlRange x = ParseXmlRange(xText);
            const TXmlRange y = ParseXmlRange(yText);
            if (!x.IsSingle() && !y.IsSingle())
                return {};
            CheckedPosition(x.A, y.A, "A word");
            CheckedPosition(x.B, y.B, "A word");
            for (int col = x.A; col <= x.B; ++col)
                for (int row = y.A; row <= y.B; ++row)
                    squares.push_back({col, row});
            if (squares.size() > static_cast<size_t>(Grid.SquareCount()))
                throw EXmlValueError("A word holds more squares than the grid.");
        }
        return squares;
    }

    void IndexWords()
    {
        for (const pugi::xml_node &word : XmlChildren(KindNode, "word")) {
            const std::string id(XmlAttr(word, "id"));
            WordsById.emplace(id, word);
        }
    }

    // Every list's clues are placed before any reference text is read, so that a later member
    // listed before its group's head still gets its text.
    void ReadClueLists()
    {
        const std::vector<pugi::xml_node> lists = ClueLists();
        if (lists.empty())
            return;
        IndexWords();
        ReadClueHeadings(lists);
        for (const pugi::xml_node &list : lists) {
            ReadListOptions(list);
            const std::string title = PlainTextOf(XmlChild(list, "title"));
            for (const pugi::xml_node &clue : XmlChildren(list, "clue"))
                if (XmlIntegerOrZero(XmlAttr(clue, "is-link")) == 0)
                    ReadClue(clue, title);
        }
        for (const pugi::xml_node &list : lists)
            for (const pugi::xml_node &clue : XmlChildren(list, "clue"))
                if (const int k = XmlIntegerOrZero(XmlAttr(clue, "is-link")); k > 0)
                    if (const pugi::xml_node word = WordOf(clue))
                        ReadLinkText(word, clue, k);
        if (lists.size() == 1)
            ReadOnlyListHeading(lists.front());
        DropDisplayAnswersNotShown();
    }

    // A display answer stands for its entry's letters. One that does not (a continued entry's
    // that spells other letters, or one of an entry not filled in) would never be shown and no
    // save would write it, so it is not kept.
    void DropDisplayAnswersNotShown()
    {
        for (const auto &[node, placed] : PlacedWords) {
            if (!placed.Clue)
                continue;
            const TXmlWordPart &head = placed.Path.Parts.front();
            if (!Grid.ShowsDisplayAnswer(head.Start, head.Direction))
                placed.Clue->DisplayAnswer.clear();
        }
    }

    // A puzzle whose clues all run one way is written with that direction's list alone; its
    // title is the heading of the direction its clues were placed in, and gives the style.
    void ReadOnlyListHeading(const pugi::xml_node &list)
    {
        for (const pugi::xml_node &clue : XmlChildren(list, "clue")) {
            const auto placed = PlacedWords.find(WordOf(clue).internal_object());
            if (placed == PlacedWords.end() || !placed->second.Clue)
                continue;
            const bool across = placed->second.Path.Parts.front().Direction == wdAcross;
            ReadHeading(XmlChild(list, "title"),
                        across ? Grid.ClueSettings.ClueProps.AcrossHeading
                               : Grid.ClueSettings.ClueProps.DownHeading,
                        true);
            return;
        }
    }

    pugi::xml_node WordOf(const pugi::xml_node &clue) const
    {
        const std::string_view id = XmlAttr(clue, "word");
        if (id.empty())
            return {};
        const auto found = WordsById.find(std::string(id));
        return found == WordsById.end() ? pugi::xml_node() : found->second;
    }

    void ReadListOptions(const pugi::xml_node &list)
    {
        if (ParseXmlBool(XmlAttr(list, "hide-numbers")))
            Grid.ClueSettings.ClueProps.NumberAlign = 3;
        const std::string_view ordering = XmlAttr(list, "ordering");
        if (ordering == "random")
            Grid.ClueSettings.ClueProps.ClueOrder = coRandom;
        else if (ordering == "alphabetical")
            Grid.ClueSettings.ClueProps.ClueOrder = coAlphabetical;
        else if (ordering == "by-position" || (ordering.empty() && Grid.Numbering.NumberSides))
            Grid.ClueSettings.ClueProps.ClueOrder = coByPosition;
    }

    // A heading in b and i elements gives the heading style; the across list's title sets it.
    void ReadClueHeadings(const std::vector<pugi::xml_node> &lists)
    {
        if (lists.size() < 2)
            return;
        ReadHeading(XmlChild(lists[0], "title"), Grid.ClueSettings.ClueProps.AcrossHeading, true);
        ReadHeading(XmlChild(lists[1], "title"), Grid.ClueSettings.ClueProps.DownHeading, false);
    }

    void ReadHeading(const pugi::xml_node &title, std::string &heading, bool setsStyle)
    {
        if (!title || !title.first_child())
            return;
        if (XmlHoldsOnlyText(title)) {
            heading = Grid.WideToClueText(XmlWideText(XmlOwnText(title)));
            return;
        }
        uint8_t style = 0;
        pugi::xml_node node = title.first_child();
        pugi::xml_node innermost = title;
        for (int depth = 0; node && depth < MaxClueNesting; ++depth) {
            if (node.type() == pugi::node_element) {
                if (XmlLocalName(node) == "b")
                    style |= 1;
                else if (XmlLocalName(node) == "i")
                    style |= 2;
            }
            innermost = node;
            node = node.first_child();
        }
        if (setsStyle)
            Grid.ClueSettings.ClueProps.HeadingStyle = style;
        const std::string text = innermost.type() == pugi::node_element
                                     ? XmlOwnText(innermost)
                                     : std::string(innermost.value());
        heading = Grid.WideToClueText(XmlWideText(text));
    }

    // What became of a word that a clue names: the clue its entry was given, or why it has none.
    struct TPlacedWord
    {
        TXmlWordPath Path;
        TClue *Clue = nullptr;
        const char *Refusal = nullptr;
    };

    // Each entry holds one clue, so the first clue to claim an entry keeps it; a clue whose word
    // does not fit the grid, or would take entries that other clues hold, is left out and named
    // in the report rather than written over another clue or linked into another group.
    void ReadClue(const pugi::xml_node &element, const std::string &listTitle)
    {
        const pugi::xml_node word = WordOf(element);
        if (!word) {
            NoteUnplaced(element, listTitle, "it names no word of the puzzle");
            return;
        }
        const auto [found, first] = PlacedWords.try_emplace(word.internal_object());
        TPlacedWord &placed = found->second;
        if (first) {
            placed.Path = ReadXmlWordPath(Grid, WordSquares(word));
            placed.Refusal = Refusal(placed.Path);
            if (!placed.Refusal) {
                placed.Clue = &AttachClue(placed.Path, word, element);
                return;
            }
        }
        if (placed.Refusal)
            NoteUnplaced(element, listTitle, placed.Refusal);
        else if (placed.Clue->Text.empty())
            ReadClueText(element, *placed.Clue);
        else if (!HasSameText(element, *placed.Clue))
            NoteUnplaced(element, listTitle, "its entry already has a clue");
    }

    // Why the grid cannot hold a clue on the path; null when it can, and then the path's entries
    // are claimed for it.
    const char *Refusal(const TXmlWordPath &path)
    {
        if (path.Shape == TXmlWordShape::Astray)
            return "its squares do not follow the grid's entries";
        const TXmlWordPart &head = path.Parts.front();
        const TSquare &square = Grid.GetSquare(head.Start);
        if (!square.IsLetterSquare() || !square.StartsWord(head.Direction))
            return "no entry of the grid starts on its first square";
        if (square.IsClueSuppressed(head.Direction))
            return "the grid's entry on its first square takes no clue";
        const std::vector<size_t> claims = ClaimsOf(path);
        if (Claimed[claims.front()])
            return "its entry already has a clue";
        for (const size_t claim : claims)
            if (Claimed[claim])
                return "it shares entries with another clue";
        for (const size_t claim : claims)
            Claimed[claim] = true;
        return nullptr;
    }

    size_t EntryKey(TPoint start, TWordDirection d) const
    {
        return static_cast<size_t>(2 * IndexOf(start) + (d == wdAcross ? 1 : 0));
    }

    // The entries whose clue or path the word decides: its head entry, every member of a linked
    // group, and every run whose end a continued word marks (the first part's run is the head).
    std::vector<size_t> ClaimsOf(const TXmlWordPath &path) const
    {
        std::vector<size_t> claims;
        const size_t claimed =
            path.Shape == TXmlWordShape::Continued ? path.Parts.size() - 1 : path.Parts.size();
        for (size_t i = 0; i < claimed; ++i) {
            const TXmlWordPart &part = path.Parts[i];
            claims.push_back(
                EntryKey(Grid.FindWordStart(part.Start, part.Direction), part.Direction));
        }
        return claims;
    }

    TClue &AttachClue(const TXmlWordPath &path, const pugi::xml_node &word,
                      const pugi::xml_node &element)
    {
        const TXmlWordPart &head = path.Parts.front();
        TClue &clue = Grid.SquareAt(head.Start)->GetOrCreateClue(head.Direction);
        clue.DisplayAnswer = Grid.WideToGridText(XmlWideText(XmlAttr(word, "solution")));
        clue.Format = Grid.WideToClueText(XmlWideText(XmlAttr(element, "format")));
        clue.Answer = Grid.GetWord(head.Start, head.Direction, false);
        clue.Citation = WideToAnsi(XmlWideText(XmlAttr(element, "citation")), 1);
        ReadClueText(element, clue);
        const std::string number(XmlAttr(element, "number"));
        if (Grid.ClueSettings.ClueProps.ClueOrder == coNormal &&
            number != Grid.StandardNumberAt(IndexOf(head.Start)))
            clue.NumberLabel = XmlWideText(number);
        if (path.Shape == TXmlWordShape::Linked)
            LinkParts(path.Parts, element, clue);
        else if (path.Shape == TXmlWordShape::Continued)
            MarkContinuations(path.Parts);
        // A continued entry's length counts every run it goes on to.
        if (clue.Format.empty())
            clue.Format = std::to_string(path.Shape == TXmlWordShape::Continued
                                             ? Grid.GetWord(head.Start, head.Direction, true).size()
                                             : clue.Answer.size());
        return clue;
    }

    // Links the parts into one group headed by the first. Every member's entry was claimed for
    // this word, so its clue slot is empty.
    void LinkParts(const std::vector<TXmlWordPart> &parts, const pugi::xml_node &element,
                   TClue &head)
    {
        head.Link = std::make_unique<TLink>();
        head.Link->GroupLabel = Grid.WideToClueText(XmlWideText(XmlAttr(element, "number")));
        head.NumberLabel.clear();
        TLink *previous = head.Link.get();
        for (size_t i = 1; i < parts.size(); ++i) {
            const TXmlWordPart &part = parts[i];
            const TXmlWordPart &before = parts[i - 1];
            std::unique_ptr<TClue> &slot = Grid.SquareAt(part.Start)->ClueSlot(part.Direction);
            slot = Grid.NewClueForEntry(Grid.GetSquare(part.Start), part.Direction);
            auto link = std::make_unique<TLink>();
            link->PrevX = before.Start.X;
            link->PrevY = before.Start.Y;
            link->PrevDir = before.Direction;
            previous->NextX = part.Start.X;
            previous->NextY = part.Start.Y;
            previous->NextDir = part.Direction;
            previous = link.get();
            slot->Link = std::move(link);
        }
        if (XmlAttr(element, "format").empty())
            for (size_t i = 1; i < parts.size(); ++i)
                Grid.SquareAt(parts[i].Start)->Clue(parts[i].Direction)->Format =
                    std::to_string(Grid.GetWord(parts[i].Start, parts[i].Direction, true).size());
    }

    void MarkContinuations(const std::vector<TXmlWordPart> &parts)
    {
        for (size_t i = 0; i + 1 < parts.size(); ++i)
            Grid.SquareAt(parts[i].Last())
                ->SetContinuesWord(OtherDirection(parts[i].Direction), true);
    }

    // The reference text of the k-th member of the word's group, when the word was placed as a
    // group that holds it.
    void ReadLinkText(const pugi::xml_node &word, const pugi::xml_node &element, int k)
    {
        const auto placed = PlacedWords.find(word.internal_object());
        if (placed == PlacedWords.end() || !placed->second.Clue ||
            placed->second.Path.Shape != TXmlWordShape::Linked ||
            static_cast<size_t>(k) >= placed->second.Path.Parts.size())
            return;
        const TXmlWordPart &part = placed->second.Path.Parts[static_cast<size_t>(k)];
        TClue *clue = Grid.SquareAt(part.Start)->Clue(part.Direction);
        if (clue && clue->Link)
            clue->Link->ReferenceText = Grid.WideToClueText(XmlWideText(XmlOwnText(element)));
    }

    bool HasSameText(const pugi::xml_node &element, const TClue &clue)
    {
        TClue read;
        ReadClueText(element, read);
        return read.Text == clue.Text && read.PlainText == clue.PlainText;
    }

    // A clue with text that the grid cannot hold is named in the report; one without text loses
    // nothing.
    void NoteUnplaced(const pugi::xml_node &element, const std::string &listTitle,
                      const char *reason)
    {
        const std::string text(TrimXmlWhiteSpace(PlainTextOf(element)));
        if (text.empty())
            return;
        if (++Report.UnplacedCount > TXmlReadReport::MaxNamedClues)
            return;
        std::string label = listTitle;
        const std::string number(TrimXmlWhiteSpace(XmlAttr(element, "number")));
        if (!number.empty())
            label += (label.empty() ? "" : " ") + number;
        Report.UnplacedClues.push_back((label.empty() ? "" : label + ": ") + text + " (" + reason +
                                       ")");
    }

    // All the text inside a node, its elements' text included, as one line.
    static std::string PlainTextOf(const pugi::xml_node &node, int depth = 0)
    {
        std::string text;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                text += child.value();
            else if (child.type() == pugi::node_element && depth < MaxClueNesting)
                text += PlainTextOf(child, depth + 1);
        }
        if (depth > 0)
            return text;
        return std::string(TrimXmlWhiteSpace(WideToUtf8(OneLineText(XmlWideText(text)))));
    }

    TGrid &Grid;
    int PixelsPerInch;
    pugi::xml_document Document;
    pugi::xml_node Puzzle;
    pugi::xml_node KindNode;
    std::string KindName;
    pugi::xml_node GridNode;
    bool ReadBars = true;
    bool LettersUnknown = false;
    std::vector<pugi::xml_node> CellOf; // by square index
    std::map<std::string, pugi::xml_node> WordsById;
    // The words that clues named, by word element; each is read and placed once.
    std::map<const void *, TPlacedWord> PlacedWords;
    std::vector<bool> Claimed; // by square index and direction: an entry some word holds
    std::map<std::string, pugi::xml_node> WordSearchTexts;
    bool WordSearchTextsRead = false;
    int64_t PicturePixels = 0; // of the pictures read so far
    TXmlReadReport Report;
};

} // namespace

TXmlReadReport TGrid::LoadFromXml(const std::string &text)
{
    return TXmlPuzzleReader(*this).Read(text);
}
