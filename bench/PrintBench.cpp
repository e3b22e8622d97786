// Writing puzzles with their clue lists as PDF: one 15 x 15 and one 21 x 21 puzzle, then 10 and
// 100 of them in one document. Each case runs in a process of its own, so that its peak memory
// is its own; the time is the process's own work (user and system), and the growth with the
// number of pages is shown per page.
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/HeadlessMain.h"
#include "output/Printout.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

// Gives one string per line that is not empty, and no rows at all when the file cannot be opened.
// makePuzzle takes the width from rows[0], so it needs at least one row and none shorter than the
// first.
std::vector<std::string> readPattern(const std::string &name)
{
    std::ifstream in(std::string(QV_TESTDATA_DIR) + "/grids/" + name);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            rows.push_back(line);
    return rows;
}

// A puzzle on a published block pattern, every entry with a clue of a usual length.
std::unique_ptr<TGrid> makePuzzle(const std::vector<std::string> &rows, TMainServices &main,
                                  TGridHost &host, int serial)
{
    auto grid = std::make_unique<TGrid>(static_cast<int>(rows[0].size()),
                                        static_cast<int>(rows.size()), main, host);
    // Squares count from 1 and the rows from 0, so square (1, 1) is rows[0][0].
    for (int y = 1; y <= grid->Height(); ++y)
        for (int x = 1; x <= grid->Width(); ++x)
            if (rows[y - 1][x - 1] == '#')
                grid->MakeBlock(*grid->SquareAt(x, y));
    // Comes after the blocks are placed and before the clue loop, which asks each square whether
    // an entry belongs to it.
    grid->Renumber();
    // Only the last digit of the serial is shown, so puzzles 3 and 13 carry the same title and all
    // titles are equally long.
    grid->Info.Title = u"Benchmark puzzle " + std::u16string(1, u'0' + serial % 10);
    grid->ClueSettings.ClueProps.AcrossHeading = "Across";
    grid->ClueSettings.ClueProps.DownHeading = "Down";
    int n = 0;
    for (int i = 0; i < grid->SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown})
            if (grid->SquareAtIndex(i).HasEntry(d))
                grid->SquareAtIndex(i).GetOrCreateClue(d).Text =
                    "Clue number " + std::to_string(++n) + " with a few more words in it";
    return grid;
}

// One case in this process: prints count puzzles of the pattern into one PDF.
int runCase(const std::string &pattern, int count, const std::string &pdf)
{
    // QGuiApplication keeps a reference to argc and uses argv, so both have to live as long as the
    // application does.
    int argc = 1;
    char name[] = "print";
    char *argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    THeadlessMain main;
    TGridHost host;
    const auto rows = readPattern(pattern);
    // All the puzzles are built before the first is printed, so the peak memory of a case includes
    // every grid.
    std::vector<std::unique_ptr<TGrid>> puzzles;
    for (int i = 0; i < count; ++i)
        puzzles.push_back(makePuzzle(rows, main, host, i));
    TPrintOptions options;
    options.Puzzle = true;
    options.Clues = true;
    options.Headers = false;
    QPdfWriter writer(QString::fromStdString(pdf));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
    writer.setResolution(1200);
    QPainter painter(&writer);
    int pages = 0;
    // The writer already stands on its first page when the painter begins, so only the later
    // puzzles ask for a new one; asking for each would leave a blank page in front.
    for (int i = 0; i < count; ++i) {
        TPrintout printout(*puzzles[static_cast<size_t>(i)], options, TPrintSettings());
        if (i > 0)
            writer.newPage();
        printout.PrintOn(writer, painter);
        pages += printout.PageCount();
    }
    // Ending the painter completes the PDF, whose size the parent reads after this process has
    // exited.
    painter.end();
    // The page count is all that this mode writes itself, because spawnCase reads the output back
    // as a single number.
    std::printf("%d\n", pages);
    return 0;
}

struct CaseResult
{
    int Pages = 0;
    double Seconds = 0;
    // In kilobytes, as Linux reports ru_maxrss.
    long PeakKb = 0;
    long Bytes = 0;
};

// Starts this program again in its --case mode, waits for it, and collects the figures from three
// places: the kernel's usage record, the redirected output and the finished PDF. If the start
// fails, the result stays all zeros.
CaseResult spawnCase(const std::string &self, const std::string &pattern, int count,
                     const std::string &folder)
{
    const std::string pdf = folder + "/" + pattern + std::to_string(count) + ".pdf";
    const std::string out = folder + "/pages.txt";
    // The shell takes the argument after the script as $0, here the output file, and the rest as
    // "$@", here the program and its four arguments. With exec the program replaces the shell
    // under the same process id, so the usage measured is its own.
    std::vector<std::string> arguments = {"sh",     "-c",    "exec \"$@\" > \"$0\"", out, self,
                                          "--case", pattern, std::to_string(count),  pdf};
    // The pointers refer to the strings in arguments, which must not change before the spawn; the
    // list has to end with a null pointer.
    std::vector<char *> argv;
    for (auto &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    CaseResult result;
    if (posix_spawnp(&pid, "sh", nullptr, nullptr, argv.data(), environ) != 0)
        return result;
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, where getrusage would lump together all the
    // children waited for so far.
    wait4(pid, &status, 0, &usage);
    result.Seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec / 1e6;
    result.PeakKb = usage.ru_maxrss;
    std::ifstream pages(out);
    pages >> result.Pages;
    // Opened at its end, so the read position is the file's size.
    std::ifstream file(pdf, std::ios::binary | std::ios::ate);
    result.Bytes = static_cast<long>(file.tellg());
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    // Five arguments, counting the program's name, match the command that spawnCase puts together;
    // any other call runs the whole table.
    if (argc == 5 && std::string(argv[1]) == "--case")
        return runCase(argv[2], std::stoi(argv[3]), argv[4]);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // The link gives the full path of the running program, whatever name or folder it was started
    // from.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::printf("%-12s %9s %6s %9s %10s %10s %10s\n", "grid", "puzzles", "pages", "cpu s", "s/page",
                "peak MB", "PDF kB");
    for (const auto &[pattern, label] :
         {std::pair{"washpost.grid", "15x15"}, std::pair{"nyt_v1_4.grid", "21x21"}}) {
        for (const int count : {1, 10, 100}) {
            const CaseResult r = spawnCase(self, pattern, count, folder);
            std::printf("%-12s %9d %6d %9.3f %10.4f %10.1f %10ld\n", label, count, r.Pages,
                        r.Seconds, r.Pages > 0 ? r.Seconds / r.Pages : 0.0, r.PeakKb / 1024.0,
                        r.Bytes / 1024);
        }
    }
    return 0;
}
