#pragma once

#include "tests/support/FillSatProblem.h"
#include "tests/support/SlotWordPruning.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

/// A proof by cases that a grid has no fill, for grids that the solver does not decide whole.
/// One slot, the split slot, takes each of its words in turn; each case gives the solver only
/// the slots within a few crossings of it, with the word written in and no longer free for the
/// others. Leaving slots out only drops constraints, so a case without a fill of the near slots
/// has no fill of the whole grid, and when no case has one the grid has none. A case with a fill
/// of the near slots proves nothing (the slots left out may still fail), so the answer is then
/// Unknown. The split slot is the one with the fewest words among the longest: a long entry
/// crosses the most slots, so writing it in constrains the most.
class FillSatSplit
{
public:
    struct TResult
    {
        FillSatProblem::TAnswer Answer = FillSatProblem::TAnswer::Unknown;
        /// The split slot's words, a case each (none when the pruning alone decided).
        int Cases = 0;
    };

    /// As FillSatProblem; radius: how many crossings away from the split slot a slot may be to
    /// go into the cases.
    FillSatSplit(std::string letters, std::vector<std::vector<int>> slots,
                 const std::vector<std::string> &words, std::set<std::string> used, int radius)
        : letters_(std::move(letters)), slots_(std::move(slots)), used_(std::move(used)),
          words_(FreeWords(words, used_))
    {
        const auto candidates =
            SlotWordPruning(letters_, slots_, words_, FittingWords(letters_, slots_, words_))
                .Candidates();
        if (std::any_of(candidates.begin(), candidates.end(),
                        [](const auto &left) { return left.empty(); }))
            return;
        splitSlot_ = chooseSplitSlot(candidates);
        for (const int word : candidates[splitSlot_])
            splitWords_.push_back(words_[word]);
        nearSlots_ = slotsWithin(radius);
    }

    /// Runs the cases on threads, each case's solver for at most secondsPerCase, in subfolders of
    /// folder; stops at the first case that is not proved unfillable.
    TResult Solve(const std::string &folder, int secondsPerCase, int threads) const
    {
        TResult result;
        if (splitSlot_ < 0) {
            result.Answer = FillSatProblem::TAnswer::Unfillable;
            return result;
        }
        std::atomic<size_t> next{0};
        std::atomic<bool> unproved{false};
        const auto work = [&](int thread) {
            const std::string caseFolder = folder + "/case-" + std::to_string(thread);
            std::filesystem::create_directories(caseFolder);
            for (size_t k = next++; k < splitWords_.size() && !unproved; k = next++) {
                if (caseProblem(splitWords_[k]).Solve(caseFolder, secondsPerCase).Answer !=
                    FillSatProblem::TAnswer::Unfillable)
                    unproved = true;
            }
        };
        std::vector<std::thread> workers;
        for (int thread = 0; thread < std::max(1, threads); ++thread)
            workers.emplace_back(work, thread);
        for (std::thread &worker : workers)
            worker.join();
        result.Cases = static_cast<int>(splitWords_.size());
        if (!unproved)
            result.Answer = FillSatProblem::TAnswer::Unfillable;
        return result;
    }

private:
    int chooseSplitSlot(const std::vector<std::vector<int>> &candidates) const
    {
        int best = 0;
        for (int s = 1; s < static_cast<int>(slots_.size()); ++s) {
            const auto key = [&](int slot) {
                return std::make_pair(-static_cast<int>(slots_[slot].size()),
                                      candidates[slot].size());
            };
            if (key(s) < key(best))
                best = s;
        }
        return best;
    }

    /// The slots at most radius crossings from the split slot (through empty squares), the
    /// split slot itself left out.
    std::vector<int> slotsWithin(int radius) const
    {
        std::map<int, std::vector<int>> slotsOfSquare;
        for (int s = 0; s < static_cast<int>(slots_.size()); ++s)
            for (const int square : slots_[s])
                if (letters_[square] == UnfilledLetterCode)
                    slotsOfSquare[square].push_back(s);
        std::vector<int> distance(slots_.size(), -1);
        std::vector<int> frontier{splitSlot_};
        distance[splitSlot_] = 0;
        std::vector<int> near;
        for (int step = 1; step <= radius && !frontier.empty(); ++step) {
            std::vector<int> reached;
            for (const int s : frontier)
                for (const int square : slots_[s])
                    for (const int other : slotsOfSquare[square])
                        if (distance[other] < 0) {
                            distance[other] = step;
                            reached.push_back(other);
                        }
            near.insert(near.end(), reached.begin(), reached.end());
            frontier = std::move(reached);
        }
        return near;
    }

    /// The near slots with the word written into the split slot and no longer free.
    FillSatProblem caseProblem(const std::string &word) const
    {
        std::string letters = letters_;
        for (size_t p = 0; p < word.size(); ++p)
            letters[slots_[splitSlot_][p]] = word[p];
        std::vector<std::vector<int>> slots;
        for (const int s : nearSlots_)
            slots.push_back(slots_[s]);
        std::set<std::string> used = used_;
        used.insert(word);
        return FillSatProblem(std::move(letters), std::move(slots), words_, used);
    }

    std::string letters_;
    std::vector<std::vector<int>> slots_;
    std::set<std::string> used_;
    std::vector<std::string> words_;
    int splitSlot_ = -1;
    std::vector<std::string> splitWords_;
    std::vector<int> nearSlots_;
};
