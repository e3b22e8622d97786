/*
 * Draws a grid as Encapsulated PostScript in two ways and stores the result in a file. WriteEps
 * collects the text as a list of lines (comment header, mapping from drawing units to points,
 * procedures, squares, labels), with a scripter appending to that same list. The header and the
 * mapping both take their sizes from epsFrame, so they agree on the bounding box.
 * WriteEpsThroughPdf has pdftops convert a PDF picture and then adjusts the first comment lines.
 * WriteEpsFile takes the finished text of either and can put a TIFF preview behind it.
 */
#include "output/EpsWriter.h"

#include "common/Exceptions.h"
#include "common/Scripter.h"
#include "common/StrConst.h"
#include "common/Stream.h"
#include "common/TempFolder.h"
#include "common/TextUtils.h"
#include "model/Grid.h"
#include "output/GridRendering.h"
#include "output/OutsideProgram.h"
#include "output/TiffWriter.h"
#include "platform/LocaleFormats.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

const std::string defaultFont = "Helvetica";

// The lines of the procedures the scripter's commands call.
const char *const procedureLines[] = {
    "/l {rlineto} bind def /t {lineto} def /sh {show} def /m {moveto} def /sw {stringwidth} def",
    "/a {add} def /n {h a m sh} bind def /b {m dup 0 l exch 0 exch l neg 0 l c f s} bind def "
    "/st {setrgbcolor} def",
    "/sf {findfont dup length dict begin {1 index /FID ne {def} {pop pop} ifelse} forall "
    "/Encoding ISOLatin1Encoding def currentdict end /F exch definefont} bind def"};

// A number as C's "%g" writes it, with "." whatever the locale.
std::string real(double value)
{
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

// A font name becomes a PostScript name literal, so it may hold no blank or delimiter.
void checkFontName(const std::string &name)
{
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte >= 127 ||
            std::string_view("()<>[]{}/%").find(c) != std::string_view::npos)
            throw EQvError("\"" + name + "\" is not a PostScript font name.");
    }
}

// A comment line ends at the first line break, so the title keeps to one line: its line breaks
// are blanks already, and any other control character becomes one.
std::string commentText(std::string text)
{
    // Without the unsigned cast, accented letters would be negative where char is signed, and
    // would turn into blanks.
    for (char &c : text)
        if (static_cast<unsigned char>(c) < ' ')
            c = ' ';
    return text;
}

// The picture's size in points and how the drawing units map onto it.
struct TEpsFrame
{
    int Width = 0;
    int Height = 0;
    double SquarePoints = 0; // q', points a square once the width is whole
    double Shift = 0;        // k, points by which the frame outside the squares moves in
};

TEpsFrame epsFrame(const TGrid &grid, const TGridPictureGeometry &g)
{
    const double twips = g.PrintSquare * 72 / 127;
    const double q = twips / 20;
    TEpsFrame frame;
    frame.Width = static_cast<int>(std::nearbyint(g.Columns * q));
    frame.SquarePoints = static_cast<double>(frame.Width) / g.Columns;
    const double height = g.Rows * frame.SquarePoints;
    frame.Height = static_cast<int>(std::nearbyint(height));
    // Rounding may have cut the height, so a grid that is not square gets one more point when the
    // height is not whole: 11 rows of 14.385 points are 158.23, rounded to 158 and raised to 159.
    if (grid.Width() != grid.Height() && height != std::floor(height))
        ++frame.Height;
    // The inset is in drawing units, 100 to a square: a thick border of 10 with lines of 3 gives
    // 10 - 2 = 8, or 1.15 points at 14.385 points a square.
    const int inset = grid.Layout.ThickBorder ? g.Border - (g.Line + 1) / 2 : g.Line / 2;
    frame.Shift = frame.SquarePoints * inset / 100;
    return frame;
}

std::vector<std::string> headerLines(const TGrid &grid, const TEpsFrame &frame,
                                     const std::string &font)
{
    std::vector<std::string> lines = {"%!PS-Adobe-3.0 EPSF-3.0"};
    if (!grid.Info.Title.empty())
        lines.push_back("%%Title: " +
                        commentText(grid.WideToGridText(OneLineText(grid.Info.Title))));
    // The box starts at 20, 20, the margin transformLine also adds to its origin; the two have to
    // change together.
    lines.push_back("%%BoundingBox: 20 20 " + std::to_string(frame.Width + 20) + " " +
                    std::to_string(frame.Height + 20));
    lines.push_back("%%Creator: " + ProductName());
    lines.push_back("%%CreationDate: " + LocaleShortDate(LocalToday()));
    lines.push_back("%%DocumentNeededFonts: " + font);
    lines.push_back("%%LanguageLevel: 2");
    return lines;
}

// Without labels the frame E beyond the squares is shared out on both sides of the grid. With
// them the label column and row take the left and top, which the frame reaches into, so only
// half the frame is added to the right and the bottom and the grid starts one label square in:
// the drawing then stays inside the bounding box.
std::string transformLine(const TGrid &grid, const TGridPictureGeometry &g, const TEpsFrame &f)
{
    const double q = f.SquarePoints;
    const double frame = g.Labels ? g.Frame / 2.0 : g.Frame;
    // The squares and the frame together have to fit the width given to the squares alone: 13
    // columns with a frame of 20 and no labels give 187 / 1320 = 0.141667 points a unit.
    const double scaleX = g.Columns * q / (g.Columns * 100 + frame);
    const double scaleY = g.Rows * q / (g.Rows * 100 + frame);
    const double x = g.Labels ? 20 + 100 * scaleX : 20 + f.Shift;
    // The origin is the top left corner of the squares. PostScript's y grows upwards, so the
    // origin lies above the bottom margin and the rows go down from it into negative y.
    const double y =
        g.Labels ? 20 + (frame + grid.Height() * 100) * scaleY : grid.Height() * q + 20 - f.Shift;
    return "gsave " + real(x) + " " + real(y) + " translate " + real(scaleX) + " " + real(scaleY) +
           " scale " + std::to_string(grid.Layout.LineWidthPct) +
           " setlinewidth /c {closepath} def /f {fill} def /s {stroke} def "
           "/p {c gsave s grestore f} bind def";
}

void writeProcedures(TGrid &grid, TScripter &scripter, bool reduced)
{
    std::vector<std::string> &lines = *scripter.Lines;
    lines.insert(lines.end(), std::begin(procedureLines), std::end(procedureLines));
    // charpath below measures an X in the current font, so the size is set first. Reduced letters
    // take four fifths: 70 becomes 56.
    scripter.SetFontSize(reduced ? grid.Layout.LetterSizePct * 4 / 5 : grid.Layout.LetterSizePct);
    lines.push_back("/cen {sw pop -2 div 1 add} bind def /cn {dup cen} bind def");
    lines.push_back("/rt {dup stringwidth pop neg} bind def");
    // Stores in h the space that centres a capital in height: the sub leaves minus the height of
    // the X, so an X of 60 gives (-60 + 100) / 2 = 20. grestore drops the measuring path, but h
    // stays defined.
    lines.push_back("gsave 0 0 m (X) true charpath flattenpath pathbbox exch pop sub " +
                    std::string(reduced ? "80" : "100") + " add 2 div /h exch def pop grestore");
    // Takes the string, y and x, in that order: x moves left by half the string's width less one
    // unit, y up by h.
    lines.push_back("/d {2 index cen add exch h add m sh} bind def");
    // This has to follow the d line directly, because dropBlackLetterColour looks for the colour
    // at the end of that line.
    scripter.SetColor(grid.GetLetterFont().Color);
}

// Later drawing covers earlier drawing, so the grid lines come after the squares and the arrows
// last.
void drawSquares(TGrid &grid, TScripter &scripter, TContentItem item, bool reduced)
{
    grid.ForEachSquare([&scripter](TSquare &square) { square.DrawVector(100, scripter); });
    scripter.SetColor(grid.Layout.LineColour);
    grid.DrawGridLines(nullptr, [&scripter](const TRect &rect) { scripter.FillBox(rect); });
    if (reduced) {
        scripter.SetFontSize(grid.Layout.NumberSizePct);
        // From here h is minus the height of an X, so n, which adds h to y, hangs a text below its
        // y. Letters that need the centring h must be drawn by now.
        scripter.Lines->push_back("0 0 m (X) true charpath flattenpath pathbbox exch pop sub "
                                  "/h exch def pop newpath");
        scripter.SetColor(grid.Display.NumberColour);
        grid.ForEachSquare(
            [&scripter](TSquare &square) { square.DrawCornerTextsVector(100, scripter); });
    }
    if (item == ciPuzzle && grid.ArrowCount > 0)
        grid.DrawArrows(nullptr, &scripter);
}

void drawPositionLabels(TGrid &grid, TScripter &scripter, const TGridPictureGeometry &g,
                        const std::string &font)
{
    const bool roman =
        grid.Numbering.RowLabels == slRoman || grid.Numbering.ColumnLabels == slRoman;
    const int size = roman ? 100 * 8 / 17 : 100 * 8 / 14;
    // Moves the origin to the corner label square, so column 1 is centred at 150. The shift lasts
    // until the final grestore, so nothing placed by grid coordinates may follow.
    scripter.Lines->push_back("-100 100 translate");
    scripter.SetColor(grid.Layout.LineColour);
    scripter.Lines->push_back("/" + font + " findfont " + std::to_string(size) +
                              " scalefont setfont");
    for (int i = 1; i <= grid.Width(); ++i)
        scripter.TextCentred(50 + 100 * i, 12 + g.Border / 2 - 100, grid.PositionLabel(true, i));
    // Row 1 covers y -100 to -200 here; at size 57 its baseline is -100 - 21 - 57 = -178, which
    // centres the type size in the row.
    for (int i = 1; i <= grid.Height(); ++i)
        scripter.TextRight(80, -100 - (100 - size) / 2 - 100 * (i - 1) - size,
                           grid.PositionLabel(false, i));
}

// Black letters need no colour command after the letter procedure.
void dropBlackLetterColour(std::vector<std::string> &lines)
{
    const std::string black = " 0 0 0 st";
    for (std::string &line : lines)
        if (line.starts_with("/d {") && line.ends_with(black)) {
            line.erase(line.size() - black.size());
            return;
        }
}

std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.ends_with('\r'))
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string joinLines(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

} // namespace

std::string WriteEps(TGrid &grid, TContentItem item, const std::string &fileName,
                     const std::string &fontName)
{
    const std::string font = fontName.empty() ? defaultFont : fontName;
    checkFontName(font);
    TGridRenderState state(grid);
    state.SetView(item);
    grid.YSign = -1;
    grid.SetSquareSize(100);
    const bool reduced = ReducedLetters(grid, item);
    const TGridPictureGeometry g = GridPictureGeometry(grid, item, 100);
    const TEpsFrame frame = epsFrame(grid, g);

    std::vector<std::string> lines = headerLines(grid, frame, font);
    lines.push_back(transformLine(grid, g, frame));
    TScripter scripter;
    scripter.Lines = &lines;
    // "Helvetica-Bold" counts as having a style; "Helvetica" and "Times-Roman" do not.
    scripter.FaceHasStyle = font.find('-') != std::string::npos && !font.ends_with('n');
    scripter.FontName = "/" + font;
    writeProcedures(grid, scripter, reduced);
    drawSquares(grid, scripter, item, reduced);
    if (g.Labels)
        drawPositionLabels(grid, scripter, g, font);
    lines.push_back("grestore");
    // The file is a whole document; a closing comment of an embedded one would end the
    // document that embeds it.
    lines.push_back("%%EOF");
    // ColorUsed is final only after all the drawing, so the colour is taken out afterwards.
    if (!scripter.ColorUsed)
        dropBlackLetterColour(lines);
    const std::string text = joinLines(lines);
    if (!fileName.empty())
        WritePictureFile(fileName, text);
    return text;
}

std::string WriteEpsThroughPdf(TGrid &grid, TContentItem item)
{
    const TTempFolder folder("eps");
    const std::string pdf = folder.Path() + "/picture.pdf", eps = folder.Path() + "/picture.eps";
    WritePictureFile(pdf, RenderPdfPicture(grid, item));
    RunOutsideProgram("pdftops", {"-eps", pdf, eps}, 60'000);
    std::ifstream in(eps, std::ios::binary);
    std::vector<std::string> lines = splitLines(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    // A file that could not be opened gives no lines and ends here too; the next step needs a
    // second line to overwrite.
    if (lines.size() < 2)
        throw EOutsideProgramError("pdftops wrote no EPS file.");
    // Overwritten by position, so this comes before the title is inserted ahead of it. With a
    // title the date then lands at index 3, right behind the creator; with two lines and no title
    // it goes to the end.
    lines[1] = "%%Creator: " + ProductName();
    if (!grid.Info.Title.empty())
        lines.insert(lines.begin() + 1,
                     "%%Title: " + commentText(grid.WideToGridText(OneLineText(grid.Info.Title))));
    lines.insert(lines.begin() + std::min<size_t>(3, lines.size()),
                 "%%CreationDate: " + LocaleShortDate(LocalToday()));
    return joinLines(lines);
}

void WriteEpsFile(TGrid &grid, TContentItem item, const std::string &text,
                  const std::string &fileName, TEpsPreview preview)
{
    if (text.empty())
        return;
    if (preview == TEpsPreview::None) {
        WritePictureFile(fileName, text);
        return;
    }
    TMemoryStream tiff;
    WriteBitmapAsTiff(tiff, RenderBitmap(grid, item, 72, false, TBitmapColours::Millions), 72);
    // The length of the header: 4 signature bytes, six 32-bit numbers and a 16-bit one, 4 + 24 + 2
    // = 30.
    constexpr uint32_t postScriptAt = 30;
    const auto postScriptLength = static_cast<uint32_t>(text.size());
    TMemoryStream file;
    file.WriteBytes("\xC5\xD0\xD3\xC6");
    // Offset and length of the PostScript, of a metafile (none) and of the TIFF: a text of 1000
    // bytes puts the TIFF at 1030, so both parts must follow the header in this order without a
    // gap.
    for (const uint32_t value :
         {postScriptAt, postScriptLength, 0u, 0u, postScriptAt + postScriptLength,
          static_cast<uint32_t>(tiff.Size())})
        file.WriteUInt32(value);
    file.WriteUInt16(0xFFFF);
    file.WriteBytes(text);
    file.WriteBytes(tiff.Data());
    WritePictureFile(fileName, file.Data());
}
