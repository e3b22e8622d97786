#include "app/SimilarWords.h"

#include <gtest/gtest.h>

namespace {

using Groups = std::vector<std::pair<std::string, std::string>>;

Groups similar(const std::vector<std::string> &words)
{
    Groups groups;
    for (const TSimilarGroup &group : FindSimilarWords(words, 1))
        groups.emplace_back(group.Text, group.Key);
    return groups;
}

TEST(SimilarWordsTest, WordsThatShareARunOfLetters)
{
    struct Case
    {
        std::vector<std::string> words;
        Groups groups;
    };
    const Case cases[] = {
        // A run shared by three words, one of them whole; DOG within HOT-DOG.
        {{"cats", "CAT", "DOG", "SCATTER", "Hot-dog"},
         {{"CATS / CAT / SCATTER", "CAT"}, {"DOG / HOTDOG", "DOG"}}},
        // ANA twice in BANANA counts once; the line comes with its longest run, BANA.
        {{"BANANA", "CABANA"}, {{"BANANA / CABANA", "BANA"}}},
        // Longer runs first.
        {{"ABCDE", "XABCDY", "PQR", "ZPQR"}, {{"ABCDE / XABCDY", "ABCD"}, {"PQR / ZPQR", "PQR"}}},
        // Two-letter words are whole keys only; incomplete words stay out.
        {{"AT", "AT", "ATE", "C?T", "CAT"}, {{"AT / AT", "AT"}}},
        {{"ONE", "TWO"}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(similar(c.words), c.groups) << c.words.front();
}

// A grid's entries: the letters share runs as plain words do, and a clue whose text is another
// entry's answer, or a part of more than 5 letters of a longer answer, joins it; the line
// names the entries that make it.
TEST(SimilarWordsTest, GridEntriesAndTheirClues)
{
    const std::vector<TSimilarEntry> entries = {
        {"paris", "PARIS", "Capital of France"},
        {"france", "FRANCE", "Paris"},
        {"tower", "TOWER", "Eiffel"},
        {"eiffel tower", "EIFFELTOWER", "Built for a fair"},
        {"t?wer", "T\x07WER", "Incomplete"},
    };
    struct Line
    {
        std::string text, key;
        std::vector<size_t> entries;
        bool operator==(const Line &) const = default;
    };
    std::vector<Line> lines;
    for (const TSimilarGroup &group : FindSimilarEntries(entries, true, 1))
        lines.push_back({group.Text, group.Key, group.Entries});
    const std::vector<Line> expected = {
        {"Clue: TOWER / EIFFEL TOWER", "CL:EIFFEL", {2, 3}},
        {"Clue: PARIS / FRANCE", "CL:PARIS", {0, 1}},
        {"TOWER / EIFFELTOWER", "TOWER", {2, 3}},
    };
    EXPECT_EQ(lines, expected);
    // Without clues only the letters count.
    ASSERT_EQ(FindSimilarEntries(entries, false, 1).size(), 1u);
    EXPECT_EQ(FindSimilarEntries(entries, false, 1)[0].Text, "TOWER / EIFFELTOWER");
}

} // namespace
