// Round trips over a large generated database, checked against Python's csv module reading the
// same file: the index must find every answer's records exactly as a reading of the whole file
// does, and every change must leave the records that it promises.
#include "clues/AnswerKey.h"
#include "clues/ClueDatabase.h"
#include "clues/ClueLine.h"
#include "common/WordFormat.h"
#include "platform/CodePage.h"
#include "tests/clues/ClueTestSupport.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using namespace clues_test;
using Rows = std::vector<std::vector<std::string>>;
using Pair = std::pair<std::string, std::string>;

// The merge test slices up to record 70000, so the count cannot go below that; the records beyond
// it are the ones that only its second file takes.
constexpr size_t ClueCount = 120000;

// Generated on first use and then shared by the tests of the process, which copy what they need.
// The fixed seed gives the same records on each run with the same word lists and standard library.
const std::vector<TClueData> &Clues()
{
    static const std::vector<TClueData> clues = GenerateClues(ClueCount, 20240501);
    return clues;
}

Rows FieldsOf(const std::vector<TClueData> &records)
{
    Rows rows;
    for (const TClueData &record : records)
        rows.push_back(RecordFields(record));
    return rows;
}

// Gives each test its own folder and two views of one database file: the object from Open, which
// finds records through the index, and Rows_, which has Python read the file from outside. A test
// changes the file through the first and judges the result by the second.
class ClueRoundTripTest : public testing::Test
{
protected:
    std::unique_ptr<TClueDatabase> Open(const std::string &path)
    {
        return std::make_unique<TClueDatabase>(path, folder_.File(""), TOpenMode::Quiet);
    }
    Rows Rows_(const std::string &path) { return RecordRows(PythonCsvRows(path, folder_)); }

    // Every answer key of the file: what the index finds for it (records with that very key,
    // in file order) is what the outside reading holds for it.
    void ExpectIndexAgreesWithReading(TClueDatabase &database, const Rows &rows)
    {
        // Each group keeps file order, so the comparison below covers the order of the records as
        // well as their content.
        std::map<std::string, Rows> byKey;
        for (const std::vector<std::string> &row : rows)
            byKey[NormalizeAnswer(row[0])].push_back(row);
        size_t mismatches = 0;
        for (const auto &[key, expected] : byKey) {
            std::vector<TFoundLine> lines;
            database.FindAnswer(key, lines, false);
            Rows found;
            // Different keys can share a hash, as AB and ABC do, so lines with another key are
            // left out before comparing.
            for (const TFoundLine &line : lines)
                if (LineAnswerKey(line.Text) == key)
                    found.push_back(SplitClueFields(line.Text));
            if (found != expected && ++mismatches <= 3)
                ADD_FAILURE() << "the index and the reading differ for " << key;
        }
        EXPECT_EQ(mismatches, 0u);
        EXPECT_EQ(static_cast<size_t>(database.Count()), rows.size());
    }

    ScratchFolder folder_;
    ScriptedMessageBoxes boxes_;
};

TEST_F(ClueRoundTripTest, AddedAndDeletedRecordsAreFoundAsTheFileHoldsThem)
{
    const std::vector<TClueData> &clues = Clues();
    const size_t half = clues.size() / 2;
    // The first half comes from the file and the second through AddAndDeleteClues, so the index
    // must cover records that arrived either way. Added records go to the end in the order given,
    // which is why the whole file must equal the full list.
    const std::string path = folder_.Write(
        "Big.csv", DatabaseText(std::vector<TClueData>(clues.begin(), clues.begin() + half)));
    auto database = Open(path);
    std::vector<TClueLineToAdd> adds;
    for (size_t i = half; i < clues.size(); ++i)
        adds.push_back({clues[i].GetLine(), false});
    database->AddAndDeleteClues(adds, {}, false);

    const Rows rows = Rows_(path);
    ASSERT_EQ(rows, FieldsOf(clues));
    ExpectIndexAgreesWithReading(*database, rows);

    // A new object trusts the index written for this very file, and opens at once.
    const auto indexTime = std::filesystem::last_write_time(TClueDatabase::IndexFileName(path));
    const auto start = std::chrono::steady_clock::now();
    // The new object is constructed while the old one still exists, and the assignment destroys
    // the old one afterwards, so the measured time covers both.
    database = Open(path);
    const double openMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(std::filesystem::last_write_time(TClueDatabase::IndexFileName(path)), indexTime);
    RecordProperty("OpenMilliseconds", std::to_string(openMs));

    // Deleting removes every record of the deleted answer and clue, and nothing else.
    std::vector<std::string> deletes;
    std::set<Pair> deleted;
    for (size_t i = 0; i < clues.size(); i += 17) {
        deletes.push_back(clues[i].GetLine());
        // A deletion goes by answer and clue alone. GenerateClues sometimes repeats a clue for the
        // same answer with another date, so one deleted line can take several records with it, and
        // the expected rest is worked out by pair and not by position.
        deleted.insert({clues[i].Answer, clues[i].Clue});
    }
    database->AddAndDeleteClues({}, deletes, true);
    std::vector<TClueData> kept;
    for (const TClueData &record : clues)
        if (!deleted.count({record.Answer, record.Clue}))
            kept.push_back(record);
    const Rows afterDelete = Rows_(path);
    ASSERT_EQ(afterDelete, FieldsOf(kept));
    ExpectIndexAgreesWithReading(*database, afterDelete);
}

TEST_F(ClueRoundTripTest, TidyKeepsOneOfEachAnswerAndClue)
{
    const std::vector<TClueData> &clues = Clues();
    const std::string path = folder_.Write("Big.csv", DatabaseText(clues));
    const auto database = Open(path);
    // The originals are grouped by exact pair for the plain tidy and by normalised form for the
    // merging one, where Ice-cream and ICE CREAM fall together.
    std::map<Pair, Rows> byPair;
    std::map<Pair, Rows> byForm;
    const auto form = [](const std::string &answer, const std::string &clue) {
        return Pair{NormalizeAnswer(StripWordPunctuation(answer)),
                    NormalizeAnswer(StripWordPunctuation(clue))};
    };
    for (const TClueData &record : clues) {
        byPair[{record.Answer, record.Clue}].push_back(RecordFields(record));
        byForm[form(record.Answer, record.Clue)].push_back(RecordFields(record));
    }

    database->Rebuild(TRebuildMode::Tidy);
    Rows rows = Rows_(path);
    std::set<Pair> seen;
    for (const std::vector<std::string> &row : rows) {
        const Pair pair{row[0], row[1]};
        EXPECT_TRUE(seen.insert(pair).second) << "a copy was left: " << row[0];
        const Rows &originals = byPair[pair];
        // The survivor must equal one of the originals in every field, so a row pieced together
        // from two copies fails. The size check after the loop then shows that no pair was lost.
        EXPECT_NE(std::find(originals.begin(), originals.end(), row), originals.end()) << row[0];
    }
    EXPECT_EQ(seen.size(), byPair.size());
    ExpectIndexAgreesWithReading(*database, rows);

    // This runs on the file already tidied. Its rows are still taken from the originals, so byForm
    // remains a valid reference.
    database->Rebuild(TRebuildMode::TidyMergingForms);
    rows = Rows_(path);
    std::set<Pair> forms;
    for (const std::vector<std::string> &row : rows) {
        EXPECT_TRUE(forms.insert(form(row[0], row[1])).second) << row[0];
        const Rows &originals = byForm[form(row[0], row[1])];
        EXPECT_NE(std::find(originals.begin(), originals.end(), row), originals.end()) << row[0];
    }
    EXPECT_EQ(forms.size(), byForm.size());
    ExpectIndexAgreesWithReading(*database, rows);
}

TEST_F(ClueRoundTripTest, MergeAddsExactlyTheLinesThatWereMissing)
{
    const std::vector<TClueData> &clues = Clues();
    const std::vector<TClueData> own(clues.begin(), clues.begin() + 70000);
    const std::vector<TClueData> other(clues.begin() + 50000, clues.end());
    const std::string path = folder_.Write("Own.csv", DatabaseText(own));
    const std::string otherPath = folder_.Write("Other.csv", DatabaseText(other));
    const auto database = Open(path);
    database->MergeFile(otherPath);

    std::set<std::string> ownLines;
    for (const TClueData &record : own)
        ownLines.insert(record.GetLine());
    // Whole lines are compared, so the same clue with another date counts as missing. The set
    // drops repeated lines and sorts the rest by byte value, which is the order in which the merge
    // must append them.
    std::set<std::string> missing;
    for (const TClueData &record : other)
        if (!ownLines.count(record.GetLine()))
            missing.insert(record.GetLine());
    Rows expected = FieldsOf(own);
    for (const std::string &line : missing) {
        TClueData record;
        record.ParseLine(line);
        expected.push_back(RecordFields(record));
    }
    const Rows rows = Rows_(path);
    ASSERT_EQ(rows, expected);
    ExpectIndexAgreesWithReading(*database, rows);
}

TEST_F(ClueRoundTripTest, ASemicolonFileIsConvertedWithoutLosingARecord)
{
    const uint16_t language = UserDefaultLangId();
    // The conversion happens while the database is constructed and reads dates in this language,
    // so the old language is restored only after that.
    SetUserDefaultLangId(0x0407);
    const std::vector<TClueData> clues(Clues().begin(), Clues().begin() + 30000);
    std::string text = "AARDVARK;Burrower\r\n";
    const auto quoted = [](const std::string &field) {
        std::string doubled;
        for (const char c : field)
            doubled += c == '"' ? std::string("\"\"") : std::string(1, c);
        return '"' + doubled + '"';
    };
    for (size_t i = 0; i < clues.size(); ++i) {
        const std::vector<std::string> fields = RecordFields(clues[i]);
        std::string line;
        for (size_t f = 0; f < fields.size(); ++f) {
            const std::optional<TCalendarDate> date = IsoTextToDate(fields[f]);
            // Every tenth date in the German short form, which the conversion reads back.
            const std::string field =
                f == 2 && date && i % 10 == 0 ? LocaleShortDate(*date) : fields[f];
            line += (f > 0 ? ";" : "") + quoted(field);
        }
        text += line + "\r\n";
    }
    const std::string path = folder_.Write("Semicolons.csv", text);
    // Says yes when asked about the conversion. It is declared before the database so that it
    // outlives the object that is given its address.
    TScriptedClueHost agreeing(true);
    const auto database =
        std::make_unique<TClueDatabase>(path, folder_.File(""), TOpenMode::Quiet, &agreeing);
    SetUserDefaultLangId(language);

    std::map<Pair, Rows> byPair;
    for (const TClueData &record : clues)
        byPair[{record.Answer, record.Clue}].push_back(RecordFields(record));
    byPair[{"AARDVARK", "Burrower"}].push_back({"AARDVARK", "Burrower"});
    // Python splits at commas, so a file still separated by semicolons would not give these rows.
    // One record is expected for each answer and clue, equal to one of its originals in full, with
    // its date back in ISO form.
    const Rows rows = Rows_(path);
    std::set<Pair> seen;
    for (const std::vector<std::string> &row : rows) {
        const Rows &originals = byPair[{row[0], row[1]}];
        EXPECT_TRUE(seen.insert({row[0], row[1]}).second) << row[0];
        EXPECT_NE(std::find(originals.begin(), originals.end(), row), originals.end()) << row[0];
    }
    EXPECT_EQ(seen.size(), byPair.size());
    ExpectIndexAgreesWithReading(*database, rows);
}

} // namespace
