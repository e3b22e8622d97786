// The whole-puzzle rich-text document: its layout, its text through unrtf and its embedded
// metafile through wmf2svg.
#include "output/RtfDocument.h"

#include "OutputFixture.h"
#include "output/WmfCanvas.h"

#include <QImage>
#include <gtest/gtest.h>
#include <regex>

namespace {

const TClueListContext context{"No clue yet"};
constexpr TContentSet puzzleCluesSolution =
    ContentBit(ciPuzzle) | ContentBit(ciClues) | ContentBit(ciSolution);

TEST(RtfDocument, TwoColumnsBesideThePuzzle)
{
    PuzzleFixture f("test.jpz");
    TRTFOpts options;
    options.Columns = 2;
    const std::string rtf = BuildRtfDocument(*f.Grid, puzzleCluesSolution, options, context);
    const size_t section = rtf.find("\\sect\\sectd\\sbknone\\cols2\\colsx200");
    std::smatch framed;
    // The pattern captures the frame's width and the picture's goal width. RTF gives both in
    // twips, so the two strings can be compared as they stand.
    ASSERT_TRUE(
        std::regex_search(rtf, framed,
                          std::regex(R"(\{\\phmrg\\absw(\d+)\\dfrmtxtx250\\pvpara\\nowrap\{\{)"
                                     R"(\\pict\\wmetafile8\\picw\d+\\pich\d+\\picwgoal(\d+))")));
    // The frame is exactly as wide as the picture it holds.
    EXPECT_EQ(framed[1].str(), framed[2].str());
    const size_t frame = static_cast<size_t>(framed.position(0));
    const size_t clues = rtf.find("Second across clue");
    // Searching from the end finds the last picture. Without a solution picture that would be the
    // framed puzzle, which stands before the clues, and the last check would fail.
    const size_t solution = rtf.rfind("\\wmetafile8");
    ASSERT_NE(section, std::string::npos);
    EXPECT_LT(section, frame);
    EXPECT_LT(frame, clues);
    EXPECT_LT(clues, solution);
}

TEST(RtfDocument, BelowOnlyPutsThePicturesFirstWithoutFrames)
{
    PuzzleFixture f("test.jpz");
    TRTFOpts options;
    options.Columns = 2;
    options.BelowOnly = true;
    const std::string rtf = BuildRtfDocument(*f.Grid, puzzleCluesSolution, options, context);
    EXPECT_EQ(rtf.find("\\phmrg"), std::string::npos);
    // A text that is not found gives npos, the largest position, so a missing column section would
    // pass this check but fail the next one.
    EXPECT_LT(rtf.find("\\wmetafile8"), rtf.find("\\cols2"));
    EXPECT_LT(rtf.find("\\cols2"), rtf.find("Second across clue"));
}

TEST(RtfDocument, UnrtfReadsTheCluesAndWmf2svgThePicture)
{
    PuzzleFixture f("test.jpz");
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string rtf = BuildRtfDocument(*f.Grid, puzzleCluesSolution, TRTFOpts(), context);
    WriteWholeFile(folder + "/doc.rtf", rtf);
    int status = -1;
    // With --nopict unrtf does not store the embedded pictures as files.
    const std::string text =
        RunAndRead({"unrtf", "--nopict", "--text", folder + "/doc.rtf"}, status, folder);
    EXPECT_EQ(status, 0);
    for (const std::string clue : {"Second across clue", "Fifth down clue"})
        EXPECT_NE(text.find(clue), std::string::npos) << text;

    // The embedded puzzle picture, written out as a placeable metafile, reads in wmf2svg.
    const std::regex pict(
        R"(\\wmetafile8\\picw(\d+)\\pich(\d+)\\picwgoal\d+\\pichgoal\d+ ([0-9A-F]+)\})");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(rtf, match, pict));
    std::string bits;
    const std::string digits = match[3];
    // Two hex digits make one byte, so "09" becomes 0x09. A single digit left over at the end is
    // ignored.
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bits += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    // RTF holds a metafile without the placeable header that states its size, so the size is
    // passed on from picw and pich.
    WriteWholeFile(folder + "/grid.wmf",
                   PlaceableMetafile(bits, std::stoi(match[1]), std::stoi(match[2])));
    EXPECT_EQ(RunProgram({"wmf2svg", "-o", folder + "/grid.svg", folder + "/grid.wmf"}), 0);
    // The white background fills what the drawing leaves transparent, which could otherwise read
    // as dark below.
    EXPECT_EQ(RunProgram({"rsvg-convert", "-w", "200", "-b", "white", "-o", folder + "/grid.png",
                          folder + "/grid.svg"}),
              0);
    const QImage image(QString::fromStdString(folder + "/grid.png"));
    ASSERT_FALSE(image.isNull());
    // Five columns in 200 pixels make squares about 40 wide, so x = 190 lies in the fifth column
    // and y = 10 in the first row, ABCD#.
    EXPECT_LT(image.pixelColor(190, 10).lightness(), 170); // the block at the top right
    EXPECT_GT(image.pixelColor(100, 100).lightness(), 170);
}

TEST(RtfDocument, WordSearchCarriesAnEnhancedPicture)
{
    PuzzleFixture f("test.jpz");
    f.Grid->Kind = pkWordSearch;
    const std::string rtf = BuildRtfDocument(*f.Grid, ContentBit(ciPuzzle), TRTFOpts(), context);
    // Readers that know shppict take the enhanced metafile. Others skip that group because of its
    // leading \* and read the plain metafile in nonshppict.
    EXPECT_NE(rtf.find("{\\*\\shppict{\\pict\\emfblip\\picw"), std::string::npos);
    EXPECT_NE(rtf.find("}}{\\nonshppict{\\pict\\wmetafile8"), std::string::npos);
}

TEST(RtfDocument, KeyGridPicturesFollowThePuzzle)
{
    PuzzleFixture f({"CABED", "#BAD#"}, TextRows());
    const TContentSet items =
        ContentBit(ciPuzzle) | ContentBit(ciKeyWordGrid) | ContentBit(ciCodeGrid);
    const std::regex pict(R"(\\wmetafile8\\picw(\d+)\\pich(\d+))");
    // Builds the document anew from the grid as it stands at each call and returns width divided
    // by height for its metafiles, in document order. The match iterators point into rtf, which
    // must outlive the loop.
    const auto pictures = [&] {
        const std::string rtf = BuildRtfDocument(*f.Grid, items, TRTFOpts(), context);
        std::vector<double> ratios;
        for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), pict);
             it != std::sregex_iterator(); ++it)
            ratios.push_back(std::stod((*it)[1]) / std::stod((*it)[2]));
        return ratios;
    };
    // Neither a code nor a key word: the puzzle alone.
    EXPECT_EQ(pictures().size(), 1u);
    // A code of seven letters: a key of 4 x 2 squares after the 5 x 2 puzzle.
    f.Grid->Numbering.Scheme = nsCoded;
    f.Grid->Alphabet = "ABCDEFG";
    f.Grid->Code.CodeOrder = "GFEDCBA";
    std::vector<double> ratios = pictures();
    ASSERT_EQ(ratios.size(), 2u);
    // The tolerance still tells the two pictures apart: 2.3 to 2.7 for the puzzle and 1.8 to 2.2
    // for the key, so a swapped order fails.
    EXPECT_NEAR(ratios[0], 5.0 / 2, 0.2);
    EXPECT_NEAR(ratios[1], 4.0 / 2, 0.2);
    // A key word of three squares comes before the code key.
    auto keyWord = std::make_unique<TKeyWord>();
    // Squares count from 1 and both ends belong to the key word: columns 1 to 3 of the first row,
    // CAB, give a picture of 3 x 1.
    keyWord->Start = {1, 1};
    keyWord->End = {3, 1};
    f.Grid->KeyWords.push_back(std::move(keyWord));
    ratios = pictures();
    ASSERT_EQ(ratios.size(), 3u);
    EXPECT_NEAR(ratios[1], 3.0, 0.3);
    EXPECT_NEAR(ratios[2], 4.0 / 2, 0.2);
}

} // namespace
