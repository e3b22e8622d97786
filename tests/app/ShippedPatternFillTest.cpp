// The patterns the build ships fill with the shipped word list and the fill settings of their
// kind's template, as AutoFill takes them from the new-puzzle wizard: every barred pattern, and a
// sample of the American ones, whose fills take longer; the library tool fills all of them
// before it ships them.
#include "app/NativeFile.h"
#include "fill/GridFillSearch.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/GridLibrary.h"
#include "model/HeadlessMain.h"
#include "model/RandomGenerator.h"
#include "words/WordList.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

/// Takes the first fill.
class FirstFill : public TGridFillEvents
{
public:
    bool CompleteFill() override { return true; }
};

/// Cancels a search that has not ended within the limit, so that a pattern without a fill fails
/// the test rather than holding it up.
class SearchLimit
{
public:
    explicit SearchLimit(std::atomic<int32_t> &command)
        : watcher_([this, &command] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, std::chrono::minutes(1), [this] { return done_; }))
                  command = fcCancel;
          })
    {
    }
    ~SearchLimit()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        watcher_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watcher_;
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
    TGridFillOptions options;
    options.Mode = kind->Words.FillSettings.Optimization;
    options.MinScore = kind->Words.FillSettings.MinScore;
    TWordList list(QV_STAGE_DIR "/Word Lists/Default.lst");
    TGridLibrary library(QV_STAGE_DIR "/Templates/Grids/" + std::string(GetParam().Library) +
                         ".glb");
    library.LoadFromFile(0, 0);
    ASSERT_GT(library.Count(), 0);
    for (int p = 0; p < library.Count(); p += GetParam().Stride) {
        const TGridPatternRec &shape = library.Pattern(p);
        TGrid grid(shape.Width, shape.Height, main, host);
        library.ApplyPattern(grid, p);
        std::atomic<int32_t> command{fcNone};
        std::atomic<int32_t> refillDepth{0};
        TRandomGenerator random(static_cast<uint32_t>(p + 1));
        TGridFillSearch search(
            TFillGridImage::FromGrid(grid), options,
            [&random](uint32_t n) { return random.Below(n); }, command, refillDepth);
        FirstFill events;
        ASSERT_EQ(search.BuildWordSlots(list, events), srReady) << library.Name(p);
        const SearchLimit limit(command);
        ASSERT_EQ(search.Search(events), TSearchOutcome::Accepted)
            << shape.Width << "x" << shape.Height << " " << library.Name(p);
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
