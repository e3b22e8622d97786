// Pictures in puzzle XML: pictures of single squares and pictures placed over several squares
// written and read back, the image data checked with the netpbm tools.
#include "NativeGridFixtures.h"
#include "XmlTestSupport.h"
#include "common/Exceptions.h"
#include "model/ColorReduction.h"
#include "model/GridImage.h"
#include "model/PictureBase64.h"
#include "model/PictureFile.h"
#include "model/PngCodec.h"
#include "model/XmlPuzzleFile.h"
#include "model/ZipArchive.h"
#include "platform/RasterImage.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/common/ScratchFolder.h"
#include "tests/model/ManyScansJpeg.h"
#include "tests/support/ReaderRefusal.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace xml_test;

namespace {

/// A picture of a few flat colours, as GIF keeps them exactly.
TRasterImage flatPicture(int width, int height)
{
    TRasterImage image(width, height);
    // The red byte takes 0, 0x7F or 0xFE and the two lower bytes are either 0 or 0xC0, so there
    // are at most six colours. They fit even the 16-colour palette asked for below without any
    // loss.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, 0xFF000000u | ((x % 3) * 0x7F0000) | ((y % 2) * 0xC0C0));
    return image;
}

/// A picture of smooth gradients, which JPEG keeps close.
TRasterImage smoothPicture(int width, int height)
{
    TRasterImage image(width, height);
    // Dividing by the width and height keeps each channel below 255, so no value spills into its
    // neighbour. In a picture 16 wide, the last column has red 15 * 255 / 16 = 239. Blue stays at
    // 0x80.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y,
                           0xFF000080u | ((x * 255 / width) << 16) | ((y * 255 / height) << 8));
    return image;
}

// Encodes raw file bytes, where EncodePictureBase64 starts from an image. The tests need this for
// files they build themselves, such as a JPEG with many scans or a GIF that stops short.
std::string Base64(const std::string &bytes)
{
    static constexpr char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = 0;
        // Bytes past the end count as zero, so the last group still has its full 24 bits.
        for (size_t k = 0; k < 3; ++k)
            group = group << 8 | (i + k < bytes.size() ? static_cast<uint8_t>(bytes[i + k]) : 0);
        // With r bytes left, the first r + 1 digits carry data and the rest are padding. The
        // single byte "M" (0x4D) gives the group 0x4D0000, whose digits 19 and 16 are "T" and "Q",
        // so the text is "TQ==". The subtraction cannot wrap, as i is below the size here.
        for (size_t k = 0; k < 4; ++k)
            text += k <= (bytes.size() - i) ? digits[group >> (18 - 6 * k) & 63] : '=';
    }
    return text;
}

// Decodes a stored picture to its pixels. A graphic that is not a raster image gives a default
// image instead of a failure, so the comparison that follows has to notice it.
TRasterImage pixelsOf(const TPicture &picture)
{
    const std::unique_ptr<TGraphic> graphic = DecodePicture(picture);
    const auto *raster = dynamic_cast<const TRasterImage *>(graphic.get());
    return raster ? *raster : TRasterImage();
}

// Compares red, green and blue of every pixel and returns the largest gap in a single channel.
// Alpha is left out, because the shifts stop at 16.
int largestDifference(const TRasterImage &a, const TRasterImage &b)
{
    // No channel can differ by more than 255, so 256 fails whatever tolerance a caller allows.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            for (int shift = 0; shift < 24; shift += 8)
                largest = std::max(largest, std::abs(int((a.Pixel(x, y) >> shift) & 0xFF) -
                                                     int((b.Pixel(x, y) >> shift) & 0xFF)));
    return largest;
}

/// Reads the P6 output of the netpbm tools.
TRasterImage fromPpm(const std::string &ppm)
{
    std::istringstream in(ppm);
    std::string magic;
    // The zeros matter when a tool printed nothing: the reads below then leave them alone, and the
    // result is an image of width 0 that a caller can test for.
    int width = 0, height = 0, max = 0;
    in >> magic >> width >> height >> max;
    // Exactly one whitespace character separates the header from the pixel data. Without this step
    // every colour byte would be off by one. The pixels are then read with get, since >> would
    // skip bytes that happen to look like spaces.
    in.get();
    TRasterImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t rgb = 0;
            for (int c = 0; c < 3; ++c)
                rgb = (rgb << 8) | static_cast<uint8_t>(in.get());
            image.SetPixel(x, y, 0xFF000000u | rgb);
        }
    return image;
}

/// A puzzle with a picture of each kind: in squares a palette bitmap, a true-colour rebus
/// bitmap, an icon and a picture on a block; placed over squares a picture with an arrow into an
/// entry and two pictures that share a square.
struct PicturePuzzle : GridFixture
{
    // Squares are addressed by column, then row, both counted from 1. The grid is 5 columns wide
    // and 4 rows high, and the expected cell lists in the tests depend on this layout and on the
    // order of the calls below.
    PicturePuzzle()
        : GridFixture({
              "ABCDE", //
              "F.GH.", //
              "IJKLM", //
              "N#OPQ",
          })
    {
        giveSquare(1, 1, {gkBitmap, EncodeIndexedBmp(QuantizeColors(flatPicture(12, 9), 256))});
        giveSquare(2, 1, {gkBitmap, EncodeBmp(smoothPicture(16, 16))});
        At(2, 1).PictureRebus = 1;
        At(2, 1).FormatInSolution = 1;
        giveSquare(3, 2, {gkIcon, SmallIcon(8, 8)});
        giveSquare(2, 4, {gkBitmap, EncodeIndexedBmp(QuantizeColors(flatPicture(5, 5), 16))});
        // Covers columns 4 to 5 and rows 3 to 4, with the arrow set at square 4,3.
        place({gkBitmap, EncodeBmp(smoothPicture(24, 24))}, 4, 3, 2, 2, akLeftDown, 4, 3);
        place({gkBitmap, EncodeIndexedBmp(QuantizeColors(flatPicture(20, 10), 256))}, 4, 2, 2, 1);
        // Covers column 5 in rows 1 and 2. The picture before it covers columns 4 and 5 of row 2,
        // so both lie on square 5,2.
        place({gkBitmap, EncodeIndexedBmp(QuantizeColors(flatPicture(6, 12), 256))}, 5, 1, 1, 2);
        // Numbering comes last so that it works on the finished layout, with all pictures in their
        // places.
        Grid->Renumber();
    }

    // Gives one square a picture of its own. The image built here lives only until the call
    // returns, whereas place hands its image over to the grid for good.
    void giveSquare(int x, int y, TPicture picture)
    {
        TGridImage image;
        image.SetPicture(std::move(picture));
        At(x, y).SetPicture(&image);
    }

    // Lays a picture over a block of squares. Left and top name its first square, and width and
    // height count squares, not pixels. An arrow of 0 means no arrow, and then the arrow position
    // has no use.
    void place(TPicture picture, int left, int top, int width, int height, uint8_t arrow = 0,
               int arrowX = 0, int arrowY = 0)
    {
        auto placed = std::make_unique<TPasteImage>();
        placed->SetPicture(std::move(picture));
        const TPicturePlacement where{left, top, width, height, true, false, arrow, arrowX, arrowY};
        Grid->PlacePicture(where, std::move(placed));
    }
};

// Where every picture lies and what covers each square.
std::vector<std::string> DescribePictures(const TGrid &grid)
{
    // The result is one line of text per square, then one per placed picture, then the arrow
    // count. Comparing such lists shows in a failed test which square or picture differs.
    std::vector<std::string> lines;
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &s = grid.SquareAtIndex(i);
        std::ostringstream line;
        line << s.Col() << "," << s.Row() << " t" << int(s.SquareType) << " L" << int(s.Letter);
        if (s.Picture)
            line << " picture " << s.Picture->PictureSize().Width << "x"
                 << s.Picture->PictureSize().Height << " rebus" << int(s.PictureRebus)
                 << " in solution" << int(s.FormatInSolution);
        lines.push_back(line.str());
    }
    // Placed pictures are listed in the order the grid holds them, so a reader that restores them
    // in another order fails the comparison.
    for (const auto &picture : grid.Pictures) {
        std::ostringstream line;
        line << "placed " << picture->BlockLeft << "," << picture->BlockTop << " "
             << picture->BlockWidth << "x" << picture->BlockHeight;
        if (picture->ArrowKind != 0)
            line << " arrow" << int(picture->ArrowKind) << " at " << picture->ArrowX << ","
                 << picture->ArrowY;
        line << " picture " << picture->PictureSize().Width << "x" << picture->PictureSize().Height;
        lines.push_back(line.str());
    }
    lines.push_back("arrows " + std::to_string(grid.ArrowCount));
    return lines;
}

// Each picture's pixels come back: palette pictures exactly, true-colour pictures closely.
void ExpectSamePixels(const TPicture &read, const TPicture &written, const std::string &where)
{
    // A bitmap of up to 8 bits per pixel has a palette and is written without loss, so it must
    // match exactly. Others pass through JPEG and may be off by up to 24 of 255 in a channel.
    const bool palette = written.Kind == gkBitmap && BmpBitCount(written.Data) <= 8;
    EXPECT_LE(largestDifference(pixelsOf(read), pixelsOf(written)), palette ? 0 : 24) << where;
}

// Checks layout first and pixels second. Icons are compared only through their described place and
// size, not by pixels.
void ExpectSamePictures(const TGrid &read, const TGrid &written)
{
    EXPECT_EQ(DescribePictures(read), DescribePictures(written));
    for (int i = 0; i < written.SquareCount(); ++i)
        if (written.SquareAtIndex(i).Picture &&
            written.SquareAtIndex(i).Picture->SourcePicture.Kind != gkIcon)
            ExpectSamePixels(read.SquareAtIndex(i).Picture->SourcePicture,
                             written.SquareAtIndex(i).Picture->SourcePicture,
                             "square " + std::to_string(i));
    // The second bound keeps the loop within both lists when pictures were lost. The differing
    // count has already been reported by the descriptions above.
    for (size_t i = 0; i < written.Pictures.size() && i < read.Pictures.size(); ++i)
        ExpectSamePixels(read.Pictures[i]->SourcePicture, written.Pictures[i]->SourcePicture,
                         "placed " + std::to_string(i));
}

// Gives each test its own folder, through which picture files are passed to the command-line
// tools.
struct XmlPicturesTest : ::testing::Test
{
    streams_test::ScratchFolder Folder;

    // The image file of an encoded-image element as the netpbm tools read it.
    TRasterImage Outside(const pugi::xml_node &picture)
    {
        // Both the base64 decoding and the image decoding are left to outside programs. A mistake
        // that the program's own writer and reader share would cancel out in a round trip, but it
        // shows up here.
        const std::string base64 =
            Folder.Write("picture.b64", XmlChildText(picture, "encoded-image"));
        const std::string file =
            Folder.Write("picture", streams_test::RunProgram({"base64", "-d", base64}, Folder));
        // Any format other than GIF is taken to be JPEG, the only other one the writer is expected
        // to use in these tests.
        const bool gif = XmlAttr(picture, "format") == "GIF";
        return fromPpm(
            streams_test::RunProgram({gif ? "giftopnm" : "jpegtopnm", "-quiet", file}, Folder));
    }
};

TEST_F(XmlPicturesTest, EveryKindOfPictureComesBackFromTheDocument)
{
    PicturePuzzle f;
    TXmlSaveOptions options = FileSaveOptions();
    const std::string text = WriteDocument(*f.Grid, options);
    // The text is checked with the lint tool before any picture is looked at, and a failure there
    // ends the test, as the later checks would mean little.
    const LintResult lint = RunXmlLint(text);
    ASSERT_EQ(lint.Status, 0) << lint.Messages;

    // Palette pictures go out as GIF files and true-colour ones as JPEG files, each a picture
    // file that outside tools read as the picture.
    pugi::xml_document document;
    ASSERT_TRUE(ParseXmlText(document, text));
    const pugi::xml_node grid = FindXmlNode(GetPuzzleBinding(document), "grid");
    std::vector<std::string> cells;
    for (const pugi::xml_node &cell : XmlChildren(grid, "cell")) {
        const pugi::xml_node picture = XmlChild(cell, "background-picture");
        if (!picture)
            continue;
        // For a placed picture the attributes are ranges, so the key reads "4-5,3-4" for columns 4
        // to 5 and rows 3 to 4. A single column of a placed picture is also written as a range, as
        // in "5-5,1-2".
        const std::string where(std::string(XmlAttr(cell, "x")) + "," +
                                std::string(XmlAttr(cell, "y")));
        cells.push_back(where + " " + std::string(XmlAttr(cell, "type")) + " " +
                        std::string(XmlAttr(picture, "format")) +
                        (ParseXmlBool(XmlAttr(picture, "rebus")) ? " rebus" : ""));
        const TRasterImage outside = Outside(picture);
        const bool gif = XmlAttr(picture, "format") == "GIF";
        if (where == "1,1") {
            EXPECT_EQ(largestDifference(outside, flatPicture(12, 9)), 0);
        }
        if (where == "2,1") {
            EXPECT_LE(largestDifference(outside, smoothPicture(16, 16)), 24);
        }
        if (where == "5-5,1-2") {
            EXPECT_EQ(largestDifference(outside, flatPicture(6, 12)), 0);
        }
        // A JPEG that the tool could not read comes back from fromPpm with width 0 and fails here.
        EXPECT_TRUE(gif || outside.Width() > 0) << where;
    }
    // Pictures of single squares come first, column by column, followed by the placed ones in the
    // order they were placed. An empty type leaves two spaces, as in "1,1  GIF". The icon is
    // written as JPG, and the placed picture with the arrow is a clue cell where the other two are
    // blocks.
    EXPECT_EQ(cells, (std::vector<std::string>{"1,1  GIF", "2,1  JPG rebus", "2,4 block GIF",
                                               "3,2  JPG", "4-5,3-4 clue JPG", "4-5,2-2 block GIF",
                                               "5-5,1-2 block GIF"}));
    // The arrow of the picture links its entry (the down entry through column 3) and points
    // into the square left of it.
    EXPECT_NE(text.find("<arrow from=\"right\" to=\"bottom\""), std::string::npos) << text;

    const std::unique_ptr<GridFixture> copy = ReadDocument(text);
    ExpectSamePictures(*copy->Grid, *f.Grid);
}

TEST_F(XmlPicturesTest, ZippedPuzzleFileKeepsItsPictures)
{
    PicturePuzzle f;
    // Has to exist before the file is read, so that the check at the end covers any message box
    // shown on the way.
    ScriptedMessageBoxes boxes;
    const std::string file =
        Folder.Write("pictures.jpz", MakeZipArchive("pictures.xml", WritePuzzleXml(*f.Grid).Text));
    // Zip archives begin with the letters PK, so this proves that the file being read really is
    // zipped.
    ASSERT_EQ(streams_test::ReadWholeFile(file).substr(0, 2), "PK");
    const TXmlPuzzleImport import = ReadXmlPuzzleFile(file);
    // The grid is created with the size found by the file reader, and only then filled from the
    // XML.
    GridFixture copy(import.Width, import.Height);
    copy.Grid->LoadFromXml(import.PuzzleXml);
    ExpectSamePictures(*copy.Grid, *f.Grid);
    EXPECT_TRUE(boxes.ShownBoxes().empty());
}

TEST_F(XmlPicturesTest, PictureSizeDrawsEachPictureAtItsSquares)
{
    PicturePuzzle f;
    TXmlSaveOptions options = FileSaveOptions();
    // Each picture is redrawn for squares of 20 pixels, whatever size it had before. The expected
    // length is 20 times the number of squares, less one: 19 for one square and 2 * 20 - 1 = 39
    // for two.
    options.PictureSize = 20;
    pugi::xml_document document;
    ASSERT_TRUE(ParseXmlText(document, WriteDocument(*f.Grid, options)));
    std::vector<std::string> sizes;
    for (const pugi::xml_node &cell :
         XmlChildren(FindXmlNode(GetPuzzleBinding(document), "grid"), "cell"))
        if (const pugi::xml_node picture = XmlChild(cell, "background-picture")) {
            const TRasterImage outside = Outside(picture);
            sizes.push_back(std::to_string(outside.Width()) + "x" +
                            std::to_string(outside.Height()));
        }
    // The order is that of the cells in the document: four single squares, then the pictures over
    // 2 by 2, 2 by 1 and 1 by 2 squares.
    EXPECT_EQ(sizes, (std::vector<std::string>{"19x19", "19x19", "19x19", "19x19", "39x39", "39x19",
                                               "19x39"}));
}

TEST_F(XmlPicturesTest, PicturesTheDocumentCannotHoldStopTheWriter)
{
    // A metafile, a bitmap without data and a bitmap with broken data. The writer must throw for
    // each of them rather than save a puzzle that lacks the picture.
    for (const TPicture &picture : {TPicture{gkMetafile, EmptyMetafile()}, TPicture{gkBitmap, ""},
                                    TPicture{gkBitmap, "BM damaged"}}) {
        GridFixture f({"AB", "CD"});
        auto placed = std::make_unique<TPasteImage>();
        placed->SetPicture(picture);
        f.Grid->PlacePicture({1, 1, 2, 1, false, false, 0, 0, 0}, std::move(placed));
        TXmlSaveOptions options = FileSaveOptions();
        EXPECT_THROW(WriteDocument(*f.Grid, options), EQvError);
    }
    // An empty picture of a square is no picture: nothing is lost by leaving it out.
    GridFixture f({"AB", "CD"});
    // This image was never given a picture, unlike the empty bitmap above, which was set as one.
    f.At(1, 1).Picture = std::make_unique<TGridImage>();
    TXmlSaveOptions options = FileSaveOptions();
    EXPECT_EQ(WriteDocument(*f.Grid, options).find("background-picture"), std::string::npos);
}

// Picture cells from outside documents: what fits the grid is read, the rest refused with a
// message that says where.
TEST_F(XmlPicturesTest, DocumentPicturesAreCheckedAgainstTheGrid)
{
    const std::string gif = EncodePictureBase64(flatPicture(4, 4), "GIF");
    // Kept in a variable because the table below stores only a pointer to its characters, which
    // must stay valid while the cases run.
    const std::string tooManyScans =
        "The picture of the cell at x=2, y=2 cannot be read: The JPEG picture has too many scans.";
    // Builds a 3 by 3 puzzle with a fixed first cell holding the letter A and a second cell made
    // from the arguments. The values go in as they are, so a case can contain broken ranges or
    // data.
    const auto document = [&](const std::string &x, const std::string &y, const std::string &format,
                              const std::string &data) {
        return "<rectangular-puzzle><crossword><grid width=\"3\" height=\"3\">"
               "<cell x=\"1\" y=\"1\" solution=\"A\"/><cell x=\"" +
               x + "\" y=\"" + y + "\"><background-picture format=\"" + format +
               "\"><encoded-image>" + data +
               "</encoded-image></background-picture></cell></grid></crossword>"
               "</rectangular-puzzle>";
    };
    const struct
    {
        std::string x, y, format, data;
        // Part of the expected message. Each case sets either this or the covered squares and
        // leaves the other null.
        const char *refusal; // nullptr: read
        // Nine characters, three per row, with # for a covered square. Columns 2 to 3 and rows 1
        // to 2 give ".##.##...". A picture on one square covers nothing, because it becomes that
        // square's own.
        const char *covered; // the squares covered, row by row, when read
    } cases[] = {
        {"2-3", "1-2", "GIF", gif, nullptr, ".##.##..."},
        {"2-3", "1", "gif ", gif, nullptr, ".##......"},
        {"2", "2", "GIF", gif, nullptr, "........."},
        {"3-2", "1", "GIF", gif, "runs backwards", nullptr},
        {"2-4", "1", "GIF", gif, "lies outside the grid", nullptr},
        {"0-1", "1", "GIF", gif, "lies outside the grid", nullptr},
        {"2-3", "1", "GIF", "R0lGODlh*", "The picture of the cell at x=2-3, y=1 cannot be read",
         nullptr},
        {"2", "2", "JPG", "/9j/AAAA", "The picture of the cell at x=2, y=2 cannot be read",
         nullptr},
        {"2", "2", "JPG",
         Base64(picture_test::manyScansJpeg(512, 512, 20000, picture_test::RepeatedScan::Last,
                                            Folder)),
         tooManyScans.c_str(), nullptr},
    };
    for (const auto &c : cases) {
        GridFixture f(3, 3);
        const std::string text = document(c.x, c.y, c.format, c.data);
        if (c.refusal) {
            try {
                // Only EXmlValueError counts as a refusal. An exception of another type leaves the
                // test and fails it.
                f.Grid->LoadFromXml(text);
                ADD_FAILURE() << c.x << " " << c.y << " was read";
            } catch (const EXmlValueError &error) {
                EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos)
                    << error.what();
            }
            continue;
        }
        f.Grid->LoadFromXml(text);
        std::string covered;
        for (int i = 0; i < 9; ++i)
            covered += f.Grid->SquareAtIndex(i).SquareType == stCovered ? '#' : '.';
        EXPECT_EQ(covered, c.covered) << c.x << " " << c.y;
        // The cell read before the picture must keep its letter.
        EXPECT_EQ(f.At(1, 1).Letter, 'A');
    }
    GridFixture f(3, 3);
    f.Grid->LoadFromXml(document("2", "2", "GIF", gif));
    ASSERT_NE(f.At(2, 2).Picture, nullptr) << "a square's own picture";
    EXPECT_EQ(largestDifference(pixelsOf(f.At(2, 2).Picture->SourcePicture), flatPicture(4, 4)), 0);
    // PNG pictures, which other programs write, are read like the others.
    GridFixture png(3, 3);
    png.Grid->LoadFromXml(
        document("2", "2", "png", Base64(EncodePng(QuantizeColors(flatPicture(4, 4), 256)))));
    ASSERT_NE(png.At(2, 2).Picture, nullptr);
    EXPECT_EQ(largestDifference(pixelsOf(png.At(2, 2).Picture->SourcePicture), flatPicture(4, 4)),
              0);
    GridFixture unknown(3, 3);
    // The data are a valid GIF, so it is the format name alone that decides. On a single square
    // the unknown picture is dropped and the rest of the puzzle still loads.
    unknown.Grid->LoadFromXml(document("2", "2", "TIF", gif));
    EXPECT_EQ(unknown.At(2, 2).Picture, nullptr) << "a format this program does not read";
    // Over several squares such a picture is no picture, which the grid cannot show.
    const ReaderRefusal refusal =
        RefusalOf([&] { unknown.Grid->LoadFromXml(document("2-3", "1", "TIF", gif)); });
    EXPECT_EQ(refusal.Text, "Quorvane doesn't support squares larger than 1 cell");
    // The refusal must reach the caller as an error only, without a message box.
    EXPECT_EQ(refusal.BoxesShown, 0u);
}

// A document's pictures are bounded by the canvas their headers claim, before any of them is
// decoded: a few bytes of GIF can claim a canvas that takes seconds to build.
TEST_F(XmlPicturesTest, PicturesOverTheDocumentsLimitAreRefusedBeforeDecoding)
{
    // A GIF whose one-pixel image lies on a canvas of side x side pixels; its image data stop
    // short, so decoding it would fail with another message.
    const auto claimingGif = [](int side) {
        // The side is written twice, as width and height, with the low byte first. For 8200, which
        // is 0x2008, the bytes are 08 and 20.
        std::string gif = "GIF89a";
        for (int i = 0; i < 2; ++i)
            gif += {static_cast<char>(side & 0xFF), static_cast<char>(side >> 8)};
        // The length of 22 is given because the data contain zero bytes, and a string made without
        // it would end at the first one.
        gif += std::string("\x80\0\0\0\0\0\xFF\xFF\xFF,\0\0\0\0\x01\0\x01\0\0\x02\x02\x44", 22);
        return Base64(gif);
    };
    const auto document = [](const std::vector<std::string> &pictures) {
        std::string text = "<rectangular-puzzle><crossword><grid width=\"3\" height=\"3\">";
        // Fills the grid row by row, so the third picture (i = 2) goes to x=3, y=1. The 3 by 3
        // grid has room for nine.
        for (size_t i = 0; i < pictures.size(); ++i)
            text += "<cell x=\"" + std::to_string(i % 3 + 1) + "\" y=\"" +
                    std::to_string(i / 3 + 1) +
                    "\"><background-picture format=\"GIF\"><encoded-image>" + pictures[i] +
                    "</encoded-image></background-picture></cell>";
        return text + "</grid></crossword></rectangular-puzzle>";
    };
    const std::string fine = EncodePictureBase64(flatPicture(4, 4), "GIF");
    // The expected message shows which check stopped the document. Sides of 8200 and 32767 exceed
    // the limit for the whole puzzle, the latter even after two good pictures. A side of 5000
    // passes that limit but is too large for one picture, and a side of 20 passes both and fails
    // only in decoding.
    const struct
    {
        std::vector<std::string> pictures;
        const char *refusal;
    } cases[] = {
        {{claimingGif(8200)}, "The pictures of the puzzle are too large."},
        {{fine, fine, claimingGif(32767)}, "The pictures of the puzzle are too large."},
        {{claimingGif(5000)}, "The picture is too large or has no pixels"},
        {{claimingGif(20)}, "The GIF picture is damaged"},
    };
    for (const auto &c : cases) {
        GridFixture f(3, 3);
        try {
            f.Grid->LoadFromXml(document(c.pictures));
            ADD_FAILURE() << c.refusal << ": read";
        } catch (const EXmlValueError &error) {
            EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << error.what();
        }
    }
}

} // namespace
