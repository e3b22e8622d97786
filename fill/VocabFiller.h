#pragma once

#include "fill/FillThread.h"
#include "fill/VocabFillSettings.h"
#include "model/RandomGenerator.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

class TAutoWordList;

/// The options of a vocabulary build, complete before the thread starts.
struct TVocabOptions
{
    /// Unused squares of a free layout become voids, not blocks.
    bool VoidsAround = false;
    /// Parallel words may lie side by side when every run of letters they make is a word.
    bool AdjacencyAllowed = false;
    int MinLength = 2;
    /// The word strings are lines of a word, a comma and a clue.
    bool WordsWithClues = false;
    /// Words go into the grid's own pattern instead of a layout of their own.
    bool FixedGrid = false;
    bool AllowDuplicates = false;
    /// No word repeats a run of this many letters of a placed word.
    bool CheckSubstrings = false;
    int SubstringLength = 4;
    /// No word contains a placed word or lies inside one.
    bool AvoidSubWords = false;
};

/// The options the vocabulary dialog's settings give a build from words of the chosen page, into
/// the grid's own pattern when fixedGrid.
TVocabOptions VocabOptionsFrom(const TVocabFillSettings &settings, TVocabPage page, bool fixedGrid);

/// The vocabulary puzzle builder: the thread that lays as many words of a set as it can into a
/// crossing layout that fits the puzzle's width and height (or into the grid's own pattern),
/// shows each better layout and keeps improving until the user accepts one or stops. Every layout
/// it shows holds each word once, every run of two or more letters is one of its words, and
/// every word after the first crosses another.
///
/// It also holds what the layout builders share: the counts of the status texts, the tries
/// between remembered layouts, the undo step of an accepted layout, putting the grid back after
/// a stop, and the end step.
class TVocabFiller : public TFillThread
{
public:
    static constexpr int MaxSamples = 15;
    static constexpr int StartUpperTryLimit = 100;
    static constexpr int StartLowerTryLimit = 40;

    /// Made on the user-interface thread; the words come from the list (lengths from the minimum
    /// up to the grid's longer side, scoring at least minScore) or from the strings.
    TVocabFiller(TFillHost &host, TGrid &grid, TWordList *list, int minScore,
                 std::vector<std::string> wordStrings, const TVocabOptions &options);
    ~TVocabFiller() override;

    /// The random seed of the build; the clock's unless set before Start.
    uint32_t SearchSeed;
    /// Set by the window when the build is stopped to start again with other options.
    std::atomic<bool> RestartWithNewOptions{false};

    // --- The window's side (user-interface thread) --------------------------------------------
    void StepFill(bool forward) override;
    int TotalWords() const { return totalWords_; }
    int BestPlaced() const { return bestPlaced_.load(std::memory_order_acquire); }
    int BestLinks() const { return bestLinks_.load(std::memory_order_acquire); }
    int LettersShown() const { return lettersShown_.load(std::memory_order_acquire); }
    /// The work runs with width and height swapped (a grid taller than wide).
    bool Transposed() const { return transposed_; }

protected:
    /// The layout builders' shared start: counts and history only.
    TVocabFiller(TFillHost &host, TGrid &grid, int minScore);

    void Execute() override;
    void SaveUndoState() override;
    void WriteFillLetters() override;
    void ShowStoredFill(int index) override;
    /// Forgets the best layout so far, so that a new try asked for by stepping past the newest
    /// layout starts from nothing.
    virtual void ResetBestForNewTry();

    /// Puts every square back as it was when the build started (user-interface thread).
    void RestoreGrid();
    /// Applies a remembered layout's letters to the grid: 0 leaves a square, the unfilled code
    /// empties a letter square or (layouts of their own) makes it a block or void.
    void ApplyLetters(const std::string &letters, bool blocksForUnused);
    /// The last step of every build (user-interface thread).
    void EndFill();
    /// Runs the end step from the thread; a stopped build asks the window to open its dialog
    /// again.
    void RunEndFill();
    /// Stores a layout: it replaces the newest when no new try began since, else it is added.
    /// Returns whether the history changed.
    bool StoreLayout(std::unique_ptr<TPreviousFill> fill, bool latest);

    int totalWords_ = 0;
    std::atomic<int> bestPlaced_{0};
    std::atomic<int> bestLinks_{0};
    std::atomic<int> lettersShown_{0};
    std::atomic<int> tryNumber_{0};
    int tryNumberPublished_ = -1;
    std::vector<uint8_t> undoSnapshot_;

private:
    struct TCell
    {
        uint8_t Letter = 0;
        uint8_t Given = 0;
        bool Fixed = false;
        uint8_t Ends = 0;
        std::array<uint8_t, 2> Cover{};
    };
    struct TPlacement
    {
        TAutoWordList *List = nullptr;
        int Word = -1;
        int X = 0;
        int Y = 0;
        int Length = 0;
        TWordDirection Direction = wdAcross;
        std::array<int, 4> Bounds{};
        unsigned char LastLetter = 0;
        std::string Letters;
        std::vector<int> NewCells;
        std::vector<int> EndCells;
        int QueueAdded = 0;
        int Links = 0;
        bool Counted = true;
    };
    struct TCrossing
    {
        int X;
        int Y;
        TWordDirection Direction;
    };
    struct TCandidate
    {
        TAutoWordList *List;
        int Word;
        int X;
        int Y;
    };

    void loadWordLists(TWordList *list, std::vector<std::string> strings);
    void setUpWorkGrid();
    bool fillFree();
    bool fillFixed();
    bool enterGivenLetters(bool &loneLetter);
    bool tryFirstWord(TAutoWordList &list, int word, int x, int y, TWordDirection d);
    bool placeNext(int depth);
    bool newCrossing(int depth);
    bool serveCrossing(int depth, const TCrossing &item);
    bool tryCandidates(int depth, const std::vector<TCandidate> &candidates, TWordDirection d);
    void collectCandidates(int x, int y, TWordDirection d, std::vector<TCandidate> &out);
    int placeWord(TWordDirection d, int x, int y, int depth, TAutoWordList &list, int word,
                  bool counted);
    void removeWord(int depth);
    void removeAll();
    bool passesChecks(const std::string &word, int depth) const;
    bool stopping() const;
    bool waitForCommand();
    int index(int x, int y) const { return (y + height_) * 2 * width_ + (x + width_ - 1); }
    bool inArray(int x, int y) const
    {
        return x >= 1 - width_ && x <= width_ && y >= -height_ && y <= height_;
    }
    bool inWindow(int x, int y) const;
    TCell &cell(int x, int y) { return cells_[index(x, y)]; }
    const TCell &cell(int x, int y) const { return cells_[index(x, y)]; }
    bool hasLetter(int x, int y) const { return inArray(x, y) && cell(x, y).Letter != 0; }
    void recomputeWindow();
    void setPlacedCount(int count);
    // On the user-interface thread.
    void publishFill();
    void finishFill();

    TVocabOptions options_;
    std::vector<std::string> wordStrings_;
    std::array<std::unique_ptr<TAutoWordList>, 51> lists_;
    int longestAvailable_ = 0;
    int linkTarget_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool transposed_ = false;
    bool adjacencyInForce_ = false;
    std::vector<TCell> cells_;
    int leastX_ = 0, leastY_ = 0, greatestX_ = -1, greatestY_ = -1;
    int lowX_ = 0, lowY_ = 0, highX_ = 0, highY_ = 0;
    std::vector<TPlacement> placements_;
    std::vector<int> tryCounts_;
    std::vector<TCrossing> queue_;
    int links_ = 0;
    int upperLimit_ = StartUpperTryLimit;
    int lowerLimit_ = StartLowerTryLimit;
    bool restart_ = false;
    bool accepted_ = false;
    TRandomGenerator random_;
};
