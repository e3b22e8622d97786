#pragma once

#include "words/SList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TWordList;

/// A letter test: indexed by character code, 0 allows the letter and any other value refuses it.
using TLetterTable = std::array<uint8_t, 256>;

/// The shared table that allows every letter.
const TLetterTable &AllLettersTable();
/// The shared table that allows only character c (8..255).
const TLetterTable &SingleLetterTable(unsigned char c);

/// Candidates a fetch hands out at a time.
constexpr int CandidateBatchSize = 128;
/// The score byte of a word already complete in the grid (and the highest theme score).
constexpr unsigned char CompleteWordScore = 255;
/// Score bytes above this mark theme words.
constexpr unsigned char HighestListScore = 100;
/// Added to a theme word's score.
constexpr int ThemeScoreOffset = 101;

/// One batch of candidates of a word slot: up to 128 word references and what is known of the
/// rest of the matching words.
struct TCandidateRecord
{
    int Count = 0;
    /// Matching words in the list: exact when the scan is complete, else extrapolated.
    int Estimate = 0;
    int ScanStart = 0;
    /// Where the last scan stopped; -1 when never fetched.
    int ScanEnd = -1;
    bool More = false;
    int RangeSize = 0;
    int Crossings = 0;
    /// What the candidates match; the unfilled-letter code matches any letter.
    std::string Pattern;
    std::vector<const unsigned char *> Candidates;
};

/// The candidate store of one word length: every word of that length from a word list that
/// passes the minimum score, packed as letters and a score byte, sorted, with an index of the
/// run of words that begin with each character. A word whose last letter byte is 0 is marked
/// used and no fetch returns it. The fillers search it, and other parts ask it whether a word
/// exists (spell checks, blacklists, accidental words).
class TAutoWordList
{
public:
    /// The words of length letters of list that pass minScore (a negative minimum -m keeps scores
    /// of at most m), duplicates dropped keeping the higher score; with random the words are
    /// shuffled within each first letter and fetches start at random places.
    TAutoWordList(int length, TWordList &list, int minScore, bool random, TRandomBelow randomBelow);
    /// The lines whose matching form (cut at the first comma when they carry clues, else
    /// cleaned; ignored characters dropped; upper-cased in the character set) has the length,
    /// each scoring 50; never random.
    static std::unique_ptr<TAutoWordList> CreateFromStrings(int charset, int length,
                                                            const std::vector<std::string> &lines,
                                                            bool hasClues, bool allowDuplicates);
    virtual ~TAutoWordList() = default;
    TAutoWordList(const TAutoWordList &) = delete;
    TAutoWordList &operator=(const TAutoWordList &) = delete;

    int Count() const { return count_; }
    int Length() const { return length_; }
    int RecordSize() const { return length_ + 1; }
    bool IsRandom() const { return random_; }
    const unsigned char *Word(int index) const { return store_ + index * RecordSize(); }
    unsigned char *Word(int index) { return store_ + index * RecordSize(); }
    int IndexOf(const unsigned char *word) const
    {
        return static_cast<int>((word - store_) / RecordSize());
    }
    unsigned char Score(int index) const { return Word(index)[length_]; }
    bool IsUsed(int index) const { return Word(index)[length_ - 1] == 0; }
    /// First word and one past the last of the run beginning with character c.
    int RunStart(unsigned char c) const { return runStart_[c]; }
    int RunEnd(unsigned char c) const { return runEnd_[c]; }
    /// The index of the word, or -1.
    int Find(std::string_view letters) const;
    /// The display form of a word of this list, without its score.
    std::string GetWordForm(const unsigned char *word) const;
    TStrListLen &Words() { return *words_; }

    /// The next batch of at most 128 unused words matching the pattern (Algorithms of the
    /// candidate lists); false when none.
    virtual bool FetchMatches(TCandidateRecord &record, const std::string &pattern,
                              bool continueScan);

protected:
    TAutoWordList(std::unique_ptr<TStrListLen> words, bool random, TRandomBelow randomBelow);
    void BuildLetterIndex();
    /// A random place within a range of size words (0 when there is at most one).
    int RandomOffset(int size) const;
    bool Matches(int index, const std::string &pattern) const;

private:
    std::unique_ptr<TStrListLen> words_;
    unsigned char *store_ = nullptr;
    int count_ = 0;
    int length_ = 0;
    bool random_ = false;
    TRandomBelow randomBelow_;
    std::array<int, 256> runStart_{};
    std::array<int, 256> runEnd_{};
};

/// A candidate store that also fetches through a letter table per position and counts the
/// letters its matching words offer at a position; the ranked fill modes and the auto-find
/// dialog use it.
class TOptWordList : public TAutoWordList
{
public:
    TOptWordList(int length, TWordList &list, int minScore, bool random, TRandomBelow randomBelow);

    /// Per letter at a position: how many matching words have it, and the sum of their scores.
    struct TLetterOption
    {
        int Words = 0;
        int64_t Total = 0;
    };
    using TLetterOptions = std::array<TLetterOption, 256>;

    /// All matches of the record's pattern whose letters pass one table per position go to the
    /// work array; the record gets the window of 128 of batch number batch (1, 2, ...).
    /// Returns the number of matches.
    int FetchFiltered(TCandidateRecord &record, const std::vector<const TLetterTable *> &tables,
                      int batch);
    /// Over the words passing the tables (within the run of firstLetter unless it is the
    /// unfilled-letter code), counts for each letter at crossingPosition (1-based) the words and
    /// adds up their scores: squared when threshold is 0, else only scores of at least threshold.
    void CountLetterOptions(int crossingPosition, const std::vector<const TLetterTable *> &tables,
                            TLetterOptions &counters, int threshold,
                            unsigned char firstLetter) const;
    const std::vector<const unsigned char *> &WorkArray() const { return work_; }

protected:
    TOptWordList(std::unique_ptr<TStrListLen> words, bool random, TRandomBelow randomBelow);

private:
    bool passes(int index, const std::vector<const TLetterTable *> &tables, int from) const;

    std::vector<const unsigned char *> work_;
};

/// The candidate store of the theme-words mode: the base list's words with the theme words
/// merged in, each theme word scoring 101 more (the theme form of a word wins).
class TThemeWOrdList : public TOptWordList
{
public:
    /// Theme words from themeStrings when it is given, else from themeList's words of the length
    /// that pass minScore.
    static std::unique_ptr<TThemeWOrdList>
    CreateMerged(int length, TWordList &baseList, TWordList *themeList,
                 const std::vector<std::string> *themeStrings, int minScore,
                 TRandomBelow randomBelow);

private:
    using TOptWordList::TOptWordList;
};

/// Whether the list holds an unused word matching the pattern (the unfilled-letter code matches
/// any letter): the look-up of spell checks, blacklists and accidental words.
bool HasMatchingWord(TAutoWordList *list, const std::string &pattern);
