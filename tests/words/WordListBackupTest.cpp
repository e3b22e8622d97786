/*
 * Writes word-list folders to a cabinet file, reads them back and checks the bytes, the names and
 * what happens when the work is stopped or the input is bad. SetUp fills lists_, backup writes a
 * cabinet into out_, and TWordListCabinet lists its entries and restores chosen ones to a separate
 * target. Two outside programs, cabextract and gcab, unpack or build cabinets, so the format is
 * not judged by the code that writes it alone. The last tests need no folders and cover damaged
 * bytes and the backup's file name.
 */
#include "words/WordListBackup.h"

#include "common/Exceptions.h"
#include "tests/support/RunProgram.h"
#include "tests/words/WordListTestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

/// A word-list folder with two real lists (from Debian's word lists) and two theme lists.
class WordListBackupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(lists_.Path() / "Themes");
        writeList("Default.lst", "/usr/share/dict/american-english", 4000);
        writeList("British.lst", "/usr/share/dict/british-english", 1500);
        WriteWholeFile(themeFile("Animals.txt"), "aardvark\nbadger\ncat\n");
        WriteWholeFile(themeFile("Rivers.txt"), "Thames\nSevern\n");
        // Has an extension the backup must pass over; the first test checks that it stays out.
        WriteWholeFile(lists_.File("notes.doc"), "not a list");
    }

    void writeList(const std::string &name, const std::string &dictionary, size_t count)
    {
        ScoredWords words;
        for (const std::string &word : ReadDictionary(dictionary))
            if (words.size() < count && word.find('\'') == std::string::npos)
                words.emplace_back(word, 50);
        WriteListFile(lists_.File(name), words, name);
    }
    std::string themeFile(const std::string &name) const
    {
        return (lists_.Path() / "Themes" / name).string();
    }
    std::string backup(const TBackupProgress &progress = {})
    {
        const std::string cabinet = out_.File("backup.cab");
        EXPECT_TRUE(
            WriteWordListBackup(cabinet, lists_.Path(), (lists_.Path() / "Themes"), progress));
        return cabinet;
    }

    TempFolder lists_;
    TempFolder out_;
};

TEST_F(WordListBackupTest, CabinetExtractsWithOutsideToolsToTheSameFiles)
{
    std::vector<std::string> shown;
    const std::string cabinet =
        backup({[&](const std::string &name) { shown.push_back(name); }, {}});
    // The names come sorted, lists before themes, although SetUp writes Default.lst before
    // British.lst.
    EXPECT_EQ(shown, (std::vector<std::string>{"Word Lists\\British.lst", "Word Lists\\Default.lst",
                                               "Word Lists\\Themes\\Animals.txt",
                                               "Word Lists\\Themes\\Rivers.txt"}));
    EXPECT_EQ(RunProgram({"cabextract", "-q", "-t", cabinet}), 0);
    TempFolder extracted;
    ASSERT_EQ(RunProgram({"cabextract", "-q", "-d", extracted.Path().string(), cabinet}), 0);
    for (const std::string name : {"Default.lst", "British.lst"})
        EXPECT_EQ(ReadWholeFile((extracted.Path() / "Word Lists" / name).string()),
                  ReadWholeFile(lists_.File(name)))
            << name;
    EXPECT_EQ(ReadWholeFile((extracted.Path() / "Word Lists/Themes/Rivers.txt").string()),
              "Thames\nSevern\n");
    EXPECT_FALSE(fs::exists(extracted.Path() / "Word Lists/notes.doc"));
    TempFolder byGcab;
    ASSERT_EQ(RunProgram({"gcab", "-x", "-C", byGcab.Path().string(), cabinet}), 0);
    EXPECT_EQ(ReadWholeFile((byGcab.Path() / "Word Lists/Default.lst").string()),
              ReadWholeFile(lists_.File("Default.lst")));
}

TEST_F(WordListBackupTest, RestoreBringsBackChosenFilesWhole)
{
    const std::string cabinet = backup();
    const std::string defaultBytes = ReadWholeFile(lists_.File("Default.lst"));
    TWordListCabinet reader(cabinet);
    // Entries drops the leading Word Lists folder but keeps Themes, with a backslash; Restore
    // takes names in this same form.
    EXPECT_EQ(reader.Entries(),
              (std::vector<std::string>{"British.lst", "Default.lst", "Themes\\Animals.txt",
                                        "Themes\\Rivers.txt"}));
    struct Case
    {
        std::vector<std::string> chosen;
        std::vector<std::string> present;
    };
    const Case cases[] = {
        {{"Themes\\Rivers.txt"}, {"Themes/Rivers.txt"}},
        {{"Default.lst", "Themes\\Animals.txt"}, {"Default.lst", "Themes/Animals.txt"}},
        {reader.Entries(),
         {"British.lst", "Default.lst", "Themes/Animals.txt", "Themes/Rivers.txt"}},
    };
    for (const Case &test : cases) {
        // Each case gets a new target, so that files from an earlier restore cannot hide a missing
        // one.
        TempFolder target;
        const TRestoreResult result =
            reader.Restore(target.Path(), (target.Path() / "Themes").string(), test.chosen, {});
        EXPECT_EQ(result.Restored, test.chosen);
        std::vector<std::string> present;
        for (const auto &entry : fs::recursive_directory_iterator(target.Path()))
            if (entry.is_regular_file())
                present.push_back(fs::relative(entry.path(), target.Path()).string());
        std::sort(present.begin(), present.end());
        EXPECT_EQ(present, test.present);
    }
    TempFolder target;
    reader.Restore(target.Path(), (target.Path() / "Themes").string(), {"Default.lst"}, {});
    EXPECT_EQ(ReadWholeFile(target.File("Default.lst")), defaultBytes);
    TWordList list(target.File("Default.lst"));
    EXPECT_EQ(list.WordCount(), 4000);
}

TEST_F(WordListBackupTest, StoppingKeepsWhatWasDoneAndNothingHalfWritten)
{
    // Both callbacks share this counter: each file name reported raises it, and the stop question
    // is answered yes from the second on.
    int files = 0;
    const TBackupProgress stopAtSecond{[&](const std::string &) { ++files; },
                                       [&] { return files >= 2; }};
    const std::string cabinet = out_.File("stopped.cab");
    WriteWholeFile(cabinet, "older backup");
    // The older file must survive a stopped backup, so its contents may not be lost before the new
    // cabinet is complete.
    EXPECT_FALSE(WriteWordListBackup(cabinet, lists_.Path(), themeFile(""), stopAtSecond));
    EXPECT_EQ(ReadWholeFile(cabinet), "older backup");

    TWordListCabinet reader(backup());
    // The counter still stands at 2 or more from the stopped backup; without the reset the restore
    // would be told to stop from the start.
    files = 0;
    TempFolder target;
    const TRestoreResult result = reader.Restore(target.Path(), (target.Path() / "Themes").string(),
                                                 reader.Entries(), stopAtSecond);
    EXPECT_TRUE(result.Stopped);
    // The second file was already announced when the stop came, and it is still finished. The
    // folder listing below shows neither a Themes folder nor leftovers of unfinished work.
    EXPECT_EQ(result.Restored, (std::vector<std::string>{"British.lst", "Default.lst"}));
    EXPECT_EQ(target.Names(), (std::vector<std::string>{"British.lst", "Default.lst"}));
}

// Cabinets made by gcab from files whose names are the hostile or foreign entry names.
TEST_F(WordListBackupTest, OnlyEntriesThatLandInsideTheListFoldersAreListedOrWritten)
{
    TempFolder source;
    const std::string good = ReadWholeFile(lists_.File("British.lst"));
    // Four of these names qualify. word lists\Upper.LST does so because letter case is ignored in
    // folder and extension, and Broken.lst because listing goes by name; its bad contents matter
    // at restoring.
    const std::pair<std::string, std::string> entries[] = {
        {"Word Lists\\..\\..\\escaped.lst", good},
        {"Word Lists\\Themes\\..\\..\\up.txt", "x\n"},
        {"Word Lists\\Themes\\a\\b.txt", "x\n"},
        {"Word Lists\\sub\\deeper.lst", good},
        {"Word Lists\\notes.doc", "x\n"},
        {"Templates\\Default.lst", good},
        {"Quorvane.reg", "REGEDIT4\n"},
        {"word lists\\Upper.LST", good},
        {"Word Lists\\Themes\\Birds.txt", "robin\n"},
        {"Word Lists\\Broken.lst", "not a word list"},
        {"Word Lists\\Default.lst", good},
    };
    std::vector<std::string> arguments{"gcab", "-c", "-z", out_.File("hostile.cab")};
    for (const auto &[name, bytes] : entries) {
        // On a POSIX system a backslash is an ordinary character in a file name, so even Word
        // Lists\sub\deeper.lst becomes one flat file in source.
        WriteWholeFile(source.File(name), bytes);
        arguments.push_back(name);
    }
    const std::string here = fs::current_path();
    // gcab is given bare names, which are looked up in the current directory. That directory
    // belongs to the whole process, so it is put back afterwards.
    fs::current_path(source.Path());
    ASSERT_EQ(RunProgram(arguments), 0);
    fs::current_path(here);

    TWordListCabinet reader(out_.File("hostile.cab"));
    const std::vector<std::string> listed{"Upper.LST", "Themes\\Birds.txt", "Broken.lst",
                                          "Default.lst"};
    EXPECT_EQ(reader.Entries(), listed);

    TempFolder outer;
    const fs::path target = outer.Path() / "Word Lists";
    fs::create_directories(target);
    WriteWholeFile((target / "default.lst").string(), "older list in another letter case");
    WriteWholeFile((target / "Broken.lst").string(), "the list that stays");
    std::vector<std::string> everything{listed};
    // Asks by raw name for the entries that Entries left out too, since Restore must hold to the
    // limits itself and not rely on its caller.
    for (const auto &[name, bytes] : entries)
        everything.push_back(name);
    const TRestoreResult result =
        reader.Restore(target, (target / "Themes").string(), everything, {});
    EXPECT_EQ(result.Refused, std::vector<std::string>{"Broken.lst"});
    EXPECT_EQ(ReadWholeFile((target / "Broken.lst").string()), "the list that stays");
    // The bytes go into the existing file whose name differs in letter case alone, so the folder
    // does not end up with both default.lst and Default.lst.
    EXPECT_EQ(ReadWholeFile((target / "default.lst").string()), good);
    EXPECT_FALSE(fs::exists(target / "Default.lst"));
    EXPECT_EQ(outer.Names(), std::vector<std::string>{"Word Lists"});
    std::vector<std::string> present;
    for (const auto &entry : fs::recursive_directory_iterator(target))
        present.push_back(fs::relative(entry.path(), target).string());
    std::sort(present.begin(), present.end());
    EXPECT_EQ(present, (std::vector<std::string>{"Broken.lst", "Themes", "Themes/Birds.txt",
                                                 "Upper.LST", "default.lst"}));
}

TEST(WordListCabinet, DamagedFilesAreRefusedWithTheMessage)
{
    // The explicit length of 12 keeps the zero bytes, at which a string made from the bare literal
    // would end.
    const std::string inputs[] = {"", "MSCF", "not a cabinet at all",
                                  std::string("MSCF\0\0\0\0\xff\xff\xff\x7f", 12)};
    for (const std::string &bytes : inputs) {
        // Returning at all is a failure, and so is any unrelated exception type, which would
        // escape this catch and fail the test.
        try {
            TWordListCabinet::FromBytes(bytes);
            ADD_FAILURE() << "accepted " << bytes.size() << " bytes";
        } catch (const ECaptionedError &error) {
            EXPECT_STREQ(error.what(), "Invalid backup file.");
            EXPECT_EQ(error.Caption(), "Word Lists");
        }
    }
}

TEST(WordListCabinet, BackupNameCarriesTheDate)
{
    // Month and day are padded to two digits, so the names of such backups sort by date.
    EXPECT_EQ(WordListBackupName(2024, 2, 3), "word_list_backup_2024_02_03");
}

} // namespace
