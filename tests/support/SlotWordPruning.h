#pragma once

#include "common/WordFormat.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

/// The words each slot of a grid may take, pruned by the slots' crossings to a fixpoint: a word
/// stays in a slot only while, in every empty square the slot shares with another, some word
/// left in the other slot puts the same letter there. A fill puts one word in each slot and the
/// crossing words agree, so a word that goes appears in no fill; the pruning never loses one.
class SlotWordPruning
{
public:
    /// letters: every square's letter, the unfilled-letter code where it is empty; slots: the
    /// squares of each slot; candidates: per slot the words (indices into words) that fit it.
    SlotWordPruning(const std::string &letters, const std::vector<std::vector<int>> &slots,
                    const std::vector<std::string> &words, std::vector<std::vector<int>> candidates)
        : slots_(slots), words_(words), candidates_(std::move(candidates))
    {
        findCrossings(letters);
        countLetters();
        prune();
    }

    /// Per slot the words left, in their first order.
    std::vector<std::vector<int>> Candidates() const
    {
        std::vector<std::vector<int>> left(slots_.size());
        for (size_t s = 0; s < slots_.size(); ++s)
            for (size_t k = 0; k < candidates_[s].size(); ++k)
                if (alive_[s][k])
                    left[s].push_back(candidates_[s][k]);
        return left;
    }

private:
    struct TCrossing
    {
        int Slot;
        int Position;
    };
    using TLetterCounts = std::array<int, 256>;

    static unsigned char letterAt(const std::string &word, int position)
    {
        return static_cast<unsigned char>(word[position]);
    }

    void findCrossings(const std::string &letters)
    {
        std::map<int, std::vector<TCrossing>> slotsOfSquare;
        for (size_t s = 0; s < slots_.size(); ++s)
            for (size_t p = 0; p < slots_[s].size(); ++p)
                if (letters[slots_[s][p]] == UnfilledLetterCode)
                    slotsOfSquare[slots_[s][p]].push_back(
                        {static_cast<int>(s), static_cast<int>(p)});
        crossings_.resize(slots_.size());
        for (size_t s = 0; s < slots_.size(); ++s) {
            crossings_[s].resize(slots_[s].size());
            for (size_t p = 0; p < slots_[s].size(); ++p) {
                const auto found = slotsOfSquare.find(slots_[s][p]);
                if (found == slotsOfSquare.end())
                    continue;
                for (const TCrossing &other : found->second)
                    if (other.Slot != static_cast<int>(s))
                        crossings_[s][p].push_back(other);
            }
        }
    }

    void countLetters()
    {
        counts_.resize(slots_.size());
        alive_.resize(slots_.size());
        for (size_t s = 0; s < slots_.size(); ++s) {
            counts_[s].assign(slots_[s].size(), TLetterCounts{});
            alive_[s].assign(candidates_[s].size(), true);
            for (const int word : candidates_[s])
                for (size_t p = 0; p < slots_[s].size(); ++p)
                    ++counts_[s][p][letterAt(words_[word], static_cast<int>(p))];
        }
    }

    /// Revises the slots across every square whose letters changed, until none changes.
    void prune()
    {
        std::deque<TCrossing> changed;
        for (size_t s = 0; s < slots_.size(); ++s)
            for (size_t p = 0; p < slots_[s].size(); ++p)
                if (!crossings_[s][p].empty())
                    changed.push_back({static_cast<int>(s), static_cast<int>(p)});
        while (!changed.empty()) {
            const TCrossing square = changed.front();
            changed.pop_front();
            for (const TCrossing &other : crossings_[square.Slot][square.Position])
                revise(other, counts_[square.Slot][square.Position], changed);
        }
    }

    /// Removes the words of the slot whose letter at the position the crossing slot's words
    /// (counted by letter) no longer put there.
    void revise(const TCrossing &at, const TLetterCounts &possible, std::deque<TCrossing> &changed)
    {
        const int s = at.Slot;
        for (size_t k = 0; k < candidates_[s].size(); ++k) {
            const std::string &word = words_[candidates_[s][k]];
            if (!alive_[s][k] || possible[letterAt(word, at.Position)] != 0)
                continue;
            alive_[s][k] = false;
            for (size_t p = 0; p < slots_[s].size(); ++p)
                if (--counts_[s][p][letterAt(word, static_cast<int>(p))] == 0 &&
                    !crossings_[s][p].empty())
                    changed.push_back({s, static_cast<int>(p)});
        }
    }

    const std::vector<std::vector<int>> &slots_;
    const std::vector<std::string> &words_;
    std::vector<std::vector<int>> candidates_;
    /// Per slot and position: the other slots through the square when it is empty.
    std::vector<std::vector<std::vector<TCrossing>>> crossings_;
    /// Per slot and position: how many words left put each letter there.
    std::vector<std::vector<TLetterCounts>> counts_;
    std::vector<std::vector<bool>> alive_;
};

/// The words of the list that no complete entry uses, sorted, each once.
inline std::vector<std::string> FreeWords(const std::vector<std::string> &words,
                                          const std::set<std::string> &used)
{
    std::vector<std::string> free;
    for (const std::string &word : words)
        if (!used.count(word))
            free.push_back(word);
    std::sort(free.begin(), free.end());
    free.erase(std::unique(free.begin(), free.end()), free.end());
    return free;
}

/// Per slot the words (indices into words) of its length that keep its given letters.
inline std::vector<std::vector<int>> FittingWords(const std::string &letters,
                                                  const std::vector<std::vector<int>> &slots,
                                                  const std::vector<std::string> &words)
{
    const auto fits = [&](const std::string &word, const std::vector<int> &slot) {
        if (word.size() != slot.size())
            return false;
        for (size_t p = 0; p < slot.size(); ++p)
            if (letters[slot[p]] != UnfilledLetterCode && letters[slot[p]] != word[p])
                return false;
        return true;
    };
    std::vector<std::vector<int>> fitting(slots.size());
    for (size_t s = 0; s < slots.size(); ++s)
        for (int w = 0; w < static_cast<int>(words.size()); ++w)
            if (fits(words[w], slots[s]))
                fitting[s].push_back(w);
    return fitting;
}
