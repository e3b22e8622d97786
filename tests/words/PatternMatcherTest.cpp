/*
 * Tests TPatternMatcher against a second, much simpler matcher and against tables of hand-picked
 * cases. TReferenceMatcher splits the pattern into steps as it goes and backtracks over the
 * lengths a star can take, which is slow but easy to check by eye. The random test makes patterns
 * out of dictionary words, asks both matchers about the same candidates and compares their answers
 * and their fixed counts. The other tests pin down the tokenising rules, stars, long inputs and
 * high bytes.
 */
#include "words/PatternMatcher.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr char Any = TPatternMatcher::AnyCharacter;

bool Matches(const TPatternMatcher &matcher, const std::string &word)
{
    // Plain char may be signed, so the cast hands bytes such as 0xE9 over as 233 rather than as a
    // negative number.
    return matcher.Matches(reinterpret_cast<const uint8_t *>(word.data()), word.size());
}

/// The pattern syntax read straight from the text by plain backtracking, as the checker.
class TReferenceMatcher
{
public:
    explicit TReferenceMatcher(std::string pattern) : pattern_(std::move(pattern)) {}

    bool Matches(const std::string &word) const { return MatchFrom(0, word, 0); }

    // Counts the steps that take one character, which is also the least length a matching word can
    // have: [AB]^[CD]^E gives 3, ** gives 0.
    int FixedCount() const
    {
        int count = 0;
        for (size_t i = 0; i < pattern_.size();) {
            const Step step = StepAt(i);
            count += step.consumes ? 1 : 0;
            i = step.next;
        }
        return count;
    }

private:
    // One token: where the next begins and what this one asks of the word. An empty listed with
    // negated set excludes nothing, which is how the any character is expressed.
    struct Step
    {
        size_t next;
        bool consumes; // takes one character
        bool star;
        std::string listed;
        bool negated;
    };

    Step StepAt(size_t i) const
    {
        const char c = pattern_[i];
        if (c == '*')
            return {i + 1, false, true, "", false};
        // This test has to come before the negation below, which would otherwise read ^^A as "not
        // ^" followed by A instead of as plain A.
        if (c == '^' && i + 1 < pattern_.size() && pattern_[i + 1] == '^')
            return {i + 2, false, false, "", false};
        if (c == '[' || (c == '^' && i + 1 < pattern_.size() && pattern_[i + 1] == '[')) {
            const size_t open = c == '[' ? i : i + 1;
            size_t close = pattern_.find(']', open);
            // An unclosed set takes everything up to the end. The next position then lies one past
            // the pattern's size, which is why the loops compare with < and >= and not for
            // equality.
            if (close == std::string::npos)
                close = pattern_.size();
            const std::string listed = pattern_.substr(open + 1, close - open - 1);
            // [] and ^[] list nothing and so take no character; they are passed over, which makes
            // A^[]B the same as AB.
            return {close + 1, !listed.empty(), false, listed, c == '^'};
        }
        if (c == '^')
            return {i + 2, true, false, std::string(1, pattern_[i + 1]), true};
        if (c == Any)
            return {i + 1, true, false, "", true};
        return {i + 1, true, false, std::string(1, c), false};
    }

    bool MatchFrom(size_t i, const std::string &word, size_t j) const
    {
        if (i >= pattern_.size())
            return j == word.size();
        const Step step = StepAt(i);
        // The star first stands for nothing, then takes one more character and stays the current
        // step. Either i or j grows with each call, so the recursion ends.
        if (step.star)
            return MatchFrom(step.next, word, j) || (j < word.size() && MatchFrom(i, word, j + 1));
        if (!step.consumes)
            return MatchFrom(step.next, word, j);
        if (j >= word.size())
            return false;
        const bool listed = step.listed.find(word[j]) != std::string::npos;
        return listed != step.negated && MatchFrom(step.next, word, j + 1);
    }

    std::string pattern_;
};

std::vector<std::string> ReadUpperWords(const std::string &path)
{
    std::ifstream in(path);
    std::vector<std::string> words;
    std::string line;
    while (std::getline(in, line)) {
        std::transform(line.begin(), line.end(), line.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
        if (!line.empty())
            words.push_back(line);
    }
    return words;
}

/// A random pattern built from a real word, so that a fair share of words match it: each
/// character stays, or becomes an any, a set with or without it, a negation, a star, or one
/// of the tokeniser's oddities ("**", "^^", "[]", "^[]").
std::string RandomPatternFrom(const std::string &word, std::mt19937 &random)
{
    const auto letter = [&] { return static_cast<char>('A' + random() % 26); };
    std::string pattern;
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        // Of the 16 possible draws, two give an any, nine give one special form each and the
        // remaining five keep the character.
        switch (random() % 16) {
        case 0:
        case 1:
            pattern += Any;
            break;
        case 2:
            pattern += '*';
            // The star also swallows up to two following characters: in PLANT, a star drawn at L
            // with a skip of 2 stands for LAN.
            i += random() % 3;
            break;
        case 3:
            pattern += std::string("[") + letter() + c + letter() + "]";
            break;
        case 4:
            pattern += std::string("[") + letter() + letter() + "]";
            break;
        case 5:
            pattern += std::string("^") + letter();
            break;
        case 6:
            pattern += std::string("^[") + letter() + letter() + "]";
            break;
        case 7:
            pattern += std::string("**") + c;
            break;
        case 8:
            pattern += std::string("^^") + c;
            break;
        case 9:
            pattern += random() % 2 ? "[]" : "^[]";
            pattern += c;
            break;
        case 10:
            pattern += std::string("*") + Any;
            break;
        default:
            pattern += c;
        }
    }
    // The position can fall inside a token, so [AB] may become [A*B], where the star is just a
    // listed character.
    if (random() % 4 == 0)
        pattern.insert(random() % (pattern.size() + 1), "*");
    return pattern;
}

} // namespace

TEST(PatternMatcher, AgreesWithBacktrackingOnRandomPatternsOverRealWords)
{
    const std::vector<std::string> words = ReadUpperWords("/usr/share/dict/british-english");
    ASSERT_GT(words.size(), 50000u);
    // The fixed seed gives the same random numbers on each run, so a failing pattern comes back as
    // long as the dictionary is unchanged.
    std::mt19937 random(20240611);
    size_t checks = 0, matches = 0;
    for (int round = 0; round < 1500; ++round) {
        const std::string pattern = RandomPatternFrom(words[random() % words.size()], random);
        const TPatternMatcher matcher(pattern);
        const TReferenceMatcher reference(pattern);
        ASSERT_EQ(matcher.FixedCount(), reference.FixedCount()) << pattern;
        // Words near the source word share its start and length; the rest are random.
        const size_t near = random() % words.size();
        for (int k = 0; k < 1500; ++k) {
            // The first 300 candidates are neighbours in the dictionary from a random starting
            // point, wrapping round at its end; the other 1200 are drawn singly.
            const std::string &word =
                words[k < 300 ? (near + k) % words.size() : random() % words.size()];
            const bool expected = reference.Matches(word);
            ASSERT_EQ(Matches(matcher, word), expected) << pattern << " / " << word;
            ++checks;
            matches += expected ? 1 : 0;
        }
    }
    EXPECT_EQ(checks, 1500u * 1500u);
    EXPECT_GT(matches, 2000u) << "the random patterns should match some words";
}

TEST(PatternMatcher, TokenisingRulesGiveTheSameWordsAndCounts)
{
    struct Case
    {
        std::string pattern, same;
        int fixedCount;
    };
    const std::string anyStar = std::string(1, Any) + "*";
    // Each pattern is paired with a plainer one that must behave alike; A*^^*B shows that an
    // ignored ^^ between two stars leaves them acting as one.
    const std::vector<Case> cases = {
        {"**", "*", 0},
        {"*" + std::string(1, Any), anyStar, 1},
        {"^^A", "A", 1},
        {"A[]B", "AB", 2},
        {"A^[]B", "AB", 2},
        {"A*^^*B", "A*B", 2},
        {"[AB]^[CD]^E", "[BA]^[DC]^E", 3},
    };
    const std::vector<std::string> words = {"",    "A",   "AB",  "ABA",  "AAB",  "BA",
                                            "AXB", "ACE", "BDF", "ACEE", "ABBB", "ZZZZZZ"};
    for (const Case &c : cases) {
        const TPatternMatcher matcher(c.pattern), same(c.same);
        EXPECT_EQ(matcher.FixedCount(), c.fixedCount) << c.pattern;
        EXPECT_EQ(same.FixedCount(), c.fixedCount) << c.same;
        for (const std::string &word : words)
            EXPECT_EQ(Matches(matcher, word), Matches(same, word)) << c.pattern << " / " << word;
    }
}

TEST(PatternMatcher, StarsTakeAnyRunAndLeaveRoomForTheRest)
{
    struct Case
    {
        std::string pattern, word;
        bool matches;
    };
    const std::string any(1, Any);
    // *ABA*ABA* fails on ABABA because the two parts would have to share the middle A. *[AB]CD
    // fails on ACDCD because the last three characters are DCD, and the earlier ACD leaves CD
    // over.
    const std::vector<Case> cases = {
        {"*A*B", "AAB", true},
        {"*A*B", "AB", true},
        {"*A*B", "ABA", false},
        {any + "*" + any, "AB", true},
        {any + "*" + any, "A", false},
        {"*", "ANYTHING", true},
        {"A*B", "AB", true},
        {"A*B", "AXXB", true},
        {"A*B", "AXXBC", false},
        {"*[AB]CD", "ACDCD", false},
        {"*[AB]CD", "XXBCD", true},
        {"*[AB]CD", "CDACD", true},
        {"*[AB]CD", "ACDX", false},
        {"S*[AE]T*", "SEAT", true},
        {"S*[AE]T*", "SATE", true},
        {"S*[AE]T*", "STEM", false},
        {"A" + any + "C*E", "ABCE", true},
        {"A" + any + "C*E", "ABCDEFE", true},
        {"A" + any + "C*E", "ABCDEF", false},
        {"*AB*AB*", "ABAB", true},
        {"*AB*AB*", "ABA", false},
        {"*ABA*ABA*", "ABABA", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Matches(TPatternMatcher(c.pattern), c.word), c.matches)
            << c.pattern << " / " << c.word;
}

TEST(PatternMatcher, LongPatternsAndCandidatesHaveNoLimits)
{
    // Thirty sets, eighty stars and candidates beyond 127 and 255 characters.
    std::string sets, stars, longWord(200, 'E');
    for (int i = 0; i < 30; ++i)
        sets += "^[AEIOU]";
    // Eighty of these need at least 80 letters: with 200 the stars take up the other 120, with 79
    // one E is missing.
    for (int i = 0; i < 80; ++i)
        stars += "*E";
    EXPECT_EQ(TPatternMatcher(sets).FixedCount(), 30);
    EXPECT_TRUE(Matches(TPatternMatcher(sets), std::string(30, 'B')));
    EXPECT_FALSE(Matches(TPatternMatcher(sets), std::string(29, 'B') + "A"));
    EXPECT_EQ(TPatternMatcher(stars).FixedCount(), 80);
    EXPECT_TRUE(Matches(TPatternMatcher(stars), longWord));
    EXPECT_FALSE(Matches(TPatternMatcher(stars), std::string(79, 'E')));
    EXPECT_TRUE(Matches(TPatternMatcher(std::string(1, Any) + "*E"), longWord));
    EXPECT_TRUE(Matches(TPatternMatcher("E*" + std::string(1, Any)), std::string(300, 'E')));
    EXPECT_FALSE(Matches(TPatternMatcher(std::string(199, Any)), longWord));
    EXPECT_TRUE(Matches(TPatternMatcher(std::string(200, Any)), longWord));
}

TEST(PatternMatcher, EveryByteValueIsAnOrdinaryCharacter)
{
    const std::string high = "\xE9\xFF\x80";
    EXPECT_TRUE(Matches(TPatternMatcher("\xE9*\x80"), high));
    // The set takes 0xE9, the negated 0xFE takes 0xFF and the any takes 0x80.
    EXPECT_TRUE(Matches(TPatternMatcher("[\xE9]^\xFE" + std::string(1, Any)), high));
    EXPECT_FALSE(Matches(TPatternMatcher("^\xE9**"), high));
    // A set that is never closed runs to the end of the pattern.
    EXPECT_TRUE(Matches(TPatternMatcher("[XY"), "Y"));
}
