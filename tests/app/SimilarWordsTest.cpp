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

} // namespace
