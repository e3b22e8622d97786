/*
 * Holds the shortcuts of the expression search to the results of plain matching. Random
 * expressions made from dictionary words run over thousands of candidates, and
 * TPatternRegex::Matches on the whole word is the reference: a batch must report exactly the same
 * words in the same order, while a look at a word's first units may let a failing word through but
 * may not lose a matching one. The last unit of an expression is checked against a table of
 * expected values. The final test uses a computed verdict instead of an expression, so that it can
 * count how often the table of verdicts asks.
 */
#include "FinderTestWords.h"
#include "words/BeginningVerdicts.h"
#include "words/RegexSearch.h"
#include "words/RegexSearchBatch.h"

#include <array>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <vector>

using namespace finder_test;

namespace {

/// The British words as the search compares them: in capitals, without separators.
std::vector<TScoredWord> BritishCandidates()
{
    std::vector<TScoredWord> words = ReadDictionary("/usr/share/dict/british-english");
    const TWordSource::TCharTable upper = Latin1UpperCase();
    for (TScoredWord &w : words) {
        // Dropping separators can make two entries equal: a list with both can't and cant gives
        // CANT twice. Both stay in the result, each with its own score.
        std::string mapped;
        for (const char c : w.word)
            if (!IsSeparator(c))
                mapped += static_cast<char>(upper[static_cast<uint8_t>(c)]);
        w.word = mapped;
    }
    return words;
}

} // namespace

TEST(RegexBatch, ScanningLinesFindsWhatEachWordAloneFinds)
{
    const std::vector<TScoredWord> words = BritishCandidates();
    // ReadDictionary returns an empty vector when the file cannot be opened. Stopping here keeps
    // the % words.size() below from dividing by zero.
    ASSERT_GT(words.size(), 50000u);
    std::mt19937 random(7);
    size_t matches = 0, scanned = 0;
    for (int round = 0; round < 300; ++round) {
        const std::string expression =
            RandomExpression(words[random() % words.size()].word, random);
        TPatternRegex regex(expression, true);
        scanned += regex.ScansLines() ? 1 : 0;
        TRegexBatch batch(regex);
        std::vector<std::string> expected, found;
        const size_t first = random() % words.size();
        // Candidates are numbered from the last flush on.
        size_t flushed = 0;
        // The number counts from the last flush, so the word's place has to be rebuilt. After a
        // flush at k = 999, flushed is 1000 and number 5 means the word at first + 1005, wrapped
        // round the end of the list.
        const TRegexBatch::TFound collect = [&](uint32_t number) {
            found.push_back(words[(first + flushed + number) % words.size()].word);
            return true;
        };
        for (size_t k = 0; k < 3000; ++k) {
            const std::string &word = words[(first + k) % words.size()].word;
            const auto *bytes = reinterpret_cast<const uint8_t *>(word.data());
            if (regex.Matches(bytes, word.size()))
                expected.push_back(word);
            batch.Add(bytes, word.size());
            if (batch.Full()) {
                // collect reads flushed by reference while the flush runs, so flushed may move on
                // only afterwards; the other order would name the wrong words.
                batch.Flush(collect);
                flushed = k + 1;
            }
        }
        // Reports the candidates added since the batch was last full; without it the tail of the
        // 3000 would be missing from found.
        batch.Flush(collect);
        ASSERT_EQ(found, expected) << expression;
        matches += expected.size();
    }
    EXPECT_GT(matches, 1000u);
    // More than half of the 300 expressions must scan lines and at least one must not, so that
    // both ways through the batch are exercised.
    EXPECT_GT(scanned, 150u);
    EXPECT_LT(scanned, 300u);
}

TEST(RegexBatch, LimitsOverManyLinesFallBackToSingleWords)
{
    // Each word alone stays well within the limits; scanning a batch of them at once does not.
    TPatternRegex regex("(A|AA)*B", true);
    // Without line scanning the words would be tested singly from the start and the fallback would
    // not be reached.
    ASSERT_TRUE(regex.ScansLines());
    TRegexBatch batch(regex);
    // Twelve A's split into ones and twos in 233 ways, and the C after them makes each way fail.
    const std::string word = std::string(12, 'A') + "C";
    const std::string match = "AAB";
    for (uint32_t i = 0; i < 2000; ++i)
        batch.Add(reinterpret_cast<const uint8_t *>(word.data()), word.size());
    batch.Add(reinterpret_cast<const uint8_t *>(match.data()), match.size());
    std::vector<uint32_t> found;
    batch.Flush([&](uint32_t tag) {
        found.push_back(tag);
        return true;
    });
    // Tags start at 0, so the match added after 2000 failing words has tag 2000.
    EXPECT_EQ(found, std::vector<uint32_t>({2000}));
}

TEST(RegexBatch, AWordHoldingALineEndIsTestedOnItsOwn)
{
    // In joined lines ^ would also match after the line end inside "A\nB" and report word 0. Taken
    // alone that word begins with A, so only "BA", word 1, matches.
    TPatternRegex regex("^B", true);
    TRegexBatch batch(regex);
    const std::vector<std::string> words = {"A\nB", "BA"};
    for (uint32_t i = 0; i < words.size(); ++i)
        batch.Add(reinterpret_cast<const uint8_t *>(words[i].data()), words[i].size());
    std::vector<uint32_t> found;
    batch.Flush([&](uint32_t tag) {
        found.push_back(tag);
        return true;
    });
    EXPECT_EQ(found, std::vector<uint32_t>({1}));
}

TEST(PatternRegex, LastUnitOnlyWhereTheExpressionPlainlyEndsWithIt)
{
    // nullopt means that nothing is claimed about the end, which is allowed even where a claim
    // would hold: G+$ does end with G, yet gives none.
    const std::vector<std::pair<std::string, std::optional<uint8_t>>> cases = {
        {"ING$", 'G'},
        {"^X.*Z$", 'Z'},
        {"^(UN|RE).*ABLE$", std::nullopt}, // an alternative, even inside a group
        {"A9$", '9'},
        {"ING", std::nullopt},
        {"ING$|X", std::nullopt},
        {"\\cG$", std::nullopt},   // control-G, not G
        {"\\x4A$", std::nullopt},  // the A is part of the escape
        {"\\QING$", std::nullopt}, // the $ is quoted
        {"G\\$", std::nullopt},
        {"(?i)ing$", std::nullopt},
        {"(?=.*G$)X", std::nullopt},
        {"[XY]$", std::nullopt},
        {"G+$", std::nullopt},
        {"(G$)?", std::nullopt},
    };
    for (const auto &[expression, last] : cases) {
        const TPatternRegex regex(expression, true);
        EXPECT_EQ(regex.LastUnit(), last) << expression;
    }
    // $ also matches before a final line end.
    TPatternRegex ing("ING$", true);
    // The last byte here is the line end, not G, so comparing it with LastUnit alone would lose a
    // real match.
    EXPECT_TRUE(ing.Matches(reinterpret_cast<const uint8_t *>("KING\n"), 5));
}

TEST(PatternRegex, ABeginningIsTurnedAwayOnlyWhenNoWordSoBegunMatches)
{
    const std::vector<TScoredWord> words = BritishCandidates();
    ASSERT_GT(words.size(), 50000u);
    std::mt19937 random(11);
    size_t pruned = 0, matches = 0, rounds = 0;
    while (rounds < 200) {
        std::string expression = RandomExpression(words[random() % words.size()].word, random);
        // An expression that may match anywhere in a word says nothing about the word's beginning,
        // as "ABC" further down shows.
        if (expression.front() != '^')
            expression.insert(0, "^");
        TPatternRegex regex(expression, true);
        // Expressions that do not prune are replaced without being counted, so the loop ends after
        // 200 that do.
        if (!regex.PrunesByPrefix())
            continue;
        ++rounds;
        for (size_t k = 0; k < 5000; ++k) {
            const std::string &word = words[(k * 37 + rounds * 101) % words.size()].word;
            if (word.size() < 2)
                continue;
            const auto *bytes = reinterpret_cast<const uint8_t *>(word.data());
            // Both lengths are asked, and one refusal is enough to turn the word away. A word of
            // two letters is asked twice with length 2.
            const bool mayMatch = regex.PrefixMayMatch(bytes, 2) &&
                                  regex.PrefixMayMatch(bytes, std::min<size_t>(3, word.size()));
            if (regex.Matches(bytes, word.size())) {
                ++matches;
                // Only this direction is required: a beginning that may match can still belong to
                // a word that fails.
                ASSERT_TRUE(mayMatch) << expression << " turns away " << word;
            }
            pruned += mayMatch ? 0 : 1;
        }
    }
    EXPECT_GT(matches, 1000u);
    // At most 200 * 5000 = 1,000,000 words are looked at, so about a tenth must be turned away; a
    // PrefixMayMatch that merely returned true would fail here.
    EXPECT_GT(pruned, 100000u);
    // Expressions that can hide a match from a look at a beginning are not pruned.
    for (const char *hiding : {"^A(?=B)", "^(*COMMIT)A", "^A++B", "^(?>A)B", "ABC"})
        EXPECT_FALSE(TPatternRegex(hiding, true).PrunesByPrefix()) << hiding;
    EXPECT_TRUE(TPatternRegex("^[^AEIOU]{6,}$", true).PrunesByPrefix());
}

TEST(BeginningVerdicts, EachBeginningIsAskedOnceUntilTheTableIsFull)
{
    // Every pair of bytes and many triples, more than the table keeps: pairs and triples that
    // share their units must not be taken for one another, and past the limit the expression
    // is asked again, never answered wrongly.
    const auto verdict = [](const uint8_t *units, size_t count) {
        // The count changes the verdict even when the units agree: the pair 0, 0 gives 0 % 3,
        // false, while the triple 0, 0, 0 gives 1 % 3, true.
        return (units[0] + 3 * units[1] + (count == 3 ? 7 * units[2] + 1 : 0)) % 3 != 0;
    };
    std::vector<std::array<uint8_t, 3>> beginnings;
    std::vector<size_t> counts;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            // The third byte only fills the array, since the count is 2. The triple with c = 0 has
            // the same three bytes and differs from this pair in its count alone.
            beginnings.push_back({uint8_t(a), uint8_t(b), 0});
            counts.push_back(2);
            for (const int c : {0, int('A'), int('Z'), 255}) {
                beginnings.push_back({uint8_t(a), uint8_t(b), uint8_t(c)});
                counts.push_back(3);
            }
        }
    // There are 256 * 256 pairs with four triples each, 327,680 beginnings in all, and no two are
    // the same.
    ASSERT_GT(beginnings.size(), TBeginningVerdicts::MaxKept);
    TBeginningVerdicts kept;
    for (int round = 0; round < 2; ++round) {
        size_t asked = 0;
        for (size_t i = 0; i < beginnings.size(); ++i) {
            const uint8_t *units = beginnings[i].data();
            const bool may = kept.MayMatch(units, counts[i], [&] {
                ++asked;
                return verdict(units, counts[i]);
            });
            ASSERT_EQ(may, verdict(units, counts[i])) << "round " << round << " beginning " << i;
        }
        // In the first round each beginning is new and is asked. In the second only those that
        // found no room are asked again, so a full table must hold on to what it has.
        EXPECT_EQ(asked,
                  round == 0 ? beginnings.size() : beginnings.size() - TBeginningVerdicts::MaxKept);
        EXPECT_EQ(kept.Kept(), TBeginningVerdicts::MaxKept);
    }
}
