// Grid pictures: bitmaps checked pixel by pixel, metafiles and SVG converted by outside programs
// (wmf2svg, emf2svg-conv, rsvg-convert) and checked where the grid's squares fall.
#include "output/GridRendering.h"

#include "OutputFixture.h"
#include "common/Exceptions.h"
#include "output/WmfCanvas.h"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Dark and light as a picture shows them, whatever its format. wmf2svg paints filled shapes
// half transparent, so black shows as mid grey there.
bool isDark(const QImage &image, double fx, double fy)
{
    const QColor c = image.pixelColor(static_cast<int>(fx * image.width()),
                                      static_cast<int>(fy * image.height()));
    return c.lightness() < 170;
}

// The centre of square (x, y) of a w x h grid as a fraction of the picture's size; the frame is
// thin enough that the centres of squares stay well inside them.
double centre(int i, int count)
{
    return (i - 0.5) / count;
}

// test.jpz: blocks at (5,1), (5,2), (1,4), (1,5); letters elsewhere.
void expectBlocksOfTestPuzzle(const QImage &image, const std::string &what)
{
    ASSERT_FALSE(image.isNull()) << what;
    for (const auto &[x, y] : std::vector<std::pair<int, int>>{{5, 1}, {5, 2}, {1, 4}, {1, 5}}) {
        EXPECT_TRUE(isDark(image, centre(x, 5), centre(y, 5)))
            << what << " block " << x << "," << y;
    }
    for (const auto &[x, y] : std::vector<std::pair<int, int>>{{2, 2}, {4, 4}, {3, 1}}) {
        EXPECT_FALSE(isDark(image, centre(x, 5) + 0.06, centre(y, 5) + 0.06))
            << what << " letter square " << x << "," << y;
    }
}

class Pictures : public testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApplication();
        folder = dir.path().toStdString();
    }

    // The SVG rasterised at a width of 500 pixels.
    QImage rasterise(const std::string &svgPath)
    {
        const std::string png = svgPath + ".png";
        EXPECT_EQ(RunProgram({"rsvg-convert", "-w", "500", "-b", "white", "-o", png, svgPath}), 0)
            << ReadWholeFile(svgPath).substr(0, 2000);
        return QImage(QString::fromStdString(png));
    }

    QTemporaryDir dir;
    std::string folder;
};

TEST_F(Pictures, BitmapAtThreeHundredDots)
{
    PuzzleFixture f("test.jpz");
    f.Grid->Layout.PuzzleSquareSize = 700;
    f.Grid->Layout.SolutionSquareSize = 700;
    const QImage image = RenderBitmap(*f.Grid, ciPuzzle, 300, false, TBitmapColours::Millions);
    // 82 pixels a square at 300 dots per inch, and the frame.
    const int line = std::max(1, 82 * f.Grid->Layout.LineWidthPct / 100);
    EXPECT_EQ(image.width(), 5 * 82 + line);
    EXPECT_EQ(image.height(), 5 * 82 + line);
    expectBlocksOfTestPuzzle(image, "bitmap");
    // The grid's own state is back as it was.
    EXPECT_TRUE(f.Grid->OnScreen);
    EXPECT_FALSE(f.Grid->Printing);
}

TEST_F(Pictures, BitmapAntialiasedAndReduced)
{
    PuzzleFixture f("test.jpz");
    for (const auto colours : {TBitmapColours::Monochrome, TBitmapColours::Sixteen,
                               TBitmapColours::TwoHundredFiftySix, TBitmapColours::Millions}) {
        const QImage image = RenderBitmap(*f.Grid, ciSolution, 150, true, colours);
        expectBlocksOfTestPuzzle(image.convertToFormat(QImage::Format_RGB32),
                                 "colours " + std::to_string(static_cast<int>(colours)));
        if (colours == TBitmapColours::Sixteen) {
            EXPECT_LE(image.colorCount(), 16);
        }
        if (colours == TBitmapColours::Monochrome) {
            EXPECT_EQ(image.depth(), 1);
        }
    }
}

TEST_F(Pictures, OldMetafileReadsInWmf2svg)
{
    PuzzleFixture f("test.jpz");
    const TOldMetafile metafile = RenderOldMetafile(*f.Grid, ciSolution);
    const int line = std::max(1, 700 * f.Grid->Layout.LineWidthPct / 100);
    EXPECT_EQ(metafile.Width, 5 * 700 + line);
    const std::string wmf = folder + "/grid.wmf";
    WritePictureFile(wmf, PlaceableMetafile(metafile.Bits, metafile.Width, metafile.Height));
    const std::string svg = folder + "/grid.svg";
    ASSERT_EQ(RunProgram({"wmf2svg", "-o", svg, wmf}), 0);
    expectBlocksOfTestPuzzle(rasterise(svg), "wmf");
    EXPECT_NE(ReadWholeFile(svg).find(">A<"), std::string::npos) << "the solution's letters";
}

TEST_F(Pictures, EnhancedMetafileReadsInEmf2svg)
{
    PuzzleFixture f("test.jpz");
    f.Grid->Info.Title = u"Sample";
    const std::string emf = folder + "/grid.emf";
    WritePictureFile(emf, MakeEnhancedMetafile(*f.Grid, ciPuzzle));
    const std::string svg = folder + "/grid.svg";
    ASSERT_EQ(RunProgram({"emf2svg-conv", "-i", emf, "-o", svg}), 0);
    expectBlocksOfTestPuzzle(rasterise(svg), "emf");
    // The physical size is a whole number of millimetres: the frame's right edge at offset 32.
    const std::string bytes = ReadWholeFile(emf);
    const auto u32 = [&bytes](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
        return v;
    };
    EXPECT_EQ(u32(32) % 100, 0u);
    EXPECT_EQ(u32(48), bytes.size());
}

TEST_F(Pictures, BarsCirclesAndLabelsThroughEveryFormat)
{
    for (const std::string name : {"test-barred.jpz", "test-shaded.jpz", "test-void.jpz"}) {
        PuzzleFixture f(name);
        f.Grid->Numbering.NumberSides = true;
        const std::string wmf = folder + "/x.wmf", emf = folder + "/x.emf";
        const TOldMetafile old = RenderOldMetafile(*f.Grid, ciNumberedSolution);
        WritePictureFile(wmf, PlaceableMetafile(old.Bits, old.Width, old.Height));
        WritePictureFile(emf, MakeEnhancedMetafile(*f.Grid, ciPuzzle));
        EXPECT_EQ(RunProgram({"wmf2svg", "-o", folder + "/x1.svg", wmf}), 0) << name;
        EXPECT_EQ(RunProgram({"emf2svg-conv", "-i", emf, "-o", folder + "/x2.svg"}), 0) << name;
        EXPECT_FALSE(rasterise(folder + "/x1.svg").isNull()) << name;
        EXPECT_FALSE(rasterise(folder + "/x2.svg").isNull()) << name;
    }
}

TEST_F(Pictures, SvgForTheClipboard)
{
    PuzzleFixture f("test.jpz");
    const std::string svg = folder + "/clip.svg";
    WriteWholeFile(svg, RenderSvg(*f.Grid, ciSolution));
    expectBlocksOfTestPuzzle(rasterise(svg), "svg");
}

TEST(PlaceableMetafile, HeaderChecksumAndLargePictures)
{
    const auto u16 = [](const std::string &b, size_t at) {
        return static_cast<int>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
    };
    const std::string small = PlaceableMetafile("", 10000, 5000);
    ASSERT_EQ(small.size(), 22u);
    EXPECT_EQ(u16(small, 10), 10000);
    EXPECT_EQ(u16(small, 14), 2540);
    int checksum = 0;
    for (size_t i = 0; i < 20; i += 2)
        checksum ^= u16(small, i);
    EXPECT_EQ(u16(small, 20), checksum);
    // 47 squares of 7 mm: 329 mm would wrap round a signed 16-bit field at 2540 units an inch.
    const std::string large = PlaceableMetafile("", 47 * 700, 47 * 700);
    const int inch = u16(large, 14);
    EXPECT_LT(inch, 2540);
    EXPECT_LE(u16(large, 10), 32767);
    EXPECT_NEAR(u16(large, 10) * 2540.0 / inch, 47 * 700, 2540.0 / inch + 1);
}

TEST(PictureFile, WrittenWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/grid.wmf";
    WriteWholeFile(path, "old");
    EXPECT_THROW(WritePictureFile(dir.path().toStdString() + "/missing/x.wmf", "new"), EFileError);
    WritePictureFile(path, "new picture");
    EXPECT_EQ(ReadWholeFile(path), "new picture");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
