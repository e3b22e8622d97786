/*
 * Runs the sudoku fill and check commands on a grid whose puzzle window is replaced by a scripted
 * host, then compares the letters, visible flags, messages, busy calls and undo history with what
 * is expected. The command tests set up the grid and the host's answers first, because the host
 * replies from its fields while the command runs. Boards are passed around as one line of text,
 * row by row with '.' for an open square, so typed letters, printed puzzles and selections can be
 * compared position by position. Results are judged by IsSolvedBoard, by qqwing's solutions, or by
 * a TSudoku limited to weaker techniques.
 */
#include "fill/GridSudoku.h"

#include "Qqwing.h"
#include "SudokuTestSupport.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/model/GridFixture.h"

#include <functional>
#include <gtest/gtest.h>

using namespace sudoku_test;

namespace {

/// The puzzle window as the sudoku commands see it: a scripted dialog and stop key, and records.
class FakeSudokuHost : public TSudokuHost
{
public:
    // Empty until a test sets it, and an empty choice is how the host reports a cancelled dialog.
    std::optional<TSudokuFillChoice> Choice;
    std::vector<int> DialogWidths;
    int StopAfter = -1; // questions answered "no" before the answer becomes "yes"; -1 never
    int StopQuestions = 0;
    int Queued = 0;
    std::vector<bool> Busy;

    std::optional<TSudokuFillChoice> ChooseSudokuFill(int width) override
    {
        DialogWidths.push_back(width);
        return Choice;
    }
    bool StopRequested() override
    {
        // Counted before the comparison, so StopAfter = 2500 answers "no" to questions 1 to 2500
        // and "yes" from the 2501st on; StopAfter = 0 stops at the first question.
        ++StopQuestions;
        return StopAfter >= 0 && StopQuestions > StopAfter;
    }
    void ShowBusy(bool on) override { Busy.push_back(on); }
    // Only counts the request. No fill runs from here, so a test that wants the queued fill must
    // call WMSudokuFill itself.
    void QueueSilentSudokuFill() override { ++Queued; }
    bool AgreeToFill(const TReadNotice &question) override
    {
        // The question is recorded whatever the answer, so a refused offer still shows up in
        // SudokuGrid::Messages.
        Asked.push_back(question);
        return Agree;
    }
    bool Agree = false;
    std::vector<TReadNotice> Asked;
};

/// A grid made a sudoku with its boxes laid out, every square visible as a new sudoku has them.
struct SudokuGrid
{
    GridFixture Fixture;
    FakeSudokuHost Host;

    explicit SudokuGrid(const Shape &shape) : Fixture(shape.Size, shape.Size)
    {
        TGrid &grid = Grid();
        grid.Alphabet = shape.Alphabet;
        grid.MakeSudoku();
        grid.SetSudokuBoxes(shape.BoxWidth, shape.BoxHeight);
        // Setting up the grid must leave no trace: the tests count undo groups and read Modified()
        // to see what the command alone did.
        grid.History().Clear();
        grid.SetModified(false);
    }

    TGrid &Grid() { return *Fixture.Grid; }
    /// What the commands told the setter and asked, in that order.
    std::vector<TReadNotice> Messages() const
    {
        std::vector<TReadNotice> all = Fixture.Host.Told;
        all.insert(all.end(), Host.Asked.begin(), Host.Asked.end());
        return all;
    }

    /// Types the letters of a line given row by row ('.' leaves the square as it is), from the
    /// top left corner on.
    void Type(const std::string &line)
    {
        // Squares are numbered from 1 and the line from 0: on a 9-wide grid, i = 12 is column 12 %
        // 9 + 1 = 4, row 12 / 9 + 1 = 2. The loop ends at the shorter of line and grid, so "123"
        // fills just the first three squares.
        const int n = Grid().Width();
        for (int i = 0; i < n * n && i < static_cast<int>(line.size()); ++i)
            if (line[i] != '.')
                Grid().SetLetter(line[i], Fixture.At(i % n + 1, i / n + 1));
    }

    /// Every square's visible flag off, or on only for the squares of the line's letters.
    void ShowOnly(const std::string &line = {})
    {
        // A line that isn't empty must have a character for each of the n * n squares, since it is
        // indexed without regard to its length. An empty line turns every flag off.
        const int n = Grid().Width();
        for (int i = 0; i < n * n; ++i)
            Fixture.At(i % n + 1, i / n + 1).SetHintLetter(!line.empty() && line[i] != '.');
    }

    std::string Letters()
    {
        return Squares([](const TSquare &s) { return s.HasLetter() ? s.Letter : '.'; });
    }
    /// The letters of the visible squares: the puzzle as printed.
    std::string Puzzle()
    {
        // A square needs both the flag and a letter to count, so a visible but open square gives
        // '.', the same as a hidden one.
        return Squares(
            [](const TSquare &s) { return s.IsHintLetter() && s.HasLetter() ? s.Letter : '.'; });
    }
    std::string Selected()
    {
        return Squares([](const TSquare &s) { return s.Selected ? 's' : '.'; });
    }

private:
    std::string Squares(const std::function<char(const TSquare &)> &show)
    {
        // Rows are the outer loop, which puts square (x, y) at index (y - 1) * width + x - 1, the
        // same order in which Type reads its line.
        std::string line;
        for (int y = 1; y <= Grid().Height(); ++y)
            for (int x = 1; x <= Grid().Width(); ++x)
                line += show(Grid().GetSquare(x, y));
        return line;
    }
};

int CountUndoGroups(THistList &history)
{
    // Each record with a nonzero GroupEnd adds one, however many records come before it, so a fill
    // that writes a whole board can still count as a single group.
    int groups = 0;
    for (int i = 0; i < history.Count(); ++i)
        groups += history.Record(i).GroupEnd != 0;
    return groups;
}

int CountLetters(const std::string &line)
{
    // Everything but '.' counts as a letter: "5.......5" has 9 characters and 7 dots, which gives
    // 2.
    return static_cast<int>(line.size()) -
           static_cast<int>(std::count(line.begin(), line.end(), '.'));
}

const std::string Solved9 =
    "216837594379154286548962137137685942654293718892471365921546873483729651765318429";
// A puzzle known to defeat every rule short of guessing.
const std::string Hardest =
    "8..........36......7..9.2...5...7.......457.....1...3...1....68..85...1..9....4..";

TEST(SudokuFill, SilentFillWritesACompleteSudokuAsOneUndoStep)
{
    // The numbers are grid size, box width and box height. The two 6 x 6 shapes differ only in
    // which way their boxes lie, so a mix-up of width and height would show.
    const Shape shapes[] = {
        Classic, {6, 3, 2, "123456"}, {6, 2, 3, "123456"}, {16, 4, 4, "0123456789ABCDEF"}};
    for (const Shape &shape : shapes) {
        SudokuGrid s(shape);
        ScriptedMessageBoxes boxes;
        WMSudokuFill(s.Grid(), s.Host, true);
        EXPECT_TRUE(IsSolvedBoard(shape, s.Letters())) << s.Letters();
        EXPECT_TRUE(s.Host.DialogWidths.empty());
        EXPECT_EQ(s.Host.Busy, (std::vector<bool>{true, false}));
        EXPECT_EQ(s.Fixture.Main.LastStatus(), "0 givens");
        EXPECT_TRUE(s.Fixture.Main.HintsShown.empty()) << "every square was visible already";
        EXPECT_TRUE(boxes.ShownBoxes().empty());
        EXPECT_TRUE(s.Messages().empty());
        EXPECT_TRUE(s.Grid().Modified());
        EXPECT_EQ(CountUndoGroups(s.Grid().History()), 1);
        // Two calls are therefore needed to take back the one group, after which no letter may be
        // left.
        s.Grid().Undo(); // the first only shows where the change is
        s.Grid().Undo();
        EXPECT_EQ(CountLetters(s.Letters()), 0);
    }
}

TEST(SudokuFill, GivensForEachSymmetryAndDifficultyAreUniqueForQqwing)
{
    const TSudokuFillChoice choices[] = {
        {sgSingle, sdVeryEasy}, {sgHalfTurn, sdEasy}, {sgSingle, sdMedium}, {sgHalfTurn, sdHard}};
    std::vector<std::string> puzzles;
    std::vector<std::string> solutions;
    for (const TSudokuFillChoice &choice : choices) {
        SudokuGrid s(Classic);
        s.Host.Choice = choice;
        WMSudokuFill(s.Grid(), s.Host, false);
        EXPECT_EQ(s.Host.DialogWidths, std::vector<int>{9});
        const std::string puzzle = s.Puzzle();
        EXPECT_TRUE(IsSolvedBoard(Classic, s.Letters()));
        EXPECT_EQ(s.Fixture.Main.LastStatus(), std::to_string(CountLetters(puzzle)) + " givens");
        if (choice.Givens == sgHalfTurn) {
            // A half turn takes square i to 80 - i: the corner 0 pairs with 80, and the centre 40
            // with itself. Only the pattern of givens has to match, not their letters.
            for (int i = 0; i < 81; ++i)
                EXPECT_EQ(puzzle[i] == '.', puzzle[80 - i] == '.') << puzzle;
        }
        // What the difficulty asks for is just beyond the rules one step down.
        const uint8_t weaker = choice.Difficulty == sdHard ? tfBoxLine : 0;
        // The solver gets the printed puzzle only, with box/line as its one extra technique for a
        // hard puzzle and none for the others.
        TSudoku solver(Classic.Alphabet, 9, 3, 3);
        solver.Techniques = weaker;
        Load(solver, puzzle);
        // Relies on the difficulties being declared in rising order. Both easy puzzles must be
        // solved by this solver, while the medium and hard ones must leave it stuck.
        EXPECT_EQ(solver.SolveByLogic(), choice.Difficulty < sdMedium) << puzzle;
        puzzles.push_back(puzzle);
        solutions.push_back(s.Letters());
    }
    const std::vector<qqwing::Verdict> verdicts = qqwing::Solve(puzzles);
    // The loop below indexes the verdicts by puzzle, so a differing count has to end the test
    // here.
    ASSERT_EQ(verdicts.size(), puzzles.size());
    for (size_t i = 0; i < puzzles.size(); ++i) {
        EXPECT_EQ(verdicts[i].Solutions, 1) << puzzles[i];
        EXPECT_EQ(verdicts[i].Solution, solutions[i]);
    }
}

TEST(SudokuFill, KeepsTheLettersAlreadyInTheGrid)
{
    const std::vector<qqwing::Puzzle> puzzles = qqwing::Generate(3);
    ASSERT_EQ(puzzles.size(), 3u);
    for (const qqwing::Puzzle &puzzle : puzzles) {
        SudokuGrid s(Classic);
        s.Type(puzzle.Givens);
        WMSudokuFill(s.Grid(), s.Host, true);
        // Comparing with one fixed solution works because the givens allow no other; a fill that
        // changed or ignored a given would end in a different board.
        EXPECT_EQ(s.Letters(), puzzle.Solution);
    }
}

TEST(SudokuFill, RefusalsTellWhyAndLeaveTheLetters)
{
    const std::string needs9 = "The Alphabet selected in Clue Properties needs 9 different symbols "
                               "for this Sudoku.\r\rYou can change the alphabet under Clue "
                               "Properties.";
    struct Case
    {
        const char *Name;
        Shape GridShape;
        std::string Letters;
        std::string Message;
        int BarsWidth = 0; // boxes other than the shape's, as bars
    };
    // Each row breaks one precondition of the fill: two 5s in the first row, an X outside the
    // alphabet, 8 symbols for 9 squares, boxes that don't fit, and a width of 36 where 32 is the
    // limit.
    const Case cases[] = {
        {"letters that clash", Classic, "5.......5", "No possible Sudoku fill"},
        {"a letter that is no symbol", Classic, "12X", "Grid contains invalid or missing symbols"},
        {"alphabet too short", {9, 3, 3, "12345678"}, "123", needs9},
        {"bars that make no boxes", Classic, "123", "Not a valid Sudoku grid", 2},
        {"too wide for the masks",
         {36, 6, 6, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
         "0",
         "A Sudoku can have at most 32 symbols, so its grid can be at most 32 squares wide"},
    };
    for (const Case &c : cases) {
        SudokuGrid s(c.GridShape);
        // Replaces the boxes the constructor laid out. The value serves as width and height, and 2
        // x 2 boxes can't tile a grid 9 squares wide.
        if (c.BarsWidth != 0)
            s.Grid().SetSudokuBoxes(c.BarsWidth, c.BarsWidth);
        s.Type(c.Letters);
        // Read back from the grid instead of taken from the case, because Letters() covers the
        // whole board: "123" comes back followed by 78 dots.
        const std::string before = s.Letters();
        ScriptedMessageBoxes boxes;
        WMSudokuFill(s.Grid(), s.Host, true);
        EXPECT_TRUE(boxes.ShownBoxes().empty()) << "the window shows what the fill tells";
        const std::vector<TReadNotice> told = s.Messages();
        ASSERT_EQ(told.size(), 1u) << c.Name;
        EXPECT_EQ(told[0].Text, c.Message) << c.Name;
        EXPECT_EQ(told[0].Caption, "Sudoku");
        EXPECT_EQ(told[0].Style, unsigned(MB_ICONERROR));
        EXPECT_EQ(s.Letters(), before) << c.Name;
    }
}

TEST(SudokuFill, CancelledDialogChangesNothing)
{
    SudokuGrid s(Classic);
    s.Type("123");
    WMSudokuFill(s.Grid(), s.Host, false);
    // The dialog was asked for once, and the host's empty Choice cancelled it. That no busy call
    // follows shows the fill ended before its search.
    EXPECT_EQ(s.Host.DialogWidths, std::vector<int>{9});
    EXPECT_EQ(CountLetters(s.Letters()), 3);
    EXPECT_TRUE(s.Host.Busy.empty());
}

TEST(SudokuFill, RandomFillOnlyShowsTheStartingLettersHintWhenNothingIsVisible)
{
    for (const bool anyVisible : {false, true}) {
        SudokuGrid s(Classic);
        // "1" and 80 dots make the 81 characters ShowOnly needs, leaving just the top left square
        // visible; the empty string hides them all.
        s.ShowOnly(anyVisible ? "1" + std::string(80, '.') : "");
        s.Host.Choice = TSudokuFillChoice{sgNone, sdHard};
        WMSudokuFill(s.Grid(), s.Host, false);
        EXPECT_TRUE(IsSolvedBoard(Classic, s.Letters()));
        // The grid had no letters before, so the one counted here is the letter the fill wrote
        // into the square that was already visible.
        EXPECT_EQ(CountLetters(s.Puzzle()), anyVisible ? 1 : 0) << "no givens are made";
        EXPECT_EQ(s.Fixture.Main.HintsShown,
                  anyVisible ? std::vector<unsigned>{} : std::vector<unsigned>{0x400000});
        EXPECT_EQ(s.Fixture.Main.HintCaptions,
                  anyVisible ? std::vector<std::string>{} : std::vector<std::string>{"Sudoku"});
    }
}

TEST(SudokuFill, StopEndsTheSearchForADifficultyWithoutWritingLetters)
{
    // A 4 x 4 sudoku never needs the box/line rule in practice, so no medium one turns up: the
    // search goes on, taking new solutions, until the setter stops it.
    SudokuGrid s({4, 2, 2, "1234"});
    // A complete, valid board, so the comparison after the stop would catch any letter left over
    // from the other solutions tried.
    s.Type("1234341221434321");
    s.Host.Choice = TSudokuFillChoice{sgSingle, sdMedium};
    s.Host.StopAfter = 2500;
    ScriptedMessageBoxes boxes;
    WMSudokuFill(s.Grid(), s.Host, false);
    // The count can pass 2500 only if the search was still asking when the answer turned to "yes";
    // a search that gave up or succeeded early would fail here.
    EXPECT_GT(s.Host.StopQuestions, 2500);
    EXPECT_EQ(s.Letters(), "1234341221434321") << "a stopped fill gives the letters back";
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    EXPECT_TRUE(s.Messages().empty());
    EXPECT_EQ(s.Host.Busy, (std::vector<bool>{true, false}));
}

TEST(SudokuCheck, ReportsWhatTheGivensAllow)
{
    std::string twoSolutions = Solved9;
    // These are columns 4 and 6 of rows 2 and 6, holding 1 and 4 above 4 and 1. Each row's pair
    // lies within one box, so swapping the two symbols keeps every row, column and box valid and
    // gives a second solution.
    for (const int at : {12, 14, 48, 50})
        twoSolutions[at] = '.';
    struct Case
    {
        const char *Name;
        std::function<void(SudokuGrid &)> SetUp;
        std::string Message; // empty: no message at all
        unsigned Style = MB_ICONERROR;
    };
    const Case cases[] = {
        {"not a sudoku", [](SudokuGrid &s) { s.Grid().Kind = pkCrossword; }, ""},
        {"no boxes", [](SudokuGrid &s) { s.Grid().RemoveAllBars(); }, "Not a valid Sudoku grid"},
        {"full and all visible", [](SudokuGrid &s) { s.Type(Solved9); },
         "Sudoku has one unique solution.\r\rFill easy: only requires single-symbol logic.",
         MB_ICONINFORMATION},
        {"two solutions", [&](SudokuGrid &s) { s.Type(twoSolutions); },
         "There is more than one possible solution"},
        {"letters that clash", [](SudokuGrid &s) { s.Type("5.......5"); },
         "No possible Sudoku fill"},
        {"a letter that is no symbol", [](SudokuGrid &s) { s.Type("X"); },
         "Grid contains invalid or missing symbols"},
        {"nothing visible in a full grid",
         [](SudokuGrid &s) {
             s.Type(Solved9);
             // Hides the squares but keeps their letters, so the board is full while the puzzle
             // has no givens.
             s.ShowOnly();
         },
         "No squares are set to be visible in the puzzle (Square Properties)"},
        {"only guessing solves it", [](SudokuGrid &s) { s.Type(Hardest); },
         "There is one unique solution.\r\rFill very hard: requires extended multi-symbol "
         "logic.\r\rFill in the solution and make starter letters visible in puzzle?",
         MB_OKCANCEL | MB_ICONQUESTION},
    };
    for (const Case &c : cases) {
        SudokuGrid s(Classic);
        // Runs on a grid that already has its boxes and has every square visible, so letters typed
        // by a case count as givens unless the case hides them.
        c.SetUp(s);
        ScriptedMessageBoxes boxes;
        CheckSudoku(s.Grid(), s.Host);
        EXPECT_TRUE(boxes.ShownBoxes().empty()) << "the window shows what the check tells";
        const std::vector<TReadNotice> told = s.Messages();
        if (c.Message.empty()) {
            EXPECT_TRUE(told.empty()) << c.Name;
            continue;
        }
        ASSERT_EQ(told.size(), 1u) << c.Name;
        EXPECT_EQ(told[0].Text, c.Message) << c.Name;
        EXPECT_EQ(told[0].Caption, "Sudoku");
        EXPECT_EQ(told[0].Style, c.Style) << c.Name;
        // Holds for the case that asks a question too, because Agree is false unless a test sets
        // it.
        EXPECT_EQ(s.Host.Queued, 0);
    }
}

TEST(SudokuCheck, LettersThatDifferFromTheSolutionAreSelected)
{
    const qqwing::Puzzle puzzle = qqwing::Generate(1).at(0);
    // Two open squares of one row, whose letters differ, swapped.
    std::string letters = puzzle.Solution;
    int first = -1;
    int second = -1;
    for (int at = 0; at < 81 && second < 0; ++at) {
        // Forgetting the open square at each row start keeps both squares in one row. With row 1
        // given as "5.3.", first becomes 1 and second 3, and the loop ends.
        if (at % 9 == 0)
            first = -1;
        if (puzzle.Givens[at] != '.')
            continue;
        if (first < 0)
            first = at;
        else
            second = at;
    }
    // If no row had two open squares, second would still be -1 and the swap below would index
    // outside the string.
    ASSERT_GE(second, 0);
    std::swap(letters[first], letters[second]);
    SudokuGrid s(Classic);
    s.Type(letters);
    // Leaves only the givens as starters, so the swapped letters are checked against the solution
    // and not taken as part of the puzzle.
    s.ShowOnly(puzzle.Givens);
    CheckSudoku(s.Grid(), s.Host);
    ASSERT_EQ(s.Messages().size(), 1u);
    EXPECT_EQ(s.Messages()[0].Text, "Fill possible, but does not match given non-starter squares");
    // Compared as a whole board, so a selected square beyond the two swapped ones fails the test
    // as well.
    std::string selected(81, '.');
    selected[first] = selected[second] = 's';
    EXPECT_EQ(s.Selected(), selected);
    EXPECT_TRUE(s.Grid().HasSelection);
}

TEST(SudokuCheck, AcceptedOfferMakesTheTypedLettersTheStartersOfTheFill)
{
    const qqwing::Puzzle puzzle = qqwing::Generate(1).at(0);
    for (const int answer : {IDCANCEL, IDOK}) {
        SudokuGrid s(Classic);
        s.Type(puzzle.Givens);
        s.Host.Agree = answer == IDOK;
        CheckSudoku(s.Grid(), s.Host);
        ASSERT_EQ(s.Host.Asked.size(), 1u);
        // rfind with position 0 tests for a prefix. The rest of the text names the difficulty,
        // which depends on the generated puzzle.
        EXPECT_EQ(s.Host.Asked[0].Text.rfind("There is one unique solution.\r\rFill ", 0), 0u);
        EXPECT_EQ(s.Host.Queued, answer == IDOK ? 1 : 0);
        if (answer == IDCANCEL) {
            // Every square started visible, so an unchanged grid prints all its letters; flags cut
            // down to the typed letters would look the same here, as open squares give '.' either
            // way.
            EXPECT_EQ(s.Puzzle(), s.Letters()) << "the flags are as they were";
            continue;
        }
        EXPECT_EQ(s.Puzzle(), puzzle.Givens);
        // Stands in for the queued fill, which the host only counted. It must find the solution
        // without making the newly filled squares visible.
        WMSudokuFill(s.Grid(), s.Host, true);
        EXPECT_EQ(s.Letters(), puzzle.Solution);
        EXPECT_EQ(s.Puzzle(), puzzle.Givens) << "only the starters are visible";
    }
}

TEST(SudokuFillDialog, OffersTheDifficultiesTheWidthAllows)
{
    // Each pair is a grid width and its number of difficulties. Neighbouring widths 5, 6 and 7 pin
    // down where the count rises from 2 to 3 to 4, and 16 shows that it stays at 4.
    const std::pair<int, int> cases[] = {{4, 2}, {5, 2}, {6, 3}, {7, 4}, {9, 4}, {16, 4}};
    for (const auto &[width, count] : cases)
        EXPECT_EQ(SudokuDifficultyCount(width), count) << width;
}

} // namespace
