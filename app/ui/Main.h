#pragma once

#include "app/ClueDatabaseCache.h"
#include "app/Passwords.h"
#include "app/ProgramBackup.h"
#include "app/PuzzleResize.h"
#include "app/RecentFiles.h"
#include "app/Settings.h"
#include "app/SharedResources.h"
#include "app/ui/AddGridDi.h"
#include "clues/ClueDatabase.h"
#include "clues/ui/ClueDatabaseBoxes.h"
#include "formats/ImportSession.h"
#include "model/GridFileServices.h"
#include "model/MainServices.h"
#include "model/RandomGenerator.h"
#include "output/PrintOptions.h"
#include "platform/KeyringPasswords.h"
#include "platform/PasswordFile.h"
#include "words/ui/WordListBoxes.h"

#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class Main;
}

class QAction;
class QDialog;
class QIcon;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QTabBar;
class QToolBar;
class TAutoFindDi;
class TCharMapDi;
class TCWWin;
class TEditDi;
class TAnagDi;
class TMainHeaderDi;
class TStartWizDi;
class TPageSetupDi;
class TThePrintDi;
class TVocabDi;
class TWordFindDiQV;
class TGrid;
class TRegistry;
class TStream;
struct TDdeCommand;
struct TExportEnvironment;
struct TOpenChoice;

/// The keys held while a file is opened by the user: Ctrl opens a blank copy to be saved under
/// a new name. Files that other programs or the command line open get none.
struct TOpenKeys
{
    bool Ctrl = false;
    bool Shift = false;
};

/// How a puzzle file is opened: as a template (a new untitled puzzle from it), without showing
/// its window, into a template's layout (imported files), with the keys the user held.
struct TOpenOptions
{
    bool AsTemplate = false;
    bool NoShow = false;
    std::string TemplateName{};
    TOpenKeys Keys{};
};

/// The main window: the MDI frame that holds one window per open puzzle, the settings holder
/// of the whole program and the keeper of the resources all puzzles share.
class TMain : public QMainWindow,
              public TMainServices,
              public TGridFileServices,
              public TImportTarget
{
    Q_OBJECT

public:
    /// Reads the settings (setting up a first start), the word lists and the templates. Throws
    /// ENotInstalled when the program has no settings at all. hideSplash hides the splash at
    /// once; finishSplash removes it once it has been up long enough.
    TMain(const std::string &programFolder, std::function<void()> hideSplash = {},
          std::function<void()> finishSplash = {});
    ~TMain() override;

    TSettings Settings;
    /// Set while files are read in the background: their windows are not shown.
    bool Batch = false;
    /// Set while an importer builds a puzzle.
    bool Importing = false;
    /// The number behind "Untitled" of new puzzles.
    int UntitledCounter = 0;
    /// Set while a puzzle window is made that stays hidden until its maker shows it.
    bool QuietCreation = false;
    /// The size wanted for the next puzzle window; a height of 0 takes the file's size.
    int NextGridWidth = 0;
    int NextGridHeight = 0;
    /// Set when the registry was restored from a backup: the exit writes nothing.
    bool SettingsRestored = false;

    const TWordListTable &WordLists() const { return wordLists_; }
    const std::vector<std::string> &ThemeLists() const { return themeLists_; }
    /// The vocabulary and word-search dialog: made on first use, kept until exit.
    TVocabDi &VocabDialog();
    const TTemplateTable &Templates() const { return templates_; }

    /// The user's first start: the default word list takes the English variety chosen at
    /// installation, and the use count and the outside dictionaries' key are written.
    void FirstRunSetup(TRegistry &reg);
    /// The old-format clue databases of the program folder converted into the clue-database
    /// folder, once after an installation asked for it ("V8fullinst" -1); the setting then
    /// reads 1.
    void ConvertInstalledClueDatabases(TRegistry &reg);

    /// The start-up work once the message loop runs: opens the files of the command line (or a
    /// new puzzle), then, when the splash has been up long enough, shows the main window. A
    /// first argument "-E" followed by files asks for no start-up puzzle: the desktop starts the
    /// program so with the files the user opened, which are then opened as a running copy opens
    /// the files it is handed. "-E" alone starts as a start with no argument does. File names
    /// are whole paths.
    void StartupContinue(const std::vector<std::string> &startArguments);

    TCWWin *ActivePuzzleWindow() const;
    TGrid *ActiveGrid() const;
    std::vector<TCWWin *> PuzzleWindows() const;
    /// A new, hidden puzzle window with a grid of that size.
    TCWWin *CreatePuzzleWindow(int width, int height);
    /// A new, hidden puzzle window whose grid a reader makes next.
    TCWWin *CreatePuzzleWindow();
    void ShowPuzzleWindow(TCWWin *window);
    void ShowEditingTools(bool visible);
    /// The tool buttons and the tab panel follow the active puzzle (its view, its mouse mode).
    void UpdateToolButtons();
    /// The program's own icon.
    static QIcon ProgramIcon();
    /// The Undo button is enabled when the active puzzle has something to undo and may change.
    void UpdateUndoButton();
    /// A new puzzle from the default template. Throws EAbort when there is none. What the
    /// template tells the user is added to the notices when they are wanted.
    TCWWin *NewFromDefaultTemplate(TReadReport *notices = nullptr);
    /// "Couldn't open " and the file name.
    void ShowCouldNotOpen(const std::string &fileName);
    /// File > Information: the puzzle information of the window's puzzle, from which
    /// "&Statistics..." opens its statistics.
    void ShowPuzzleInfo(TCWWin &window);
    /// Saves the window's puzzle under its file name (or asks for one); false when it was not
    /// saved. silent: no Save As after a failed write.
    bool SaveWindow(TCWWin &window, bool silent);
    /// Asks for a new name and saves there; false when cancelled or not saved.
    bool SaveWindowAs(TCWWin &window);

    /// Opens a puzzle file by its extension into a new window (or into the given one) and
    /// returns what the file tells the user, unshown. Throws ECaptionedError with what to tell
    /// the user when it could not, or EAbort when there is nothing to tell.
    TReadReport OpenPuzzleFile(const std::string &fileName, TCWWin *&window,
                               const TOpenOptions &options = {});
    /// Reads a native file from its start: the header, then the grid into a new window (or the
    /// given one), and returns what the file tells the user (a locked grid adds its hint).
    /// Throws ECaptionedError with what to tell the user when it could not; a window it made is
    /// then closed, a given one keeps its puzzle as it was.
    TReadReport LoadNativePuzzle(TStream &stream, TCWWin *&window,
                                 const TOpenOptions &options = {});
    /// A new puzzle from a listed template (or a template file), of the wanted size (0 height:
    /// the template's), titled "Untitled" with the next number. What the template tells the user
    /// is added to the notices when they are wanted.
    TCWWin *NewPuzzleFromTemplate(const std::string &templateName, int width, int height,
                                  TReadReport *notices = nullptr);
    /// Opens a file, with a listed template's settings when one is named. What the files tell
    /// the user is added to the notices when they are wanted.
    TCWWin *OpenWithTemplate(const std::string &fileName, const std::string &templateName,
                             TOpenKeys keys, TReadReport *notices = nullptr);
    /// Opens a file and gives it the settings, not the layout, of a template; returns what the
    /// two files tell the user. When either cannot be read, a window it opened is closed again.
    TReadReport ApplyTemplateToFile(const std::string &fileName, const std::string &templateFile,
                                    TCWWin *&window, TOpenKeys keys);
    /// Shows what a read file tells the user, each notice in its box; a hint only while its bit
    /// is not in the shown-hints mask.
    void ShowReadNotices(const TReadReport &report);
    /// Opens a puzzle file for a batch command (the batch flag set): no window is shown and
    /// nothing the file tells is; the window goes with the pointer. Throws as OpenPuzzleFile.
    std::unique_ptr<TCWWin> ReadUnseen(const std::string &fileName);
    /// File > Open.
    void Open1Click();
    /// Opens the recent file at that place of the list.
    void ReopenFile(size_t index);
    /// Files dropped on the main window: the first one opens, unless the window is busy.
    void WMDropFiles(const std::vector<std::string> &files);
    /// Sizes the main window round a new puzzle window.
    void SizeMainFormToGrid(TCWWin &window);
    /// The keys held at this moment.
    static TOpenKeys CurrentOpenKeys();

    /// The Open and Save As dialogs; tests put their own choices here.
    std::function<TOpenChoice(const std::vector<std::string> &templateNames)> ChooseFilesToOpen;
    std::function<std::optional<std::string>(const std::string &suggested,
                                             const std::string &folder)>
        ChooseSaveName;
    /// The template name dialog; chooseOnly offers the listed names alone. Tests put their
    /// own answers here.
    std::function<std::optional<std::string>(const std::vector<std::string> &names,
                                             bool chooseOnly)>
        ChooseTemplateName;
    /// Grid > Code hint letters: the input box (the letters the puzzle gives in, the answer out;
    /// the letters unchanged when cancelled). Tests put their own answers here.
    std::function<std::string(const std::string &current)> AskCodeHintLetters;
    /// The re-size dialog; tests put their own answers here.
    std::function<std::optional<TResizePlacement>(TCWWin &window)> ChooseResizePlacement;
    /// The open dialog of Edit > "Insert image file..." (the file chosen, empty when cancelled);
    /// tests put their own answers here.
    std::function<std::string()> ChooseImageFile;
    /// Lists a template saved under that name, in place of one of the same name.
    void ReplaceTemplate(const std::string &name, const std::string &fileName);
    /// Takes a template whose file has gone off the list.
    void RemoveTemplate(const std::string &name);
    /// The captions of the File menu's recent files, made anew from the list.
    std::vector<std::string> RecentFileCaptions();
    /// File > New: a new new-puzzle wizard (an open one goes first), shown without being modal.
    void ShowStartWiz();
    /// The open new-puzzle wizard; null when none is open.
    TStartWizDi *StartWizard() const;
    /// The window has closed and is going.
    void WindowClosed(TCWWin *window);
    void UpdateZoomButtons(int zoom, int squareSize);
    void AddRecentFile(const std::string &fileName);
    void RemoveRecentFile(const std::string &fileName);
    /// A modal dialog is open or the main window is disabled.
    bool IsBusy() const;
    /// Puts a dialog, and up to two of its inner controls, where the user last left them (with
    /// "H" or "W" among the flags its height or width stays); then fits it onto its screen.
    void RestoreFormPlacement(QWidget &form, const std::string &name,
                              const std::vector<QWidget *> &inner = {},
                              const std::string &flags = {});
    /// Keeps the bounds of a dialog and of up to two of its inner controls.
    void SaveFormPlacement(const QWidget &form, const std::string &name,
                           const std::vector<QWidget *> &inner = {});
    /// Brings the main window, or the modal dialog in front of it, to the user.
    void BringToFront();
    /// Runs a macro that another program sent; the answer is "OK", "FAIL" (a command failed or
    /// the macro broke off; an export that failed adds a tab and the reason, and shows no box)
    /// or "BUSY" (a modal dialog is open: nothing was run).
    std::string ExecuteDdeMacro(const std::string &text);
    /// What the program shows, for the user's other programs and scripts: "shown" or "hidden"
    /// for the main window, followed by " (menus cut)" or " (tool bar cut)" when the window is
    /// too narrow for all of them, then for each puzzle window a tab, its caption, a blank and
    /// its grid size as width "x" height, the active window marked by a leading "*".
    std::string DescribeState() const;
    /// Opens a file for another program, with a template's settings when one is named; false
    /// when it cannot be opened. The user at the screen asked for the file: what it tells, or
    /// why it could not be opened, is shown as File > Open shows it, once the caller has its
    /// answer.
    bool OpenDdeFile(const std::string &fileName, const std::string &templateName);

    /// The one clue editor of the program, made on first use and kept until exit.
    TEditDi &ClueEditor();

    /// Adds the clues of puzzle files the user picks to a database, each dated with its file's
    /// date when the user wants, and tells how many there were.
    void AddPuzzleFilesToDatabase(TClueDatabase &database);
    /// Adds the grid patterns of puzzle files the user picks to a grid library, each named by
    /// the name pattern the user gives, and tells how many were added. The library is saved
    /// only when every file was read.
    void AddGridsToLibrary();
    /// Merges grid libraries the user picks into another; the target is saved only when every
    /// library was read.
    void Mergegridlibraries1Click();
    /// The grid-library dialog (pattern name, library chosen first); tests put their own
    /// answers here.
    std::function<std::optional<TGridLibraryChoice>(const std::string &name,
                                                    const std::string &library)>
        ChooseGridLibrary;

    /// Options > "Backup files and settings...": the user's files and settings into one
    /// cabinet, "Last list backup" naming it once it is whole.
    void BackupMenClick();
    /// Options > "Revert from backup file...": the files and settings of a backup put back,
    /// then the program closes without writing its settings over the restored ones.
    void RestoreMenClick();
    /// The backup's save dialog (the proposed file in) and open dialog (the folder in); each
    /// gives the chosen file, empty when cancelled. Tests put their own answers here.
    std::function<std::string(const std::string &proposed)> ChooseBackupToWrite;
    std::function<std::string(const std::string &folder)> ChooseBackupToRestore;

    /// Options > "Preferences..." and the items that open it at another page: the program-wide
    /// settings, kept for the next start when "Save as default" is ticked.
    void EditPref(int page);
    /// Options > "Re-enable all hint messages": every one-time hint shows again.
    void EnableHintMenClick();
    /// Help > Contents: the manual's first page.
    void ContentstF11Click();
    /// The keyboard page of the manual, made from the shortcuts of the menus and the tool bar
    /// as they stand, and those of the clue editor.
    QString KeyboardHelpPage();

    /// The first panel of the status bar: where the cursor is.
    void SetCursorPositionText(const std::string &text);

    // --- The word tools ------------------------------------------------------------------------
    /// The single AutoFind dialog, made on first use at the place it was last left.
    TAutoFindDi &GetAutoFindDialog();
    /// The single Find Word dialog; while it is hidden it takes the open lists anew.
    TWordFindDiQV &GetFindWordDialog();
    /// Find Word for a grid's slot: the search text (a pattern or an expression) searched at once,
    /// words no longer than maxLength, the grid's default list selected; the match the user
    /// selects is previewed in the grid's selected run (inRun) or in the cursor's word.
    void ShowFindWord(TGrid *grid, const std::string &search, int maxLength, bool inRun);
    /// The single Find Anagrams window, made on first use at the place it was last left and
    /// owned by the window it is opened from, so that it stays usable beside a modal clue
    /// editor.
    TAnagDi &GetAnagramDialog(QWidget *owner = nullptr);
    /// Hides the Find Word and Find Anagrams windows, which a modal dialog would block.
    void HideWordDialogs();
    /// Words > Word List Manager...: the manager, shown modally; refused while a fill runs,
    /// since the lists it changes are the ones a fill reads.
    void ShowWordMan();
    /// Frees the Find Word, AutoFind and Find Anagrams windows, which hold open lists.
    void FreeWordDialogs();
    /// Opens every list of the word-list folder again (the word windows go first) and lists the
    /// theme lists again.
    void ReloadWordLists();
    /// Lists the theme lists again, also in the vocabulary dialog.
    void ReloadThemeLists();
    /// Words > Find Word...: the dialog bound to the active grid, unless the clue editor is
    /// open, to which the dialog then gives its words.
    void FindWord1Click();

    // --- The fill tool bar ------------------------------------------------------------------
    /// Shows the fill tool bar for the active window's fill state (0 editing: hidden, 1 a fill
    /// searches, 2 a fill is on show); the commands that change the grid are off while it
    /// shows.
    void SetFillPanelState(int state);
    /// Clicks the tool bar's button of a fill command (Accept, Cancel, "<", "Next >"), only
    /// when it is shown and enabled.
    void ClickFillButton(int32_t command);
    /// Whether the fill tool bar's "Next >" can be used: the fill can go on.
    bool CanGoToNextFill() const;
    /// A layout builder stopped to try another grid size: once the event loop runs again, a
    /// puzzle of the grid's size plus the size step replaces the active window's and the build
    /// starts again in it.
    void PostRetryVocabSize();
    /// The size step of a retry, cleared as it is taken: a build that finds one skips its
    /// dialog and builds with the options as they stand.
    bool TakeRetrySizeStep();

    // TMainServices
    void SetStatusText(const std::string &text) override;
    void UpdateWindowCaptions() override;
    bool EditWithNumbers() const override { return Settings.EditWithNums; }
    bool KeepCluesWithText() const override { return Settings.NoOrphanClues; }
    void SetKeepCluesWithText(bool keep) override { Settings.NoOrphanClues = keep; }
    TDatabaseCluePrefs DatabaseCluePrefs() const override;
    void ReleaseClueDatabase(TClueDatabase *database) override;
    TRandomGenerator &ProgramRandom() override { return random_; }
    std::vector<TWordListEntry> OpenWordLists() const override;
    bool UseGlobalLists() const override { return Settings.UseGlobalLists; }
    std::string GlobalDefaultListName() const override { return Settings.GlobalDefaultList; }
    void SetGlobalDefaultListName(const std::string &name) override;
    void DeleteWordFromList(const std::string &listName, const std::string &word) override;
    int ShowHintOnce(const std::string &caption, const std::string &text, unsigned style,
                     unsigned hintBit) override;

    /// The template imports are built from: the default template when it is listed, else the
    /// first listed one; empty when there is none.
    std::string DefaultTemplateName() const;

    // TImportTarget
    void SetImporting(bool on) override;
    TGrid &NewGridForImport(const TImportRequest &request, int width, int height) override;
    void DiscardImport(TGrid &grid) override;

    // TGridFileServices
    std::string DefaultWordListName() const override;
    std::string ClueDatabaseFolder() const override { return Settings.DatabaseDir; }
    int ScreenPixelsPerInch() const override;
    TClueDatabase *OpenClueDatabase(const std::string &path, TDatabaseOpening opening) override;
    std::string ClueDatabasePath(const TClueDatabase &database) const override;
    std::string ThemeListFolder() const override { return Settings.ThemesFolder(); }
    void HideClueMenu() override { updateClueMenu(); }

    /// The program's printer, and its print dialog, made on first use and kept. The printer
    /// starts on its queue's default paper, or without printers on the locale's.
    QPrinter &Printer() const;
    TThePrintDi &PrintDialog();
    /// The page-header editor, made on first use and kept.
    TMainHeaderDi &HeaderDialog();
    /// File > Page setup...: the page margins, kept in the settings and the registry.
    void Pagesetup1Click();
    /// The settings printing reads: margins, clue-list settings, the default page headers and
    /// the printer's paper.
    TPrintSettings PrintSettings() const;
    /// Where the passwords of the settings are kept: the keyring when one answers (asked on
    /// first use), and the user's password file.
    TPasswordStores PasswordStores();
    /// What exports read: the exports folder (made when missing), the clue-list and print
    /// settings.
    TExportEnvironment ExportEnvironment() const;
    /// The save dialog of exports (a filter such as "PDF|*.pdf" in, the file chosen out, empty
    /// when cancelled); tests put their own answers here.
    std::function<std::string(const std::string &filter)> ChooseExportFile;

signals:
    /// The start-up work is done: the splash goes and the main window shows.
    void startupFinished();

protected:
    /// The long hints of the controls go to the status bar's second panel (DisplayHint), except
    /// while the clue editor is the active window.
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void restoreWindowBounds(bool keptByUser);
    void keepWindowBounds();
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void readPasswords();
    void doCreate(const std::function<void()> &hideSplash);
    bool runOutputCommand(const TDdeCommand &command);
    std::optional<std::string> runChannelOutputCommand(const TDdeCommand &command);
    void tellCouldNotOpenLater(const std::string &fileName, std::exception_ptr failure);
    void showReadNoticesLater(const TReadReport &notices);
    bool copyClipboardPosition(TCWWin &window, int position);
    void setOpenFileName(TCWWin &window, const std::string &fileName, TOpenKeys keys);
    void openOneFile(const std::string &fileName, TOpenKeys keys);
    /// Imports a file of another program's format into a new window; returns what the import
    /// tells the user.
    TReadReport importFile(const std::string &fileName, const std::string &templateName,
                           TOpenKeys keys, TCWWin *&window);
    TCWWin *windowOf(const TGrid &grid) const;
    int toolBarHeight() const;
    void widenForWholeBars();
    int statusBarHeight() const;
    void finishStartup();
    void openDesktopFiles(const std::vector<std::string> &arguments);
    void loadWordLists();
    std::shared_ptr<TClueDatabase> openClueDatabase(const std::string &path, bool quiet);
    void buildMenus();
    void buildFileMenu();
    void buildClueMenu();
    void buildEditMenu();
    void buildToolBar();
    void buildTabPanel();
    void checkGridButClick();
    void updateToolButtons(int fillState);
    void buildGridCommands();
    void gridMenuClick();
    void deleteAllMenuClick();
    void updateEditMenu();
    void updateContinuationItems(bool possible);
    void insCharMenClick();
    void buildPictureItems();
    void buildViewMenu();
    void buildPrintMenu();
    void buildWebMenu();
    void buildExportMenu();
    void fillExportFormatMenu();
    void updateClueMenu();
    /// The File items that need a puzzle, enabled while one is active.
    void enableEditingActions();
    void buildFillPanel();
    void buildVocabMenus();
    void buildRefillPopup();
    void refillPopupPopup();
    void buildSizePopup();
    void refillButClick();
    void changeSizeMenClick(int step);
    void retryVocabSize();
    void fillCommand(int32_t command);
    void changePriority(int priority);
    void updateWordsMenu();
    void buildWordsMenu();
    void showWordDialog(QDialog &dialog);
    bool insertIntoClueEditor(const std::string &text);
    void selectDefaultList(TWordFindDiQV &dialog, const TGrid *grid);
    void saveWordDialogPlacements();
    void tileTopToBottom();
    void updateWindowMenu();
    void updateRecentFilesMenu();
    void zoom(bool in);
    void setSymmetry(int symmetry);
    void about();
    void buildOptionsMenu();
    void buildHelpMenu();
    void doDestroy();
    void setUpBackupDialogs();
    TBackupPlaces backupPlaces() const;

    std::unique_ptr<Ui::Main> ui_;
    mutable std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<TThePrintDi> printDialog_;
    std::unique_ptr<TMainHeaderDi> headerDialog_;
    std::unique_ptr<TPageSetupDi> pageSetupDialog_;
    QMdiArea *mdi_ = nullptr;
    QMenu *fileMenu_ = nullptr;
    QMenu *windowMenu_ = nullptr;
    QToolBar *toolBar_ = nullptr;
    // The tab panel below the puzzles: view tabs, zoom, mouse modes, Check grid, Web publish.
    QToolBar *tabPanel_ = nullptr;
    QTabBar *viewTabs_ = nullptr;
    // Off while no puzzle window is open, or after "-E".
    bool editingToolsShown_ = true;
    QLabel *statusPanels_[2] = {};
    QAction *recentSeparator_ = nullptr;
    std::vector<QAction *> recentActions_;
    std::vector<QAction *> editingActions_;
    QAction *zoomIn_ = nullptr;
    QAction *zoomOut_ = nullptr;
    QMenu *gridMenu_ = nullptr;
    QMenu *clueMenu_ = nullptr;
    std::unique_ptr<TEditDi> clueEditor_;
    // Edit > Insert character: made on first use, kept (a child of the main window).
    QPointer<TCharMapDi> insertCharDi_;
    std::vector<QAction *> symmetryActions_;
    std::vector<QAction *> windowActions_;
    QMenu *refillPopup_ = nullptr;
    // The Refill menu's items, by what they do.
    QAction *refillNewOptions_ = nullptr;
    QAction *refillFromBeginning_ = nullptr;
    QAction *wordsUsed_ = nullptr;
    QAction *checkSimilar_ = nullptr;
    QAction *nextHigherScore_ = nullptr;
    QAction *deleteFill_ = nullptr;
    QAction *next10_ = nullptr;
    QAction *next100_ = nullptr;
    QAction *from10_ = nullptr;
    QAction *from100_ = nullptr;
    std::vector<QAction *> priorityActions_;
    // Made on first use, kept until exit (children of the main window).
    TAutoFindDi *autoFindDi_ = nullptr;
    TWordFindDiQV *findWordDi_ = nullptr;
    // Owned by the window it was last opened from.
    QPointer<TAnagDi> anagramDi_;
    // The layout builders' Size menu: two squares larger (+2) or smaller (-2).
    QMenu *sizePopup_ = nullptr;
    QAction *twoLarger_ = nullptr;
    QAction *twoSmaller_ = nullptr;
    int retrySizeStep_ = 0;
    TRandomGenerator random_;
    TWordListBoxes wordListBoxes_;
    TWordListTable wordLists_;
    std::vector<std::string> themeLists_;
    std::unique_ptr<TVocabDi> vocabDi_;
    // Deletes itself when it closes.
    QPointer<TStartWizDi> startWiz_;
    // The windows made while Batch is set, which stay outside the MDI area.
    std::vector<QPointer<TCWWin>> unseenWindows_;
    TTemplateTable templates_;
    TRecentFiles recent_;
    // The open clue databases, shared by the puzzles that use them; they ask their questions
    // in boxes.
    TClueDatabaseBoxes clueDatabaseBoxes_;
    TClueDatabaseCache clueDatabases_{
        [this](const std::string &path, bool quiet) { return openClueDatabase(path, quiet); }};
    bool destroyed_ = false;
    // The size the user last gave the window (or the one kept from the last session): fitting
    // the window to a lone grid never makes it smaller than this.
    QSize userSize_;
    // The size the window was last fitted to, told apart from the user's own resizing when the
    // window system reports it later.
    QSize fittedSize_;
    std::function<void()> finishSplash_;
    TKeyringPasswords keyring_;
    TPasswordFile passwordFile_ = TPasswordFile::ForCurrentUser();
    // The passwords were read from their stores: they are written back at exit.
    bool passwordsRead_ = false;
};
