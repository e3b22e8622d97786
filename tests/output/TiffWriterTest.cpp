// TIFF pictures read back by libtiff's own tools: tiffinfo for the directory and tifftopnm for
// the pixels, compared with the picture that was written.
#include "output/TiffWriter.h"

#include "OutputFixture.h"
#include "common/Exceptions.h"
#include "common/Stream.h"

#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

enum class Fill
{
    Noise,   // incompressible: LZW output longer than its input, and table restarts
    Stripes, // compresses well
};

struct TiffCase
{
    const char *Name;
    int Width;
    int Height;
    QImage::Format Format;
    int Colours; // palette entries; 0 for RGB
    Fill Pattern;
    int Resolution;
    // What tiffinfo says of the directory.
    std::vector<std::string> Info;
};

void PrintTo(const TiffCase &c, std::ostream *out)
{
    *out << c.Name;
}

QImage makePicture(const TiffCase &c)
{
    QImage image(c.Width, c.Height, c.Format);
    QRandomGenerator random(7);
    if (c.Format == QImage::Format_Indexed8) {
        QList<QRgb> table;
        for (int i = 0; i < c.Colours; ++i)
            table.push_back(qRgb(i * 255 / std::max(1, c.Colours - 1), (i * 37) % 256, 255 - i));
        image.setColorTable(table);
    } else if (c.Format == QImage::Format_Mono) {
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    }
    for (int y = 0; y < c.Height; ++y)
        for (int x = 0; x < c.Width; ++x) {
            const uint32_t value = c.Pattern == Fill::Noise ? random.generate() : x / 3 + y;
            if (c.Format == QImage::Format_RGB32)
                image.setPixel(x, y, 0xFF000000u | (value & 0xFFFFFF));
            else
                image.setPixel(x, y, value % (c.Format == QImage::Format_Mono ? 2 : c.Colours));
        }
    return image;
}

// A 16-bit colour-map value c x 256 comes back from libtiff as c or c - 1.
bool sameComponent(int written, int read)
{
    return read == written || read == written - 1;
}

class TiffFiles : public testing::TestWithParam<TiffCase>
{
protected:
    void SetUp() override
    {
        QtTestApplication();
        folder = dir.path().toStdString();
    }

    QTemporaryDir dir;
    std::string folder;
};

TEST_P(TiffFiles, ReadBackByLibtiffWithTheirPixels)
{
    if (!HasProgram("tiffinfo") || !HasProgram("tifftopnm"))
        GTEST_SKIP() << "libtiff-tools or netpbm is not installed";
    const TiffCase &c = GetParam();
    const QImage picture = makePicture(c);
    const std::string tif = folder + "/picture.tif", ppm = folder + "/picture.ppm";
    SaveBitmapAsTiffFile(tif, picture, c.Resolution);

    int status = 0;
    const std::string info = RunAndRead({"tiffinfo", "-s", tif}, status, folder);
    ASSERT_EQ(status, 0) << info;
    for (const std::string &line : c.Info)
        EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
    EXPECT_NE(info.find("Software: Quorvane"), std::string::npos) << info;

    ASSERT_EQ(
        RunProgram({"sh", "-c", "tifftopnm \"$0\" 2>/dev/null | ppmtoppm > \"$1\"", tif, ppm}), 0);
    const TPpmImage read(ppm);
    const QImage expected = picture.convertToFormat(QImage::Format_RGB32);
    int wrong = 0;
    for (int y = 0; y < c.Height; ++y)
        for (int x = 0; x < c.Width; ++x) {
            const QRgb want = expected.pixel(x, y);
            const std::array<int, 3> got = read.Pixel(x, y);
            if (!sameComponent(qRed(want), got[0]) || !sameComponent(qGreen(want), got[1]) ||
                !sameComponent(qBlue(want), got[2]))
                ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "pixels that differ";
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, TiffFiles,
    testing::Values(
        // 3000 row bytes: 21 rows to a strip of 63,000 bytes, 48 strips, the last of 13 rows.
        TiffCase{"LargeRgbNoise",
                 1000,
                 1000,
                 QImage::Format_RGB32,
                 0,
                 Fill::Noise,
                 300,
                 {"Rows/Strip: 21", "48 Strips:", "Compression Scheme: LZW",
                  "Photometric Interpretation: RGB color", "Resolution: 300, 300 pixels/inch"}},
        // One strip that compresses: LZW.
        TiffCase{"Palette256",
                 100,
                 100,
                 QImage::Format_Indexed8,
                 256,
                 Fill::Stripes,
                 96,
                 {"Bits/Sample: 8", "Compression Scheme: LZW",
                  "1 Strips:", "Photometric Interpretation: palette color"}},
        // One strip that LZW would lengthen stays uncompressed.
        TiffCase{"SmallRgbNoise",
                 40,
                 30,
                 QImage::Format_RGB32,
                 0,
                 Fill::Noise,
                 72,
                 {"Compression Scheme: None", "1 Strips:", "Resolution: 72, 72 pixels/inch"}},
        // Two pixels to a byte, the last byte of each row half used.
        TiffCase{"Palette16OddWidth",
                 15,
                 9,
                 QImage::Format_Indexed8,
                 16,
                 Fill::Noise,
                 150,
                 {"Bits/Sample: 4", "Photometric Interpretation: palette color"}},
        // A one-bit picture is written with the 4-bit palette.
        TiffCase{"Monochrome",
                 33,
                 20,
                 QImage::Format_Mono,
                 2,
                 Fill::Stripes,
                 600,
                 {"Bits/Sample: 4", "Resolution: 600, 600 pixels/inch"}},
        // 65536 div 70000 is 0: a strip holds one row at least.
        TiffCase{"RowsLongerThanAStrip",
                 23334,
                 3,
                 QImage::Format_RGB32,
                 0,
                 Fill::Stripes,
                 72,
                 {"Rows/Strip: 1", "3 Strips:"}}),
    [](const testing::TestParamInfo<TiffCase> &info) { return info.param.Name; });

TEST(TiffWriter, RefusesAPictureItCannotHold)
{
    TMemoryStream stream;
    EXPECT_THROW(WriteBitmapAsTiff(stream, QImage(), 72), EQvError);
    EXPECT_EQ(stream.Size(), 0);
}

} // namespace
