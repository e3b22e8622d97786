/*
 * Exercises the rewriting of word list files on disk, through updates, merges, rescoring and index
 * changes, and checks what is left when a rewrite is cancelled, fails or is killed. The fixture
 * builds lists in a temporary folder and gives them a factory for fake progress windows; each
 * window adds a record, so the last record belongs to the latest rebuild. The tests then compare
 * the file's bytes, the folder's names, the counters and the words read back. Several of them need
 * Debian's dictionaries under /usr/share/dict, and two fork a child process in order to kill it.
 */
#include "WordListTestSupport.h"
#include "common/Exceptions.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/WaitUntil.h"
#include "words/WordList.h"
#include "words/WordListHost.h"
#include "words/WordListReader.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

/// Stands in for the progress dialog: records what it was shown and presses Cancel on the
/// given call of ProcessMessages.
class FakeProgress : public TWordListProgress
{
public:
    // Kept apart from the window, which the list receives through a unique_ptr, so that the tests
    // can still read the record after the rebuild has ended.
    struct Record
    {
        TProgressSetup setup;
        int steps = 0;
        // Compared with a count that starts at 1, so the default of -1 never cancels.
        int cancelAtStep = -1;
        bool finished = false;
        int added = 0;
        int removed = 0;
        int changed = 0;
    };

    FakeProgress(TWordList &list, Record &record) : list_(list), record_(record) {}
    void ShowLetterCount(int) override {}
    void ShowAdded(int count) override { record_.added = count; }
    void ShowRemoved(int count) override { record_.removed = count; }
    void ShowChanged(int count) override { record_.changed = count; }
    // Changes the recorded setup itself, so a test that reads Caption later sees what the window
    // showed last and not what it was opened with.
    void ClearCaption() override { record_.setup.Caption.clear(); }
    void ProcessMessages() override
    {
        // The count goes up before the comparison: with cancelAtStep at 5, the fifth call cancels.
        // Cancel is thus called from inside the rebuild, which the tests expect to end with
        // EAbort.
        if (++record_.steps == record_.cancelAtStep)
            list_.Cancel();
    }
    void Finish() override { record_.finished = true; }

private:
    TWordList &list_;
    Record &record_;
};

// Builds the form in which UpdateWords takes a word: its text followed by one byte holding the
// score. "CAT" with 50 becomes the bytes C, A, T and 50, which prints as "CAT2". A score of 0
// appends a zero byte, which std::string counts as part of the text.
std::string Scored(const std::string &word, int score)
{
    return word + static_cast<char>(score);
}

// Goes through the lengths one by one, since EnumWords takes a single letter count. The callback
// gets only a view, so each word is copied into the set, which drops order and repeats.
std::set<std::string> AllWords(TWordList &list)
{
    std::set<std::string> words;
    list.OpenForRead();
    for (int letters = 1; letters <= MaxWordLetters; ++letters)
        list.EnumWords(
            letters, 0, [&](std::string_view w) { words.emplace(w); }, TWordForm::Plain, 0);
    list.CloseFile();
    return words;
}

/// The words of a Debian list that a word list can hold (1 to 50 letters).
std::vector<std::string> StorableWords(const std::string &path)
{
    std::vector<std::string> words;
    for (auto &word : ReadDictionary(path)) {
        // Letters are counted instead of bytes: "---" is three bytes long but has no letters.
        // UpdateWords throws for words outside this range, so one unsuitable dictionary entry
        // would stop a whole list from being built.
        const int letters = CountLetters(word);
        if (letters >= 1 && letters <= MaxWordLetters)
            words.push_back(std::move(word));
    }
    return words;
}

class WordListRebuildTest : public ::testing::Test
{
protected:
    // Creates an empty file and fills it through UpdateWords, so the filling is itself a rebuild
    // that adds a record and obeys cancelAtStep. Without words no rebuild runs and the list stays
    // empty.
    std::unique_ptr<TWordList> MakeList(const std::string &name,
                                        const std::vector<std::string> &scoredWords)
    {
        const std::string path = folder.File(name + ".lst");
        CreateEmptyWordList(path, 0, UpperCaseLetterMap(), name);
        // The callback holds the fixture's this pointer, so a list must not outlive the test that
        // made it. It runs again for later rebuilds, which lets a test change cancelAtStep between
        // two rebuilds of the same list.
        auto list = std::make_unique<TWordList>(path, [this](TWordList &list, const auto &setup) {
            records.push_back(std::make_unique<FakeProgress::Record>());
            records.back()->setup = setup;
            records.back()->cancelAtStep = cancelAtStep;
            return std::make_unique<FakeProgress>(list, *records.back());
        });
        if (!scoredWords.empty())
            list->UpdateWords(scoredWords, {});
        return list;
    }

    /// A list of every word of Debian's American list that a word list can hold, scored 40.
    std::unique_ptr<TWordList> MakeAmericanList(const std::string &name)
    {
        std::vector<std::string> scored;
        for (const auto &word : StorableWords("/usr/share/dict/american-english"))
            scored.push_back(Scored(word, 40));
        return MakeList(name, scored);
    }

    // Includes names that begin with a dot, so comparing the whole result with the expected lists
    // also catches a new file left behind by a rebuild.
    std::vector<std::string> Names() const { return folder.Names(); }

    TempFolder folder;
    // Held by pointer because each FakeProgress keeps a reference to its record: the vector may
    // move its elements as it grows, but the records stay where they are.
    std::vector<std::unique_ptr<FakeProgress::Record>> records;
    // Copied into the record when a window is made. Set it after MakeList, or the filling of the
    // list is cancelled instead of the rebuild under test.
    int cancelAtStep = -1;
};

TEST_F(WordListRebuildTest, BritishHugeRoundTripsAndMergingAmericanGivesTheUnion)
{
    const std::vector<std::string> british = StorableWords("/usr/share/dict/british-english-huge");
    const std::vector<std::string> american = StorableWords("/usr/share/dict/american-english");
    // Guards against a small dictionary, with which the comparisons below could pass but would
    // prove little.
    ASSERT_GT(british.size(), 340000u);
    std::vector<std::string> scoredBritish;
    for (const auto &word : british)
        scoredBritish.push_back(Scored(word, 50));
    std::vector<std::string> scoredAmerican;
    for (const auto &word : american)
        scoredAmerican.push_back(Scored(word, 60));

    auto britishList = MakeList("British", scoredBritish);
    const std::set<std::string> britishSet(british.begin(), british.end());
    EXPECT_EQ(AllWords(*britishList), britishSet);
    EXPECT_EQ(britishList->WordCount(), static_cast<int>(britishSet.size()));
    // A second object reads the list from disk, which shows that the file is right and not just
    // what the first object holds in memory.
    TWordList reread(britishList->FileName());
    EXPECT_EQ(AllWords(reread), britishSet);

    auto americanList = MakeList("American", scoredAmerican);
    TMergeOptions keep;
    keep.KeepExisting = true;
    britishList->MergeLists({americanList.get()}, keep, false);
    std::set<std::string> both = britishSet;
    both.insert(american.begin(), american.end());
    EXPECT_EQ(AllWords(*britishList), both);
    EXPECT_EQ(britishList->WordCount(), static_cast<int>(both.size()));
    // Only words that the British list lacked count as added: merging {b, c} into {a, b} gives a
    // union of three and one added word.
    EXPECT_EQ(britishList->AddedCount(), static_cast<int>(both.size() - britishSet.size()));
    EXPECT_EQ(Names(), (std::vector<std::string>{"American.lst", "British.lst"}));
}

TEST_F(WordListRebuildTest, CancelInTheMiddleLeavesTheFileByteIdentical)
{
    auto list = MakeAmericanList("Words");
    const std::string before = ReadWholeFile(list->FileName());
    const std::set<std::string> wordsBefore = AllWords(*list);
    const int countBefore = list->WordCount();

    std::vector<std::string> add;
    for (const auto &word : StorableWords("/usr/share/dict/british-english"))
        add.push_back(Scored(word, 70));
    // These are counts of ProcessMessages calls, from the very first to well into the rebuild. The
    // same list object serves all rounds, so each one also shows that the cancelled rebuild before
    // it left the list usable.
    for (const int step : {1, 5, 60, 200}) {
        SCOPED_TRACE(step);
        cancelAtStep = step;
        EXPECT_THROW(list->UpdateWords(add, {Scored("zebra", 1)}), EAbort);
        EXPECT_EQ(ReadWholeFile(list->FileName()), before);
        EXPECT_EQ(Names(), std::vector<std::string>{"Words.lst"});
        EXPECT_EQ(list->WordCount(), countBefore);
        EXPECT_EQ(AllWords(*list), wordsBefore);
        // A cancelled rebuild leaves by exception and must not report itself to the window as
        // finished.
        EXPECT_FALSE(records.back()->finished);
    }
}

TEST_F(WordListRebuildTest, FailuresLeaveTheOldFileAndNoTemporaryFile)
{
    auto list = MakeList("Words", {Scored("CAT", 50), Scored("DOGS", 40), Scored("SEVENTH", 30)});
    const std::string before = ReadWholeFile(list->FileName());

    // Three entries that cannot be stored: one without letters, one with 51 letters where 50 is
    // the limit, and one that lacks even the score byte.
    EXPECT_THROW(list->UpdateWords({Scored("---", 5)}, {}), EQvError);
    EXPECT_THROW(list->UpdateWords({Scored(std::string(51, 'A'), 5)}, {}), EQvError);
    EXPECT_THROW(list->UpdateWords({std::string()}, {}), EQvError);
    EXPECT_EQ(ReadWholeFile(list->FileName()), before);

    // A damaged block is met only when the rebuild reaches it, after the new file was begun.
    std::string damaged = before;
    // The index gives the offset in the file of the seven-letter block, which holds SEVENTH.
    // Overwriting one byte there keeps the file's length, so the list's index still fits it.
    const uint32_t block7 = list->Index()->Table(7)->at(0);
    damaged[block7] = 0x05;
    WriteWholeFile(list->FileName(), damaged);
    // The new word has seven letters too, so the rebuild has to work on the damaged block. Even
    // the damaged file must stay as it was.
    EXPECT_THROW(list->UpdateWords({Scored("ABCDEFG", 5)}, {}), EStreamError);
    EXPECT_EQ(ReadWholeFile(list->FileName()), damaged);
    EXPECT_EQ(Names(), std::vector<std::string>{"Words.lst"});
}

// A disk that fills up in the middle of a rewrite: each write past the limit fails whoever runs
// the test (the superuser too, whom a read-only folder would not stop).
TEST_F(WordListRebuildTest, AFullDiskLeavesTheOldListAndNoTemporaryFile)
{
    auto list = MakeAmericanList("Words");
    const std::string before = ReadWholeFile(list->FileName());
    const std::set<std::string> wordsBefore = AllWords(*list);
    // The three rewrites run in turn on one list, so the second and third also start from whatever
    // the failed one before them left.
    const struct
    {
        const char *what;
        std::function<void()> rewrite;
    } rewrites[] = {
        {"update", [&] { list->UpdateWords({Scored("QUORVANE", 60)}, {}); }},
        {"rescore", [&] { list->ApplySpellingVariant(1); }},
        {"new index", [&] { list->RewriteCharSet(1); }},
    };
    for (const auto &rewrite : rewrites) {
        SCOPED_TRACE(rewrite.what);
        // A try block instead of EXPECT_THROW, because the message is checked as well. The limit
        // is a local of the block and is destroyed before the handler and the reads below run.
        try {
            // Half the old size lets the new file be begun and then fail part-way: for a list of
            // 1000 bytes, writing stops at 500.
            const test_support::FileSizeLimit limit(before.size() / 2);
            rewrite.rewrite();
            ADD_FAILURE() << "a rewrite that could not be written passed";
        } catch (const EFileError &error) {
            EXPECT_NE(std::string(error.what()).find("Words.lst"), std::string::npos)
                << error.what();
        }
        EXPECT_EQ(ReadWholeFile(list->FileName()), before);
        EXPECT_EQ(Names(), std::vector<std::string>{"Words.lst"});
        EXPECT_EQ(AllWords(*list), wordsBefore);
    }
}

TEST_F(WordListRebuildTest, ACancelledOrFailedMergeLeavesTheTargetUntouched)
{
    auto target = MakeAmericanList("Target");
    auto source = MakeList("Source", {Scored("CAT", 50), Scored("SEVENTH", 30),
                                      Scored("ZYMURGIES", 20), Scored("Quokka", 60)});
    const std::string before = ReadWholeFile(target->FileName());
    const std::vector<std::string> bothFiles = {"Source.lst", "Target.lst"};

    cancelAtStep = 40;
    EXPECT_THROW(target->MergeLists({source.get()}, TMergeOptions(), false), EAbort);
    EXPECT_EQ(ReadWholeFile(target->FileName()), before);
    EXPECT_EQ(Names(), bothFiles);

    // The source's block of seven letters is damaged: the merge meets it half-way through.
    cancelAtStep = -1;
    std::string damaged = ReadWholeFile(source->FileName());
    damaged[source->Index()->Table(7)->at(0)] = 0x05;
    WriteWholeFile(source->FileName(), damaged);
    try {
        target->MergeLists({source.get()}, TMergeOptions(), false);
        ADD_FAILURE() << "merged a damaged list";
    } catch (const EStreamError &error) {
        // The error arises while reading the source, so it must name that list and not the target.
        EXPECT_STREQ(error.what(), "Word list \"Source\" is damaged: a word entry is invalid.");
    }
    EXPECT_EQ(ReadWholeFile(target->FileName()), before);
    EXPECT_EQ(Names(), bothFiles);
    // Compares the count the list reports with the words read afresh from the file, in case the
    // failed merge had already raised it.
    EXPECT_EQ(target->WordCount(), static_cast<int>(AllWords(*target).size()));
    // CAT is shorter than the damaged SEVENTH, so a merge working up through the lengths has
    // already handled it when it fails; still it must not show up in the target.
    EXPECT_EQ(AllWords(*target).count("CAT"), 0u);
}

TEST_F(WordListRebuildTest, EmptyUpdateCopiesEveryBlockUnchanged)
{
    // The words span four lengths, a phrase with a space and scores from 0 to 100, so the byte
    // comparison covers several blocks.
    auto list = MakeList("Words", {Scored("A", 1), Scored("CAT", 50), Scored("DOG", 0),
                                   Scored("ICE CREAM", 30), Scored("ZEBRA", 100)});
    const std::string before = ReadWholeFile(list->FileName());
    list->UpdateWords({}, {});
    EXPECT_EQ(ReadWholeFile(list->FileName()), before);
    EXPECT_EQ(AllScores(*list)["DOG"], 0);
}

TEST_F(WordListRebuildTest, UpdatesAddReplaceAndRemove)
{
    auto list = MakeList("Words", {Scored("CAT", 50), Scored("COT", 40), Scored("DOGS", 30)});

    // CAT is already there, so its score goes from 50 to 70 and it counts as changed, while EMU
    // counts as added. COT and DOGS are not mentioned and keep their scores.
    list->UpdateWords({Scored("CAT", 70), Scored("EMU", 20)}, {});
    EXPECT_EQ(list->AddedCount(), 1);
    EXPECT_EQ(list->ChangedCount(), 1);
    EXPECT_EQ(records.back()->changed, 1);
    EXPECT_TRUE(records.back()->finished);
    EXPECT_EQ(AllScores(*list),
              (std::map<std::string, int>{{"CAT", 70}, {"COT", 40}, {"DOGS", 30}, {"EMU", 20}}));

    // DOGS is stored with 30 but removed with 0: the score given with a removal plays no part in
    // the match. It is the only four-letter word, so that length must vanish with it.
    list->UpdateWords({}, {Scored("DOGS", 0)});
    EXPECT_FALSE(list->HasLength(4));
    EXPECT_EQ(list->RemovedCount(), 1);
    EXPECT_EQ(list->WordCount(), 3);
    TWordList reread(list->FileName());
    EXPECT_FALSE(reread.HasLength(4));
    EXPECT_EQ(reread.WordCount(), 3);

    // Unsorted input with repeats is put in order, the first of a repeated word counting.
    list->UpdateWords({Scored("ZOO", 9), Scored("BEE", 8), Scored("ZOO", 7)}, {});
    EXPECT_EQ(AllScores(*list)["ZOO"], 9);
    // CAT, COT and EMU were left, and BEE and ZOO make five; the second ZOO adds nothing.
    EXPECT_EQ(list->WordCount(), 5);
}

TEST_F(WordListRebuildTest, EquivalentRemovalRemovesEveryEquivalentWord)
{
    auto list = MakeList("Words", {Scored("ICE-CREAM", 50), Scored("icecream", 40),
                                   Scored("Ice cream", 30), Scored("ICECREAMS", 20)});
    // An equivalent match ignores case, hyphens and spaces, so one entry removes all three
    // eight-letter forms. ICECREAMS has a ninth letter and stays.
    list->UpdateWords({}, {Scored("ICECREAM", 0)}, {.Equivalent = true});
    EXPECT_EQ(AllWords(*list), std::set<std::string>{"ICECREAMS"});
}

TEST_F(WordListRebuildTest, MergeOptionsDecideTheScoresOfMatchedWords)
{
    auto source = MakeList("Source", {Scored("CAT", 95), Scored("NEW", 33)});
    struct Case
    {
        const char *name;
        TMergeOptions options;
        bool adjustOnly;
        std::map<std::string, int> expected;
    };
    TMergeOptions keep;
    keep.KeepExisting = true;
    TMergeOptions keepUp = keep;
    keepUp.ChangeBy = 10;
    TMergeOptions fixed;
    fixed.FixedScore = true;
    fixed.FixedScoreValue = 7;
    fixed.ChangeBy = 50;
    TMergeOptions takeNew;
    takeNew.UseNewScore = true;
    takeNew.ChangeBy = -100;
    TMergeOptions offsetOnly;
    offsetOnly.ChangeBy = 60;
    // CAT is in both lists with 95, DOG only in the target, NEW only in the source. Scores are
    // held between 0 and 100: 95 + 10 and 95 + 60 both give 100, and 95 - 100 gives 0. A fixed
    // score ignores ChangeBy, so CAT gets 7 and not 57. The offset applies to matched words alone:
    // NEW enters with its own 33 even under -100, and with adjustOnly it does not enter at all.
    const std::vector<Case> cases = {
        {"keep existing", keep, false, {{"CAT", 95}, {"DOG", 20}, {"NEW", 33}}},
        {"keep existing, adjust only, +10", keepUp, true, {{"CAT", 100}, {"DOG", 20}}},
        {"fixed score, no offset", fixed, false, {{"CAT", 7}, {"DOG", 20}, {"NEW", 33}}},
        {"new score, -100", takeNew, false, {{"CAT", 0}, {"DOG", 20}, {"NEW", 33}}},
        {"existing plus offset", offsetOnly, true, {{"CAT", 100}, {"DOG", 20}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that no case starts from the scores of another. Filling it
        // adds a record too, but the merge adds a later one, and that is the one back() returns.
        auto target = MakeList("Target", {Scored("CAT", 95), Scored("DOG", 20)});
        target->MergeLists({source.get()}, c.options, c.adjustOnly);
        EXPECT_EQ(AllScores(*target), c.expected);
        // A matched word counts as changed even where its score stays the same, as 95 does in the
        // first case.
        EXPECT_EQ(target->ChangedCount(), 1);
        EXPECT_TRUE(records.back()->setup.HideRemoved);
        EXPECT_EQ(records.back()->setup.Caption, "Source");
    }
}

TEST_F(WordListRebuildTest, TheFirstSourceListDecidesANewWordsScore)
{
    auto first = MakeList("First", {Scored("Emu", 10), Scored("OWL", 0)});
    auto second = MakeList("Second", {Scored("Emu", 90), Scored("YAK", 5)});
    auto target = MakeList("Target", {Scored("CAT", 50)});
    // Emu comes with 10 from the first list and 90 from the second, and the earlier list wins, so
    // the order of the pointers matters.
    target->MergeLists({first.get(), second.get()}, TMergeOptions(), false);
    EXPECT_EQ(AllScores(*target),
              (std::map<std::string, int>{{"CAT", 50}, {"Emu", 10}, {"OWL", 0}, {"YAK", 5}}));
    EXPECT_EQ(records.back()->setup.Caption, "2 Word Lists");
}

TEST_F(WordListRebuildTest, EquivalentMergeCanTakeTheNewForm)
{
    auto source = MakeList("Source", {Scored("Ice-cream", 80)});
    auto target = MakeList("Target", {Scored("ICECREAM", 20)});
    TMergeOptions options;
    options.EquivalentWords = true;
    options.UseNewScore = true;
    options.UseNewForm = true;
    // Both forms have the same eight letters and therefore match. The stored spelling is replaced
    // instead of gaining a second entry beside it, and the score goes from 20 to 80.
    target->MergeLists({source.get()}, options, false);
    EXPECT_EQ(AllScores(*target), (std::map<std::string, int>{{"Ice-cream", 80}}));
}

TEST_F(WordListRebuildTest, SetWordScoresGivesPlainWordsOneScore)
{
    auto list = MakeList("Words", {Scored("CAT", 50), Scored("DOG", 20)});
    TMergeOptions fixed;
    fixed.FixedScore = true;
    fixed.FixedScoreValue = 75;
    // These words carry no score byte, unlike those for UpdateWords. The empty text and the one
    // without letters are passed over here, where UpdateWords throws EQvError, and the repeated
    // DOG does no harm.
    list->SetWordScores({"DOG", "EMU", "DOG", "", "---"}, fixed, 75, false, "Puzzle's words", false,
                        true);
    EXPECT_EQ(AllScores(*list),
              (std::map<std::string, int>{{"CAT", 50}, {"DOG", 75}, {"EMU", 75}}));
    EXPECT_EQ(records.back()->setup.Caption, "Puzzle's words");
    // With the flags turned round, only words already in the list are rescored: CAT goes from 50
    // to 75 and YAK is left out. The window setup changes along with them.
    list->SetWordScores({"CAT", "YAK"}, fixed, 75, true, "Words in clues", true, false);
    EXPECT_TRUE(records.back()->setup.HideAdded);
    EXPECT_TRUE(records.back()->setup.HideDuplicates);
    EXPECT_FALSE(records.back()->setup.ShowSummary);
    EXPECT_EQ(AllScores(*list).count("YAK"), 0u);
    EXPECT_EQ(AllScores(*list)["CAT"], 75);
}

TEST_F(WordListRebuildTest, QuietUpdateOfASmallListShowsOnlyTheHourglass)
{
    auto list = MakeList("Words", {Scored("CAT", 50)});
    list->UpdateWords({Scored("DOG", 5)}, {}, {.Quiet = true});
    EXPECT_TRUE(records.back()->setup.HourglassOnly);
    EXPECT_TRUE(records.back()->setup.CloseQuietly);
    EXPECT_TRUE(records.back()->setup.Caption.empty());
    // Quiet holds for a single call: the next update, made without it, gets the ordinary window
    // again.
    list->UpdateWords({Scored("EMU", 5)}, {});
    EXPECT_FALSE(records.back()->setup.HourglassOnly);
    EXPECT_FALSE(records.back()->setup.CloseQuietly);
}

TEST_F(WordListRebuildTest, SpellingVarietiesRescoreTheWords)
{
    // An American list: British spellings set aside under 30 (tier in the tens, flags 6 in the
    // last digit), American ones in use (flags 5), words of every variety ending in 0.
    auto list =
        MakeList("Default", {Scored("COLOR", 95), Scored("COLOUR", 24), Scored("HONOUR", 14),
                             Scored("RAREUK", 4), Scored("COMMON", 80), Scored("FEWER", 30)});
    const std::string american = ReadWholeFile(list->FileName());
    struct Case
    {
        int variety;
        std::map<std::string, int> scores;
    };
    // Switching a spelling on or off moves the tens and keeps the last digit: COLOR goes from 95
    // to 25, COLOUR from 24 to 74 and HONOUR from 14 to 44. RAREUK stays at 4 throughout. Variety
    // 2 has COLOR and COLOUR in use together, while 1 and 3 give the same scores for these words.
    const Case cases[] = {
        {0,
         {{"COLOR", 95},
          {"COLOUR", 24},
          {"HONOUR", 14},
          {"RAREUK", 4},
          {"COMMON", 80},
          {"FEWER", 30}}},
        {1,
         {{"COLOR", 25},
          {"COLOUR", 74},
          {"HONOUR", 44},
          {"RAREUK", 4},
          {"COMMON", 80},
          {"FEWER", 30}}},
        {2,
         {{"COLOR", 95},
          {"COLOUR", 74},
          {"HONOUR", 44},
          {"RAREUK", 4},
          {"COMMON", 80},
          {"FEWER", 30}}},
        {3,
         {{"COLOR", 25},
          {"COLOUR", 74},
          {"HONOUR", 44},
          {"RAREUK", 4},
          {"COMMON", 80},
          {"FEWER", 30}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variety);
        // Restores the starting bytes without the list's knowledge, so ReadIndex has to follow;
        // otherwise the list would go on with the index of the file that the previous case left.
        WriteWholeFile(list->FileName(), american);
        list->ReadIndex();
        list->ApplySpellingVariant(c.variety);
        EXPECT_EQ(AllScores(*list), c.scores);
        EXPECT_EQ(Names(), std::vector<std::string>{"Default.lst"});
    }
}

/// Answers a list's question with one answer and keeps the files it was asked about.
class TScriptedListHost : public TWordListHost
{
public:
    explicit TScriptedListHost(bool answer) : answer_(answer) {}
    bool AllowMakeWritable(const std::string &fileName) override
    {
        Asked.push_back(fileName);
        return answer_;
    }

    // One entry per question, repeats included, so a test can count how often a list asked.
    std::vector<std::string> Asked;

private:
    bool answer_;
};

// Every change of a read-only list asks the host first; without a host, or with a no, the list
// ends the command and the file stays as it was, read-only.
TEST_F(WordListRebuildTest, ReadOnlyListAsksItsHostBeforeItChanges)
{
    auto list = MakeList("Words", {Scored("CAT", 50)});
    const std::string file = list->FileName();
    ::chmod(file.c_str(), 0444);
    const std::string before = ReadWholeFile(file);
    ScriptedMessageBoxes boxes;
    TScriptedListHost declining(false);
    for (TWordListHost *host :
         {static_cast<TWordListHost *>(nullptr), static_cast<TWordListHost *>(&declining)}) {
        list->SetHost(host);
        EXPECT_THROW(list->UpdateWords({Scored("DOG", 5)}, {}), EAbort);
        EXPECT_THROW(list->WriteInfo("new"), EAbort);
        EXPECT_THROW(list->RewriteIndex(list->LetterMap()), EAbort);
        EXPECT_EQ(ReadWholeFile(file), before);
        // The mode is checked along with the bytes, since a refused command must not have made the
        // file writable on its way.
        EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms(0444));
    }
    // Three refused commands give three questions about the same file; the round without a host
    // had nobody to ask.
    EXPECT_EQ(declining.Asked, std::vector<std::string>(3, file));
    // The declining host is still set here. Rescoring ends with EFileError, where the three
    // commands above end with EAbort.
    EXPECT_THROW(list->ApplySpellingVariant(1), EFileError);
    TScriptedListHost agreeing(true);
    list->SetHost(&agreeing);
    list->UpdateWords({Scored("DOG", 5)}, {});
    EXPECT_EQ(agreeing.Asked, std::vector<std::string>{file});
    EXPECT_EQ(AllWords(*list), (std::set<std::string>{"CAT", "DOG"}));
    EXPECT_TRUE(boxes.ShownBoxes().empty());
}

TEST_F(WordListRebuildTest, ReadersSeeTheOldListOrTheNewOneWhileItIsRebuilt)
{
    std::vector<std::string> scored;
    for (const auto &word : StorableWords("/usr/share/dict/american-english"))
        scored.push_back(Scored(word, 40));
    auto list = MakeList("Words", scored);
    const size_t oldCount = scored.size();
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread readerThread([&] {
        while (!done) {
            // One reader serves a whole pass over the lengths. If a rebuild could change what an
            // open reader sees, blocks of two states would mix and the total could match neither
            // list.
            const auto reader = list->OpenReader();
            size_t count = 0;
            for (int letters = 1; letters <= MaxWordLetters; ++letters) {
                const std::string block = reader->ReadLengthBlock(letters);
                TWordBlockDecoder decoder(block, letters);
                while (decoder.Next())
                    ++count;
            }
            // The higher count is the list with QQQ in it. Misses go into an atomic that is
            // checked after the join, so the thread makes no assertions itself.
            if (count != oldCount && count != oldCount + 1)
                ++bad;
        }
    });
    // Each round adds QQQ and takes it out again, giving twelve rebuilds in all and a list that
    // ends as it began.
    for (int round = 0; round < 6; ++round) {
        list->UpdateWords({Scored("QQQ", 5)}, {});
        list->UpdateWords({}, {Scored("QQQ", 5)});
    }
    done = true;
    readerThread.join();
    EXPECT_EQ(bad, 0);
}

TEST_F(WordListRebuildTest, KilledRebuildLeavesTheOldFileOrTheNewOne)
{
    std::vector<std::string> scored;
    for (const auto &word : StorableWords("/usr/share/dict/british-english-huge"))
        scored.push_back(Scored(word, 40));
    auto list = MakeList("Words", {Scored("OLD", 1)});
    const std::string oldBytes = ReadWholeFile(list->FileName());
    std::set<std::string> newWords;
    // Cuts off the score byte that Scored appended, leaving the plain words that AllWords returns.
    for (const auto &word : scored)
        newWords.insert(word.substr(0, word.size() - 1));

    // The delays aim at different points of the rebuild. Either outcome is accepted below, so no
    // exact timing is needed.
    for (const int delayMs : {0, 5, 20, 60, 150, 400}) {
        SCOPED_TRACE(delayMs);
        // The child of an earlier round may have finished its rebuild, so the old list is put back
        // first.
        WriteWholeFile(list->FileName(), oldBytes);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TWordList inChild(list->FileName());
            inChild.UpdateWords(scored, {Scored("OLD", 1)});
            // Ends the child without the destructors and exit handlers it inherited through the
            // fork, and keeps it from running on into the parent's tests.
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        // SIGKILL cannot be caught, so the child gets no chance to clean up. If it has already
        // ended, its process id stays taken until waitpid collects it, so the signal cannot hit
        // another process.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        TWordList after(list->FileName());
        const std::set<std::string> words = AllWords(after);
        // OLD is removed by the same update that adds the new words, so a half-finished state,
        // with OLD beside some of them, matches neither set.
        EXPECT_TRUE(words == std::set<std::string>{"OLD"} || words == newWords);
    }
}

TEST_F(WordListRebuildTest, TheNextRebuildRemovesTheNewFileOfAKilledOne)
{
    std::vector<std::string> scored;
    for (const auto &word : StorableWords("/usr/share/dict/british-english-huge"))
        scored.push_back(Scored(word, 40));
    auto list = MakeList("Words", {Scored("OLD", 1)});
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The writer yields to the test on a busy machine, so the test sees its new file before
        // it is done.
        [[maybe_unused]] const int niceness = nice(19);
        TWordList inChild(list->FileName());
        inChild.UpdateWords(scored, {});
        _exit(0);
    }
    // Killed as soon as its new file is there, in the middle of writing it.
    const auto hidden = [&] {
        const auto names = Names();
        return std::count_if(names.begin(), names.end(),
                             [](const std::string &name) { return name.front() == '.'; });
    };
    // The wait is bounded: if the child ends before its new file is noticed, the loop still stops
    // and the assertion below reports it.
    const auto giveUp = std::chrono::steady_clock::now() + test_support::PatientWait;
    while (hidden() == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // Without a leftover the rest of the test would prove nothing; had the child finished first,
    // the count would be 0.
    ASSERT_EQ(hidden(), 1);
    // Sets the files back by an hour, so that the next rebuild meets a leftover that no longer
    // looks freshly written.
    for (const auto &name : Names())
        std::filesystem::last_write_time(folder.File(name),
                                         std::filesystem::file_time_type::clock::now() -
                                             std::chrono::hours(1));

    list->UpdateWords({Scored("NEW", 1)}, {});
    EXPECT_EQ(Names(), std::vector<std::string>{"Words.lst"});
    // OLD is still there because the killed child never replaced the list, and none of its words
    // have come through.
    EXPECT_EQ(AllWords(*list), (std::set<std::string>{"NEW", "OLD"}));
}

} // namespace
