// Every barred pattern the build ships fills with the shipped word list and the fill settings of
// the barred template, as AutoFill takes them from the new-puzzle wizard.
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

TEST(ShippedPatternFillTest, EveryBarredPatternFillsWithTheShippedList)
{
    THeadlessMain main;
    TGridHost host;
    const std::unique_ptr<TGrid> barred = LoadNativePuzzleFile(
        QV_STAGE_DIR "/Templates/Barred.ctm", {.AsTemplate = true}, main, host, nullptr);
    ASSERT_TRUE(barred);
    TGridFillOptions options;
    options.Mode = barred->Words.FillSettings.Optimization;
    options.MinScore = barred->Words.FillSettings.MinScore;
    TWordList list(QV_STAGE_DIR "/Word Lists/Default.lst");
    TGridLibrary library(QV_STAGE_DIR "/Templates/Grids/Barred.glb");
    library.LoadFromFile(0, 0);
    ASSERT_GT(library.Count(), 0);
    for (int p = 0; p < library.Count(); ++p) {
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

} // namespace
