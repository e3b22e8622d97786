// The blacklist and the default word list the build stages: every word the maintained list of
// offensive words rates surely offensive is kept out of every fill, and so is every word of our
// own list, while the everyday words the maintained list marks for a slang sense keep scoring.
#include "WordListTestSupport.h"
#include "words/WordList.h"
#include "words/WordListScowl.h"

#include <gtest/gtest.h>

namespace {

const std::string Themes = std::string(QV_SOURCE_DIR) + "/resources/themes/";
const std::string Maintained = Themes + "cuss/surely-offensive.txt";
const std::string Innocent = Themes + "innocent-words.txt";
const std::string Ours = Themes + "blacklist.txt";
const std::string StagedLists = std::string(QV_STAGE_DIR) + "/Word Lists/";

std::string lower(std::string word)
{
    for (char &c : word)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return word;
}

/// The staged default list's scores, by the word in lower case: the highest of its forms, the
/// one a fill would take.
const std::map<std::string, int> &stagedScores()
{
    static const std::map<std::string, int> scores = [] {
        TWordList list(StagedLists + "Default.lst");
        std::map<std::string, int> highest;
        for (const auto &[word, score] : AllScores(list)) {
            const auto [at, added] = highest.emplace(lower(word), score);
            if (!added)
                at->second = std::max(at->second, score);
        }
        return highest;
    }();
    return scores;
}

TEST(ShippedBlacklistTest, TheSlursOfTheMaintainedListNeverFillAGrid)
{
    const std::set<std::string> maintained = ReadOffensiveWords(Maintained);
    const std::set<std::string> staged = ReadOffensiveWords(StagedLists + "Themes/blacklist.txt");
    // Slurs that SCOWL lists, some of them among its common words.
    const char *const slurs[] = {"yid",  "yids",  "kike",     "kikes",   "hymie",  "wop",    "dago",
                                 "spic", "gook",  "wetback",  "coon",    "chink",  "nigger", "paki",
                                 "wog",  "honky", "golliwog", "raghead", "darkie", "squaw"};
    for (const char *slur : slurs) {
        SCOPED_TRACE(slur);
        EXPECT_TRUE(maintained.count(slur)) << "the maintained list knows it";
        EXPECT_TRUE(staged.count(slur)) << "the staged blacklist holds it";
        const auto found = stagedScores().find(slur);
        if (found != stagedScores().end()) {
            EXPECT_EQ(found->second, 0);
        }
    }
    EXPECT_TRUE(stagedScores().count("yid")) << "the slur the first fills took is in SCOWL";
}

TEST(ShippedBlacklistTest, EveryBlacklistedWordScoresZeroAndInnocentOnesKeepTheirScore)
{
    const std::set<std::string> staged = ReadOffensiveWords(StagedLists + "Themes/blacklist.txt");
    EXPECT_EQ(staged, ShippedBlacklist(Maintained, Innocent, Ours));
    for (const std::string &word : ReadOffensiveWords(Ours))
        EXPECT_TRUE(staged.count(word)) << word << " of our own list";
    int blacklistedInList = 0;
    for (const auto &[word, score] : stagedScores())
        if (staged.count(word)) {
            EXPECT_EQ(score, 0) << word;
            ++blacklistedInList;
        }
    EXPECT_GT(blacklistedInList, 400);
    const std::set<std::string> maintained = ReadOffensiveWords(Maintained);
    for (const std::string &word : ReadOffensiveWords(Innocent)) {
        EXPECT_TRUE(maintained.count(word)) << word << " is not the maintained list's to spare";
        EXPECT_FALSE(staged.count(word)) << word;
    }
    for (const char *everyday : {"kumquat", "welfare", "gables", "flange", "spit"})
        EXPECT_GT(stagedScores().at(everyday), 0) << everyday;
}

TEST(ShippedBlacklistTest, OurWordsJoinTheMaintainedListLessTheInnocentOnes)
{
    TempFolder folder;
    WriteWholeFile(folder.File("maintained.txt"), "Kumquat\nyid\nalligator bait\n");
    WriteWholeFile(folder.File("innocent.txt"), "kumquat\n");
    WriteWholeFile(folder.File("ours.txt"), "BINT\r\n\n");
    EXPECT_EQ(ShippedBlacklist(folder.File("maintained.txt"), folder.File("innocent.txt"),
                               folder.File("ours.txt")),
              (std::set<std::string>{"alligator bait", "bint", "yid"}));
}

} // namespace
