// The main window's fill tool bar, its Refill menu and the Fill priority menu: they act on the
// active puzzle window's filler.

#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "fill/AutoFill.h"
#include "fill/GridFillSearch.h"
#include "fill/VocabFiller.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"
#include "ui_Main.h"

#include <QCursor>
#include <QMenu>
#include <QToolBar>

// Connects the fill tool bar, its two popup menus and the priority menu to the filler of the
// active puzzle window. The handlers look that window up when they run, so they act on whichever
// puzzle is active then and do nothing without one. Tool bar commands pass through fillCommand to
// the window, while SetFillPanelState works the other way and sets the bar's texts, visibility and
// enabling from the fill state and the filler. The popups bring themselves up to date as they
// open, and partly rely on what SetFillPanelState last set. The Grid menu must exist before this
// first method runs, because it ends by setting state 0, which goes through that menu's actions.
void TMain::buildFillPanel()
{
    connect(ui_->AutoFillMenu, &QAction::triggered, this, [this] {
        if (TCWWin *window = ActivePuzzleWindow())
            window->AutoFillMenuClick();
    });
    connect(ui_->FillGridMenu, &QAction::triggered, this, [this] {
        if (TCWWin *window = ActivePuzzleWindow())
            window->ShowFillDialog(false);
    });
    connect(ui_->WordsMenu, &QMenu::aboutToShow, this, &TMain::updateWordsMenu);
    // The hidden Fill menu's keys: Alt+S and Alt+P click Accept, Alt+M and Alt+Z the Menu
    // button.
    ui_->AcceptBut->setShortcuts({QKeySequence("Alt+S"), QKeySequence("Alt+P")});
    ui_->RefillBut->setShortcuts({QKeySequence("Alt+M"), QKeySequence("Alt+Z")});
    connect(ui_->AcceptBut, &QAction::triggered, this, [this] { fillCommand(fcAccept); });
    connect(ui_->CancelBut, &QAction::triggered, this, [this] { fillCommand(fcCancel); });
    connect(ui_->PrevBut, &QAction::triggered, this, [this] { fillCommand(fcPrevious); });
    connect(ui_->NextBut, &QAction::triggered, this, [this] { fillCommand(fcNext); });
    buildRefillPopup();
    buildSizePopup();
    // The position in this list is the priority's number: changePriority casts it to
    // TThreadPriority and the ticks compare it with Priority(). The order must therefore match
    // that enum.
    priorityActions_ = {ui_->Idle1, ui_->Lowest1, ui_->Low1, ui_->Normal2, ui_->Higher1};
    for (size_t i = 0; i < priorityActions_.size(); ++i)
        connect(priorityActions_[i], &QAction::triggered, this,
                [this, i] { changePriority(static_cast<int>(i)); });
    // The tick is worked out afresh at each opening, since another puzzle may have become active.
    // With no filler the entry for tpNormal is ticked. setChecked does not emit triggered, so
    // ticking here does not call changePriority.
    connect(ui_->FillPriority1, &QMenu::aboutToShow, this, [this] {
        const TCWWin *window = ActivePuzzleWindow();
        const int current = window && window->Filler() ? window->Filler()->Priority() : tpNormal;
        for (size_t i = 0; i < priorityActions_.size(); ++i)
            priorityActions_[i]->setChecked(static_cast<int>(i) == current);
    });
    SetFillPanelState(0);
}

void TMain::buildRefillPopup()
{
    refillPopup_ = new QMenu(this);
    refillPopup_->setObjectName("RefillPopup");
    // Adds a named entry that sends its command through fillCommand. With fcNone the entry is left
    // unconnected, and the caller gives it a handler of its own.
    const auto item = [this](const char *name, const char *text, int32_t command) {
        QAction *action = refillPopup_->addAction(text);
        action->setObjectName(name);
        if (command != fcNone)
            connect(action, &QAction::triggered, this, [this, command] { fillCommand(command); });
        return action;
    };
    refillNewOptions_ =
        item("RefillNewOptionsMen", "Refill with new options...", fcRefillWithNewOptions);
    refillFromBeginning_ = item("RefillFromMen", "Refill from beginning", fcNone);
    // Restarting goes straight to TAutoFill instead of through a command. For another kind of
    // filler, or none, the cast gives null and the click does nothing.
    connect(refillFromBeginning_, &QAction::triggered, this, [this] {
        TCWWin *window = ActivePuzzleWindow();
        if (auto *filler = window ? dynamic_cast<TAutoFill *>(window->Filler()) : nullptr)
            filler->RefillFrom(0);
    });
    wordsUsed_ = refillPopup_->addAction("Words used...");
    wordsUsed_->setObjectName("FromWordMen");
    checkSimilar_ = refillPopup_->addAction("Check similar words...");
    checkSimilar_->setObjectName("CheckSimMen");
    const std::pair<QAction *, void (TCWWin::*)()> windowCommands[] = {
        {wordsUsed_, &TCWWin::ShowFillWordsUsed}, {checkSimilar_, &TCWWin::ShowSimilarWords}};
    // Each handler copies the member pointer, as it outlives this local table.
    for (const auto &[action, command] : windowCommands)
        connect(action, &QAction::triggered, this, [this, command = command] {
            if (TCWWin *window = ActivePuzzleWindow())
                (window->*command)();
        });
    refillPopup_->addSeparator();
    nextHigherScore_ = item("NextHigherMen", "Next fill with higher score", fcNextHigherScore);
    deleteFill_ = item("DeleteFillMen", "Delete fill", fcDeleteFill);
    refillPopup_->addSeparator();
    next10_ = item("Next10Men", "Next 10 fills", fcNext10);
    next100_ = item("Next100Men", "Next 100 fills", fcNext100);
    from10_ = item("From10Men", "10 from beginning", fcFrom10);
    from100_ = item("From100Men", "100 from beginning", fcFrom100);
    // Checkable only so that refillPopupPopup can tick the run in progress. A click toggles the
    // tick by itself, but the next opening sets it again from the filler's counter.
    for (QAction *action : {next10_, next100_, from10_, from100_})
        action->setCheckable(true);
    connect(refillPopup_, &QMenu::aboutToShow, this, &TMain::refillPopupPopup);
    connect(ui_->RefillBut, &QAction::triggered, this, &TMain::refillButClick);
}

// The button's own menu would be the same for every filler: the menu of the running one pops
// up below it instead.
void TMain::refillButClick()
{
    const TCWWin *window = ActivePuzzleWindow();
    if (!window || window->FillStateValue == 0)
        return;
    // The cast of a null filler is null too, so anything but a layout builder gets the refill
    // menu.
    QMenu *const menu =
        dynamic_cast<const TVocabFiller *>(window->Filler()) ? sizePopup_ : refillPopup_;
    // widgetForAction gives null when the bar has no widget for the action, and the menu then
    // opens at the mouse pointer. Opening either menu emits aboutToShow, which refreshes its
    // entries first.
    const QWidget *button = ui_->FillPanel->widgetForAction(ui_->RefillBut);
    menu->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
}

void TMain::buildSizePopup()
{
    sizePopup_ = new QMenu(this);
    sizePopup_->setObjectName("SizePopup");
    twoLarger_ = sizePopup_->addAction("Two squares larger");
    twoLarger_->setObjectName("TwoLargerMen");
    twoSmaller_ = sizePopup_->addAction("Two squares smaller");
    twoSmaller_->setObjectName("TwoSmallerMen");
    connect(twoLarger_, &QAction::triggered, this, [this] { changeSizeMenClick(2); });
    connect(twoSmaller_, &QAction::triggered, this, [this] { changeSizeMenClick(-2); });
    // Sides stay within what a layout can fill in reasonable time and what leaves room for a
    // word.
    connect(sizePopup_, &QMenu::aboutToShow, this, [this] {
        // The longer side limits growing and the shorter one limits shrinking. A grid of 21 by 5
        // can grow, as 21 is below 53, but cannot shrink, as 5 is not above 5. Without a grid both
        // entries are off.
        const TGrid *grid = ActiveGrid();
        twoLarger_->setEnabled(grid && std::max(grid->Width(), grid->Height()) < 53);
        twoSmaller_->setEnabled(grid && std::min(grid->Width(), grid->Height()) > 5);
    });
}

// Fits the refill menu to the filler just before it opens. Without a filler it returns early and
// the entries keep their last state.
void TMain::refillPopupPopup()
{
    const TCWWin *window = ActivePuzzleWindow();
    const TFillThread *filler = window ? window->Filler() : nullptr;
    if (!filler)
        return;
    const int state = window->FillStateValue;
    const int shown = filler->ShownIndex();
    const int count = filler->HistoryCount();
    // Deleting needs a fill on show and a second one in the history, so the only fill cannot be
    // deleted from here.
    deleteFill_->setVisible(state == 2 && count > 1);
    wordsUsed_->setVisible(state == 2);
    checkSimilar_->setVisible(state == 2);
    // Offered only while the last fill of the history is on show. Its enabling is copied from the
    // Next button, so it is right only if SetFillPanelState has run since the last change.
    nextHigherScore_->setVisible(state == 2 && shown == count);
    nextHigherScore_->setEnabled(ui_->NextBut->isEnabled());
    refillFromBeginning_->setEnabled(state == 1 ||
                                     filler->LastNavigableIndex() == TFillThread::Unlimited);
    const int toGo = filler->NonStopCounter();
    const bool fromBeginning = filler->NonStopFromBeginning();
    // The counter picks the entry and the starting point picks the pair. A counter of 57 ticks a
    // 100 entry, 7 ticks a 10 entry and 0 ticks none.
    next100_->setChecked(!fromBeginning && toGo > 9);
    next10_->setChecked(!fromBeginning && toGo >= 1 && toGo <= 9);
    from100_->setChecked(fromBeginning && toGo > 9);
    from10_->setChecked(fromBeginning && toGo >= 1 && toGo <= 9);
}

// Brings the bar and the menus into line with a fill state. The settings for an ordinary fill come
// first and those for a layout builder then override them, so the two blocks must stay in this
// order.
void TMain::SetFillPanelState(int state)
{
    const TCWWin *window = ActivePuzzleWindow();
    const TFillThread *filler = window ? window->Filler() : nullptr;
    // The bar needs both a state other than 0 and a filler. A true value also proves that window
    // and filler are not null, which the code below relies on when it uses them.
    const bool shown = state != 0 && filler;
    ui_->FillPanel->setVisible(shown);
    // One action serves as both Accept and Stop. It sends fcAccept under either text.
    ui_->AcceptBut->setText(state == 2 ? "Acce&pt" : "&Stop");
    ui_->FillPriority1->menuAction()->setVisible(shown && state != 2);
    if (shown) {
        const int at = filler->ShownIndex();
        ui_->NextBut->setVisible(state == 2 || filler->HistoryCount() > 0);
        // Next stops at the last index the filler allows and Previous at the first fill: with
        // index 1 on show, 1 > 1 fails and Previous is off.
        ui_->NextBut->setEnabled(state == 2 && at != filler->LastNavigableIndex());
        ui_->PrevBut->setVisible(state == 2);
        ui_->PrevBut->setEnabled(at > 1);
        // Set again each time, because a layout builder may have left the text at "Size".
        ui_->RefillBut->setText("&Menu");
    }
    // A layout builder searches on while its layouts are on show: they can always be stepped
    // through and accepted.
    const bool builder = shown && dynamic_cast<const TVocabFiller *>(filler) != nullptr;
    // These lines replace what was set above for state 2 only. Next is now on as soon as the
    // history holds one layout.
    if (builder) {
        ui_->AcceptBut->setText("Acce&pt");
        ui_->NextBut->setVisible(true);
        ui_->NextBut->setEnabled(filler->HistoryCount() > 0);
        ui_->PrevBut->setVisible(true);
        ui_->PrevBut->setEnabled(filler->ShownIndex() > 1);
    }
    // The window is used only when builder is true, which implies that there is one. The test of
    // the fixed grid below is guarded the same way.
    ui_->WordsUsedBut->setVisible(builder && window->Grid().IsWordSearch());
    if (builder)
        ui_->RefillBut->setText("Si&ze");
    ui_->RefillBut->setVisible(!builder || !window->BuilderInFixedGrid());
    // The commands that change the grid wait while a fill runs or is on show.
    const bool editing = state == 0;
    for (QAction *action : {ui_->AutoFillMenu, ui_->FillGridMenu, ui_->VocabMen, ui_->WordSearchMen,
                            ui_->HiddenMen, ui_->AutoFindMenu, ui_->AutoFindAny, ui_->a2,
                            ui_->WdStatMen, ui_->CheckAccidMen, ui_->KeywordMen})
        action->setEnabled(editing);
    // State 0 switches on all of the menu's entries. gridMenuClick then turns off those that do
    // not suit the puzzle when the menu opens.
    for (QAction *action : gridMenu_->actions())
        action->setEnabled(editing);
    updateWordsMenu();
    UpdateUndoButton();
    updateToolButtons(shown ? state : 0);
}

// Chooses by the kind of puzzle which items are visible, while SetFillPanelState decides whether
// they are enabled. It runs both when the menu opens and at each change of fill state.
void TMain::updateWordsMenu()
{
    const TGrid *grid = ActiveGrid();
    // With no grid this counts as a word puzzle, so the general fill items stay visible while no
    // puzzle is open.
    const bool wordPuzzle = !grid || (!grid->IsSudoku() && !grid->IsWordSearch());
    for (QAction *action :
         {ui_->AutoFillMenu, ui_->FillGridMenu, ui_->VocabMen, ui_->AutoFindMenu, ui_->AutoFindAny})
        action->setVisible(wordPuzzle);
    for (QAction *action : {ui_->HiddenMen, ui_->WordSearchClueFont, ui_->WSFontBreak})
        action->setVisible(grid && grid->IsWordSearch());
    for (QAction *action :
         {ui_->WordSearchMen, ui_->N1, ui_->WdStatMen, ui_->CheckAccidMen, ui_->KeywordMen})
        action->setVisible(!grid || !grid->IsSudoku());
    ui_->CheckSudokuMen->setVisible(grid && grid->IsSudoku());
}

// Lets other code press a tool bar button under the conditions that bind the user. The trigger
// runs the handler connected in buildFillPanel and so ends in fillCommand; commands other than
// these four are ignored.
void TMain::ClickFillButton(int32_t command)
{
    QAction *button = nullptr;
    switch (command) {
    case fcAccept:
        button = ui_->AcceptBut;
        break;
    case fcCancel:
        button = ui_->CancelBut;
        break;
    case fcPrevious:
        button = ui_->PrevBut;
        break;
    case fcNext:
        button = ui_->NextBut;
        break;
    default:
        return;
    }
    // isHidden asks whether the bar itself was hidden, whereas isVisible would also be false while
    // the main window is not on screen.
    if (!ui_->FillPanel->isHidden() && button->isVisible() && button->isEnabled())
        button->trigger();
}

// Makes the same test as ClickFillButton, so a caller can learn beforehand whether fcNext would
// have an effect.
bool TMain::CanGoToNextFill() const
{
    return !ui_->FillPanel->isHidden() && ui_->NextBut->isVisible() && ui_->NextBut->isEnabled();
}

void TMain::fillCommand(int32_t command)
{
    if (TCWWin *window = ActivePuzzleWindow())
        window->FillCommand(command);
}

void TMain::changePriority(int priority)
{
    TCWWin *window = ActivePuzzleWindow();
    TFillThread *filler = window ? window->Filler() : nullptr;
    if (!filler)
        return;
    // Without the system's permission a thread's priority can only go down.
    if (!filler->SetPriority(static_cast<TThreadPriority>(priority)) && !filler->Finished())
        RunMessageBox(this,
                      "The system did not allow the fill this priority; it keeps the one it "
                      "had.\r\rA priority above normal, or a priority raised again after it "
                      "was lowered, needs the system's permission to change thread priorities.",
                      "Fill priority", MB_OK | MB_ICONWARNING);
    // The ticks follow the priority the filler really has. After a refusal this takes the tick off
    // the clicked entry, which the click itself had set, and puts it back on the old one.
    for (size_t i = 0; i < priorityActions_.size(); ++i)
        priorityActions_[i]->setChecked(static_cast<int>(i) == filler->Priority());
}
