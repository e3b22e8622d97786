// A process killed at any moment while it changes a database leaves the files reading as the
// old database or the new one, never a mixture: every change is written beside the files and
// renamed over them, and an index that does not belong to the file is built again.
#include "clues/AnswerKey.h"
#include "clues/ClueDatabase.h"
#include "tests/clues/ClueTestSupport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace clues_test;
namespace fs = std::filesystem;
using Lookups = std::map<std::string, std::vector<std::string>>;
using Operation = std::function<void(TClueDatabase &)>;

constexpr int Trials = 24;
// Trials past the first ones while the kills have met only one outcome: the machine's load
// changed since the operation was timed.
constexpr int MaxTrials = 4 * Trials;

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

    pid_t StartChild(const Operation &operation)
    {
        const pid_t child = fork();
        if (child == 0) {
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

    double RunToEnd(const Operation &operation)
    {
        Restore();
        const auto start = std::chrono::steady_clock::now();
        int status = 0;
        waitpid(StartChild(operation), &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count();
    }

    void KillDuring(const Operation &operation)
    {
        Restore();
        const std::string oldText = ReadWholeFile(path_);
        const Lookups oldFound = LookUpFresh(oldText);
        std::vector<double> durations;
        for (int i = 0; i < 3; ++i)
            durations.push_back(RunToEnd(operation));
        std::sort(durations.begin(), durations.end());
        const std::string newText = ReadWholeFile(path_);
        ASSERT_NE(newText, oldText);
        const Lookups newFound = LookUpFresh(newText);

        std::mt19937 random(11);
        double duration = durations[1];
        int sawOld = 0;
        int sawNew = 0;
        for (int trial = 0; trial < Trials || (trial < MaxTrials && (sawOld == 0 || sawNew == 0));
             ++trial) {
            // Kills spread over the operation's time, timed again for each trial past the first.
            if (trial >= Trials)
                duration = RunToEnd(operation);
            std::uniform_real_distribution<double> delay(0, duration * 1.6);
            Restore();
            const pid_t child = StartChild(operation);
            std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int>(delay(random))));
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            const std::string text = ReadWholeFile(path_);
            ASSERT_TRUE(text == oldText || text == newText) << "trial " << trial;
            const auto database = Open();
            EXPECT_EQ(LookUp(*database), text == oldText ? oldFound : newFound) << trial;
            (text == oldText ? sawOld : sawNew)++;
        }
        EXPECT_GT(sawOld, 0);
        EXPECT_GT(sawNew, 0);
    }

    ScratchFolder folder_;
    ScriptedMessageBoxes boxes_;
    std::string base_;
    std::string other_;
    std::string path_;
    std::vector<std::string> keys_;
    std::vector<TClueLineToAdd> adds_;
    std::vector<std::string> deletes_;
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
