// The square-properties command on the grid: the preview square loaded from the cursor square,
// the properties that differ within a selection, and the changed properties applied.
#include "GridFixture.h"
#include "NativeGridFixtures.h"
#include "model/KeyWord.h"
#include "model/PropSquare.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

/// The puzzle window with a scripted "Square properties" dialog: it changes the preview as a
/// user would and answers OK, or Cancel when it holds no script.
class PropertiesHost : public TellingHost
{
public:
    // The script stays set between runs of the command, so a test that runs it twice replaces the
    // script before the second run.
    std::function<void(TPropSquare &)> User;
    // Holds the mask of the latest dialog only; each new call overwrites it.
    TSquareProperties Differing = 0;
    int Shown = 0;
    // Counts from the building of the fixture and is not reset between commands, so a test that
    // asks whether one command repaints everything starts from a new fixture.
    int WholeRepaints = 0;

    void InvalidateGrid() override { ++WholeRepaints; }

    bool EditSquareProperties(TPropSquare &preview, TSquareProperties differing) override
    {
        // Counted and recorded before the script is looked at, so a cancelled dialog still leaves
        // its trace and can be told from one that was not opened.
        ++Shown;
        Differing = differing;
        if (!User)
            return false;
        User(preview);
        return true;
    }
};

// A grid built from text rows and wired to the scripted host. Main and Host are declared before
// Grid because the grid is constructed with them; members are destroyed in reverse order, so the
// grid goes first.
struct PropertiesFixture
{
    FakeMain Main;
    PropertiesHost Host;
    std::unique_ptr<TGrid> Grid;

    // The width is the length of the first row and the height the number of rows: {"A#*", "..."}
    // gives a grid of 3 by 2. At least one row is needed, since rows[0] is read without a check.
    explicit PropertiesFixture(const std::vector<std::string> &rows)
        : Grid(std::make_unique<TGrid>(static_cast<int>(rows[0].size()),
                                       static_cast<int>(rows.size()), Main, Host))
    {
        GridFixture::BuildRows(*Grid, rows);
    }

    // Coordinates count from 1. A square that turns into a clue square or back is of another class
    // afterwards, so look it up again after such a command instead of keeping the reference.
    TSquare &At(int x, int y) { return *Grid->SquareAt(x, y); }

    // Marks the squares directly and raises HasSelection by hand, with no mouse or keyboard input.
    // Applying the properties deselects the squares, so a second run of the command needs a second
    // call.
    void Select(std::initializer_list<TPoint> squares)
    {
        for (const TPoint &p : squares)
            At(p.X, p.Y).SetSelected(true);
        Grid->HasSelection = true;
    }
};

// The selection holds a letter, a block and a clue square, and the script changes the colour
// alone. The mixed type must be reported in the mask and then left as it is, while the colour
// reaches the two squares that can take it.
TEST(SquareProperties, ColourOfAMixedSelectionLeavesEveryTypeAlone)
{
    PropertiesFixture f({"A#*", "..."});
    f.Grid->Cursor = {1, 1};
    f.Select({{1, 1}, {2, 1}, {3, 1}});
    // The setter call is enough for the colour to count as changed. The scripts for bold, italic,
    // no-clue bits and pictures on a selection raise their Changed flag themselves.
    f.Host.User = [](TPropSquare &preview) { preview.SetFontColor(clRed); };
    f.Grid->EditSquareProperties();
    EXPECT_NE(f.Host.Differing & spType, 0u) << "the type buttons are all released";
    EXPECT_EQ(f.At(1, 1).SquareType, stLetter);
    EXPECT_EQ(f.At(2, 1).SquareType, stBlock);
    EXPECT_EQ(f.At(3, 1).SquareType, stClue);
    EXPECT_EQ(f.At(1, 1).LetterColor, clRed);
    EXPECT_EQ(f.At(3, 1).LetterColor, clRed) << "a clue square takes the text colour";
    EXPECT_EQ(f.At(2, 1).BlockColor, clDefault) << "a block takes no letter colour";
    EXPECT_EQ(f.At(1, 1).Letter, 'A');
    EXPECT_EQ(f.At(1, 1).Selected, 0) << "applied squares are deselected";
    EXPECT_TRUE(f.Grid->Modified());
}

// A box that shows no value for a mixed selection changes nothing until it is clicked; once
// clicked, both no-clue bits of the preview go to every square.
TEST(SquareProperties, MixedNoClueBoxChangesOnlyWhenClicked)
{
    PropertiesFixture f({"AB", "CD"});
    // Sets one no-clue bit on one of the two squares, so the down bit is mixed while the across
    // bit and bold agree.
    f.At(1, 1).SetClueSuppressed(wdDown, true);
    f.Grid->Cursor = {1, 1};
    f.Select({{1, 1}, {2, 1}});
    f.Host.User = [](TPropSquare &preview) {
        preview.SetBold(true);
        preview.ChangedBold = true;
    };
    f.Grid->EditSquareProperties();
    // The mask cuts the result to three bits. Equality then shows two things at once: the down bit
    // differs, and neither the across bit nor bold is reported.
    EXPECT_EQ(f.Host.Differing & (spNoClueDown | spNoClueAcross | spBold), spNoClueDown);
    // The down bit has the value 2 and the across bit the value 1. Both squares keep what they
    // had, as the script did not raise ChangedNoClue.
    EXPECT_EQ(f.At(1, 1).NoClue, 2);
    EXPECT_EQ(f.At(2, 1).NoClue, 0);
    EXPECT_EQ(f.At(2, 1).Bold, 1);

    // The first run deselected both squares; without this the command would work on the cursor
    // square alone.
    f.Select({{1, 1}, {2, 1}});
    f.Host.User = [](TPropSquare &preview) {
        // The preview comes from the cursor square, which already holds the down bit 2. Adding the
        // across bit 1 makes 3, and (2, 1) goes from 0 to 3 although its down bit was not touched
        // by itself.
        preview.SetClueSuppressed(wdAcross, true);
        preview.ChangedNoClue = true;
    };
    f.Grid->EditSquareProperties();
    EXPECT_EQ(f.At(1, 1).NoClue, 3);
    EXPECT_EQ(f.At(2, 1).NoClue, 3) << "the preview's two bits together";
}

// The selection starts as two letter squares and a clue square. So a change to stBlock or stVoid
// alters all three, stClue alters two and stLetter one, which also covers squares that already
// have the wanted type.
TEST(SquareProperties, TypeChangeOfASelection)
{
    const struct
    {
        TSquareType type;
        const char *rows; // row 1 afterwards: '#' block, '~' void, '*' clue square, '.' letter
    } cases[] = {
        {stBlock, "###"},
        {stVoid, "~~~"},
        {stClue, "***"},
        {stLetter, "..."},
    };
    for (const auto &c : cases) {
        PropertiesFixture f({"AB*", "CDE"});
        f.Grid->Cursor = {1, 1};
        f.Select({{1, 1}, {2, 1}, {3, 1}});
        // The script captures the loop's case by reference. That holds because the command calls
        // it before the iteration ends.
        f.Host.User = [&](TPropSquare &preview) { preview.ChangeType(c.type); };
        f.Grid->EditSquareProperties();
        std::string row;
        for (int x = 1; x <= 3; ++x) {
            const TSquare &s = f.At(x, 1);
            row += s.SquareType == stBlock  ? '#'
                   : s.SquareType == stVoid ? '~'
                   : s.SquareType == stClue ? '*'
                                            : '.';
            // Clue squares are objects of their own class, so the type field and the class have to
            // change together; a square with one and not the other would break code that casts by
            // type.
            EXPECT_EQ(s.SquareType == stClue, dynamic_cast<const TClueSquare *>(&s) != nullptr);
        }
        EXPECT_EQ(row, c.rows) << int(c.type);
        // A square that becomes a letter square from another type starts empty.
        if (c.type == stLetter) {
            EXPECT_EQ(f.At(3, 1).Letter, UnfilledLetterCode);
        }
        // Words start anew round the changed squares.
        EXPECT_TRUE(f.At(1, 2).StartsAcross());
        // Column 1 holds A above C. With A still a letter square the down word begins there; as a
        // block, void or clue square it can begin no word.
        EXPECT_EQ(f.At(1, 1).StartsDown(), c.type == stLetter) << int(c.type);
    }
}

// Without a selection the cursor square takes every property of the preview.
TEST(SquareProperties, CursorSquareTakesThePreviewWhole)
{
    PropertiesFixture f({"AB", "CD"});
    f.Grid->Cursor = {2, 2};
    f.Host.User = [](TPropSquare &preview) {
        preview.SetBold(true);
        preview.SetCircle(true);
        preview.CornerText = "x";
        TGridImage image;
        image.SetPicture({gkBitmap, SmallBmp()});
        // The image is local to the script and is gone when the script returns, so the preview
        // needs its own copy for the command to apply.
        preview.SetPicture(&image);
        preview.PictureRebus = 1;
    };
    f.Grid->EditSquareProperties();
    // This reference is used only up to the next command, which replaces the type; from there on
    // the square is looked up again with At.
    const TSquare &s = f.At(2, 2);
    EXPECT_EQ(s.Bold, 1);
    EXPECT_EQ(s.Circle, 1);
    EXPECT_EQ(s.CornerText, "x");
    ASSERT_NE(s.Picture, nullptr);
    EXPECT_EQ(s.Picture->SourcePicture.Data, SmallBmp());
    EXPECT_EQ(s.PictureRebus, 1);
    EXPECT_EQ(s.Letter, 'D');

    // Made a clue square, it keeps the picture; made void, it takes a void's rectangle.
    f.Host.User = [](TPropSquare &preview) { preview.ChangeType(stClue); };
    f.Grid->EditSquareProperties();
    ASSERT_EQ(f.At(2, 2).SquareType, stClue);
    EXPECT_NE(f.At(2, 2).Picture, nullptr);
    EXPECT_EQ(f.At(2, 2).Circle, 0) << "only letter squares have circles";
    // With D gone from the column, B in (2, 1) has no letter square below it and no longer begins
    // a down word.
    EXPECT_FALSE(f.At(2, 1).StartsDown());
    f.Host.User = [](TPropSquare &preview) { preview.ChangeType(stVoid); };
    f.Grid->EditSquareProperties();
    EXPECT_EQ(f.At(2, 2).SquareType, stVoid);
    EXPECT_FALSE(dynamic_cast<const TClueSquare *>(&f.At(2, 2)));
    // A grid that had the void from the start supplies the expected rectangle, so no pixel numbers
    // are written into the test.
    GridFixture reference({"AB", "C~"});
    EXPECT_EQ(f.At(2, 2).Bounds, reference.At(2, 2).Bounds);
    f.Host.User = [](TPropSquare &preview) { preview.ChangeType(stLetter); };
    f.Grid->EditSquareProperties();
    EXPECT_EQ(f.At(2, 2).SquareType, stLetter);
    EXPECT_TRUE(f.At(2, 1).StartsDown());
    // After the way from letter to clue, void and back, the rectangle must equal that of a grid
    // that was not changed at all.
    EXPECT_EQ(f.At(2, 2).Bounds, GridFixture({"AB", "CD"}).At(2, 2).Bounds);
}

// The cursor square has no picture, so neither has the preview. Copying the preview whole would
// wipe the picture of (2, 1); the Changed flags are what prevents that.
TEST(SquareProperties, PictureAndRebusGoOnlyWhereChanged)
{
    PropertiesFixture f({"AB", "CD"});
    TGridImage image;
    image.SetPicture({gkBitmap, SmallBmp()});
    f.At(2, 1).SetPicture(&image);
    f.At(2, 1).PictureRebus = 1;
    f.Grid->Cursor = {1, 1};
    f.Select({{1, 1}, {2, 1}});
    f.Host.User = [](TPropSquare &preview) {
        preview.SetItalic(true);
        preview.ChangedItalic = true;
    };
    f.Grid->EditSquareProperties();
    EXPECT_NE(f.At(2, 1).Picture, nullptr) << "a picture the user did not touch stays";
    EXPECT_EQ(f.At(2, 1).PictureRebus, 1);
    f.Select({{1, 1}, {2, 1}});
    f.Host.User = [](TPropSquare &preview) {
        // The preview had no picture already, so this call alone shows no difference. The flag on
        // the next line is what tells the command to remove the picture everywhere in the
        // selection.
        preview.SetPicture(nullptr);
        preview.ChangedPicture = true;
        preview.ChangedRebus = true;
    };
    f.Grid->EditSquareProperties();
    EXPECT_EQ(f.At(2, 1).Picture, nullptr);
    EXPECT_EQ(f.At(2, 1).PictureRebus, 0);
}

// The host has no script, so the dialog answers Cancel and the grid must stay unmodified. In
// puzzle view the command is refused with a message before any dialog opens, which is why Shown
// stays at 1.
TEST(SquareProperties, CancelAndViewModesChangeNothing)
{
    PropertiesFixture f({"AB", "CD"});
    f.Grid->EditSquareProperties();
    EXPECT_EQ(f.Host.Shown, 1);
    EXPECT_FALSE(f.Grid->Modified());
    f.Grid->PuzzleView = true;
    f.Grid->EditSquareProperties();
    EXPECT_EQ(f.Host.Shown, 1) << "no dialog in puzzle view";
    // An assertion rather than an expectation, because the next line reads the first message.
    ASSERT_EQ(f.Host.Told.size(), 1u);
    EXPECT_EQ(f.Host.Told[0].Caption, "Puzzle edit");
}

// The whole grid is repainted after a type change (its lines move) and whenever the puzzle has
// key words (they are drawn across the squares); otherwise only the changed squares are.
TEST(SquareProperties, WholeGridRepaintsForATypeChangeOrKeyWords)
{
    const struct
    {
        bool keyWord;
        TSquareType type;
        bool whole;
    } cases[] = {
        {false, stLetter, false},
        {true, stLetter, true},
        {false, stBlock, true},
    };
    for (const auto &c : cases) {
        PropertiesFixture f({"AB", "CD"});
        if (c.keyWord) {
            // The key word is put into the list directly, running from (1, 1) to (2, 1). Its
            // presence alone has to force the whole repaint, even though only bold changes.
            auto line = std::make_unique<TKeyWord>();
            line->Start = {1, 1};
            line->End = {2, 1};
            f.Grid->KeyWords.push_back(std::move(line));
        }
        f.Grid->Cursor = {1, 1};
        f.Host.User = [&](TPropSquare &preview) {
            preview.SetBold(true);
            // The type is set only when it really differs, so the first two cases stay pure
            // formatting changes.
            if (c.type != stLetter)
                preview.ChangeType(c.type);
        };
        f.Grid->EditSquareProperties();
        EXPECT_EQ(f.At(1, 1).Bold, 1);
        // Only whether a whole repaint happened counts, not how many there were.
        EXPECT_EQ(f.Host.WholeRepaints > 0, c.whole) << c.keyWord << " " << c.type;
    }
}

// Whether a view has pictures depends on the square's FormatInSolution mark, not just on a picture
// being there.
TEST(SquareProperties, PicturesForAView)
{
    PropertiesFixture f({"AB"});
    EXPECT_FALSE(f.Grid->HasPicturesForView(0));
    TGridImage image;
    image.SetPicture({gkBitmap, SmallBmp()});
    f.At(1, 1).SetPicture(&image);
    // Asks for views 0 to 3 in turn and joins the answers, so "1000" means that view 0 alone has
    // pictures.
    const auto views = [&] {
        std::string text;
        for (const uint8_t view : {0, 1, 2, 3})
            text += f.Grid->HasPicturesForView(view) ? '1' : '0';
        return text;
    };
    EXPECT_EQ(views(), "1000");
    f.At(1, 1).FormatInSolution = 1;
    // The mark moves the picture from view 0 to views 1 and 2; view 3 has none either way.
    EXPECT_EQ(views(), "0110");
}

} // namespace
