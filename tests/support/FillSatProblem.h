#pragma once

#include "common/WordFormat.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SlotWordPruning.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

/// A grid fill as a problem for the outside SAT solver CaDiCaL (Debian package cadical), so that
/// a verdict of the filler is checked by a proof that shares none of its code. Each slot's words
/// are first pruned by its crossings (see SlotWordPruning.h); a slot left without words is
/// unfillable before any solver runs. Then a variable for each word left in each slot and one for
/// each letter a square that two slots share may hold; the clauses:
/// - a slot takes at least one of its words;
/// - a word puts its letters in its shared squares;
/// - a shared square holds at most one letter, and a letter only when a word of each of its slots
///   puts it there (so crossing words agree);
/// - no word fills two slots.
/// A slot that takes more than one word is filled by the first, which agrees with the others in
/// every shared square. A word fits a slot when it has the slot's length and given letters and is
/// not a complete entry of the grid already.
class FillSatProblem
{
public:
    enum class TAnswer
    {
        Fillable,
        Unfillable,
        Unknown
    };

    struct TSolution
    {
        TAnswer Answer = TAnswer::Unknown;
        /// Unfillable: the pruning left a slot without words, and no solver ran.
        bool ByPruning = false;
        /// The letters of every square of the solver's fill (Fillable only).
        std::string Letters;
    };

    /// letters: every square's letter, the unfilled-letter code where it is empty; slots: the
    /// squares of each incomplete entry, as indices into letters; used: complete entries.
    FillSatProblem(std::string letters, std::vector<std::vector<int>> slots,
                   const std::vector<std::string> &words, const std::set<std::string> &used)
        : letters_(std::move(letters)), slots_(std::move(slots)), words_(FreeWords(words, used))
    {
        candidates_ =
            SlotWordPruning(letters_, slots_, words_, FittingWords(letters_, slots_, words_))
                .Candidates();
        if (!EmptiedBySlotPruning())
            addClauses();
    }

    /// A slot that no word is left for after the pruning: unfillable without asking the solver.
    bool EmptiedBySlotPruning() const
    {
        return std::any_of(candidates_.begin(), candidates_.end(),
                           [](const auto &words) { return words.empty(); });
    }
    int Variables() const { return variables_; }
    size_t Clauses() const { return clauses_; }

    /// Writes the problem into folder and runs the solver for at most seconds.
    TSolution Solve(const std::string &folder, int seconds) const
    {
        TSolution solution;
        if (EmptiedBySlotPruning()) {
            solution.Answer = TAnswer::Unfillable;
            solution.ByPruning = true;
            return solution;
        }
        const std::string problem = folder + "/fill.cnf";
        const std::string output = folder + "/fill.out";
        {
            std::ofstream out(problem, std::ios::binary);
            out << "p cnf " << variables_ << " " << clauses_ << "\n" << body_.str();
        }
        // The solver's exit status is 10 for satisfiable, 20 for unsatisfiable.
        const int status =
            RunProgram({"cadical", "-q", "-t", std::to_string(seconds), problem}, output);
        if (status == 20)
            solution.Answer = TAnswer::Unfillable;
        if (status == 10) {
            solution.Answer = TAnswer::Fillable;
            solution.Letters = fillOfModel(output);
        }
        return solution;
    }

private:
    int wordVariable(size_t slot, size_t k) const
    {
        return firstVariable_[slot] + static_cast<int>(k);
    }

    void addClauses()
    {
        for (const auto &words : candidates_) {
            firstVariable_.push_back(variables_ + 1);
            variables_ += static_cast<int>(words.size());
        }
        std::map<int, std::vector<int>> slotsOfWord;
        for (size_t s = 0; s < slots_.size(); ++s) {
            std::vector<int> atLeastOne;
            for (size_t k = 0; k < candidates_[s].size(); ++k) {
                atLeastOne.push_back(wordVariable(s, k));
                slotsOfWord[candidates_[s][k]].push_back(wordVariable(s, k));
            }
            clause(atLeastOne);
        }
        for (const auto &[word, variables] : slotsOfWord)
            atMostOne(variables);
        for (const auto &[cell, bySlot] : sharedSquares())
            addSharedSquare(bySlot);
    }

    /// The empty squares of two or more slots: per square the slots and positions through it.
    std::map<int, std::vector<std::pair<size_t, size_t>>> sharedSquares() const
    {
        std::map<int, std::vector<std::pair<size_t, size_t>>> squares;
        for (size_t s = 0; s < slots_.size(); ++s)
            for (size_t p = 0; p < slots_[s].size(); ++p)
                if (letters_[slots_[s][p]] == UnfilledLetterCode)
                    squares[slots_[s][p]].emplace_back(s, p);
        std::erase_if(squares, [](const auto &square) { return square.second.size() < 2; });
        return squares;
    }

    /// Per letter a variable; each slot's words imply their letter, a letter needs a word of
    /// every slot that puts it there, and the square holds at most one.
    void addSharedSquare(const std::vector<std::pair<size_t, size_t>> &bySlot)
    {
        std::map<char, std::vector<std::vector<int>>> byLetter;
        for (size_t ordinal = 0; ordinal < bySlot.size(); ++ordinal) {
            const auto [s, p] = bySlot[ordinal];
            for (size_t k = 0; k < candidates_[s].size(); ++k) {
                auto &groups = byLetter[words_[candidates_[s][k]][p]];
                groups.resize(bySlot.size());
                groups[ordinal].push_back(wordVariable(s, k));
            }
        }
        std::vector<int> letterVariables;
        for (const auto &[letter, groups] : byLetter) {
            const int letterVariable = ++variables_;
            letterVariables.push_back(letterVariable);
            for (const auto &words : groups) {
                for (const int word : words)
                    clause({-word, letterVariable});
                std::vector<int> support{-letterVariable};
                support.insert(support.end(), words.begin(), words.end());
                clause(support);
            }
        }
        atMostOne(letterVariables);
    }

    /// Pairwise for a few literals, else the sequential counter (one helper variable a literal).
    void atMostOne(const std::vector<int> &literals)
    {
        const size_t n = literals.size();
        if (n <= 5) {
            for (size_t i = 0; i < n; ++i)
                for (size_t j = i + 1; j < n; ++j)
                    clause({-literals[i], -literals[j]});
            return;
        }
        int previous = 0;
        for (size_t i = 0; i + 1 < n; ++i) {
            const int atLeastOneSoFar = ++variables_;
            clause({-literals[i], atLeastOneSoFar});
            if (previous != 0) {
                clause({-previous, atLeastOneSoFar});
                clause({-literals[i], -previous});
            }
            previous = atLeastOneSoFar;
        }
        clause({-literals[n - 1], -previous});
    }

    void clause(const std::vector<int> &literals)
    {
        for (const int literal : literals)
            body_ << literal << " ";
        body_ << "0\n";
        ++clauses_;
    }

    /// The letters of the model's first word of each slot written into the grid's letters.
    std::string fillOfModel(const std::string &output) const
    {
        std::set<int> trueVariables;
        std::ifstream in(output);
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] != 'v')
                continue;
            std::istringstream values(line.substr(1));
            for (int literal = 0; values >> literal;)
                if (literal > 0)
                    trueVariables.insert(literal);
        }
        std::string letters = letters_;
        for (size_t s = 0; s < slots_.size(); ++s)
            for (size_t k = 0; k < candidates_[s].size(); ++k)
                if (trueVariables.count(wordVariable(s, k))) {
                    for (size_t p = 0; p < slots_[s].size(); ++p)
                        letters[slots_[s][p]] = words_[candidates_[s][k]][p];
                    break;
                }
        return letters;
    }

    std::string letters_;
    std::vector<std::vector<int>> slots_;
    std::vector<std::string> words_;
    /// Per slot: the words left after the pruning (indices into words_), and the variable of the
    /// first.
    std::vector<std::vector<int>> candidates_;
    std::vector<int> firstVariable_;
    int variables_ = 0;
    size_t clauses_ = 0;
    std::ostringstream body_;
};
