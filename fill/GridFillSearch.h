#pragma once

#include "common/AutoFillRec.h"
#include "fill/FillGridImage.h"
#include "fill/LetterIndex.h"
#include "fill/ReasonSet.h"
#include "fill/WordSlot.h"
#include "words/AutoWordList.h"
#include "words/SList.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TWordList;

/// The command codes a puzzle window writes into its filler thread; the same numbers are the
/// Tags of the fill buttons and menu items.
enum TFillCommand : int32_t
{
    fcNone = 0,
    fcAccept = 1, // "Acce&pt"; "&Stop" while a grid fill searches
    fcCancel = 2,
    fcRefillWithNewOptions = 10,
    fcPrevious = 11,
    fcNext = 12,
    fcRefillFromSlot = 13,
    fcNextHigherScore = 14,
    fcDeleteFill = 15,
    fcNext10 = 16,
    fcNext100 = 17,
    fcFrom10 = 18,
    fcFrom100 = 19,
};

/// The result of the grid filler's set-up.
enum TSetupResult : uint8_t
{
    srReady = 0,
    srNoSlots = 1,
    srTooLong = 2,
    srUnfillable = 3,
    srNoIncompleteWord = 4,
    srPangramLettersMissing = 5,
};

/// The options of one grid fill.
struct TGridFillOptions
{
    TFillOptimization Mode = foWeak;
    int ThemeLevel = 0;
    bool Pangram = false;
    bool PaintEveryStep = false;
    int MinScore = 0;
    /// Failures of the first search before it starts again (see LubyTerm); 0 for none. A
    /// failure is a candidate refused for leaving a crossing without words, or a slot that ran
    /// out of candidates: together they follow a run's work, where dead ends alone do not (on an
    /// open grid with a large list a dead end cost a few milliseconds in the first run and a
    /// tenth of a second some runs later, once the failure weights put slots of many words
    /// first).
    int64_t RestartUnit = 1024;
    /// Bounds the learned refutations, a copy under each of their squares, some 80 bytes a
    /// copy. Each placement reads the copies kept under the squares it letters, so a large
    /// store slows every step: on the 21 x 21 test grid with no fill, a search holding a
    /// million copies met under 3,000 failures a second, a twentieth of its pace at the start,
    /// and then learned nothing more. When full, the store is emptied and learning starts again
    /// from where the search is; at this size 39 seeds of 40 proved that grid within a
    /// minute, 38 at a million.
    size_t LearnedCopiesLimit = 250'000;
};

/// What the search hands to the run around it.
class TGridFillEvents
{
public:
    virtual ~TGridFillEvents() = default;
    /// Every slot has a word: publish the fill and wait for the user. True when the fill was
    /// accepted; otherwise the command field says what to do next.
    virtual bool CompleteFill() = 0;
    /// The letters of a slot placed or taken back, one word behind the search (paint them).
    virtual void PaintWord(const std::vector<int> &, const std::string &, bool) {}
    /// The set-up met a slot that cannot be filled, or one too long: show it.
    virtual void MoveCursorTo(TPoint) {}
};

/// How the search ended.
enum class TSearchOutcome
{
    Accepted, // a fill was accepted at a pause
    Stopped,  // Stop: the letters placed so far stay
    Failed,   // no (further) fill
    Abandoned // Cancel, a refill above this depth, or another command ends the search
};

/// The crossword grid filler's set-up and search: a depth-first search over the word slots
/// connected to the cursor's word, with forward checking, propagation to the crossings'
/// crossings, dynamic slot order, candidates ranked by the optimisation mode, and jumps back
/// over slots that had no part in a dead end. It works on its own copy of the letters.
class TGridFillSearch
{
public:
    /// command and refillDepth are the thread's fields, written by the window.
    TGridFillSearch(TFillGridImage image, TGridFillOptions options, TRandomBelow randomBelow,
                    std::atomic<int32_t> &command, std::atomic<int32_t> &refillDepth);
    ~TGridFillSearch();
    TGridFillSearch(const TGridFillSearch &) = delete;
    TGridFillSearch &operator=(const TGridFillSearch &) = delete;

    /// Theme words: the theme list, or theme strings from a theme file (one word a line).
    void SetTheme(TWordList *themeList, std::vector<std::string> themeStrings);

    /// Builds the slots and candidate lists from the base list; the result tells whether the
    /// search can run.
    TSetupResult BuildWordSlots(TWordList &baseList, TGridFillEvents &events);
    /// Runs the search from the first slot.
    TSearchOutcome Search(TGridFillEvents &events);

    // --- What the run reads ---------------------------------------------------------------
    const TFillGridImage &Image() const { return image_; }
    /// The letters of every square, as the search has them now.
    const std::string &Letters() const { return letters_; }
    /// The squares being filled, in grid order.
    const std::vector<int> &FillCells() const { return fillCells_; }
    int SlotCount() const { return static_cast<int>(order_.size()); }
    /// The slot at a position of the search order.
    const TWordSlot &SlotAt(int position) const { return *slots_[order_[position]]; }
    TAutoWordList *ListOfLength(int length) const;
    const TGridFillOptions &Options() const { return options_; }
    /// Sum of the placed words' score bytes (theme words less 101) and the number of theme words.
    int TotalScore(int *themeWords = nullptr) const;
    int LastPaintedDepth() const { return lastPaintedDepth_; }
    /// Whether the slot at a position holds a theme word now.
    bool IsThemeWord(int position) const;

    /// The threshold of "Next fill with higher score": only fills scoring more are published;
    /// -1 for none.
    void SetScoreThreshold(int threshold) { scoreThreshold_ = threshold; }
    /// The user rejected the word of the slot at a position: it is not placed again in this fill.
    void IgnoreWord(int position);

    /// estimate x 50 / open crossings, less in theme level 2 for slots that can take a theme
    /// word; the lowest goes first. After a restart the estimate is divided by the slot's
    /// failure weight.
    int64_t SlotOrderScore(const TWordSlot &slot) const;

    /// How many times the search started again before its first fill.
    int Restarts() const { return restarts_; }
    /// The term of the Luby sequence (1 1 2 1 1 2 4 1 1 2 ...) for the restart counted from 0:
    /// the options' unit times it is the budget of failures of that restart, so that the
    /// budgets grow without bound and a grid that has no fill is still proved to have none.
    static int64_t LubyTerm(int restart);

private:
    struct TVisit;
    struct TSaved
    {
        int Slot;
        TSlotDomain Domain;
        TReasonSet Conflicts;
        int Stamp;
    };

    // Set-up.
    TSetupResult findStartWord(TPoint &start, TWordDirection &direction) const;
    void createSlots(std::vector<std::vector<int>> &map);
    bool collectConnected(int slot, const std::vector<std::vector<int>> &map, int pass,
                          TSetupResult &result, TGridFillEvents &events);
    TAutoWordList *makeList(int length, TWordList &baseList);
    void markCompleteWords();
    bool primeCandidates(TGridFillEvents &events);
    void putEasiestSlotFirst();
    /// The slot of the order that SlotOrderScore puts first (the order's end when it is empty).
    std::vector<int>::iterator easiestSlot();
    /// The slot with the fewest words other than the one the set-up put first (the order's end
    /// when there is none). On the 21 x 21 test grid with no fill, the set-up's first slot had 2
    /// words fewer than the next, and probes from it proved the grid for 3 seeds of 10 within a
    /// minute, where probes from the next proved it for every seed within 20 s.
    std::vector<int>::iterator fewestWordsSlot();
    bool initialFilter(TGridFillEvents &events);
    /// Makes every slot's words agree with its crossings' letters; the slot left without words,
    /// or -1.
    int reviseAll();
    TSetupResult preparePangram();

    // Search.
    /// Whether the search unwound to start again (and nothing else ended it).
    bool restartDue(TSearchOutcome outcome) const;
    /// One run from the first slot, until a fill, the end, or budget failures.
    TSearchOutcome run(int64_t budget, TGridFillEvents &events);
    /// A probe's budget in units. Proving a grid unfillable from its hardest slot refuses many
    /// candidates: on the locked test grid with the SCOWL words it took 5,000 to 23,000
    /// failures; a probe of 4 units proves it over a few probes, each keeping what it refuted,
    /// while longer probes cost an open fillable grid more than they save.
    static constexpr int64_t ProbeUnits = 4;
    /// What a probe from the slot with the fewest words gains, in units, for each word of that
    /// slot it refutes for good: a probe that keeps refuting is proving the grid unfillable and
    /// goes on, while one that refutes nothing ends as short as the other probes.
    static constexpr int64_t ProbeUnitsPerRefutation = 4;
    /// The probe from the easiest slot goes on while it refutes that slot's words, as the one
    /// from the slot with the fewest words does, when the easiest slot has at most this many
    /// times as many words: on the locked test grid with the SCOWL words it refuted all of a
    /// slot's 464 words in some 23,000 failures, where the probe from the slot with the fewest
    /// words took over 45,000; probes from slots of thousands of words, each refuting some for
    /// good, kept the larger grids without a fill from their proofs past the minute.
    static constexpr int64_t EasiestProbeWordsRatio = 2;
    /// That probe gains a unit for this many words it refutes for good, far less than the
    /// probe from the slot with the fewest words: it goes on only while it refutes words
    /// quickly. On the locked test grid it refuted a word every 50 failures or so; on the
    /// 21 x 21 test grid with no fill, from a slot of 700 words, one every 60 to 1,000
    /// failures, and at a unit a word it went on for up to 600,000 failures, at times to stop
    /// a hundred words short, where the probes from the slot with the fewest words proved
    /// the grid in a median of 105,000. (At 4 units a word, a probe that refuted a word every
    /// 2,600 failures went on for half a minute on the 22 x 22 test grid with no fill, which
    /// the probe from the slot with the fewest words proved in 7 s.)
    static constexpr int64_t EasiestProbeRefutationsPerUnit = 4;
    /// The failure weights that each restart keeps, in eighths: the weights then follow where
    /// the recent runs fail rather than where the first ones did, and the runs, each starting
    /// from the slot the weights put first, start from other slots as the search moves on. With
    /// weights kept whole, runs on a 21 x 21 test grid with the SCOWL words kept starting from
    /// one slot and failing within their first few; 20 seeds took a median 4.6 s to fill it
    /// and one found no fill within a minute, with three quarters kept 3.2 s and all filled.
    static constexpr int64_t FailureWeightEighthsKept = 6;
    /// The first restart whose probe from the slot with the fewest words orders the other slots
    /// by the probes' own failure weights. Before it the runs' weights are few and lead that
    /// probe to a fill as they lead the runs: with weights of their own from the first probe,
    /// fillable test grids took up to three times longer.
    static constexpr int FewestWordsWeightsFrom = 4;
    /// A refutation that rests on the letters of more squares than this is seldom met again:
    /// on the open test grid with the SCOWL words, 4 and 16 took longer to prove it than 8.
    static constexpr size_t MaxLearnedSquares = 8;
    /// The probe from the slot with the fewest words grows by its refutations to at most this
    /// many times the failures before it (see failuresBefore_). At once as many, a 15 x 15 test
    /// grid whose proofs that probe completes at a late restart took a tenth longer with the
    /// SCOWL words over 20 seeds; at twice as many, it kept its times.
    static constexpr int64_t FewestWordsProbeShare = 2;
    /// A word refuted in a slot, and the letters (cell, letter) that the refutation rests on:
    /// whichever words put those letters there again, the slot cannot take the word.
    struct TLearnedRefutation
    {
        std::array<std::pair<int, unsigned char>, MaxLearnedSquares> Squares;
        size_t SquareCount;
        int Slot;
        int Word;
    };
    /// Short runs at the restarts numbered by powers of two. At the first restart, first from
    /// the slot whose candidates the first run refused most (see firstRunRefusals_). Then from
    /// the slot that failed most for its candidates (see SlotOrderScore): a grid with no fill
    /// often fails there whatever the other slots hold, and a run from it proves that at once,
    /// where the runs prove it again from scratch until one run's budget holds the whole
    /// proof. Then from the slot with the fewest words: refuting each of them proves the grid
    /// unfillable, and on a large grid whose runs start from long slots and stop learning, that
    /// is the proof they never reach. From restart FewestWordsWeightsFrom on, these probes order
    /// the other slots by failure weights of their own (see fewestWordsWeights_); their
    /// refutations lengthen them only so far (see failuresBefore_).
    TSearchOutcome probe(TGridFillEvents &events);
    /// The slot whose candidates the first run refused most (the order's end when none was).
    std::vector<int>::iterator mostRefusedSlot();
    /// The failures the probe from the easiest slot gains for each of its words it refutes for
    /// good (see EasiestProbeWordsRatio), at least 1 when it gains any.
    int64_t easiestProbeRefutationBonus(std::vector<int>::iterator easiest);
    /// Keeps FailureWeightEighthsKept of each slot's failure weight, at least 1.
    void fadeFailureWeights();
    /// Exchanges each slot's failure weight with its entry in weights.
    void swapFailureWeights(std::vector<int64_t> &weights);
    /// A run from the slot, which then gives the first place back unless the run ended the
    /// search; each word refuted for good lengthens it by refutationBonus failures, up to a
    /// budget of refutationBudgetLimit. None from the slot the runs start from anyway, unless
    /// refutations lengthen it.
    TSearchOutcome probeFrom(std::vector<int>::iterator slot, int64_t refutationBonus,
                             TGridFillEvents &events,
                             int64_t refutationBudgetLimit = std::numeric_limits<int64_t>::max());
    TSearchOutcome searchSlot(int depth, TGridFillEvents &events);
    bool prepareForward(TWordSlot &slot, int depth, TReasonSet &conflict);
    bool tryCandidate(TWordSlot &slot, int depth, int word, TReasonSet &failure);
    /// Takes out the learned refutations that the word completes: those whose squares all hold
    /// their letters with the word placed, one of them in the slot's newly lettered squares.
    bool removeLearnedWords(const TWordSlot &slot, int depth, int word, TReasonSet &failure);
    /// Keeps the refutation under each of its squares, after emptying a full store.
    void learn(const TLearnedRefutation &learned);
    bool lettersHold(const TLearnedRefutation &learned, const TWordSlot &slot, int depth,
                     const unsigned char *letters) const;
    static uint64_t squareKey(int cell, unsigned char letter);
    /// Adds a square to a reason, unless its letter came with the grid (it holds whatever the
    /// search does).
    void addSquare(TReasonSet &reason, int cell) const;
    /// Whether the reason rests on a square that the placement at depth lettered.
    bool dependsOnDepth(const TReasonSet &reason, int depth) const;
    /// Takes the squares that the placement at depth lettered out of the reason.
    void forgetDepth(TReasonSet &reason, int depth) const;
    bool narrowCrossings(TWordSlot &slot, int word, TReasonSet &failure);
    bool propagate(TWordSlot &slot, TReasonSet &failure);
    bool removeUsedWord(TWordSlot &slot, int word, TReasonSet &failure);
    /// Takes the word out of the slot's words for the reason; false when that leaves the slot
    /// none (failure then holds its reasons).
    bool takeWordOut(TWordSlot &slot, int word, const TReasonSet &reason, TReasonSet &failure);
    bool revise(TWordSlot &target, TWordSlot &source, int targetPos);
    void chooseNextSlot(int depth);
    /// Counts a dead end at the slot as a failure of the slot (see noteFailure).
    void noteDeadEnd(TWordSlot &slot);
    /// Counts a failure; past the budget the search unwinds to start again.
    void noteFailure();
    /// Counts a candidate refused when tried. A word of the first slot refuted for good is not
    /// a failure: it is a step of a proof that the grid has no fill, which a run whose first
    /// slot's words all fail at once then completes within any budget.
    void noteRefusedCandidate(const TWordSlot &slot, int depth, bool refutedForGood);
    void placeWord(const std::string &letters, TWordSlot &slot, int depth, bool placing,
                   TGridFillEvents &events);
    /// Paints the word placed last, which the painting has not caught up with.
    void paintLastWord(TGridFillEvents &events) const;
    void undoPlacement(TWordSlot &slot);
    void writeLetters(const TWordSlot &slot, const std::string &letters);
    /// Puts back the letters the slot had when its depth was entered, and paints them.
    void restoreLetters(TWordSlot &slot, const std::string &entered, int depth,
                        TGridFillEvents &events);
    void addOpenCrossingConflicts(const TWordSlot &slot, TReasonSet &failure) const;
    bool refusedLetter(const TWordSlot &slot, int word, TReasonSet &failure) const;
    /// A candidate failed. When the reasons rest on no square but the slot's own, the slot can
    /// never take the word, whatever the others hold, and the next run starts without it; when
    /// they rest on the letters of a few other squares, the word goes whenever placed words
    /// put those letters there again. Whether the word was refuted for good.
    bool recordRefutation(const TWordSlot &slot, int word, TReasonSet reason);
    /// Takes the refuted words out before a run; false when that leaves a slot without words
    /// (the grid has no fill).
    bool dropRefutedWords();
    int openCrossings(const TWordSlot &slot) const;
    bool pangramComplete() const;
    void updatePangramWeights();

    // Candidate order.
    void orderCandidates(const TWordSlot &slot, const std::string &entered, TVisit &visit);
    void rankWindow(const TWordSlot &slot, TVisit &visit, size_t window);
    int candidateValue(const TVisit &visit, const TWordSlot &slot, int word) const;
    /// The score byte a word ranks by, with its pangram bonus.
    int wordScore(const TAutoWordList &list, int word) const;
    void buildPickTables(const TWordSlot &slot, TVisit &visit) const;
    void countLetterOptions(const TWordSlot &slot, TVisit &visit) const;
    /// How much a word leaves its open crossings: over them, the sum of the bit widths of how
    /// many of their words have its letter there (a rough sum of logarithms, so a crossing left
    /// one word weighs as it should against one left a thousand). Counts stop at
    /// RoomCountLimit, past which more words make no difference worth the counting.
    int crossingRoom(const TWordSlot &slot, TVisit &visit, int word) const;
    static constexpr int RoomCountLimit = 1024;
    /// A run of (value, word) pairs of one value.
    using TRankedRun = std::vector<std::pair<int, int>>::iterator;
    /// Orders a run of words of equal value by crossingRoom, most first; the pairs' values are
    /// overwritten with the rooms.
    void rankByRoom(const TWordSlot &slot, TVisit &visit, TRankedRun first, TRankedRun last) const;
    int32_t scoreCandidate(const TWordSlot &slot, const TVisit &visit, int word);
    int bonus(const TAutoWordList &list, int word) const;

    // The trail of saved domains.
    void save(int slot);
    void pushLevel();
    void popLevel();

    TFillGridImage image_;
    TGridFillOptions options_;
    TRandomBelow randomBelow_;
    std::atomic<int32_t> &command_;
    std::atomic<int32_t> &refillDepth_;
    TWordList *themeList_ = nullptr;
    std::vector<std::string> themeStrings_;

    std::string letters_;
    std::vector<int> fillCells_;
    std::vector<std::unique_ptr<TWordSlot>> slots_;
    std::vector<int> order_;
    std::array<std::unique_ptr<TAutoWordList>, TWordSlot::MaxLength + 1> lists_;
    std::array<std::unique_ptr<TLetterIndex>, TWordSlot::MaxLength + 1> indexes_;
    std::array<std::vector<int>, TWordSlot::MaxLength + 1> usedBy_;
    std::array<std::vector<bool>, TWordSlot::MaxLength + 1> ignored_;
    TPoint start_;
    TWordDirection startDirection_ = wdAcross;

    std::vector<TSaved> trail_;
    std::vector<size_t> levelMarks_;
    std::vector<int> levelStamps_;
    int stamp_ = 0;
    int nextStamp_ = 0;

    // Restarts: until the first fill is published, a search that has met its budget of
    // failures unwinds and starts again, the random candidate order drawing new choices from
    // the same generator, so a fill stays reproducible from its seed.
    int64_t failures_ = 0;
    /// The failures this run may meet: the options' unit times the Luby term of the restart;
    /// ProbeUnits for a probe (at the restarts numbered by powers of two), and more while a
    /// probe from the slot with the fewest words refutes them (see refutationBonus_).
    int64_t budget_ = 0;
    /// Failures a probe's budget gains for each word of its first slot it refutes for good (0
    /// outside probes), up to refutationBudgetLimit_.
    int64_t refutationBonus_ = 0;
    /// The budget a probe's refutations lengthen it to at most (see failuresBefore_).
    int64_t refutationBudgetLimit_ = std::numeric_limits<int64_t>::max();
    /// The failures of the runs and probes so far. The probe from the slot with the fewest words
    /// gains from its refutations only up to FewestWordsProbeShare times these: on open 15 x 15
    /// test grids that have no fill with the British list, it refuted the 3-letter words at 120
    /// to 1,500 failures each and, gaining 4 units for each, took the rest of the search's
    /// time, up to minutes, while a probe from a long slot proves such a grid in a few seconds.
    /// Bounded so, a slow proof from that slot goes on at the next probes and keeps what it
    /// refuted.
    int64_t failuresBefore_ = 0;
    /// Per slot, the candidates the first run refused when tried, words refuted for good left
    /// out (those are gone). On open 15 x 15 test grids with no fill they piled up at a long
    /// slot each of whose words leaves a crossing without words whatever the first slot holds:
    /// a probe from it refutes them all, one refusal each, where the failure weights led the
    /// probes to the slot left without words, whose words each took a search to refute. Only the
    /// first run's count: probes from the most refused slot at every restart, each charging its
    /// failures to the runs' weights, put a fillable 15 x 15 test grid's fills off, from a median
    /// of 3.9 s over 20 seeds to 10.8 s.
    std::vector<int64_t> firstRunRefusals_;
    /// The failure weights that the probes from the slot with the fewest words learn, kept
    /// apart from the runs': the runs' weights lead a search from that slot to where the runs
    /// fail, not to where it fails. With the runs' weights those probes proved a 21 x 21 test
    /// grid that has no fill for 4 seeds of 10 within a minute, and probes after restart 8 kept
    /// a fillable grid from its fill; with weights of their own, every seed proved it within
    /// 11 s and the fillable grids kept their times.
    std::vector<int64_t> fewestWordsWeights_;
    int restarts_ = 0;
    /// The slot the set-up put first, which the first run started from.
    int setUpFirst_ = -1;
    bool restarting_ = false;
    /// (slot, word) pairs refuted in this run, taken out of the slots' words before the next:
    /// what one run proved, the runs after it need not prove again.
    std::vector<std::pair<int, int>> refuted_;
    /// Words refuted while a few squares held certain letters, each kept under every one of
    /// those (cell, letter) pairs: whenever placed words put the last of them there again, in
    /// this run or a later one, the refuted word goes at once instead of being refuted again.
    std::unordered_map<uint64_t, std::vector<TLearnedRefutation>> learned_;
    size_t learnedCopies_ = 0;
    /// The depth whose placement gave each square its letter; -1 for blanks and given letters.
    std::vector<int> fixedAt_;
    bool restartsAllowed_ = true;

    int scoreThreshold_ = -1;
    bool chronological_ = false;
    /// The squares the last dead end rests on.
    TReasonSet lastFailure_;
    bool scoring_ = false;
    int currentDepth_ = 0;
    int lastPaintedDepth_ = 0;
    int paintSlot_ = -1;
    std::string paintLetters_;
    bool paintTheme_ = false;

    std::array<int, 256> pangramWeights_{};
    std::array<int, 256> weightsInForce_{};
};
