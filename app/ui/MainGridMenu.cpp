// The Grid menu of the active puzzle, as it opens and what its whole-grid commands call, and
// the newer items of the Words and Clue menus.

#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "model/Grid.h"
#include "ui_Main.h"

#include <QGuiApplication>
#include <QInputDialog>
#include <QMenu>

namespace {

// Connects the Grid menu's commands to the active puzzle window and fits the menu to the puzzle
// each time it opens. The handlers find the window when they are triggered, so one set of actions
// serves all puzzles. gridMenuClick and deleteAllMenuClick read the grid to decide what is
// visible, enabled and ticked, the latter using this helper, which stops at the first square that
// passes the test.
bool anySquare(const TGrid &grid, bool (*test)(const TSquare &))
{
    for (int i = 0; i < grid.SquareCount(); ++i)
        if (test(grid.SquareAtIndex(i)))
            return true;
    return false;
}

} // namespace

// gridMenu_ must have been created before this runs, as its aboutToShow signal is connected here.
void TMain::buildGridCommands()
{
    // Only commands without arguments fit this table. One that needs an argument has its own
    // connection below.
    const std::pair<QAction *, void (TCWWin::*)()> commands[] = {
        {ui_->Flippattern1, &TCWWin::FlipPatternClick},
        {ui_->FillRandLetMen, &TCWWin::FillRandLetMenClick},
        {ui_->BarsRoundClues, &TCWWin::BarsRoundCluesClick},
        {ui_->ClearLetters1, &TCWWin::DeleteAllLettersClick},
        {ui_->RemBlockMen, &TCWWin::DeleteAllBlocksClick},
        {ui_->DelBarsMen, &TCWWin::DeleteAllBarsClick},
        {ui_->DelKeyWordsMen, &TCWWin::DeleteAllKeyWordsClick},
        {ui_->NewCodeMen, &TCWWin::NewCodeMenClick},
        {ui_->SeqCodeMen, &TCWWin::SeqCodeMenClick},
        {ui_->CodeHintMen, &TCWWin::CodeHintMenClick},
        {ui_->WordSearchClueFont, &TCWWin::WordSearchClueFontClick},
        {ui_->LinkMenu, &TCWWin::LinkMenuClick},
        {ui_->ResortMen, &TCWWin::ResortMenClick},
        {ui_->DelCluesMen, &TCWWin::DelCluesMenClick}};
    for (const auto &[action, command] : commands)
        connect(action, &QAction::triggered, this, [this, command = command] {
            if (TCWWin *window = ActivePuzzleWindow())
                (window->*command)();
        });
    connect(ui_->RemoveBlanks1, &QAction::triggered, this, [this] {
        // The Ctrl key is read as it is at this moment, not as it was at the last event handled,
        // and is passed on as a flag.
        if (TCWWin *window = ActivePuzzleWindow())
            window->ConvertToShapeClick(QGuiApplication::queryKeyboardModifiers() &
                                        Qt::ControlModifier);
    });
    // These handlers only pass the chosen check on. The ticks are set from the grid's StyleCheck
    // when the menu next opens.
    const std::pair<QAction *, TStyleCheck> styles[] = {
        {ui_->USCheck, scAmerican}, {ui_->UKCheck, scCryptic}, {ui_->TwoLetCheck, scTwoLetter}};
    for (const auto &[action, mode] : styles)
        connect(action, &QAction::triggered, this, [this, mode = mode] {
            if (TCWWin *window = ActivePuzzleWindow())
                window->TwoLetCheckClick(mode);
        });
    connect(gridMenu_, &QMenu::aboutToShow, this, &TMain::gridMenuClick);
    connect(ui_->Deleteall1, &QMenu::aboutToShow, this, &TMain::deleteAllMenuClick);
    connect(ui_->ClueMenu, &QMenu::aboutToShow, this, [this] {
        const TGrid *grid = ActiveGrid();
        ui_->ResortMen->setVisible(grid && grid->ClueSettings.ClueProps.ClueOrder == coRandom);
    });
    // Cancelling returns the current letters, so the caller sees no change. An empty answer
    // confirmed with OK is returned as empty.
    AskCodeHintLetters = [this](const std::string &current) {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(this, "Code hint letters", "Code hint letters", QLineEdit::Normal,
                                  QString::fromStdString(current), &ok);
        return ok ? answer.toStdString() : current;
    };
}

void TMain::gridMenuClick()
{
    const TCWWin *window = ActivePuzzleWindow();
    const TGrid *grid = ActiveGrid();
    if (!window || !grid)
        return;
    // State 0 means that no fill is running or on show. Commands that would disturb a fill are
    // tied to this.
    const bool noFill = window->FillStateValue == 0;
    const bool coded = grid->IsCoded();
    ui_->NewCodeMen->setVisible(coded && noFill);
    // A new code can be made only while the code is not sequential; the user has to turn that off
    // first.
    ui_->NewCodeMen->setEnabled(!grid->Code.SequentialCode && noFill);
    for (QAction *action : {ui_->SeqCodeMen, ui_->CodeHintMen, ui_->CodeBreak})
        action->setVisible(coded);
    // The sequential flag counts only in a coded puzzle, so a plain one never shows the tick.
    ui_->SeqCodeMen->setChecked(coded && grid->Code.SequentialCode);
    ui_->BarsRoundClues->setVisible(grid->HasClueSquares());
    ui_->LockGridMen->setChecked(grid->Locked);
    // The three ticks compare one value with different constants, so at most one of them is set.
    ui_->USCheck->setChecked(grid->StyleCheck == scAmerican);
    ui_->UKCheck->setChecked(grid->StyleCheck == scCryptic);
    ui_->TwoLetCheck->setChecked(grid->StyleCheck == scTwoLetter);
    ui_->CheckSudokuMen->setVisible(grid->IsSudoku());
    ui_->FillRandLetMen->setEnabled(noFill && grid->HasEmptySquares());
    ui_->FillRandLetMen->setVisible(!grid->IsSudoku());
    // Either empty squares or blocks are enough to enable this one, while random letters need
    // empty squares.
    ui_->RemoveBlanks1->setEnabled(noFill && (grid->HasEmptySquares() || grid->HasBlocks()));
    // Word searches and sudokus have no blocks to lay out.
    const bool blocks = !grid->IsWordSearch() && !grid->IsSudoku();
    // A submenu is hidden through its menuAction, the entry that stands for it in the parent menu.
    for (QAction *action : {ui_->Symmetry1->menuAction(), ui_->Stylechecking1->menuAction(),
                            ui_->Gridlibrary1->menuAction(), ui_->FillBlocks1})
        action->setVisible(blocks);
}

// Turns off each deletion that would find nothing to delete. With no grid the entries keep their
// last state.
void TMain::deleteAllMenuClick()
{
    const TGrid *grid = ActiveGrid();
    if (!grid)
        return;
    ui_->ClearLetters1->setEnabled(
        anySquare(*grid, [](const TSquare &s) { return s.IsLetterSquare() && s.HasLetter(); }));
    ui_->RemBlockMen->setEnabled(grid->HasBlocks());
    ui_->DelBarsMen->setEnabled(grid->HasBars());
    ui_->DelKeyWordsMen->setEnabled(!grid->KeyWords.empty());
}
