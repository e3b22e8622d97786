#pragma once

#include "words/BeginningVerdicts.h"
#include "words/CandidateForm.h"
#include "words/FinderWordSource.h"
#include "words/FoundWords.h"
#include "words/PaddedWords.h"
#include "words/WordListBlock.h"
#include "words/WordListLetters.h"
#include "words/WordPiece.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TPatternMatcher;
class TPatternRegex;
struct TDecodedLetterCount;
class TRegexBatch;
class TWordList;

/// Words scored below this are never found by a pattern search (the fourth value of
/// "List Usage"); set by the main window at start-up and by the Word List Usage dialog.
extern uint8_t MinFindScore;

/// One prepared search pattern, either compiled to a wildcard matcher or to a regular
/// expression, that searches word lists for the words it matches.
class TFinder
{
public:
    /// Prepares the pattern: validates it in separator mode (see CheckPattern), maps it once
    /// through the list's letter map unless literal, and compiles it.
    TFinder(std::string pattern, const std::string &vowelSet, bool literal, bool separatorMode,
            bool exact, const TWordSource &list);
    ~TFinder();

    /// The number of letters every matching word has at least; never below 1.
    int LetterCount() const { return letterCount_; }
    /// Whether matching words may differ in more than their letters: wildcards or an expression.
    bool Variable() const { return variable_; }
    /// The words the last search added.
    int MatchCount() const { return matchCount_; }

    /// The search stops adding words at this count; 2147483647 until a caller sets it.
    uint32_t ResultCap = 2147483647;

    /// Adds the matches of the letter counts in the range to output, in ascending letter count.
    /// By length, each letter count's matches are sorted on their own and hold at most the cap;
    /// otherwise the search ends when output reaches the cap. A damaged letter count is skipped;
    /// a list that cannot be opened throws.
    void Search(TWordSource &list, TFoundWords &output, int minLength, bool byLength,
                int maxLength);
    /// The number of words the same search without sorting by length finds, up to the cap;
    /// the words themselves are not kept.
    int Count(TWordSource &list, int minLength, int maxLength);

private:
    void CompileWildcards(const std::string &pattern, const std::string &vowelSet);
    /// What a search prepares for the list it reads: the matcher composed with the list's
    /// letter map, or the tables of the code units every match of the expression holds; and
    /// the characters looked for across a piece's text before its words are tested.
    struct TSearchTables
    {
        explicit TSearchTables(const TCandidateForm &candidateForm);
        ~TSearchTables();
        TSearchTables(TSearchTables &&) noexcept;

        TCandidateForm form;
        uint8_t minScore = 0;
        std::unique_ptr<TPatternMatcher> storedMatcher;
        /// The wildcard pattern accepts every candidate of a length it allows.
        bool everyWord = false;
        /// Characters of which a stored word must hold one to match, in a few byte values
        /// (found sixteen at a time) or as a table.
        std::vector<TByteSet> requiredSets;
        std::vector<std::array<bool, 256>> required;
        bool hasRequired = false;
        /// The bytes of which a run's entries must hold one for a word of it to match.
        std::vector<uint8_t> runBytes;
        /// When every match of the expression ends with one code unit: for each stored byte,
        /// whether a candidate may end with it.
        std::optional<std::array<bool, 256>> lastAllowed;
        /// When the expression can turn away beginnings of candidates: what it said of those
        /// asked about so far, and the map that makes candidates.
        bool byBeginning = false;
        TBeginningVerdicts beginnings;
        /// The first three stored characters of the last word that began with three kept
        /// ones, and what was said of it.
        uint32_t lastBeginning = UINT32_MAX;
        bool lastBeginningMayMatch = true;
        TWordSource::TCharTable candidateMap{};
        /// How the tests read most words: in blocks of sixteen when they look for required
        /// characters, make candidates for an expression or keep every word; else a byte at
        /// a time (the characters at either end).
        TWordBlockDecoder::TWordReads reads = TWordBlockDecoder::TWordReads::ByBlocks;
        /// The words whose candidates wait in the expression's batch.
        TWordPiece batchWords;
        /// The characters a matching candidate may begin with, when the pattern fixes them.
        std::optional<std::string> firstCharacters;
        /// Whether the search scans the list's decoded text where it has one: without
        /// separators, mapped, not confined to a few first characters (whose runs the list
        /// reads faster itself), and for an expression, not one that turns words away by their
        /// beginnings (which costs less than scanning every line).
        bool scansDecoded = false;
        /// Characters of which a matching candidate holds one, looked for across the decoded
        /// candidates.
        std::vector<TByteSet> candidateSets;
        /// When every match of the expression ends with one code unit: for each byte, whether
        /// a candidate may end with it.
        std::optional<std::array<bool, 256>> candidateLastAllowed;
        /// The decoded words whose candidates wait in the expression's batch.
        std::vector<uint32_t> batchLines;
        /// Where the lines of a piece of decoded candidates begin, for the expression.
        std::vector<uint32_t> lineStarts;
    };
    class TCollector;

    TSearchTables MakeSearchTables(const TWordSource &list) const;
    void Run(TWordSource &list, TFoundWords *output, int minLength, bool byLength, int maxLength);
    /// Whether the word holds a code unit of each of the tables of required units.
    bool HoldsRequiredUnits(const uint8_t *word, size_t length, const TSearchTables &tables) const;
    bool SearchLength(TWordSource &list, TFoundWords *output, int letterCount,
                      TSearchTables &tables);
    /// The words of a letter count from the list's decoded text, when it has them; null
    /// otherwise.
    const TDecodedLetterCount *DecodedLetterCount(TWordSource &list, int letterCount,
                                                  const TSearchTables &tables,
                                                  const TCollector &collect) const;
    bool SearchDecodedWildcards(const TDecodedLetterCount &words, TSearchTables &tables,
                                TCollector &collect) const;
    bool SearchDecodedExpression(const TDecodedLetterCount &words, TSearchTables &tables,
                                 TCollector &collect);
    /// The same, testing each candidate against what every match needs before the expression
    /// sees it.
    bool SearchDecodedCandidates(const TDecodedLetterCount &words, TSearchTables &tables,
                                 TCollector &collect);
    bool FlushDecodedBatch(const TDecodedLetterCount &words, TSearchTables &tables,
                           TCollector &collect);
    /// Calls test(word, length, score) for the words of the letter count that may match, until
    /// it returns false or the cap is reached.
    template <typename Test>
    void EnumerateLength(TWordSource &list, int letterCount, const TSearchTables &tables,
                         const TCollector &collect, Test test) const;
    bool AddExpressionCandidate(const uint8_t *word, size_t length, uint8_t score,
                                TSearchTables &tables, TCollector &collect);
    bool FlushExpressionBatch(TSearchTables &tables, TCollector &collect);
    bool CountsAsWord(size_t length, uint8_t score, int letterCount,
                      const TSearchTables &tables) const
    {
        return score >= tables.minScore && length <= MaxFoundLength &&
               (!separatorMode_ || FitsSeparators(length, letterCount));
    }
    /// Whether the word's candidate may end as every match of the expression ends. Inline: an
    /// expression search asks it of most words.
    bool EndsAllowed(const uint8_t *word, size_t length, const TSearchTables &tables) const
    {
        // The candidate ends with the word's last character that it keeps.
        size_t end = length;
        if (!separatorMode_)
            while (end > 0 && IsIgnoredChar(word[end - 1]))
                --end;
        return end == 0 || (*tables.lastAllowed)[word[end - 1]];
    }
    /// Whether the expression may match a candidate beginning as the word's does.
    /// Inline: words in list order mostly begin as the word before did, and then cost one
    /// comparison.
    bool BeginningMayMatch(const uint8_t *word, size_t length, TSearchTables &tables)
    {
        // A separator among them would take the candidate's units from further on.
        if (length < 3 || (!separatorMode_ && (IsIgnoredChar(word[0]) || IsIgnoredChar(word[1]) ||
                                               IsIgnoredChar(word[2]))))
            return NewBeginningMayMatch(word, length, tables);
        const uint32_t beginning =
            uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16;
        if (beginning != tables.lastBeginning) {
            tables.lastBeginning = beginning;
            tables.lastBeginningMayMatch = NewBeginningMayMatch(word, length, tables);
        }
        return tables.lastBeginningMayMatch;
    }
    bool NewBeginningMayMatch(const uint8_t *word, size_t length, TSearchTables &tables);
    /// What the expression says of candidates beginning with the two or three units.
    bool BeginningVerdict(const uint8_t *first, size_t count, TSearchTables &tables);
    /// Whether a word with separators, which its candidate leaves out, matches.
    bool CandidateMatches(const uint8_t *word, size_t length, const TSearchTables &tables) const;
    std::optional<std::string> FirstCharacters(const TWordSource &list) const;
    bool FitsSeparators(size_t length, int letterCount) const
    {
        const size_t needed = static_cast<size_t>(letterCount_ + separatorCount_);
        return needed <= length &&
               (!exact_ || letterCount + separatorCount_ == static_cast<int>(length)) &&
               (variable_ || needed == length);
    }

    /// The longest word a list stores: longer ones are never found.
    static constexpr size_t MaxFoundLength = 255;

    bool separatorMode_;
    bool literal_;
    int separatorCount_ = 0;
    bool exact_;
    std::unique_ptr<TPatternRegex> regex_;
    std::unique_ptr<TRegexBatch> batch_;
    std::string internalPattern_;
    int letterCount_ = 1;
    bool variable_ = false;
    int matchCount_ = 0;
    std::unique_ptr<TPatternMatcher> matcher_;
};

/// The pattern search as the Find Word and AutoFind dialogs use it: reads the pattern's
/// ":" (literal) and ";" (exact) prefixes and owns the finder.
class TWordFinder
{
public:
    TWordFinder();
    ~TWordFinder();

    /// Prepares the finder for the pattern, using the list's letter map. Raises what CheckPattern
    /// raises in separator mode and ERegexError for an expression the engine refuses.
    void SetPattern(const TWordSource &list, const std::string &pattern,
                    const std::string &vowelSet);
    /// Replaces output by the matches in the length range, sorted without regard to case unless
    /// by length. A cap of 0 keeps the finder's cap.
    void FindWords(TWordSource &list, TFoundWords &output, bool byLength, int cap, int minLength,
                   int maxLength);
    /// Whether any word of the length range matches.
    bool AnyMatch(TWordSource &list, int minLength, int maxLength);

    /// The same on a word-list file, each search through a file handle of its own.
    void SetPattern(const TWordList &list, const std::string &pattern, const std::string &vowelSet);
    void FindWords(const TWordList &list, TFoundWords &output, bool byLength, int cap,
                   int minLength, int maxLength);
    bool AnyMatch(const TWordList &list, int minLength, int maxLength);

    const TFinder &Finder() const;
    TFinder &Finder();

private:
    std::unique_ptr<TFinder> finder_;
};

/// Sorts found words in the locale's order, without regard to case.
void SortFoundWords(TFoundWords &words);

/// Validates a search pattern and returns its number of separators (space, hyphen, apostrophe).
/// An invalid or (with the check on) too vague pattern throws ECaptionedError with the message
/// the search window shows; an expression the engine refuses throws ERegexError.
int CheckPattern(const std::string &pattern, bool tooVagueCheck);
