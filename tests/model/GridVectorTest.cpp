// The grid as PostScript commands: the lines the scripter writes, and the page Ghostscript
// renders from them.
#include "GridFixture.h"
#include "common/Scripter.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The procedures the EPS export defines before the commands; the grid stands in a 300-point
// square page with its y axis pointing up from the bottom edge.
const char *const Prolog = R"(%!PS-Adobe-3.0 EPSF-3.0
%%BoundingBox: 0 0 300 300
/h 7 def
/b {4 dict begin /y exch def /x exch def /w exch def /ht exch def
  newpath x y moveto w 0 rlineto 0 ht rlineto w neg 0 rlineto closepath
  gsave fill grestore stroke end} bind def
/d {3 -1 roll dup stringwidth pop 2 div 3 -1 roll exch sub 3 -1 roll h add moveto show} bind def
/n {h add moveto show} bind def
/cn {dup stringwidth pop 2 div neg} bind def
/rt {dup stringwidth pop neg} bind def
/a {add} bind def
/m {moveto} bind def
/t {lineto} bind def
/s {stroke} bind def
/p {closepath gsave fill grestore stroke} bind def
/sh {show} bind def
/st {setrgbcolor} bind def
/sf {findfont dup length dict begin {1 index /FID ne {def} {pop pop} ifelse} forall
  /Encoding ISOLatin1Encoding def currentdict end /QvLatin1 exch definefont} bind def
0 300 translate 0 setlinewidth
)";

int runProgram(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A binary PPM read whole: the colour of a pixel, x from the left, y from the top.
class Ppm
{
public:
    explicit Ppm(const std::string &path)
    {
        std::ifstream file(path, std::ios::binary);
        std::string magic;
        int maximum = 0;
        file >> magic;
        const auto field = [&file](int &value) {
            while ((file >> std::ws).peek() == '#')
                file.ignore(1 << 16, '\n');
            file >> value;
        };
        field(width_);
        field(height_);
        field(maximum);
        file.get();
        if (magic == "P6")
            data_.assign(std::istreambuf_iterator<char>(file), {});
    }

    int Grey(int x, int y) const
    {
        const size_t at = (static_cast<size_t>(y) * width_ + x) * 3;
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || at + 2 >= data_.size())
            return -1;
        return (static_cast<uint8_t>(data_[at]) + static_cast<uint8_t>(data_[at + 1]) +
                static_cast<uint8_t>(data_[at + 2])) /
               3;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::string data_;
};

bool ghostscriptInstalled()
{
    return runProgram({"gs", "-q", "-dNODISPLAY", "-dBATCH", "-c", "quit"}) == 0;
}

// Ghostscript's rendering of the commands on the 300-point page, one pixel a point.
Ppm renderPage(const std::vector<std::string> &lines)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qvgrid-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string eps = (folder / "grid.eps").string();
    const std::string ppm = (folder / "grid.ppm").string();
    {
        std::ofstream file(eps);
        file << Prolog;
        for (const std::string &line : lines)
            file << line << '\n';
        file << "showpage\n";
    }
    const int rendered =
        runProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r72",
                    "-g300x300", "-sOutputFile=" + ppm, eps});
    EXPECT_EQ(rendered, 0);
    Ppm page(ppm);
    std::filesystem::remove_all(folder);
    return page;
}

// A 3 x 3 grid of 100-unit squares drawn for a device whose y axis points up.
class VectorGrid : public testing::Test
{
protected:
    VectorGrid() : f({"#AB", "C*D", "E.#"})
    {
        grid().YSign = -1;
        grid().Printing = true;
        grid().OnScreen = false;
        grid().SetSquareSize(100);
        scripter.Lines = &lines;
        scripter.FontName = "/Helvetica";
        lines.push_back("newpath");
        scripter.SetFontSize(40);
    }

    TGrid &grid() { return *f.Grid; }

    void DrawAll()
    {
        grid().DrawGridLines(nullptr, [this](const TRect &r) {
            scripter.SetColor(grid().LineColour);
            scripter.FillBox(r);
        });
        for (int i = 0; i < grid().SquareCount(); ++i) {
            scripter.SetFontSize(40);
            grid().SquareAtIndex(i).DrawVector(100, scripter);
            grid().SquareAtIndex(i).DrawCornerTextsVector(100, scripter);
        }
        grid().DrawArrows(nullptr, &scripter);
    }

    bool HasLine(const std::string &text) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string &line) {
            return line.find(text) != std::string::npos;
        });
    }

    GridFixture f;
    std::vector<std::string> lines;
    TScripter scripter;
};

} // namespace

TEST_F(VectorGrid, BlocksLettersAndBarsBecomeCommands)
{
    grid().SquareAt(1, 1)->DrawVector(100, scripter);
    EXPECT_EQ(lines.back(), "-96 96 2 -2 b");
    grid().SquareAt(2, 1)->DrawVector(100, scripter);
    EXPECT_EQ(lines.back(), "(A) -100 150 d");
    TSquare &bar = *grid().SquareAt(3, 1);
    bar.LeftBar = 1;
    bar.DrawVector(100, scripter);
    EXPECT_EQ(lines.back(), "-100 20 190 0 b");
}

TEST_F(VectorGrid, StyledLettersChangeTheFontWhileTheyAreWritten)
{
    TSquare &square = *grid().SquareAt(2, 1);
    square.SetBold(true);
    square.SetItalic(true);
    square.DrawVector(100, scripter);
    const size_t n = lines.size();
    ASSERT_GE(n, 3u);
    EXPECT_NE(lines[n - 3].find("/Helvetica-BoldItalic sf 40 scalefont setfont"),
              std::string::npos);
    EXPECT_EQ(lines[n - 2], "(A) -100 150 d");
    EXPECT_NE(lines[n - 1].find("/Helvetica sf 40 scalefont setfont"), std::string::npos);
    // A face that names its style already keeps its name.
    scripter.FaceHasStyle = true;
    square.DrawVector(100, scripter);
    EXPECT_EQ(lines.back(), "(A) -100 150 d");
}

TEST_F(VectorGrid, CornerTextsAndCircles)
{
    grid().NumbersWhileEditing = true;
    TSquare &square = *grid().SquareAt(2, 1);
    square.SetNumberText("1");
    square.CornerText = "(x)";
    square.SetCircle(true);
    square.DrawCornerTextsVector(100, scripter);
    EXPECT_EQ(lines[lines.size() - 2], "(1) 110 -8 n");
    EXPECT_EQ(lines.back(), "(\\(x\\)) rt 190 a -8 n");
    square.DrawVector(100, scripter);
    EXPECT_TRUE(HasLine("newpath 150 -50 48 170 110 arc stroke"));
}

TEST_F(VectorGrid, ClueSquareLinesAndDividers)
{
    TClueSquare &clue = f.ClueAt(2, 2);
    clue.SetClueTexts({"Up", "-", "On"});
    const size_t before = lines.size();
    clue.DrawVector(100, scripter);
    // Five slots of (-102 + 198) / 5 = 19 units; the block of two lines and a divider stands
    // 20 units below the top, the divider taking 19 / 5 units off the line after it.
    EXPECT_NE(lines[before - 1].find(" gsave"), std::string::npos);
    const std::vector<std::string> drawn(lines.begin() + static_cast<long>(before), lines.end());
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(drawn[0], "/Helvetica sf 19 scalefont setfont");
    EXPECT_EQ(drawn[1], "(Up) cn 150 a -138 m sh 2 setlinewidth");
    EXPECT_EQ(drawn[2], "116 -151 m");
    EXPECT_EQ(drawn[3], "184 -151 t s");
    EXPECT_EQ(drawn[4], "(On) cn 150 a -173 m sh grestore");
}

TEST_F(VectorGrid, GhostscriptDrawsTheGridFromTheCommands)
{
    if (!ghostscriptInstalled())
        GTEST_SKIP() << "Ghostscript is not installed";
    f.ClueAt(2, 2).Arrows = ArrowBit(akUpRight); // into the across word AB
    grid().ThickBorder = true;
    grid().SetSquareSize(100);
    DrawAll();
    const Ppm page = renderPage(lines);
    EXPECT_LT(page.Grey(50, 50), 64);    // the block in the top-left corner
    EXPECT_LT(page.Grey(250, 250), 64);  // and the one in the bottom-right corner
    EXPECT_GT(page.Grey(160, 290), 192); // inside the empty square (2, 3), near its foot
    EXPECT_LT(page.Grey(100, 160), 64);  // the line between (1, 2) and (2, 2)
    EXPECT_LT(page.Grey(120, 52), 64);   // the head of the arrow from (2, 2) into (2, 1)
    EXPECT_GT(page.Grey(120, 40), 192);  // above it
}

// Over a table of square sizes: a void in the corner carries the thick border on the sides
// that face the grid, a bar is drawn as wide as it is, and a circle rings its square.
class VectorSizes : public testing::TestWithParam<int>
{
};

TEST_P(VectorSizes, GhostscriptDrawsVoidsBarsAndCircles)
{
    if (!ghostscriptInstalled())
        GTEST_SKIP() << "Ghostscript is not installed";
    const int s = GetParam();
    GridFixture f({"#A~", "C..", "E.."});
    TGrid &grid = *f.Grid;
    grid.YSign = -1;
    grid.Printing = true;
    grid.OnScreen = false;
    grid.ThickBorder = true;
    grid.ToggleLeftBar(false, f.At(2, 3));
    f.At(3, 3).SetCircle(true);
    grid.SetSquareSize(s);
    const int w = std::max(1, s * 4 / 100), bw = std::max(2, s / 5), m = bw - w;
    ASSERT_EQ(grid.BorderMargin, m);
    std::vector<std::string> lines{"newpath"};
    TScripter scripter;
    scripter.Lines = &lines;
    scripter.FontName = "/Helvetica";
    grid.DrawGridLines(nullptr, [&](const TRect &r) {
        scripter.SetColor(grid.LineColour);
        scripter.FillBox(r);
    });
    for (int i = 0; i < grid.SquareCount(); ++i) {
        scripter.SetFontSize(s / 2);
        grid.SquareAtIndex(i).DrawVector(s, scripter);
    }
    const Ppm page = renderPage(lines);
    const auto darkNear = [&page](int x, int y) {
        int darkest = 255;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                darkest = std::min(darkest, page.Grey(x + dx, y + dy));
        return darkest < 64;
    };
    // The void (3, 1): a band of the margin's width beside the line on its left and above the
    // line below it; nothing inside it, nothing on the grid's outer edge beyond it.
    const int voidLeft = 2 * s + (w + 1) / 2;
    EXPECT_LT(page.Grey(voidLeft + m / 2, s / 2), 64);
    EXPECT_LT(page.Grey(2 * s + s / 2, s - w / 2 - m / 2 - 1), 64);
    EXPECT_GT(page.Grey(voidLeft + m + 2, s / 3), 192);
    EXPECT_GT(page.Grey(3 * s + 2, s / 2), 192);
    // The bar left of (2, 3) reaches past the thin line into both squares.
    EXPECT_LT(page.Grey(s + (bw + 1) / 2 - 1, 2 * s + s / 2), 64);
    EXPECT_LT(page.Grey(s - bw / 2, 2 * s + s / 2), 64);
    EXPECT_GT(page.Grey(s + bw, 2 * s + s / 2), 192);
    // The circle in (3, 3): its ring at 45 degrees, its centre clear.
    const int centre = 2 * s + s / 2, radius = (s - w) / 2;
    EXPECT_TRUE(darkNear(centre + radius * 707 / 1000, centre - radius * 707 / 1000));
    EXPECT_GT(page.Grey(centre, centre), 192);
}

INSTANTIATE_TEST_SUITE_P(Table, VectorSizes, testing::Values(50, 70, 99));
