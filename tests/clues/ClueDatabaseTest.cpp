/*
 * Checks TClueDatabase by writing small CSV files into a scratch folder, opening them and
 * comparing look-ups, file bytes and the stored index with what is expected. Opening refuses the
 * text, offers to convert it, or goes on with an index that later look-ups follow. Several tests
 * therefore overwrite the database or its index between two uses, to see that a stale index is
 * rebuilt and not believed.
 */
#include "clues/ClueDatabase.h"

#include "clues/ClueIndexFile.h"
#include "clues/ClueLine.h"
#include "clues/ClueList.h"
#include "clues/DatabaseFile.h"
#include "platform/CodePage.h"
#include "tests/clues/ClueTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace clues_test;

class ClueDatabaseTest : public testing::Test
{
protected:
    // With the default name each call replaces the text of the same Clues.csv; an index made from
    // the earlier text is not removed here.
    std::string Write(const std::string &text, const std::string &name = "Clues.csv")
    {
        return folder_.Write(name, text);
    }
    std::unique_ptr<TClueDatabase> Open(const std::string &path)
    {
        return std::make_unique<TClueDatabase>(path, folder_.File(""), TOpenMode::Quiet);
    }
    std::vector<std::string> Found(TClueDatabase &database, const std::string &word,
                                   bool byPrefix = false)
    {
        std::vector<TFoundLine> lines;
        database.FindAnswer(word, lines, byPrefix);
        std::vector<std::string> texts;
        for (const TFoundLine &line : lines)
            texts.push_back(line.Text);
        return texts;
    }

    ScratchFolder folder_;
    ScriptedMessageBoxes boxes_;
};

using Lines = std::vector<std::string>;

TEST_F(ClueDatabaseTest, FirstLineChecksRefuseWhatIsNoDatabase)
{
    const std::string unix =
        "The database is invalid, possibly because it is in UNIX rather than PC text format.";
    const std::string invalid =
        "The database is invalid. Should be lines of plain text with comma separated values.";
    const struct
    {
        // The first three fail on the first line end: a bare LF comes first, or the CR LF follows
        // only after 2 + 995 = 997 bytes. The last two have no comma in the first line, so there
        // are no separated values to read.
        std::string text;
        std::string message;
    } cases[] = {
        {"ICE CREAM,Dessert\nTIGER,Cat\r\n", unix},      {"\nICE CREAM,Dessert\r\n", unix},
        {"A," + std::string(995, 'x') + "\r\n", unix},   {std::string(1200, 'x'), invalid},
        {"ICE CREAM Dessert\r\nTIGER,Cat\r\n", invalid},
    };
    for (const auto &c : cases) {
        ScriptedMessageBoxes boxes;
        const std::string path = Write(c.text);
        std::filesystem::remove(TClueDatabase::IndexFileName(path));
        try {
            Open(path);
            ADD_FAILURE() << c.message;
        } catch (const ECaptionedError &error) {
            EXPECT_EQ(error.what(), c.message);
            EXPECT_EQ(error.Caption(), "Clue Database");
        }
        EXPECT_TRUE(boxes.ShownBoxes().empty()) << "the window code shows the error";
        EXPECT_EQ(ReadWholeFile(path), c.text);
    }
    EXPECT_THROW(Open(folder_.File("Missing.csv")), EAbort);
    // One line of at most 990 bytes without a line end is a database of one record.
    EXPECT_EQ(Found(*Open(Write("TIGER,Cat")), "tiger"), Lines{"TIGER,Cat"});
}

TEST_F(ClueDatabaseTest, MalformedRecordsStopIndexingNamingTheLine)
{
    const std::string head = "A,1\r\nB,2\r\nC,3\r\nD,4\r\nE,5\r\nF,6\r\n";
    const struct
    {
        // In turn: a stray quote inside an unquoted field, a CR without LF, a quote that is never
        // closed, and a record longer than MaxClueRecordBytes. Of the last the message shows only
        // 1024 bytes, the two of "G," and 1022 more.
        std::string seventh;
        std::string message;
    } cases[] = {
        {"G,say \"hi\"\"\r\nH,8\r\n", "Database format error on line 7: G,say \"hi\"\""},
        {"G,a\rb\r\n", "Database format error on line 7: G,a\rb"},
        {"G,\"open\r\nH,8\r\n", "Database format error on line 7: G,\"open"},
        {"G," + std::string(MaxClueRecordBytes + 5, 'x') + "\r\n",
         "Database format error on line 7: G," + std::string(1022, 'x')},
    };
    for (const auto &c : cases) {
        const std::string path = Write(head + c.seventh);
        try {
            Open(path);
            ADD_FAILURE() << c.message;
        } catch (const EDatabaseException &error) {
            EXPECT_EQ(error.what(), c.message);
        }
        // A refused file leaves no index behind, so a later opening cannot take a partial one for
        // complete.
        EXPECT_FALSE(std::filesystem::exists(TClueDatabase::IndexFileName(path)));
    }
}

// Opening, or a look-up that finds the file changed under its index, asks the host whether to
// convert a file separated by the locale's list separator; only a yes rewrites it, and without a
// host the file is refused as no database.
TEST_F(ClueDatabaseTest, AListSeparatedFileIsConvertedOnlyWhenTheHostAgrees)
{
    const uint16_t language = UserDefaultLangId();
    // Under this language the list separator is a semicolon and 06.05.01 is read as day, month,
    // year, giving 2001-05-06. The clue "Cold; sweet" loses its quotes, since a semicolon needs
    // none once commas separate the fields.
    SetUserDefaultLangId(0x0407);
    const std::string text = "ICE CREAM;\"Cold; sweet\";06.05.01\r\nTIGER;Cat\r\n";
    const std::string converted = "ICE CREAM,Cold; sweet,2001-05-06\r\nTIGER,Cat\r\n";
    const struct
    {
        // No value means that no host is given at all, which differs from a host that says no: the
        // first ends in ECaptionedError, the second in EAbort.
        std::optional<bool> answer;
        bool byLookUp;
    } cases[] = {{std::nullopt, false}, {false, false}, {true, false},
                 {std::nullopt, true},  {false, true},  {true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer.value_or(-1) << " " << c.byLookUp);
        std::optional<TScriptedClueHost> host;
        if (c.answer)
            host.emplace(*c.answer);
        TClueDatabaseHost *const asked = host ? &*host : nullptr;
        // The look-up cases start from a good database, so opening asks nothing and the question
        // can come only from the look-up after the text is replaced.
        const std::string path = Write(c.byLookUp ? "OAK,Tree\r\n" : text);
        std::filesystem::remove(TClueDatabase::IndexFileName(path));
        std::filesystem::remove(folder_.File("Clues.bak"));
        // Declared after host and so destroyed before it, which keeps the pointer given to the
        // database valid.
        std::unique_ptr<TClueDatabase> database;
        const auto use = [&] {
            database = std::make_unique<TClueDatabase>(path, folder_.File(""),
                                                       TOpenMode::Interactive, asked);
            if (c.byLookUp) {
                WriteStringToFileForTest(path, text);
                Found(*database, "tiger");
            }
        };
        if (!c.answer)
            EXPECT_THROW(use(), ECaptionedError);
        else if (!*c.answer)
            EXPECT_THROW(use(), EAbort);
        else
            use();
        EXPECT_EQ(host ? host->Asked : std::vector<std::string>{},
                  host ? std::vector<std::string>{"convert " + path} : std::vector<std::string>{});
        EXPECT_TRUE(boxes_.ShownBoxes().empty());
        EXPECT_EQ(ReadWholeFile(path), c.answer.value_or(false) ? converted : text);
        if (c.answer.value_or(false)) {
            EXPECT_EQ(ReadWholeFile(folder_.File("Clues.bak")), text);
            EXPECT_EQ(Found(*database, "Ice-cream"), Lines{"ICE CREAM,Cold; sweet,2001-05-06"});
        }
    }
    SetUserDefaultLangId(language);
}

TEST_F(ClueDatabaseTest, CluesInDateOrderExactFormFirst)
{
    const auto database = Open(Write("ICE CREAM,Frozen,2001-05-06\r\n"
                                     "ice cream,Undated\r\n"
                                     "ice cream,Older,1999-01-01\r\n"
                                     "ICECREAMS,Other answer\r\n"));
    // With no flag set, records spelt exactly as asked come first, undated before dated, then
    // other forms such as ICE CREAM; drop removes those other forms. The first order flag puts the
    // newest first. The second takes all forms as one, so drop removes nothing, and with both set
    // Frozen of 2001 leads. ICECREAMS is another answer and stays out.
    const auto clues = [&](bool drop, TDatabaseClueOrder order) {
        TClueList list;
        database->GetClues("ice cream", list, drop, order);
        EXPECT_EQ(list.Word, "ice cream");
        EXPECT_EQ(list.Database, database.get());
        Lines texts;
        for (const auto &record : list.Records)
            texts.push_back(record->Clue);
        return texts;
    };
    EXPECT_EQ(clues(false, {}), (Lines{"Undated", "Older", "Frozen"}));
    EXPECT_EQ(clues(false, {true, false}), (Lines{"Older", "Undated", "Frozen"}));
    EXPECT_EQ(clues(true, {}), (Lines{"Undated", "Older"}));
    EXPECT_EQ(clues(true, {false, true}), (Lines{"Undated", "Older", "Frozen"}));
    EXPECT_EQ(clues(false, {true, true}), (Lines{"Frozen", "Older", "Undated"}));
}

TEST_F(ClueDatabaseTest, StartLettersAndPrefixLookups)
{
    // Seven lines make five records: the one without an answer and the one without a comma do not
    // count. Case and punctuation are ignored, so "b-c d" starts with BC just as BCE does, and AB
    // and ABC give AB once.
    const auto database =
        Open(Write("AB,1\r\nABC,2\r\nA,3\r\n\"b-c d\",4\r\n,blank\r\nx\r\nBCE,5\r\n"));
    EXPECT_EQ(database->GetStartLetters(), (Lines{"A", "AB", "BC"}));
    EXPECT_EQ(database->Count(), 5);
    EXPECT_EQ(Found(*database, "AB", true), (Lines{"AB,1", "ABC,2"}));
    EXPECT_EQ(Found(*database, "bc", true), (Lines{"\"b-c d\",4", "BCE,5"}));
}

// Every index that is not that of the file must be rebuilt, never followed to a wrong place.
TEST_F(ClueDatabaseTest, AnIndexThatIsNotThatOfTheFileIsRebuilt)
{
    const std::string text = "TIGER,Cat\r\nLION,Cat\r\nTIGER,Striped\r\n";
    const std::string path = Write(text);
    const std::string index = TClueDatabase::IndexFileName(path);
    Open(path);
    const std::string good = ReadWholeFile(index);
    // The same answers at other places: TIGER stands at byte 14 here, which in Clues.csv lies
    // inside the line of LION.
    const std::string other = Write("LION,Big cat\r\nTIGER,Burning bright\r\n", "Other.csv");
    Open(other);
    const std::string otherIndex = ReadWholeFile(TClueDatabase::IndexFileName(other));

    // The stamp is kept from the good index, so the offsets themselves have to give it away:
    // LION's 11 becomes 13, the middle of its line.
    TClueIndexFile shifted = ReadClueIndex(good);
    for (TClueIndexEntry &entry : shifted.Entries)
        entry.Offset += 2;
    TClueIndexFile beyond = ReadClueIndex(good);
    beyond.Entries.back().Offset = 4000;
    beyond.Stamp.reset();
    const struct
    {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"another database's index", otherIndex},
        {"a truncated index", good.substr(0, good.size() - 9)},
        {"an index with a damaged entry", good.substr(0, 6) + "\x7f" + good.substr(7)},
        {"a trusted index with shifted offsets", WriteClueIndex(shifted)},
        {"an older index that seeks past the end", WriteClueIndex(beyond)},
        {"an empty index", ""},
        {"an impossible count", std::string("\xff\xff\xff\x7f", 4)},
    };
    for (const auto &c : cases) {
        WriteStringToFileForTest(index, c.bytes);
        const auto database = Open(path);
        EXPECT_EQ(Found(*database, "tiger"), (Lines{"TIGER,Cat", "TIGER,Striped"})) << c.what;
        EXPECT_EQ(Found(*database, "lion"), Lines{"LION,Cat"}) << c.what;
    }
}

TEST_F(ClueDatabaseTest, AChangeByAnotherProgramIsNoticedAtTheNextUse)
{
    const std::string path = Write("TIGER,Cat\r\n");
    const auto database = Open(path);
    EXPECT_EQ(Found(*database, "lion"), Lines{});
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) -
                                               std::chrono::seconds(5));
    // The new first line moves TIGER from byte 0 to byte 14, so the index of the open database now
    // leads to the wrong line. The same object has to notice, without being opened again.
    Write("LION,Big cat\r\nTIGER,Cat\r\n");
    EXPECT_EQ(Found(*database, "lion"), Lines{"LION,Big cat"});
    EXPECT_EQ(Found(*database, "tiger"), Lines{"TIGER,Cat"});
}

TEST_F(ClueDatabaseTest, FontsOfAnOlderIndexSurviveItsRebuild)
{
    const std::string path = Write("TIGER,Cat\r\n");
    TDatabaseFonts fonts;
    fonts.Word.Name = "DejaVu Sans";
    fonts.Clue.Name = "DejaVu Serif";
    fonts.Clue.SetSize(14);
    TClueIndexFile older;
    older.Fonts = fonts;
    older.Entries = {{0x12345678, 0}};
    WriteStringToFileForTest(TClueDatabase::IndexFileName(path), WriteClueIndex(older));
    const auto database = Open(path);
    ASSERT_TRUE(database->Fonts());
    EXPECT_EQ(database->Fonts()->Clue, fonts.Clue);
    EXPECT_EQ(Found(*database, "tiger"), Lines{"TIGER,Cat"});
    // Read from disk, to see that the fonts went into the new index file and not just into the
    // open database.
    const TClueIndexFile rebuilt = ReadClueIndex(ReadWholeFile(TClueDatabase::IndexFileName(path)));
    ASSERT_TRUE(rebuilt.Fonts && rebuilt.Stamp);
    EXPECT_EQ(rebuilt.Fonts->Word.Name, "DejaVu Sans");
}

} // namespace
