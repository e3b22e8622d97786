// The main window's tool bar and the tab panel below the puzzles: the buttons, their icons and
// the rules that show and enable them for the active puzzle.

#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "common/Exceptions.h"
#include "model/Grid.h"
#include "ui_Main.h"

#include <QActionGroup>
#include <QIcon>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Builds the tool bar and tab panel once and then keeps them in step with the active puzzle. Click
// handlers look up the active window or grid when they run, so one set of buttons serves every
// puzzle, and the commands that work on the layout are refused unless FillStateValue is 0. The
// view tabs and the grid's view drive each other: a tab click sets the view, and
// updateToolButtons() sets the tab with signals blocked. That method uses tabPanel_ and viewTabs_,
// so buildToolBar() has to run first.
constexpr unsigned AllCluedHintBit = 0x2000000;

// The desktop's icon of that name, else the copy built into the program.
QIcon themeIcon(const QString &name)
{
    // Two sizes are registered so that Qt can pick the closer one: "zoom-in" adds
    // :/icons/24/zoom-in.png and :/icons/48/zoom-in.png. They are used only when the desktop theme
    // has no icon of that name.
    QIcon fallback;
    for (const int size : {24, 48})
        fallback.addFile(QStringLiteral(":/icons/%1/%2.png").arg(size).arg(name),
                         QSize(size, size));
    return QIcon::fromTheme(name, fallback);
}

} // namespace

QIcon TMain::ProgramIcon()
{
    return QIcon(QStringLiteral(":/icons/quorvane.svg"));
}

void TMain::buildToolBar()
{
    const std::pair<QAction *, const char *> icons[] = {
        {ui_->New1, "document-new"},
        {ui_->Open1, "document-open"},
        {ui_->Save1, "document-save"},
        {ui_->UndoBut, "edit-undo"},
        {ui_->AutoFindBut, "edit-find"},
        {ui_->AutoFillBut, "system-run"},
        {ui_->DirecBut, "object-rotate-right"},
        {ui_->EditClueBut, "accessories-text-editor"},
        {ui_->ReviewBut, "format-justify-left"},
        {ui_->PropsBut, "document-properties"},
        {ui_->SudCheckBut, "emblem-default"},
        {ui_->HelpBut, "help-browser"},
        {ui_->ZoomInBut, "zoom-in"},
        {ui_->ZoomOutBut, "zoom-out"},
        {ui_->WebPubBut, "web-browser"},
        {ui_->CheckGridBut, "tools-check-spelling"},
        {ui_->SelBut, "edit-select-all"},
        {ui_->KeyWordBut, "edit-find-replace"}};
    for (const auto &[action, name] : icons)
        action->setIcon(themeIcon(QString::fromLatin1(name)));
    // Commands without arguments share one handler through member pointers, so the check for a
    // window that is not filling is written once for all five.
    const std::pair<QAction *, void (TCWWin::*)()> commands[] = {
        {ui_->AutoFillBut, &TCWWin::AutoFillMenuClick},
        {ui_->EditClueBut, &TCWWin::EditClueMenuClick},
        {ui_->ReviewBut, &TCWWin::ReviewCluesMenuClick},
        {ui_->PropsBut, &TCWWin::SquarePropertiesClick},
        {ui_->SudCheckBut, &TCWWin::CheckSudokuMenClick}};
    for (const auto &[action, command] : commands)
        connect(action, &QAction::triggered, this, [this, command = command] {
            TCWWin *window = ActivePuzzleWindow();
            if (window && window->FillStateValue == 0)
                (window->*command)();
        });
    // Kept out of the table because AutoFind() takes arguments: the direction the grid has at the
    // click, and mode 0, as the first AutoFind menu item uses.
    connect(ui_->AutoFindBut, &QAction::triggered, this, [this] {
        TCWWin *window = ActivePuzzleWindow();
        if (window && window->FillStateValue == 0)
            window->AutoFind(window->Grid().Direction, 0);
    });
    connect(ui_->HelpBut, &QAction::triggered, this, &TMain::ContentstF11Click);
    connect(ui_->DirecBut, &QAction::triggered, this, [this] {
        if (TGrid *grid = ActiveGrid())
            grid->ToggleDirection();
    });
    buildTabPanel();
}

void TMain::buildTabPanel()
{
    tabPanel_ = ui_->TabPanel;
    viewTabs_ = new QTabBar(tabPanel_);
    viewTabs_->setObjectName("ViewTabs");
    viewTabs_->setShape(QTabBar::RoundedSouth);
    viewTabs_->setExpanding(false);
    viewTabs_->setUsesScrollButtons(false);
    viewTabs_->setElideMode(Qt::ElideNone);
    viewTabs_->setDrawBase(false);
    // The order of the tabs is the mapping to TGridView: the tab index is cast to that type here
    // and back in updateToolButtons(). A new or moved tab needs the matching change in the
    // enumeration.
    for (const char *view : {"Edit", "Puzzle", "Solution"})
        viewTabs_->addTab(QString::fromLatin1(view));
    tabPanel_->insertWidget(ui_->WebPubBut, viewTabs_);
    // Connected after the tabs are added, because adding the first one already makes it current
    // and emits this signal. The comparison skips setting a view that the grid has already.
    connect(viewTabs_, &QTabBar::currentChanged, this, [this](int index) {
        TGrid *grid = ActiveGrid();
        if (grid && grid->View() != static_cast<TGridView>(index))
            grid->SetView(static_cast<TGridView>(index));
    });
    // Triggers the menu's action instead of repeating its handler, so the button also does nothing
    // while that action is disabled.
    connect(ui_->WebPubBut, &QAction::triggered, ui_->Publishtotheweb1, &QAction::trigger);
    // The group is exclusive by default, so checking one button unchecks the other, and the
    // handler below needs to read only KeyWordBut to know the mode.
    auto *mouseModes = new QActionGroup(this);
    mouseModes->addAction(ui_->SelBut);
    mouseModes->addAction(ui_->KeyWordBut);
    ui_->SelBut->setChecked(true);
    for (QAction *button : {ui_->SelBut, ui_->KeyWordBut})
        connect(button, &QAction::triggered, this, [this] {
            if (TGrid *grid = ActiveGrid()) {
                grid->KeyWordMode = ui_->KeyWordBut->isChecked();
                grid->ClearSelection();
            }
        });
    connect(ui_->CheckGridBut, &QAction::triggered, this, &TMain::checkGridButClick);
    // The zoom buttons say what they do by their icons; the panel keeps its width for the rest.
    for (QAction *zoom : {ui_->ZoomInBut, ui_->ZoomOutBut})
        if (auto *button = qobject_cast<QToolButton *>(tabPanel_->widgetForAction(zoom)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

// Check grid: the "Finished?" check with its questions; a grid whose words all have clues says
// so once.
void TMain::checkGridButClick()
{
    TCWWin *window = ActivePuzzleWindow();
    if (!window || window->FillStateValue != 0)
        return;
    TGrid &grid = window->Grid();
    grid.ClearSelection();
    try {
        // An exception is how an unfinished or abandoned check ends, and either kind leaves the
        // method before the message below.
        grid.CheckFinished(false);
    } catch (const EAbort &) {
        return;
    } catch (const std::exception &) {
        // The check has told the user what it found.
        return;
    }
    if (grid.CountUncluedWords() == 0)
        ShowHintOnce("Check grid", "OK - all words have clues", MB_OK, AllCluedHintBit);
}

// Without a window the state passed on is 0, which would mean editing, but the missing grid still
// hides the buttons and the panel.
void TMain::UpdateToolButtons()
{
    const TCWWin *window = ActivePuzzleWindow();
    updateToolButtons(window ? window->FillStateValue : 0);
}

// The buttons for the active puzzle, as far as the editing tools show at all.
void TMain::updateToolButtons(int fillState)
{
    // Visibility follows the editing tools and the kind of puzzle, while enabling follows the fill
    // state, so most of the bar keeps its layout and turns grey during a fill. The flags that read
    // the grid test it first, since it may be null.
    const TGrid *grid = ActiveGrid();
    const bool shown = editingToolsShown_ && grid;
    const bool editing = fillState == 0;
    const bool sudoku = grid && grid->IsSudoku();
    const bool wordSearch = grid && grid->IsWordSearch();
    const bool clues = grid && !sudoku && !wordSearch;
    for (QAction *button : {ui_->DirecBut, ui_->EditClueBut, ui_->ReviewBut, ui_->PropsBut,
                            ui_->AutoFillBut, ui_->UndoBut})
        button->setVisible(shown);
    // These two replace each other: a sudoku shows the check button, and any other puzzle shows
    // AutoFind, which is greyed for a word search.
    ui_->AutoFindBut->setVisible(shown && !sudoku);
    ui_->SudCheckBut->setVisible(shown && sudoku);
    ui_->EditClueBut->setEnabled(editing && clues);
    ui_->ReviewBut->setEnabled(editing && clues);
    ui_->AutoFindBut->setEnabled(editing && !wordSearch);
    for (QAction *button : {ui_->AutoFillBut, ui_->PropsBut, ui_->SudCheckBut})
        button->setEnabled(editing);
    tabPanel_->setVisible(shown && editing);
    // The rest reads the grid. Without one the panel is hidden already, so its old state does not
    // show.
    if (!grid)
        return;
    ui_->KeyWordBut->setChecked(grid->KeyWordMode);
    ui_->SelBut->setChecked(!grid->KeyWordMode);
    // Reads the enabled state set above, so it has to stay below that line.
    ui_->CheckGridBut->setVisible(ui_->EditClueBut->isEnabled() && !grid->IsCoded());
    // Setting the index would emit currentChanged and run the tab handler as if the user had
    // clicked; here the tab only follows the grid. The block lasts until the method returns.
    const QSignalBlocker quiet(viewTabs_);
    viewTabs_->setCurrentIndex(static_cast<int>(grid->View()));
}
