/*
 * Changes databases through TClueDatabase by adding, deleting, tidying and merging, and imports
 * databases of an older format. The edit tests write a text, open it, make the change and compare
 * the file byte for byte; many also check that the index kept in step equals one built from
 * scratch. A change that fails has to leave the file as it was. The import tests first split
 * single clue texts, then open a whole old file, which makes a new CSV database from it.
 */
#include "clues/ClueDatabase.h"
#include "clues/DatabaseTidy.h"
#include "clues/OldClueDatabase.h"
#include "tests/clues/ClueTestSupport.h"
#include "tests/support/FileSizeLimit.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace clues_test;
using Lines = std::vector<std::string>;

class ClueEditTest : public testing::Test
{
protected:
    std::unique_ptr<TClueDatabase> Open(const std::string &text)
    {
        path_ = folder_.Write("Clues.csv", text);
        return std::make_unique<TClueDatabase>(path_, folder_.File(""), TOpenMode::Quiet);
    }
    std::string Text() const { return ReadWholeFile(path_); }
    static Lines Found(TClueDatabase &database, const std::string &word)
    {
        std::vector<TFoundLine> lines;
        database.FindAnswer(word, lines, false);
        Lines texts;
        for (const TFoundLine &line : lines)
            texts.push_back(line.Text);
        return texts;
    }
    // The index must say what a fresh indexing of the file says.
    void ExpectIndexInStep(const TClueDatabase &database)
    {
        const std::string copy = folder_.Write("Copy.csv", Text());
        const TClueDatabase fresh(copy, folder_.File(""), TOpenMode::Quiet);
        EXPECT_EQ(database.Entries(), fresh.Entries());
    }

    ScratchFolder folder_;
    ScriptedMessageBoxes boxes_;
    std::string path_;
};

TEST_F(ClueEditTest, DeletingBlanksTheLineInPlace)
{
    const auto database = Open("ICE CREAM,Dessert\r\nTIGER,Cat\r\nICE CREAM,Cone\r\n");
    // The date and citation given here are not in the file: word and clue are enough to pick the
    // line to delete.
    database->AddAndDeleteClues({}, {"ICE CREAM,Dessert,2001-01-01,any citation"}, true);
    // A comma and 16 spaces replace 17 characters, so the lines behind keep their offsets and
    // their index entries stay right. With its answer empty the line is no longer a record, and a
    // tidy removes it.
    EXPECT_EQ(Text(), ",                \r\nTIGER,Cat\r\nICE CREAM,Cone\r\n");
    EXPECT_EQ(Found(*database, "ice cream"), Lines{"ICE CREAM,Cone"});
    ExpectIndexInStep(*database);
    database->Rebuild(TRebuildMode::Tidy);
    EXPECT_EQ(Text(), "ICE CREAM,Cone\r\nTIGER,Cat\r\n");
    ExpectIndexInStep(*database);
}

TEST_F(ClueEditTest, AddingMergesWithTheSameClue)
{
    const std::string old = "TIGER,Cat,2001-01-01,Times\r\nLION,Cat\r\n";
    const struct
    {
        // The second member is the replace flag. The old TIGER line has 26 bytes: the text dated
        // 2002 has 26 too and fits in its place, while the one ending in Times! has 27, so the old
        // line becomes a comma and 25 spaces.
        TClueLineToAdd add;
        std::string text;
    } cases[] = {
        // Newer, same length: written over the old line.
        {{"TIGER,Cat,2002-01-01,Times", false}, "TIGER,Cat,2002-01-01,Times\r\nLION,Cat\r\n"},
        // Newer, another length: the old line is blanked and the new one appended.
        {{"TIGER,Cat,2002-01-01,Times!", false},
         ",                         \r\nLION,Cat\r\nTIGER,Cat,2002-01-01,Times!\r\n"},
        // Not newer and no replace flag: nothing changes.
        {{"TIGER,Cat,2000-01-01,Times", false}, old},
        {{"TIGER,Cat,,Times", false}, old},
        // The replace flag wins over the dates.
        {{"TIGER,Cat,2000-01-01,Times", true}, "TIGER,Cat,2000-01-01,Times\r\nLION,Cat\r\n"},
        // Another citation: the old line gives way.
        {{"TIGER,Cat,,Guardian", false},
         ",                         \r\nLION,Cat\r\nTIGER,Cat,,Guardian\r\n"},
        // Another clue is simply added.
        {{"TIGER,\"Big, striped\"", false}, old + "TIGER,\"Big, striped\"\r\n"},
    };
    for (const auto &c : cases) {
        const auto database = Open(old);
        database->AddAndDeleteClues({c.add}, {}, true);
        EXPECT_EQ(Text(), c.text) << c.add.Line;
        ExpectIndexInStep(*database);
    }
}

TEST_F(ClueEditTest, AppendingAfterALastLineWithoutLineEnd)
{
    // The missing part of the line end is supplied before the first addition: CR LF after LION,Cat
    // but only LF where the CR is there already. Either way TIGER starts at byte 10; without this
    // the new record would run into the last one.
    for (const std::string last : {"LION,Cat", "LION,Cat\r", "A,"}) {
        const auto database = Open(last);
        database->AddAndDeleteClues({{"TIGER,Cat", false}, {"TIGER,Stripes", false}}, {}, true);
        EXPECT_EQ(Text(), (last == "LION,Cat\r" ? last + "\n" : last + "\r\n") +
                              "TIGER,Cat\r\nTIGER,Stripes\r\n");
        EXPECT_EQ(Found(*database, "tiger"), (Lines{"TIGER,Cat", "TIGER,Stripes"}));
        ExpectIndexInStep(*database);
    }
}

TEST_F(ClueEditTest, AHostileLineChangesNothing)
{
    const std::string old = "TIGER,Cat\r\n";
    // An unclosed quote, a line end that would make two records of one, and a quoted field whose
    // doubled quote leaves it open. Each has to be refused before anything is written, or the file
    // would hold a record that indexing cannot read or that was not asked for.
    for (const std::string &line :
         {std::string("LION,\"open"), std::string("LION,a\r\nLION,b"), std::string("A,\"\"\"")}) {
        const auto database = Open(old);
        EXPECT_THROW(database->AddAndDeleteClues({{line, false}}, {}, true), EDatabaseException);
        EXPECT_EQ(Text(), old);
    }
}

TEST_F(ClueEditTest, TidyMergesCopiesByItsMode)
{
    const std::string text = "Ice cream,Dessert\r\n"
                             "  zebra ,\"Striped, \"\"horse\"\"\"  ,5/6/2001 \r\n"
                             ",    \r\n"
                             "\r\n"
                             "ICE CREAM,Dessert\r\n"
                             "ICE CREAM,Dessert,1999-01-01\r\n"
                             "b,c,,,,,,,,,,k,l\r\n"
                             "x,y,not a date\r\n";
    const auto database = Open(text);
    // Lines that indexing refuses are tidied as text.
    const std::string damaged = text + "a,\"unterminated\r\n";
    WriteStringToFileForTest(path_, damaged);
    database->Rebuild(TRebuildMode::Tidy);
    // Sorted, without blank lines and outer spaces, with 5/6/2001 read month first and the
    // unclosed quote gone. ICE CREAM,Dessert gives way to its dated copy, while Ice cream is
    // another form and stays; a third field that is no date is left alone.
    EXPECT_EQ(Text(), "a,unterminated\r\n"
                      "b,c,,,,,,,,,,k,l\r\n"
                      "ICE CREAM,Dessert,1999-01-01\r\n"
                      "Ice cream,Dessert\r\n"
                      "x,y,not a date\r\n"
                      "zebra,\"Striped, \"\"horse\"\"\",2001-05-06\r\n");
    EXPECT_EQ(ReadWholeFile(folder_.File("Clues.bak")), damaged);
    ExpectIndexInStep(*database);
    database->Rebuild(TRebuildMode::TidyMergingForms);
    EXPECT_EQ(Found(*database, "ice cream"), Lines{"ICE CREAM,Dessert,1999-01-01"});
    ExpectIndexInStep(*database);
}

TEST_F(ClueEditTest, MergeAddsTheLinesThisDatabaseLacks)
{
    const std::string other = folder_.Write(
        "Other.csv", "TIGER,Cat\r\nLION,Big cat\r\n,   \r\nab\r\nLION,Big cat\r\nAPE,Primate\r\n");
    const auto database = Open("TIGER,Cat\r\nLION,Cat\r\n");
    // Four lines add nothing: TIGER,Cat is here already, the second LION,Big cat is a repeat, one
    // line has no answer and one no comma. The rest goes to the end in sorted order, APE before
    // LION.
    database->MergeFile(other);
    EXPECT_EQ(Text(), "TIGER,Cat\r\nLION,Cat\r\nAPE,Primate\r\nLION,Big cat\r\n");
    ExpectIndexInStep(*database);
    database->MergeFile(path_);
    EXPECT_EQ(Text(), "TIGER,Cat\r\nLION,Cat\r\nAPE,Primate\r\nLION,Big cat\r\n");
}

// A pipe would hold the merge until someone wrote into it, a device for ever.
TEST_F(ClueEditTest, MergeTakesOnlyARegularFile)
{
    const std::string fifo = folder_.File("Pipe.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = folder_.File("Folder.csv");
    std::filesystem::create_directory(folder);
    const auto database = Open("TIGER,Cat\r\n");
    for (const std::string &other : {fifo, folder, std::string("/dev/zero")}) {
        try {
            database->MergeFile(other);
            ADD_FAILURE() << other << " was merged";
        } catch (const EFileError &error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot open file \"" + other +
                          "\". It is not a file but a folder, a pipe or a device.");
        }
        EXPECT_EQ(Text(), "TIGER,Cat\r\n");
    }
}

TEST_F(ClueEditTest, AMergeOnAFullDiskIsWholeOrNotAtAll)
{
    // Short records, so that the index is larger than the database: the merged database fits
    // on the disk where its index no longer does.
    std::string more;
    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'A'; b <= 'Z'; ++b)
            more += std::string{a, b} + ",c\r\n";
    const std::string old = "TIGER,Cat\r\n";
    const std::string merged = old + more;
    const std::string other = folder_.Write("Other.csv", more);
    const struct
    {
        // The 676 records of 6 bytes and the 11 bytes of the TIGER line make 4067. A limit of 4167
        // lets the database through but not its larger index; 3967 stops the database itself.
        rlim_t diskBytes;
        bool mergedStays;
    } cases[] = {
        {merged.size() + 100, true},
        {merged.size() - 100, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.diskBytes);
        const auto database = Open(old);
        {
            // The inner block ends the limit before the checks, which write a copy and an index of
            // their own.
            const test_support::FileSizeLimit limit(c.diskBytes);
            // Once the merged database is in place, a failure to store its index must not be
            // reported as a failed merge.
            if (c.mergedStays)
                EXPECT_NO_THROW(database->MergeFile(other));
            else
                EXPECT_THROW(database->MergeFile(other), EFileError);
        }
        EXPECT_EQ(Text(), c.mergedStays ? merged : old);
        EXPECT_EQ(Found(*database, "ZZ"), c.mergedStays ? Lines{"ZZ,c"} : Lines{});
        ExpectIndexInStep(*database);
        const TClueDatabase reopened(path_, folder_.File(""), TOpenMode::Quiet);
        EXPECT_EQ(reopened.Entries(), database->Entries());
        for (const auto &entry : std::filesystem::directory_iterator(folder_.File("")))
            EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary file stays";
    }
}

TEST(OldClueDatabaseTest, OldClueTextsSplit)
{
    const struct
    {
        const char *text;
        // The last bracket is an enumeration when it holds word lengths such as 5, 3,5 or 3-5;
        // (51) and (big) stay in the clue. A backslash just before the bracket or first inside it
        // marks a citation, even one that is never closed.
        TOldClueText parts;
    } cases[] = {
        {"Striped cat (5)", {"Striped cat", "5", ""}},
        {"Cold dessert (3,5) \\(Times D:2001/05/06)",
         {"Cold dessert", "3,5", "Times D:2001/05/06"}},
        {"Cold (sweet) dessert (3-5)", {"Cold (sweet) dessert", "3-5", ""}},
        {"Score (51)", {"Score (51)", "", ""}},
        {"Cat (\\Times)", {"Cat", "", "Times"}},
        {"Cat (big)", {"Cat (big)", "", ""}},
        {"Cat \\(open", {"Cat", "", "open"}},
    };
    for (const auto &c : cases) {
        const TOldClueText parts = SplitOldClueText(c.text);
        EXPECT_EQ(parts.Clue, c.parts.Clue) << c.text;
        EXPECT_EQ(parts.Enumeration, c.parts.Enumeration) << c.text;
        EXPECT_EQ(parts.Citation, c.parts.Citation) << c.text;
    }
}

// The import writes a new database; the old file and its index go only when the host agrees.
TEST(OldClueDatabaseTest, ImportWritesANewDatabaseBesideExistingOnes)
{
    for (const std::optional<bool> answer :
         {std::optional<bool>(), std::optional(false), std::optional(true)}) {
        SCOPED_TRACE(answer.value_or(-1));
        ScratchFolder folder;
        ScriptedMessageBoxes boxes;
        // The word lengths put the space back: ICECREAM with (3,5) becomes ice cream. The line
        // starting with a blank and the one without a clue give no record, so five lines make
        // three. D:2001/05/06 becomes the date, but D:soon is none and stays in the clue, which is
        // then quoted for its comma and quotes.
        const std::string old =
            folder.Write("OLD.CDB", "ICECREAM Cold dessert (3,5) \\(Times D:2001/05/06)\r\n"
                                    "TIGER Striped cat (5)\r\n"
                                    " leading blank\r\n"
                                    "LONE\r\n"
                                    "SAYING \"Hi, there\" D:soon\n");
        folder.Write("OLD.IND", "old index");
        folder.Write("OLD.csv", "A,b\r\n");
        std::optional<TScriptedClueHost> host;
        if (answer)
            host.emplace(*answer);
        const TClueDatabase database(old, folder.File(""), TOpenMode::Interactive,
                                     host ? &*host : nullptr);
        EXPECT_EQ(database.FileName(), folder.File("OLD_1.csv"));
        EXPECT_EQ(ReadWholeFile(database.FileName()), "ice cream,Cold dessert,2001-05-06,Times\r\n"
                                                      "tiger,Striped cat\r\n"
                                                      "saying,\"\"\"Hi, there\"\" D:soon\"\r\n");
        EXPECT_EQ(database.Count(), 3);
        const bool deleted = answer.value_or(false);
        EXPECT_EQ(std::filesystem::exists(old), !deleted);
        EXPECT_EQ(std::filesystem::exists(folder.File("OLD.IND")), !deleted);
        // One question covers the old database and its index; without a host nothing is asked and
        // both stay.
        EXPECT_EQ(host ? host->Asked : std::vector<std::string>{},
                  host ? std::vector<std::string>{"delete " + old} : std::vector<std::string>{});
        EXPECT_TRUE(boxes.ShownBoxes().empty());
    }
}

} // namespace
