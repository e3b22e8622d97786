#include "fill/GridSudoku.h"

#include "common/ValueRollback.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/UndoGroup.h"
#include "platform/MessageBox.h"

#include <chrono>

namespace {

const char *const SudokuCaption = "Sudoku";
const char *const NoFillText = "No possible Sudoku fill";
const char *const InvalidSymbolsText = "Grid contains invalid or missing symbols";
constexpr unsigned StartingLettersHintBit = 0x400000;
constexpr int AttemptsPerSolution = 1000;

/// The hourglass for the length of a command.
class TBusyScope
{
public:
    explicit TBusyScope(TSudokuHost &host) : host_(host) { host_.ShowBusy(true); }
    ~TBusyScope() { host_.ShowBusy(false); }
    TBusyScope(const TBusyScope &) = delete;
    TBusyScope &operator=(const TBusyScope &) = delete;

private:
    TSudokuHost &host_;
};

/// Tells the setter, in the grid's window, why a command ended or what it found.
void TellSudoku(TGrid &grid, const std::string &text, unsigned style = MB_ICONERROR)
{
    grid.Host().Tell({text, SudokuCaption, style});
}

/// The solver for the grid, or nothing after telling the setter why there is none.
std::optional<TSudoku> MakeSolverOrTell(TGrid &grid, int boxWidth, int boxHeight)
{
    try {
        return MakeGridSudoku(grid, boxWidth, boxHeight);
    } catch (const ESudokuError &error) {
        TellSudoku(grid, error.what());
        return std::nullopt;
    }
}

/// The technique flags that a difficulty lets the logic solver use.
uint8_t TechniquesFor(TSudokuDifficulty difficulty)
{
    if (difficulty == sdHard)
        return tfSubsets | tfBoxLine;
    return difficulty == sdMedium ? tfBoxLine : 0;
}

bool ReachesDifficulty(const TSudoku &sudoku, TSudokuDifficulty difficulty)
{
    if (difficulty == sdHard)
        return sudoku.SubsetUses > 0;
    if (difficulty == sdMedium)
        return sudoku.BoxLineUses > 0;
    return true;
}

/// The letters of the grid's squares, put back when the scope ends unless dismissed.
class TLettersKept
{
public:
    explicit TLettersKept(TGrid &grid) : grid_(grid)
    {
        for (int i = 0; i < grid.SquareCount(); ++i)
            letters_.push_back(grid.SquareAtIndex(i).Letter);
    }
    ~TLettersKept()
    {
        if (dismissed_)
            return;
        const TValueRollback<bool> noUndo(grid_.History().Recording, false);
        for (int i = 0; i < grid_.SquareCount(); ++i) {
            TSquare &square = grid_.SquareAtIndex(i);
            if (square.IsLetterSquare() && square.Letter != letters_[i])
                grid_.SetLetter(letters_[i], square);
        }
        grid_.Host().InvalidateGrid();
    }
    TLettersKept(const TLettersKept &) = delete;
    TLettersKept &operator=(const TLettersKept &) = delete;
    void Dismiss() { dismissed_ = true; }

private:
    TGrid &grid_;
    std::vector<char> letters_;
    bool dismissed_ = false;
};

/// Generates and thins out givens until the puzzle needs the difficulty's techniques; false when
/// the setter stopped it. Every so many attempts another random solution is tried.
bool GenerateForDifficulty(const TGrid &grid, TSudoku &sudoku, TSudokuHost &host,
                           const TSudokuFillChoice &choice)
{
    for (int attempts = 1;; ++attempts) {
        sudoku.Generate(choice.Givens);
        if (choice.Difficulty == sdVeryEasy)
            return true;
        sudoku.Minimise(choice.Givens);
        if (ReachesDifficulty(sudoku, choice.Difficulty))
            return true;
        if (host.StopRequested())
            return false;
        if (attempts == AttemptsPerSolution) {
            attempts = 0;
            LoadSudokuCells(grid, sudoku);
            sudoku.CountSolutions();
        }
    }
}

/// Writes the solver's symbols into the squares and, with givens, makes exactly the givens
/// visible. Whether any square was visible before, and the number of givens.
std::pair<bool, int> WriteSudokuFill(TGrid &grid, TSudoku &sudoku, TSudokuGivens givens)
{
    sudoku.WriteSymbols();
    sudoku.ExportGivens();
    bool anyVisible = false;
    int givenCount = 0;
    for (int x = 1; x <= grid.Width(); ++x)
        for (int y = 1; y <= grid.Height(); ++y) {
            grid.SetLetter(sudoku.SymbolAt(x, y), *grid.SquareAt(x, y));
            TSquare &square = *grid.SquareAt(x, y);
            anyVisible = anyVisible || square.IsHintLetter();
            if (givens == sgNone)
                continue;
            square.SetHintLetter(sudoku.GivenAt(x, y));
            givenCount += sudoku.GivenAt(x, y);
        }
    return {anyVisible, givenCount};
}

/// The squares that hold givens: those with a visible letter, or every square with a letter
/// while some squares are still empty. An empty square is open whatever its flag says.
bool IsGivenSquare(const TSquare &square, bool gridHasEmptySquares)
{
    return square.HasLetter() && (square.IsHintLetter() || gridHasEmptySquares);
}

/// Loads the givens into the solver; false after telling the setter what is wrong with them.
bool LoadCheckGivens(TGrid &grid, TSudoku &sudoku, bool gridHasEmptySquares)
{
    bool anyGiven = false;
    for (int x = 1; x <= grid.Width(); ++x)
        for (int y = 1; y <= grid.Height(); ++y) {
            const TSquare &square = grid.GetSquare(x, y);
            if (!IsGivenSquare(square, gridHasEmptySquares))
                continue;
            const int position = sudoku.SymbolPosition(square.Letter);
            if (position == 0) {
                TellSudoku(grid, InvalidSymbolsText);
                return false;
            }
            sudoku.SetSymbol(x, y, position);
            anyGiven = true;
        }
    if (!anyGiven)
        TellSudoku(grid, "No squares are set to be visible in the puzzle (Square Properties)");
    return anyGiven;
}

std::string DifficultyText(const TSudoku &sudoku)
{
    if (sudoku.SearchNodes > 0)
        return "\r\rFill very hard: requires extended multi-symbol logic.";
    if (sudoku.SubsetUses > 0)
        return "\r\rFill hard: requires simple multi-symbol logic.";
    if (sudoku.BoxLineUses > 0)
        return "\r\rFill medium: requires sector elimination and single-symbol logic.";
    return "\r\rFill easy: only requires single-symbol logic.";
}

/// Selects every square whose letter differs from the solution; true when there is one.
bool SelectMismatches(TGrid &grid, const TSudoku &sudoku)
{
    bool any = false;
    for (int x = 1; x <= grid.Width(); ++x)
        for (int y = 1; y <= grid.Height(); ++y) {
            TSquare &square = *grid.SquareAt(x, y);
            if (square.HasLetter() && square.Letter != sudoku.SymbolAt(x, y)) {
                square.SetSelected(true);
                grid.RedrawSquare(square);
                any = true;
            }
        }
    grid.HasSelection = grid.HasSelection || any;
    return any;
}

/// The letters typed so far become the starting letters, and only they are visible; the silent
/// fill then writes the rest of the solution.
void OfferFill(TGrid &grid, TSudokuHost &host, const std::string &difficulty)
{
    const std::string text = "There is one unique solution." + difficulty +
                             "\r\rFill in the solution and make starter letters visible in puzzle?";
    if (!host.AgreeToFill({text, SudokuCaption, MB_OKCANCEL | MB_ICONQUESTION}))
        return;
    grid.ForEachSquare([](TSquare &square) { square.SetHintLetter(square.HasLetter()); });
    host.QueueSilentSudokuFill();
}

void ReportUniqueSolution(TGrid &grid, TSudokuHost &host, const TSudoku &sudoku,
                          bool gridHasEmptySquares)
{
    const std::string difficulty = DifficultyText(sudoku);
    if (SelectMismatches(grid, sudoku))
        TellSudoku(grid, "Fill possible, but does not match given non-starter squares");
    else if (gridHasEmptySquares)
        OfferFill(grid, host, difficulty);
    else
        TellSudoku(grid, "Sudoku has one unique solution." + difficulty, MB_ICONINFORMATION);
}

} // namespace

int SudokuDifficultyCount(int width)
{
    if (width < 6)
        return 2;
    return width < 7 ? 3 : 4;
}

TSudoku MakeGridSudoku(const TGrid &grid, int boxWidth, int boxHeight)
{
    if (grid.Width() != grid.Height())
        throw ESudokuError("Not a valid Sudoku grid");
    return TSudoku(grid.Alphabet, grid.Width(), boxWidth, boxHeight);
}

void LoadSudokuCells(const TGrid &grid, TSudoku &sudoku)
{
    for (int x = 1; x <= grid.Width(); ++x)
        for (int y = 1; y <= grid.Height(); ++y) {
            const TSquare &square = grid.GetSquare(x, y);
            if (!square.HasLetter()) {
                sudoku.SetOpen(x, y);
                continue;
            }
            const int position = sudoku.SymbolPosition(square.Letter);
            if (position == 0)
                throw ESudokuError(InvalidSymbolsText);
            sudoku.SetSymbol(x, y, position);
        }
}

void WMSudokuFill(TGrid &grid, TSudokuHost &host, bool silent)
{
    grid.ClearSelection();
    int boxWidth = 0;
    int boxHeight = 0;
    grid.FindSudokuBoxSize(boxWidth, boxHeight);
    TSudokuFillChoice choice;
    if (!silent) {
        const std::optional<TSudokuFillChoice> chosen = host.ChooseSudokuFill(grid.Width());
        if (!chosen)
            return;
        choice = *chosen;
    }
    std::optional<TSudoku> sudoku = MakeSolverOrTell(grid, boxWidth, boxHeight);
    if (!sudoku)
        return;
    // One Undo takes the whole fill back, the clearing of a full grid too.
    const TUndoGroup undoGroup(grid.History());
    // A full grid starts afresh; a fill that is stopped or finds nothing gives its letters back.
    TLettersKept kept(grid);
    if (!grid.HasEmptySquares())
        grid.ClearParts(gpLetters);
    const TBusyScope busy(host);
    sudoku->Random.SetSeed(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    sudoku->StopRequested = [&host] { return host.StopRequested(); };
    try {
        LoadSudokuCells(grid, *sudoku);
    } catch (const ESudokuError &error) {
        TellSudoku(grid, error.what());
        return;
    }
    grid.Main().SetStatusText("Making random Sudoku...");
    sudoku->Techniques = TechniquesFor(choice.Difficulty);
    if (!sudoku->CountSolutions()) {
        if (!host.StopRequested())
            TellSudoku(grid, NoFillText);
        grid.Main().SetStatusText({});
        return;
    }
    if (choice.Givens != sgNone && !GenerateForDifficulty(grid, *sudoku, host, choice))
        return;
    kept.Dismiss();
    const auto [anyVisible, givens] = WriteSudokuFill(grid, *sudoku, choice.Givens);
    grid.Host().InvalidateGrid();
    grid.SetGivensHint(std::to_string(givens) + " givens");
    grid.SetModified(true);
    if (!anyVisible && givens == 0)
        grid.Main().ShowHintOnce(
            SudokuCaption,
            "To make starting letters visible in the puzzle:\r\r1. Select the squares by holding "
            "down the Ctrl key and clicking with the mouse\r\r2. Use Square Properties (Edit menu "
            "or toolbar) to set \"Letter visible in puzzle\"\r\rAfter setting the starting letters "
            "you may want to check it has a unique solution using the option on the Grid menu.",
            MB_OK, StartingLettersHintBit);
}

void CheckSudoku(TGrid &grid, TSudokuHost &host)
{
    if (!grid.IsSudoku())
        return;
    grid.ClearSelection();
    int boxWidth = 0;
    int boxHeight = 0;
    grid.FindSudokuBoxSize(boxWidth, boxHeight);
    const int width = grid.Width();
    if (width != grid.Height() || boxWidth + 1 >= width || boxHeight + 1 >= grid.Height() ||
        boxWidth * boxHeight != width) {
        TellSudoku(grid, "Not a valid Sudoku grid");
        return;
    }
    const bool gridHasEmptySquares = grid.HasEmptySquares();
    const TBusyScope busy(host);
    std::optional<TSudoku> sudoku = MakeSolverOrTell(grid, boxWidth, boxHeight);
    if (!sudoku)
        return;
    sudoku->Unique = true;
    sudoku->StopRequested = [&host] { return host.StopRequested(); };
    if (!LoadCheckGivens(grid, *sudoku, gridHasEmptySquares))
        return;
    sudoku->CountSolutions();
    if (host.StopRequested())
        return;
    if (sudoku->Solutions >= 2)
        TellSudoku(grid, "There is more than one possible solution");
    else if (sudoku->Solutions == 1)
        ReportUniqueSolution(grid, host, *sudoku, gridHasEmptySquares);
    else
        TellSudoku(grid, NoFillText);
}
