/*
 * Checks that a grid written as a section and read back is still the same grid, in the layouts of
 * versions 6 and 4. Fixtures fill a grid, WriteSection turns it into bytes and ReadSection makes a
 * new grid from them, which is compared by a second write or field by field. Other tests load into
 * an existing grid to see what the flags for squares, settings and answers leave alone. Saving
 * also changes the grid itself: it detaches clues whose words changed, and a later save can give
 * them back.
 */
#include "NativeGridFixtures.h"
#include "common/Exceptions.h"
#include "model/GridSectionParts.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Grids that together hold everything the section stores.
struct SectionCase
{
    const char *Name;
    // Makes a new fixture on each call, so no test sees a grid that another has changed. The
    // shared pointer to the base class still destroys the derived fixture correctly.
    std::function<std::shared_ptr<GridFixture>()> Make;
};

// The list is a static inside a function, so it is built on first use and does not depend on the
// order in which globals are set up. Its length must agree with the Range(0, 4) given to the test
// suite below: a new entry is not tested until that range grows.
const std::vector<SectionCase> &sectionCases()
{
    static const std::vector<SectionCase> cases = {
        {"full", [] { return std::make_shared<FullGridFixture>(); }},
        {"pictures", [] { return std::make_shared<PictureKindsFixture>(); }},
        {"word search", [] { return std::make_shared<PuzzleKindsFixture>(pkWordSearch); }},
        {"coded", [] { return std::make_shared<PuzzleKindsFixture>(pkCrossword); }},
    };
    return cases;
}

class GridSectionRoundTrip : public ::testing::TestWithParam<std::tuple<int, int>>
{
protected:
    // The first parameter is an index into sectionCases, the second the version to write and read.
    std::shared_ptr<GridFixture> Fixture = sectionCases()[std::get<0>(GetParam())].Make();
    const int Version = std::get<1>(GetParam());
};

// Anything the reader drops or alters shows up as a difference in the second write. What the
// writer itself leaves out would go unnoticed here, which is why later tests compare single
// fields.
TEST_P(GridSectionRoundTrip, WritingWhatWasReadGivesTheSameBytes)
{
    const std::string first = WriteSection(*Fixture->Grid, Version);
    std::unique_ptr<TGrid> read = ReadSection(first, Version, Fixture->Main, Fixture->Host);
    EXPECT_EQ(WriteSection(*read, Version), first);
}

TEST_P(GridSectionRoundTrip, EveryShorterPrefixIsRefused)
{
    const std::string bytes = WriteSection(*Fixture->Grid, Version);
    // Starts at eight bytes, the length that the tests calling LoadFromStream skip first, and
    // stops one byte short of the whole section.
    for (size_t length = 8; length < bytes.size(); ++length) {
        try {
            ReadSection(bytes.substr(0, length), Version, Fixture->Main, Fixture->Host);
            // A failure that does not end the test, so one run reports every length that wrongly
            // loads. Only EQvError is caught below, so an exception of an unrelated type fails the
            // test.
            ADD_FAILURE() << "a prefix of " << length << " of " << bytes.size() << " bytes loaded";
        } catch (const EQvError &) {
        }
    }
}

// Four fixtures times two versions give eight runs of each TEST_P above.
INSTANTIATE_TEST_SUITE_P(FixturesAndVersions, GridSectionRoundTrip,
                         ::testing::Combine(::testing::Range(0, 4), ::testing::Values(6, 4)),
                         [](const auto &info) {
                             std::string name = sectionCases()[std::get<0>(info.param)].Name;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "word search" in version 6 becomes "word_search_6".
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name + "_" + std::to_string(std::get<1>(info.param));
                         });

TEST(GridSection, PicturesOfEachKindComeBack)
{
    PictureKindsFixture f;
    std::unique_ptr<TGrid> r = ReadSection(WriteSection(*f.Grid, 6), 6, f.Main, f.Host);
    for (const TPoint p : {TPoint{1, 1}, TPoint{2, 1}, TPoint{4, 1}, TPoint{1, 2}, TPoint{4, 2}}) {
        // A fatal check, because the next statement follows the pointer.
        ASSERT_NE(r->GetSquare(p).Picture, nullptr) << p.X << "," << p.Y;
        EXPECT_EQ(r->GetSquare(p).Picture->SourcePicture,
                  f.Grid->GetSquare(p).Picture->SourcePicture)
            << p.X << "," << p.Y;
    }
    EXPECT_EQ(r->GetSquare(1, 1).Picture->PictureSize(), (TSize{4, 4})) << "the icon decodes";
    // The size is checked first so that the loop cannot index past the end of the original's list.
    // The loop then compares by position, so the order of the pictures must survive as well.
    ASSERT_EQ(r->Pictures.size(), 4u);
    for (size_t i = 0; i < r->Pictures.size(); ++i) {
        EXPECT_EQ(r->Pictures[i]->SourcePicture, f.Grid->Pictures[i]->SourcePicture) << i;
        EXPECT_EQ(r->Pictures[i]->Placement().ArrowKind, f.Grid->Pictures[i]->Placement().ArrowKind)
            << i;
    }
    EXPECT_EQ(r->GetSquare(3, 2).SquareType, stCovered);
    EXPECT_EQ(r->ArrowCount, 2);
    // The same grid in version 4 loses the pictures that belong to squares but keeps all four
    // placed ones.
    std::unique_ptr<TGrid> old = ReadSection(WriteSection(*f.Grid, 4), 4, f.Main, f.Host);
    EXPECT_EQ(old->GetSquare(1, 1).Picture, nullptr) << "the old layout has no square pictures";
    EXPECT_EQ(old->Pictures.size(), 4u);
}

// Many values are compared with literals instead of the fixture's own fields. A comparison with g
// would also pass if both grids merely held the default, while a literal pins down what the
// fixture set.
TEST(GridSection, EverySettingComesBack)
{
    FullGridFixture f;
    std::unique_ptr<TGrid> r = ReadSection(WriteSection(*f.Grid, 6), 6, f.Main, f.Host);
    const TGrid &g = *f.Grid;
    EXPECT_EQ(r->Symmetry(), symNormal);
    EXPECT_EQ(r->Layout.LineColour, g.Layout.LineColour);
    EXPECT_EQ(r->Layout.Zoom, 125);
    EXPECT_EQ(r->ClueSquareColour(), 0x00FFEE);
    EXPECT_TRUE(r->ClueSquareColourSet());
    EXPECT_EQ(r->Numbering.RowLabels, slRoman);
    EXPECT_EQ(r->Words.FillSettings, g.Words.FillSettings);
    EXPECT_EQ(r->GetLetterFont().Name, "DejaVu Sans");
    EXPECT_EQ(r->GetLetterFont().Color, 0x000080);
    EXPECT_EQ(r->ClueSettings.ClueFont.Name, "Liberation Serif");
    ASSERT_EQ(r->Words.WordLists.size(), 2u);
    EXPECT_EQ(r->Words.WordLists[1].Name, "Extra");
    EXPECT_EQ(r->ClueSettings.ClueProps.LinkText, "See|See %s down");
    EXPECT_EQ(r->ClueSettings.ClueProps.ClueOrder, coRandom);
    EXPECT_EQ(r->ClueSettings.RandomSeed, 0xABCDEFu);
    EXPECT_EQ(r->PageHeaders, g.PageHeaders);
    EXPECT_TRUE(r->Locked);
    EXPECT_TRUE(r->ItalianBlocks);
    EXPECT_EQ(r->Display.NumberColour, 0x00AA00) << "the stored colour, not the letter font's";
    EXPECT_EQ(r->Words.MinWordLength, 1);
    EXPECT_TRUE(r->Display.FullClueDividers);
    EXPECT_EQ(r->Display.ClueSquareLines, 4);
    EXPECT_EQ(r->Info.Metadata, g.Info.Metadata);
    EXPECT_EQ(r->Info.CustomMetadata, g.Info.CustomMetadata);
    EXPECT_EQ(r->Info.Title, g.Info.Title);
    EXPECT_EQ(r->Info.Author, g.Info.Author);
    EXPECT_EQ(r->Info.Description, g.Info.Description);
    EXPECT_EQ(r->Info.Instructions, g.Info.Instructions);
    EXPECT_EQ(r->Arrows.ArrowBendSideOffset, -2);
    EXPECT_TRUE(r->Arrows.ArrowsForContinued);
    EXPECT_EQ(r->RtfFontList(), g.RtfFontList());
    EXPECT_EQ(r->ArrowCount, g.ArrowCount) << "clue squares, continue marks and picture arrows";
}

TEST(GridSection, SquaresCluesKeyWordsAndPicturesComeBack)
{
    FullGridFixture f;
    std::unique_ptr<TGrid> r = ReadSection(WriteSection(*f.Grid, 6), 6, f.Main, f.Host);
    EXPECT_EQ(r->GetSquare(4, 1).BlockColor, 0x808080);
    EXPECT_EQ(r->GetSquare(3, 1).Circle, 1);
    EXPECT_EQ(r->GetSquare(5, 3).GetEntryText(), "ON");
    EXPECT_EQ(r->GetSquare(2, 2).NumberText, "99");
    EXPECT_TRUE(r->GetSquare(7, 2).ContinuesWord(wdDown));
    EXPECT_EQ(r->GetSquare(6, 4).LeftBar, 1);
    EXPECT_TRUE(r->GetSquare(1, 4).IsHintLetter());
    // The cast is valid only if (5,1) came back as a clue square. The three lines of text, the
    // arrow and the line count belong to that one square.
    const auto &clueSquare = static_cast<const TClueSquare &>(r->GetSquare(5, 1));
    EXPECT_EQ(clueSquare.ClueLines, (std::vector<std::string>{"Clue one", "-", "Clue two"}));
    EXPECT_TRUE(clueSquare.HasArrow(akDown));
    EXPECT_EQ(clueSquare.ClueLineCount, 3);
    const TClue *sea = r->GetSquare(1, 1).Clue(wdAcross);
    ASSERT_NE(sea, nullptr);
    EXPECT_EQ(sea->Citation, "https://example.org/sea");
    EXPECT_FALSE(sea->PlainText);
    EXPECT_EQ(sea->Answer, "SEA");
    // The label holds a character beyond Latin-1 (U+2193), so it shows that labels are not
    // narrowed to single bytes on the way.
    EXPECT_EQ(r->GetSquare(1, 1).Clue(wdDown)->NumberLabel, u"1\u2193");
    const TClue *toast = r->GetSquare(3, 3).Clue(wdAcross);
    // Tests the clue and its link together before either pointer is followed.
    ASSERT_TRUE(toast && toast->Link);
    EXPECT_EQ(toast->Link->ReferenceText, "See 6");
    ASSERT_EQ(r->KeyWords.size(), 2u);
    EXPECT_EQ(r->KeyWords[0]->DisplayText, "Salt");
    EXPECT_EQ(r->KeyWords[0]->DisplayLetters, "SALT");
    EXPECT_EQ(r->KeyWords[1]->SquareCount, 3);
    ASSERT_NE(r->GetSquare(3, 1).Picture, nullptr);
    EXPECT_EQ(r->GetSquare(3, 1).Picture->SourcePicture.Data, SmallBmp());
    ASSERT_EQ(r->Pictures.size(), 1u);
    const TPasteImage &placed = *r->Pictures[0];
    EXPECT_EQ(placed.Placement().ArrowKind, akUp);
    EXPECT_TRUE(placed.Border);
    EXPECT_TRUE(placed.Stretch);
    // A square under the placed picture must come back as covered, not just the picture itself.
    EXPECT_EQ(r->GetSquare(1, 5).SquareType, stCovered);
}

TEST(GridSection, OldVersionKeepsBlockColoursInTheLegacyBlock)
{
    GridFixture f({"#A#"});
    f.At(1, 1).SetBlockColor(0x111111);
    f.At(3, 1).SetBlockColor(0x333333);
    f.At(2, 1).SetBold(true);
    const std::string bytes = WriteSection(*f.Grid, 4);
    // The legacy block holds n = 3 colours: both blocks and the formatted letter square.
    const std::string colours = std::string("\x03\0\0\0\x11\x11\x11\0", 8);
    // The eight bytes searched for are the count 3 as a little-endian number, followed by the
    // first colour 0x00111111 as 11 11 11 00. The length is given to the string because it would
    // otherwise end at the first zero byte.
    EXPECT_NE(bytes.find(colours), std::string::npos);
    std::unique_ptr<TGrid> r = ReadSection(bytes, 4, f.Main, f.Host);
    EXPECT_EQ(r->GetSquare(1, 1).BlockColor, 0x111111);
    EXPECT_EQ(r->GetSquare(3, 1).BlockColor, 0x333333);
    // The letter square takes up an entry among the colours, yet it must come back with the
    // default colour and only its bold setting.
    EXPECT_EQ(r->GetSquare(2, 1).BlockColor, clDefault);
    EXPECT_EQ(r->GetSquare(2, 1).Bold, 1);
}

// What a version-4 file cannot hold is named before it is lost: for each thing below, the
// grid names it, and a version-4 write really loses it while a version-6 write keeps it.
TEST(GridSection, OldVersionNamesEverythingItLoses)
{
    using Build = std::function<void(GridFixture &)>;
    using Kept = std::function<bool(const TGrid &)>;
    // The explicit return type matters: without it the lambda would return a copy of the square
    // instead of a reference into the grid.
    const auto square = [](const TGrid &g) -> const TSquare & { return g.GetSquare(1, 1); };
    // Each case holds the exact text OldFormatLosses must give, a change that causes this one
    // loss, and a check for whether the change is still there after reading. Two different changes
    // may share a text, as the custom number and the corner text do.
    const struct
    {
        const char *name;
        Build build;
        Kept kept;
    } cases[] = {
        {"circles", [](GridFixture &f) { f.At(1, 1).SetCircle(true); },
         [&](const TGrid &g) { return square(g).Circle != 0; }},
        {"squares with more than one letter", [](GridFixture &f) { f.At(1, 1).SetEntryText("ON"); },
         [&](const TGrid &g) { return square(g).EntryText == "ON"; }},
        {"pictures in squares",
         [](GridFixture &f) {
             TGridImage image;
             image.SetPicture({gkBitmap, SmallBmp()});
             f.At(1, 1).SetPicture(&image);
         },
         [&](const TGrid &g) { return square(g).Picture != nullptr; }},
        {"custom numbers and top-right texts",
         [](GridFixture &f) {
             f.At(1, 1).FixedNumber = 1;
             // The square starts the first words of the grid and would be numbered 1 by itself, so
             // finding "9" shows that the custom number was kept and not worked out anew.
             f.At(1, 1).SetNumberText("9");
         },
         [&](const TGrid &g) { return square(g).NumberText == "9"; }},
        {"custom numbers and top-right texts", [](GridFixture &f) { f.At(1, 1).CornerText = "x"; },
         [&](const TGrid &g) { return square(g).CornerText == "x"; }},
        {"display answers",
         [](GridFixture &f) { f.At(1, 1).GetOrCreateClue(wdAcross).DisplayAnswer = "A-B"; },
         [&](const TGrid &g) {
             return square(g).Clue(wdAcross) && square(g).Clue(wdAcross)->DisplayAnswer == "A-B";
         }},
        {"clue labels",
         [](GridFixture &f) { f.At(1, 1).GetOrCreateClue(wdAcross).NumberLabel = u"7a"; },
         [&](const TGrid &g) {
             return square(g).Clue(wdAcross) && square(g).Clue(wdAcross)->NumberLabel == u"7a";
         }},
        {"key words",
         [](GridFixture &f) {
             auto keyWord = std::make_unique<TKeyWord>();
             keyWord->Start = {1, 1};
             keyWord->End = {2, 1};
             f.Grid->KeyWords.push_back(std::move(keyWord));
         },
         [](const TGrid &g) { return !g.KeyWords.empty(); }},
        {"metadata and instructions",
         [](GridFixture &f) { f.Grid->Info.Instructions = u"Solve it"; },
         [](const TGrid &g) { return !g.Info.Instructions.empty(); }},
        {"metadata and instructions",
         [](GridFixture &f) { f.Grid->Info.Metadata = {u"editor=Me"}; },
         [](const TGrid &g) { return !g.Info.Metadata.empty(); }},
        {"the kind of puzzle (sudoku or word search)",
         [](GridFixture &f) { f.Grid->Kind = pkWordSearch; },
         [](const TGrid &g) { return g.Kind == pkWordSearch; }},
        {"custom arrows", [](GridFixture &f) { f.Grid->Arrows.CustomArrows = true; },
         [](const TGrid &g) { return g.Arrows.CustomArrows; }},
        {"line counts of clue squares",
         [](GridFixture &f) {
             f.Grid->MakeClueSquare(f.At(2, 2));
             // Any count but 5 would do: 5 is the value given to every square further down, where
             // no loss may be reported.
             f.At(2, 2).ClueLineCount = 3;
         },
         [](const TGrid &g) { return g.GetSquare(2, 2).ClueLineCount == 3; }},
    };
    for (const auto &c : cases) {
        GridFixture f({"AB", "C."});
        f.Grid->Words.UseDefaultLists = true;
        // The grid must start without losses, so that the name found after build can only come
        // from that change.
        EXPECT_TRUE(f.Grid->OldFormatLosses().empty());
        c.build(f);
        // Compares the whole list, so a change that reports a second loss fails as well.
        EXPECT_EQ(f.Grid->OldFormatLosses(), std::vector<std::string>{c.name});
        EXPECT_TRUE(c.kept(*ReadSection(WriteSection(*f.Grid, 6), 6, f.Main, f.Host))) << c.name;
        // The counterpart of the line above. If version 4 kept the change after all, the warning
        // about it would be false.
        EXPECT_FALSE(c.kept(*ReadSection(WriteSection(*f.Grid, 4), 4, f.Main, f.Host))) << c.name;
    }
    // Letters, blocks, bars, colours, clues, links and placed pictures all fit.
    FullGridFixture full;
    // Clears what the cases above name, square by square and then for the whole grid. Whatever
    // else the full fixture holds stays in place and must be reported as fitting. A new kind of
    // loss that this fixture contains has to be cleared here too.
    for (int i = 0; i < full.Grid->SquareCount(); ++i) {
        TSquare &s = full.Grid->SquareAtIndex(i);
        s.SetPicture(nullptr);
        s.Circle = 0;
        s.EntryText.clear();
        s.CornerText.clear();
        s.FixedNumber = 0;
        s.ClueLineCount = 5;
        for (const TWordDirection d : {wdAcross, wdDown})
            if (TClue *clue = s.Clue(d)) {
                clue->DisplayAnswer.clear();
                clue->NumberLabel.clear();
            }
    }
    full.Grid->KeyWords.clear();
    full.Grid->Info.Metadata.clear();
    full.Grid->Info.CustomMetadata.clear();
    full.Grid->Info.Instructions.clear();
    full.Grid->Arrows.CustomArrows = false;
    EXPECT_EQ(full.Grid->OldFormatLosses(), std::vector<std::string>{});
}

TEST(GridSection, CodedPuzzleKeepsItsCode)
{
    GridFixture f({"CAB", "A.A"});
    f.Grid->Alphabet = "ABC";
    f.Grid->Numbering.Scheme = nsCoded;
    f.Grid->Code.CodeOrder = "BCA";
    f.Grid->Code.HintLetters = "B";
    std::unique_ptr<TGrid> r = ReadSection(WriteSection(*f.Grid, 6), 6, f.Main, f.Host);
    EXPECT_EQ(r->Code.CodeOrder, "BCA");
    EXPECT_FALSE(r->Code.SequentialCode);
    EXPECT_EQ(r->Code.HintLetters, "B");
    // With a sequential code the order in the file is the one worked out by CodeLetterOrder, not
    // the "BCA" still set above. The flag is stored beside it, so the reader can tell the two
    // apart.
    f.Grid->Code.SequentialCode = true;
    r = ReadSection(WriteSection(*f.Grid, 6), 6, f.Main, f.Host);
    EXPECT_EQ(r->Code.CodeOrder, f.Grid->CodeLetterOrder());
    EXPECT_TRUE(r->Code.SequentialCode);
}

TEST(GridSection, KeepingSettingsTakesOnlyOrderNumberingAndCharsets)
{
    FullGridFixture source;
    // Set on the source only, to show that the character set is taken over even where the font's
    // own name and colour are not.
    source.Grid->ClueSettings.ClueFont.Charset = 238;
    const std::string bytes = WriteSection(*source.Grid, 6);
    GridFixture target(7, 5);
    TGrid &t = *target.Grid;
    t.Layout.LineColour = 0x123456;
    t.Layout.Zoom = 90;
    t.Words.FillSettings.BaseList = "Mine";
    TMemoryStream stream(bytes);
    stream.Seek(8);
    // LoadFromStream has no version argument, so the layout of the bytes is set on the grid first.
    t.FileVersion = 6;
    // The second flag keeps the target's own settings, while the first still has the squares read.
    t.LoadFromStream(stream, true, true, false);
    EXPECT_EQ(t.Layout.LineColour, 0x123456);
    EXPECT_EQ(t.Layout.Zoom, 90);
    // The source has symNormal, so symNone shows that the target kept its own symmetry.
    EXPECT_EQ(t.Symmetry(), symNone);
    EXPECT_EQ(t.Words.FillSettings.BaseList, "Mine");
    EXPECT_EQ(t.GetLetterFont().Name, "Arial");
    EXPECT_EQ(t.ClueSettings.ClueFont.Charset, 238);
    // The source stores 0x00AA00 as its number colour. In keep mode that is passed over and the
    // numbers have the colour of the target's letter font.
    EXPECT_EQ(t.Display.NumberColour, t.GetLetterFont().Color);
    // Clue order and random seed are taken together: a random order can be repeated only with the
    // seed it was made from.
    EXPECT_EQ(t.ClueSettings.ClueProps.ClueOrder, coRandom);
    EXPECT_EQ(t.ClueSettings.RandomSeed, 0xABCDEFu);
    EXPECT_TRUE(t.ClueSettings.ClueProps.AcrossHeading.empty());
    EXPECT_FALSE(t.Locked);
    EXPECT_EQ(t.Info.Title, source.Grid->Info.Title) << "titles are taken in keep mode";
    EXPECT_EQ(t.GetSquare(1, 1).Letter, 'S') << "the squares are read";
}

TEST(GridSection, SettingsOnlyLeavesTheSquaresAndKeepsExistingTitles)
{
    FullGridFixture source;
    const std::string bytes = WriteSection(*source.Grid, 4);
    // Filled with Z throughout, so any square read from the source by mistake would show.
    GridFixture target({"ZZZZZZZ", "ZZZZZZZ", "ZZZZZZZ", "ZZZZZZZ", "ZZZZZZZ"});
    target.Grid->Info.Author = u"Mine";
    TMemoryStream stream(bytes);
    stream.Seek(8);
    target.Grid->FileVersion = 4;
    target.Grid->LoadFromStream(stream, false, false, false);
    EXPECT_EQ(target.Grid->GetSquare(1, 1).Letter, 'Z');
    EXPECT_EQ(target.Grid->Info.Author, u"Mine");
    EXPECT_EQ(target.Grid->Info.Copyright, u"(c) 2024");
    EXPECT_EQ(target.Grid->Layout.Zoom, 125);
}

TEST(GridSection, BlankAnswersEmptiesLettersAndCitations)
{
    FullGridFixture f;
    // The last flag blanks the answers. Letters, entries of several letters and citations go,
    // while the clue text stays.
    std::unique_ptr<TGrid> r =
        ReadSection(WriteSection(*f.Grid, 6), 6, f.Main, f.Host, true, false, true);
    EXPECT_EQ(r->GetSquare(1, 1).Letter, UnfilledLetterCode);
    EXPECT_EQ(r->GetSquare(5, 3).GetEntryText(), "");
    EXPECT_TRUE(r->GetSquare(1, 1).Clue(wdAcross)->Citation.empty());
    EXPECT_EQ(r->GetSquare(1, 1).Clue(wdAcross)->Text, "{\\rtf1 Ocean}");
}

TEST(GridSection, RomanSideLabelsOnlyUpToSixteen)
{
    // Sixteen is the last side length that keeps Roman labels; at 17 both sides come back with
    // plain numbers. The grids are square so that columns and rows pass the limit together.
    for (const int side : {16, 17}) {
        GridFixture f(side, side);
        f.Grid->Numbering.ColumnLabels = slRoman;
        f.Grid->Numbering.RowLabels = slRoman;
        std::unique_ptr<TGrid> r = ReadSection(WriteSection(*f.Grid, 6), 6, f.Main, f.Host);
        const TSideLabels expected = side == 16 ? slRoman : slNumbers;
        EXPECT_EQ(r->Numbering.ColumnLabels, expected) << side;
        EXPECT_EQ(r->Numbering.RowLabels, expected) << side;
    }
}

TEST(GridSection, AuthorXxxxxIsEmptied)
{
    GridFixture f(2, 2);
    // This one author text is treated as no author at all and comes back empty.
    f.Grid->Info.Author = u"XXXXX";
    EXPECT_TRUE(ReadSection(WriteSection(*f.Grid, 6), 6, f.Main, f.Host)->Info.Author.empty());
}

TEST(GridSection, PictureCoveringSquaresStartsTheCursorOutsideIt)
{
    GridFixture f(3, 2);
    auto picture = std::make_unique<TPasteImage>();
    picture->SetPicture({gkBitmap, SmallBmp()});
    TPicturePlacement where;
    where.BlockWidth = 2;
    f.Grid->PlacePicture(where, std::move(picture));
    std::unique_ptr<TGrid> r = ReadSection(WriteSection(*f.Grid, 6), 6, f.Main, f.Host);
    // The picture covers columns 1 and 2 of the first row, so the cursor goes to the first square
    // to its right, (3,1).
    EXPECT_EQ(r->Cursor, (TPoint{3, 1}));
}

// Saving detaches the clues whose words changed: the group of a changed linked entry is dissolved,
// and the clue text of its head is kept like that of any other changed entry.
TEST(GridSection, SavingKeepsTheHeadClueOfAChangedLinkedEntry)
{
    GridFixture f({"LOG##", "#####", "TOAST"});
    TClue &head = f.At(1, 1).GetOrCreateClue(wdAcross);
    head.Text = "Record";
    TClue &member = f.At(1, 3).GetOrCreateClue(wdAcross);
    // Both halves of the link have to agree: the head names (1,3) as its next member, and the
    // member names (1,1) as its previous one.
    head.Link = std::make_unique<TLink>();
    head.Link->NextX = 1;
    head.Link->NextY = 3;
    head.Link->NextDir = wdAcross;
    member.Link = std::make_unique<TLink>();
    member.Link->PrevX = 1;
    member.Link->PrevY = 1;
    member.Link->PrevDir = wdAcross;
    f.Grid->Renumber();
    // LOG becomes LAG and TOAST becomes TRAST, so neither linked entry has the word its clue was
    // written for.
    f.Grid->SetLetter('A', f.At(2, 1));
    f.Grid->SetLetter('R', f.At(2, 3));
    // Called for its effect on the grid, not for the bytes. From here on head and member must not
    // be used, since both squares have given up their clues; the checks fetch the squares again.
    WriteSection(*f.Grid, 6);
    EXPECT_EQ(f.At(1, 1).AcrossClue, nullptr);
    EXPECT_EQ(f.At(1, 3).AcrossClue, nullptr);
    // Just one spare clue is left although two entries changed: the member had no text of its own
    // to keep.
    ASSERT_EQ(f.Grid->SpareClues.size(), 1u);
    EXPECT_EQ(f.Grid->SpareClues[0]->Text, "Record");
    EXPECT_FALSE(f.Grid->SpareClues[0]->Link);
    // Restores LOG only. The second save then takes "Record" out of the spare clues and puts it
    // back on its word, while TRAST stays as it is.
    f.Grid->SetLetter('O', f.At(2, 1));
    WriteSection(*f.Grid, 6);
    ASSERT_NE(f.At(1, 1).AcrossClue, nullptr) << "the clue finds its word again";
    EXPECT_EQ(f.At(1, 1).AcrossClue->Text, "Record");
}

// The two functions work in opposite directions. Storing drops the folder if the database lies in
// it, ignoring case, and keeps the full path otherwise. Reading takes only the last part of the
// name and puts it in the folder.
TEST(ClueDatabaseName, StoredNameAndThePathItStandsFor)
{
    const std::string folder = "/home/u/clues/";
    EXPECT_EQ(StoredClueDatabaseName("/home/u/clues/mine.csv", folder, 6), "mine.csv");
    EXPECT_EQ(StoredClueDatabaseName("/HOME/U/CLUES/mine.csv", folder, 6), "mine.csv");
    EXPECT_EQ(StoredClueDatabaseName("/data/other.csv", folder, 6), "/data/other.csv");
    // Version 4 stores the extension as .CDB. Reading turns it back into .csv whatever its case,
    // so "mine.csv" survives the trip through either version.
    EXPECT_EQ(StoredClueDatabaseName("/home/u/clues/mine.csv", folder, 4), "mine.CDB");
    EXPECT_EQ(ClueDatabasePathFor("mine.csv", folder), "/home/u/clues/mine.csv");
    EXPECT_EQ(ClueDatabasePathFor("MINE.cdb", folder), "/home/u/clues/MINE.csv");
    EXPECT_EQ(ClueDatabasePathFor("C:\\Clues\\old.CDB", folder), "/home/u/clues/old.csv");
    EXPECT_EQ(ClueDatabasePathFor("../../etc/passwd", folder), "/home/u/clues/passwd");
    // The last part is "..", which would lead to the parent of the folder and names no file, so
    // there is no path.
    EXPECT_EQ(ClueDatabasePathFor("clues/..", folder), "");
    EXPECT_EQ(ClueDatabasePathFor("", folder), "");
}

} // namespace
