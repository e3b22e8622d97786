/*
 * Tests the word-search builder from its parts upward. The letter grid and the list of placed
 * words are checked directly with small hand-made cases, then whole builds run behind a window
 * that records each shown layout. Make prepares a word-search grid, Build sets options and seed,
 * and AcceptAfter pumps messages until the build waits, then accepts. Two coordinate systems meet
 * here: the builder's own grid and list count from 0, while the puzzle grid and its key words
 * count from 1. Directions are numbered 0 to 7 clockwise from north-east, so odd numbers are
 * straight, even ones diagonal, and opposites differ by 4.
 */
#include "fill/WordSearchFiller.h"

#include "../model/GridFixture.h"
#include "FakeFillWindow.h"
#include "FillTestSupport.h"
#include "common/Exceptions.h"
#include "fill/GridFillSearch.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

// --- The letter grid and the word list --------------------------------------------------------

TEST(GridDF, TakingWordsBackInReverseOrderRestoresEveryField)
{
    // A fixed seed with plain remainders instead of library distributions gives the same sequence
    // of tries on any standard library. The generator carries on across rounds, so the rounds
    // differ.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        TGridDF grid(7, 6);
        // One closed cell and one given letter, so that placing and taking back also runs into
        // squares the words do not own.
        grid.SetCell(TGridDF::Unusable, {3, 3});
        grid.SetCell('E', {2, 2});
        struct Placed
        {
            std::string Word;
            TPoint Start;
            int Direction;
            // A full copy of the grid taken just before the word goes in, which is what taking the
            // word out must restore.
            TGridDF Before;
        };
        std::vector<Placed> placed;
        // The words are built from few letters and rich in E, so many of them can share cells.
        // Shared cells are where a removal could wrongly wipe a letter that another word still
        // needs.
        const std::string pool[] = {"TEE", "EEL", "TREE", "ERE", "LEE", "TEETER"};
        for (int tries = 0; tries < 200 && placed.size() < 8; ++tries) {
            const std::string &word = pool[random() % 6];
            const TPoint start{static_cast<int>(random() % 7), static_cast<int>(random() % 6)};
            const int d = static_cast<int>(random() % 8);
            if (!grid.Fits(word, start, d))
                continue;
            // The copy must be made before Place changes the grid. Place is called after Fits has
            // agreed to the same word, start and direction.
            placed.push_back({word, start, d, grid});
            grid.Place(word, start, d);
        }
        ASSERT_GE(placed.size(), 3u);
        // Last in, first out: each snapshot still contains the words placed earlier, so it matches
        // just when the later ones are gone.
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            grid.Remove(it->Word, it->Start, it->Direction);
            EXPECT_TRUE(grid == it->Before) << "round " << round;
        }
        EXPECT_EQ(grid.Cell({2, 2}), 'E') << "the puzzle's own letter stays";
    }
}

TEST(GridDF, FitsRefusesUnusableCellsOtherLettersAndTheEdge)
{
    TGridDF grid(5, 5);
    grid.SetCell(TGridDF::Unusable, {2, 0});
    grid.SetCell('A', {0, 2});
    // Direction 1 runs east, so CAT would cover columns 0 to 2 of the top row and meet the closed
    // cell at column 2. One row lower the same word has free cells.
    EXPECT_FALSE(grid.Fits("CAT", {0, 0}, 1)) << "through an unusable cell";
    EXPECT_TRUE(grid.Fits("CAT", {0, 1}, 1));
    // Direction 3 runs south, so the third letter falls on row 2, where the A stands.
    EXPECT_TRUE(grid.Fits("TEA", {0, 0}, 3)) << "shares the A";
    EXPECT_FALSE(grid.Fits("TEE", {0, 0}, 3)) << "another letter";
    // From column 3 the word needs columns 3, 4 and 5, and the last column is 4.
    EXPECT_FALSE(grid.Fits("CAT", {3, 0}, 1)) << "runs off the edge";
    EXPECT_FALSE(grid.Fits("CAT", {1, 1}, 0)) << "runs off the top";
    // The last argument is the letter that goes on the given cell. Letter 1 on row 2 puts the C on
    // row 1 and the T on row 3.
    EXPECT_TRUE(grid.FitsAt("CAT", {0, 2}, 3, 1)) << "the A of CAT on the A";
    // CAT has letters 0 to 2, so 3 names no letter and is refused with an exception.
    EXPECT_THROW(grid.FitsAt("CAT", {0, 2}, 3, 3), EQvError);
}

TEST(KwdList, LinesOfAllFourOrientationsAndDirections)
{
    TKwdList list;
    list.Add({{0, 0}, {4, 0}, "ABCDE", "abcde"}); // east
    list.Add({{6, 6}, {6, 2}, "VWXYZ", "vwxyz"}); // north
    list.Add({{2, 6}, {5, 3}, "QRST", "qrst"});   // north-east
    list.Add({{7, 0}, {9, 2}, "LMN", "lmn"});     // south-east
    EXPECT_EQ(list.Direction(0), 1);
    EXPECT_EQ(list.Direction(1), 7);
    EXPECT_EQ(list.Direction(2), 0);
    EXPECT_EQ(list.Direction(3), 2);
    // Two steps north from (6,6) lead to (6,4).
    EXPECT_EQ(list.PointAt(1, 2).Y, 4);
    // A word lies along another when both run on the same line, either way, and share a cell.
    // Letters play no part: XYZ from (3,0) covers columns 3 to 5 and shares 3 and 4 with ABCDE,
    // which counts although the letters differ. The last case shares (4,4) with the north-east
    // word, but on the other diagonal, so it is a plain crossing.
    struct Case
    {
        const char *Word;
        TPoint Start;
        int Direction;
        bool Along;
    } cases[] = {{"XYZ", {3, 0}, 1, true},       // overlaps the end of the east word
                 {"XYZ", {6, 0}, 5, true},       // runs back west into it
                 {"XYZ", {5, 0}, 1, false},      // same row, no shared cell
                 {"XYZ", {2, 1}, 1, false},      // the next row
                 {"AB", {6, 3}, 3, true},        // south, inside the north word
                 {"AB", {6, 0}, 3, false},       // ends just above it
                 {"ABC", {1, 7}, 0, true},       // north-east, takes the first cell
                 {"ABC", {8, 1}, 6, true},       // north-west, against the south-east word
                 {"ABC", {8, 1}, 4, false},      // south-west crosses it only
                 {"ABCDEFG", {0, 0}, 2, false}}; // the other diagonal through the corner
    for (const Case &c : cases)
        EXPECT_EQ(list.LiesAlong(c.Word, c.Start, c.Direction), c.Along)
            << c.Word << " at " << c.Start.X << "," << c.Start.Y;
    // The first stretch lies inside the word on columns 0 to 4; the second reaches column 5, one
    // past its end.
    EXPECT_TRUE(list.LiesWithin({1, 0}, {3, 0}));
    EXPECT_FALSE(list.LiesWithin({3, 0}, {5, 0}));
    // Start and end are the same cell, so no direction can be derived from them and asking for one
    // throws.
    list.Add({{1, 1}, {1, 1}, "A", "a"});
    EXPECT_THROW(list.Direction(4), EQvError);
}

TEST(WordSearchFiller, FillerLettersAreTheAlphabetsLettersOnce)
{
    // Letters come back in upper case and once each, while the space, hyphen and apostrophe are
    // dropped.
    EXPECT_EQ(TWordSearchFiller::FillerLetters("abc cba-X'y", 0), "ABCXY");
    EXPECT_EQ(TWordSearchFiller::FillerLetters("", 0), "");
    EXPECT_EQ(LettersOutsideAlphabet("HELLO2YOU", "HELOYU"), "2");
}

// A level that looked at every word up to the end of a shifted window scanned most of a long
// list at every square and direction, so a large grid showed no layout for many seconds.
TEST(WordSearchFiller, EachLevelLooksAtOneWindowOfWordsHoweverLongTheList)
{
    // The window starts at level plus shift and reaches 500 further, cut off at the last word of
    // the list. Level 10 with shift 200000 gives 200010 to 200510, while a list of 100 words at
    // level 0 ends at 99.
    struct Case
    {
        int Level, Total, Shift, First, Last;
    } cases[] = {{0, 100, 0, 0, 99},
                 {3, 436000, 0, 3, 503},
                 {10, 436000, 200000, 200010, 200510},
                 {40, 436000, 435458, 435498, 435998}};
    for (const Case &c : cases) {
        const auto [first, last] = TWordSearchFiller::CandidateWindow(c.Level, c.Total, c.Shift);
        EXPECT_EQ(first, c.First) << c.Level << " " << c.Shift;
        EXPECT_EQ(last, c.Last) << c.Level << " " << c.Shift;
        EXPECT_LE(last - first, TWordSearchFiller::WindowSize);
    }
}

// --- Builds --------------------------------------------------------------------------------------

/// A word-search window that keeps every layout the build showed.
class WordSearchWindow : public FakeFillWindow
{
public:
    explicit WordSearchWindow(TGrid &grid) : FakeFillWindow(grid), grid_(grid) {}

    struct Layout
    {
        std::string Letters;
        std::vector<TKwdList::TEntry> Words;
    };
    void LayoutShown() override
    {
        // Letters are joined in square order, so the letter at column x and row y, counted from 0,
        // is at y * width + x. ExpectValid relies on this.
        Layout layout;
        for (int i = 0; i < grid_.SquareCount(); ++i)
            layout.Letters += grid_.SquareAtIndex(i).Letter;
        // Key words hold coordinates from 1. Subtracting 1 turns them into the builder's entries,
        // which can then be used with WordSearchSteps and the string index.
        for (const auto &keyWord : grid_.KeyWords)
            layout.Words.push_back({{keyWord->Start.X - 1, keyWord->Start.Y - 1},
                                    {keyWord->End.X - 1, keyWord->End.Y - 1},
                                    keyWord->DisplayLetters,
                                    keyWord->DisplayText});
        Layouts.push_back(std::move(layout));
    }
    std::vector<Layout> Layouts;

private:
    TGrid &grid_;
};

std::vector<std::string> Squares(const TGrid &grid)
{
    std::vector<std::string> rows;
    for (int y = 1; y <= grid.Height(); ++y) {
        std::string row;
        for (int x = 1; x <= grid.Width(); ++x) {
            const TSquare &square = grid.GetSquare(x, y);
            row += !square.IsLetterSquare() ? '#' : square.HasLetter() ? square.Letter : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

class WordSearchTest : public testing::Test
{
protected:
    // Deals the dictionary out in turn: even-numbered words go to the pool, and odd-numbered ones
    // of three or four letters to the blacklist, up to 400. A word lands in one of the two at
    // most, so a listed string found in a grid is never itself a pool word.
    static void SetUpTestSuite()
    {
        const std::map<std::string, int> all = DictionaryWords(3);
        words_ = new std::vector<std::string>;
        blacklist_ = new std::set<std::string>;
        int n = 0;
        for (const auto &[word, score] : all) {
            if (word.size() < 3)
                continue;
            if (n++ % 2 == 0)
                words_->push_back(word);
            else if (word.size() <= 4 && blacklist_->size() < 400)
                blacklist_->insert(word);
        }
    }
    static void TearDownTestSuite()
    {
        delete words_;
        delete blacklist_;
    }

    // The history is cleared after the conversion to a word search, so that tests can expect a
    // count of 0 when a build leaves no undo step. The window comes last because it refers to the
    // new grid.
    void Make(const std::vector<std::string> &rows)
    {
        grid_ = std::make_unique<GridFixture>(rows);
        grid_->Grid->Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        grid_->Grid->MakeWordSearch();
        grid_->Grid->History().Clear();
        window_ = std::make_unique<WordSearchWindow>(*grid_->Grid);
    }

    // Options and seed are assigned after construction, so they have to be in place before Start
    // is called.
    std::unique_ptr<TWordSearchFiller> Build(std::vector<std::string> words,
                                             const TWordSearchOptions &options, uint32_t seed)
    {
        auto fill = std::make_unique<TWordSearchFiller>(*window_, *grid_->Grid, nullptr, 0,
                                                        std::move(words), 2);
        fill->Options = options;
        fill->SearchSeed = seed;
        return fill;
    }

    /// Runs the build until it waits with a layout of at least minWords words, then accepts.
    void AcceptAfter(TWordSearchFiller &fill, int minWords)
    {
        fill.Start();
        // Ends at a pause whatever the number of words, or when the build has finished with enough
        // of them. The check that follows catches a pause that came too early.
        ASSERT_TRUE(window_->PumpUntil(
            [&] { return fill.Paused() || (fill.BestPlaced() >= minWords && fill.Finished()); }));
        ASSERT_GE(fill.BestPlaced(), minWords);
        fill.SendCommand(fcAccept);
        ASSERT_TRUE(window_->PumpUntil([&] { return fill.Finished(); }));
        window_->PumpPending();
    }

    /// Every rule a shown layout must keep.
    void ExpectValid(const WordSearchWindow::Layout &layout, const std::set<std::string> &given,
                     const TWordSearchOptions &options)
    {
        const TGrid &grid = *grid_->Grid;
        const int width = grid.Width();
        std::set<std::string> used;
        std::vector<std::vector<int>> cells;
        std::vector<int> directions;
        for (const TKwdList::TEntry &word : layout.Words) {
            EXPECT_TRUE(given.count(word.Display)) << word.Display;
            EXPECT_TRUE(used.insert(word.Display).second) << word.Display << " twice";
            // A negative result means that start and end are not on one of the eight lines, and it
            // must be caught before it is used as an index below.
            const int d = DirectionBetween(word.Start, word.End);
            ASSERT_GE(d, 0) << word.Display;
            EXPECT_TRUE(options.Diagonal || d % 2 == 1) << word.Display;
            // Directions 0 to 3 are north-east, east, south-east and south, the ones that count as
            // forwards. North-east is among them although it climbs.
            if (!options.Backwards) {
                EXPECT_LE(d, 3) << word.Display;
            }
            std::vector<int> run;
            for (size_t k = 0; k < word.Letters.size(); ++k) {
                const TPoint p{word.Start.X + WordSearchSteps[d].X * static_cast<int>(k),
                               word.Start.Y + WordSearchSteps[d].Y * static_cast<int>(k)};
                // Checked before the index is computed, because a column past the edge would
                // otherwise read a letter from the next row.
                ASSERT_TRUE(p.X >= 0 && p.Y >= 0 && p.X < width && p.Y < grid.Height())
                    << word.Display;
                EXPECT_EQ(layout.Letters[p.Y * width + p.X], word.Letters[k]) << word.Display;
                run.push_back(p.Y * width + p.X);
            }
            // Stepping along the letters must arrive at the stored end column, which ties the
            // word's length to its end points.
            EXPECT_EQ(run.back() % width, word.End.X);
            cells.push_back(run);
            directions.push_back(d);
        }
        if (options.AllowOverlaps)
            return;
        for (size_t a = 0; a < cells.size(); ++a)
            for (size_t b = a + 1; b < cells.size(); ++b) {
                // Opposite directions have the same remainder, such as east 1 and west 5, so this
                // compares the lines and ignores which way the words run. Words on different lines
                // may cross freely and are skipped.
                if (directions[a] % 4 != directions[b] % 4)
                    continue;
                for (const int cell : cells[a])
                    EXPECT_EQ(std::count(cells[b].begin(), cells[b].end(), cell), 0)
                        << layout.Words[a].Display << " lies along " << layout.Words[b].Display;
            }
    }

    static std::vector<std::string> *words_;
    static std::set<std::string> *blacklist_;
    std::unique_ptr<GridFixture> grid_;
    std::unique_ptr<WordSearchWindow> window_;
};

std::vector<std::string> *WordSearchTest::words_ = nullptr;
std::set<std::string> *WordSearchTest::blacklist_ = nullptr;

const std::vector<std::string> TenByTen(10, "..........");

TEST_F(WordSearchTest, EveryShownLayoutKeepsTheRulesOfItsOptions)
{
    struct Case
    {
        const char *Name;
        bool Diagonal, Backwards, Overlaps, Linked;
    } cases[] = {{"across and down", false, false, false, false},
                 {"backwards", false, true, false, false},
                 {"all eight, linked", true, true, false, true},
                 {"overlaps", true, false, true, false}};
    std::vector<std::string> pool(words_->begin(), words_->begin() + 300);
    const std::set<std::string> given(pool.begin(), pool.end());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The block is at column 3 of row 2 counted from 0, as the check on rows[2][3] reads it.
        // The void is at column 4 of row 4, which GetSquare addresses as (5, 5).
        Make({"..........", "..........", "...#......", "..........", "....~.....", "..........",
              ".........."});
        TWordSearchOptions options;
        options.Diagonal = c.Diagonal;
        options.Backwards = c.Backwards;
        options.AllowOverlaps = c.Overlaps;
        options.MustLink = c.Linked;
        // The limit equals the number AcceptAfter waits for, so the accepted grid must have
        // exactly eight key words.
        options.MaxWords = 8;
        auto fill = Build(pool, options, 99);
        AcceptAfter(*fill, 8);
        ASSERT_FALSE(window_->Layouts.empty());
        for (const auto &layout : window_->Layouts)
            ExpectValid(layout, given, options);
        const auto rows = Squares(*grid_->Grid);
        EXPECT_EQ(rows[2][3], '#') << "a block takes no letter";
        EXPECT_EQ(grid_->Grid->GetSquare(5, 5).SquareType, stVoid);
        EXPECT_EQ(grid_->Grid->KeyWords.size(), 8u);
    }
}

TEST_F(WordSearchTest, AnAcceptedLayoutHasNoAccidentalWord)
{
    FillTempFolder folder;
    const std::string path = folder.File("Blacklist.txt");
    {
        // The inner block closes the stream, so the file is written out before a filler loads it.
        std::ofstream out(path);
        for (const std::string &word : *blacklist_)
            out << word << "\r\n";
    }
    // Takes words 300 to 699 of the shared list, which must therefore hold at least 700.
    std::vector<std::string> pool(words_->begin() + 300, words_->begin() + 700);
    for (const uint32_t seed : {1u, 2u, 3u}) {
        Make(std::vector<std::string>(8, "........"));
        TWordSearchOptions options;
        options.Backwards = true;
        options.CheckAccidental = true;
        options.MaxWords = 6;
        auto fill = Build(pool, options, seed);
        // Loaded before AcceptAfter starts the build, so that the list is there when layouts are
        // checked.
        fill->LoadBlacklistFile(path);
        AcceptAfter(*fill, 6);
        const TGrid &grid = *grid_->Grid;
        // Every string of 3 to 6 letters in eight directions that is listed must lie within a
        // placed word.
        for (int y = 1; y <= grid.Height(); ++y)
            for (int x = 1; x <= grid.Width(); ++x)
                for (const TPoint step : WordSearchSteps) {
                    std::string letters;
                    std::vector<TPoint> cells;
                    // Grows the string by one square at a time and tests each length from three
                    // up, so one walk covers all the strings that begin here in this direction.
                    // The walk stops at the grid's edge or after six squares.
                    for (TPoint p{x, y}; grid.IsInside(p) && cells.size() < 6;
                         p = {p.X + step.X, p.Y + step.Y}) {
                        letters += grid.GetSquare(p).Letter;
                        cells.push_back(p);
                        if (letters.size() < 3 || !blacklist_->count(letters))
                            continue;
                        // A listed string is allowed when a single key word covers all its
                        // squares; being spread over two placed words is not enough.
                        const bool inside = std::any_of(
                            grid.KeyWords.begin(), grid.KeyWords.end(), [&](const auto &keyWord) {
                                return std::all_of(cells.begin(), cells.end(), [&](TPoint c) {
                                    return keyWord->ContainsSquare(c);
                                });
                            });
                        EXPECT_TRUE(inside) << letters << " at " << x << "," << y;
                    }
                }
        for (int i = 0; i < grid.SquareCount(); ++i)
            EXPECT_TRUE(grid.SquareAtIndex(i).HasLetter()) << "square " << i;
    }
}

TEST_F(WordSearchTest, SquaresLeftOverTakeOnlyTheAlphabetsLetters)
{
    Make(TenByTen);
    // Replaces the full alphabet that Make has set. The space must be dropped and the letters
    // raised to upper case for the check against XYZQ to hold.
    grid_->Grid->Alphabet = "xyz q";
    TWordSearchOptions options;
    options.MaxWords = 5;
    auto fill = Build(*words_, options, 5);
    AcceptAfter(*fill, 5);
    // Placed words may contain any letter, so the test looks at the hidden text alone.
    const std::string free = grid_->Grid->GetHiddenWordPlain();
    ASSERT_FALSE(free.empty());
    for (const char c : free)
        EXPECT_NE(std::string("XYZQ").find(c), std::string::npos) << c;
}

TEST_F(WordSearchTest, TheHiddenMessageFillsExactlyTheSquaresLeftOver)
{
    Make(std::vector<std::string>(7, "......."));
    TWordSearchOptions options;
    // The message has 24 letters and the grid 49 squares, so the placed words must cover exactly
    // 25 squares between them, with shared squares counted once.
    options.HiddenMessage = "WORDSEARCHESHIDEMESSAGES";
    options.MaxWords = 40;
    options.CheckSubstrings = false;
    auto fill = Build(*words_, options, 11);
    fill->Start();
    // Waits for the first remembered layout instead of a number of words, since the number needed
    // to leave 24 squares is not known beforehand.
    ASSERT_TRUE(window_->PumpUntil([&] { return fill->HistoryCount() > 0; }));
    fill->SendCommand(fcAccept);
    ASSERT_TRUE(window_->PumpUntil([&] { return fill->Finished(); }));
    window_->PumpPending();
    EXPECT_EQ(grid_->Grid->GetHiddenWordPlain(), options.HiddenMessage);
    EXPECT_NE(window_->Statuses.back().find("Finished puzzle:"), std::string::npos);
}

TEST_F(WordSearchTest, MessagesThatCannotBeSpeltAreRefusedAndTheGridStays)
{
    // The given A takes one of 16 squares and leaves 15. A message of 13 letters would leave two
    // squares, too few for a word of three; one of 16 does not fit at all. HELLO fails on its O,
    // as the alphabet there is H, E and L.
    struct Case
    {
        const char *Message;
        const char *Alphabet;
        std::string Text;
    } cases[] = {
        // 15 free squares, and the shortest word has 3 letters.
        {"ABCDEFGHIJKLM", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", HiddenMessageTooLong(13, 15)},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", HiddenMessageTooLong(16, 15)},
        {"HI2U", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", HiddenMessageOutsideAlphabet("2")},
        {"HELLO", "HEL", HiddenMessageOutsideAlphabet("O")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Message);
        Make({"A...", "....", "....", "...."});
        // Set after Make, which would otherwise overwrite it with the full alphabet.
        grid_->Grid->Alphabet = c.Alphabet;
        const auto before = Squares(*grid_->Grid);
        TWordSearchOptions options;
        options.HiddenMessage = c.Message;
        auto fill = Build(*words_, options, 1);
        fill->Start();
        ASSERT_TRUE(window_->PumpUntil([&] { return fill->Finished(); }));
        window_->PumpPending();
        ASSERT_EQ(window_->Boxes.size(), 1u);
        EXPECT_EQ(window_->Boxes[0].Text, c.Text);
        EXPECT_EQ(Squares(*grid_->Grid), before);
        ASSERT_EQ(window_->Messages.size(), 1u);
        EXPECT_EQ(window_->Messages[0].Id, 0x64Au) << "the dialog opens again";
        EXPECT_TRUE(window_->Finished);
    }
}

TEST_F(WordSearchTest, StopLeavesTheGridAndItsKeyWordsAsTheyWere)
{
    Make({"CAT.......", "..........", "..........", "..........", ".........."});
    // Makes the CAT in the first row an existing key word, with its ends counted from 1. The build
    // must add to it and, when stopped, leave it in place.
    auto keyWord = std::make_unique<TKeyWord>();
    keyWord->Start = {1, 1};
    keyWord->End = {3, 1};
    grid_->Grid->KeyWords.push_back(std::move(keyWord));
    const auto before = Squares(*grid_->Grid);
    TWordSearchOptions options;
    options.MaxWords = 4;
    auto fill = Build(*words_, options, 3);
    fill->Start();
    ASSERT_TRUE(window_->PumpUntil([&] { return fill->Paused(); }));
    // The limit of four applies to new words, so the one that was there before makes five.
    EXPECT_EQ(grid_->Grid->KeyWords.size(), 5u);
    fill->SendCommand(fcCancel);
    ASSERT_TRUE(window_->PumpUntil([&] { return fill->Finished(); }));
    window_->PumpPending();
    EXPECT_EQ(Squares(*grid_->Grid), before);
    EXPECT_EQ(grid_->Grid->KeyWords.size(), 1u);
    // A cancelled build must not leave an undo step behind.
    EXPECT_EQ(grid_->Grid->History().Count(), 0);
}

TEST_F(WordSearchTest, AcceptThenUndoGivesBackTheGrid)
{
    // A given letter and a block are included, so undo has to bring back a grid that was not
    // empty.
    Make({"....E.....", "..#.......", "..........", "..........", ".........."});
    const auto before = Squares(*grid_->Grid);
    TWordSearchOptions options;
    options.MaxWords = 5;
    auto fill = Build(*words_, options, 8);
    AcceptAfter(*fill, 5);
    EXPECT_NE(Squares(*grid_->Grid), before);
    // The first Undo shows where the step lies; the second takes it back.
    grid_->Grid->Undo();
    grid_->Grid->Undo();
    EXPECT_EQ(Squares(*grid_->Grid), before);
    // After the step is taken back, nothing is left in the history to undo.
    EXPECT_EQ(grid_->Grid->History().Count(), 0);
}

TEST_F(WordSearchTest, StepsThroughRememberedLayoutsAndOnToANewOne)
{
    Make(TenByTen);
    TWordSearchOptions options;
    options.MaxWords = 4;
    auto fill = Build(*words_, options, 21);
    fill->Start();
    ASSERT_TRUE(window_->PumpUntil([&] { return fill->Paused(); }));
    const std::string first = window_->Layouts.back().Letters;
    fill->StepFill(true); // a new try from the newest layout
    // A pause alone could still be the one from the first layout; the count of two shows that a
    // new layout has been added.
    ASSERT_TRUE(window_->PumpUntil([&] { return fill->Paused() && fill->HistoryCount() == 2; }));
    EXPECT_EQ(fill->ShownIndex(), 2);
    // Stepping back shows a remembered layout at once, so no messages are pumped before the
    // checks. The index on show counts from 1.
    fill->StepFill(false);
    EXPECT_EQ(fill->ShownIndex(), 1);
    EXPECT_EQ(window_->Layouts.back().Letters, first);
    // Accepts while the older of the two layouts is on show, which must then be the one that ends
    // up in the grid.
    fill->SendCommand(fcAccept);
    ASSERT_TRUE(window_->PumpUntil([&] { return fill->Finished(); }));
    window_->PumpPending();
    std::string letters;
    for (int i = 0; i < grid_->Grid->SquareCount(); ++i)
        letters += grid_->Grid->SquareAtIndex(i).Letter;
    EXPECT_EQ(letters, first) << "the layout on show is the one kept";
}

} // namespace
