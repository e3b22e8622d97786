// Times the grid filler against the peer filler Qxw (Debian package qxw, not installed by the
// setup script: `apt-get install qxw` before running this benchmark), on the same grids and the
// same words, in one run.
//
// Usage: fill [--seeds N] [--limit SECONDS] [--restart-unit FAILURES] [--fills FILE]
//             [--list a|b] [--without-qxw] [--proof-limit SECONDS] [--prove-timeouts]
//             [GRID_FOLDER]
//        fill --road [--seeds N] [--limit SECONDS] [--shape-limit SECONDS] [--patterns N]
//                    [--library NAME]
//        fill --help
//   GRID_FOLDER holds one grid a file, one text line a row: "#" a block, "." an empty square, a
//   letter a given letter (default: the shared test data's grids folder).
//   Ours runs each grid with the seeds 1 to N (default 10) and reports the median and the worst
//   time; a restart unit of 0 turns restarts off (the default is the program's). Ours fills a
//   grid one connected part after another, each without the words of those before; a part that
//   then fails is "unfillable" only when it fails on its own as well, else "undecided". --fills
//   writes every run of ours (list, grid, seed, verdict, processor seconds, letters) to FILE, so
//   that two builds' fills can be compared; --list runs only one of the two lists below;
//   --without-qxw leaves the peer out. `fill --one GRID LIST SEED` is one run of ours in a process
//   of its own, as the benchmark starts it (see Timing). Every grid that a seed of ours calls
//   unfillable is proved so by the SAT solver CaDiCaL (Debian package cadical) on its own encoding
//   of the grid and the list (see tests/support/FillSatProblem.h), within --proof-limit seconds
//   (default 600): column "proof" says "unsat" when the solver agrees, "unsat-pruned" when pruning
//   each slot's words by its crossings, before the solver, already leaves a slot without words,
//   "FILLABLE" with a checked fill of the solver's when ours was wrong. When the solver runs out
//   of time on the whole grid, the proof goes by cases (see tests/support/FillSatSplit.h), each
//   case within the same limit, all processors at once: "unsat-split(N)" when all N cases of the
//   split slot's words are unsatisfiable, else "unknown". --prove-timeouts asks the solver about
//   the grids that no seed of ours decided (out of time or undecided), too.
//   --road runs the program's own road instead (see FillRoad.h): every pattern (or the first N
//   of each size) of every staged grid library (or of the one named), the Grid Filling dialog's
//   settings of the kind's template, the staged default word list with its scores; it fails
//   when a fill uses a word twice or a word that is not in the list. The shapes (--library
//   Shapes, or the first N of them) go to the vocabulary-puzzle and word-search builders with
//   the vocabulary dialog's defaults, each run accepted when its builder stops by itself or at
//   the --shape-limit (default 5 s; the vocabulary builder improves its layout until it is
//   stopped, so most of its runs end there, and the table says how many) and checked (see
//   ShapeRoad.h); it fails when a builder fails or its layout does not pass the check, or when
//   the road reads no shape or a shipped library is not staged.
//
// Two word lists are built in the run: (a) Debian's wbritish-huge, (b) SCOWL english-words
// levels 10 to 50; each letters only, upper case, no duplicates, every word scoring 50. Both
// programs get exactly these words: ours as a word-list file, Qxw as a plain-text dictionary.
//
// Timing. Both programs run alike, as a whole process started with an argument vector: Qxw as
// `qxw -b -d LIST DECK`, ours as this program again (`fill --one GRID LIST SEED`), each reading its
// word list, filling and writing the fill. Each is timed by its processor seconds (user and
// system, all its threads, as wait4 reports them) and by the wall clock from start to exit; the
// ratios quoted are those of processor seconds, which other work on a loaded machine does not
// inflate, and the wall-clock ratio is printed beside them. Each run has the time limit (60 s
// unless given) per grid. A fill is reported only after it has been checked: every entry a word
// of the list, crossings agreeing, given letters kept.

#include "bench/FillRoad.h"
#include "common/AutoFillRec.h"
#include "common/Stream.h"
#include "common/WordFormat.h"
#include "fill/GridFillSearch.h"
#include "model/RandomGenerator.h"
#include "tests/support/FillSatProblem.h"
#include "tests/support/FillSatSplit.h"
#include "words/WordList.h"
#include "words/WordListBlock.h"
#include "words/WordListIndex.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

struct TBenchOptions
{
    int Seeds = 10;
    std::chrono::seconds TimeLimit{60};
    int64_t RestartUnit = TGridFillOptions().RestartUnit;
    std::string FillsFile;
    char OnlyList = 0;
    bool WithQxw = true;
    bool Road = false;
    int RoadPatterns = std::numeric_limits<int>::max();
    /// The vocabulary builder improves its layout until it is stopped, so most of its builds run
    /// to this limit: at the grids' minute, the shape road took some two and a half hours.
    std::chrono::seconds ShapeLimit{5};
    std::string RoadLibrary;
    int ProofLimit = 600;
    bool ProveTimeouts = false;
    std::string GridFolder = QV_TESTDATA_DIR "/grids";
    /// GRID LIST SEED of --one.
    std::vector<std::string> OneRun;
    bool Help = false;
};
TBenchOptions Options;
const std::string QxwProgram = "/usr/games/qxw";
constexpr int QxwUnfillable = 4;

enum class TVerdict
{
    Filled,
    Unfillable,
    TimedOut,
    /// A part fills on its own but not beside the words of the parts filled before it.
    Undecided,
    Invalid
};

/// No verdict on the grid: out of time, or only a part's failure beside the others' words.
bool undecided(TVerdict verdict)
{
    return verdict == TVerdict::TimedOut || verdict == TVerdict::Undecided;
}

const char *verdictName(TVerdict verdict)
{
    switch (verdict) {
    case TVerdict::Filled:
        return "filled";
    case TVerdict::Unfillable:
        return "unfillable";
    case TVerdict::TimedOut:
        return "timeout";
    case TVerdict::Undecided:
        return "undecided";
    default:
        return "INVALID";
    }
}

struct TResult
{
    TVerdict Verdict = TVerdict::TimedOut;
    /// Processor seconds of the whole process.
    double Seconds = 0;
    double WallSeconds = 0;
    std::string Letters;
};

// --- Word lists --------------------------------------------------------------------------------

/// Lines made only of letters a-z/A-Z, upper-cased.
void addWords(const std::string &file, std::set<std::string> &words)
{
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 2 || line.size() > 50 ||
            !std::all_of(line.begin(), line.end(), [](char c) {
                return std::isalpha(static_cast<unsigned char>(c)) &&
                       static_cast<unsigned char>(c) < 128;
            }))
            continue;
        for (char &c : line)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        words.insert(line);
    }
}

void writeListFile(const std::string &path, const std::set<std::string> &words)
{
    std::map<int, std::vector<std::string>> byLength;
    for (const std::string &word : words)
        byLength[static_cast<int>(word.size())].push_back(word);
    TFileStream file(path, TFileStream::Mode::Create);
    file.Seek(WordListHeaderSize);
    TWordListIndex index;
    index.Info = "fill benchmark";
    for (int c = 0; c < 256; ++c)
        index.LetterMap[c] = static_cast<unsigned char>(c);
    for (auto &[length, group] : byLength) {
        TWordBlockEncoder encoder(length, static_cast<uint32_t>(file.Position()));
        for (const std::string &word : group)
            encoder.Add(word, 50);
        file.WriteBytes(encoder.TakeBytes());
        index.SetTable(length, encoder.FinishTable());
        index.WordCount += encoder.Count();
    }
    index.Write(file);
}

// --- Grids -------------------------------------------------------------------------------------

struct TEntry
{
    std::vector<int> Cells;
};

struct TGridFile
{
    std::string Name;
    std::vector<std::string> Rows;
    int Width = 0;
    int Height = 0;
    std::vector<TEntry> Entries;
};

TGridFile readGrid(const std::filesystem::path &path)
{
    TGridFile grid;
    grid.Name = path.stem().string();
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            grid.Rows.push_back(line);
    grid.Height = static_cast<int>(grid.Rows.size());
    for (const auto &row : grid.Rows)
        grid.Width = std::max(grid.Width, static_cast<int>(row.size()));
    for (auto &row : grid.Rows)
        row.resize(grid.Width, '#');
    const auto open = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < grid.Width && y < grid.Height && grid.Rows[y][x] != '#';
    };
    for (int y = 0; y < grid.Height; ++y)
        for (int x = 0; x < grid.Width; ++x)
            for (const bool across : {true, false}) {
                const int dx = across ? 1 : 0;
                const int dy = across ? 0 : 1;
                if (!open(x, y) || open(x - dx, y - dy) || !open(x + dx, y + dy))
                    continue;
                TEntry entry;
                for (int i = 0; open(x + dx * i, y + dy * i); ++i)
                    entry.Cells.push_back((y + dy * i) * grid.Width + x + dx * i);
                grid.Entries.push_back(entry);
            }
    return grid;
}

/// Whether letters fill the grid: every entry with an empty square a word of the list, given
/// letters kept.
bool validFill(const TGridFile &grid, const std::string &letters,
               const std::set<std::string> &words)
{
    for (const TEntry &entry : grid.Entries) {
        // An entry given whole (a theme entry) need not be a word of the list.
        std::string word;
        bool hadBlank = false;
        for (const int cell : entry.Cells) {
            word += letters[cell];
            hadBlank = hadBlank || grid.Rows[cell / grid.Width][cell % grid.Width] == '.';
        }
        if (hadBlank && !words.count(word))
            return false;
    }
    for (int cell = 0; cell < grid.Width * grid.Height; ++cell) {
        const char given = grid.Rows[cell / grid.Width][cell % grid.Width];
        if (given != '#' && given != '.' &&
            std::toupper(static_cast<unsigned char>(given)) != letters[cell])
            return false;
    }
    return true;
}

// --- Ours --------------------------------------------------------------------------------------

/// Takes the first fill of each connected part of the grid.
class FirstFill : public TGridFillEvents
{
public:
    bool CompleteFill() override { return true; }
};

/// Fills, in the image, the part of the grid that the entry is in: its first fill, with no word
/// that the grid holds already.
TVerdict fillPart(TFillGridImage &image, const TEntry &entry, TWordList &list,
                  const std::shared_ptr<TRandomGenerator> &random, std::atomic<int32_t> &command)
{
    std::atomic<int32_t> refill{0};
    image.Cursor = image.PointOf(entry.Cells[0]);
    image.Direction =
        entry.Cells.size() > 1 && entry.Cells[1] == entry.Cells[0] + 1 ? wdAcross : wdDown;
    TGridFillOptions options;
    options.Mode = foWeak;
    options.RestartUnit = Options.RestartUnit;
    TGridFillSearch search(
        image, options, [random](uint32_t n) { return random->Below(n); }, command, refill);
    FirstFill events;
    if (search.BuildWordSlots(list, events) != srReady)
        return TVerdict::Unfillable;
    const TSearchOutcome outcome = search.Search(events);
    if (outcome != TSearchOutcome::Accepted)
        return outcome == TSearchOutcome::Failed ? TVerdict::Unfillable : TVerdict::TimedOut;
    for (size_t i = 0; i < image.Cells.size(); ++i)
        image.Cells[i].Letter = search.Letters()[i];
    return TVerdict::Filled;
}

/// Ours inside the process that --one started: the verdict and the letters, not yet checked.
/// The filler fills one connected part at a time, so the parts are filled one after another,
/// each without the words of those before it.
TResult runOurs(const TGridFile &grid, const std::string &listPath, uint32_t seed)
{
    std::atomic<int32_t> command{0};
    std::mutex mutex;
    std::condition_variable stop;
    bool done = false;
    const auto start = Clock::now();
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!stop.wait_until(lock, start + Options.TimeLimit, [&] { return done; }))
            command = fcCancel;
    });
    TWordList list(listPath);
    std::vector<std::string> rows = grid.Rows;
    for (auto &row : rows)
        for (char &c : row)
            if (c != '#' && c != '.')
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    TFillGridImage image = TFillGridImage::FromRows(rows);
    const TFillGridImage given = image;
    TResult result;
    auto random = std::make_shared<TRandomGenerator>(seed);
    for (bool earlierPartFilled = false;; earlierPartFilled = true) {
        // The next part of the grid: the first word that still has an empty square.
        const auto next =
            std::find_if(grid.Entries.begin(), grid.Entries.end(), [&](const TEntry &e) {
                return std::any_of(e.Cells.begin(), e.Cells.end(), [&](int c) {
                    return image.Cells[c].Letter == UnfilledLetterCode;
                });
            });
        if (next == grid.Entries.end()) {
            result.Verdict = TVerdict::Filled;
            break;
        }
        result.Verdict = fillPart(image, *next, list, random, command);
        // A part that fails beside the words of the parts before it proves nothing of the grid
        // unless it fails on its own, too.
        if (result.Verdict == TVerdict::Unfillable && earlierPartFilled) {
            TFillGridImage alone = given;
            const TVerdict own = fillPart(alone, *next, list, random, command);
            result.Verdict = own == TVerdict::Filled ? TVerdict::Undecided : own;
        }
        if (result.Verdict != TVerdict::Filled)
            break;
    }
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    stop.notify_all();
    watchdog.join();
    for (const auto &cell : image.Cells)
        result.Letters += cell.Letter == UnfilledLetterCode ? '.' : cell.Letter;
    return result;
}

// --- Processes ---------------------------------------------------------------------------------

/// A child process as it ended, timed alike for both programs.
struct TProcessRun
{
    bool Started = false;
    bool TimedOut = false;
    int ExitCode = -1;
    double Seconds = 0;
    double WallSeconds = 0;
};

double seconds(const timeval &time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

/// Starts a program with an argument vector, its output into a file, and waits for it within
/// the time limit; its processor seconds are its own and its threads', from wait4.
TProcessRun runProcess(std::vector<std::string> args, const std::string &output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (auto &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    TProcessRun run;
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    run.Started = true;
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, WNOHANG, &usage) != pid) {
        if (Clock::now() - start > Options.TimeLimit) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            run.TimedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.WallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.Seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

/// The grid as rows of a file, for ours to read in its own process.
std::string writeGridRows(const TGridFile &grid, const std::string &folder)
{
    const std::string path = folder + "/" + grid.Name + ".grid";
    std::ofstream out(path);
    for (const std::string &row : grid.Rows)
        out << row << "\n";
    return path;
}

/// Ours as a process of its own: this program with --one, which prints the verdict and the
/// letters.
TResult runOursProcess(const TGridFile &grid, const std::string &listPath,
                       const std::string &folder, const std::set<std::string> &words, uint32_t seed)
{
    const std::string output = folder + "/" + grid.Name + ".ours";
    const TProcessRun process =
        runProcess({"/proc/self/exe", "--one", writeGridRows(grid, folder), listPath,
                    std::to_string(seed), "--restart-unit", std::to_string(Options.RestartUnit),
                    "--limit", std::to_string(Options.TimeLimit.count())},
                   output);
    TResult result;
    result.Seconds = process.Seconds;
    result.WallSeconds = process.WallSeconds;
    if (process.TimedOut)
        return result;
    std::ifstream in(output);
    std::string verdict;
    in >> verdict >> result.Letters;
    result.Verdict = verdict == verdictName(TVerdict::Filled)       ? TVerdict::Filled
                     : verdict == verdictName(TVerdict::Unfillable) ? TVerdict::Unfillable
                     : verdict == verdictName(TVerdict::TimedOut)   ? TVerdict::TimedOut
                     : verdict == verdictName(TVerdict::Undecided)  ? TVerdict::Undecided
                                                                    : TVerdict::Invalid;
    if (result.Verdict == TVerdict::Filled && !validFill(grid, result.Letters, words))
        result.Verdict = TVerdict::Invalid;
    return result;
}

/// The --one run inside its own process.
int runOne(const std::string &gridPath, const std::string &listPath, uint32_t seed)
{
    const TResult result = runOurs(readGrid(gridPath), listPath, seed);
    std::printf("%s\n%s\n", verdictName(result.Verdict), result.Letters.c_str());
    return 0;
}

// --- Qxw ---------------------------------------------------------------------------------------

std::string cellName(const TGridFile &grid, int cell)
{
    char name[32];
    std::snprintf(name, sizeof name, "c%02d%02d", cell / grid.Width + 1, cell % grid.Width + 1);
    return name;
}

void writeDeck(const TGridFile &grid, const std::string &path)
{
    std::ofstream deck(path);
    for (const TEntry &entry : grid.Entries) {
        std::string pattern;
        bool given = false;
        for (size_t i = 0; i < entry.Cells.size(); ++i) {
            deck << (i ? " " : "") << cellName(grid, entry.Cells[i]);
            const char c = grid.Rows[entry.Cells[i] / grid.Width][entry.Cells[i] % grid.Width];
            given = given || c != '.';
            pattern +=
                c == '.' ? '?' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (given)
            deck << " =" << pattern;
        deck << "\n";
    }
}

TResult runQxw(const TGridFile &grid, const std::string &dictionary, const std::string &folder,
               const std::set<std::string> &words)
{
    const std::string deck = folder + "/" + grid.Name + ".deck";
    const std::string output = folder + "/" + grid.Name + ".out";
    writeDeck(grid, deck);
    const TProcessRun process = runProcess({QxwProgram, "-b", "-d", dictionary, deck}, output);
    TResult result;
    result.Seconds = process.Seconds;
    result.WallSeconds = process.WallSeconds;
    if (process.TimedOut)
        return result;
    if (!process.Started) {
        result.Verdict = TVerdict::Invalid;
        return result;
    }
    const int code = process.ExitCode;
    if (code == QxwUnfillable) {
        result.Verdict = TVerdict::Unfillable;
        return result;
    }
    std::string letters(static_cast<size_t>(grid.Width) * grid.Height, '#');
    std::ifstream in(output);
    bool complete = code == 0;
    size_t seen = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 2 || line[0] != 'W')
            continue;
        std::istringstream fields(line.substr(1));
        size_t index = 0;
        std::string answer;
        fields >> index >> answer;
        if (index >= grid.Entries.size() || answer.size() != grid.Entries[index].Cells.size()) {
            complete = false;
            continue;
        }
        ++seen;
        for (size_t i = 0; i < answer.size(); ++i)
            letters[grid.Entries[index].Cells[i]] =
                static_cast<char>(std::toupper(static_cast<unsigned char>(answer[i])));
    }
    result.Verdict = complete && seen == grid.Entries.size() && validFill(grid, letters, words)
                         ? TVerdict::Filled
                         : TVerdict::Invalid;
    return result;
}

// --- The run -------------------------------------------------------------------------------------

struct TList
{
    std::string Name;
    std::set<std::string> Words;
};

std::vector<TList> makeLists()
{
    TList huge{"(a) wbritish-huge", {}};
    addWords("/usr/share/dict/british-english-huge", huge.Words);
    TList scowl{"(b) scowl english-words 10-50", {}};
    for (const char *level : {"10", "20", "35", "40", "50"})
        addWords(std::string("/usr/share/dict/scowl/english-words.") + level, scowl.Words);
    return {huge, scowl};
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// Ours over the seeds: the median and the worst run; the worst's verdict stands for the grid
/// unless a run was invalid.
struct TSeedRuns
{
    TResult Median;
    TResult Worst;
    bool SomeUnfillable = false;
    bool NoneDecided = true;
};

/// One line a run, for comparing the fills of two builds.
void recordFill(const std::string &listName, const std::string &gridName, int seed,
                const TResult &run)
{
    if (Options.FillsFile.empty())
        return;
    std::ofstream out(Options.FillsFile, std::ios::app);
    out << listName << "\t" << gridName << "\t" << seed << "\t" << verdictName(run.Verdict) << "\t"
        << run.Seconds << "\t" << (run.Verdict == TVerdict::TimedOut ? "" : run.Letters) << "\n";
}

TSeedRuns runOursOverSeeds(const TGridFile &grid, const std::string &listPath,
                           const std::string &folder, const TList &list)
{
    std::vector<TResult> runs;
    for (int seed = 1; seed <= Options.Seeds; ++seed) {
        runs.push_back(
            runOursProcess(grid, listPath, folder, list.Words, static_cast<uint32_t>(seed)));
        recordFill(list.Name, grid.Name, seed, runs.back());
    }
    std::sort(runs.begin(), runs.end(),
              [](const TResult &a, const TResult &b) { return a.Seconds < b.Seconds; });
    TSeedRuns result{runs[runs.size() / 2], runs.back()};
    for (const TResult &run : runs) {
        if (run.Verdict == TVerdict::Invalid)
            result.Worst.Verdict = TVerdict::Invalid;
        result.SomeUnfillable = result.SomeUnfillable || run.Verdict == TVerdict::Unfillable;
        result.NoneDecided = result.NoneDecided && undecided(run.Verdict);
    }
    return result;
}

/// The proof by cases of a grid that the solver did not decide whole: "unsat-split" with the
/// split slot's word count, or "unknown".
std::string proveByCases(const std::string &letters, const std::vector<std::vector<int>> &slots,
                         const std::vector<std::string> &words, const std::set<std::string> &used,
                         const std::string &folder)
{
    // Four crossings reach far enough on the 15 x 15 to 22 x 22 grids that their cases are
    // unsatisfiable where the grid is, and near enough that the solver decides each in seconds.
    const FillSatSplit split(letters, slots, words, used, 4);
    const FillSatSplit::TResult result = split.Solve(
        folder, Options.ProofLimit, static_cast<int>(std::thread::hardware_concurrency()));
    if (result.Answer != FillSatProblem::TAnswer::Unfillable)
        return "unknown";
    return "unsat-split(" + std::to_string(result.Cases) + ")";
}

/// What the SAT solver says of the grid with the list: "unsat", "unsat-pruned" (the pruning of
/// the slots' words before the solver left a slot without words), "FILLABLE" (the solver's fill
/// checked like ours), "BAD-PROOF" (a fill of the solver's that is none) or "unknown".
std::string proveVerdict(const TGridFile &grid, const TList &list, const std::string &folder)
{
    std::string letters;
    for (const auto &row : grid.Rows)
        for (const char c : row)
            letters += c == '.' ? UnfilledLetterCode
                                : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<std::vector<int>> slots;
    std::set<std::string> used;
    for (const TEntry &entry : grid.Entries) {
        std::string word;
        for (const int cell : entry.Cells)
            word += letters[cell];
        if (word.find(UnfilledLetterCode) == std::string::npos)
            used.insert(word);
        else
            slots.push_back(entry.Cells);
    }
    const std::vector<std::string> words(list.Words.begin(), list.Words.end());
    const FillSatProblem problem(letters, slots, words, used);
    const FillSatProblem::TSolution proof = problem.Solve(folder, Options.ProofLimit);
    switch (proof.Answer) {
    case FillSatProblem::TAnswer::Unfillable:
        return proof.ByPruning ? "unsat-pruned" : "unsat";
    case FillSatProblem::TAnswer::Fillable:
        return validFill(grid, proof.Letters, list.Words) ? "FILLABLE" : "BAD-PROOF";
    default:
        return proveByCases(letters, slots, words, used, folder);
    }
}

void benchList(const TList &list, const std::vector<TGridFile> &grids, const std::string &folder)
{
    const std::string listPath = folder + "/words.lst";
    const std::string dictionary = folder + "/words.txt";
    writeListFile(listPath, list.Words);
    {
        std::ofstream out(dictionary);
        for (const std::string &word : list.Words)
            out << word << "\n";
    }
    std::printf("\nList %s: %zu words; ours over %d seeds, restart unit %lld\n", list.Name.c_str(),
                list.Words.size(), Options.Seeds, static_cast<long long>(Options.RestartUnit));
    std::printf("Seconds are processor seconds of the whole process; wall: wall-clock seconds of "
                "ours' median seed and of qxw; the ratios are of processor seconds, wall/qxw of "
                "wall-clock seconds\n");
    std::printf("%-28s %9s %9s %-10s %6s %8s %9s %8s %-10s %7s %7s %8s %s\n", "grid", "median s",
                "worst s", "ours", "w/med", "wall", "qxw s", "qxw wall", "qxw", "med/qxw",
                "wst/qxw", "wall/qxw", "proof");
    std::vector<double> ratios, worstRatios, wallRatios;
    std::map<std::string, int> counts;
    for (const TGridFile &grid : grids) {
        const TSeedRuns ours = runOursOverSeeds(grid, listPath, folder, list);
        const TResult qxw =
            Options.WithQxw ? runQxw(grid, dictionary, folder, list.Words) : TResult{};
        const bool bothDecided =
            !undecided(ours.Worst.Verdict) && qxw.Verdict != TVerdict::TimedOut;
        const double qxwSeconds = std::max(qxw.Seconds, 1e-6);
        const double qxwWall = std::max(qxw.WallSeconds, 1e-6);
        if (bothDecided) {
            ratios.push_back(ours.Median.Seconds / qxwSeconds);
            worstRatios.push_back(ours.Worst.Seconds / qxwSeconds);
            wallRatios.push_back(ours.Median.WallSeconds / qxwWall);
        }
        const std::string proof = ours.SomeUnfillable || (Options.ProveTimeouts && ours.NoneDecided)
                                      ? proveVerdict(grid, list, folder)
                                      : "-";
        if (proof != "-")
            ++counts["proof " + proof];
        ++counts[std::string("ours ") + verdictName(ours.Worst.Verdict)];
        if (Options.WithQxw)
            ++counts[std::string("qxw ") + verdictName(qxw.Verdict)];
        const auto ratioText = [&](double seconds, double peer) {
            return bothDecided ? std::to_string(seconds / peer).substr(0, 6) : "-";
        };
        std::printf("%-28s %9.3f %9.3f %-10s %6.1f %8.3f %9.3f %8.3f %-10s %7s %7s %8s %s\n",
                    grid.Name.c_str(), ours.Median.Seconds, ours.Worst.Seconds,
                    verdictName(ours.Worst.Verdict),
                    ours.Worst.Seconds / std::max(ours.Median.Seconds, 1e-6),
                    ours.Median.WallSeconds, qxw.Seconds, qxw.WallSeconds,
                    Options.WithQxw ? verdictName(qxw.Verdict) : "-",
                    ratioText(ours.Median.Seconds, qxwSeconds).c_str(),
                    ratioText(ours.Worst.Seconds, qxwSeconds).c_str(),
                    ratioText(ours.Median.WallSeconds, qxwWall).c_str(), proof.c_str());
        std::fflush(stdout);
    }
    std::printf("median ratio (ours median / qxw, processor seconds, grids both decided): %.3f "
                "over %zu grids\n",
                median(ratios), ratios.size());
    std::printf("median ratio by wall clock (for comparison): %.3f\n", median(wallRatios));
    std::printf("worst ratio (ours worst seed / qxw): %.3f\n",
                worstRatios.empty() ? 0.0
                                    : *std::max_element(worstRatios.begin(), worstRatios.end()));
    for (const auto &[what, count] : counts)
        std::printf("  %-18s %d\n", what.c_str(), count);
}

const char *const Usage =
    "Usage: fill [--seeds N] [--limit SECONDS] [--restart-unit FAILURES] [--fills FILE]\n"
    "            [--list a|b] [--without-qxw] [--proof-limit SECONDS] [--prove-timeouts]\n"
    "            [GRID_FOLDER]\n"
    "       fill --road [--seeds N] [--limit SECONDS] [--shape-limit SECONDS] [--patterns N]\n"
    "                   [--library NAME]\n"
    "       fill --one GRID LIST SEED [--restart-unit FAILURES] [--limit SECONDS]\n"
    "       fill --help\n";

/// A command line the benchmark cannot run; the text says which argument and why.
class EBadArgument : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The whole text as a number from least up, or EBadArgument naming the option.
int64_t numberArgument(const std::string &option, const std::string &text, int64_t least)
{
    int64_t value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < least)
        throw EBadArgument(option + " takes a whole number of at least " + std::to_string(least) +
                           ", not \"" + text + "\"");
    return value;
}

int intArgument(const std::string &option, const std::string &text, int least)
{
    const int64_t value = numberArgument(option, text, least);
    if (value > std::numeric_limits<int>::max())
        throw EBadArgument(option + " takes a number up to " +
                           std::to_string(std::numeric_limits<int>::max()) + ", not \"" + text +
                           "\"");
    return static_cast<int>(value);
}

/// The command line's words one after another, each option's value checked as it is taken.
class TArguments
{
public:
    TArguments(int argc, char **argv) : words_(argv + 1, argv + argc) {}
    bool More() const { return next_ < words_.size(); }
    std::string Next() { return words_[next_++]; }
    std::string ValueOf(const std::string &option)
    {
        if (!More())
            throw EBadArgument(option + " needs a value");
        return Next();
    }

private:
    std::vector<std::string> words_;
    size_t next_ = 0;
};

/// Reads one option of the benchmark's own into Options; false when the word is none of them.
bool readOption(const std::string &word, TArguments &arguments)
{
    if (word == "--seeds")
        Options.Seeds = intArgument(word, arguments.ValueOf(word), 1);
    else if (word == "--limit")
        Options.TimeLimit = std::chrono::seconds(intArgument(word, arguments.ValueOf(word), 1));
    else if (word == "--restart-unit")
        Options.RestartUnit = numberArgument(word, arguments.ValueOf(word), 0);
    else if (word == "--fills")
        Options.FillsFile = arguments.ValueOf(word);
    else if (word == "--list") {
        const std::string list = arguments.ValueOf(word);
        if (list != "a" && list != "b")
            throw EBadArgument("--list takes a or b, not \"" + list + "\"");
        Options.OnlyList = list[0];
    } else if (word == "--without-qxw")
        Options.WithQxw = false;
    else if (word == "--proof-limit")
        Options.ProofLimit = intArgument(word, arguments.ValueOf(word), 1);
    else if (word == "--prove-timeouts")
        Options.ProveTimeouts = true;
    else if (word == "--road")
        Options.Road = true;
    else if (word == "--shape-limit")
        Options.ShapeLimit = std::chrono::seconds(intArgument(word, arguments.ValueOf(word), 1));
    else if (word == "--patterns")
        Options.RoadPatterns = intArgument(word, arguments.ValueOf(word), 1);
    else if (word == "--library")
        Options.RoadLibrary = arguments.ValueOf(word);
    else
        return false;
    return true;
}

/// Reads the command line into Options; EBadArgument for a word it cannot take.
void readArguments(int argc, char **argv)
{
    TArguments arguments(argc, argv);
    bool folderGiven = false;
    while (arguments.More()) {
        const std::string word = arguments.Next();
        if (word == "--help" || word == "-h")
            Options.Help = true;
        else if (word == "--one") {
            for (int i = 0; i < 3; ++i)
                Options.OneRun.push_back(arguments.ValueOf("--one GRID LIST SEED"));
            intArgument("--one's SEED", Options.OneRun[2], 0);
        } else if (readOption(word, arguments))
            continue;
        else if (word.starts_with("-"))
            throw EBadArgument("unknown option \"" + word + "\"");
        else if (folderGiven)
            throw EBadArgument("one grid folder at most, not \"" + Options.GridFolder +
                               "\" and \"" + word + "\"");
        else {
            Options.GridFolder = word;
            folderGiven = true;
        }
    }
}

/// The grids of the folder, in the order of their file names.
std::vector<TGridFile> readGrids(const std::string &folder)
{
    if (!std::filesystem::is_directory(folder))
        throw EBadArgument("no grid folder \"" + folder + "\"");
    std::vector<std::filesystem::path> paths;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<TGridFile> grids;
    for (const auto &path : paths)
        grids.push_back(readGrid(path));
    if (grids.empty())
        throw EBadArgument("no grid file in \"" + folder + "\"");
    return grids;
}

/// The benchmark against the peer on the grids of the folder.
int runBenchmark()
{
    if (Options.WithQxw && access(QxwProgram.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "%s is missing: apt-get install qxw\n", QxwProgram.c_str());
        return 2;
    }
    const std::vector<TGridFile> grids = readGrids(Options.GridFolder);
    char pattern[] = "/tmp/qvfillbench-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    for (const TList &list : makeLists())
        if (Options.OnlyList == 0 || list.Name[1] == Options.OnlyList)
            benchList(list, grids, folder);
    std::filesystem::remove_all(folder);
    return 0;
}

int run(int argc, char **argv)
{
    readArguments(argc, argv);
    if (Options.Help) {
        std::printf("%s", Usage);
        return 0;
    }
    if (!Options.OneRun.empty())
        return runOne(Options.OneRun[0], Options.OneRun[1],
                      static_cast<uint32_t>(std::stoul(Options.OneRun[2])));
    if (Options.Road)
        return RunFillRoad(Options.Seeds, Options.TimeLimit, Options.ShapeLimit,
                           Options.RoadPatterns, Options.RoadLibrary) == 0
                   ? 0
                   : 1;
    return runBenchmark();
}

} // namespace

int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const EBadArgument &error) {
        std::fprintf(stderr, "fill: %s\n%s", error.what(), Usage);
        return 2;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "fill: %s\n", error.what());
        return 1;
    }
}
