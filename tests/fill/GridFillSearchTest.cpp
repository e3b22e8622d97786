#include "fill/GridFillSearch.h"

#include "FillOracle.h"
#include "FillTestSupport.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <set>

namespace {

/// Takes the place of the run: records each published fill and answers Next until it has seen
/// enough, then Cancel.
class RecordingRun : public TGridFillEvents
{
public:
    RecordingRun(TGridFillSearch &search, std::atomic<int32_t> &command, int limit)
        : search_(search), command_(command), limit_(limit)
    {
    }
    bool CompleteFill() override
    {
        Fills.push_back(search_.Letters());
        Totals.push_back(search_.TotalScore());
        if (static_cast<int>(Fills.size()) >= limit_) {
            command_ = fcCancel;
            return false;
        }
        // As the run does: the higher-score threshold is the total just published.
        if (NextCommand == fcNextHigherScore)
            search_.SetScoreThreshold(Totals.back());
        command_ = fcNext;
        return false;
    }
    /// With PaintEveryStep, the search paints every word it places or takes back: each is a
    /// step, and past the step budget the run cancels the search.
    void PaintWord(const std::vector<int> &, const std::string &, bool) override
    {
        if (++Steps > StepBudget)
            command_ = fcCancel;
    }
    int32_t NextCommand = fcNext;
    int64_t StepBudget = std::numeric_limits<int64_t>::max();
    int64_t Steps = 0;
    std::vector<std::string> Fills;
    std::vector<int> Totals;

private:
    TGridFillSearch &search_;
    std::atomic<int32_t> &command_;
    int limit_;
};

/// The shared word list: a few thousand words of Debian's American list.
class GridFillSearchTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        words_ = new std::map<std::string, int>(DictionaryWords(8));
        folder_ = new FillTempFolder;
        list_ = MakeWordList(folder_->File("words.lst"), *words_).release();
    }
    static void TearDownTestSuite()
    {
        delete list_;
        delete folder_;
        delete words_;
    }

    struct Run
    {
        TSetupResult Setup;
        TSearchOutcome Outcome;
        std::vector<std::string> Fills;
        std::vector<int> Totals;
        int Restarts = 0;
    };

    static Run Fill(const TFillGridImage &image, TGridFillOptions options, uint32_t seed, int limit,
                    int32_t next = fcNext, const std::vector<std::string> &theme = {})
    {
        std::atomic<int32_t> command{0};
        std::atomic<int32_t> refill{0};
        TGridFillSearch search(image, options, SeededRandom(seed), command, refill);
        if (options.Mode == foThemeWords)
            search.SetTheme(nullptr, theme);
        RecordingRun run(search, command, limit);
        run.NextCommand = next;
        Run result;
        result.Setup = search.BuildWordSlots(*list_, run);
        if (result.Setup == srReady)
            result.Outcome = search.Search(run);
        result.Fills = run.Fills;
        result.Totals = run.Totals;
        result.Restarts = search.Restarts();
        return result;
    }

    /// Every 50th word of the list, as theme words.
    static std::vector<std::string> ThemeWords()
    {
        std::vector<std::string> theme;
        int n = 0;
        for (const auto &entry : *words_)
            if (n++ % 50 == 0)
                theme.push_back(entry.first);
        return theme;
    }

    static inline std::map<std::string, int> *words_ = nullptr;
    static inline FillTempFolder *folder_ = nullptr;
    static inline TWordList *list_ = nullptr;
};

/// A random small grid: blocks or bars, now and then a fixed letter, the cursor on its first
/// empty square.
TFillGridImage RandomGrid(std::mt19937 &random, bool barred, int largest = 6)
{
    const int size = 3 + static_cast<int>(random() % (largest - 2));
    std::vector<std::string> rows(size, std::string(size, '.'));
    if (!barred)
        for (auto &row : rows)
            for (char &c : row)
                if (random() % 100 < 12)
                    c = '#';
    for (auto &row : rows)
        for (char &c : row)
            if (c == '.' && random() % 100 < 3)
                c = static_cast<char>('A' + random() % 26);
    TFillGridImage image = TFillGridImage::FromRows(rows);
    // One draw a statement: the order of a call's arguments is the compiler's, and the grids
    // must be the same whichever builds the test.
    if (barred)
        for (int k = 0; k < size; ++k) {
            const TWordDirection direction = random() % 2 ? wdAcross : wdDown;
            const int row = 1 + static_cast<int>(random() % size);
            const int column = 2 + static_cast<int>(random() % (size - 1));
            image.AddBar(column, row, direction);
        }
    for (size_t i = 0; i < image.Cells.size(); ++i)
        if (image.Cells[i].IsLetter && image.Cells[i].Letter == UnfilledLetterCode) {
            image.Cursor = image.PointOf(static_cast<int>(i));
            break;
        }
    image.Direction = random() % 2 ? wdAcross : wdDown;
    return image;
}

const TFillOptimization AllModes[] = {foWeak,       foStronger,        foMaximum,
                                      foThemeWords, foFillReliability, foNone};

TEST_F(GridFillSearchTest, FindsAFillExactlyWhenTheOracleDoesAndEveryFillIsValid)
{
    std::mt19937 random(20261214);
    int fillable = 0;
    int unfillable = 0;
    int restarted = 0;
    for (int round = 0; round < 150; ++round) {
        const bool barred = round % 3 == 2;
        const TFillGridImage image = RandomGrid(random, barred);
        const int minScore = round % 4 == 3 ? 40 : 0;
        FillOracle oracle(image, *words_, minScore);
        if (!oracle.HasStart())
            continue;
        const bool expected = oracle.Enumerate(1, [](const std::string &) { return true; }) == 1;
        (expected ? fillable : unfillable) += 1;
        const TFillOptimization mode = AllModes[round % 6];
        TGridFillOptions options;
        options.Mode = mode;
        options.MinScore = minScore;
        // Restarting after (nearly) every dead end must neither lose a fill nor make one up.
        for (const int64_t restartUnit : {TGridFillOptions().RestartUnit, int64_t{1}}) {
            options.RestartUnit = restartUnit;
            const Run run = Fill(image, options, 1000 + round, 3, fcNext, ThemeWords());
            SCOPED_TRACE("round " + std::to_string(round) + " mode " + std::to_string(mode) +
                         " restart unit " + std::to_string(restartUnit));
            EXPECT_EQ(!run.Fills.empty(), expected);
            for (const auto &fill : run.Fills)
                EXPECT_TRUE(oracle.IsValidFill(fill));
            EXPECT_EQ(std::set<std::string>(run.Fills.begin(), run.Fills.end()).size(),
                      run.Fills.size());
            restarted += run.Restarts > 0 ? 1 : 0;
        }
    }
    // The random grids must exercise both answers, and restarts.
    EXPECT_GT(fillable, 20);
    EXPECT_GT(unfillable, 20);
    EXPECT_GT(restarted, 20);
}

TEST(GridFillRestarts, BudgetsFollowTheLubySequence)
{
    const int64_t expected[] = {1, 1, 2, 1, 1, 2, 4, 1, 1, 2, 1, 1, 2, 4, 8, 1};
    for (int restart = 0; restart < static_cast<int>(std::size(expected)); ++restart)
        EXPECT_EQ(TGridFillSearch::LubyTerm(restart), expected[restart]) << restart;
}

/// A grid of the shared test data (one text line a row), the cursor on its first empty square.
TFillGridImage TestDataGrid(const std::string &name)
{
    std::vector<std::string> rows;
    std::ifstream in(QV_TESTDATA_DIR "/grids/" + name);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            rows.push_back(line);
    return CursorOnFirstBlank(rows);
}

TEST(GridFillRestarts, RescueASeedThatStallsWithoutThem)
{
    // Without restarts, seed 7 wanders on this 15x15 grid for over a hundred thousand steps and
    // finds nothing; with the program's restarts, the same seed fills it after one restart, in
    // about 600 steps.
    const TFillGridImage image = TestDataGrid("cs080904.grid");
    const std::map<std::string, int> words = DictionaryWords(1, 15);
    FillTempFolder folder;
    const auto list = MakeWordList(folder.File("words.lst"), words);
    const FillOracle oracle(image, words, 0);
    constexpr int64_t budget = 20000;
    struct Case
    {
        int64_t RestartUnit;
        bool Fills;
    };
    for (const Case c : {Case{0, false}, Case{TGridFillOptions().RestartUnit, true}}) {
        TGridFillOptions options;
        options.RestartUnit = c.RestartUnit;
        options.PaintEveryStep = true;
        std::atomic<int32_t> command{0};
        std::atomic<int32_t> refill{0};
        TGridFillSearch search(image, options, SeededRandom(7), command, refill);
        RecordingRun run(search, command, 1);
        run.StepBudget = budget;
        SCOPED_TRACE("restart unit " + std::to_string(c.RestartUnit));
        ASSERT_EQ(search.BuildWordSlots(*list, run), srReady);
        search.Search(run);
        if (c.Fills) {
            ASSERT_EQ(run.Fills.size(), 1u);
            EXPECT_TRUE(oracle.IsValidFill(run.Fills[0]));
            EXPECT_LE(run.Steps, budget);
            EXPECT_GT(search.Restarts(), 0);
        } else {
            // The budget ran out: the search neither filled the grid nor proved it unfillable.
            EXPECT_TRUE(run.Fills.empty());
            EXPECT_GT(run.Steps, budget);
        }
    }
}

TEST(GridFillValueOrder, OfEqualWordsTheOneLeavingItsCrossingMoreWordsGoesFirst)
{
    // The across word crosses a down word at its first letter: CAT leaves the down slot one word,
    // DOG five. Every word scores the same, so only the room a word leaves can rank them.
    const TFillGridImage image = TFillGridImage::FromRows({"...", ".##", ".##", ".##"});
    std::map<std::string, int> words{{"CAT", 50}, {"DOG", 50}, {"COLD", 50}};
    for (const char *down : {"DARK", "DEER", "DIME", "DOVE", "DUSK"})
        words[down] = 50;
    FillTempFolder folder;
    const auto list = MakeWordList(folder.File("words.lst"), words);
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        std::atomic<int32_t> command{0};
        std::atomic<int32_t> refill{0};
        TGridFillSearch search(image, TGridFillOptions(), SeededRandom(seed), command, refill);
        RecordingRun run(search, command, 1);
        ASSERT_EQ(search.BuildWordSlots(*list, run), srReady);
        search.Search(run);
        ASSERT_EQ(run.Fills.size(), 1u);
        EXPECT_EQ(run.Fills[0].substr(0, 3), "DOG") << "seed " << seed;
    }
}

TEST_F(GridFillSearchTest, NextWalksThroughEveryFillOnceInEveryMode)
{
    std::mt19937 random(7);
    int compared = 0;
    for (int round = 0; round < 400 && compared < 36; ++round) {
        const TFillGridImage image = RandomGrid(random, round % 2 == 1, 5);
        FillOracle oracle(image, *words_, 0);
        if (!oracle.HasStart())
            continue;
        std::set<std::string> expected;
        const int count = oracle.Enumerate(61, [&](const std::string &letters) {
            expected.insert(letters);
            return true;
        });
        if (count < 2 || count > 60)
            continue;
        const TFillOptimization mode = AllModes[compared % 6];
        ++compared;
        TGridFillOptions options;
        options.Mode = mode;
        const Run run = Fill(image, options, round, 1000, fcNext, ThemeWords());
        SCOPED_TRACE("round " + std::to_string(round) + " mode " + std::to_string(mode));
        EXPECT_EQ(run.Outcome, TSearchOutcome::Failed);
        EXPECT_EQ(std::set<std::string>(run.Fills.begin(), run.Fills.end()), expected);
        EXPECT_EQ(run.Fills.size(), expected.size());
    }
    EXPECT_EQ(compared, 36);
}

TEST_F(GridFillSearchTest, NextWithHigherScorePublishesRisingTotals)
{
    const TFillGridImage image = TFillGridImage::FromRows({"...", ".#.", "..."});
    for (const TFillOptimization mode : AllModes) {
        TGridFillOptions options;
        options.Mode = mode;
        const Run run = Fill(image, options, 5, 50, fcNextHigherScore, ThemeWords());
        SCOPED_TRACE(mode);
        ASSERT_GE(run.Fills.size(), 1u);
        for (size_t i = 1; i < run.Totals.size(); ++i)
            EXPECT_GT(run.Totals[i], run.Totals[i - 1]);
    }
}

TEST_F(GridFillSearchTest, PangramFillsUseEveryLetterAndScoreWithoutTheirBonus)
{
    // Every three-letter word of the dictionary; the alphabet leaves a few dozen of them.
    std::map<std::string, int> words;
    for (const auto &[word, score] : DictionaryWords(1))
        if (word.size() == 3)
            words[word] = score;
    FillTempFolder folder;
    auto list = MakeWordList(folder.File("three.lst"), words);
    TFillGridImage image = TFillGridImage::FromRows({"...", ".#.", "..."});
    image.Alphabet = "AEINOST";
    for (const TFillOptimization mode : {foWeak, foStronger, foNone}) {
        TGridFillOptions options;
        options.Mode = mode;
        options.Pangram = true;
        std::atomic<int32_t> command{0};
        std::atomic<int32_t> refill{0};
        TGridFillSearch search(image, options, SeededRandom(3), command, refill);
        RecordingRun run(search, command, 5);
        ASSERT_EQ(search.BuildWordSlots(*list, run), srReady);
        search.Search(run);
        SCOPED_TRACE(mode);
        ASSERT_EQ(run.Fills.size(), 5u);
        FillOracle oracle(image, words, 0);
        for (size_t f = 0; f < run.Fills.size(); ++f) {
            const std::string &fill = run.Fills[f];
            EXPECT_TRUE(oracle.IsValidFill(fill));
            for (const char c : image.Alphabet)
                EXPECT_NE(fill.find(c), std::string::npos) << fill;
            // The total is that of the list's scores alone, without the pangram bonuses.
            const int total = words.at(fill.substr(0, 3)) + words.at(fill.substr(6, 3)) +
                              words.at({fill[0], fill[3], fill[6]}) +
                              words.at({fill[2], fill[5], fill[8]});
            EXPECT_EQ(run.Totals[f], total);
        }
    }
}

TEST_F(GridFillSearchTest, TheSameSeedGivesTheSameFills)
{
    const TFillGridImage image =
        TFillGridImage::FromRows({".....", ".#.#.", ".....", ".#.#.", "....."});
    for (const TFillOptimization mode : AllModes)
        for (const int64_t restartUnit : {TGridFillOptions().RestartUnit, int64_t{1}}) {
            TGridFillOptions options;
            options.Mode = mode;
            options.RestartUnit = restartUnit;
            const Run first = Fill(image, options, 99, 5, fcNext, ThemeWords());
            const Run second = Fill(image, options, 99, 5, fcNext, ThemeWords());
            EXPECT_EQ(first.Fills, second.Fills) << mode;
            EXPECT_EQ(first.Restarts, second.Restarts) << mode;
        }
}

} // namespace
