/*
 * Runs whole searches over a small in-memory word list and checks which words each pattern finds,
 * in which order and at what cost. A search has two steps on the same finder: SetPattern reads the
 * pattern with the source's letter map and a vowel set, and FindWords then fills a result list
 * from the source. Further tests take the parts alone: pattern checking, expression matching and
 * the mapping of letters within an expression. MinFindScore is shared by all searches, so a test
 * that changes it has to put it back.
 */
#include "words/Finder.h"

#include "FinderTestWords.h"
#include "tests/support/ReaderRefusal.h"
#include "words/RegexSearch.h"

#include <gtest/gtest.h>
#include <set>
#include <unicode/uchar.h>

using namespace finder_test;

namespace {

const std::string Vowels = "[AEIOU]";

std::vector<TScoredWord> FixtureWords()
{
    // CUT with 4 and BAT with 0 lie below the usual minimum score of 5, which is why C?T does not
    // list CUT. The accented words are split into two literals because a hex escape takes in all
    // hex digits that follow, and the c of "clair" and the A are such digits.
    return {
        {"CAT", 50},
        {"cot", 50},
        {"COAT", 50},
        {"CUT", 4},
        {"CHART", 60},
        {"ICE CREAM", 50},
        {"ICE-CREAM", 50},
        {"ICECREAM", 50},
        {"'TIS", 50},
        {"ABLE", 50},
        {"AB-LE", 50},
        {"A-BC", 50},
        {"ABC", 50},
        {"XABCX", 50},
        {"AB", 50},
        {"BB", 50},
        {"CB", 50},
        {"\xE9"
         "clair",
         50},
        {"ECLAIR", 50},
        {"BAT", 0},
        {"\xC7"
         "A",
         50},
        {"OA", 50},
    };
}

std::vector<std::string> Words(const TFoundWords &found)
{
    std::vector<std::string> words;
    for (const TFoundWord &f : found)
        words.emplace_back(f.Word);
    return words;
}

std::vector<std::string> Find(TMemoryWordSource &source, const std::string &pattern,
                              const std::string &vowels = Vowels)
{
    // A new finder for each call, so no pattern or cap is carried over from an earlier search.
    TWordFinder finder;
    finder.SetPattern(source, pattern, vowels);
    TFoundWords found;
    // The arguments are: not grouped by length, no cap, and words of 1 to 50 letters.
    finder.FindWords(source, found, false, 0, 1, 50);
    return Words(found);
}

using List = std::vector<std::string>;
using Set = std::set<std::string>;

/// The words found, without their display order.
Set FindSet(TMemoryWordSource &source, const std::string &pattern,
            const std::string &vowels = Vowels)
{
    const List found = Find(source, pattern, vowels);
    // A set also hides repeats, so a word found twice would go unnoticed by tests that use this.
    return Set(found.begin(), found.end());
}

} // namespace

TEST(Finder, PatternsFindTheWordsOfTheirNotation)
{
    struct Case
    {
        std::string pattern;
        List words; // sorted without regard to case
    };
    // Without a separator or a leading ; the pattern ignores separators, so ICECREAM finds three
    // spellings, while ICE CREAM finds only its own. A leading : tells \xE9 from its capital. \ABC
    // finds XABCX, so its backslash is not read as part of the anchor \A. ^AB is a wildcard
    // pattern, "not A, then B", but AB$ is an expression because of the $.
    const std::vector<Case> cases = {
        {"C?T", {"CAT", "cot"}},
        {"C*T", {"CAT", "CHART", "COAT", "cot"}},
        {"ICE CREAM", {"ICE CREAM"}},
        {"ICECREAM", {"ICE CREAM", "ICE-CREAM", "ICECREAM"}},
        {";A*", {"AB", "ABC", "ABLE"}},
        {":\xE9*",
         {"\xE9"
          "clair"}},
        {"E*", {"ECLAIR"}},
        {"\\ABC", {"A-BC", "ABC", "XABCX"}},
        {"^AB", {"BB", "CB"}},
        {"AB$", {"AB"}},
        {"T*", {"'TIS"}},
        {"AB-LE", {"AB-LE"}},
        {";AB-LE", {"AB-LE"}},
        {"**T", {"CAT", "CHART", "COAT", "cot"}},
        {"#A",
         {"\xC7"
          "A"}},
        {"@A", {"OA"}},
    };
    TMemoryWordSource source(FixtureWords());
    for (const Case &c : cases)
        EXPECT_EQ(Find(source, c.pattern), c.words) << c.pattern;
}

TEST(Finder, VowelMarksFollowTheVowelSetOfEachSearch)
{
    TMemoryWordSource source(FixtureWords());
    EXPECT_EQ(Find(source, "@A", "[AEIOU]"), List({"OA"}));
    // The set replaces the usual vowels instead of adding to them: with only \xC7 in it, OA is no
    // longer found.
    EXPECT_EQ(Find(source, "@A", "[\xC7]"), List({"\xC7"
                                                  "A"}));
    EXPECT_EQ(Find(source, "^(@A|CB)$", "[O]"), List({"CB", "OA"}));
    // A "]" or "-" among the vowel letters is a letter like the others.
    EXPECT_EQ(Find(source, "@A", "[]O]"), List({"OA"}));
    // Z, - and A are three letters here. Read as a range turned round, they would take in O and
    // find OA.
    EXPECT_EQ(Find(source, "^@A$", "[Z-A]"), List({}));
    EXPECT_EQ(Find(source, "^@A$", "[O-A]"), List({"OA"}));
}

TEST(Finder, AccentedConsonantsAreConsonantsInExpressions)
{
    // The $ makes this an expression. A consonant class of plain A to Z letters would miss \xC7.
    TMemoryWordSource source(FixtureWords());
    EXPECT_EQ(Find(source, "^#A$"), List({"\xC7"
                                          "A"}));
}

TEST(Finder, EveryWordCharacterThatIsNoVowelIsAConsonantInBothNotations)
{
    // One word for each printable Latin-1 character; the Unicode letters and digits among them
    // (ICU's data, the same code points) are the word characters.
    std::vector<TScoredWord> words;
    Set wordCharacters;
    for (int c = 0x21; c < 0x100; ++c) {
        // Leaves out the control characters 0x7F to 0x9F and the separators - and ', which count
        // as no letter, so the source would drop them as words of length 0.
        if ((c > 0x7E && c < 0xA0) || IsSeparator(static_cast<char>(c)))
            continue;
        const std::string word(1, static_cast<char>(c));
        words.push_back({word, 50});
        // u_isalnum is false for the underscore, which expressions do count as a word character.
        if (u_isalnum(c) || c == '_')
            wordCharacters.insert(word);
    }
    TMemoryWordSource source(words);
    const Set wildcard = FindSet(source, "#");
    Set expected;
    // The wildcard # may also take punctuation, so its result is cut down to word characters
    // before the expression has to equal it.
    for (const std::string &word : wildcard)
        if (wordCharacters.count(word))
            expected.insert(word);
    EXPECT_EQ(FindSet(source, "^#$"), expected);
    // Letters without a capital form: sharp s, micro sign, ordinal indicators.
    for (const char *letter : {"\xDF", "\xB5", "\xAA", "\xBA"}) {
        EXPECT_TRUE(wildcard.count(letter)) << letter;
        EXPECT_TRUE(expected.count(letter)) << letter;
    }
    // A is in the default vowel set, and a digit counts as a consonant. These fixed cases matter
    // because expected is itself taken from a search.
    EXPECT_FALSE(expected.count("A"));
    EXPECT_TRUE(expected.count("7"));
}

TEST(Finder, WordsBelowTheMinimumScoreAreNeverFound)
{
    TMemoryWordSource source(FixtureWords());
    EXPECT_EQ(Find(source, "?UT"), List({}));
    // The minimum is inclusive: CUT scores exactly 4.
    MinFindScore = 4;
    EXPECT_EQ(Find(source, "?UT"), List({"CUT"}));
    MinFindScore = 0;
    EXPECT_EQ(Find(source, "?AT"), List({"BAT", "CAT"}));
    // Later tests rely on 5. The checks above are EXPECT, which carry on after a failure, so this
    // line is still reached.
    MinFindScore = 5;
}

TEST(Finder, TheLetterMapAppliesOnceToPatternAndWords)
{
    // A user map in which A counts as B and B as C: 'AXY' means "a word that maps to BXY".
    TWordSource::TCharTable map;
    for (int c = 0; c < 256; ++c)
        map[c] = static_cast<uint8_t>(c);
    map['A'] = 'B';
    map['B'] = 'C';
    TMemoryWordSource source({{"AXY", 50}, {"BXY", 50}, {"CXY", 50}}, map);
    // AXY becomes BXY on both sides and matches only itself. Mapping the pattern a second time
    // would make it CXY and find the words BXY and CXY instead.
    EXPECT_EQ(Find(source, "AXY"), List({"AXY"}));
    EXPECT_EQ(Find(source, "[A]XY"), List({"AXY"}));
    EXPECT_EQ(Find(source, ":AXY"), List({"AXY"}));
    // "Not A" is also decided after mapping: it shuts out words that map to B, so BXY and CXY,
    // which both map to CXY, remain.
    EXPECT_EQ(Find(source, "^AX?"), List({"BXY", "CXY"}));
}

TEST(Finder, SeparatorModeKeepsTheWordsSeparators)
{
    TMemoryWordSource source(FixtureWords());
    // A separator in the pattern is enough to make the words' separators count; no leading ; is
    // needed.
    EXPECT_EQ(Find(source, "A?-??"), List({"AB-LE"}));
    EXPECT_EQ(Find(source, "A*-*"), List({"A-BC", "AB-LE"}));
    // In this mode * does not run over a separator, so A-BC and AB-LE stay out.
    EXPECT_EQ(Find(source, ";A*"), List({"AB", "ABC", "ABLE"}));
    EXPECT_EQ(Find(source, ";:A?"), List({"AB"}));
    EXPECT_EQ(Find(source, ":;A?"), List({"AB"}));
}

TEST(Finder, LetterCountAndLengthsSearched)
{
    TMemoryWordSource source(FixtureWords());
    struct Case
    {
        std::string pattern;
        int letterCount;
        bool variable;
    };
    // The count is the smallest number of letters searched. The * in C*T may stand for nothing,
    // which leaves 2; the space in ICE CREAM is not counted, which leaves 8; the expression AB$
    // starts from 1 whatever it spells.
    const std::vector<Case> cases = {
        {"C?T", 3, false}, {"C*T", 2, true}, {"*", 1, true},   {"ICE CREAM", 8, false},
        {"[]", 1, true},   {"AB$", 1, true}, {"^AB", 2, true}, {"@#", 2, true},
    };
    for (const Case &c : cases) {
        TWordFinder finder;
        finder.SetPattern(source, c.pattern, Vowels);
        EXPECT_EQ(finder.Finder().LetterCount(), c.letterCount) << c.pattern;
        EXPECT_EQ(finder.Finder().Variable(), c.variable) << c.pattern;
    }
    TWordFinder finder;
    finder.SetPattern(source, "C*T", Vowels);
    TFoundWords found;
    finder.FindWords(source, found, false, 0, 4, 4);
    EXPECT_EQ(Words(found), List({"COAT"}));
    finder.SetPattern(source, "C?T", Vowels);
    // A pattern of exactly three letters has nothing to search from 4 to 50. The result must come
    // out empty although found still holds COAT from the search before.
    finder.FindWords(source, found, false, 0, 4, 50);
    EXPECT_EQ(Words(found), List({}));
    // Open adds one and Close takes one away, so 0 shows that they were paired.
    EXPECT_EQ(source.openCount, 0);
}

TEST(Finder, ByLengthSortsEachLengthOnItsOwn)
{
    TMemoryWordSource source(FixtureWords());
    TWordFinder finder;
    finder.SetPattern(source, "C*", Vowels);
    TFoundWords found;
    finder.FindWords(source, found, true, 0, 1, 50);
    EXPECT_EQ(Words(found), List({"CB", "CAT", "cot", "COAT", "CHART"}));
    // Index 2 is cot, after CB and CAT, so the scores are moved along with the words when they are
    // sorted.
    EXPECT_EQ(found[2].Score, 50);
    // Grouped by length, the cap of 1 holds for each length separately: cot drops out behind CAT,
    // but COAT and CHART stay.
    finder.FindWords(source, found, true, 1, 1, 50);
    EXPECT_EQ(Words(found), List({"CB", "CAT", "COAT", "CHART"}));
}

TEST(Finder, TheCapEndsTheWholeSearchAndAnyMatchKeepsIt)
{
    TMemoryWordSource source(FixtureWords());
    TWordFinder finder;
    finder.SetPattern(source, "*", Vowels);
    TFoundWords found;
    finder.FindWords(source, found, false, 3, 1, 50);
    EXPECT_EQ(found.size(), 3u);
    EXPECT_EQ(finder.Finder().MatchCount(), 3);
    // The longest fixture words have 8 letters, the three spellings of ICE CREAM, so 8 is found
    // and 9 to 50 is not.
    EXPECT_TRUE(finder.AnyMatch(source, 8, 8));
    EXPECT_FALSE(finder.AnyMatch(source, 9, 50));
    // A cap of 0 leaves the finder's earlier cap of 3 in force, and AnyMatch in between must not
    // have changed it. On a new finder 0 therefore means no cap.
    finder.FindWords(source, found, false, 0, 1, 50);
    EXPECT_EQ(found.size(), 3u);
}

TEST(Finder, AListThatCannotBeOpenedReachesTheCaller)
{
    TMemoryWordSource source(FixtureWords());
    source.failOpen = true;
    TWordFinder finder;
    finder.SetPattern(source, "C?T", Vowels);
    TFoundWords found;
    // An old entry shows whether the list is emptied even when the search fails; otherwise a
    // caller could take OLD for a result.
    found.Add("OLD", 1);
    EXPECT_THROW(finder.FindWords(source, found, false, 0, 1, 50), EFileError);
    EXPECT_TRUE(found.empty());
}

TEST(Finder, AFixedFirstLetterReadsOnlyItsRuns)
{
    TMemoryWordSource source(FixtureWords());
    // C?T has a single length, so the number of calls is the number of first characters tried.
    Find(source, "C?T");
    // The runs of C, c, and the three separators that may come first.
    EXPECT_EQ(source.enumCalls, 5);
    // The source keeps counting across searches. With ; a separator may not come first, which
    // leaves only the runs of C and c.
    source.enumCalls = 0;
    Find(source, ";C?T");
    EXPECT_EQ(source.enumCalls, 2);
}

TEST(CheckPattern, RejectsInvalidAndVaguePatterns)
{
    struct Case
    {
        std::string pattern;
        std::string message; // empty: valid
        int separators;
    };
    const std::vector<Case> cases = {
        {"[A-E]", "Search pattern is invalid", 0},
        {"[AE", "Search pattern is invalid", 0},
        {"A^", "Search pattern is invalid", 0},
        {"^?", "Search pattern is invalid", 0},
        {"A--B", "Search pattern is invalid", 0},
        {"AB]", "Search pattern is invalid", 0},
        {"[A[B]]", "Search pattern is invalid", 0},
        {"[A?]", "Search pattern is invalid", 0},
        {"", "Search pattern is invalid", 0},
        {"*", "Search is too vague", 0},
        {"::*", "Search is too vague", 0},
        {";*", "Search is too vague", 0},
        {"ICE CREAM", "", 1},
        {"A-B'C D", "", 3},
        {"^[AB]C", "", 0},
        {":", "", 0},
        {"AB$", "", 0},
        {"@#(A|B)", "", 0},
    };
    for (const Case &c : cases) {
        // -1 cannot be a count of separators, so a pattern with none, which must return 0, is told
        // apart from a call that never returned.
        int separators = -1;
        const ReaderRefusal refusal =
            RefusalOf([&] { separators = CheckPattern(c.pattern, true); });
        // The refusal has to reach the caller as an exception and not open a message box itself.
        EXPECT_EQ(refusal.BoxesShown, 0u) << c.pattern;
        if (c.message.empty()) {
            EXPECT_FALSE(refusal.Refused) << c.pattern;
            EXPECT_EQ(separators, c.separators) << c.pattern;
        } else {
            EXPECT_TRUE(refusal.Refused) << c.pattern;
            EXPECT_EQ(refusal.Text, c.message);
            EXPECT_EQ(refusal.Caption, "Find Words");
            EXPECT_EQ(refusal.Style, MB_OK | MB_ICONERROR);
        }
    }
    // Passing false lets a vague pattern through. Broken expression syntax is reported by another
    // exception type than the refusals above.
    EXPECT_EQ(CheckPattern("*", false), 0);
    EXPECT_THROW(CheckPattern("(AB", true), ERegexError);
}

TEST(CheckPattern, SeparatorPatternsAreCheckedWhenTheFinderIsMade)
{
    TMemoryWordSource source(FixtureWords());
    TWordFinder finder;
    // SetPattern checks the pattern itself, so a caller that has not used CheckPattern first still
    // gets the same refusal.
    const ReaderRefusal refusal = RefusalOf([&] { finder.SetPattern(source, "A--B", Vowels); });
    EXPECT_TRUE(refusal.Refused);
    EXPECT_EQ(refusal.Text, "Search pattern is invalid");
    EXPECT_EQ(refusal.BoxesShown, 0u);
    EXPECT_THROW(finder.SetPattern(source, "A(B", Vowels), ERegexError);
}

TEST(RegexSearch, RunawayExpressionsHitTheirLimits)
{
    TPatternRegex regex("^(A|AA)+$", true);
    // Sixty A's split into ones and twos in more than 2,000,000,000,000 ways, and the B makes all
    // of them fail. The limit must end this with an exception, not with a plain "no match".
    const std::string text = std::string(60, 'A') + "B";
    EXPECT_THROW(regex.Matches(reinterpret_cast<const uint8_t *>(text.data()), text.size()),
                 ERegexError);
    const std::string fine = "AAAA";
    // The same object must still work after hitting its limit.
    EXPECT_TRUE(regex.Matches(reinterpret_cast<const uint8_t *>(fine.data()), fine.size()));
}

TEST(RegexSearch, TheUnitsEveryMatchNeedsKeepTheirCaseRules)
{
    // Tests for units that must occur in a match can go wrong on letters whose case is ignored,
    // and on B after (*ACCEPT), which ends the match before B is needed. The text is passed
    // unmapped, so QU does not match "Qu".
    const auto matches = [](const char *pattern, const std::string &text) {
        return TPatternRegex(pattern, true)
            .Matches(reinterpret_cast<const uint8_t *>(text.data()), text.size());
    };
    EXPECT_TRUE(matches("(?i)ing$", "TESTING"));
    EXPECT_TRUE(matches("Q(?i:u)", "QU"));
    EXPECT_TRUE(matches("Q(?i:u)", "Qu"));
    EXPECT_FALSE(matches("QU", "Qu"));
    EXPECT_TRUE(matches("(*NO_START_OPT)A(*ACCEPT)B", "XA"));
    EXPECT_TRUE(matches("A(*ACCEPT)B", "XA"));
    EXPECT_TRUE(matches("\\xE9T", "\xE9T"));
    EXPECT_FALSE(matches("\\xE9T", "\xC9T"));
}

TEST(RegexSearch, IsRegexPatternLooksForTheSixCharacters)
{
    for (const char *regex : {"\\ABC", "(A)", "A+", "A{2}", "AB$", "A|B"})
        EXPECT_TRUE(IsRegexPattern(regex)) << regex;
    for (const char *wildcard : {"^AB", "A*B", "[AB].?", "@#", "ICE CREAM"})
        EXPECT_FALSE(IsRegexPattern(wildcard)) << wildcard;
}

TEST(Finder, VowelLettersGoIntoExpressionsAsLetters)
{
    // The vowel dialog lets through characters that are syntax in an expression.
    TMemoryWordSource source({{"C.T", 50},
                              {"C$T", 50},
                              {"C\\T", 50},
                              {"C(T", 50},
                              {"C|T", 50},
                              {"CET", 50},
                              {"CAT", 50},
                              {"CBT", 50}});
    const std::string vowels = "[.$\\(|E]";
    EXPECT_EQ(FindSet(source, "^C@T$", vowels), Set({"C$T", "C(T", "C.T", "C\\T", "C|T", "CET"}));
    // A is not in this vowel set, so CAT counts as having a consonant in the middle.
    EXPECT_EQ(FindSet(source, "^C#T$", vowels), Set({"CAT", "CBT"}));
    EXPECT_EQ(FindSet(source, "^C[@]T$", vowels), Set({"C$T", "C(T", "C.T", "C\\T", "C|T", "CET"}));
    EXPECT_EQ(FindSet(source, "C@T", vowels), Set({"C$T", "C(T", "C.T", "C\\T", "C|T", "CET"}));
}

TEST(Finder, ALetterMapCannotAddSyntaxToAnExpression)
{
    // A user map under which Q counts as "(" and X as ".": mapped, they are characters to compare.
    TWordSource::TCharTable map = Latin1UpperCase();
    // The map is applied once, so q needs its own entry; from the upper-case table alone it would
    // become Q and stop there.
    map['Q'] = map['q'] = '(';
    map['X'] = map['x'] = '.';
    TMemoryWordSource source({{"AQB", 50}, {"A(B", 50}, {"AXB", 50}, {"A.B", 50}, {"AMB", 50}},
                             map);
    EXPECT_EQ(FindSet(source, "^AQB$"), Set({"A(B", "AQB"}));
    EXPECT_EQ(FindSet(source, "^aqb$"), Set({"A(B", "AQB"}));
    EXPECT_EQ(FindSet(source, "^AXB$"), Set({"A.B", "AXB"}));
    // A dot typed in the pattern is still syntax and finds all five words, whereas the dot that X
    // maps to is only compared.
    EXPECT_EQ(FindSet(source, "^A.B$"), Set({"A(B", "A.B", "AMB", "AQB", "AXB"}));
    EXPECT_EQ(FindSet(source, "^A\\QX\\EB$"), Set({"A.B", "AXB"}));
    EXPECT_EQ(FindSet(source, "^A[QM]B$"), Set({"A(B", "AMB", "AQB"}));
}

TEST(Finder, ALetterMapCannotAddSyntaxToAWildcardPattern)
{
    // Under this map letters count as wildcard characters; each still stands for itself.
    TWordSource::TCharTable map = Latin1UpperCase();
    const std::string syntax = "?.*[]^@#\x07";
    const std::string letters = "QXZJKVWYF";
    // Pairs the two strings by position: Q counts as ?, X as a dot, Z as *, and so on.
    for (size_t i = 0; i < letters.size(); ++i)
        map[static_cast<uint8_t>(letters[i])] = static_cast<uint8_t>(syntax[i]);
    std::vector<TScoredWord> words;
    for (size_t i = 0; i < letters.size(); ++i) {
        words.push_back({"A" + letters.substr(i, 1) + "B", 50});
        words.push_back({"A" + syntax.substr(i, 1) + "B", 50});
    }
    words.push_back({"AEB", 50});
    words.push_back({"AMB", 50});
    TMemoryWordSource source(words, map);
    for (size_t i = 0; i < letters.size(); ++i) {
        const std::string letter = letters.substr(i, 1);
        const Set expected = {"A" + letter + "B", "A" + syntax.substr(i, 1) + "B"};
        EXPECT_EQ(FindSet(source, "A" + letter + "B"), expected) << letter;
        EXPECT_EQ(FindSet(source, "*" + letter + "B"), expected) << letter;
        EXPECT_EQ(FindSet(source, "A[" + letter + "]B"), expected) << letter;
        // There are 9 * 2 + 2 = 20 words. "Not this letter" shuts out the two that map alike and
        // leaves 18; adding M in brackets shuts out AMB too and leaves 17.
        EXPECT_EQ(FindSet(source, "A^" + letter + "B").size(), words.size() - 2) << letter;
        EXPECT_EQ(FindSet(source, "A^[" + letter + "M]B").size(), words.size() - 3) << letter;
    }
    EXPECT_EQ(FindSet(source, "A?B").size(), words.size());
    EXPECT_EQ(FindSet(source, "A@B"), Set({"AEB"}));
}

TEST(RegexSearch, MappingAnExpressionKeepsItsSyntax)
{
    std::array<uint8_t, 256> map{};
    // Maps a to z and \xE9 to their capitals and leaves the rest alone; both forms of q then
    // become an opening bracket.
    for (int c = 0; c < 256; ++c)
        map[c] = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c == 0xE9 ? 0xC9 : c);
    map['q'] = map['Q'] = '(';
    // Only characters that stand for themselves are mapped; names, option letters, escapes and
    // counts stay. The position decides: in \xe9e the escape takes two digits and the last e
    // becomes E, and {2,3} is a count while {a} is text. A mapped result that could be syntax is
    // written as a hex escape, so q gives \x28, and quoted text is written out the same way
    // without its \Q and \E.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"cat", "CAT"},
        {"c.t", "C.T"},
        {"q", "\\x28"},
        {"\\q\\d", "\\q\\d"},
        {"[a-z]", "[A-Z]"},
        {"[]q^]", "[]\\x28^]"},
        {"[^]a]", "[^]A]"},
        {"[[:alpha:]e]", "[[:alpha:]E]"},
        {"\\p{Lu}x\\pLx", "\\p{Lu}X\\pLX"},
        {"\\x{e9}\\xe9e\\cae", "\\x{e9}\\xe9E\\caE"},
        {"a{2,3}b{2}c{2,}", "A{2,3}B{2}C{2,}"},
        {"{a}", "{A}"},
        {"(?i)a(?i:b)", "(?i)A(?i:B)"},
        {"(?<name>a)\\k<name>\\g{name}", "(?<name>A)\\k<name>\\g{name}"},
        {"(?'n'a)(?P<m>b)(?P=m)", "(?'n'A)(?P<m>B)(?P=m)"},
        {"(?=a)(?<!b)(?<=c)(?!d)(?:e)(?>f)(?|g)", "(?=A)(?<!B)(?<=C)(?!D)(?:E)(?>F)(?|G)"},
        {"(?#note)a", "(?#note)A"},
        {"\\Qa.q\\E", "\\x41\\x2E\\x28"},
        {"\\Qa", "\\x41"},
        {"\xE9", "\\xC9"},
        {"@#", "@#"},
        {"(a)\\1a\\g-1", "(A)\\1A\\g-1"},
        {"a\\", "A\\"},
    };
    for (const auto &[pattern, mapped] : cases)
        EXPECT_EQ(MapExpressionLetters(pattern, map), mapped) << pattern;
}
