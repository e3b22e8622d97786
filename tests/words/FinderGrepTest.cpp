#include "FinderTestWords.h"
#include "WordListTestSupport.h"
#include "words/Finder.h"
#include "words/WordList.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace finder_test;

namespace {

const std::string Vowels = "[AEIOUaeiou]";

/// The British word list in memory and in a list file with the same letter map, and beside them
/// two files of the candidates the search compares (mapped to capitals, without and with
/// separators), line n for word n, for grep. Words in memory come to the search one call at a
/// time; a list file's words are decoded by the search itself, with its shortcuts (runs passed
/// over, prefilters, first characters from the index): grep checks both.
class FinderGrepTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        source_ =
            new TMemoryWordSource(finder_test::ReadDictionary("/usr/share/dict/british-english"));
        folder_ =
            std::filesystem::temp_directory_path() / ("qv-finder-grep-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        std::ofstream stripped(folder_ / "stripped.txt"), whole(folder_ / "whole.txt");
        for (const finder_test::TScoredWord &w : source_->AllWords()) {
            std::string mapped, mappedWhole;
            for (const char c : w.word) {
                const char upper = static_cast<char>(source_->LetterMap()[static_cast<uint8_t>(c)]);
                mappedWhole += upper;
                if (!IsSeparator(c))
                    mapped += upper;
            }
            stripped << mapped << '\n';
            whole << mappedWhole << '\n';
            words_.push_back(w);
        }
        ScoredWords scored;
        for (const finder_test::TScoredWord &w : words_)
            scored.emplace_back(w.word, w.score);
        const std::string listPath = (folder_ / "British.lst").string();
        WriteListFile(listPath, scored);
        TLetterMap letterMap;
        std::copy(source_->LetterMap().begin(), source_->LetterMap().end(), letterMap.begin());
        TWordList(listPath).RewriteIndex(letterMap);
        list_ = new TWordList(listPath);
    }

    static void TearDownTestSuite()
    {
        delete list_;
        std::filesystem::remove_all(folder_);
        delete source_;
        words_.clear();
    }

    /// The stored words whose candidate line grep matches, with the score filter applied.
    static std::vector<std::string> GrepWords(const std::string &expression, bool separators)
    {
        const std::string file = (folder_ / (separators ? "whole.txt" : "stripped.txt")).string();
        std::istringstream lines(RunProgram({"grep", "-nE", "--", expression, file}));
        std::vector<std::string> found;
        std::string line;
        while (std::getline(lines, line)) {
            const finder_test::TScoredWord &w =
                words_.at(std::stoul(line.substr(0, line.find(':'))) - 1);
            if (w.score >= MinFindScore)
                found.push_back(w.word);
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    /// What the search finds in the words in memory, or in the list file.
    template <typename Words>
    static std::vector<std::string> FindWords(Words &list, const std::string &pattern)
    {
        TWordFinder finder;
        finder.SetPattern(list, pattern, Vowels);
        TFoundWords found;
        finder.FindWords(list, found, false, 0, 1, 50);
        std::vector<std::string> words;
        for (const TFoundWord &f : found)
            words.emplace_back(f.Word);
        std::sort(words.begin(), words.end());
        return words;
    }

    static TMemoryWordSource *source_;
    static TWordList *list_;
    static std::filesystem::path folder_;
    static std::vector<finder_test::TScoredWord> words_;
};

TMemoryWordSource *FinderGrepTest::source_ = nullptr;
TWordList *FinderGrepTest::list_ = nullptr;
std::filesystem::path FinderGrepTest::folder_;
std::vector<finder_test::TScoredWord> FinderGrepTest::words_;

struct GrepCase
{
    std::string pattern;    // as the user types it
    std::string expression; // the same search as an extended expression over the candidates
    bool separators = false;
};

// Word characters that are not vowels, for "#" in an expression: in Latin-1 capitals, with the
// letters that have no capital (ordinal indicators, micro sign, sharp s, y with diaeresis).
const std::string Consonants = "[B-DF-HJ-NP-TV-Z0-9_\xAA\xB5\xBA\xC0-\xD6\xD8-\xDF\xFF]";

const std::vector<GrepCase> Cases = {
    {"C?T", "^C.T$"},
    {"c.t", "^C.T$"},
    {"*ING", "ING$"},
    {"S*[AE]T*", "^S.*[AE]T"},
    {"?A??E??", "^.A..E..$"},
    {"A?C*E", "^A.C.*E$"},
    {"*Q^U*", "Q[^U]"},
    {"@#@#@", "^[AEIOU][^AEIOU][AEIOU][^AEIOU][AEIOU]$"},
    {"^[AEIOU]*", "^[^AEIOU]"},
    {"**X**", "X"},
    {"[XYZ]*[XYZ]", "^[XYZ].*[XYZ]$"},
    {"*\xC9*", "\xC9"},
    {"*A*E*I*O*U*", "A.*E.*I.*O.*U"},
    {"*??Z?", "..Z.$"},
    {"^^Z*", "^Z"},
    {"*'S", "'S$", true},
    {"*'*", "'", true},
    {"?.'?", "^..'.$", true},
    {"^(UN|RE).*ABLE$", "^(UN|RE).*ABLE$"},
    {"Q([^U]|$)", "Q([^U]|$)"},
    {"^[^AEIOU]{6,}$", "^[^AEIOU]{6,}$"},
    {"(.)\\1\\1", "(.)\\1\\1"},
    {"X$", "X$"},
    {"\\ABC", "ABC"},
    {"^.{16,}$", "^.{16,}$"},
    {"^#+@$", "^" + Consonants + "+[AEIOU]$"},
    {"^(@#)+$", "^([AEIOU]" + Consonants + ")+$"},
    {"^[#@]{10}$", "^([AEIOU]|" + Consonants + "){10}$"},
    {"*", ""},
    {"*ZZ*", "ZZ"},
    {"X*", "^X"},
    {"*[XZ]", "[XZ]$"},
    {"^X.*S$", "^X.*S$"},
    {"^[QZ].*[^S]$", "^[QZ].*[^S]$"},
    {"^(?i)j", "^J"},
    {"ING$", "ING$"},
    {"S$", "S$"},
    {"'S$", "'S$", true},
    // O'Casey and O'Connell begin with the same stored characters but not the same letters.
    {"^OCO.*$", "^OCO.*$"},
};

} // namespace

TEST_F(FinderGrepTest, PatternsAndExpressionsFindWhatGrepFinds)
{
    for (const GrepCase &c : Cases) {
        const std::vector<std::string> expected = GrepWords(c.expression, c.separators);
        EXPECT_FALSE(expected.empty()) << c.pattern << " finds nothing";
        EXPECT_EQ(FindWords(*source_, c.pattern), expected) << c.pattern << " / " << c.expression;
        EXPECT_EQ(FindWords(*list_, c.pattern), expected)
            << c.pattern << " / " << c.expression << " in a list file";
    }
}
