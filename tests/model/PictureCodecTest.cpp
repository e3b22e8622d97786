// The picture codecs, checked against the netpbm tools: pictures they write are read here, and
// pictures written here are read by them.
#include "common/Exceptions.h"
#include "common/Stream.h"
#include "model/BmpCodec.h"
#include "model/ColorReduction.h"
#include "model/GifCodec.h"
#include "model/GridImage.h"
#include "model/IconCodec.h"
#include "model/JpegCodec.h"
#include "model/PictureBase64.h"
#include "model/PictureFile.h"
#include "model/PngCodec.h"
#include "platform/RasterImage.h"
#include "tests/common/ScratchFolder.h"
#include "tests/model/ManyScansJpeg.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using streams_test::ReadWholeFile;
using streams_test::RunProgram;
using streams_test::ScratchFolder;

/// A picture of stripes and a gradient, with the given number of distinct colours at most.
TRasterImage testPicture(int width, int height, int levels)
{
    TRasterImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t r = (x * levels / width) * 255 / std::max(levels - 1, 1);
            const uint32_t g = (y * levels / height) * 255 / std::max(levels - 1, 1);
            const uint32_t b = ((x + y) % 2) * 255;
            image.SetPixel(x, y, 0xFF000000u | (r << 16) | (g << 8) | b);
        }
    return image;
}

/// A picture of smooth gradients, which lossy JPEG keeps close.
TRasterImage smoothPicture(int width, int height)
{
    TRasterImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y,
                           0xFF000080u | ((x * 255 / width) << 16) | ((y * 255 / height) << 8));
    return image;
}

std::string toPpm(const TRasterImage &image)
{
    std::string ppm =
        "P6\n" + std::to_string(image.Width()) + " " + std::to_string(image.Height()) + "\n255\n";
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const uint32_t p = image.Pixel(x, y);
            ppm += static_cast<char>(p >> 16);
            ppm += static_cast<char>(p >> 8);
            ppm += static_cast<char>(p);
        }
    return ppm;
}

/// Reads the P6 (or P5) output of the netpbm tools.
TRasterImage fromPnm(const std::string &pnm)
{
    std::istringstream in(pnm);
    std::string magic;
    int width = 0, height = 0, max = 0;
    in >> magic >> width >> height >> max;
    in.get();
    TRasterImage image(width, height);
    const int channels = magic == "P6" ? 3 : 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t rgb[3];
            for (int c = 0; c < channels; ++c)
                rgb[c] = static_cast<uint8_t>(in.get());
            if (channels == 1)
                rgb[1] = rgb[2] = rgb[0];
            image.SetPixel(x, y, 0xFF000000u | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2]);
        }
    return image;
}

/// The pictures as text rows of pixel values, so that a difference shows where it lies.
std::vector<std::string> pixelsOf(const TRasterImage &image)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.Height(); ++y) {
        std::string row;
        for (int x = 0; x < image.Width(); ++x) {
            char text[10];
            std::snprintf(text, sizeof text, "%08X ", image.Pixel(x, y));
            row += text;
        }
        rows.push_back(row);
    }
    return rows;
}

int largestDifference(const TRasterImage &a, const TRasterImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            for (int shift = 0; shift < 24; shift += 8)
                largest = std::max(largest, std::abs(int((a.Pixel(x, y) >> shift) & 0xFF) -
                                                     int((b.Pixel(x, y) >> shift) & 0xFF)));
    return largest;
}

long statusKilobytes(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field + ":"))
            return std::stol(line.substr(field.size() + 1));
    return 0;
}

/// How much more memory, in megabytes, the process held at its peak during the work than
/// before it.
long peakGrowthMegabytes(const std::function<void()> &work)
{
    // Resets the peak to what the process holds now.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKilobytes("VmRSS");
    work();
    return (statusKilobytes("VmHWM") - before) / 1024;
}

struct PictureCodecTest : ::testing::Test
{
    ScratchFolder Folder;

    /// The output of a netpbm tool run on a file of the given bytes.
    std::string Convert(const std::vector<std::string> &command, const std::string &input)
    {
        const std::string path = Folder.Write("input", input);
        std::vector<std::string> arguments = command;
        arguments.push_back(path);
        return RunProgram(arguments, Folder);
    }
};

TEST_F(PictureCodecTest, ReadsWhatTheNetpbmToolsWrite)
{
    const TRasterImage image = testPicture(37, 21, 4);
    const std::string ppm = toPpm(image);
    struct Case
    {
        std::vector<std::string> Command;
        TRasterImage (*Decode)(std::string_view);
    };
    const std::vector<Case> cases = {
        {{"ppmtobmp"}, DecodeBmp},
        {{"ppmtobmp", "-bpp", "8"}, DecodeBmp},
        {{"ppmtobmp", "-bpp", "24", "-windows"}, DecodeBmp},
        {{"ppmtobmp", "-os2"}, DecodeBmp},
        {{"ppmtogif"}, DecodeGif},
        {{"ppmtogif", "-interlace"}, DecodeGif},
        {{"pnmtopng"}, DecodePng},
        {{"pnmtopng", "-interlace"}, DecodePng},
    };
    for (const Case &c : cases) {
        const TRasterImage decoded = c.Decode(Convert(c.Command, ppm));
        EXPECT_EQ(pixelsOf(decoded), pixelsOf(image)) << c.Command[0] << " " << c.Command.size();
    }
    const TRasterImage twoColours = testPicture(19, 7, 1);
    EXPECT_EQ(pixelsOf(DecodeBmp(Convert({"ppmtobmp", "-bpp", "1"}, toPpm(twoColours)))),
              pixelsOf(twoColours));
    const TRasterImage sixteen = testPicture(19, 7, 2);
    EXPECT_EQ(pixelsOf(DecodeBmp(Convert({"ppmtobmp", "-bpp", "4"}, toPpm(sixteen)))),
              pixelsOf(sixteen));
}

TEST_F(PictureCodecTest, JpegDecodesAsLibjpegsOwnTool)
{
    const std::string jpeg = Convert({"pnmtojpeg"}, toPpm(testPicture(40, 30, 8)));
    EXPECT_EQ(pixelsOf(DecodeJpeg(jpeg)), pixelsOf(fromPnm(Convert({"jpegtopnm"}, jpeg))));
}

TEST_F(PictureCodecTest, IconsOfBitmapsAndPngs)
{
    const TRasterImage image = testPicture(16, 16, 4);
    // An icon with a 16 x 16 bitmap image and one with a PNG image.
    const std::string ppm = toPpm(image);
    for (const std::vector<std::string> &command :
         {std::vector<std::string>{"pamtowinicon"},
          std::vector<std::string>{"pamtowinicon", "-pngthreshold", "1"}}) {
        const std::string icon = Convert(command, ppm);
        EXPECT_EQ(DetectPictureFormat(icon), TPictureFormat::Icon);
        EXPECT_EQ(pixelsOf(DecodeIcon(icon)), pixelsOf(image)) << command.size();
        TMemoryStream stream(icon + "trailing bytes");
        EXPECT_EQ(ReadIconFile(stream), icon) << "the directory tells the icon's length";
    }
}

TEST_F(PictureCodecTest, NetpbmReadsWhatIsWrittenHere)
{
    const TRasterImage image = testPicture(33, 17, 6);
    EXPECT_EQ(pixelsOf(fromPnm(Convert({"bmptopnm"}, EncodeBmp(image)))), pixelsOf(image));
    const TIndexedImage few = QuantizeColors(testPicture(33, 17, 2), 16);
    EXPECT_LE(few.Palette.size(), 16u);
    EXPECT_EQ(pixelsOf(fromPnm(Convert({"bmptopnm"}, EncodeIndexedBmp(few)))),
              pixelsOf(testPicture(33, 17, 2)));
    EXPECT_EQ(pixelsOf(fromPnm(Convert({"giftopnm"}, EncodeGif(few)))),
              pixelsOf(testPicture(33, 17, 2)));
    const TRasterImage smooth = smoothPicture(40, 24);
    const TRasterImage fromJpeg = fromPnm(Convert({"jpegtopnm"}, EncodeJpeg(smooth)));
    EXPECT_LE(largestDifference(fromJpeg, smooth), 16) << "lossy, but the same picture";
}

TEST_F(PictureCodecTest, ColourReductionKeepsThePictureClose)
{
    const TRasterImage image = testPicture(64, 48, 40);
    for (const int depth : {1, 2}) {
        TPicture picture{gkBitmap, EncodeBmp(image)};
        ReduceBitmapColors(picture, depth);
        const std::string bmp = picture.Data;
        EXPECT_EQ(static_cast<uint8_t>(bmp[28]), depth == 1 ? 4 : 8) << "bits a pixel";
        const TRasterImage reduced = DecodeBmp(bmp);
        EXPECT_EQ(pixelsOf(reduced), pixelsOf(fromPnm(Convert({"bmptopnm"}, bmp))));
        // Dithered: averaged over 4 x 4 cells the colours stay near the original.
        long long error = 0;
        for (int y = 0; y + 4 <= 48; y += 4)
            for (int x = 0; x + 4 <= 64; x += 4)
                for (int shift = 0; shift < 24; shift += 8) {
                    long long a = 0, b = 0;
                    for (int dy = 0; dy < 4; ++dy)
                        for (int dx = 0; dx < 4; ++dx) {
                            a += (image.Pixel(x + dx, y + dy) >> shift) & 0xFF;
                            b += (reduced.Pixel(x + dx, y + dy) >> shift) & 0xFF;
                        }
                    error += std::abs(a - b) / 16;
                }
        EXPECT_LT(error / (12 * 16 * 3), depth == 1 ? 24 : 8) << depth;
    }
    TPicture metafile{gkMetafile, "not drawn here"};
    ReduceBitmapColors(metafile, 1);
    EXPECT_EQ(metafile.Data, "not drawn here");
}

TEST_F(PictureCodecTest, Base64GifAndJpeg)
{
    const TRasterImage image = testPicture(24, 12, 3);
    TPicture picture;
    DecodePictureBase64(EncodePictureBase64(image, "GIF"), picture, " gif ");
    EXPECT_EQ(picture.Kind, gkBitmap);
    EXPECT_EQ(pixelsOf(DecodeBmp(picture.Data)), pixelsOf(image)) << "27 colours fit a GIF exactly";
    const TRasterImage smooth = smoothPicture(40, 24);
    DecodePictureBase64(EncodePictureBase64(smooth, "JPG"), picture, "jpg");
    EXPECT_LE(largestDifference(DecodeBmp(picture.Data), smooth), 16);
    EXPECT_EQ(EncodePictureBase64(image, "PNG"), "");
    const TPicture before = picture;
    DecodePictureBase64("AAAA", picture, "TIFF");
    EXPECT_EQ(picture, before);
    EXPECT_THROW(DecodePictureBase64("R0lG*", picture, "GIF"), EQvError);
}

TEST_F(PictureCodecTest, LoadedPicturesAreKeptOrBecomeBitmaps)
{
    const TRasterImage image = testPicture(10, 6, 3);
    const std::string ppm = toPpm(image);
    const std::string bmp = Convert({"ppmtobmp"}, ppm);
    TGridImage picture;
    picture.LoadPicture(Folder.Write("p.bmp", bmp));
    EXPECT_EQ(picture.SourcePicture, (TPicture{gkBitmap, bmp})) << "a BMP is kept as it is";
    for (const auto &[command, name] : std::vector<std::pair<std::string, std::string>>{
             {"pnmtopng", "p.png"}, {"ppmtogif", "p.gif"}}) {
        picture.LoadPicture(Folder.Write(name, Convert({command}, ppm)));
        EXPECT_EQ(picture.SourcePicture.Kind, gkBitmap);
        EXPECT_EQ(pixelsOf(DecodeBmp(picture.SourcePicture.Data)), pixelsOf(image)) << name;
        EXPECT_EQ(picture.PictureSize(), (TSize{10, 6}));
    }
    EXPECT_THROW(picture.LoadPicture(Folder.Write("p.txt", "hello")), EQvError);
    EXPECT_THROW(picture.LoadPicture(Folder.File("missing.png")), EQvError);
}

TEST_F(PictureCodecTest, StreamFormOfEachKind)
{
    const std::string icon = Convert({"pamtowinicon"}, toPpm(testPicture(16, 16, 2)));
    // A metafile's count includes its own four bytes; 4 or less is an empty metafile.
    std::string emf(88, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    for (const TPicture &stored :
         {TPicture{gkIcon, icon}, TPicture{gkBitmap, EncodeBmp(testPicture(3, 3, 2))},
          TPicture{gkMetafile, emf}, TPicture{gkBitmap, ""}, TPicture{gkMetafile, ""}}) {
        TGridImage out;
        out.SetPicture(stored);
        TMemoryStream stream;
        out.SaveToStream(stream);
        stream.WriteBytes("after");
        stream.Seek(0);
        TGridImage in;
        in.LoadFromStream(stream);
        EXPECT_EQ(in.SourcePicture, stored) << stored.Kind;
        EXPECT_EQ(stream.ReadBytes(5), "after");
    }
    TMemoryStream unknown(std::string("\x07\0\0\0", 4));
    TGridImage empty;
    empty.LoadFromStream(unknown);
    EXPECT_TRUE(empty.SourcePicture.Empty());
}

TEST_F(PictureCodecTest, DamagedAndHugePicturesAreRefused)
{
    const std::string ppm = toPpm(testPicture(12, 9, 3));
    const std::vector<std::string> files = {
        Convert({"ppmtobmp"}, ppm),  Convert({"ppmtobmp", "-bpp", "8"}, ppm),
        Convert({"ppmtogif"}, ppm),  Convert({"pnmtopng"}, ppm),
        Convert({"pnmtojpeg"}, ppm), Convert({"pamtowinicon"}, ppm),
    };
    for (const std::string &file : files)
        for (size_t length = 0; length < file.size(); ++length) {
            try {
                const TPicture picture = PictureFromData(file.substr(0, length));
                DecodePicture(picture);
            } catch (const EQvError &) {
            }
        }
    // A BMP header that claims 30000 x 30000 pixels is refused before memory is taken.
    std::string huge = files[0];
    huge.replace(18, 8, std::string("\x30\x75\0\0\x30\x75\0\0", 8));
    EXPECT_THROW(DecodeBmp(huge), EQvError);
    std::string png = files[3];
    png.replace(16, 8, std::string("\0\0\x75\x30\0\0\x75\x30", 8));
    EXPECT_THROW(DecodePng(png), EQvError);
}

// Each scan of a progressive picture is a pass over all of it for a dozen bytes: a picture of
// the largest size with thousands of them took minutes. Scans of a coefficient each count up to
// the limit of scans; scans of all the others soon reach the limit of work. Within the limits a
// picture decodes; past them it is refused at the start of the first scan past them, before any
// later scan is read, by its reader and as a picture file. The scans the reader started are
// counted, so a busy machine cannot change the verdict. The cases fix both limits in numbers, a
// hundred scans and nine of many coefficients, so they bound the work within them too: a reader
// that let through the thousands of scans that took minutes fails them on any machine.
TEST_F(PictureCodecTest, ProgressivePicturesOfTooManyScansAreRefusedInAMoment)
{
    using picture_test::RepeatedScan;
    const struct
    {
        int scans;
        RepeatedScan repeated;
        int refusedAt; // the scan at whose start the picture is refused; 0: it decodes
    } cases[] = {
        {100, RepeatedScan::First, 0},   {101, RepeatedScan::First, 101},
        {200, RepeatedScan::First, 101}, {9, RepeatedScan::Last, 0},
        {10, RepeatedScan::Last, 10},    {20000, RepeatedScan::Last, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.scans << (c.repeated == RepeatedScan::First ? " DC" : " AC"));
        const std::string jpeg = picture_test::manyScansJpeg(
            4096, 4096, static_cast<size_t>(c.scans), c.repeated, Folder);
        ASSERT_EQ(picture_test::jpegScanStarts(jpeg).size(), static_cast<size_t>(c.scans));
        int scansStarted = 0;
        if (c.refusedAt == 0) {
            EXPECT_EQ(DecodeJpeg(jpeg, &scansStarted).Width(), 4096);
            EXPECT_EQ(scansStarted, c.scans);
            continue;
        }
        try {
            DecodeJpeg(jpeg, &scansStarted);
            ADD_FAILURE() << "decoded";
        } catch (const EQvError &error) {
            EXPECT_STREQ(error.what(), "The JPEG picture has too many scans");
        }
        EXPECT_EQ(scansStarted, c.refusedAt);
        try {
            LoadPictureFile(Folder.Write("scans.jpg", jpeg));
            ADD_FAILURE() << "loaded";
        } catch (const EQvError &error) {
            EXPECT_STREQ(error.what(), "The JPEG picture has too many scans");
        }
    }
}

TEST_F(PictureCodecTest, PictureFilesPastTheBoundsAreRefusedUnread)
{
    const std::string ppm = toPpm(testPicture(12, 9, 3));
    const std::string png = Convert({"pnmtopng"}, ppm);
    const std::string jpeg = Convert({"pnmtojpeg"}, ppm);
    const auto claiming = [](std::string file, size_t at, const std::string &size) {
        return file.replace(at, size.size(), size);
    };
    const std::string side = std::string("\x75\x30", 2);
    const std::string littleSide = std::string("\x30\x75", 2);
    const size_t jpegFrame = jpeg.find("\xFF\xC0");
    ASSERT_NE(jpegFrame, std::string::npos);
    // Each file as large as its bytes say to the reader, but sparse: nothing on the disk.
    const struct
    {
        const char *name;
        std::string head;
        int64_t size;
        bool tooLargeAFile;
    } cases[] = {
        {"huge.png", claiming(png, 16, std::string(2, '\0') + side + std::string(2, '\0') + side),
         MaxPictureFileBytes, false},
        {"huge.bmp",
         claiming(Convert({"ppmtobmp"}, ppm), 18,
                  littleSide + std::string(2, '\0') + littleSide + std::string(2, '\0')),
         MaxPictureFileBytes, false},
        {"huge.gif", claiming(Convert({"ppmtogif"}, ppm), 6, littleSide + littleSide),
         MaxPictureFileBytes, false},
        {"huge.jpg", claiming(jpeg, jpegFrame + 5, side + side), MaxPictureFileBytes, false},
        {"text.png", "hello", MaxPictureFileBytes, false},
        {"past.png", png, MaxPictureFileBytes + 1, true},
        {"2GB.png", png, int64_t{2} << 30, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Folder.Write(c.name, c.head);
        std::filesystem::resize_file(path, static_cast<uintmax_t>(c.size));
        const long growth = peakGrowthMegabytes([&] {
            try {
                LoadPictureFile(path);
                ADD_FAILURE() << "loaded";
            } catch (const EFileError &) {
                EXPECT_TRUE(c.tooLargeAFile);
            } catch (const EQvError &) {
                EXPECT_FALSE(c.tooLargeAFile);
            }
        });
        EXPECT_LT(growth, 16);
        std::filesystem::remove(path);
    }
}

} // namespace
