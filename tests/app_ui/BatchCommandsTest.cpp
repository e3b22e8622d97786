#include "ShellFixture.h"
#include "app/ui/OpenDialog.h"
#include "clues/ClueDatabase.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/RunProgram.h"

#include <cstdio>

namespace fs = std::filesystem;

namespace {

using app_test::ReadFile;

/// A folder of real puzzle files copied from the shared test data, and a clue database.
class BatchCommandsTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        for (const std::string name : {"cs080904.puz", "nyt_v1_4.puz", "nyt_with_shape.puz"})
            files_.push_back(
                home_.Write("batch/" + name, ReadFile(fs::path(QV_TESTDATA_DIR) / "puz" / name))
                    .string());
        damaged_ = home_
                       .Write("batch/cut.puz",
                              ReadFile(fs::path(QV_TESTDATA_DIR) / "puz/ONE_bad.puz").substr(0, 60))
                       .string();
        fs::create_directories(main_->Settings.DatabaseDir);
        databaseFile_ = main_->Settings.DatabaseDir + "Batch.csv";
        std::ofstream(databaseFile_, std::ios::binary) << "dog,Barker\r\n";
    }

    void chooseFiles(const std::vector<std::string> &files)
    {
        main_->ChooseFilesToOpen = [files](const std::vector<std::string> &) {
            return TOpenChoice{files, {}};
        };
    }

    /// The records of the database file as Python's csv module reads them.
    std::vector<std::string> databaseRecords() const
    {
        const std::string out = home_.Path("records.txt").string();
        const std::string script = "import csv,sys\n"
                                   "rows=list(csv.reader(open(sys.argv[1],newline='',"
                                   "encoding='latin-1')))\n"
                                   "open(sys.argv[2],'w').write('\\n'.join(r[0]+'|'+r[1] for r "
                                   "in rows))\n";
        EXPECT_EQ(RunProgram({"python3", "-c", script, databaseFile_, out}), 0);
        std::vector<std::string> records;
        std::istringstream lines(ReadFile(out));
        for (std::string line; std::getline(lines, line);)
            records.push_back(line);
        return records;
    }

    std::unique_ptr<TMain> main_;
    std::vector<std::string> files_;
    std::string damaged_;
    std::string databaseFile_;
};

// A damaged file among real ones ends the command with the reader's message, before anything
// is merged: the database and the files stay as they were, and no window is left behind.
TEST_F(BatchCommandsTest, ADamagedFileEndsTheCommandWithTheDatabaseUnchanged)
{
    const std::string before = ReadFile(databaseFile_);
    std::vector<std::string> bytes;
    for (const std::string &file : files_)
        bytes.push_back(ReadFile(file));
    chooseFiles({files_[0], damaged_, files_[1]});
    TClueDatabase database(databaseFile_, main_->Settings.DatabaseDir, TOpenMode::Interactive);
    ScriptedMessageBoxes boxes({IDYES, IDOK});
    main_->AddPuzzleFilesToDatabase(database);
    const auto shown = boxes.ShownBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].caption, "File Open");
    EXPECT_EQ(ReadFile(databaseFile_), before);
    for (size_t i = 0; i < files_.size(); ++i)
        EXPECT_EQ(ReadFile(files_[i]), bytes[i]);
    EXPECT_FALSE(main_->Batch);
    EXPECT_TRUE(main_->isEnabled());
    EXPECT_TRUE(main_->PuzzleWindows().empty());
}

// The clues of real puzzles go into the database; what its file then holds, read by an outside
// reader, is the old record and as many new ones as the command reported.
TEST_F(BatchCommandsTest, TheCluesOfRealPuzzlesAreAddedAndReadBack)
{
    chooseFiles(files_);
    TClueDatabase database(databaseFile_, main_->Settings.DatabaseDir, TOpenMode::Interactive);
    ScriptedMessageBoxes boxes({IDNO, IDOK});
    main_->AddPuzzleFilesToDatabase(database);
    const auto shown = boxes.ShownBoxes();
    ASSERT_EQ(shown.size(), 2u);
    unsigned added = 0;
    ASSERT_EQ(std::sscanf(shown[1].text.c_str(), "Finished - files contained %u clues.", &added), 1)
        << shown[1].text;
    const std::vector<std::string> records = databaseRecords();
    EXPECT_GT(added, 150u) << "three daily puzzles";
    EXPECT_EQ(records.size(), added + 1);
    EXPECT_NE(std::find(records.begin(), records.end(), "dog|Barker"), records.end());
    // The first across answers of two of the puzzles, as their solution grids spell them.
    for (const std::string answer : {"tapir|", "maude|"})
        EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const std::string &record) {
            return record.starts_with(answer);
        })) << answer;
    EXPECT_TRUE(main_->PuzzleWindows().empty());
}

} // namespace
