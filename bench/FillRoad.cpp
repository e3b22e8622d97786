#include "bench/FillRoad.h"

#include "app/GridFillStart.h"
#include "fill/AutoFill.h"
#include "fill/FillDialogChoices.h"
#include "fill/FillHost.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/GridLibrary.h"
#include "model/MainServices.h"
#include "model/RandomGenerator.h"
#include "platform/MessageBox.h"
#include "words/SList.h"
#include "words/WordList.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

const std::string DefaultListName = "Default";
const std::string DefaultListFile = QV_STAGE_DIR "/Word Lists/Default.lst";
const std::string AmericanLibraryFile = QV_STAGE_DIR "/Templates/Grids/American.glb";
constexpr int PatternSize = 15;

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

/// The main window as far as a grid asks it: the default list is the one open list.
class RoadMain : public TMainServices
{
public:
    explicit RoadMain(TWordList &list) : list_(list) {}

    void SetStatusText(const std::string &) override {}
    void UpdateWindowCaptions() override {}
    bool EditWithNumbers() const override { return false; }
    bool KeepCluesWithText() const override { return false; }
    void SetKeepCluesWithText(bool) override {}
    void ReleaseClueDatabase(TClueDatabase *) override {}
    TRandomGenerator &ProgramRandom() override { return random_; }
    std::vector<TWordListEntry> OpenWordLists() const override
    {
        return {{DefaultListName, &list_}};
    }
    bool UseGlobalLists() const override { return false; }
    std::string GlobalDefaultListName() const override { return DefaultListName; }
    void SetGlobalDefaultListName(const std::string &) override {}
    void DeleteWordFromList(const std::string &, const std::string &) override {}
    int ShowHintOnce(const std::string &, const std::string &, unsigned, unsigned) override
    {
        return IDOK;
    }

private:
    TWordList &list_;
    TRandomGenerator random_{1};
};

/// The puzzle window of the fill: this thread runs what the filler thread posts to it.
class RoadWindow : public TFillHost
{
public:
    void Post(std::function<void()> call) override
    {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(call));
        }
        posted_.notify_all();
    }
    int AskUser(const std::string &, const std::string &, unsigned) override { return IDOK; }
    void PaintProgress(const std::vector<TFillPreview> &) override {}

    /// Runs posted calls until done() holds or the deadline passes; whether done() holds.
    bool PumpUntil(const std::function<bool()> &done,
                   std::chrono::steady_clock::time_point deadline)
    {
        while (!done()) {
            std::function<void()> call;
            {
                std::unique_lock lock(mutex_);
                if (!posted_.wait_for(lock, std::chrono::milliseconds(2),
                                      [&] { return !queue_.empty(); })) {
                    if (std::chrono::steady_clock::now() > deadline)
                        return done();
                    continue;
                }
                call = std::move(queue_.front());
                queue_.pop_front();
            }
            call();
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
};

/// The words of the staged list with their scores, in the form the grid holds them (the
/// fill's candidate form: letters mapped, the score byte after the letters).
std::map<std::string, int> listScores(TWordList &list)
{
    std::map<std::string, int> scores;
    for (int letters = 2; letters <= PatternSize; ++letters) {
        std::unique_ptr<TStrListLen> words;
        list.LoadLengthList(letters, 0, words);
        for (int i = 0; words && i < words->Count(); ++i) {
            const auto *word = reinterpret_cast<const char *>(words->Word(i));
            scores[std::string(word, letters)] = static_cast<unsigned char>(word[letters]);
        }
    }
    return scores;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// The grid's across and down entries of two letters or more, as they read.
std::vector<std::string> gridEntries(TGrid &grid)
{
    std::vector<std::string> entries;
    for (const bool across : {true, false}) {
        const int lines = across ? grid.Height() : grid.Width();
        const int length = across ? grid.Width() : grid.Height();
        for (int line = 1; line <= lines; ++line) {
            std::string run;
            for (int i = 1; i <= length + 1; ++i) {
                TSquare *square = i > length ? nullptr
                                  : across   ? grid.SquareAt(i, line)
                                             : grid.SquareAt(line, i);
                if (square && square->IsLetterSquare()) {
                    run += square->Letter;
                    continue;
                }
                if (run.size() >= 2)
                    entries.push_back(run);
                run.clear();
            }
        }
    }
    return entries;
}

/// One fill of one pattern with one seed.
struct TRoadRun
{
    bool Filled = false;
    double Seconds = 0;
    double MeanScore = 0;
    int Repeats = 0;
    int Unknown = 0;
};

TRoadRun fillPattern(const TGridLibrary &library, int pattern, TWordList &list,
                     const std::map<std::string, int> &scores, uint32_t seed,
                     std::chrono::seconds timeLimit)
{
    RoadMain main(list);
    TGridHost host;
    TGrid grid(PatternSize, PatternSize, main, host);
    library.ApplyPattern(grid, pattern);
    grid.Cursor = FirstLetterSquareFrom(grid, {1, 1}).value_or(TPoint{1, 1});
    grid.Direction = wdAcross;
    // What the Grid Filling dialog offers a new grid, taken as it stands.
    const TFillDialogChoices choices =
        LoadFillChoices(grid.Words.FillSettings, {DefaultListName}, {});
    TGridFillRequest request;
    request.BaseList = choices.BaseList == 0 ? &list : nullptr;
    request.MinScore = choices.MinScore;
    request.Optimization = choices.Optimization;
    request.ThemeLevel = choices.ThemeLevel;
    request.Pangram = choices.Pangram;
    RoadWindow window;
    TRoadRun run;
    const double start = processSeconds();
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    std::unique_ptr<TAutoFill> filler = MakeGridFiller(window, grid, request);
    filler->SearchSeed = seed;
    filler->Start();
    run.Filled = window.PumpUntil(
        [&] { return filler->Finished() || (filler->HistoryCount() >= 1 && filler->Paused()); },
        deadline);
    run.Filled = run.Filled && !filler->Finished();
    run.Seconds = processSeconds() - start;
    filler->SendCommand(run.Filled ? fcNone : fcCancel);
    window.PumpUntil([&] { return filler->Finished(); },
                     std::chrono::steady_clock::now() + std::chrono::seconds(60));
    if (!run.Filled)
        return run;
    std::map<std::string, int> uses;
    double total = 0;
    const std::vector<std::string> entries = gridEntries(grid);
    for (const std::string &entry : entries) {
        if (++uses[entry] == 2)
            ++run.Repeats;
        const auto score = scores.find(entry);
        if (score == scores.end())
            ++run.Unknown;
        else
            total += score->second;
    }
    run.MeanScore = entries.empty() ? 0 : total / static_cast<double>(entries.size());
    return run;
}

} // namespace

int RunFillRoad(int seeds, std::chrono::seconds timeLimit, int patterns)
{
    TWordList list(DefaultListFile);
    const std::map<std::string, int> scores = listScores(list);
    std::vector<double> allScores;
    for (const auto &[word, score] : scores)
        if (word.size() >= 3)
            allScores.push_back(score);
    TGridLibrary library(AmericanLibraryFile);
    library.LoadFromFile(PatternSize, PatternSize);
    std::printf("The program's road: %s (%zu words of 3-15 letters, median score %.0f), American "
                "%dx%d patterns, %d seeds\n",
                DefaultListFile.c_str(), allScores.size(), median(allScores), PatternSize,
                PatternSize, seeds);
    std::printf("%-28s %9s %9s %6s %7s %10s %8s\n", "pattern", "median s", "worst s", "w/med",
                "filled", "mean score", "repeats");
    int bad = 0;
    for (int p = 0; p < std::min(patterns, library.Count()); ++p) {
        std::vector<double> seconds;
        std::vector<double> meanScores;
        int filled = 0;
        int repeats = 0;
        for (int seed = 1; seed <= seeds; ++seed) {
            const TRoadRun run =
                fillPattern(library, p, list, scores, static_cast<uint32_t>(seed), timeLimit);
            seconds.push_back(run.Seconds);
            if (!run.Filled)
                continue;
            ++filled;
            meanScores.push_back(run.MeanScore);
            repeats += run.Repeats;
            bad += run.Repeats > 0 || run.Unknown > 0 ? 1 : 0;
        }
        const double middle = median(seconds);
        const double worst = *std::max_element(seconds.begin(), seconds.end());
        std::printf("%-28s %9.3f %9.3f %6.1f %4d/%-2d %10.1f %8d\n", library.Name(p).c_str(),
                    middle, worst, worst / std::max(middle, 1e-6), filled, seeds,
                    median(meanScores), repeats);
        std::fflush(stdout);
    }
    return bad;
}
