/*
 * Times the automatic filling of crossword patterns and checks the words each fill leaves in the
 * grid. RunFillRoad opens one word list and builds one score table that every run shares, then
 * goes down by library, size, pattern and seed to fillPattern, which sets up a fresh grid and
 * filler for a single run. Results travel back up: a TRoadRun per seed is folded into a
 * TPatternRow, the rows of a size into a summary line, and the faults into the count returned.
 * Slow or unfinished runs of these libraries show in the printout but do not add to that count.
 */
#include "bench/FillRoad.h"

#include "app/GridFillStart.h"
#include "app/NativeFile.h"
#include "bench/RoadMeasures.h"
#include "bench/RoadWindow.h"
#include "bench/ShapeRoad.h"
#include "fill/AutoFill.h"
#include "fill/FillDialogChoices.h"
#include "fill/FillHost.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/GridLibrary.h"
#include "model/HeadlessMain.h"
#include "platform/MessageBox.h"
#include "words/WordList.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const std::string DefaultListName = "Default";
// QV_STAGE_DIR has to expand to a string literal, since the paths are put together by joining
// adjacent literals.
const std::string DefaultListFile = QV_STAGE_DIR "/Word Lists/Default.lst";
const std::string TemplateFolder = QV_STAGE_DIR "/Templates";
const std::string LibraryFolder = QV_STAGE_DIR "/Templates/Grids";
/// What a run of a pattern may take at most, by the median and the worst seed.
constexpr double MedianGoalSeconds = 2;
constexpr double WorstGoalSeconds = 10;

/// A shipped grid library of crossword patterns and the template of the kind of puzzle the
/// new-puzzle wizard makes from it (the shape library takes roads of its own, see ShapeRoad.h).
struct TShippedLibrary
{
    const char *Library;
    const char *Template;
};

/// The library that goes down the shape roads (see ShapeRoad.h) instead of AutoFill's.
const std::string ShapeLibraryName = "Shapes";

// Both names become file names, Library with .glb and Template with .ctm, so a new row needs the
// two files in the stage folder.
const TShippedLibrary ShippedLibraries[] = {
    {"American", "American"},
    {"Standard", "Standard"},
    {"Barred", "Barred"},
};

// Processor time summed over all threads of the process, so only the difference of two calls means
// anything, and it can grow faster than the wall clock.
double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

/// The grid's across and down entries of two letters or more, as they read: a bar ends an
/// entry as a block does.
std::vector<std::string> gridEntries(TGrid &grid)
{
    std::vector<std::string> entries;
    // Squares count from 1 to Width and Height inclusive. A square that starts a word both ways
    // gives two entries.
    for (int y = 1; y <= grid.Height(); ++y)
        for (int x = 1; x <= grid.Width(); ++x)
            for (const TWordDirection d : {wdAcross, wdDown}) {
                const TSquare *square = grid.SquareAt(x, y);
                if (!square->IsLetterSquare() || !square->StartsWord(d))
                    continue;
                const std::string word = grid.GetWord({x, y}, d, false);
                if (word.size() >= 2)
                    entries.push_back(word);
            }
    return entries;
}

/// The Grid Filling dialog's settings for a new puzzle of a template: the template's own.
TAutoFillRec templateFillSettings(const std::string &name)
{
    // Declared before the grid made from them, so that they are destroyed after it.
    THeadlessMain main;
    TGridHost host;
    const std::unique_ptr<TGrid> made = LoadNativePuzzleFile(
        TemplateFolder + "/" + name + ".ctm", {.AsTemplate = true}, main, host, nullptr);
    // Without a puzzle the settings are the default ones; otherwise they are copied out before the
    // grid goes away.
    return made ? made->Words.FillSettings : TAutoFillRec();
}

enum class TRoadVerdict
{
    Filled,
    Unfillable,
    TimedOut
};

/// One fill of one pattern with one seed.
struct TRoadRun
{
    TRoadVerdict Verdict = TRoadVerdict::TimedOut;
    double Seconds = 0;
    double WallSeconds = 0;
    // This and the two counts below are set by checkFill, so they stay 0 for a run that ended
    // without a fill.
    double MeanScore = 0;
    int Repeats = 0;
    int Unknown = 0;
};

/// What one run needs besides its pattern and seed.
struct TRoadSetting
{
    // The list and the scores are only referred to: RunFillRoad owns them and has to keep them
    // alive through every run.
    TWordList &List;
    const std::map<std::string, int> &Scores;
    TAutoFillRec FillSettings;
    std::chrono::seconds TimeLimit;
};

// Looks up each entry in the score table and counts its uses. With CAT scored 50 and DOG 30, the
// entries CAT, DOG, CAT, XQZ give one repeat, one unknown and a mean of (50 + 30 + 50) / 4 = 32.5.
void checkFill(TGrid &grid, const std::map<std::string, int> &scores, TRoadRun &run)
{
    std::map<std::string, int> uses;
    double total = 0;
    const std::vector<std::string> entries = gridEntries(grid);
    for (const std::string &entry : entries) {
        // Only the second use counts, so a word used three times is still one repeat.
        if (++uses[entry] == 2)
            ++run.Repeats;
        const auto score = scores.find(entry);
        if (score == scores.end())
            ++run.Unknown;
        else
            total += score->second;
    }
    // Unknown entries stay in the divisor and so pull the mean down as if they scored 0.
    run.MeanScore = entries.empty() ? 0 : total / static_cast<double>(entries.size());
}

// Builds the grid from the pattern, turns the template's settings into a fill request, and pumps
// the window until the filler has a first fill, gives up or runs out of time. Everything but the
// word list is made anew, so no run sees the grid of an earlier one.
TRoadRun fillPattern(const TGridLibrary &library, int pattern, const TRoadSetting &setting,
                     uint32_t seed)
{
    THeadlessMain main({.GlobalDefaultListName = DefaultListName,
                        .OpenWordLists = {{DefaultListName, &setting.List}}});
    TGridHost host;
    const TGridPatternRec &shape = library.Pattern(pattern);
    TGrid grid(shape.Width, shape.Height, main, host);
    grid.Words.FillSettings = setting.FillSettings;
    library.ApplyPattern(grid, pattern);
    // The wizard's AutoFill starts at the first letter square.
    grid.Cursor = FirstLetterSquareFrom(grid, {1, 1}).value_or(TPoint{1, 1});
    grid.Direction = wdAcross;
    const TFillDialogChoices choices =
        LoadFillChoices(grid.Words.FillSettings, {DefaultListName}, {});
    TGridFillRequest request;
    // One list name was offered to LoadFillChoices, so index 0 stands for that list; any other
    // value leaves the request without a base list.
    request.BaseList = choices.BaseList == 0 ? &setting.List : nullptr;
    request.MinScore = choices.MinScore;
    request.Optimization = choices.Optimization;
    request.ThemeLevel = choices.ThemeLevel;
    request.Pangram = choices.Pangram;
    RoadWindow window;
    TRoadRun run;
    // Both clocks start before the filler is made, so its construction is part of the measured
    // time.
    const double start = processSeconds();
    const auto wallStart = Clock::now();
    std::unique_ptr<TAutoFill> filler = MakeGridFiller(window, grid, request);
    filler->SearchSeed = seed;
    filler->Start();
    // A filler that holds a fill pauses with at least one history entry, while one that finishes
    // here has ended without pausing on a fill. Either state ends the wait early; otherwise the
    // deadline does.
    const bool ended = window.PumpUntil(
        [&] { return filler->Finished() || (filler->HistoryCount() >= 1 && filler->Paused()); },
        wallStart + setting.TimeLimit);
    run.Seconds = processSeconds() - start;
    run.WallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
    // The time limit has to be tested first: only when the wait ended by itself does Finished tell
    // an unfillable pattern from a filled one.
    run.Verdict = !ended               ? TRoadVerdict::TimedOut
                  : filler->Finished() ? TRoadVerdict::Unfillable
                                       : TRoadVerdict::Filled;
    // The filler still has to be brought to its end, which the next wait allows 60 seconds for,
    // before the grid is read and the locals are destroyed. The seconds were taken above, so this
    // winding down is not measured.
    filler->SendCommand(run.Verdict == TRoadVerdict::Filled ? fcNone : fcCancel);
    window.PumpUntil([&] { return filler->Finished(); }, Clock::now() + std::chrono::seconds(60));
    if (run.Verdict == TRoadVerdict::Filled)
        checkFill(grid, setting.Scores, run);
    return run;
}

/// The runs of one pattern over the seeds, summed up.
struct TPatternRow
{
    double Median = 0;
    double Worst = 0;
    double WallMedian = 0;
    int Filled = 0;
    int Unfillable = 0;
    int TimedOut = 0;
    double MeanScore = 0;
    int Repeats = 0;
    // Counts runs, not words: a fill with three repeats and two unknown words adds 1.
    int Bad = 0;
};

// Runs the seeds 1 to seeds, the same ones for each pattern and each call, so rows can be
// compared.
TPatternRow runPattern(const TGridLibrary &library, int pattern, const TRoadSetting &setting,
                       int seeds)
{
    TPatternRow row;
    std::vector<double> seconds;
    std::vector<double> wall;
    std::vector<double> meanScores;
    for (int seed = 1; seed <= seeds; ++seed) {
        const TRoadRun run = fillPattern(library, pattern, setting, static_cast<uint32_t>(seed));
        // Times are kept for every ending, so a run that hit the limit weighs on the median and
        // the worst; the scores below come from filled runs alone.
        seconds.push_back(run.Seconds);
        wall.push_back(run.WallSeconds);
        row.Unfillable += run.Verdict == TRoadVerdict::Unfillable;
        row.TimedOut += run.Verdict == TRoadVerdict::TimedOut;
        if (run.Verdict != TRoadVerdict::Filled)
            continue;
        ++row.Filled;
        meanScores.push_back(run.MeanScore);
        row.Repeats += run.Repeats;
        row.Bad += run.Repeats > 0 || run.Unknown > 0 ? 1 : 0;
    }
    row.Median = Median(seconds);
    row.Worst = Largest(seconds);
    row.WallMedian = Median(wall);
    row.MeanScore = Median(meanScores);
    return row;
}

void printRow(const std::string &name, const TPatternRow &row)
{
    // Either limit is enough: a median of 1.5 s with a worst of 12 s is over, while exactly 2 s
    // and 10 s is not. runSize repeats this test for its total, so the two must change together.
    const bool overGoal = row.Median > MedianGoalSeconds || row.Worst > WorstGoalSeconds;
    std::printf("%-34s %8.3f %8.3f %8.3f %3d/%-3d %3d %3d %6.1f %4d%s\n", name.c_str(), row.Median,
                row.Worst, row.WallMedian, row.Filled, row.Filled + row.Unfillable + row.TimedOut,
                row.Unfillable, row.TimedOut, row.MeanScore, row.Repeats,
                overGoal ? "  over the goal" : "");
    // Flushed row by row, so that a long run shows its progress even when the output goes to a
    // file or a pipe.
    std::fflush(stdout);
}

/// The rows of one size of one library and the line that sums them up; the number of bad fills.
int runSize(const TShippedLibrary &shipped, const TRoadSetting &setting, int width, int height,
            int seeds, int patterns)
{
    TGridLibrary library(LibraryFolder + "/" + shipped.Library + ".glb");
    library.LoadFromFile(width, height);
    // Takes the first patterns of the library, or all of them when it holds fewer than asked for.
    const int count = std::min(patterns, library.Count());
    std::vector<double> medians;
    std::vector<double> worsts;
    int filled = 0;
    int runs = 0;
    int overGoal = 0;
    int bad = 0;
    for (int p = 0; p < count; ++p) {
        const TPatternRow row = runPattern(library, p, setting, seeds);
        printRow(std::string(shipped.Library) + " " + library.Name(p), row);
        medians.push_back(row.Median);
        worsts.push_back(row.Worst);
        filled += row.Filled;
        runs += seeds;
        overGoal += row.Median > MedianGoalSeconds || row.Worst > WorstGoalSeconds;
        bad += row.Bad;
    }
    std::printf("== %s %dx%d: %d patterns, median of medians %.3f s, largest median %.3f s, "
                "worst %.3f s, filled %d/%d runs, %d over the goal\n\n",
                shipped.Library, width, height, count, Median(medians), Largest(medians),
                Largest(worsts), filled, runs, overGoal);
    std::fflush(stdout);
    return bad;
}

int runLibrary(const TShippedLibrary &shipped, TWordList &list,
               const std::map<std::string, int> &scores, int seeds, std::chrono::seconds timeLimit,
               int patterns)
{
    const std::string file = LibraryFolder + "/" + shipped.Library + ".glb";
    if (!std::filesystem::exists(file)) {
        // The build stages every shipped library beside this program: a missing one is a fault,
        // not a road with nothing on it.
        std::printf("== %s: not staged (%s)\n\n", shipped.Library, file.c_str());
        return 1;
    }
    // The template is read once per library, and all its sizes, patterns and seeds share the
    // settings.
    const TRoadSetting setting{list, scores, templateFillSettings(shipped.Template), timeLimit};
    std::printf("%s patterns, template \"%s\": minimum score %d, optimisation %d\n",
                shipped.Library, shipped.Template, setting.FillSettings.MinScore,
                static_cast<int>(setting.FillSettings.Optimization));
    std::printf("%-34s %8s %8s %8s %7s %3s %3s %6s %4s\n", "pattern", "med cpu", "worst",
                "med wall", "filled", "unf", "out", "score", "rep");
    int bad = 0;
    for (const std::string &size : TGridLibrary(file).ListSizes()) {
        int width = 0;
        int height = 0;
        // A size reads as width then height, so "15x13" gives 15 and 13; text that does not yield
        // both numbers is passed over.
        if (std::sscanf(size.c_str(), "%dx%d", &width, &height) == 2)
            bad += runSize(shipped, setting, width, height, seeds, patterns);
    }
    return bad;
}

} // namespace

int RunFillRoad(int seeds, std::chrono::seconds timeLimit, std::chrono::seconds shapeLimit,
                int patterns, const std::string &onlyLibrary)
{
    TWordList list(DefaultListFile);
    const std::map<std::string, int> scores = ListScores(list);
    std::printf("The program's road: %s (%zu words), %d seeds a pattern, %lld s a run at most; "
                "seconds are the process's processor time from the fill's start to its first "
                "fill or its end; the goal is a median of %.0f s and a worst of %.0f s\n\n",
                DefaultListFile.c_str(), scores.size(), seeds,
                static_cast<long long>(timeLimit.count()), MedianGoalSeconds, WorstGoalSeconds);
    int bad = 0;
    // The shape library is not in ShippedLibraries, so the loop below could not mark its name as
    // known.
    bool known = onlyLibrary.empty() || onlyLibrary == ShapeLibraryName;
    for (const TShippedLibrary &shipped : ShippedLibraries)
        if (onlyLibrary.empty() || onlyLibrary == shipped.Library) {
            bad += runLibrary(shipped, list, scores, seeds, timeLimit, patterns);
            known = true;
        }
    if (onlyLibrary.empty() || onlyLibrary == ShapeLibraryName)
        bad += TShapeRoad(list, DefaultListName, scores, QV_STAGE_DIR)
                   .Run(seeds, shapeLimit, patterns);
    if (!known) {
        // A misspelt library would walk no road and pass.
        std::printf("== no shipped library is named \"%s\"\n", onlyLibrary.c_str());
        ++bad;
    }
    return bad;
}
