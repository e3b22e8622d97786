// A process killed at any moment while it changes a database leaves the files reading as the
// old database or the new one, never a mixture: every change is written beside the files and
// renamed over them, and an index that does not belong to the file is built again.
#include "clues/AnswerKey.h"
#include "clues/ClueDatabase.h"
#include "clues/DatabaseFile.h"
#include "tests/clues/ClueTestSupport.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace clues_test;
namespace fs = std::filesystem;
using Lookups = std::map<std::string, std::vector<std::string>>;
using Operation = std::function<void(TClueDatabase &)>;

// The database before and after the operation, and what fresh indexes of each find.
struct TOutcomes
{
    std::string OldText;
    Lookups OldFound;
    std::string NewText;
    Lookups NewFound;
};

// Where a trial kills the writer. No kill is timed: each point is reached by a count of bytes or
// by what the writer has done to the files, however fast the machine is.
enum class KillPoint
{
    // At a count of bytes of the replacement: the child's file-size limit stops its write past
    // them, and it kills itself there. The database reads as before.
    AtByte,
    // Once the replacement beside the database is whole, before or after it is renamed over it.
    ReplacementWhole,
    // Once the index's replacement is beside it, the database replaced already: the new
    // database, with the index of the old one or its own.
    IndexReplacement,
};

// The trials of each kind; those at a count of bytes spread evenly over the replacement.
constexpr int ByteTrials = 12;
constexpr int ConditionTrials = 6;

std::string KillPointName(KillPoint point, uint64_t bytes)
{
    switch (point) {
    case KillPoint::AtByte:
        return "killed at byte " + std::to_string(bytes);
    case KillPoint::ReplacementWhole:
        return "killed with the replacement whole";
    case KillPoint::IndexReplacement:
        return "killed at the index";
    }
    return {};
}

void KillSelf(int)
{
    ::raise(SIGKILL);
}

// Whether the child has ended; it is left for waitpid to collect.
bool Ended(pid_t child)
{
    siginfo_t info{};
    return ::waitid(P_PID, child, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

// Waits, however long the child takes, until the condition holds or the child has ended.
void WaitFor(pid_t child, const std::function<bool()> &condition)
{
    while (!condition() && !Ended(child))
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

class ClueKillTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::vector<TClueData> clues = GenerateClues(20000, 7);
        base_ = DatabaseText({clues.begin(), clues.begin() + 15000});
        other_ = folder_.Write("Other.csv", DatabaseText({clues.begin() + 10000, clues.end()}));
        for (size_t i = 0; i < clues.size(); i += 97)
            keys_.push_back(clues[i].GetKey());
        for (size_t i = 15000; i < clues.size(); ++i)
            adds_.push_back({clues[i].GetLine(), false});
        for (size_t i = 0; i < 15000; i += 13)
            deletes_.push_back(clues[i].GetLine());
        path_ = folder_.File("Clues.csv");
    }

    std::unique_ptr<TClueDatabase> Open()
    {
        return std::make_unique<TClueDatabase>(path_, folder_.File(""), TOpenMode::Quiet);
    }

    // The old files back in place, and nothing a killed writer left beside them.
    void Restore()
    {
        for (const fs::directory_entry &entry : fs::directory_iterator(folder_.File("")))
            if (entry.path().filename().string().front() == '.' ||
                entry.path().extension() == ".bak" || entry.path().extension() == ".new")
                fs::remove(entry.path());
        WriteStringToFileForTest(path_, base_);
        Open();
    }

    Lookups LookUp(TClueDatabase &database)
    {
        Lookups found;
        for (const std::string &key : keys_) {
            std::vector<TFoundLine> lines;
            database.FindAnswer(key, lines, false);
            for (const TFoundLine &line : lines)
                found[key].push_back(line.Text);
        }
        return found;
    }

    // What a fresh index of the file finds.
    Lookups LookUpFresh(const std::string &text)
    {
        const std::string copy = folder_.Write("Fresh.csv", text);
        fs::remove(TClueDatabase::IndexFileName(copy));
        TClueDatabase database(copy, folder_.File(""), TOpenMode::Quiet);
        return LookUp(database);
    }

    // The operation in a child process; with a byte limit it kills itself at its first write
    // that would make a file larger.
    pid_t StartChild(const Operation &operation, std::optional<rlim_t> byteLimit = std::nullopt)
    {
        const pid_t child = fork();
        if (child == 0) {
            if (byteLimit) {
                std::signal(SIGXFSZ, KillSelf);
                rlimit limit{};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = *byteLimit;
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            try {
                const auto database = Open();
                operation(*database);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        return child;
    }

    void RunToEnd(const Operation &operation)
    {
        Restore();
        int status = 0;
        waitpid(StartChild(operation), &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    // Whether a writer's temporary file beside the file holds at least the bytes.
    bool TemporaryBeside(const std::string &file, uint64_t bytes) const
    {
        const std::string prefix = "." + fs::path(file).filename().string() + ".";
        std::error_code error;
        for (const fs::directory_entry &entry : fs::directory_iterator(folder_.File(""), error)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix) && name.ends_with(".qvtmp") &&
                fs::file_size(entry.path(), error) >= bytes && !error)
                return true;
        }
        return false;
    }

    // Starts the operation and kills it at the point, where the database must read as the old
    // one or the new one, and find what a fresh index of it finds.
    void KillAt(const Operation &operation, KillPoint point, uint64_t bytes)
    {
        Restore();
        const std::string index = TClueDatabase::IndexFileName(path_);
        const std::optional<TFileIdentity> oldDatabase = IdentityOfFile(path_);
        const std::optional<TFileIdentity> oldIndex = IdentityOfFile(index);
        const pid_t child = StartChild(
            operation, point == KillPoint::AtByte ? std::optional<rlim_t>(bytes) : std::nullopt);
        if (point == KillPoint::ReplacementWhole)
            WaitFor(child, [&] {
                return TemporaryBeside(path_, outcomes_.NewText.size()) ||
                       IdentityOfFile(path_) != oldDatabase;
            });
        if (point == KillPoint::IndexReplacement)
            WaitFor(child,
                    [&] { return TemporaryBeside(index, 0) || IdentityOfFile(index) != oldIndex; });
        if (point != KillPoint::AtByte)
            kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string where = KillPointName(point, bytes);
        const std::string text = ReadWholeFile(path_);
        const bool old = text == outcomes_.OldText;
        ASSERT_TRUE(old || text == outcomes_.NewText) << where;
        if (point == KillPoint::AtByte) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "the writer went past " << bytes << " bytes: " << status;
            EXPECT_TRUE(old) << where;
        }
        if (point == KillPoint::IndexReplacement) {
            EXPECT_FALSE(old) << where;
        }
        const auto database = Open();
        EXPECT_EQ(LookUp(*database), old ? outcomes_.OldFound : outcomes_.NewFound) << where;
    }

    void KillDuring(const Operation &operation)
    {
        Restore();
        outcomes_.OldText = ReadWholeFile(path_);
        outcomes_.OldFound = LookUpFresh(outcomes_.OldText);
        RunToEnd(operation);
        outcomes_.NewText = ReadWholeFile(path_);
        ASSERT_NE(outcomes_.NewText, outcomes_.OldText);
        outcomes_.NewFound = LookUpFresh(outcomes_.NewText);
        const uint64_t size = outcomes_.NewText.size();
        for (int trial = 0; trial < ByteTrials; ++trial)
            KillAt(operation, KillPoint::AtByte, size * trial / ByteTrials);
        for (const KillPoint point : {KillPoint::ReplacementWhole, KillPoint::IndexReplacement})
            for (int trial = 0; trial < ConditionTrials; ++trial)
                KillAt(operation, point, size);
    }

    ScratchFolder folder_;
    ScriptedMessageBoxes boxes_;
    std::string base_;
    std::string other_;
    std::string path_;
    std::vector<std::string> keys_;
    std::vector<TClueLineToAdd> adds_;
    std::vector<std::string> deletes_;
    TOutcomes outcomes_;
};

TEST_F(ClueKillTest, AddingAndDeleting)
{
    KillDuring(
        [this](TClueDatabase &database) { database.AddAndDeleteClues(adds_, deletes_, true); });
}

TEST_F(ClueKillTest, Tidying)
{
    KillDuring([](TClueDatabase &database) { database.Rebuild(TRebuildMode::TidyMergingForms); });
}

TEST_F(ClueKillTest, Merging)
{
    KillDuring([this](TClueDatabase &database) { database.MergeFile(other_); });
}

} // namespace
