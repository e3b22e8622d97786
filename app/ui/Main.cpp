/*
 * Runs the program's main window: it starts up from the stored settings, wires the menus to the
 * puzzle windows in the MDI area, answers requests from other programs and writes the settings
 * back at the end. Commands look up the active puzzle when they are triggered and do nothing
 * without one. The constructor builds the menus and then calls doCreate, which loads settings,
 * word lists, recent files and templates; StartupContinue later opens puzzles and shows the
 * window. Puzzle windows borrow word lists and clue databases held here, so they must be destroyed
 * before them.
 */
#include "app/ui/Main.h"

#include "app/DdeMacro.h"
#include "app/FormPlacement.h"
#include "app/NativeFile.h"
#include "app/SettingsKey.h"
#include "app/ui/AboutDi.h"
#include "app/ui/CWWin.h"
#include "app/ui/EditDi.h"
#include "app/ui/InfoDi.h"
#include "app/ui/OpenDialog.h"
#include "app/ui/StartWizDi.h"
#include "app/ui/StatDi.h"
#include "app/ui/TemplateDi.h"
#include "common/Exceptions.h"
#include "common/HintMask.h"
#include "common/LangSet.h"
#include "common/OSProcs.h"
#include "common/StrConst.h"
#include "common/Template.h"
#include "common/ui/CaptionedErrorBox.h"
#include "common/ui/HintDlg.h"
#include "fill/ui/VocabDi.h"
#include "model/Grid.h"
#include "output/ui/MainHeaderDi.h"
#include "output/ui/PageSetupDi.h"
#include "output/ui/ThePrintDi.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/SilentMessageBoxes.h"
#include "ui_Main.h"
#include "words/Dict.h"
#include "words/WordList.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// These limits switch the zoom buttons off in UpdateZoomButtons; zoom() does not test them itself.
constexpr int MaxZoom = 498;
constexpr int MinZoom = 10;

// The error code form does not throw. If the current folder cannot be read, for instance because
// it was deleted, the result is empty.
std::string currentFolder()
{
    std::error_code error;
    const fs::path folder = fs::current_path(error);
    return error ? std::string() : folder.string();
}

bool askSetAsideDamagedSettings(const std::string &fileName, const std::string &reason,
                                const std::string &asideName)
{
    return RunMessageBox(nullptr,
                         "Your settings file " + fileName + " is damaged:\r\r" + reason +
                             "\r\rSet it aside as " + asideName +
                             " and start with the default settings?",
                         ProductName(), MB_YESNO | MB_ICONWARNING) == IDYES;
}

} // namespace

TMain::TMain(const std::string &programFolder, std::function<void()> hideSplash,
             std::function<void()> finishSplash)
    : ui_(std::make_unique<Ui::Main>()), finishSplash_(std::move(finishSplash))
{
    ui_->setupUi(this);
    setWindowTitle(QString::fromStdString(ProductName()));
    Settings.ProgramFolder = programFolder;
    mdi_ = ui_->ClientArea;
    // Qt sends a null window when none is active any more. The cast then gives null too, and the
    // fill panel falls back to state 0.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
        auto *puzzle = qobject_cast<TCWWin *>(window);
        if (puzzle)
            puzzle->Activated();
        SetFillPanelState(puzzle ? puzzle->FillStateValue : 0);
        updateClueMenu();
        // A File menu opened with no puzzle switched these off; their keys work again now.
        enableEditingActions();
    });
    for (QLabel *&panel : statusPanels_) {
        panel = new QLabel(this);
        // Panel 1, which SetStatusText writes to, gets the stretch and so takes the width that the
        // other panels leave.
        statusBar()->addWidget(panel, panel == statusPanels_[1] ? 1 : 0);
    }
    // The questions to the user are held as functions and called through these members, as in
    // buildPictureItems, so the code that needs an answer does not depend on a particular dialog.
    ChooseFilesToOpen = [this](const std::vector<std::string> &names) {
        return ShowOpenDialog(this, names);
    };
    ChooseSaveName = [this](const std::string &suggested, const std::string &folder) {
        return ShowSaveAsDialog(this, suggested, folder);
    };
    ChooseResizePlacement = [](TCWWin &window) { return AskResizePlacement(window); };
    ChooseGridLibrary = [this](const std::string &name, const std::string &library) {
        return AskGridLibrary(*this, Settings.GridLibrary, name, library);
    };
    ChooseImageFile = [this] { return AskImageFile(this); };
    ChooseTemplateName = [this](const std::vector<std::string> &names, bool chooseOnly) {
        return AskTemplateName(this, names, chooseOnly);
    };
    setWindowIcon(ProgramIcon());
    setUpBackupDialogs();
    buildMenus();
    UpdateUndoButton();
    // This comes last because it reads settings and sets captions, bounds and lists for a window
    // whose menus and panels must already exist.
    doCreate(hideSplash);
}

TMain::~TMain()
{
    // The wizard has no parent, to stay usable while the main window is disabled; it goes first.
    delete startWiz_;
    // The settings are written while the window still exists, since its bounds are read from it,
    // and before the puzzles are deleted.
    doDestroy();
    // The puzzles go before the word lists and clue databases they borrow.
    for (QMdiSubWindow *window : mdi_->subWindowList())
        delete window;
}

void TMain::doCreate(const std::function<void()> &hideSplash)
{
    // The language comes first: resolving the global lists and the first-run setup below both ask
    // LangSet().
    LoadLanguageSettings(Settings.ProgramFolder);
    // The low 32 bits of the running clock give a different random sequence from one start to the
    // next.
    random_.SetSeed(static_cast<uint32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFFFF));
    bool firstStart = false;
    {
        const std::unique_ptr<TRegistry> reg =
            OpenSettingsKeyAtStart({hideSplash, askSetAsideDamagedSettings});
        // ReadSettings calls back to load the word lists. They are there when ResolveGlobalLists
        // asks whether a named list exists.
        ReadSettings(*reg, Settings, [this] { loadWordLists(); });
        ResolveGlobalLists(
            Settings, [this](const std::string &name) { return wordLists_.count(name) > 0; },
            LangSet().DefaultName);
        // Remembered before FirstRunSetup sets the count to 1, because restoreWindowBounds still
        // needs to know below whether the stored size was the user's.
        firstStart = Settings.UseCount == 0;
        if (firstStart)
            FirstRunSetup(*reg);
        if (Settings.V8FullInst == -1)
            ConvertInstalledClueDatabases(*reg);
    }
    readPasswords();
    NoUrls = Settings.NoUrls;
    ShownHintsMask = static_cast<int32_t>(Settings.ShownHints);
    recent_ = TRecentFiles(Settings.RecentFiles);
    EnterPuzzleFolder(Settings);
    templates_ = LoadTemplates(Settings.TemplateDir);
    restoreWindowBounds(!firstStart);
    UpdateWindowCaptions();
}

// The kept left and top are those of the window's frame, as the window manager places it; a
// value from a damaged settings file or another screen still leaves the window on this one. The
// size the last session ended with is the user's; a first start's is only a default, which
// fitting the first grid replaces.
void TMain::restoreWindowBounds(bool keptByUser)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The screen's size is applied last and wins over the minimum size. A stored width of 5000 on
    // a screen 1920 wide becomes 1920.
    const QSize size = QSize(Settings.WindowWidth, Settings.WindowHeight)
                           .expandedTo(minimumSizeHint())
                           .boundedTo(available.size());
    resize(size);
    if (keptByUser)
        userSize_ = size;
    // clamp needs its upper bound not to be below the lower one. For a window as wide as a 1920
    // pixel screen, right() - width is 1919 - 1920 = -1, so max raises the bound to 0 and the
    // window starts at the left edge.
    const int left = std::clamp(Settings.WindowLeft, available.left(),
                                std::max(available.left(), available.right() - size.width()));
    const int top = std::clamp(Settings.WindowTop, available.top(),
                               std::max(available.top(), available.bottom() - size.height()));
    move(left, top);
}

void TMain::keepWindowBounds()
{
    // normalGeometry gives the bounds outside the maximized state but without the frame, while the
    // stored place is the frame's. With pos() at (100, 100) and the contents at (108, 131), the
    // offset is (-8, -31), and a normal left of 108 is stored as 100.
    const QRect bounds = normalGeometry();
    const QPoint frameOffset = pos() - geometry().topLeft();
    Settings.WindowWidth = bounds.width();
    Settings.WindowHeight = bounds.height();
    Settings.WindowLeft = bounds.left() + frameOffset.x();
    Settings.WindowTop = bounds.top() + frameOffset.y();
}

void TMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    const Qt::WindowStates notNormal =
        Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
    // A size counts as the user's only if the window is shown in its normal state and the size is
    // not the one in fittedSize_. Maximizing, or resizing before the first show, leaves userSize_
    // alone.
    if (isVisible() && !(windowState() & notNormal) && event->size() != fittedSize_)
        userSize_ = event->size();
}

void TMain::FirstRunSetup(TRegistry &reg)
{
    // The default list comes with every variety's scores; the one chosen at installation counts.
    if (LangSet().Language == "EN")
        if (const auto found = wordLists_.find("Default"); found != wordLists_.end()) {
            try {
                // A setting out of range is brought to the nearest variant: 7 is taken as 3.
                found->second->ApplySpellingVariant(std::clamp(Settings.BritishEnglish, 0, 3));
            } catch (const std::exception &) {
                // A list that cannot be rewritten keeps its scores.
            }
        }
    // The count is written before the search for dictionary programs, so a failure there does not
    // make the next start a first one again.
    reg.WriteInteger("Use Count", 1);
    Settings.UseCount = 1;
    TRegistry dicts(HKEY_CURRENT_USER);
    dicts.OpenKey(ProductKey() + "\\Dicts", true);
    // The dictionary programs already installed are found once; a failure finds none.
    try {
        DetectDictionaryPrograms(dicts, SystemDictionaryProbe());
    } catch (const std::exception &) {
    }
}

void TMain::loadWordLists()
{
    try {
        // A failure while loading leaves wordLists_ as it was. One in the theme lists comes after
        // the word lists are in place, so those stay usable; both cases show the same message.
        wordLists_ = LoadWordLists(Settings.ListDir);
        for (const auto &[name, list] : wordLists_)
            list->SetHost(&wordListBoxes_);
        themeLists_ = LoadThemeLists(Settings.ThemesFolder());
    } catch (const std::exception &) {
        RunMessageBox(this, "There is a problem with one of your word lists", " Word Lists",
                      MB_OK | MB_ICONERROR);
    }
}

void TMain::buildMenus()
{
    // These members are set before the builders run, because buildFileMenu, for one, already works
    // on fileMenu_.
    toolBar_ = ui_->ToolBar;
    fileMenu_ = ui_->File1;
    gridMenu_ = ui_->Grid1;
    windowMenu_ = ui_->Window1;
    zoomIn_ = ui_->ZoomInBut;
    zoomOut_ = ui_->ZoomOutBut;
    buildFileMenu();
    buildPrintMenu();
    buildWebMenu();
    // The order must be that of the symmetry values: the position in this array is passed to
    // setSymmetry and compared with the grid's Symmetry(), and symDual is used as an index into
    // it.
    symmetryActions_ = {ui_->None1, ui_->Normal1, ui_->Dual1, ui_->Leftright1, ui_->Topbottom1};
    for (size_t i = 0; i < symmetryActions_.size(); ++i)
        connect(symmetryActions_[i], &QAction::triggered, this,
                [this, i] { setSymmetry(static_cast<int>(i)); });
    const std::pair<QAction *, void (TCWWin::*)()> gridCommands[] = {
        {ui_->Properties1, &TCWWin::ChangeGridProperties},
        {ui_->Font1, &TCWWin::Font1Click},
        {ui_->Resize1, &TCWWin::Resize1Click},
        {ui_->LockGridMen, &TCWWin::LockGridMenClick},
        {ui_->FillBlocks1, &TCWWin::FillBlocks1Click},
        {ui_->UseGrid, &TCWWin::DoUseGridLib},
        {ui_->AddGridPat, &TCWWin::AddGridLibClick}};
    // The action outlives this table, so the handler keeps its own copy of the method pointer. The
    // window is looked up at the click, not now.
    for (const auto &[action, command] : gridCommands)
        connect(action, &QAction::triggered, this, [this, command = command] {
            if (TCWWin *window = ActivePuzzleWindow())
                (window->*command)();
        });
    connect(ui_->AddGridPats, &QAction::triggered, this, &TMain::AddGridsToLibrary);
    connect(ui_->Mergegridlibraries1, &QAction::triggered, this, &TMain::Mergegridlibraries1Click);
    buildGridCommands();
    connect(ui_->Squareproperties1, &QAction::triggered, this, [this] {
        if (TCWWin *window = ActivePuzzleWindow())
            window->SquarePropertiesClick();
    });
    buildPictureItems();
    connect(ui_->Symmetry1, &QMenu::aboutToShow, this, [this] {
        const TGrid *grid = ActiveGrid();
        for (size_t i = 0; i < symmetryActions_.size(); ++i)
            symmetryActions_[i]->setChecked(grid && grid->Symmetry() == static_cast<int>(i));
        // Dual symmetry is offered for square grids alone: at 15 by 15 it is enabled, at 15 by 13
        // it is not.
        symmetryActions_[symDual]->setEnabled(grid && grid->Width() == grid->Height());
    });
    buildViewMenu();
    buildEditMenu();
    buildClueMenu();
    connect(ui_->Tile1, &QAction::triggered, mdi_, &QMdiArea::tileSubWindows);
    connect(ui_->Tiletoptobottom1, &QAction::triggered, this, &TMain::tileTopToBottom);
    connect(ui_->Cascade1, &QAction::triggered, mdi_, &QMdiArea::cascadeSubWindows);
    connect(windowMenu_, &QMenu::aboutToShow, this, &TMain::updateWindowMenu);
    connect(ui_->About1, &QAction::triggered, this, &TMain::about);
    buildOptionsMenu();
    buildHelpMenu();
    connect(ui_->BackupMen, &QAction::triggered, this, &TMain::BackupMenClick);
    connect(ui_->RestoreMen, &QAction::triggered, this, &TMain::RestoreMenClick);
    connect(ui_->UndoBut, &QAction::triggered, this, [this] {
        if (TGrid *grid = ActiveGrid())
            grid->Undo();
    });
    connect(zoomIn_, &QAction::triggered, this, [this] { zoom(true); });
    connect(zoomOut_, &QAction::triggered, this, [this] { zoom(false); });
    buildToolBar();
    buildFillPanel();
    buildVocabMenus();
    buildWordsMenu();
}

// Edit > "Paste image..." and "Insert image file...": pasting needs a picture on the clipboard.
void TMain::buildPictureItems()
{
    connect(ui_->Pasteimage1, &QAction::triggered, this, [this] {
        if (TCWWin *window = ActivePuzzleWindow())
            window->Pasteimage1Click();
    });
    connect(ui_->Insertimagefile1, &QAction::triggered, this, [this] {
        // CanInsertPicture is tested first, as the file chooser opens while the argument of the
        // next call is worked out.
        if (TCWWin *window = ActivePuzzleWindow(); window && window->CanInsertPicture())
            window->Insertimagefromfile1Click(ChooseImageFile());
    });
    connect(ui_->EditMenu, &QMenu::aboutToShow, this, [this] {
        const TCWWin *window = ActivePuzzleWindow();
        const bool insert = window && window->CanInsertPicture();
        ui_->Pasteimage1->setEnabled(insert && !QGuiApplication::clipboard()->image().isNull());
        ui_->Insertimagefile1->setEnabled(insert);
    });
}

void TMain::buildClueMenu()
{
    clueMenu_ = ui_->ClueMenu;
    const std::pair<QAction *, void (TCWWin::*)()> commands[] = {
        {ui_->EditClueMenu, &TCWWin::EditClueMenuClick},
        {ui_->ReviewCluesMenu, &TCWWin::ReviewCluesMenuClick},
        {ui_->ImportClueMen, &TCWWin::ImportClueMenClick},
        {ui_->AddDataCluesMen, &TCWWin::AddDataCluesMenClick},
        {ui_->AddPuzCluesMenu, &TCWWin::AddPuzCluesMenuClick},
        {ui_->Browseclues1, &TCWWin::Browseclues1Click},
        {ui_->ClueFontMenu, &TCWWin::EditClueFormat}};
    for (const auto &[action, command] : commands)
        connect(action, &QAction::triggered, this, [this, command = command] {
            if (TCWWin *window = ActivePuzzleWindow())
                (window->*command)();
        });
    // The clue commands work on a puzzle that is not being filled; while its fill state is other
    // than 0 they are all disabled.
    connect(clueMenu_, &QMenu::aboutToShow, this, [this] {
        const TCWWin *window = ActivePuzzleWindow();
        for (QAction *action : clueMenu_->actions())
            action->setEnabled(window && window->FillStateValue == 0);
    });
}

// The editor is made on first use and then kept, so later calls give back the same window with the
// state it had.
TEditDi &TMain::ClueEditor()
{
    if (!clueEditor_)
        clueEditor_ = std::make_unique<TEditDi>(this, *this);
    return *clueEditor_;
}

// Word searches and sudokus have no clues to edit.
// The views of the active grid; hiding numbers while editing is the program's setting, and the
// grid shows its view again with it.
void TMain::buildViewMenu()
{
    const std::pair<QAction *, TGridView> views[] = {
        {ui_->EditView0, gvEdit}, {ui_->Puzzleview1, gvPuzzle}, {ui_->SolutionView1, gvSolution}};
    auto *group = new QActionGroup(this);
    for (const auto &[action, view] : views) {
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, view = view] {
            if (TGrid *grid = ActiveGrid())
                grid->SetView(view);
        });
    }
    connect(ui_->Viewpuzzle1, &QMenu::aboutToShow, this, [this, views] {
        const TGrid *grid = ActiveGrid();
        for (const auto &[action, view] : views)
            action->setChecked(grid && grid->View() == view);
        // The item is worded the other way round from the setting: with EditWithNums true the
        // numbers are shown and "hide" is unchecked.
        ui_->HideEditNumbersMen->setChecked(!Settings.EditWithNums);
    });
    connect(ui_->HideEditNumbersMen, &QAction::triggered, this, [this] {
        Settings.EditWithNums = !Settings.EditWithNums;
        if (TGrid *grid = ActiveGrid())
            grid->SetView(grid->View());
    });
}

void TMain::updateClueMenu()
{
    const TGrid *grid = ActiveGrid();
    // Hiding the menu's own action takes the whole menu off the bar. Without an active grid it is
    // hidden as well.
    clueMenu_->menuAction()->setVisible(grid && !grid->IsSudoku() && !grid->IsWordSearch());
}

void TMain::buildFileMenu()
{
    connect(ui_->New1, &QAction::triggered, this, &TMain::ShowStartWiz);
    connect(ui_->Open1, &QAction::triggered, this, &TMain::Open1Click);
    connect(ui_->Save1, &QAction::triggered, this, [this] {
        if (TCWWin *window = ActivePuzzleWindow())
            SaveWindow(*window, false);
    });
    connect(ui_->Saveas1, &QAction::triggered, this, [this] {
        if (TCWWin *window = ActivePuzzleWindow())
            SaveWindowAs(*window);
    });
    connect(ui_->Close1, &QAction::triggered, this, [this] {
        if (TCWWin *window = ActivePuzzleWindow())
            window->close();
    });
    connect(ui_->Saveastemplate1, &QAction::triggered, this, [this] {
        if (TCWWin *window = ActivePuzzleWindow())
            window->SaveasTem();
    });
    connect(ui_->Applysettingsfromtemplate1, &QAction::triggered, this, [this] {
        if (TCWWin *window = ActivePuzzleWindow())
            ApplyTemplateFile(*window);
    });
    connect(ui_->Information1, &QAction::triggered, this, [this] {
        if (TCWWin *window = ActivePuzzleWindow())
            ShowPuzzleInfo(*window);
    });
    connect(ui_->Statistics1, &QAction::triggered, this, [this] {
        TCWWin *window = ActivePuzzleWindow();
        if (window && window->FillStateValue == 0)
            ShowStatistics(*this, window->Grid(), TStatDi::spGeneral);
    });
    // enableEditingActions and ShowEditingTools both go through this list. A File command that
    // needs a puzzle belongs here, or it stays enabled when there is none.
    editingActions_ = {ui_->Save1,
                       ui_->Saveas1,
                       ui_->Close1,
                       ui_->Templates1->menuAction(),
                       ui_->Webexport1->menuAction(),
                       ui_->WordPrintMen,
                       ui_->Pagesetup1,
                       ui_->Information1,
                       ui_->Statistics1};
    recentActions_ = {ui_->Recent0, ui_->Recent1, ui_->Recent2, ui_->Recent3, ui_->Recent4};
    // The separator is kept so that updateRecentFilesMenu can hide it together with the file
    // entries when the list is empty.
    recentSeparator_ = fileMenu_->insertSeparator(ui_->Recent0);
    for (size_t i = 0; i < recentActions_.size(); ++i)
        connect(recentActions_[i], &QAction::triggered, this, [this, i] { ReopenFile(i); });
    connect(ui_->Exit1, &QAction::triggered, this, &QWidget::close);
    connect(fileMenu_, &QMenu::aboutToShow, this, [this] {
        updateRecentFilesMenu();
        // This enables everything in editingActions_, "Statistics" included, so the narrower rule
        // for that item has to be applied after it.
        enableEditingActions();
        // A hidden action reads as disabled: the rule is worked out from the window itself.
        const TCWWin *window = ActivePuzzleWindow();
        const bool editing = window && window->FillStateValue == 0;
        ui_->Statistics1->setEnabled(editing);
        ui_->Statistics1->setVisible(editing && !window->Grid().IsSudoku());
    });
}

void TMain::ShowPuzzleInfo(TCWWin &window)
{
    // The callback holds the window by reference; that is enough because the dialog is modal and
    // gone when EditPuzzleInfo returns.
    EditPuzzleInfo(&window, window.Grid(),
                   [this, &window] { ShowStatistics(*this, window.Grid(), TStatDi::spGeneral); });
    updateRecentFilesMenu();
}

void TMain::tileTopToBottom()
{
    const QList<QMdiSubWindow *> windows = mdi_->subWindowList();
    if (windows.isEmpty())
        return;
    const QRect area = mdi_->viewport()->rect();
    // Whole pixels are shared out: three windows in a height of 700 get 233 each, and one pixel
    // stays free at the bottom. The test for an empty list above also keeps this from dividing by
    // zero.
    const int height = area.height() / static_cast<int>(windows.size());
    int top = 0;
    for (QMdiSubWindow *window : windows) {
        // A maximized or minimized window is first brought back to normal, so that the geometry
        // set next is the one it shows.
        window->showNormal();
        window->setGeometry(0, top, area.width(), height);
        top += height;
    }
}

// The list of puzzle windows below the arrangement commands, made anew each time the menu
// opens.
void TMain::updateWindowMenu()
{
    // Deleting an action also removes it from the menu. The separator is in this list too, so
    // repeated openings do not pile up separators.
    for (QAction *action : windowActions_)
        delete action;
    windowActions_.clear();
    const QList<QMdiSubWindow *> windows = mdi_->subWindowList();
    if (!windows.isEmpty())
        windowActions_.push_back(windowMenu_->addSeparator());
    int number = 1;
    for (QMdiSubWindow *window : windows) {
        // "&" makes the first digit the entry's key, giving "&1" and a title for the first window.
        // From the tenth on the key is again 1.
        QAction *entry = windowMenu_->addAction(
            QStringLiteral("&%1 %2").arg(number++).arg(window->windowTitle()));
        entry->setCheckable(true);
        entry->setChecked(window == mdi_->activeSubWindow());
        connect(entry, &QAction::triggered, this,
                [this, window] { mdi_->setActiveSubWindow(window); });
        windowActions_.push_back(entry);
    }
}

std::vector<std::string> TMain::RecentFileCaptions()
{
    updateRecentFilesMenu();
    std::vector<std::string> captions;
    for (const QAction *action : recentActions_)
        if (action->isVisible())
            captions.push_back(action->text().toStdString());
    return captions;
}

void TMain::updateRecentFilesMenu()
{
    // Missing files go first, so that the position of an entry in the menu equals its index in the
    // recent list, which is what ReopenFile is given.
    recent_.DropMissing();
    const auto &names = recent_.Names();
    recentSeparator_->setVisible(!names.empty());
    const std::string folder = currentFolder();
    for (size_t i = 0; i < recentActions_.size(); ++i) {
        const bool used = i < names.size();
        recentActions_[i]->setVisible(used);
        if (used)
            recentActions_[i]->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(
                QString::fromStdString(ShortDisplayName(names[i], folder))));
    }
}

TCWWin *TMain::ActivePuzzleWindow() const
{
    // The current window stays current while another program has the focus.
    QMdiSubWindow *active = mdi_->currentSubWindow();
    // With no current window, the last in activation order is the one used most recently. The cast
    // at the end turns no window, or one that is not a puzzle, into null.
    if (!active) {
        const QList<QMdiSubWindow *> windows =
            mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (!windows.isEmpty())
            active = windows.last();
    }
    return qobject_cast<TCWWin *>(active);
}

TGrid *TMain::ActiveGrid() const
{
    TCWWin *window = ActivePuzzleWindow();
    return window ? &window->Grid() : nullptr;
}

std::vector<TCWWin *> TMain::PuzzleWindows() const
{
    std::vector<TCWWin *> windows;
    for (QMdiSubWindow *window : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (auto *puzzle = qobject_cast<TCWWin *>(window))
            windows.push_back(puzzle);
    return windows;
}

TCWWin *TMain::CreatePuzzleWindow(int width, int height)
{
    TCWWin *window = CreatePuzzleWindow();
    // The window comes before its grid because the grid needs the window's host; until AdoptGrid
    // the window has none.
    window->AdoptGrid(std::make_unique<TGrid>(width, height, *this, window->Host()));
    return window;
}

TCWWin *TMain::CreatePuzzleWindow()
{
    auto *window = new TCWWin(*this);
    if (!Batch) {
        // The area becomes the window's owner. The window stays hidden until ShowPuzzleWindow, so
        // that a puzzle can be loaded before it is seen.
        mdi_->addSubWindow(window);
        window->hide();
    } else {
        // Outside the MDI area, an imported grid's window is found only through this list.
        std::erase_if(unseenWindows_, [](const QPointer<TCWWin> &gone) { return gone.isNull(); });
        unseenWindows_.emplace_back(window);
    }
    return window;
}

void TMain::ShowPuzzleWindow(TCWWin *window)
{
    window->show();
    const std::vector<TCWWin *> windows = PuzzleWindows();
    if (windows.size() == 2) {
        // With exactly two windows, an untitled puzzle that was never changed makes room for the
        // one being shown. One that is modified or busy stays open.
        TCWWin *other = windows[0] == window ? windows[1] : windows[0];
        if (other->Caption() == "Untitled" && !other->Grid().Modified() && !other->Busy)
            other->close();
    }
    // Counted again, because the untitled window may just have closed; a puzzle on its own is
    // shown maximized.
    if (PuzzleWindows().size() < 2)
        window->showMaximized();
    mdi_->setActiveSubWindow(window);
    widenForWholeBars();
}

void TMain::enableEditingActions()
{
    for (QAction *action : editingActions_)
        action->setEnabled(ActivePuzzleWindow() != nullptr);
}

void TMain::ShowEditingTools(bool visible)
{
    // With two or more puzzles open nothing changes. Only the first puzzle to open or the last to
    // close may switch the tools.
    if (PuzzleWindows().size() > 1)
        return;
    for (QAction *action : editingActions_)
        action->setVisible(visible);
    for (QMenu *menu : {windowMenu_, ui_->EditMenu, gridMenu_, clueMenu_})
        menu->menuAction()->setVisible(visible);
    editingToolsShown_ = visible;
    const TCWWin *window = ActivePuzzleWindow();
    updateToolButtons(window ? window->FillStateValue : 0);
}

void TMain::UpdateUndoButton()
{
    const TCWWin *window = ActivePuzzleWindow();
    // HasGrid must be tested before Grid() is used: a window made by CreatePuzzleWindow() has no
    // grid at first. Locked grids and running fills cannot be undone either.
    const bool possible = window && window->HasGrid() && window->FillStateValue == 0 &&
                          !window->Grid().Locked && window->Grid().History().Count() > 0;
    ui_->UndoBut->setEnabled(possible);
}

void TMain::StartupContinue(const std::vector<std::string> &startArguments)
{
    // The desktop's "-E" comes with the files the user opened; from the menu or the desktop icon
    // it comes alone, and that start is a plain one.
    const bool switched = !startArguments.empty() &&
                          (startArguments.front() == "-E" || startArguments.front() == "-e");
    // With "-E" and a file the files go through openDesktopFiles; with "-E" alone the switch is
    // dropped below and the start goes on as if there were no arguments.
    if (switched && startArguments.size() > 1) {
        ShowEditingTools(false);
        finishStartup();
        openDesktopFiles(startArguments);
        return;
    }
    const std::vector<std::string> arguments =
        switched ? std::vector<std::string>() : startArguments;
    // The main window is not shown yet, so neither are the puzzles opened meanwhile: each is
    // shown once it is, the last one opened in front.
    // What the files tell the user is shown once the puzzles it concerns are to be seen.
    std::vector<QPointer<TCWWin>> opened;
    TReadReport notices;
    for (const std::string &name : arguments) {
        try {
            TCWWin *file = nullptr;
            notices.Append(OpenPuzzleFile(name, file));
            opened.emplace_back(file);
            // Files of other programs' formats are not offered again from the recent list.
            const TPuzzleFileKind kind = PuzzleFileKindOf(name);
            // Just the recent entry is taken out again; the puzzle itself stays open.
            if (file && kind != TPuzzleFileKind::OldVersion && LowerFileExtension(name) != ".puz")
                RemoveRecentFile(file->Grid().FileName);
        } catch (const EAbort &) {
            // The first file that fails ends the loop, but those opened before it are kept and
            // shown. An abort ends it without a message.
            break;
        } catch (const ECaptionedError &error) {
            // The reader's own words; a second box would say less.
            ShowCaptionedError(this, error);
            break;
        } catch (const std::exception &) {
            ShowCouldNotOpen(name);
            break;
        }
    }
    // Fixed before the default template adds its window to opened, because the wizard at the end
    // is meant for a start without files.
    const bool openedNone = opened.empty();
    if (openedNone) {
        const auto noDefaultTemplate = [this] {
            RunMessageBox(this, "Could not open default template: " + LangSet().DefaultName,
                          "Open Error", MB_OK | MB_ICONERROR);
            ShowEditingTools(false);
        };
        // Both kinds of failure end in the same message and hide the editing tools, as no puzzle
        // is open then. A captioned error shows its own text first.
        try {
            TCWWin *window = NewFromDefaultTemplate(&notices);
            window->SetCaption("Untitled");
            window->Grid().FileName = "Untitled";
            UntitledCounter = 1;
            opened.emplace_back(window);
        } catch (const ECaptionedError &error) {
            ShowCaptionedError(this, error);
            noDefaultTemplate();
        } catch (const std::exception &) {
            noDefaultTemplate();
        }
    }
    // The main window has to be visible before the puzzles are shown in it.
    finishStartup();
    for (const QPointer<TCWWin> &window : opened)
        if (window)
            ShowPuzzleWindow(window);
    ShowReadNotices(notices);
    if (openedNone && Settings.NewAtStartUp)
        ShowStartWiz();
}

// The desktop's open request that no running copy was there to take: the files behind "-E" are
// opened as the channel's open command opens them, each failure told to the user.
void TMain::openDesktopFiles(const std::vector<std::string> &arguments)
{
    std::error_code error;
    for (const std::string &macro :
         SecondStartMacros(arguments, std::filesystem::current_path(error).string()))
        if (ExecuteDdeMacro(macro) != "OK")
            return;
}

void TMain::ShowCouldNotOpen(const std::string &fileName)
{
    RunMessageBox(this, "Couldn't open " + fileName, "Error", MB_OK | MB_ICONERROR);
}

void TMain::finishStartup()
{
    // The function is cleared once it has run, so the splash screen is finished at most once.
    if (finishSplash_)
        finishSplash_();
    finishSplash_ = nullptr;
    show();
    emit startupFinished();
}

void TMain::WindowClosed(TCWWin *)
{
    // Queued, so that the windows are counted after the call that reported the closing has
    // returned and not in the middle of it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            ShowEditingTools(!PuzzleWindows().empty());
            UpdateUndoButton();
        },
        Qt::QueuedConnection);
}

void TMain::UpdateZoomButtons(int zoom, int squareSize)
{
    // The window can be asked for its buttons before buildMenus has set them; then there is
    // nothing to update.
    if (!zoomIn_)
        return;
    // Either limit is enough to switch a button off: at a square size of 5 zooming out stops,
    // whatever the zoom.
    zoomOut_->setEnabled(zoom > MinZoom && squareSize > 5);
    zoomIn_->setEnabled(zoom < MaxZoom && squareSize < 300);
}

void TMain::zoom(bool in)
{
    TCWWin *window = ActivePuzzleWindow();
    if (!window)
        return;
    const int current = window->Grid().Layout.Zoom;
    // Halving 25 in whole numbers gives 12, and doubling that would give 24. The special case
    // leads back to 25, so the steps 100, 50, 25, 12 are the same both ways.
    const int next = in ? (current == 12 ? 25 : current * 2) : current / 2;
    // The view goes back to the origin before the squares change size, and the cursor is brought
    // into view once the new size holds.
    window->ScrollToOrigin();
    window->SetWindowZoom(next);
    window->ScrollCursorIntoView();
    SetStatusText("Zoom: " + std::to_string(next) + "%");
}

TStartWizDi *TMain::StartWizard() const
{
    return startWiz_;
}

void TMain::ShowStartWiz()
{
    // There is one wizard at a time: an earlier one is deleted, and deleting null does nothing.
    delete startWiz_;
    startWiz_ = new TStartWizDi(*this);
    startWiz_->ShowFirstPage(Settings.NewAtStartUp);
    // The wizard has no parent, to stay usable while it disables the main window; the desktop
    // is told all the same that it belongs over the main window, or it may stack it under it.
    startWiz_->winId();
    if (QWindow *own = windowHandle())
        startWiz_->windowHandle()->setTransientParent(own);
    startWiz_->show();
    startWiz_->raise();
    startWiz_->activateWindow();
}

void TMain::setSymmetry(int symmetry)
{
    if (TGrid *grid = ActiveGrid())
        grid->ChangeSymmetry(static_cast<TSymmetry>(symmetry));
}

void TMain::about()
{
    TAboutDi box(this);
    box.exec();
}

void TMain::ReplaceTemplate(const std::string &name, const std::string &fileName)
{
    // emplace keeps an entry that already exists, so the old template has to be erased first.
    templates_.erase(name);
    templates_.emplace(name, std::make_unique<TTemplate>(fileName));
}

void TMain::RemoveTemplate(const std::string &name)
{
    templates_.erase(name);
}

void TMain::AddRecentFile(const std::string &fileName)
{
    recent_.Add(fileName);
    UpdateWindowCaptions();
}

void TMain::RemoveRecentFile(const std::string &fileName)
{
    recent_.Remove(fileName);
    UpdateWindowCaptions();
}

bool TMain::IsBusy() const
{
    // The window is also disabled while the wizard is open, so either sign means that the user is
    // in the middle of something.
    return QApplication::activeModalWidget() != nullptr || !isEnabled();
}

namespace {

TRect rectOf(const QRect &rect)
{
    // QRect::right() is the last pixel inside, while TRect holds the first one beyond. A rectangle
    // at left 10 and 100 wide has right() 109 but Right 110, hence left plus width.
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

QRect qRectOf(const TRect &rect)
{
    return {rect.Left, rect.Top, rect.Width(), rect.Height()};
}

// "FAIL", then a tab and the reason when there is one, on the one line that an answer is.
std::string failedAnswer(std::string reason)
{
    if (reason.empty())
        return "FAIL";
    for (char &c : reason)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return "FAIL\t" + reason;
}

} // namespace

void TMain::RestoreFormPlacement(QWidget &form, const std::string &name,
                                 const std::vector<QWidget *> &inner, const std::string &flags)
{
    try {
        const std::unique_ptr<TRegistry> reg = OpenSettingsKey(true);
        const std::optional<TRect> stored = ReadPlacement(*reg, PlacementValueName(name));
        // Without a stored placement the form stays where it is, and its size is not fitted to the
        // screen either.
        if (!stored)
            return;
        const TRect bounds = ApplyPlacementFlags(*stored, {form.width(), form.height()}, flags);
        form.setGeometry(qRectOf(bounds));
        // At most two inner parts are kept, under the form's name with 1 and 2. SaveFormPlacement
        // must number them alike, and both need the parts in the same order.
        for (size_t i = 0; i < inner.size() && i < 2; ++i)
            if (const auto part = ReadPlacement(*reg, PlacementValueName(name, int(i) + 1)))
                inner[i]->setGeometry(qRectOf(*part));
    } catch (const ERegistryException &) {
        return;
    } catch (const ECaptionedError &error) {
        ShowCaptionedError(this, error);
        return;
    }
    const QScreen *screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    // The stored place may come from a larger screen, so the form is fitted to the one it is on
    // now.
    if (screen)
        form.setGeometry(qRectOf(
            FitFormToWorkArea(rectOf(form.geometry()), rectOf(screen->availableGeometry()))));
}

void TMain::SaveFormPlacement(const QWidget &form, const std::string &name,
                              const std::vector<QWidget *> &inner)
{
    ShowingCaptionedErrors(this, [&] {
        const std::unique_ptr<TRegistry> reg = OpenSettingsKey(true);
        WritePlacement(*reg, PlacementValueName(name), rectOf(form.geometry()));
        for (size_t i = 0; i < inner.size() && i < 2; ++i)
            WritePlacement(*reg, PlacementValueName(name, int(i) + 1),
                           rectOf(inner[i]->geometry()));
    });
}

void TMain::BringToFront()
{
    // While a modal dialog is open the main window takes no input, so the dialog is brought
    // forward instead.
    QWidget *target = QApplication::activeModalWidget();
    if (!target)
        target = this;
    if (target->isMinimized())
        target->showNormal();
    target->raise();
    target->activateWindow();
}

std::string TMain::ExecuteDdeMacro(const std::string &text)
{
    // An open new-puzzle wizard gives way to the other program.
    if (startWiz_)
        startWiz_->CancelClick();
    if (IsBusy())
        return "BUSY";
    const TDdeMacro macro = ParseDdeMacro(text);
    // The commands run in order and the first failure ends the macro; what the earlier ones did
    // stays done.
    for (const TDdeCommand &command : macro.Commands) {
        switch (command.Kind) {
        case TDdeCommand::Open:
            if (!OpenDdeFile(command.File, command.Name))
                return "FAIL";
            break;
        case TDdeCommand::Close:
            if (TCWWin *window = ActivePuzzleWindow())
                window->close();
            break;
        case TDdeCommand::Quit:
            close();
            return "OK";
        default:
            // No value means success. An empty text means failure without a reason and is answered
            // as plain "FAIL".
            if (const std::optional<std::string> failure = runChannelOutputCommand(command))
                return failedAnswer(*failure);
            break;
        }
    }
    // Completeness is looked at after the commands have run, so a macro that was not fully
    // understood still carries out the part that was, and is then answered "FAIL".
    return macro.Complete ? "OK" : "FAIL";
}

// An export or copy that another program asked for has no one at the screen to read a box: what
// a box would have said becomes the reason of the answer. Print and the export dialog are for the
// user, who answers their boxes.
std::optional<std::string> TMain::runChannelOutputCommand(const TDdeCommand &command)
{
    if (command.Kind == TDdeCommand::Print || command.Kind == TDdeCommand::ExportDialog)
        return runOutputCommand(command) ? std::nullopt : std::optional<std::string>("");
    // Declared outside the try block, so that it is in force for the whole command and its first
    // text can still be read afterwards.
    const SilentMessageBoxes silent;
    try {
        if (runOutputCommand(command))
            return std::nullopt;
        return silent.FirstText();
    } catch (const std::exception &error) {
        return std::string(error.what());
    }
}

namespace {

// Whether a bar shows only part of its items, the others behind its extension button.
bool cutShort(const QWidget &bar, const char *extensionName)
{
    // The extension button is a child that Qt itself creates and names. If it is not found under
    // that name, the bar counts as not cut short.
    const auto *extension = bar.findChild<const QWidget *>(extensionName);
    return bar.isVisible() && extension && extension->isVisible();
}

} // namespace

std::string TMain::DescribeState() const
{
    // The answer is one line with tabs between its fields, the active puzzle marked by a star: a
    // shown window with two puzzles gives "shown", then "*Untitled 15x15", then another caption
    // with its size.
    std::string state = isVisible() ? "shown" : "hidden";
    if (cutShort(*menuBar(), "qt_menubar_ext_button"))
        state += " (menus cut)";
    if (cutShort(*toolBar_, "qt_toolbar_ext_button"))
        state += " (tool bar cut)";
    const TCWWin *active = ActivePuzzleWindow();
    for (const TCWWin *window : PuzzleWindows()) {
        std::string caption = window->Caption();
        // A caption comes from a file name: no character of it may end the line or the field.
        for (char &c : caption)
            if (static_cast<unsigned char>(c) < ' ')
                c = '?';
        state += '\t';
        if (window == active)
            state += '*';
        state += caption + ' ' + std::to_string(window->Grid().Width()) + 'x' +
                 std::to_string(window->Grid().Height());
    }
    return state;
}

TClueDatabase *TMain::OpenClueDatabase(const std::string &path, TDatabaseOpening opening)
{
    return clueDatabases_.Open(path, opening == TDatabaseOpening::Quiet);
}

TDatabaseCluePrefs TMain::DatabaseCluePrefs() const
{
    // Two settings are packed into DatabaseFormats, bit 1 and bit 2: the value 3 turns both on, 2
    // just the last.
    return {Settings.DefDatabaseClue, Settings.RecentFirst, (Settings.DatabaseFormats & 1) != 0,
            (Settings.DatabaseFormats & 2) != 0};
}

std::string TMain::ClueDatabasePath(const TClueDatabase &database) const
{
    return clueDatabases_.PathOf(database);
}

std::string TMain::DefaultWordListName() const
{
    return LangSet().DefaultName;
}

int TMain::ScreenPixelsPerInch() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The logical resolution is cut to a whole number; without a screen 96 is used.
    return screen ? static_cast<int>(screen->logicalDotsPerInch()) : 96;
}

// The bars count before the main window first shows, when they have no height of their own yet:
// the tool bar above the puzzles and the tab panel below them.
int TMain::toolBarHeight() const
{
    int height = 0;
    for (const QToolBar *bar : {toolBar_, tabPanel_})
        if (bar->isVisibleTo(this))
            height += std::max(bar->height(), bar->sizeHint().height());
    return height;
}

int TMain::statusBarHeight() const
{
    return statusBar()->isVisibleTo(this)
               ? std::max(statusBar()->height(), statusBar()->sizeHint().height())
               : 0;
}

void TMain::SetCursorPositionText(const std::string &text)
{
    statusPanels_[0]->setText(QString::fromStdString(text));
}

void TMain::SetStatusText(const std::string &text)
{
    statusPanels_[1]->setText(QString::fromStdString(text));
}

void TMain::UpdateWindowCaptions()
{
    const std::string folder = currentFolder();
    for (TCWWin *window : PuzzleWindows()) {
        const TGrid &grid = window->Grid();
        // Untitled puzzles keep the caption they were given, since they have no path to shorten.
        if (grid.FileName.find("Untitled") == std::string::npos)
            window->SetCaption(ShortDisplayName(grid.FileName, folder) + grid.UnmodifiedSuffix());
    }
}

void TMain::ReleaseClueDatabase(TClueDatabase *database)
{
    clueDatabases_.Release(database);
}

std::vector<TWordListEntry> TMain::OpenWordLists() const
{
    std::vector<TWordListEntry> lists;
    for (const auto &[name, list] : wordLists_)
        lists.push_back({name, list.get()});
    return lists;
}

void TMain::SetGlobalDefaultListName(const std::string &name)
{
    Settings.GlobalDefaultList = name;
}

void TMain::DeleteWordFromList(const std::string &listName, const std::string &word)
{
    const auto found = wordLists_.find(listName);
    // A name that is no longer among the open lists is passed over without a message.
    if (found == wordLists_.end())
        return;
    try {
        // The list's rebuild takes scored words; the score of a word to remove does not count.
        // The grid holds the word in its letters ("DOG"), the list as it is written ("dog"):
        // they are matched by their letters.
        found->second->UpdateWords({}, {word + '\x01'}, {.Equivalent = true, .Quiet = true});
    } catch (const EAbort &) {
    } catch (const std::exception &error) {
        RunMessageBox(this, error.what(), "Delete word", MB_OK | MB_ICONERROR);
    }
}

int TMain::ShowHintOnce(const std::string &caption, const std::string &text, unsigned style,
                        unsigned hintBit)
{
    const auto bit = static_cast<int32_t>(hintBit);
    // 0 means that the user gave no answer, here because the hint was shown before. Callers must
    // not take it for Cancel.
    if (ShownHintsMask & bit)
        return 0;
    const int buttons = (style & MB_BUTTONMASK) == MB_OKCANCEL ? 2 : 1;
    // The leading colons pick the free function; without them the member would call itself.
    switch (::ShowHintOnce(caption, text, bit, buttons, 0)) {
    case HintOk:
        return IDOK;
    case HintCancel:
        return IDCANCEL;
    default:
        return 0;
    }
}

bool TMain::event(QEvent *event)
{
    // QMainWindow would show the tip as a status bar message, which covers the panels. It goes to
    // the text panel instead and is reported as handled.
    if (event->type() != QEvent::StatusTip)
        return QMainWindow::event(event);
    // Tips that arrive while the clue editor is the active window are dropped.
    if (!clueEditor_ || QApplication::activeWindow() != clueEditor_.get())
        SetStatusText(static_cast<QStatusTipEvent *>(event)->tip().toStdString());
    return true;
}

void TMain::closeEvent(QCloseEvent *event)
{
    for (TCWWin *window : PuzzleWindows()) {
        // The first puzzle that refuses to close keeps the program running; those closed before it
        // are not opened again.
        if (!window->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

TPasswordStores TMain::PasswordStores()
{
    // Null stands for a keyring that does not answer, which leaves the password file as the store.
    return {keyring_.Answers() ? &keyring_ : nullptr, &passwordFile_};
}

void TMain::readPasswords()
{
    // The keyring is asked only by those who use a password, so that nobody else meets its
    // unlock prompt.
    Settings.KeepPasswordsInFile = passwordFile_.Exists();
    if (Settings.UserName.empty() && Settings.ProxyName.empty())
        return;
    try {
        ReadPasswords(Settings, PasswordStores());
        // Set after a successful read alone. doDestroy relies on it: after a failed read, with
        // both passwords empty and no password file, nothing is written over what the store may
        // hold.
        passwordsRead_ = true;
    } catch (const EPasswordStoreError &error) {
        RunMessageBox(this, error.what(), "Error", MB_OK | MB_ICONERROR);
    }
}

void TMain::doDestroy()
{
    // The settings are written at most once, and not at all when SettingsRestored is set, so that
    // this session's values do not replace those in the store.
    if (destroyed_ || SettingsRestored)
        return;
    destroyed_ = true;
    keepWindowBounds();
    // The recent files and shown hints are kept apart from Settings while the program runs and are
    // copied back just before the write.
    Settings.RecentFiles = recent_.Names();
    Settings.ShownHints = static_cast<uint32_t>(ShownHintsMask.load());
    try {
        saveWordDialogPlacements();
        const std::unique_ptr<TRegistry> reg = OpenSettingsKey(true);
        WriteExitSettings(*reg, Settings, currentFolder());
        // Written here, where a failure can still be told.
        reg->CloseKey();
        if (passwordsRead_ || !Settings.Password.empty() || !Settings.ProxyPass.empty() ||
            passwordFile_.Exists())
            WritePasswords(Settings, PasswordStores());
    } catch (const std::exception &error) {
        RunMessageBox(this, error.what(), "Error", MB_OK | MB_ICONERROR);
    }
}
