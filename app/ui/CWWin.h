#pragma once

#include "app/GridProperties.h"
#include "app/PuzzleResize.h"
#include "model/MainServices.h"
#include "model/ui/GridControlHost.h"
#include "model/ui/GridWidget.h"

#include <QMdiSubWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QScrollArea;
class TGridSheet;
class QTimer;
class TFillHost;
class TFillThread;
class TClueSquare;
class TGrid;
class TKeyWord;
class TMain;
class TPuzzleFillHost;
class TPuzzleSudokuHost;
class TVocabDi;
class TWordsUsedDi;
struct TAutoFindSlot;
struct TGridFillRequest;

/// The window of one open puzzle: an MDI child of the main window that owns the puzzle's grid,
/// shows it, and asks before a changed puzzle is closed.
class TCWWin : public QMdiSubWindow, private TGridControlHost
{
    Q_OBJECT

public:
    /// A new puzzle window with a new, empty grid of width x height squares; hidden until the
    /// opener shows it.
    TCWWin(TMain &main, int width, int height);
    /// A puzzle window whose grid a reader makes next (AdoptGrid); it is its grid's host.
    explicit TCWWin(TMain &main);
    ~TCWWin() override;

    /// Takes over the grid made for this window, replacing any it had.
    void AdoptGrid(std::unique_ptr<TGrid> grid);
    /// The host that a grid made for this window must be given.
    TGridHost &Host() { return *this; }
    bool HasGrid() const { return grid_ != nullptr; }
    TGrid &Grid() { return *grid_; }
    const TGrid &Grid() const { return *grid_; }
    TMain &Main() { return main_; }

    /// The caption shown in the title bar and the Window menu.
    std::string Caption() const;
    void SetCaption(const std::string &caption);

    /// While set (an export dialog of this puzzle is open), activation does nothing.
    bool Busy = false;
    /// The file's modification time as this window last read or wrote it; 0 when unknown.
    double SaveTime = 0;
    int FillStateValue = 0;
    /// The running layout builder keeps the grid's own size and pattern.
    bool BuilderInFixedGrid() const { return builderFixedGrid_; }

    /// Fits the grid view to the grid's square size and zoom.
    void SetWindowZoom(int zoom);
    /// Shows the puzzle as the solver sees it.
    void ShowPuzzleView();
    /// Scrolls both bars back to their start.
    void ScrollToOrigin();
    /// Scrolls so that the cursor square shows.
    void ScrollCursorIntoView() { ScrollToCursor(); }
    /// The distance of the grid from the window's left and top edges.
    int GridOffset() const { return gridOffset_; }
    /// What the window's own frames take of its width or height, both sides together.
    int FrameWidths() const;
    /// The grid's size in pixels at the current zoom.
    QSize GridPixelSize() const;
    /// Unless maximised, the window takes the size of its grid and margin, as far as the main
    /// window's client area allows.
    void FitToGrid();

    /// Saves the puzzle's settings as a named template.
    void SaveasTem();
    /// Clue > Edit clue: the clue editor for the entry under the cursor, modal; the selection is
    /// cleared afterwards.
    void EditClueMenuClick();
    /// The clue-square editor for a clue square; on OK its lines, line count, arrows and
    /// offsets are the square's, and Previous or Next go on to the clue square before or after.
    void EditClueSquare(TClueSquare &square);
    /// Moves the cursor to the next (+1) or previous (-1) clue square, wrapping, and edits it.
    void NextClueSquare(int step);
    /// Clue > Database manager: the clue-database manager for this puzzle's database.
    void Browseclues1Click();
    /// Clue > Use clues from database: complete entries without a clue take one from a chosen
    /// database, which may become the puzzle's own.
    void AddDataCluesMenClick();
    /// Clue > Add puzzle clues to database: the puzzle's clues go to a chosen database; the
    /// puzzle keeps the database it had.
    void AddPuzCluesMenuClick();
    /// Clue > Review/edit clues: every clue of the puzzle in the review window, modal.
    void ReviewCluesMenuClick();
    /// Clue > Import clues: the lines of a text file the user picks become the clues, which
    /// the review then shows.
    void ImportClueMenClick();
    /// The one-time hint of reviewing clues that are not in numbered order.
    static constexpr unsigned ReviewOrderHintBit = 4096;

    /// Clue > Clue properties (also the export dialog's button): how the clue lists are laid
    /// out and printed.
    void EditClueFormat();
    /// Grid > Properties (also the export dialog's button): the single "Grid Properties"
    /// dialog, filled from the grid; OK applies it.
    void ChangeGridProperties();
    /// Gives the grid the dialog's values, from the top left, renumbered and zoomed anew; the
    /// letters, blocks and clues stay.
    void ApplyGridProperties(const TGridPropertyValues &values);
    /// Grid > Font: the face and style of the grid's letters (their size stays a share of the
    /// square).
    void Font1Click();

    /// Edit > Replace letters: letters of the grid and of the answers replaced as the user asks.
    void RepLetmenClick();
    /// Words > Key words: the key words of the puzzle to rename or delete, with the options that
    /// circle them; preselect is the key word the dialog starts on.
    void KeywordMenClick(const TKeyWord *preselect = nullptr);
    /// Edit > Square properties: the "Square properties" dialog for the cursor square or the
    /// selected squares.
    void SquarePropertiesClick();
    /// Edit > "Paste image...": the clipboard's picture placed over a block of squares.
    void Pasteimage1Click();
    /// Edit > "Insert image file...": a picture file placed over a block of squares; an icon
    /// file is refused.
    void Insertimagefromfile1Click(const std::string &fileName);
    /// Whether a picture can be pasted or inserted now: a grid that may change, and no fill.
    bool CanInsertPicture() const;

    /// Grid > Lock grid: locks the grid against editing, or unlocks it.
    void LockGridMenClick();
    // --- The Edit menu -------------------------------------------------------------------------
    /// A command on the current word may run: no fill, the editing view, the cursor on a letter
    /// square.
    bool WordCommandAllowed() const;
    /// Current word > Copy (and Cut): the word through the cursor on the clipboard, as the clue
    /// lists show its answer, or with question marks while it has gaps; cut deletes it after.
    void CopyWord(bool cut);
    /// Current word > Paste: the clipboard's text written over the current word.
    void DoPaste();
    /// Current word > Delete: the current word's letters go, except where a crossing word is
    /// complete.
    void DeleteMenuClick();
    /// Current word > Delete from list: the word goes from the default word list, then from the
    /// grid.
    void DelWMenClick();
    /// Current word > Select word.
    void SelWordClick();
    /// Current word > Continue word across / down: the cursor's word runs on into the other
    /// direction at its end, or stops doing so.
    void DoAcMenClick(TWordDirection d);
    /// Edit > Change case: the letters of the selected squares, or of the cursor square, swap
    /// between upper and lower case.
    void ChangecaseMenClick();
    /// Edit > Select symmetric squares: the cursor square and its partners by the symmetry.
    void SelSymSqMenClick();
    /// Edit > Select letters visible in puzzle: every square whose letter the puzzle gives.
    void SelLetVisMenClick();

    // --- The Grid menu -------------------------------------------------------------------------
    /// Grid > Style checking: the style of the item, or none when it was the style checked.
    void TwoLetCheckClick(TStyleCheck mode);
    /// Grid > Flip pattern: rows become columns (the undo history goes).
    void FlipPatternClick();
    /// Grid > Fill random letters: each empty letter square takes a letter of the alphabet.
    void FillRandLetMenClick();
    /// Grid > Add bars around clue squares.
    void BarsRoundCluesClick();
    /// Grid > Convert to shape/outline: empty squares become void, blocks too when the grid has
    /// no empty square or Ctrl is held.
    void ConvertToShapeClick(bool ctrlHeld);
    /// Grid > Delete all > Letters (asking first), Blocks, Bars, Key words; each one undo step,
    /// but for the key words, which have no undo.
    void DeleteAllLettersClick();
    void DeleteAllBlocksClick();
    void DeleteAllBarsClick();
    void DeleteAllKeyWordsClick();
    /// Grid > Generate new code: a new random code of a coded puzzle.
    void NewCodeMenClick();
    /// Grid > Use sequential code: numbers in the order the letters first appear, or not.
    void SeqCodeMenClick();
    /// Grid > Code hint letters: the letters the puzzle gives away, shown selected.
    void CodeHintMenClick();
    /// Clue > Link clues: entries linked into groups that share one clue.
    void LinkMenuClick();
    /// Words > Font (word searches): the font of the word list printed beside the grid.
    void WordSearchClueFontClick();
    /// Clue > Resort clues: a new random clue order.
    void ResortMenClick();
    /// Clue > Delete all clues (asking first).
    void DelCluesMenClick();

    /// Grid > Resize: a new puzzle from part or all of this grid, in the size the user asks.
    void Resize1Click();
    /// Grid > Fill Blocks: every other square in every other row becomes a block, from the
    /// square the user chooses; the grid is renumbered in every case.
    void FillBlocks1Click();
    /// Grid > Grid Library > Add to grid library: the grid's pattern goes to a library the user
    /// chooses, under the name the user gives.
    void AddGridLibClick();
    /// Grid > Grid Library > Use grid library: a library's pattern of the grid's size laid on
    /// the (emptied) grid; Cancel leaves it blank.
    void DoUseGridLib();
    /// Words > Change scores of words in puzzle: the puzzle's answers take new scores in the
    /// word lists the user chooses.
    void PuzWdScoreMenClick();
    /// File > Print: the print dialog for the puzzle, then the printout on the printer (or into
    /// a file). False when printing failed (after telling the user why).
    bool Print1Click();
    /// File > Print/Export Worksheet: the worksheet dialog for the puzzle (the print dialog for
    /// a coded puzzle or a sudoku), then the printout when it asks for one.
    void WordPrintClick();
    /// File > Copy to Clipboard: a content item of the puzzle (a grid picture or a clue list).
    /// False when nothing was copied.
    bool DoClipboardCopy(int item);
    /// File > Export: the export dialog for the puzzle.
    void Export1Click();
    /// Exports the puzzle with a saved export format or group to the file (asked for when
    /// empty). False when the export failed or was cancelled (after telling the user why).
    bool ExportWithFormat(const std::string &name, const std::string &fileName);
    bool ExportWithGroup(const std::string &name, const std::string &fileName);
    /// File > Web export > Printable static page: the static web page dialog for the puzzle.
    void ExportStaticWebPage();
    /// File > Web export > Publish to the web (upload) or Export to files: the interactive
    /// puzzle dialog, unless the puzzle cannot be an interactive one.
    void ExportInteractivePuzzle(bool upload);
    /// The new re-sized puzzle's window; this window stays as it was. Null when none was made.
    TCWWin *MakeResizedPuzzle(const TResizePlacement &placement);

    /// The close protocol: asks about a running fill or unsaved changes. True when the window
    /// may close; a failed or cancelled save keeps it open.
    bool CloseQuery();
    /// The window became the active one: the status bar shows its grid.
    void Activated();
    /// The control that shows the grid; null before the window has its grid.
    TGridWidget *GridControl() const { return gridView_; }

    /// AutoFind for the cursor's word in a direction: mode 0 the AutoFind dialog (Find Word
    /// for a slot with "#" or "@"), 1 any length, 2 open-ended (both in Find Word).
    void AutoFind(TWordDirection d, int mode);

    // --- The window's filler thread ---------------------------------------------------------
    /// "Auto&Fill": fills from the cursor's word with the grid's saved fill settings.
    void AutoFillMenuClick();
    /// The "Grid filling" dialog, and the fill it starts; afterFailure: the last fill found
    /// nothing.
    void ShowFillDialog(bool afterFailure);
    /// "Words used in fill" for the grid fill on show: refills from the slot of the word the
    /// user picks, with or without that word.
    void ShowFillWordsUsed();
    /// The similar-words check of the words of the fill on show.
    void ShowSimilarWords();
    /// Starts the grid filler, unless the request is refused (with a message).
    void StartGridFill(const TGridFillRequest &request);
    /// A command of the fill tool bar (a TFillCommand code) for the running filler.
    void FillCommand(int32_t command);
    /// The running filler thread; null when none runs (also once its end step has run).
    TFillThread *Filler() const { return filler_.get(); }
    /// What a filler thread made for this window is given as its host.
    TFillHost &FillHost();
    /// Takes the filler thread made for this window and starts it; the window owns it from now
    /// on and joins it before it goes.
    void StartFiller(std::unique_ptr<TFillThread> filler);
    /// Ends the fill at once, without its end step touching the grid, and waits for its thread;
    /// the tentative letters go and the grid keeps the letters it had.
    void CloseFiller();
    /// The filler's end step (run through its synchronised end): the window forgets its thread
    /// and restores its menus, timer and status.
    void FillFinished();
    /// Runs a call that the filler posted to the user-interface thread.
    void RunFillCall(const std::function<void()> &call);
    /// A window message of the filler: 0x64A (reopen the fill dialog, once the thread has
    /// gone) or 0x64E (the search started).
    void FillWindowMessage(unsigned message, int wParam, int lParam);
    // --- The layout builders and the sudoku --------------------------------------------------
    /// "Create &vocabulary puzzle...": from the menu the grid is prepared first (asking what
    /// becomes of its letters and blocks); a rerun takes it as it is.
    void VocabMenClick(bool fromMenu);
    /// "Create word search pu&zzle...".
    void WordSearchMenClick(bool fromMenu);
    /// Message 0x64F: a new puzzle starts as a vocabulary puzzle (0) or a word search (1).
    void WMStartVocabOrWordSearch(int lParam);
    /// Message 0x653: the one-time hint on designing the outline of a new shape.
    void WMDesignShapeHint();
    /// "Hidden word (unused squares)...": retypes the letters no word of a word search covers.
    void HiddenMenClick();
    /// "Words used...": the words of the word search on show, beside the main window.
    void ShowWordsUsed();
    /// A builder showed another layout: an open words-used window follows it.
    void RefreshWordsUsed();
    /// "Check Sudo&ku".
    void CheckSudokuMenClick();
    /// A sudoku fill of the grid: through the "Sudoku Fill" dialog, or silent (a random fill).
    void SudokuFill(bool silent);

    /// Menus and cursor while a fill runs: the grid's fill mode is the opposite of enabled.
    void EnableMenusForFill(bool enabled);
    void SetFillTimer(bool on);
    /// Seconds the fill timer has counted since the fill started.
    int FillSeconds() const { return fillSeconds_; }
    void SetFillSeconds(int seconds) { fillSeconds_ = seconds; }
    /// Status panel 0: minutes and seconds of the fill.
    void ShowFillTime();

signals:
    /// Message 0x64A once the window's filler has gone: wParam 0 reopens the fill dialog (lParam
    /// 1 after a fill that found nothing), otherwise the last builder runs again.
    void deferredFill(int wParam, int lParam);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // What the grid asks of its window.
    void ShowCursorPosition(const std::string &text) override;
    void ScrollPage(bool down) override;
    void ActivateMainWindow() override;
    TMessageOwner MessageOwner() override { return this; }
    void Tell(const TReadNotice &notice) override;
    int FillState() const override { return FillStateValue; }
    bool FillRunning() const override { return filler_ != nullptr; }
    void FillCommand(TFillKey key) override;
    void RequestAutoFind(TWordDirection d, int mode) override { AutoFind(d, mode); }
    void ReviewClues() override { ReviewCluesMenuClick(); }
    void RequestSquareProperties() override { SquarePropertiesClick(); }
    bool EditSquareProperties(TPropSquare &preview, unsigned differing) override;
    void ApplyZoom() override;
    TGridColours Colours() const override;
    bool CursorKeysChangeDirection() const override;
    void ControlSizeChanged(TSize size) override;
    void GridSizeChanged() override;
    void UndoHistoryChanged() override;
    void ViewChanged() override;
    TPictureDialogEnd EditPicturePlacement(TPicturePlacement &placement) override;
    bool AskNewPicturePlacement(TPicturePlacement &placement) override;
    TPicture ClipboardPicture() override;
    void OpenKeyWordDialog(const TKeyWord &keyWord) override;

    TMain &main_;
    std::unique_ptr<TGrid> grid_;
    void placeGrid();
    void releaseEndedFiller();
    TVocabDi &vocabDialog();
    TPuzzleSudokuHost &sudokuHost();
    bool prepareVocabGrid(bool &fixedGrid, std::string &extracted);
    void startBuilder(std::unique_ptr<TFillThread> builder, bool hint,
                      const std::string &hintCaption);
    /// The lists AutoFind searches, after the global lists are applied to the grid.
    std::vector<TWordListEntry> autoFindLists();
    void openFindWordForSlot(const TAutoFindSlot &slot, int mode);
    void clearFillDisplay();
    /// The fill clock starts again from 0 : 00.
    void restartFillClock();
    void deleteCurrentWord(bool fromWordList);
    void deleteAllOfKind(void (TGrid::*clear)());
    void renumberCode();

    std::unique_ptr<TPuzzleFillHost> fillHost_;
    std::unique_ptr<TFillThread> filler_;
    // 1 when the last build was a word search, 0 a vocabulary puzzle: 0x64A runs it again.
    int lastBuilder_ = 0;
    bool builderFixedGrid_ = false;
    // "Two squares larger/smaller": the main window retries the build once the builder has gone.
    bool retrySizeAfterFill_ = false;
    std::unique_ptr<TPuzzleSudokuHost> sudokuHost_;
    // Made on first use during a word-search build, freed when the build ends.
    std::unique_ptr<TWordsUsedDi> wordsUsed_;
    // A filler whose end step has run: its thread is ending and is joined once no call of it
    // runs on this thread any more.
    std::unique_ptr<TFillThread> endedFiller_;
    QTimer *fillTimer_ = nullptr;
    int fillSeconds_ = 0;
    // A grid fill's clock starts with its search; a builder's with the build.
    bool fillClockStarted_ = false;
    // Filler calls running on this thread (one may run a message box with its own event loop).
    int fillCallDepth_ = 0;
    // A close asked for while a filler call ran; it is made when that call has returned.
    bool closeAfterFillCall_ = false;
    // "Refill with new options...": the fill dialog opens once the filler has gone.
    bool reopenFillDialog_ = false;

    QScrollArea *scroll_ = nullptr;
    // The grid control sits on a sheet that keeps the grid offset free around it.
    TGridSheet *sheet_ = nullptr;
    TGridWidget *gridView_ = nullptr;
    int gridOffset_ = 15;
};

/// Gives the window's puzzle the settings, not the layout, of a template the user chooses.
void ApplyTemplateFile(TCWWin &window);

/// The re-size dialog for the window's grid, which shows the part to be copied; nothing when
/// it was cancelled.
std::optional<TResizePlacement> AskResizePlacement(TCWWin &window);
