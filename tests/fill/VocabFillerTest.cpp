/*
 * Runs the vocabulary builder on small grids behind a fake window and judges the layouts it shows.
 * Make creates the grid and window, Build hands both to a new filler with a fixed seed, and
 * RunUntil starts it, pumps messages until enough words are placed and sends accept or cancel. The
 * window copies the grid at each shown layout, so intermediate results can be checked as well as
 * the final one. One shared checker reads rows of characters and tests words, repeats and
 * connection.
 */
#include "fill/VocabFiller.h"

#include "../model/GridFixture.h"
#include "FakeFillWindow.h"
#include "FillTestSupport.h"
#include "fill/GridFillSearch.h"

#include <gtest/gtest.h>
#include <set>

namespace {

/// A vocabulary window that keeps the grid as each shown layout left it.
class VocabWindow : public FakeFillWindow
{
public:
    explicit VocabWindow(TGrid &grid) : FakeFillWindow(grid), grid_(grid) {}
    // Stores a copy of the rows, because the grid itself changes with the next layout.
    void LayoutShown() override { Layouts.push_back(Rows(grid_)); }

    /// '#' block, '~' void, '.' empty letter square, else the letter.
    static std::vector<std::string> Rows(const TGrid &grid)
    {
        std::vector<std::string> rows;
        for (int y = 1; y <= grid.Height(); ++y) {
            std::string row;
            for (int x = 1; x <= grid.Width(); ++x) {
                const TSquare &s = grid.GetSquare(x, y);
                // The void test comes first, as the next test would turn any square that takes no
                // letter into '#'.
                row += s.SquareType == stVoid ? '~'
                       : !s.IsLetterSquare()  ? '#'
                       : s.HasLetter()        ? s.Letter
                                              : '.';
            }
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<std::vector<std::string>> Layouts;

private:
    TGrid &grid_;
};

bool isLetter(char c)
{
    return c != '#' && c != '~' && c != '.';
}

/// Checks a shown layout: every run of two or more letters, across and down, is a word of the
/// set, no word twice; the letters hang together; no letter stands alone. Returns the words.
std::vector<std::string> ExpectValidLayout(const std::vector<std::string> &rows,
                                           const std::set<std::string> &given)
{
    // The width is taken from the first row, so the caller must pass at least one row, and rows of
    // equal length.
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows[0].size());
    std::vector<std::string> words;
    // Counts the runs of two or more letters through each square: 0 for a lone letter, 1 for a
    // letter in one word, 2 where an across and a down word cross.
    std::vector<std::vector<int>> inWord(height, std::vector<int>(width, 0));
    // The same scan serves both directions: the first pass walks down the columns, the second
    // along the rows, and the lambda swaps the two indexes.
    for (int across = 0; across < 2; ++across) {
        const int outer = across ? height : width;
        const int inner = across ? width : height;
        for (int o = 0; o < outer; ++o) {
            std::string run;
            auto at = [&](int i) -> char { return across ? rows[o][i] : rows[i][o]; };
            // Goes one step past the last square, so that a run touching the edge is closed by the
            // same code as one that ends at a block. Without the extra step such words would be
            // missed.
            for (int i = 0; i <= inner; ++i) {
                if (i < inner && isLetter(at(i))) {
                    run += at(i);
                    continue;
                }
                if (run.size() >= 2) {
                    words.push_back(run);
                    // The run ended just before i. A three-letter run closed at i = 5 covers
                    // squares 2, 3 and 4.
                    for (int k = i - static_cast<int>(run.size()); k < i; ++k)
                        ++(across ? inWord[o][k] : inWord[k][o]);
                }
                run.clear();
            }
        }
    }
    std::set<std::string> seen;
    for (const std::string &word : words) {
        EXPECT_TRUE(given.count(word)) << word << " is no word of the set";
        EXPECT_TRUE(seen.insert(word).second) << word << " twice";
    }
    // Connected: a flood from one letter reaches every letter.
    std::vector<std::vector<bool>> reached(height, std::vector<bool>(width, false));
    std::vector<std::pair<int, int>> stack;
    int letters = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (isLetter(rows[y][x])) {
                ++letters;
                EXPECT_GT(inWord[y][x], 0) << "lone letter at " << x << "," << y;
                // Nothing is popped in this loop, so the stack stays filled after the first letter
                // and the flood has a single starting point.
                if (stack.empty() && !reached[y][x]) {
                    stack.push_back({x, y});
                    reached[y][x] = true;
                }
            }
    int flooded = 0;
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        ++flooded;
        for (const auto &[nx, ny] :
             {std::pair{x + 1, y}, std::pair{x - 1, y}, std::pair{x, y + 1}, std::pair{x, y - 1}})
            if (nx >= 0 && ny >= 0 && nx < width && ny < height && !reached[ny][nx] &&
                isLetter(rows[ny][nx])) {
                // Marked when pushed and not when popped; otherwise a square with two reached
                // neighbours could be pushed twice and counted twice.
                reached[ny][nx] = true;
                stack.push_back({nx, ny});
            }
    }
    // A layout without letters passes, with 0 on both sides, and returns no words. Tests that need
    // words must check the count themselves.
    EXPECT_EQ(flooded, letters) << "the layout falls apart";
    return words;
}

class VocabTest : public testing::Test
{
protected:
    // Loads the dictionary once for the whole suite and keeps every seventh word of three or more
    // letters. Shorter words do not advance the counter, because the length is tested first.
    static void SetUpTestSuite()
    {
        words_ = new std::vector<std::string>;
        int n = 0;
        for (const auto &[word, score] : DictionaryWords(5))
            if (word.size() >= 3 && n++ % 7 == 0)
                words_->push_back(word);
    }
    static void TearDownTestSuite() { delete words_; }

    void Make(const std::vector<std::string> &rows)
    {
        grid_ = std::make_unique<GridFixture>(rows);
        window_ = std::make_unique<VocabWindow>(*grid_->Grid);
    }
    // The seed is set before the caller starts the filler, so that the search uses it. Make must
    // have run before, since the window and grid passed here come from it.
    std::unique_ptr<TVocabFiller> Build(std::vector<std::string> words,
                                        const TVocabOptions &options, uint32_t seed)
    {
        auto fill = std::make_unique<TVocabFiller>(*window_, *grid_->Grid, nullptr, 0,
                                                   std::move(words), options);
        fill->SearchSeed = seed;
        return fill;
    }
    /// Runs until a layout of at least n words is on show, then sends the command.
    void RunUntil(TVocabFiller &fill, int n, int32_t command)
    {
        fill.Start();
        ASSERT_TRUE(window_->PumpUntil([&] { return fill.BestPlaced() >= n || fill.Paused(); }));
        fill.SendCommand(command);
        ASSERT_TRUE(window_->PumpUntil([&] { return fill.Finished(); }));
        window_->PumpPending();
    }

    static std::vector<std::string> *words_;
    // Declared before window_, which refers to this grid, so the window is destroyed first.
    std::unique_ptr<GridFixture> grid_;
    std::unique_ptr<VocabWindow> window_;
};

std::vector<std::string> *VocabTest::words_ = nullptr;

TEST_F(VocabTest, EveryShownLayoutIsValidAndFitsTheGrid)
{
    struct Case
    {
        const char *Name;
        int Width, Height;
        bool Adjacent;
        bool Voids;
    } cases[] = {{"square, no adjacency", 9, 9, false, false},
                 {"wide, adjacency", 11, 7, true, false},
                 {"tall is built transposed", 6, 10, false, true}};
    // Needs at least 250 words in the shared list, as the iterator is advanced without a check.
    const std::vector<std::string> pool(words_->begin(), words_->begin() + 250);
    const std::set<std::string> given(pool.begin(), pool.end());
    for (const Case &c : cases)
        for (const uint32_t seed : {1u, 2u}) {
            SCOPED_TRACE(std::string(c.Name) + " seed " + std::to_string(seed));
            Make(std::vector<std::string>(c.Height, std::string(c.Width, '.')));
            TVocabOptions options;
            options.AdjacencyAllowed = c.Adjacent;
            options.VoidsAround = c.Voids;
            auto fill = Build(pool, options, seed);
            RunUntil(*fill, 6, fcAccept);
            ASSERT_FALSE(window_->Layouts.empty());
            for (const auto &layout : window_->Layouts)
                ExpectValidLayout(layout, given);
            const auto rows = VocabWindow::Rows(*grid_->Grid);
            const auto words = ExpectValidLayout(rows, given);
            // The number of runs found in the accepted grid must match the filler's own count of
            // placed words.
            EXPECT_EQ(static_cast<int>(words.size()), fill->BestPlaced());
            for (const std::string &row : rows) {
                EXPECT_EQ(row.find('.'), std::string::npos) << "unused squares are filled in";
                // Looks for the other kind of filling: no '#' when voids were asked for, no '~'
                // when blocks were.
                EXPECT_EQ(row.find(c.Voids ? '#' : '~'), std::string::npos);
            }
        }
}

TEST_F(VocabTest, AFixedGridKeepsItsPatternAndLetters)
{
    const std::vector<std::string> pattern = {".....#...", ".#.#.#.#.", ".........", "#.#.#.#.#",
                                              "....#....", ".#.#.#.#.", "........."};
    std::vector<std::string> pool(words_->begin(), words_->end());
    const std::set<std::string> given(pool.begin(), pool.end());
    std::vector<std::string> rows = pattern;
    // The result of the search is dereferenced directly, so the pool has to contain a word of five
    // letters.
    const std::string &held =
        *std::find_if(pool.begin(), pool.end(), [](const std::string &w) { return w.size() == 5; });
    // Puts the word in columns 2 to 6 of an open row of nine. The squares beside it may stay
    // empty, because the layout check ends a run at '.'.
    rows[2].replace(2, 5, held);
    Make(rows);
    TVocabOptions options;
    options.FixedGrid = true;
    auto fill = Build(pool, options, 4);
    RunUntil(*fill, 3, fcAccept);
    const auto shown = VocabWindow::Rows(*grid_->Grid);
    ExpectValidLayout(shown, given);
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            // Tests the blocks alone; letter squares may hold a letter or stay empty in a fixed
            // grid.
            if (pattern[y][x] == '#') {
                EXPECT_EQ(shown[y][x], '#') << x << "," << y;
            }
        }
    }
    EXPECT_EQ(shown[2].substr(2, 5), held);
    EXPECT_GE(fill->BestPlaced(), 3);
}

TEST_F(VocabTest, RefusalsTellTheUserAndLeaveTheGrid)
{
    // ELEPHANT has eight letters and the first grid is four by two, while A is a single letter, so
    // neither can be placed. In the second grid the words would fit, but the given A stands alone
    // in a pattern that must stay fixed.
    struct Case
    {
        const char *Name;
        std::vector<std::string> Rows;
        std::vector<std::string> Words;
        bool Fixed;
        const char *Text;
        const char *Caption;
    } cases[] = {
        {"no words",
         {"....", "...."},
         {"ELEPHANT", "A"},
         false,
         "There are no words that will fit in the grid!",
         "Fill"},
        {"lone letter",
         {"A...", "....", "#..."},
         {"CAT", "DOG", "BIRD"},
         true,
         "You can't fill around individual letters.",
         "Vocab Fill"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Make(c.Rows);
        const auto before = VocabWindow::Rows(*grid_->Grid);
        TVocabOptions options;
        options.FixedGrid = c.Fixed;
        auto fill = Build(c.Words, options, 1);
        fill->Start();
        ASSERT_TRUE(window_->PumpUntil([&] { return fill->Finished(); }));
        window_->PumpPending();
        ASSERT_EQ(window_->Boxes.size(), 1u);
        EXPECT_EQ(window_->Boxes[0].Text, c.Text);
        EXPECT_EQ(window_->Boxes[0].Caption, c.Caption);
        EXPECT_EQ(VocabWindow::Rows(*grid_->Grid), before);
        EXPECT_TRUE(window_->Finished);
    }
}

TEST_F(VocabTest, StopPutsTheGridBackAndAcceptThenUndoDoesToo)
{
    const std::vector<std::string> start = {"........", "........", "........",
                                            "........", "........", "........"};
    // Both commands follow a build with the same seed. Cancel must restore the rows directly,
    // while accept must change them and then give them back through undo.
    for (const int32_t command : {fcCancel, fcAccept}) {
        Make(start);
        auto fill = Build({words_->begin(), words_->begin() + 200}, {}, 6);
        RunUntil(*fill, 4, command);
        if (command == fcCancel) {
            EXPECT_EQ(VocabWindow::Rows(*grid_->Grid), start);
            ASSERT_EQ(window_->Messages.size(), 1u);
            EXPECT_EQ(window_->Messages[0].Id, 0x64Au) << "the dialog opens again";
            continue;
        }
        EXPECT_NE(VocabWindow::Rows(*grid_->Grid), start);
        // A search from position 0 backwards can match at the very start alone, which makes this a
        // prefix test.
        EXPECT_EQ(window_->Statuses.back().rfind("Finished puzzle: ", 0), 0u);
        // One accepted layout takes two calls: the first shows where the step lies and the second
        // takes it back.
        grid_->Grid->Undo();
        grid_->Grid->Undo();
        EXPECT_EQ(VocabWindow::Rows(*grid_->Grid), start);
    }
}

TEST_F(VocabTest, WordsWithCluesGetTheirClues)
{
    Make(std::vector<std::string>(7, "......."));
    // Each line is a word, a comma and its clue. The words share a few letters, which gives them
    // many ways to cross.
    const std::vector<std::string> lines = {"CAT,A pet", "TEA,A drink", "ACE,Top card",
                                            "EAT,Dine",  "ATE,Dined",   "TAN,Brown",
                                            "NET,Mesh",  "TEN,Number",  "ANT,Insect"};
    TVocabOptions options;
    options.WordsWithClues = true;
    auto fill = Build(lines, options, 3);
    RunUntil(*fill, 3, fcAccept);
    int clued = 0;
    for (int i = 0; i < grid_->Grid->SquareCount(); ++i) {
        for (const TWordDirection d : {wdAcross, wdDown}) {
            if (const TClue *clue = grid_->Grid->SquareAtIndex(i).Clue(d);
                clue && !clue->Text.empty()) {
                ++clued;
                // The comma is part of the search text, so an answer matches a line's whole word
                // and not just the beginning of a longer one.
                const auto line =
                    std::find_if(lines.begin(), lines.end(), [&](const std::string &l) {
                        return l.rfind(clue->Answer + ",", 0) == 0;
                    });
                ASSERT_NE(line, lines.end()) << clue->Answer;
                EXPECT_EQ(line->substr(line->find(',') + 1), clue->Text);
            }
        }
    }
    EXPECT_GE(clued, 3);
}

} // namespace
