/*
 * Checks the replacing of letters in a puzzle, which can act on the grid squares, on the answer
 * texts, or on both. Squares are matched exactly, including their case, while answer texts are
 * matched without regard to case and the new letters take the case of the old. ReplaceLetters
 * reports whether something changed, and its changes to the grid can be undone.
 */
#include "app/ReplaceLetters.h"

#include "tests/model/GridFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr int Latin1 = 0;

// Case comes from the text, not from the replacement: "an" to "AN" leaves "banana" as it is, and
// "Our" gives "Owr". Letters added beyond the match follow it too, so "A" becomes "AN". Inserted
// letters are not searched again, or "a" to "aa" would never end.
TEST(ReplaceLettersTest, AnswerTextsFollowTheCaseOfWhatIsReplaced)
{
    const struct
    {
        const char *text, *oldText, *newText, *result;
    } cases[] = {
        {"Our", "ou", "ow", "Owr"},
        {"OUR", "ou", "ow", "OWR"},
        {"our", "OU", "ow", "owr"},
        {"banana", "an", "AN", "banana"},
        {"Banana", "a", "o", "Bonono"},
        {"A", "a", "an", "AN"},
        {"aa", "a", "aa", "aaaa"},
        // A blank or the end after the match is no capital.
        {"new york", "w", "ws", "news york"},
        {"cab", "b", "ts", "cats"},
        {"Zeal", "e", "", "Zal"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReplaceInAnswer(c.text, c.oldText, c.newText, Latin1), c.result)
            << c.text << " " << c.oldText << " -> " << c.newText;
}

// Gives each test a fresh 3 x 3 grid whose two entries from the first square both have clues, so
// that one replaced letter touches both answers.
class ReplaceLettersGrid : public testing::Test
{
protected:
    // TEA across and TEN down, an empty square and a lower-case e.
    ReplaceLettersGrid() : fixture_({"TEA", "E#.", "Ne#"})
    {
        fixture_.At(1, 1).GetOrCreateClue(wdAcross).Text = "Drink";
        fixture_.At(1, 1).GetOrCreateClue(wdDown).Text = "Number";
    }

    // Writes the full text of each square, so a square holding QU shows as two letters; '.' is an
    // empty square and '/' ends a row.
    std::string rows() const
    {
        std::string text;
        for (int y = 1; y <= grid().Height(); ++y) {
            for (int x = 1; x <= grid().Width(); ++x) {
                const TSquare &square = grid().GetSquare(x, y);
                text += square.IsLetterSquare() ? (square.HasLetter() ? square.GetEntryText() : ".")
                                                : "#";
            }
            text += '/';
        }
        return text;
    }

    TGrid &grid() const { return *fixture_.Grid; }

    GridFixture fixture_;
};

TEST_F(ReplaceLettersGrid, GridSquaresChangeExactlyAndUndoTakesThemBack)
{
    const struct
    {
        // The two flags select the grid squares and the answer texts, in that order.
        TLetterReplacement replacement;
        const char *rows;
    } cases[] = {
        {{" ", "E", true, false}, "TEA/E#E/Ne#/"}, {{"", "E", true, false}, "TEA/E#E/Ne#/"},
        {{"e", "", true, false}, "TEA/E#./N.#/"},  {{"E", "QU", true, false}, "TQUA/QU#./Ne#/"},
        {{"x", "y", true, false}, "TEA/E#./Ne#/"},
    };
    // The cases share one grid, so each has to leave it as it was found.
    for (const auto &c : cases) {
        const std::string before = rows();
        const bool changed = ReplaceLetters(grid(), c.replacement);
        EXPECT_EQ(rows(), c.rows) << c.replacement.Old;
        // For "x" no square matches: the result is false, the flag stays off and the two Undo
        // calls have nothing to take back.
        EXPECT_EQ(changed, before != rows());
        EXPECT_EQ(grid().Modified(), changed);
        // The first Undo shows where the change lies, the second takes all of it back.
        grid().Undo();
        grid().Undo();
        EXPECT_EQ(rows(), before) << c.replacement.Old;
        EXPECT_EQ(grid().History().Count(), 0);
        // The next case reads the flag as its own result, so it has to start cleared.
        grid().SetModified(false);
    }
}

TEST_F(ReplaceLettersGrid, CluesStayWithTheirAnswersAndAnswerTextsFollow)
{
    ASSERT_TRUE(ReplaceLetters(grid(), {"T", "S", true, true}));
    // The T belongs to both entries, so TEA and TEN become SEA and SEN. The clues have to follow
    // to the new answers and none may end up among the spare ones.
    grid().SyncCluesWithAnswers(false);
    const TClue *across = grid().GetSquare(1, 1).Clue(wdAcross);
    const TClue *down = grid().GetSquare(1, 1).Clue(wdDown);
    ASSERT_NE(across, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(across->Text, "Drink");
    EXPECT_EQ(down->Text, "Number");
    EXPECT_EQ(grid().GetDisplayAnswer({1, 1}, wdAcross), "sea");
    EXPECT_EQ(grid().GetDisplayAnswer({1, 1}, wdDown), "sen");
    EXPECT_TRUE(grid().SpareClues.empty());

    // Only the answers: the grid keeps its letters, the clue lists show the new answer.
    ASSERT_TRUE(ReplaceLetters(grid(), {"ea", "ee", false, true}));
    // Replacing "ea" by "ee" turns the shown answer "sea" into "see", although the squares still
    // spell SEA.
    EXPECT_EQ(rows(), "SEA/E#./Ne#/");
    EXPECT_EQ(grid().GetDisplayAnswer({1, 1}, wdAcross), "see");
}

TEST(ReplaceLettersTest, NothingHappensWithoutAPlaceOrAChange)
{
    // Refused without a place to act on, and also when old and new are identical. A change of case
    // alone does count, and the old text may be empty.
    EXPECT_FALSE(CanReplaceLetters({"a", "b", false, false}));
    EXPECT_FALSE(CanReplaceLetters({"a", "a", true, true}));
    EXPECT_TRUE(CanReplaceLetters({"a", "A", true, false}));
    EXPECT_TRUE(CanReplaceLetters({"", "E", false, true}));
}

} // namespace
