/*
 * Builds a puzzle on each library shape with a series of seeds, as a vocabulary puzzle and as a
 * word search, then checks and times every result. Run loads the library and hands each shape to
 * runShape, which forks a few processes at a time. A child makes the grid, drives the builder
 * through a RoadWindow, checks the grid and writes a TOutcome into a pipe. The parent reads it
 * back in finishApart, and record adds it to the shape's row. The library must be loaded before
 * any child starts, because the children use the copy they inherit through the fork.
 */
#include "bench/ShapeRoad.h"

#include "app/NativeFile.h"
#include "bench/RoadMeasures.h"
#include "bench/RoadWindow.h"
#include "common/BlacklistFile.h"
#include "common/Stream.h"
#include "fill/GridFillSearch.h"
#include "fill/KwdList.h"
#include "fill/VocabFillSettings.h"
#include "fill/VocabFiller.h"
#include "fill/WordSearchFiller.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/HeadlessMain.h"
#include "model/KeyWord.h"
#include "model/NativeFileHeader.h"
#include "words/WordList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <poll.h>
#include <set>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

/// What a run's process may take beyond the time limit before it counts as hung: the accept and
/// the check.
constexpr std::chrono::seconds EndGrace{60};
/// The runs of a shape that go at once: the builders are single threads, and the machine is
/// shared.
constexpr int RunsAtOnce = 3;

const char *kindName(TShapeRoad::TKind kind)
{
    return kind == TShapeRoad::TKind::WordSearch ? "word search" : "vocabulary";
}

const char *endingName(TShapeRoad::TEnding ending)
{
    // The switch has no default, so a compiler that warns about unhandled enumerators points here
    // when an ending is added.
    switch (ending) {
    case TShapeRoad::TEnding::Built:
        return "built";
    case TShapeRoad::TEnding::BuiltAtLimit:
        return "built, accepted at the limit";
    case TShapeRoad::TEnding::NoLayout:
        return "no layout";
    case TShapeRoad::TEnding::Failed:
        return "failed";
    case TShapeRoad::TEnding::Hung:
        return "hung";
    case TShapeRoad::TEnding::Crashed:
        return "crashed";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

// Says only that a layout was accepted, not that it passed its check; record looks at the fault
// count separately.
bool isBuilt(TShapeRoad::TEnding ending)
{
    return ending == TShapeRoad::TEnding::Built || ending == TShapeRoad::TEnding::BuiltAtLimit;
}

void setNote(TShapeRoad::TOutcome &outcome, const std::string &note)
{
    // snprintf cuts a longer note to 199 characters and always ends it with a null, so the outcome
    // keeps its fixed size for the pipe. The "%s" keeps a percent sign in a message from being
    // read as a format.
    std::snprintf(outcome.Note, sizeof outcome.Note, "%s", note.c_str());
}

/// Counts a fault of the result; the first one found is named in the note.
void fault(TShapeRoad::TOutcome &outcome, const std::string &what)
{
    if (outcome.Faults++ == 0)
        setNote(outcome, what);
}

/// The builders take the grid's own pattern when squares lie outside the outline.
bool outlined(const TGrid &grid)
{
    // One square outside the outline is enough, so the scan stops at the first. The answer depends
    // on the pattern, so the shape has to be on the grid before makeBuilder asks.
    for (int i = 0; i < grid.SquareCount(); ++i)
        if (!grid.SquareAtIndex(i).IsInGrid())
            return true;
    return false;
}

// The bounds test comes first, so callers may ask about neighbours beyond the edge: for x = 1 the
// square to the left has x = 0, and the answer is false without touching the grid.
bool holdsLetter(const TGrid &grid, int x, int y)
{
    return grid.IsInside({x, y}) && grid.GetSquare(x, y).HasLetter();
}

// Joins whole seconds and microseconds: tv_sec 1 with tv_usec 250000 gives 1.25.
double seconds(const timeval &time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

} // namespace

// The list and the scores are kept as references, so the caller must keep both alive as long as
// this object. library_ takes its path from the member stageFolder_, not from the moved-from
// parameter, which works because stageFolder_ is declared before library_ in the class. Only Run
// reads the shapes.
TShapeRoad::TShapeRoad(TWordList &list, std::string listName,
                       const std::map<std::string, int> &scores, std::string stageFolder)
    : list_(list), listName_(std::move(listName)), scores_(scores),
      stageFolder_(std::move(stageFolder)), library_(stageFolder_ + "/Templates/Grids/Shapes.glb")
{
}

// The word must match a key of the score map exactly. A score equal to the minimum passes; only a
// lower one gives a reason.
std::string TShapeRoad::unlisted(const std::string &word) const
{
    const auto found = scores_.find(word);
    if (found == scores_.end())
        return word + " is not a word of the list";
    if (found->second < TVocabFillSettings().MinScore)
        return word + " scores " + std::to_string(found->second) + ", under the dialog's minimum";
    return {};
}

// Both kinds come back through the base class, so buildOn seeds, starts and stops them in the same
// way. The grid must already carry its shape, since the vocabulary options depend on its outline.
std::unique_ptr<TVocabFiller> TShapeRoad::makeBuilder(TKind kind, RoadWindow &window, TGrid &grid)
{
    // The vocabulary dialog as it first opens, on its word-list page with the default list.
    const TVocabFillSettings settings;
    if (kind == TKind::WordSearch) {
        // The grid is turned into a word search before the filler is constructed on it.
        grid.MakeWordSearch();
        auto builder =
            std::make_unique<TWordSearchFiller>(window, grid, &list_, settings.MinScore,
                                                std::vector<std::string>{}, settings.MinLength);
        builder->Options = WordSearchOptionsFrom(settings);
        if (settings.CheckAccidental)
            builder->LoadBlacklistFile(BlacklistFile(stageFolder_ + "/Word Lists/Themes"));
        return builder;
    }
    return std::make_unique<TVocabFiller>(window, grid, &list_, settings.MinScore,
                                          std::vector<std::string>{},
                                          VocabOptionsFrom(settings, vpWordList, outlined(grid)));
}

// Runs one builder to its end on the calling thread, then judges the grid. The ending is settled
// from three things: how the builder stopped, what it told the user and how many words the check
// counted.
TShapeRoad::TOutcome TShapeRoad::buildOn(TGrid &grid, TKind kind, uint32_t seed,
                                         std::chrono::seconds timeLimit)
{
    // Declared before the builder and so destroyed after it; the builder works with this window by
    // reference.
    RoadWindow window;
    TOutcome outcome;
    std::unique_ptr<TVocabFiller> builder = makeBuilder(kind, window, grid);
    builder->SearchSeed = seed;
    builder->Start();
    // The first wait ends when the builder pauses, when it finishes or when the time limit passes.
    // The posted calls have to run on this thread meanwhile, so a plain sleep would not do.
    window.PumpUntil([&] { return builder->Paused() || builder->Finished(); },
                     Clock::now() + timeLimit);
    // Both states are read before the accept is sent. Afterwards the builder finishes in every
    // good run, and a layout found early could no longer be told from one taken at the limit.
    const bool endedAlone = builder->Finished();
    const bool stoppedItself = builder->Paused();
    if (!endedAlone)
        builder->SendCommand(fcAccept);
    // Pumping goes on after the accept, because the builder may still post calls on its way to the
    // end. If it does not finish within the grace time the grid is left unchecked, as the builder
    // may still be writing to it.
    if (!window.PumpUntil([&] { return builder->Finished(); }, Clock::now() + EndGrace)) {
        outcome.Ending = TEnding::Hung;
        return outcome;
    }
    if (kind == TKind::WordSearch)
        checkWordSearch(grid, outcome);
    else
        checkVocabulary(grid, outcome);
    std::string told;
    for (const std::string &text : window.Told())
        told += (told.empty() ? "" : "; ") + text;
    // What the builder said goes in front of the first fault, so the builder's own message
    // survives if the note is cut short.
    if (!told.empty())
        setNote(outcome, told + (outcome.Faults > 0 ? "; " + std::string(outcome.Note) : ""));
    // Finishing without an accept, or any message to the user, counts as a failure even when words
    // stand in the grid. Only after that does a word count of zero mean that there was no layout.
    if (endedAlone || !told.empty())
        outcome.Ending = TEnding::Failed;
    else if (outcome.Words == 0) {
        // The check of an untouched grid names nothing the builder did.
        outcome.Ending = TEnding::NoLayout;
        setNote(outcome, {});
    } else
        outcome.Ending = stoppedItself ? TEnding::Built : TEnding::BuiltAtLimit;
    return outcome;
}

// Called only in a run's child process. The main object, the host and the stream live on this
// stack frame, and the grid is declared after them, so it is destroyed first.
TShapeRoad::TOutcome TShapeRoad::build(TKind kind, int shape, uint32_t seed,
                                       std::chrono::seconds timeLimit)
{
    THeadlessMain main(
        {.GlobalDefaultListName = listName_, .OpenWordLists = {{listName_, &list_}}});
    TGridHost host;
    // The wizard makes the puzzle from the Shape template at the shape's size and lays the shape
    // on it.
    const TGridPatternRec &pattern = library_.Pattern(shape);
    TMemoryStream stream(ReadNativeFile(stageFolder_ + "/Templates/Shape.ctm"));
    TNativeFileStart start = ReadNativeFileStart(stream);
    // The template's own size is replaced before the grid is read, so the grid is made at the
    // shape's size and ApplyPattern finds matching dimensions.
    start.Width = pattern.Width;
    start.Height = pattern.Height;
    TNativeLoadRequest request;
    request.ReadSquares = false;
    request.AsTemplate = true;
    const std::unique_ptr<TGrid> grid =
        std::move(ReadNativeGrid(stream, start, request, main, host, nullptr).Grid);
    grid->SetSymmetry(symNone);
    library_.ApplyPattern(*grid, shape);
    return buildOn(*grid, kind, seed, timeLimit);
}

// Forks a child that builds and reports, and returns to the parent at once. If the pipe or the
// fork fails, Pid stays negative and the outcome keeps its default of Crashed with a note, which
// finishApart passes on unchanged.
TShapeRoad::TChild TShapeRoad::startApart(TKind kind, int shape, uint32_t seed,
                                          std::chrono::seconds timeLimit)
{
    TChild child;
    // Taken before the fork, so the wall time includes starting the process.
    child.WallStart = Clock::now();
    int channel[2];
    if (pipe(channel) != 0) {
        setNote(child.Run.Outcome, "no pipe");
        return child;
    }
    child.Pid = fork();
    if (child.Pid == 0) {
        close(channel[0]);
        TOutcome outcome;
        // An exception must not leave the child's branch, or the child would unwind into the
        // parent's code and carry on with the remaining runs.
        try {
            outcome = build(kind, shape, seed, timeLimit);
        } catch (const std::exception &error) {
            outcome.Ending = TEnding::Failed;
            setNote(outcome, error.what());
        }
        // The outcome is a little over 200 bytes, below the 512 that POSIX guarantees as the least
        // atomic pipe write, so it goes in one piece and the parent can fetch it with one read.
        const ssize_t written = write(channel[1], &outcome, sizeof outcome);
        // _exit skips the stdio flush and the exit handlers. With exit, any text still buffered
        // from the parent at the fork would be printed a second time.
        _exit(written == sizeof outcome ? 0 : 1);
    }
    // The parent must give up its write end here, before the next fork. Otherwise a child that
    // died without reporting would never show as end of file, and poll would wait out the whole
    // deadline.
    close(channel[1]);
    if (child.Pid < 0) {
        close(channel[0]);
        setNote(child.Run.Outcome, "no process");
        return child;
    }
    child.Channel = channel[0];
    return child;
}

TShapeRoad::TRun TShapeRoad::finishApart(TChild &child, std::chrono::seconds timeLimit)
{
    TRun &run = child.Run;
    if (child.Pid <= 0)
        return run;
    // The child may use the time limit plus one grace period inside buildOn; the second covers the
    // setup and the check. With a limit of 10 s the parent waits until 130 s after the start.
    const auto deadline = child.WallStart + timeLimit + EndGrace * 2;
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd ready{child.Channel, POLLIN, 0};
    // The wait is clamped at zero, because a negative timeout would make poll wait without end. A
    // result of 0 means that the time ran out with neither data nor a closed pipe.
    if (poll(&ready, 1, static_cast<int>(std::max<long long>(0, wait.count()))) == 0) {
        kill(child.Pid, SIGKILL);
        run.Outcome.Ending = TEnding::Hung;
    } else if (read(child.Channel, &run.Outcome, sizeof run.Outcome) != sizeof run.Outcome) {
        // A child that dies closes the pipe, so read returns 0 bytes. Resetting the outcome brings
        // back the default ending, Crashed, and drops any partly read bytes.
        run.Outcome = TOutcome();
    }
    run.WallSeconds = std::chrono::duration<double>(Clock::now() - child.WallStart).count();
    close(child.Channel);
    int status = 0;
    rusage usage{};
    // Collects the child so that no zombie stays behind, and gives the processor time of this
    // child alone; getrusage would add up all the children waited for.
    wait4(child.Pid, &status, 0, &usage);
    run.Seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return run;
}

void TShapeRoad::checkWordSearch(const TGrid &grid, TOutcome &outcome) const
{
    std::set<std::string> seen;
    for (const auto &keyWord : grid.KeyWords) {
        std::string letters;
        // The word is read back from the squares it claims, with '?' for a position off the grid,
        // so it can be compared with what the builder recorded.
        for (const TPoint p : keyWord->SquarePositions())
            letters += grid.IsInside(p) ? static_cast<char>(grid.GetSquare(p).Letter) : '?';
        const int direction =
            keyWord->IsLine() ? DirectionBetween(keyWord->Start, keyWord->End) : -1;
        // Directions 0 to 3 pass as forwards. A word that is not on a line gets -1 and fails the
        // same test.
        const bool forwards = direction >= 0 && direction <= 3;
        // The tests form one chain, so a word adds at most one fault, and only a listed word
        // enters the set of words seen.
        if (letters != keyWord->DisplayLetters)
            fault(outcome, keyWord->DisplayLetters + " reads " + letters + " in the grid");
        else if (!unlisted(letters).empty())
            fault(outcome, unlisted(letters));
        else if (!seen.insert(letters).second)
            fault(outcome, letters + " twice");
        else if (!forwards)
            fault(outcome, letters + " runs backwards");
    }
    outcome.Words = static_cast<int>(grid.KeyWords.size());
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        if (square.IsLetterSquare() && !square.HasLetter())
            fault(outcome, "an empty letter square");
    }
}

void TShapeRoad::checkVocabulary(const TGrid &grid, TOutcome &outcome) const
{
    // Words are found from the letters alone, without the builder's own record. A run is read only
    // from its first letter: with CAT at x = 2 to 4, the word is read at x = 2, while x = 3 and 4
    // have a letter before them and are skipped.
    std::set<std::string> seen;
    for (int y = 1; y <= grid.Height(); ++y)
        for (int x = 1; x <= grid.Width(); ++x) {
            if (!holdsLetter(grid, x, y))
                continue;
            bool crossed = false;
            for (const TPoint step : {TPoint{1, 0}, TPoint{0, 1}}) {
                // Set before the skip below, so that the middle and last letters of a run also
                // count as part of a word.
                crossed |= holdsLetter(grid, x + step.X, y + step.Y) ||
                           holdsLetter(grid, x - step.X, y - step.Y);
                if (holdsLetter(grid, x - step.X, y - step.Y))
                    continue;
                std::string word;
                for (TPoint p{x, y}; holdsLetter(grid, p.X, p.Y); p = {p.X + step.X, p.Y + step.Y})
                    word += static_cast<char>(grid.GetSquare(p).Letter);
                // A single letter is no word in this direction; it may still belong to one in the
                // other.
                if (word.size() < 2)
                    continue;
                ++outcome.Words;
                if (!unlisted(word).empty())
                    fault(outcome, unlisted(word));
                else if (!seen.insert(word).second)
                    fault(outcome, word + " twice");
            }
            if (!crossed)
                fault(outcome, "a letter in no word");
        }
}

void TShapeRoad::record(TRow &row, int seed, const TRun &run)
{
    const TOutcome &outcome = run.Outcome;
    std::printf("  seed %2d: %s, %d words, check %s, %.3f s, wall %.3f s%s%s\n", seed,
                endingName(outcome.Ending), outcome.Words,
                !isBuilt(outcome.Ending) ? "none"
                : outcome.Faults == 0    ? "passed"
                                         : "FAILED",
                run.Seconds, run.WallSeconds, outcome.Note[0] ? ": " : "", outcome.Note);
    row.Seconds.push_back(run.Seconds);
    row.Wall.push_back(run.WallSeconds);
    row.Words.push_back(outcome.Words);
    // A layout with faults counts as built and as bad, so the two can add up to more than the
    // number of runs. With 5 seeds, 4 built and one of those faulty, Built is 4 and Bad is 2.
    row.Built += isBuilt(outcome.Ending);
    row.AtLimit += outcome.Ending == TEnding::BuiltAtLimit;
    row.Bad += !isBuilt(outcome.Ending) || outcome.Faults > 0;
}

TShapeRoad::TRow TShapeRoad::runShape(TKind kind, int shape, int seeds,
                                      std::chrono::seconds timeLimit)
{
    TRow row;
    // Seeds go in batches, and a batch ends before the next one starts: 7 seeds run as 1 to 3, 4
    // to 6 and 7 alone. Results are collected in seed order, so the printed lines keep that order
    // whichever child ends first.
    for (int first = 1; first <= seeds; first += RunsAtOnce) {
        const int last = std::min(seeds, first + RunsAtOnce - 1);
        std::vector<TChild> children;
        for (int seed = first; seed <= last; ++seed)
            children.push_back(startApart(kind, shape, static_cast<uint32_t>(seed), timeLimit));
        for (int seed = first; seed <= last; ++seed)
            record(row, seed, finishApart(children[seed - first], timeLimit));
    }
    return row;
}

int TShapeRoad::Run(int seeds, std::chrono::seconds timeLimit, int shapes)
{
    library_.LoadFromFile(0, 0);
    if (library_.Count() == 0) {
        // A road that reads no shape would pass having built nothing.
        std::printf("== Shapes: no shape read from %s/Templates/Grids/Shapes.glb\n\n",
                    stageFolder_.c_str());
        return 1;
    }
    // Asking for more shapes than the library holds runs them all.
    const int count = std::min(shapes, library_.Count());
    int bad = 0;
    for (const TKind kind : {TKind::Vocabulary, TKind::WordSearch}) {
        std::printf("Shapes, the %s road: the Shape template, the dialog's defaults, list \"%s\"; "
                    "each run a process of its own, its processor seconds from wait4, from its "
                    "start until its builder stops by itself or the limit of %lld s (then the "
                    "layout shown is accepted), the accept and the check\n",
                    kindName(kind), listName_.c_str(), static_cast<long long>(timeLimit.count()));
        if (kind == TKind::WordSearch && list_.WordCount() >= MaxWordSearchListWords)
            std::printf("The dialog offers no list of %d words or more to a word search; the "
                        "road hands the builder this one all the same\n",
                        MaxWordSearchListWords);
        std::vector<double> medians;
        std::vector<double> worsts;
        int built = 0;
        int atLimit = 0;
        int failed = 0;
        for (int shape = 0; shape < count; ++shape) {
            const TGridPatternRec &pattern = library_.Pattern(shape);
            std::printf("%s %dx%d, %s\n", library_.Name(shape).c_str(), pattern.Width,
                        pattern.Height, kindName(kind));
            const TRow row = runShape(kind, shape, seeds, timeLimit);
            std::printf("%-34s med cpu %8.3f  worst %8.3f  med wall %8.3f  built %d/%d  "
                        "at the %llds limit %d  med words %.0f\n",
                        library_.Name(shape).c_str(), Median(row.Seconds), Largest(row.Seconds),
                        Median(row.Wall), row.Built, seeds,
                        static_cast<long long>(timeLimit.count()), row.AtLimit, Median(row.Words));
            std::fflush(stdout);
            medians.push_back(Median(row.Seconds));
            worsts.push_back(Largest(row.Seconds));
            built += row.Built;
            atLimit += row.AtLimit;
            // Counts the runs without an accepted layout; faulty layouts are left to bad, which is
            // the return value and adds up both roads.
            failed += seeds - row.Built;
            bad += row.Bad;
        }
        std::printf("== Shapes, %s: %d shapes, median of medians %.3f s, worst %.3f s, built "
                    "%d (%d of them accepted at the %lld s limit), failed %d of %d runs\n\n",
                    kindName(kind), count, Median(medians), Largest(worsts), built, atLimit,
                    static_cast<long long>(timeLimit.count()), failed, count * seeds);
        std::fflush(stdout);
    }
    return bad;
}
