// EPS pictures drawn by the real Ghostscript: where blocks, letters, numbers and labels fall on
// the rendered page, the ink kept inside the declared bounding box, and the DOS EPS file's TIFF
// picture read back by libtiff.
#include "output/EpsWriter.h"

#include "OutputFixture.h"
#include "common/Exceptions.h"
#include "model/Grid.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace {

constexpr int Resolution = 144; // pixels an inch of the rendered pages

// Blocks at (5,1), (5,2), (1,4) and (1,5).
const std::vector<std::string> fiveRows = {"ABCD#", "EFGH#", "IJKLM", "#NOPQ", "#RSTU"};

// Edges in PostScript points with y rising, so Bottom is the smaller of the two. The zero defaults
// stand for a box that was not found.
struct BoundingBox
{
    double Left = 0, Bottom = 0, Right = 0, Top = 0;
};

BoundingBox parseBox(const std::string &text, const std::string &key)
{
    // The key goes into the pattern as it is, so it must hold no special regex characters. The
    // first match counts, and text without one gives the zero box.
    const std::regex pattern(key + R"(: ([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+))");
    std::smatch match;
    if (!std::regex_search(text, match, pattern))
        return {};
    return {std::stod(match[1]), std::stod(match[2]), std::stod(match[3]), std::stod(match[4])};
}

std::string lineStarting(const std::string &text, const std::string &start)
{
    // Lines are split at LF, and a CR would stay in the result. An empty result means that no line
    // starts this way.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(start))
            return line;
    return {};
}

// A rendered EPS page and where a grid's squares fall on it.
class RenderedEps
{
public:
    // The square comes in points and is kept in pixels: 19.8 points become 39.6. The labels value
    // is the number of label rows and columns ahead of the grid, 0 or 1.
    RenderedEps(const std::string &ppm, double square, int labels)
        : image_(ppm), square_(square * Resolution / 72), labels_(labels)
    {
    }

    // The darkest grey, and the most red pixel, in a part of square (x, y) given in fractions
    // of the square.
    int Darkest(int x, int y, double from, double to, double top, double bottom) const
    {
        // Starts at white, so a part that covers no pixel reads as blank. Pure red averages 85 and
        // still counts as ink under the limit of 128 used for letters.
        int darkest = 255;
        forPart(x, y, from, to, top, bottom, [&darkest](const std::array<int, 3> &p) {
            darkest = std::min(darkest, (p[0] + p[1] + p[2]) / 3);
        });
        return darkest;
    }

    bool HasRed(int x, int y, double from, double to) const
    {
        bool red = false;
        forPart(x, y, from, to, from, to, [&red](const std::array<int, 3> &p) {
            red = red || (p[0] > 150 && p[1] < 100 && p[2] < 100);
        });
        return red;
    }

private:
    template <typename Visit>
    void forPart(int x, int y, double from, double to, double top, double bottom, Visit visit) const
    {
        // The image starts at its top left corner and x and y count from 1. With squares of 39.6
        // pixels and no labels, 0.3 to 0.7 of square (5,1) covers pixel columns 170 to 185. With
        // labels, row 0 and column 0 are the label strips.
        const double left = (labels_ + x - 1) * square_, upper = (labels_ + y - 1) * square_;
        for (int py = static_cast<int>(upper + top * square_);
             py < static_cast<int>(upper + bottom * square_); ++py)
            for (int px = static_cast<int>(left + from * square_);
                 px < static_cast<int>(left + to * square_); ++px)
                visit(image_.Pixel(px, py));
    }

    TPpmImage image_;
    double square_;
    int labels_;
};

class EpsFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!HaveGhostscript())
            GTEST_SKIP() << "Ghostscript is not installed";
        folder = dir.path().toStdString();
    }

    // Renders the file with Ghostscript; the ink's box goes to ink.
    RenderedEps render(const std::string &eps, double square, int labels, BoundingBox &ink)
    {
        const std::string ppm = folder + "/page.ppm";
        // With -dEPSCrop the page is the size of the bounding box, so pixel (0,0) is the box's top
        // left corner, which is where RenderedEps counts from.
        EXPECT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
                              "-sDEVICE=ppmraw", "-r" + std::to_string(Resolution),
                              "-sOutputFile=" + ppm, eps}),
                  0);
        const std::string box = folder + "/box.txt";
        // The bbox device reports on standard error, hence the shell and its redirection. The
        // paths go in as $0 and $1 inside quotes, so blanks in them do not split them.
        EXPECT_EQ(RunProgram({"sh", "-c",
                              "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox \"$0\" 2> \"$1\"", eps,
                              box}),
                  0);
        ink = parseBox(ReadWholeFile(box), "%%HiResBoundingBox");
        return RenderedEps(ppm, square, labels);
    }

    QTemporaryDir dir;
    std::string folder;
};

struct PictureCase
{
    const char *Name;
    TContentItem Item;
    bool ThickBorder;
    bool Labels;
    bool RedLetters;
    bool LettersShown;
    bool NumbersShown;
};

TEST_F(EpsFiles, GhostscriptDrawsBlocksLettersNumbersAndLabelsInsideTheBox)
{
    const PictureCase cases[] = {
        {"puzzle", ciPuzzle, false, false, false, false, true},
        {"solution", ciSolution, false, false, false, true, false},
        {"numbered solution", ciNumberedSolution, false, false, false, true, true},
        {"thick border and labels", ciPuzzle, true, true, false, false, true},
        {"red letters", ciSolution, false, false, true, true, false},
    };
    for (const PictureCase &c : cases) {
        PuzzleFixture f(fiveRows, TextRows{});
        TGrid &grid = *f.Grid;
        grid.Layout.ThickBorder = c.ThickBorder;
        grid.Numbering.NumberSides = c.Labels;
        if (c.RedLetters) {
            TFont font = grid.GetLetterFont();
            font.Color = clRed;
            grid.SetLetterFont(font);
        }
        const std::string eps = folder + "/grid.eps";
        const std::string text = WriteEps(grid, c.Item, eps, "");
        ASSERT_EQ(ReadWholeFile(eps), text) << c.Name;
        // Red shows in the text as 1 0 0 at the end of this line. The second check makes sure that
        // the default colour adds nothing there, not even a black.
        EXPECT_EQ(lineStarting(text, "/d {").ends_with(" 1 0 0 st"), c.RedLetters) << c.Name;
        EXPECT_EQ(lineStarting(text, "/d {").ends_with(" st"), c.RedLetters) << c.Name;

        const BoundingBox declared = parseBox(text, "%%BoundingBox");
        BoundingBox ink;
        const int labels = c.Labels ? 1 : 0;
        // The box is as wide as the five columns plus the label column if there is one, so the
        // square size follows from it without knowing the print size.
        const double square = (declared.Right - declared.Left) / (5 + labels);
        const RenderedEps page = render(eps, square, labels, ink);
        EXPECT_GE(ink.Left, declared.Left - 0.5) << c.Name;
        EXPECT_GE(ink.Bottom, declared.Bottom - 0.5) << c.Name;
        EXPECT_LE(ink.Right, declared.Right + 0.5) << c.Name;
        EXPECT_LE(ink.Top, declared.Top + 0.5) << c.Name;
        // The grid's frame reaches the box's right and bottom edges: the box is not loose.
        EXPECT_GT(ink.Right, declared.Right - 1.5) << c.Name;
        EXPECT_LT(ink.Bottom, declared.Bottom + 1.5) << c.Name;

        // The part looked at is the middle of the square, away from the frame and from the corner
        // that holds numbers.
        for (const auto &[x, y] : {std::pair{5, 1}, {5, 2}, {1, 4}, {1, 5}})
            EXPECT_LT(page.Darkest(x, y, 0.3, 0.7, 0.3, 0.7), 60) << c.Name << " block " << x;
        for (const auto &[x, y] : {std::pair{1, 1}, {3, 3}, {4, 5}}) {
            EXPECT_EQ(page.Darkest(x, y, 0.3, 0.7, 0.3, 0.75) < 128, c.LettersShown)
                << c.Name << " letter in " << x << "," << y;
            EXPECT_EQ(page.HasRed(x, y, 0.2, 0.8), c.RedLetters) << c.Name;
        }
        // Square (1,1) starts an entry, and its number stands in the upper left corner. The part
        // begins at 0.08 to stay off the frame line.
        EXPECT_EQ(page.Darkest(1, 1, 0.08, 0.35, 0.08, 0.35) < 128, c.NumbersShown) << c.Name;
        if (c.Labels) {
            EXPECT_LT(page.Darkest(1, 0, 0.2, 0.8, 0.2, 1.0), 128) << "column label";
            EXPECT_LT(page.Darkest(0, 1, 0.2, 1.0, 0.2, 0.8), 128) << "row label";
            EXPECT_GT(page.Darkest(0, 0, 0.2, 0.8, 0.2, 0.8), 200) << "corner stays empty";
        }
    }
}

TEST_F(EpsFiles, BoundingBoxFollowsThePrintSquareSize)
{
    struct Case
    {
        int Width, Height, SquareSize;
        bool ThickBorder;
        const char *Box;
    };
    // 7 mm squares: 396 twips, 19.8 points a square.
    const Case cases[] = {{15, 15, 700, true, "%%BoundingBox: 20 20 317 317"},
                          {5, 5, 700, false, "%%BoundingBox: 20 20 119 119"},
                          {7, 5, 500, false, "%%BoundingBox: 20 20 119 92"}};
    for (const Case &c : cases) {
        PuzzleFixture f(std::vector<std::string>(c.Height, std::string(c.Width, 'E')), TextRows{});
        f.Grid->Layout.ThickBorder = c.ThickBorder;
        f.Grid->Layout.PuzzleSquareSize = c.SquareSize;
        const std::string eps = folder + "/grid.eps";
        const std::string text = WriteEps(*f.Grid, ciPuzzle, eps, "Times-Roman");
        // The box starts at 20,20: 15 squares of 19.8 points make 297 and end at 317, and five
        // make 99 and end at 119. The thick border of the first case adds nothing to it.
        EXPECT_EQ(lineStarting(text, "%%BoundingBox"), c.Box);
        EXPECT_EQ(lineStarting(text, "%%DocumentNeededFonts"),
                  "%%DocumentNeededFonts: Times-Roman");
        BoundingBox ink;
        render(eps, 0, 0, ink);
        const BoundingBox declared = parseBox(text, "%%BoundingBox");
        EXPECT_GE(ink.Left, declared.Left - 0.5) << c.Box;
        EXPECT_LE(ink.Right, declared.Right + 0.5) << c.Box;
        EXPECT_GE(ink.Bottom, declared.Bottom - 0.5) << c.Box;
        EXPECT_LE(ink.Top, declared.Top + 0.5) << c.Box;
    }
}

TEST_F(EpsFiles, TitleStaysOnItsCommentLineAndFontNamesAreChecked)
{
    PuzzleFixture f(fiveRows, TextRows{});
    // A line break let through would end the comment, and showpage would then stand on a line of
    // its own and be run as PostScript.
    f.Grid->Info.Title = u"First line\r\n) showpage (";
    const std::string text = WriteEps(*f.Grid, ciPuzzle, "", "");
    EXPECT_EQ(lineStarting(text, "%%Title"), "%%Title: First line ) showpage (");
    EXPECT_EQ(lineStarting(text, ") showpage"), "");

    // Each name holds a character that cannot stand in a plain PostScript name: a blank, a
    // bracket, a slash or a percent sign. The refusal must leave no file behind.
    for (const std::string name : {"Helvetica Bold", "Times)", "a/b", "Font%"}) {
        const std::string eps = folder + "/font.eps";
        EXPECT_THROW(WriteEps(*f.Grid, ciPuzzle, eps, name), EQvError) << name;
        EXPECT_FALSE(std::filesystem::exists(eps)) << name;
    }
}

TEST_F(EpsFiles, DosEpsCarriesThePostScriptAndATiffPicture)
{
    if (!HasProgram("tiffinfo") || !HasProgram("tifftopnm"))
        GTEST_SKIP() << "libtiff-tools or netpbm is not installed";
    PuzzleFixture f(fiveRows, TextRows{});
    const std::string text = WriteEps(*f.Grid, ciPuzzle, "", "");
    const std::string eps = folder + "/preview.eps";
    WriteEpsFile(*f.Grid, ciPuzzle, text, eps, TEpsPreview::Tiff);
    const std::string bytes = ReadWholeFile(eps);
    // Reads four bytes, low byte first, whatever the byte order of the machine: 1E 00 00 00 gives
    // 30.
    const auto field = [&bytes](size_t at) {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<uint8_t>(bytes.at(at + i));
        return value;
    };
    // The header takes 30 bytes, and the reads below would throw on a file too short for it.
    ASSERT_GE(bytes.size(), 30u);
    EXPECT_EQ(bytes.substr(0, 4), "\xC5\xD0\xD3\xC6");
    // Start and length of the PostScript, of a metafile picture, absent here, and of the TIFF
    // picture. The PostScript follows the header, and the TIFF follows it without a gap and runs
    // to the end of the file.
    EXPECT_EQ(field(4), 30u);
    EXPECT_EQ(field(8), text.size());
    EXPECT_EQ(field(12), 0u);
    EXPECT_EQ(field(16), 0u);
    EXPECT_EQ(field(20), 30 + text.size());
    EXPECT_EQ(field(20) + field(24), bytes.size());
    EXPECT_EQ(bytes.substr(28, 2), "\xFF\xFF");
    EXPECT_EQ(bytes.substr(30, text.size()), text);

    const std::string tif = folder + "/preview.tif", ppm = folder + "/preview.ppm";
    WriteWholeFile(tif, bytes.substr(field(20)));
    int status = 0;
    const std::string info = RunAndRead({"tiffinfo", tif}, status, folder);
    EXPECT_EQ(status, 0);
    EXPECT_NE(info.find("Resolution: 72, 72 pixels/inch"), std::string::npos) << info;
    EXPECT_NE(info.find("RGB color"), std::string::npos) << info;
    ASSERT_EQ(
        RunProgram({"sh", "-c", "tifftopnm \"$0\" 2>/dev/null | ppmtoppm > \"$1\"", tif, ppm}), 0);
    // At 72 dpi a 7 mm square is 19 pixels; the preview's frame adds a pixel or two.
    const RenderedEps preview(ppm, 19.0 * 72 / Resolution, 0);
    // The 9.5 points passed above become 19 pixels again in RenderedEps. The middle of square
    // (5,1) is then pixel columns 81 to 88, well inside its 76 to 94, so a shift of a pixel or two
    // does not matter.
    EXPECT_LT(preview.Darkest(5, 1, 0.3, 0.7, 0.3, 0.7), 60);
    // The puzzle picture shows no letters, so the middle of an open square stays light.
    EXPECT_GT(preview.Darkest(3, 3, 0.3, 0.7, 0.3, 0.7), 200);

    // Ghostscript reads the DOS EPS file itself.
    BoundingBox ink;
    render(eps, 0, 0, ink);
    // With no ink found the box is all zeros, and the strict comparison fails.
    EXPECT_GT(ink.Right, ink.Left);
}

} // namespace
