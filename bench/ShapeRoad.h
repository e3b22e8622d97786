#pragma once

#include "model/GridLibrary.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class TGrid;
class TVocabFiller;
class RoadWindow;
class TWordList;

/// The shape library down the two roads the new-puzzle wizard offers for a shape: a vocabulary
/// puzzle and a word search, each built by its builder with the vocabulary dialog's defaults and
/// the staged default word list, on a grid made from the Shape template and the shape. Each run
/// goes in a process of its own, timed by its processor seconds (all its threads, from wait4) and
/// the wall clock; it accepts the builder's layout when the builder stops searching by itself or
/// at the time limit. Every run is checked by what the builder did not write: every placed word
/// is a word of the list scoring the dialog's minimum; in the word search each word reads from
/// its first square to its last along its line and every square holds a letter; in the
/// vocabulary puzzle every run of letters across or down is such a word, so that crossing
/// letters agree, and no letter stands alone.
class TShapeRoad
{
public:
    enum class TKind
    {
        Vocabulary,
        WordSearch
    };

    TShapeRoad(TWordList &list, std::string listName, const std::map<std::string, int> &scores,
               std::string stageFolder);

    /// Prints a line per run, a row per shape and road, and a summary per road, each saying how
    /// many builds were accepted at the time limit; returns the number of runs that did not end
    /// with a layout that passes its check, or 1 when the library holds no shape.
    int Run(int seeds, std::chrono::seconds timeLimit, int shapes);

    /// How one run ended.
    enum class TEnding
    {
        Built,        // the builder stopped searching by itself
        BuiltAtLimit, // accepted at the time limit
        NoLayout,     // no word placed by the time limit
        Failed,       // the builder ended by itself or told the user of a failure
        Hung,         // no end after the accept
        Crashed       // the run's process died
    };
    /// What one run's process reports; plain bytes, so that it crosses a pipe.
    struct TOutcome
    {
        TEnding Ending = TEnding::Crashed;
        int Words = 0;
        int Faults = 0;
        char Note[200] = {};
    };

private:
    struct TRun
    {
        TOutcome Outcome;
        double Seconds = 0;
        double WallSeconds = 0;
    };
    struct TRow
    {
        std::vector<double> Seconds;
        std::vector<double> Wall;
        std::vector<double> Words;
        int Built = 0;
        /// Of the built, those accepted at the time limit.
        int AtLimit = 0;
        int Bad = 0;
    };

    /// A run's process while it runs.
    struct TChild
    {
        pid_t Pid = -1;
        int Channel = -1;
        std::chrono::steady_clock::time_point WallStart;
        TRun Run;
    };

    TChild startApart(TKind kind, int shape, uint32_t seed, std::chrono::seconds timeLimit);
    TRun finishApart(TChild &child, std::chrono::seconds timeLimit);
    static void record(TRow &row, int seed, const TRun &run);
    TOutcome build(TKind kind, int shape, uint32_t seed, std::chrono::seconds timeLimit);
    TOutcome buildOn(TGrid &grid, TKind kind, uint32_t seed, std::chrono::seconds timeLimit);
    std::unique_ptr<TVocabFiller> makeBuilder(TKind kind, RoadWindow &window, TGrid &grid);
    void checkWordSearch(const TGrid &grid, TOutcome &outcome) const;
    void checkVocabulary(const TGrid &grid, TOutcome &outcome) const;
    /// Why a placed word may not stand in the grid; empty when it may.
    std::string unlisted(const std::string &word) const;
    TRow runShape(TKind kind, int shape, int seeds, std::chrono::seconds timeLimit);

    TWordList &list_;
    std::string listName_;
    const std::map<std::string, int> &scores_;
    std::string stageFolder_;
    TGridLibrary library_;
};
