// The grid as PostScript commands: the lines the scripter writes, and the page Ghostscript
// renders from them.
#include "GridFixture.h"
#include "common/Scripter.h"
#include "tests/support/Ghostscript.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The grid stands in a 300-point square page with its y axis pointing up from the bottom edge.
constexpr int PageSide = 300;

// Ghostscript's rendering of the commands on the 300-point page, one pixel a point.
TPpmImage renderPage(const std::vector<std::string> &lines)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qvgrid-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string eps = (folder / "grid.eps").string();
    const std::string ppm = (folder / "grid.ppm").string();
    WriteEpsFile(eps, EpsProlog(PageSide) + "0 300 translate 0 setlinewidth\n", lines);
    EXPECT_TRUE(RenderEpsToPpm(eps, PageSide, ppm));
    TPpmImage page(ppm);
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
            scripter.SetColor(grid().Layout.LineColour);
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
    grid().Numbering.NumbersWhileEditing = true;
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
    if (!HaveGhostscript())
        GTEST_SKIP() << "Ghostscript is not installed";
    f.ClueAt(2, 2).Arrows = ArrowBit(akUpRight); // into the across word AB
    grid().Layout.ThickBorder = true;
    grid().SetSquareSize(100);
    DrawAll();
    const TPpmImage page = renderPage(lines);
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
    if (!HaveGhostscript())
        GTEST_SKIP() << "Ghostscript is not installed";
    const int s = GetParam();
    GridFixture f({"#A~", "C..", "E.."});
    TGrid &grid = *f.Grid;
    grid.YSign = -1;
    grid.Printing = true;
    grid.OnScreen = false;
    grid.Layout.ThickBorder = true;
    grid.ToggleLeftBar(false, f.At(2, 3));
    f.At(3, 3).SetCircle(true);
    grid.SetSquareSize(s);
    const int w = std::max(1, s * 4 / 100), bw = std::max(2, s / 5), m = bw - w;
    ASSERT_EQ(grid.Layout.BorderMargin, m);
    std::vector<std::string> lines{"newpath"};
    TScripter scripter;
    scripter.Lines = &lines;
    scripter.FontName = "/Helvetica";
    grid.DrawGridLines(nullptr, [&](const TRect &r) {
        scripter.SetColor(grid.Layout.LineColour);
        scripter.FillBox(r);
    });
    for (int i = 0; i < grid.SquareCount(); ++i) {
        scripter.SetFontSize(s / 2);
        grid.SquareAtIndex(i).DrawVector(s, scripter);
    }
    const TPpmImage page = renderPage(lines);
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
