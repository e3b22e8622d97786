#pragma once

#include "fill/GridDF.h"
#include "fill/KwdList.h"
#include "fill/VocabFiller.h"
#include "model/RandomGenerator.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TVocabFillSettings;

class TAutoWordList;

/// The options of a word-search build, complete before the thread starts.
struct TWordSearchOptions
{
    bool Diagonal = true;
    bool Backwards = false;
    bool AllowOverlaps = false;
    bool MustLink = false;
    bool AvoidSubWords = false;
    bool CheckSubstrings = true;
    int SubstringLength = 4;
    int MaxWords = 100;
    bool CheckAccidental = false;
    /// The letters the squares left over must spell, upper-cased in the grid's character set and
    /// without ignored characters; empty for random filler letters.
    std::string HiddenMessage;
};

/// The options the vocabulary dialog's settings give a word search, all but the hidden message.
TWordSearchOptions WordSearchOptionsFrom(const TVocabFillSettings &settings);

/// The refusal of a hidden message that leaves too few of the grid's free squares for a word.
std::string HiddenMessageTooLong(int letters, int freeSquares);
/// The refusal of a hidden message with letters (given once each) outside the puzzle's alphabet.
std::string HiddenMessageOutsideAlphabet(const std::string &letters);
/// The letters of the message, once each, that the alphabet lacks.
std::string LettersOutsideAlphabet(const std::string &message, const std::string &alphabet);

/// One remembered word-search layout: the grid letters in reading order (0 leaves a square as
/// it is) and its words.
class TWordSearchPreviousFill : public TPreviousFill
{
public:
    TWordSearchPreviousFill() : TPreviousFill({}) {}
    TKwdList Words;
};

/// The word-search builder: the thread that lays words in straight lines in the allowed
/// directions, letting them share letters, fills the squares left over with a hidden message or
/// with letters of the puzzle's alphabet, and refuses layouts in which a word of its accidental
/// lists reads anywhere except inside a placed word. Each layout that places more words than
/// any before is shown and remembered; the placed words become the grid's key words. Of the
/// vocabulary builder it uses the counts, the remembered layouts, the undo step and the end step.
class TWordSearchFiller : public TVocabFiller
{
public:
    static constexpr int ProgressRunning = 2000;
    static constexpr int StartPatience = 50;
    static constexpr int WindowSize = 500;
    static constexpr int ShortestAccidental = 3;
    static constexpr int LongestAccidental = 6;

    /// Made on the user-interface thread from the grid and the words: the given strings, or the
    /// list's words of minLength up to the grid's longer side that score at least minScore.
    TWordSearchFiller(TFillHost &host, TGrid &grid, TWordList *list, int minScore,
                      std::vector<std::string> wordStrings, int minLength);
    ~TWordSearchFiller() override;

    TWordSearchOptions Options;

    /// The accidental lists from an open word list's words scoring at most maxScore; without a
    /// list the user is told and the check is off.
    void LoadBlacklistFromWordList(TWordList *list, int maxScore);
    /// The accidental lists from the lines of a blacklist file.
    void LoadBlacklistFile(const std::string &path);

    // --- The window's side (user-interface thread) --------------------------------------------
    /// The words as the grid gets them: grid form and display form.
    struct TWord
    {
        std::string Letters;
        std::string Display;
    };
    const std::vector<TWord> &Words() const { return words_; }

    /// The letters that may fill a square left over: each character of the alphabet once,
    /// upper-cased, without blanks, control characters and the characters words ignore.
    static std::string FillerLetters(const std::string &alphabet, int charset);

    /// The first and last index of the words a level looks at.
    using TWordRange = std::pair<int, int>;
    /// The words that level k of a list of `total` words looks at, `shift` places past the
    /// first unplaced word: at most WindowSize + 1 of them.
    static TWordRange CandidateWindow(int k, int total, int shift);

protected:
    void Execute() override;
    void WriteFillLetters() override;
    void ShowStoredFill(int index) override;
    void ResetBestForNewTry() override;

private:
    using TLayoutEnd = int; // -1: the level goes on; 0 or 1: it ends with that result

    bool refuseMessage();
    void prepareWords(const std::vector<std::string> &strings);
    void setDirections();
    void shuffleWords();
    std::vector<int> randomDirections();
    bool placeWords(int k);
    bool placeCrossing(int k, const std::vector<int> &directions);
    bool placeFree(int k, const std::vector<int> &directions);
    TWordRange wordWindow(int k);
    /// Places word `index` at level k unless it would lie along a placed word (without overlaps
    /// allowed) or fails the word checks, and goes on to the next level.
    TLayoutEnd tryWord(int k, int index, TPoint start, int direction);
    bool passesChecks(const std::string &word, int k) const;
    bool fillUnusedSquares();
    bool accidentalFrom(TPoint cell) const;
    bool accidentalThrough(TPoint cell) const;
    bool listed(const std::string &letters) const;
    void setPlacedCount(int count);
    void waitForCommand();
    // On the user-interface thread.
    void publishFill();
    void applyLetters(const std::string &letters);
    void showKeyWords(const TKwdList &words);
    void finishFill();

    std::vector<TWord> words_;
    TGridDF base_;
    TGridDF work_;
    TGridDF shown_;
    bool shownValid_ = false;
    TKwdList placed_;
    TKwdList bestWords_;
    TKwdList keyWordsBefore_;
    std::vector<std::string> keyWordLetters_;
    int keyWordCountBefore_ = 0;
    std::string fillerLetters_;
    int charset_ = 0;
    int freeSquares_ = 0;
    std::vector<int> directions_;
    std::array<std::unique_ptr<TAutoWordList>, LongestAccidental + 1> accidental_;
    int longestAccidental_ = 0;
    bool blacklistMissing_ = false;
    TRandomGenerator random_;
    int patience_ = StartPatience;
    int tries_ = 0;
    // The window resets the bests and starts a new try while the thread may run.
    std::atomic<int> bestDepth_{0};
    int unusedAtPublish_ = 0;
};
