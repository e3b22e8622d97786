#include "tests/support/SlotWordPruning.h"

#include "FillTestSupport.h"
#include "tests/support/FillSatProblem.h"

#include <gtest/gtest.h>

namespace {

/// Rows of a 3 by 3 grid: "#" a block, "." an empty square, a letter a given one.
std::string LettersOfRows(const std::vector<std::string> &rows)
{
    std::string letters;
    for (const std::string &row : rows)
        for (const char c : row)
            letters += c == '.' ? UnfilledLetterCode : c;
    return letters;
}

struct PruningCase
{
    std::vector<std::string> Rows;
    /// Squares of each slot, numbered row by row.
    std::vector<std::vector<int>> Slots;
    std::vector<std::string> Words;
    /// Per slot the words left.
    std::vector<std::vector<std::string>> Left;
};

TEST(SlotWordPruning, KeepsOnlyWordsWhoseLettersTheCrossingSlotsCanPut)
{
    const std::vector<int> middleAcross{3, 4, 5};
    const std::vector<int> middleDown{1, 4, 7};
    const PruningCase cases[] = {
        // The given C leaves CAT across, so the down word needs A in the middle.
        {{"#.#", "C..", "#.#"},
         {middleAcross, middleDown},
         {"ARE", "BAT", "CAT", "DOG", "TOE"},
         {{"CAT"}, {"BAT", "CAT"}}},
        // CAT's A asks for a down word starting with A, whose E asks for an across word with E
        // in the middle: the pruning goes on until nothing changes.
        {{"C..", "#.#", "..."},
         {{0, 1, 2}, middleDown, {6, 7, 8}},
         {"APE", "ARE", "BEE", "CAT", "DOG", "TEN", "TOP"},
         {{"CAT"}, {"APE", "ARE"}, {"BEE", "TEN"}}},
        // CUT and DOG cross in a square that neither letter can fill for the other.
        {{"#D#", "C..", "#.#"}, {middleAcross, middleDown}, {"CUT", "DOG", "TOE"}, {{}, {}}},
    };
    for (const PruningCase &c : cases) {
        const std::string letters = LettersOfRows(c.Rows);
        std::vector<std::vector<int>> fitting(c.Slots.size());
        for (size_t s = 0; s < c.Slots.size(); ++s)
            for (int w = 0; w < static_cast<int>(c.Words.size()); ++w) {
                bool fits = true;
                for (size_t p = 0; p < c.Slots[s].size(); ++p)
                    fits = fits && (letters[c.Slots[s][p]] == UnfilledLetterCode ||
                                    letters[c.Slots[s][p]] == c.Words[w][p]);
                if (fits)
                    fitting[s].push_back(w);
            }
        const auto left = SlotWordPruning(letters, c.Slots, c.Words, fitting).Candidates();
        SCOPED_TRACE(c.Rows[0] + "/" + c.Rows[1] + "/" + c.Rows[2]);
        ASSERT_EQ(left.size(), c.Left.size());
        for (size_t s = 0; s < left.size(); ++s) {
            std::vector<std::string> words;
            for (const int w : left[s])
                words.push_back(c.Words[w]);
            EXPECT_EQ(words, c.Left[s]) << "slot " << s;
        }
    }
}

TEST(SlotWordPruning, AnEmptiedSlotIsUnfillableBeforeTheSolverRuns)
{
    const std::string letters = LettersOfRows({"#D#", "C..", "#.#"});
    const FillSatProblem problem(letters, {{3, 4, 5}, {1, 4, 7}}, {"CUT", "DOG", "TOE"}, {});
    FillTempFolder folder;
    const FillSatProblem::TSolution proof = problem.Solve(folder.File(""), 10);
    EXPECT_EQ(proof.Answer, FillSatProblem::TAnswer::Unfillable);
    EXPECT_TRUE(proof.ByPruning);
    EXPECT_FALSE(std::filesystem::exists(folder.File("fill.cnf")));
}

} // namespace
