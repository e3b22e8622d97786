#pragma once

#include "common/WordFormat.h"
#include "tests/support/RunProgram.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

/// A grid fill as a problem for the outside SAT solver CaDiCaL (Debian package cadical), so that
/// a verdict of the filler is checked by a proof that shares none of its code. A variable for
/// each word that fits each slot and one for each letter an empty square may hold; the clauses:
/// - a slot takes at least one of its words;
/// - a word puts its letters in its empty squares;
/// - a square holds at most one letter, and a letter only when a word of each of its slots puts
///   it there (so a slot takes exactly one word, and crossing words agree);
/// - no word fills two slots.
/// A word fits a slot when it has the slot's length and given letters and is not a complete
/// entry of the grid already.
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
        /// The letters of every square of the solver's fill (Fillable only).
        std::string Letters;
    };

    /// letters: every square's letter, the unfilled-letter code where it is empty; slots: the
    /// squares of each incomplete entry, as indices into letters; used: complete entries.
    FillSatProblem(std::string letters, std::vector<std::vector<int>> slots,
                   const std::vector<std::string> &words, const std::set<std::string> &used)
        : letters_(std::move(letters)), slots_(std::move(slots))
    {
        for (const std::string &word : words)
            if (!used.count(word))
                words_.push_back(word);
        std::sort(words_.begin(), words_.end());
        words_.erase(std::unique(words_.begin(), words_.end()), words_.end());
        addWordVariables();
        if (!Trivial())
            addClauses();
    }

    /// A slot no word fits: unfillable without asking the solver.
    bool Trivial() const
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
        if (Trivial()) {
            solution.Answer = TAnswer::Unfillable;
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
    void addWordVariables()
    {
        for (const auto &slot : slots_) {
            std::vector<int> fitting;
            for (int w = 0; w < static_cast<int>(words_.size()); ++w)
                if (fits(words_[w], slot))
                    fitting.push_back(w);
            firstVariable_.push_back(variables_ + 1);
            variables_ += static_cast<int>(fitting.size());
            candidates_.push_back(std::move(fitting));
        }
    }

    bool fits(const std::string &word, const std::vector<int> &slot) const
    {
        if (word.size() != slot.size())
            return false;
        for (size_t p = 0; p < slot.size(); ++p) {
            const char given = letters_[slot[p]];
            if (given != UnfilledLetterCode && given != word[p])
                return false;
        }
        return true;
    }

    int wordVariable(size_t slot, size_t k) const
    {
        return firstVariable_[slot] + static_cast<int>(k);
    }

    void addClauses()
    {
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
        // The letters each empty square may hold, and per letter the words that put it there,
        // one group per slot through the square.
        std::map<int, std::map<char, std::vector<std::vector<int>>>> squares;
        std::map<int, int> slotsThrough;
        for (const auto &slot : slots_)
            for (const int cell : slot)
                if (letters_[cell] == UnfilledLetterCode)
                    ++slotsThrough[cell];
        for (size_t s = 0; s < slots_.size(); ++s)
            for (size_t p = 0; p < slots_[s].size(); ++p) {
                const int cell = slots_[s][p];
                if (letters_[cell] != UnfilledLetterCode)
                    continue;
                auto &byLetter = squares[cell];
                const int ordinal = slotOrdinal(cell, s);
                for (size_t k = 0; k < candidates_[s].size(); ++k) {
                    auto &groups = byLetter[words_[candidates_[s][k]][p]];
                    groups.resize(slotsThrough[cell]);
                    groups[ordinal].push_back(wordVariable(s, k));
                }
            }
        for (const auto &[cell, byLetter] : squares)
            addSquare(byLetter);
    }

    /// The place of slot s among the slots through the square, in slot order.
    int slotOrdinal(int cell, size_t s) const
    {
        int ordinal = 0;
        for (size_t t = 0; t < s; ++t)
            if (std::find(slots_[t].begin(), slots_[t].end(), cell) != slots_[t].end())
                ++ordinal;
        return ordinal;
    }

    void addSquare(const std::map<char, std::vector<std::vector<int>>> &byLetter)
    {
        std::vector<int> letterVariables;
        for (const auto &[letter, groups] : byLetter) {
            const int letterVariable = ++variables_;
            letterVariables.push_back(letterVariable);
            for (const auto &words : groups) {
                for (const int word : words)
                    clause({-word, letterVariable});
                // The letter needs a word of this slot that puts it here.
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

    /// The letters of the model's words written into the grid's letters.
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
                if (trueVariables.count(wordVariable(s, k)))
                    for (size_t p = 0; p < slots_[s].size(); ++p)
                        letters[slots_[s][p]] = words_[candidates_[s][k]][p];
        return letters;
    }

    std::string letters_;
    std::vector<std::vector<int>> slots_;
    std::vector<std::string> words_;
    /// Per slot: the words that fit it (indices into words_), and the variable of the first.
    std::vector<std::vector<int>> candidates_;
    std::vector<int> firstVariable_;
    int variables_ = 0;
    size_t clauses_ = 0;
    std::ostringstream body_;
};
