/*
 * Tests TAnagFinder in two ways: against answers worked out by brute force from a real dictionary,
 * and against small in-memory lists where the exact output lines are known. A search runs through
 * FindAnagrams, which appends its lines to the vector that Output points at. FindPartialWords and
 * FindContainingWords then work from the target and candidates of that search, so the tests call
 * them after it. Abort requests go through a free function rather than a finder, so one test
 * checks that they don't leak from one search into the next.
 */
#include "words/Anagram.h"

#include "FinderTestWords.h"
#include "tests/support/ReaderRefusal.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

using namespace finder_test;

namespace {

using Lines = std::vector<std::string>;

// Two texts are anagrams exactly when their keys are equal: "listen" and "Silent" both give
// EILNST. Separators and the listed punctuation don't count as letters.
std::string SortedKey(const std::string &word)
{
    const TWordSource::TCharTable upper = Latin1UpperCase();
    std::string key;
    for (const char c : word)
        if (!IsSeparator(c) && c != '!' && c != ',' && c != '.' && c != '?' && c != '_' &&
            c != '\t')
            key += static_cast<char>(upper[static_cast<uint8_t>(c)]);
    // Equality needs one fixed order, and so do std::includes, std::merge and std::set_difference,
    // which the combinations test runs on these keys.
    std::sort(key.begin(), key.end());
    return key;
}

/// The British word list in memory, shared by the tests that check against an oracle.
class AnagramOracleTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The dictionary is read once for the whole suite; words_ must exist before source_ is
        // built from it, and teardown deletes them in the reverse order.
        words_ = new std::vector<TScoredWord>(ReadDictionary("/usr/share/dict/british-english"));
        source_ = new TMemoryWordSource(*words_);
    }
    static void TearDownTestSuite()
    {
        delete source_;
        delete words_;
    }

    // A new finder for each call keeps results of an earlier target out. The default minimum score
    // of 5 must match the "score >= 5" filters in the tests' own calculations.
    static Lines Anagrams(const std::string &target, int maxWords, int minScore = 5)
    {
        TAnagFinder finder(*source_, minScore, maxWords);
        Lines lines;
        finder.Output = &lines;
        finder.FindAnagrams(target);
        return lines;
    }

    /// Each line's words, and the line, in a canonical order.
    static std::multiset<std::multiset<std::string>> AsSets(const Lines &lines)
    {
        // The inner multiset makes "AT E" equal to "E AT" yet keeps a word used twice. The outer
        // one keeps repeated lines, so a combination reported twice fails the comparison.
        std::multiset<std::multiset<std::string>> sets;
        for (const std::string &line : lines) {
            std::multiset<std::string> words;
            std::istringstream in(line);
            for (std::string word; in >> word;)
                words.insert(word);
            sets.insert(words);
        }
        return sets;
    }

    static std::vector<TScoredWord> *words_;
    static TMemoryWordSource *source_;
};

std::vector<TScoredWord> *AnagramOracleTest::words_ = nullptr;
TMemoryWordSource *AnagramOracleTest::source_ = nullptr;

} // namespace

TEST_F(AnagramOracleTest, SingleWordsAreTheWordsWithTheSameSortedLetters)
{
    for (const std::string target :
         {"listen", "Angered", "stare", "post", "dirty room!", "caret", "Elvis", "Rescued"}) {
        const std::string key = SortedKey(target);
        std::multiset<std::string> expected;
        for (const TScoredWord &w : *words_)
            if (w.score >= 5 && SortedKey(w.word) == key &&
                SortedKey(w.word).size() == key.size()) {
                // The target's own spelling is no anagram of it, so a word that equals the target
                // once case and separators are ignored is left out of the expected set.
                std::string upper;
                for (const char c : w.word)
                    if (!IsSeparator(c))
                        upper += static_cast<char>(Latin1UpperCase()[static_cast<uint8_t>(c)]);
                std::string plainTarget;
                for (const char c : target)
                    if (std::isalpha(static_cast<unsigned char>(c)))
                        plainTarget += static_cast<char>(std::toupper(c));
                if (upper != plainTarget)
                    expected.insert(w.word);
            }
        const Lines found = Anagrams(target, 1);
        // Guards against an empty comparison: without it, a target with no anagrams in the
        // dictionary would pass while proving nothing.
        EXPECT_FALSE(expected.empty()) << target;
        EXPECT_EQ(std::multiset<std::string>(found.begin(), found.end()), expected) << target;
    }
}

TEST_F(AnagramOracleTest, CombinationsAreEveryFittingSetOfWordsOnce)
{
    // Brute force over the words that fit the target: every pair, and every triple.
    for (const std::string target : {"crosswords", "painter", "anagrams"}) {
        const std::string key = SortedKey(target);
        std::vector<std::string> fitting, keys;
        // Finds the third word of a triple by its sorted letters, which saves a third nested loop
        // over all fitting words.
        std::multimap<std::string, size_t> byKey;
        for (const TScoredWord &w : *words_) {
            const std::string k = SortedKey(w.word);
            // A fitting word is shorter than the target, which leaves out single-word anagrams,
            // and needs no letter more often than the target has it.
            if (w.score >= 5 && k.size() < key.size() &&
                std::includes(key.begin(), key.end(), k.begin(), k.end())) {
                byKey.emplace(k, fitting.size());
                fitting.push_back(w.word);
                keys.push_back(k);
            }
        }
        std::multiset<std::multiset<std::string>> pairs, triples;
        for (size_t i = 0; i < fitting.size(); ++i)
            for (size_t j = i; j < fitting.size(); ++j) {
                std::string two;
                std::merge(keys[i].begin(), keys[i].end(), keys[j].begin(), keys[j].end(),
                           std::back_inserter(two));
                if (two == key)
                    pairs.insert({fitting[i], fitting[j]});
                // A pair that already fills the target, or needs a letter it lacks, leaves no room
                // for a third word.
                if (two.size() >= key.size() ||
                    !std::includes(key.begin(), key.end(), two.begin(), two.end()))
                    continue;
                // The difference removes one occurrence per letter used: for PAINTER (AEINPRT), a
                // pair with the letters AEPT leaves INR, which is the key the third word must
                // have.
                std::string rest;
                std::set_difference(key.begin(), key.end(), two.begin(), two.end(),
                                    std::back_inserter(rest));
                const auto [first, last] = byKey.equal_range(rest);
                // Keeps the indices in rising order so that a triple counts once: words 2, 5 and 9
                // are taken at i=2, j=5, but at i=2, j=9 the third word, 5, is refused.
                for (auto k = first; k != last; ++k)
                    if (k->second >= j)
                        triples.insert({fitting[i], fitting[j], fitting[k->second]});
            }
        const Lines single = Anagrams(target, 1);
        const Lines two = Anagrams(target, 2);
        const Lines three = Anagrams(target, 3);
        // The longer searches are expected to begin with the same single-word lines, which are
        // skipped by count below; a shorter result would put the iterator past the end.
        ASSERT_GE(two.size(), single.size());
        EXPECT_EQ(AsSets(Lines(two.begin() + single.size(), two.end())), pairs) << target;
        // A maximum of three words also admits pairs, so both sets are expected.
        std::multiset<std::multiset<std::string>> both = pairs;
        both.insert(triples.begin(), triples.end());
        EXPECT_EQ(AsSets(Lines(three.begin() + single.size(), three.end())), both) << target;
        EXPECT_FALSE(pairs.empty()) << target;
        EXPECT_FALSE(triples.empty()) << target;
    }
}

TEST(Anagram, TheTargetIsNeverItsOwnAnagram)
{
    // TINSEL has the right letters but scores 3, under the minimum of 5, and LISTEN is the target
    // itself.
    TMemoryWordSource source({{"LISTEN", 50}, {"SILENT", 50}, {"TINSEL", 3}, {"ENLIST", 50}});
    TAnagFinder finder(source, 5, 1);
    Lines lines;
    finder.Output = &lines;
    finder.FindAnagrams("listen");
    EXPECT_EQ(lines, Lines({"ENLIST", "SILENT"}));
    EXPECT_EQ(finder.Target(), "LISTEN");
    finder.FindAnagrams("Dirty room!");
    EXPECT_EQ(finder.Target(), "DIRTYROOM");
}

TEST(Anagram, CombinationLinesPutLongerWordsFirstAndStopAtTheMaximum)
{
    TMemoryWordSource source({{"ATE", 50},
                              {"TEA", 50},
                              {"A", 50},
                              {"T", 50},
                              {"E", 50},
                              {"AT", 50},
                              {"TA", 50},
                              {"EAT", 50}});
    TAnagFinder finder(source, 5, 2);
    Lines lines;
    finder.Output = &lines;
    finder.FindAnagrams("EAT");
    EXPECT_EQ(lines, Lines({"ATE", "TEA", "AT E", "TA E"}));
    lines.clear();
    // Raising the maximum to three adds only "A E T", after the pairs.
    TAnagFinder three(source, 5, 3);
    three.Output = &lines;
    three.FindAnagrams("EAT");
    EXPECT_EQ(lines, Lines({"ATE", "TEA", "AT E", "TA E", "A E T"}));
}

TEST(Anagram, LongerTargetsYieldMoreOften)
{
    // One-letter words only: the two-word search passes one yield point per candidate, and
    // the first of them yields; messages are also processed once after the longest words.
    struct Case
    {
        int letters, interval;
    };
    // Two calls are fixed, the one after the longest words and the first yield; the rest come from
    // integer division. Nine letters give 2 + 8/40 = 2, eleven give 2 + 10/10 = 3, and sixteen and
    // seventeen both give 2 + 5 = 7.
    for (const Case c : {Case{9, 40}, Case{11, 10}, Case{16, 3}, Case{17, 3}}) {
        std::vector<TScoredWord> words;
        std::string target;
        for (int i = 0; i < c.letters; ++i) {
            target += static_cast<char>('A' + i);
            words.push_back({std::string(1, static_cast<char>('A' + i)), 50});
        }
        TMemoryWordSource source(words);
        TAnagFinder finder(source, 5, 2);
        Lines lines;
        finder.Output = &lines;
        int processed = 0;
        finder.ProcessMessages = [&] { ++processed; };
        finder.FindAnagrams(target);
        EXPECT_EQ(processed, 2 + (c.letters - 1) / c.interval) << c.letters;
    }
}

TEST(Anagram, PartialWordsShowTheLettersLeftOver)
{
    // ACT and CAT use up the whole target, so they aren't partial, and TO needs an O that the
    // target lacks.
    TMemoryWordSource source({{"AT", 50}, {"A", 50}, {"ACT", 50}, {"CAT", 50}, {"TO", 50}});
    TAnagFinder finder(source, 5, 1);
    finder.FindAnagrams("cat");
    Lines partial;
    finder.FindPartialWords(partial);
    EXPECT_EQ(partial, Lines({"AT  (c)", "A  (ct)"}));
}

TEST(Anagram, ContainedInGroupsPairsBeforeTheirExtraLetters)
{
    // For CAT: CHAT holds C-A-T in order around H; TACH holds them out of order; SCAT is CAT
    // with S in front (an interleaving), TACHS needs two extra letters.
    TMemoryWordSource source({{"CHAT", 50},
                              {"TACH", 50},
                              {"SCAT", 50},
                              {"H", 50},
                              {"S", 50},
                              {"SH", 50},
                              {"TACHS", 50},
                              {"CART", 2}});
    TAnagFinder finder(source, 5, 1);
    Lines lines;
    finder.Output = &lines;
    finder.FindAnagrams("CAT");
    // Replaces the search's lines with a marker, to show that FindContainingWords appends to
    // Output and doesn't clear it.
    lines = {"before"};
    finder.FindContainingWords();
    // The first group pairs a word with a listed word made of its extra letters, the second gives
    // the bare letters: TACHS appears with SH, then with HS. CART scores too low for either.
    EXPECT_EQ(lines, Lines({"before", "CHAT (H)", "SCAT (S)", "TACH (H)", "TACHS (SH)", "CHAT (H)",
                            "SCAT (S)", "TACH (H)", "TACHS (HS)"}));
}

TEST(Anagram, TheCandidateStoreStopsAtItsLimit)
{
    // 40,000 four-letter words that all fit a target holding every letter four times.
    std::vector<TScoredWord> words;
    for (int i = 0; i < 40000; ++i) {
        std::string word(4, 'A');
        // Writes i in base 26, lowest digit first, so 27 becomes BBAA. Four digits reach 456,976
        // values, so all 40,000 words differ.
        int n = i;
        for (char &c : word) {
            c = static_cast<char>('A' + n % 26);
            n /= 26;
        }
        words.push_back({word, 50});
    }
    words.push_back({"ZZZ", 50});
    // Four of each letter lets even AAAA fit. The target has 104 letters, over the fifty-letter
    // bound tested below, so only the candidates matter here.
    std::string target;
    for (char c = 'A'; c <= 'Z'; ++c)
        target += std::string(4, c);
    TMemoryWordSource source(words);
    TAnagFinder finder(source, 5, 1);
    finder.FindAnagrams(target);
    Lines partial;
    finder.FindPartialWords(partial);
    EXPECT_EQ(partial.size(), 32762u);
}

TEST(Anagram, AbortsAtAYieldPointAndForgetsRequestsWhenTheSearchEnds)
{
    TMemoryWordSource source({{"AT", 50}, {"TA", 50}, {"A", 50}, {"T", 50}});
    int sender = 0;
    const void *told = nullptr;
    {
        TAnagFinder finder(source, 5, 3);
        Lines lines;
        finder.Output = &lines;
        // The request is made from inside the message callback, as a user's click would be, and
        // the search acts on it at a yield point by throwing.
        finder.ProcessMessages = [&] { RequestAnagramAbort(&sender); };
        finder.AbortHandler = [&](const void *s) { told = s; };
        try {
            finder.FindAnagrams("TATA");
            FAIL() << "the search should have been aborted";
        } catch (const EAnagAbort &abort) {
            EXPECT_EQ(abort.Sender, &sender);
        }
        EXPECT_EQ(told, &sender);
        // The handler is told the sender and is cleared by the time the aborted search has ended.
        EXPECT_FALSE(finder.AbortHandler);
    }
    // A request made while no yield point follows is dropped when that search ends.
    {
        TAnagFinder finder(source, 5, 3);
        finder.ProcessMessages = [&] { RequestAnagramAbort(&sender); };
        finder.FindAnagrams("X");
    }
    // This finder makes no request of its own, so a request left over from the search for X would
    // make it throw.
    TAnagFinder finder(source, 5, 3);
    Lines lines;
    finder.Output = &lines;
    EXPECT_NO_THROW(finder.FindAnagrams("TATA"));
    // AT may be used twice because TATA holds its letters twice; "A T A T" is missing because it
    // would take four words.
    EXPECT_EQ(lines, Lines({"AT AT", "AT TA", "AT A T", "TA TA", "TA A T"}));
}

TEST(Anagram, AListThatCannotBeReadIsReported)
{
    TMemoryWordSource source({{"AT", 50}});
    // With a readable list TA would yield AT, so the empty output below shows that the search was
    // refused before it wrote a line.
    source.failOpen = true;
    TAnagFinder finder(source, 5, 2);
    Lines lines;
    finder.Output = &lines;
    const ReaderRefusal refusal = RefusalOf([&] { finder.FindAnagrams("TA"); });
    EXPECT_TRUE(refusal.Refused);
    EXPECT_EQ(refusal.Text, "Could not open word files");
    EXPECT_EQ(refusal.Caption, "Error");
    EXPECT_EQ(refusal.Style, MB_OK | MB_ICONERROR);
    EXPECT_EQ(refusal.BoxesShown, 0u);
    EXPECT_TRUE(lines.empty());
}

TEST(Anagram, TargetsOfMoreThanFiftyLettersOnlyHaveCandidates)
{
    const std::string fifty(50, 'E');
    TMemoryWordSource source({{fifty, 50}, {"E", 50}});
    TAnagFinder finder(source, 5, 1);
    Lines lines;
    finder.Output = &lines;
    finder.FindAnagrams(std::string(51, 'e'));
    EXPECT_TRUE(lines.empty());
    Lines partial;
    finder.FindPartialWords(partial);
    // Candidates are still collected for 51 letters: the fifty-letter word leaves one e over, and
    // E leaves fifty.
    EXPECT_EQ(partial, Lines({fifty + "  (e)", "E  (" + std::string(50, 'e') + ")"}));
    finder.FindContainingWords();
    EXPECT_TRUE(lines.empty());
}
