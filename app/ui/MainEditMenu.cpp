// The Edit menu of the active puzzle: which commands it offers as it opens, and the window
// commands behind them.

#include "app/ui/CWWin.h"
#include "app/ui/CharMapDi.h"
#include "app/ui/Main.h"
#include "model/Grid.h"
#include "ui_Main.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>

namespace {

// What the Edit menu's rules ask of the active window and its grid.
struct TEditState
{
    // The defaults are the answer for no window or no grid: with every flag false, the rules built
    // on them refuse their commands.
    bool NoFill = false;
    bool EditView = false;
    bool CursorOnLetter = false;
    bool Locked = false;
    bool WordPuzzle = false;
};

// A snapshot taken as the menu opens; it does not follow later changes of the grid or the cursor.
TEditState editStateOf(const TCWWin *window)
{
    TEditState state;
    if (!window || !window->HasGrid())
        return state;
    const TGrid &grid = window->Grid();
    state.NoFill = window->FillStateValue == 0;
    state.EditView = grid.View() == gvEdit;
    state.CursorOnLetter = grid.GetSquare(grid.Cursor).IsLetterSquare();
    state.Locked = grid.Locked;
    // Sudoku and word search grids are both left out, which hides the word submenu and the
    // continuation items for them.
    state.WordPuzzle = !grid.IsSudoku() && !grid.IsWordSearch();
    return state;
}

} // namespace

void TMain::buildEditMenu()
{
    // Member pointers rather than bound windows: the target is looked up when the action fires, so
    // one connection serves whichever puzzle is active then.
    const std::pair<QAction *, void (TCWWin::*)()> commands[] = {
        {ui_->Paste, &TCWWin::DoPaste},
        {ui_->DeleteMenu, &TCWWin::DeleteMenuClick},
        {ui_->DelWMen, &TCWWin::DelWMenClick},
        {ui_->SelWord, &TCWWin::SelWordClick},
        {ui_->ChangecaseMen, &TCWWin::ChangecaseMenClick},
        {ui_->SelSymSqMen, &TCWWin::SelSymSqMenClick},
        {ui_->SelLetVisMen, &TCWWin::SelLetVisMenClick}};
    for (const auto &[action, command] : commands)
        connect(action, &QAction::triggered, this, [this, command = command] {
            if (TCWWin *window = ActivePuzzleWindow())
                (window->*command)();
        });
    // Cut and copy share CopyWord(), told apart by the flag; it is true for Cut.
    for (const auto &[action, cut] : {std::pair{ui_->Copy, false}, {ui_->Cut, true}})
        connect(action, &QAction::triggered, this, [this, cut = cut] {
            if (TCWWin *window = ActivePuzzleWindow())
                window->CopyWord(cut);
        });
    for (const auto &[action, d] : {std::pair{ui_->DoAcMen, wdAcross}, {ui_->DoDownMen, wdDown}})
        connect(action, &QAction::triggered, this, [this, d = d] {
            if (TCWWin *window = ActivePuzzleWindow())
                window->DoAcMenClick(d);
        });
    connect(ui_->Undo1, &QAction::triggered, this, [this] {
        const TCWWin *window = ActivePuzzleWindow();
        // Repeats the conditions updateEditMenu() sets for Undo, since the shortcut can fire
        // without the menu having opened. Only the count of undo steps is not asked here.
        if (window && window->FillStateValue == 0 && !window->Grid().Locked &&
            window->Grid().View() == gvEdit)
            ActiveGrid()->Undo();
    });
    connect(ui_->InsCharMen, &QAction::triggered, this, &TMain::insCharMenClick);
    connect(ui_->EditMenu, &QMenu::aboutToShow, this, &TMain::updateEditMenu);
    // The items' keys work while the menu is closed: each command checks its own conditions.
    connect(ui_->EditMenu, &QMenu::aboutToHide, this, [this] {
        // Qt ignores the shortcut of a disabled or hidden action, so what updateEditMenu()
        // switched off for display must be switched on again. An action that gets a new rule there
        // and has a shortcut belongs in this list too.
        for (QAction *action :
             {ui_->Undo1, ui_->Cut, ui_->Copy, ui_->Paste, ui_->DeleteMenu, ui_->DelWMen,
              ui_->SelWord, ui_->ChangecaseMen, ui_->SelSymSqMen, ui_->Squareproperties1}) {
            action->setEnabled(true);
            action->setVisible(true);
        }
        ui_->EditWordSubmenu->menuAction()->setEnabled(true);
    });
}

// Enabling and visibility are decided separately: enable() greys an item, setVisible() removes it.
// An item can therefore be shown but grey, as the word submenu is when the cursor of a word puzzle
// is not on a letter square.
void TMain::updateEditMenu()
{
    const TCWWin *window = ActivePuzzleWindow();
    const TEditState state = editStateOf(window);
    // Null without a window or a grid, so each rule below that reads the grid tests it first.
    const TGrid *grid = window && window->HasGrid() ? &window->Grid() : nullptr;
    const bool wordCommand = state.NoFill && state.EditView && state.CursorOnLetter;
    // Nothing of the Edit menu changes a grid that shows the puzzle or the solution.
    const auto enable = [&state](QAction *action, bool rule) {
        action->setEnabled(state.EditView && rule);
    };
    // These three stay enabled on a locked grid, unlike the group that follows.
    for (QAction *action : {ui_->Copy, ui_->SelWord, ui_->DelWMen})
        enable(action, wordCommand);
    for (QAction *action : {ui_->Cut, ui_->DeleteMenu, ui_->ChangecaseMen})
        enable(action, wordCommand && !state.Locked);
    // The clipboard is asked last, so it is read only when the other conditions hold. One that
    // holds no text, such as a picture alone, leaves Paste grey.
    enable(ui_->Paste,
           wordCommand && !state.Locked && !QApplication::clipboard()->text().isEmpty());
    enable(ui_->Undo1, grid && state.NoFill && !state.Locked && grid->History().Count() > 0);
    enable(ui_->Squareproperties1, grid != nullptr);
    // With the rule true, only the edit view decides.
    for (QAction *action : {ui_->InsCharMen, ui_->SelSymSqMen, ui_->SelLetVisMen, ui_->RepLetmen})
        enable(action, true);
    ui_->SelLetVisMen->setVisible(grid && state.NoFill && grid->CountVisibleLetters() > 0);
    ui_->SelSymSqMen->setVisible(grid && state.NoFill && state.EditView &&
                                 grid->Symmetry() != symNone);
    QAction *wordMenu = ui_->EditWordSubmenu->menuAction();
    enable(wordMenu, state.NoFill && state.CursorOnLetter);
    wordMenu->setVisible(grid && state.WordPuzzle);
    ui_->InsCharMen->setVisible(state.NoFill && state.CursorOnLetter && !state.Locked);
    ui_->RepLetmen->setVisible(grid && state.NoFill && !state.Locked);
    // The edit view is not part of this condition, so the continuation items can show in another
    // view.
    updateContinuationItems(state.NoFill && state.WordPuzzle && state.CursorOnLetter);
}

// One continuation item shows: across words continue down, down words continue across, never
// off the grid's last row or column.
void TMain::updateContinuationItems(bool possible)
{
    const TGrid *grid = ActiveGrid();
    const bool across = grid && grid->Direction == wdAcross;
    // In a grid 15 rows high the item shows with the cursor in row 14 and is hidden in row 15.
    ui_->DoDownMen->setVisible(possible && across && grid->Cursor.Y < grid->Height());
    // Without a grid across is false, so only possible being false keeps the null pointer from
    // being read. editStateOf() sees to that by leaving its flags false; another caller must do
    // the same.
    ui_->DoAcMen->setVisible(possible && !across && grid->Cursor.X < grid->Width());
    const TSquare *cursor = grid ? &grid->GetSquare(grid->Cursor) : nullptr;
    // The text follows the cursor square's present state, so a word that already continues is
    // offered the opposite.
    ui_->DoDownMen->setText(cursor && cursor->ContinuesWord(wdDown) ? "Don't continue word down"
                                                                    : "Continue word down");
    ui_->DoAcMen->setText(cursor && cursor->ContinuesWord(wdAcross) ? "Don't continue word across"
                                                                    : "Continue word across");
}

// Edit > Insert character: typed into the grid as from the keyboard, in the grid's letter font.
void TMain::insCharMenClick()
{
    TGrid *grid = ActiveGrid();
    if (!grid || grid->RefuseInViewMode())
        return;
    // Made on first use and kept for later calls; as a child of the main window it is deleted with
    // it.
    if (!insertCharDi_) {
        insertCharDi_ = new TCharMapDi(this);
        insertCharDi_->setObjectName("InsertCharacter");
        // The active grid is looked up at each pick and not captured, because the window stays
        // open while the user may switch to another puzzle or close this one.
        insertCharDi_->OnPick = [this](int code) {
            TGrid *target = ActiveGrid();
            if (!target)
                return;
            // The code is cut to a single byte and read in the target grid's own encoding, so the
            // same code may give different characters in two grids.
            const std::u16string typed =
                target->GridTextToWide(std::string(1, static_cast<char>(code)));
            // A code that converts to nothing types nothing; of a longer result only the first
            // UTF-16 unit is typed.
            if (!typed.empty())
                target->TypeCharacter(typed.front());
        };
    }
    // Set on every call, since the kept window may last have shown another grid's font.
    insertCharDi_->SetFont(grid->GetLetterFont());
    insertCharDi_->show();
    // show() does nothing for a window already open, so it is also brought to the front and given
    // the focus.
    insertCharDi_->raise();
    insertCharDi_->activateWindow();
}
