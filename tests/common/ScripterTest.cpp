/*
 * Checks the PostScript text that TScripter produces, first as strings and then by running it. The
 * fixture points the scripter at a vector of lines, so a test issues drawing commands and compares
 * what was appended. Many of these tests concern the colour state: which commands are left out,
 * written again or taken back. The Ghostscript tests reuse that fixture, write the lines to an EPS
 * file behind a prolog, and look at the exit code, the extracted text or the rendered pixels. They
 * are skipped where Ghostscript is not installed.
 */
#include "common/Scripter.h"

#include "tests/support/Ghostscript.h"

#include <array>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ScripterLines : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scripter is given a pointer to the vector, so a test can read the output at once
        // through lines, without a flush or a copy.
        scripter.Lines = &lines;
        scripter.FontName = "/Helvetica";
    }

    std::vector<std::string> lines;
    TScripter scripter;
};

} // namespace

// Parentheses and backslashes get a backslash, while high bytes and the line feed become three
// octal digits: 0xE9 is 3*64 + 5*8 + 1, so \351. A shorter escape could take in a digit that
// follows it. The percent sign stays, because it starts no comment inside a PostScript string.
TEST(EscapePostScriptString, EscapesDelimitersAndHighBytes)
{
    EXPECT_EQ(EscapePostScriptString("a(b)c\\d"), "a\\(b\\)c\\\\d");
    EXPECT_EQ(EscapePostScriptString("caf\xE9"), "caf\\351");
    EXPECT_EQ(EscapePostScriptString("\xFF\x80"), "\\377\\200");
    EXPECT_EQ(EscapePostScriptString("two\nlines"), "two\\012lines");
    EXPECT_EQ(EscapePostScriptString("plain text 12%"), "plain text 12%");
}

TEST_F(ScripterLines, CommandsAddOneLineEach)
{
    // The rectangle gives its edges and the four-number form gives width and height. Both describe
    // the same box: 40 - 10 = 30 wide and 70 - 20 = 50 high, written height first.
    scripter.FillBox(TRect{10, 20, 40, 70});
    scripter.FillBox(10, 20, 30, 50);
    scripter.Circle(5, -6, 7);
    // Centre and radius are whole numbers: half of 21 is written as 10. In the second arc below,
    // half of -21 becomes -10, so the rounding goes towards zero.
    scripter.CircleInRect(TRect{0, 0, 21, 21});
    scripter.ArcInRect(TRect{0, 0, 21, 21}, false);
    scripter.ArcInRect(TRect{0, -21, 21, 0}, true);
    // The coordinates are written in the order the PostScript procedure takes them, here y before
    // x, while TextCap below writes x before y.
    scripter.TextCentredCap(100, 200, "a(b");
    scripter.TextCap(1, 2, "1)");
    scripter.TextCentred(3, 4, "x\\y");
    scripter.TextRight(5, 6, "\xE9t\xE9");
    scripter.TextRightCap(7, 8, "(c)");
    scripter.MoveTo(9, 10);
    scripter.LineToStroke(11, -12);
    const std::array<TPoint, 3> triangle{TPoint{0, 0}, TPoint{10, 0}, TPoint{5, 8}};
    scripter.Polygon(triangle);
    scripter.SetFontSize(12);
    EXPECT_EQ(scripter.FontSize, 12);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "50 30 10 20 b",
                         "50 30 10 20 b",
                         "newpath 5 -6 7 0 360 arc stroke",
                         "newpath 10 10 10 0 360 arc stroke",
                         "newpath 10 10 10 70 20 arc stroke",
                         "newpath 10 -10 10 170 110 arc stroke",
                         "(a\\(b) 200 100 d",
                         "(1\\)) 1 2 n",
                         "(x\\\\y) cn 3 a 4 m sh",
                         "(\\351t\\351) rt 5 a 6 m sh",
                         "(\\(c\\)) rt 7 a 8 n",
                         "9 10 m",
                         "11 -12 t s",
                         "0 0 m 10 0 t 5 8 t p",
                         "/Helvetica sf 12 scalefont setfont",
                     }));
}

// Graphics state commands are appended to the last line after a blank instead of starting a line
// of their own.
TEST_F(ScripterLines, StateCommandsJoinTheLastLine)
{
    scripter.MoveTo(1, 2);
    scripter.GSave();
    scripter.SetLineWidth(3);
    scripter.GRestore();
    EXPECT_EQ(lines, (std::vector<std::string>{"1 2 m gsave 3 setlinewidth grestore"}));
    EXPECT_EQ(scripter.LineWidth, 3);

    // With no line to join, the command becomes the first line and keeps its leading blank.
    std::vector<std::string> empty;
    TScripter first;
    first.Lines = &empty;
    first.GSave();
    EXPECT_EQ(empty, (std::vector<std::string>{" gsave"}));
}

// A colour equal to the current one writes nothing. Channels are divided by 255 and written with
// 15 significant digits, so 128 gives 0.501960784313725.
TEST_F(ScripterLines, ColoursAreWrittenOncePerChangeWithAPoint)
{
    // A locale with a decimal comma must not change the numbers.
    const char *numeric = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    scripter.MoveTo(0, 0);
    scripter.SetColor(RGB(128, 0, 255));
    scripter.SetColor(RGB(128, 0, 255));
    EXPECT_EQ(lines.back(), "0 0 m 0.501960784313725 0 1 st");
    // grestore brings back an earlier colour in the interpreter, so the scripter can no longer
    // rely on the last one it wrote and must write the same colour again.
    scripter.GRestore();
    scripter.SetColor(RGB(128, 0, 255));
    EXPECT_EQ(lines.back(), "0 0 m 0.501960784313725 0 1 st grestore 0.501960784313725 0 1 st");
    // setlocale returns null when the locale is not installed, and then there is nothing to put
    // back. The setting belongs to the whole process, so leaving it changed would reach later
    // tests.
    if (numeric != nullptr)
        std::setlocale(LC_NUMERIC, "C");
}

// CurrentColor holds the resolved RGB value, not the system colour constant that was passed in.
TEST_F(ScripterLines, SystemColoursAreResolved)
{
    scripter.MoveTo(0, 0);
    scripter.SetColor(clWindowText);
    EXPECT_EQ(scripter.CurrentColor, ColorToRGB(clWindowText));
}

// The flag stays set once a real colour has been used, even after a return to black.
TEST_F(ScripterLines, ColorUsedOnlyForColoursOtherThanBlackAndWhite)
{
    scripter.MoveTo(0, 0);
    scripter.SetColor(clBlack);
    scripter.SetColor(clWhite);
    scripter.SetColor(clBlack);
    EXPECT_FALSE(scripter.ColorUsed);
    scripter.SetColor(clRed);
    EXPECT_TRUE(scripter.ColorUsed);
    scripter.SetColor(clBlack);
    EXPECT_TRUE(scripter.ColorUsed);
}

// A last line of 220 characters is too long to be extended, so the colour goes into a new one. The
// leading blank that separates joined commands is kept there too.
TEST_F(ScripterLines, ALongLineMakesTheColourStartANewLine)
{
    lines.push_back(std::string(220, 'x'));
    scripter.SetColor(clRed);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], " 1 0 0 st");
}

TEST_F(ScripterLines, WhiteReplacedAtOnceByBlackIsTakenBack)
{
    // From black, both commands go: the pair changes nothing.
    scripter.MoveTo(0, 0);
    // The first black is written although nothing was set before, so the scripter does not assume
    // a starting colour.
    scripter.SetColor(clBlack);
    scripter.SetColor(clWhite);
    scripter.SetColor(clBlack);
    EXPECT_EQ(lines.back(), "0 0 m 0 0 0 st");
    EXPECT_EQ(scripter.CurrentColor, 0);

    // From red, black must stay, or the file would go on drawing in red.
    scripter.MoveTo(1, 1);
    scripter.SetColor(clRed);
    scripter.SetColor(clWhite);
    scripter.SetColor(clBlack);
    EXPECT_EQ(lines.back(), "1 1 m 1 0 0 st 0 0 0 st");

    // Something drawn in white in between keeps both.
    scripter.SetColor(clWhite);
    // The box starts a new line, so the white command no longer ends the output when black
    // arrives, and it cannot be taken back.
    scripter.FillBox(TRect{0, 0, 1, 1});
    scripter.SetColor(clBlack);
    EXPECT_EQ(lines.back(), "1 1 0 0 b 0 0 0 st");
}

// Taking white back must remove just the command that was appended, not the same characters inside
// the string. No colour was known before white, so black is still written.
TEST_F(ScripterLines, ClueTextThatLooksLikeColoursIsNeverCut)
{
    scripter.TextCentred(0, 0, "1 1 1 st 0 0 0 st");
    scripter.SetColor(clWhite);
    scripter.SetColor(clBlack);
    EXPECT_EQ(lines.back(), "(1 1 1 st 0 0 0 st) cn 0 a 0 m sh 0 0 0 st");
}

namespace {

class ScripterGhostscript : public ScripterLines
{
protected:
    void SetUp() override
    {
        ScripterLines::SetUp();
        // GTEST_SKIP leaves SetUp at once, before the folder is made, and GoogleTest still calls
        // TearDown. That is why TearDown first looks whether folder_ is empty.
        if (!HaveGhostscript())
            GTEST_SKIP() << "Ghostscript is not installed";
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-eps-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }

    std::string WriteEps()
    {
        // The file takes whatever is in lines at this moment, so a test calls this after its last
        // drawing command.
        const std::string path = (folder_ / "grid.eps").string();
        WriteEpsFile(path, EpsProlog(200), lines);
        return path;
    }

    std::string Folder() const { return folder_.string(); }

private:
    std::filesystem::path folder_;
};

} // namespace

TEST_F(ScripterGhostscript, EveryCommandRunsAndTextsArriveIntact)
{
    // The clue has one closing and three opening parentheses, a backslash and two Latin-1 bytes.
    // Any of the first two kinds left unescaped would end the string early or swallow text.
    const std::string clue = "Fool) (me\\ caf\xE9 ((na\xEFve";
    scripter.MoveTo(0, 0);
    scripter.SetFontSize(10);
    scripter.SetColor(RGB(10, 120, 200));
    scripter.FillBox(TRect{10, 10, 40, 40});
    scripter.GSave();
    scripter.SetLineWidth(2);
    scripter.CircleInRect(TRect{50, 50, 70, 70});
    scripter.ArcInRect(TRect{50, 50, 70, 70}, true);
    scripter.MoveTo(0, 100);
    scripter.LineToStroke(100, 100);
    const std::array<TPoint, 3> triangle{TPoint{150, 150}, TPoint{170, 150}, TPoint{160, 170}};
    scripter.Polygon(triangle);
    scripter.GRestore();
    scripter.SetColor(clBlack);
    scripter.TextCentredCap(100, 180, clue);
    scripter.TextCap(5, 160, clue);
    scripter.TextCentred(100, 140, clue);
    scripter.TextRight(195, 120, clue);
    scripter.TextRightCap(195, 80, clue);
    const std::string eps = WriteEps();
    // The nullpage device runs the whole program without producing a page, so the exit code alone
    // tells whether the commands are valid.
    EXPECT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", eps}),
              0);

    // The text Ghostscript shows, back as UTF-8: five times the clue as given.
    const std::string text = Folder() + "/text.txt";
    ASSERT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite",
                          "-sOutputFile=" + text, eps}),
              0);
    std::ifstream shown(text, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(shown)), {});
    // The Latin-1 bytes 0xE9 and 0xEF come back as the two-byte UTF-8 forms C3 A9 and C3 AF.
    const std::string asUtf8 = "Fool) (me\\ caf\xC3\xA9 ((na\xC3\xAFve";
    size_t count = 0;
    for (size_t at = all.find(asUtf8); at != std::string::npos; at = all.find(asUtf8, at + 1))
        ++count;
    EXPECT_EQ(count, 5u) << all;
}

// Checks the taken-back white in rendered pixels: if black were dropped together with it, the last
// box would come out red.
TEST_F(ScripterGhostscript, BlackAfterRedAndWhiteReallyDrawsBlack)
{
    scripter.FillBox(TRect{0, 0, 200, 200});
    scripter.SetColor(clRed);
    scripter.FillBox(TRect{10, 10, 50, 50});
    scripter.SetColor(clWhite);
    scripter.SetColor(clBlack);
    scripter.FillBox(TRect{100, 100, 150, 150});
    const std::string ppm = Folder() + "/page.ppm";
    ASSERT_TRUE(RenderEpsToPpm(WriteEps(), 200, ppm));
    const TPpmImage page(ppm);
    // PostScript's y axis points up: the box from 100 to 150 lies at rows 50 to 100.
    EXPECT_EQ(page.Pixel(125, 75), (std::array<int, 3>{0, 0, 0}));
    // Row 170 of 200 is y = 30, inside the red box that spans 10 to 50 in both directions.
    EXPECT_EQ(page.Pixel(30, 170), (std::array<int, 3>{255, 0, 0}));
}
