/*
 * Checks how text is cut into words and which of them the spell checker reports. SpellingWords is
 * tested alone on raw bytes; TSpellChecker then runs over a small list written by the fixture, and
 * at the end over a list made from a system dictionary. Reported() gathers the checker's answers
 * by walking a text from one unknown word to the next. In each case the word list file is written
 * first, then opened for reading, and only then given to a checker.
 */
#include "app/SpellCheck.h"

#include "tests/support/AppTestFolder.h"
#include "tests/support/WordListFile.h"
#include "words/WordList.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace {

// Debian's American English word list and the misspellings list of the codespell package.
constexpr char DictionaryFile[] = "/usr/share/dict/american-english";
// Each line has the form wrong->right. Both this file and the dictionary must be installed, or the
// real-data test fails instead of being skipped.
constexpr char MisspellingsFile[] =
    "/usr/lib/python3/dist-packages/codespell_lib/data/dictionary.txt";

// False for an empty word and for one with an apostrophe, a space, a comma or a byte above 127.
// The parameter is an unsigned char because isalpha is undefined for negative values.
bool AllLetters(const std::string &word)
{
    return !word.empty() && std::all_of(word.begin(), word.end(),
                                        [](unsigned char c) { return std::isalpha(c) && c < 128; });
}

// Used on both sides of a lookup in the set of known words, so that case makes no difference
// there.
std::string Upper(std::string word)
{
    for (char &c : word)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

// Returns the unknown words in text order and checks that each Start really points at its word.
// Moving from to the word's end is what lets the loop finish; otherwise the same word would be
// found again.
std::vector<std::string> Reported(TSpellChecker &checker, const std::string &text)
{
    std::vector<std::string> words;
    size_t from = 0;
    while (const auto word = checker.NextUnknown(text, from)) {
        EXPECT_EQ(text.substr(word->Start, word->Text.size()), word->Text);
        words.push_back(word->Text);
        from = word->End();
    }
    return words;
}

TEST(SpellingWordsTest, ByteClassesAndHyphens)
{
    struct Case
    {
        std::string text;
        std::vector<std::pair<size_t, std::string>> words;
    };
    // Offsets count bytes. Outer hyphens are dropped and inner ones kept, but in "-a b- --" the
    // single letter after the leading hyphen goes as well, leaving only b at 3. A straight
    // apostrophe separates: "don't" gives don at 0 and t at 4.
    const Case cases[] = {
        {"Cat, dog.", {{0, "Cat"}, {5, "dog"}}},
        {"-word-", {{1, "word"}}},
        {"-a b- --", {{3, "b"}}},
        {"well-known", {{0, "well-known"}}},
        {"a1b_c@d[e`f{g", {{0, "a"}, {2, "b"}, {4, "c"}, {6, "d"}, {8, "e"}, {10, "f"}, {12, "g"}}},
        // Typographic quotes and the bullet separate; accented letters belong to the word.
        {"\x91qu\xe9\x92 \x95x\x8a\xff", {{1, "qu\xe9"}, {7, "x\x8a\xff"}}},
        {"a\x9a\x9f\xaa\xaf"
         "b",
         {{0, "a\x9a\x9f\xaa\xaf"
              "b"}}},
        {"a\x85"
         "b\xa0"
         "c\xa9"
         "d\xb0"
         "e\xbf"
         "f",
         {{0, "a"}, {2, "b"}, {4, "c"}, {6, "d"}, {8, "e"}, {10, "f"}}},
        {"don't", {{0, "don"}, {4, "t"}}},
        {"", {}},
    };
    for (const Case &c : cases) {
        std::vector<std::pair<size_t, std::string>> found;
        for (const TSpellWord &word : SpellingWords(c.text))
            found.emplace_back(word.Start, word.Text);
        EXPECT_EQ(found, c.words) << c.text;
    }
}

class SpellCheckerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        path_ = home_.Path("Spelling.lst").string();
        // The numbers are scores. "dont" is stored without its apostrophe, the form in which
        // "Don't" is looked up, and "rare" gets 2 so that a minimum score of 3 shuts it out.
        app_test::WriteWordList(path_, {{"the", 50},
                                        {"cat", 50},
                                        {"dont", 50},
                                        {"sea", 50},
                                        {"blue", 50},
                                        {"rare", 2},
                                        {"is", 50},
                                        {"Paris", 50}});
        list_ = std::make_unique<TWordList>(path_);
        list_->OpenForRead();
    }

    app_test::TempHome home_;
    std::string path_;
    // A pointer, because the list can be made only after SetUp has written its file. As the last
    // member it is destroyed before the folder that holds the file.
    std::unique_ptr<TWordList> list_;
};

TEST_F(SpellCheckerTest, LimitsAndJoiningRules)
{
    // The other limits each change one field of this one, so a different result comes from that
    // field alone.
    TSpellData plain;
    plain.MinScore = 1;
    TSpellData capitals = plain;
    capitals.IgnoreCapitalised = true;
    TSpellData upper = plain;
    upper.IgnoreUpperCase = true;
    TSpellData longer = plain;
    longer.MinLength = 4;
    TSpellData scored = plain;
    scored.MinScore = 3;
    // CanAdd refuses a word of 50 letters, yet words of 50 and 52 must still be reported whole.
    const std::string fifty(50, 'a');
    struct Case
    {
        std::string text;
        TSpellData limits;
        std::vector<std::string> reported;
    };
    // Parts are tried joined as well as apart: "Don't" passes as "dont", while "Won't" yields only
    // "Won". A hyphenated word passes when both halves are known, so "sea-blue" does, and
    // "sea-bleu" is reported in full.
    const Case cases[] = {
        {"The cat sat", plain, {"sat"}},
        {"Don't! Won't", plain, {"Won"}},
        {"don\x92t", plain, {}},
        {"sea-blue sea-bleu", plain, {"sea-bleu"}},
        {"Rome is", plain, {"Rome"}},
        {"Rome is", capitals, {}},
        {"NATO rome", upper, {"rome"}},
        {"NATO", plain, {"NATO"}},
        {"zzz qq", longer, {}},
        {"rare", plain, {}},
        {"rare", scored, {"rare"}},
        {"-x- " + fifty + " " + fifty + "aa", plain, {fifty, fifty + "aa"}},
    };
    for (const Case &c : cases) {
        // A new checker for each case, so no ignored or added word carries over.
        TSpellChecker checker(*list_, c.limits);
        EXPECT_EQ(Reported(checker, c.text), c.reported) << c.text;
    }
}

TEST_F(SpellCheckerTest, IgnoredAndAddedWordsAreNotReportedAgain)
{
    TSpellChecker checker(*list_, TSpellData());
    const std::string text = "sat Sat SAT mat Mat";
    // Ignoring goes by exact spelling, so "Sat" and "SAT" are still reported. Adding "Mat" below
    // is wider and silences "mat" too.
    checker.IgnoreAll("sat");
    EXPECT_EQ(Reported(checker, text), (std::vector<std::string>{"Sat", "SAT", "mat", "Mat"}));
    checker.Add("Mat");
    EXPECT_EQ(Reported(checker, text), (std::vector<std::string>{"Sat", "SAT"}));
    EXPECT_EQ(checker.AddedWords(), std::vector<std::string>{"Mat"});
    EXPECT_TRUE(checker.CanAdd(std::string(49, 'x')));
    EXPECT_FALSE(checker.CanAdd(std::string(50, 'x')));
}

// Real misspellings against a real dictionary: every misspelling the codespell package lists
// (a word of letters that the dictionary lacks, whose one correction the dictionary has) is
// reported where it stands among known words, and the corrected text has nothing to report.
TEST(SpellCheckRealDataTest, FindsKnownMisspellingsAndNothingElse)
{
    std::ifstream dictionary(DictionaryFile);
    std::ifstream misspellings(MisspellingsFile);
    ASSERT_TRUE(dictionary && misspellings) << "wamerican and codespell are needed";
    std::map<std::string, int> words;
    std::set<std::string> known;
    for (std::string line; std::getline(dictionary, line);)
        if (AllLetters(line)) {
            // The list keeps the dictionary's spelling under one common score; the set keeps
            // capitals for lookups that ignore case.
            words[line] = 50;
            known.insert(Upper(line));
        }
    app_test::TempHome home;
    const std::string path = home.Path("American.lst").string();
    app_test::WriteWordList(path, words);

    // Both texts grow in step and differ only in the words under test: recieve->receive would add
    // " recieve and" to one and " receive and" to the other.
    std::string wrong = "The";
    std::string right = "The";
    std::vector<std::string> expected;
    int n = 0;
    for (std::string line; std::getline(misspellings, line);) {
        const size_t arrow = line.find("->");
        if (arrow == std::string::npos)
            continue;
        const std::string bad = line.substr(0, arrow);
        const std::string good = line.substr(arrow + 2);
        // An entry with several corrections contains commas and fails AllLetters. The counter
        // comes last, so it advances only for usable pairs, and the pairs numbered 0, 40, 80 and
        // so on are taken.
        if (!AllLetters(bad) || !AllLetters(good) || bad.size() < 4 || known.count(Upper(bad)) ||
            !known.count(Upper(good)) || n++ % 40 != 0)
            continue;
        expected.push_back(bad);
        wrong += " " + bad + " and";
        right += " " + good + " and";
    }
    // Guards against passing on next to no data: 301 samples at one in 40 need at least 12,001
    // usable pairs.
    ASSERT_GT(expected.size(), 300u);
    TWordList list(path);
    list.OpenForRead();
    TSpellChecker checker(list, TSpellData());
    EXPECT_EQ(Reported(checker, wrong), expected);
    // The surrounding "The" and "and" are covered here too, since any report at all fails.
    EXPECT_EQ(Reported(checker, right), std::vector<std::string>{});
}

} // namespace
