// PDF files written by the print engine (a PDF export, Save PDF, Print to file): a full disk or a
// process killed at any moment leaves the old file as it was, or the whole new file, never an
// empty or damaged one; a failure is reported; and every PDF says who made it, read by pdfinfo.
#include "PdfCheck.h"
#include "common/Exceptions.h"
#include "common/StrConst.h"
#include "output/Printout.h"
#include "tests/support/FileSizeLimit.h"

#include <QPrinter>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <regex>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Where the killed writer writes, handed to it in the environment.
constexpr const char *killTargetVariable = "QV_PDF_KILL_TARGET";
// The descriptor of a pipe on which the killed writer says it has written a round, a byte a round.
constexpr int roundsDescriptor = 3;

TPrintOptions puzzleAndClues()
{
    TPrintOptions options;
    options.Puzzle = true;
    options.Clues = true;
    return options;
}

// pdfinfo's report of the file; empty when pdfinfo cannot read it.
std::string pdfReport(const std::string &pdf, const std::string &folder)
{
    int status = -1;
    const std::string report = RunAndRead({"pdfinfo", pdf}, status, folder);
    return status == 0 ? report : std::string();
}

std::string reportField(const std::string &report, const std::string &field)
{
    std::smatch match;
    return std::regex_search(report, match, std::regex(field + ": +([^\n]*)\n")) ? match[1].str()
                                                                                 : std::string();
}

// The files of the folder beside the ones named.
std::vector<std::string> otherFiles(const std::string &folder, const std::set<std::string> &known)
{
    std::vector<std::string> others;
    for (const auto &entry : fs::directory_iterator(folder))
        if (!known.count(entry.path().filename().string()))
            others.push_back(entry.path().filename().string());
    return others;
}

class PdfSafety : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = dir.path().toStdString();
        target = folder + "/puzzle.pdf";
    }

    QTemporaryDir dir;
    std::string folder;
    std::string target;
};

TEST_F(PdfSafety, DocumentNamesThePuzzleItsAuthorAndTheProgram)
{
    PuzzleFixture f("test.jpz");
    f.Grid->Info.Title = u"Sunday \u00e9dition";
    f.Grid->Info.Author = u"Ann \u00c9ster";
    TPrintout(*f.Grid, puzzleAndClues(), TPrintSettings()).PrintToPdf(target);
    const std::string report = pdfReport(target, folder);
    EXPECT_EQ(reportField(report, "Title"), "Sunday \xC3\xA9"
                                            "dition");
    EXPECT_EQ(reportField(report, "Author"), "Ann \xC3\x89ster");
    EXPECT_EQ(reportField(report, "Creator"), ProductName());
    EXPECT_EQ(reportField(report, "Producer"), ProductTitle());
    EXPECT_EQ(ProductTitle(), "Quorvane 8");
}

// Both roads to a PDF file, on a disk that is full at several sizes (from no room at all to
// room for part of the document): an error, the old file whole, nothing left beside it.
TEST_F(PdfSafety, FullDiskKeepsTheOldFileAndReportsTheFailure)
{
    PuzzleFixture f("test.jpz");
    QPrinter printer(QPrinter::HighResolution);
    const std::pair<const char *, std::function<void()>> writers[] = {
        {"PDF file",
         [&] { TPrintout(*f.Grid, puzzleAndClues(), TPrintSettings()).PrintToPdf(target); }},
        {"print to file",
         [&] {
             TPrintout(*f.Grid, puzzleAndClues(), TPrintSettings()).PrintToFile(printer, target);
         }},
    };
    const std::string old = "%PDF-1.4 the old document\n";
    for (const auto &[name, write] : writers) {
        write();
        const auto whole = fs::file_size(target);
        for (const rlim_t room : {rlim_t(0), rlim_t(4096), rlim_t(8192), rlim_t(whole / 2)}) {
            WriteWholeFile(target, old);
            {
                const test_support::FileSizeLimit full(room);
                EXPECT_THROW(write(), EFileError) << name << " with room for " << room;
            }
            EXPECT_EQ(ReadWholeFile(target), old) << name << " with room for " << room;
            EXPECT_EQ(otherFiles(folder, {"puzzle.pdf", "program.out"}), std::vector<std::string>())
                << name;
        }
    }
}

// The killed writer: writes the puzzle's PDF over and over, the title numbering each round, and
// says so after each round, until it is killed. Runs only in the child process of the test below.
TEST(PdfSafetyChild, DISABLED_WritesUntilKilled)
{
    const char *targetName = std::getenv(killTargetVariable);
    ASSERT_NE(targetName, nullptr);
    PuzzleFixture f("test.jpz");
    QPrinter printer(QPrinter::HighResolution);
    for (int round = 1;; ++round) {
        const std::string title = "Round " + std::to_string(round);
        f.Grid->Info.Title = std::u16string(title.begin(), title.end());
        TPrintout printout(*f.Grid, puzzleAndClues(), TPrintSettings());
        if (round % 2 == 0)
            printout.PrintToPdf(targetName);
        else
            printout.PrintToFile(printer, targetName);
        const char written = 'r';
        ASSERT_EQ(::write(roundsDescriptor, &written, 1), 1);
    }
}

// The writer, its rounds reported on the pipe's end given.
pid_t startKilledWriter(const std::string &target, int roundsPipe)
{
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=PdfSafetyChild.DISABLED_WritesUntilKilled";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char *argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    std::vector<std::string> environment;
    for (char **variable = environ; *variable; ++variable)
        environment.emplace_back(*variable);
    environment.push_back(std::string(killTargetVariable) + "=" + target);
    std::vector<char *> envp;
    for (std::string &variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, roundsPipe, roundsDescriptor);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

// Waits, however long the writer takes, until it says it has written its first round; false when
// it ended before.
bool waitForFirstRound(int rounds)
{
    char written = 0;
    ssize_t count = 0;
    do
        count = ::read(rounds, &written, 1);
    while (count < 0 && errno == EINTR);
    return count == 1;
}

// Killed at random moments, during its first document (while the old file must stay) or during
// later ones, the writer leaves the old file or a whole PDF of one of its rounds, which pdfinfo
// reads with its title.
TEST_F(PdfSafety, KilledWriterLeavesTheOldFileOrAWholeDocument)
{
    const std::string old = "%PDF-1.4 the old document\n";
    std::mt19937 random(20261215);
    std::chrono::milliseconds firstWrite(1000);
    int replaced = 0;
    constexpr int kills = 24;
    for (int kill = 0; kill < kills; ++kill) {
        WriteWholeFile(target, old);
        const auto start = std::chrono::steady_clock::now();
        int rounds[2];
        ASSERT_EQ(::pipe2(rounds, O_CLOEXEC), 0);
        const pid_t writer = startKilledWriter(target, rounds[1]);
        ::close(rounds[1]);
        ASSERT_GT(writer, 0);
        if (kill % 2 == 0) {
            const int before = static_cast<int>(firstWrite.count());
            std::this_thread::sleep_for(std::chrono::milliseconds(
                std::uniform_int_distribution<int>(before / 2, before)(random)));
        } else {
            EXPECT_TRUE(waitForFirstRound(rounds[0])) << "kill " << kill;
            EXPECT_NE(ReadWholeFile(target), old) << "kill " << kill << ": old after a round";
            firstWrite = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1000)(random)));
        }
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        ::close(rounds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;
        const std::string bytes = ReadWholeFile(target);
        if (bytes == old)
            continue;
        ++replaced;
        const std::string report = pdfReport(target, folder);
        EXPECT_TRUE(std::regex_search(reportField(report, "Title"), std::regex("^Round \\d+$")))
            << "kill " << kill << ": a damaged file of " << bytes.size() << " bytes";
    }
    EXPECT_GE(replaced, kills / 2);
}

} // namespace
