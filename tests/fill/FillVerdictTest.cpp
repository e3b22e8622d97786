#include "FillOracle.h"
#include "FillTestSupport.h"
#include "fill/GridFillSearch.h"
#include "tests/support/FillSatProblem.h"
#include "tests/support/FillSatSplit.h"

#include <atomic>
#include <gtest/gtest.h>

namespace {

/// Keeps the first fill.
class FirstFill : public TGridFillEvents
{
public:
    explicit FirstFill(const TGridFillSearch &search) : search_(search) {}
    bool CompleteFill() override
    {
        Fill = search_.Letters();
        return true;
    }
    std::string Fill;

private:
    const TGridFillSearch &search_;
};

/// How a search restarts and how much it may learn.
struct SearchLimits
{
    int64_t RestartUnit;
    size_t LearnedCopies;
};

/// The first fill of a search from the seed within the limits, or "" when it found none.
std::string SearchedFill(const TFillGridImage &image, TWordList &list, SearchLimits limits,
                         uint32_t seed)
{
    TGridFillOptions options;
    options.RestartUnit = limits.RestartUnit;
    options.LearnedCopiesLimit = limits.LearnedCopies;
    std::atomic<int32_t> command{0};
    std::atomic<int32_t> refill{0};
    TGridFillSearch search(image, options, SeededRandom(seed), command, refill);
    FirstFill run(search);
    if (search.BuildWordSlots(list, run) != srReady ||
        search.Search(run) != TSearchOutcome::Accepted)
        return {};
    return run.Fill;
}

struct VerdictCase
{
    std::vector<std::string> Rows;
    /// Every step-th word of Debian's American list, up to the longest length.
    int Step;
    size_t Longest;
    bool Fillable;
};

std::string LettersOf(const TFillGridImage &image)
{
    std::string letters;
    for (const TFillCell &cell : image.Cells)
        letters += cell.Letter;
    return letters;
}

// Every step-th word of the list makes fillable grids unfillable as the step grows.
const std::vector<VerdictCase> &VerdictCases()
{
    static const std::vector<VerdictCase> cases = {
        {{"....", "....", "....", "...."}, 3, 4, true},
        {{"....", "....", "....", "...."}, 8, 4, false},
        {{".....", ".....", ".....", ".....", "....."}, 2, 5, true},
        {{"#....", ".....", ".....", ".....", "....#"}, 6, 5, false},
        {{"##...", "#....", ".....", "....#", "...##"}, 5, 5, true},
        {{"##...", "#....", ".....", "....#", "...##"}, 10, 5, false},
        // Caught a learned refutation applied without the reasons it rests on, which jumped
        // back over the only placements that led to fills.
        {{"....#", ".....", ".###.", ".....", "#...."}, 5, 5, true},
        {{"...#...", "...#...", ".......", "##...##", ".......", "...#...", "...#..."},
         12,
         7,
         false},
        // An open grid: no block to cut the proof short.
        {{".....", ".....", ".....", ".....", "....."}, 6, 5, false},
    };
    return cases;
}

TEST(GridFillVerdicts, EqualTheSatSolversOnATableOfGrids)
{
    FillTempFolder folder;
    for (const VerdictCase &c : VerdictCases()) {
        const TFillGridImage image = CursorOnFirstBlank(c.Rows);
        const std::map<std::string, int> words = DictionaryWords(c.Step, c.Longest);
        const auto list = MakeWordList(folder.File("words.lst"), words);
        const FillOracle oracle(image, words, 0);
        const FillSatProblem problem(LettersOf(image), oracle.Slots(), oracle.Words(),
                                     oracle.CompleteWords());
        const FillSatProblem::TSolution proof = problem.Solve(folder.File(""), 120);
        std::string grid;
        for (const auto &row : c.Rows)
            grid += row + "/";
        SCOPED_TRACE(grid + " step " + std::to_string(c.Step));
        ASSERT_NE(proof.Answer, FillSatProblem::TAnswer::Unknown);
        EXPECT_EQ(proof.Answer == FillSatProblem::TAnswer::Fillable, c.Fillable);
        if (proof.Answer == FillSatProblem::TAnswer::Fillable) {
            EXPECT_TRUE(oracle.IsValidFill(proof.Letters));
        }
        // A store of learned refutations that fills every few restarts is emptied again and
        // again while the search goes on.
        const TGridFillOptions defaults;
        for (const SearchLimits limits :
             {SearchLimits{defaults.RestartUnit, defaults.LearnedCopiesLimit},
              SearchLimits{1, defaults.LearnedCopiesLimit}, SearchLimits{1, 8}})
            for (uint32_t seed = 1; seed <= 3; ++seed) {
                const std::string fill = SearchedFill(image, *list, limits, seed);
                const bool filled = !fill.empty();
                SCOPED_TRACE("seed " + std::to_string(seed) + " restart unit " +
                             std::to_string(limits.RestartUnit) + " learned copies " +
                             std::to_string(limits.LearnedCopies));
                EXPECT_EQ(filled, c.Fillable);
                if (filled) {
                    EXPECT_TRUE(oracle.IsValidFill(fill));
                }
            }
    }
}

TEST(GridFillVerdicts, ProofsByCasesAreSoundAndWholeWhereTheyReachEverySlot)
{
    // Near slots only: a fillable grid must never come out unfillable. Every slot: each case is
    // the whole grid with the split slot's word given, so an unfillable grid must be proved.
    FillTempFolder folder;
    for (const VerdictCase &c : VerdictCases()) {
        const TFillGridImage image = CursorOnFirstBlank(c.Rows);
        const FillOracle oracle(image, DictionaryWords(c.Step, c.Longest), 0);
        for (const int radius : {1, 2, 8}) {
            const FillSatSplit split(LettersOf(image), oracle.Slots(), oracle.Words(),
                                     oracle.CompleteWords(), radius);
            const FillSatSplit::TResult proof = split.Solve(folder.File(""), 120, 2);
            std::string grid;
            for (const auto &row : c.Rows)
                grid += row + "/";
            SCOPED_TRACE(grid + " step " + std::to_string(c.Step) + " radius " +
                         std::to_string(radius));
            const bool unfillable = proof.Answer == FillSatProblem::TAnswer::Unfillable;
            if (c.Fillable) {
                EXPECT_FALSE(unfillable);
            } else if (radius == 8) {
                EXPECT_TRUE(unfillable);
            }
        }
    }
}

TEST(GridFillVerdicts, FindTheFewFillsALeanListLeavesWhateverTheRestartsLearn)
{
    // The words of one fill hidden among every fifth word: the grid has a fill or two (and their
    // mirror images), so a refutation kept past the placements it rests on, which takes a word
    // that those fills need, shows as a seed that finds nothing. Short restart units make the
    // search restart, and reuse what it learned, hundreds of times.
    const std::vector<std::string> rows = {"...#...", "...#...", ".......", "##...##",
                                           ".......", "...#...", "...#..."};
    const TFillGridImage image = CursorOnFirstBlank(rows);
    FillTempFolder folder;
    for (const int every : {3, 4}) {
        FillOracle finder(image, DictionaryWords(every, 7), 0);
        std::string hidden;
        finder.Enumerate(1, [&](const std::string &fill) {
            hidden = fill;
            return false;
        });
        ASSERT_FALSE(hidden.empty());
        std::map<std::string, int> words = DictionaryWords(5, 7);
        for (const auto &slot : finder.Slots()) {
            std::string word;
            for (const int cell : slot)
                word += hidden[cell];
            words[word] = 50;
        }
        const auto list = MakeWordList(folder.File("words.lst"), words);
        const FillOracle oracle(image, words, 0);
        for (const int64_t restartUnit : {int64_t{1}, int64_t{2}, int64_t{5}})
            for (uint32_t seed = 1; seed <= 10; ++seed) {
                SCOPED_TRACE("every " + std::to_string(every) + " seed " + std::to_string(seed) +
                             " restart unit " + std::to_string(restartUnit));
                const std::string fill = SearchedFill(
                    image, *list, {restartUnit, TGridFillOptions().LearnedCopiesLimit}, seed);
                ASSERT_FALSE(fill.empty());
                EXPECT_TRUE(oracle.IsValidFill(fill));
            }
    }
}

} // namespace
