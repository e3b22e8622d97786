/*
 * Checks how a grid works with clue databases and with the word breaks of multi-word answers, on
 * small grids built from rows of text. The database tests write CSV files to a scratch folder, and
 * the grid opens them through a file service that runs the real parser and keeps what it opened.
 * Results are read back from the clue slots, the told messages and the list of released databases.
 * The record test goes the other way, from a puzzle clue to a database line. The break tests set a
 * clue's format, let the grid mark its breaks and compare the marked squares as one list.
 */
#include "GridFixture.h"
#include "clues/ClueData.h"
#include "clues/ClueDatabase.h"
#include "common/WordFormat.h"
#include "model/GridDatabaseClues.h"
#include "model/GridFileServices.h"
#include "model/LinkWords.h"
#include "model/Square.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/common/ScratchFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

/// Opens real databases in a scratch folder and keeps them for the test; the fake main window
/// only counts their release.
class DatabaseServices : public TGridFileServices
{
public:
    explicit DatabaseServices(std::string folder) : folder_(std::move(folder)) {}

    std::string ClueDatabaseFolder() const override { return folder_; }
    TClueDatabase *OpenClueDatabase(const std::string &path, TDatabaseOpening opening) override
    {
        // A constructor that throws adds nothing to opened_, so the back() below is the database
        // just opened. The format error needs its own handler ahead of the general one: it is
        // passed on when the caller asked for that, while other failures end as a null pointer.
        try {
            opened_.push_back(std::make_unique<TClueDatabase>(path, folder_, TOpenMode::Quiet));
        } catch (const EDatabaseException &) {
            if (opening == TDatabaseOpening::RaiseFormatErrors)
                throw;
            return nullptr;
        } catch (const std::exception &) {
            return nullptr;
        }
        return opened_.back().get();
    }
    std::string ClueDatabasePath(const TClueDatabase &database) const override
    {
        return database.FileName();
    }

private:
    std::string folder_;
    // Owns the databases until the fixture goes. The grid gets bare pointers, and those a test
    // compares after a release still point to live objects.
    std::vector<std::unique_ptr<TClueDatabase>> opened_;
};

class ReviewingHost : public TellingHost
{
public:
    int Reviews = 0;
    // Number of messages already told when the review started, which lets a test check the order
    // of the two.
    size_t ToldBeforeReview = 0;
    void ReviewClues() override
    {
        ++Reviews;
        ToldBeforeReview = Told.size();
    }
};

struct DatabaseFixture : GridFixture
{
    streams_test::ScratchFolder Folder;
    // Must stay declared after Folder, whose path it takes while being constructed.
    DatabaseServices Services{Folder.File("")};
    ReviewingHost Reviewing;
    ScriptedMessageBoxes Boxes;

    explicit DatabaseFixture(const std::vector<std::string> &rows)
        : GridFixture(static_cast<int>(rows.at(0).size()), static_cast<int>(rows.size()))
    {
        // The base class made a grid with its own host. This one has the same size but reports to
        // Reviewing, and it must be in place before Build fills the squares, or the contents would
        // go to the discarded grid.
        Grid = std::make_unique<TGrid>(Grid->Width(), Grid->Height(), Main, Reviewing);
        Build(rows);
        Grid->FileServices = &Services;
    }

    TClue *ClueOf(int x, int y, TWordDirection d) { return At(x, y).ClueSlot(d).get(); }
    // Also checks that no message box was shown and that the message has the caption and style of
    // a database notice. Gives an empty string when nothing has been told.
    std::string LastMessage() const
    {
        EXPECT_TRUE(Boxes.ShownBoxes().empty()) << "the window shows what the grid tells";
        if (Reviewing.Told.empty())
            return "";
        EXPECT_EQ(Reviewing.Told.back().Caption, "Clue Database");
        EXPECT_EQ(Reviewing.Told.back().Style, unsigned(MB_OK | MB_ICONINFORMATION));
        return Reviewing.LastTold();
    }
};

// Three records for cat differ in letter case and date, two for toe differ in date, and BEE has
// none, so the choice of record shows in the clue text.
const std::string Clues = "cat,Feline\r\n"
                          "CAT,Pet,2001-01-01\r\n"
                          "cat,Tom,1999-05-05,Times\r\n"
                          "cab,Taxi\r\n"
                          "toe,Digit,2010-01-01\r\n"
                          "toe,Foot part,2012-01-01,Anatomy\r\n";

// The grid holds CAT and BEE across, CAB and TOE down. CAB has a text already and TOE has a clue
// without one, so CAT and TOE are the 2 found and BEE is the 1 without a clue.
TEST(DatabaseClues, EntriesWithoutAClueTakeOneFromTheDatabase)
{
    DatabaseFixture f({"CAT", "A#O", "BEE"});
    const std::string path = f.Folder.Write("Clues.csv", Clues);
    auto &cab = f.At(1, 1).ClueSlot(wdDown);
    cab = std::make_unique<TClue>();
    cab->Text = "Hackney carriage";
    cab->Answer = "CAB";
    auto &toe = f.At(3, 1).ClueSlot(wdDown);
    toe = std::make_unique<TClue>();
    toe->Answer = "TOE";
    toe->DisplayAnswer = "TOE";
    toe->Format = "1,2";

    f.Grid->UseDatabaseClues(path);
    EXPECT_EQ(f.LastMessage(), "Found 2 clues from the database, 1 words had no clues");
    EXPECT_EQ(f.Reviewing.Reviews, 1);
    EXPECT_EQ(f.Reviewing.ToldBeforeReview, 1u) << "the count comes before the review";
    EXPECT_TRUE(f.Grid->Modified());
    const TClue *cat = f.ClueOf(1, 1, wdAcross);
    ASSERT_TRUE(cat);
    // The oldest record of the exact form: undated ones come before dated ones, and the
    // CAT record of another form is left out.
    EXPECT_EQ(cat->Text, "Feline");
    EXPECT_EQ(cat->DisplayAnswer, "cat");
    EXPECT_EQ(cat->Format, "3");
    EXPECT_EQ(cat->Answer, "CAT");
    EXPECT_EQ(cab->Text, "Hackney carriage");
    EXPECT_EQ(toe->Text, "Digit");
    EXPECT_EQ(toe->DisplayAnswer, "TOE") << "the answer form of the puzzle stays";
    EXPECT_EQ(toe->Format, "1,2");
    EXPECT_EQ(f.ClueOf(1, 3, wdAcross), nullptr);
    // The database is opened for this one call and handed back at its end.
    EXPECT_EQ(f.Main.ReleasedDatabases.size(), 1u);

    // Now BEE alone lacks a clue and the file has no record for it, which gives another message
    // than a grid with nothing left to fill. Neither outcome starts a review, so the count stays
    // 1.
    f.Grid->UseDatabaseClues(path);
    EXPECT_EQ(f.LastMessage(), "No matching clues were found in the database");
    f.At(1, 3).ClueSlot(wdAcross) = std::make_unique<TClue>();
    f.At(1, 3).ClueSlot(wdAcross)->Text = "Buzzer";
    f.At(1, 3).ClueSlot(wdAcross)->Answer = "BEE";
    f.Grid->UseDatabaseClues(path);
    EXPECT_EQ(f.LastMessage(), "All complete words have clues");
    EXPECT_EQ(f.Reviewing.Reviews, 1);
}

TEST(DatabaseClues, PreferencesChooseTheRecordAndItsForm)
{
    // A first value of 0 takes the oldest record and 1 the newest: for toe, 2010 or 2012. The
    // second value changes none of these results. The third lets the record's answer form replace
    // the puzzle's, TOE becoming toe. The last admits other forms, so CAT of 2001 beats cat of
    // 1999 and gives Pet.
    const struct
    {
        TDatabaseCluePrefs prefs;
        const char *cat;
        const char *toe;
        const char *toeAnswer;
    } cases[] = {
        {{0, false, false, false}, "Feline", "Digit", "TOE"},
        {{1, false, false, false}, "Tom", "Foot part", "TOE"},
        {{1, true, false, false}, "Tom", "Foot part", "TOE"},
        {{0, true, false, false}, "Feline", "Digit", "TOE"},
        {{0, false, true, false}, "Feline", "Digit", "toe"},
        {{1, false, false, true}, "Pet", "Foot part", "TOE"},
    };
    for (const auto &c : cases) {
        DatabaseFixture f({"CAT", "A#O", "BEE"});
        f.Main.DatabasePrefs = c.prefs;
        auto &toe = f.At(3, 1).ClueSlot(wdDown);
        toe = std::make_unique<TClue>();
        toe->Answer = "TOE";
        toe->DisplayAnswer = "TOE";
        f.Grid->UseDatabaseClues(f.Folder.Write("Clues.csv", Clues));
        EXPECT_EQ(f.ClueOf(1, 1, wdAcross)->Text, c.cat) << c.prefs.DefaultClue;
        EXPECT_EQ(toe->Text, c.toe) << c.prefs.DefaultClue;
        EXPECT_EQ(toe->DisplayAnswer, c.toeAnswer);
    }
}

TEST(DatabaseClues, AMalformedDatabaseChangesNoClue)
{
    DatabaseFixture f({"CAT", "A#O", "BEE"});
    // The first record is good and would suit CAT; the quote left open in the second makes the
    // file malformed. CAT must stay empty, so no clue may be set before the whole file has been
    // read.
    const std::string path = f.Folder.Write("Bad.csv", "cat,Feline\r\ncab,\"Taxi\r\n");
    EXPECT_THROW(f.Grid->UseDatabaseClues(path), EDatabaseException);
    EXPECT_EQ(f.ClueOf(1, 1, wdAcross), nullptr);
    EXPECT_FALSE(f.Grid->Modified());
}

TEST(DatabaseClues, AttachingAndDetachingADatabase)
{
    DatabaseFixture f({"CAT", "A#O", "BEE"});
    // A bare name gets the folder and the .csv extension, and a file that does not exist yet is
    // created.
    f.Grid->SetClueDatabase("Mine");
    ASSERT_NE(f.Grid->ClueDatabase, nullptr);
    EXPECT_EQ(f.Grid->ClueDatabase->FileName(), f.Folder.File("Mine.csv"));
    EXPECT_TRUE(std::filesystem::exists(f.Folder.File("Mine.csv")));
    EXPECT_TRUE(f.Grid->Modified());

    // Cleared so that the check below sees the effect of the next call alone.
    f.Grid->SetModified(false);
    TClueDatabase *mine = f.Grid->ClueDatabase;
    f.Grid->SetClueDatabase(f.Folder.File("Mine.csv"));
    EXPECT_EQ(f.Grid->ClueDatabase, mine);
    EXPECT_FALSE(f.Grid->Modified()) << "the same database again changes nothing";

    f.Folder.Write("Bad.csv", "cat,\"open\r\n");
    // The old database is given up although the new one cannot be opened, so the grid ends with
    // none.
    EXPECT_THROW(f.Grid->SetClueDatabase("Bad"), EDatabaseException);
    EXPECT_EQ(f.Grid->ClueDatabase, nullptr);
    EXPECT_EQ(f.Main.ReleasedDatabases, std::vector<TClueDatabase *>{mine});

    f.Grid->SetClueDatabase("Mine.csv");
    f.Grid->SetModified(false);
    // An empty name detaches the database, which counts as a change and makes the second release.
    f.Grid->SetClueDatabase("");
    EXPECT_EQ(f.Grid->ClueDatabase, nullptr);
    EXPECT_TRUE(f.Grid->Modified());
    EXPECT_EQ(f.Main.ReleasedDatabases.size(), 2u);
}

TEST(DatabaseClues, RecordsMadeFromThePuzzlesClues)
{
    DatabaseFixture f({"SEALION"});
    TClue clue;
    clue.Text = "Barking \"mammal\", at sea";
    clue.Format = "3,4";
    clue.Citation = "Zoo guide";
    // The format 3,4 splits SEALION into two lower-case words. The text contains a comma and
    // quotes, so it is quoted as a whole and its inner quotes are doubled. The citation comes from
    // the clue.
    EXPECT_EQ(MakeClueDatabaseLine(*f.Grid, "SEALION", clue, "", "2001-05-06"),
              "sea lion,\"Barking \"\"mammal\"\", at sea\",2001-05-06,Zoo guide");
    // A single space as the fourth argument with an empty date leaves out both the date and the
    // citation.
    EXPECT_EQ(MakeClueDatabaseLine(*f.Grid, "SEALION", clue, " ", ""), "sea lion,\"Barking "
                                                                       "\"\"mammal\"\", at sea\"");
    // A word with an unknown or unfilled letter makes no record.
    EXPECT_EQ(MakeClueDatabaseLine(*f.Grid, "SEAL?ON", clue, "", ""), "");
    EXPECT_EQ(MakeClueDatabaseLine(*f.Grid, std::string("SEAL") + UnfilledLetterCode + "ON", clue,
                                   "", ""),
              "");
    // A display answer takes precedence over the spacing from the format, and keeps its capital
    // and hyphen.
    clue.DisplayAnswer = "Sea-lion";
    EXPECT_EQ(f.Grid->MakeClueData("SEALION", clue, "")->Answer, "Sea-lion");

    // As formatted text, the clue loses its control words and the paragraph mark becomes a line
    // break.
    clue.PlainText = false;
    clue.Text = "{\\b Barking} mammal\\par at sea}";
    EXPECT_EQ(f.Grid->MakeClueData("SEALION", clue, "")->Clue, "Barking mammal\r\nat sea");
    clue.Text.clear();
    EXPECT_EQ(f.Grid->MakeClueData("SEALION", clue, ""), nullptr);
}

// The squares with a mark, as "x,y^" (a break above) and "x,y<" (a break on the left).
std::vector<std::string> Marks(const TGrid &grid)
{
    std::vector<std::string> marks;
    // Marks come in the order of the square indexes, with the upper break first within a square.
    // The tests compare whole lists, so their expected marks must follow that order.
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        const std::string at = std::to_string(square.Col()) + "," + std::to_string(square.Row());
        if (square.BreakAbove)
            marks.push_back(at + "^");
        if (square.BreakLeft)
            marks.push_back(at + "<");
    }
    return marks;
}

TEST(EnumerationBreaks, MultiWordAnswersAreMarkedBetweenTheirWords)
{
    using Marked = std::vector<std::string>;
    // A comma puts a mark on the first square of the next word: 3,5,1 marks squares 4 and 9, as 3
    // + 5 letters precede the last word. A hyphen makes no mark. In 3'1,2 the 3 + 1 letters of
    // DONT lead to square 5.
    const struct
    {
        std::vector<std::string> rows;
        TWordDirection direction;
        const char *format;
        Marked marks;
    } cases[] = {
        {{"SEALION"}, wdAcross, "3,4", {"4,1<"}},
        {{"SEALION"}, wdAcross, "3-4", {}},
        {{"SEALION"}, wdAcross, "7", {}},
        {{"S", "E", "A", "L", "I", "O", "N"}, wdDown, "3,4", {"1,4^"}},
        // The apostrophe the format adds is no square of the grid.
        {{"DONTGO"}, wdAcross, "3'1,2", {"5,1<"}},
        {{"ICECREAMS"}, wdAcross, "3,5,1", {"4,1<", "9,1<"}},
    };
    for (const auto &c : cases) {
        GridFixture f(c.rows);
        auto &clue = f.At(1, 1).ClueSlot(c.direction);
        clue = f.Grid->NewClueForEntry(f.At(1, 1), c.direction);
        clue->Format = c.format;
        f.Grid->MarkEnumerationBreaks();
        EXPECT_EQ(Marks(*f.Grid), c.marks) << c.format;
    }
}

TEST(EnumerationBreaks, BarredGridsAndLinkedPartsApart)
{
    GridFixture barred({"SEALION", "ABCDEFG"});
    barred.At(1, 1).ClueSlot(wdAcross) = barred.Grid->NewClueForEntry(barred.At(1, 1), wdAcross);
    barred.At(1, 1).Clue(wdAcross)->Format = "3,4";
    // The bar lies between the rows and does not cut SEALION, yet one bar anywhere here keeps the
    // grid from being marked; without it, 3,4 would mark square 4.
    barred.Grid->ToggleTopBar(false, barred.At(1, 2));
    ASSERT_TRUE(barred.Grid->HasBars());
    barred.Grid->MarkEnumerationBreaks();
    EXPECT_TRUE(Marks(*barred.Grid).empty());

    // ABCDE and CGK linked as one answer: the break falls between E and C, which are no
    // neighbours, so no mark is set.
    GridFixture linked({"ABCDE", "F#G#H", "IJKLM"});
    linked.Grid->ClueSettings.ClueProps.AcrossLetter = 'A';
    linked.Grid->ClueSettings.ClueProps.DownLetter = 'D';
    TLinkWords words(*linked.Grid);
    words.FillWordList();
    for (const char *text : {"ABCDE (1A)", "CGK (2D)"})
        for (size_t i = 0; i < words.Available.size(); ++i)
            if (words.Available[i].Text == text)
                words.Include({static_cast<int>(i)});
    words.SetLinks("1/2", "5,3");
    // Without the link, ABCDE would have no break after its fifth letter and the check below would
    // prove nothing.
    ASSERT_TRUE(words.LinksSet);
    linked.Grid->MarkEnumerationBreaks();
    EXPECT_EQ(Marks(*linked.Grid), std::vector<std::string>{});
}

} // namespace
