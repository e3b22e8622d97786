// The patterns the build ships fill with the shipped word list and the fill settings of their
// kind's template, as AutoFill takes them from the new-puzzle wizard, each within a count of
// search steps: every barred pattern, and a sample of the American ones, whose fills take longer;
// the library tool fills all of them before it ships them.
#include "app/GridFillStart.h"
#include "app/NativeFile.h"
#include "fill/GridFillSearch.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/GridLibrary.h"
#include "model/HeadlessMain.h"
#include "model/RandomGenerator.h"
#include "words/WordList.h"

#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

/// The search steps a pattern's fill may take: twice the budget within which the library tool
/// ships a pattern only when it fills from this seed and another, so every shipped pattern fills
/// well within it, while a pattern the tool did not fill can take many times as many. The steps
/// are counted, never timed: a pattern gets the same verdict on a loaded machine and under a
/// sanitizer, and one without a fill fails the test rather than holding it up.
constexpr int64_t FillStepBudget = 3'000;
/// One of the seeds the library tool fills each pattern from.
constexpr uint32_t SearchSeed = 1;

/// Takes the first fill, and cancels the search once it has taken more steps than the budget.
/// The search paints at every step it takes, so the paints count the steps.
class BudgetedFill : public TGridFillEvents
{
public:
    explicit BudgetedFill(std::atomic<int32_t> &command) : command_(command) {}

    bool CompleteFill() override { return true; }
    void PaintWord(const std::vector<int> &, const std::string &, bool) override
    {
        if (++steps_ > FillStepBudget)
            command_ = fcCancel;
    }
    int64_t Steps() const { return steps_; }

private:
    int64_t steps_ = 0;
    std::atomic<int32_t> &command_;
};

/// A shipped library, the template of its kind, and every how many of its patterns are filled.
struct TShippedLibraryCase
{
    const char *Library;
    const char *Template;
    int Stride;
};

class ShippedPatternFillTest : public testing::TestWithParam<TShippedLibraryCase>
{
};

TEST_P(ShippedPatternFillTest, PatternsFillWithTheShippedList)
{
    THeadlessMain main;
    TGridHost host;
    const std::unique_ptr<TGrid> kind =
        LoadNativePuzzleFile(QV_STAGE_DIR "/Templates/" + std::string(GetParam().Template) + ".ctm",
                             {.AsTemplate = true}, main, host, nullptr);
    ASSERT_TRUE(kind);
    const TAutoFillRec &settings = kind->Words.FillSettings;
    TGridFillOptions options;
    options.Mode = settings.Optimization;
    options.ThemeLevel = settings.ThemeLevel;
    options.Pangram = (settings.Flags & TAutoFillRec::PangramFill) != 0;
    options.MinScore = settings.MinScore;
    options.PaintEveryStep = true;
    TWordList list(QV_STAGE_DIR "/Word Lists/Default.lst");
    TGridLibrary library(QV_STAGE_DIR "/Templates/Grids/" + std::string(GetParam().Library) +
                         ".glb");
    library.LoadFromFile(0, 0);
    ASSERT_GT(library.Count(), 0);
    for (int p = 0; p < library.Count(); p += GetParam().Stride) {
        const TGridPatternRec &shape = library.Pattern(p);
        TGrid grid(shape.Width, shape.Height, main, host);
        library.ApplyPattern(grid, p);
        // The wizard's AutoFill starts at the first letter square.
        grid.Cursor = FirstLetterSquareFrom(grid, {1, 1}).value_or(TPoint{1, 1});
        std::atomic<int32_t> command{fcNone};
        std::atomic<int32_t> refillDepth{0};
        TRandomGenerator random(SearchSeed);
        TGridFillSearch search(
            TFillGridImage::FromGrid(grid), options,
            [&random](uint32_t n) { return random.Below(n); }, command, refillDepth);
        BudgetedFill events(command);
        ASSERT_EQ(search.BuildWordSlots(list, events), srReady) << library.Name(p);
        ASSERT_EQ(search.Search(events), TSearchOutcome::Accepted)
            << int{shape.Width} << "x" << int{shape.Height} << " " << library.Name(p) << " after "
            << events.Steps() << " search steps";
        for (const int cell : search.FillCells())
            EXPECT_NE(search.Letters()[cell], UnfilledLetterCode) << library.Name(p);
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLibraries, ShippedPatternFillTest,
                         testing::Values(TShippedLibraryCase{"Barred", "Barred", 1},
                                         TShippedLibraryCase{"American", "American", 8}),
                         [](const testing::TestParamInfo<TShippedLibraryCase> &info) {
                             return std::string(info.param.Library);
                         });

} // namespace
