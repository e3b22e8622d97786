#pragma once

#include "fill/FillGridImage.h"
#include "fill/FillThread.h"
#include "fill/GridFillSearch.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

/// One line of the "Words used in fill" list.
struct TWordUsed
{
    /// The slot's 1-based number.
    int Number = 0;
    /// The display form; "?" for each blank of an incomplete word; "*" before a theme word.
    std::string Word;
    /// The score, or -1 when none is shown.
    int Score = -1;
    /// The slot's place in the search order.
    int SlotIndex = 0;
};

/// The crossword grid filler: the thread that sets up the slots of the grid around the cursor's
/// word, searches for fills, publishes each one and waits for the window's command, and in the
/// end writes the accepted fill into the grid or leaves the grid as it was.
class TAutoFill : public TFillThread, private TGridFillEvents
{
public:
    /// Made on the user-interface thread: takes the filler's own copy of the grid. Theme words
    /// come from themeList or, when given, from themeStrings (one word a line).
    TAutoFill(TFillHost &host, TGrid &grid, TWordList *baseList, int minScore,
              TWordList *themeList = nullptr, std::vector<std::string> themeStrings = {});
    ~TAutoFill() override;

    /// Options, set before Start.
    TFillOptimization Optimization = foWeak;
    int ThemeLevel = 0;
    bool Pangram = false;
    bool PaintEveryStep = false;
    /// The random seed of the search; the clock's unless set before Start.
    uint32_t SearchSeed;

    // --- The window's side (user-interface thread) --------------------------------------------
    void StepFill(bool forward) override;
    /// Refill from a slot of the search order (0 = from the beginning); also while searching.
    void RefillFrom(int slotIndex);
    /// The user rejects the word of a slot: it does not come back in this fill, and the search
    /// goes back to that slot.
    void IgnoreWord(const std::string &word, int slotIndex);
    /// The "Words used in fill" list: from the search when live or the newest fill is on show,
    /// else from the fill on show.
    std::vector<TWordUsed> ListWordsUsed(bool live) const;
    TSetupResult SetupResult() const { return setup_; }
    /// The words the user ignored, each with a score byte of 1.
    std::vector<std::string> IgnoredWords() const;

protected:
    void Execute() override;
    void SaveUndoState() override;
    void WriteFillLetters() override;
    void ShowStoredFill(int index) override;

private:
    // The search's events (worker thread).
    bool CompleteFill() override;
    void PaintWord(const std::vector<int> &cells, const std::string &letters, bool theme) override;
    void MoveCursorTo(TPoint point) override;

    void runSetUp();
    void reportSetUp();
    void finishSearch(bool accepted);
    /// Stop before the first fill: the grid stays as it was, and the status says so.
    void stopBeforeFirstFill();
    void storeFill();
    void applyIgnoredWords();
    // On the user-interface thread.
    void markFillSquares();
    void showFillStatus();
    /// Next with Ctrl held: the fill on show leaves the history.
    void dropShownFill();
    void showSearching();
    /// Shows the fill the search ended on; after a Stop the status says so.
    void showLastFill(bool stopped);
    void clearFillSquares();
    void endFill();
    std::vector<TFillPreview> previews(const std::string &letters) const;

    TFillGridImage image_;
    TWordList *themeList_;
    std::vector<std::string> themeStrings_;
    std::unique_ptr<TGridFillSearch> search_;
    TSetupResult setup_ = srNoSlots;
    int lastTotal_ = 0;
    /// The status the end step leaves: empty, or what a Stop kept.
    std::string endStatus_;
    mutable std::mutex ignoredMutex_;
    std::vector<std::string> ignoredWords_;
    std::vector<int> pendingIgnores_;
};
