// Times the sudoku solver and generator against Debian's qqwing in one run on the same 9 x 9
// puzzles: qqwing generates N puzzles, both solve them (first solution, then with the check for a
// second), and both generate N unique puzzles. Times are CPU seconds (qqwing's as a child
// process, its reading and writing included), so other work on the machine does not skew them.
// Usage: sudoku [N]   (default 2000)

#include "fill/Sudoku.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves it to the program to declare this; it is passed on so that qqwing gets the same
// environment.
extern char **environ;

namespace {

// Symbol number n has to be the digit n: Load sets squares by number, while BoardLine reads
// characters that are compared with qqwing's text.
const std::string Symbols = "123456789";

/// What a run of qqwing printed and the CPU seconds it took.
struct ChildRun
{
    std::string Output;
    double Seconds = 0;
};

/// A temporary folder of this run's own, so that two runs at once do not share files; removed
/// with what it holds at the end.
class RunFolder
{
public:
    // mkdtemp replaces the six X characters in place, which is why it is given the string's own
    // buffer. If it fails, the constructor throws and the destructor does not run, so nothing is
    // removed.
    RunFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "qvbench-sudoku-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    // A copy would remove the same folder a second time, while the other object still used it.
    RunFolder(const RunFolder &) = delete;
    RunFolder &operator=(const RunFolder &) = delete;
    ~RunFolder()
    {
        // The overload with an error code does not throw on a file system error; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const std::string &name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Runs qqwing to its end with standard input and output tied to files. Without a pipe there is
// nothing to drain, so the child cannot block on a full one and the parent can simply wait. Throws
// when qqwing cannot be started, is killed by a signal or exits with a nonzero status.
ChildRun RunQqwing(const std::vector<std::string> &arguments, const std::string &inputPath,
                   const RunFolder &folder)
{
    const std::string outputPath = folder.File("qqwing.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // Owns the argument strings. argv holds pointers into them, so this vector must not change
    // between filling argv and the spawn.
    std::vector<std::string> all{"qqwing"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &argument : all)
        argv.push_back(argument.data());
    // The argument vector has to end with a null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Searches PATH for the program and returns an error number instead of setting errno, so zero
    // means success.
    const int spawned = posix_spawnp(&pid, "qqwing", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("qqwing not found (tools/setup-deps installs it)");
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("qqwing failed");
    ChildRun run;
    // User and system time are added, because the reading and writing of files falls largely under
    // the latter.
    run.Seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::ifstream in(outputPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    run.Output = text.str();
    std::filesystem::remove(outputPath);
    return run;
}

// Covers all threads of this process but not its children, so qqwing's work never enters our
// figures.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Keeps only lines of exactly 81 characters made of dots and the digits 1 to 9. Whatever else
// qqwing prints, such as a line about the number of solutions, is dropped, and so is a line with a
// trailing carriage return.
std::vector<std::string> PuzzleLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.size() == 81 && line.find_first_not_of(".123456789") == std::string::npos)
            lines.push_back(line);
    return lines;
}

// Reads the line row by row into coordinates that start at 1: index 10 becomes x = 2, y = 2. Each
// square is set either open or to a digit, so nothing stays from the puzzle loaded before.
void Load(TSudoku &sudoku, const std::string &puzzle)
{
    for (int i = 0; i < 81; ++i) {
        if (puzzle[i] == '.')
            sudoku.SetOpen(i % 9 + 1, i / 9 + 1);
        else
            sudoku.SetSymbol(i % 9 + 1, i / 9 + 1, puzzle[i] - '0');
    }
}

// Must walk the squares in the same order as Load, rows first, or the text could not be compared
// with qqwing's line.
std::string BoardLine(const TSudoku &sudoku)
{
    std::string line;
    for (int y = 1; y <= 9; ++y)
        for (int x = 1; x <= 9; ++x)
            line += sudoku.SymbolAt(x, y);
    return line;
}

/// Solves every puzzle; the CPU seconds, and how many results differ from qqwing's.
double SolveOurs(const std::vector<std::string> &puzzles, const std::vector<std::string> &expected,
                 bool unique, int &mismatches)
{
    TSudoku sudoku(Symbols, 9, 3, 3);
    sudoku.Unique = unique;
    mismatches = 0;
    // The solver is built before the clock starts and then reused. Loading and comparing each
    // puzzle are inside the measured time, as qqwing's includes its reading and writing.
    const double start = CpuSeconds();
    for (size_t i = 0; i < puzzles.size(); ++i) {
        Load(sudoku, puzzles[i]);
        const bool solved = sudoku.CountSolutions();
        // An unsolved puzzle counts as a mismatch without its board being looked at. The lookup
        // needs an expected line for each puzzle, which main makes sure of beforehand.
        mismatches += !solved || BoardLine(sudoku) != expected[i];
    }
    return CpuSeconds() - start;
}

/// Generates unique puzzles the way the grid's sudoku fill does: a random complete grid, givens
/// until the logic solver solves it, then givens taken away while it still does.
double GenerateOurs(int count, uint8_t techniques, int &givens)
{
    TSudoku sudoku(Symbols, 9, 3, 3);
    // Seeded from the clock, so the puzzles, and with them the mean number of givens, vary between
    // runs.
    sudoku.Random.SetSeed(static_cast<uint32_t>(time(nullptr)));
    givens = 0;
    const double start = CpuSeconds();
    for (int i = 0; i < count; ++i) {
        for (int x = 1; x <= 9; ++x)
            for (int y = 1; y <= 9; ++y)
                sudoku.SetOpen(x, y);
        // The complete grid is made with all techniques allowed, and the caller's choice applies
        // only to picking and removing givens. It has to be set again in each round, because the
        // round before left the caller's choice in place.
        sudoku.Techniques = tfAllTechniques;
        sudoku.CountSolutions();
        sudoku.Techniques = techniques;
        sudoku.Generate(sgSingle);
        sudoku.Minimise(sgSingle);
        sudoku.ExportGivens();
        // Adds to a total over all the puzzles; main divides it by their number.
        for (int x = 1; x <= 9; ++x)
            for (int y = 1; y <= 9; ++y)
                givens += sudoku.GivenAt(x, y);
    }
    return CpuSeconds() - start;
}

// The first two figures are puzzles per second, the last is our time divided by theirs, so below 1
// means that ours is faster. With 2000 puzzles, 4 s for theirs and 1 s for ours, the row shows
// 500, 2000 and 0.250.
void PrintRow(const char *task, int count, double theirs, double ours)
{
    std::printf("%-44s %12.0f %12.0f %8.3f\n", task, count / theirs, count / ours, ours / theirs);
}

} // namespace

int main(int argc, char **argv)
{
    // atoi gives 0 for text that is not a number, so such an argument ends in the usage message
    // too.
    const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (count < 1) {
        std::fprintf(stderr, "usage: sudoku [number of puzzles]\n");
        return 2;
    }
    // Lives until main returns, so both the early return and the normal one remove the files.
    const RunFolder folder;
    const std::string emptyInput = "/dev/null";
    const ChildRun generated =
        RunQqwing({"--generate", std::to_string(count), "--one-line"}, emptyInput, folder);
    const std::vector<std::string> puzzles = PuzzleLines(generated.Output);

    const std::string inputPath = folder.File("puzzles.txt");
    {
        // The stream is closed at the end of this block, which puts all the lines into the file
        // before qqwing opens it.
        std::ofstream input(inputPath, std::ios::binary);
        for (const std::string &puzzle : puzzles)
            input << puzzle << '\n';
    }
    const ChildRun solved = RunQqwing({"--solve", "--one-line"}, inputPath, folder);
    const ChildRun counted =
        RunQqwing({"--solve", "--one-line", "--count-solutions"}, inputPath, folder);
    const std::vector<std::string> solutions = PuzzleLines(solved.Output);
    // Puzzles and solutions are paired by position, so a single missing line would shift all that
    // follow. Equal counts are required before anything is compared.
    if (puzzles.size() != static_cast<size_t>(count) || solutions.size() != puzzles.size()) {
        std::fprintf(stderr, "qqwing gave %zu puzzles and %zu solutions\n", puzzles.size(),
                     solutions.size());
        return 1;
    }

    int firstMismatches = 0;
    int uniqueMismatches = 0;
    const double oursFirst = SolveOurs(puzzles, solutions, false, firstMismatches);
    // The same expected solutions serve both passes: a puzzle with one solution has the same
    // answer with or without the search for a second.
    const double oursUnique = SolveOurs(puzzles, solutions, true, uniqueMismatches);
    int givensAll = 0;
    int givensSingles = 0;
    const double oursGenerated = GenerateOurs(count, tfAllTechniques, givensAll);
    const double oursGeneratedSingles = GenerateOurs(count, 0, givensSingles);

    std::printf("%d puzzles of 9 x 9, CPU time\n\n", count);
    std::printf("%-44s %12s %12s %8s\n", "task", "qqwing/s", "ours/s", "ours/qq");
    PrintRow("solve (first solution)", count, solved.Seconds, oursFirst);
    PrintRow("solve and prove unique", count, counted.Seconds, oursUnique);
    PrintRow("generate unique (ours: all techniques)", count, generated.Seconds, oursGenerated);
    // Both generating rows are measured against the same qqwing run, so they differ only in our
    // own time.
    PrintRow("generate unique (ours: singles only)", count, generated.Seconds,
             oursGeneratedSingles);
    std::printf("\nsolutions that differ from qqwing's: %d first, %d unique\n", firstMismatches,
                uniqueMismatches);
    std::printf("mean givens of our puzzles: %.1f all techniques, %.1f singles only\n",
                static_cast<double>(givensAll) / count, static_cast<double>(givensSingles) / count);
    // The exit status reflects only whether the solutions agree, not how the speeds compare.
    return firstMismatches + uniqueMismatches == 0 ? 0 : 1;
}
